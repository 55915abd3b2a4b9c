/*
 * Builds the whole text in memory, quoting each field only if it needs it, then joining and
 * encoding row by row.
 */
#include "textio/CommaSeparatedText.h"

#include <algorithm>

namespace kovra::textio {

namespace {

QString csvField(const QString& value)
{
    static const QString needsQuotes = QStringLiteral(",\"\r\n");
    const bool quote = std::any_of(value.begin(), value.end(),
                                   [](QChar character) { return needsQuotes.contains(character); });
    if (!quote)
        return value;
    QString quoted = value;
    // Inner quotes are doubled before the outer pair is added, so a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QByteArray commaSeparatedUtf8(const QList<QStringList>& rows)
{
    QByteArray bytes;
    for (const QStringList& row : rows) {
        QStringList fields;
        fields.reserve(row.size());
        for (const QString& value : row)
            fields << csvField(value);
        bytes += fields.join(QLatin1Char(',')).toUtf8();
        // The last row gets it too; without rows the result is empty.
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace kovra::textio
