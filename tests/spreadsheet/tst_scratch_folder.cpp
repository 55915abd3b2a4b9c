#include "spreadsheet/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace kovra;
using spreadsheet::ScratchFolder;

namespace {

enum class Leftover {
    EndedRun,      // the lock of a process of this computer that has ended
    NoLock,        // killed between its lock and its folder, or the lock removed by hand
    LiveRun,       // a workbook of this process still writing
    OtherComputer, // a run on another workstation of a shared folder, whatever its process number
    NotOurs,       // a folder of another program
};

const QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// The process number of a process that has ended.
QByteArray endedProcess()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    if (!process.waitForStarted())
        return {};
    const QByteArray pid = QByteArray::number(process.processId());
    process.waitForFinished();
    return pid;
}

// A lock file as QLockFile writes it, with its process number (line 1) and, for another computer,
// its host name and machine ID (lines 3 and 4) replaced.
bool writeLeftLock(const QString& path, bool otherComputer)
{
    QByteArray contents;
    {
        QLockFile lock(path);
        if (!lock.tryLock())
            return false;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        contents = file.readAll();
    }
    QList<QByteArray> lines = contents.split('\n');
    lines[0] = endedProcess();
    if (otherComputer) {
        lines[2] = "other-workstation";
        if (lines.size() > 3)
            lines[3] = "0123456789abcdef0123456789abcdef";
    }
    QFile file(path);
    return !lines[0].isEmpty() && file.open(QIODevice::WriteOnly) && file.write(lines.join('\n')) > 0;
}

// The folder itself, as the paths of its files name it.
QString folderOf(const ScratchFolder& scratch)
{
    return QFileInfo(scratch.filePath(QStringLiteral("part"))).path();
}

} // namespace

Q_DECLARE_METATYPE(Leftover)

class ScratchFolderTest : public QObject {
    Q_OBJECT

private slots:
    void isPrivateAndGoesWithItsOwner();
    void nextOneRemovesWhatAKilledRunLeft_data();
    void nextOneRemovesWhatAKilledRunLeft();
};

// A run's scratch files are its owner's alone, and nothing stays once it is done.
void ScratchFolderTest::isPrivateAndGoesWithItsOwner()
{
    QTemporaryDir parent;
    {
        const ScratchFolder scratch(parent.path());
        const QString folder = folderOf(scratch);
        QCOMPARE(QFileInfo(folder).absolutePath(), QFileInfo(parent.path()).absoluteFilePath());
        QVERIFY(QFileInfo(folder).fileName().startsWith(ScratchFolder::kPrefix));
        QCOMPARE(QFile::permissions(folder) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 kOwnerOnly);
    }
    QCOMPARE(QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void ScratchFolderTest::nextOneRemovesWhatAKilledRunLeft_data()
{
    QTest::addColumn<Leftover>("leftover");
    QTest::addColumn<bool>("removed");
    QTest::newRow("run that ended") << Leftover::EndedRun << true;
    QTest::newRow("folder without lock") << Leftover::NoLock << true;
    QTest::newRow("live run") << Leftover::LiveRun << false;
    QTest::newRow("run on another computer") << Leftover::OtherComputer << false;
    QTest::newRow("another program's folder") << Leftover::NotOurs << false;
}

// A killed run leaves its folder of patient data behind: the next scratch folder in the same place
// removes it, and only it: never a live run's, nor one of another computer's or another program's.
void ScratchFolderTest::nextOneRemovesWhatAKilledRunLeft()
{
    QFETCH(Leftover, leftover);
    QFETCH(bool, removed);
    QTemporaryDir parent;
    std::unique_ptr<ScratchFolder> live;
    QString left = parent.filePath(ScratchFolder::kPrefix + QStringLiteral("left"));
    switch (leftover) {
    case Leftover::LiveRun:
        live = std::make_unique<ScratchFolder>(parent.path());
        left = folderOf(*live);
        break;
    case Leftover::NotOurs:
        left = parent.filePath(QStringLiteral("kovra-scratch-mine"));
        QVERIFY(QDir().mkdir(left));
        QVERIFY(writeLeftLock(left + QStringLiteral(".lock"), false));
        break;
    default:
        QVERIFY(QDir().mkdir(left));
        if (leftover != Leftover::NoLock)
            QVERIFY(writeLeftLock(left + QStringLiteral(".lock"), leftover == Leftover::OtherComputer));
        break;
    }
    QFile parts(left + QStringLiteral("/parts"));
    QVERIFY(parts.open(QIODevice::WriteOnly));
    parts.close();

    {
        const ScratchFolder next(parent.path());
        QCOMPARE(QFileInfo::exists(left), !removed);
        QCOMPARE(QFileInfo::exists(left + QStringLiteral(".lock")), !removed && leftover != Leftover::NoLock);
    }
    // The next run's own folder goes with it.
    QStringList expected;
    if (!removed)
        expected << QFileInfo(left).fileName();
    if (!removed && leftover != Leftover::NoLock)
        expected << QFileInfo(left).fileName() + QStringLiteral(".lock");
    QCOMPARE(
        QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        expected);
}

QTEST_GUILESS_MAIN(ScratchFolderTest)
#include "tst_scratch_folder.moc"
