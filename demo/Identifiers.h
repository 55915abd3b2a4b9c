#pragma once

#include <QString>

namespace kovra::db {
class Connection;
}

namespace kovra::demo {

// A number zero-filled to `width` digits, as IDs and record ID parts are written.
QString padded(qint64 number, int width);

// The length of the patient or staff IDs (setting `key`); a setting that is no number from 1 to 10
// is refused.
int lengthSetting(db::Connection& data, const QString& key);

} // namespace kovra::demo
