#include "base/Failure.h"
#include "libs/system_setting/AccessFileSource.h"

#include <QDateTime>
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

QTEST_GUILESS_MAIN(PreviousGenerationAccessTest)
#include "tst_previous_generation_access.moc"
