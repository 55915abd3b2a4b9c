#include "libs/common/ProgressWindow.h"

#include "libs/common/ScreenButton.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kovra::common {

namespace {

const QSize kSize(350, 90);
// The bar counts in thousandths: totals in bytes may exceed what its int range holds.
constexpr int kSteps = 1000;

QPoint ownerPosition(const QWidget* owner)
{
    return owner ? owner->window()->pos() : QPoint();
}

} // namespace

ProgressWindow::ProgressWindow(QWidget* owner, const QString& title, const QString& text)
    : FramedDialog(owner, {kSize, title}, ownerPosition(owner), Qt::WindowModal)
{
    // The screen that runs the job owns the window and ends it after the job's last message.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QStringLiteral("progressWindow"));
    titleBand()->setMargin(2);
    frameLayout()->setSpacing(2);

    auto* message = new QLabel(text, this);
    message->setObjectName(QStringLiteral("progressText"));
    frameLayout()->addWidget(message);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 0, 6, 0);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("progressCount"));
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, kSteps);
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(m_count->sizeHint().height() / 2 + 2);
    m_cancel = makeButton(QStringLiteral("キャンセル"), QStringLiteral("progressCancel"), this);
    row->addWidget(m_count);
    row->addWidget(m_bar, 1);
    row->addWidget(m_cancel);
    frameLayout()->addLayout(row);
    message->setContentsMargins(6, 0, 6, 0);
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancel(); });

    show();
    activateWindow();
    m_cancel->setFocus();
    // Drawn now: the work that follows keeps the event loop busy until its first report.
    QCoreApplication::processEvents();
}

bool ProgressWindow::report(qint64 done, qint64 total)
{
    // A job that only marks its start (0 of 1) has no count worth showing.
    if (total > 1) {
        m_count->setText(QStringLiteral("%L1 / %L2").arg(done).arg(total));
        m_bar->setValue(int(std::clamp<qint64>(done * kSteps / total, 0, kSteps)));
    }
    QCoreApplication::processEvents();
    return !m_cancelled;
}

Progress ProgressWindow::progress()
{
    return [this](qint64 done, qint64 total) {
        return report(done, total);
    };
}

void ProgressWindow::reject()
{
    cancel();
}

void ProgressWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    cancel();
}

void ProgressWindow::cancel()
{
    m_cancelled = true;
    m_cancel->setEnabled(false);
}

} // namespace kovra::common
