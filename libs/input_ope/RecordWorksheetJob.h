#pragma once

#include "base/ProgramFolder.h"
#include "libs/common/Job.h"
#include "libs/ope_sheet/OpeSheetValues.h"

#include <QString>

namespace kovra::input_ope {

// What the record screen's "出力" asks for: the record's worksheet values as the form stands, the
// free item headings and the workbook to write.
struct RecordWorksheetRequest {
    ope_sheet::OpeSheetValues values;
    ope_sheet::FreeItemHeadings headings;
    QString target;
};

// The single-record worksheet: writeOpeWorkbook on the template in the folder's files/. Runs while
// others have surgery records open (the user's own is open while it runs). A cancel leaves no file.
// Throws spreadsheet::Error as writeOpeWorkbook does.
class RecordWorksheetJob : public common::Job {
public:
    RecordWorksheetJob(const db::ProgramFolder& folder, RecordWorksheetRequest request);

protected:
    common::JobOutcome work(common::JobContext& context, const QString& safetyCopy) override;

private:
    db::ProgramFolder m_folder;
    RecordWorksheetRequest m_request;
};

} // namespace kovra::input_ope
