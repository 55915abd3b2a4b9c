#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace kovra::test {

// A PDF as a reader sees it on paper: poppler's words with their boxes (pdftotext -bbox) and each page
// rendered in grey (pdftoppm). A word keeps its whole box even where the office program clipped it at
// the edge of its cell, so text cut by a cell shows as a word that runs through the cell's line.
class PrintedPages {
public:
    struct Word {
        int page;   // from 0
        QRectF box; // in points, from the page's top left corner
        QString text;
    };

    // Reads `pdf` with pdftotext and pdftoppm; throws std::runtime_error when either fails.
    explicit PrintedPages(const QString& pdf);

    int pageCount() const { return int(m_pages.size()); }
    const QList<Word>& words() const { return m_words; }
    // The words of one line of a page: those whose box shares the vertical middle of the page's
    // topmost word.
    QStringList topLine(int page) const;

    // Where text is wider or taller than its cell, each as "page N: word": words that a drawn
    // vertical line runs through, or a horizontal one through their middle half, and words drawn over
    // one another.
    QStringList textOutsideItsCell() const;

private:
    // Lines at least this long (in points) are cell edges: no glyph draws a stroke that long.
    static constexpr double kLineLength = 15.0;

    bool crossedByVerticalLine(const Word& word) const;
    bool crossedByHorizontalLine(const Word& word) const;
    bool isDark(const QImage& image, int x, int y) const;
    int darkRun(const QImage& image, int x, int y, int dx, int dy) const;

    QList<Word> m_words;
    QList<QImage> m_pages;
};

} // namespace kovra::test
