#pragma once

#include <QString>

namespace kovra::db {
class ProgramFolder;
}

namespace kovra::common {

// A type of output file as the save dialog offers it.
struct OutputFileType {
    QString filter;    // "Excel (*.xlsx)"
    QString extension; // ".xlsx": the dialog's default, added to a chosen name without one
};

inline const OutputFileType kWorkbookFile{QStringLiteral("Excel (*.xlsx)"), QStringLiteral(".xlsx")};
inline const OutputFileType kTextFile{QStringLiteral("テキストファイル (*.txt)"), QStringLiteral(".txt")};

// "名前を付けて保存" in the program folder's `subfolder` ("excel", "txt"; made when missing),
// offering `fileName` there. The chosen path, with the type's extension when the name has none;
// empty when the user cancels.
QString chooseOutputFile(const db::ProgramFolder& folder, const QString& subfolder, const QString& fileName,
                         const OutputFileType& type);

} // namespace kovra::common
