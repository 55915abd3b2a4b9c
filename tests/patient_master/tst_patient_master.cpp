/*
 * Opens the patient master's list screen and its add dialog, works them through their widgets and
 * compares the outcome with the database. Qt Test runs init() and cleanup() around each data row,
 * so a row starts from four patients, two surgeries of patient 00000001 and a clock fixed at
 * 2026-05-20. Questions and messages go to a scripted prompter: a test queues the answers before
 * the click that raises the question and reads the log afterwards. The database, the prompter and
 * the menu window used as parent come from the fixture base class.
 */
#include "libs/common/Clock.h"
#include "libs/patient_master/PatientAddDialog.h"
#include "libs/patient_master/PatientAddOpening.h"
#include "libs/patient_master/PatientMasterScreen.h"
#include "master/MasterDriver.h"
#include "master/MasterScreenFixture.h"
#include "support/ProgramFolderFixture.h"
#include "support/ScriptedPrompter.h"

#include <QRadioButton>
#include <QSqlDatabase>

using namespace kovra;
using namespace kovra::test;
using namespace kovra::test::master_driver;

namespace {
// fill() types this same day as the birth date, so the added patient is born on the current date,
// the latest the birth date rule accepts. Change the two together.
const QDateTime kNow(QDate(2026, 5, 20), QTime(10, 0));
} // namespace

// The patient master's own rules, and its add dialog as the surgery record screen opens it.
class PatientMasterTest : public QObject, public test::MasterScreenFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void storedPatientShown_data();
    void storedPatientShown();
    void idChangeMovesRecordsAndSearchSorts();
    void addFromSurgeryRecordScreen_data();
    void addFromSurgeryRecordScreen();

private:
    patient_master::PatientMasterScreen* openScreen();
    void fill(QWidget* dialog, const QString& id);
    int count(const QString& sql, const QVariantList& values = {});

    common::FixedClock m_clock{kNow};
};

void PatientMasterTest::init()
{
    // Has to come first, since the statements below need m_data.
    startFixture();
    // The IDs typed in these tests have eight digits. The "failure" row of the add test deletes
    // this same setting again.
    m_data->exec(QStringLiteral("UPDATE M_SYSTEM SET SYS_VALUES = '8' WHERE SYS_KEY = 'PREF_CD_LEN'"));
    // The rows go in out of ID order (3, 1, 2, 4), so a list that shows 1 to 4 has been sorted and
    // doesn't just repeat the insertion order. The code 'U' and the NULL birth date serve the odd
    // rows of storedPatientShown().
    m_data->exec(
        QStringLiteral("INSERT INTO M_PREF (PREF_CD, PREF_NAME, PREF_KANA, BIRTH_YMD, SEX_CD) VALUES "
                       "('00000003', '佐藤 花子', 'サトウ ハナコ', '1975-11-30', 'F'), "
                       "('00000001', '山田 太郎', 'ヤマダ タロウ', '1950-04-01', 'M'), "
                       "('00000002', '鈴木 一', 'スズキ ハジメ', '1990-07-07', 'U'), "
                       "('00000004', '田中 実', 'タナカ ミノル', NULL, 'M')"));
    // Two surgeries for one patient, so that an ID change which moved a single record would be
    // noticed.
    for (const char* id : {"250400001", "250400002"})
        test::insertSurgery(*m_data,
                            {.prefCd = QStringLiteral("00000001"), .opeId = QString::fromLatin1(id)});
    common::Clock::install(&m_clock);
}

void PatientMasterTest::cleanup()
{
    // Takes the pointer to m_clock out again before the fixture ends, the reverse of init(), which
    // installs it last.
    common::Clock::install(nullptr);
    endFixture();
}

patient_master::PatientMasterScreen* PatientMasterTest::openScreen()
{
    return patient_master::main({.connectionString = m_fixture->connectionString(),
                                 .userId = QStringLiteral("U01"),
                                 .position = QStringLiteral("+10+20"),
                                 .parent = &m_menu});
}

// Fills the whole form with valid values apart from the ID, which the caller chooses. The birth
// date is typed with a one-digit month and is looked up later as '2026-05-20' with sex 'F', so the
// query at the end of addFromSurgeryRecordScreen() depends on these values.
void PatientMasterTest::fill(QWidget* dialog, const QString& id)
{
    type(dialog, QStringLiteral("PREF_CD"), id);
    type(dialog, QStringLiteral("PREF_NAME"), QStringLiteral("新規 患者"));
    type(dialog, QStringLiteral("PREF_KANA"), QStringLiteral("シンキ カンジャ"));
    type(dialog, QStringLiteral("BIRTH_YMD"), QStringLiteral("2026/5/20"));
    dialog->findChild<QRadioButton*>(QStringLiteral("female"))->setChecked(true);
}

int PatientMasterTest::count(const QString& sql, const QVariantList& values)
{
    return m_data->scalar(sql, values).toInt();
}

void PatientMasterTest::storedPatientShown_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("chosen"); // object name of the chosen radio button, empty for none

    QTest::newRow("known sex") << "00000003"
                               << "1975/11/30"
                               << "女性"
                               << "female";
    // The code 'U' has neither a display text nor a radio button: the stored value shows a
    // conversion error text and both buttons stay off.
    QTest::newRow("unknown sex code") << "00000002"
                                      << "1990/07/07"
                                      << "性別コード変換不正"
                                      << "";
    // A patient without a birth date still opens, so that the date can be filled in.
    QTest::newRow("no birth date") << "00000004"
                                   << ""
                                   << "男性"
                                   << "male";
}

void PatientMasterTest::storedPatientShown()
{
    QFETCH(QString, key);
    QFETCH(QString, birth);
    QFETCH(QString, sex);
    QFETCH(QString, chosen);
    auto* screen = openScreen();
    QCOMPARE(screen->size(), QSize(580, 360));
    master::MasterDialog* dialog = openFor(*screen, key);
    QVERIFY(dialog);
    QCOMPARE(dialog->size(), QSize(630, 171));
    QCOMPARE(stored(dialog, QStringLiteral("BIRTH_YMD")), birth);
    QCOMPARE(entry(dialog, QStringLiteral("BIRTH_YMD"))->text(), birth);
    QCOMPARE(stored(dialog, QStringLiteral("SEX_CD")), sex);
    // Both buttons are checked in each row. With an empty "chosen" neither name matches, so both
    // must be off.
    for (const char* name : {"male", "female"})
        QCOMPARE(dialog->findChild<QRadioButton*>(QLatin1String(name))->isChecked(),
                 chosen == QLatin1String(name));
    // Neither the unknown sex code nor the missing birth date may raise a message on opening.
    QVERIFY(m_prompter->shown.isEmpty());
}

void PatientMasterTest::idChangeMovesRecordsAndSearchSorts()
{
    auto* screen = openScreen();
    QCOMPARE(keys(*screen), texts({"00000001", "00000002", "00000003", "00000004"}));
    // "タ" occurs in ヤマダ タロウ and タナカ ミノル but not in サトウ ハナコ or スズキ ハジメ. The first hit has it in the
    // given name, so a match at the start of the whole kana name would not be enough.
    type(screen, QStringLiteral("search_患者カナ"), QStringLiteral("タ"));
    click(screen, QStringLiteral("searchButton"));
    QCOMPARE(keys(*screen), texts({"00000001", "00000004"}));

    master::MasterDialog* dialog = openFor(*screen, QStringLiteral("00000001"));
    type(dialog, QStringLiteral("PREF_CD"), QStringLiteral("00000009"));
    // Queued before the click, because the question is asked while the click is being handled.
    m_prompter->answers = {true};
    click(dialog, QStringLiteral("saveButton"));
    QCOMPARE(m_prompter->log(),
             QStringList{QStringLiteral(
                 "確認|患者ID［00000001］を更新します。\n【手術情報】に含まれる患者IDの情報を全て"
                 "更新しますが、よろしいですか。")});
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM T_OPE WHERE PREF_CD = '00000009'")), 2);
    // Just the ID was typed, so the birth date and sex must come through the save unchanged, the
    // date back in its stored form with hyphens.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM M_PREF WHERE PREF_CD = '00000009' AND BIRTH_YMD = "
                                  "'1950-04-01' AND SEX_CD = 'M'")),
             1);
    QCOMPARE(keys(*screen), texts({"00000004", "00000009"})); // reloaded with the search, sorted
}

void PatientMasterTest::addFromSurgeryRecordScreen_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("close"); // "閉じる" instead of "更新"
    QTest::addColumn<bool>("settingMissing");
    QTest::addColumn<QString>("shown"); // what was shown, "title|text"; "…" ends a prefix
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<bool>("added");

    const QString question = QStringLiteral("確認|患者ID［00000007］を追加します。よろしいですか?");
    QTest::newRow("yes adds and closes")
        << "00000007" << QList<bool>{true} << false << false << question << false << true;
    QTest::newRow("no keeps the dialog")
        << "00000007" << QList<bool>{false} << false << false << question << true << false;
    // The error comes instead of the question, hence no queued answer. "added" is false although
    // patient 00000003 exists, because the final query also asks for the birth date that fill()
    // types, and the stored one is 1975-11-30.
    QTest::newRow("existing ID") << "00000003" << QList<bool>{} << false << false
                                 << "エラー|ID［00000003］は患者情報が存在するため追加できません。" << true
                                 << false;
    QTest::newRow("close") << "00000007" << QList<bool>{} << true << false << "" << false << false;
    QTest::newRow("failure closes only the dialog")
        << "00000007" << QList<bool>{} << false << true << "入力エラー|エラーが発生しました。\n…" << false
        << false;
}

// The surgery record screen hands over its own window and position; the dialog is its modal
// child with a connection of its own, and the surgery record screen stays open whatever happens.
void PatientMasterTest::addFromSurgeryRecordScreen()
{
    QFETCH(QString, id);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, close);
    QFETCH(bool, settingMissing);
    QFETCH(QString, shown);
    QFETCH(bool, stillOpen);
    QFETCH(bool, added);
    // The checks before the click are the same for all rows, so the dialog must open even without
    // this setting.
    if (settingMissing)
        m_data->exec(QStringLiteral("DELETE FROM M_SYSTEM WHERE SYS_KEY = 'PREF_CD_LEN'"));
    QWidget owner;
    owner.move(200, 100);
    owner.show();
    // The fixture may hold connections of its own, so the checks below count from this number: one
    // more while the dialog is open, none more once it has closed.
    const qsizetype connections = QSqlDatabase::connectionNames().size();

    // A QPointer becomes null when its object is deleted, so the dialog can still be asked about
    // after the click has closed it.
    QPointer<patient_master::PatientAddDialog> dialog =
        patient_master::call_pref_insupd_3(&owner, {.connectionString = m_fixture->connectionString(),
                                                    .userId = QStringLiteral("U01"),
                                                    .position = QStringLiteral("+200+100")});
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), &owner);
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->pos(), QPoint(200, 100));
    QCOMPARE(stored(dialog, QStringLiteral("PREF_CD")), QString());
    QCOMPARE(QSqlDatabase::connectionNames().size(), connections + 1);

    fill(dialog, id);
    m_prompter->answers = answers;
    click(dialog, close ? QStringLiteral("closeButton") : QStringLiteral("saveButton"));

    const QStringList log = m_prompter->log();
    if (shown.isEmpty()) {
        QCOMPARE(log, QStringList{});
    } else {
        QCOMPARE(log.size(), 1);
        // The ellipsis is a single UTF-16 unit, so chopped(1) removes exactly the marker and
        // leaves the prefix to compare.
        QVERIFY2(shown.endsWith(u'…') ? log.first().startsWith(shown.chopped(1)) : log.first() == shown,
                 qPrintable(log.first()));
    }
    QCOMPARE(!dialog.isNull() && dialog->isVisible(), stillOpen);
    // Counts registered names, so the dialog has to remove its connection and not merely close it.
    QCOMPARE(QSqlDatabase::connectionNames().size(), connections + (stillOpen ? 1 : 0));
    QVERIFY(owner.isVisible());
    QCOMPARE(
        count(QStringLiteral("SELECT count(*) FROM M_PREF WHERE PREF_CD = ? AND BIRTH_YMD = '2026-05-20' AND "
                             "SEX_CD = 'F'"),
              {id}),
        added ? 1 : 0);
}

// The screens are widgets, so the test needs the application object this macro creates. The moc
// output is included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(PatientMasterTest)
#include "tst_patient_master.moc"
