/*
 * Tests the free list screen and its add and change dialog by working the real widgets on a
 * prepared database. A test opens the screen, selects a row or presses a button, types into the
 * dialog and checks what follows. Answers to questions are put into m_prompter before the click
 * that raises them, because the prompter replies from that list. The outcome is read from several
 * sides: the prompter's log, whether the dialog is still open, the rows of the list, and the
 * contents of M_CODE and T_OPE.
 */
#include "libs/common/CodeCombo.h"
#include "libs/list_maintenance/ListMaintenanceScreen.h"
#include "master/MasterDriver.h"
#include "master/MasterScreenFixture.h"
#include "support/ProgramFolderFixture.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

using namespace kovra;
using namespace kovra::test;
using namespace kovra::test::master_driver;

namespace {
// Start of a log entry for a question; change() also uses it to tell whether saving was possible
// at all.
const QString kQuestion = QStringLiteral("確認|");
// Start of a log entry for a refusal, which takes no answer.
const QString kError = QStringLiteral("エラー|");
} // namespace

// The free list screen on a database whose operation lists 1 and 2 and infection list 1 are
// switched on and operation list 3 is switched off; one surgery record uses "A" of operation lists
// 1 and 2.
class ListMaintenanceTest : public QObject, public test::MasterScreenFixture {
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around each data row too, so a row that renames or deletes a
    // choice does not affect the next one.
    void init();
    void cleanup();
    void opensWithEveryChoice();
    void dialogOpens_data();
    void dialogOpens();
    void switchingCategoryResetsItem();
    void categoryWithoutSwitchedOnItem();
    void noListItemSwitchedOn();
    void add_data();
    void add();
    void change_data();
    void change();
    void remove_data();
    void remove();

private:
    list_maintenance::ListMaintenanceScreen* openScreen();
    // Selects the list row of that choice.
    void selectChoice(list_maintenance::ListMaintenanceScreen& screen, int kind, const QString& code);
    // The first column of the result as text, in the order the query returns it.
    QStringList column(const QString& sql, const QVariantList& values = {});
};

void ListMaintenanceTest::init()
{
    // Has to come first, since the statements below already use m_data.
    startFixture();
    // The lists themselves are records of M_CODE under KBN_CD 100, with the list's number as CODE.
    // STOP_FLG 0 switches a list on; 113 is left alone and so stays off.
    m_data->exec(QStringLiteral(
        "UPDATE M_CODE SET STOP_FLG = 0 WHERE KBN_CD = 100 AND CODE IN ('111', '112', '211')"));
    // Gives list 111 a name of its own, which the tests expect in the rows, the boxes and the
    // messages.
    m_data->exec(
        QStringLiteral("UPDATE M_CODE SET CODE_NAME = '術式詳細' WHERE KBN_CD = 100 AND CODE = '111'"));
    // Five choices, the number from which the tests derive 6 rows after an addition and 4 after a
    // deletion. Code A stands in lists 111, 112 and 211 on purpose: a code is unique only within
    // its list, so lookups have to use both KBN_CD and CODE.
    m_data->exec(QStringLiteral(
        "INSERT INTO M_CODE (KBN_CD, KBN_NAME, CODE, CODE_NAME, BUNRUI_CODE, BUNRUI_NAME, ORDER_NO, POINT, "
        "STOP_FLG) "
        "VALUES (111, '術式詳細', 'A', 'あり', '100', '【手術情報】任意リスト１内容', 1, 0, 0), "
        "(111, '術式詳細', 'B', 'なし', '100', '【手術情報】任意リスト１内容', 2, 0, 0), "
        "(112, '手術任意リスト２', 'A', '別', '100', '【手術情報】任意リスト２内容', 1, 0, 0), "
        "(113, '手術任意リスト３', 'X', '旧', '100', '【手術情報】任意リスト３内容', 1, 0, 0), "
        "(211, '感染任意リスト１', 'A', '感染あり', '100', '【感染情報】任意リスト１内容', 1, 0, 0)"));
    test::insertSurgery(*m_data, {});
    // The column name ends in the list's number. There is one surgery record, so no WHERE is
    // needed. A of 111 and A of 112 are now in use, while B, X and the A of 211 are not.
    m_data->exec(QStringLiteral("UPDATE T_OPE SET UNIQUE_111 = 'A', UNIQUE_112 = 'A'"));
}

void ListMaintenanceTest::cleanup()
{
    endFixture();
}

list_maintenance::ListMaintenanceScreen* ListMaintenanceTest::openScreen()
{
    return list_maintenance::main(screenParams());
}

void ListMaintenanceTest::selectChoice(list_maintenance::ListMaintenanceScreen& screen, int kind,
                                       const QString& code)
{
    const QList<QStringList>& rows = screen.listModel()->list().rows;
    for (int row = 0; row < rows.size(); ++row) {
        // Column 5 is the list's number and column 2 the code. The code alone would not do: kind
        // 112 with "A" must find the third row, not the first.
        if (rows.at(row).at(5) == QString::number(kind) && rows.at(row).at(2) == code) {
            screen.listView()->selectRow(row);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no row %1 %2").arg(kind).arg(code)));
}

QStringList ListMaintenanceTest::column(const QString& sql, const QVariantList& values)
{
    QStringList found;
    // The loop has no step expression because next() both moves to the next record and tells
    // whether there is one.
    for (QSqlQuery query = m_data->exec(sql, values); query.next();)
        found << query.value(0).toString();
    return found;
}

void ListMaintenanceTest::opensWithEveryChoice()
{
    auto* screen = openScreen();
    QCOMPARE(screen->size(), QSize(900, 305));
    QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("titleBand"))->text(),
             QStringLiteral("任意リスト項目保守"));
    // Nothing has to be searched for: the rows checked below are there as soon as the screen
    // opens.
    QVERIFY(!screen->findChild<QPushButton*>(QStringLiteral("searchButton")));
    QCOMPARE(screen->listModel()->list().headings,
             texts({"情報", "項目名", "コード", "名称", "表示順", "コード区分"}));
    const QList<QStringList>& rows = screen->listModel()->list().rows;
    // All five choices are listed, including X of the switched-off list 113.
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.first(), texts({"手術情報", "術式詳細", "A", "あり", "1", "111"}));
    QCOMPARE(rows.last(), texts({"感染情報", "感染任意リスト１", "A", "感染あり", "1", "211"}));
    // Six columns of at least 150 pixels fill the screen's width of 900.
    for (int section = 0; section < 6; ++section)
        QVERIFY(screen->listView()->columnWidth(section) >= 150);
    QVERIFY(screen->findChild<QPushButton*>(QStringLiteral("addButton"))->isEnabled());
    QVERIFY(m_prompter->shown.isEmpty());
}

void ListMaintenanceTest::dialogOpens_data()
{
    // The value 0 is no list number, so it can stand for opening the dialog with the add button.
    QTest::addColumn<int>("kind"); // 0: "追加"
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("shown"); // category, item, code, name, order in the boxes and entries
    QTest::addColumn<QStringList>("items"); // what the item box offers

    // A new choice starts on the first category and its first switched-on item, with empty
    // entries. List 113 is not offered because it is switched off.
    QTest::newRow("new choice") << 0 << "" << texts({"手術情報", "術式詳細", "", "", ""})
                                << texts({"術式詳細", "手術任意リスト２"});
    QTest::newRow("stored choice") << 112 << "A" << texts({"手術情報", "手術任意リスト２", "A", "別", "1"})
                                   << texts({"術式詳細", "手術任意リスト２"});
    // A choice of a switched-off item still opens, showing its own item.
    QTest::newRow("switched-off item")
        << 113 << "X" << texts({"手術情報", "手術任意リスト３", "X", "旧", "1"})
        << texts({"術式詳細", "手術任意リスト２", "手術任意リスト３"});
}

void ListMaintenanceTest::dialogOpens()
{
    QFETCH(int, kind);
    QFETCH(QString, code);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, items);
    auto* screen = openScreen();
    screen->move(120, 80); // this dialog opens where the screen stands now
    if (kind == 0) {
        click(screen, QStringLiteral("addButton"));
    } else {
        // The change button works on the selected row, so the selection has to come first.
        selectChoice(*screen, kind, code);
        click(screen, QStringLiteral("changeButton"));
    }
    master::MasterDialog* dialog = openDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->size(), QSize(615, 167));
    // The same position the screen was moved to above.
    QCOMPARE(dialog->pos(), QPoint(120, 80));
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("titleBand"))->text(),
             QStringLiteral("任意リスト項目更新"));
    // Focus arrives only once events have been processed, so this check is repeated until it holds
    // or times out.
    QTRY_COMPARE(QApplication::focusWidget(), dialog->saveButton());

    auto* category = child<common::CodeCombo>(dialog, "INFO_CD");
    auto* item = child<common::CodeCombo>(dialog, "KBN_CD");
    // The boxes allow a choice from the list but no free text.
    QVERIFY(!category->isEditable() && !item->isEditable());
    QCOMPARE(category->isEnabled(), kind == 0); // locked for a stored choice
    QCOMPARE(item->isEnabled(), kind == 0);
    QCOMPARE(category->currentText(), shown.at(0));
    QCOMPARE(item->currentText(), shown.at(1));
    QStringList offered;
    for (int i = 0; i < item->count(); ++i)
        offered << item->itemText(i);
    // Compares the whole content in order, so a switched-off item offered by mistake would fail
    // here.
    QCOMPARE(offered, items);
    const QStringList entries{QStringLiteral("CODE"), QStringLiteral("CODE_NAME"),
                              QStringLiteral("ORDER_NO")};
    for (int i = 0; i < entries.size(); ++i) {
        // The first two values of shown belong to the boxes, so CODE, CODE_NAME and ORDER_NO are
        // found at 2, 3 and 4.
        QCOMPARE(entry(dialog, entries.at(i))->text(), shown.at(2 + i));
        // Nothing has been typed yet, so for an existing choice the stored text equals the entry;
        // a new choice has no stored text.
        QCOMPARE(stored(dialog, entries.at(i)), kind == 0 ? QString() : shown.at(2 + i));
    }
    // The stored value of the item is shown by its name, such as 手術任意リスト２, and not by its number
    // 112.
    QCOMPARE(stored(dialog, QStringLiteral("KBN_CD")), kind == 0 ? QString() : shown.at(1));

    // Code and order are ten characters wide, the name forty; nothing leaves the fixed window.
    const auto shows = [&](const QString& name, int characters) {
        QLineEdit* edit = entry(dialog, name);
        // Measured with zeros in the entry's own font, so the check does not depend on which font
        // the platform supplies.
        return edit->width() >= edit->fontMetrics().horizontalAdvance(QString(characters, u'0'));
    };
    QVERIFY(shows(QStringLiteral("CODE"), 10));
    QVERIFY(shows(QStringLiteral("CODE_NAME"), 40));
    QVERIFY(shows(QStringLiteral("ORDER_NO"), 10));
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        // Limited to direct children, because geometry() is relative to the parent and can be
        // compared with the dialog's rectangle only for them. Hidden widgets do not matter.
        if (widget->isVisible() && widget->parentWidget() == dialog)
            QVERIFY2(dialog->rect().contains(widget->geometry()), qPrintable(widget->objectName()));
    }
    QVERIFY(dialog->saveButton()->isEnabled());
    QVERIFY(m_prompter->shown.isEmpty());
}

void ListMaintenanceTest::switchingCategoryResetsItem()
{
    auto* screen = openScreen();
    click(screen, QStringLiteral("addButton"));
    master::MasterDialog* dialog = openDialog();
    auto* category = child<common::CodeCombo>(dialog, "INFO_CD");
    auto* item = child<common::CodeCombo>(dialog, "KBN_CD");
    // Moves off the first item, so that the reset after switching the category can be seen.
    item->setCurrentIndex(1);
    QCOMPARE(item->currentText(), QStringLiteral("手術任意リスト２"));

    category->setCurrentIndex(1);
    QCOMPARE(item->currentText(), QStringLiteral("感染任意リスト１"));
    // List 211 is the only infection list switched on.
    QCOMPARE(item->count(), 1);
    category->setCurrentIndex(0);
    // Back in the first category the box shows its first item again, not the second one chosen
    // before the switch.
    QCOMPARE(item->currentText(), QStringLiteral("術式詳細"));

    // The choice goes to the item shown after the switch.
    category->setCurrentIndex(1);
    type(dialog, QStringLiteral("CODE"), QStringLiteral("Z"));
    type(dialog, QStringLiteral("CODE_NAME"), QStringLiteral("新"));
    type(dialog, QStringLiteral("ORDER_NO"), QStringLiteral("9"));
    // One answer for the one question that saving asks.
    m_prompter->answers = {true};
    click(dialog, QStringLiteral("saveButton"));
    QCOMPARE(m_prompter->log(),
             QStringList{
                 kQuestion +
                 QStringLiteral("［感染情報 感染任意リスト１]のコード［Z］を追加します。よろしいですか?")});
    // The message could name the right item while the record went elsewhere, so the list number is
    // read back from the table.
    QCOMPARE(column(QStringLiteral("SELECT KBN_CD FROM M_CODE WHERE CODE = 'Z'")),
             QStringList{QStringLiteral("211")});
}

void ListMaintenanceTest::categoryWithoutSwitchedOnItem()
{
    // Switches off both operation lists but leaves 211 on, so the first category is empty and the
    // second is not.
    m_data->exec(
        QStringLiteral("UPDATE M_CODE SET STOP_FLG = 1 WHERE KBN_CD = 100 AND CODE IN ('111', '112')"));
    auto* screen = openScreen();
    click(screen, QStringLiteral("addButton"));
    master::MasterDialog* dialog = openDialog();
    // The first category offers nothing to add to: saving waits for a category that does.
    QCOMPARE(child<common::CodeCombo>(dialog, "KBN_CD")->count(), 0);
    QVERIFY(!dialog->saveButton()->isEnabled());
    // The disabled button explains itself in its tooltip.
    QVERIFY(dialog->saveButton()->toolTip().contains(QStringLiteral("使用中のリスト項目がない")));
    // Index 1 is the infection category. Saving must become possible at once, and the explanation
    // must disappear with its reason.
    child<common::CodeCombo>(dialog, "INFO_CD")->setCurrentIndex(1);
    QVERIFY(dialog->saveButton()->isEnabled());
    QVERIFY(dialog->saveButton()->toolTip().isEmpty());
}

void ListMaintenanceTest::noListItemSwitchedOn()
{
    // KBN_CD 100 holds the lists themselves, so this switches off all of them while their choices
    // remain stored.
    m_data->exec(QStringLiteral("UPDATE M_CODE SET STOP_FLG = 1 WHERE KBN_CD = 100"));
    auto* screen = openScreen();
    auto* add = child<QPushButton>(screen, "addButton");
    // Without a list to add to, the dialog cannot be opened for a new choice at all.
    QVERIFY(!add->isEnabled());
    QVERIFY(add->toolTip().contains(QStringLiteral("使用中の任意リスト項目がない")));
    // The choices stay correctable and deletable.
    QVERIFY(child<QPushButton>(screen, "changeButton")->isEnabled());
    QVERIFY(child<QPushButton>(screen, "deleteButton")->isEnabled());
    // The reason stands in the tooltip only; opening the screen raises no message.
    QVERIFY(m_prompter->shown.isEmpty());
}

void ListMaintenanceTest::add_data()
{
    QTest::addColumn<int>("itemIndex"); // in the first category
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    // Empty where no question may be asked, because the entry is turned down before that.
    QTest::addColumn<QList<bool>>("answers");
    // The one message expected, compared with the whole log, so a second message fails the row.
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("savedKind"); // 0: nothing written

    QTest::newRow("yes saves") << 0 << "C"
                               << "不明" << QList<bool>{true}
                               << kQuestion +
                                      QStringLiteral(
                                          "［手術情報 術式詳細]のコード［C］を追加します。よろしいですか?")
                               << 111;
    // Answering no must leave the dialog open and the table as it was.
    QTest::newRow("no keeps the dialog")
        << 0 << "C"
        << "不明" << QList<bool>{false}
        << kQuestion + QStringLiteral("［手術情報 術式詳細]のコード［C］を追加します。よろしいですか?") << 0;
    // List 111 already has a B, so the error comes in place of the question.
    QTest::newRow("code of the same list")
        << 0 << "B"
        << "不明" << QList<bool>{}
        << kError + QStringLiteral("［手術情報 術式詳細]のコード［B］が存在するため追加できません。") << 0;
    // Index 1 is list 112, which holds only A. B is free there although list 111 has one.
    QTest::newRow("code of another list")
        << 1 << "B"
        << "不明" << QList<bool>{true}
        << kQuestion +
               QStringLiteral("［手術情報 手術任意リスト２]のコード［B］を追加します。よろしいですか?")
        << 112;
    // A quote would end an SQL string and a percent sign can act as a wildcard or placeholder, so
    // both must reach the message and the table exactly as typed.
    QTest::newRow("quote and percent as typed")
        << 0 << "O'%"
        << "50% 'x'" << QList<bool>{true}
        << kQuestion + QStringLiteral("［手術情報 術式詳細]のコード［O'%］を追加します。よろしいですか?")
        << 111;
    // The test fills in code and order, which leaves the empty name as the only thing to complain
    // about.
    QTest::newRow("entry check") << 0 << "C"
                                 << "" << QList<bool>{} << QStringLiteral("入力エラー|名称を入力して下さい。")
                                 << 0;
}

void ListMaintenanceTest::add()
{
    QFETCH(int, itemIndex);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, message);
    QFETCH(int, savedKind);
    auto* screen = openScreen();
    click(screen, QStringLiteral("addButton"));
    master::MasterDialog* dialog = openDialog();
    child<common::CodeCombo>(dialog, "KBN_CD")->setCurrentIndex(itemIndex);
    type(dialog, QStringLiteral("CODE"), code);
    type(dialog, QStringLiteral("CODE_NAME"), name);
    // Order 7 marks the new record, since the prepared choices use 1 and 2. In the row that tries
    // the existing code B, the old B has order 2 and is therefore not counted as written.
    type(dialog, QStringLiteral("ORDER_NO"), QStringLiteral("7"));
    m_prompter->answers = answers;
    click(dialog, QStringLiteral("saveButton"));

    QCOMPARE(m_prompter->log(), QStringList{message});
    // The dialog closes only after saving; otherwise the same dialog must still be open.
    QCOMPARE(openDialog() == dialog, savedKind == 0);
    // Joins number and name into text such as "111 術式詳細". Were KBN_NAME null, the joined value
    // would be null too and the comparison of the number below would fail.
    const QStringList written =
        column(QStringLiteral("SELECT KBN_CD || ' ' || KBN_NAME FROM M_CODE WHERE CODE = ? AND ORDER_NO = 7"),
               {code});
    QCOMPARE(written.size(), savedKind == 0 ? 0 : 1);
    if (savedKind != 0) {
        // Works because the list numbers used here have three digits.
        QCOMPARE(written.first().left(3), QString::number(savedKind));
        QCOMPARE(m_data
                     ->scalar(QStringLiteral("SELECT CODE_NAME FROM M_CODE WHERE KBN_CD = ? AND CODE = ?"),
                              {savedKind, code})
                     .toString(),
                 name);
        // The five prepared choices and the new one: the list behind the dialog must have been
        // reloaded.
        QCOMPARE(screen->listModel()->list().rows.size(), 6);
    }
}

void ListMaintenanceTest::change_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("newCode");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("message");
    // Holds both columns, to show that a rename reaches the records of its own list and no others.
    QTest::addColumn<QStringList>("records"); // UNIQUE_111 and UNIQUE_112 afterwards

    // The surgery record follows the rename in UNIQUE_111, from A to C. The A in UNIQUE_112
    // belongs to another list and stays.
    QTest::newRow("rename a used code")
        << 111 << "A"
        << "C" << true
        << kQuestion + QStringLiteral("［手術情報 術式詳細]のコード［A］を更新します。よろしいですか?")
        << texts({"C", "A"});
    QTest::newRow("no writes nothing")
        << 111 << "A"
        << "C" << false
        << kQuestion + QStringLiteral("［手術情報 術式詳細]のコード［A］を更新します。よろしいですか?")
        << texts({"A", "A"});
    // The answer true goes unused, because the clash with the existing B is reported without a
    // question.
    QTest::newRow("code of the same list")
        << 111 << "A"
        << "B" << true
        << kError + QStringLiteral("［手術情報 術式詳細]のコード［B］が存在するため更新できません。")
        << texts({"A", "A"});
    // A choice can be changed while its list is off. No surgery record uses X, so both columns
    // keep their A.
    QTest::newRow("switched-off item")
        << 113 << "X"
        << "Y" << true
        << kQuestion +
               QStringLiteral("［手術情報 手術任意リスト３]のコード［X］を更新します。よろしいですか?")
        << texts({"A", "A"});
}

void ListMaintenanceTest::change()
{
    QFETCH(int, kind);
    QFETCH(QString, code);
    QFETCH(QString, newCode);
    QFETCH(bool, answer);
    QFETCH(QString, message);
    QFETCH(QStringList, records);
    auto* screen = openScreen();
    selectChoice(*screen, kind, code);
    click(screen, QStringLiteral("changeButton"));
    master::MasterDialog* dialog = openDialog();
    type(dialog, QStringLiteral("CODE"), newCode);
    // The new name marks the edited record. In the row that renames A to B, a B already exists,
    // and only its different name keeps it from being counted below.
    type(dialog, QStringLiteral("CODE_NAME"), QStringLiteral("改"));
    m_prompter->answers = {answer};
    click(dialog, QStringLiteral("saveButton"));

    QCOMPARE(m_prompter->log(), QStringList{message});
    // Saving needs both a yes and a question to answer. A no gives false, and so does an error
    // message even with the answer set to true.
    const bool saved = answer && message.startsWith(kQuestion);
    QCOMPARE(openDialog() == dialog, !saved);
    // There is one surgery record, so one joined value such as "C A" is expected.
    QCOMPARE(column(QStringLiteral("SELECT UNIQUE_111 || ' ' || UNIQUE_112 FROM T_OPE")),
             QStringList{records.join(u' ')});
    // Looks for the new code and the new name together in the same list, so a half-written change
    // is not taken for a saved one.
    QCOMPARE(
        m_data
            ->scalar(QStringLiteral(
                         "SELECT count(*) FROM M_CODE WHERE KBN_CD = ? AND CODE = ? AND CODE_NAME = '改'"),
                     {kind, newCode})
            .toInt(),
        saved ? 1 : 0);
}

void ListMaintenanceTest::remove_data()
{
    QTest::addColumn<int>("kind"); // 0: nothing selected
    QTest::addColumn<QString>("code");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("deleted");

    // Deleting without a selection is refused at once, with no question to answer.
    QTest::newRow("nothing selected")
        << 0 << "" << QList<bool>{} << kError + QStringLiteral("任意リスト項目が選択されていません") << false;
    // The surgery record holds A in UNIQUE_111, so this choice must not disappear.
    QTest::newRow("used")
        << 111 << "A" << QList<bool>{}
        << kError +
               QStringLiteral("［手術情報 術式詳細]のコード［A］は手術情報に存在するため削除できません。")
        << false;
    QTest::newRow("unused, no") << 111 << "B" << QList<bool>{false}
                                << kQuestion +
                                       QStringLiteral(
                                           "［手術情報 術式詳細]のコード［B］を削除します。よろしいですか?")
                                << false;
    QTest::newRow("unused, yes") << 111 << "B" << QList<bool>{true}
                                 << kQuestion +
                                        QStringLiteral(
                                            "［手術情報 術式詳細]のコード［B］を削除します。よろしいですか?")
                                 << true;
    // A is in use in lists 111 and 112 but not in 211, so the check for use has to go by list and
    // not by code alone.
    QTest::newRow("same code unused in its list")
        << 211 << "A" << QList<bool>{true}
        << kQuestion +
               QStringLiteral("［感染情報 感染任意リスト１]のコード［A］を削除します。よろしいですか?")
        << true;
    // Being switched off does not protect a choice from deletion; only its use in a record does.
    QTest::newRow("switched-off item")
        << 113 << "X" << QList<bool>{true}
        << kQuestion +
               QStringLiteral("［手術情報 手術任意リスト３]のコード［X］を削除します。よろしいですか?")
        << true;
}

void ListMaintenanceTest::remove()
{
    QFETCH(int, kind);
    QFETCH(QString, code);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, message);
    QFETCH(bool, deleted);
    auto* screen = openScreen();
    // For kind 0 no row is selected, which is the situation that row tests.
    if (kind != 0)
        selectChoice(*screen, kind, code);
    m_prompter->answers = answers;
    click(screen, QStringLiteral("deleteButton"));

    QCOMPARE(m_prompter->log(), QStringList{message});
    // With nothing selected the query asks for list 0 and an empty code, which matches no record,
    // so 0 is expected there although nothing was deleted. Otherwise the record is gone only if
    // deleted is true.
    QCOMPARE(m_data
                 ->scalar(QStringLiteral("SELECT count(*) FROM M_CODE WHERE KBN_CD = ? AND CODE = ?"),
                          {kind, code})
                 .toInt(),
             kind == 0 || deleted ? 0 : 1);
    // One row fewer than the five prepared ones after a deletion, and all five after a refusal or
    // a no.
    QCOMPARE(screen->listModel()->list().rows.size(), deleted ? 4 : 5);
}

// Widgets need a QApplication, which this macro creates; the guiless variant would not do here.
QTEST_MAIN(ListMaintenanceTest)
#include "tst_list_maintenance.moc"
