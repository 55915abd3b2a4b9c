#include "JobCase.h"

namespace kovra::test {

QList<JobCase> dataJobCases()
{
    return {};
}

} // namespace kovra::test
