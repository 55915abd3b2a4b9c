/*
 * Drives the data import screen through its widgets and checks what the user and the disk would
 * see: prompts, fields, preview, stored patients and backup copies. For each test function or data
 * row, init() builds a fixture with a fixed clock, and the test writes an input file, opens the
 * screen and clicks. File and folder choices and yes/no answers are put into the fixture's
 * prompter before the click that needs them, and the prompter's log is compared afterwards as
 * "title|text" lines. The log grows over a test, so longer tests clear `shown` between steps to
 * compare only the latest step.
 */
#include "db/Connection.h"
#include "db/Settings.h"
#include "libs/common/Clock.h"
#include "libs/data_import/DataImportScreen.h"
#include "support/ProgressWatch.h"
#include "support/ScreenDriver.h"
#include "support/WorkScreenFixture.h"
#include "textio/Cp932.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace kovra;

namespace {

// The backup copy is named after this moment: 2025-03-05 14:07:09 gives 20250305_140709.dmp in
// kCopyName. Change the two together.
const QDateTime kNow(QDate(2025, 3, 5), QTime(14, 7, 9));
const QString kCopyName = QStringLiteral("20250305_140709.dmp");
const QString kPatientHeader = QStringLiteral("ID,名前,カナ,生年月日,性別");
const QString kPathogenHeader = QStringLiteral("菌CD,菌名,表示順,JANIS");
// Prompts are logged as title, bar, text, and the comparisons are exact, including full-width and
// half-width punctuation.
const QString kDifferenceQuestion =
    QStringLiteral("確認|（差分更新）ファイル内にある情報のみを更新します。よろしいですか?");
const QString kWrongPath = QStringLiteral("エラー|対象ファイルを正しく指定してください。");
const QString kNoBackupFolder = QStringLiteral("エラー|指定された退避先フォルダが存在しません。");
// The file dialog is logged with its title only, so nothing follows the bar.
const QString kFileDialog = QStringLiteral("ﾌｧｲﾙ選択|");
const char* const kKinds[] = {"kind0", "kind1", "kind2", "kind3", "kind4"};

// The number is padded with zeros to ten digits, the length an ID must have: patientLine(1) starts
// with "0000000001,表 能子". An empty name leaves the second field empty but keeps five fields, so
// the line still splits correctly and fails only the name check.
QString patientLine(int number, const QString& name = QStringLiteral("表 能子"))
{
    return QStringLiteral("%1,%2,ﾋｮｳ,1960/5/5,F").arg(number, 10, 10, QChar(u'0')).arg(name);
}

// The heading is entry 0, so data row n is entry n of the list; preview() relies on this when it
// compares table rows with lines.
QStringList patientFile(int rows)
{
    QStringList lines{kPatientHeader};
    for (int row = 1; row <= rows; ++row)
        lines << patientLine(row);
    return lines;
}

// True only when all five buttons are enabled. A false result may mean that just one is disabled,
// so tests that expect a fixed kind check each button in a loop instead of negating this.
bool kindsEnabled(const QWidget* screen)
{
    for (const char* name : kKinds) {
        if (!test::child<QRadioButton>(screen, name)->isEnabled())
            return false;
    }
    return true;
}

// Needs a header item in each column, since a missing one would be a null pointer here. A table
// without columns gives an empty list.
QStringList headings(const QTableWidget* table)
{
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts << table->horizontalHeaderItem(column)->text();
    return texts;
}

} // namespace

class DataImportScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opening();
    void preview_data();
    void preview();
    void cancelledFileChoiceChangesNothing();
    void importRefused_data();
    void importRefused();
    void completedImport();
    void importNotCompleted_data();
    void importNotCompleted();
    void inUseRefusal();

private:
    // Opens the screen on the current fixture. Settings and locks that it is to find at opening
    // must be stored before this call.
    data_import::DataImportScreen* open();
    // A code page 932 file in the test's input folder.
    QString writeFile(const QString& name, const QStringList& lines) const;
    QString backupFolder() const { return m_work->outPath(QStringLiteral("bk")); }
    QTableWidget* previewOf(const QWidget* screen) const
    {
        return test::child<QTableWidget>(screen, "preview");
    }
    // Puts one answer into the prompter and clicks the file button; an empty string stands for a
    // cancelled dialog.
    void choose(const QString& file);
    int patients() const;

    std::unique_ptr<test::WorkScreenFixture> m_work;
    // A QPointer becomes null when the screen is deleted, so cleanup() and inUseRefusal() can use
    // it even if the screen has already gone.
    QPointer<data_import::DataImportScreen> m_screen;
};

// Qt Test runs this before each data row as well, so rows don't see each other's patients,
// settings or copies. Both folders must exist beforehand: writeFile() creates no folder, and a
// backup folder that doesn't exist is refused by the import.
void DataImportScreenTest::init()
{
    m_work = std::make_unique<test::WorkScreenFixture>(kNow);
    QVERIFY(QDir().mkpath(backupFolder()));
    QVERIFY(QDir().mkpath(m_work->outPath(QStringLiteral("in"))));
}

void DataImportScreenTest::cleanup()
{
    // The screen goes before the fixture because it was built from the fixture's parameters and
    // program folder. Deleting a null pointer does nothing, which covers a screen that is already
    // gone.
    delete m_screen;
    m_work.reset();
}

data_import::DataImportScreen* DataImportScreenTest::open()
{
    m_screen = new data_import::DataImportScreen(m_work->screenParams(), m_work->program().folder());
    m_screen->show();
    return m_screen;
}

QString DataImportScreenTest::writeFile(const QString& name, const QStringList& lines) const
{
    const QString path = m_work->outPath(QStringLiteral("in/") + name);
    QFile file(path);
    // qFatal ends the run because QVERIFY returns without a value and so can't be used in a
    // function that returns a path.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // Joining an empty list would still leave the final CR LF, a file of 2 bytes; skipping the
    // write gives the 0 bytes that the empty-file row needs. The file is closed when the function
    // returns, so callers find it complete.
    if (!lines.isEmpty())
        file.write(textio::encodeCp932(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    return path;
}

void DataImportScreenTest::choose(const QString& file)
{
    m_work->prompter().files = {file};
    test::click(m_screen, "chooseFile");
}

int DataImportScreenTest::patients() const
{
    return m_work->program().data()->scalar(QStringLiteral("SELECT COUNT(*) FROM M_PREF")).toInt();
}

// ".\" in the workstation's folders stands for the program folder; a folder is not a file to import.
void DataImportScreenTest::opening()
{
    // Stored before open(), as the screen takes its starting folder from the setting when it is
    // created.
    db::setPcSetting(*m_work->program().workstation(), db::pc_key::kLastImportFolder, QStringLiteral(".\\"));
    auto* screen = open();
    const QString programFolder = m_work->program().folder().path() + u'/';
    QCOMPARE(screen->size(), QSize(1040, 410));
    QCOMPARE(test::entry(screen, "file")->text(), programFolder);
    QCOMPARE(test::entry(screen, "backupFolder")->text(), programFolder);
    QVERIFY(test::child<QRadioButton>(screen, "kind0")->isChecked());
    QVERIFY(kindsEnabled(screen));
    QCOMPARE(previewOf(screen)->columnCount(), 0);
    QCOMPARE(m_work->prompter().log(), QStringList{});

    // The file field still holds the program folder here, so the import is refused before the
    // question is asked, and the refusal doesn't count as a failure of the screen.
    test::click(screen, "import");
    QCOMPARE(m_work->prompter().log(), QStringList{kWrongPath});
    QVERIFY(!screen->failed());
}

void DataImportScreenTest::preview_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("lines"); // empty: a file of 0 bytes
    QTest::addColumn<QStringList>("shown");
    // -1 marks a file that is not accepted: the table must then have neither rows nor columns.
    // Otherwise this is the number of rows held in the preview.
    QTest::addColumn<int>("previewRows");
    QTest::addColumn<QString>("shownRows");

    QTest::newRow("patients") << "kind0" << QStringList{kPatientHeader, patientLine(1), patientLine(2)}
                              << QStringList{kFileDialog} << 2 << "";
    // Only the head of a large file is held; every row is counted.
    QTest::newRow("head of a large file") << "kind0" << patientFile(1500) << QStringList{kFileDialog} << 1000
                                          << "全1,500件のうち先頭1,000件を表示しています。";
    // A repeated code is reported, yet both rows are shown and the kind becomes fixed, unlike the
    // rejected files below.
    QTest::newRow("repeated pathogen code")
        << "kind4"
        << QStringList{kPathogenHeader, QStringLiteral("1001,菌A,1,0"), QStringLiteral("1001,菌B,2,1")}
        << QStringList{kFileDialog, QStringLiteral("エラー|重複するデータが存在しています。")} << 2 << "";
    // The file is a good patient file; it is wrong only because another kind is selected, so the
    // result depends on the selected kind as well as on the contents.
    QTest::newRow("wrong column count")
        << "kind1" << QStringList{kPatientHeader, patientLine(1)}
        << QStringList{kFileDialog, QStringLiteral("エラー|形式が異なります。")} << -1 << "";
    QTest::newRow("no data rows") << "kind0" << QStringList{kPatientHeader}
                                  << QStringList{kFileDialog,
                                                 QStringLiteral("取込対象|取込み対象の件数が０件です。")}
                                  << -1 << "";
    // The line number in the message counts data rows without the heading: the short line is the
    // third line of the file but data row 2.
    QTest::newRow("broken line")
        << "kind0" << QStringList{kPatientHeader, patientLine(1), QStringLiteral("0000000002,名前")}
        << QStringList{kFileDialog, QStringLiteral("エラー|データ 2 行目: 項目の数が 5 ではなく 2 です。")}
        << -1 << "";
    QTest::newRow("0 bytes") << "kind0" << QStringList{}
                             << QStringList{kFileDialog,
                                            QStringLiteral(
                                                "エラー|形式が異なります。\nファイルが空です (0 バイト)。")}
                             << -1 << "";
}

// A file that can be imported fills the preview and fixes the kind; any other leaves the kind free and
// the preview empty.
void DataImportScreenTest::preview()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, shown);
    QFETCH(int, previewRows);
    QFETCH(QString, shownRows);
    auto* screen = open();
    // The kind is selected before the file, because the file is read as the selected kind and an
    // accepted file disables the buttons.
    test::click(screen, kind.toLatin1().constData());
    const QString file = writeFile(QStringLiteral("preview.csv"), lines);
    choose(file);

    QCOMPARE(m_work->prompter().log(), shown);
    QCOMPARE(test::entry(screen, "file")->text(), file);
    QTableWidget* table = previewOf(screen);
    QCOMPARE(test::child<QLabel>(screen, "shownRows")->text(), shownRows);
    if (previewRows < 0) {
        QCOMPARE(table->columnCount(), 0);
        QCOMPARE(table->rowCount(), 0);
        QVERIFY(kindsEnabled(screen));
        QVERIFY(test::child<QRadioButton>(screen, kind.toLatin1().constData())->isChecked());
        return;
    }
    QCOMPARE(headings(table), lines.first().split(u','));
    QCOMPARE(table->rowCount(), previewRows);
    QCOMPARE(table->item(0, 1)->text(), lines[1].split(u',')[1]);
    // Table rows count from 0 and `lines` has the heading at 0, so the last table row matches
    // lines[previewRows]. For the large file, row 999 is compared with lines[1000], whose ID is
    // 0000001000. Plain splitting at commas works because the test data has no quoted fields.
    QCOMPARE(table->item(previewRows - 1, 0)->text(), lines[previewRows].split(u',')[0]);
    QCOMPARE(table->horizontalHeader()->sectionSize(0), 90);
    QCOMPARE(Qt::Alignment(table->item(0, 0)->textAlignment()), Qt::Alignment(Qt::AlignCenter));
    for (const char* name : kKinds)
        QVERIFY(!test::child<QRadioButton>(screen, name)->isEnabled());
}

// A cancel is no error: no message, and the fields and the preview stay as they were.
void DataImportScreenTest::cancelledFileChoiceChangesNothing()
{
    const QString file = writeFile(QStringLiteral("patients.csv"), patientFile(2));
    auto* screen = open();
    choose(file);
    // Drops the first dialog from the log, so that the comparison below sees only the cancelled
    // one.
    m_work->prompter().shown.clear();
    choose(QString());
    QCOMPARE(m_work->prompter().log(), QStringList{kFileDialog});
    QCOMPARE(test::entry(screen, "file")->text(), file);
    QCOMPARE(previewOf(screen)->rowCount(), 2);
    QVERIFY(!screen->failed());
}

void DataImportScreenTest::importRefused_data()
{
    // The data function runs before init(), when there is no fixture and no test folder yet. The
    // rows therefore hold markers and relative names, which importRefused() turns into paths.
    QTest::addColumn<QString>("file");   // relative to the input folder; "*" is a valid patient file
    QTest::addColumn<QString>("backup"); // relative to the test folder
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("empty file path") << ""
                                     << "bk" << QStringList{kWrongPath};
    QTest::newRow("relative prefix only") << ".\\"
                                          << "bk" << QStringList{kWrongPath};
    QTest::newRow("folder as file") << "."
                                    << "bk" << QStringList{kWrongPath};
    QTest::newRow("missing file") << "missing.csv"
                                  << "bk" << QStringList{kWrongPath};
    QTest::newRow("no backup folder") << "*"
                                      << "" << QStringList{kNoBackupFolder};
    QTest::newRow("missing backup folder") << "*"
                                           << "nowhere" << QStringList{kNoBackupFolder};
    QTest::newRow("declined") << "*"
                              << "bk" << QStringList{kDifferenceQuestion};
}

// Refused or declined: nothing is copied or stored, and the screen stays as it was.
void DataImportScreenTest::importRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, backup);
    QFETCH(QStringList, shown);
    const QString valid = writeFile(QStringLiteral("patients.csv"), patientFile(1));
    auto* screen = open();
    QString path = file;
    // The empty path and ".\" are typed unchanged, as they are the cases under test. Other names
    // are placed under the input folder: "." becomes "in/." and is cleaned to the folder itself,
    // "missing.csv" a path where no file exists.
    if (file == QLatin1String("*"))
        path = valid;
    else if (!file.isEmpty() && file != QLatin1String(".\\"))
        path = QDir::cleanPath(m_work->outPath(QStringLiteral("in/") + file));
    test::type(screen, "file", path);
    test::type(screen, "backupFolder", backup.isEmpty() ? QString() : m_work->outPath(backup));
    // Only the "declined" row gets as far as the question and uses this answer. In the other rows
    // the log shows that the refusal comes first.
    m_work->prompter().answers = {false};
    test::click(screen, "import");
    QCOMPARE(m_work->prompter().log(), shown);
    QCOMPARE(patients(), 0);
    QCOMPARE(QDir(backupFolder()).entryList(QDir::Files), QStringList{});
    QVERIFY(!screen->failed());
    QVERIFY(screen->isVisible());
}

// Preview, import, and the screen ready for the next file. A second import in the same second keeps
// the first copy and takes its own beside it.
void DataImportScreenTest::completedImport()
{
    const QString file = writeFile(QStringLiteral("patients.csv"), patientFile(2));
    auto* screen = open();
    choose(file);
    // The folder dialog takes its answer from the same list as the file dialog.
    m_work->prompter().files = {backupFolder()};
    test::click(screen, "chooseFolder");
    QCOMPARE(test::entry(screen, "backupFolder")->text(), backupFolder());
    m_work->prompter().shown.clear();
    m_work->prompter().answers = {true};
    // Must exist before the click, since it records the progress bands while the import runs. The
    // expected record is no band first, then the import's own; after the click none may be left
    // visible.
    const test::ProgressWatch watch(m_work->prompter());
    test::click(screen, "import");

    // The completion names the rows stored and where the copy taken before went.
    const QString copy = backupFolder() + u'/' + kCopyName;
    QCOMPARE(m_work->prompter().log(),
             (QStringList{kDifferenceQuestion,
                          QStringLiteral("情報|データ取込が完了しました。\n取り込んだ件数: 2 件\n"
                                         "取込前のデータの退避先: ") +
                              QDir::toNativeSeparators(copy)}));
    QCOMPARE(watch.bands, (QStringList{QString(), QStringLiteral("データ取込")}));
    QCOMPARE(test::visibleProgressBand(), QString());
    QCOMPARE(patients(), 2);
    QVERIFY(QFileInfo::exists(copy));
    const QString inputFolder = m_work->outPath(QStringLiteral("in/"));
    QCOMPARE(db::findPcSetting(*m_work->program().workstation(), db::pc_key::kLastImportFolder), inputFolder);
    QCOMPARE(db::findPcSetting(*m_work->program().workstation(), db::pc_key::kDefFolderBackup),
             backupFolder());
    // After a completed import the field falls back to the folder of the file, which is also what
    // the workstation setting now holds. The finished file is thus no longer selected, and a new
    // one must be chosen.
    QCOMPARE(test::entry(screen, "file")->text(), inputFolder);
    QCOMPARE(test::entry(screen, "backupFolder")->text(), backupFolder());
    QCOMPARE(previewOf(screen)->columnCount(), 0);
    QCOMPARE(previewOf(screen)->rowCount(), 0);
    QVERIFY(kindsEnabled(screen));

    // The bytes are read before the second import, so that the comparison at the end can show that
    // the first copy was not overwritten.
    const QByteArray firstCopy = [&] {
        QFile read(copy);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }();
    // The clock stands still, so this import wants the same copy name and must take the suffix _2.
    // Its patient has a new ID and is added to the two already stored, which gives 3.
    writeFile(QStringLiteral("more.csv"), {kPatientHeader, patientLine(3)});
    choose(m_work->outPath(QStringLiteral("in/more.csv")));
    m_work->prompter().shown.clear();
    m_work->prompter().answers = {true};
    test::click(screen, "import");
    QCOMPARE(m_work->prompter().log(),
             (QStringList{
                 kDifferenceQuestion,
                 QStringLiteral("情報|データ取込が完了しました。\n取り込んだ件数: 1 件\n"
                                "取込前のデータの退避先: ") +
                     QDir::toNativeSeparators(backupFolder() + QStringLiteral("/20250305_140709_2.dmp"))}));
    QCOMPARE(patients(), 3);
    // QDir lists by name, and "." sorts before "_", so the copy without a suffix comes first.
    QCOMPARE(QDir(backupFolder()).entryList(QDir::Files),
             (QStringList{kCopyName, QStringLiteral("20250305_140709_2.dmp")}));
    QFile kept(copy);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), firstCopy);
    QVERIFY(!screen->failed());
}

void DataImportScreenTest::importNotCompleted_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    // The first data row is valid and the second lacks its name. The test expects 0 patients, so
    // one bad row keeps the good one from being stored too. The lines end in a line feed alone,
    // without a final one, and still reach the row checks.
    QTest::newRow("row with errors")
        << textio::encodeCp932(
               QStringList{kPatientHeader, patientLine(1), patientLine(2, QString())}.join(u'\n'))
        << "入力エラー|Line:2\n患者名を入力して下さい。";
    // The file was replaced after its preview by one that can't be read: the screen stays.
    QTest::newRow("unreadable file") << (QByteArray("\xEF\xBB\xBF") + kPatientHeader.toUtf8() + "\n")
                                     << "エラー|このファイルは Shift_JIS (CP932) ではなく UTF-8 のようです。";
    QTest::newRow("emptied file") << QByteArray()
                                  << "エラー|形式が異なります。\nファイルが空です (0 バイト)。";
    // The ID has 15 characters where 10 are allowed. Two checks report it, the one for patient
    // rows first and the one for column lengths after it, and both messages appear under a single
    // "Line:2".
    QTest::newRow("patient ID longer than its column")
        << textio::encodeCp932(
               QStringList{kPatientHeader, patientLine(1), QStringLiteral("000000000000003,名,ｶﾅ,1960/5/5,F")}
                   .join(u'\n'))
        << "入力エラー|Line:2\n患者IDを 10桁 "
           "で入力してください。\n1列目（PREF_CD）は１０文字以内で入力して下さい。";
}

// Nothing is stored; the kind stays fixed, the fields stay for a corrected file.
void DataImportScreenTest::importNotCompleted()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const QString file = writeFile(QStringLiteral("patients.csv"), patientFile(2));
    auto* screen = open();
    choose(file);
    // Opening for writing empties the file at the same path, and close() makes sure the new bytes
    // are on disk before the click. The preview keeps its 2 rows from the old contents, so only a
    // fresh read during the import can notice the change.
    QFile replaced(file);
    QVERIFY(replaced.open(QIODevice::WriteOnly));
    replaced.write(bytes);
    replaced.close();
    test::type(screen, "backupFolder", backupFolder());
    m_work->prompter().shown.clear();
    m_work->prompter().answers = {true};
    test::click(screen, "import");

    // The question comes before the error: the new contents are reported only after the user has
    // agreed.
    QCOMPARE(m_work->prompter().log(), (QStringList{kDifferenceQuestion, shown}));
    QCOMPARE(patients(), 0);
    QCOMPARE(test::entry(screen, "file")->text(), file);
    QCOMPARE(previewOf(screen)->rowCount(), 2);
    for (const char* name : kKinds)
        QVERIFY(!test::child<QRadioButton>(screen, name)->isEnabled());
    QVERIFY(!screen->failed());
    QVERIFY(screen->isVisible());
}

void DataImportScreenTest::inUseRefusal()
{
    // The lock is inserted before open(), because the screen checks for it while opening and
    // reports the holder's name at once.
    test::insertRecordLock(*m_work->program().data(), QStringLiteral("N001"), QStringLiteral("看護 花子"),
                           QStringLiteral("10.0.0.9"), 0);
    auto* screen = open();
    QCOMPARE(m_work->prompter().log(),
             QStringList{QStringLiteral(
                 "エラー|[看護 花子 ]さんが手術データを操作中のため、[データ取込]は現在使用できません」")});
    // The buttons that choose or import are disabled, but the way back to the menu must keep
    // working, as the click below shows.
    for (const char* name : {"chooseFile", "chooseFolder", "import"})
        QVERIFY(!test::child<QPushButton>(screen, name)->isEnabled());
    m_work->prompter().shown.clear();
    m_work->prompter().answers = {true};
    test::click(screen, "returnButton");
    QCOMPARE(m_work->prompter().log(),
             QStringList{QStringLiteral("確認|メニューへ戻ります。よろしいですか？")});
    // Leaving may delete the screen or only hide it, and both are accepted. The check goes through
    // m_screen because the local pointer could be dangling by now.
    QVERIFY(m_screen.isNull() || !m_screen->isVisible());
    QVERIFY(m_work->menu()->isVisible());
}

QTEST_MAIN(DataImportScreenTest)
#include "tst_data_import_screen.moc"
