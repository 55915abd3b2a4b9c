/*
 * Reads and writes the hospital's settings in M_SYSTEM and the free item definitions in M_CODE,
 * and counts the surgery records. Reading and saving both walk the same list of key and member
 * pairs, so a setting added there takes part in both. Reading puts up with absent rows, while
 * saving throws on the first one it fails to find. Free items are tied to their slots by position,
 * so the item list keeps the order of freeItemSlots() in both directions.
 */
#include "libs/system_setting/SettingsStore.h"

#include "db/CodeKinds.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Settings.h"
#include "libs/system_setting/FreeItemSlot.h"

#include <optional>
#include <utility>

namespace kovra::system_setting {

namespace {

constexpr int kHospitalSettings = 1;

// The settings in the order of SystemSettings' fields.
QList<std::pair<QString, QString SystemSettings::*>> settingFields()
{
    // Pointers to members let one loop serve all the settings. The order of the pairs also fixes
    // the columns of the SELECT in readSystemSettings, where column i belongs to pair i.
    return {{db::system_key::kHospitalName, &SystemSettings::hospitalName},
            {db::system_key::kOrvenCd, &SystemSettings::orvenId},
            {db::system_key::kJanisCd, &SystemSettings::janisId},
            {db::system_key::kSearchLen, &SystemSettings::searchLen},
            {db::system_key::kUserCdLen, &SystemSettings::userCdLen},
            {db::system_key::kPrefCdLen, &SystemSettings::prefCdLen}};
}

// An UPDATE that matches no row is no error in SQL, so the count of affected rows has to be
// tested. The exception leaves the function passed to data.write, and the steps after it do not
// run.
void requireOneRow(const QSqlQuery& query, const QString& what)
{
    if (query.numRowsAffected() == 0)
        throw db::DbError(QStringLiteral("%1 がありません。").arg(what));
}

} // namespace

SystemSettings readSystemSettings(db::Connection& data)
{
    const auto fields = settingFields();
    QString sql = QStringLiteral("SELECT ");
    QVariantList keys;
    // Each setting becomes a scalar subquery, which gives NULL when its row is missing, so the
    // statement still returns one row. Every subquery takes two parameters, and the six pairs bind
    // twelve values in the order of the placeholders.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        sql += (i ? QStringLiteral(", ") : QString()) +
               QStringLiteral("(SELECT SYS_VALUES FROM M_SYSTEM WHERE SYS_KBN = ? AND SYS_KEY = ?)");
        keys << kHospitalSettings << fields[i].first;
    }
    SystemSettings settings;
    QSqlQuery values = data.exec(sql, keys);
    values.next();
    for (qsizetype i = 0; i < fields.size(); ++i)
        settings.*fields[i].second = values.value(int(i)).toString();

    // Sized before the rows are read, so a slot without a row still has an entry and the
    // assignment by index below needs no append.
    settings.items.resize(freeItemSlots().size());
    QSqlQuery items = data.exec(
        QStringLiteral(
            "SELECT CODE, CODE_NAME, POINT, STOP_FLG FROM M_CODE WHERE KBN_CD = ? ORDER BY ORDER_NO"),
        {db::kbnCd(db::CodeKind::FreeItemDefinitions)});
    while (items.next()) {
        // The slots stand in the codes' order.
        const std::optional<db::FreeItemCode> code = db::FreeItemCode::fromText(items.value(0).toString());
        // A row of this kind whose code does not parse as a free item code belongs to no slot and
        // is passed over.
        if (!code)
            continue;
        FreeItemSetting& item = settings.items[code->index()];
        item.name = items.value(1).toString();
        item.required = items.value(2).toInt() == 1;
        // STOP_FLG is the opposite of inUse; the save negates it again. A NULL flag converts to
        // false and reads as in use.
        item.inUse = !items.value(3).toBool();
    }
    return settings;
}

qint64 countSurgeries(db::Connection& data)
{
    return data.scalar(QStringLiteral("SELECT count(*) FROM T_OPE")).toLongLong();
}

void update_system_setting_data(db::Connection& data, const SystemSettings& settings)
{
    const QList<FreeItemSlot>& itemSlots = freeItemSlots();
    data.write([&] {
        for (const auto& [key, field] : settingFields())
            requireOneRow(
                data.exec(
                    QStringLiteral("UPDATE M_SYSTEM SET SYS_VALUES = ? WHERE SYS_KBN = ? AND SYS_KEY = ?"),
                    {settings.*field, kHospitalSettings, key}),
                QStringLiteral("共通設定（M_SYSTEM）の ") + key);

        // Position i must mean the same item in both lists. A shorter settings.items would be read
        // past its end, so callers pass one entry for each slot, which check_input_system_setting
        // also demands.
        for (qsizetype i = 0; i < itemSlots.size(); ++i) {
            const FreeItemSlot& slot = itemSlots[i];
            const FreeItemSetting& item = settings.items.at(i);
            const QString what = QStringLiteral("任意項目（M_CODE 100）の ") + slot.code;
            // A slot without a "必須" choice leaves POINT as it stands in the table instead of
            // writing 0 over it.
            if (slot.hasRequired())
                requireOneRow(
                    data.exec(QStringLiteral("UPDATE M_CODE SET CODE_NAME = ?, STOP_FLG = ?, POINT = ? "
                                             "WHERE KBN_CD = ? AND CODE = ?"),
                              {item.name, !item.inUse, item.required ? 1 : 0,
                               db::kbnCd(db::CodeKind::FreeItemDefinitions), slot.code}),
                    what);
            else
                requireOneRow(data.exec(QStringLiteral("UPDATE M_CODE SET CODE_NAME = ?, STOP_FLG = ? "
                                                       "WHERE KBN_CD = ? AND CODE = ?"),
                                        {item.name, !item.inUse, db::kbnCd(db::CodeKind::FreeItemDefinitions),
                                         slot.code}),
                              what);
            // The choices of a list item carry its name as their heading.
            if (slot.isList())
                data.exec(QStringLiteral("UPDATE M_CODE SET KBN_NAME = ? WHERE KBN_CD = ?"),
                          {item.name, slot.code.toInt()});
        }

        // Every record carries the hospital's current IDs; records that already do are left alone.
        data.exec(QStringLiteral("UPDATE T_OPE SET JANIS_ID = ?, ORVEN_ID = ? WHERE JANIS_ID IS NULL "
                                 "OR ORVEN_ID IS NULL OR JANIS_ID <> ? OR ORVEN_ID <> ?"),
                  {settings.janisId, settings.orvenId, settings.janisId, settings.orvenId});
    });
}

} // namespace kovra::system_setting
