/*
 * Operates the system settings window the way a user does, by typing, clicking and answering
 * prompts, and then compares the prompter's log, the widgets and the stored data with what is
 * expected. init() gives each test a new WorkScreenFixture with a fixed time and an empty second
 * folder, and open() shows the window on it. A click runs its whole step before it returns, so
 * answers and chosen files must be queued in the prompter first. The window itself closes later
 * through the event loop, which is why tests wait for m_screen to become null.
 */
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/DataLocation.h"
#include "db/Schema.h"
#include "db/Settings.h"
#include "libs/common/Clock.h"
#include "libs/system_setting/OldSqliteSource.h"
#include "libs/system_setting/SystemSettingScreen.h"
#include "support/PreviousGenerationFile.h"
#include "support/ProgressWatch.h"
#include "support/ScreenDriver.h"
#include "support/ServerDatabase.h"
#include "support/WorkScreenFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace kovra;

namespace {

// The fixed time makes results predictable: login locks show 09:30, and the safety copy of the
// import is named 20250601_093005.
const QDateTime kNow(QDate(2025, 6, 1), QTime(9, 30, 5));
// This user ID gets the button that clears locks; with an ordinary ID such as A01 the button stays
// hidden.
const QString kAdmin = QStringLiteral("system");

// Gives one string for each row, with columns joined by "|" and NULL as an empty string. The query
// has to set the order itself when it can return several rows.
QStringList rows(db::Connection& data, const QString& sql)
{
    QStringList result;
    QSqlQuery query = data.exec(sql);
    while (query.next()) {
        QStringList columns;
        for (int i = 0; i < query.record().count(); ++i)
            columns << query.value(i).toString();
        result << columns.join(u'|');
    }
    return result;
}

// What the previous generation's import would overwrite.
QStringList importedRecords(db::Connection& data)
{
    // Each query has a fixed order, so two snapshots are equal exactly when the selected columns
    // are unchanged. The three results are simply appended into one list.
    return rows(data, QStringLiteral("SELECT OPE_NO, PREF_CD, OPE_ID FROM T_OPE ORDER BY OPE_NO")) +
           rows(data, QStringLiteral("SELECT SYS_KEY, SYS_VALUES FROM M_SYSTEM ORDER BY SYS_KBN, SYS_KEY")) +
           rows(data,
                QStringLiteral("SELECT KBN_CD, CODE, CODE_NAME, STOP_FLG FROM M_CODE ORDER BY KBN_CD, CODE"));
}

// Fills the settings the validation asks for; the installed item names stay.
void fillValidEntries(const QWidget* screen)
{
    // The fields are found by object name. Several values sit on a limit that validation still
    // accepts: an ID of four characters, a staff code length of 0 and a patient code length of 10.
    test::type(screen, "hospitalName", QStringLiteral("試験病院"));
    test::type(screen, "orvenId", QStringLiteral("AB12"));
    test::type(screen, "janisId", QStringLiteral("J0001"));
    test::type(screen, "searchLen", QStringLiteral("50"));
    test::type(screen, "userCdLen", QStringLiteral("0"));
    test::type(screen, "prefCdLen", QStringLiteral("10"));
}

// A file that cannot be opened gives an empty array. A missing safety copy therefore compares
// unequal to a data file that has content.
QByteArray bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The settings screen reading the previous generation's file as the SQLite file the tests write,
// since nothing here writes Access files.
class SqliteSourceSettingScreen final : public system_setting::SystemSettingScreen {
public:
    using SystemSettingScreen::SystemSettingScreen;

protected:
    // This is the one step that is replaced; the question, the file choice, the safety copy and
    // the messages remain those of the real screen. The caller owns the returned source.
    std::unique_ptr<system_setting::OldSource> openPreviousGenerationFile(const QString& path) const override
    {
        return std::make_unique<system_setting::OldSqliteSource>(path);
    }
};

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and again for each table
// row, so no test sees the data or prompts of another.
class SystemSettingScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensWithTheStoredSettings();
    void everythingFitsTheWindow();
    void saveMainPath();
    void useSwitchDisablesNameAndRequired();
    void validationRefusalWritesNothing();
    void relocationCancelled();
    void relocationEndsTheProgram();
    void serverChosenOnTheScreen();
    void lockClearingKeepsTheAdministratorsLogin();
    void inUseRefusal();
    void administratorClearsTheLockThatRefusesTheScreen();
    void withoutDataOnlyTheFolderCanChange();
    void returnStep();
    void importButtonWithTheDataDatabase();
    void importStopsWithoutChange_data();
    void importStopsWithoutChange();
    void importLeavesASafetyCopyFirst();

private:
    // Creates and shows the window for a user. It overwrites m_screen, so a window that is still
    // open must be deleted before a second call.
    system_setting::SystemSettingScreen* open(const QString& userId = kAdmin);
    // Another place that holds a copy of the data database.
    QString otherDataFolder();

    // Holds the program folder, the prompter and the menu that the window works with, so it has to
    // outlive the window.
    std::unique_ptr<test::WorkScreenFixture> m_work;
    // A QPointer becomes null when the window is destroyed, which lets tests wait for the close
    // and keeps cleanup() from deleting the window twice.
    QPointer<system_setting::SystemSettingScreen> m_screen;
    std::unique_ptr<QTemporaryDir> m_other;
};

void SystemSettingScreenTest::init()
{
    m_work = std::make_unique<test::WorkScreenFixture>(kNow);
    m_other = std::make_unique<QTemporaryDir>();
}

void SystemSettingScreenTest::cleanup()
{
    // The window goes first because it was built from what m_work supplies. Deleting is harmless
    // when the window has already gone, since the pointer is then null.
    delete m_screen;
    m_other.reset();
    m_work.reset();
}

system_setting::SystemSettingScreen* SystemSettingScreenTest::open(const QString& userId)
{
    m_screen =
        new system_setting::SystemSettingScreen(m_work->screenParams(userId), m_work->program().folder());
    m_screen->show();
    return m_screen;
}

QString SystemSettingScreenTest::otherDataFolder()
{
    // The returned path has no "/" at the end, so callers add it where the entry field needs one.
    // The data file is copied as it stands at the first call; later changes to the original do not
    // reach the copy.
    const QString folder = QDir::fromNativeSeparators(m_other->path());
    if (!QFile::exists(folder + u'/' + db::kDataFileName))
        QFile::copy(m_work->program().dataPath(), folder + u'/' + db::kDataFileName);
    return folder;
}

void SystemSettingScreenTest::opensWithTheStoredSettings()
{
    test::insertSurgery(*m_work->program().data(), {});
    // The second surgery needs its own ID beside the default one; together they give the "2件" in
    // the label.
    test::insertSurgery(*m_work->program().data(), {.opeId = QStringLiteral("250400002")});
    auto* screen = open();
    QCOMPARE(screen->size(), QSize(600, 430));
    // The workstation stores its folder in relative form, but the field shows the absolute path
    // with "/" at the end.
    QCOMPARE(test::child<QLineEdit>(screen, "dataFolder")->text(), m_work->program().folder().path() + u'/');
    QCOMPARE(test::child<QLabel>(screen, "surgeryCount")->text(), QStringLiteral("手術情報：2件"));
    QCOMPARE(test::child<QLineEdit>(screen, "searchLen")->text(),
             db::hospitalSetting(*m_work->program().data(), db::system_key::kSearchLen));
    // The installed items are switched off: their names and required flags wait for "使用".
    QVERIFY(!test::child<QCheckBox>(screen, "use111")->isChecked());
    QCOMPARE(test::child<QLineEdit>(screen, "name111")->text(), QStringLiteral("手術任意リスト１"));
    QVERIFY(!test::child<QLineEdit>(screen, "name111")->isEnabled());
    QVERIFY(!test::child<QCheckBox>(screen, "required111")->isEnabled());
    // Item 121 is of the kind without a required flag, so the box is not merely disabled: it does
    // not exist.
    QVERIFY(!screen->findChild<QCheckBox*>(QStringLiteral("required121")));
    QVERIFY(test::child<QPushButton>(screen, "clearLocks")->isVisible());
    QCOMPARE(m_work->prompter().log(), QStringList{});

    // The first window must be gone before open() reuses the pointer.
    delete m_screen;
    // For an ordinary user the button still exists and is only hidden; the lookup is dereferenced,
    // so leaving the button out would crash here.
    QVERIFY(!open(QStringLiteral("A01"))->findChild<QPushButton*>(QStringLiteral("clearLocks"))->isVisible());
}

// A fixed window: every widget whole inside it, no text squeezed below what it needs.
void SystemSettingScreenTest::everythingFitsTheWindow()
{
    auto* screen = open();
    const QRect window = screen->rect();
    // Covers labels, entry fields and buttons, where check boxes and radio buttons count as
    // buttons. Hidden widgets are skipped because the user does not see them, such as the lock
    // button for ordinary users.
    for (QWidget* widget : screen->findChildren<QWidget*>()) {
        if (!widget->isVisible() || (!qobject_cast<QLabel*>(widget) && !qobject_cast<QLineEdit*>(widget) &&
                                     !qobject_cast<QAbstractButton*>(widget)))
            continue;
        // A widget's position is relative to its parent, so widgets inside groups have to be
        // mapped to the window before the rectangles can be compared.
        const QRect inWindow(widget->mapTo(screen, QPoint(0, 0)), widget->size());
        QVERIFY2(window.contains(inWindow),
                 qPrintable(widget->objectName() + u' ' + widget->property("text").toString()));
        // The minimum size hint grows with the text and the font, so a label that became too long
        // for its place fails here. The message gives the object name and the text to identify the
        // widget.
        QVERIFY2(widget->width() >= widget->minimumSizeHint().width() &&
                     widget->height() >= widget->minimumSizeHint().height(),
                 qPrintable(widget->objectName() + u' ' + widget->property("text").toString()));
    }
}

void SystemSettingScreenTest::saveMainPath()
{
    test::insertSurgery(*m_work->program().data(), {});
    // Old IDs on the record make the later check meaningful: the save has to rewrite existing
    // surgeries as well as the settings.
    m_work->program().data()->exec(QStringLiteral("UPDATE T_OPE SET JANIS_ID = 'OLD01', ORVEN_ID = 'OLD'"));
    auto* screen = open();
    fillValidEntries(screen);
    // The switch comes first, because the name and the required flag stay disabled until the item
    // is in use.
    test::click(screen, "use131");
    test::type(screen, "name131", QStringLiteral("メモ"));
    test::click(screen, "required131");
    // One answer is enough: the confirmation asks, while the completion message only informs.
    m_work->prompter().answers = {true};
    test::click(screen, "update");

    QCOMPARE(m_work->prompter().log(),
             (QStringList{QStringLiteral("確認|入力情報を保存します。よろしいですか？"),
                          QStringLiteral("情報|登録が完了しました。")}));
    auto data = m_work->program().data();
    // The rows come back sorted by key and not in screen order. The values are those of
    // fillValidEntries(), so a value stored under the wrong key would show.
    QCOMPARE(rows(*data, QStringLiteral(
                             "SELECT SYS_KEY, SYS_VALUES FROM M_SYSTEM WHERE SYS_KBN = 1 ORDER BY SYS_KEY")),
             (QStringList{QStringLiteral("HOSPITAL_NAME|試験病院"), QStringLiteral("JANIS_CD|J0001"),
                          QStringLiteral("ORVEN_CD|AB12"), QStringLiteral("PREF_CD_LEN|10"),
                          QStringLiteral("SEARCH_LEN|50"), QStringLiteral("USER_CD_LEN|0")}));
    // STOP_FLG 0 means in use and POINT 1 means required, matching the two boxes clicked above.
    QCOMPARE(
        rows(*data, QStringLiteral(
                        "SELECT CODE_NAME, STOP_FLG, POINT FROM M_CODE WHERE KBN_CD = 100 AND CODE = '131'")),
        QStringList{QStringLiteral("メモ|0|1")});
    QCOMPARE(rows(*data, QStringLiteral("SELECT JANIS_ID, ORVEN_ID FROM T_OPE")),
             QStringList{QStringLiteral("J0001|AB12")});
    // The window closes only after the click has returned, so the test keeps the event loop
    // running until the pointer clears. The menu must be visible again afterwards.
    QTRY_VERIFY(!m_screen);
    QVERIFY(m_work->menu()->isVisible());
}

void SystemSettingScreenTest::useSwitchDisablesNameAndRequired()
{
    auto* screen = open();
    fillValidEntries(screen);
    // The first click switches the item on and the second, after the name is typed, off again.
    // Both states are checked, so the switch has to work in both directions.
    test::click(screen, "use211");
    QVERIFY(test::child<QLineEdit>(screen, "name211")->isEnabled());
    QVERIFY(test::child<QCheckBox>(screen, "required211")->isEnabled());
    // The name differs from the installed one. Finding it in the table later proves that a
    // disabled field is still saved.
    test::type(screen, "name211", QStringLiteral("起炎菌区分"));
    test::click(screen, "use211");
    QVERIFY(!test::child<QLineEdit>(screen, "name211")->isEnabled());
    QVERIFY(!test::child<QCheckBox>(screen, "required211")->isEnabled());

    m_work->prompter().answers = {true};
    test::click(screen, "update");
    // Switched off, the item keeps its name and required flag as shown.
    QCOMPARE(rows(*m_work->program().data(),
                  QStringLiteral(
                      "SELECT CODE_NAME, STOP_FLG, POINT FROM M_CODE WHERE KBN_CD = 100 AND CODE = '211'")),
             QStringList{QStringLiteral("起炎菌区分|1|0")});
}

void SystemSettingScreenTest::validationRefusalWritesNothing()
{
    auto* screen = open();
    fillValidEntries(screen);
    // The other entries are valid, so the page size of 0 is the only reason to refuse.
    test::type(screen, "searchLen", QStringLiteral("0"));
    // No answer is queued because none is needed: the refusal comes before the save question, and
    // the log holds just that one entry.
    test::click(screen, "update");
    QCOMPARE(m_work->prompter().log(),
             QStringList{QStringLiteral("入力エラー|手術検索表示件数を1以上で入力して下さい。")});
    // The valid name was typed into the window, so finding it in the database would mean that part
    // of the entries had been saved.
    QVERIFY(db::hospitalSetting(*m_work->program().data(), db::system_key::kHospitalName) !=
            QStringLiteral("試験病院"));
    QVERIFY(screen->isVisible());
}

void SystemSettingScreenTest::relocationCancelled()
{
    const QString other = otherDataFolder();
    auto* screen = open();
    // The prompter hands this out as the chosen folder. It has no "/" at the end, and the field
    // checked below shows that the screen adds one.
    m_work->prompter().files = {other};
    test::click(screen, "chooseDataFolder");
    QCOMPARE(test::child<QLineEdit>(screen, "dataFolder")->text(), other + u'/');
    m_work->prompter().answers = {false};
    test::click(screen, "update");
    // The first log entry is the folder choice itself and is skipped. The rest shows the order:
    // notice, question, then the message that nothing was updated.
    QCOMPARE(m_work->prompter().log().mid(1),
             (QStringList{
                 QStringLiteral("情報|データ格納先が更新されています。\n格納先以外の内容は反映されません。\n"
                                "再起動が必要なのでKOVRAを終了します。"),
                 QStringLiteral("確認|システムを終了します。よろしいですか？"),
                 QStringLiteral("エラー|データは更新されませんでした。")}));
    QCOMPARE(db::requirePcSetting(*m_work->program().workstation(), db::pc_key::kDbFileFolder),
             QStringLiteral(".\\"));
    QVERIFY(screen->isVisible());
}

void SystemSettingScreenTest::relocationEndsTheProgram()
{
    // The copy is made before the login is inserted, so each place receives its own single row for
    // A01 below.
    const QString other = otherDataFolder();
    test::insertLoginLock(*m_work->program().data(), QStringLiteral("A01"), QStringLiteral("甲"),
                          QStringLiteral("10.0.0.1"), kNow.addSecs(-3600));
    {
        // The connection lives in a block so that it is closed before the screen opens the same
        // file.
        db::Connection moved(other + u'/' + db::kDataFileName);
        test::insertLoginLock(moved, QStringLiteral("A01"), QStringLiteral("甲"), QStringLiteral("10.0.0.1"),
                              kNow.addSecs(-3600));
    }
    auto* screen = open(QStringLiteral("A01"));
    // The folder is typed here and not chosen, so the "/" that the screen would otherwise add is
    // part of the text.
    test::type(screen, "dataFolder", other + u'/');
    // This entry must be dropped, as the notice says that only the place is applied when it
    // changes. The check near the end looks for this very name in the old database.
    test::type(screen, "hospitalName", QStringLiteral("保存されない名前"));
    m_work->prompter().answers = {true};
    test::click(screen, "update");

    QCOMPARE(db::requirePcSetting(*m_work->program().workstation(), db::pc_key::kDbFileFolder), other + u'/');
    db::Connection moved(other + u'/' + db::kDataFileName);
    // The query gives 1 for a login with a logout time, so a single "1" shows that there is one
    // row and that it was stamped.
    QCOMPARE(rows(moved, QStringLiteral("SELECT LOGOUT_TIME IS NOT NULL FROM T_LOCK_LOGIN")),
             QStringList{QStringLiteral("1")});
    // The data database left behind no longer refuses this ID on the workstations still using it.
    QCOMPARE(
        rows(*m_work->program().data(), QStringLiteral("SELECT LOGOUT_TIME IS NOT NULL FROM T_LOCK_LOGIN")),
        QStringList{QStringLiteral("1")});
    QVERIFY(db::hospitalSetting(*m_work->program().data(), db::system_key::kHospitalName) !=
            QStringLiteral("保存されない名前"));
    // The settings window and the menu go; the program's event loop is told to end.
    QTRY_VERIFY(!m_screen);
    QTRY_VERIFY(!m_work->menu());
}

// "サーバー": a server that can't be reached is named and nothing changes; a good one is stored after the
// question, and the screen then shows it as the place in use.
void SystemSettingScreenTest::serverChosenOnTheScreen()
{
    if (!test::ServerDatabase::available() || test::ProgramFolderFixture::onServer())
        QSKIP("needs the test cluster, and a workstation on its file");
    test::ServerDatabase server;
    {
        db::Connection data(server.address());
        db::schema::fillDataDatabase(data, db::schema::DataContent::Installed);
    }
    // The address equals the good one except for the port, where no server is expected to listen.
    // The refusal then concerns the connection and not the form of the entry.
    db::ServerAddress silent = server.address();
    silent.port = 1;

    auto* screen = open();
    QVERIFY(test::child<QRadioButton>(screen, "folderChoice")->isChecked());
    test::click(screen, "serverChoice");
    // One entry field serves both kinds of place: with the server chosen it takes a connection
    // string, and the folder button has no use.
    QVERIFY(!test::child<QPushButton>(screen, "chooseDataFolder")->isEnabled());
    test::type(screen, "dataFolder", silent.connectionString());
    test::click(screen, "update");
    // Exactly one prompt, an error: the server is tried before the question, so the user is not
    // asked about a place that cannot be used.
    QCOMPARE(m_work->prompter().shown.size(), 1);
    QCOMPARE(m_work->prompter().shown.first().kind, QStringLiteral("error"));
    QVERIFY2(m_work->prompter().shown.first().text.contains(silent.displayName()),
             qPrintable(m_work->prompter().shown.first().text));
    QCOMPARE(db::findPcSetting(*m_work->program().workstation(), db::pc_key::kDbServer).value_or(QString()),
             QString());
    QVERIFY(screen->isVisible());

    // Emptied so that the checks below see only the second attempt.
    m_work->prompter().shown.clear();
    m_work->prompter().answers = {true};
    test::type(screen, "dataFolder", server.connectionString());
    test::click(screen, "update");
    // The question being the last entry shows that no error followed it.
    QCOMPARE(m_work->prompter().log().last(), QStringLiteral("確認|システムを終了します。よろしいですか？"));
    QCOMPARE(db::findPcSetting(*m_work->program().workstation(), db::pc_key::kDbServer),
             server.connectionString());
    QTRY_VERIFY(!m_screen);

    // The first fixture's program has ended by now, so a new one plays the next start. The server
    // has to be stored before the window opens, because the window shows the stored place.
    m_work = std::make_unique<test::WorkScreenFixture>(kNow);
    db::data_location::setServer(*m_work->program().workstation(), server.address());
    screen = open();
    QVERIFY(test::child<QRadioButton>(screen, "serverChoice")->isChecked());
    QCOMPARE(test::child<QLineEdit>(screen, "dataFolder")->text(), server.connectionString());
    QCOMPARE(test::child<QLabel>(screen, "serverName")->text(),
             QStringLiteral("接続先：") + server.address().displayName());
}

void SystemSettingScreenTest::lockClearingKeepsTheAdministratorsLogin()
{
    auto data = m_work->program().data();
    test::insertLoginLock(*data, QStringLiteral("A01"), QStringLiteral("甲"), QStringLiteral("10.0.0.1"),
                          kNow);
    test::insertLoginLock(*data, kAdmin, QStringLiteral("管理者"), QStringLiteral("10.0.0.9"), kNow);
    // Together with the logins this makes three locks, but the question counts two: the
    // administrator's own login is left out, while a record lock is listed even when it belongs to
    // the administrator.
    test::insertRecordLock(*data, kAdmin, QStringLiteral("管理者"), QStringLiteral("10.0.0.9"), 0);
    auto* screen = open();
    QVERIFY(test::child<QPushButton>(screen, "clearLocks")->isEnabled());

    // One question names every lock it will clear; "いいえ" clears nothing.
    const QString question = QStringLiteral(
        "確認|次の排他情報（2件）を削除します。\n"
        "手術データ操作中　管理者（system）　端末 other-host（10.0.0.9）　2025/01/01 00:00から\n"
        "ログイン　甲（A01）　端末 other-host（10.0.0.1）　2025/06/01 09:30から\n\n"
        "排他情報を強制的に削除しますか？");
    // No answer is queued, so the prompter declines. The log then holds the question alone, and
    // both logins are still there.
    test::click(screen, "clearLocks");
    QCOMPARE(m_work->prompter().log(), QStringList{question});
    QCOMPARE(rows(*data, QStringLiteral("SELECT count(*) FROM T_LOCK_LOGIN")),
             QStringList{QStringLiteral("2")});

    m_work->prompter().answers = {true};
    test::click(screen, "clearLocks");
    // The log goes on growing, so the declined question is skipped. The same text is expected
    // again because nothing was cleared in between.
    QCOMPARE(m_work->prompter().log().mid(1),
             (QStringList{question, QStringLiteral("情報|排他情報を2件削除しました。")}));
    // The administrator's login survives, so clearing the locks does not end the session it is
    // done from.
    QCOMPARE(rows(*data, QStringLiteral("SELECT USER_CODE FROM T_LOCK_LOGIN")), QStringList{kAdmin});
    QCOMPARE(rows(*data, QStringLiteral("SELECT count(*) FROM T_LOCK_NO")), QStringList{QStringLiteral("0")});
    QVERIFY(screen->isVisible());

    // Nothing left to clear: said so, nothing asked.
    test::click(screen, "clearLocks");
    // Three entries precede this one: the question asked twice and the completion message.
    QCOMPARE(m_work->prompter().log().mid(3),
             QStringList{QStringLiteral("情報|削除する排他情報はありません。")});
}

void SystemSettingScreenTest::inUseRefusal()
{
    auto data = m_work->program().data();
    test::insertRecordLock(*data, QStringLiteral("B01"), QStringLiteral("乙"), QStringLiteral("10.0.0.2"), 0);
    auto* screen = open(QStringLiteral("A01"));
    // The refusal appears on opening, before any click, and takes the name of the user from the
    // lock.
    QCOMPARE(m_work->prompter().log(),
             QStringList{QStringLiteral(
                 "エラー|[乙 ]さんが手術データを操作中のため、[システム設定]は現在使用できません」")});
    // The refused window stays open with the controls that change data or the place disabled. Only
    // the way back has to work, or the user could not leave.
    for (const char* control : {"chooseDataFolder", "update", "importVer3"})
        QVERIFY2(!test::child<QPushButton>(screen, control)->isEnabled(), control);
    QVERIFY(test::child<QPushButton>(screen, "returnButton")->isEnabled());
}

void SystemSettingScreenTest::administratorClearsTheLockThatRefusesTheScreen()
{
    // A workstation crashed with a record open: its lock refuses every bulk screen to everybody.
    auto data = m_work->program().data();
    test::insertRecordLock(*data, QStringLiteral("B01"), QStringLiteral("乙"), QStringLiteral("10.0.0.2"), 7);
    auto* screen = open();
    QCOMPARE(m_work->prompter().log().size(), 1);
    QVERIFY(!test::child<QPushButton>(screen, "update")->isEnabled());
    // This button is exempt from the refusal. Disabled like the rest, it could not remove the very
    // lock that blocks the screen.
    QVERIFY(test::child<QPushButton>(screen, "clearLocks")->isEnabled());

    m_work->prompter().answers = {true};
    test::click(screen, "clearLocks");
    // The first entry is the refusal shown on opening, so the comparison starts after it.
    QCOMPARE(m_work->prompter().log().mid(1),
             (QStringList{QStringLiteral("確認|次の排他情報（1件）を削除します。\n"
                                         "手術データ操作中　乙（B01）　端末 other-host（10.0.0.2）　"
                                         "2025/01/01 00:00から\n\n排他情報を強制的に削除しますか？"),
                          QStringLiteral("情報|排他情報を1件削除しました。")}));
    QCOMPARE(rows(*data, QStringLiteral("SELECT count(*) FROM T_LOCK_NO")), QStringList{QStringLiteral("0")});
}

void SystemSettingScreenTest::withoutDataOnlyTheFolderCanChange()
{
    // The file has to be gone before the window opens, because the fields are enabled or disabled
    // according to what is found then.
    QFile::remove(m_work->program().dataPath());
    auto* screen = open();
    QCOMPARE(m_work->prompter().log(), QStringList{});
    for (const char* field : {"hospitalName", "orvenId", "janisId", "userCdLen", "prefCdLen", "name111"})
        QVERIFY2(!test::child<QLineEdit>(screen, field)->isEnabled(), field);
    QVERIFY(test::child<QLineEdit>(screen, "searchLen")->isEnabled());
    QVERIFY(!test::child<QCheckBox>(screen, "use111")->isEnabled());
    // The installed data has this item switched off, so the tick is the window's own starting
    // state and not a stored value.
    QVERIFY(test::child<QCheckBox>(screen, "use111")->isChecked());
    QVERIFY(!test::child<QPushButton>(screen, "clearLocks")->isEnabled());
    QVERIFY(!test::child<QPushButton>(screen, "importVer3")->isEnabled());
    QVERIFY(test::child<QPushButton>(screen, "chooseDataFolder")->isEnabled());

    // The message concerns the data file and not an entry, so the place is checked before the
    // other fields.
    test::click(screen, "update");
    QCOMPARE(m_work->prompter().log(),
             QStringList{QStringLiteral("エラー|データ格納先に対象データファイルが存在しません。")});
    QVERIFY(screen->isVisible());
}

void SystemSettingScreenTest::returnStep()
{
    auto* screen = open();
    // The menu is hidden first; otherwise its being visible at the end would prove nothing about
    // the return step.
    m_work->menu()->hide();
    m_work->prompter().answers = {true};
    test::click(screen, "returnButton");
    QCOMPARE(m_work->prompter().log(),
             QStringList{QStringLiteral("確認|メニューへ戻ります。よろしいですか？")});
    QTRY_VERIFY(!m_screen);
    QVERIFY(m_work->menu()->isVisible());
}

void SystemSettingScreenTest::importButtonWithTheDataDatabase()
{
    // The import is offered to the administrator and to an ordinary user alike, unlike the
    // clearing of locks.
    QVERIFY(test::child<QPushButton>(open(), "importVer3")->isEnabled());
    delete m_screen;
    QVERIFY(test::child<QPushButton>(open(QStringLiteral("A01")), "importVer3")->isEnabled());
}

void SystemSettingScreenTest::importStopsWithoutChange_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("chosenName"); // empty: the dialog is cancelled
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("shown"); // "%1" stands for the chosen path

    const QString question = QStringLiteral("確認|登録情報が上書きされますが、実行しますか？");
    // The file dialog is logged by its title with no text after the bar.
    const QString dialog = QStringLiteral("ﾌｧｲﾙ選択|");
    const QString notChosen = QStringLiteral("エラー|対象ファイルを選択して下さい。");
    QTest::newRow("declined") << false << QString() << QByteArray() << QStringList{question};
    QTest::newRow("dialog cancelled")
        << true << QString() << QByteArray() << QStringList{question, dialog, notChosen};
    // The name alone leads to the refusal, with the same message as for no choice at all.
    QTest::newRow("another file name") << true << QStringLiteral("VER3_DB.mdb") << QByteArray("x")
                                       << QStringList{question, dialog, notChosen};
    // The expected name gets the file past the first check, so here the content decides. The
    // message names the path, which is known only at run time.
    QTest::newRow("text file with the old name")
        << true << QStringLiteral("RIVAZUVE_DB.mdb") << QByteArray("患者コード,患者名\n")
        << QStringList{question, dialog,
                       QStringLiteral("エラー|「%1」は Access のデータベースではありません。")};
}

// Nothing is overwritten and the screen stays, ready for another choice.
void SystemSettingScreenTest::importStopsWithoutChange()
{
    QFETCH(bool, confirmed);
    QFETCH(QString, chosenName);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, shown);

    test::insertSurgery(*m_work->program().data(), {});
    const QStringList before = importedRecords(*m_work->program().data());
    QString chosen;
    // A row without a name leaves the path empty, which the prompter hands back as a cancelled
    // dialog.
    if (!chosenName.isEmpty()) {
        chosen = QDir::fromNativeSeparators(m_other->filePath(chosenName));
        QFile file(chosen);
        // Both the opening and the full length written are checked. The file is closed at the end
        // of the block, so the content is on disk before the screen reads it.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    }
    auto* screen = open();
    m_work->prompter().answers = {confirmed};
    // Queued for each row, though the declined one stops before the dialog and leaves it unused.
    m_work->prompter().files = {chosen};
    test::click(screen, "importVer3");

    shown.replaceInStrings(QStringLiteral("%1"), chosen);
    QCOMPARE(m_work->prompter().log(), shown);
    QCOMPARE(importedRecords(*m_work->program().data()), before);
    QVERIFY(!screen->failed());
    QVERIFY(screen->isVisible());
}

// "Ver3からのデータ取込" replaces every surgery record: a copy of the data database as it was is left
// beside it first, as the command line leaves one.
void SystemSettingScreenTest::importLeavesASafetyCopyFirst()
{
    // Number 50 is not among the imported records. Its absence from the final list 1, 2, 3 shows
    // that the surgeries were replaced and not added to.
    test::insertSurgery(*m_work->program().data(), {.opeNo = 50});
    const QString oldFile = test::writePreviousGenerationFile(
        QDir::fromNativeSeparators(m_other->filePath(QStringLiteral("RIVAZUVE_DB.mdb"))));
    // open() would create the real screen, so the derived one is stored in m_screen directly;
    // cleanup() deletes it in the same way.
    m_screen = new SqliteSourceSettingScreen(m_work->screenParams(), m_work->program().folder());
    m_screen->show();
    const QString dataPath = m_work->program().dataPath();
    // Read after the window has opened and just before the import, so it is the state that the
    // safety copy must match byte for byte.
    const QByteArray before = bytes(dataPath);
    m_work->prompter().answers = {true};
    m_work->prompter().files = {oldFile};
    // Has to exist before the click, because it notes which progress band is visible as each
    // prompt appears.
    const test::ProgressWatch watch(m_work->prompter());
    // The import runs to its end within this click, the completion message included.
    test::click(m_screen, "importVer3");
    // The progress window comes after the file choice and goes after the completion message.
    QCOMPARE(watch.bands, (QStringList{QString(), QString(), QStringLiteral("Ver3からのデータ取込")}));
    QCOMPARE(test::visibleProgressBand(), QString());

    QCOMPARE(
        m_work->prompter().log(),
        (QStringList{QStringLiteral("確認|登録情報が上書きされますが、実行しますか？"),
                     QStringLiteral("ﾌｧｲﾙ選択|"), QStringLiteral("情報|Ver3のデータ取込が完了しました。")}));
    // The copy lies beside the data file and is named after kNow: 2025-06-01 09:30:05 gives
    // 20250601_093005.
    const QString copy = QFileInfo(dataPath).absolutePath() + QStringLiteral("/20250601_093005.dmp");
    QCOMPARE(bytes(copy), before);
    QCOMPARE(rows(*m_work->program().data(), QStringLiteral("SELECT OPE_NO FROM T_OPE ORDER BY OPE_NO")),
             (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

// Widgets need a full QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(SystemSettingScreenTest)
#include "tst_system_setting_screen.moc"
