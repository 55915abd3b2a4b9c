/*
 * Checks the two halves of a correction to an ORVEN row apart: check_orven judges the typed texts
 * and returns the first complaint or nothing, and updateOrven writes them to M_INDEX. The check
 * needs no database and is driven by a table of entries and expected messages. The save test has a
 * program folder of its own and reads the rows back.
 */
#include "libs/orven_master/OrvenRules.h"
#include "libs/orven_master/OrvenStore.h"
#include "support/ProgramFolderFixture.h"
#include "support/RowsDigest.h"

#include <QtTest>

using namespace kovra;
using orven_master::OrvenForm;

// The checks of "指標マスタ(ORVEN)更新" in their order, and what its save writes.
class OrvenRulesTest : public QObject {
    Q_OBJECT

private slots:
    void checks_data();
    void checks();
    void saveWritesOnlyTheTimeAndRates();
};

void OrvenRulesTest::checks_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QStringList>("rates"); // −1, 0, 1, 2, 3
    QTest::addColumn<QString>("message");   // empty: passes

    const QStringList plain{QStringLiteral("1.25"), QStringLiteral("2"), QString(), QStringLiteral("3.5"),
                            QStringLiteral("4")};
    // An empty entry passes, and plain leaves its third rate empty too: a missing value is allowed
    // and is saved as null.
    QTest::newRow("all empty") << "" << QStringList(5) << "";
    QTest::newRow("two decimals") << "120" << plain << "";
    // Both ends of the range are allowed, and 100.00 just keeps to the limit of two decimals.
    QTest::newRow("0 and 100 %") << ""
                                 << QStringList{QStringLiteral("0"), QStringLiteral("100.00"), QString(),
                                                QString(), QString()}
                                 << "";
    // A rate is a percentage: below 0, above 100 or beyond any number, it would falsify every SIR.
    QTest::newRow("negative T-time") << "-1" << plain << "手術時間 を整数値で入力して下さい。";
    QTest::newRow("negative rate") << ""
                                   << QStringList{QString(), QStringLiteral("-0.5"), QString(), QString(),
                                                  QString()}
                                   << "SSI感染率0 を０以上１００以下で入力して下さい。";
    QTest::newRow("rate over 100 %") << ""
                                     << QStringList{QStringLiteral("150"), QString(), QString(), QString(),
                                                    QString()}
                                     << "SSI感染率-1 を０以上１００以下で入力して下さい。";
    // 1e400 has the form of a number but is beyond a double, so it gets the range message, while
    // nan below is refused as no number.
    QTest::newRow("rate too large for a number")
        << "" << QStringList{QString(), QString(), QString(), QStringLiteral("1e400"), QString()}
        << "SSI感染率2 を０以上１００以下で入力して下さい。";
    QTest::newRow("rate nan") << ""
                              << QStringList{QString(), QString(), QString(), QString(),
                                             QStringLiteral("nan")}
                              << "SSI感染率3 を数値で入力して下さい。";
    QTest::newRow("T-time not a number") << "abc" << plain << "手術時間 を数値で入力して下さい。";
    // The digits are full-width and are not taken as a number, although they read as 120.
    QTest::newRow("T-time full-width") << "１２０" << plain << "手術時間 を数値で入力して下さい。";
    QTest::newRow("T-time with decimals") << "90.5" << plain << "手術時間 を整数値で入力して下さい。";
    // The time and the first rate are both wrong; the time is judged first, and only its message
    // is returned.
    QTest::newRow("T-time first") << "x"
                                  << QStringList{QStringLiteral("y"), QString(), QString(), QString(),
                                                 QString()}
                                  << "手術時間 を数値で入力して下さい。";
    QTest::newRow("rate -1 not a number")
        << "" << QStringList{QStringLiteral("a"), QString(), QString(), QString(), QString()}
        << "SSI感染率-1 を数値で入力して下さい。";
    QTest::newRow("three decimals") << ""
                                    << QStringList{QString(), QString(), QStringLiteral("1.234"), QString(),
                                                   QString()}
                                    << "SSI感染率1 を小数点２桁までで入力して下さい。";
    // Rate 2 has too many decimals and rate 3 is no number. Rate 2 is reported, so a rate goes
    // through its own rules before the next one is looked at.
    QTest::newRow("rates in order") << ""
                                    << QStringList{QString(), QString(), QString(), QStringLiteral("1.234"),
                                                   QStringLiteral("z")}
                                    << "SSI感染率2 を小数点２桁までで入力して下さい。";
    QTest::newRow("rate 3") << ""
                            << QStringList{QString(), QString(), QString(), QString(), QStringLiteral("z")}
                            << "SSI感染率3 を数値で入力して下さい。";
}

void OrvenRulesTest::checks()
{
    QFETCH(QString, time);
    QFETCH(QStringList, rates);
    QFETCH(QString, message);
    OrvenForm form{QStringLiteral("APPY"), time, {}};
    // Copies into the places the form already has, so a data row must not give more than five
    // rates; a sixth would be written past the end.
    std::copy(rates.begin(), rates.end(), form.rates.begin());
    // No result means that the form passes; value_or turns it into the empty message of the table.
    QCOMPARE(orven_master::check_orven(form).value_or(QString()), message);
}

// Empty entries store null; the other columns and rows stay as they were.
void OrvenRulesTest::saveWritesOnlyTheTimeAndRates()
{
    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    // The same procedure stands in kinds 0 and 2, so an update that ignored the kind would change
    // the second row as well.
    data->exec(QStringLiteral(
        "INSERT INTO M_INDEX (INDEX_KIND, OPE_CD, INDEX_DETAIL, OPE_TIME, SIR_FLG, \"INDEX-1\", "
        "INDEX0, INDEX1, INDEX2, INDEX3, SUM_OPE_CD, ENDOSCOPE_FLG, ENDOSCOPE_INDEX) VALUES "
        "(0, 'GAST-D', '99', 200, 1, 1, 2, 3, 4, 5, 'GAST', 1, '0'), "
        "(2, 'GAST-D', '99', 200, 1, NULL, 2, 3, 4, 5, 'GAST', 0, NULL)"));
    // The rates stand for INDEX-1 to INDEX3: -0.5, null, 1.25, null, 9. updateOrven stores -0.5 as
    // given, since the range rule is in check_orven; a caller has to check before it saves.
    const OrvenForm form{
        QStringLiteral("GAST-D"),
        QString(),
        {QStringLiteral("-0.5"), QString(), QStringLiteral("1.25"), QString(), QStringLiteral("9")}};
    // An empty result means that the row was written; a text is the reason for a refusal.
    QVERIFY(!orven_master::updateOrven(*data, form));
    QCOMPARE(
        test::rowsOf(*data, QStringLiteral("SELECT OPE_TIME, SIR_FLG, \"INDEX-1\", INDEX0, INDEX1, INDEX2, "
                                           "INDEX3, SUM_OPE_CD, ENDOSCOPE_FLG, ENDOSCOPE_INDEX FROM M_INDEX "
                                           "WHERE OPE_CD = 'GAST-D' ORDER BY INDEX_KIND")),
        (QStringList{QStringLiteral("NULL|1|-0.5|NULL|1.25|NULL|9|GAST|1|0"),
                     QStringLiteral("200|1|NULL|2|3|4|5|GAST|0|NULL")}));

    // A row that a load removed meanwhile is refused, not inserted.
    QCOMPARE(orven_master::updateOrven(*data, {QStringLiteral("CHOL"), QString(), {}}),
             std::optional<QString>(
                 QStringLiteral("［手術手技 CHOL] は指標マスタ情報が存在しないため更新できません。")));
    QCOMPARE(data->scalar(QStringLiteral("SELECT count(*) FROM M_INDEX")).toInt(), 2);
}

QTEST_GUILESS_MAIN(OrvenRulesTest)
#include "tst_orven_rules.moc"
