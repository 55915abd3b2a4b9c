#include "textio/CsvReader.h"

#include <QDir>
#include <algorithm>
#include <utility>

namespace kovra::textio {

namespace {

constexpr const char* codecName = "CP932";
// Each field is decoded whole, so a double-byte character cut off at its end is an error, not state.
constexpr auto decoderFlags = QStringConverter::Flag::Stateless;

// CR LF counts as one line break, a lone CR or LF as one each.
bool startsNewLine(char byte, bool followsCarriageReturn)
{
    return byte == '\r' || (byte == '\n' && !followsCarriageReturn);
}

// The bytes that end a run of plain field bytes. None of them is ever the second byte of a
// double-byte character (those are 0x40 and above), so the file can be split before decoding.
bool endsUnquotedRun(char byte)
{
    return byte == ',' || byte == '\r' || byte == '\n' || byte == '\0';
}
bool endsQuotedRun(char byte)
{
    return byte == '"' || byte == '\r' || byte == '\n' || byte == '\0';
}

// Printable ASCII, tab and line breaks decode to themselves. Most fields are codes, numbers and dates,
// and skipping the converter for them saves about a third of the reading time. The converter maps a
// few other control bytes to other characters, so those still go through it.
bool isPlainAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char byte) {
        return (byte >= ' ' && byte <= '~') || byte == '\r' || byte == '\n' || byte == '\t';
    });
}

// Line breaks are never part of a double-byte character either, so decoding a field that failed
// line by line finds the line that holds the bad bytes.
qsizetype undecodableLine(QByteArrayView field, qsizetype line)
{
    qsizetype lineStart = 0;
    for (qsizetype index = 0;; ++index) {
        const bool atEnd = index == field.size();
        if (!atEnd && field[index] != '\r' && field[index] != '\n')
            continue;
        QStringDecoder decoder(codecName, decoderFlags);
        const QString text = decoder.decode(field.sliced(lineStart, index - lineStart));
        if (decoder.hasError() || atEnd)
            return line;
        if (startsNewLine(field[index], index > 0 && field[index - 1] == '\r'))
            ++line;
        lineStart = index + 1;
    }
}

} // namespace

CsvReader::CsvReader(const QString& path)
    : m_file(path)
    , m_decoder(codecName, decoderFlags)
{
    if (!m_decoder.isValid())
        throw Error(QStringLiteral("文字コード CP932 がこの環境で使えません。"));
    if (!m_file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("ファイル %1 を開けません。").arg(QDir::toNativeSeparators(path)));
    m_fileSize = m_file.size();
    if (!readChunk())
        throw EmptyFile(QStringLiteral("ファイルが空です (0 バイト)。"));
    if (m_chunk.startsWith("\xEF\xBB\xBF"))
        throw Error(QStringLiteral("このファイルは Shift_JIS (CP932) ではなく UTF-8 のようです。"));
    if (readRecord(m_header, maxColumns + 1) > maxColumns)
        fail(m_recordLine, QStringLiteral("見出しの項目が %1 を超えています。").arg(maxColumns));
}

std::optional<QString> CsvReader::layoutRefusal(const QString& path, qsizetype columns)
{
    const QString refusal = QStringLiteral("形式が異なります。");
    try {
        if (CsvReader(path).header().size() == columns)
            return std::nullopt;
    } catch (const EmptyFile& empty) {
        return refusal + u'\n' + empty.message();
    }
    return refusal;
}

bool CsvReader::next(QStringList& row)
{
    return nextRow(row, false);
}

bool CsvReader::nextAllowingFewer(QStringList& row)
{
    return nextRow(row, true);
}

bool CsvReader::nextRow(QStringList& row, bool fewerAllowed)
{
    const qsizetype fieldCount = readRecord(row, m_header.size());
    if (fieldCount == 0)
        return false;
    ++m_rowNumber;
    if (fieldCount > m_header.size() || (fieldCount < m_header.size() && !fewerAllowed))
        throw Error(QStringLiteral("データ %1 行目: 項目の数が %2 ではなく %3 です。")
                        .arg(m_rowNumber)
                        .arg(m_header.size())
                        .arg(fieldCount));
    return true;
}

// Reads the next non-empty record and returns its number of fields, keeping at most `keep` of them
// (a row with too many is refused anyway, and must not cost memory); 0 at the end of the file.
qsizetype CsvReader::readRecord(QStringList& fields, qsizetype keep)
{
    enum class State { RecordStart, FieldStart, Unquoted, Quoted, AfterClosingQuote };
    State state = State::RecordStart;
    qsizetype fieldCount = 0;
    // The strings of the previous row are written over (see endField); those it had beyond this one's
    // go at the end.
    const auto finished = [&fields, keep](qsizetype count) {
        fields.resize(std::min(count, keep));
        return count;
    };
    for (;;) {
        if (m_position == m_chunk.size() && !readChunk()) {
            switch (state) {
            case State::RecordStart:
                return finished(0);
            case State::Quoted:
                fail(m_fieldLine, QStringLiteral("引用符で始まる項目が閉じられていません。"));
            default:
                endField(fields, keep, fieldCount);
                return finished(fieldCount);
            }
        }
        const char* const bytes = m_chunk.constData();
        const qsizetype chunkEnd = m_chunk.size();
        while (m_position < chunkEnd) {
            const char byte = bytes[m_position];
            const bool followsCarriageReturn = std::exchange(m_afterCarriageReturn, byte == '\r');
            if (byte == '\0')
                fail(m_line, QStringLiteral("NUL 文字 (0x00) があります。"));
            const bool lineBreak = byte == '\r' || byte == '\n';
            if (lineBreak && startsNewLine(byte, followsCarriageReturn))
                ++m_line;
            switch (state) {
            case State::RecordStart:
                if (lineBreak) { // an empty line, or the LF of a CR LF
                    ++m_position;
                    continue;
                }
                m_recordLine = m_line;
                [[fallthrough]];
            case State::FieldStart:
                m_fieldLine = m_line;
                if (byte == '"') {
                    state = State::Quoted;
                    ++m_position;
                    continue;
                }
                state = State::Unquoted;
                [[fallthrough]];
            case State::Unquoted: {
                if (byte == ',' || lineBreak) {
                    ++m_position;
                    endField(fields, keep, fieldCount);
                    if (lineBreak)
                        return finished(fieldCount);
                    state = State::FieldStart;
                    continue;
                }
                qsizetype runEnd = m_position + 1;
                while (runEnd < chunkEnd && !endsUnquotedRun(bytes[runEnd]))
                    ++runEnd;
                appendToField(bytes + m_position, runEnd - m_position);
                m_position = runEnd;
                continue;
            }
            case State::Quoted: {
                if (byte == '"') {
                    state = State::AfterClosingQuote;
                    ++m_position;
                    continue;
                }
                // A line break stays in the field as written; it is taken alone so that the line count
                // above sees every one.
                qsizetype runEnd = m_position + 1;
                while (!lineBreak && runEnd < chunkEnd && !endsQuotedRun(bytes[runEnd]))
                    ++runEnd;
                appendToField(bytes + m_position, runEnd - m_position);
                m_position = runEnd;
                continue;
            }
            case State::AfterClosingQuote:
                ++m_position;
                if (byte == '"') { // a doubled quote stands for one
                    appendToField(&byte, 1);
                    state = State::Quoted;
                    continue;
                }
                if (byte == ',' || lineBreak) {
                    endField(fields, keep, fieldCount);
                    if (lineBreak)
                        return finished(fieldCount);
                    state = State::FieldStart;
                    continue;
                }
                fail(m_line, QStringLiteral("引用符で閉じた項目の後に文字があります。"));
            }
        }
    }
}

bool CsvReader::readChunk()
{
    m_chunkStart += m_chunk.size();
    m_position = 0;
    m_chunk.resize(chunkBytes);
    const qint64 count = m_file.read(m_chunk.data(), chunkBytes);
    if (count < 0)
        throw Error(
            QStringLiteral("ファイル %1 を読めません。").arg(QDir::toNativeSeparators(m_file.fileName())));
    m_chunk.resize(count);
    return count > 0;
}

void CsvReader::appendToField(const char* bytes, qsizetype count)
{
    if (m_field.size() + count > maxFieldBytes)
        fail(m_fieldLine,
             QStringLiteral("%1 MB を超える項目があります。").arg(maxFieldBytes / (1024 * 1024)));
    m_field.append(bytes, count);
}

void CsvReader::endField(QStringList& fields, qsizetype keep, qsizetype& fieldCount)
{
    if (fieldCount < keep) {
        // Decoded into the string that held this field of the previous row, whose memory is kept:
        // a new string per field cost more than decoding it.
        QString& text = fieldCount < fields.size() ? fields[fieldCount] : fields.emplaceBack();
        if (isPlainAscii(m_field)) {
            text.resize(0);
            text.append(QLatin1String(m_field));
        } else {
            text.resize(m_decoder.requiredSpace(m_field.size()));
            const QChar* const end = m_decoder.appendToBuffer(text.data(), m_field);
            text.resize(end - text.constData());
            if (m_decoder.hasError())
                fail(undecodableLine(m_field, m_fieldLine),
                     QStringLiteral("Shift_JIS (CP932) として読めないバイトがあります。"));
        }
    }
    ++fieldCount;
    m_field.resize(0);
}

void CsvReader::fail(qsizetype line, const QString& problem) const
{
    throw Error(QStringLiteral("ファイルの %1 行目: %2").arg(line).arg(problem));
}

} // namespace kovra::textio
