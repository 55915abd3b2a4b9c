#pragma once

#include "libs/common/FramedDialog.h"

class QPlainTextEdit;

namespace kovra::create_report {

// "エラー内容表示": the error text of one record, read-only, and "閉じる"; for a record without
// errors (corrected since it was listed) a line that says so rather than an empty area. Holds all
// input of the program until it is closed.
class ErrorWindow : public common::FramedDialog {
    Q_OBJECT

public:
    ErrorWindow(QWidget* owner, const QPoint& position, const QString& errorText);

    QPlainTextEdit* text() const { return m_text; }

private:
    QPlainTextEdit* m_text = nullptr;
};

} // namespace kovra::create_report
