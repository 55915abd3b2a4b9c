#include "textio/TabSeparatedText.h"

#include "textio/AtomicSave.h"
#include "textio/Cp932.h"
#include "textio/UnencodableCharacter.h"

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

} // namespace

void TabSeparatedText::append(const QStringList& fields)
{
    // A row at a time: one call into the codec per line instead of one per field.
    try {
        m_bytes += encodeCp932(fields.join(QLatin1Char('\t')));
    } catch (const UnencodableCharacter&) {
        throw locate(fields, m_rows);
    }
    m_bytes += "\r\n";
    ++m_rows;
}

void TabSeparatedText::save(const QString& path) const
{
    saveAtomically(path, m_bytes);
}

} // namespace kovra::textio
