#include "app/admin/AdminCommands.h"
#include "db/Connection.h"
#include "support/ProgramFolderFixture.h"
#include "support/RowsDigest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

using namespace kovra;

class PreviousGenerationCommandTest : public QObject {
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
};

void PreviousGenerationCommandTest::refusals_data()
{
    QTest::addColumn<QStringList>("arguments"); // {old}: the file below
    QTest::addColumn<QString>("source");        // copied to {old}: a sample, text, or nothing
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    const QString old = QStringLiteral("{old}");
    QTest::newRow("no file named") << QStringList{QStringLiteral("migrate-v3")} << QString() << 2 << "使い方";
    QTest::newRow("unknown option") << QStringList{QStringLiteral("migrate-v3"), old,
                                                   QStringLiteral("--force")}
                                    << QString() << 2 << "使い方";
    QTest::newRow("missing file") << QStringList{QStringLiteral("migrate-v3"), old} << QString() << 1
                                  << "エラー: 旧データのファイル";
    QTest::newRow("not an Access file") << QStringList{QStringLiteral("migrate-v3"), old} << "text" << 1
                                        << "は Access のデータベースではありません。";
    QTest::newRow("Access file of another program")
        << QStringList{QStringLiteral("migrate-v3"), old}
        << QStringLiteral(KOVRA_ACCESS_SAMPLES "/jet3_access97.mdb") << 1
        << "には表「M_ｺﾝﾄﾛｰﾙ」がありません。前の世代のデータファイルを選んでください。";

    // migrate-access reads the same files through the same reader, and finds none of our tables.
    const QString refused = QStringLiteral("には取り込める表（M_SYSTEM、M_CODE");
    QTest::newRow("migrate-access: no file named")
        << QStringList{QStringLiteral("migrate-access")} << QString() << 2 << "使い方";
    QTest::newRow("migrate-access: not an Access file")
        << QStringList{QStringLiteral("migrate-access"), old, QStringLiteral("--replace")} << "text" << 1
        << "は Access のデータベースではありません。";
    for (const char* sample : {"jet3_access97.mdb", "jet4_access2003.mdb", "ace_access2010.accdb"})
        QTest::addRow("migrate-access: %s", sample)
            << QStringList{QStringLiteral("migrate-access"), old, QStringLiteral("--replace")}
            << QStringLiteral(KOVRA_ACCESS_SAMPLES "/") + QLatin1String(sample) << 1 << refused;
}

void PreviousGenerationCommandTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, source);
    QFETCH(int, status);
    QFETCH(QString, message);
    test::ProgramFolderFixture fixture;
    test::insertSurgery(*fixture.data(), {});
    QTemporaryDir dir;
    const QString oldFile = dir.filePath(QStringLiteral("RIVAZUVE_DB.mdb"));
    if (source == QLatin1String("text")) {
        QFile file(oldFile);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("登録番号,患者ｺｰﾄﾞ\r\n") > 0);
    } else if (!source.isEmpty()) {
        if (!QFile::exists(source))
            QSKIP("the sample Access files are not at KOVRA_ACCESS_SAMPLES");
        QVERIFY(QFile::copy(source, oldFile));
    }
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("{old}"), oldFile);
    const QByteArray before = test::rowsDigest(*fixture.data(), QStringLiteral("SELECT * FROM T_OPE"));

    QString inText;
    QString outText;
    QString errText;
    QTextStream in(&inText);
    QTextStream out(&outText);
    QTextStream err(&errText);
    QCOMPARE(admin::runCommand(arguments, fixture.folder(), in, out, err), status);
    err.flush();
    QVERIFY2(errText.contains(message), qPrintable(errText));
    // Refused before anything changed: no copy beside the data, the records as they were.
    QCOMPARE(QFileInfo(fixture.dataPath()).dir().entryList({QStringLiteral("*.dmp")}, QDir::Files),
             QStringList());
    QCOMPARE(test::rowsDigest(*fixture.data(), QStringLiteral("SELECT * FROM T_OPE")), before);
}

QTEST_GUILESS_MAIN(PreviousGenerationCommandTest)
#include "tst_previous_generation_command.moc"
