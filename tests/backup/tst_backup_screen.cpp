/*
 * Drives a BackupScreen as a user would, by clicking and typing, and checks the boxes shown, the
 * files written, the stored settings and the data afterwards. init builds a WorkScreenFixture with
 * a fixed clock, open puts the screen on it, and cleanup takes both down. The prompter stands in
 * for the user: its answers must be set before the click that leads to the question, and its log
 * lists the boxes in order. Anything the screen should meet at opening, such as a record lock, has
 * to be in the data before open is called.
 */
#include "db/Connection.h"
#include "db/Settings.h"
#include "libs/backup/BackupScreen.h"
#include "libs/common/Clock.h"
#include "support/ProgressWatch.h"
#include "support/ScreenDriver.h"
#include "support/WorkScreenFixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace kovra;

namespace {

// The backup's file name is made from this time: 2025-06-01 09:30:05 gives 20250601_093005.dmp.
const QDateTime kNow(QDate(2025, 6, 1), QTime(9, 30, 5));

// Tells whether a restore replaced the data: a surgery added after the copy was taken is counted
// before the restore and gone after it.
int surgeries(const test::ProgramFolderFixture& fixture)
{
    return fixture.data()->scalar(QStringLiteral("SELECT count(*) FROM T_OPE")).toInt();
}

} // namespace

class BackupScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensWithTheWorkstationSettings();
    void backUpThenRestore();
    void executeRefused_data();
    void executeRefused();
    void inUseRefusal();

private:
    backup::BackupScreen* open();

    std::unique_ptr<test::WorkScreenFixture> m_work;
    // Becomes null by itself when the screen is deleted elsewhere, so cleanup cannot delete it
    // twice.
    QPointer<backup::BackupScreen> m_screen;
};

void BackupScreenTest::init()
{
    m_work = std::make_unique<test::WorkScreenFixture>(kNow);
}

void BackupScreenTest::cleanup()
{
    // The screen goes first because it was built on the fixture's parameters; deleting a null
    // pointer does nothing.
    delete m_screen;
    m_work.reset();
}

backup::BackupScreen* BackupScreenTest::open()
{
    // cleanup knows only the latest screen, so a test calls this once.
    m_screen = new backup::BackupScreen(m_work->screenParams(), m_work->program().folder());
    m_screen->show();
    return m_screen;
}

void BackupScreenTest::opensWithTheWorkstationSettings()
{
    auto* screen = open();
    QCOMPARE(screen->size(), QSize(550, 160));
    QCOMPARE(test::child<QLineEdit>(screen, "dataPath")->text(), m_work->program().data()->displayName());
    QVERIFY(test::child<QLineEdit>(screen, "dataPath")->isReadOnly());
    QCOMPARE(test::child<QLineEdit>(screen, "backupFolder")->text(),
             m_work->program().folder().path() + u'/');
    // An empty LAST_BACKUP_FILE offers the program's folder too; usable only for "復元".
    QCOMPARE(test::child<QLineEdit>(screen, "restoreSource")->text(),
             m_work->program().folder().path() + u'/');
    QVERIFY(test::child<QRadioButton>(screen, "backupChoice")->isChecked());
    QVERIFY(!test::child<QLineEdit>(screen, "restoreSource")->isEnabled());
    QVERIFY(!test::child<QPushButton>(screen, "chooseFile")->isEnabled());
    QCOMPARE(m_work->prompter().log(), QStringList{});
}

// The user's road: a folder chosen, a backup, a change, then the backup restored; 復元元 always
// offers the latest backup.
void BackupScreenTest::backUpThenRestore()
{
    const QString folder = m_work->outPath(QStringLiteral("bk"));
    const QString backupFile = folder + QStringLiteral("/20250601_093005.dmp");
    const QString preRestoreFile = folder + QStringLiteral("/20250601_094005.dmp");
    auto* screen = open();
    m_work->prompter().files = {folder};
    test::click(screen, "chooseFolder");
    m_work->prompter().answers = {true};
    // Starts after the folder choice, so bands holds one entry for each later box: an empty one at
    // the question, the title band at the result.
    const test::ProgressWatch watch(m_work->prompter());
    test::click(screen, "execute");
    QCOMPARE(m_work->prompter().log(),
             (QStringList{QStringLiteral("ﾌｫﾙﾀﾞ選択|"), QStringLiteral("確認|退避します。よろしいですか?"),
                          QStringLiteral("情報|退避しました。(%1)").arg(backupFile)}));
    QVERIFY(QFileInfo::exists(backupFile));
    // The progress window is up after the question, until the result has been said.
    QCOMPARE(watch.bands, (QStringList{QString(), QStringLiteral("バックアップ")}));
    QCOMPARE(test::visibleProgressBand(), QString());
    QCOMPARE(test::child<QLineEdit>(screen, "restoreSource")->text(), backupFile);
    QCOMPARE(db::findPcSetting(*m_work->program().workstation(), db::pc_key::kDefFolderBackup),
             folder + u'/');

    // The surgery comes after the backup, so the restore has to remove it.
    test::insertSurgery(*m_work->program().data(), {});
    // Ten minutes later the pre-restore backup gets the name 20250601_094005.dmp, apart from the
    // first backup's.
    m_work->clock().set(kNow.addSecs(600));
    m_work->prompter().shown.clear();
    test::click(screen, "restoreChoice");
    QVERIFY(test::child<QLineEdit>(screen, "restoreSource")->isEnabled());
    m_work->prompter().answers = {true};
    test::click(screen, "execute");
    QCOMPARE(m_work->prompter().log(),
             (QStringList{QStringLiteral("確認|復元します。よろしいですか?"),
                          QStringLiteral("情報|復元しました。(事前退避：%1)").arg(preRestoreFile)}));
    // bands was not cleared with the log: its first two entries belong to the backup.
    QCOMPARE(watch.bands.mid(2), (QStringList{QString(), QStringLiteral("復元")}));
    QCOMPARE(test::visibleProgressBand(), QString());
    QCOMPARE(surgeries(m_work->program()), 0);
    // The field now offers the copy made just before the restore, so a further restore would bring
    // the surgery back.
    QCOMPARE(test::child<QLineEdit>(screen, "restoreSource")->text(), preRestoreFile);
    // A restore leaves the workstation's settings as they were.
    QCOMPARE(db::findPcSetting(*m_work->program().workstation(), db::pc_key::kLastBackupFile), backupFile);
    QVERIFY(!screen->failed());
}

void BackupScreenTest::executeRefused_data()
{
    QTest::addColumn<bool>("restoring");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("shown"); // {source}: the source's path

    QTest::newRow("no backup folder")
        << false << ""
        << "" << QStringList{QStringLiteral("エラー|退避先を指定してください。")};
    // The question comes after the checks of the fields: the declined rows show only the question,
    // the refused rows only the error.
    QTest::newRow("backup declined") << false << "bk"
                                     << "" << QStringList{QStringLiteral("確認|退避します。よろしいですか?")};
    QTest::newRow("restore source missing")
        << true << "bk"
        << "missing.dmp" << QStringList{QStringLiteral("エラー|復元元ファイルを正しく指定してください。")};
    QTest::newRow("restore from a file that is not a database")
        << true << "bk"
        << "junk.dmp"
        << QStringList{QStringLiteral("エラー|復元元ファイルはKOVRAのデータベースではないか、壊れています: "
                                      "{source}\nデータベースとして読めません。")};
    QTest::newRow("restore declined")
        << true << "bk"
        << "source.dmp" << QStringList{QStringLiteral("確認|復元します。よろしいですか?")};
}

// Refused or declined: no file is written, the data database is as it was and the screen stays.
void BackupScreenTest::executeRefused()
{
    QFETCH(bool, restoring);
    QFETCH(QString, folder);
    QFETCH(QString, source);
    QFETCH(QStringList, shown);
    // Taken before the surgery is inserted, so a restore that went ahead would bring the count
    // from 1 to 0.
    m_work->program().copyDataTo(m_work->outPath(QStringLiteral("source.dmp")));
    {
        QFile junk(m_work->outPath(QStringLiteral("junk.dmp")));
        // Starts with the words that open a real SQLite file, so a look at those alone would not
        // turn it down.
        QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("SQLite format 3 のふりをした文字列") > 0);
    }
    test::insertSurgery(*m_work->program().data(), {});
    auto* screen = open();
    // An empty row value must empty the field, so it bypasses outPath.
    test::type(screen, "backupFolder", folder.isEmpty() ? QString() : m_work->outPath(folder));
    if (restoring) {
        // The source field is disabled until this choice is made.
        test::click(screen, "restoreChoice");
        test::type(screen, "restoreSource", m_work->outPath(source));
    }
    m_work->prompter().answers = {false};
    test::click(screen, "execute");
    for (QString& text : shown)
        text.replace(QStringLiteral("{source}"), m_work->outPath(source));
    QCOMPARE(m_work->prompter().log(), shown);
    QCOMPARE(surgeries(m_work->program()), 1);
    QCOMPARE(QDir(m_work->outPath(QStringLiteral("bk"))).entryList(QDir::Files), QStringList{});
    QVERIFY(!screen->failed());
    QVERIFY(screen->isVisible());
}

void BackupScreenTest::inUseRefusal()
{
    // The lock must be there first, since the screen looks for it while opening.
    test::insertRecordLock(*m_work->program().data(), QStringLiteral("N001"), QStringLiteral("看護 花子"),
                           QStringLiteral("10.0.0.9"), 0);
    auto* screen = open();
    QCOMPARE(m_work->prompter().log(),
             QStringList{QStringLiteral(
                 "エラー|[看護 花子 ]さんが手術データを操作中のため、[バックアップ]は現在使用できません」")});
    for (const char* name : {"backupChoice", "restoreChoice"})
        QVERIFY(!test::child<QRadioButton>(screen, name)->isEnabled());
    for (const char* name : {"chooseFolder", "chooseFile", "execute"})
        QVERIFY(!test::child<QPushButton>(screen, name)->isEnabled());
    // Only the way back is left.
    m_work->prompter().shown.clear();
    m_work->prompter().answers = {true};
    test::click(screen, "returnButton");
    QCOMPARE(m_work->prompter().log(),
             QStringList{QStringLiteral("確認|メニューへ戻ります。よろしいですか？")});
    // Either outcome counts as closed: already deleted, or still there but hidden.
    QVERIFY(m_screen.isNull() || !m_screen->isVisible());
    QVERIFY(m_work->menu()->isVisible());
}

QTEST_MAIN(BackupScreenTest)
#include "tst_backup_screen.moc"
