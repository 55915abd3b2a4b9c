/*
 * Generates demo records into temporary databases and checks them with SQL that counts rule
 * violations, so that the expected result is mostly zero. initTestCase() makes one run of 500
 * records, whose connection and summary the tests on rules, counts and masters share and only
 * read. Tests on seeds, repeated runs and refusals each build fresh databases, since generate()
 * adds to what it finds. The refusal tests also check that no ward was left behind, as a sign that
 * the generator gave up without writing half of its data.
 */
#include "db/DbError.h"
#include "db/Passwords.h"
#include "demo/DemoData.h"
#include "support/ProgramFolderFixture.h"
#include "support/RowsDigest.h"

#include <QtTest>

using namespace kovra;

// Demo records must look like records saved from the entry screen, so that every screen and check
// can be tried on them.
class DemoDataTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void recordsFollowTheRules_data();
    void recordsFollowTheRules();
    void countsAndInfectionShare();
    void mastersAreUsable();
    void sameSeedGivesSameRecords();
    void secondRunAppends();
    void refusesBadOptions_data();
    void refusesBadOptions();
    void refusesWhatItCannotBuildFrom_data();
    void refusesWhatItCannotBuildFrom();

private:
    // Declared before the connection so that it is destroyed after it.
    std::unique_ptr<test::ProgramFolderFixture> m_fixture;
    std::unique_ptr<db::Connection> m_data;
    // What the shared run reported about itself. The tests compare these figures with the actual
    // table contents.
    demo::Summary m_summary;
};

namespace {

constexpr int kRecords = 500;
// The rule "dates in order" repeats this day and the days derived from it as literals in its SQL.
// Changing it means changing them too.
const QDate kToday(2026, 6, 15);

demo::Options options(int records, quint32 seed = 7)
{
    demo::Options result;
    result.records = records;
    result.seed = seed;
    result.today = kToday;
    return result;
}

int count(db::Connection& data, const QString& sql)
{
    return data.scalar(sql).toInt();
}

QString codeNotInKind(const char* column, int kind)
{
    // The first arg() fills both places marked %1, the second fills %2. For ASA and kind 1 the
    // query counts records whose ASA is not empty and has no row with KBN_CD = 1 and the same
    // CODE. Empty values pass here; the rule "required codes filled" covers the columns that must
    // not be empty.
    return QStringLiteral("SELECT count(*) FROM T_OPE o WHERE o.%1 <> '' AND NOT EXISTS "
                          "(SELECT 1 FROM M_CODE c WHERE c.KBN_CD = %2 AND c.CODE = o.%1)")
        .arg(QLatin1String(column))
        .arg(kind);
}

// The days from one date column to another, on either engine.
QString daysBetween(db::Engine engine, const QString& from, const QString& to)
{
    if (engine == db::Engine::Postgres)
        return QStringLiteral("(%2 - %1)").arg(from, to);
    // Subtracting dates gives whole days in PostgreSQL, while SQLite keeps dates as text and has
    // to convert them first. Both forms compute the end minus the start: from 10 to 15 June is 5.
    // If either date is NULL the result is NULL, and a comparison with it counts no violation.
    return QStringLiteral("(julianday(%2) - julianday(%1))").arg(from, to);
}

// Every row of T_OPE in record number order, as one digest.
QByteArray checksum(db::Connection& data)
{
    return test::rowsDigest(data, QStringLiteral("SELECT * FROM T_OPE ORDER BY OPE_NO"));
}

} // namespace

void DemoDataTest::initTestCase()
{
    // Runs before the data functions as well, which is why recordsFollowTheRules_data() can
    // already ask m_data for its engine.
    m_fixture = std::make_unique<test::ProgramFolderFixture>();
    m_data = m_fixture->data();
    m_summary = demo::generate(*m_data, options(kRecords));
}

// Each query counts the records that break one rule; none may.
void DemoDataTest::recordsFollowTheRules_data()
{
    // Binds the engine of the shared connection, so that the rules below only name the two
    // columns.
    const auto days = [this](const QString& from, const QString& to) {
        return daysBetween(m_data->engine(), from, to);
    };
    QTest::addColumn<QString>("violations");

    // Pairs a column of T_OPE with the KBN_CD under which M_CODE lists its permitted codes. The
    // column name also serves as the name of the test row. A new coded column needs its pair here
    // to be checked.
    for (const auto& [column, kind] :
         std::initializer_list<std::pair<const char*, int>>{{"WOUND_CONTAMINATION", 8},
                                                            {"ASA", 1},
                                                            {"EMERGENCY", 3},
                                                            {"ENDOSCOPE", 9},
                                                            {"BURIED", 12},
                                                            {"COLOSTOMY", 6},
                                                            {"ROBOT", 17},
                                                            {"DEPTH", 5},
                                                            {"SPECIMEN", 4},
                                                            {"CAUSE_SUBCUTANEOUS_ABSCESS", 10},
                                                            {"CAUSE_ANASTOMOTIC_LEAKAGE", 11},
                                                            {"CAUSE_RESIDUAL_ABSCESS", 2},
                                                            {"UNIQUE_111", 111},
                                                            {"UNIQUE_112", 112},
                                                            {"UNIQUE_113", 113},
                                                            {"UNIQUE_211", 211},
                                                            {"UNIQUE_212", 212},
                                                            {"UNIQUE_213", 213}})
        QTest::newRow(column) << codeNotInKind(column, kind);

    // The empty string is searched for among the five columns, so one empty column is enough to
    // count the record.
    QTest::newRow("required codes filled")
        << "SELECT count(*) FROM T_OPE WHERE '' IN (WOUND_CONTAMINATION, ASA, EMERGENCY, ENDOSCOPE, BURIED) "
           "OR OPE_TIME IS NULL OR HOSPITALIZATION_DATE IS NULL";
    QTest::newRow("patient") << "SELECT count(*) FROM T_OPE o WHERE NOT EXISTS "
                                "(SELECT 1 FROM M_PREF p WHERE p.PREF_CD = o.PREF_CD)";
    QTest::newRow("ward") << "SELECT count(*) FROM T_OPE o WHERE NOT EXISTS "
                             "(SELECT 1 FROM M_WARD w WHERE w.WARD_CD = o.WARD_CD AND w.WARD_FLG = 1)";
    QTest::newRow("surgeon") << "SELECT count(*) FROM T_OPE o WHERE NOT EXISTS (SELECT 1 FROM M_USER u WHERE "
                                "u.USER_ID = o.OPE_DOCTOR AND u.JOB = '医師' AND u.ENROLLMENT = 1)";
    QTest::newRow("procedure") << "SELECT count(*) FROM T_OPE o WHERE NOT EXISTS "
                                  "(SELECT 1 FROM M_OPE m WHERE m.OPE_CD = o.OPE_CD AND m.ENT_FLG = 1)";
    // The inner UNION ALL turns the four columns of one record into four rows, so that a single
    // condition can check them against M_VIRUS. Empty places are allowed.
    QTest::newRow("pathogens")
        << "SELECT count(*) FROM T_OPE o WHERE EXISTS (SELECT 1 FROM (SELECT VIRUS_1 AS v "
           "UNION ALL SELECT VIRUS_2 UNION ALL SELECT VIRUS_3 UNION ALL SELECT VIRUS_4) x "
           "WHERE x.v <> '' AND x.v NOT IN (SELECT VIRUS_CODE FROM M_VIRUS))";
    // The first two conditions find gaps, such as a third pathogen without a second. The others
    // compare the six possible pairs once each and ignore empty places, which would otherwise
    // count as equal to each other.
    QTest::newRow("pathogens in order, distinct")
        << "SELECT count(*) FROM T_OPE WHERE (VIRUS_2 = '' AND (VIRUS_3 <> '' OR VIRUS_4 <> '')) OR "
           "(VIRUS_3 = '' AND VIRUS_4 <> '') OR (VIRUS_2 <> '' AND VIRUS_2 IN (VIRUS_1, VIRUS_3, VIRUS_4)) "
           "OR "
           "(VIRUS_3 <> '' AND VIRUS_3 IN (VIRUS_1, VIRUS_4)) OR (VIRUS_4 <> '' AND VIRUS_4 = VIRUS_1)";
    // Cleared does not mean NULL throughout: the date is NULL, codes and texts are empty strings,
    // and the check items UNIQUE_221 to UNIQUE_223 go back to 'False'.
    QTest::newRow("no infection clears the section")
        << "SELECT count(*) FROM T_OPE WHERE SSI = 0 AND (SSI_DATE IS NOT NULL OR DEPTH <> '' OR SPECIMEN <> "
           "'' OR "
           "VIRUS_1 <> '' OR VIRUS_2 <> '' OR VIRUS_3 <> '' OR VIRUS_4 <> '' OR CAUSE <> '' OR "
           "CAUSE_SUBCUTANEOUS_ABSCESS <> '' OR CAUSE_ANASTOMOTIC_LEAKAGE <> '' OR CAUSE_RESIDUAL_ABSCESS <> "
           "'' OR "
           "UNIQUE_211 <> '' OR UNIQUE_212 <> '' OR UNIQUE_213 <> '' OR UNIQUE_221 <> 'False' OR "
           "UNIQUE_222 <> 'False' OR UNIQUE_223 <> 'False' OR UNIQUE_231 <> '' OR UNIQUE_232 <> '' OR "
           "UNIQUE_233 <> '')";
    // The infection must begin 3 to 30 days after the operation, both ends included. A pathogen is
    // demanded only if SPECIMEN is not '0', which stands for no culture; the next rule covers the
    // opposite case.
    QTest::newRow("infection complete")
        << QStringLiteral("SELECT count(*) FROM T_OPE WHERE SSI = 1 AND (SSI_DATE IS NULL OR DEPTH = '' OR "
                          "SPECIMEN = '' OR (SPECIMEN <> '0' AND VIRUS_1 = '') OR %1 NOT BETWEEN 3 AND 30)")
               .arg(days(QStringLiteral("OPE_DATE"), QStringLiteral("SSI_DATE")));
    QTest::newRow("no pathogens without culture") << "SELECT count(*) FROM T_OPE WHERE SPECIMEN = '0' AND "
                                                     "VIRUS_1 || VIRUS_2 || VIRUS_3 || VIRUS_4 <> ''";
    QTest::newRow("check items") << "SELECT count(*) FROM T_OPE WHERE UNIQUE_121 NOT IN ('True', 'False') OR "
                                    "UNIQUE_122 NOT IN ('True', "
                                    "'False') OR UNIQUE_123 NOT IN ('True', 'False') OR UNIQUE_221 NOT IN "
                                    "('True', 'False') OR UNIQUE_222 NOT "
                                    "IN ('True', 'False') OR UNIQUE_223 NOT IN ('True', 'False')";
    // Compares two truth values, and equality is the violation: before 2026 with a robot code
    // (true = true), or from 2026 without one (false = false). An operation on 2025-12-31 with an
    // empty ROBOT gives true = false and passes.
    QTest::newRow("robot only from 2026") << "SELECT count(*) FROM T_OPE WHERE (OPE_DATE < '2026-01-01') = "
                                             "(ROBOT <> '')";
    // The CASE yields 1 for an empty stoma code, so equality again marks the error: the flag is 1
    // and the code missing (1 = 1), or the flag is 0 and a code present (0 = 0).
    QTest::newRow("stoma where the procedure asks for it")
        << "SELECT count(*) FROM T_OPE o JOIN M_OPE m ON m.OPE_CD = o.OPE_CD WHERE m.COLOSTOMY_FLG = "
           "CASE WHEN o.COLOSTOMY = '' THEN 1 ELSE 0 END";
    // Admission is at most 7 days before the operation and discharge 3 to 40 days after it; a
    // missing discharge date breaks no rule. INPUT_DATE is text with the date in its first 10
    // characters. Its upper bound is the day after the demo's day, because text such as
    // "2026-06-15 14:30" sorts after "2026-06-15" but before "2026-06-16".
    QTest::newRow("dates in order")
        << QStringLiteral(
               "SELECT count(*) FROM T_OPE WHERE HOSPITALIZATION_DATE > OPE_DATE OR "
               "DISCHARGE_DATE < OPE_DATE OR OPE_DATE > '2026-06-15' OR OPE_DATE <= '2023-06-15' OR "
               "DISCHARGE_DATE > '2026-06-15' OR %1 > 7 OR %2 NOT BETWEEN 3 AND 40 OR "
               "substr(INPUT_DATE, 1, 10) < CAST(OPE_DATE AS TEXT) OR INPUT_DATE > '2026-06-16'")
               .arg(days(QStringLiteral("HOSPITALIZATION_DATE"), QStringLiteral("OPE_DATE")),
                    days(QStringLiteral("OPE_DATE"), QStringLiteral("DISCHARGE_DATE")));
    QTest::newRow("birth before operation") << "SELECT count(*) FROM T_OPE o JOIN M_PREF p ON p.PREF_CD = "
                                               "o.PREF_CD WHERE p.BIRTH_YMD > o.OPE_DATE";
    // The duration is stored twice, as minutes and as hours with minutes, and both must agree: 1
    // hour 44 minutes is 104. Minutes above 59 are refused even where the sum would match.
    QTest::newRow("operation time") << "SELECT count(*) FROM T_OPE WHERE OPE_TIME <> OPE_H * 60 + OPE_M OR "
                                       "OPE_M NOT BETWEEN 0 AND 59 OR OPE_TIME < 10";
    QTest::newRow("sex and procedure")
        << "SELECT count(*) FROM T_OPE o JOIN M_PREF p ON p.PREF_CD = o.PREF_CD WHERE (p.SEX_CD = 'F' AND "
           "o.OPE_CD = 'PRST') OR (p.SEX_CD = 'M' AND o.OPE_CD IN ('CSEC', 'HYST', 'OVRY', 'VHYS'))";
    QTest::newRow("implant procedures") << "SELECT count(*) FROM T_OPE WHERE OPE_CD IN ('AAA', 'AAE', "
                                           "'HPRO', 'KPRO', 'PACE', 'TAA', 'TAE') AND "
                                           "BURIED <> '1'";
    // The same patient may return for another procedure or on another day, but not for the same
    // procedure on the same day.
    QTest::newRow("no repeated operation") << "SELECT count(*) FROM (SELECT 1 FROM T_OPE GROUP BY PREF_CD, "
                                              "OPE_DATE, OPE_CD HAVING count(*) > 1) AS r";
    QTest::newRow("hospital IDs from the settings")
        << "SELECT count(*) FROM T_OPE WHERE JANIS_ID <> (SELECT SYS_VALUES FROM M_SYSTEM WHERE SYS_KBN = 1 "
           "AND "
           "SYS_KEY = 'JANIS_CD') OR ORVEN_ID <> (SELECT SYS_VALUES FROM M_SYSTEM WHERE SYS_KBN = 1 AND "
           "SYS_KEY = 'ORVEN_CD')";
    QTest::newRow("entered, not imported")
        << "SELECT count(*) FROM T_OPE WHERE IMPORT_TIME IS NOT NULL OR IMPORT_NO <> '' OR OTHER_TEXT <> ''";
    // The ID follows the first save; a record without infection was saved only once.
    QTest::newRow("record ID well formed")
        << "SELECT count(*) FROM T_OPE WHERE OPE_ID <> OPE_ID_YY || OPE_ID_MM || "
           "substr('0000' || OPE_ID_SERIAL, length('0000' || OPE_ID_SERIAL) - 4) "
           "OR (SSI = 0 AND OPE_ID_YY || OPE_ID_MM <> substr(INPUT_DATE, 3, 2) || substr(INPUT_DATE, 6, 2))";
    QTest::newRow("record ID unique") << "SELECT count(*) - count(DISTINCT OPE_ID) FROM T_OPE";
}

void DemoDataTest::recordsFollowTheRules()
{
    QFETCH(QString, violations);
    // The shared database is only read, so the order of the rules does not matter. A failure shows
    // how many records break the rule.
    QCOMPARE(count(*m_data, violations), 0);
}

void DemoDataTest::countsAndInfectionShare()
{
    QCOMPARE(m_summary.records, kRecords);
    QCOMPARE(count(*m_data, QStringLiteral("SELECT count(*) FROM T_OPE")), kRecords);
    QCOMPARE(count(*m_data, QStringLiteral("SELECT count(*) FROM T_OPE WHERE SSI = 1")),
             m_summary.infections);
    // For 500 records the bounds are 10 and 60. The multiplication comes before the division
    // because these are integers: 2 / 100 on its own would be 0.
    QVERIFY2(m_summary.infections >= kRecords * 2 / 100 && m_summary.infections <= kRecords * 12 / 100,
             qPrintable(QString::number(m_summary.infections)));
    // Free items were switched on and hold values.
    QVERIFY(count(*m_data, QStringLiteral("SELECT count(*) FROM T_OPE WHERE UNIQUE_111 <> ''")) == kRecords);
    // This and the following checks make sure that the rarer cases occur at all. Without them,
    // several of the rules above would hold merely because no record reaches them.
    QVERIFY(count(*m_data, QStringLiteral("SELECT count(*) FROM T_OPE WHERE UNIQUE_121 = 'True'")) > 0);
    QVERIFY(count(*m_data, QStringLiteral("SELECT count(*) FROM T_OPE WHERE SSI = 1 AND UNIQUE_211 <> ''")) >
            0);
    QVERIFY(count(*m_data, QStringLiteral("SELECT count(*) FROM T_OPE WHERE ROBOT = '1'")) > 0);
    QVERIFY(count(*m_data, QStringLiteral("SELECT count(*) FROM T_OPE WHERE DISCHARGE_DATE IS NULL")) > 0);
}

void DemoDataTest::mastersAreUsable()
{
    QVERIFY(m_summary.wards >= 10 && m_summary.wards <= 20);
    QCOMPARE(count(*m_data, QStringLiteral("SELECT count(*) FROM M_WARD")), m_summary.wards);
    // The user 'system' does not come from the demo, so it is left out here and in the password
    // and authority checks below.
    QCOMPARE(count(*m_data, QStringLiteral("SELECT count(*) FROM M_USER WHERE USER_ID <> 'system'")),
             m_summary.staff);
    const int surgeons = count(*m_data, QStringLiteral("SELECT count(*) FROM M_USER WHERE JOB = '医師'"));
    QVERIFY(surgeons >= 30 && surgeons <= 60);
    QCOMPARE(count(*m_data, QStringLiteral("SELECT count(*) FROM M_PREF")), m_summary.patients);
    // At least one patient for every three records, here 166. The number may stay below that of
    // the operations, since a patient can have several.
    QVERIFY(m_summary.patients >= kRecords / 3);
    const int pathogens = count(*m_data, QStringLiteral("SELECT count(*) FROM M_VIRUS"));
    QVERIFY(pathogens >= 30 && pathogens <= 50);

    // IDs of the configured lengths; every member may log in with the demo password and use everything.
    QCOMPARE(
        count(*m_data, QStringLiteral("SELECT count(*) FROM M_USER WHERE USER_ID <> 'system' AND "
                                      "(length(USER_ID) <> 5 OR AUTHORITY_INPUT + AUTHORITY_STATICTICS + "
                                      "AUTHORITY_EXPORT + AUTHORITY_MASTER <> 0 OR ENROLLMENT <> 1)")),
        0);
    // trim() with a list of characters strips digits from both ends, so anything left over shows
    // that the ID contains something other than digits.
    QCOMPARE(count(*m_data, QStringLiteral("SELECT count(*) FROM M_PREF WHERE length(PREF_CD) <> 10 OR "
                                           "trim(PREF_CD, '0123456789') <> '' OR SEX_CD NOT IN ('M', 'F')")),
             0);
    QCOMPARE(count(*m_data,
                   QStringLiteral("SELECT count(DISTINCT PASS_WORD) FROM M_USER WHERE USER_ID <> 'system'")),
             1);
    // The check above found one stored password for the whole staff, so testing it on any single
    // member is enough. The nurse is just the one picked.
    const QString stored =
        m_data->scalar(QStringLiteral("SELECT PASS_WORD FROM M_USER WHERE JOB = '看護師' LIMIT 1"))
            .toString();
    QVERIFY(db::passwords::matches(stored, demo::kDemoPassword));
}

void DemoDataTest::sameSeedGivesSameRecords()
{
    QByteArray first;
    // The first round stores the digest, the second repeats seed 7 and must match it, and the
    // third uses seed 8 and must differ. Each round needs a new database: a second run in the same
    // one would append records and change the digest regardless of the seed. The digest covers
    // every column of T_OPE, so a value taken from the real clock would show up too.
    for (quint32 seed : {7u, 7u, 8u}) {
        test::ProgramFolderFixture fixture;
        const auto data = fixture.data();
        demo::generate(*data, options(200, seed));
        const QByteArray digest = checksum(*data);
        if (first.isEmpty())
            first = digest;
        else if (seed == 7)
            QCOMPARE(digest, first);
        else
            QVERIFY(digest != first);
    }
}

void DemoDataTest::secondRunAppends()
{
    test::ProgramFolderFixture fixture;
    const auto data = fixture.data();
    // A record saved earlier this month with serial 7: the demo continues after it.
    test::SurgeryRow stored;
    // The ID reads as year 26, month 06, serial 00007, which is the month of the demo's own day.
    // The record gets OPE_NO 1, which is why the queries below use OPE_NO > 1 to select the
    // generated ones.
    stored.opeId = QStringLiteral("260600007");
    test::insertSurgery(*data, stored);

    const demo::Summary first = demo::generate(*data, options(300));
    // Counted after the first run, which switches on the free items and adds their choices. The
    // comparison at the end shows that the second run does not add them again.
    const int choices =
        count(*data, QStringLiteral("SELECT count(*) FROM M_CODE WHERE KBN_CD BETWEEN 111 AND 213"));
    const demo::Summary second = demo::generate(*data, options(400, 9));
    QCOMPARE(count(*data, QStringLiteral("SELECT count(*) FROM T_OPE")), 1 + 300 + 400);
    QCOMPARE(count(*data, QStringLiteral("SELECT count(*) - count(DISTINCT OPE_ID) FROM T_OPE")), 0);
    // Serial 8 follows directly on the stored 7; the missing serials 1 to 6 are not filled in.
    QCOMPARE(count(*data, QStringLiteral("SELECT min(OPE_ID_SERIAL) FROM T_OPE WHERE OPE_ID_YY = '26' AND "
                                         "OPE_ID_MM = '06' AND OPE_NO > 1")),
             8);
    // Serials of every other month run from 1 without gaps across both runs.
    QCOMPARE(count(*data,
                   QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM T_OPE WHERE OPE_ID_MM || OPE_ID_YY "
                                  "<> '0626' GROUP BY OPE_ID_YY, OPE_ID_MM HAVING min(OPE_ID_SERIAL) <> 1 OR "
                                  "max(OPE_ID_SERIAL) <> count(*)) AS r")),
             0);
    // Leaves the stored record out and looks across both runs, so the second must also avoid
    // operations that the first one already created.
    QCOMPARE(
        count(*data, QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM T_OPE WHERE OPE_NO > 1 GROUP BY "
                                    "PREF_CD, OPE_DATE, OPE_CD HAVING count(*) > 1) AS r")),
        0);
    // Masters are added once; the larger run adds only the patients it lacks.
    QCOMPARE(second.staff, first.staff);
    QCOMPARE(count(*data, QStringLiteral("SELECT count(*) FROM M_USER WHERE USER_ID <> 'system'")),
             first.staff);
    QCOMPARE(count(*data, QStringLiteral("SELECT count(*) FROM M_WARD")), first.wards);
    QCOMPARE(count(*data, QStringLiteral("SELECT count(*) FROM M_PREF")), second.patients);
    QCOMPARE(count(*data, QStringLiteral("SELECT count(*) FROM M_CODE WHERE KBN_CD BETWEEN 111 AND 213")),
             choices);
}

void DemoDataTest::refusesBadOptions_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QDate>("today");

    // Each row spoils one option and keeps the other valid, so a refusal can be traced to that
    // option.
    QTest::newRow("no records") << 0 << kToday;
    QTest::newRow("negative") << -5 << kToday;
    QTest::newRow("no day") << 10 << QDate();
}

void DemoDataTest::refusesBadOptions()
{
    QFETCH(int, records);
    QFETCH(QDate, today);
    test::ProgramFolderFixture fixture;
    const auto data = fixture.data();
    demo::Options bad = options(records);
    bad.today = today;
    // Options that make no sense raise std::invalid_argument, unlike unusable settings in the
    // database, which refusesWhatItCannotBuildFrom() expects as a Failure with a message.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, demo::generate(*data, bad));
    QCOMPARE(count(*data, QStringLiteral("SELECT count(*) FROM M_WARD")), 0);
}

// Settings and lists that demo data cannot be built from are no database failure: the database works.
void DemoDataTest::refusesWhatItCannotBuildFrom_data()
{
    // Each change is one SQL statement run on a fresh database before the generator. The message
    // must match word for word, so a change to a text in the generator has to be repeated here.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");

    QTest::newRow("unreadable length setting")
        << "UPDATE M_SYSTEM SET SYS_VALUES = 'x' WHERE SYS_KEY = 'PREF_CD_LEN'"
        << "設定 PREF_CD_LEN が正しくありません。";
    QTest::newRow("staff IDs too short")
        << "UPDATE M_SYSTEM SET SYS_VALUES = '2' WHERE SYS_KEY = 'USER_CD_LEN'"
        << "職員CDの桁数が短すぎるため、デモデータを作成できません。";
    // The 10 in the message follows from the 30 records that the test asks for, at one patient for
    // every three. Another record count there would change this text.
    QTest::newRow("patient IDs too short")
        << "UPDATE M_SYSTEM SET SYS_VALUES = '1' WHERE SYS_KEY = 'PREF_CD_LEN'"
        << "患者IDの桁数が短すぎるため、10人の患者を作成できません。";
    // Kind 8 holds the codes for WOUND_CONTAMINATION, which a record cannot do without. Stopping
    // them leaves the rows in place but none that may be used.
    QTest::newRow("no wound class in use") << "UPDATE M_CODE SET STOP_FLG = 1 WHERE KBN_CD = 8"
                                           << "コード区分 8 に使用中のコードがありません。";
    QTest::newRow("no procedure open for entry") << "UPDATE M_OPE SET ENT_FLG = 0"
                                                 << "入力対象の手術手技（M_OPE）がありません。";
}

void DemoDataTest::refusesWhatItCannotBuildFrom()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    test::ProgramFolderFixture fixture;
    const auto data = fixture.data();
    data->exec(change);
    try {
        demo::generate(*data, options(30));
        // QFAIL records the failure and returns from the function; it throws nothing, so the
        // handler below cannot swallow it.
        QFAIL("no failure");
    } catch (const Failure& failure) {
        // The handler accepts a Failure of any kind, so the cast is what tells a database error
        // apart from a refusal.
        QVERIFY(!dynamic_cast<const db::DbError*>(&failure));
        QCOMPARE(failure.message(), message);
    }
    // Whichever point the refusal came from, no ward may remain, so that the generator can be run
    // again once the setting is corrected.
    QCOMPARE(count(*data, QStringLiteral("SELECT count(*) FROM M_WARD")), 0);
}

QTEST_GUILESS_MAIN(DemoDataTest)
#include "tst_demo_data.moc"
