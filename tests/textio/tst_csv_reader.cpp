/*
 * Runs CsvReader over files written to disk and checks the records it yields, how it counts lines
 * and rows, and which input it refuses with which message. In the table-driven tests a _data slot
 * supplies the bytes and the expected result, and its partner sends them through writeFile and
 * then reads them with readAll or layoutRefusal. All tests write to one path in the fixture's
 * temporary folder, so a file has to be read before the next one is written. The last test builds
 * a file of more than 2 MiB to move the chunk boundaries through a row.
 */
#include "textio/Cp932.h"
#include "textio/CsvReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <numeric>

using namespace kovra::textio;

using Rows = QList<QStringList>;

class TstCsvReader : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Stops the whole run with qFatal on failure, because QVERIFY returns without a value and so
    // cannot be used in a function that returns a path. The file is closed, and its buffer
    // flushed, when the local QFile goes out of scope, before the caller opens the path.
    QString writeFile(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("import.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // The header followed by every data row.
    static Rows readAll(const QString& path)
    {
        CsvReader reader(path);
        // The header is the first element even if it has no fields, so a file of empty lines gives
        // one empty list, not an empty result.
        Rows rows{reader.header()};
        QStringList row;
        while (reader.next(row))
            rows << row;
        return rows;
    }

private slots:
    void readsRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("expected");
        QTest::newRow("LF") << QByteArray("a,b\n1,2\n") << Rows{{u"a"_qs, u"b"_qs}, {u"1"_qs, u"2"_qs}};
        QTest::newRow("CR LF, no break at the end")
            << QByteArray("a,b\r\n1,2") << Rows{{u"a"_qs, u"b"_qs}, {u"1"_qs, u"2"_qs}};
        QTest::newRow("lone CR") << QByteArray("a,b\r1,2\r") << Rows{{u"a"_qs, u"b"_qs}, {u"1"_qs, u"2"_qs}};
        QTest::newRow("empty lines skipped, before the header too")
            << QByteArray("\r\na,b\r\n\r\n\n1,2\r\n\r\n") << Rows{{u"a"_qs, u"b"_qs}, {u"1"_qs, u"2"_qs}};
        // Two commas make three empty fields, and a quoted empty field reads the same as an
        // unquoted one. The comma after x opens one more empty field.
        QTest::newRow("empty fields")
            << QByteArray("a,b,c\r\n,,\r\n\"\",x,\r\n")
            << Rows{{u"a"_qs, u"b"_qs, u"c"_qs}, {u""_qs, u""_qs, u""_qs}, {u""_qs, u"x"_qs, u""_qs}};
        // The last field is four quotes in the file: the outer pair encloses it and the inner pair
        // stands for one quote.
        QTest::newRow("quoted comma and doubled quotes")
            << QByteArray("a,b,c\r\n\"x,y\",\"say \"\"hi\"\"\",\"\"\"\"\r\n")
            << Rows{{u"a"_qs, u"b"_qs, u"c"_qs}, {u"x,y"_qs, u"say \"hi\""_qs, u"\""_qs}};
        QTest::newRow("line breaks in quotes kept as written")
            << QByteArray("a,b\r\n\"l1\r\nl2\",\"l3\nl4\"\r\n")
            << Rows{{u"a"_qs, u"b"_qs}, {u"l1\r\nl2"_qs, u"l3\nl4"_qs}};
        // A quote opens a quoted field only as its first character; after other text it is kept as
        // it is.
        QTest::newRow("quote inside an unquoted field")
            << QByteArray("a\r\nab\"c\r\n") << Rows{{u"a"_qs}, {u"ab\"c"_qs}};
        // Their second bytes are 0x5C (backslash) and 0x7C (vertical bar).
        QTest::newRow("ソ 表 能 ポ beside quotes and commas")
            << encodeCp932(u"名前,備考,表\r\n\"ソ\",表,\"能\"\"ソ\"\r\nソ\\,\"表,能\",ポ|ｶﾅ\r\n"_qs)
            << Rows{{u"名前"_qs, u"備考"_qs, u"表"_qs},
                    {u"ソ"_qs, u"表"_qs, u"能\"ソ"_qs},
                    {u"ソ\\"_qs, u"表,能"_qs, u"ポ|ｶﾅ"_qs}};
        // The expected value comes from decodeCp932 itself, so the test requires the reader to
        // agree with the codec and does not fix the characters here.
        QTest::newRow("control bytes decoded as the codec does")
            << QByteArray("a\r\n\x1a\x1c\x7f\t~\\\r\n")
            << Rows{{u"a"_qs}, {decodeCp932("\x1a\x1c\x7f\t~\\")}};
        // The enclosing quotes do not count towards the limit, so this field is accepted although
        // it takes maxFieldBytes + 2 bytes in the file.
        QTest::newRow("field of exactly the limit")
            << QByteArray("a\r\n\"" + QByteArray(CsvReader::maxFieldBytes, 'x') + "\"\r\n")
            << Rows{{u"a"_qs}, {QString(CsvReader::maxFieldBytes, u'x')}};
        QTest::newRow("only empty lines") << QByteArray("\r\n\r\n") << Rows{QStringList()};
    }
    void readsRecords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, expected);
        QCOMPARE(readAll(writeFile(bytes)), expected);
    }

    void numbersLinesAndRows()
    {
        CsvReader reader(writeFile("h\r\n\r\n\"a\r\nb\"\r\nc\r\n"));
        QCOMPARE(reader.lineNumber(), 1);
        QCOMPARE(reader.rowNumber(), 0);
        QStringList row;
        QVERIFY(reader.next(row));
        QCOMPARE(reader.lineNumber(), 3);
        QCOMPARE(reader.rowNumber(), 1);
        QVERIFY(reader.next(row));
        QCOMPARE(reader.lineNumber(), 5);
        QCOMPARE(reader.rowNumber(), 2);
        QVERIFY(!reader.next(row));
    }

    void refusesBadFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("0 bytes") << QByteArray() << u"ファイルが空です (0 バイト)。"_qs;
        // The literal is split because a hex escape takes in every hex digit that follows: the a
        // of the header would otherwise become part of the last escape.
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF"
                                                      "a,b\r\n1,2\r\n")
                                        << u"このファイルは Shift_JIS (CP932) ではなく UTF-8 のようです。"_qs;
        QTest::newRow("too few fields, empty line not counted")
            << QByteArray("a,b,c\r\n1,2,3\r\n\r\n4,5\r\n")
            << u"データ 2 行目: 項目の数が 3 ではなく 2 です。"_qs;
        QTest::newRow("too many fields")
            << QByteArray("a,b\r\n1,2,3\r\n") << u"データ 1 行目: 項目の数が 2 ではなく 3 です。"_qs;
        QTest::newRow("quote open at the end")
            << QByteArray("a,b\r\n1,\"2\r\n3,4\r\n")
            << u"ファイルの 2 行目: 引用符で始まる項目が閉じられていません。"_qs;
        QTest::newRow("text after a closing quote")
            << QByteArray("a\r\n\"x\"y\r\n")
            << u"ファイルの 2 行目: 引用符で閉じた項目の後に文字があります。"_qs;
        // The explicit length keeps the NUL at index 12 in the array; without it the constructor
        // would stop there.
        QTest::newRow("NUL byte") << QByteArray("a,b\r\n1,2\r\n3,\0\r\n", 14)
                                  << u"ファイルの 3 行目: NUL 文字 (0x00) があります。"_qs;
        QTest::newRow("double-byte character cut off at the end")
            << QByteArray("a,b\r\n1,\x95")
            << u"ファイルの 2 行目: Shift_JIS (CP932) として読めないバイトがあります。"_qs;
        // A comma, 0x2C, is below the trail bytes of CP932, which start at 0x40, so it cannot
        // complete the character begun by 0x82.
        QTest::newRow("lead byte before a comma")
            << QByteArray("a,b\r\n\x82,x\r\n")
            << u"ファイルの 2 行目: Shift_JIS (CP932) として読めないバイトがあります。"_qs;
        QTest::newRow("unassigned byte on the third line of a quoted field")
            << QByteArray("a\r\n\"x\r\ny\r\nz\xA0\"\r\n")
            << u"ファイルの 4 行目: Shift_JIS (CP932) として読めないバイトがあります。"_qs;
        QTest::newRow("field over the limit")
            << QByteArray("a,b\r\n1,\"" + QByteArray(CsvReader::maxFieldBytes, 'x') + "\r\ny\"\r\n")
            << u"ファイルの 2 行目: 1 MB を超える項目があります。"_qs;
        // A run of n commas separates n + 1 fields, so this header is exactly one column over the
        // limit.
        QTest::newRow("header of too many columns")
            << QByteArray(CsvReader::maxColumns, ',')
            << u"ファイルの 1 行目: 見出しの項目が 1000 を超えています。"_qs;
    }
    void refusesBadFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = writeFile(bytes);
        try {
            readAll(path);
            // QFAIL returns from the test, so a file that is read without an exception cannot
            // pass.
            QFAIL("read without error");
        } catch (const CsvReader::Error& error) {
            QCOMPARE(error.message(), message);
        }
    }

    // The layout check of the imports: a file of 0 bytes is a file of another layout, with the reader's
    // detail after it.
    void layoutRefusal_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refusal"); // empty: the header fits
        QTest::newRow("three fields") << QByteArray("a,b,c\r\n1,2,3\r\n") << QString();
        QTest::newRow("heading only") << QByteArray("a,b,c\r\n") << QString();
        QTest::newRow("two fields") << QByteArray("a,b\r\n1,2\r\n") << u"形式が異なります。"_qs;
        // The reader itself accepts such a file with an empty header, as readsRecords shows; it is
        // the layout check that refuses it, without a further detail line.
        QTest::newRow("only empty lines") << QByteArray("\r\n\r\n") << u"形式が異なります。"_qs;
        QTest::newRow("0 bytes") << QByteArray() << u"形式が異なります。\nファイルが空です (0 バイト)。"_qs;
    }
    void layoutRefusal()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        // The optional is empty when the header has the 3 fields asked for, which value_or turns
        // into the empty string of the table.
        QCOMPARE(CsvReader::layoutRefusal(writeFile(bytes), 3).value_or(QString()), refusal);
    }

    // Every row has the same length, chosen so that the chunk boundaries fall on every byte offset of
    // a row in turn: inside each double-byte character, between doubled quotes, between CR and LF.
    void readsLargeFileAcrossChunks()
    {
        const QStringList fields{u"表,ソ\"能\r\nポ"_qs, u"ｶﾅ漢字ソ"_qs, u"x"_qs};
        const QByteArray rest = encodeCp932(u",\"表,ソ\"\"能\r\nポ\",ｶﾅ漢字ソ,\"x\"\r\n"_qs);
        // Padding to six digits keeps rows equally long for serials up to 999999. With the 31
        // bytes of rest a row takes 37 bytes.
        const auto rowBytes = [&rest](qsizetype serial) {
            return QByteArray::number(serial).rightJustified(6, '0') + rest;
        };
        const qsizetype rowLength = rowBytes(0).size();
        // Successive boundaries move on by chunkBytes modulo the row length. With no common
        // divisor, 37 boundaries in a row fall on 37 different offsets; with one, some offsets
        // would never be reached.
        QVERIFY2(std::gcd(CsvReader::chunkBytes % rowLength, rowLength) == 1,
                 "boundaries would miss offsets");
        // One row more than chunkBytes makes the file longer than 37 chunks, enough for the full
        // cycle of offsets. The header only shifts the cycle.
        const qsizetype rowCount = CsvReader::chunkBytes + 1;

        QByteArray file = encodeCp932(u"番号,備考,名前,印\r\n"_qs);
        file.reserve(file.size() + rowCount * rowLength);
        for (qsizetype serial = 0; serial < rowCount; ++serial)
            file += rowBytes(serial);
        QVERIFY(file.size() > 2 * 1024 * 1024);

        CsvReader reader(writeFile(file));
        QCOMPARE(reader.header(), (QStringList{u"番号"_qs, u"備考"_qs, u"名前"_qs, u"印"_qs}));
        QStringList row;
        for (qsizetype serial = 0; serial < rowCount; ++serial) {
            QVERIFY2(reader.next(row), qPrintable(QString::number(serial)));
            if (row != QStringList{QString::number(serial).rightJustified(6, u'0')} + fields)
                QFAIL(qPrintable(u"row %1: %2"_qs.arg(serial + 1).arg(row.join(u'|'))));
        }
        QVERIFY(!reader.next(row));
        QCOMPARE(reader.rowNumber(), rowCount);
        QCOMPARE(reader.lineNumber(), 2 * rowCount);
        QCOMPARE(reader.position(), reader.size());
    }
};

QTEST_GUILESS_MAIN(TstCsvReader)
#include "tst_csv_reader.moc"
