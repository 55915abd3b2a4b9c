/*
 * Offers a save path inside the program folder, creating the subfolder before the dialog opens
 * there.
 */
#include "libs/common/OutputFileChoice.h"

#include "base/ProgramFolder.h"
#include "libs/common/Prompter.h"

#include <QDir>
#include <QFileInfo>

namespace kovra::common {

QString chooseOutputFile(const db::ProgramFolder& folder, const QString& subfolder, const QString& fileName,
                         const OutputFileType& type)
{
    const QString offeredIn = folder.file(subfolder);
    QDir().mkpath(offeredIn);
    QString path =
        prompter().saveFile(QStringLiteral("名前を付けて保存"), offeredIn + u'/' + fileName, type.filter);
    // "list" becomes "list.xlsx" for a workbook, while "list.v2" already has a suffix and stays.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += type.extension;
    return path;
}

} // namespace kovra::common
