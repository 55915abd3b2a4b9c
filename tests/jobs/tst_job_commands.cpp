/*
 * Runs the admin subcommands that import, migrate or load data while another user holds a record
 * lock, and checks that they are refused without a trace. The data rows hold the arguments and the
 * screen name expected in the message. The test writes the input files, puts the real folders into
 * the arguments, inserts the lock and takes a digest of the data database. It then calls the
 * command in process, with strings in place of the console streams, and compares exit code,
 * message, digest and backup folders.
 */
#include "app/admin/AdminCommands.h"
#include "db/Connection.h"
#include "db/Locks.h"
#include "support/ProgramFolderFixture.h"
#include "textio/Cp932.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

using namespace kovra;

namespace {

// SHA-256 of the whole file, or an empty array when it cannot be opened.
QByteArray fileDigest(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
}

// Only names ending in .dmp count, so other files in the same folder do not disturb the check.
QStringList copiesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.dmp")}, QDir::Files);
}

} // namespace

class JobCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void refusedWhileARecordIsOpen_data();
    void refusedWhileARecordIsOpen();
};

void JobCommandsTest::refusedWhileARecordIsOpen_data()
{
    QTest::addColumn<QStringList>("arguments"); // {in}: the input folder, {out}: the backup folder
    QTest::addColumn<QString>("screen");        // named by the refusal

    // The macro is a string literal that the compiler joins with the file name. Both migration
    // rows use this sample.
    const QString access = QStringLiteral(KOVRA_ACCESS_SAMPLES "/jet3_access97.mdb");
    // The only row that names a backup folder. The placeholders are needed because the temporary
    // folders do not exist yet when the rows are built.
    QTest::newRow("import") << QStringList{QStringLiteral("import"),
                                           QStringLiteral("--kind"),
                                           QStringLiteral("4"),
                                           QStringLiteral("{in}/菌.csv"),
                                           QStringLiteral("--backup-folder"),
                                           QStringLiteral("{out}")}
                            << "データ取込";
    QTest::newRow("migrate-v3") << QStringList{QStringLiteral("migrate-v3"), access} << "システム設定";
    QTest::newRow("migrate-access") << QStringList{QStringLiteral("migrate-access"), access,
                                                   QStringLiteral("--replace")}
                                    << "システム設定";
    QTest::newRow("load-benchmark") << QStringList{QStringLiteral("load-benchmark"),
                                                   QStringLiteral("--kind"),
                                                   QStringLiteral("NHSN"),
                                                   QStringLiteral("{in}/index.csv"),
                                                   QStringLiteral("--source"),
                                                   QStringLiteral("試験用の表")}
                                    << "指標一括取込";
}

// With another user's surgery record screen open, each subcommand says who holds it and exits 1; the
// data database is as it was, and no copy of it is left anywhere.
void JobCommandsTest::refusedWhileARecordIsOpen()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, screen);
    for (const QString& argument : arguments) {
        // Skips just the rows that name a sample file; the import and benchmark rows run without
        // the samples.
        if (argument.startsWith(QStringLiteral(KOVRA_ACCESS_SAMPLES)) && !QFile::exists(argument))
            QSKIP("the sample Access files are not at KOVRA_ACCESS_SAMPLES");
    }
    test::ProgramFolderFixture fixture;
    QTemporaryDir in;
    QTemporaryDir out;
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile file(in.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    };
    // Both files are written for all rows, though a command reads at most the one its arguments
    // name.
    write(QStringLiteral("菌.csv"),
          textio::encodeCp932(QStringLiteral("菌CD,菌名,表示順,JANIS\r\n1001,菌,1,0\r\n")));
    write(QStringLiteral("index.csv"), "OPE_CD,OPE_TIME,SIR_FLG,INDEX-1,INDEX0,INDEX1,INDEX2,INDEX3,SUM_OPE_"
                                       "CD,ENDOSCOPE_FLG,ENDOSCOPE_INDEX\r\n"
                                       "APPY,60,1,,1.5,2.5,3.5,4.5,,0,\r\n");
    // Replaces inside the strings and in place, so "{in}/index.csv" becomes the path of the file
    // written above.
    arguments.replaceInStrings(QStringLiteral("{in}"), in.path())
        .replaceInStrings(QStringLiteral("{out}"), out.path());
    // The connection is a temporary that is gone at the end of this statement.
    test::insertRecordLock(*fixture.data(), QStringLiteral("N0002"), QStringLiteral("看護 花子"),
                           QStringLiteral("192.0.2.7"), 0);
    // Taken after the lock is inserted, because the lock is itself a change to the data database
    // and would alter the digest.
    const QByteArray before = fileDigest(fixture.dataPath());

    QString inText;
    QString outText;
    QString errText;
    QTextStream inStream(&inText);
    QTextStream outStream(&outText);
    QTextStream errStream(&errText);
    QCOMPARE(admin::runCommand(arguments, fixture.folder(), inStream, outStream, errStream), 1);
    errStream.flush();
    // Compares the whole error text, so extra output on that stream fails the test as well.
    QCOMPARE(errText, db::locks::inUseMessage({QStringLiteral("看護 花子")}, screen) + u'\n');
    QCOMPARE(fileDigest(fixture.dataPath()), before);
    // Looks beside the data database as well as in the named backup folder, since three of the
    // rows name none.
    QCOMPARE(copiesIn(QFileInfo(fixture.dataPath()).absolutePath()), QStringList());
    QCOMPARE(copiesIn(out.path()), QStringList());
}

QTEST_GUILESS_MAIN(JobCommandsTest)
#include "tst_job_commands.moc"
