/*
 * Shows one fixed error message through the prompter and returns nothing to the caller.
 */
#include "libs/common/WorkbookOutputError.h"

#include "libs/common/Prompter.h"

namespace kovra::common {

void showWorkbookOutputError()
{
    prompter().error(
        QStringLiteral("出力エラー"),
        QStringLiteral(
            "Excel画面を開けませんでした。Excelを編集中の場合は閉じてからもう一度お試しください。"));
}

} // namespace kovra::common
