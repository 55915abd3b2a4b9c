/*
 * Sets the look the windows share: the application font, title bands, field labels and background
 * colours. Coloured labels get their colours through setBackground, which works on the palette. A
 * title band is found again by its object name, so addTitleBandNote works only on a window that
 * has the band as a direct child. Point sizes build on each other: with the 10 pt application font
 * a title is 14 pt and its note 11 pt.
 */
#include "libs/common/Appearance.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>

namespace kovra::common {

void applyApplicationFont()
{
    const QStringList families = QFontDatabase::families();
    // Order is preference: the first installed family wins. When none is installed, the
    // application font stays as it was.
    for (const char* candidate : {"Noto Sans CJK JP", "IPAGothic", "IPAexGothic"}) {
        const QString family = QString::fromLatin1(candidate);
        if (families.contains(family)) {
            QFont font(family);
            font.setPointSize(10);
            QApplication::setFont(font);
            return;
        }
    }
}

QLabel* makeTitleBand(const QString& text, QWidget* parent)
{
    auto* band = new QLabel(text, parent);
    band->setObjectName(QStringLiteral("titleBand"));
    QFont font = band->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    band->setFont(font);
    band->setMargin(6);
    setBackground(band, kTitleBandColor, Qt::white);
    return band;
}

QLabel* addTitleBandNote(QWidget* window, const QString& text, const QString& objectName)
{
    auto* band = window->findChild<QLabel*>(QStringLiteral("titleBand"), Qt::FindDirectChildrenOnly);
    auto* note = new QLabel(text, band);
    note->setObjectName(objectName);
    QFont font = band->font();
    font.setPointSize(font.pointSize() - 3);
    note->setFont(font);
    note->setPalette(band->palette());
    // The layout sits inside the band, over its own text; the stretch pushes the note right. A
    // band margin of 6 leaves 6 pixels on the left and 12 on the right.
    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(band->margin(), 0, band->margin() * 2, 0);
    layout->addStretch(1);
    layout->addWidget(note);
    return note;
}

QLabel* makeFieldLabel(const QString& text, const QColor& background, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setMargin(2);
    label->setMinimumWidth(90);
    setBackground(label, background);
    return label;
}

void setBackground(QWidget* widget, const QColor& background, const QColor& text)
{
    // Without this the widget would not paint its Window colour. An invalid text colour keeps the
    // present one.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    if (text.isValid())
        palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
}

} // namespace kovra::common
