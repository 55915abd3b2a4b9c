#include "JobCase.h"

namespace kovra::test {

QList<JobCase> outputJobCases()
{
    return {};
}

} // namespace kovra::test
