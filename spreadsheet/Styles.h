#pragma once

#include "spreadsheet/Border.h"
#include "spreadsheet/Rgb.h"
#include "spreadsheet/StyleList.h"

#include <QHash>
#include <pugixml.hpp>

namespace kovra::spreadsheet {

// The cell formats of styles.xml. A cell that gets a border or a fill gets a format combining its
// own (number format, font, alignment…) with the new border or fill; an identical format already in
// the list is reused.
class Styles {
public:
    // Throws Error when styles.xml lacks the cell format, fill or border list.
    explicit Styles(pugi::xml_document& document);

    // The format `format` with the given sides of its border drawn (or removed) in `style`.
    int withBorder(int format, CellSides sides, LineStyle style);
    // The format `format` with a solid fill of `colour`.
    int withSolidFill(int format, Rgb colour);

private:
    int withRecord(int format, const char* idAttribute, const char* applyAttribute, int id);

    StyleList m_formats;
    StyleList m_fills;
    StyleList m_borders;
    // Formats derived before, by their format, what was added and how.
    QHash<quint64, int> m_bordered;
    QHash<quint64, int> m_filled;
    pugi::xml_document m_scratch;
};

} // namespace kovra::spreadsheet
