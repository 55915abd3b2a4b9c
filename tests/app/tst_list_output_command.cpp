/*
 * Runs the list-output admin command in process and checks its exit status, its error text and the
 * workbook it writes. The set-up builds one temporary program folder with three surgery records,
 * and each data row then runs the command against it with its own filters. The rows share the
 * folder, the records and one target path, so the test deletes the target before each run.
 */
#include "WorkbookDump.h"
#include "app/admin/AdminCommands.h"
#include "base/ProgramFolder.h"
#include "db/Connection.h"
#include "support/ProgramFolderFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

using namespace kovra;
using spreadsheet::test::WorkbookDump;

class ListOutputCommandTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void listOutput_data();
    void listOutput();

private:
    // Declared before m_folder, so that on destruction the folder object goes first and its
    // directory is deleted after it.
    QTemporaryDir m_dir;
    std::unique_ptr<db::ProgramFolder> m_folder;
};

// An initialised folder with the list template and three records: two on W01 (one in April, one in
// May), one on W02 in April.
void ListOutputCommandTest::initTestCase()
{
    m_folder = std::make_unique<db::ProgramFolder>(m_dir.path());
    QString none;
    QTextStream in(&none);
    QTextStream out(&none);
    QCOMPARE(admin::runCommand({QStringLiteral("init")}, *m_folder, in, out, out), 0);
    const QString name = QStringLiteral("手術一覧出力.xlsx");
    // QFile::copy does not overwrite, so this also fails if init has already put a file of that
    // name there.
    QVERIFY(QFile::copy(QStringLiteral(LIST_TEMPLATES) + u'/' + name,
                        m_folder->file(QStringLiteral("files/") + name)));
    db::Connection data(m_folder->file(db::kDataFileName));
    test::insertWard(data, QStringLiteral("W01"), QStringLiteral("東病棟"));
    test::insertWard(data, QStringLiteral("W02"), QStringLiteral("西病棟"));
    // The April filter on W01 must find this record alone: the next one is past 2025/04/30 and the
    // third is in another ward.
    test::insertSurgery(data, {.wardCd = QStringLiteral("W01"), .opeDate = QDate(2025, 4, 10)});
    test::insertSurgery(data, {.wardCd = QStringLiteral("W01"), .opeDate = QDate(2025, 5, 10)});
    test::insertSurgery(data, {.wardCd = QStringLiteral("W02"), .opeDate = QDate(2025, 4, 20)});
}

void ListOutputCommandTest::listOutput_data()
{
    QTest::addColumn<QStringList>("arguments"); // after "list-output … FILE"
    // The exit status: 0 for a written workbook, 1 when no record matches, 2 for an argument that
    // is refused.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errStart");
    // -1 stands for no workbook at all.
    QTest::addColumn<int>("rows"); // records in the workbook

    QTest::newRow("every record") << QStringList{QStringLiteral("--kind"), QStringLiteral("list")} << 0
                                  << QString() << 3;
    QTest::newRow("a ward in April") << QStringList{QStringLiteral("--kind"), QStringLiteral("list"),
                                                    QStringLiteral("--ward"), QStringLiteral("W01"),
                                                    QStringLiteral("--from"), QStringLiteral("2025/04/01"),
                                                    QStringLiteral("--to"),   QStringLiteral("2025/04/30")}
                                     << 0 << QString() << 1;
    // With no end date the range is open, yet the latest record is from 2025/05/10, so nothing
    // matches.
    QTest::newRow("no match") << QStringList{QStringLiteral("--kind"), QStringLiteral("list"),
                                             QStringLiteral("--from"), QStringLiteral("2026/01/01")}
                              << 1 << QStringLiteral("検索条件に該当する手術情報がありません。") << -1;
    QTest::newRow("unknown kind") << QStringList{QStringLiteral("--kind"), QStringLiteral("all")} << 2
                                  << QStringLiteral("--kind は") << -1;
    QTest::newRow("unknown ward") << QStringList{QStringLiteral("--kind"), QStringLiteral("list"),
                                                 QStringLiteral("--ward"), QStringLiteral("W09")}
                                  << 2 << QStringLiteral("登録されていない病棟コードです: W09") << -1;
    QTest::newRow("no date") << QStringList{QStringLiteral("--kind"), QStringLiteral("list"),
                                            QStringLiteral("--to"), QStringLiteral("April")}
                             << 2 << QStringLiteral("--to は年/月/日の日付です") << -1;
}

void ListOutputCommandTest::listOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, errStart);
    QFETCH(int, rows);
    const QString target = m_dir.filePath(QStringLiteral("out/list.xlsx"));
    QDir().mkpath(m_dir.filePath(QStringLiteral("out")));
    // Removes the workbook of the row before, which would otherwise pass for the output of this
    // run.
    QFile::remove(target);

    QString input;
    QString outText;
    QString errText;
    QTextStream in(&input);
    QTextStream out(&outText);
    QTextStream err(&errText);
    QCOMPARE(admin::runCommand(QStringList{QStringLiteral("list-output"), target} + arguments, *m_folder, in,
                               out, err),
             status);
    // QTextStream buffers its output, so errText is complete only after the flush.
    err.flush();
    QVERIFY2(errText.startsWith(errStart), qPrintable(errText));
    QCOMPARE(QFile::exists(target), rows >= 0);
    if (rows < 0)
        return;
    const WorkbookDump dump(target);
    const QString sheet = dump.sheetNames().value(0);
    // Row 1 holds the headings, so the last record is on row rows + 1: with 3 records A4 is filled
    // and A5 is empty.
    QVERIFY(dump.value(sheet, QStringLiteral("A%1").arg(rows + 1)).isValid());
    QVERIFY(!dump.value(sheet, QStringLiteral("A%1").arg(rows + 2)).isValid());
}

QTEST_GUILESS_MAIN(ListOutputCommandTest)
#include "tst_list_output_command.moc"
