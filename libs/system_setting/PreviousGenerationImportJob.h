#pragma once

#include "libs/common/Job.h"
#include "libs/system_setting/OldSource.h"

#include <memory>

namespace kovra::system_setting {

// "Ver3からのデータ取込" of the screen "システム設定", also behind `kovra-admin migrate-v3`: refused while
// another user has a surgery record screen open, and for a source that lacks a table the import reads;
// then the data database is copied beside itself and the previous generation's data stored in one
// transaction or not at all. Notes: the rows taken from each old table, as "table<TAB>N 件".
class PreviousGenerationImportJob final : public common::Job {
public:
    explicit PreviousGenerationImportJob(std::unique_ptr<OldSource> source);

protected:
    QString inUseScreen() const override;
    std::optional<common::JobOutcome> refusal(common::JobContext& context) override;
    std::optional<QString> safetyCopyFolder(const common::JobContext& context) const override;
    common::JobOutcome work(common::JobContext& context, const QString& safetyCopy) override;

private:
    std::unique_ptr<OldSource> m_source;
};

} // namespace kovra::system_setting
