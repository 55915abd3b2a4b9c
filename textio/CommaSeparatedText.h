#pragma once

#include <QByteArray>
#include <QStringList>

namespace kovra::textio {

// Rows as UTF-8 comma-separated text for spreadsheets: CR LF between records; a field holding a comma,
// a quote, CR or LF is quoted with its quotes doubled, and its line breaks stay inside the quotes.
QByteArray commaSeparatedUtf8(const QList<QStringList>& rows);

} // namespace kovra::textio
