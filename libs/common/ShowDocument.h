#pragma once

#include <QString>

namespace kovra::db {
class ProgramFolder;
}

namespace kovra::common {

// Opens a document with the workstation's program for its type, without waiting for it. When the
// file is missing or no program takes it, says so and names the file, instead of doing nothing.
void showDocument(const QString& path);

// A finished output file (workbook, report) shown as showDocument shows it, unless the folder's
// workstation database says that finished outputs stay closed.
void showFinishedOutput(const db::ProgramFolder& folder, const QString& path);

} // namespace kovra::common
