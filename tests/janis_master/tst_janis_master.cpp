/*
 * Drives the JANIS index master with clicks and typed text, then checks three things: the prompts
 * logged, whether the dialog is still open, and what M_INDEX now holds. The benchmark rows are
 * inserted before each test case. A case opens the screen, picks a listed row by its
 * "procedure/breakdown" text, opens the dialog if needed, scripts the answers and only then
 * clicks, because a prompt is answered while the click is handled. Reading the table directly
 * catches what the screen would not show, such as a summary procedure or a flag that was
 * overwritten.
 */
#include "libs/janis_master/JanisMasterScreen.h"
#include "master/MasterDriver.h"
#include "master/MasterScreenFixture.h"
#include "support/ProgramFolderFixture.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <algorithm>

using namespace kovra;
using namespace kovra::test;
using namespace kovra::test::master_driver;

namespace {
// An entry of the prompter's log is the prompt's heading, a bar and its text. These prefixes tell
// a question from an error, so a refusal that came up as a question would fail the comparison.
const QString kQuestion = QStringLiteral("確認|");
const QString kError = QStringLiteral("エラー|");
// The rate entries carry the names of their M_INDEX columns, and the position in this list is the
// risk index that dialog() and change() count by. INDEX-1 is left out; its value is checked
// through stored() alone.
const QStringList kRateEntries = texts({"INDEX0", "INDEX1", "INDEX2", "INDEX3"});

// Made-up benchmark rows: a base row and a breakdown of a procedure without "-", a breakdown of one
// of two pieces and the base row of one of three, each with a summary procedure of the wrong kind,
// and an ORVEN row that the screen leaves alone.
const char* const kRows =
    "INSERT INTO M_INDEX (INDEX_KIND, OPE_CD, INDEX_DETAIL, OPE_TIME, SIR_FLG, \"INDEX-1\", INDEX0, INDEX1, "
    "INDEX2, INDEX3, SUM_OPE_CD, ENDOSCOPE_FLG, ENDOSCOPE_INDEX) VALUES "
    "(2, 'APPY', '99', 60, 0, 0.7, 1.1, 1.2, 1.3, 1.4, 'OLD', 1, 'E'), "
    "(2, 'APPY', '1', 45, 1, NULL, 2.1, NULL, 2.3, 2.4, 'OLD', 0, NULL), "
    "(2, 'BILI-L', '0', 300, 1, NULL, 5, 6, 7, 8, 'OLD', 0, NULL), "
    "(2, 'X-Y-Z', '99', NULL, 1, NULL, NULL, NULL, NULL, NULL, 'OLD', 0, NULL), "
    "(0, 'HER', '99', 90, 1, NULL, 1, 2, 3, 4, NULL, 0, NULL)";

// A listed row: procedure and breakdown name.
QString listed(const QStringList& row)
{
    // The base row has an empty breakdown name and so ends in a bare slash, as in "APPY/". value()
    // gives an empty text where a row is too short, while at() would assert.
    return row.value(0) + u'/' + row.value(1);
}
} // namespace

// The JANIS index master driven through its screen: the list, the dialog, adding, changing and
// deleting rows keyed by procedure and breakdown.
class JanisMasterTest : public QObject, public test::MasterScreenFixture {
    Q_OBJECT

private slots:
    // QtTest runs init() and cleanup() around every data row, not just once per function, so each
    // row starts from inserts of its own.
    void init();
    void cleanup();
    void opensWithTheJanisRows();
    void inUseRefusalNamesTheScreen();
    void dialog_data();
    void dialog();
    void nothingSelected_data();
    void nothingSelected();
    void add_data();
    void add();
    void change_data();
    void change();
    void remove_data();
    void remove();

private:
    janis_master::JanisMasterScreen* openScreen();
    void selectRow(master::MasterScreen& screen, const QString& row);
    master::MasterDialog* openFor(master::MasterScreen& screen, const QString& row);
    // The JANIS row's columns from OPE_TIME on, "|"-joined, null as "-"; empty when there is no row.
    QString stored(const QString& opeCd, const QString& detail);
};

void JanisMasterTest::init()
{
    startFixture();
    // BILI-L covers the codes of two pieces; this procedure adds one of three pieces, none of
    // which is a procedure itself. It has to exist in M_OPE so that add() can choose it in the
    // dialog.
    m_data->exec(
        QStringLiteral("INSERT INTO M_OPE (OPE_CD, OPE_NAME, ORDER_NO) VALUES ('X-Y-Z', '試験手技', 99)"));
    // The summary procedure 'OLD' is a marker that no derivation from these codes can give. If it
    // is still there after a save, SUM_OPE_CD was left alone; if not, it was derived again.
    m_data->exec(QString::fromUtf8(kRows));
}

void JanisMasterTest::cleanup()
{
    endFixture();
}

// Whatever the screen has to meet on opening, such as another user's lock, must be in the database
// before this call.
janis_master::JanisMasterScreen* JanisMasterTest::openScreen()
{
    return janis_master::main(screenParams());
}

// Looks the row up by its text, so that the tests don't depend on positions in the list. QFAIL
// ends this function alone: the test is marked as failed, but the caller carries on with nothing
// newly selected.
void JanisMasterTest::selectRow(master::MasterScreen& screen, const QString& row)
{
    const QList<QStringList>& rows = screen.listModel()->list().rows;
    for (int i = 0; i < rows.size(); ++i) {
        if (listed(rows.at(i)) == row) {
            // The model's row number is used as the view's row number, which holds as long as the
            // view shows the model's rows in the model's order.
            screen.listView()->selectRow(i);
            return;
        }
    }
    QFAIL(qPrintable(row));
}

// An empty row text stands for a new row and goes through the add button; any other text is
// selected first and opened for change. Callers get the dialog now open, or null if the click led
// to a refusal.
master::MasterDialog* JanisMasterTest::openFor(master::MasterScreen& screen, const QString& row)
{
    if (row.isEmpty()) {
        click(&screen, QStringLiteral("addButton"));
    } else {
        selectRow(screen, row);
        click(&screen, QStringLiteral("changeButton"));
    }
    return openDialog();
}

QString JanisMasterTest::stored(const QString& opeCd, const QString& detail)
{
    // "INDEX-1" needs its quotes, or SQL would read it as INDEX minus 1. INDEX_KIND is fixed at 2
    // because the same procedure and breakdown can also exist under another kind, as HER does with
    // kind 0.
    QSqlQuery query = m_data->exec(
        QStringLiteral("SELECT OPE_TIME, SIR_FLG, \"INDEX-1\", INDEX0, INDEX1, INDEX2, INDEX3, SUM_OPE_CD, "
                       "ENDOSCOPE_FLG, ENDOSCOPE_INDEX FROM M_INDEX WHERE INDEX_KIND = 2 AND OPE_CD = ? "
                       "AND INDEX_DETAIL = ?"),
        {opeCd, detail});
    // The null text returned here compares equal to the "" that the data rows give for "no row
    // stored".
    if (!query.next())
        return {};
    QStringList values;
    // The count must match the ten columns selected above. The breakdown row of APPY, for example,
    // reads "45|1|-|2.1|-|2.3|2.4|OLD|0|-". An empty text in the table would leave nothing between
    // the bars, so it can be told from a null.
    for (int column = 0; column < 10; ++column)
        values << (query.isNull(column) ? QStringLiteral("-") : query.value(column).toString());
    return values.join(u'|');
}

void JanisMasterTest::opensWithTheJanisRows()
{
    auto* screen = openScreen();
    QCOMPARE(screen->size(), QSize(900, 305));
    QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("titleBand"))->text(),
             QStringLiteral("指標マスタ(JANIS)保守"));
    QStringList rows;
    for (const QStringList& row : screen->listModel()->list().rows)
        rows << listed(row);
    // Procedure order, the base row first; ORVEN rows are not listed.
    QCOMPARE(rows, texts({"APPY/", "APPY/内視鏡あり", "BILI-L/内視鏡なし", "X-Y-Z/"}));
    // Opening without a lock must pass silently; a leftover prompt would also upset the log that
    // the other tests compare as a whole.
    QVERIFY(m_prompter->shown.isEmpty());
    QCOMPARE(screen->listView()->columnWidth(0), 100);

    // Answering No to a delete still reloads the list, with the wider columns.
    selectRow(*screen, QStringLiteral("APPY/内視鏡あり"));
    // No answer is scripted before this click, so the delete question gets the prompter's own
    // reply, which counts as No.
    click(screen, QStringLiteral("deleteButton"));
    QCOMPARE(screen->listView()->columnWidth(0), 150);
    // The reload drops the selection, so a further change or delete would need a row to be chosen
    // again.
    QVERIFY(screen->selectedKey().isEmpty());
}

void JanisMasterTest::inUseRefusalNamesTheScreen()
{
    // The lock goes in before the screen is opened, since the refusal is logged during opening,
    // without any click. The holder's name given here is the one the message must show.
    test::insertRecordLock(*m_data, QStringLiteral("B02"), QStringLiteral("乙川"), QStringLiteral("10.0.0.9"),
                           1);
    auto* screen = openScreen();
    // The message calls the screen JANISマスタ保守, which differs from the text of its title band, so
    // the two are checked separately.
    QCOMPARE(
        m_prompter->log(),
        QStringList{kError +
                    QStringLiteral(
                        "[乙川 ]さんが手術データを操作中のため、[JANISマスタ保守]は現在使用できません」")});
    // The screen still opens despite the refusal; it is the disabled buttons that keep the rows
    // from being edited.
    for (const char* name : {"addButton", "changeButton", "deleteButton"})
        QVERIFY(!screen->findChild<QPushButton*>(QLatin1String(name))->isEnabled());
}

void JanisMasterTest::dialog_data()
{
    QTest::addColumn<QString>("row"); // empty: "追加"
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("breakdown");
    QTest::addColumn<QStringList>("labels"); // stored values: procedure, breakdown, T-time, rates 0 to 3

    // Both boxes already show a choice, the first procedure and the empty base breakdown, but the
    // labels for stored values stay empty because nothing is stored yet.
    QTest::newRow("new row starts on the first procedure as a whole")
        << ""
        << "APPY"
        << "" << texts({"", "", "", "", "", "", ""});
    // The table holds the breakdown's code '1', and the dialog shows its name. Rate 1 is NULL in
    // this row and must show as empty, not as 0.
    QTest::newRow("stored breakdown row")
        << "APPY/内視鏡あり"
        << "APPY"
        << "内視鏡あり" << texts({"APPY", "内視鏡あり", "45", "2.1", "", "2.3", "2.4"});
    QTest::newRow("stored base row") << "X-Y-Z/"
                                     << "X-Y-Z"
                                     << "" << texts({"X-Y-Z", "", "", "", "", "", ""});
}

void JanisMasterTest::dialog()
{
    QFETCH(QString, row);
    QFETCH(QString, procedure);
    QFETCH(QString, breakdown);
    QFETCH(QStringList, labels);
    auto* screen = openScreen();
    screen->move(300, 200); // the dialog opens where the screen stands now
    master::MasterDialog* dialog = openFor(*screen, row);
    QVERIFY(dialog);
    QCOMPARE(dialog->size(), QSize(510, 202));
    QCOMPARE(dialog->pos(), QPoint(300, 200));
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("titleBand"))->text(),
             QStringLiteral("指標マスタ(JANIS)更新"));
    auto* procedures = child<QComboBox>(dialog, "OPE_CD");
    auto* breakdowns = child<QComboBox>(dialog, "INDEX_DETAIL");
    QCOMPARE(procedures->currentText(), procedure);
    QCOMPARE(breakdowns->currentText(), breakdown);
    // The base breakdown has an empty name, so currentText() is empty both when it is chosen and
    // when nothing is. Only the index tells the two apart.
    QVERIFY(breakdowns->currentIndex() >= 0);
    for (QComboBox* box : {procedures, breakdowns}) {
        QVERIFY(!box->isEditable());
        QCOMPARE(box->isEnabled(), row.isEmpty()); // the key of a stored row is locked
    }
    const QStringList names = texts({"OPE_CD", "INDEX_DETAIL", "OPE_TIME"}) + kRateEntries;
    // The qualifier is needed: inside this class a plain stored() would find the member that reads
    // the table, not the driver's function that reads the dialog's label.
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(master_driver::stored(dialog, names.at(i)), labels.at(i));
    // Starts at 2 because the first two names are the combo boxes, which have no text entry.
    for (int i = 2; i < names.size(); ++i) {
        QCOMPARE(entry(dialog, names.at(i))->text(), labels.at(i));
        // Ten characters fit, no more than a few beyond.
        const QLineEdit* edit = entry(dialog, names.at(i));
        QVERIFY(edit->width() >= edit->fontMetrics().horizontalAdvance(QString(10, u'0')));
        QVERIFY(edit->width() < edit->fontMetrics().horizontalAdvance(QString(14, u'0')));
    }
    // The focus may arrive only once events have been processed, so this waits for it instead of
    // checking once.
    QTRY_COMPARE(QApplication::focusWidget(), child<QPushButton>(dialog, "saveButton"));
    // Every row fits the fixed dialog.
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        // Child positions are relative to their own parent, hence the mapping to the dialog before
        // comparing. Hidden widgets are skipped, as their geometry need not be laid out.
        if (widget->isVisible())
            QVERIFY2(dialog->rect().contains(QRect(widget->mapTo(dialog, QPoint()), widget->size())),
                     qPrintable(widget->objectName()));
    }
    // Closing with nothing typed must not ask anything.
    click(dialog, QStringLiteral("closeButton"));
    QVERIFY(!openDialog());
    QVERIFY(m_prompter->shown.isEmpty());
}

// The two buttons word the same refusal differently, so each has its own expected text.
void JanisMasterTest::nothingSelected_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::newRow("change") << "changeButton"
                            << "手術手技が未選択です。";
    QTest::newRow("delete") << "deleteButton"
                            << "手術手技が選択されていません";
}

// A freshly opened screen has no row selected, so clicking straight away is enough to reach the
// refusal.
void JanisMasterTest::nothingSelected()
{
    QFETCH(QString, button);
    QFETCH(QString, message);
    auto* screen = openScreen();
    click(screen, button);
    QCOMPARE(m_prompter->log(), QStringList{kError + message});
    QVERIFY(!openDialog());
}

void JanisMasterTest::add_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("breakdown"); // its name
    QTest::addColumn<QString>("detail");    // its code
    QTest::addColumn<QString>("rate0");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("row"); // the stored row afterwards (see stored()); empty: none

    // A new row is carried with the benchmark, without rate -1 or endoscopic lowering; BILI-L is totalled
    // under the procedure BILI, X-Y-Z (no piece a procedure) under its second piece.
    QTest::newRow("base row of a procedure without dash")
        << "HER"
        << ""
        << "99"
        << "1.5" << QList<bool>{true}
        << kQuestion + QStringLiteral("［手術手技 HER] を追加します。よろしいですか?")
        << "90|1|-|1.5|-|-|-|-|0|-";
    // BILI-L splits into BILI and L; BILI is a procedure and becomes the summary procedure. The
    // rate left empty is stored as null, not as 0.
    QTest::newRow("breakdown of a procedure of two pieces")
        << "BILI-L"
        << "内視鏡あり"
        << "1"
        << "" << QList<bool>{true}
        << kQuestion + QStringLiteral("［手術手技 BILI-L] の内訳［内視鏡あり］を追加します。よろしいですか?")
        << "90|1|-|-|-|-|-|BILI|0|-";
    // X-Y-Z splits into X, Y and Z. None of them is a procedure, so the second piece, Y, is
    // stored.
    QTest::newRow("breakdown of a procedure of three pieces")
        << "X-Y-Z"
        << "人工肛門あり"
        << "11"
        << "0.5" << QList<bool>{true}
        << kQuestion + QStringLiteral("［手術手技 X-Y-Z] の内訳［人工肛門あり］を追加します。よろしいですか?")
        << "90|1|-|0.5|-|-|-|Y|0|-";
    QTest::newRow("no keeps the dialog")
        << "HER"
        << ""
        << "99"
        << "1.5" << QList<bool>{false}
        << kQuestion + QStringLiteral("［手術手技 HER] を追加します。よろしいですか?") << "";
    // No answer is scripted because the refusal comes before any question. The stored row must
    // keep its 60 and 1.1 although 90 and 1.5 were typed.
    QTest::newRow("base row exists") << "APPY"
                                     << ""
                                     << "99"
                                     << "1.5" << QList<bool>{}
                                     << kError +
                                            QStringLiteral("［手術手技 APPY] が存在するため追加できません。")
                                     << "60|0|0.7|1.1|1.2|1.3|1.4|OLD|1|E";
    QTest::newRow("breakdown row exists")
        << "APPY"
        << "内視鏡あり"
        << "1"
        << "1.5" << QList<bool>{}
        << kError + QStringLiteral("［手術手技 APPY] の内訳［内視鏡あり］が存在するため追加できません。")
        << "45|1|-|2.1|-|2.3|2.4|OLD|0|-";
    // An input error has a heading of its own, 入力エラー, so the usual error prefix does not apply.
    QTest::newRow("rate with three decimals")
        << "HER"
        << ""
        << "99"
        << "1.125" << QList<bool>{}
        << QStringLiteral("入力エラー|SSI感染率0 を小数点２桁までで入力して下さい。") << "";
}

void JanisMasterTest::add()
{
    QFETCH(QString, procedure);
    QFETCH(QString, breakdown);
    QFETCH(QString, detail);
    QFETCH(QString, rate0);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, message);
    QFETCH(QString, row);
    auto* screen = openScreen();
    master::MasterDialog* dialog = openFor(*screen, QString());
    auto* procedures = child<QComboBox>(dialog, "OPE_CD");
    // findText() gives -1 for an unknown text, which would leave the box without a choice, so the
    // names in the data rows must match the box exactly. The base breakdown is found by its empty
    // name.
    procedures->setCurrentIndex(procedures->findText(procedure));
    auto* breakdowns = child<QComboBox>(dialog, "INDEX_DETAIL");
    breakdowns->setCurrentIndex(breakdowns->findText(breakdown));
    type(dialog, "OPE_TIME", QStringLiteral("90"));
    type(dialog, "INDEX0", rate0);
    m_prompter->answers = answers;
    click(dialog, QStringLiteral("saveButton"));

    QCOMPARE(m_prompter->log(), QStringList{message});
    // A row is saved only after a Yes. An empty list (refused before the question) and a No must
    // both leave the dialog open for correction.
    const bool saved = answers == QList<bool>{true};
    QCOMPARE(openDialog() == dialog, !saved);
    QCOMPARE(stored(procedure, detail), row);
    // Checked after a save only: in the "exists" cases the row is listed anyway and would prove
    // nothing.
    if (saved)
        QVERIFY(std::ranges::any_of(screen->listModel()->list().rows, [&](const QStringList& listedRow) {
            return listed(listedRow) == procedure + u'/' + breakdown;
        }));
}

void JanisMasterTest::change_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("opeTime");
    QTest::addColumn<QStringList>("rates"); // typed into the rate entries 0 to 3
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("goneMeanwhile"); // another workstation deletes the row while the dialog is open
    QTest::addColumn<QString>("message");
    // The first case clears rate 1, which was 1.2, and expects a null there. APPY has no dash and
    // thus no summary procedure, so OLD gives way to a null as well.
    QTest::addColumn<QString>("row");

    // The T-time becomes 75; SIR_FLG, rate -1 and the endoscope columns stay; SUM_OPE_CD is derived again,
    // as the piece of the code that names a procedure, else the second piece.
    QTest::newRow("base row of a procedure without dash")
        << "APPY/"
        << "99"
        << "75" << texts({"2.5", "", "3", "0.25"}) << true << false
        << kQuestion + QStringLiteral("［手術手技 APPY] を更新します。よろしいですか?")
        << "75|0|0.7|2.5|-|3|0.25|-|1|E";
    // The rates are typed with their stored values, so the T-time going from 300 to 75 is the only
    // difference. That is enough for OLD to be replaced by BILI.
    QTest::newRow("breakdown of a procedure of two pieces")
        << "BILI-L/内視鏡なし"
        << "0"
        << "75" << texts({"5", "6", "7", "8"}) << true << false
        << kQuestion + QStringLiteral("［手術手技 BILI-L] の内訳［内視鏡なし］を更新します。よろしいですか?")
        << "75|1|-|5|6|7|8|BILI|0|-";
    // Every value typed equals the stored one. The question is still asked and the dialog still
    // closes, but OLD remains: without a real change nothing is derived again.
    QTest::newRow("nothing changed keeps the summary procedure")
        << "BILI-L/内視鏡なし"
        << "0"
        << "300" << texts({"5", "6", "7", "8"}) << true << false
        << kQuestion + QStringLiteral("［手術手技 BILI-L] の内訳［内視鏡なし］を更新します。よろしいですか?")
        << "300|1|-|5|6|7|8|OLD|0|-";
    QTest::newRow("base row of a procedure of three pieces")
        << "X-Y-Z/"
        << "99"
        << "75" << texts({"", "", "", ""}) << true << false
        << kQuestion + QStringLiteral("［手術手技 X-Y-Z] を更新します。よろしいですか?")
        << "75|1|-|-|-|-|-|Y|0|-";
    QTest::newRow("no keeps the dialog")
        << "APPY/内視鏡あり"
        << "1"
        << "75" << texts({"", "", "", ""}) << false << false
        << kQuestion + QStringLiteral("［手術手技 APPY] の内訳［内視鏡あり］を更新します。よろしいですか?")
        << "45|1|-|2.1|-|2.3|2.4|OLD|0|-";
    // The refusal is the only entry in the log, so the row's existence is checked before the
    // question is asked. The false answer is never used as a reply; it tells change() to expect
    // the dialog to stay open.
    QTest::newRow("deleted meanwhile")
        << "APPY/内視鏡あり"
        << "1"
        << "75" << texts({"", "", "", ""}) << false << true
        << kError +
               QStringLiteral(
                   "［手術手技 APPY] の内訳［内視鏡あり］は指標マスタ情報が存在しないため更新できません。")
        << "";
}

void JanisMasterTest::change()
{
    QFETCH(QString, selected);
    QFETCH(QString, detail);
    QFETCH(QString, opeTime);
    QFETCH(QStringList, rates);
    QFETCH(bool, answer);
    QFETCH(bool, goneMeanwhile);
    QFETCH(QString, message);
    QFETCH(QString, row);
    const QString procedure = selected.section(u'/', 0, 0);
    auto* screen = openScreen();
    master::MasterDialog* dialog = openFor(*screen, selected);
    QVERIFY(dialog);
    // The row goes only after the dialog has opened, and behind the screen's back, so the dialog
    // still holds the key of a row that no longer exists.
    if (goneMeanwhile)
        m_data->exec(
            QStringLiteral("DELETE FROM M_INDEX WHERE INDEX_KIND = 2 AND OPE_CD = ? AND INDEX_DETAIL = ?"),
            {procedure, detail});
    type(dialog, "OPE_TIME", opeTime);
    // Typing an empty text clears the entry, so each rate is replaced even where the data row
    // leaves it blank.
    for (int risk = 0; risk < rates.size(); ++risk)
        type(dialog, kRateEntries.at(risk), rates.at(risk));
    m_prompter->answers = {answer};
    click(dialog, QStringLiteral("saveButton"));

    QCOMPARE(m_prompter->log(), QStringList{message});
    QCOMPARE(openDialog() == dialog, !answer);
    QCOMPARE(stored(procedure, detail), row);
}

void JanisMasterTest::remove_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("deleted");

    // This question has no blank between the bracket and の, unlike the ones for adding and
    // changing, so the text cannot be shared with them.
    const QString question =
        kQuestion + QStringLiteral("［手術手技 APPY]の内訳［内視鏡あり］を削除します。よろしいですか?");
    // The base row can't be deleted from this screen. It is refused without a question, so no
    // answer is scripted.
    QTest::newRow("base row refused")
        << "APPY/"
        << "99" << QList<bool>{}
        << kError + QStringLiteral("［手術手技 APPY] は内訳が入力されていないため削除できません。") << false;
    QTest::newRow("breakdown row, yes") << "APPY/内視鏡あり"
                                        << "1" << QList<bool>{true} << question << true;
    QTest::newRow("breakdown row, no") << "APPY/内視鏡あり"
                                       << "1" << QList<bool>{false} << question << false;
}

void JanisMasterTest::remove()
{
    QFETCH(QString, selected);
    QFETCH(QString, detail);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, message);
    QFETCH(bool, deleted);
    auto* screen = openScreen();
    selectRow(*screen, selected);
    m_prompter->answers = answers;
    click(screen, QStringLiteral("deleteButton"));

    QCOMPARE(m_prompter->log(), QStringList{message});
    // stored() is empty exactly when the row is gone, so one comparison covers both the deletion
    // and the two cases where the row must survive.
    QCOMPARE(stored(selected.section(u'/', 0, 0), detail).isEmpty(), deleted);
    // kRows holds five rows, but the kind 0 row is not listed, which leaves four before a deletion
    // and three after it.
    QCOMPARE(screen->listModel()->list().rows.size(), deleted ? 3 : 4);
}

// The tests show real widgets and therefore need a full QApplication. The moc include below is
// required because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(JanisMasterTest)
#include "tst_janis_master.moc"
