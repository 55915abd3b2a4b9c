/*
 * Opens the staff, patient or ward list, deletes the selected row through the fixture's own
 * connection and then presses the change button. The order matters: the row is selected while the
 * list still shows it and is gone from the database before the click. Qt Test calls init() and
 * cleanup() around each data row, so each starts with a new program folder and one record per
 * master.
 */
#include "libs/patient_master/PatientMasterScreen.h"
#include "libs/user_master/UserMasterScreen.h"
#include "libs/ward_master/WardMasterScreen.h"
#include "master/MasterDriver.h"
#include "master/MasterScreenFixture.h"
#include "support/ProgramFolderFixture.h"
#include "support/ScriptedPrompter.h"

using namespace kovra;
using namespace kovra::test;
using namespace kovra::test::master_driver;

// The step that every keyed master shares when "訂正" opens its dialog: the selected row is read
// again, through each master's own reading of its row.
class MasterScreenTest : public QObject, public test::MasterScreenFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void changeOfARowDeletedMeanwhile_data();
    void changeOfARowDeletedMeanwhile();

private:
    // The returned screen belongs to the windows over the menu, which endFixture() deletes, so
    // callers don't delete it.
    master::MasterScreen* openScreen(const QString& module);
};

void MasterScreenTest::init()
{
    // The fixture has to come first, since it opens the connection that the inserts use.
    startFixture();
    // All three masters get their record whichever module the data row opens.
    test::insertStaff(*m_data, {.id = QStringLiteral("D001")});
    test::insertPatient(*m_data, QStringLiteral("00000001"), QStringLiteral("山田 花子"), QDate(1960, 5, 1),
                        QStringLiteral("F"));
    test::insertWard(*m_data, QStringLiteral("W01"), QStringLiteral("外科病棟"));
}

void MasterScreenTest::cleanup()
{
    endFixture();
}

master::MasterScreen* MasterScreenTest::openScreen(const QString& module)
{
    const common::ScreenParams params = screenParams();
    // A module name other than these two opens the ward screen.
    if (module == QLatin1String("user_master"))
        return user_master::main(params);
    if (module == QLatin1String("patient_master"))
        return patient_master::main(params);
    return ward_master::main(params);
}

void MasterScreenTest::changeOfARowDeletedMeanwhile_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("deletion");
    QTest::addColumn<QString>("message");

    QTest::newRow("staff") << "user_master"
                           << "D001"
                           << "DELETE FROM M_USER WHERE USER_ID = ?"
                           << "エラー|職員CD［D001］は職員情報が存在しないため更新できません。";
    QTest::newRow("patients") << "patient_master"
                              << "00000001"
                              << "DELETE FROM M_PREF WHERE PREF_CD = ?"
                              << "エラー|患者ID［00000001］は患者情報が存在しないため更新できません。";
    QTest::newRow("wards") << "ward_master"
                           << "W01"
                           << "DELETE FROM M_WARD WHERE WARD_CD = ?"
                           << "エラー|病棟CD［W01］は病棟情報が存在しないため更新できません。";
}

// Another workstation deleted the row after the list was loaded: "訂正" refuses and opens nothing.
void MasterScreenTest::changeOfARowDeletedMeanwhile()
{
    QFETCH(QString, module);
    QFETCH(QString, key);
    QFETCH(QString, deletion);
    QFETCH(QString, message);
    master::MasterScreen* screen = openScreen(module);
    select(*screen, key);
    // The deletion bypasses the screen, which is given no chance to reload its list.
    m_data->exec(deletion, {key});

    click(screen, QStringLiteral("changeButton"));

    // The log must hold exactly this one message, title and text joined by a bar.
    QCOMPARE(m_prompter->log(), QStringList{message});
    QVERIFY(!openDialog());
    // The refusal leaves the list open and usable and doesn't count as a failure of the screen.
    QVERIFY(screen->isVisible());
    QVERIFY(!screen->failed());
}

QTEST_MAIN(MasterScreenTest)
#include "tst_master_screen.moc"
