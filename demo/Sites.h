#pragma once

#include "demo/Codes.h"

#include <QStringList>
#include <cstddef>
#include <vector>

namespace kovra::demo {

// Infection sites grouped by their depth class in list order: superficial, deep, organ/space.
struct Sites {
    std::vector<CodeList> groups;

    static Sites of(const CodeList& codes)
    {
        Sites sites;
        QStringList order;
        for (const Code& code : codes) {
            qsizetype group = order.indexOf(code.group);
            if (group < 0) {
                group = order.size();
                order << code.group;
                sites.groups.emplace_back();
            }
            sites.groups[size_t(group)].push_back(code);
        }
        return sites;
    }
    bool isOrganSpace(size_t group) const { return groups.size() > 2 && group >= 2; }
};

} // namespace kovra::demo
