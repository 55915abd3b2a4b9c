/*
 * Zero-fills numbers for IDs and reads the length of such IDs from the settings.
 */
#include "demo/Identifiers.h"

#include "base/Failure.h"
#include "db/Settings.h"

namespace kovra::demo {

QString padded(qint64 number, int width)
{
    // 7 at width 3 gives 007; a number longer than the width keeps all its digits.
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

int lengthSetting(db::Connection& data, const QString& key)
{
    bool ok = false;
    const int length = db::hospitalSetting(data, key).trimmed().toInt(&ok);
    if (!ok || length < 1 || length > 10)
        throw Failure(QStringLiteral("設定 %1 が正しくありません。").arg(key));
    return length;
}

} // namespace kovra::demo
