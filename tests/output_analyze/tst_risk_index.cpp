/*
 * Runs a table of made-up operations through sub_RIC_Keisan and compares the text that
 * riskIndexText makes of the result. The index is a sum of points for wound class, ASA class and
 * an operation longer than the procedure's T-time, which the endoscope can then change if the
 * procedure's base row says that it matters. Where an input needed for this is missing, the text
 * is "-" and not a number. Each row of riskIndex_data goes through riskIndex once, with tables
 * built for that row alone.
 */
#include "libs/output_analyze/RiskIndex.h"

#include <QtTest>

using namespace kovra::output_analyze;

namespace {

// Made-up points: wound classes W0 (0 points) and W1 (1 point), ASA classes A0 (0) and A1 (1). The
// empty code has rows too, so that an empty input is shown to count as missing by itself.
RiskTables tablesWith(const ProcedureBase& base)
{
    RiskTables tables;
    // W9, A9 and OTHER have no entry in these tables, and the rows that test failed look-ups
    // depend on that.
    tables.woundPoints = {{QStringLiteral("W0"), 0}, {QStringLiteral("W1"), 1}, {QString(), 0}};
    tables.asaPoints = {{QStringLiteral("A0"), 0}, {QStringLiteral("A1"), 1}, {QString(), 0}};
    tables.bases.insert(QStringLiteral("PROC"), base);
    tables.bases.insert(QString(), base);
    return tables;
}

// Used for both times, where null means missing and must not turn into 0: without an operation
// time there is no index, without a T-time there is just no time point.
std::optional<int> optionalInt(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

} // namespace

class RiskIndexTest : public QObject {
    Q_OBJECT

private slots:
    void riskIndex_data();
    void riskIndex();
};

void RiskIndexTest::riskIndex_data()
{
    QTest::addColumn<QString>("opeCd");
    QTest::addColumn<QVariant>("opeTime");
    QTest::addColumn<QString>("wound");
    QTest::addColumn<QString>("asa");
    QTest::addColumn<QString>("endoscope");
    QTest::addColumn<QVariant>("tTime");
    QTest::addColumn<bool>("endoscopeMatters");
    QTest::addColumn<QString>("endoscopeIndex");
    QTest::addColumn<QString>("expected");

    const QString proc = QStringLiteral("PROC");
    const QString w0 = QStringLiteral("W0");
    const QString w1 = QStringLiteral("W1");
    const QString a0 = QStringLiteral("A0");
    const QString a1 = QStringLiteral("A1");
    const QString none;
    const QString set = QStringLiteral("X"); // any non-empty ENDOSCOPE_INDEX
    const QString scope = QStringLiteral("1");
    const QString noScope = QStringLiteral("0");
    const QVariant t120(120);

    // The table of cases: wound + ASA points, time point, endoscope rule.
    QTest::newRow("0 points, flag off")
        << proc << QVariant(60) << w0 << a0 << none << t120 << false << none << "0";
    // W1 gives 1 point and 121 over 120 gives another, so 2; endoscope code 1 changes nothing
    // while the flag is off.
    QTest::newRow("1 point + time, flag off ignores the endoscope")
        << proc << QVariant(121) << w1 << a0 << scope << t120 << false << none << "2";
    QTest::newRow("0 points, endoscopic")
        << proc << QVariant(60) << w0 << a0 << scope << t120 << true << set << "-1";
    QTest::newRow("0 points, not endoscopic")
        << proc << QVariant(60) << w0 << a0 << noScope << t120 << true << none << "0";
    QTest::newRow("0 points, other endoscope code")
        << proc << QVariant(60) << w0 << a0 << QStringLiteral("9") << t120 << true << none << "0";
    // At 0 points with the index set, the endoscope decides between −1 and 0, so an empty code
    // leaves the result undetermined.
    QTest::newRow("0 points, endoscope empty")
        << proc << QVariant(60) << w0 << a0 << none << t120 << true << set << "-";
    // With the index empty, an endoscopic operation loses a point: 1 + 1 − 1 = 1. In the next two
    // rows a code of 0 keeps the point, and an empty code leaves open whether to take it, hence
    // "-".
    QTest::newRow("1 point + time, endoscopic, index empty")
        << proc << QVariant(121) << w1 << a0 << scope << t120 << true << none << "1";
    QTest::newRow("1 point, not endoscopic, index empty")
        << proc << QVariant(60) << w1 << a0 << noScope << t120 << true << none << "1";
    QTest::newRow("1 point, endoscope empty, index empty")
        << proc << QVariant(60) << w1 << a0 << none << t120 << true << none << "-";
    // With the index set, the endoscope counts at 0 points alone, so an empty code does no harm
    // here and code 1 takes nothing away in the next row.
    QTest::newRow("1 point, endoscope empty, index set")
        << proc << QVariant(60) << w1 << a0 << none << t120 << true << set << "1";
    QTest::newRow("1 point, endoscopic, index set")
        << proc << QVariant(60) << w1 << a0 << scope << t120 << true << set << "1";
    QTest::newRow("time point alone keeps the endoscope away when the index is set")
        << proc << QVariant(121) << w0 << a0 << none << t120 << true << set << "1";

    // The time point: only strictly longer than the T-time; none without a T-time.
    QTest::newRow("121 against 120") << proc << QVariant(121) << w1 << a1 << none << t120 << false << none
                                     << "3";
    // Equal times give no point: 1 + 1 + 0 = 2, against 3 for 121.
    QTest::newRow("120 against 120") << proc << QVariant(120) << w1 << a1 << none << t120 << false << none
                                     << "2";
    QTest::newRow("T-time empty") << proc << QVariant(999) << w1 << a1 << none << QVariant() << false << none
                                  << "2";

    // Missing inputs and look-ups.
    QTest::newRow("procedure empty") << none << QVariant(60) << w1 << a1 << none << t120 << false << none
                                     << "-";
    QTest::newRow("operation time missing")
        << proc << QVariant() << w1 << a1 << none << t120 << false << none << "-";
    // Looking up the empty code would find 0 points and lead to index 1, so "-" shows that
    // emptiness counts as missing by itself.
    QTest::newRow("wound class empty")
        << proc << QVariant(60) << none << a1 << none << t120 << false << none << "-";
    QTest::newRow("ASA empty") << proc << QVariant(60) << w1 << none << none << t120 << false << none << "-";
    // A code without an entry must not pass as 0 points, which would give 1 here as well.
    QTest::newRow("wound class without points")
        << proc << QVariant(60) << QStringLiteral("W9") << a1 << none << t120 << false << none << "-";
    QTest::newRow("ASA without points")
        << proc << QVariant(60) << w1 << QStringLiteral("A9") << none << t120 << false << none << "-";
    QTest::newRow("no base row for the procedure")
        << QStringLiteral("OTHER") << QVariant(60) << w1 << a1 << none << t120 << false << none << "-";
}

void RiskIndexTest::riskIndex()
{
    QFETCH(QString, opeCd);
    QFETCH(QVariant, opeTime);
    QFETCH(QString, wound);
    QFETCH(QString, asa);
    QFETCH(QString, endoscope);
    QFETCH(QVariant, tTime);
    QFETCH(bool, endoscopeMatters);
    QFETCH(QString, endoscopeIndex);
    QFETCH(QString, expected);

    const RiskTables tables = tablesWith({.tTime = optionalInt(tTime),
                                          .endoscopeMatters = endoscopeMatters,
                                          .endoscopeIndex = endoscopeIndex});
    const OperationFacts operation{.opeCd = opeCd,
                                   .opeTime = optionalInt(opeTime),
                                   .woundContamination = wound,
                                   .asa = asa,
                                   .endoscope = endoscope};
    // Comparing texts keeps "-" for an undetermined index apart from the index "-1".
    QCOMPARE(riskIndexText(sub_RIC_Keisan(operation, tables)), expected);
}

QTEST_GUILESS_MAIN(RiskIndexTest)
#include "tst_risk_index.moc"
