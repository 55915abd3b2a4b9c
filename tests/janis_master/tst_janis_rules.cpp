/*
 * Checks the rules behind the JANIS index master without any screen: the order in which a form is
 * checked, the derived summary procedure, the messages about a row, and the way from a listed row
 * back to its key. These rules are called with plain values and hand back a message, a value or a
 * key, so each data row is an input with its exact outcome. Only the last test needs a database;
 * it reads the installed breakdowns, which the key lookup and the screen's breakdown names rely
 * on.
 */
#include "libs/janis_master/JanisRules.h"
#include "libs/janis_master/JanisStore.h"
#include "support/ProgramFolderFixture.h"

#include <QtTest>

using namespace kovra;
using janis_master::Breakdown;
using janis_master::JanisForm;
using janis_master::RowKey;

namespace {
QStringList texts(std::initializer_list<const char*> items)
{
    // The literals are UTF-8 and hold Japanese text, so they are converted explicitly.
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

// "none" for no breakdown chosen; otherwise "code|name".
std::optional<Breakdown> breakdown(const QString& text)
{
    if (text == QLatin1String("none"))
        return std::nullopt;
    // The second section runs from the first bar to the end. "99|" gives code 99 with an empty
    // name, the base breakdown, while "|" gives a breakdown that exists but is blank, which is not
    // the same as "none".
    return Breakdown{text.section(u'|', 0, 0), text.section(u'|', 1)};
}
} // namespace

class JanisRulesTest : public QObject {
    Q_OBJECT

private slots:
    void checkOrder_data();
    void checkOrder();
    void summaryProcedure_data();
    void summaryProcedure();
    void rowMessages_data();
    void rowMessages();
    void listedRowTakesTheFirstBreakdownOfItsName();
    void installedBreakdowns();
};

// Each row breaks one rule (and possibly later ones): the first broken rule's message is shown.
void JanisRulesTest::checkOrder_data()
{
    QTest::addColumn<QString>("opeCd");
    QTest::addColumn<QString>("breakdown");
    QTest::addColumn<QString>("opeTime");
    QTest::addColumn<QStringList>("rates"); // risk index 0 to 3
    QTest::addColumn<QString>("message");   // empty: the form passes

    const QStringList noRates = texts({"", "", "", ""});
    QTest::newRow("all empty but the key") << "HER"
                                           << "99|"
                                           << "" << noRates << "";
    QTest::newRow("whole numbers and decimals") << "HER"
                                                << "1|内視鏡あり"
                                                << "120" << texts({"0", "1.5", "12.25", "100"}) << "";
    // The breakdown and the T-time are wrong as well, yet only the procedure's message may appear.
    QTest::newRow("no procedure") << ""
                                  << "none"
                                  << "x" << noRates << "コードを入力して下さい。";
    QTest::newRow("no breakdown chosen") << "HER"
                                         << "none"
                                         << "x" << noRates << "内訳を入力して下さい。";
    // Blank code and name are refused like a missing choice. An empty name alone is fine, as "99|"
    // passes in the first row.
    QTest::newRow("breakdown without code or name") << "HER"
                                                    << "|"
                                                    << "" << noRates << "内訳を入力して下さい。";
    // The T-time ends in the letter O, not a zero. Rate 0 is bad too, but the T-time is checked
    // first.
    QTest::newRow("T-time letters before a bad rate")
        << "HER"
        << "99|"
        << "6O" << texts({"x", "", "", ""}) << "手術時間 を数値で入力して下さい。";
    // Full-width digits don't count as numeric here, although they are digits to the reader.
    QTest::newRow("T-time full-width") << "HER"
                                       << "99|"
                                       << "６０" << noRates << "手術時間 を数値で入力して下さい。";
    QTest::newRow("T-time fraction") << "HER"
                                     << "99|"
                                     << "60.5" << noRates << "手術時間 を整数値で入力して下さい。";
    // The leading blank gets past the numeric check and fails at the whole-number check, so the
    // message is the one about integers.
    QTest::newRow("T-time with a blank") << "HER"
                                         << "99|"
                                         << " 60" << noRates << "手術時間 を整数値で入力して下さい。";
    // 99999999999 is numeric but beyond a 32-bit integer, whose largest value is 2147483647, so it
    // fails as a whole number.
    QTest::newRow("T-time too large") << "HER"
                                      << "99|"
                                      << "99999999999" << noRates << "手術時間 を整数値で入力して下さい。";
    QTest::newRow("rate 0 not a number")
        << "HER"
        << "99|"
        << "60" << texts({"a", "b", "", ""}) << "SSI感染率0 を数値で入力して下さい。";
    // Each rate goes through its checks before the next one is looked at: the decimals of rate 0
    // are reported ahead of rate 1, which is not a number at all.
    QTest::newRow("rate 0 three decimals before rate 1")
        << "HER"
        << "99|"
        << "" << texts({"1.234", "b", "", ""}) << "SSI感染率0 を小数点２桁までで入力して下さい。";
    // A comma is not taken as a decimal point. The message for rate 1 has no blank before を,
    // unlike those for the other rates, and the comparison is exact.
    QTest::newRow("rate 1 not a number, no blank")
        << "HER"
        << "99|"
        << "" << texts({"1", "1,5", "", ""}) << "SSI感染率1を数値で入力して下さい。";
    QTest::newRow("rate 1 three decimals")
        << "HER"
        << "99|"
        << "" << texts({"", "0.125", "", ""}) << "SSI感染率1 を小数点２桁までで入力して下さい。";
    QTest::newRow("rate 2 not a number")
        << "HER"
        << "99|"
        << "" << texts({"", "", "２", ""}) << "SSI感染率2 を数値で入力して下さい。";
    QTest::newRow("rate 3 not a number")
        << "HER"
        << "99|"
        << "" << texts({"", "", "", "."}) << "SSI感染率3 を数値で入力して下さい。";
    // The decimals are counted as typed: 3.000 equals 3 but has three of them and is refused.
    QTest::newRow("rate 3 three decimals")
        << "HER"
        << "99|"
        << "" << texts({"", "", "", "3.000"}) << "SSI感染率3 を小数点２桁までで入力して下さい。";
    // A rate is a percentage: below 0, above 100 or beyond any number, it would falsify every SIR.
    QTest::newRow("negative T-time") << "HER"
                                     << "99|"
                                     << "-50" << noRates << "手術時間 を整数値で入力して下さい。";
    // -50 is a number without decimals, so it passes the first two checks and is stopped by the
    // range check.
    QTest::newRow("rate 0 negative") << "HER"
                                     << "99|"
                                     << "" << texts({"-50", "", "", ""})
                                     << "SSI感染率0 を０以上１００以下で入力して下さい。";
    // Just beyond the limit, and with two decimals still allowed; 100 itself passes in the second
    // row.
    QTest::newRow("rate 1 over 100 %")
        << "HER"
        << "99|"
        << "" << texts({"", "100.01", "", ""}) << "SSI感染率1 を０以上１００以下で入力して下さい。";
    // 1e400 exceeds the largest double, about 1.8e308. It is reported as out of range and not as
    // something other than a number.
    QTest::newRow("rate 2 too large for a number")
        << "HER"
        << "99|"
        << "" << texts({"", "", "1e400", ""}) << "SSI感染率2 を０以上１００以下で入力して下さい。";
    // The word inf, in contrast, is stopped by the numeric check and never gets as far as the
    // range check.
    QTest::newRow("rate 3 infinity") << "HER"
                                     << "99|"
                                     << "" << texts({"", "", "", "inf"})
                                     << "SSI感染率3 を数値で入力して下さい。";
}

void JanisRulesTest::checkOrder()
{
    QFETCH(QString, opeCd);
    QFETCH(QString, breakdown);
    QFETCH(QString, opeTime);
    QFETCH(QStringList, rates);
    QFETCH(QString, message);
    // The leading colons are needed because the local text named breakdown hides the helper
    // function of the same name.
    JanisForm form{opeCd, ::breakdown(breakdown), opeTime, {}};
    // The copy has no bounds check of its own, so a data row must not give more rates than the
    // form holds; each row gives four.
    std::copy(rates.cbegin(), rates.cend(), form.rates.begin());
    // No message means that the form passes, and that becomes the empty text used in the data
    // rows.
    QCOMPARE(janis_master::check_janis(form).value_or(QString()), message);
}

void JanisRulesTest::summaryProcedure_data()
{
    QTest::addColumn<QString>("opeCd");
    // A QVariant rather than a text, so that "no summary procedure" is a null of its own and can't
    // be confused with an empty code.
    QTest::addColumn<QVariant>("summary");
    QTest::newRow("no dash") << "HER" << QVariant();
    QTest::newRow("first piece a procedure") << "BILI-L" << QVariant(QStringLiteral("BILI"));
    // L is not a procedure but GAST is, so the search must go on past the first piece.
    QTest::newRow("second piece a procedure") << "L-GAST" << QVariant(QStringLiteral("GAST"));
    // With no piece known as a procedure the second one is taken, here L, even though it is no
    // procedure either.
    QTest::newRow("two pieces, none a procedure") << "X-L" << QVariant(QStringLiteral("L"));
    QTest::newRow("three pieces, none a procedure") << "A-B-C" << QVariant(QStringLiteral("B"));
}

void JanisRulesTest::summaryProcedure()
{
    QFETCH(QString, opeCd);
    QFETCH(QVariant, summary);
    // The list contains BILI-L itself, yet the expected result is BILI: the pieces are looked up,
    // not the whole code.
    const QStringList procedures{QStringLiteral("BILI"), QStringLiteral("BILI-L"), QStringLiteral("GAST"),
                                 QStringLiteral("HER")};
    QCOMPARE(janis_master::summaryProcedure(opeCd, procedures), summary);
}

void JanisRulesTest::rowMessages_data()
{
    QTest::addColumn<QString>("name"); // the breakdown's name; empty for the base row
    QTest::addColumn<QString>("exists");
    QTest::addColumn<QString>("deleteMessage");
    QTest::addColumn<bool>("deleteRefused");

    QTest::newRow("base row") << ""
                              << "［手術手技 HER] が存在するため追加できません。"
                              << "［手術手技 HER] は内訳が入力されていないため削除できません。" << true;
    QTest::newRow("breakdown row") << "内視鏡あり"
                                   << "［手術手技 HER] の内訳［内視鏡あり］が存在するため追加できません。"
                                   << "［手術手技 HER]の内訳［内視鏡あり］を削除します。よろしいですか?"
                                   << false;
}

void JanisRulesTest::rowMessages()
{
    QFETCH(QString, name);
    QFETCH(QString, exists);
    QFETCH(QString, deleteMessage);
    QFETCH(bool, deleteRefused);
    // The code is 1 in both cases, even for the base row. Messages and refusal thus depend on
    // whether the name is empty, not on the code 99.
    const RowKey key{QStringLiteral("HER"), {QStringLiteral("1"), name}};
    QCOMPARE(janis_master::existsOnAdd(key), exists);
    const master::Review review = janis_master::reviewDelete(key);
    QCOMPARE(review.refusal.has_value(), deleteRefused);
    // A review carries either a refusal or a question to ask. Taking the refusal first lets one
    // column hold the expected text for both.
    QCOMPARE(review.refusal.value_or(review.question), deleteMessage);
}

void JanisRulesTest::listedRowTakesTheFirstBreakdownOfItsName()
{
    // Codes 1 and 11 share a name on purpose. A listed row shows only the name, so the lookup
    // can't tell them apart and must settle on the first, code 1.
    const QList<Breakdown> breakdowns{{QStringLiteral("99"), QString()},
                                      {QStringLiteral("1"), QStringLiteral("あり")},
                                      {QStringLiteral("11"), QStringLiteral("あり")}};
    const RowKey key = janis_master::listedRow({QStringLiteral("COLO"), QStringLiteral("あり")}, breakdowns);
    QCOMPARE(key.opeCd, QStringLiteral("COLO"));
    QCOMPARE(key.breakdown.code, QStringLiteral("1"));
    // The empty name is looked up like any other and leads to the base breakdown.
    QCOMPARE(janis_master::listedRow({QStringLiteral("COLO"), QString()}, breakdowns).breakdown.code,
             QStringLiteral("99"));
    // An unknown name is no error: the key comes back with an empty code, which callers can test
    // for.
    QVERIFY(janis_master::listedRow({QStringLiteral("COLO"), QStringLiteral("なし")}, breakdowns)
                .breakdown.code.isEmpty());
}

// The installed list holds the base breakdown and every breakdown that the statistics count apart.
void JanisRulesTest::installedBreakdowns()
{
    // The fixture owns the database that get_detail() reads, so it has to stay alive until the
    // list has been fetched.
    test::ProgramFolderFixture fixture;
    const QList<Breakdown> breakdowns = janis_master::get_detail(*fixture.data());
    QStringList codes;
    QStringList names;
    for (const Breakdown& breakdown : breakdowns) {
        codes << breakdown.code;
        names << breakdown.name;
    }
    // The order is compared too: the base breakdown comes first, although its code 99 is the
    // highest number, followed by 0, 1, 10 and 11. Codes and names are collected in step, so equal
    // positions belong together.
    QCOMPARE(codes, (texts({"99", "0", "1", "10", "11"})));
    QCOMPARE(names, (texts({"", "内視鏡なし", "内視鏡あり", "人工肛門なし", "人工肛門あり"})));
}

// No widgets are used here, so the test runs without a GUI application or a display.
QTEST_GUILESS_MAIN(JanisRulesTest)
#include "tst_janis_rules.moc"
