// `kovra-admin import` killed (SIGKILL) in the middle of a large surgery file: the data database is
// the file it was before, byte for byte, and passes SQLite's integrity check. The child runs in a
// program folder of its own, made by `kovra-admin init`, since it works on the folder that holds it.

#include "base/ProgramFolder.h"
#include "db/Connection.h"
#include "support/ProgramFolderFixture.h"
#include "textio/Cp932.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace kovra;

namespace {

// Enough rows that the import writes for well over a second on a slow machine, so that the kill lands
// inside its transaction.
constexpr int kFileRows = 60'000;
// Records stored before the import, more pages than SQLite's page cache holds: the file's first rows
// replace them, so that the import spills changed pages of them into the database file early on.
constexpr int kStoredRecords = 5'000;
constexpr int kChildTimeoutMs = 60'000;

// A surgery row of the 57-column layout that passes every check.
QByteArray surgeryLine(int opeNo)
{
    QStringList fields(57);
    fields[0] = QString::number(opeNo);
    fields[1] = QStringLiteral("%1").arg(opeNo % 5000, 10, 10, QLatin1Char('0'));
    fields[2] = QStringLiteral("W02");
    fields[4] = QStringLiteral("2025/05/%1").arg(opeNo % 28 + 1);
    fields[5] = QStringLiteral("COLO");
    fields[6] = QStringLiteral("D0002");
    fields[7] = QStringLiteral("2");
    fields[8] = QStringLiteral("15");
    fields[9] = QStringLiteral("135");
    for (int column = 10; column <= 14; ++column)
        fields[column] = QStringLiteral("1");
    fields[29] = QStringLiteral("12345");
    fields[30] = QStringLiteral("678");
    fields[44] = QStringLiteral("術後の経過は良好、退院予定を調整中");
    return textio::encodeCp932(fields.join(u',') + QStringLiteral("\r\n"));
}

bool writeSurgeryFile(const QString& path, int rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QStringList header;
    for (int column = 1; column <= 57; ++column)
        header << QStringLiteral("項目%1").arg(column);
    file.write(textio::encodeCp932(header.join(u',') + QStringLiteral("\r\n")));
    for (int opeNo = 1; opeNo <= rows; ++opeNo)
        file.write(surgeryLine(opeNo));
    return file.flush();
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Why the program failed; empty when it ran to its end successfully.
QString runToEnd(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(kChildTimeoutMs))
        return process.errorString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAllStandardError());
    return {};
}

} // namespace

class ImportCrashTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        const QString folder = m_dir->filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(backupFolder()));
        m_admin = folder + QStringLiteral("/kovra-admin");
        QVERIFY(QFile::copy(QStringLiteral(KOVRA_ADMIN), m_admin));
        const QString initFailure = runToEnd(m_admin, {QStringLiteral("init")});
        QVERIFY2(initFailure.isEmpty(), qPrintable(initFailure));
        m_dataFile = folder + u'/' + db::kDataFileName;
        QVERIFY2(QFileInfo::exists(m_dataFile), qPrintable(m_dataFile));
        db::Connection data(m_dataFile);
        data.write([&] {
            for (int opeNo = 1; opeNo <= kStoredRecords; ++opeNo)
                test::insertSurgery(
                    data,
                    {.opeNo = opeNo, .opeId = QStringLiteral("2504%1").arg(opeNo, 5, 10, QLatin1Char('0'))});
        });
    }
    void cleanup() { m_dir.reset(); }

    void killedImportLeavesDatabaseAsBefore_data()
    {
        QTest::addColumn<bool>("afterStoredPagesChanged");
        // The rollback journal exists once the transaction has changed its first page.
        QTest::newRow("journal written") << false;
        // Pages of the stored records have been overwritten in the database file itself, which only the
        // journal can undo.
        QTest::newRow("stored pages overwritten") << true;
    }

    void killedImportLeavesDatabaseAsBefore()
    {
        QFETCH(bool, afterStoredPagesChanged);
        const QString csv = m_dir->filePath(QStringLiteral("surgeries.csv"));
        QVERIFY(writeSurgeryFile(csv, kFileRows));
        const QByteArray fileBefore = contentOf(m_dataFile);
        const QString journal = m_dataFile + QStringLiteral("-journal");

        QProcess import;
        import.start(m_admin, {QStringLiteral("import"), QStringLiteral("--kind"), QStringLiteral("2"), csv,
                               QStringLiteral("--backup-folder"), backupFolder()});
        QVERIFY2(import.waitForStarted(), qPrintable(import.errorString()));
        const auto writing = [&] {
            return QFileInfo::exists(journal) &&
                   (!afterStoredPagesChanged || contentOf(m_dataFile).left(fileBefore.size()) != fileBefore);
        };
        QElapsedTimer waited;
        waited.start();
        while (!writing()) {
            if (import.waitForFinished(5))
                QFAIL(qPrintable(
                    QStringLiteral("kovra-admin import ended before it could be killed (exit code %1: "
                                   "%2%3); the file must be larger")
                        .arg(import.exitCode())
                        .arg(QString::fromLocal8Bit(import.readAllStandardOutput()),
                             QString::fromLocal8Bit(import.readAllStandardError()))));
            QVERIFY2(waited.elapsed() < kChildTimeoutMs, "the import never started writing");
        }
        import.kill();
        QVERIFY(import.waitForFinished(kChildTimeoutMs));
        QCOMPARE(import.exitStatus(), QProcess::CrashExit);
        // The kill landed inside the transaction: the journal to roll back from is left behind.
        QVERIFY2(QFileInfo::exists(journal), "the import had already committed when it was killed");

        db::Connection data(m_dataFile);
        QCOMPARE(data.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(data.scalar(QStringLiteral("SELECT count(*) FROM T_OPE")).toInt(), kStoredRecords);
        // The journal put back every page the import had changed and cut off the ones it had added.
        QVERIFY2(contentOf(m_dataFile) == fileBefore,
                 "the database file differs from the one before the import");
    }

private:
    QString backupFolder() const { return m_dir->filePath(QStringLiteral("backup")); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_admin;
    QString m_dataFile;
};

QTEST_GUILESS_MAIN(ImportCrashTest)
#include "tst_import_crash.moc"
