#include "WorkbookDump.h"
#include "app/admin/AdminCommands.h"
#include "base/ProgramFolder.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "spreadsheet/CellRef.h"
#include "support/PrintedPages.h"
#include "support/ProgramFolderFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>
#include <map>
#include <memory>

using namespace kovra;
using spreadsheet::test::WorkbookDump;
using test::PrintedPages;

namespace {

// The patient whose records carry the longest texts the masters ship, and long names of our own.
const QString kLongPatient = QStringLiteral("LP0001");

const QDate kToday = QDate::currentDate();

// The workbooks a nurse prints, as `kovra-admin` writes them: its arguments after the file name.
const std::map<QString, QStringList> kWorkbooks = {
    {QStringLiteral("list"),
     {QStringLiteral("list-output"), QStringLiteral("--kind"), QStringLiteral("list")}},
    {QStringLiteral("patients"),
     {QStringLiteral("list-output"), QStringLiteral("--kind"), QStringLiteral("patients"),
      QStringLiteral("--patient"), kLongPatient}},
    {QStringLiteral("worksheet-patient"),
     {QStringLiteral("list-output"), QStringLiteral("--kind"), QStringLiteral("worksheet-patient"),
      QStringLiteral("--patient"), kLongPatient}},
    {QStringLiteral("worksheet-ward"),
     {QStringLiteral("list-output"), QStringLiteral("--kind"), QStringLiteral("worksheet-ward"),
      QStringLiteral("--in-hospital")}},
};

QStringList statisticsArguments(const QString& benchmark, const QString& mode)
{
    return {QStringLiteral("statistics"),
            QStringLiteral("--benchmark"),
            benchmark,
            QStringLiteral("--mode"),
            mode,
            QStringLiteral("--from"),
            kToday.addYears(-1).toString(QStringLiteral("yyyy/MM/dd")),
            QStringLiteral("--to"),
            kToday.toString(QStringLiteral("yyyy/MM/dd")),
            QStringLiteral("--out")};
}

} // namespace

// Every workbook the program prints, filled with demo records and with the longest texts of the
// shipped masters, exported to PDF by LibreOffice and read back as printed pages.
class PrintedWorkbooksTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void textStaysInItsCell_data();
    void textStaysInItsCell();
    void listPrintsOnReadablePagesUnderItsHeadings();

private:
    int run(const QStringList& arguments);
    void addLongRecords();
    const PrintedPages& printed(const QString& name);

    QTemporaryDir m_dir;
    std::unique_ptr<db::ProgramFolder> m_folder;
    QStringList m_names; // of the workbooks, without ".xlsx"
    std::map<QString, std::unique_ptr<PrintedPages>> m_printed;
};

int PrintedWorkbooksTest::run(const QStringList& arguments)
{
    QString none;
    QTextStream in(&none);
    QString output;
    QTextStream out(&output);
    const int status = admin::runCommand(arguments, *m_folder, in, out, out);
    out.flush();
    if (status != 0)
        qWarning().noquote() << arguments.join(u' ') << output;
    return status;
}

// Two records of one patient: one under surveillance (the worksheets list it), one infected with the
// four longest pathogen names; the longest procedure name, ASA class, wound class definition, site and
// specimen; a long ward name and a long kana.
void PrintedWorkbooksTest::addLongRecords()
{
    db::Connection data(m_folder->file(db::kDataFileName));
    test::insertWard(data, QStringLiteral("LW"), QStringLiteral("NICU（新生児集中治療室）"));
    data.exec(QStringLiteral("INSERT INTO M_PREF (PREF_CD, PREF_NAME, PREF_KANA, BIRTH_YMD, SEX_CD) "
                             "VALUES (?, '渡邊　潤一郎', 'ワタナベ　ジュンイチロウ', '1948-02-29', '1')"),
              {kLongPatient});
    const QString cause =
        QStringLiteral("術後に創部を強く打撲し、縫合部の一部が離開したため再縫合を行った。");
    const QString note = QStringLiteral("持参薬の抗凝固薬を術前五日から休薬、術後二日目に再開");
    const struct {
        int daysAgo;
        QString opeId;
        bool infected;
    } records[] = {{3, QStringLiteral("900100001"), false}, {20, QStringLiteral("900100002"), true}};
    for (const auto& record : records) {
        const qint64 opeNo = test::insertSurgery(data, {.prefCd = kLongPatient,
                                                        .wardCd = QStringLiteral("LW"),
                                                        .opeDate = kToday.addDays(-record.daysAgo),
                                                        .opeCd = QStringLiteral("CBGB"),
                                                        .doctor = QStringLiteral("D0001"),
                                                        .opeId = record.opeId});
        data.exec(QStringLiteral("UPDATE T_OPE SET HOSPITALIZATION_DATE = ?, WOUND_CONTAMINATION = '1', "
                                 "ASA = '4', UNIQUE_131 = ?, UNIQUE_231 = ? WHERE OPE_NO = ?"),
                  {db::dialect::dateValue(kToday.addDays(-record.daysAgo - 1)), note, note, opeNo});
        if (record.infected)
            data.exec(
                QStringLiteral("UPDATE T_OPE SET SSI = 1, SSI_DATE = ?, DEPTH = 'IAB', SPECIMEN = '11', "
                               "VIRUS_1 = 'V028', VIRUS_2 = 'V027', VIRUS_3 = 'V038', VIRUS_4 = 'V031', "
                               "CAUSE = ? WHERE OPE_NO = ?"),
                {db::dialect::dateValue(kToday.addDays(-record.daysAgo + 7)), cause, opeNo});
    }
}

void PrintedWorkbooksTest::initTestCase()
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    for (const char* tool : {"pdftotext", "pdftoppm"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 (poppler-utils) is not installed").arg(QLatin1String(tool))));
    }

    m_folder = std::make_unique<db::ProgramFolder>(m_dir.path());
    QCOMPARE(run({QStringLiteral("init")}), 0);
    QCOMPARE(run({QStringLiteral("demo"), QStringLiteral("60"), QStringLiteral("20")}), 0);
    addLongRecords();
    const QDir templates(QStringLiteral(WORKBOOK_TEMPLATES));
    for (const QString& name : templates.entryList({QStringLiteral("*.xlsx")}, QDir::Files))
        QVERIFY(QFile::copy(templates.filePath(name), m_folder->file(QStringLiteral("files/") + name)));

    const QString out = m_dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    QStringList files;
    const auto write = [&](const QString& name, QStringList arguments) {
        const QString file = out + u'/' + name + QStringLiteral(".xlsx");
        arguments.insert(arguments.first() == QStringLiteral("statistics") ? arguments.size() : 1, file);
        QCOMPARE(run(arguments), 0);
        m_names.append(name);
        files.append(file);
    };
    for (const auto& [name, arguments] : kWorkbooks)
        write(name, arguments);
    for (const QString& benchmark :
         {QStringLiteral("ORVEN"), QStringLiteral("NHSN"), QStringLiteral("JANIS")}) {
        for (const QString& mode : {QStringLiteral("index"), QStringLiteral("surgeon")})
            write(QStringLiteral("statistics-%1-%2").arg(benchmark, mode),
                  statisticsArguments(benchmark, mode));
    }

    // One start of LibreOffice for all of them: it is slow to start.
    QProcess conversion;
    conversion.start(office, QStringList{QStringLiteral("-env:UserInstallation=file://") +
                                             m_dir.filePath(QStringLiteral("profile")),
                                         QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                         QStringLiteral("pdf"), QStringLiteral("--outdir"), out} +
                                 files);
    QVERIFY(conversion.waitForFinished(240000));
    for (const QString& name : std::as_const(m_names)) {
        const QString pdf = out + u'/' + name + QStringLiteral(".pdf");
        QVERIFY2(QFile::exists(pdf), qPrintable(QString::fromLocal8Bit(conversion.readAllStandardError())));
        m_printed[name] = std::make_unique<PrintedPages>(pdf);
    }
}

const PrintedPages& PrintedWorkbooksTest::printed(const QString& name)
{
    return *m_printed.at(name);
}

void PrintedWorkbooksTest::textStaysInItsCell_data()
{
    QTest::addColumn<QString>("workbook");
    for (const QString& name : std::as_const(m_names))
        QTest::newRow(qPrintable(name)) << name;
}

// No text is cut by its cell or runs over the next one: every word lies within the lines of its cell
// and on no other word.
void PrintedWorkbooksTest::textStaysInItsCell()
{
    QFETCH(QString, workbook);
    const QStringList outside = printed(workbook).textOutsideItsCell();
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u'\n')));
}

// The list runs over several pages across rather than shrinking its columns onto one, so that its text
// is printed at a readable size, and every page starts with the heading row.
void PrintedWorkbooksTest::listPrintsOnReadablePagesUnderItsHeadings()
{
    const PrintedPages& list = printed(QStringLiteral("list"));
    QVERIFY2(list.pageCount() >= 4, qPrintable(QString::number(list.pageCount())));
    // The 11-point text printed at no less than about 80 %.
    for (const PrintedPages::Word& word : list.words())
        QVERIFY2(word.box.height() >= 8.5, qPrintable(QStringLiteral("page %1: %2 is %3 pt high")
                                                          .arg(word.page + 1)
                                                          .arg(word.text)
                                                          .arg(word.box.height())));

    const WorkbookDump dump(m_dir.filePath(QStringLiteral("out/list.xlsx")));
    const QString sheet = dump.sheetNames().value(0);
    // The captions as one text: a caption wrapped over two lines is two words.
    QString captions;
    for (int column = 1; column <= 62; ++column)
        captions += dump.value(sheet, spreadsheet::CellRef(1, column).toA1()).toString() + u'\n';
    for (int page = 0; page < list.pageCount(); ++page) {
        const QStringList top = list.topLine(page);
        QVERIFY2(!top.isEmpty() && std::all_of(top.begin(), top.end(),
                                               [&](const QString& word) { return captions.contains(word); }),
                 qPrintable(QStringLiteral("page %1 starts with %2").arg(page + 1).arg(top.join(u' '))));
    }
}

QTEST_GUILESS_MAIN(PrintedWorkbooksTest)
#include "tst_printed_workbooks.moc"
