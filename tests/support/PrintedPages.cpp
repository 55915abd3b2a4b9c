/*
 * Checks the layout of a printed PDF by comparing word boxes with the pixels of the rendered
 * pages. The constructor runs both poppler tools, then loads the words into m_words and the images
 * into m_pages; a word's page number is the index of its image, which the checks rely on.
 * textOutsideItsCell() then looks for long dark runs through each word and for boxes that overlap.
 * Boxes are in points and images in pixels, so each coordinate is multiplied by kScale before a
 * pixel is read.
 */
#include "support/PrintedPages.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kovra::test {

namespace {

// Pixels per point of the rendered pages: 144 dpi, so that a thin cell line is at least one pixel.
constexpr int kDotsPerInch = 144;
// A point is 1/72 inch, so the scale is 2 and a line of 15 points is 30 pixels long.
constexpr double kScale = kDotsPerInch / 72.0;
// Grey levels below this are ink: lines and glyphs, not the lightest cell shading.
constexpr int kInk = 170;
// Words may touch their cell's line at either end by this much (points).
constexpr double kEdgeTolerance = 1.0;

// Runs a program to its end and throws with its standard error text if it can't start, takes over
// two minutes, crashes or returns a code other than 0.
void run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error((program + u' ' + arguments.join(u' ') + QStringLiteral(": ") +
                                  QString::fromLocal8Bit(process.readAllStandardError()))
                                     .toStdString());
}

double attribute(const QXmlStreamReader& reader, const char* name)
{
    return reader.attributes().value(QLatin1String(name)).toDouble();
}

} // namespace

PrintedPages::PrintedPages(const QString& pdf)
{
    // The folder and its files go when the constructor ends, so words and images are read into
    // memory before that.
    QTemporaryDir scratch;
    const QString words = scratch.filePath(QStringLiteral("words.html"));
    run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, words});
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDotsPerInch),
                                     QStringLiteral("-gray"), pdf, scratch.filePath(QStringLiteral("page"))});

    QFile file(words);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("pdftotext wrote no words");
    QXmlStreamReader reader(&file);
    // Each page element raises this first, so the first page is 0 and a PDF without pages leaves
    // -1.
    int page = -1;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("page")) {
            ++page;
        } else if (reader.name() == QLatin1String("word")) {
            const QRectF box(QPointF(attribute(reader, "xMin"), attribute(reader, "yMin")),
                             QPointF(attribute(reader, "xMax"), attribute(reader, "yMax")));
            // The box is read before the text because readElementText() moves the reader on to the
            // word's end tag, which has no attributes.
            m_words.append({page, box, reader.readElementText()});
        }
    }
    if (reader.hasError())
        throw std::runtime_error(reader.errorString().toStdString());

    // pdftoppm numbers its pages with as many digits as the last one needs.
    QStringList images = QDir(scratch.path()).entryList({QStringLiteral("page-*.pgm")}, QDir::Files);
    // Numeric order puts page 2 before page 10 with or without leading zeros; a wrong order would
    // pair words with another page's image.
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(images.begin(), images.end(), numeric);
    for (const QString& name : images) {
        QImage image(scratch.filePath(name));
        if (image.isNull())
            throw std::runtime_error("pdftoppm wrote a page that can't be read");
        // One byte per pixel, as isDark() indexes the scan line by x.
        m_pages.append(image.convertToFormat(QImage::Format_Grayscale8));
    }
    // Equal counts guarantee that each word's page is a valid index into m_pages.
    if (m_pages.size() != page + 1)
        throw std::runtime_error("pdftotext and pdftoppm disagree on the pages");
}

// A top word from 40 to 52 has its middle at 46: a word from 44 to 50 joins the line, one from 47
// to 59 doesn't. The list is empty for a page without words.
QStringList PrintedPages::topLine(int page) const
{
    QList<Word> onPage;
    std::copy_if(m_words.begin(), m_words.end(), std::back_inserter(onPage),
                 [page](const Word& word) { return word.page == page; });
    if (onPage.isEmpty())
        return {};
    const Word& top = *std::min_element(
        onPage.begin(), onPage.end(), [](const Word& a, const Word& b) { return a.box.top() < b.box.top(); });
    const double middle = top.box.center().y();
    QStringList line;
    for (const Word& word : onPage) {
        if (word.box.top() <= middle && word.box.bottom() >= middle)
            line.append(word.text);
    }
    return line;
}

// Points outside the image count as light, which ends a run at the page's edge.
bool PrintedPages::isDark(const QImage& image, int x, int y) const
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && image.constScanLine(y)[x] < kInk;
}

// Length in pixels of the dark run through (x, y), followed both ways along (dx, dy). With 3 dark
// pixels ahead and 2 behind it is 6, counting the start once; a light start gives 0 whatever lies
// beside it.
int PrintedPages::darkRun(const QImage& image, int x, int y, int dx, int dy) const
{
    int length = 0;
    for (int step = 1; isDark(image, x + step * dx, y + step * dy); ++step)
        ++length;
    for (int step = 1; isDark(image, x - step * dx, y - step * dy); ++step)
        ++length;
    return isDark(image, x, y) ? length + 1 : 0;
}

// Walks along the word's middle row and measures the vertical run at each pixel; strokes of
// letters are too short to count.
bool PrintedPages::crossedByVerticalLine(const Word& word) const
{
    const QImage& image = m_pages.at(word.page);
    const int y = int(std::lround(word.box.center().y() * kScale));
    // A box from 10 to 50 points is tested from pixel 22 to 98, so a cell line that just touches
    // either end isn't reported.
    const int first = int(std::ceil((word.box.left() + kEdgeTolerance) * kScale));
    const int last = int(std::floor((word.box.right() - kEdgeTolerance) * kScale));
    for (int x = first; x <= last; ++x) {
        if (darkRun(image, x, y, 0, 1) >= kLineLength * kScale)
            return true;
    }
    return false;
}

bool PrintedPages::crossedByHorizontalLine(const Word& word) const
{
    const QImage& image = m_pages.at(word.page);
    const int x = int(std::lround(word.box.center().x() * kScale));
    // A box from 100 to 112 points has a quarter of 3, so rows 206 to 218 are tested.
    const double quarter = word.box.height() / 4;
    const int first = int(std::ceil((word.box.top() + quarter) * kScale));
    const int last = int(std::floor((word.box.bottom() - quarter) * kScale));
    for (int y = first; y <= last; ++y) {
        if (darkRun(image, x, y, 1, 0) >= kLineLength * kScale)
            return true;
    }
    return false;
}

QStringList PrintedPages::textOutsideItsCell() const
{
    QStringList found;
    const auto describe = [](const Word& word, const QString& what) {
        // The last two values go in with one arg() call, so a "%3" inside the word's own text
        // stays as it is.
        return QStringLiteral("page %1: %2 %3").arg(word.page + 1).arg(word.text, what);
    };
    for (qsizetype index = 0; index < m_words.size(); ++index) {
        const Word& word = m_words[index];
        if (crossedByVerticalLine(word))
            found.append(describe(word, QStringLiteral("runs over the side of its cell")));
        if (crossedByHorizontalLine(word))
            found.append(describe(word, QStringLiteral("runs over the top or bottom of its cell")));
        // pdftotext lists the words page by page.
        for (qsizetype other = index + 1; other < m_words.size() && m_words[other].page == word.page;
             ++other) {
            // Starting after `index` compares each pair once and reports it under the earlier
            // word. A word can still appear several times, once per problem found.
            const Word& next = m_words[other];
            // Boxes that don't meet give an empty rectangle, which fails the size test. For a word
            // 12 points high, an overlap of 3 points is accepted and one of 5 is reported if it is
            // more than 1 point wide.
            const QRectF common = word.box.intersected(next.box);
            // Poppler's boxes run from the font's ascent to its descent, higher than the lines of a
            // wrapped cell are apart: the lines of one cell overlap by less than a third.
            if (common.width() > kEdgeTolerance && common.height() > word.box.height() / 3)
                found.append(describe(word, QStringLiteral("is drawn over ") + next.text));
        }
    }
    return found;
}

} // namespace kovra::test
