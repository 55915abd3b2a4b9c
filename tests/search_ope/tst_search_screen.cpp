/*
 * Drives the surgery search screen through simulated clicks and key presses and checks the list,
 * labels, buttons, messages and database rows that result. Before each test a new fixture database
 * is seeded with seven records, and a scripted prompter and a fixed clock are put in place; open()
 * then starts the screen against them. Tests usually search first, because paging, ticks and the
 * change steps work on the rows of the current page. Expected record numbers follow from the seed:
 * record n is dated n April 2025 and a page holds three, so the first page is 7, 6, 5.
 */
#include "libs/common/Clock.h"
#include "libs/common/ConditionPicker.h"
#include "libs/common/DateField.h"
#include "libs/input_ope/InputOpeScreen.h"
#include "libs/search_ope/ResultModel.h"
#include "libs/search_ope/SearchOpeScreen.h"
#include "libs/search_ope/WardChangeDialog.h"
#include "support/ProgramFolderFixture.h"
#include "support/ScreenDriver.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

using namespace kovra;
using kovra::test::child;
using kovra::test::click;

namespace {

// The day count checked in searchAndPages is measured up to this date, so moving it changes the
// expected 57.
const QDateTime kNow(QDate(2025, 6, 1), QTime(9, 0, 0));
// Seven records at three to a page give pages of 3, 3 and 1. Several tests need the second page to
// be full and the next button to be enabled after a plain search.
constexpr int kRecords = 7;

// Seven records of one patient without discharge date, one day apart, so that the list order is
// the reverse of the record numbers; pages of three.
void seed(db::Connection& data)
{
    // This value sets the page length and also the number in the captions of the paging buttons,
    // which opensEmpty compares.
    data.exec(
        QStringLiteral("UPDATE M_SYSTEM SET SYS_VALUES = '3' WHERE SYS_KBN = 1 AND SYS_KEY = 'SEARCH_LEN'"));
    // The last argument is the ward's place in the picker and the flag before it tells whether the
    // ward is switched on. W02 therefore comes first and W03, switched off, comes last. All
    // records go to W01, so a search for the other two wards finds nothing.
    test::insertWard(data, QStringLiteral("W01"), QStringLiteral("東病棟"), true, 2);
    test::insertWard(data, QStringLiteral("W02"), QStringLiteral("西病棟"), true, 1);
    test::insertWard(data, QStringLiteral("W03"), QStringLiteral("南病棟"), false, 3);
    // One doctor, by the default job, and one nurse: the surgeon picker has to show the first and
    // leave out the second. D001 is also the user that open() passes to the screen.
    test::insertStaff(data, {.id = QStringLiteral("D001"), .name = QStringLiteral("外科 太郎")});
    test::insertStaff(
        data,
        {.id = QStringLiteral("N001"), .name = QStringLiteral("看護 花子"), .job = QStringLiteral("看護師")});
    test::insertPatient(data, QStringLiteral("0000000001"), QStringLiteral("山田 花子"), QDate(1960, 5, 1),
                        QStringLiteral("F"));
    // The record numbers used in the tests rely on this insertion order in a new database. The
    // record ID pads the day to five digits, so day 3 becomes 250400003.
    for (int day = 1; day <= kRecords; ++day)
        test::insertSurgery(data, {.prefCd = QStringLiteral("0000000001"),
                                   .wardCd = QStringLiteral("W01"),
                                   .opeDate = QDate(2025, 4, day),
                                   .opeId = QStringLiteral("2504%1").arg(day, 5, 10, QLatin1Char('0'))});
}

// QtTest runs the private slots as tests, with init() before and cleanup() after each of them and
// each data row. A slot ending in _data only supplies rows for the slot of the same name, so the
// two names must stay in step. The helpers sit outside the slots section so that they are not run
// as tests.
class SearchScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensEmpty();
    void searchAndPages();
    void pagingInvalidation_data();
    void pagingInvalidation();
    void typedDatesFindTheirRecords_data();
    void typedDatesFindTheirRecords();
    void unreadableDateStopsTheSearch_data();
    void unreadableDateStopsTheSearch();
    void newSearchShowsTheTickColumn();
    void changeNeedsOneUnlockedTick_data();
    void changeNeedsOneUnlockedTick();
    void changeOpensRecordAsModalChild();
    void pickerRoundTrip();
    void wardChange_data();
    void wardChange();
    void wardChangeRefusals();
    void returnStep();
    void dateRangeHoldsTogether();

private:
    search_ope::SearchOpeScreen* open();
    QList<qint64> listed() const;
    QLineEdit* dateEdit(QAnyStringView name) const;
    QString wardOf(qint64 opeNo) const;

    std::unique_ptr<test::ProgramFolderFixture> m_fixture;
    std::unique_ptr<test::ScriptedPrompter> m_prompter;
    std::unique_ptr<QWidget> m_menu;
    // Declared before m_useClock, so that it is destroyed after the object that was built on it.
    common::FixedClock m_clock{kNow};
    std::unique_ptr<common::ScopedClock> m_useClock;
    // A QPointer turns null when the screen is deleted elsewhere. returnStep waits for that, and
    // cleanup() can then delete the pointer without a second destruction.
    QPointer<search_ope::SearchOpeScreen> m_screen;
};

// The database must be filled and the prompter and clock must exist before open() is called. The
// menu widget is created but not shown, which lets later tests tell whether the screen has brought
// it up.
void SearchScreenTest::init()
{
    m_fixture = std::make_unique<test::ProgramFolderFixture>();
    seed(*m_fixture->data());
    m_prompter = std::make_unique<test::ScriptedPrompter>();
    m_menu = std::make_unique<QWidget>();
    m_useClock = std::make_unique<common::ScopedClock>(m_clock);
}

// Releases everything in the reverse order of init(). The screen goes first because it was started
// with the menu and the fixture's connection string; deleting it is a no-op when it was never
// opened or has already gone.
void SearchScreenTest::cleanup()
{
    delete m_screen;
    m_useClock.reset();
    m_menu.reset();
    m_prompter.reset();
    m_fixture.reset();
}

// Starts the screen through its public entry function, as the signed-in user D001. Call it before
// listed() or dateEdit(), since both use m_screen without a null check.
search_ope::SearchOpeScreen* SearchScreenTest::open()
{
    m_screen =
        search_ope::main({m_fixture->connectionString(), QStringLiteral("D001"), QStringLiteral("外科 太郎"),
                          QStringLiteral("0"), QString(), QStringLiteral("+10+20"), nullptr, m_menu.get()});
    return m_screen;
}

// Gives the record numbers of the current page only, in display order, so a result has at most
// three entries with the seeded page length.
QList<qint64> SearchScreenTest::listed() const
{
    QList<qint64> numbers;
    for (const search_ope::ResultRow& row : m_screen->model()->rows())
        numbers << row.opeNo;
    return numbers;
}

// Reaches the text box inside the date field, so tests can type a date instead of picking it from
// the calendar.
QLineEdit* SearchScreenTest::dateEdit(QAnyStringView name) const
{
    return child<common::DateField>(m_screen, name)->lineEdit();
}

// Reads the stored ward straight from the database, so a check does not depend on what the list
// shows.
QString SearchScreenTest::wardOf(qint64 opeNo) const
{
    return m_fixture->data()
        ->scalar(QStringLiteral("SELECT WARD_CD FROM T_OPE WHERE OPE_NO = ?"), {opeNo})
        .toString();
}

void SearchScreenTest::opensEmpty()
{
    auto* screen = open();
    QVERIFY(screen);
    QCOMPARE(screen->size(), QSize(830, 697));
    QCOMPARE(screen->model()->rowCount(), 0);
    QCOMPARE(screen->model()->columnCount(), 13);
    // No search runs on opening: the label counts 0 although seven records are stored.
    QCOMPARE(child<QLabel>(screen, "pageLabel")->text(), QStringLiteral("検索結果：0件"));
    QCOMPARE(child<QPushButton>(screen, "previous")->text(), QStringLiteral("前の3件"));
    QCOMPARE(child<QPushButton>(screen, "next")->text(), QStringLiteral("次の3件"));
    QVERIFY(!child<QPushButton>(screen, "previous")->isEnabled());
    QVERIFY(!child<QPushButton>(screen, "next")->isEnabled());
    QVERIFY(child<QCheckBox>(screen, "dischargeEmpty")->isChecked());
    QVERIFY(m_prompter->shown.isEmpty());
}

void SearchScreenTest::searchAndPages()
{
    auto* screen = open();
    // Changed before the first search, so the list has to reflect it: six records remain, which is
    // exactly two full pages.
    m_fixture->data()->exec(
        QStringLiteral("UPDATE T_OPE SET DISCHARGE_DATE = '2025-05-01' WHERE OPE_NO = 7"));

    click(screen, "search"); // the discharge box leaves record 7 out
    QCOMPARE(listed(), (QList<qint64>{6, 5, 4}));
    QCOMPARE(child<QLabel>(screen, "pageLabel")->text(), QStringLiteral("検索結果：6件中1～3件目表示中"));
    QCOMPARE(screen->model()
                 ->data(screen->model()->index(0, search_ope::ResultModel::DaysAfter), Qt::DisplayRole)
                 .toInt(),
             57); // 2025/04/06 to 2025/06/01 is 56 days; the list shows one more

    click(screen, "next");
    QCOMPARE(listed(), (QList<qint64>{3, 2, 1}));
    QCOMPARE(child<QLabel>(screen, "pageLabel")->text(), QStringLiteral("検索結果：6件中4～6件目表示中"));
    QVERIFY(child<QPushButton>(screen, "previous")->isEnabled());
    // Six records end with the second page, so there is no empty third page to step to.
    QVERIFY(!child<QPushButton>(screen, "next")->isEnabled());

    click(screen, "selectAll");
    QCOMPARE(screen->model()->tickedRows().size(), 3);
    click(screen, "selectClear");
    QCOMPARE(screen->model()->tickedRows().size(), 0);
    // Rows count from 0 within the page. With 3, 2, 1 listed, row 1 is record 2.
    screen->model()->sub_row_click(1);
    QCOMPARE(screen->model()->tickedRows().front().opeNo, qint64(2));

    click(screen, "previous"); // ticks go with every page step
    QCOMPARE(listed(), (QList<qint64>{6, 5, 4}));
    QCOMPARE(screen->model()->tickedRows().size(), 0);
}

void SearchScreenTest::pagingInvalidation_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("patient ID") << QStringLiteral("prefCd");
    QTest::newRow("patient name") << QStringLiteral("prefName");
    QTest::newRow("kana") << QStringLiteral("prefKana");
    QTest::newRow("record ID") << QStringLiteral("opeId");
    QTest::newRow("date from") << QStringLiteral("opeDateFrom");
    QTest::newRow("date to") << QStringLiteral("opeDateTo");
}

// Checks that editing a search condition disables paging until the next search. Otherwise a page
// step could mix the old result with new conditions.
void SearchScreenTest::pagingInvalidation()
{
    QFETCH(QString, field);
    auto* screen = open();
    auto* next = child<QPushButton>(screen, "next");
    click(screen, "search");
    // Seven records do not fit on one page, so the button has to be enabled here. Without this
    // check the later ones could pass on a button that was disabled all along.
    QVERIFY(next->isEnabled());

    // Finds the text box by name for plain entries and date fields alike, which lets one test body
    // serve all rows.
    QLineEdit* edit = test::entry(screen, field);
    QTest::keyClick(edit, Qt::Key_1);
    QVERIFY(!next->isEnabled());
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QString());
    QVERIFY(!next->isEnabled()); // the old value back does not bring paging back

    // The field is empty again, so this search runs under the opening conditions and finds all
    // seven records.
    click(screen, "search");
    QVERIFY(next->isEnabled());

    // The discharge box counts as a condition too.
    child<QCheckBox>(screen, "dischargeEmpty")->click();
    QVERIFY(!next->isEnabled());
}

void SearchScreenTest::typedDatesFindTheirRecords_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QList<qint64>>("expected");

    // Both ends of the range count: 3 to 5 April gives records 5, 4 and 3. Each expected list has
    // three entries at most, so it fits on the first page.
    QTest::newRow("one-digit month and day")
        << QStringLiteral("2025/4/3") << QStringLiteral("2025/4/5") << QList<qint64>{5, 4, 3};
    QTest::newRow("as the calendar writes them")
        << QStringLiteral("2025/04/03") << QStringLiteral("2025/04/05") << QList<qint64>{5, 4, 3};
    // Record 6 is dated 6 April and has to stay in the result although a time of 9:00 was typed
    // after that day.
    QTest::newRow("from alone, a time after a blank")
        << QStringLiteral("2025/4/6 9:00") << QString() << QList<qint64>{7, 6};
    QTest::newRow("to alone") << QString() << QStringLiteral("2025/4/2") << QList<qint64>{2, 1};
}

// An empty text sends no keys, so that side of the range stays blank and sets no limit. The last
// check makes sure these spellings are accepted without a message.
void SearchScreenTest::typedDatesFindTheirRecords()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QList<qint64>, expected);

    auto* screen = open();
    QTest::keyClicks(dateEdit("opeDateFrom"), from);
    QTest::keyClicks(dateEdit("opeDateTo"), to);
    click(screen, "search");
    QCOMPARE(listed(), expected);
    QVERIFY(m_prompter->shown.isEmpty());
}

void SearchScreenTest::unreadableDateStopsTheSearch_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // Each row breaks one rule: a month of 13, hyphens instead of slashes, a missing year, and 29
    // February in 2025, which is not a leap year.
    QTest::newRow("from, no such month") << QStringLiteral("opeDateFrom") << QStringLiteral("2025/13/1");
    QTest::newRow("from, stored form") << QStringLiteral("opeDateFrom") << QStringLiteral("2025-04-01");
    QTest::newRow("to, no year") << QStringLiteral("opeDateTo") << QStringLiteral("4/1");
    QTest::newRow("to, no such day") << QStringLiteral("opeDateTo") << QStringLiteral("2025/2/29");
}

// A date that cannot be read must stop the search, not be dropped as a condition. The first search
// gives a known result, which has to survive the refused second one.
void SearchScreenTest::unreadableDateStopsTheSearch()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);

    auto* screen = open();
    click(screen, "search");
    const QString label = child<QLabel>(screen, "pageLabel")->text();
    // A search would now count one record more.
    test::insertSurgery(*m_fixture->data(),
                        {.prefCd = QStringLiteral("0000000001"), .opeDate = QDate(2025, 4, 20)});

    QTest::keyClicks(dateEdit(field), typed);
    click(screen, "search");
    QCOMPARE(m_prompter->log(), QStringList{QStringLiteral("入力エラー|手術日を正しく入力してください。")});
    QCOMPARE(child<QLabel>(screen, "pageLabel")->text(), label);
    // Had the search run with the date ignored, the new record, being the latest, would stand at
    // the top and push record 5 off the page.
    QCOMPARE(listed(), (QList<qint64>{7, 6, 5}));
    // The rows stay, but typing the date changed a condition, so paging is off even though more
    // records exist.
    QVERIFY(!child<QPushButton>(screen, "next")->isEnabled());
}

void SearchScreenTest::newSearchShowsTheTickColumn()
{
    auto* screen = open();
    click(screen, "search");
    QScrollBar* across = child<QTableView>(screen, "resultList")->horizontalScrollBar();
    // The columns must be wider than the view. With nothing to scroll, the final check for 0 would
    // pass without proving anything.
    QVERIFY(across->maximum() > 0);
    across->setValue(across->maximum());

    click(screen, "search");
    QCOMPARE(across->value(), 0);
}

void SearchScreenTest::changeNeedsOneUnlockedTick_data()
{
    // The ticks are row positions on the first page, counted from 0. The expected text has the
    // form title|message, as the prompter logs it.
    QTest::addColumn<QList<int>>("ticks");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("shown");

    QTest::newRow("no tick") << QList<int>{} << false
                             << QStringLiteral("入力エラー|対象情報を１件選択してください。");
    QTest::newRow("two ticks") << QList<int>{0, 2} << false
                               << QStringLiteral("入力エラー|対象情報を１件選択してください。");
    QTest::newRow("locked record") << QList<int>{1} << true
                                   << QStringLiteral("エラー|[別端末 次郎 ]さんが手術データを操作中のため、"
                                                     "[手術情報入力]は現在使用できません」");
}

void SearchScreenTest::changeNeedsOneUnlockedTick()
{
    QFETCH(QList<int>, ticks);
    QFETCH(bool, locked);
    QFETCH(QString, shown);

    auto* screen = open();
    click(screen, "search");
    // The lock is added after the search has filled the list, so the refusal cannot come from what
    // that search read.
    if (locked) // the second row of the first page is record 6
        test::insertRecordLock(*m_fixture->data(), QStringLiteral("D009"), QStringLiteral("別端末 次郎"),
                               QStringLiteral("10.0.0.9"), 6);
    for (const int row : ticks)
        screen->model()->sub_row_click(row);

    click(screen, "change");
    // Comparing the whole log also proves that no second message followed the first.
    QCOMPARE(m_prompter->log(), QStringList{shown});
    QVERIFY(!screen->findChild<input_ope::InputOpeScreen*>());
}

// Checks the accepted path of the change button: the record screen opens over the search screen
// and the record is locked for the current user.
void SearchScreenTest::changeOpensRecordAsModalChild()
{
    auto* screen = open();
    click(screen, "search");
    screen->model()->sub_row_click(2); // record 5
    click(screen, "change");

    auto* record = screen->findChild<input_ope::InputOpeScreen*>();
    QVERIFY(record);
    QVERIFY(record->isVisible());
    QCOMPARE(record->windowModality(), Qt::WindowModal);
    QCOMPARE(record->mode(), input_ope::Mode::StoredRecord);
    // The lock row must carry the user code that open() passed in and the number of the ticked
    // record: row 2 of 7, 6, 5 is record 5.
    QCOMPARE(m_fixture->data()
                 ->scalar(QStringLiteral("SELECT OPE_NO FROM T_LOCK_NO WHERE USER_CODE = 'D001'"))
                 .toLongLong(),
             qint64(5));
    // Opening a record is not a way back to the menu: the search screen stays up and the menu, not
    // shown since init(), stays hidden.
    QVERIFY(screen->isVisible());
    QVERIFY(!m_menu->isVisible());
}

// Follows one choice through the ward picker: decide takes it over, close drops later changes, and
// an empty decision clears it. The surgeon picker then shows that its own list is filtered by job.
void SearchScreenTest::pickerRoundTrip()
{
    auto* screen = open();
    auto* wards = child<QLabel>(screen, "wards");
    auto* next = child<QPushButton>(screen, "next");
    click(screen, "search");
    QVERIFY(next->isEnabled());

    click(screen, "wardsChoose");
    auto* picker = screen->findChild<common::ConditionPicker*>();
    QVERIFY(picker);
    QCOMPARE(picker->size(), QSize(350, 200));
    QVERIFY(picker->isModal() || picker->windowModality() != Qt::NonModal);
    QListWidget* list = picker->list();
    // Ward order, switched-off wards included.
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->text(), QStringLiteral("西病棟"));
    // Selected from the bottom up on purpose: the label below has to follow the list order, not
    // the order of the clicks.
    list->item(2)->setSelected(true);
    list->item(0)->setSelected(true);
    click(picker, "decide");
    QCOMPARE(wards->text(), QStringLiteral("西病棟,南病棟"));
    // A decision in the picker changes a condition, so it disables paging just as typing does.
    QVERIFY(!next->isEnabled());
    // The closed picker may only be destroyed once the event loop runs, so this waits for it.
    // Otherwise the next findChild could return the old picker instead of the new one.
    QTRY_VERIFY(!screen->findChild<common::ConditionPicker*>());

    // Opened again it shows the choice; closing after changing the marks keeps the label.
    click(screen, "wardsChoose");
    picker = screen->findChild<common::ConditionPicker*>();
    QVERIFY(picker->list()->item(0)->isSelected());
    QVERIFY(!picker->list()->item(1)->isSelected());
    QVERIFY(picker->list()->item(2)->isSelected());
    click(picker, "selectNone");
    click(picker, "close");
    QCOMPARE(wards->text(), QStringLiteral("西病棟,南病棟"));
    QTRY_VERIFY(!screen->findChild<common::ConditionPicker*>());

    click(screen, "search"); // no record is in those wards
    QCOMPARE(child<QLabel>(screen, "pageLabel")->text(), QStringLiteral("検索結果：0件"));

    click(screen, "wardsChoose");
    picker = screen->findChild<common::ConditionPicker*>();
    click(picker, "selectNone");
    click(picker, "decide");
    QCOMPARE(wards->text(), QString());
    QTRY_VERIFY(!screen->findChild<common::ConditionPicker*>());

    // The surgeon picker offers doctors only.
    click(screen, "doctorsChoose");
    picker = screen->findChild<common::ConditionPicker*>();
    // Two staff members are seeded, and the nurse must not appear.
    QCOMPARE(picker->list()->count(), 1);
    click(picker, "selectAll");
    click(picker, "decide");
    QCOMPARE(child<QLabel>(screen, "doctors")->text(), QStringLiteral("外科 太郎"));
}

void SearchScreenTest::wardChange_data()
{
    QTest::addColumn<QList<int>>("ticks");
    QTest::addColumn<QList<qint64>>("changed");
    // Page 1 lists records 4, 3 and 2.
    QTest::newRow("one record") << QList<int>{1} << QList<qint64>{3};
    QTest::newRow("three records") << QList<int>{0, 1, 2} << QList<qint64>{4, 3, 2};
}

// Ticks rows on the second page, moves them to ward W02 and checks both the database and the
// refreshed list. Starting away from the first page shows that the refresh keeps the user's place.
void SearchScreenTest::wardChange()
{
    QFETCH(QList<int>, ticks);
    QFETCH(QList<qint64>, changed);

    auto* screen = open();
    click(screen, "search");
    click(screen, "next");
    QCOMPARE(listed(), (QList<qint64>{4, 3, 2}));
    for (const int row : ticks)
        screen->model()->sub_row_click(row);

    click(screen, "wardChange");
    auto* dialog = screen->findChild<search_ope::WardChangeDialog*>();
    QVERIFY(dialog);
    QCOMPARE(dialog->size(), QSize(350, 100));
    // No ward is preselected, so the user has to choose one; wardChangeRefusals covers an update
    // without a choice.
    QCOMPARE(dialog->wards()->currentIndex(), -1);
    dialog->wards()->setCurrentIndex(dialog->wards()->findText(QStringLiteral("西病棟")));
    // The answer must be queued before the click, because the question is asked while the click is
    // being handled.
    m_prompter->answers = {true};
    click(dialog, "update");

    QCOMPARE(m_prompter->log(), QStringList{QStringLiteral("確認|病棟一括変更します。よろしいですか？")});
    QTRY_VERIFY(!screen->findChild<search_ope::WardChangeDialog*>());
    // Goes through all seven records, not just the ticked ones, so a change that reached too many
    // rows fails as well.
    for (qint64 opeNo = 1; opeNo <= kRecords; ++opeNo)
        QCOMPARE(wardOf(opeNo), changed.contains(opeNo) ? QStringLiteral("W02") : QStringLiteral("W01"));
    // Searched again on the same page; the ticks are gone and the new ward shows.
    QCOMPARE(screen->page(), 1);
    QCOMPARE(listed(), (QList<qint64>{4, 3, 2}));
    QCOMPARE(screen->model()->tickedRows().size(), 0);
    QCOMPARE(screen->model()->rows().at(ticks.front()).wardName, QStringLiteral("西病棟"));
}

// Walks through the three ways a ward change ends without an update: nothing ticked, no ward
// chosen, and the question answered with No.
void SearchScreenTest::wardChangeRefusals()
{
    auto* screen = open();
    click(screen, "search");
    click(screen, "wardChange");
    QCOMPARE(m_prompter->log(), QStringList{QStringLiteral("入力エラー|対象情報を選択してください。")});
    QVERIFY(!screen->findChild<search_ope::WardChangeDialog*>());

    screen->model()->sub_row_click(0);
    click(screen, "wardChange");
    auto* dialog = screen->findChild<search_ope::WardChangeDialog*>();
    click(dialog, "update"); // no ward chosen
    // The log still holds the refusal from the first step, so only the newest message is compared.
    QCOMPARE(m_prompter->shown.last().text, QStringLiteral("変更後病棟を選択してください。"));
    QCOMPARE(m_prompter->shown.last().title, QStringLiteral("選択エラー"));
    dialog->wards()->setCurrentIndex(0);
    m_prompter->answers = {false};
    click(dialog, "update"); // No leaves the dialog open and changes nothing
    QVERIFY(dialog->isVisible());
    // Row 0 of the first page is record 7, the one ticked above. It is read again after closing,
    // because closing must not write the ward either.
    QCOMPARE(wardOf(7), QStringLiteral("W01"));
    click(dialog, "close");
    QTRY_VERIFY(!screen->findChild<search_ope::WardChangeDialog*>());
    QCOMPARE(wardOf(7), QStringLiteral("W01"));
}

void SearchScreenTest::returnStep()
{
    auto* screen = open();
    m_prompter->answers = {true};
    click(screen, "back");
    QCOMPARE(m_prompter->log(), QStringList{QStringLiteral("確認|メニューへ戻ります。よろしいですか？")});
    QVERIFY(m_menu->isVisible());
    // The screen deletes itself after the user agrees, possibly only when the event loop runs, so
    // the test waits for the QPointer to turn null.
    QTRY_VERIFY(!m_screen);
}

} // namespace

// "2025/04/01 ～ 2025/04/30": the mark stands right after the first field's calendar button.
void SearchScreenTest::dateRangeHoldsTogether()
{
    // Measures positions in screen coordinates, so that the date field's inner parts and the
    // separate label can be compared directly.
    auto* screen = open();
    const auto* from = child<common::DateField>(screen, "opeDateFrom");
    int fieldEnd = 0;
    for (const QWidget* part : from->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (part->isVisibleTo(screen))
            fieldEnd = std::max(fieldEnd, part->mapTo(screen, QPoint(part->width(), 0)).x());
    const QLabel* mark = nullptr;
    for (const QLabel* label : screen->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("～"))
            mark = label;
    QVERIFY(mark);
    const int markStart = mark->mapTo(screen, QPoint(0, 0)).x();
    // The limit follows the style's own spacing instead of a fixed pixel count: with a spacing of
    // 6, a gap of up to 12 pixels passes. On failure the message gives the measured gap.
    QVERIFY2(markStart - fieldEnd <= 2 * screen->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing),
             qPrintable(QStringLiteral("gap of %1 px").arg(markStart - fieldEnd)));
}

// Supplies main() with an application object and runs the class. The .moc include after it is
// needed because a Q_OBJECT class is defined in a .cpp file; without it the meta-object code is
// missing at link time.
QTEST_MAIN(SearchScreenTest)
#include "tst_search_screen.moc"
