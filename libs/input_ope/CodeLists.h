#pragma once

#include "libs/input_ope/OpeForm.h"

#include <QString>

namespace kovra::db {
class Connection;
}

// What the surgery record screen reads when it opens: its drop-down lists, the hospital's free item
// definitions and the hospital IDs that a new record carries.
namespace kovra::input_ope {

enum class Mode {
    NewRecord,    // opened from the menu
    StoredRecord, // opened on a stored record ("訂正")
};

// Every list, each starting with the empty entry. A new record is offered only the wards, surgeons and
// procedures that are open for entry; a stored record lists all of them so that old values still show.
// Switched-off code list entries (STOP_FLG) stay in every list.
CodeLists readCodeLists(db::Connection& data, Mode mode);

// The eighteen free items from M_CODE kind 100. An item without a row is in use, unlabelled and not
// required; check items are never required.
FreeItemDefinitions readFreeItemDefinitions(db::Connection& data);

// The hospital's JANIS and ORVEN IDs (settings JANIS_CD and ORVEN_CD); empty when a row is missing.
struct HospitalIds {
    QString janisId;
    QString orvenId;
};
HospitalIds readHospitalIds(db::Connection& data);

} // namespace kovra::input_ope
