#include "base/Failure.h"
#include "libs/system_setting/AccessFileSource.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kovra;

namespace {

// Sample files of each Access generation with known contents (see their README).
QString sample(const char* name)
{
    return QStringLiteral(KOVRA_ACCESS_SAMPLES "/") + QLatin1String(name);
}

} // namespace

class PreviousGenerationAccessTest : public QObject {
    Q_OBJECT

private slots:
    void readsEveryGeneration_data();
    void readsEveryGeneration();
    void refusesWhatIsNotAccess_data();
    void refusesWhatIsNotAccess();
    void refusesCutFiles_data();
    void refusesCutFiles();
    void cutSampleEndsInTime_data();
    void cutSampleEndsInTime();
};

void PreviousGenerationAccessTest::readsEveryGeneration_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("Access 97") << sample("jet3_access97.mdb");
    QTest::newRow("Access 2000-2003") << sample("jet4_access2003.mdb");
    QTest::newRow("Access 2007+") << sample("ace_access2010.accdb");
}

void PreviousGenerationAccessTest::readsEveryGeneration()
{
    QFETCH(QString, file);
    if (!QFile::exists(file))
        QSKIP("the sample Access files are not at KOVRA_ACCESS_SAMPLES");
    system_setting::AccessFileSource source(file);
    QStringList tables = source.tableNames();
    tables.sort();
    QCOMPARE(tables, (QStringList{QStringLiteral("Table1"), QStringLiteral("Table2"),
                                  QStringLiteral("Table3"), QStringLiteral("Table4")}));
    QCOMPARE(source.columnNames(QStringLiteral("Table1")).join(u','), QStringLiteral("A,B,C,D,E,F,G,H,I"));
    QCOMPARE(source.rowCount(QStringLiteral("Table1")), qint64(2));
    QCOMPARE(source.rowCount(QStringLiteral("Table2")), qint64(0));

    QHash<QString, QVariantList> rows; // by column A
    source.readRows(QStringLiteral("Table1"),
                    [&](const QVariantList& values) { rows.insert(values[0].toString(), values); });
    const QVariantList expected[] = {
        {QStringLiteral("abcdefg"), QStringLiteral("hijklmnop"), qlonglong(2), qlonglong(222),
         qlonglong(333333333), 444.555, QDateTime(QDate(1974, 9, 21), QTime(0, 0), Qt::UTC), 3.5, true},
        {QStringLiteral("a"), QStringLiteral("b"), qlonglong(0), qlonglong(0), qlonglong(0), 0.0,
         QDateTime(QDate(1981, 12, 12), QTime(0, 0), Qt::UTC), 0.0, false},
    };
    QCOMPARE(rows.size(), 2);
    for (const QVariantList& row : expected) {
        const QVariantList read = rows.value(row[0].toString());
        QCOMPARE(read.size(), row.size());
        for (int i = 0; i < row.size(); ++i) {
            QCOMPARE(read[i].typeId(), row[i].typeId());
            QCOMPARE(read[i], row[i]);
        }
    }
}

void PreviousGenerationAccessTest::refusesWhatIsNotAccess_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << QByteArray() << "旧データのファイル";
    QTest::newRow("text file") << QByteArray("登録番号,患者ｺｰﾄﾞ\r\n1,P1\r\n")
                               << "は Access のデータベースではありません。";
    QTest::newRow("zeros") << QByteArray(8192, '\0') << "は Access のデータベースではありません。";
}

void PreviousGenerationAccessTest::refusesWhatIsNotAccess()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RIVAZUVE_DB.mdb"));
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    }
    try {
        system_setting::AccessFileSource source(path);
        QFAIL("opened");
    } catch (const Failure& failure) {
        QVERIFY2(failure.message().contains(message), qPrintable(failure.message()));
        QVERIFY(failure.message().contains(path));
    }
}

void PreviousGenerationAccessTest::refusesCutFiles_data()
{
    QTest::addColumn<int>("version"); // the header's version byte: 0 Access 97, 1 Access 2000
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("message");
    const QString cut = QStringLiteral("は途中で切れているか壊れています（");
    const QString notAccess = QStringLiteral("は Access のデータベースではありません。");
    QTest::newRow("Access 97, the header only")
        << 0 << 100 << cut + QStringLiteral("100 バイトは 2048 バイトのページ");
    QTest::newRow("Access 97, cut inside its fourth page") << 0 << 2048 * 3 + 1000 << cut;
    QTest::newRow("Access 97, one byte short") << 0 << 2048 * 3 - 1 << cut;
    QTest::newRow("Access 2000, cut after half a page")
        << 1 << 4096 * 2 + 2048 << cut + QStringLiteral("10240 バイトは 4096 バイトのページ");
    // Whole pages pass the check and go to the library, which finds no tables in them.
    QTest::newRow("Access 97, whole pages") << 0 << 2048 * 3 << notAccess;
    QTest::newRow("Access 2000, whole pages") << 1 << 4096 * 3 << notAccess;
}

// The header of an Access file followed by nothing: what a copy cut short leaves.
void PreviousGenerationAccessTest::refusesCutFiles()
{
    QFETCH(int, version);
    QFETCH(int, length);
    QFETCH(QString, message);
    QByteArray content(length, '\0');
    const QByteArray header = QByteArrayLiteral("\x00\x01\x00\x00Standard Jet DB");
    content.replace(0, header.size(), header);
    content[0x14] = char(version);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RIVAZUVE_DB.mdb"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();
    try {
        system_setting::AccessFileSource source(path);
        QFAIL("opened");
    } catch (const Failure& failure) {
        QVERIFY2(failure.message().contains(u'「' + path + u'」' + message), qPrintable(failure.message()));
    }
}

void PreviousGenerationAccessTest::cutSampleEndsInTime_data()
{
    QTest::addColumn<int>("pages");       // of 2048 bytes: the Access 97 sample cut after them
    QTest::addColumn<QString>("message"); // the refusal; empty: read, or refused as the reader finds
    for (int pages = 2; pages <= 56; pages += 6)
        QTest::addRow("cut after %d pages", pages) << pages << QString();
    // Where the library's reading of the table list never ends.
    for (int pages = 46; pages <= 49; ++pages)
        QTest::addRow("cut after %d pages, never read to the end", pages)
            << pages << QStringLiteral("を最後まで読めませんでした（2 秒で");
}

// However a file was cut, opening and reading it ends within the time limit.
void PreviousGenerationAccessTest::cutSampleEndsInTime()
{
    QFETCH(int, pages);
    QFETCH(QString, message);
    QFile sampleFile(sample("jet3_access97.mdb"));
    if (!sampleFile.open(QIODevice::ReadOnly))
        QSKIP("the sample Access files are not at KOVRA_ACCESS_SAMPLES");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RIVAZUVE_DB.mdb"));
    QFile cut(path);
    QVERIFY(cut.open(QIODevice::WriteOnly) && cut.write(sampleFile.read(2048 * pages)) == 2048 * pages);
    cut.close();
    system_setting::AccessFileSource::setReadingLimit(std::chrono::seconds(2));
    QElapsedTimer took;
    took.start();
    QString refusal;
    try {
        system_setting::AccessFileSource source(path);
        for (const QString& table : source.tableNames())
            source.readRows(table, [](const QVariantList&) {});
    } catch (const Failure& failure) {
        refusal = failure.message();
    }
    QVERIFY2(took.elapsed() < 6000, qPrintable(QString::number(took.elapsed())));
    if (!message.isEmpty())
        QVERIFY2(refusal.contains(message), qPrintable(refusal));
}

QTEST_GUILESS_MAIN(PreviousGenerationAccessTest)
#include "tst_previous_generation_access.moc"
