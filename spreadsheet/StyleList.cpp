/*
 * Keeps a list of style records free of new duplicates by looking each candidate up by its printed
 * XML. The constructor indexes the records already there; indexOf() then keeps the XML list,
 * m_records and m_indexes in step.
 */
#include "spreadsheet/StyleList.h"

#include "spreadsheet/Error.h"
#include "spreadsheet/Xml.h"

namespace kovra::spreadsheet {

StyleList::StyleList(pugi::xml_node list, const char* recordName)
    : m_list(list)
{
    if (!list)
        throw Error(QStringLiteral("styles.xml に %1 の一覧がありません").arg(QLatin1String(recordName)));
    for (const pugi::xml_node record : list.children(recordName)) {
        // Of equal records the first is the one reused.
        const QByteArray text = xml::printed(record);
        if (!m_indexes.contains(text))
            m_indexes.insert(text, int(m_records.size()));
        // Duplicates are kept here, because an index must equal the record's place in the XML. If
        // records 3 and 7 are equal, both stay, and indexOf() answers 3.
        m_records.push_back(record);
    }
}

pugi::xml_node StyleList::record(int index) const
{
    if (index < 0 || size_t(index) >= m_records.size())
        throw Error(QStringLiteral("styles.xml の %1 番目の %2 がありません")
                        .arg(index)
                        .arg(xml::text(m_list.name())));
    return m_records[size_t(index)];
}

int StyleList::indexOf(const pugi::xml_node& candidate)
{
    const QByteArray text = xml::printed(candidate);
    if (const auto found = m_indexes.constFind(text); found != m_indexes.constEnd())
        return *found;
    const int index = int(m_records.size());
    m_records.push_back(m_list.append_copy(candidate));
    m_indexes.insert(text, index);
    xml::setAttribute(m_list, "count", index + 1);
    return index;
}

} // namespace kovra::spreadsheet
