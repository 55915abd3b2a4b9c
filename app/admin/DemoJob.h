#pragma once

#include "demo/DemoData.h"
#include "libs/common/Job.h"

namespace kovra::admin {

// Demo data as a job: demo::generate with the context's day as the present day. It adds, replacing
// nothing, and runs while others have surgery records open. A cancel before the work adds nothing.
// It lives beside its only caller, `kovra-admin demo`: the generator under demo/ stays beneath the
// modules and knows nothing of jobs.
class DemoJob : public common::Job {
public:
    // `options.today` is ignored: the context's day is used.
    explicit DemoJob(const demo::Options& options);

    // What the run added, once it was done.
    const demo::Summary& summary() const { return m_summary; }

protected:
    common::JobOutcome work(common::JobContext& context, const QString& safetyCopy) override;

private:
    demo::Options m_options;
    demo::Summary m_summary;
};

} // namespace kovra::admin
