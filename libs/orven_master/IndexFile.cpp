#include "libs/orven_master/IndexFile.h"

#include "base/CharacterCount.h"
#include "base/Failure.h"
#include "db/Connection.h"
#include "db/IndexLoads.h"
#include "db/Schema.h"
#include "db/Sql.h"
#include "libs/master/FieldChecks.h"
#include "libs/master/IndexEntries.h"
#include "textio/CsvReader.h"

#include <QHash>
#include <QSet>
#include <array>

namespace kovra::orven_master {

namespace {

enum class FieldKind {
    Procedure, // a procedure code, which M_OPE should know
    Minutes,   // a whole number of minutes
    Rate,      // a number, percent
    YesNo,     // yes only for "TRUE" or "1"; the columns hold no null
    Text,
};

struct FileField {
    QString column;
    FieldKind kind;
};

const std::array<FileField, kIndexFileFields>& fileFields()
{
    static const std::array<FileField, kIndexFileFields> fields{{
        {QStringLiteral("OPE_CD"), FieldKind::Procedure},
        {QStringLiteral("OPE_TIME"), FieldKind::Minutes},
        // Carried with the benchmark and evaluated nowhere; a yes/no column, read like ENDOSCOPE_FLG.
        {QStringLiteral("SIR_FLG"), FieldKind::YesNo},
        {QStringLiteral("INDEX-1"), FieldKind::Rate},
        {QStringLiteral("INDEX0"), FieldKind::Rate},
        {QStringLiteral("INDEX1"), FieldKind::Rate},
        {QStringLiteral("INDEX2"), FieldKind::Rate},
        {QStringLiteral("INDEX3"), FieldKind::Rate},
        {QStringLiteral("SUM_OPE_CD"), FieldKind::Procedure},
        {QStringLiteral("ENDOSCOPE_FLG"), FieldKind::YesNo},
        {QStringLiteral("ENDOSCOPE_INDEX"), FieldKind::Text},
    }};
    return fields;
}

// The usual missing-value markers of spreadsheet and statistics exports.
bool missing(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() || trimmed.compare(QLatin1String("NA"), Qt::CaseInsensitive) == 0 ||
           trimmed.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
}

// Reads the fields of one line into the values of its row, naming line and field in every refusal.
class LineReader {
public:
    explicit LineReader(db::Connection& data)
        : m_textLengths(db::schema::textLengths(data, QStringLiteral("M_INDEX")))
    {
        QSqlQuery codes = data.exec(QStringLiteral("SELECT OPE_CD FROM M_OPE"));
        while (codes.next())
            m_procedures.insert(codes.value(0).toString());
    }

    // The fields read so far whose procedure code M_OPE lacks: "データ {line} 行目 {column}「{code}」".
    const QStringList& unknownProcedures() const { return m_unknownProcedures; }

    QVariantList read(const QStringList& fields, qsizetype line)
    {
        m_line = line;
        QVariantList values;
        for (int index = 0; index < kIndexFileFields; ++index) {
            m_field = index;
            values << value(fields.value(index));
        }
        const QString code = values.first().toString();
        m_field = 0;
        if (const qsizetype first = m_lineOfProcedure.value(code); first > 0)
            refuse(QStringLiteral("手術手技コード「%1」はデータ %2 行目にもあります。").arg(code).arg(first));
        m_lineOfProcedure.insert(code, line);
        return values;
    }

private:
    QVariant value(const QString& text)
    {
        const FieldKind kind = fileFields().at(m_field).kind;
        if (kind == FieldKind::YesNo)
            return text == QLatin1String("TRUE") || text == QLatin1String("1");
        if (missing(text)) {
            if (m_field == 0)
                refuse(QStringLiteral("手術手技コードがありません。"));
            return QVariant();
        }
        const QString trimmed = text.trimmed();
        switch (kind) {
        case FieldKind::Procedure:
            requireLength(text);
            // A code new to this installation still belongs to the table; the load names it.
            if (!m_procedures.contains(text))
                m_unknownProcedures << QStringLiteral("データ %1 行目 %2「%3」")
                                           .arg(m_line)
                                           .arg(fileFields().at(m_field).column, text);
            return text;
        case FieldKind::Minutes: {
            // The integer test admits no sign: a negative T-time is refused with the rest.
            bool fits = false;
            const int minutes = trimmed.toInt(&fits);
            if (!master::check_number(trimmed) || !master::check_integer(trimmed) || !fits)
                refuse(QStringLiteral("分の整数でない値「%1」は登録できません。").arg(text));
            return minutes;
        }
        case FieldKind::Rate:
            if (!master::check_number(trimmed))
                refuse(QStringLiteral("数値でない値「%1」は登録できません。").arg(text));
            if (!master::isPercentage(trimmed))
                refuse(QStringLiteral("0 以上 100 以下でない率「%1」は登録できません。").arg(text));
            return trimmed.toDouble();
        case FieldKind::Text:
            requireLength(text);
            return text;
        case FieldKind::YesNo:
            break;
        }
        return QVariant();
    }

    // A text no longer than its column declares.
    void requireLength(const QString& text) const
    {
        const int length = m_textLengths.value(fileFields().at(m_field).column);
        if (length > 0 && characterCount(text) > length)
            refuse(QStringLiteral("%1 文字を超える値「%2」は登録できません。").arg(length).arg(text));
    }

    [[noreturn]] void refuse(const QString& problem) const
    {
        throw Failure(QStringLiteral("データ %1 行目の %2 項目目（%3）: %4")
                          .arg(m_line)
                          .arg(m_field + 1)
                          .arg(fileFields().at(m_field).column, problem));
    }

    QHash<QString, int> m_textLengths;
    QSet<QString> m_procedures;
    QStringList m_unknownProcedures;
    QHash<QString, qsizetype> m_lineOfProcedure;
    qsizetype m_line = 0;
    int m_field = 0;
};

QString insertStatement()
{
    QStringList columns{QStringLiteral("INDEX_KIND"), QStringLiteral("INDEX_DETAIL")};
    for (const FileField& field : fileFields())
        columns << db::sql::quoted(field.column);
    return db::sql::insertInto(QStringLiteral("M_INDEX"), columns);
}

} // namespace

std::optional<common::JobOutcome> indexFileRefusal(const QString& file)
{
    if (const std::optional<QString> layout = textio::CsvReader::layoutRefusal(file, kIndexFileFields)) {
        common::JobOutcome refused = common::JobOutcome::refused(*layout);
        refused.notes << QStringLiteral("見出し行の項目数が %1 ではありません").arg(kIndexFileFields);
        return refused;
    }
    // Loading no line would replace the whole benchmark by nothing.
    textio::CsvReader reader(file);
    QStringList fields;
    if (!reader.nextAllowingFewer(fields))
        return common::JobOutcome::refused(QStringLiteral("取込み対象の件数が０件です。"),
                                           QStringLiteral("取込対象"));
    return std::nullopt;
}

common::JobOutcome loadIndexFile(db::Connection& data, const IndexFileLoad& load)
{
    textio::CsvReader reader(load.file);

    common::JobOutcome outcome;
    data.write([&] {
        // Every line is checked before the old rows go; the procedures are read inside the transaction.
        LineReader lines(data);
        QList<QVariantList> rows;
        QStringList fields;
        try {
            while (reader.nextAllowingFewer(fields))
                rows << lines.read(fields, reader.rowNumber());
        } catch (const Failure& refusal) {
            // Reading the file touches no table: whatever stops it is the file's fault, and the old
            // rows stay.
            outcome = common::JobOutcome::refused(refusal.message());
            return;
        }

        // Every line of the file is the base row of its procedure: the file has no breakdown field, and
        // the risk index and the statistics read a procedure's T-time, endoscope rule and rates from that
        // row. This holds for JANIS too, whose breakdown rows ("0", "1", "10", "11") are kept on its own
        // screen; a load replaces them with the rest, since rates of an older table must not stand
        // beside the new one.
        data.exec(QStringLiteral("DELETE FROM M_INDEX WHERE INDEX_KIND = ?"), {load.indexKind});
        const QString insert = insertStatement();
        for (const QVariantList& row : rows)
            data.exec(insert, QVariantList{load.indexKind, db::kBaseRowDetail} + row);
        outcome.count = rows.size();
        db::index_loads::record(
            data, {load.indexKind, load.source, load.version, load.loadedAt, int(outcome.count)});
        if (!lines.unknownProcedures().isEmpty())
            outcome.warnings << QStringLiteral(
                                    "手術手技マスタ（M_OPE）にない手術手技コードは統計には使われません: ") +
                                    lines.unknownProcedures().join(QStringLiteral("、"));
    });
    return outcome;
}

} // namespace kovra::orven_master
