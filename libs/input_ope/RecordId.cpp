/*
 * Zero-fills the parts of a record ID and joins them.
 */
#include "libs/input_ope/RecordId.h"

namespace kovra::input_ope {

RecordId formatRecordId(const QDate& savedOn, qint64 serial)
{
    const QChar zero = u'0';
    RecordId id{.yy = QStringLiteral("%1").arg(savedOn.year() % 100, 2, 10, zero),
                .mm = QStringLiteral("%1").arg(savedOn.month(), 2, 10, zero),
                .serial = serial};
    // Serial 42 saved in March 2025 gives "25", "03" and "00042", so "250300042".
    id.text = id.yy + id.mm + QStringLiteral("%1").arg(serial, 5, 10, zero);
    return id;
}

} // namespace kovra::input_ope
