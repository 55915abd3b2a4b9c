#pragma once

#include "libs/common/Job.h"
#include "libs/data_import/ImportRun.h"

namespace kovra::data_import {

// The import of "データ取込", also behind `kovra-admin import`: refused while another user has a
// surgery record screen open; the paths and the file's layout are checked, then the data database is
// copied into the backup folder and the file stored in one transaction or not at all.
class ImportJob final : public common::Job {
public:
    explicit ImportJob(ImportRequest request);

protected:
    QString inUseScreen() const override;
    std::optional<common::JobOutcome> refusal(common::JobContext& context) override;
    std::optional<QString> safetyCopyFolder(const common::JobContext& context) const override;
    common::JobOutcome work(common::JobContext& context, const QString& safetyCopy) override;

private:
    ImportRequest m_request;
};

} // namespace kovra::data_import
