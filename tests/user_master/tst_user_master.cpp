/*
 * Drives the staff master screen through its widgets and compares the outcome with what the
 * database holds. Qt Test runs init before each test function and data row, which leaves U0001 as
 * the logged-in user, D0001 as the member under edit and D0002 as someone no longer enrolled. A
 * typical test opens the screen, opens its dialog for a key, types into named fields, queues an
 * answer in the scripted prompter and clicks a named button. The prompter's log, the list keys and
 * the tables then show what happened. Answers are queued before the click that raises the
 * question.
 */
#include "db/Passwords.h"
#include "libs/user_master/UserMasterScreen.h"
#include "master/MasterDriver.h"
#include "master/MasterScreenFixture.h"
#include "support/ProgramFolderFixture.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTableView>

using namespace kovra;
using namespace kovra::test;
using namespace kovra::test::master_driver;

namespace {
// The staff row inserted by init and the login handed over by openScreen share this ID; the tests
// about the user's own row depend on the two being equal.
const QString kUser = QStringLiteral("U0001");
// Each text is both a column of M_USER and the object name of its check box, so the same list
// serves the widget lookups.
const QStringList kPermissions =
    texts({"AUTHORITY_INPUT", "AUTHORITY_STATICTICS", "AUTHORITY_EXPORT", "AUTHORITY_MASTER"});
} // namespace

// The staff master's own rules: permissions stored inverted, the user's own row, passwords kept
// as hashes only, and an ID or name change carried into surgery records and login locks.
class UserMasterTest : public QObject, public test::MasterScreenFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listShowsEnrolledStaff();
    void newMemberStartsGrantedAndEnrolled();
    void changeKeepsOrReplacesPassword_data();
    void changeKeepsOrReplacesPassword();
    void ownMasterPermissionCannotBeWithdrawn_data();
    void ownMasterPermissionCannotBeWithdrawn();
    void renameFollowsIntoRecordsAndLoginLocks_data();
    void renameFollowsIntoRecordsAndLoginLocks();
    void deletingOneselfIsRefused();
    void missingIdLengthEndsTheScreen();

private:
    user_master::UserMasterScreen* openScreen();
    // Yields null when no check box has that object name. The callers use the result at once, so
    // the name has to match an existing box exactly.
    QCheckBox* box(QWidget* dialog, const QString& name) { return dialog->findChild<QCheckBox*>(name); }
    QString storedHash(const QString& id);
};

void UserMasterTest::init()
{
    startFixture();
    test::insertStaff(*m_data,
                      {.id = kUser, .name = QStringLiteral("管理 花子"), .job = QStringLiteral("事務")});
    // Stored as a real hash of "old", so that a save with an empty password field can be shown to
    // leave "old" working.
    test::insertStaff(*m_data, {.id = QStringLiteral("D0001"),
                                .name = QStringLiteral("高橋 一郎"),
                                .storedPassword = db::passwords::hash(QStringLiteral("old"))});
    // Enrolment is ended by the separate UPDATE below. This row is what tells the filtered list
    // from the unfiltered one.
    test::insertStaff(*m_data, {.id = QStringLiteral("D0002"), .name = QStringLiteral("退職 医師")});
    m_data->exec(QStringLiteral("UPDATE M_USER SET ENROLLMENT = 0 WHERE USER_ID = 'D0002'"));
    // Two records with the same doctor, so the rename test can tell an update of all of them from
    // one that stops after the first.
    test::insertSurgery(*m_data, {.doctor = QStringLiteral("D0001"), .opeId = QStringLiteral("250400001")});
    test::insertSurgery(*m_data, {.doctor = QStringLiteral("D0001"), .opeId = QStringLiteral("250400002")});
    // The lock holds the ID and the name side by side; the rename test reads both back.
    test::insertLoginLock(*m_data, QStringLiteral("D0001"), QStringLiteral("高橋 一郎"),
                          QStringLiteral("10.0.0.7"), QDateTime(QDate(2026, 5, 1), QTime(8, 0)));
}

void UserMasterTest::cleanup()
{
    endFixture();
}

// The menu is passed as parent and is expected to be visible again once the screen has ended. The
// caller does not own the returned screen: it can be destroyed while a test still runs, as in
// missingIdLengthEndsTheScreen.
user_master::UserMasterScreen* UserMasterTest::openScreen()
{
    return user_master::main({.connectionString = m_fixture->connectionString(),
                              .userId = kUser,
                              .userName = QStringLiteral("管理 花子"),
                              .parent = &m_menu});
}

// Reads the column straight from the table, because the dialog shows an empty text where the
// stored password would be.
QString UserMasterTest::storedHash(const QString& id)
{
    return m_data->scalar(QStringLiteral("SELECT PASS_WORD FROM M_USER WHERE USER_ID = ?"), {id}).toString();
}

void UserMasterTest::listShowsEnrolledStaff()
{
    auto* screen = openScreen();
    QCOMPARE(screen->size(), QSize(1227, 380));
    QCOMPARE(keys(*screen), texts({"D0001", "U0001"})); // neither former staff nor "system"
    const QStringList headings = screen->listModel()->list().headings;
    QCOMPARE(headings.mid(0, 4), texts({"職員CD", "職員名", "職員名カナ", "職種"}));
    QVERIFY(headings.contains(QStringLiteral("在籍")));
    // The headings are joined into one string, so a heading that merely contains the word fails
    // too, not just an exact match.
    QVERIFY(!headings.join(QString()).contains(QStringLiteral("パスワード")));
    // 12 per character of the heading, wider where the heading or the values need more: a name is
    // shown whole, not cut to its first character.
    QTableView* view = screen->listView();
    // 職員CD has four characters, 4 x 12 = 48; 職員名カナ below has five, hence 60.
    QVERIFY(view->columnWidth(0) >= 48);
    QVERIFY(view->columnWidth(2) >= 60);
    // Measured with the view's own font, so the comparison holds whichever font the test machine
    // provides.
    const QFontMetrics metrics = view->fontMetrics();
    QVERIFY(view->columnWidth(1) > metrics.horizontalAdvance(QStringLiteral("高橋 一郎")));
    QVERIFY(view->columnWidth(1) > metrics.horizontalAdvance(QStringLiteral("職員名")));

    // With the filter off and the job narrowed to 医師, D0002 comes in and U0001, whose job is 事務,
    // drops out. D0001 and D0002 get their job from insertStaff's default, so changing that
    // default breaks this search.
    screen->findChild<QCheckBox*>(QStringLiteral("filterBox"))->setChecked(false);
    type(screen, QStringLiteral("search_職種"), QStringLiteral("医師"));
    click(screen, QStringLiteral("searchButton"));
    QCOMPARE(keys(*screen), texts({"D0001", "D0002"}));
    QVERIFY(m_prompter->shown.isEmpty());
}

void UserMasterTest::newMemberStartsGrantedAndEnrolled()
{
    auto* screen = openScreen();
    // An empty key opens the dialog for a new member instead of an existing row.
    master::MasterDialog* dialog = openFor(*screen, QString());
    QCOMPARE(dialog->size(), QSize(630, 288));
    for (const QString& name : kPermissions + QStringList{QStringLiteral("ENROLLMENT")}) {
        QVERIFY2(box(dialog, name)->isChecked(), qPrintable(name));
        QVERIFY(box(dialog, name)->isEnabled());
        // The stored-value label stays empty although the box is ticked: there is no row yet, and
        // the tick is just the starting value.
        QCOMPARE(stored(dialog, name), QString());
    }
    // NoEcho hides even the number of characters typed.
    QCOMPARE(entry(dialog, QStringLiteral("PASS_WORD"))->echoMode(), QLineEdit::NoEcho);

    type(dialog, QStringLiteral("USER_ID"), QStringLiteral("N0001"));
    type(dialog, QStringLiteral("PASS_WORD"), QStringLiteral("secret"));
    m_prompter->answers = {true};
    click(dialog, QStringLiteral("saveButton"));
    QCOMPARE(m_prompter->log(), texts({"確認|職員CD［N0001］を追加します。よろしいですか?"}));

    QSqlQuery row =
        m_data->exec(QStringLiteral("SELECT AUTHORITY_INPUT, AUTHORITY_STATICTICS, AUTHORITY_EXPORT, "
                                    "AUTHORITY_MASTER, ENROLLMENT, USER_NAME FROM M_USER WHERE USER_ID = ?"),
                     {QStringLiteral("N0001")});
    QVERIFY(row.next());
    for (int flag = 0; flag < 4; ++flag)
        QCOMPARE(row.value(flag).toInt(), 0); // ticked grants: the flag stores no
    // ENROLLMENT is stored straight, 1 for ticked, which is why the loop over the inverted flags
    // stops before index 4.
    QCOMPARE(row.value(4).toInt(), 1);
    // toString gives an empty text for NULL as well, so the check passes for either way of storing
    // a missing name.
    QCOMPARE(row.value(5).toString(), QString()); // a member may have no name
    const QString hash = storedHash(QStringLiteral("N0001"));
    // The first check looks at the form of the stored text, the second at whether it belongs to
    // the password typed above.
    QVERIFY(db::passwords::isHash(hash));
    QVERIFY(db::passwords::matches(hash, QStringLiteral("secret")));
}

void UserMasterTest::changeKeepsOrReplacesPassword_data()
{
    QTest::addColumn<QString>("password");
    // The password that must fit the stored hash after the save.
    QTest::addColumn<QString>("opens");
    QTest::newRow("left empty keeps") << ""
                                      << "old";
    QTest::newRow("entered replaces") << "new-pass"
                                      << "new-pass";
}

void UserMasterTest::changeKeepsOrReplacesPassword()
{
    QFETCH(QString, password);
    QFETCH(QString, opens);
    // Taken before the save, so the hash text itself can be compared, not just whether a password
    // fits.
    const QString before = storedHash(QStringLiteral("D0001"));
    auto* screen = openScreen();
    master::MasterDialog* dialog = openFor(*screen, QStringLiteral("D0001"));
    QCOMPARE(stored(dialog, QStringLiteral("PASS_WORD")), QString());
    QCOMPARE(entry(dialog, QStringLiteral("PASS_WORD"))->text(), QString());
    // The same save also withdraws a permission and ends the enrolment. An unchanged hash
    // therefore comes from an update that really wrote the row, not from a save with nothing to
    // do.
    box(dialog, QStringLiteral("AUTHORITY_INPUT"))->setChecked(false);
    box(dialog, QStringLiteral("ENROLLMENT"))->setChecked(false);
    type(dialog, QStringLiteral("PASS_WORD"), password);
    m_prompter->answers = {true};
    click(dialog, QStringLiteral("saveButton"));
    QVERIFY(!openDialog());

    const QString after = storedHash(QStringLiteral("D0001"));
    QVERIFY(db::passwords::matches(after, opens));
    // Checks both directions: an empty field must leave the hash identical, an entered password
    // must change it.
    QCOMPARE(after == before, password.isEmpty());
    // The member is no longer enrolled, so the list hides him; unticked, he shows again.
    QCOMPARE(keys(*screen), QStringList{kUser});
    screen->findChild<QCheckBox*>(QStringLiteral("filterBox"))->setChecked(false);
    click(screen, QStringLiteral("searchButton"));
    dialog = openFor(*screen, QStringLiteral("D0001"));
    QCOMPARE(stored(dialog, QStringLiteral("AUTHORITY_INPUT")), QStringLiteral("権限なし"));
    // AUTHORITY_EXPORT was not touched, so it shows that withdrawing one permission leaves another
    // as it was.
    QCOMPARE(stored(dialog, QStringLiteral("AUTHORITY_EXPORT")), QStringLiteral("権限あり"));
    QCOMPARE(stored(dialog, QStringLiteral("ENROLLMENT")), QStringLiteral("在籍なし"));
    QVERIFY(!box(dialog, QStringLiteral("AUTHORITY_INPUT"))->isChecked());
}

void UserMasterTest::ownMasterPermissionCannotBeWithdrawn_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("masterBoxUsable");
    QTest::newRow("own row") << kUser << false;
    QTest::newRow("another member") << "D0001" << true;
}

void UserMasterTest::ownMasterPermissionCannotBeWithdrawn()
{
    QFETCH(QString, key);
    QFETCH(bool, masterBoxUsable);
    auto* screen = openScreen();
    master::MasterDialog* dialog = openFor(*screen, key);
    // The expected state is "enabled" except for AUTHORITY_MASTER on the own row: with U0001 three
    // boxes are usable and one is not, with D0001 all four are.
    for (const QString& name : kPermissions)
        QCOMPARE(box(dialog, name)->isEnabled(),
                 name != QLatin1String("AUTHORITY_MASTER") || masterBoxUsable);
    // The restriction covers that one permission; the rest of the own row stays editable.
    QVERIFY(entry(dialog, QStringLiteral("USER_NAME"))->isEnabled());
}

void UserMasterTest::renameFollowsIntoRecordsAndLoginLocks_data()
{
    QTest::addColumn<QString>("newId");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("newKana");
    QTest::addColumn<QString>("recordsOf"); // OPE_DOCTOR of both surgery records afterwards
    QTest::addColumn<QString>("lockUser");
    QTest::addColumn<QString>("lockName");

    // The name stays the same here, yet the stale name in the lock is expected to be replaced: a
    // new ID alone rewrites both columns of the lock.
    QTest::newRow("ID changed") << "D0009"
                                << "高橋 一郎"
                                << ""
                                << "D0009"
                                << "D0009"
                                << "高橋 一郎";
    QTest::newRow("name changed") << "D0001"
                                  << "髙橋 一郎"
                                  << ""
                                  << "D0001"
                                  << "D0001"
                                  << "髙橋 一郎";
    QTest::newRow("both changed") << "D0009"
                                  << "髙橋 一郎"
                                  << ""
                                  << "D0009"
                                  << "D0009"
                                  << "髙橋 一郎";
    // Neither ID nor name changes, so the lock must keep its stale name. This is the row that
    // shows the locks are left alone.
    QTest::newRow("reading only") << "D0001"
                                  << "高橋 一郎"
                                  << "タカハシ"
                                  << "D0001"
                                  << "D0001"
                                  << "旧姓 一郎";
}

void UserMasterTest::renameFollowsIntoRecordsAndLoginLocks()
{
    QFETCH(QString, newId);
    QFETCH(QString, newName);
    QFETCH(QString, newKana);
    QFETCH(QString, recordsOf);
    QFETCH(QString, lockUser);
    QFETCH(QString, lockName);
    // A lock whose name went stale shows whether the locks were rewritten.
    m_data->exec(QStringLiteral("UPDATE T_LOCK_LOGIN SET HOST_LOGIN_NAME = '旧姓 一郎'"));

    auto* screen = openScreen();
    master::MasterDialog* dialog = openFor(*screen, QStringLiteral("D0001"));
    // All three fields are typed in each row, even with the value they already hold. What counts
    // is whether the value differs, not whether the field was edited.
    type(dialog, QStringLiteral("USER_ID"), newId);
    type(dialog, QStringLiteral("USER_NAME"), newName);
    type(dialog, QStringLiteral("USER_KANA"), newKana);
    m_prompter->answers = {true};
    click(dialog, QStringLiteral("saveButton"));
    // The same question is expected in all four rows, including those that keep the ID.
    QCOMPARE(m_prompter->log(),
             QStringList{
                 QStringLiteral("確認|職員CD［D0001］を更新します。\n【手術情報】に含まれる職員CDの情報を全て"
                                "更新しますが、よろしいですか。")});

    QCOMPARE(m_data->scalar(QStringLiteral("SELECT count(*) FROM T_OPE WHERE OPE_DOCTOR = ?"), {recordsOf})
                 .toInt(),
             2);
    QSqlQuery lock = m_data->exec(QStringLiteral("SELECT USER_CODE, HOST_LOGIN_NAME FROM T_LOCK_LOGIN"));
    QVERIFY(lock.next());
    QCOMPARE(lock.value(0).toString(), lockUser);
    QCOMPARE(lock.value(1).toString(), lockName);
    // Both D0001 and D0009 sort ahead of U0001, so the new ID comes first in the refreshed list.
    QCOMPARE(keys(*screen), (QStringList{newId, kUser}));
}

void UserMasterTest::deletingOneselfIsRefused()
{
    auto* screen = openScreen();
    select(*screen, kUser);
    // No answer is queued, since the refusal comes as an error in place of the delete question.
    click(screen, QStringLiteral("deleteButton"));
    QCOMPARE(m_prompter->log(), texts({"エラー|ログイン者自身は削除できません。"}));
    QCOMPARE(m_data->scalar(QStringLiteral("SELECT count(*) FROM M_USER WHERE USER_ID = ?"), {kUser}).toInt(),
             1);
}

void UserMasterTest::missingIdLengthEndsTheScreen()
{
    // Removed before the screen opens; the dialog still opens, and the missing setting shows at
    // the save.
    m_data->exec(QStringLiteral("DELETE FROM M_SYSTEM WHERE SYS_KEY = 'USER_CD_LEN'"));
    // QPointer turns null by itself when the screen is destroyed; a plain pointer would dangle and
    // could not be tested below.
    QPointer<user_master::UserMasterScreen> screen = openScreen();
    master::MasterDialog* dialog = openFor(*screen, QString());
    type(dialog, QStringLiteral("USER_ID"), QStringLiteral("N0001"));
    click(dialog, QStringLiteral("saveButton"));

    QCOMPARE(m_prompter->shown.size(), 1);
    QCOMPARE(m_prompter->shown.first().title, QStringLiteral("入力エラー"));
    // Only the fixed opening is compared; the detail after the line break is left open.
    QVERIFY(m_prompter->shown.first().text.startsWith(QStringLiteral("エラーが発生しました。\n")));
    // Keeps the event loop running until the screen is gone, as its destruction need not be
    // finished when the click returns.
    QTRY_VERIFY(screen.isNull());
    QVERIFY(m_menu.isVisible());
    QCOMPARE(m_data->scalar(QStringLiteral("SELECT count(*) FROM M_USER WHERE USER_ID = 'N0001'")).toInt(),
             0);
}

// The test class is declared in this source file, so its moc output has to be included here, after
// the class, for the meta-object code to be built.
QTEST_MAIN(UserMasterTest)
#include "tst_user_master.moc"
