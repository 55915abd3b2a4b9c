/*
 * Runs ward_master::check_ward over a table of forms and compares the message it returns with the
 * expected one. Qt Test has checkOrder_data build the table, then calls checkOrder once per row;
 * the two are tied together by the column names and types. The rows also pin the sequence of
 * checks: code before name before order, and within the code presence, then character kind, then
 * length.
 */
#include "libs/ward_master/WardRules.h"

#include <QtTest>

using namespace kovra;
using ward_master::WardForm;

class WardRulesTest : public QObject {
    Q_OBJECT

private slots:
    void checkOrder_data();
    void checkOrder();
};

// Each row breaks one rule (and possibly later ones): the first broken rule's message is shown.
void WardRulesTest::checkOrder_data()
{
    // QFETCH looks columns up by these names and types, and each row must stream its four values
    // in this sequence.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("message"); // empty: the form passes

    const QString fifty(50, u'W');
    QTest::newRow("valid") << "W01"
                           << "外科病棟"
                           << "3"
                           << "";
    // Both length limits are inclusive: 50 characters pass here, while the 51-character rows below
    // fail. Order "0" passes too.
    QTest::newRow("fifty characters") << fifty << QString(50, u'名') << "0"
                                      << "";
    QTest::newRow("code empty") << ""
                                << ""
                                << ""
                                << "病棟CDを入力して下さい。";
    QTest::newRow("code with a blank") << "W 1"
                                       << ""
                                       << ""
                                       << "病棟CDを半角英数字で入力して下さい。";
    QTest::newRow("code full-width") << "Ｗ01"
                                     << ""
                                     << ""
                                     << "病棟CDを半角英数字で入力して下さい。";
    // Also 51 characters long, so it breaks two rules, and the character kind must win over the
    // length.
    QTest::newRow("code kanji, too long") << fifty + u'東' << ""
                                          << ""
                                          << "病棟CDを半角英数字で入力して下さい。";
    QTest::newRow("code 51") << fifty + u'W' << ""
                             << ""
                             << "病棟CDは５０文字以内で入力して下さい。";
    QTest::newRow("name empty") << "W01"
                                << ""
                                << ""
                                << "病棟名を入力して下さい。";
    QTest::newRow("name 51") << "W01" << QString(51, u'名') << ""
                             << "病棟名は５０文字以内で入力して下さい。";
    QTest::newRow("order empty") << "W01"
                                 << "外科"
                                 << ""
                                 << "表示順を入力して下さい。";
    QTest::newRow("order letters") << "W01"
                                   << "外科"
                                   << "a1"
                                   << "表示順を数値で入力して下さい。";
    QTest::newRow("order full-width") << "W01"
                                      << "外科"
                                      << "１"
                                      << "表示順を数値で入力して下さい。";
    // "1.5" and "-1" count as numbers, so they get the integer message rather than the numeric
    // one.
    QTest::newRow("order fraction") << "W01"
                                    << "外科"
                                    << "1.5"
                                    << "表示順を整数値で入力して下さい。";
    QTest::newRow("order negative") << "W01"
                                    << "外科"
                                    << "-1"
                                    << "表示順を整数値で入力して下さい。";
    // All digits, but beyond the 32-bit maximum of 2147483647.
    QTest::newRow("order too large") << "W01"
                                     << "外科"
                                     << "99999999999"
                                     << "表示順を整数値で入力して下さい。";
}

void WardRulesTest::checkOrder()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, order);
    QFETCH(QString, message);
    const auto failure = ward_master::check_ward(WardForm{code, name, order, false});
    // A passing form returns no value, which becomes an empty string and so equals the "" in its
    // row.
    QCOMPARE(failure.value_or(QString()), message);
}

QTEST_MAIN(WardRulesTest)
#include "tst_ward_rules.moc"
