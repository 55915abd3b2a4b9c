#include "base/Failure.h"
#include "db/Connection.h"
#include "db/Passwords.h"
#include "libs/system_setting/OldSqliteSource.h"
#include "libs/system_setting/PreviousGenerationImport.h"
#include "support/PreviousGenerationFile.h"
#include "support/ProgramFolderFixture.h"
#include "support/RowsDigest.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace kovra;

namespace {

// What the data database holds before the import: a renamed ASA kind, a changed residual abscess
// row, a choice only the new database has, masters the old file lacks, and two records.
void prepareData(db::Connection& data)
{
    data.execScript(
        QStringLiteral("UPDATE M_SYSTEM SET SYS_VALUES = '50' WHERE SYS_KBN = 1 AND SYS_KEY = 'SEARCH_LEN';"
                       "UPDATE M_CODE SET KBN_NAME = '前の名前', CODE_DEF = '消える定義', BUNRUI_CODE = 'B', "
                       "BUNRUI_NAME = 'BN',"
                       " REPORT_CD = 'R', STOP_FLG = 1 WHERE KBN_CD = 2 AND CODE = '1';"
                       "INSERT INTO M_CODE (KBN_CD, KBN_NAME, CODE, CODE_NAME, ORDER_NO, POINT, STOP_FLG)"
                       " VALUES (112, 'リスト', 'OLD', '新しい方だけの選択肢', 1, 0, 0);"
                       "UPDATE M_OPE SET OPE_KBN = '消化器' WHERE OPE_CD = 'APPY'"));
    test::insertPatient(data, QStringLiteral("P1"), QStringLiteral("新 患者"), QDate(1960, 1, 1),
                        QStringLiteral("F"));
    test::insertPatient(data, QStringLiteral("P9"), QStringLiteral("新だけの患者"), QDate(1970, 1, 1),
                        QStringLiteral("F"));
    test::insertWard(data, QStringLiteral("W9"), QStringLiteral("新だけの病棟"));
    test::insertSurgery(data, {.opeNo = 50});
    test::insertSurgery(data, {.opeNo = 51});
}

QString oldFile(const QTemporaryDir& dir, const QString& spoil = {})
{
    return test::writePreviousGenerationFile(dir.filePath(QStringLiteral("RIVAZUVE_DB.sqlite")), spoil);
}

QByteArray wholeDigest(db::Connection& data)
{
    QByteArray digest;
    for (const char* table :
         {"M_SYSTEM", "M_CODE", "M_PREF", "M_WARD", "M_VIRUS", "M_USER", "M_OPE", "T_OPE"})
        digest += test::rowsDigest(
            data, QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(QLatin1String(table)));
    return digest;
}

} // namespace

class PreviousGenerationImportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void stored_data();
    void stored();
    void passwordsAreHashed();
    void countsAndProgress();
    void counterStartsAfterTheOldRecords();
    void refusedInputChangesNothing_data();
    void refusedInputChangesNothing();
    void cancelChangesNothing();

private:
    test::ProgramFolderFixture m_fixture;
    QTemporaryDir m_oldDir;
    std::unique_ptr<db::Connection> m_data;
    QList<qint64> m_progress;
    system_setting::PreviousGenerationOutcome m_outcome;
};

void PreviousGenerationImportTest::initTestCase()
{
    m_data = m_fixture.data();
    prepareData(*m_data);
    system_setting::OldSqliteSource source(oldFile(m_oldDir));
    m_outcome = system_setting::importPreviousGeneration(*m_data, source, [&](qint64 done, qint64 total) {
        m_progress << done << total;
        return true;
    });
}

void PreviousGenerationImportTest::stored_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("rows"); // one line per row

    QTest::newRow("settings: defaults for missing IDs, search length always 100")
        << "SELECT SYS_KEY, SYS_VALUES FROM M_SYSTEM WHERE SYS_KBN = 1 ORDER BY SYS_KEY"
        << "HOSPITAL_NAME|旧病院\n"
           "JANIS_CD|99999\n"
           "ORVEN_CD|999\n"
           "PREF_CD_LEN|8\n"
           "SEARCH_LEN|100\n"
           "USER_CD_LEN|6";
    QTest::newRow("ASA: the code is the order, new codes get the kind's name")
        << "SELECT KBN_NAME, CODE, CODE_NAME, ORDER_NO, POINT, REPORT_CD, STOP_FLG FROM M_CODE WHERE KBN_CD "
           "= 1"
           " AND CODE IN ('1', '6') ORDER BY CODE"
        << "ASA|1|旧ASA1|1|0|A1|0\n"
           "ASA|6|旧ASA6|6|1|NULL|0";
    QTest::newRow("existing code keeps its kind name, dash fields emptied")
        << "SELECT KBN_NAME, CODE_NAME, CODE_DEF, BUNRUI_CODE, BUNRUI_NAME, ORDER_NO, POINT, REPORT_CD, "
           "STOP_FLG"
           " FROM M_CODE WHERE KBN_CD = 2 AND CODE = '1'"
        << "前の名前|旧あり|NULL|NULL|NULL|5|0|NULL|0";
    QTest::newRow("infection site classification") << "SELECT KBN_NAME, CODE_NAME, BUNRUI_CODE, BUNRUI_NAME, "
                                                      "ORDER_NO FROM M_CODE WHERE KBN_CD = 5 AND CODE = 'S9'"
                                                   << "感染部位|旧部位|1|表層切開創|9";
    QTest::newRow("wound class definition and points")
        << "SELECT CODE_NAME, CODE_DEF, ORDER_NO, POINT, REPORT_CD FROM M_CODE WHERE KBN_CD = 8 AND CODE = "
           "'3'"
        << "旧汚染|旧定義|3|1|C3";
    QTest::newRow("free item definitions; items without an old row unchanged")
        << "SELECT CODE, CODE_NAME, POINT, STOP_FLG FROM M_CODE WHERE KBN_CD = 100 AND CODE IN ('111', "
           "'112', '122',"
           " '233') ORDER BY CODE"
        << "111|術前リスト|1|0\n"
           "112|手術任意リスト２|0|1\n"
           "122|ドレーン|0|0\n"
           "233|感染メモ|0|1";
    QTest::newRow("list choices replaced")
        << "SELECT KBN_CD, KBN_NAME, CODE, CODE_NAME, CODE_DEF, BUNRUI_CODE, BUNRUI_NAME, ORDER_NO, POINT, "
           "REPORT_CD,"
           " STOP_FLG FROM M_CODE WHERE KBN_CD IN (111, 112, 113, 211, 212, 213) ORDER BY KBN_CD, CODE"
        << "111|【手術】リスト１（画面表示）|A|選択A|NULL|100|【手術情報】任意リスト１内容|1|0|NULL|0\n"
           "111|【手術】リスト１（画面表示）|B|選択B|NULL|100|【手術情報】任意リスト１内容|2|0|NULL|0\n"
           "212|【感染】リスト２（画面表示）|X|感染X|NULL|100|【感染情報】任意リスト２内容|1|0|NULL|0";
    QTest::newRow("patients merged, others unchanged")
        << "SELECT PREF_CD, PREF_NAME, PREF_KANA, BIRTH_YMD, SEX_CD FROM M_PREF ORDER BY PREF_CD"
        << "P1|旧 患者|ｷｭｳ ｶﾝｼﾞｬ|1950-04-01|M\n"
           "P9|新だけの患者|カナ|1970-01-01|F";
    QTest::newRow("wards merged, others unchanged") << "SELECT WARD_CD, WARD_NAME, WARD_FLG, WARD_ORDER FROM "
                                                       "M_WARD WHERE WARD_CD IN ('W1', 'W9') ORDER BY 1"
                                                    << "W1|旧病棟|1|3\n"
                                                       "W9|新だけの病棟|1|1";
    QTest::newRow("pathogens")
        << "SELECT VIRUS_CODE, VIRUS_NAME, VIRUS_ORDER, JANIS FROM M_VIRUS WHERE VIRUS_CODE = 'V1'"
        << "V1|旧菌|4|1";
    QTest::newRow("staff with restrictions kept in sense; system row untouched")
        << "SELECT USER_ID, USER_NAME, USER_KANA, JOB, AUTHORITY_INPUT, AUTHORITY_STATICTICS, "
           "AUTHORITY_EXPORT,"
           " AUTHORITY_MASTER, AFFILIATION, ENROLLMENT FROM M_USER WHERE USER_ID IN ('D1', 'system') ORDER "
           "BY 1"
        << "D1|旧 医師|ｷｭｳ ｲｼ|医師|0|1|0|0|外科|1\n"
           "system|システム管理者|システムカンリシャ||0|0|0|0||1";
    QTest::newRow("procedures: existing keeps its group, new gets an empty one")
        << "SELECT OPE_CD, OPE_NAME, OPE_DEF, ORDER_NO, ENT_FLG, COLOSTOMY_FLG, OPE_KBN FROM M_OPE"
           " WHERE OPE_CD IN ('APPY', 'NEW1') ORDER BY 1"
        << "APPY|旧虫垂|旧説明|7|0|1|消化器\n"
           "NEW1|旧だけの手技||8|1|0|";
    QTest::newRow("records 5, 9, 12 numbered 1, 2, 3; earlier records gone")
        << "SELECT OPE_NO, OPE_ID, PREF_CD, WARD_CD, OPE_DATE, OPE_H, OPE_M, OPE_TIME FROM T_OPE ORDER BY "
           "OPE_NO"
        << "1|080100001|P1|W5|2008-01-11|2|30|150\n"
           "2|080200001|P2||2008-02-05|NULL|40|NULL\n"
           "3|080300002|P1|W2|2008-03-02|1|5|65";
    QTest::newRow("infection columns") << "SELECT OPE_NO, SSI, SSI_DATE, DEPTH, SPECIMEN, VIRUS_1, VIRUS_2, "
                                          "VIRUS_3, CAUSE, CAUSE_SUBCUTANEOUS_ABSCESS,"
                                          " CAUSE_ANASTOMOTIC_LEAKAGE, CAUSE_RESIDUAL_ABSCESS, "
                                          "DISCHARGE_DATE FROM T_OPE WHERE OPE_NO IN (1, 2)"
                                          " ORDER BY 1"
                                       << "1|1|2008-01-20|S9|1|V1|V2||旧原因|1|0|1|2008-02-01\n"
                                          "2|0|NULL||0||||||||NULL";
    QTest::newRow("codes, IDs and import columns")
        << "SELECT HOSPITALIZATION_DATE, OPE_CD, OPE_DOCTOR, WOUND_CONTAMINATION, ASA, EMERGENCY, ENDOSCOPE, "
           "BURIED,"
           " COLOSTOMY, JANIS_ID, ORVEN_ID, INPUT_DATE, IMPORT_TIME, OPE_ID_YY, OPE_ID_MM, OPE_ID_SERIAL, "
           "IMPORT_NO,"
           " OTHER_TEXT, ROBOT FROM T_OPE WHERE OPE_NO = 1"
        << "2008-01-10|NEW1|D1|3|2|1|0|1|1|11111|111|2008-01-21 00:00:00|NULL|08|01|1|NULL||";
    QTest::newRow("free items: -1 is True, 0 stays, no row is False or empty")
        << "SELECT OPE_NO, UNIQUE_111, UNIQUE_121, UNIQUE_122, UNIQUE_123, UNIQUE_133, UNIQUE_221, UNIQUE_231"
           " FROM T_OPE ORDER BY OPE_NO"
        << "1||False|False|False||True|\n"
           "2||False|False|False||False|\n"
           "3|A|True|0|False|メモ|False|";
}

void PreviousGenerationImportTest::stored()
{
    QFETCH(QString, select);
    QFETCH(QString, rows);
    QCOMPARE(test::rowsOf(*m_data, select).join(u'\n'), rows);
}

void PreviousGenerationImportTest::passwordsAreHashed()
{
    const QString stored =
        m_data->scalar(QStringLiteral("SELECT PASS_WORD FROM M_USER WHERE USER_ID = 'D1'")).toString();
    QVERIFY(db::passwords::isHash(stored));
    QVERIFY(db::passwords::matches(stored, QStringLiteral("pass1")));
}

// The counts name every table read; the progress ends at the total of their rows.
void PreviousGenerationImportTest::countsAndProgress()
{
    QCOMPARE(m_outcome.taken.size(), 22);
    QCOMPARE(m_outcome.taken.last().oldTable, QStringLiteral("T_ﾒｲﾝ"));
    QCOMPARE(m_outcome.taken.last().rows, 3);
    QCOMPARE(m_progress.last(), m_progress.at(m_progress.size() - 2));
}

void PreviousGenerationImportTest::counterStartsAfterTheOldRecords()
{
    QCOMPARE(test::insertSurgery(*m_data, {}), qint64(4));
}

void PreviousGenerationImportTest::refusedInputChangesNothing_data()
{
    QTest::addColumn<QString>("spoil");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing table") << "DROP TABLE T_病棟"
                                   << "表「T_病棟」がありません";
    QTest::newRow("missing column") << "ALTER TABLE M_ASA RENAME COLUMN ﾎﾟｲﾝﾄ TO 点数"
                                    << "表「M_ASA」に列 [ﾎﾟｲﾝﾄ] がありません";
    QTest::newRow("date that is not a date")
        << "UPDATE T_ﾒｲﾝ SET 手術日 = '2008-02-30' WHERE 登録番号 = 9"
        << "「T_ﾒｲﾝ」の [登録番号] 9 の行、列 [手術日]: 日付ではない値「2008-02-30」";
    QTest::newRow("text in a number column") << "UPDATE T_ﾒｲﾝ SET 手術時間 = '二' WHERE 登録番号 = 12"
                                             << "[登録番号] 12 の行、列 [手術時間]: 整数ではない値「二」";
    QTest::newRow("date column where text belongs")
        << "DROP TABLE M_病棟; CREATE TABLE M_病棟 (病棟ID TEXT, 病棟名 DATETIME, 病棟FLG YESNO, 表示順 "
           "INTEGER);"
           " INSERT INTO M_病棟 VALUES ('W1', '2008-01-02', -1, 3)"
        << "「M_病棟」の [病棟ID] W1 の行、列 [病棟名]: 型の違う値「2008/01/02 00:00:00」";
    QTest::newRow("text in a yes/no column") << "UPDATE M_職員 SET 在籍 = 'はい' WHERE 社員ID = 'D1'"
                                             << "[社員ID] D1 の行、列 [在籍]: はい／いいえではない値「はい」";
    QTest::newRow("text longer than the column")
        << "UPDATE M_患者 SET 患者ｺｰﾄﾞ = 'P12345678901'"
        << "[患者ｺｰﾄﾞ] P12345678901 の行、列 [患者ｺｰﾄﾞ]: 10 文字を超える値";
    QTest::newRow("check content longer than the column")
        << "UPDATE T_任意項目 SET 入力内容 = 'はいはいはいはい' WHERE 入力内容 = '0'"
        << "「T_任意項目」の [登録番号] 12 の行、列 [入力内容]: 5 文字を超える値";
    QTest::newRow("free item outside the addressing")
        << "UPDATE S_任意項目 SET 項目連番 = 4 WHERE 項目連番 = 3"
        << "「S_任意項目」の [項目区分] 1 の行、列 [項目区分]: 項目の指定が正しくない値（情報区分 "
           "2、項目区分 1、項目連番 4）";
    QTest::newRow("no settings row") << "DELETE FROM \"M_ｺﾝﾄﾛｰﾙ\" WHERE KEY項目 = '1'"
                                     << "「M_ｺﾝﾄﾛｰﾙ」に [KEY項目] が 1 の行がありません";
}

void PreviousGenerationImportTest::refusedInputChangesNothing()
{
    QFETCH(QString, spoil);
    QFETCH(QString, message);
    test::ProgramFolderFixture fixture;
    QTemporaryDir dir;
    const std::unique_ptr<db::Connection> data = fixture.data();
    prepareData(*data);
    const QByteArray before = wholeDigest(*data);
    system_setting::OldSqliteSource source(oldFile(dir, spoil));
    try {
        system_setting::importPreviousGeneration(*data, source);
        QFAIL("imported");
    } catch (const Failure& failure) {
        QVERIFY2(failure.message().contains(message), qPrintable(failure.message()));
    }
    QCOMPARE(wholeDigest(*data), before);
}

void PreviousGenerationImportTest::cancelChangesNothing()
{
    test::ProgramFolderFixture fixture;
    QTemporaryDir dir;
    const std::unique_ptr<db::Connection> data = fixture.data();
    prepareData(*data);
    const QByteArray before = wholeDigest(*data);
    system_setting::OldSqliteSource source(oldFile(dir));
    // Cancelled at the last report, once the surgery records are stored.
    int finalReports = 0;
    const auto outcome = system_setting::importPreviousGeneration(
        *data, source, [&](qint64 done, qint64 total) { return done < total || ++finalReports < 2; });
    QVERIFY(outcome.cancelled);
    QVERIFY(outcome.taken.isEmpty());
    QCOMPARE(wholeDigest(*data), before);
}

QTEST_GUILESS_MAIN(PreviousGenerationImportTest)
#include "tst_previous_generation_import.moc"
