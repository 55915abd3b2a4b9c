#pragma once

#include <QStringList>
#include <pugixml.hpp>

namespace kovra::spreadsheet {

// The workbook's shared string table, read for the text of template cells that refer to it. Cells
// written by the engine hold their text inline and never add to it.
class SharedStrings {
public:
    SharedStrings() = default;
    explicit SharedStrings(const pugi::xml_document& document);

    // Throws Error for an index the table doesn't have.
    QString text(int index) const;
    // The text of a string item (<si> or <is>): its plain text or its runs, without phonetic guides.
    static QString itemText(const pugi::xml_node& item);

private:
    QStringList m_texts;
};

} // namespace kovra::spreadsheet
