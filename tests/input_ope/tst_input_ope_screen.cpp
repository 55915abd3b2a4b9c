/*
 * Drives the operation entry screen as a user would: it types, chooses, clicks and tabs, then
 * checks the form, the message boxes and the database. For every test init() sets up a program
 * folder with master data, a scripted prompter, a menu window and a fixed clock, and open() starts
 * the screen through its normal entry point. Opening takes a lock row for user D001, which has to
 * last until the screen is left, so several tests count it. Answers must be queued in the prompter
 * before the click that asks for them. Reads go through fresh connections, so they see only what
 * the screen has really committed.
 */
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/Passwords.h"
#include "db/Sql.h"
#include "libs/common/Clock.h"
#include "libs/common/CodeCombo.h"
#include "libs/common/DateField.h"
#include "libs/input_ope/InputOpeScreen.h"
#include "libs/patient_master/PatientAddDialog.h"
#include "support/ProgramFolderFixture.h"
#include "support/ScreenDriver.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSqlRecord>
#include <QWheelEvent>
#include <QtTest>

using namespace kovra;
using kovra::test::child;
using kovra::test::click;
using kovra::test::enterDate;

namespace {

// The time the screens take for the present; the save test expects it again, to the second, in
// INPUT_DATE.
const QDateTime kNow(QDate(2026, 4, 15), QTime(14, 5, 0));

// W02 is closed for new records, so an empty form must not offer it. The patient was born on
// 1960-05-01, one month after the operation date typed in the tests, which puts the age just below
// a birthday.
void seed(db::Connection& data)
{
    test::insertWard(data, QStringLiteral("W01"), QStringLiteral("3階東病棟"));
    test::insertWard(data, QStringLiteral("W02"), QStringLiteral("閉鎖病棟"), false, 2);
    test::insertStaff(data, {.id = QStringLiteral("D001"), .name = QStringLiteral("外科 太郎")});
    test::insertPatient(data, QStringLiteral("0000000001"), QStringLiteral("山田 花子"), QDate(1960, 5, 1),
                        QStringLiteral("F"));
    test::insertPathogen(data, QStringLiteral("V01"), QStringLiteral("黄色ブドウ球菌"), 1);
    test::insertPathogen(data, QStringLiteral("V02"), QStringLiteral("大腸菌"), 2);
}

// Chooses an entry as the user does: the drop-down changes and reports the choice.
void choose(QWidget* screen, const char* combo, const QString& code)
{
    // The code is the item data of an entry. setCurrentIndex() does not emit activated(), which Qt
    // reserves for a choice by the user, so the helper emits it for screen code that listens to
    // that signal. A failing QVERIFY2 leaves only this helper and not the test that called it, but
    // the test is still marked as failed.
    auto* box = child<common::CodeCombo>(screen, combo);
    const int index = box->findData(code);
    QVERIFY2(index >= 0, combo);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Makes the screen the active window, so that focus and Tab work as for the user.
void activate(QWidget* screen)
{
    // Activation is granted by the window system some time after the request, so the helper waits
    // for it. Before that, setFocus() would not yet make the widget the application's focus
    // widget.
    screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(screen));
}

// The screen marks required entries by the colour of their labels, so the tests read the palette
// to learn whether an entry is required.
QColor background(QWidget* label)
{
    return label->palette().color(QPalette::Window);
}

// Everything the form shows: every line's text and every drop-down's choice, in widget order.
QStringList shownEntries(QWidget* screen)
{
    QStringList entries;
    // The search also goes into nested widgets, so the line edits inside date fields are included.
    // Object names are put in front to show which entry changed when two lists differ.
    for (QLineEdit* line : screen->findChildren<QLineEdit*>())
        entries << line->objectName() + u'=' + line->text();
    for (QComboBox* combo : screen->findChildren<QComboBox*>())
        entries << combo->objectName() + u'=' + combo->currentText();
    return entries;
}

// The declared length of each VARCHAR column of T_OPE, as the schema script creates it.
QHash<QString, int> opeColumnLengths()
{
    QFile schema(QStringLiteral(":/kovra/sql/data_schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("schema script not found");
    const QString script = QString::fromUtf8(schema.readAll());
    // Cuts out one statement, from its CREATE TABLE to the first ");" after it. Columns of the
    // same name in later tables could otherwise replace the lengths of this one.
    const qsizetype start = script.indexOf(QStringLiteral("CREATE TABLE T_OPE"));
    const QString table = script.mid(start, script.indexOf(QStringLiteral(");"), start) - start);
    QHash<QString, int> lengths;
    // Multiline mode lets ^ match at every line of the script. A line such as "NAME VARCHAR(20),"
    // yields NAME and 20; columns of other types are skipped.
    static const QRegularExpression column(QStringLiteral(R"(^\s*(\w+)\s+VARCHAR\((\d+)\))"),
                                           QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& match : column.globalMatch(table))
        lengths.insert(match.captured(1), match.captured(2).toInt());
    return lengths;
}

// Makes the screens' connections give up quickly when another connection holds the database.
class ShortBusyWait {
public:
    // The value is in milliseconds. The default is global, so the destructor has to put the former
    // one back for the tests that follow.
    ShortBusyWait() { db::Connection::setDefaultBusyTimeout(300); }
    ~ShortBusyWait() { db::Connection::setDefaultBusyTimeout(m_previous); }

private:
    // Initialized before the constructor body runs, so it catches the old default before that is
    // replaced by 300.
    int m_previous = db::Connection::defaultBusyTimeout();
};

// QtTest calls init() and cleanup() around each test and each data row, so a row never sees the
// windows, locks or records of the one before.
class InputOpeScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newRecordTypedAndSaved();
    void storedRecordWithMissingWard();
    void infectionSectionFollowsDateAndSpecimen();
    void stomaFollowsProcedure();
    void robotBoundary_data();
    void robotBoundary();
    void cancelInBothModes();
    void wheelOverUnfocusedDropDownIsIgnored();
    void returnStepRemovesLock();
    void addPatientOpensDialogOverTheScreen();
    void definitionDocumentOpens();
    void freeItemsFollowTheirDefinitions();
    void busyDatabaseKeepsTheForm_data();
    void busyDatabaseKeepsTheForm();
    void editedPatientIdForgetsShownPatient();
    void savingChecksThePatientOfTheTypedId();
    void typedInfectionDateOpensSectionAtOnce();
    void tabFromDischargeDateReachesOperationDate();
    void textEntriesTakeNoMoreThanTheirColumn_data();
    void textEntriesTakeNoMoreThanTheirColumn();
    void definitionDocumentWithoutProgramIsNamed();
    void siteDefinitionShowsWhole_data();
    void siteDefinitionShowsWhole();

private:
    // Without arguments this opens the form for a new record, which has number "0".
    input_ope::InputOpeScreen* open(const QString& recordNo = QStringLiteral("0"),
                                    const QString& recordId = {});
    static input_ope::InputOpeScreen* shown();
    void fillValidRecord(input_ope::InputOpeScreen* screen);
    QVariantMap storedRow(qint64 opeNo);
    int locksOfD001();

    std::unique_ptr<test::ProgramFolderFixture> m_fixture;
    std::unique_ptr<test::ScriptedPrompter> m_prompter;
    std::unique_ptr<QWidget> m_menu;
    // Declared before m_useClock, which refers to it, so that it is destroyed after it.
    common::FixedClock m_clock{kNow};
    std::unique_ptr<common::ScopedClock> m_useClock;
};

// The clock is replaced last, once fixture, prompter and menu are in place.
void InputOpeScreenTest::init()
{
    m_fixture = std::make_unique<test::ProgramFolderFixture>();
    seed(*m_fixture->data());
    m_prompter = std::make_unique<test::ScriptedPrompter>();
    m_menu = std::make_unique<QWidget>();
    m_useClock = std::make_unique<common::ScopedClock>(m_clock);
}

// Windows go first, because open screens still depend on the clock, the menu, the prompter and the
// database. The rest follows in the reverse order of init().
void InputOpeScreenTest::cleanup()
{
    test::deleteWindows(m_menu.get());
    m_useClock.reset();
    m_menu.reset();
    m_prompter.reset();
    m_fixture.reset();
}

// Goes through input_ope::main(), so the steps around the window, such as taking the lock, are
// tested too. The result is null if no screen came up.
input_ope::InputOpeScreen* InputOpeScreenTest::open(const QString& recordNo, const QString& recordId)
{
    input_ope::main({m_fixture->connectionString(), QStringLiteral("D001"), QStringLiteral("外科 太郎"),
                     recordNo, recordId, QStringLiteral("+10+20"), nullptr, m_menu.get()});
    return shown();
}

// Null once the screen has closed; tests use this to tell whether a step left the form open.
input_ope::InputOpeScreen* InputOpeScreenTest::shown()
{
    return test::visibleWindow<input_ope::InputOpeScreen>();
}

// Fills what a complete record without infection needs. The order counts: the ID and the operation
// date come before the patient is selected, so that the age can be worked out, and the procedure
// comes before the stoma, because that entry is open only for procedures that allow it.
void InputOpeScreenTest::fillValidRecord(input_ope::InputOpeScreen* screen)
{
    QTest::keyClicks(child<QLineEdit>(screen, "prefCd"), QStringLiteral("0000000001"));
    enterDate(screen, "opeDate", QStringLiteral("2026/04/01"));
    click(screen, "selectPatient");
    choose(screen, "ward", QStringLiteral("W01"));
    // Typed with full-width digits, as a Japanese input method gives them; the saved record must
    // hold the number 135.
    child<QLineEdit>(screen, "opeTime")->setText(QStringLiteral("１３５"));
    choose(screen, "doctor", QStringLiteral("D001"));
    choose(screen, "procedure", QStringLiteral("COLO"));
    choose(screen, "wound", QStringLiteral("2"));
    choose(screen, "asa", QStringLiteral("3"));
    choose(screen, "emergency", QStringLiteral("0"));
    choose(screen, "endoscope", QStringLiteral("1"));
    choose(screen, "robot", QStringLiteral("0"));
    choose(screen, "implant", QStringLiteral("0"));
    choose(screen, "stoma", QStringLiteral("1"));
}

// Returns an empty map if there is no such record; checks for filled values then fail on the
// missing entries. A new connection is used, so an uncommitted change of the screen would not be
// seen.
QVariantMap InputOpeScreenTest::storedRow(qint64 opeNo)
{
    auto data = m_fixture->data();
    QSqlQuery query = data->exec(QStringLiteral("SELECT * FROM T_OPE WHERE OPE_NO = ?"), {opeNo});
    QVariantMap row;
    if (query.next()) {
        for (int i = 0; i < query.record().count(); ++i)
            row.insert(db::sql::columnName(query.record(), i), query.value(i));
    }
    return row;
}

// One row is expected while a screen is open and none after it has been left.
int InputOpeScreenTest::locksOfD001()
{
    return m_fixture->data()
        ->scalar(QStringLiteral("SELECT count(*) FROM T_LOCK_NO WHERE USER_CODE = 'D001'"))
        .toInt();
}

// Follows a new record from the empty form to the stored row, with a single confirmation on the
// way.
void InputOpeScreenTest::newRecordTypedAndSaved()
{
    auto* screen = open();
    QVERIFY(screen);
    QCOMPARE(screen->size(), QSize(1024, 650));
    QCOMPARE(screen->get_top_position(), QStringLiteral("+10+20"));
    // The lock exists from the moment of opening, even though there is no stored record yet.
    QCOMPARE(locksOfD001(), 1);
    QVERIFY(!child<QPushButton>(screen, "deleteButton")->isEnabled());
    // A ward closed for new records is not offered.
    QCOMPARE(child<common::CodeCombo>(screen, "ward")->findData(QStringLiteral("W02")), -1);

    fillValidRecord(screen);
    QCOMPARE(child<QLineEdit>(screen, "patientName")->text(), QStringLiteral("山田 花子"));
    // Born on 1960-05-01 and operated on 2026-04-01, the patient is 65: the 66th birthday is still
    // a month away.
    QCOMPARE(child<QLineEdit>(screen, "age")->text(), QStringLiteral("65歳"));
    QCOMPARE(child<QLineEdit>(screen, "sex")->text(), QStringLiteral("女性"));
    QVERIFY(child<QPlainTextEdit>(screen, "woundDefinition")
                ->toPlainText()
                .startsWith(QStringLiteral("クラスⅡ")));
    // Filling in valid values must not raise a message box.
    QVERIFY(m_prompter->shown.isEmpty());

    // One answer is enough, because the completion message asks nothing.
    m_prompter->answers = {true};
    click(screen, "saveButton");
    QCOMPARE(m_prompter->log(), (QStringList{QStringLiteral("確認|入力情報を保存します。よろしいですか？"),
                                             QStringLiteral("情報|登録が完了しました。")}));
    // The screen goes away through the event loop, so the check is repeated until that has
    // happened.
    QTRY_VERIFY(!shown());
    QVERIFY(m_menu->isVisible());
    QCOMPARE(locksOfD001(), 0);

    // The database is new for this test, so the first saved operation has number 1.
    const QVariantMap row = storedRow(1);
    QCOMPARE(row.value(QStringLiteral("PREF_CD")).toString(), QStringLiteral("0000000001"));
    QCOMPARE(row.value(QStringLiteral("OPE_TIME")).toInt(), 135);
    // The time is stored twice, as a total and split up: 135 minutes are 2 hours and 15 minutes.
    QCOMPARE(row.value(QStringLiteral("OPE_H")).toInt(), 2);
    QCOMPARE(row.value(QStringLiteral("OPE_M")).toInt(), 15);
    QCOMPARE(row.value(QStringLiteral("WOUND_CONTAMINATION")).toString(), QStringLiteral("2"));
    QCOMPARE(row.value(QStringLiteral("COLOSTOMY")).toString(), QStringLiteral("1"));
    // No infection date was entered, so the record is marked as having no infection.
    QCOMPARE(row.value(QStringLiteral("SSI")).toInt(), 0);
    // Made up of the year and month, 2604, and a five-digit counter that starts at 1.
    QCOMPARE(row.value(QStringLiteral("OPE_ID")).toString(), QStringLiteral("260400001"));
    QCOMPARE(row.value(QStringLiteral("INPUT_DATE")).toString(), QStringLiteral("2026-04-15 14:05:00"));
}

// W99 is not in the ward table. The record must open all the same, with a message and a blank
// ward, so that the user can correct it.
void InputOpeScreenTest::storedRecordWithMissingWard()
{
    const qint64 opeNo = test::insertSurgery(*m_fixture->data(), {.prefCd = QStringLiteral("0000000001"),
                                                                  .wardCd = QStringLiteral("W99"),
                                                                  .opeDate = QDate(2025, 6, 3),
                                                                  .opeCd = QStringLiteral("APPY"),
                                                                  .doctor = QStringLiteral("D001"),
                                                                  .opeId = QStringLiteral("250600004")});
    // Fills the other required codes, so that the ward is the only thing reported. The stoma may
    // stay empty for an appendix operation, and the robot entry is not required for an operation
    // before 2026.
    m_fixture->data()->exec(
        QStringLiteral("UPDATE T_OPE SET WOUND_CONTAMINATION = '1', ASA = '2', EMERGENCY = '0', "
                       "ENDOSCOPE = '0', BURIED = '0', COLOSTOMY = '' WHERE OPE_NO = ?"),
        {opeNo});
    auto* screen = open(QString::number(opeNo), QStringLiteral("250600004"));
    QVERIFY(screen);

    QCOMPARE(m_prompter->log(), QStringList{QStringLiteral("データエラー|病棟が正しくありません。")});
    // Index 0 is the blank entry: the unknown code is not replaced by some other ward.
    QCOMPARE(child<common::CodeCombo>(screen, "ward")->currentIndex(), 0);
    QCOMPARE(child<common::CodeCombo>(screen, "procedure")->currentCode(), QStringLiteral("APPY"));
    QCOMPARE(child<common::DateField>(screen, "opeDate")->text(), QStringLiteral("2025/06/03"));
    QCOMPARE(child<QLineEdit>(screen, "opeTime")->text(), QStringLiteral("90"));
    QCOMPARE(child<QLineEdit>(screen, "patientName")->text(), QStringLiteral("山田 花子"));
    // The patient of a stored record is fixed, so both the ID and the button for adding a patient
    // are closed, while deleting is now possible.
    QVERIFY(!child<QLineEdit>(screen, "prefCd")->isEnabled());
    QVERIFY(!child<QPushButton>(screen, "addPatientButton")->isEnabled());
    QVERIFY(child<QPushButton>(screen, "deleteButton")->isEnabled());
    // The lock row carries the number of the opened record, which ties the lock to this one
    // operation.
    QCOMPARE(m_fixture->data()
                 ->scalar(QStringLiteral("SELECT OPE_NO FROM T_LOCK_NO WHERE USER_CODE = 'D001'"))
                 .toLongLong(),
             opeNo);
}

// Walks through the chain of dependent entries: the date opens site and specimen, and a specimen
// other than "0" opens the pathogens. Closing a step has to empty what depends on it.
void InputOpeScreenTest::infectionSectionFollowsDateAndSpecimen()
{
    auto* screen = open();
    auto* site = child<common::CodeCombo>(screen, "site");
    auto* specimen = child<common::CodeCombo>(screen, "specimen");
    auto* pathogen1 = child<common::CodeCombo>(screen, "pathogen1");
    auto* date = child<common::DateField>(screen, "ssiDate");
    // The date is the way into the section, so it must be open while the entries behind it are
    // still closed.
    QVERIFY(date->isEnabled());
    QVERIFY(!site->isEnabled());
    QVERIFY(!specimen->isEnabled());

    // A day picked in the calendar switches the section on.
    date->calendar()->setSelectedDate(QDate(2026, 4, 10));
    // Selecting a date from code does not emit clicked(), which Qt sends only for the mouse, so
    // the signal is given by hand.
    emit date->calendar()->clicked(QDate(2026, 4, 10));
    QCOMPARE(date->text(), QStringLiteral("2026/04/10"));
    QVERIFY(site->isEnabled());
    QVERIFY(specimen->isEnabled());
    // The date alone is not enough for the pathogens; they wait for a specimen.
    QVERIFY(!pathogen1->isEnabled());

    choose(screen, "site", QStringLiteral("SIP"));
    QVERIFY(!child<QLineEdit>(screen, "siteClass")->text().isEmpty());
    choose(screen, "specimen", QStringLiteral("1"));
    QVERIFY(pathogen1->isEnabled());
    choose(screen, "pathogen1", QStringLiteral("V01"));

    // Specimen "0": no culture, so no pathogens.
    choose(screen, "specimen", QStringLiteral("0"));
    // The pathogen chosen before is cleared as well as closed, so it cannot be saved unseen.
    QCOMPARE(pathogen1->currentIndex(), 0);
    QVERIFY(!pathogen1->isEnabled());
    choose(screen, "specimen", QStringLiteral("2"));
    QVERIFY(pathogen1->isEnabled());
    // Opening the entry again does not bring back V01; the user has to choose anew.
    QCOMPARE(pathogen1->currentIndex(), 0);

    // Leaving the filled date field changes nothing; emptying it empties the section without a question.
    emit date->focusLeft();
    QCOMPARE(site->currentCode(), QStringLiteral("SIP"));
    enterDate(screen, "ssiDate", QString());
    QCOMPARE(site->currentIndex(), 0);
    QCOMPARE(specimen->currentIndex(), 0);
    QVERIFY(!site->isEnabled());
    // With the site gone, its definition box returns to the hint it shows before a choice.
    QCOMPARE(child<QPlainTextEdit>(screen, "siteName")->toPlainText(),
             QStringLiteral("感染部位を選択すると説明が表示されます。"));
    QVERIFY(m_prompter->shown.isEmpty());
}

// COLO allows a stoma and APPY does not. Changing to APPY must clear the earlier choice, and
// returning to COLO must open the entry blank.
void InputOpeScreenTest::stomaFollowsProcedure()
{
    auto* screen = open();
    auto* stoma = child<common::CodeCombo>(screen, "stoma");
    choose(screen, "procedure", QStringLiteral("COLO"));
    choose(screen, "stoma", QStringLiteral("1"));
    choose(screen, "procedure", QStringLiteral("APPY"));
    QCOMPARE(stoma->currentIndex(), 0);
    QVERIFY(!stoma->isEnabled());
    QCOMPARE(child<QLineEdit>(screen, "procedureName")->text(), QStringLiteral("虫垂の手術"));
    choose(screen, "procedure", QStringLiteral("COLO"));
    QVERIFY(stoma->isEnabled());
    QCOMPARE(stoma->currentIndex(), 0);
}

// The robot entry becomes required on 2026/01/01, so the rows stand on both sides of that day. The
// last one has a month and a day of one digit, which must be understood as a date too.
void InputOpeScreenTest::robotBoundary_data()
{
    QTest::addColumn<QString>("opeDate");
    QTest::addColumn<bool>("required");
    QTest::newRow("2025/12/31") << "2025/12/31" << false;
    QTest::newRow("2026/01/01") << "2026/01/01" << true;
    QTest::newRow("2026/1/2") << "2026/1/2" << true;
}

void InputOpeScreenTest::robotBoundary()
{
    QFETCH(QString, opeDate);
    QFETCH(bool, required);
    auto* screen = open();
    enterDate(screen, "opeDate", opeDate);
    // The darker colour marks a required entry, the lighter one an optional one.
    QCOMPARE(background(child<QLabel>(screen, "robotLabel")),
             required ? QColor(0xDB, 0xA9, 0x01) : QColor(0xF3, 0xE2, 0xA9));
}

// Cancelling empties a new form but takes a stored record back to its saved values. In both cases
// it asks first.
void InputOpeScreenTest::cancelInBothModes()
{
    auto* screen = open();
    QTest::keyClicks(child<QLineEdit>(screen, "prefCd"), QStringLiteral("0000000001"));
    enterDate(screen, "ssiDate", QStringLiteral("2026/04/02"));
    m_prompter->answers = {false};
    click(screen, "cancelButton");
    // Answering No leaves the form as typed.
    QCOMPARE(child<QLineEdit>(screen, "prefCd")->text(), QStringLiteral("0000000001"));
    m_prompter->answers = {true};
    click(screen, "cancelButton");
    QVERIFY(child<QLineEdit>(screen, "prefCd")->text().isEmpty());
    QVERIFY(child<common::DateField>(screen, "ssiDate")->text().isEmpty());
    // The section closes again together with its date.
    QVERIFY(!child<common::CodeCombo>(screen, "site")->isEnabled());
    QCOMPARE(m_prompter->log(),
             QStringList(2, QStringLiteral("確認|入力内容をクリアします。よろしいですか？")));
    // Removed at once, so that open() below finds the second screen and not this one.
    delete screen;

    const qint64 opeNo = test::insertSurgery(
        *m_fixture->data(), {.prefCd = QStringLiteral("0000000001"), .wardCd = QStringLiteral("W01")});
    // Drops the two questions already checked, so that the log starts afresh for the stored
    // record.
    m_prompter->shown.clear();
    auto* stored = open(QString::number(opeNo), QStringLiteral("250400001"));
    auto* time = child<QLineEdit>(stored, "opeTime");
    time->setText(QStringLiteral("45"));
    m_prompter->answers = {true};
    click(stored, "cancelButton");
    // Back to the stored 90 minutes; neither the typed 45 nor an empty field may remain.
    QCOMPARE(time->text(), QStringLiteral("90"));
    QCOMPARE(child<QLineEdit>(stored, "patientName")->text(), QStringLiteral("山田 花子"));
}

// Scrolling the form with the pointer over a drop-down must not change its value unnoticed.
void InputOpeScreenTest::wheelOverUnfocusedDropDownIsIgnored()
{
    auto* screen = open();
    auto* ward = child<common::CodeCombo>(screen, "ward");
    QVERIFY(!ward->hasFocus());
    // A delta of -120 is one notch downwards, which would normally move a drop-down to its next
    // entry. sendEvent() delivers it directly, wherever the real pointer is.
    QWheelEvent wheel(QPointF(5, 5), ward->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(ward, &wheel);
    QCOMPARE(ward->currentIndex(), 0);
}

// The lock has to survive a refused return and go with an accepted one; otherwise the record would
// be unprotected while still open, or stay locked afterwards.
void InputOpeScreenTest::returnStepRemovesLock()
{
    auto* screen = open();
    QCOMPARE(locksOfD001(), 1);
    // Two clicks use the two answers in order: No keeps the screen open, Yes closes it.
    m_prompter->answers = {false, true};
    click(screen, "returnButton");
    QCOMPARE(shown(), screen);
    QCOMPARE(locksOfD001(), 1);
    click(screen, "returnButton");
    QTRY_VERIFY(!shown());
    QCOMPARE(locksOfD001(), 0);
    QVERIFY(m_menu->isVisible());
    QCOMPARE(m_prompter->log(), QStringList(2, QStringLiteral("確認|メニューへ戻ります。よろしいですか？")));
}

void InputOpeScreenTest::addPatientOpensDialogOverTheScreen()
{
    auto* screen = open();
    // Moves the screen away from its opening position +10+20, so that the dialog's position shows
    // whether it follows the screen's present place.
    screen->move(30, 40);
    click(screen, "addPatientButton");
    // The dialog is found as a child of the screen. The click has already returned although the
    // dialog is modal, so it is opened without blocking the test.
    auto* dialog = screen->findChild<patient_master::PatientAddDialog*>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->pos(), QPoint(30, 40));
    // Closing the dialog must leave the entry screen open beneath it.
    dialog->close();
    QCOMPARE(shown(), screen);
}

// The prompter records the document instead of starting a program for it; its path is kept as the
// title of the entry.
void InputOpeScreenTest::definitionDocumentOpens()
{
    auto* screen = open();
    click(screen, "definitionButton");
    QCOMPARE(m_prompter->shown.size(), 1);
    QCOMPARE(m_prompter->shown.first().kind, QStringLiteral("document"));
    QVERIFY(m_prompter->shown.first().title.endsWith(QStringLiteral("/files/SSI定義.htm")));
    QCOMPARE(shown(), screen);
}

// Three kinds of items are switched on, under labels that occur nowhere else, to compare how their
// POINT value affects the label colour.
void InputOpeScreenTest::freeItemsFollowTheirDefinitions()
{
    {
        auto data = m_fixture->data();
        // Switches off all free items first, so the test does not depend on which ones are
        // installed as active. The block around these statements releases the connection before
        // the screen opens.
        data->exec(QStringLiteral("UPDATE M_CODE SET STOP_FLG = 1 WHERE KBN_CD = 100"));
        data->exec(QStringLiteral("UPDATE M_CODE SET STOP_FLG = 0, POINT = 1, CODE_NAME = '麻酔方法' "
                                  "WHERE KBN_CD = 100 AND CODE = '111'"));
        data->exec(QStringLiteral("UPDATE M_CODE SET STOP_FLG = 0, POINT = 1, CODE_NAME = '再投与' "
                                  "WHERE KBN_CD = 100 AND CODE = '121'"));
        data->exec(QStringLiteral("UPDATE M_CODE SET STOP_FLG = 0, POINT = 0, CODE_NAME = '備考' "
                                  "WHERE KBN_CD = 100 AND CODE = '131'"));
    }
    auto* screen = open();
    // Finds a label by its text and returns null if there is none. The cast gives both return
    // statements the same type, which the lambda's deduced return type demands.
    const auto labelOf = [screen](const QString& text) {
        for (QLabel* label : screen->findChildren<QLabel*>()) {
            if (label->text() == text)
                return label;
        }
        return static_cast<QLabel*>(nullptr);
    };
    QVERIFY(screen->findChild<common::CodeCombo*>(QStringLiteral("free111")));
    // Items that are switched off are not merely hidden or disabled: no widget is created for
    // them.
    QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("free112")));
    QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("free211")));
    // Item 111 is a list with POINT 1 and therefore required.
    QCOMPARE(background(labelOf(QStringLiteral("麻酔方法"))), QColor(0xDB, 0xA9, 0x01));
    // A check box is never required, whatever its definition says.
    QCOMPARE(background(labelOf(QStringLiteral("再投与"))), QColor(0xF3, 0xE2, 0xA9));
    // POINT 0 leaves the text entry optional although it is in use.
    QCOMPARE(background(labelOf(QStringLiteral("備考"))), QColor(0xF3, 0xE2, 0xA9));
}

// Saving starts with no operation and ends with one; deleting starts with one and ends with none.
// The message has to name the button to press again, so each row has its own.
void InputOpeScreenTest::busyDatabaseKeepsTheForm_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("done");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("save")
        << false << "saveButton"
        << "他の端末がデータを更新しているため、保存できませんでした。\n入力内容はそのままです。"
           "しばらくしてからもう一度「更新」を押してください。"
        << "登録が完了しました。" << 1;
    QTest::newRow("delete")
        << true << "deleteButton"
        << "他の端末がデータを更新しているため、削除できませんでした。\n入力内容はそのままです。"
           "しばらくしてからもう一度「削除」を押してください。"
        << "削除が完了しました。" << 0;
}

// Simulates a second workstation that holds the database during a save or a delete. The first
// attempt must fail without changing the form, the record or the lock, and the second must
// succeed.
void InputOpeScreenTest::busyDatabaseKeepsTheForm()
{
    QFETCH(bool, stored);
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(QString, done);
    QFETCH(int, rowsAfter);
    // Stands before open(), so that the short wait is in force when the screen makes its
    // connections. Without it each failing attempt would last for the normal waiting time.
    const ShortBusyWait shortWait;
    input_ope::InputOpeScreen* screen = nullptr;
    if (stored) {
        const qint64 opeNo = test::insertSurgery(*m_fixture->data(), {});
        screen = open(QString::number(opeNo), QStringLiteral("250400001"));
    } else {
        screen = open();
        fillValidRecord(screen);
    }
    QVERIFY(screen);
    // Snapshot of the form, compared again after the failed attempt to show that no entry was
    // lost.
    const QStringList before = shownEntries(screen);
    const auto rows = [this] {
        return m_fixture->data()->scalar(QStringLiteral("SELECT count(*) FROM T_OPE")).toInt();
    };
    const int rowsBefore = rows();

    // Another workstation is writing and keeps the database.
    auto other = m_fixture->data();
    // The statements that start a write transaction depend on the database engine. The transaction
    // stays open on this connection until the ROLLBACK below, so the screen cannot write in the
    // meantime.
    for (const QString& statement : db::dialect::beginWrite(other->engine()))
        other->exec(statement);
    m_prompter->shown.clear();
    m_prompter->answers = {true};
    click(screen, button);
    // One confirmation and one error; the completion message must not follow.
    QCOMPARE(m_prompter->shown.size(), 2);
    QCOMPARE(m_prompter->shown.last().kind, QStringLiteral("error"));
    QCOMPARE(m_prompter->log().last(), QStringLiteral("エラー|") + message);
    QCOMPARE(shown(), screen);
    QCOMPARE(shownEntries(screen), before);
    // Releases the database without having changed anything, so any difference in the row count
    // would come from the screen.
    other->exec(QStringLiteral("ROLLBACK"));
    QCOMPARE(rows(), rowsBefore);
    // The record stays locked for this user, who is still working on it.
    QCOMPARE(locksOfD001(), 1);

    // Once the other workstation is done, pressing again does the work, once.
    m_prompter->shown.clear();
    // The earlier answer was used up by the failed attempt, so the question needs a new one.
    m_prompter->answers = {true};
    click(screen, button);
    QCOMPARE(m_prompter->log().last(), QStringLiteral("情報|") + done);
    QTRY_VERIFY(!shown());
    // Exactly one record more or less: the failed attempt must not have left work behind that is
    // now done twice.
    QCOMPARE(rows(), rowsAfter);
    QCOMPARE(locksOfD001(), 0);
}

// The patient details belong to the ID they were looked up for. As soon as the ID changes they
// have to vanish, and they come back only after a new lookup.
void InputOpeScreenTest::editedPatientIdForgetsShownPatient()
{
    // This ID differs from the seeded one in its last digit only, so a Backspace and a "2" lead
    // from one patient to the other.
    test::insertPatient(*m_fixture->data(), QStringLiteral("0000000002"), QStringLiteral("佐藤 一郎"),
                        QDate(1950, 1, 10), QStringLiteral("M"));
    auto* screen = open();
    auto* id = child<QLineEdit>(screen, "prefCd");
    enterDate(screen, "opeDate", QStringLiteral("2026/04/01"));
    QTest::keyClicks(id, QStringLiteral("0000000001"));
    click(screen, "selectPatient");
    QCOMPARE(child<QLineEdit>(screen, "patientName")->text(), QStringLiteral("山田 花子"));

    // Typing over the ID: the details shown no longer belong to it.
    QTest::keyClick(id, Qt::Key_Backspace);
    QTest::keyClicks(id, QStringLiteral("2"));
    for (const char* field : {"patientName", "patientKana", "birthDate", "age", "sex"})
        QVERIFY2(child<QLineEdit>(screen, field)->text().isEmpty(), field);

    // Leaving the field looks the new patient up.
    emit id->editingFinished();
    QCOMPARE(child<QLineEdit>(screen, "patientName")->text(), QStringLiteral("佐藤 一郎"));
    QCOMPARE(child<QLineEdit>(screen, "birthDate")->text(), QStringLiteral("1950/01/10"));
    // Born on 1950-01-10, so the birthday in 2026 has already passed on the operation date of
    // 2026-04-01: 76.
    QCOMPARE(child<QLineEdit>(screen, "age")->text(), QStringLiteral("76歳"));
    QCOMPARE(child<QLineEdit>(screen, "sex")->text(), QStringLiteral("男性"));
    QVERIFY(m_prompter->shown.isEmpty());
}

// Saves straight after the ID was changed, without leaving the field, so no lookup has taken place
// yet. Saving has to do it itself before it checks the procedure against the sex.
void InputOpeScreenTest::savingChecksThePatientOfTheTypedId()
{
    test::insertPatient(*m_fixture->data(), QStringLiteral("0000000002"), QStringLiteral("佐藤 一郎"),
                        QDate(1950, 1, 10), QStringLiteral("M"));
    auto* screen = open();
    fillValidRecord(screen);
    choose(screen, "procedure", QStringLiteral("CSEC"));
    QCOMPARE(child<QLineEdit>(screen, "sex")->text(), QStringLiteral("女性"));

    // The ID now names a man; the caesarean section must be checked against him, not against the
    // woman whose details were on screen.
    auto* id = child<QLineEdit>(screen, "prefCd");
    QTest::keyClick(id, Qt::Key_Backspace);
    QTest::keyClicks(id, QStringLiteral("2"));
    // The answer is ready but must stay unused: the log holds only the error, so the check comes
    // before the question whether to save.
    m_prompter->answers = {true};
    click(screen, "saveButton");
    QCOMPARE(m_prompter->log(), QStringList{QStringLiteral("入力エラー|術式コードと性別に矛盾があります。")});
    QCOMPARE(shown(), screen);
    QCOMPARE(m_fixture->data()->scalar(QStringLiteral("SELECT count(*) FROM T_OPE")).toInt(), 0);
    // The lookup made while saving also fills the form, so the user sees whose sex the message is
    // about.
    QCOMPARE(child<QLineEdit>(screen, "patientName")->text(), QStringLiteral("佐藤 一郎"));
}

// The section has to open while the date is being typed. If it opened only on leaving the field,
// Tab would look for the next entry while the site is still closed and would pass over it.
void InputOpeScreenTest::typedInfectionDateOpensSectionAtOnce()
{
    auto* screen = open();
    activate(screen);
    auto* date = child<common::DateField>(screen, "ssiDate");
    auto* site = child<common::CodeCombo>(screen, "site");
    date->lineEdit()->setFocus();
    QTest::keyClicks(date->lineEdit(), QStringLiteral("2026/04/10"));
    // The focus is still in the date field, so the section opened through the typing and not
    // through leaving it.
    QVERIFY(date->lineEdit()->hasFocus());
    QVERIFY(site->isEnabled());
    QVERIFY(child<common::CodeCombo>(screen, "specimen")->isEnabled());
    // With a date filled in, the site's label takes on the colour used for the infection section's
    // required entries.
    QCOMPARE(background(child<QLabel>(screen, "siteLabel")), QColor(0xFA, 0x58, 0x58));

    QTest::keyClick(date->lineEdit(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), site);

    // Typing the date away closes the section again; leaving the field empty also empties it.
    choose(screen, "site", QStringLiteral("SIP"));
    date->lineEdit()->setFocus();
    date->lineEdit()->selectAll();
    QTest::keyClick(date->lineEdit(), Qt::Key_Delete);
    // Closing happens with the key press, emptying only when the field is left, as the index
    // checked after Tab shows.
    QVERIFY(!site->isEnabled());
    QTest::keyClick(date->lineEdit(), Qt::Key_Tab);
    QCOMPARE(site->currentIndex(), 0);
}

// Tab must go directly from one date to the other, without stopping at any control in between,
// such as a calendar button.
void InputOpeScreenTest::tabFromDischargeDateReachesOperationDate()
{
    auto* screen = open();
    activate(screen);
    QLineEdit* discharge = child<common::DateField>(screen, "dischargeDate")->lineEdit();
    discharge->setFocus();
    QVERIFY(discharge->hasFocus());
    QTest::keyClick(discharge, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<common::DateField>(screen, "opeDate")->lineEdit());
}

// Pairs each text entry with the column that stores it. The free text items follow a pattern:
// entry free131 belongs to column UNIQUE_131.
void InputOpeScreenTest::textEntriesTakeNoMoreThanTheirColumn_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("column");
    QTest::newRow("patient ID") << "prefCd"
                                << "PREF_CD";
    QTest::newRow("その他") << "cause"
                            << "CAUSE";
    for (const char* code : {"131", "132", "133", "231", "232", "233"})
        QTest::newRow(code) << QStringLiteral("free%1").arg(QLatin1String(code))
                            << QStringLiteral("UNIQUE_%1").arg(QLatin1String(code));
}

// Takes the limit from the schema script and not from a number written here, so a changed column
// length makes the test fail until the entry follows.
void InputOpeScreenTest::textEntriesTakeNoMoreThanTheirColumn()
{
    QFETCH(QString, field);
    QFETCH(QString, column);
    // Entries for free items exist only while these are switched on, so this has to come before
    // open().
    m_fixture->data()->exec(QStringLiteral("UPDATE M_CODE SET STOP_FLG = 0 WHERE KBN_CD = 100"));
    const int length = opeColumnLengths().value(column);
    // A length of 0 means that the column was not found in the script; the comparison below would
    // then prove nothing.
    QVERIFY(length > 0);
    auto* screen = open();
    // The infection entries are open while an infection date is filled in.
    enterDate(screen, "ssiDate", QStringLiteral("2026/04/10"));

    QWidget* entry = screen->findChild<QWidget*>(field);
    QVERIFY(entry);
    // Read as a property, because the entries are of different widget classes and share no common
    // method for it. An entry without such a property would give 0 and fail.
    QCOMPARE(entry->property("maxLength").toInt(), length);
    // Types five characters too many; the entry must stop at the limit and keep the first ones.
    QTest::keyClicks(entry, QString(length + 5, u'9'));
    // A line edit keeps its content in "text", a multi-line entry in "plainText".
    const QString typed = entry->property(qobject_cast<QLineEdit*>(entry) ? "text" : "plainText").toString();
    QCOMPARE(typed, QString(length, u'9'));
}

// If no program opens the document, the user gets an error naming the file, and the entry screen
// stays.
void InputOpeScreenTest::definitionDocumentWithoutProgramIsNamed()
{
    auto* screen = open();
    // Makes the prompter report that the document could not be opened; the attempt itself is still
    // recorded as the first entry.
    m_prompter->documentsOpen = false;
    click(screen, "definitionButton");
    QCOMPARE(m_prompter->shown.size(), 2);
    QCOMPARE(m_prompter->shown.first().kind, QStringLiteral("document"));
    const test::ScriptedPrompter::Shown& message = m_prompter->shown.last();
    QCOMPARE(message.kind, QStringLiteral("error"));
    QCOMPARE(message.title, QStringLiteral("エラー"));
    // The path appears in the message with the separators of the platform, so the one from the log
    // is converted before it is searched for.
    QVERIFY(message.text.contains(QDir::toNativeSeparators(m_prompter->shown.first().title)));
    QCOMPARE(shown(), screen);
}

} // namespace

// A larger font needs more room for the text and also makes the surrounding fields bigger, so the
// box is tried at several sizes.
void InputOpeScreenTest::siteDefinitionShowsWhole_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::newRow("10 pt") << 10;
    QTest::newRow("13 pt") << 13;
    QTest::newRow("15 pt") << 15;
    QTest::newRow("17 pt") << 17;
}

// The longest installed site name shows whole in the definition box, without scrolling, whatever
// room the workstation's font leaves the box.
void InputOpeScreenTest::siteDefinitionShowsWhole()
{
    QFETCH(int, pointSize);
    // Every free item in use: their fields share the section's columns.
    m_fixture->data()->exec(QStringLiteral("UPDATE M_CODE SET STOP_FLG = 0 WHERE KBN_CD = 100"));
    const QFont before = QApplication::font();
    QFont larger = before;
    larger.setPointSize(pointSize);
    // Set before open(), so that the screen is laid out with this font from the start.
    QApplication::setFont(larger);
    // The font belongs to the whole application. The guard restores it even when a failing check
    // returns early from the test.
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    auto* screen = open();
    // The site can be chosen only while an infection date is filled in.
    enterDate(screen, "ssiDate", QStringLiteral("2026/04/10"));
    choose(screen, "site", QStringLiteral("IAB"));
    auto* box = child<QPlainTextEdit>(screen, "siteName");
    QCOMPARE(box->toPlainText(),
             QStringLiteral("腹腔内感染（腹膜炎・腹腔内膿瘍・肝胆膵・脾など、他に分類されないもの）"));
    // Lets pending layout and resize events run first, since the scroll bar's range is settled
    // only with the final size of the box.
    QCoreApplication::processEvents();
    // A maximum of 0 means that there is nothing to scroll to, so all lines fit into the visible
    // area.
    QCOMPARE(box->verticalScrollBar()->maximum(), 0);
}

// Widgets, fonts and focus need a full QApplication, which this macro creates before it runs the
// tests.
QTEST_MAIN(InputOpeScreenTest)
#include "tst_input_ope_screen.moc"
