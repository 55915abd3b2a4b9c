#pragma once

#include <QString>

namespace kovra::input_ope {

// The record behind the form: OPE_NO 0 and empty IDs for a new record.
struct RecordContext {
    qint64 opeNo = 0;
    QString opeId;
    QString janisId; // new record: the settings read at opening; stored record: its own values
    QString orvenId;
};

} // namespace kovra::input_ope
