/*
 * Checks entered settings in a fixed order and returns the message for the first rule broken.
 * Empty entries are refused first because the digit test further down lets an empty text through,
 * and numbers are converted only once that test has passed. Nothing is changed or stored here.
 */
#include "libs/system_setting/SettingsValidation.h"

#include "libs/system_setting/FreeItemSlot.h"

#include <algorithm>
#include <limits>

namespace kovra::system_setting {

namespace {

bool onlyDecimalDigits(const QString& text)
{
    // Compares with ASCII digits, so signs, blanks and full-width digits are refused. An empty
    // text counts as all digits.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Digits only, checked before: a number too long for the type is more than any limit.
qulonglong wholeNumber(const QString& digits)
{
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok);
    // "99999999999999999999" is above the largest 64-bit value 18446744073709551615, so the
    // conversion fails and the maximum is returned, which is still over the limit of 10.
    return ok ? value : std::numeric_limits<qulonglong>::max();
}

} // namespace

std::optional<QString> check_input_system_setting(const SystemSettings& settings)
{
    const struct {
        const QString& value;
        QString name;
    } required[] = {{settings.hospitalName, QStringLiteral("病院名")},
                    {settings.janisId, QStringLiteral("JANIS ID")},
                    {settings.orvenId, QStringLiteral("ORVEN ID")},
                    {settings.userCdLen, QStringLiteral("職員CD桁数")},
                    {settings.prefCdLen, QStringLiteral("患者ID桁数")},
                    {settings.searchLen, QStringLiteral("手術検索表示件数")}};
    for (const auto& field : required)
        if (field.value.isEmpty())
            return field.name + QStringLiteral("を入力して下さい。");

    if (settings.janisId.size() != 5)
        return QStringLiteral("JANIS IDを5桁で入力して下さい。");
    if (settings.orvenId.size() != 3 && settings.orvenId.size() != 4)
        return QStringLiteral("ORVEN IDを3桁または4桁で入力して下さい。");

    const struct {
        const QString& value;
        QString name;
    } lengths[] = {{settings.userCdLen, QStringLiteral("職員CD桁数")},
                   {settings.prefCdLen, QStringLiteral("患者ID桁数")}};
    for (const auto& field : lengths) {
        if (!onlyDecimalDigits(field.value))
            return field.name + QStringLiteral("を整数値で入力して下さい。");
        // The limit applies to the value, not to the characters typed: "010" is 10 and passes,
        // "11" is refused.
        if (wholeNumber(field.value) > 10)
            return field.name + QStringLiteral("を10桁以内で入力して下さい。");
    }
    if (!onlyDecimalDigits(settings.searchLen))
        return QStringLiteral("手術検索表示件数を整数値で入力して下さい。");
    // After the digit test only zero, written as "0" or "000", can fail here; there is no upper
    // limit.
    if (wholeNumber(settings.searchLen) < 1)
        return QStringLiteral("手術検索表示件数を1以上で入力して下さい。");

    const QList<FreeItemSlot>& itemSlots = freeItemSlots();
    // The size is tested before the entry is read, so a list that is too short is reported as a
    // missing name instead of being read out of range.
    for (qsizetype i = 0; i < itemSlots.size(); ++i)
        if (i >= settings.items.size() || settings.items[i].name.isEmpty())
            return itemSlots[i].section + QStringLiteral("：") + itemSlots[i].rowLabel +
                   QStringLiteral("の項目名称を入力して下さい。");
    return std::nullopt;
}

} // namespace kovra::system_setting
