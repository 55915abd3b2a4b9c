#pragma once

#include "base/Failure.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <optional>

namespace kovra::textio {

// Reads a comma-separated file in code page 932 record by record, in chunks, so that memory stays
// flat however large the file is:
//
//     CsvReader reader(path);              // opens the file and reads the header line
//     const QStringList& names = reader.header();
//     QStringList row;
//     while (reader.next(row)) { ... reader.rowNumber() ... }
//
// Quoting as usual: a field in double quotes may hold commas, line breaks and doubled quotes; a quote
// inside an unquoted field is taken as written. Lines end with CR LF, LF or CR. Empty lines are skipped
// everywhere; the first non-empty line is the header, and every data row must have as many fields as
// it. An empty field is an empty text. Every problem is an Error whose message names the line of the
// file (counted from 1, the header included) or, for a wrong field count, the data row (counted from 1
// after the header). After an Error the reader is finished.
class CsvReader {
public:
    class Error : public Failure {
    public:
        using Failure::Failure;
    };
    // A file of 0 bytes: it has no header line at all.
    class EmptyFile : public Error {
    public:
        using Error::Error;
    };

    // The file is read this many bytes at a time.
    static constexpr qsizetype chunkBytes = 64 * 1024;
    // A field of more bytes (as written in the file) is refused rather than held in memory.
    static constexpr qsizetype maxFieldBytes = 1024 * 1024;
    // A header of more columns is refused; no import has more than a few dozen.
    static constexpr qsizetype maxColumns = 1000;

    explicit CsvReader(const QString& path);

    // The refusal of a file whose header line has not `columns` fields: "形式が異なります。", for a file
    // of 0 bytes with the reader's own detail on a second line; nothing when the header fits. Other
    // faults of the file are Errors as usual.
    static std::optional<QString> layoutRefusal(const QString& path, qsizetype columns);

    // The fields of the header line; empty when the file holds only empty lines.
    const QStringList& header() const { return m_header; }
    // Replaces row with the next data row; false at the end of the file.
    bool next(QStringList& row);
    // The same, but a row may end early: it then holds only the fields written (a row with more
    // fields than the header is still an Error).
    bool nextAllowingFewer(QStringList& row);

    // Line of the file where the last row read (or the header) starts.
    qsizetype lineNumber() const { return m_recordLine; }
    // Number of the last data row read, 0 before the first.
    qsizetype rowNumber() const { return m_rowNumber; }
    // Bytes of the file read so far and in all, for progress.
    qint64 position() const { return m_chunkStart + m_position; }
    qint64 size() const { return m_fileSize; }

private:
    bool nextRow(QStringList& row, bool fewerAllowed);
    qsizetype readRecord(QStringList& fields, qsizetype keep);
    bool readChunk();
    void appendToField(const char* bytes, qsizetype count);
    void endField(QStringList& fields, qsizetype keep, qsizetype& fieldCount);
    [[noreturn]] void fail(qsizetype line, const QString& problem) const;

    QFile m_file;
    qint64 m_fileSize = 0;
    QStringDecoder m_decoder;
    QByteArray m_chunk;
    qint64 m_chunkStart = 0;
    qsizetype m_position = 0;
    bool m_afterCarriageReturn = false;
    QByteArray m_field;
    qsizetype m_line = 1;
    qsizetype m_fieldLine = 1;
    qsizetype m_recordLine = 0;
    qsizetype m_rowNumber = 0;
    QStringList m_header;
};

} // namespace kovra::textio
