#pragma once

#include "demo/Codes.h"

#include <QVariant>

namespace kovra::demo {

// A yes/no list: the system reads "1" as yes and "0" as no; a list without them gives its first entry
// for yes and its last for no.
struct YesNo {
    QVariant yes;
    QVariant no;

    static YesNo of(const CodeList& codes)
    {
        if (codes.empty())
            return {QStringLiteral(""), QStringLiteral("")};
        const Code* yes = findCode(codes, QStringLiteral("1"));
        const Code* no = findCode(codes, QStringLiteral("0"));
        return {(yes ? *yes : codes.front()).code, (no ? *no : codes.back()).code};
    }
    const QVariant& operator()(bool value) const { return value ? yes : no; }
};

} // namespace kovra::demo
