#pragma once

#include <QHash>
#include <QStringList>
#include <pugixml.hpp>

namespace kovra::spreadsheet {

// The workbook's shared string table: the text of template cells that refer to it, and the texts
// that the engine writes, each stored once however many cells hold it (as spreadsheet programs
// store them), so that a long list stays small to write and to compress.
class SharedStrings {
public:
    SharedStrings() = default;
    // The table in its part's document, which add() extends.
    explicit SharedStrings(pugi::xml_document& document);

    // Throws Error for an index the table doesn't have.
    QString text(int index) const;
    // The index of an item holding exactly `text`, added to the table when there is none yet.
    int indexOf(const QString& text);
    // The text of a string item (<si> or <is>): its plain text or its runs, without phonetic guides.
    static QString itemText(const pugi::xml_node& item);

private:
    pugi::xml_node m_table;
    QStringList m_texts;
    QHash<QString, int> m_plainItems; // items of one plain text, by their text
};

} // namespace kovra::spreadsheet
