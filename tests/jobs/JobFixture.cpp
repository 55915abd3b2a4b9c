/*
 * Records a test failure when either temporary folder could not be created.
 */
#include "JobCase.h"

#include <QTest>

namespace kovra::test {

JobFixture::JobFixture()
{
    QVERIFY(m_inputs.isValid());
    QVERIFY(m_outputs.isValid());
}

} // namespace kovra::test
