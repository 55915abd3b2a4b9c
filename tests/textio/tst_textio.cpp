/*
 * Checks the text output code: CP932 encoding and decoding, tab-separated files, comma-separated
 * UTF-8, and saving in a way that leaves an existing file whole on failure. The codec tests
 * compare bytes directly, while the file tests write into a fresh QTemporaryDir and look at the
 * bytes, the remaining folder entries or the permissions. Rows for a tab-separated file pass
 * through writeTabSeparated, which collects them all before it saves once. Refusals are expected
 * as exceptions, and for an unencodable character the exception also has to say where it stands.
 */
#include "support/PermissionSetup.h"
#include "textio/AtomicSave.h"
#include "textio/CommaSeparatedText.h"
#include "textio/Cp932.h"
#include "textio/TabSeparatedText.h"
#include "textio/UnencodableCharacter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace kovra;
using namespace kovra::textio;

class TstTextio : public QObject {
    Q_OBJECT

private:
    // A file that cannot be opened gives the same empty array as an empty file, so callers compare
    // with contents that are not empty.
    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.readAll();
    }
    // Exceptions from append or save pass through to the caller, which the tests of refused values
    // and of a missing folder depend on.
    static void writeTabSeparated(const QString& path, const QList<QStringList>& rows)
    {
        TabSeparatedText text;
        for (const QStringList& row : rows)
            text.append(row);
        text.save(path);
    }
    // Returns void because QVERIFY and QCOMPARE leave a function with a bare return. They leave
    // only this helper: the calling test goes on, already marked as failed.
    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

private slots:
    void encodesAsWindowsDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << u"V301 ab-9"_qs << QByteArray("V301 ab-9");
        QTest::newRow("hiragana, katakana, half-width kana")
            << u"あア\uFF71"_qs << QByteArray::fromHex("82a0 8341 b1");
        QTest::newRow("kanji") << u"漢字"_qs << QByteArray::fromHex("8abf 8e9a");
        // Wave dash and full-width tilde share the bytes 8160, and double vertical line and
        // parallel to share 8161. Decoding can give back only one of each pair, so a round trip
        // does not hold for all the text that can be encoded.
        QTest::newRow("wave dash") << u"\u301C"_qs << QByteArray::fromHex("8160");
        QTest::newRow("full-width tilde") << u"\uFF5E"_qs << QByteArray::fromHex("8160");
        QTest::newRow("minus sign") << u"\u2212"_qs << QByteArray::fromHex("817c");
        QTest::newRow("double vertical line") << u"\u2016"_qs << QByteArray::fromHex("8161");
        QTest::newRow("parallel to") << u"\u2225"_qs << QByteArray::fromHex("8161");
        QTest::newRow("cent sign") << u"\u00A2"_qs << QByteArray::fromHex("8191");
        QTest::newRow("pound sign") << u"\u00A3"_qs << QByteArray::fromHex("8192");
        QTest::newRow("not sign") << u"\u00AC"_qs << QByteArray::fromHex("81ca");
        QTest::newRow("NEC circled digit and ㈱") << u"①㈱"_qs << QByteArray::fromHex("8740 878a");
        QTest::newRow("IBM extension 髙") << u"髙"_qs << QByteArray::fromHex("fbfc");
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void encodesAsWindowsDoes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // Compared as spaced hex so that a failure shows readable bytes. The spaces in the table
        // are only for grouping, since fromHex skips them.
        QCOMPARE(encodeCp932(text).toHex(' '), bytes.toHex(' '));
    }

    void refusesUnencodableCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("character");
        QTest::addColumn<qsizetype>("position");
        QTest::addColumn<QString>("inMessage");
        // The position counts from 0 and the message from 1: two kanji and a space come first, so
        // position 3 is reported as the 4th character. The character takes a surrogate pair in a
        // QString but is reported as one code point.
        QTest::newRow("kanji outside the code page")
            << u"山田 𠀋"_qs << 0x2000Bu << qsizetype(3) << u"4 文字目「𠀋」(U+2000B)"_qs;
        QTest::newRow("emoji") << u"名前😀"_qs << 0x1F600u << qsizetype(2) << u"3 文字目「😀」(U+1F600)"_qs;
        QTest::newRow("hangul first") << u"한a"_qs << 0xD55Cu << qsizetype(0) << u"1 文字目「한」(U+D55C)"_qs;
    }
    void refusesUnencodableCharacter()
    {
        QFETCH(QString, text);
        QFETCH(uint, character);
        QFETCH(qsizetype, position);
        QFETCH(QString, inMessage);
        try {
            encodeCp932(text);
            QFAIL("encoded without error");
        } catch (const UnencodableCharacter& error) {
            QCOMPARE(uint(error.character()), character);
            QCOMPARE(error.position(), position);
            // A bare string belongs to no table, so the row is -1;
            // unencodableValueLeavesTheTargetAlone covers the case where it is set.
            QCOMPARE(error.row(), qsizetype(-1));
            QVERIFY2(error.message().contains(inMessage), qPrintable(error.message()));
        }
    }

    void decodesWhatItEncodes()
    {
        // Uses the full-width tilde and the parallel sign, the members of the shared pairs that
        // decoding returns. The final backslash is the single byte 0x5C, which is also the second
        // byte of some double-byte characters.
        const QString text = u"V301\t12345 患者ア\uFF71～∥①髙\\"_qs;
        QCOMPARE(decodeCp932(encodeCp932(text)), text);
    }

    void refusesInvalidBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("cut-off double-byte character at the end") << QByteArray("ab\x82");
        // 0x20 is too low for a trail byte, so the pair has to be refused as a whole and not read
        // as a stray byte and a space.
        QTest::newRow("lead byte with an invalid trail byte") << QByteArray("\x82\x20");
        QTest::newRow("unassigned single byte") << QByteArray("a\xa0");
        QTest::newRow("0xFF") << QByteArray("\xff");
    }
    void refusesInvalidBytes()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(Failure, decodeCp932(bytes));
    }

    void writesTabSeparatedLines()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.txt"_qs);
        // The rows differ in length on purpose: the writer does not pad them. Five fields give
        // four tabs, and empty fields at the start or in the middle still keep theirs.
        writeTabSeparated(path, {{u"V301"_qs, u"12345"_qs, QString(), QString(), u"あ"_qs},
                                 {QString(), QString(), u"\u301C"_qs}});
        QCOMPARE(readAll(path), QByteArray("V301\t12345\t\t\t\x82\xa0\r\n\t\t\x81\x60\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"out.txt"_qs});
    }

    // Reads the file with a decoder independent of this code, so that an error made alike in
    // encodeCp932 and decodeCp932 would still show.
    void iconvReadsWhatIsWritten()
    {
        const QString iconv = QStandardPaths::findExecutable(u"iconv"_qs);
        if (iconv.isEmpty())
            QSKIP("iconv is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.txt"_qs);
        // The empty last field has to leave a tab before the CR LF, or a reader would count two
        // fields in place of three.
        writeTabSeparated(path, {{u"V300"_qs, u"山田 太郎"_qs, u"ｶﾅ"_qs}, {u"①髙"_qs, u"～∥"_qs, QString()}});
        QProcess process;
        process.start(iconv, {u"-f"_qs, u"CP932"_qs, u"-t"_qs, u"UTF-8"_qs, path});
        // False if iconv could not be started or did not end within the default timeout, so the
        // exit code is read only after a finished run.
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
                 u"V300\t山田 太郎\tｶﾅ\r\n①髙\t～∥\t\r\n"_qs);
    }

    void unencodableValueLeavesTheTargetAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.txt"_qs);
        writeBytes(path, "old");
        // The bad character is in the last row, after rows that encode well, so a writer that
        // replaced the target row by row would be caught.
        const QList<QStringList> rows{{u"a"_qs, u"b"_qs}, {u"c"_qs, u"d"_qs}, {u"e"_qs, u"田𠀋"_qs}};
        try {
            writeTabSeparated(path, rows);
            QFAIL("written without error");
        } catch (const UnencodableCharacter& error) {
            // Row, field and position all count from 0, the message from 1: 2, 1 and 1 become row
            // 3, item 2 and character 2.
            QCOMPARE(error.row(), qsizetype(2));
            QCOMPARE(error.field(), qsizetype(1));
            QCOMPARE(error.position(), qsizetype(1));
            QVERIFY2(error.message().contains(u"3 行目 2 番目の項目の 2 文字目「𠀋」(U+2000B)"_qs),
                     qPrintable(error.message()));
        }
        QCOMPARE(readAll(path), QByteArray("old"));
        // Hidden entries are listed too, so that a temporary file left behind under a dot name
        // would fail the test.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"out.txt"_qs});
    }

    void commaSeparated_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain") << QList<QStringList>{{u"登録番号"_qs, u"エラー内容"_qs}, {u"12"_qs, u"a"_qs}}
                               << u"登録番号,エラー内容\r\n12,a\r\n"_qs.toUtf8();
        // The line feed in the value is written as it is, without a CR, and forces quotes around
        // the field; only the end of the row gets CR LF.
        QTest::newRow("line feeds stay inside the quotes")
            << QList<QStringList>{{u"7"_qs, u"患者IDを入力して下さい。\n病棟に誤りがあります。"_qs}}
            << u"7,\"患者IDを入力して下さい。\n病棟に誤りがあります。\"\r\n"_qs.toUtf8();
        // Inner quotes are doubled before the field is enclosed, which gives three quotes in a row
        // after the x. The empty last field is written without quotes, leaving just the comma
        // before it.
        QTest::newRow("comma and quotes") << QList<QStringList>{{u"a,b"_qs, u"say \"x\""_qs, QString()}}
                                          << QByteArray("\"a,b\",\"say \"\"x\"\"\",\r\n");
    }
    void commaSeparated()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QByteArray, bytes);
        QCOMPARE(commaSeparatedUtf8(rows), bytes);
    }

    void missingFolderIsAnError()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"missing/out.txt"_qs);
        QVERIFY_THROWS_EXCEPTION(Failure, writeTabSeparated(path, {{u"a"_qs}}));
        // Saving must not create the missing folder, and the next check makes sure that nothing
        // was left in its parent either.
        QVERIFY(!QFileInfo::exists(dir.filePath(u"missing"_qs)));
        QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    void savedFileIsKeptFromOthers_data()
    {
        QTest::addColumn<int>("umask");
        QTest::addColumn<bool>("sharedWithGroup"); // the group may write to the folder
        QTest::addColumn<bool>("replacesReadableFile");
        QTest::addColumn<QFile::Permissions>("expected");
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
        const QFile::Permissions group = QFile::ReadGroup | QFile::WriteGroup;
        // The umask values are octal literals. A plain 0666 under umask 022 would give 0644,
        // readable by all, yet 0600 is expected here.
        QTest::newRow("umask 022, own folder") << 022 << false << false << owner;
        QTest::newRow("umask 002, own folder") << 002 << false << false << owner;
        QTest::newRow("umask 002, shared folder") << 002 << true << false << (owner | group);
        // The folder decides, not the umask: 022 would take write access from the group, but in a
        // folder shared with the group the file has to end up as 0660.
        QTest::newRow("umask 022, shared folder") << 022 << true << false << (owner | group);
        QTest::newRow("replacing a file readable by all") << 022 << false << true << owner;
    }

    // Report files and error lists hold patient data: kept from others whatever the umask, as the
    // databases are.
    void savedFileIsKeptFromOthers()
    {
        QFETCH(int, umask);
        QFETCH(bool, sharedWithGroup);
        QFETCH(bool, replacesReadableFile);
        QFETCH(QFile::Permissions, expected);
        // Declared before the folder, so it is in place when the folder and files are made, and it
        // is destroyed after the folder, as locals go in reverse order.
        const test::PermissionSetup setup(umask);
        QTemporaryDir dir;
        QVERIFY(test::PermissionSetup::prepareFolder(dir.path(), sharedWithGroup));
        const QString path = dir.filePath(u"report.txt"_qs);
        if (replacesReadableFile) {
            writeBytes(path, "old");
            // Sets 0644 explicitly, so that the old file is readable by all under any umask. The
            // expected 0600 then shows that a replaced file does not pass its permissions on to
            // the new one.
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                    QFile::ReadOther));
        }

        saveAtomically(path, "V301\tA\r\n");
        QCOMPARE(readAll(path), QByteArray("V301\tA\r\n"));
        QCOMPARE(test::PermissionSetup::of(path), expected);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstTextio)
#include "tst_textio.moc"
