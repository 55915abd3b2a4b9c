#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kovra::textio {

// Rows as code page 932 text: fields joined by TAB, CR LF after every line (the last one too), no
// header and no byte order mark. Values are written as given, without quoting or escaping.
// The text is encoded row by row as it is appended and saved in one piece, so an unencodable value
// (UnencodableCharacter, with row and field) is found before any file is touched.
class TabSeparatedText {
public:
    void append(const QStringList& fields);

    qsizetype rowCount() const { return m_rows; }
    const QByteArray& bytes() const { return m_bytes; }

    // Writes the text beside `path` and renames it into place: a failed save (Failure) leaves an
    // existing file as it was and nothing else behind.
    void save(const QString& path) const;

private:
    QByteArray m_bytes;
    qsizetype m_rows = 0;
};

} // namespace kovra::textio
