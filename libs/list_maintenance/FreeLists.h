#pragma once

#include "db/CodeKinds.h"

#include <QString>

namespace kovra::list_maintenance {

// One of the six free lists: its kind in M_CODE, the surgery-record column that holds its codes and
// the BUNRUI_NAME that its choices carry. Statements name the column from here only.
struct FreeList {
    db::CodeKind kind;
    QString opeColumn;
    QString bunruiName;
};

// The list of that kind; nullptr for a kind that is none of the six.
const FreeList* freeList(int kind);

} // namespace kovra::list_maintenance
