#include "JobCase.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/Locks.h"
#include "support/PermissionSetup.h"
#include "support/RowsDigest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

using namespace kovra;
using kovra::test::JobCase;
using kovra::test::JobFixture;

Q_DECLARE_METATYPE(JobCase)

namespace {

const QDateTime kNow(QDate(2025, 7, 1), QTime(10, 0, 0));

QByteArray fileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Every table's rows, in any order: what a database holds, whichever engine it is on.
QByteArray contentDigest(db::Connection& data)
{
    QStringList tables;
    QSqlQuery listed = data.exec(db::dialect::tables(data.engine()));
    while (listed.next())
        tables << listed.value(0).toString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& table : tables) {
        QStringList rows = test::rowsOf(data, QStringLiteral("SELECT * FROM %1").arg(table));
        rows.sort();
        hash.addData((table + u'\n' + rows.join(u'\n') + u'\n').toUtf8());
    }
    return hash.result();
}

// The data database as a job must leave it: a file byte for byte, a server database by its rows.
QByteArray dataDigest(const test::ProgramFolderFixture& program)
{
    if (!test::ProgramFolderFixture::onServer())
        return fileDigest(program.dataPath());
    return contentDigest(*program.data());
}

// A safety copy, to compare with dataDigest of the database it was taken from: a server's copy is a
// database file with the same rows.
QByteArray safetyCopyDigest(const QString& path)
{
    if (!test::ProgramFolderFixture::onServer())
        return fileDigest(path);
    db::Connection copy(path);
    return contentDigest(copy);
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

// Returns the number of rows added.
int addRows(const QList<JobCase>& cases, bool (*keep)(const JobCase&))
{
    int added = 0;
    for (const JobCase& job : cases) {
        if (keep(job)) {
            QTest::newRow(qPrintable(job.name)) << job;
            ++added;
        }
    }
    return added;
}

} // namespace

class JobsTest : public QObject {
    Q_OBJECT

private slots:
    void refusesWhileAnotherUserHoldsARecordLock_data();
    void refusesWhileAnotherUserHoldsARecordLock();
    void runsWhileOthersHoldRecordLocks_data();
    void runsWhileOthersHoldRecordLocks();
    void leavesASafetyCopyFirst_data();
    void leavesASafetyCopyFirst();
    void cancelledOutputLeavesNothing_data();
    void cancelledOutputLeavesNothing();
    void outputIsKeptFromOthers_data();
    void outputIsKeptFromOthers();
};

void JobsTest::refusesWhileAnotherUserHoldsARecordLock_data()
{
    QTest::addColumn<JobCase>("job");
    const auto refusing = [](const JobCase& job) {
        return !job.inUseScreen.isEmpty();
    };
    addRows(test::outputJobCases(), refusing);
    addRows(test::dataJobCases(), refusing);
}

// Another user's surgery record screen refuses the job, from a screen (acting user) and from the
// command line (none) alike, with the screen's message; nothing changes and nothing is written. With
// the lock gone the same job runs.
void JobsTest::refusesWhileAnotherUserHoldsARecordLock()
{
    QFETCH(JobCase, job);
    for (const std::optional<QString>& actingUser :
         {std::optional<QString>(QStringLiteral("D0001")), std::optional<QString>()}) {
        JobFixture fixture;
        std::unique_ptr<db::Connection> data = fixture.program().data();
        test::insertRecordLock(*data, QStringLiteral("N0002"), QStringLiteral("看護 花子"),
                               QStringLiteral("192.0.2.7"), 0);
        std::unique_ptr<common::Job> made = job.make(fixture);
        const QByteArray before = dataDigest(fixture.program());

        common::JobContext context{*data, actingUser, kNow};
        context.backupFolder = common::workstationBackupFolder(fixture.program().folder());
        const common::JobOutcome refused = made->run(context);
        QCOMPARE(refused.status, common::JobOutcome::Status::Refused);
        QCOMPARE(refused.refusal, db::locks::inUseMessage({QStringLiteral("看護 花子")}, job.inUseScreen));
        QCOMPARE(dataDigest(fixture.program()), before);
        QCOMPARE(filesIn(fixture.outputFolder()), QStringList());

        db::locks::del_lock_on(*data, QStringLiteral("N0002"));
        const common::JobOutcome ran = job.make(fixture)->run(context);
        QVERIFY2(ran.done(), qPrintable(ran.refusal));
    }
}

void JobsTest::runsWhileOthersHoldRecordLocks_data()
{
    QTest::addColumn<JobCase>("job");
    const auto free = [](const JobCase& job) {
        return job.inUseScreen.isEmpty();
    };
    addRows(test::outputJobCases(), free);
    addRows(test::dataJobCases(), free);
}

// A job that the description lets run beside open surgery records is not held up by them.
void JobsTest::runsWhileOthersHoldRecordLocks()
{
    QFETCH(JobCase, job);
    JobFixture fixture;
    std::unique_ptr<db::Connection> data = fixture.program().data();
    test::insertRecordLock(*data, QStringLiteral("N0002"), QStringLiteral("看護 花子"),
                           QStringLiteral("192.0.2.7"), 0);
    common::JobContext context{*data, std::nullopt, kNow};
    context.backupFolder = common::workstationBackupFolder(fixture.program().folder());
    const common::JobOutcome ran = job.make(fixture)->run(context);
    QVERIFY2(ran.done(), qPrintable(ran.refusal));
}

void JobsTest::leavesASafetyCopyFirst_data()
{
    QTest::addColumn<JobCase>("job");
    const auto replacing = [](const JobCase& job) {
        return job.replacesData;
    };
    // QtTest aborts on an empty table.
    if (addRows(test::outputJobCases(), replacing) + addRows(test::dataJobCases(), replacing) == 0)
        QSKIP("no job replaces data");
}

// A job that replaces data leaves a copy of the data database as it was before, whoever runs it, and
// a second run in the same second does not overwrite the first run's copy.
void JobsTest::leavesASafetyCopyFirst()
{
    QFETCH(JobCase, job);
    JobFixture fixture;
    std::unique_ptr<db::Connection> data = fixture.program().data();
    const QByteArray before = dataDigest(fixture.program());

    common::JobContext context{*data, std::nullopt, kNow};
    context.backupFolder = common::workstationBackupFolder(fixture.program().folder());
    const common::JobOutcome first = job.make(fixture)->run(context);
    QVERIFY2(first.done(), qPrintable(first.refusal));
    QVERIFY(QFileInfo(first.safetyCopy).isFile());
    QCOMPARE(safetyCopyDigest(first.safetyCopy), before);

    const common::JobOutcome second = job.make(fixture)->run(context);
    QVERIFY2(second.done(), qPrintable(second.refusal));
    QVERIFY(second.safetyCopy != first.safetyCopy);
    QCOMPARE(safetyCopyDigest(first.safetyCopy), before);
}

void JobsTest::cancelledOutputLeavesNothing_data()
{
    QTest::addColumn<JobCase>("job");
    addRows(test::outputJobCases(), [](const JobCase&) { return true; });
}

// An output cancelled at its first progress report stops there: no file, the database unchanged.
void JobsTest::cancelledOutputLeavesNothing()
{
    QFETCH(JobCase, job);
    JobFixture fixture;
    std::unique_ptr<db::Connection> data = fixture.program().data();
    std::unique_ptr<common::Job> made = job.make(fixture);
    const QByteArray before = dataDigest(fixture.program());
    int reports = 0;
    common::JobContext context{*data, std::nullopt, kNow, [&reports](qint64, qint64) {
                                   ++reports;
                                   return false;
                               }};
    context.backupFolder = common::workstationBackupFolder(fixture.program().folder());

    const common::JobOutcome cancelled = made->run(context);
    QCOMPARE(cancelled.status, common::JobOutcome::Status::Cancelled);
    QCOMPARE(reports, 1);
    QCOMPARE(filesIn(fixture.outputFolder()), QStringList());
    QCOMPARE(dataDigest(fixture.program()), before);
}

void JobsTest::outputIsKeptFromOthers_data()
{
    QTest::addColumn<JobCase>("job");
    QTest::addColumn<int>("umask");
    QTest::addColumn<bool>("sharedWithGroup"); // the group may write to the output folder
    QTest::addColumn<QFile::Permissions>("expected");
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions group = QFile::ReadGroup | QFile::WriteGroup;
    for (const JobCase& job : test::outputJobCases()) {
        if (!job.writesOutput)
            continue;
        for (const int mask : {022, 002}) {
            const QByteArray row =
                job.name.toUtf8() + ", umask " + QByteArray::number(mask, 8).rightJustified(3, '0');
            QTest::newRow((row + ", own folder").constData()) << job << mask << false << owner;
            QTest::newRow((row + ", shared folder").constData()) << job << mask << true << (owner | group);
        }
    }
}

// Every output holds patient data: created as the databases are, for the owner (and the group of a
// folder the group may write to), never for others, whatever the umask lets through.
void JobsTest::outputIsKeptFromOthers()
{
    QFETCH(JobCase, job);
    QFETCH(int, umask);
    QFETCH(bool, sharedWithGroup);
    QFETCH(QFile::Permissions, expected);
    const test::PermissionSetup setup(umask);
    JobFixture fixture;
    QVERIFY(test::PermissionSetup::prepareFolder(fixture.outputFolder(), sharedWithGroup));
    std::unique_ptr<db::Connection> data = fixture.program().data();
    common::JobContext context{*data, std::nullopt, kNow};
    context.backupFolder = common::workstationBackupFolder(fixture.program().folder());

    const common::JobOutcome written = job.make(fixture)->run(context);
    QVERIFY2(written.done(), qPrintable(written.refusal));
    QCOMPARE(filesIn(fixture.outputFolder()).size(), 1);
    const QString path = fixture.outputFolder() + u'/' + filesIn(fixture.outputFolder()).constFirst();
    QCOMPARE(test::PermissionSetup::of(path), expected);
}

QTEST_GUILESS_MAIN(JobsTest)
#include "tst_jobs.moc"
