/*
 * Covers the steps common to screens: reading and writing a window position, refusing work while
 * others hold records, and what happens when a handler or a constructor throws. Small screen
 * classes throw on purpose, and the tests watch the message box, the parent's visibility and the
 * database. The screens that fail on a key press are made with new, because a failed screen is
 * deleted by the common code and not by the test.
 */
#include "db/DbError.h"
#include "db/Dialect.h"
#include "libs/common/InUseRefusal.h"
#include "libs/common/Screen.h"
#include "libs/common/WindowPosition.h"
#include "support/ProgramFolderFixture.h"
#include "support/ScriptedPrompter.h"

#include <QPushButton>
#include <QtTest>

using namespace kovra;

namespace {
// Shared by all the screens here, as their look plays no part in the tests.
const common::ScreenFrame kFrame{QSize(425, 300), QStringLiteral("病棟マスタ保守"),
                                 QStringLiteral("前画面へ戻ります。よろしいですか？"),
                                 common::Answers::OkCancel};

// The frame of a screen and nothing in it: what the tests of the common screen steps need.
class BareScreen : public common::Screen {
public:
    using Screen::Screen;
};

// A screen whose key handler fails, as a handler meeting a broken database would.
class KeyFailingScreen : public BareScreen {
public:
    using BareScreen::BareScreen;

protected:
    void keyPressEvent(QKeyEvent*) override { throw std::runtime_error("key handler failed"); }
};
// A screen whose key handler fails in the middle of a write.
class FailingWriteScreen : public BareScreen {
public:
    using BareScreen::BareScreen;

protected:
    // Leaves a transaction open: nothing here commits or rolls back, so the row and the lock last
    // until the failure step lets go of them.
    void keyPressEvent(QKeyEvent*) override
    {
        for (const QString& statement : db::dialect::beginWrite(data().engine()))
            data().exec(statement);
        data().exec(QStringLiteral("INSERT INTO M_PREF (PREF_CD) VALUES ('1')"));
        throw std::runtime_error("write failed");
    }
};
// A screen whose building fails, as one meeting an unreadable database would.
class FailingToOpenScreen : public BareScreen {
public:
    explicit FailingToOpenScreen(const common::ScreenParams& params)
        : BareScreen(params, kFrame)
    {
        throw std::runtime_error("cannot build");
    }
};
} // namespace

class ScreenTest : public QObject {
    Q_OBJECT

private slots:
    void positionText_data();
    void positionText();
    void inUseRefusalDisablesControls();
    void failingKeyHandlerRunsFailureStep();
    void failureBoxWaitsWithTheDatabaseReleased();
    void failureWhileOpening_data();
    void failureWhileOpening();
};

void ScreenTest::positionText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("written");

    QTest::newRow("origin") << "+0+0" << QPoint(0, 0) << "+0+0";
    QTest::newRow("plain") << "+120+80" << QPoint(120, 80) << "+120+80";
    // The sign takes the place of the separator: -8+40 is x = -8, y = 40.
    QTest::newRow("left of the screen") << "-8+40" << QPoint(-8, 40) << "-8+40";
    // Text that cannot be read counts as the origin, so it is written back as +0+0 and not as it
    // was.
    QTest::newRow("unreadable") << "120x80" << QPoint(0, 0) << "+0+0";
}

void ScreenTest::positionText()
{
    QFETCH(QString, text);
    QFETCH(QPoint, position);
    QFETCH(QString, written);
    QCOMPARE(common::parsePosition(text), position);
    QCOMPARE(common::positionText(position), written);
}

void ScreenTest::inUseRefusalDisablesControls()
{
    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    // B02 goes in before A01 and is named first, so the names are not sorted by user code. U01 is
    // the user asking, whose own lock is left out of the message.
    test::insertRecordLock(*data, QStringLiteral("B02"), QStringLiteral("乙川"), QStringLiteral("10.0.0.9"),
                           0);
    test::insertRecordLock(*data, QStringLiteral("A01"), QStringLiteral("甲野"), QStringLiteral("10.0.0.5"),
                           12);
    test::insertRecordLock(*data, QStringLiteral("U01"), QStringLiteral("本人"), QStringLiteral("10.0.0.5"),
                           13);
    test::ScriptedPrompter prompter;
    BareScreen screen(common::ScreenParams{.connectionString = fixture.connectionString()}, kFrame);
    // Declared after the screen, the buttons are destroyed first and leave it; the other way round
    // the screen would delete them as its children.
    QPushButton add(&screen);
    QPushButton remove(&screen);

    QVERIFY(common::refuseWhileInUse(*data, QStringLiteral("U01"), QStringLiteral("病棟マスタ保守"),
                                     {&add, &remove}));
    QCOMPARE(
        prompter.log(),
        QStringList{QStringLiteral(
            "エラー|[乙川 甲野 ]さんが手術データを操作中のため、[病棟マスタ保守]は現在使用できません」")});
    QVERIFY(!add.isEnabled());
    QVERIFY(!remove.isEnabled());

    // Only the user's own lock remains, which is no reason to refuse. A new button is needed
    // because the first two are already disabled.
    data->exec(QStringLiteral("DELETE FROM T_LOCK_NO WHERE USER_CODE <> 'U01'"));
    QPushButton other(&screen);
    QVERIFY(
        !common::refuseWhileInUse(*data, QStringLiteral("U01"), QStringLiteral("病棟マスタ保守"), {&other}));
    QVERIFY(other.isEnabled());
}

void ScreenTest::failingKeyHandlerRunsFailureStep()
{
    test::ProgramFolderFixture fixture;
    test::ScriptedPrompter prompter;
    QWidget parent;
    auto* screen = new KeyFailingScreen(
        common::ScreenParams{.connectionString = fixture.connectionString(), .parent = &parent}, kFrame);
    screen->show();
    QPointer<KeyFailingScreen> watch(screen);

    QTest::keyClick(screen, Qt::Key_A);
    QCOMPARE(prompter.log(),
             QStringList{QStringLiteral("入力エラー|エラーが発生しました。\nkey handler failed")});
    // The test never showed the parent, so the failure step must have.
    QVERIFY(parent.isVisible());
    // The deletion may come only once events are processed, so the check waits for it.
    QTRY_VERIFY(watch.isNull());
}

// While the failure box waits for the user, other workstations can write and the half-done write
// is gone.
void ScreenTest::failureBoxWaitsWithTheDatabaseReleased()
{
    test::ProgramFolderFixture fixture;
    test::ScriptedPrompter prompter;
    const std::unique_ptr<db::Connection> connection = db::Connection::open(fixture.connectionString(), 200);
    db::Connection& other = *connection;
    // Stays -1 if the other connection cannot write.
    int patientsWhileShown = -1;
    prompter.whileShown = [&](const test::ScriptedPrompter::Shown&) {
        try {
            other.write([&] { other.exec(QStringLiteral("INSERT INTO M_PREF (PREF_CD) VALUES ('2')")); });
            patientsWhileShown = other.scalar(QStringLiteral("SELECT count(*) FROM M_PREF")).toInt();
        } catch (const db::DbError&) {
            // still locked by the failed screen
        }
    };
    QWidget parent;
    auto* screen = new FailingWriteScreen(
        common::ScreenParams{.connectionString = fixture.connectionString(), .parent = &parent}, kFrame);
    screen->show();

    QTest::keyClick(screen, Qt::Key_A);
    QCOMPARE(prompter.log(), QStringList{QStringLiteral("入力エラー|エラーが発生しました。\nwrite failed")});
    // The 1 is the other connection's row alone: a kept half-done row would make it 2, a lock
    // still held -1.
    QCOMPARE(patientsWhileShown, 1);
}

void ScreenTest::failureWhileOpening_data()
{
    QTest::addColumn<bool>("asModalChild");
    QTest::newRow("from the menu") << false;
    QTest::newRow("as a modal child") << true;
}

// The parent comes back, unless the screen was a modal child: then its owner simply stays.
void ScreenTest::failureWhileOpening()
{
    QFETCH(bool, asModalChild);
    test::ScriptedPrompter prompter;
    QWidget menu;
    QWidget owner;
    const common::ScreenParams params{.owner = asModalChild ? &owner : nullptr, .parent = &menu};

    // The exception ends inside openScreen, and the caller gets null in place of a screen.
    QCOMPARE(common::openScreen<FailingToOpenScreen>(params), nullptr);
    QCOMPARE(prompter.log(), QStringList{QStringLiteral("入力エラー|エラーが発生しました。\ncannot build")});
    // Neither widget was shown here, so a visible menu was brought back by openScreen.
    QCOMPARE(menu.isVisible(), !asModalChild);
}

QTEST_MAIN(ScreenTest)
#include "tst_screen.moc"
