#include "base/DiskFull.h"
#include "db/Connection.h"
#include "db/DatabaseCopy.h"
#include "db/DbError.h"
#include "db/PreparedStatement.h"
#include "support/ProgramFolderFixture.h"
#include "support/RowsDigest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cerrno>
#include <system_error>

using namespace kovra;

namespace {

const QDateTime kAt(QDate(2025, 6, 1), QTime(9, 30, 5));

// A patient whose name needs pages of its own: no free room of a page takes it.
QVariantList largePatient(int serial)
{
    return {QStringLiteral("P%1").arg(serial), QString(20000, u'名')};
}

const QString kInsertPatient = QStringLiteral("INSERT INTO M_PREF (PREF_CD, PREF_NAME) VALUES (?, ?)");

// The disk as full as the engine can make it portably: the file may grow by no page.
void fillTheDisk(db::Connection& data)
{
    const int pages = data.scalar(QStringLiteral("PRAGMA page_count")).toInt();
    data.scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
}

// A file that the system lets write one byte at a time: every write stops part way, as on a disk or
// quota that fills up in the middle of it.
class ByteAtATimeFile : public QFile {
public:
    using QFile::QFile;

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        return QFile::writeData(data, std::min<qint64>(length, 1));
    }
};

QByteArray patients(db::Connection& data)
{
    return test::rowsDigest(data, QStringLiteral("SELECT * FROM M_PREF ORDER BY PREF_CD"));
}

} // namespace

class DiskFullTest : public QObject {
    Q_OBJECT

private slots:
    void databaseWriteSaysDiskFull_data();
    void databaseWriteSaysDiskFull();
    void fileWriteSaysDiskFull_data();
    void fileWriteSaysDiskFull();
    void systemErrorSaysDiskFull_data();
    void systemErrorSaysDiskFull();
};

void DiskFullTest::databaseWriteSaysDiskFull_data()
{
    QTest::addColumn<QString>("write");
    QTest::newRow("statement") << "statement";
    QTest::newRow("prepared statement of a bulk write") << "prepared";
    QTest::newRow("restore's replacement") << "replacement";
}

// A write that meets a full disk says so in plain words, not in the engine's, and changes nothing.
void DiskFullTest::databaseWriteSaysDiskFull()
{
    QFETCH(QString, write);
    test::ProgramFolderFixture fixture;
    QTemporaryDir dir;
    const auto data = fixture.data();
    data->exec(kInsertPatient, {QStringLiteral("P0"), QStringLiteral("既存 患者")});
    const QString larger = dir.filePath(QStringLiteral("larger.rivoz"));
    QVERIFY(QFile::copy(fixture.dataPath(), larger));
    db::Connection source(larger);
    for (int serial = 1; serial <= 3; ++serial)
        source.exec(kInsertPatient, largePatient(serial));
    const QByteArray before = patients(*data);
    fillTheDisk(*data);

    QString message;
    try {
        if (write == QLatin1String("statement")) {
            data->write([&] { data->exec(kInsertPatient, largePatient(1)); });
        } else if (write == QLatin1String("prepared")) {
            data->write([&] {
                db::PreparedStatement insert(*data, kInsertPatient);
                for (int serial = 1; serial <= 3; ++serial)
                    insert.run(largePatient(serial));
            });
        } else {
            db::replaceContentAfterSafetyCopy(*data, source, dir.filePath(QStringLiteral("bk")), kAt);
        }
        QFAIL("written on a full disk");
    } catch (const db::DbError& error) {
        message = error.message();
    }
    QCOMPARE(message, diskFullMessage(fixture.dataPath()));
    QCOMPARE(patients(*data), before);
    QCOMPARE(data->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

void DiskFullTest::fileWriteSaysDiskFull_data()
{
    QTest::addColumn<QString>("file"); // {dir}: a folder with room
    QTest::addColumn<bool>("stopsPartWay");
    QTest::addColumn<bool>("full");
    // The system's own full device: every write fails as on a full disk.
    QTest::newRow("full device") << "/dev/full" << false << true;
    QTest::newRow("a write stopped part way") << "{dir}/part.txt" << true << true;
    QTest::newRow("a file not open for writing") << "{dir}/read-only.txt" << false << false;
}

void DiskFullTest::fileWriteSaysDiskFull()
{
    QFETCH(QString, file);
    QFETCH(bool, stopsPartWay);
    QFETCH(bool, full);
    QTemporaryDir dir;
    file.replace(QStringLiteral("{dir}"), dir.path());
    if (!file.startsWith(dir.path()) && !QFile::exists(file))
        QSKIP("no full device on this system");
    ByteAtATimeFile written(file);
    if (stopsPartWay || full) {
        QVERIFY(written.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    } else {
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.close();
        QVERIFY(written.open(QIODevice::ReadOnly));
    }
    QCOMPARE(written.write(QByteArray(4096, 'x')), stopsPartWay ? qint64(1) : qint64(-1));
    QCOMPARE(diskFullMet(written), full);
    QCOMPARE(writeFailureReason(written), full ? diskFullMessage(file) : written.errorString());
}

void DiskFullTest::systemErrorSaysDiskFull_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("full");
    QTest::newRow("no space left") << int(ENOSPC) << true;
#ifdef EDQUOT
    QTest::newRow("quota exceeded") << int(EDQUOT) << true;
#endif
    QTest::newRow("permission denied") << int(EACCES) << false;
}

// A full quota stops the writer as a full disk does: the user is told the same.
void DiskFullTest::systemErrorSaysDiskFull()
{
    QFETCH(int, error);
    QFETCH(bool, full);
    QCOMPARE(diskFullError(std::error_code(error, std::generic_category())), full);
}

QTEST_GUILESS_MAIN(DiskFullTest)
#include "tst_disk_full.moc"
