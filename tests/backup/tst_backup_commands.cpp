/*
 * Runs the backup and restore commands through admin::runCommand with a table of command lines and
 * checks the exit status and the text each one prints. Each row gets its own program folder and
 * temporary folder, so no row sees what another wrote. The rows hold placeholders because those
 * folders have no path until the row runs; the test puts the paths in before the call.
 */
#include "app/admin/AdminCommands.h"
#include "db/Connection.h"
#include "support/ProgramFolderFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

using namespace kovra;

namespace {
// Cuts at each single space, so no argument can hold a space, and two spaces in a row would give
// an empty argument. "backup {out}/bk" becomes two arguments.
QStringList words(const char* text)
{
    return QString::fromUtf8(text).split(u' ');
}
} // namespace

class BackupCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void exitStatus_data();
    void exitStatus();
};

void BackupCommandsTest::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments"); // {out}: a fresh folder; {backup}: a backup of the data
    QTest::addColumn<bool>("recordOpen");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output"); // the start of standard output, or of the error's last line

    QTest::newRow("backup") << words("backup {out}/bk") << false << 0 << "退避しました。({out}/bk/";
    QTest::newRow("backup while a record is open")
        << words("backup {out}/bk") << true << 0 << "退避しました。";
    QTest::newRow("backup without a folder") << words("backup") << false << 2 << "使い方";
    QTest::newRow("backup with more") << words("backup {out} --force") << false << 2 << "使い方";
    // {backup} is a file, so no folder can be made beneath it.
    QTest::newRow("backup where a file is in the way")
        << words("backup {backup}/bk") << false << 1 << "エラー: 退避先フォルダを作成できません";
    QTest::newRow("restore") << words("restore {backup} --backup-folder {out}/bk") << false << 0
                             << "復元しました。(事前退避：{out}/bk/";
    QTest::newRow("restore without its folder") << words("restore {backup}") << false << 2 << "使い方";
    QTest::newRow("restore without a source")
        << words("restore --backup-folder {out}") << false << 2 << "使い方";
    QTest::newRow("restore from a missing file") << words("restore {out}/none.dmp --backup-folder {out}/bk")
                                                 << false << 1 << "復元元ファイルを正しく指定してください。";
    QTest::newRow("restore from a text file")
        << words("restore {out}/notes.txt --backup-folder {out}/bk") << false << 1
        << "復元元ファイルはKOVRAのデータベースではないか、壊れています: "
           "{out}/notes.txt\nデータベースとして読めません。";
    // The same command as the row "restore", which ends with 0; only the open record turns it into
    // 1. A backup goes ahead in that state.
    QTest::newRow("restore while a record is open")
        << words("restore {backup} --backup-folder {out}/bk") << true << 1
        << "[看護 花子 ]さんが手術データを操作中のため、[バックアップ]は現在使用できません」";
}

void BackupCommandsTest::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, recordOpen);
    QFETCH(int, status);
    QFETCH(QString, output);
    test::ProgramFolderFixture fixture;
    QTemporaryDir out;
    const QString backupFile = out.filePath(QStringLiteral("source.dmp"));
    // Copied before the lock is inserted, so the backup itself holds no open record.
    fixture.copyDataTo(backupFile);
    {
        // The inner block closes the file, so its text is on disk before the command reads it.
        QFile notes(out.filePath(QStringLiteral("notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("メモ\n") > 0);
    }
    if (recordOpen)
        test::insertRecordLock(*fixture.data(), QStringLiteral("N001"), QStringLiteral("看護 花子"),
                               QStringLiteral("10.0.0.9"), 0);
    const auto place = [&](QString text) {
        return text.replace(QStringLiteral("{out}"), out.path())
            .replace(QStringLiteral("{backup}"), backupFile);
    };
    for (QString& argument : arguments)
        argument = place(argument);

    QString inText;
    QString outText;
    QString errText;
    QTextStream in(&inText);
    QTextStream outStream(&outText);
    QTextStream err(&errText);
    QCOMPARE(admin::runCommand(arguments, fixture.folder(), in, outStream, err), status);
    outStream.flush();
    err.flush();
    const QString shown = status == 0 ? outText : errText;
    QVERIFY2(shown.contains(place(output)), qPrintable(shown));
    // A folder that does not exist lists as empty too, so this holds whether or not bk was made
    // before the refusal.
    if (status != 0)
        QCOMPARE(QDir(out.filePath(QStringLiteral("bk"))).entryList(QDir::Files), QStringList{});
}

QTEST_GUILESS_MAIN(BackupCommandsTest)
#include "tst_backup_commands.moc"
