#pragma once

#include "libs/input_ope/CodeList.h"
#include "libs/input_ope/Mode.h"

#include <array>

namespace kovra::db {
class Connection;
}

namespace kovra::input_ope {

// Every drop-down list of the surgery record screen, read once when it opens. Code lists of M_CODE
// are shown by name unless said otherwise.
struct CodeLists {
    CodeList wards;        // M_WARD, shown by name
    CodeList doctors;      // M_USER with JOB "医師", shown by name
    CodeList procedures;   // M_OPE, shown by code; name OPE_NAME, description OPE_DEF
    CodeList woundClasses; // shown by REPORT_CD; description CODE_DEF
    CodeList asaClasses;   // shown by REPORT_CD; name CODE_NAME
    CodeList emergencies;
    CodeList endoscopes;
    CodeList robots;
    CodeList implants;
    CodeList stomas;
    std::array<CodeList, 3> opeFreeLists; // the operation section's free lists 1 to 3
    CodeList sites;                       // shown by code; name CODE_NAME, description BUNRUI_NAME
    CodeList specimens;                   // shown by code; name CODE_NAME, description CODE_DEF
    CodeList pathogens;                   // M_VIRUS, shown by name; one list for all four
    CodeList subcutaneousAbscesses;
    CodeList anastomoticLeakages;
    CodeList residualAbscesses;
    std::array<CodeList, 3> ssiFreeLists; // the infection section's free lists 1 to 3
};

// Every list, each starting with the empty entry. A new record is offered only the wards, surgeons and
// procedures that are open for entry; a stored record lists all of them so that old values still show.
// Switched-off code list entries (STOP_FLG) stay in every list.
CodeLists readCodeLists(db::Connection& data, Mode mode);

} // namespace kovra::input_ope
