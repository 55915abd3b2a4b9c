#pragma once

#include <QByteArray>
#include <QString>

namespace kovra::textio {

// Windows code page 932 (Shift_JIS with the NEC and IBM extensions), as Windows programs write it.
// Throws UnencodableCharacter for the first character it cannot represent; nothing is substituted.
QByteArray encodeCp932(const QString& text);
// Throws Failure when the bytes are not valid code page 932 (including a cut-off double-byte character).
QString decodeCp932(const QByteArray& bytes);

} // namespace kovra::textio
