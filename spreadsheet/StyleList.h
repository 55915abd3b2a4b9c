#pragma once

#include <QByteArray>
#include <QHash>
#include <pugixml.hpp>
#include <vector>

namespace kovra::spreadsheet {

// One list of records in styles.xml (cell formats, fills, borders), addressed by index. A record
// identical to one already in the list is reused instead of added twice.
class StyleList {
public:
    // Throws Error when the list is missing.
    StyleList(pugi::xml_node list, const char* recordName);

    // Throws Error for an index the list doesn't have.
    pugi::xml_node record(int index) const;
    // The index of a record identical to `candidate`, appending a copy of it when there is none.
    int indexOf(const pugi::xml_node& candidate);

private:
    pugi::xml_node m_list;
    std::vector<pugi::xml_node> m_records;
    QHash<QByteArray, int> m_indexes;
};

} // namespace kovra::spreadsheet
