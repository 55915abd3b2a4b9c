/*
 * Reads a shared string table into a list and appends items for texts written later; the list and
 * the XML table must grow together, since the index a cell stores is an item's position in both.
 */
#include "spreadsheet/SharedStrings.h"

#include "spreadsheet/CellText.h"
#include "spreadsheet/Error.h"
#include "spreadsheet/Xml.h"

#include <cstring>

namespace kovra::spreadsheet {

SharedStrings::SharedStrings(pugi::xml_document& document)
    : m_table(document.child("sst"))
{
    if (!m_table)
        throw Error(QStringLiteral("共有文字列の形式ではありません"));
    for (const pugi::xml_node item : m_table.children("si")) {
        m_texts << itemText(item);
        // An item with runs or phonetic guides carries more than its text: a written text gets an
        // item of its own.
        const pugi::xml_node only = item.first_child();
        // Of equal plain items the later index replaces the earlier one in the lookup; both stay
        // readable through text().
        if (only && !only.next_sibling() && std::strcmp(only.name(), "t") == 0)
            m_plainItems.insert(m_texts.last(), int(m_texts.size() - 1));
    }
}

QString SharedStrings::text(int index) const
{
    if (index < 0 || index >= m_texts.size())
        throw Error(QStringLiteral("共有文字列 %1 がありません").arg(index));
    return m_texts.at(index);
}

int SharedStrings::indexOf(const QString& text)
{
    if (const auto found = m_plainItems.constFind(text); found != m_plainItems.constEnd())
        return *found;
    // Counts that would go stale; both are optional.
    m_table.remove_attribute("count");
    m_table.remove_attribute("uniqueCount");
    pugi::xml_node textNode = m_table.append_child("si").append_child("t");
    // Needs at least one character, as front() and back() do. Without the attribute a reader may
    // drop the spaces at the ends.
    if (text.front().isSpace() || text.back().isSpace())
        textNode.append_attribute("xml:space").set_value("preserve");
    textNode.text().set(cell_text::escaped(text).toUtf8().constData());
    m_texts << text;
    const int index = int(m_texts.size() - 1);
    m_plainItems.insert(text, index);
    return index;
}

QString SharedStrings::itemText(const pugi::xml_node& item)
{
    // Without a <t> of its own the item starts from an empty text, so one path serves plain items
    // and items with runs.
    QString text = xml::text(item.child("t").text().get());
    for (const pugi::xml_node run : item.children("r"))
        text += xml::text(run.child("t").text().get());
    return cell_text::unescaped(text);
}

} // namespace kovra::spreadsheet
