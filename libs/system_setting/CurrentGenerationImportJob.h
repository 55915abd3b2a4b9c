#pragma once

#include "libs/common/Job.h"
#include "libs/system_setting/CurrentGenerationImport.h"
#include "libs/system_setting/OldSource.h"

#include <memory>

namespace kovra::system_setting {

// The import of a data database of this system kept in Access, behind `kovra-admin migrate-access`:
// refused, as the settings screen is, while another user has a surgery record screen open, for a file
// that holds none of our tables, and for stored surgery records that are not to be replaced; then
// the data database is copied beside itself and the file's tables stored in one transaction or not at
// all. Notes: each table's rows, as "table<TAB>stored 件（ファイル N 件）".
class CurrentGenerationImportJob final : public common::Job {
public:
    CurrentGenerationImportJob(std::unique_ptr<OldSource> source, StoredRecords stored);

protected:
    QString inUseScreen() const override;
    std::optional<common::JobOutcome> refusal(common::JobContext& context) override;
    std::optional<QString> safetyCopyFolder(const common::JobContext& context) const override;
    common::JobOutcome work(common::JobContext& context, const QString& safetyCopy) override;

private:
    std::unique_ptr<OldSource> m_source;
    StoredRecords m_stored;
};

} // namespace kovra::system_setting
