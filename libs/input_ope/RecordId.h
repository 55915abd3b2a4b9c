#pragma once

#include <QDate>
#include <QString>

namespace kovra::input_ope {

// Record ID: two-digit year and month of the day of saving and the serial within that month.
struct RecordId {
    QString yy;
    QString mm;
    qint64 serial = 0;
    QString text; // yy, mm and the serial zero-filled to five digits (more when the serial needs them)
};
RecordId formatRecordId(const QDate& savedOn, qint64 serial);

} // namespace kovra::input_ope
