#pragma once

#include "libs/input_ope/CodeLists.h"
#include "libs/input_ope/FreeItemDefinitions.h"
#include "libs/input_ope/OpeForm.h"
#include "libs/input_ope/RecordContext.h"
#include "libs/ope_sheet/OpeSheetValues.h"

namespace kovra::input_ope {

// The single-record worksheet of the form as it stands, unsaved changes included: names,
// explanations and report codes come from the lists the screen read when it opened, nothing from the
// database. An operation time that isn't whole minutes counts as none. Without an infection date the
// infection cells stay empty and its check items unticked, as saving stores such a record.
ope_sheet::OpeSheetValues sheetValuesOf(const OpeForm& form, const RecordContext& record,
                                        const CodeLists& lists);

// The labels of the eighteen free items and whether each is in use.
ope_sheet::FreeItemHeadings freeItemHeadingsOf(const FreeItemDefinitions& definitions);

} // namespace kovra::input_ope
