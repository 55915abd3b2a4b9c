/*
 * Opens documents through the prompter and turns a failed opening into an error message with the
 * path in native separators. Finished outputs take the same path, but only after a setting in the
 * workstation database has allowed it.
 */
#include "libs/common/ShowDocument.h"

#include "base/ProgramFolder.h"
#include "db/Connection.h"
#include "db/Settings.h"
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

void showFinishedOutput(const db::ProgramFolder& folder, const QString& path)
{
    db::Connection workstation(folder.workstationDatabase());
    if (db::opensFinishedOutputs(workstation))
        showDocument(path);
}

} // namespace kovra::common
