/*
 * Tests the output conditions in the order of the fields on the screen and stops at the first that
 * fails, so the user gets one message at a time.
 */
#include "libs/create_report/ReportConditions.h"

#include "libs/common/FormDate.h"

namespace kovra::create_report {

QString reversedPeriodRefusal()
{
    return QStringLiteral("手術日：開始年月＜終了年月を入力して下さい。");
}

ReportConditions check_input(bool targetChosen, const QString& fileName, const QString& fromText,
                             const QString& toText)
{
    if (!targetChosen)
        return {QStringLiteral("報告先を選択してください。")};
    if (fileName.isEmpty())
        return {QStringLiteral("ファイル名を入力して下さい。")};
    if (fromText.isEmpty())
        return {QStringLiteral("手術日：開始年月を入力してください。")};
    const QDate from = common::parseFormDate(fromText);
    if (!from.isValid())
        return {QStringLiteral("手術日：開始年月を正しく入力してください。")};
    if (toText.isEmpty())
        return {QStringLiteral("手術日：終了年月を入力してください。")};
    const QDate to = common::parseFormDate(toText);
    if (!to.isValid())
        return {QStringLiteral("手術日：終了年月を正しく入力してください。")};
    if (from > to)
        return {reversedPeriodRefusal()};
    // Only this result carries dates; each refusal above leaves both null, so callers read them
    // after passed().
    return {{}, from, to};
}

} // namespace kovra::create_report
