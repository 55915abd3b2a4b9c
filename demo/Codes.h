#pragma once

#include "db/CodeKinds.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace kovra::db {
class Connection;
}

namespace kovra::demo {

// An entry in use of an M_CODE list: its code, points and classification (BUNRUI_CODE).
struct Code {
    QVariant code;
    int point = 0;
    QString group;
};
using CodeList = std::vector<Code>;

// The entries in use of a code list in display order; requireCodes refuses a list without any.
CodeList readCodes(db::Connection& data, db::CodeKind kind);
CodeList requireCodes(db::Connection& data, db::CodeKind kind);
// The entry of that code; null when the list has none.
const Code* findCode(const CodeList& codes, const QString& code);

} // namespace kovra::demo
