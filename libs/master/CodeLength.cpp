/*
 * Turns a length stored as text in the hospital settings into a number.
 */
#include "libs/master/CodeLength.h"

#include "db/DbError.h"
#include "db/Settings.h"

namespace kovra::master {

CodeLength readCodeLength(db::Connection& data, const QString& key)
{
    const QString stored = db::hospitalSetting(data, key);
    bool numeric = false;
    // Spaces around the number are allowed: " 8 " gives 8, while "8a" or an empty text leaves
    // numeric false.
    const int length = stored.trimmed().toInt(&numeric);
    if (!numeric)
        throw db::DbError(QStringLiteral("システム設定 %1 が数値ではありません: \"%2\"").arg(key, stored));
    return {length, stored};
}

} // namespace kovra::master
