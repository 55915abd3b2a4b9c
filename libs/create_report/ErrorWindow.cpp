/*
 * Shows one record's error text in a read-only area whose size follows the font, beside a button
 * that closes the window.
 */
#include "libs/create_report/ErrorWindow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovra::create_report {

namespace {
// The text area's size in characters of its font.
constexpr int kTextColumns = 50;
constexpr int kTextLines = 9;
const QString kNoErrors = QStringLiteral("現在、この手術情報にエラーはありません。");
} // namespace

ErrorWindow::ErrorWindow(QWidget* owner, const QPoint& position, const QString& errorText)
    : FramedDialog(owner, {QSize(450, 200), QStringLiteral("エラー内容表示")}, position, Qt::ApplicationModal)
{
    setObjectName(QStringLiteral("errorWindow"));

    // An empty text means the record passed its checks, so it is replaced by the line that says
    // so.
    m_text = new QPlainTextEdit(errorText.isEmpty() ? kNoErrors : errorText, this);
    m_text->setObjectName(QStringLiteral("errorText"));
    m_text->setReadOnly(true);
    const QFontMetrics metrics = m_text->fontMetrics();
    // Frame and document margin lie on both sides of the text and are added to its size. With
    // digits 8 px wide, lines of 16 px, a frame of 1 and a margin of 4, this is 10 and the area
    // becomes 410 by 154.
    const int frame = 2 * m_text->frameWidth() + 2 * static_cast<int>(m_text->document()->documentMargin());
    m_text->setFixedSize(kTextColumns * metrics.horizontalAdvance(u'0') + frame,
                         kTextLines * metrics.lineSpacing() + frame);

    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* content = new QHBoxLayout;
    content->setContentsMargins(4, 0, 4, 0);
    content->addWidget(m_text, 0, Qt::AlignLeft | Qt::AlignTop);
    content->addWidget(close, 0, Qt::AlignRight | Qt::AlignBottom);
    frameLayout()->addLayout(content, 1);
    m_text->setFocus();
}

} // namespace kovra::create_report
