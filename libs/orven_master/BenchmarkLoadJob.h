#pragma once

#include "libs/common/Job.h"
#include "libs/orven_master/IndexFile.h"

namespace kovra::orven_master {

// The load of a benchmark index file, behind "指標一括取込" of the ORVEN master screen and
// `kovra-admin load-benchmark`: refused while another user has a surgery record screen open, and for
// a file whose heading line has another number of fields (its note says so) or that has no data line;
// then the data database is copied beside itself and the benchmark's rows replaced, the load recorded
// at the job's time. Its warnings name the procedure codes that M_OPE lacks.
class BenchmarkLoadJob final : public common::Job {
public:
    explicit BenchmarkLoadJob(IndexFileLoad load);

protected:
    QString inUseScreen() const override;
    std::optional<common::JobOutcome> refusal(common::JobContext& context) override;
    std::optional<QString> safetyCopyFolder(const common::JobContext& context) const override;
    common::JobOutcome work(common::JobContext& context, const QString& safetyCopy) override;

private:
    IndexFileLoad m_load;
};

} // namespace kovra::orven_master
