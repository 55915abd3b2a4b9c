#pragma once

#include <QString>

class QWidget;

namespace kovra::common {

// What every screen receives from the screen that opens it.
struct ScreenParams {
    QString connectionString;
    QString userId;
    QString userName;
    QString recordNo = QStringLiteral("0"); // OPE_NO of the record to open; "0" when there is none
    QString recordId;                       // OPE_ID of that record
    QString position = QStringLiteral("+0+0");
    QWidget* owner = nullptr;  // the screen that opened a stored surgery record as a modal child
    QWidget* parent = nullptr; // shown again when the screen closes
};

} // namespace kovra::common
