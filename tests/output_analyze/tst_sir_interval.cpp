/*
 * Checks the 95 % limits, the p-value and the note computed for an SIR, that is, infections
 * divided by expected infections. Qt Test calls a function ending in _data first and then runs its
 * partner once for every row defined there. The limits are compared with tabulated figures for the
 * exact and the mid-P method, and with each other. The other tests cover an expected number of
 * zero and the bound below which a result is marked.
 */
#include "libs/output_analyze/SirInterval.h"

#include <QtTest>
#include <cmath>

using namespace kovra::output_analyze;

namespace {

// The reference values come from sir_reference.py (Poisson series sums and bisection, apart from the
// program), and agree with the published exact interval 0.484–14.45 for s = 2, E = 0.5.
constexpr double kRelativeTolerance = 1e-7;

// The margin scales with the expected figure, since the values run from 3e-05 to 43.8. For an
// expected 0 the floor of 1e-12 leaves a margin of 1e-19, so only a practically exact zero passes.
bool near(double actual, double expected)
{
    return std::abs(actual - expected) <= kRelativeTolerance * std::max(std::abs(expected), 1e-12);
}

} // namespace

class SirIntervalTest : public QObject {
    Q_OBJECT

private slots:
    void limits_data();
    void limits();
    void withoutExpectedInfections();
    void marker_data();
    void marker();
};

void SirIntervalTest::limits_data()
{
    QTest::addColumn<int>("infections");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("exactLower");
    QTest::addColumn<double>("exactUpper");
    QTest::addColumn<double>("midPLower");
    QTest::addColumn<double>("midPUpper");
    QTest::addColumn<double>("pValue");

    QTest::newRow("s=2 E=0.5") << 2 << 0.5 << 0.4844185571 << 14.44937534 << 0.670658111 << 13.21591949
                               << 0.1045916884;
    // With no infection the Poisson sums shrink to exp(-x), so this row can be worked by hand:
    // exact upper limit -ln(0.025) / 0.5 = 7.3778, mid-P upper limit -ln(0.05) / 0.5 = 5.9915, p =
    // exp(-0.5) = 0.6065.
    QTest::newRow("s=0 E=0.5") << 0 << 0.5 << 0.0 << 7.377758908 << 0.0 << 5.991464547 << 0.6065306597;
    QTest::newRow("s=0 E=2") << 0 << 2.0 << 0.0 << 1.844439727 << 0.0 << 1.497866137 << 0.1353352832;
    QTest::newRow("s=1 E=1") << 1 << 1.0 << 0.02531780798 << 5.571643391 << 0.05002034484 << 4.931860525
                             << 0.8963616765;
    QTest::newRow("s=3 E=0.2") << 3 << 0.2 << 3.093360614 << 43.83636535 << 3.815481489 << 40.82234604
                               << 0.001205321486;
    // The two methods part here: the exact lower limit 0.959 lies below 1, the mid-P one 1.016
    // above it, in keeping with p = 0.0455 < 0.05.
    QTest::newRow("s=10 E=5") << 10 << 5.0 << 0.9590777392 << 3.678071208 << 1.015904369 << 3.564970739
                              << 0.0455233259;
    QTest::newRow("s=5 E=10") << 5 << 10.0 << 0.162348639 << 1.166833208 << 0.1831994809 << 1.108241566
                              << 0.09633865096;
    QTest::newRow("s=7 E=7") << 7 << 7.0 << 0.4020518645 << 2.060382195 << 0.4373698771 << 1.978156671
                             << 0.9515751086;
    QTest::newRow("s=50 E=40") << 50 << 40.0 << 0.9277740934 << 1.647969167 << 0.9377450104 << 1.634662952
                               << 0.1229631158;
    QTest::newRow("s=120 E=80") << 120 << 80.0 << 1.24364907 << 1.793632317 << 1.249074091 << 1.787115213
                                << 3.00439825e-05;
}

void SirIntervalTest::limits()
{
    QFETCH(int, infections);
    QFETCH(double, expected);
    QFETCH(double, exactLower);
    QFETCH(double, exactUpper);
    QFETCH(double, midPLower);
    QFETCH(double, midPUpper);
    QFETCH(double, pValue);

    const SirLimits exact = exactSirLimits(infections, expected);
    QVERIFY2(near(exact.lower, exactLower), qPrintable(QString::number(exact.lower, 'g', 12)));
    QVERIFY2(near(exact.upper, exactUpper), qPrintable(QString::number(exact.upper, 'g', 12)));

    const SirInterval interval = sirInterval(infections, expected);
    // A failed QVERIFY returns from the test, so the dereferences below never meet an empty value.
    QVERIFY(interval.lower && interval.upper && interval.pValue);
    QVERIFY2(near(*interval.lower, midPLower), qPrintable(QString::number(*interval.lower, 'g', 12)));
    QVERIFY2(near(*interval.upper, midPUpper), qPrintable(QString::number(*interval.upper, 'g', 12)));
    QVERIFY2(near(*interval.pValue, pValue), qPrintable(QString::number(*interval.pValue, 'g', 12)));
    // The mid-P interval lies inside the exact one.
    QVERIFY(*interval.lower >= exact.lower);
    // Strict, unlike the lower side, where both limits are 0 when there is no infection.
    QVERIFY(*interval.upper < exact.upper);
    if (infections == 0)
        QCOMPARE(*interval.lower, 0.0);
}

void SirIntervalTest::withoutExpectedInfections()
{
    // The ratio would be 3 / 0, so there is no limit and no p-value, and nothing to mark as
    // unstable.
    const SirInterval interval = sirInterval(3, 0.0);
    QVERIFY(!interval.lower && !interval.upper && !interval.pValue);
    QVERIFY(!interval.unstable);
}

void SirIntervalTest::marker_data()
{
    QTest::addColumn<double>("expected");
    QTest::addColumn<QString>("marker");

    QTest::newRow("E=0: no SIR, no note") << 0.0 << "";
    QTest::newRow("E=0.001") << 0.001 << "E<1";
    // This row and the next pin the bound: 0.999 is marked, exactly 1 is not.
    QTest::newRow("E=0.999") << 0.999 << "E<1";
    QTest::newRow("E=1") << 1.0 << "";
    QTest::newRow("E=12.5") << 12.5 << "";
}

void SirIntervalTest::marker()
{
    QFETCH(double, expected);
    QFETCH(QString, marker);

    QCOMPARE(sirInterval(2, expected).marker(), marker);
}

QTEST_GUILESS_MAIN(SirIntervalTest)
#include "tst_sir_interval.moc"
