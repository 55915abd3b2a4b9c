/*
 * Presses the output button of the operation entry screen and checks what reaches the Excel
 * workbook and which messages appear. For every test init() builds a program folder with a
 * template and one stored operation, and the test then loads the scripted prompter with answers
 * and file names before it clicks. The prompter's log records the boxes in the order in which they
 * were shown: question, save dialog, opened workbook, completion message. The temporary output
 * folder is shared by all tests, so cleanup() removes the files written there.
 */
#include "db/Connection.h"
#include "libs/input_ope/InputOpeScreen.h"
#include "spreadsheet/CellRef.h"
#include "spreadsheet/Sheet.h"
#include "spreadsheet/Workbook.h"
#include "support/ProgramFolderFixture.h"
#include "support/ScreenDriver.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace kovra;
using kovra::test::child;
using kovra::test::click;

namespace {

// The leading zeros matter: they would be lost if the ID went into its cell as a number.
const QString kPrefCd = QStringLiteral("00012345");
// Log entries have the form "title|text"; the save dialog has no text, so its entry ends with the
// bar.
const QString kQuestion = QStringLiteral("確認|出力します。よろしいですか?");
const QString kDialog = QStringLiteral("名前を付けて保存|");
const QString kOutputError = QStringLiteral(
    "出力エラー|Excel画面を開けませんでした。Excelを編集中の場合は閉じてからもう一度お試しください。");

// The ward, doctor and patient are the ones whose names the workbook has to show in place of their
// codes.
void seed(db::Connection& data)
{
    test::insertWard(data, QStringLiteral("W01"), QStringLiteral("3階東病棟"));
    test::insertStaff(data, {.id = QStringLiteral("D001"), .name = QStringLiteral("外科 太郎")});
    test::insertPatient(data, kPrefCd, QStringLiteral("山田 花子"), QDate(1960, 5, 1), QStringLiteral("F"));
    // Operation list 1 and infection check 1 in use, under the hospital's labels; the rest stay off.
    for (const auto& [code, label] : {std::pair(u"111", u"部位"), std::pair(u"221", u"再手術")})
        data.exec(
            QStringLiteral("UPDATE M_CODE SET STOP_FLG = 0, CODE_NAME = ? WHERE KBN_CD = 100 AND CODE = ?"),
            {QString::fromUtf16(label), QString::fromUtf16(code)});
}

} // namespace

// One fixture, prompter and menu per test, made in init() and released in cleanup(); only the
// output folder lasts for the whole run.
class InputOpeOutputTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newRecordOnlyWarns();
    void stopsBeforeWriting_data();
    void stopsBeforeWriting();
    void storedRecordWrittenAsShown();
    void outputError_data();
    void outputError();

private:
    input_ope::InputOpeScreen* open(const QString& recordNo);
    // A stored record without infection, opened with 95 minutes typed over its stored 90.
    input_ope::InputOpeScreen* openStoredWithUnsavedTime();
    QString templatePath() const;
    QStringList workbooksWritten() const;

    std::unique_ptr<test::ProgramFolderFixture> m_fixture;
    std::unique_ptr<test::ScriptedPrompter> m_prompter;
    std::unique_ptr<QWidget> m_menu;
    // Lives as long as the test object, outside the program folder, so that files the user saves
    // are kept apart from the program's own.
    QTemporaryDir m_out;
    // Number of the operation inserted by init(). It opens the record and is expected again as the
    // sheet name and in cell D1.
    qint64 m_opeNo = 0;
};

// The master rows go in before the operation that refers to them.
void InputOpeOutputTest::init()
{
    m_fixture = std::make_unique<test::ProgramFolderFixture>();
    seed(*m_fixture->data());
    m_opeNo = test::insertSurgery(*m_fixture->data(), {.prefCd = kPrefCd});
    // Works on a copy, which outputError() may delete or overwrite without touching the real
    // template. QFile::copy fails if the target exists.
    QVERIFY(QFile::copy(QStringLiteral(RECORD_TEMPLATE), templatePath()));
    m_prompter = std::make_unique<test::ScriptedPrompter>();
    m_menu = std::make_unique<QWidget>();
}

// Takes things down in the reverse order of init(): the windows go first, while the menu, prompter
// and database they were opened with still exist.
void InputOpeOutputTest::cleanup()
{
    test::deleteWindows(m_menu.get());
    m_menu.reset();
    m_prompter.reset();
    m_fixture.reset();
    // The tests judge by an empty folder that nothing was written, so files left by the previous
    // one would make them fail.
    for (const QString& name : workbooksWritten())
        QFile::remove(m_out.filePath(name));
}

// Record number "0" opens an empty form, any other the stored record. The pointer is not owned by
// the caller; cleanup() removes the windows.
input_ope::InputOpeScreen* InputOpeOutputTest::open(const QString& recordNo)
{
    auto* screen = new input_ope::InputOpeScreen({m_fixture->connectionString(), QStringLiteral("D001"),
                                                  QStringLiteral("外科 太郎"), recordNo, QString(),
                                                  QStringLiteral("+10+20"), nullptr, m_menu.get()},
                                                 m_fixture->folder());
    screen->show();
    return screen;
}

input_ope::InputOpeScreen* InputOpeOutputTest::openStoredWithUnsavedTime()
{
    auto* screen = open(QString::number(m_opeNo));
    // The form and the database now disagree, 95 against 90, which shows from which of them the
    // output takes its values.
    child<QLineEdit>(screen, "opeTime")->setText(QStringLiteral("95"));
    // Loading reports the record's empty required codes; only the output's boxes matter here.
    m_prompter->shown.clear();
    return screen;
}

QString InputOpeOutputTest::templatePath() const
{
    return m_fixture->folder().file(QStringLiteral("files/SSI.xlsx"));
}

// Lists files only; a folder left behind would not show up here, which is why outputError() looks
// a second time with a wider filter.
QStringList InputOpeOutputTest::workbooksWritten() const
{
    return QDir(m_out.path()).entryList(QDir::Files);
}

void InputOpeOutputTest::newRecordOnlyWarns()
{
    auto* screen = open(QStringLiteral("0"));
    // The answer and the file name are supplied although they should not be used. If the screen
    // went on after the warning, it would find both and write a file, and the checks below would
    // notice.
    m_prompter->answers = {true};
    m_prompter->files = {m_out.filePath(QStringLiteral("new.xlsx"))};

    click(screen, "outputButton");
    QCOMPARE(m_prompter->log(), QStringList{QStringLiteral("警告|未登録のため出力できません")});
    QVERIFY(m_prompter->offered.isEmpty());
    QVERIFY(workbooksWritten().isEmpty());
    QVERIFY(!screen->failed());
}

void InputOpeOutputTest::stopsBeforeWriting_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("question answered No") << false << QStringList{kQuestion};
    QTest::newRow("save dialog cancelled") << true << QStringList{kQuestion, kDialog};
}

// No file name is queued, so in the second row the save dialog ends as cancelled.
void InputOpeOutputTest::stopsBeforeWriting()
{
    QFETCH(bool, confirm);
    QFETCH(QStringList, shown);
    auto* screen = openStoredWithUnsavedTime();
    m_prompter->answers = {confirm};

    click(screen, "outputButton");
    QCOMPARE(m_prompter->log(), shown);
    QVERIFY(workbooksWritten().isEmpty());
    QVERIFY(!screen->failed());
}

// The form as shown goes into the workbook, an unsaved change included; the record stays as stored.
void InputOpeOutputTest::storedRecordWrittenAsShown()
{
    auto* screen = openStoredWithUnsavedTime();
    m_prompter->answers = {true};
    // Without an extension, as typed into the dialog: the default one is added.
    m_prompter->files = {m_out.filePath(QStringLiteral("record"))};
    const QString target = m_out.filePath(QStringLiteral("record.xlsx"));

    click(screen, "outputButton");
    // The third entry is the finished workbook being opened, with its path as title and no text.
    // It comes before the completion message.
    QCOMPARE(m_prompter->log(),
             (QStringList{kQuestion, kDialog, target + u'|',
                          QStringLiteral("手術情報出力完了|手術情報出力が完了しました。")}));
    QCOMPARE(m_prompter->offered.size(), 1);
    const QString excel = m_fixture->folder().file(QStringLiteral("excel"));
    // The proposed name is made of the patient ID, the operation date as 20250401 and the
    // procedure code, and points to the "excel" folder of the program folder.
    QCOMPARE(m_prompter->offered.first().path,
             excel + QStringLiteral("/手術情報_00012345_20250401_APPY.xlsx"));
    QCOMPARE(m_prompter->offered.first().filter, QStringLiteral("Excel (*.xlsx)"));
    // The folder has to be there for the dialog to start in, even though the user saved somewhere
    // else.
    QVERIFY(QDir(excel).exists());
    QVERIFY(!screen->failed());

    spreadsheet::Workbook workbook(target);
    QCOMPARE(workbook.sheetCount(), 1);
    QCOMPARE(workbook.sheetName(0), QString::number(m_opeNo));
    const spreadsheet::Sheet& sheet = workbook.sheet(0);
    // Pairs of cell address and expected text; an empty text means that the cell must be empty.
    // B20 and D20 hold the time in hours and minutes: the typed 95 gives 1 and 35, whereas the
    // stored 90 would give 1 and 30.
    const QList<std::pair<const char*, QString>> cells{
        {"D1", QString::number(m_opeNo)},
        {"L1", QStringLiteral("250400001")},
        {"B3", kPrefCd},
        {"B4", QStringLiteral("山田 花子")},
        {"F5", QStringLiteral("女性")},
        {"B6", QStringLiteral("3階東病棟")},
        {"B8", QStringLiteral("2025/04/01")},
        {"B9", QStringLiteral("外科 太郎")},
        {"B10", QStringLiteral("APPY")},
        {"B11", QStringLiteral("虫垂の手術")},
        {"B20", QStringLiteral("1")},
        {"D20", QStringLiteral("35")},
        {"A26", QStringLiteral("部位")},
        {"B26", QString()},
        // Switched off: emptied although the template labels it.
        {"A29", QString()},
        {"B29", QString()},
        // No infection: its cells empty, its check items unticked, the labels of those in use shown.
        {"I3", QString()},
        {"I4", QString()},
        {"I6", QString()},
        {"I11", QString()},
        {"H24", QStringLiteral("再手術")},
        {"I24", QStringLiteral("チェックなし")},
        {"I25", QString()},
        {"H25", QString()},
    };
    for (const auto& [address, expected] : cells) {
        const QVariant value = sheet.value(spreadsheet::CellRef::fromA1(QString::fromLatin1(address)));
        // The message names the cell, since a plain comparison inside the loop would not tell
        // which address failed.
        QVERIFY2(value.toString() == expected,
                 qPrintable(QStringLiteral("%1: \"%2\"").arg(QLatin1String(address), value.toString())));
        // Filled cells must hold text, numbers included, so that "00012345" is not turned into
        // 12345. Empty cells are left out because they have no such type.
        if (!expected.isEmpty())
            QCOMPARE(value.typeId(), QMetaType::QString);
    }
    // Output does not save: the typed 95 must not have reached the record.
    QCOMPARE(
        m_fixture->data()->scalar(QStringLiteral("SELECT OPE_TIME FROM T_OPE WHERE OPE_NO = ?"), {m_opeNo}),
        QVariant(90));
}

// Empty template content leaves the good template in place, which the third row needs so that only
// saving can fail. The damaged one starts with the signature of a zip archive, the container
// format of xlsx, but has no archive behind it.
void InputOpeOutputTest::outputError_data()
{
    QTest::addColumn<QByteArray>("templateContent"); // "-": no template
    QTest::addColumn<bool>("targetFolderExists");

    QTest::newRow("template missing") << QByteArray("-") << true;
    QTest::newRow("template damaged") << QByteArray("PK\x03\x04 cut off") << true;
    QTest::newRow("save fails") << QByteArray() << false;
}

void InputOpeOutputTest::outputError()
{
    QFETCH(QByteArray, templateContent);
    QFETCH(bool, targetFolderExists);
    if (!templateContent.isEmpty()) {
        // Removed for both the missing and the damaged case; only the latter writes a new file in
        // its place.
        QVERIFY(QFile::remove(templatePath()));
        if (templateContent != "-") {
            // The file object ends with this block, which flushes and closes it before the screen
            // reads the template.
            QFile file(templatePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(templateContent);
        }
    }
    const QString target = targetFolderExists ? m_out.filePath(QStringLiteral("record.xlsx"))
                                              : m_out.filePath(QStringLiteral("missing/record.xlsx"));
    auto* screen = openStoredWithUnsavedTime();
    m_prompter->answers = {true};
    m_prompter->files = {target};

    click(screen, "outputButton");
    // The three causes give the same message, and no workbook is opened and no completion reported
    // after it.
    QCOMPARE(m_prompter->log(), (QStringList{kQuestion, kDialog, kOutputError}));
    QVERIFY(workbooksWritten().isEmpty());
    // Also counts folders, so neither a partly written file nor a newly created "missing" folder
    // may remain.
    QVERIFY(QDir(m_out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // The error ends only the output; the screen itself does not count as failed.
    QVERIFY(!screen->failed());
}

// The screen consists of widgets, which need a QApplication.
QTEST_MAIN(InputOpeOutputTest)
#include "tst_input_ope_output.moc"
