#pragma once

#include "libs/common/FramedDialog.h"
#include "libs/common/Job.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kovra::common {

// The small window that every long job shows while it runs: 350 × 90 at its owner's position, the
// job's name in the title band, what is happening, the running count and "キャンセル". It is drawn as
// soon as it is made, before the work begins, and keeps its owner from taking input. The screen keeps
// it until the job's last message has been shown over it.
class ProgressWindow : public FramedDialog {
    Q_OBJECT

public:
    ProgressWindow(QWidget* owner, const QString& title, const QString& text);

    // The job's progress callback (JobContext::progress): shows `done` of `total` and lets the window
    // take the user's input; false once the user pressed "キャンセル".
    bool report(qint64 done, qint64 total);
    Progress progress();

protected:
    // Escape and the close box ask the job to stop, as "キャンセル" does; the window stays until the
    // job has stopped.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void cancel();

    QLabel* m_count = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_cancelled = false;
};

} // namespace kovra::common
