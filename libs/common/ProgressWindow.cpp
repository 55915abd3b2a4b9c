#include "libs/common/ProgressWindow.h"

#include "libs/common/Appearance.h"

#include <algorithm>

namespace kovra::common {

namespace {

// The bar counts in thousandths: totals in bytes may exceed what the dialog's int range holds.
constexpr int kSteps = 1000;
constexpr int kShowAfterMs = 500;

} // namespace

ProgressWindow::ProgressWindow(QWidget* parent, const QString& label)
    : QProgressDialog(label, QStringLiteral("キャンセル"), 0, kSteps, parent)
{
    setWindowTitle(kWindowTitle);
    setWindowModality(Qt::WindowModal);
    setMinimumDuration(kShowAfterMs);
    setValue(0);
}

bool ProgressWindow::report(qint64 done, qint64 total)
{
    if (total > 0)
        setValue(int(std::clamp<qint64>(done * kSteps / total, 0, kSteps)));
    return !wasCanceled();
}

} // namespace kovra::common
