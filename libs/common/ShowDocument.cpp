#include "libs/common/ShowDocument.h"

#include "libs/common/Prompter.h"

#include <QDir>

namespace kovra::common {

void showDocument(const QString& path)
{
    if (prompter().openDocument(path))
        return;
    prompter().error(
        QStringLiteral("エラー"),
        QStringLiteral("次のファイルを開けませんでした。\n%1\n"
                       "ファイルがあること、この種類のファイルを開くプログラムがあることを確認してください。")
            .arg(QDir::toNativeSeparators(path)));
}

} // namespace kovra::common
