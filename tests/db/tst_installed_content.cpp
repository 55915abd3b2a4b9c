/*
 * Compares the contents of the fixture's database with fixed expectations: code lists, procedures,
 * the system user, settings and the tables that must be empty. One fixture and one connection are
 * set up before the first test and shared by the rest. The SQL written here only selects, so the
 * tests do not depend on each other's order. Table-driven slots take their rows from the _data
 * slot of the same name. A change to the installed content has to be matched here, since many
 * checks pin exact values, row counts and display order.
 */
#include "db/CodeKinds.h"
#include "db/Settings.h"
#include "support/ProgramFolderFixture.h"

#include <QtTest>
#include <memory>

using namespace kovra;

// The installed data database carries the settings, code lists and procedures that the screens,
// the checks and the statistics take for granted.
class InstalledContentTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot by its name once, before the first test; the others dereference
    // m_data without checking it.
    void initTestCase();

    void codeKinds_data();
    void codeKinds();
    void codesOthersRelyOn_data();
    void codesOthersRelyOn();
    void freeItemDefinitions();
    void robotRowsAsAnUpgradeAddsThem();
    void riskPoints_data();
    void riskPoints();
    void displayOrderUnique_data();
    void displayOrderUnique();
    void procedures_data();
    void procedures();
    void systemRowGrantsEverything();
    void settings();
    void hospitalDataNotShipped_data();
    void hospitalDataNotShipped();

private:
    // Declared before the connection on purpose of order: members are destroyed in reverse, so
    // m_data goes first and the fixture outlives the connection it handed out.
    std::unique_ptr<test::ProgramFolderFixture> m_fixture;
    std::unique_ptr<db::Connection> m_data;
};

void InstalledContentTest::initTestCase()
{
    m_fixture = std::make_unique<test::ProgramFolderFixture>();
    m_data = m_fixture->data();
}

// Pairs the number of each kind with the KBN_NAME its rows must carry. Going through kbnCd ties
// the enum's mapping to the stored rows, so a wrong number fails on the name.
void InstalledContentTest::codeKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");

    QTest::newRow("ASA") << db::kbnCd(db::CodeKind::Asa) << "ASA";
    QTest::newRow("residual abscess") << db::kbnCd(db::CodeKind::ResidualAbscess) << "遺残膿瘍";
    QTest::newRow("emergency") << db::kbnCd(db::CodeKind::Emergency) << "緊急";
    QTest::newRow("specimen") << db::kbnCd(db::CodeKind::Specimen) << "検体";
    QTest::newRow("infection site") << db::kbnCd(db::CodeKind::InfectionSite) << "感染部位";
    QTest::newRow("stoma") << db::kbnCd(db::CodeKind::Stoma) << "人工肛門";
    QTest::newRow("sex") << db::kbnCd(db::CodeKind::Sex) << "性別";
    QTest::newRow("wound class") << db::kbnCd(db::CodeKind::WoundClass) << "創汚染";
    QTest::newRow("endoscope") << db::kbnCd(db::CodeKind::Endoscope) << "内視鏡";
    QTest::newRow("subcutaneous abscess") << db::kbnCd(db::CodeKind::SubcutaneousAbscess) << "皮下膿瘍";
    QTest::newRow("anastomotic leakage") << db::kbnCd(db::CodeKind::AnastomoticLeakage) << "縫合不全";
    QTest::newRow("implant") << db::kbnCd(db::CodeKind::Implant) << "埋入物";
    QTest::newRow("robot") << db::kbnCd(db::CodeKind::Robot) << "ロボット支援";
    QTest::newRow("free items") << db::kbnCd(db::CodeKind::FreeItemDefinitions) << "任意項目";
}

void InstalledContentTest::codeKinds()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    // Needed before the counts below: a kind with no rows has no wrongly named and no stopped rows
    // either, and would pass them.
    QVERIFY(m_data->scalar(QStringLiteral("SELECT count(*) FROM M_CODE WHERE KBN_CD = ?"), {kind}).toInt() >
            0);
    // NULL has to be asked for separately, because KBN_NAME <> ? is not true for a NULL name and
    // such a row would go uncounted.
    QCOMPARE(m_data
                 ->scalar(QStringLiteral("SELECT count(*) FROM M_CODE WHERE KBN_CD = ? AND "
                                         "(KBN_NAME IS NULL OR KBN_NAME <> ?)"),
                          {kind, name})
                 .toInt(),
             0);
    // Every entry is offered: an entry switched off at installation could never be chosen.
    if (kind != db::kbnCd(db::CodeKind::FreeItemDefinitions))
        QCOMPARE(
            m_data
                ->scalar(QStringLiteral("SELECT count(*) FROM M_CODE WHERE KBN_CD = ? AND STOP_FLG <> 0"),
                         {kind})
                .toInt(),
            0);
}

// Single codes that must exist under their kind, listed by what they mean, such as 1 for a stoma
// made and 0 for none.
void InstalledContentTest::codesOthersRelyOn_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("code");

    QTest::newRow("culture not done") << db::kbnCd(db::CodeKind::Specimen) << "0";
    QTest::newRow("stoma made") << db::kbnCd(db::CodeKind::Stoma) << "1";
    QTest::newRow("no stoma") << db::kbnCd(db::CodeKind::Stoma) << "0";
    QTest::newRow("male") << db::kbnCd(db::CodeKind::Sex) << "M";
    QTest::newRow("female") << db::kbnCd(db::CodeKind::Sex) << "F";
    QTest::newRow("endoscopic") << db::kbnCd(db::CodeKind::Endoscope) << "1";
    QTest::newRow("not endoscopic") << db::kbnCd(db::CodeKind::Endoscope) << "0";
    QTest::newRow("implant present") << db::kbnCd(db::CodeKind::Implant) << "1";
}

void InstalledContentTest::codesOthersRelyOn()
{
    QFETCH(int, kind);
    QFETCH(QString, code);
    // Exactly one row: 0 means the code is missing, and 2 would make a lookup by kind and code
    // ambiguous.
    QCOMPARE(m_data
                 ->scalar(QStringLiteral("SELECT count(*) FROM M_CODE WHERE KBN_CD = ? AND CODE = ?"),
                          {kind, code})
                 .toInt(),
             1);
}

// Free items are installed switched off, with STOP_FLG 1 and no points, unlike the other kinds
// checked in codeKinds().
void InstalledContentTest::freeItemDefinitions()
{
    QSqlQuery query =
        m_data->exec(QStringLiteral("SELECT CODE, BUNRUI_CODE, POINT, STOP_FLG, CODE_NAME FROM M_CODE "
                                    "WHERE KBN_CD = 100 ORDER BY ORDER_NO"));
    QStringList codes;
    while (query.next()) {
        const QString code = query.value(0).toString();
        codes << code;
        // The middle digit of the code is its sort, so the row for 231 must have BUNRUI_CODE 3.
        QCOMPARE(query.value(1).toString(), code.mid(1, 1));
        QCOMPARE(query.value(2).toInt(), 0);
        QCOMPARE(query.value(3).toInt(), 1);
        QVERIFY2(!query.value(4).toString().isEmpty(),
                 qPrintable(code)); // the settings screen requires a label
    }
    // Builds the 18 codes with the number running fastest: 111, 112, 113, 121 and so on up to 233,
    // where 2 * 100 + 3 * 10 + 3 = 233. Comparing whole lists checks the ORDER_NO sequence as well
    // as the set of codes.
    QStringList expected;
    for (int section : {1, 2})
        for (int sort : {1, 2, 3})
            for (int number : {1, 2, 3})
                expected << QString::number(section * 100 + sort * 10 + number);
    QCOMPARE(codes, expected);
}

// Pins the two robot rows column by column, including which columns are NULL, so that an installed
// database and an upgraded one hold the same rows.
void InstalledContentTest::robotRowsAsAnUpgradeAddsThem()
{
    QSqlQuery query = m_data->exec(QStringLiteral(
        "SELECT CODE, CODE_NAME, CODE_DEF, BUNRUI_CODE, BUNRUI_NAME, ORDER_NO, POINT, REPORT_CD, "
        "STOP_FLG FROM M_CODE WHERE KBN_CD = 17 ORDER BY ORDER_NO"));
    struct Row {
        QString code;
        QString name;
        int order;
    };
    // In display order, which is not code order: code 1 is shown first and code 0 second.
    const Row expected[] = {{QStringLiteral("1"), QStringLiteral("あり"), 1},
                            {QStringLiteral("0"), QStringLiteral("なし"), 2}};
    for (const Row& row : expected) {
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), row.code);
        QCOMPARE(query.value(1).toString(), row.name);
        // These positions are CODE_DEF, BUNRUI_CODE, BUNRUI_NAME and REPORT_CD in the SELECT
        // above. isNull() is asked because an empty string or 0 would not do; changing the column
        // list means renumbering all the positions here.
        for (int nullColumn : {2, 3, 4, 7})
            QVERIFY(query.value(nullColumn).isNull());
        QCOMPARE(query.value(5).toInt(), row.order);
        QCOMPARE(query.value(6).toInt(), 0);
        QCOMPARE(query.value(8).toInt(), 0);
    }
    QVERIFY(!query.next());
}

// One row per entry of the two views. The point turns from 0 to 1 at code 3 in both: ASA 2 gives 0
// and ASA 3 gives 1, clean-contaminated gives 0 and contaminated gives 1.
void InstalledContentTest::riskPoints_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("point");

    QTest::newRow("ASA 1") << "Q_M_ASA"
                           << "1" << 0;
    QTest::newRow("ASA 2") << "Q_M_ASA"
                           << "2" << 0;
    QTest::newRow("ASA 3") << "Q_M_ASA"
                           << "3" << 1;
    QTest::newRow("ASA 4") << "Q_M_ASA"
                           << "4" << 1;
    QTest::newRow("ASA 5") << "Q_M_ASA"
                           << "5" << 1;
    QTest::newRow("clean") << "Q_M_WOUND"
                           << "1" << 0;
    QTest::newRow("clean-contaminated") << "Q_M_WOUND"
                                        << "2" << 0;
    QTest::newRow("contaminated") << "Q_M_WOUND"
                                  << "3" << 1;
    QTest::newRow("dirty") << "Q_M_WOUND"
                           << "4" << 1;
}

void InstalledContentTest::riskPoints()
{
    QFETCH(QString, view);
    QFETCH(QString, code);
    QFETCH(int, point);
    // The view name comes from the table above, never from data.
    QSqlQuery query =
        m_data->exec(QStringLiteral("SELECT POINT, REPORT_CD FROM %1 WHERE CODE = ?").arg(view), {code});
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), point);
    QVERIFY(!query.value(1).toString().isEmpty()); // the entry screen shows the report code
    QVERIFY(!query.next());
    // The rows above name 5 ASA classes and 4 wound classes; the total shows that the view offers
    // no further entry whose point went unchecked.
    QCOMPARE(m_data->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(view)).toInt(),
             view == QLatin1String("Q_M_ASA") ? 5 : 4);
}

// Each query returns a single number of offending rows or groups, so one comparison with 0 serves
// them all.
void InstalledContentTest::displayOrderUnique_data()
{
    QTest::addColumn<QString>("duplicates");

    // Code lists are grouped by kind as well, as two kinds may both use order 1; procedures form a
    // single list.
    QTest::newRow("code lists") << "SELECT count(*) FROM (SELECT KBN_CD, ORDER_NO FROM M_CODE "
                                   "GROUP BY KBN_CD, ORDER_NO HAVING count(*) > 1) AS d";
    QTest::newRow("procedures") << "SELECT count(*) FROM (SELECT ORDER_NO FROM M_OPE "
                                   "GROUP BY ORDER_NO HAVING count(*) > 1) AS d";
    // A lone NULL order forms a group of one and passes the HAVING clause checks unnoticed, so
    // missing orders are counted on their own.
    QTest::newRow("missing order") << "SELECT (SELECT count(*) FROM M_CODE WHERE ORDER_NO IS NULL) + "
                                      "(SELECT count(*) FROM M_OPE WHERE ORDER_NO IS NULL)";
}

void InstalledContentTest::displayOrderUnique()
{
    QFETCH(QString, duplicates);
    QCOMPARE(m_data->scalar(duplicates).toInt(), 0);
}

void InstalledContentTest::procedures_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("stoma");

    // Codes that the validation and report rules name, and the bowel procedures with a stoma question.
    for (const char* code :
         {"AAA", "AAE", "HPRO", "KPRO", "PACE", "TAA", "TAE", "PRST", "CSEC", "HYST", "OVRY", "VHYS", "APPY"})
        QTest::newRow(code) << QString::fromLatin1(code) << false;
    // For these three COLOSTOMY_FLG must be set; for the codes in the loop above it must be clear.
    for (const char* code : {"COLO", "REC", "SB"})
        QTest::newRow(code) << QString::fromLatin1(code) << true;
}

void InstalledContentTest::procedures()
{
    QFETCH(QString, code);
    QFETCH(bool, stoma);
    QSqlQuery query = m_data->exec(
        QStringLiteral("SELECT ENT_FLG, COLOSTOMY_FLG, OPE_NAME FROM M_OPE WHERE OPE_CD = ?"), {code});
    // Without a row the values below would be read from a query that is not on a record, so a
    // missing procedure stops the test here.
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 1);
    QCOMPARE(query.value(1).toBool(), stoma);
    QVERIFY(!query.value(2).toString().isEmpty());
}

void InstalledContentTest::systemRowGrantsEverything()
{
    QSqlQuery query = m_data->exec(
        QStringLiteral(
            "SELECT USER_NAME, AUTHORITY_INPUT, AUTHORITY_STATICTICS, AUTHORITY_EXPORT, AUTHORITY_MASTER, "
            "ENROLLMENT FROM M_USER WHERE USER_ID = ?"),
        {QStringLiteral("system")});
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("システム管理者"));
    // Positions 1 to 4 are the four AUTHORITY columns; position 0 is the name and 5 is ENROLLMENT.
    for (int flag = 1; flag <= 4; ++flag)
        QCOMPARE(query.value(flag).toInt(), 0); // true would withhold the permission
    QCOMPARE(query.value(5).toInt(), 1);
    // The system user is the only one installed, so any further default user fails here.
    QCOMPARE(m_data->scalar(QStringLiteral("SELECT count(*) FROM M_USER")).toInt(), 1);
}

void InstalledContentTest::settings()
{
    // Pins the number of settings, so adding or removing one in the installed data requires a
    // change here too.
    QCOMPARE(m_data->scalar(QStringLiteral("SELECT count(*) FROM M_SYSTEM")).toInt(), 7);
    QCOMPARE(db::dataVersion(*m_data), QStringLiteral("4.0.1"));

    using namespace db::system_key;
    const auto setting = [this](const QString& key) {
        return db::hospitalSetting(*m_data, key);
    };
    // Counts the row rather than reading the name, so this check says nothing about the name's
    // value.
    QCOMPARE(m_data
                 ->scalar(QStringLiteral("SELECT count(*) FROM M_SYSTEM WHERE SYS_KBN = 1 AND SYS_KEY = ?"),
                          {kHospitalName})
                 .toInt(),
             1);
    // The placeholders must pass the settings screen's own length and number rules.
    QCOMPARE(setting(kJanisCd).size(), 5);
    QVERIFY(setting(kOrvenCd).size() == 3 || setting(kOrvenCd).size() == 4);
    // Both lengths must parse as numbers from 1 to 10. The ok flag is tested as well as the range,
    // and the key is printed because the loop would otherwise not tell which setting failed.
    for (const QString& key : {kPrefCdLen, kUserCdLen}) {
        bool ok = false;
        const int length = setting(key).toInt(&ok);
        QVERIFY2(ok && length >= 1 && length <= 10, qPrintable(key));
    }
    bool ok = false;
    // The order matters: toInt() sets ok on the left of &&, and only then is ok read on the right.
    QVERIFY(setting(kSearchLen).toInt(&ok) >= 1 && ok);
    // The fixture's patients have ten-character IDs.
    QCOMPARE(setting(kPrefCdLen).toInt(), test::SurgeryRow().prefCd.size());
}

void InstalledContentTest::hospitalDataNotShipped_data()
{
    QTest::addColumn<QString>("table");

    // Benchmark rates are loaded from official files, never shipped; the rest is the hospital's own.
    for (const char* table : {"M_INDEX", "M_INDEX_LOAD", "M_WARD", "M_PREF", "M_VIRUS", "T_OPE"})
        QTest::newRow(table) << QString::fromLatin1(table);
}

// Asks for zero rows, not for a missing table: the query itself needs the table to exist. The name
// is put into the text because SQL parameters cannot stand for table names; it comes from the
// fixed list above.
void InstalledContentTest::hospitalDataNotShipped()
{
    QFETCH(QString, table);
    QCOMPARE(m_data->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), 0);
}

QTEST_GUILESS_MAIN(InstalledContentTest)
#include "tst_installed_content.moc"
