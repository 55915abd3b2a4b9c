#pragma once

#include <QString>

namespace kovra::test {

// The previous generation's tables under their old names, with made-up rows, written as a SQLite file
// at `path` for OldSqliteSource to read; `spoil` runs after them. Record numbers 12, 5 and 9 are stored
// out of order, a settings row lacks the JANIS and ORVEN IDs, check items are stored as "-1" and "0".
// Returns `path`.
QString writePreviousGenerationFile(const QString& path, const QString& spoil = {});

} // namespace kovra::test
