#include "spreadsheet/TextWidth.h"

#include <QtTest>

using namespace kovra::spreadsheet;

class TextWidthTest : public QObject {
    Q_OBJECT

private slots:
    void columnWidths_data();
    void columnWidths();
    void wrappedLines_data();
    void wrappedLines();
};

void TextWidthTest::columnWidths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");

    QTest::newRow("nothing") << QString() << 1;
    QTest::newRow("date") << QStringLiteral("2025/04/01") << 1;
    QTest::newRow("kanji") << QStringLiteral("病棟名") << 1;
    QTest::newRow("full-width kana and space") << QStringLiteral("ヤマダ　ハナコ") << 1;
    QTest::newRow("half-width kana") << QStringLiteral("ﾜｰｸｼｰﾄ") << 1;
    QTest::newRow("mixed") << QStringLiteral("NICU（新生児集中治療室）") << 1;
    QTest::newRow("caption over two lines") << QStringLiteral("手術時間（時間）") << 2;
}

// The width given for a text is the narrowest column that shows it in the lines asked for: the
// column wraps it into those lines, and a tenth of a digit less takes one more.
void TextWidthTest::columnWidths()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    const double width = columnWidthFor(text, lines);
    QCOMPARE(kovra::spreadsheet::wrappedLines(text, width + 0.01), lines);
    if (!text.isEmpty())
        QCOMPARE(kovra::spreadsheet::wrappedLines(text, width - 0.1), lines + 1);
}

void TextWidthTest::wrappedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("columnWidth");
    QTest::addColumn<int>("lines");

    const QString procedure =
        QStringLiteral("胸部とグラフト採取部位の切開を伴う冠動脈バイパスグラフト"); // 28
    QTest::newRow("empty") << QString() << 10.0 << 1;
    QTest::newRow("fits") << QStringLiteral("2025/04/01") << 14.0 << 1;
    QTest::newRow("half a letter over") << QStringLiteral("2025/04/01") << 12.9 << 2;
    // 13 characters a line in a column 30 wide.
    QTest::newRow("Japanese breaks anywhere") << procedure << 30.0 << 3;
    QTest::newRow("exactly two lines") << procedure.left(26) << 30.0 << 2;
    // "Streptococcus " and "agalactiae" don't share a line of 18.5.
    QTest::newRow("Latin breaks at spaces") << QStringLiteral("Streptococcus agalactiae") << 20.0 << 2;
    QTest::newRow("a word longer than its line") << QString(30, u'x') << 10.0 << 5;
    QTest::newRow("line feeds") << QStringLiteral("発赤\n腫脹\n疼痛") << 30.0 << 3;
    QTest::newRow("too narrow for one character") << QStringLiteral("病棟") << 1.0 << 2;
}

void TextWidthTest::wrappedLines()
{
    QFETCH(QString, text);
    QFETCH(double, columnWidth);
    QFETCH(int, lines);
    QCOMPARE(kovra::spreadsheet::wrappedLines(text, columnWidth), lines);
}

QTEST_APPLESS_MAIN(TextWidthTest)
#include "tst_text_width.moc"
