#include "textio/TabSeparatedFile.h"

#include "textio/Cp932.h"
#include "textio/UnencodableCharacter.h"

#include <QDir>
#include <QSaveFile>

namespace kovra::textio {

namespace {

// Names the field of a row that holds the character the row could not be encoded for.
UnencodableCharacter locate(const QStringList& fields, qsizetype row)
{
    for (qsizetype field = 0; field < fields.size(); ++field) {
        try {
            encodeCp932(fields[field]);
        } catch (const UnencodableCharacter& error) {
            return UnencodableCharacter(error.character(), error.position(), row, field);
        }
    }
    throw Failure(QStringLiteral("%1 行目を Shift_JIS で表せません。").arg(row + 1));
}

QByteArray encodeRows(const QList<QStringList>& rows)
{
    QByteArray bytes;
    const QString separator(QLatin1Char('\t'));
    // A row at a time: one call into the codec per line instead of one per field.
    for (qsizetype row = 0; row < rows.size(); ++row) {
        try {
            bytes += encodeCp932(rows[row].join(separator));
        } catch (const UnencodableCharacter&) {
            throw locate(rows[row], row);
        }
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace

void writeTabSeparated(const QString& path, const QList<QStringList>& rows)
{
    const QByteArray bytes = encodeRows(rows);
    QSaveFile file(path);
    const auto fail = [&] {
        throw Failure(QStringLiteral("ファイル %1 を書き込めません: %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    if (file.write(bytes) != bytes.size())
        fail();
    if (!file.commit())
        fail();
}

} // namespace kovra::textio
