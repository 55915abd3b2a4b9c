#include "libs/output_analyze/PeriodCheck.h"

#include "libs/common/FormDate.h"

namespace kovra::output_analyze {

PeriodCheck check_input(const QString& fromText, const QString& toText)
{
    const QString error = QStringLiteral("エラー");
    if (fromText.isEmpty())
        return {error, QStringLiteral("手術日：開始年月日を入力してください。")};
    if (toText.isEmpty())
        return {error, QStringLiteral("手術日：終了年月日を入力してください。")};
    const QDate from = common::parseFormDate(fromText);
    const QDate to = common::parseFormDate(toText);
    // The fields take any text; one that is no date would count nothing without saying why.
    if (!from.isValid() || !to.isValid())
        return {QStringLiteral("入力エラー"), QStringLiteral("手術日を正しく入力してください。")};
    if (from > to)
        return {error, QStringLiteral("手術日：開始年月日＜終了年月日を入力して下さい。")};
    return {{}, {}, from, to};
}

} // namespace kovra::output_analyze
