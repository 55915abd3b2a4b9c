/*
 * Checks the error search over surgery records and the writing of report files, by running both
 * against a small database. Before a test, a new fixture and its connection are made and the
 * masters seeded. A test then adds surgeries that pass every check and spoils chosen columns, so
 * an error it sees can be traced to what it changed. Search results are compared with the exact
 * Japanese messages, written files with golden files byte for byte, and failed writes with the
 * state of the folder they leave behind.
 */
#include "db/Connection.h"
#include "libs/create_report/CheckList.h"
#include "libs/create_report/CheckRun.h"
#include "libs/create_report/ReportFile.h"
#include "support/ProgramFolderFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace kovra;
using namespace kovra::create_report;

// QTest::addColumn and QFETCH carry values by meta type, which these lines provide for the two
// enums. The macro specialises a Qt template, so it has to stay outside any namespace.
Q_DECLARE_METATYPE(ReportLayout)
Q_DECLARE_METATYPE(ReportTarget)

namespace {

// Seeded by seedMasters and used by insertRecord when no patient is given. Tests that bring their
// own patient must insert it first, unless an unknown patient is what they want.
const QString kPatient = QStringLiteral("0000000001");
// Compared as a whole, so the line breaks and the half-width katakana in the last line count too.
const QString kDuplicateMessage =
    QStringLiteral("以下の条件が同じ手術情報が重複登録されています。\n・患者ID\n・手術日\n・手術手技ｺｰﾄﾞ");

// Masters of the fixture: one ward, one surgeon, a woman and a man, one pathogen.
void seedMasters(db::Connection& data)
{
    test::insertWard(data, QStringLiteral("W01"), QStringLiteral("東病棟"));
    test::insertStaff(data, {.id = QStringLiteral("D001")});
    test::insertPatient(data, kPatient, QStringLiteral("患者 花子"), QDate(1960, 5, 5), QStringLiteral("F"));
    test::insertPatient(data, QStringLiteral("0000000002"), QStringLiteral("患者 一郎"), QDate(1970, 12, 31),
                        QStringLiteral("M"));
    test::insertPathogen(data, QStringLiteral("1001"), QStringLiteral("黄色ブドウ球菌"));
}

// A record that passes every check: an appendectomy without infection. `columns` then overwrites
// stored columns by name (a null QVariant stores NULL).
qint64 insertRecord(db::Connection& data, const QDate& date, const QVariantMap& columns = {},
                    const QString& patient = kPatient)
{
    // The row is created first because the updates below address it by the returned number.
    const qint64 opeNo = test::insertSurgery(data, {.prefCd = patient, .opeDate = date});
    // The stay is derived from the surgery date: for 2025-04-10 it runs from 2025-04-09 to
    // 2025-04-17.
    QVariantMap values{{QStringLiteral("HOSPITALIZATION_DATE"), date.addDays(-1).toString(Qt::ISODate)},
                       {QStringLiteral("DISCHARGE_DATE"), date.addDays(7).toString(Qt::ISODate)},
                       {QStringLiteral("WOUND_CONTAMINATION"), QStringLiteral("2")},
                       {QStringLiteral("ASA"), QStringLiteral("1")},
                       {QStringLiteral("EMERGENCY"), QStringLiteral("0")},
                       {QStringLiteral("ENDOSCOPE"), QStringLiteral("1")},
                       {QStringLiteral("BURIED"), QStringLiteral("0")},
                       {QStringLiteral("ROBOT"), QStringLiteral("0")}};
    // QVariantMap::insert replaces the value of a key that is already there, so the caller's
    // columns win over the defaults. A null ASA takes the place of "1", while a column without a
    // default, such as WARD_CD, is simply added.
    for (auto it = columns.begin(); it != columns.end(); ++it)
        values.insert(it.key(), it.value());
    // A column name cannot be bound as a parameter, so it is put into the SQL text, and only the
    // value and the number are bound. The keys must therefore be real column names of T_OPE. With
    // one UPDATE per column, even OPE_DATE can be overwritten after the row was created with a
    // valid date.
    for (auto it = values.begin(); it != values.end(); ++it)
        data.exec(QStringLiteral("UPDATE T_OPE SET %1 = ? WHERE OPE_NO = ?").arg(it.key()),
                  {it.value(), opeNo});
    return opeNo;
}

// An infection on the third day with a swab culture that grew the fixture's pathogen.
QVariantMap infected(const QDate& date)
{
    // Pass the same date as to insertRecord, since the infection date is counted from it: a
    // surgery on 2026-01-06 gets 2026-01-09.
    return {{QStringLiteral("SSI"), 1},
            {QStringLiteral("SSI_DATE"), date.addDays(3).toString(Qt::ISODate)},
            {QStringLiteral("DEPTH"), QStringLiteral("SIP")},
            {QStringLiteral("SPECIMEN"), QStringLiteral("1")},
            {QStringLiteral("VIRUS_1"), QStringLiteral("1001")},
            {QStringLiteral("CAUSE_SUBCUTANEOUS_ABSCESS"), QStringLiteral("1")}};
}

QByteArray readAll(const QString& path)
{
    // Opened without QIODevice::Text, so line ends are compared as stored. The marker text keeps a
    // file that cannot be opened apart from an empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray golden(const QString& name)
{
    // GOLDEN_DIR must be a macro that expands to a string literal, because it is joined with "/"
    // at compile time.
    return readAll(QStringLiteral(GOLDEN_DIR "/") + name);
}

} // namespace

class ReportOutputTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and again for each data row, so no row sees the
    // records of another.
    void init()
    {
        m_fixture = std::make_unique<test::ProgramFolderFixture>();
        m_data = m_fixture->data();
        seedMasters(*m_data);
    }
    void cleanup()
    {
        // The connection goes before the fixture it was obtained from.
        m_data.reset();
        m_fixture.reset();
    }

    // Faulty records of every sort in one period: each is listed with its messages, none stops the
    // run, and the one-record check of the error window says the same.
    void runListsFaultyRecords()
    {
        // The records below lie on separate days from April 10 on, and only the intended pair
        // shares a day, so no other two can count as duplicates.
        const QDate day(2025, 4, 10);
        const qint64 clean = insertRecord(*m_data, day);
        const qint64 unknownWard =
            insertRecord(*m_data, day.addDays(1), {{QStringLiteral("WARD_CD"), QStringLiteral("ZZ")}});
        // The empty VIRUS_2 must bring no message: the text expected below names only the surgeon
        // and ASA.
        const qint64 nulls = insertRecord(*m_data, day.addDays(2),
                                          {{QStringLiteral("OPE_DOCTOR"), QVariant()},
                                           {QStringLiteral("ASA"), QVariant()},
                                           {QStringLiteral("VIRUS_2"), QVariant()}});
        const qint64 danglingPatient =
            insertRecord(*m_data, day.addDays(3), {}, QStringLiteral("0000000099"));
        // An unreadable date is kept only by a file: the server's date column refuses it.
        const bool onFile = !test::ProgramFolderFixture::onServer();
        // The row is created with April 14 and its date then overwritten. The count below expects
        // it to be found in the period all the same. On a server the number stays -1 and is not
        // looked up.
        const qint64 unreadableDate =
            onFile ? insertRecord(*m_data, day.addDays(4),
                                  {{QStringLiteral("OPE_DATE"), QStringLiteral("2025-04-1x")}})
                   : -1;
        const QVariantMap colectomy{{QStringLiteral("OPE_CD"), QStringLiteral("COLO")},
                                    {QStringLiteral("COLOSTOMY"), QStringLiteral("0")}};
        // Same patient, day and procedure code, the three things the duplicate message names. Both
        // records must be reported, not just the later one.
        const qint64 duplicate = insertRecord(*m_data, day.addDays(5), colectomy);
        const qint64 partner = insertRecord(*m_data, day.addDays(5), colectomy);
        insertRecord(*m_data, QDate(2025, 5, 1),
                     {{QStringLiteral("WARD_CD"), QStringLiteral("ZZ")}}); // outside the period
        const CheckRunResult run =
            sub_search(data(), QDate(2025, 4, 1), QDate(2025, 4, 30), ReportLayout::V301);
        // Counts every record examined, the clean one included: clean, ward, nulls, patient, date
        // and the two duplicates make 7, or 6 without the unreadable date. The one of May 1 is not
        // counted.
        QCOMPARE(run.records, onFile ? 7 : 6);
        QMap<qint64, QString> texts;
        // Column 0 holds the error mark and column 1 the record number. The 10 columns match the
        // number of headings expected for V301 in the next test.
        for (const ErrorListRow& row : run.errors) {
            QCOMPARE(row.columns.value(0), QStringLiteral("!"));
            QCOMPARE(row.columns.value(1), QString::number(row.recordNumber));
            QCOMPARE(row.columns.size(), 10);
            texts.insert(row.recordNumber, row.errorText);
        }
        // Tested with contains() because value() would return an empty text for a record that is
        // not listed.
        QVERIFY(!texts.contains(clean));
        QCOMPARE(texts.value(unknownWard), QStringLiteral("病棟に誤りがあります。"));
        QCOMPARE(texts.value(nulls), QStringLiteral("執刀医を選択してください。\nASAを選択してください。"));
        QCOMPARE(texts.value(danglingPatient),
                 QStringLiteral("該当する患者がありません。このデータは強制出力でも出力されません。"));
        // Only the beginning is fixed, so further messages about the same record may follow.
        if (onFile)
            QVERIFY2(texts.value(unreadableDate).startsWith(QStringLiteral("手術日を入力してください。")),
                     qPrintable(texts.value(unreadableDate)));
        QCOMPARE(texts.value(duplicate), kDuplicateMessage);
        QCOMPARE(texts.value(partner), kDuplicateMessage);
        // All examined records but the clean one.
        QCOMPARE(texts.size(), onFile ? 6 : 5);
        for (auto it = texts.begin(); it != texts.end(); ++it)
            QCOMPARE(check_list(data(), int(it.key()), ReportLayout::V301), it.value());
        QCOMPARE(check_list(data(), int(clean), ReportLayout::V301), QString());
    }

    // The check applies only when both conditions hold: layout V301 and a surgery on or after
    // 2026-01-01. The second row is the last day before the limit, the third has the right day but
    // the other layout.
    void layoutDecidesTheRobotColumnAndCheck_data()
    {
        QTest::addColumn<ReportLayout>("layout");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("listed");
        QTest::newRow("V301 from 2026/01/01") << ReportLayout::V301 << QDate(2026, 1, 1) << true;
        QTest::newRow("V301 before") << ReportLayout::V301 << QDate(2025, 12, 31) << false;
        QTest::newRow("V300 from 2026/01/01") << ReportLayout::V300 << QDate(2026, 1, 1) << false;
    }
    void layoutDecidesTheRobotColumnAndCheck()
    {
        QFETCH(ReportLayout, layout);
        QFETCH(QDate, date);
        QFETCH(bool, listed);
        // The remaining columns pass every check, so whether the record is listed depends on ROBOT
        // alone.
        insertRecord(*m_data, date, {{QStringLiteral("ROBOT"), QStringLiteral("")}});
        // The same day as start and end: both limits belong to the period.
        const CheckRunResult run = sub_search(data(), date, date, layout);
        QCOMPARE(run.errors.size(), listed ? 1 : 0);
        const QStringList headings = errorListHeadings(data(), layout);
        // The headings depend on the layout only, not on the date, so V301 has the tenth one for
        // 2025 as well.
        QCOMPARE(headings.size(), layout == ReportLayout::V301 ? 10 : 9);
        QCOMPARE(headings.first(), QStringLiteral("ｴﾗｰ"));
        QCOMPARE(headings.contains(QStringLiteral("ロボット支援")), layout == ReportLayout::V301);
    }

    void missingRecordIsNamed()
    {
        QCOMPARE(check_list(data(), 4711, ReportLayout::V301),
                 QStringLiteral("登録NO［4711］は手術情報が存在しません。"));
    }

    // The small fixture behind the golden files: a clean record, an infected one with an empty
    // first pathogen (consecutive TABs) and a report code, a record outside the period and one
    // whose patient is unknown (left out).
    void writesTheGoldenFile_data()
    {
        QTest::addColumn<ReportTarget>("target");
        QTest::addColumn<ReportLayout>("layout");
        QTest::addColumn<QString>("golden");
        QTest::newRow("JANIS V301") << ReportTarget::Janis << ReportLayout::V301
                                    << QStringLiteral("janis_v301.txt");
        QTest::newRow("ORVEN V300") << ReportTarget::Orven << ReportLayout::V300
                                    << QStringLiteral("orven_v300.txt");
    }
    void writesTheGoldenFile()
    {
        QFETCH(ReportTarget, target);
        QFETCH(ReportLayout, layout);
        QFETCH(QString, golden);
        // An UPDATE changes only rows that exist, so the fixture must already hold these keys.
        // Fixed values here keep the output equal to the golden files.
        data().exec(QStringLiteral("UPDATE M_SYSTEM SET SYS_VALUES = '12345' WHERE SYS_KEY = 'JANIS_CD'"));
        data().exec(QStringLiteral("UPDATE M_SYSTEM SET SYS_VALUES = '678' WHERE SYS_KEY = 'ORVEN_CD'"));
        data().exec(QStringLiteral("UPDATE M_CODE SET REPORT_CD = 'II' WHERE KBN_CD = 8 AND CODE = '2'"));
        const QDate day(2026, 1, 5);
        // Inserted before the record of January 5 although its surgery is a day later, so that
        // insertion order and date order differ and the golden file pins the order of the lines.
        insertRecord(*m_data, day.addDays(1), infected(day.addDays(1)), QStringLiteral("0000000002"));
        // Selects by patient, which hits just the record above, as it is the only one of this
        // patient. The pathogen moves from the first place to the second.
        data().exec(QStringLiteral("UPDATE T_OPE SET VIRUS_1 = '', VIRUS_2 = '1001', SPECIMEN = '0', "
                                   "OPE_TIME = NULL, ROBOT = '1' WHERE PREF_CD = '0000000002'"));
        insertRecord(*m_data, day);
        insertRecord(*m_data, day, {}, QStringLiteral("0000000099"));
        insertRecord(*m_data, QDate(2026, 2, 1));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        const int lines =
            writeReportFile(data(), {target, layout, QDate(2026, 1, 1), QDate(2026, 1, 31)}, path);
        // The result is the number of lines written: four records were inserted, one lies outside
        // January and one has an unknown patient.
        QCOMPARE(lines, 2);
        // The local variable from QFETCH hides the function of the same name, hence the "::".
        QCOMPARE(readAll(path), ::golden(golden));
        // Hidden files are listed too, so a temporary file left beside the report would fail the
        // test.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("out.txt")});
    }

    void periodOfUnknownPatientsWritesAnEmptyFile()
    {
        // The only record of the period has a patient that was never inserted. Having nothing to
        // write is a result of 0, not an error.
        insertRecord(*m_data, QDate(2025, 3, 3), {}, QStringLiteral("0000000099"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        QCOMPARE(writeReportFile(
                     data(), {ReportTarget::Janis, ReportLayout::V301, QDate(2025, 3, 1), QDate(2025, 3, 31)},
                     path),
                 0);
        QCOMPARE(QFileInfo(path).size(), 0);
    }

    // Windows' variants of "〜" and "−" are written as CP932 holds them; iconv reads them back.
    void iconvReadsPatientIdVariants()
    {
        const QString iconv = QStandardPaths::findExecutable(QStringLiteral("iconv"));
        if (iconv.isEmpty())
            QSKIP("iconv is not installed");
        const QString patient = QStringLiteral("A\u301C1\u22122");
        test::insertPatient(data(), patient, QStringLiteral("患者"), QDate(1980, 1, 1), QStringLiteral("F"));
        insertRecord(*m_data, QDate(2025, 3, 3), {}, patient);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        writeReportFile(
            data(), {ReportTarget::Janis, ReportLayout::V300, QDate(2025, 3, 3), QDate(2025, 3, 3)}, path);
        QProcess process;
        process.start(iconv, {QStringLiteral("-f"), QStringLiteral("CP932"), QStringLiteral("-t"),
                              QStringLiteral("UTF-8"), path});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
        // One record gives one line, so splitting at TABs yields the 25 fields of this layout. The
        // patient ID is the fourth, and it comes back with the full-width variants in place of the
        // characters stored.
        const QStringList fields = QString::fromUtf8(process.readAllStandardOutput()).split(u'\t');
        QCOMPARE(fields.size(), 25);
        QCOMPARE(fields.at(3), QStringLiteral("A\uFF5E1\uFF0D2"));
    }

    // The first row fails on a value, the second on the path. U+2000B takes two UTF-16 units in a
    // QString, so the message must quote the pair whole, not half of it.
    void unwritableValueOrFolderLeavesNothing_data()
    {
        QTest::addColumn<QString>("patient");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("inMessage");
        QTest::newRow("patient ID outside CP932")
            << QStringLiteral("P\U0002000B") << QString()
            << QStringLiteral("の「患者ID」に Shift_JIS で表せない文字「\U0002000B」");
        QTest::newRow("vanished folder")
            << kPatient << QStringLiteral("gone") << QStringLiteral("書き込めません");
    }
    void unwritableValueOrFolderLeavesNothing()
    {
        QFETCH(QString, patient);
        QFETCH(QString, folder);
        QFETCH(QString, inMessage);
        // kPatient is already there from seedMasters.
        if (patient != kPatient)
            test::insertPatient(data(), patient, QStringLiteral("患者"), QDate(1980, 1, 1),
                                QStringLiteral("F"));
        const qint64 record = insertRecord(*m_data, QDate(2025, 3, 3), {}, patient);
        QTemporaryDir dir;
        // Made for both rows: in the first it is the target itself, in the second a bystander, as
        // the path then leads into a folder that is never created.
        QFile existing(dir.filePath(QStringLiteral("out.txt")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("old");
        existing.close();
        const QString path =
            folder.isEmpty() ? existing.fileName() : dir.filePath(folder + QStringLiteral("/out.txt"));
        try {
            writeReportFile(data(),
                            {ReportTarget::Orven, ReportLayout::V301, QDate(2025, 3, 3), QDate(2025, 3, 3)},
                            path);
            QFAIL("written without error");
        } catch (const ReportFileError& error) {
            QVERIFY2(error.message().contains(inMessage), qPrintable(error.message()));
            // Only a value that cannot be written belongs to a record, so only that message starts
            // with the record number.
            if (folder.isEmpty())
                QVERIFY(error.message().startsWith(QStringLiteral("登録番号 %1 ").arg(record)));
        }
        // A failed write must neither truncate nor replace an earlier report.
        QCOMPARE(readAll(existing.fileName()), QByteArray("old"));
        // Folders are listed as well, so this also shows that the missing folder was not created
        // and no partial file remains.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("out.txt")});
    }

private:
    // Valid only between init() and cleanup(), as m_data is null outside them.
    db::Connection& data() { return *m_data; }

    // Members are destroyed in reverse order, so declaring the fixture first keeps it alive longer
    // than the connection, as in cleanup().
    std::unique_ptr<test::ProgramFolderFixture> m_fixture;
    std::unique_ptr<db::Connection> m_data;
};

// Runs the tests with a QCoreApplication, so no display is needed. The class with Q_OBJECT is
// defined in a source file, which is why the moc output has to be included after it.
QTEST_GUILESS_MAIN(ReportOutputTest)
#include "tst_report_output.moc"
