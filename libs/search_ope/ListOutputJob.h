#pragma once

#include "base/ProgramFolder.h"
#include "libs/common/Job.h"
#include "libs/search_ope/ListOutput.h"

#include <QString>

namespace kovra::search_ope {

// What one of the search screen's four outputs asks for.
struct ListOutputRequest {
    ListOutputKind kind = ListOutputKind::List;
    SearchConditions conditions;
    QString target;
};

// A list output of the search screen, also behind `kovra-admin list-output`: the writer of the kind
// on its template in the folder's files/, for the context's day, reporting each record through the
// context's progress. Runs while others have surgery records open. Counts the rows or sheets written;
// nothing to write is refused with the writer's notice (title "情報"); a cancel leaves no file.
// Throws spreadsheet::Error as the writers do.
class ListOutputJob : public common::Job {
public:
    ListOutputJob(const db::ProgramFolder& folder, ListOutputRequest request);

protected:
    common::JobOutcome work(common::JobContext& context, const QString& safetyCopy) override;

private:
    db::ProgramFolder m_folder;
    ListOutputRequest m_request;
};

} // namespace kovra::search_ope
