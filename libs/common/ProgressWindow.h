#pragma once

#include <QProgressDialog>

namespace kovra::common {

// The window that shows the progress of long work and lets the user cancel it. It appears only when
// the work takes longer than a moment, so that short runs do not flash a window.
class ProgressWindow : public QProgressDialog {
public:
    ProgressWindow(QWidget* parent, const QString& label);

    // The core's progress callback: shows `done` of `total` and keeps the window responsive; false
    // once the user pressed "キャンセル".
    bool report(qint64 done, qint64 total);
};

} // namespace kovra::common
