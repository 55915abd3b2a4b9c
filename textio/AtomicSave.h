#pragma once

#include <QByteArray>
#include <QString>

namespace kovra::textio {

// Writes `bytes` to a temporary file beside `path` and renames it into place, kept from others as the
// databases are (privatePermissions), whatever was there before. Throws Failure, naming
// the file, when the folder can't be written; an existing file keeps its content then and no
// temporary file stays behind.
void saveAtomically(const QString& path, const QByteArray& bytes);

} // namespace kovra::textio
