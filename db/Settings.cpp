/*
 * Reads and updates key-value settings in two databases: M_SYS_PC for the workstation, M_SYSTEM
 * for the shared data. The workstation readers build on findPcSetting(), which tells a missing row
 * from an empty value; the shared ones go through systemValue(), which does not.
 */
#include "db/Settings.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Sql.h"

namespace kovra::db {

std::optional<QString> findPcSetting(Connection& workstation, const QString& key)
{
    QSqlQuery query =
        workstation.exec(QStringLiteral("SELECT SYS_SET FROM M_SYS_PC WHERE SYS_CODE = ?"), {key});
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString();
}

QString requirePcSetting(Connection& workstation, const QString& key)
{
    const std::optional<QString> value = findPcSetting(workstation, key);
    if (!value)
        throw DbError(
            QStringLiteral("端末設定（M_SYS_PC）に %1 がありません: %2").arg(key, workstation.filePath()));
    return *value;
}

void setPcSetting(Connection& workstation, const QString& key, const QString& value)
{
    // A key without a row matches nothing, so the statement changes nothing and no error is raised
    // here.
    workstation.exec(QStringLiteral("UPDATE M_SYS_PC SET SYS_SET = ? WHERE SYS_CODE = ?"), {value, key});
}

bool opensFinishedOutputs(Connection& workstation)
{
    // An empty optional is unequal to any text, so a missing row gives true.
    return findPcSetting(workstation, pc_key::kOpenOutput) != QStringLiteral("0");
}

namespace {
QString systemValue(Connection& data, int kind, const QString& key)
{
    const QVariant value = data.scalar(
        QStringLiteral("SELECT SYS_VALUES FROM M_SYSTEM WHERE SYS_KBN = ? AND SYS_KEY = ?"), {kind, key});
    return sql::text(value);
}
} // namespace

QString hospitalSetting(Connection& data, const QString& key)
{
    return systemValue(data, 1, key);
}

QString dataVersion(Connection& data)
{
    return systemValue(data, 0, system_key::kSysVersion);
}

} // namespace kovra::db
