/*
 * Runs the ward master screen against a database with three wards and two surgery records and
 * checks its lists, dialogs, questions and stored rows. init sets up the same data for each test
 * function and data row. The tests open the screen, pick a ward or start a new one, change the
 * entries and click; the scripted prompter supplies the answers and logs what was shown. Data rows
 * pair an action with its expected message and the state of M_WARD and T_OPE afterwards. Since W01
 * is the ward the surgery records refer to, it stands for the referenced case, and W02 for the
 * unreferenced one.
 */
#include "libs/ward_master/WardMasterScreen.h"
#include "master/MasterDriver.h"
#include "master/MasterScreenFixture.h"
#include "support/ProgramFolderFixture.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using namespace kovra;
using namespace kovra::test;
using namespace kovra::test::master_driver;

namespace {
// Has to be the login that screenParams() hands over, or the user's own lock would count as
// somebody else's in the in-use test.
const QString kUser = QStringLiteral("U01");
// The prompter's log joins title and text with "|", so these prefixes also tell a question from an
// error.
const QString kQuestion = QStringLiteral("確認|");
const QString kError = QStringLiteral("エラー|");
} // namespace

// The shared pattern of the master screens, driven through the ward master: opening, the in-use
// refusal, and the add, change and delete steps with their questions.
class WardMasterTest : public QObject, public test::MasterScreenFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensWithEveryWardInDisplayOrder();
    void inUseRefusal_data();
    void inUseRefusal();
    void dialogShowsStoredValues_data();
    void dialogShowsStoredValues();
    void nothingSelected_data();
    void nothingSelected();
    void add_data();
    void add();
    void change_data();
    void change();
    void remove_data();
    void remove();

private:
    ward_master::WardMasterScreen* openScreen();
    int count(const QString& sql, const QVariantList& values = {});
};

void WardMasterTest::init()
{
    startFixture();
    // W03 is inserted before W01 and both have order 2, while W02 has order 1. The expected list
    // W02, W01, W03 therefore proves sorting by WARD_ORDER and then by code, not by insertion.
    m_data->exec(QStringLiteral(
        "INSERT INTO M_WARD (WARD_CD, WARD_NAME, WARD_FLG, WARD_ORDER) VALUES "
        "('W03', '整形外科病棟', 1, 2), ('W01', '外科病棟', 1, 2), ('W02', '内科病棟', 0, 1)"));
    // Both records point to W01, which makes it the ward that cannot be deleted and whose rename
    // has to be carried over.
    test::insertSurgery(*m_data, {.wardCd = QStringLiteral("W01"), .opeId = QStringLiteral("250400001")});
    test::insertSurgery(*m_data, {.wardCd = QStringLiteral("W01"), .opeId = QStringLiteral("250400002")});
}

void WardMasterTest::cleanup()
{
    endFixture();
}

ward_master::WardMasterScreen* WardMasterTest::openScreen()
{
    return ward_master::main(screenParams());
}

int WardMasterTest::count(const QString& sql, const QVariantList& values)
{
    return m_data->scalar(sql, values).toInt();
}

void WardMasterTest::opensWithEveryWardInDisplayOrder()
{
    auto* screen = openScreen();
    QVERIFY(screen->isVisible());
    QCOMPARE(screen->size(), QSize(425, 300));
    // The same place, 40 and 30, is where dialogShowsStoredValues expects the dialog.
    QCOMPARE(screen->get_top_position(), QStringLiteral("+40+30"));
    QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("titleBand"))->text(),
             QStringLiteral("病棟マスタ保守"));
    // findChild gives null when there is no such button: this master is listed without a search.
    QVERIFY(!screen->findChild<QPushButton*>(QStringLiteral("searchButton")));
    QCOMPARE(keys(*screen),
             (QStringList{QStringLiteral("W02"), QStringLiteral("W01"), QStringLiteral("W03")}));
    // The first row is W02, whose WARD_FLG is 0; the list shows the flag as text.
    QCOMPARE(screen->listModel()->list().rows.first().at(3), QStringLiteral("対象外"));
    const QModelIndex first = screen->listModel()->index(0, 0);
    QCOMPARE(first.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(QStringLiteral("#afeeee")));
    // The second row must give no background at all, not a white one, so the view falls back to
    // its own colour.
    QVERIFY(!screen->listModel()->index(1, 0).data(Qt::BackgroundRole).isValid());
    // Opening selects no row, which the nothingSelected test builds on.
    QVERIFY(screen->selectedKey().isEmpty());
    QVERIFY(m_prompter->shown.isEmpty());

    // The return step asks, then shows the menu again.
    m_prompter->answers = {true};
    click(screen, QStringLiteral("returnButton"));
    QCOMPARE(m_prompter->log(),
             QStringList{kQuestion + QStringLiteral("前画面へ戻ります。よろしいですか？")});
    QVERIFY(m_menu.isVisible());
}

void WardMasterTest::inUseRefusal_data()
{
    QTest::addColumn<QStringList>("holders"); // user ID and name, pairwise
    QTest::addColumn<QString>("message");     // empty: no refusal

    QTest::newRow("nobody") << QStringList{} << "";
    QTest::newRow("only the user himself") << QStringList{kUser, QStringLiteral("利用者")} << "";
    // The message names the holders in the order they were inserted, B02 before A01, and leaves
    // out the user's own entry between them. Each name is followed by a blank, hence the one
    // before the bracket.
    QTest::newRow("two others")
        << QStringList{QStringLiteral("B02"),    QStringLiteral("乙川"), kUser,
                       QStringLiteral("利用者"), QStringLiteral("A01"),  QStringLiteral("甲野")}
        << "[乙川 甲野 ]さんが手術データを操作中のため、[病棟マスタ保守]は現在使用できません」";
}

void WardMasterTest::inUseRefusal()
{
    QFETCH(QStringList, holders);
    QFETCH(QString, message);
    // The list is read in pairs, so it needs an even number of entries. The index also gives each
    // lock its own number: 0, 2 and 4 for three holders.
    for (int i = 0; i < holders.size(); i += 2)
        test::insertRecordLock(*m_data, holders.at(i), holders.at(i + 1), QStringLiteral("10.0.0.9"), i);

    auto* screen = openScreen();
    // The refusal is raised while the screen opens, so it is already in the log when openScreen
    // returns.
    QCOMPARE(m_prompter->log(), message.isEmpty() ? QStringList{} : QStringList{kError + message});
    // A refusal disables the three editing buttons; returning to the menu must stay possible.
    for (const char* name : {"addButton", "changeButton", "deleteButton"})
        QCOMPARE(screen->findChild<QPushButton*>(QLatin1String(name))->isEnabled(), message.isEmpty());
    QVERIFY(screen->findChild<QPushButton*>(QStringLiteral("returnButton"))->isEnabled());
    QCOMPARE(keys(*screen).size(), 3); // the list stays visible
}

void WardMasterTest::dialogShowsStoredValues_data()
{
    QTest::addColumn<QString>("key"); // empty: "追加"
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<bool>("ticked");

    // A new ward has no stored values, so all four labels are empty.
    QTest::newRow("new ward") << "" << texts({"", "", "", ""}) << false;
    QTest::newRow("offered ward") << "W01" << texts({"W01", "外科病棟", "2", "対象"}) << true;
    QTest::newRow("ward not offered") << "W02" << texts({"W02", "内科病棟", "1", "対象外"}) << false;
}

void WardMasterTest::dialogShowsStoredValues()
{
    QFETCH(QString, key);
    QFETCH(QStringList, labels);
    QFETCH(bool, ticked);
    auto* screen = openScreen();
    screen->move(300, 200); // the dialog opens where the screen was opened
    master::MasterDialog* dialog = openFor(*screen, key);
    QVERIFY(dialog);
    QCOMPARE(dialog->size(), QSize(630, 150));
    // Not 300, 200: moving the screen has no effect on where the dialog appears.
    QCOMPARE(dialog->pos(), QPoint(40, 30));
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("titleBand"))->text(),
             QStringLiteral("病棟マスタ更新"));
    // Same order as the labels in the data rows, which are matched by index.
    const QStringList names{QStringLiteral("WARD_CD"), QStringLiteral("WARD_NAME"),
                            QStringLiteral("WARD_ORDER"), QStringLiteral("WARD_FLG")};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(stored(dialog, names.at(i)), labels.at(i));
    // The entry starts with the stored text, so an untouched field is saved as it was.
    QCOMPARE(entry(dialog, QStringLiteral("WARD_NAME"))->text(), labels.at(1));
    QCOMPARE(dialog->findChild<QCheckBox*>(QStringLiteral("WARD_FLG"))->isChecked(), ticked);
    // Focus arrives through the event loop once the window is active, so the check is repeated
    // until it holds or times out.
    QTRY_COMPARE(QApplication::focusWidget(), entry(dialog, QStringLiteral("WARD_CD")));

    click(dialog, QStringLiteral("closeButton"));
    QVERIFY(!openDialog());
    // Closing without a save asks nothing.
    QVERIFY(m_prompter->shown.isEmpty());
}

// The two buttons word the same situation differently, so each has its own row.
void WardMasterTest::nothingSelected_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::newRow("change") << "changeButton"
                            << "病棟が未選択です。";
    QTest::newRow("delete") << "deleteButton"
                            << "病棟が選択されていません";
}

void WardMasterTest::nothingSelected()
{
    QFETCH(QString, button);
    QFETCH(QString, message);
    auto* screen = openScreen();
    click(screen, button);
    QCOMPARE(m_prompter->log(), QStringList{kError + message});
    QVERIFY(!openDialog());
}

void WardMasterTest::add_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    // Left empty in the rows that end in an error, where no question is asked.
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("saved");

    const QString question = kQuestion + QStringLiteral("病棟CD［W09］を追加します。よろしいですか?");
    QTest::newRow("yes saves") << "W09"
                               << "救命病棟" << QList<bool>{true} << QStringList{question} << true;
    QTest::newRow("no keeps the dialog")
        << "W09"
        << "救命病棟" << QList<bool>{false} << QStringList{question} << false;
    // The code is looked up before the question: the log holds the error alone and the dialog
    // stays open.
    QTest::newRow("existing code")
        << "W01"
        << "救命病棟" << QList<bool>{}
        << QStringList{kError + QStringLiteral("病棟CD［W01］病棟情報が存在するため追加できません。")}
        << false;
    // An entry error has its own title, 入力エラー, unlike the error for an existing code.
    QTest::newRow("entry check") << "W09"
                                 << "" << QList<bool>{}
                                 << QStringList{QStringLiteral("入力エラー|病棟名を入力して下さい。")}
                                 << false;
}

void WardMasterTest::add()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, log);
    QFETCH(bool, saved);
    auto* screen = openScreen();
    master::MasterDialog* dialog = openFor(*screen, QString());
    type(dialog, QStringLiteral("WARD_CD"), code);
    type(dialog, QStringLiteral("WARD_NAME"), name);
    // Order 0 puts the new ward ahead of W02, which has order 1. The check on the first list key
    // below depends on it.
    type(dialog, QStringLiteral("WARD_ORDER"), QStringLiteral("0"));
    m_prompter->answers = answers;
    click(dialog, QStringLiteral("saveButton"));

    QCOMPARE(m_prompter->log(), log);
    // Only the address is compared, because the dialog may be gone after a save; its fields are
    // read just when it stayed open.
    QCOMPARE(openDialog() == dialog, !saved);
    if (!saved)
        QCOMPARE(entry(dialog, QStringLiteral("WARD_NAME"))->text(), name); // entries kept
    // WARD_FLG is 0 because the box of a new ward starts unticked and the test does not touch it.
    QCOMPARE(
        count(QStringLiteral("SELECT count(*) FROM M_WARD WHERE WARD_CD = 'W09' AND WARD_NAME = '救命病棟' "
                             "AND WARD_FLG = 0 AND WARD_ORDER = 0")),
        saved ? 1 : 0);
    QCOMPARE(keys(*screen).first() == QLatin1String("W09"), saved);
    QVERIFY(screen->selectedKey().isEmpty());
}

void WardMasterTest::change_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("newCode");
    // Also stands for "saved" in change(). The two rows that end in an error carry false, although
    // no question is reached there.
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("goneMeanwhile"); // another workstation deletes the row while the dialog is open
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("wards");    // M_WARD codes afterwards
    QTest::addColumn<QStringList>("opeWards"); // WARD_CD of the two surgery records afterwards

    const QString warning =
        QStringLiteral("\n【手術情報】に含まれる病棟CDの情報を全て更新しますが、よろしいですか。");
    const QStringList before = texts({"W01", "W02", "W03"});
    const QStringList records = texts({"W01", "W01"});
    // Renaming W01 must take both surgery records along to W09, so that none is left pointing to a
    // code that no longer exists.
    QTest::newRow("rename a referenced ward")
        << "W01"
        << "W09" << true << false << kQuestion + QStringLiteral("病棟CD［W01］を更新します。") + warning
        << texts({"W02", "W03", "W09"}) << texts({"W09", "W09"});
    // The longer question depends on whether records refer to the ward, not on whether its code
    // changes.
    QTest::newRow("referenced, key kept")
        << "W01"
        << "W01" << true << false << kQuestion + QStringLiteral("病棟CD［W01］を更新します。") + warning
        << before << records;
    // No record refers to W02, so the short question is expected and both records keep W01.
    QTest::newRow("unreferenced") << "W02"
                                  << "W08" << true << false
                                  << kQuestion + QStringLiteral("病棟CD［W02］を更新します。よろしいですか。")
                                  << texts({"W01", "W03", "W08"}) << records;
    QTest::newRow("no keeps the dialog")
        << "W01"
        << "W09" << false << false << kQuestion + QStringLiteral("病棟CD［W01］を更新します。") + warning
        << before << records;
    // The refusal names the new code W03, not the ward being edited.
    QTest::newRow("new code exists") << "W01"
                                     << "W03" << false << false
                                     << kError + QStringLiteral(
                                                     "病棟CD［W03］は病棟情報が存在するため更新できません。")
                                     << before << records;
    // The code is unchanged, so a clash with another ward is ruled out and the missing row is the
    // sole reason for the refusal.
    QTest::newRow("deleted meanwhile")
        << "W02"
        << "W02" << false << true
        << kError + QStringLiteral("病棟CD［W02］は病棟情報が存在しないため更新できません。")
        << texts({"W01", "W03"}) << records;
}

void WardMasterTest::change()
{
    QFETCH(QString, key);
    QFETCH(QString, newCode);
    QFETCH(bool, answer);
    QFETCH(bool, goneMeanwhile);
    QFETCH(QString, message);
    QFETCH(QStringList, wards);
    QFETCH(QStringList, opeWards);
    auto* screen = openScreen();
    master::MasterDialog* dialog = openFor(*screen, key);
    // Has to come after openFor, which needs the ward in the list, and before the save, which must
    // notice that the row is gone.
    if (goneMeanwhile)
        m_data->exec(QStringLiteral("DELETE FROM M_WARD WHERE WARD_CD = ?"), {key});
    type(dialog, QStringLiteral("WARD_CD"), newCode);
    type(dialog, QStringLiteral("WARD_NAME"), QStringLiteral("新病棟"));
    m_prompter->answers = {answer};
    click(dialog, QStringLiteral("saveButton"));

    QCOMPARE(m_prompter->log(), QStringList{message});
    const bool saved = answer;
    QCOMPARE(openDialog() == dialog, !saved);
    QStringList stored;
    // Sorted by code, so the comparison does not depend on the order in which the database returns
    // the rows.
    for (QSqlQuery query = m_data->exec(QStringLiteral("SELECT WARD_CD FROM M_WARD ORDER BY WARD_CD"));
         query.next();)
        stored << query.value(0).toString();
    QCOMPARE(stored, wards);
    QStringList referred;
    for (QSqlQuery query = m_data->exec(QStringLiteral("SELECT WARD_CD FROM T_OPE ORDER BY OPE_NO"));
         query.next();)
        referred << query.value(0).toString();
    QCOMPARE(referred, opeWards);
    // The new name must be in exactly one row after a save and in none otherwise, which also
    // catches an update that hits too many wards.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM M_WARD WHERE WARD_NAME = '新病棟'")), saved ? 1 : 0);
    if (saved)
        QVERIFY(keys(*screen).contains(newCode));
}

void WardMasterTest::remove_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("deleted");
    // Whether the list was read again, seen by W05 turning up in it.
    QTest::addColumn<bool>("reloaded");

    QTest::newRow("yes") << "W02" << QList<bool>{true}
                         << kQuestion + QStringLiteral("病棟CD［W02］を削除します。よろしいですか?") << true
                         << true;
    // Declining leaves W02 in the table but still refreshes the list, so W05 appears.
    QTest::newRow("no still reloads")
        << "W02" << QList<bool>{false}
        << kQuestion + QStringLiteral("病棟CD［W02］を削除します。よろしいですか?") << false << true;
    // W01 is refused before any question, and the list stays as it was: W05 remains unseen.
    QTest::newRow("referenced") << "W01" << QList<bool>{}
                                << kError +
                                       QStringLiteral("病棟CD［W01］は手術情報が存在するため削除できません。")
                                << false << false;
}

void WardMasterTest::remove()
{
    QFETCH(QString, key);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, message);
    QFETCH(bool, deleted);
    QFETCH(bool, reloaded);
    auto* screen = openScreen();
    // Another workstation adds a ward meanwhile: a reload shows it.
    m_data->exec(
        QStringLiteral("INSERT INTO M_WARD (WARD_CD, WARD_NAME, WARD_ORDER) VALUES ('W05', '他端末', 9)"));
    select(*screen, key);
    m_prompter->answers = answers;
    click(screen, QStringLiteral("deleteButton"));

    QCOMPARE(m_prompter->log(), QStringList{message});
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM M_WARD WHERE WARD_CD = ?"), {key}), deleted ? 0 : 1);
    QCOMPARE(keys(*screen).contains(QStringLiteral("W05")), reloaded);
    QCOMPARE(keys(*screen).contains(key), !deleted);
    // A reload drops the selection; after a refusal the ward stays selected.
    QCOMPARE(screen->selectedKey().isEmpty(), reloaded);
}

QTEST_MAIN(WardMasterTest)
#include "tst_ward_master.moc"
