#include "db/Passwords.h"
#include "libs/common/Clock.h"
#include "libs/common/CodeCombo.h"
#include "libs/common/DateField.h"
#include "libs/input_ope/InputOpeScreen.h"
#include "libs/patient_master/PatientAddDialog.h"
#include "support/ProgramFolderFixture.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QWheelEvent>
#include <QtTest>

using namespace kovra;

namespace {

const QDateTime kNow(QDate(2026, 4, 15), QTime(14, 5, 0));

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

template <class Widget> Widget* child(QWidget* screen, const char* name)
{
    auto* widget = screen->findChild<Widget*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// Chooses an entry as the user does: the drop-down changes and reports the choice.
void choose(QWidget* screen, const char* combo, const QString& code)
{
    auto* box = child<common::CodeCombo>(screen, combo);
    const int index = box->findData(code);
    QVERIFY2(index >= 0, combo);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Types a date and leaves the field.
void enterDate(QWidget* screen, const char* field, const QString& text)
{
    auto* date = child<common::DateField>(screen, field);
    date->setText(text);
    emit date->focusLeft();
}

void click(QWidget* screen, const char* button)
{
    QTest::mouseClick(child<QPushButton>(screen, button), Qt::LeftButton);
}

QColor background(QWidget* label)
{
    return label->palette().color(QPalette::Window);
}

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

private:
    input_ope::InputOpeScreen* open(const QString& recordNo = QStringLiteral("0"),
                                    const QString& recordId = {});
    static input_ope::InputOpeScreen* shown();
    void fillValidRecord(input_ope::InputOpeScreen* screen);
    QVariantMap storedRow(qint64 opeNo);
    int locksOfD001();

    std::unique_ptr<test::ProgramFolderFixture> m_fixture;
    std::unique_ptr<test::ScriptedPrompter> m_prompter;
    std::unique_ptr<QWidget> m_menu;
    common::FixedClock m_clock{kNow};
    std::unique_ptr<common::ScopedClock> m_useClock;
};

void InputOpeScreenTest::init()
{
    m_fixture = std::make_unique<test::ProgramFolderFixture>();
    seed(*m_fixture->data());
    m_prompter = std::make_unique<test::ScriptedPrompter>();
    m_menu = std::make_unique<QWidget>();
    m_useClock = std::make_unique<common::ScopedClock>(m_clock);
}

void InputOpeScreenTest::cleanup()
{
    QList<QPointer<QWidget>> screens;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<input_ope::InputOpeScreen*>(widget))
            screens << widget;
    }
    qDeleteAll(screens);
    m_useClock.reset();
    m_menu.reset();
    m_prompter.reset();
    m_fixture.reset();
}

input_ope::InputOpeScreen* InputOpeScreenTest::open(const QString& recordNo, const QString& recordId)
{
    input_ope::main({m_fixture->connectionString(), QStringLiteral("D001"), QStringLiteral("外科 太郎"),
                     recordNo, recordId, QStringLiteral("+10+20"), nullptr, m_menu.get()});
    return shown();
}

input_ope::InputOpeScreen* InputOpeScreenTest::shown()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* screen = qobject_cast<input_ope::InputOpeScreen*>(widget); screen && screen->isVisible())
            return screen;
    }
    return nullptr;
}

void InputOpeScreenTest::fillValidRecord(input_ope::InputOpeScreen* screen)
{
    QTest::keyClicks(child<QLineEdit>(screen, "prefCd"), QStringLiteral("0000000001"));
    enterDate(screen, "opeDate", QStringLiteral("2026/04/01"));
    click(screen, "selectPatient");
    choose(screen, "ward", QStringLiteral("W01"));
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

QVariantMap InputOpeScreenTest::storedRow(qint64 opeNo)
{
    auto data = m_fixture->data();
    QSqlQuery query = data->exec(QStringLiteral("SELECT * FROM T_OPE WHERE OPE_NO = ?"), {opeNo});
    QVariantMap row;
    if (query.next()) {
        for (int i = 0; i < query.record().count(); ++i)
            row.insert(query.record().fieldName(i), query.value(i));
    }
    return row;
}

int InputOpeScreenTest::locksOfD001()
{
    return m_fixture->data()
        ->scalar(QStringLiteral("SELECT count(*) FROM T_LOCK_NO WHERE USER_CODE = 'D001'"))
        .toInt();
}

void InputOpeScreenTest::newRecordTypedAndSaved()
{
    auto* screen = open();
    QVERIFY(screen);
    QCOMPARE(screen->size(), QSize(1024, 650));
    QCOMPARE(screen->get_top_position(), QStringLiteral("+10+20"));
    QCOMPARE(locksOfD001(), 1);
    QVERIFY(!child<QPushButton>(screen, "deleteButton")->isEnabled());
    // A ward closed for new records is not offered.
    QCOMPARE(child<common::CodeCombo>(screen, "ward")->findData(QStringLiteral("W02")), -1);

    fillValidRecord(screen);
    QCOMPARE(child<QLineEdit>(screen, "patientName")->text(), QStringLiteral("山田 花子"));
    QCOMPARE(child<QLineEdit>(screen, "age")->text(), QStringLiteral("65歳"));
    QCOMPARE(child<QLineEdit>(screen, "sex")->text(), QStringLiteral("女性"));
    QVERIFY(child<QPlainTextEdit>(screen, "woundDefinition")
                ->toPlainText()
                .startsWith(QStringLiteral("クラスⅡ")));
    QVERIFY(m_prompter->shown.isEmpty());

    m_prompter->answers = {true};
    click(screen, "saveButton");
    QCOMPARE(m_prompter->log(), (QStringList{QStringLiteral("確認|入力情報を保存します。よろしいですか？"),
                                             QStringLiteral("情報|登録が完了しました。")}));
    QTRY_VERIFY(!shown());
    QVERIFY(m_menu->isVisible());
    QCOMPARE(locksOfD001(), 0);

    const QVariantMap row = storedRow(1);
    QCOMPARE(row.value(QStringLiteral("PREF_CD")).toString(), QStringLiteral("0000000001"));
    QCOMPARE(row.value(QStringLiteral("OPE_TIME")).toInt(), 135);
    QCOMPARE(row.value(QStringLiteral("OPE_H")).toInt(), 2);
    QCOMPARE(row.value(QStringLiteral("OPE_M")).toInt(), 15);
    QCOMPARE(row.value(QStringLiteral("WOUND_CONTAMINATION")).toString(), QStringLiteral("2"));
    QCOMPARE(row.value(QStringLiteral("COLOSTOMY")).toString(), QStringLiteral("1"));
    QCOMPARE(row.value(QStringLiteral("SSI")).toInt(), 0);
    QCOMPARE(row.value(QStringLiteral("OPE_ID")).toString(), QStringLiteral("260400001"));
    QCOMPARE(row.value(QStringLiteral("INPUT_DATE")).toString(), QStringLiteral("2026-04-15 14:05:00"));
}

void InputOpeScreenTest::storedRecordWithMissingWard()
{
    const qint64 opeNo = test::insertSurgery(*m_fixture->data(), {.prefCd = QStringLiteral("0000000001"),
                                                                  .wardCd = QStringLiteral("W99"),
                                                                  .opeDate = QDate(2025, 6, 3),
                                                                  .opeCd = QStringLiteral("APPY"),
                                                                  .doctor = QStringLiteral("D001"),
                                                                  .opeId = QStringLiteral("250600004")});
    m_fixture->data()->exec(
        QStringLiteral("UPDATE T_OPE SET WOUND_CONTAMINATION = '1', ASA = '2', EMERGENCY = '0', "
                       "ENDOSCOPE = '0', BURIED = '0', COLOSTOMY = '' WHERE OPE_NO = ?"),
        {opeNo});
    auto* screen = open(QString::number(opeNo), QStringLiteral("250600004"));
    QVERIFY(screen);

    QCOMPARE(m_prompter->log(), QStringList{QStringLiteral("データエラー|病棟が正しくありません。")});
    QCOMPARE(child<common::CodeCombo>(screen, "ward")->currentIndex(), 0);
    QCOMPARE(child<common::CodeCombo>(screen, "procedure")->currentCode(), QStringLiteral("APPY"));
    QCOMPARE(child<common::DateField>(screen, "opeDate")->text(), QStringLiteral("2025/06/03"));
    QCOMPARE(child<QLineEdit>(screen, "opeTime")->text(), QStringLiteral("90"));
    QCOMPARE(child<QLineEdit>(screen, "patientName")->text(), QStringLiteral("山田 花子"));
    QVERIFY(!child<QLineEdit>(screen, "prefCd")->isEnabled());
    QVERIFY(!child<QPushButton>(screen, "addPatientButton")->isEnabled());
    QVERIFY(child<QPushButton>(screen, "deleteButton")->isEnabled());
    QCOMPARE(m_fixture->data()
                 ->scalar(QStringLiteral("SELECT OPE_NO FROM T_LOCK_NO WHERE USER_CODE = 'D001'"))
                 .toLongLong(),
             opeNo);
}

void InputOpeScreenTest::infectionSectionFollowsDateAndSpecimen()
{
    auto* screen = open();
    auto* site = child<common::CodeCombo>(screen, "site");
    auto* specimen = child<common::CodeCombo>(screen, "specimen");
    auto* pathogen1 = child<common::CodeCombo>(screen, "pathogen1");
    auto* date = child<common::DateField>(screen, "ssiDate");
    QVERIFY(date->isEnabled());
    QVERIFY(!site->isEnabled());
    QVERIFY(!specimen->isEnabled());

    // A day picked in the calendar switches the section on.
    date->calendar()->setSelectedDate(QDate(2026, 4, 10));
    emit date->calendar()->clicked(QDate(2026, 4, 10));
    QCOMPARE(date->text(), QStringLiteral("2026/04/10"));
    QVERIFY(site->isEnabled());
    QVERIFY(specimen->isEnabled());
    QVERIFY(!pathogen1->isEnabled());

    choose(screen, "site", QStringLiteral("SIP"));
    QVERIFY(!child<QLineEdit>(screen, "siteClass")->text().isEmpty());
    choose(screen, "specimen", QStringLiteral("1"));
    QVERIFY(pathogen1->isEnabled());
    choose(screen, "pathogen1", QStringLiteral("V01"));

    // Specimen "0": no culture, so no pathogens.
    choose(screen, "specimen", QStringLiteral("0"));
    QCOMPARE(pathogen1->currentIndex(), 0);
    QVERIFY(!pathogen1->isEnabled());
    choose(screen, "specimen", QStringLiteral("2"));
    QVERIFY(pathogen1->isEnabled());
    QCOMPARE(pathogen1->currentIndex(), 0);

    // Leaving the filled date field changes nothing; emptying it empties the section without a question.
    emit date->focusLeft();
    QCOMPARE(site->currentCode(), QStringLiteral("SIP"));
    enterDate(screen, "ssiDate", QString());
    QCOMPARE(site->currentIndex(), 0);
    QCOMPARE(specimen->currentIndex(), 0);
    QVERIFY(!site->isEnabled());
    QCOMPARE(child<QLineEdit>(screen, "siteName")->text(),
             QStringLiteral("感染部位を選択すると説明が表示されます。"));
    QVERIFY(m_prompter->shown.isEmpty());
}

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
    QCOMPARE(background(child<QLabel>(screen, "robotLabel")),
             required ? QColor(0xDB, 0xA9, 0x01) : QColor(0xF3, 0xE2, 0xA9));
}

void InputOpeScreenTest::cancelInBothModes()
{
    auto* screen = open();
    QTest::keyClicks(child<QLineEdit>(screen, "prefCd"), QStringLiteral("0000000001"));
    enterDate(screen, "ssiDate", QStringLiteral("2026/04/02"));
    m_prompter->answers = {false};
    click(screen, "cancelButton");
    QCOMPARE(child<QLineEdit>(screen, "prefCd")->text(), QStringLiteral("0000000001"));
    m_prompter->answers = {true};
    click(screen, "cancelButton");
    QVERIFY(child<QLineEdit>(screen, "prefCd")->text().isEmpty());
    QVERIFY(child<common::DateField>(screen, "ssiDate")->text().isEmpty());
    QVERIFY(!child<common::CodeCombo>(screen, "site")->isEnabled());
    QCOMPARE(m_prompter->log(),
             QStringList(2, QStringLiteral("確認|入力内容をクリアします。よろしいですか？")));
    delete screen;

    const qint64 opeNo = test::insertSurgery(
        *m_fixture->data(), {.prefCd = QStringLiteral("0000000001"), .wardCd = QStringLiteral("W01")});
    m_prompter->shown.clear();
    auto* stored = open(QString::number(opeNo), QStringLiteral("250400001"));
    auto* time = child<QLineEdit>(stored, "opeTime");
    time->setText(QStringLiteral("45"));
    m_prompter->answers = {true};
    click(stored, "cancelButton");
    QCOMPARE(time->text(), QStringLiteral("90"));
    QCOMPARE(child<QLineEdit>(stored, "patientName")->text(), QStringLiteral("山田 花子"));
}

void InputOpeScreenTest::wheelOverUnfocusedDropDownIsIgnored()
{
    auto* screen = open();
    auto* ward = child<common::CodeCombo>(screen, "ward");
    QVERIFY(!ward->hasFocus());
    QWheelEvent wheel(QPointF(5, 5), ward->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(ward, &wheel);
    QCOMPARE(ward->currentIndex(), 0);
}

void InputOpeScreenTest::returnStepRemovesLock()
{
    auto* screen = open();
    QCOMPARE(locksOfD001(), 1);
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
    screen->move(30, 40);
    click(screen, "addPatientButton");
    auto* dialog = screen->findChild<patient_master::PatientAddDialog*>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->pos(), QPoint(30, 40));
    dialog->close();
    QCOMPARE(shown(), screen);
}

void InputOpeScreenTest::definitionDocumentOpens()
{
    auto* screen = open();
    click(screen, "definitionButton");
    QCOMPARE(m_prompter->shown.size(), 1);
    QCOMPARE(m_prompter->shown.first().kind, QStringLiteral("document"));
    QVERIFY(m_prompter->shown.first().title.endsWith(QStringLiteral("/files/SSI定義.htm")));
    QCOMPARE(shown(), screen);
}

void InputOpeScreenTest::freeItemsFollowTheirDefinitions()
{
    {
        auto data = m_fixture->data();
        data->exec(QStringLiteral("UPDATE M_CODE SET STOP_FLG = 1 WHERE KBN_CD = 100"));
        data->exec(QStringLiteral("UPDATE M_CODE SET STOP_FLG = 0, POINT = 1, CODE_NAME = '麻酔方法' "
                                  "WHERE KBN_CD = 100 AND CODE = '111'"));
        data->exec(QStringLiteral("UPDATE M_CODE SET STOP_FLG = 0, POINT = 1, CODE_NAME = '再投与' "
                                  "WHERE KBN_CD = 100 AND CODE = '121'"));
        data->exec(QStringLiteral("UPDATE M_CODE SET STOP_FLG = 0, POINT = 0, CODE_NAME = '備考' "
                                  "WHERE KBN_CD = 100 AND CODE = '131'"));
    }
    auto* screen = open();
    const auto labelOf = [screen](const QString& text) {
        for (QLabel* label : screen->findChildren<QLabel*>()) {
            if (label->text() == text)
                return label;
        }
        return static_cast<QLabel*>(nullptr);
    };
    QVERIFY(screen->findChild<common::CodeCombo*>(QStringLiteral("free111")));
    QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("free112")));
    QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("free211")));
    QCOMPARE(background(labelOf(QStringLiteral("麻酔方法"))), QColor(0xDB, 0xA9, 0x01));
    // A check box is never required, whatever its definition says.
    QCOMPARE(background(labelOf(QStringLiteral("再投与"))), QColor(0xF3, 0xE2, 0xA9));
    QCOMPARE(background(labelOf(QStringLiteral("備考"))), QColor(0xF3, 0xE2, 0xA9));
}

} // namespace

QTEST_MAIN(InputOpeScreenTest)
#include "tst_input_ope_screen.moc"
