#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kovra::textio {

// Writes rows as code page 932 text: fields joined by TAB, CR LF after every line (the last one too),
// no header and no byte order mark. Values are written as given, without quoting or escaping.
// The whole text is encoded before the file is touched, so an unencodable value (UnencodableCharacter,
// with row and field) leaves no file behind; the file is written beside the target and renamed into
// place, so a failed write (Failure) leaves an existing file as it was.
void writeTabSeparated(const QString& path, const QList<QStringList>& rows);

} // namespace kovra::textio
