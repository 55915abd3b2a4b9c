/*
 * Copies the tables of a database that uses our own table names, read through OldSource, into the
 * data database. ourTables() decides which tables take part and in what order; sharedColumns()
 * pairs our columns with the file's, FileRow converts the values to what our columns hold, and
 * copyTable() deletes, inserts and then compares the counts. A value that doesn't fit is refused
 * with a Failure, not shortened or rounded. The throw leaves through the single data.write()
 * around all the tables, so they are stored together or not at all.
 */
#include "libs/system_setting/CurrentGenerationImport.h"

#include "base/Failure.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Dialect.h"
#include "db/Passwords.h"
#include "db/PreparedStatement.h"
#include "db/Schema.h"
#include "db/Sql.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>
#include <utility>
#include <vector>

namespace kovra::system_setting {

namespace {

const QString kRecordTable = QStringLiteral("T_OPE");

// A table of ours with the columns that name one of its rows in messages, the rows that belong
// to the installation rather than to its data (`keptColumn` holding `keptValue`) and the column of
// passwords, which are never stored in the clear.
struct OurTable {
    QString name;
    QStringList keyColumns;
    // Empty when no row is kept; copyTable() then deletes the whole table.
    QString keptColumn = {};
    QVariant keptValue = {};
    QString passwordColumn = {};
};

// The order here is the order of copying and of the results. Built on first use and shared after
// that, so references to its entries stay valid.
const std::vector<OurTable>& ourTables()
{
    static const std::vector<OurTable> tables = {
        // The data version belongs to this program's layout, not to the file's.
        {QStringLiteral("M_SYSTEM"),
         {QStringLiteral("SYS_KBN"), QStringLiteral("SYS_KEY")},
         QStringLiteral("SYS_KBN"),
         0},
        {QStringLiteral("M_CODE"), {QStringLiteral("KBN_CD"), QStringLiteral("CODE")}},
        {QStringLiteral("M_OPE"), {QStringLiteral("OPE_CD")}},
        {QStringLiteral("M_INDEX"),
         {QStringLiteral("INDEX_KIND"), QStringLiteral("OPE_CD"), QStringLiteral("INDEX_DETAIL")}},
        {QStringLiteral("M_PREF"), {QStringLiteral("PREF_CD")}},
        // The built-in administrator's row is the installation's own.
        {QStringLiteral("M_USER"),
         {QStringLiteral("USER_ID")},
         QStringLiteral("USER_ID"),
         QStringLiteral("system"),
         QStringLiteral("PASS_WORD")},
        {QStringLiteral("M_WARD"), {QStringLiteral("WARD_CD")}},
        {QStringLiteral("M_VIRUS"), {QStringLiteral("VIRUS_CODE")}},
        {kRecordTable, {QStringLiteral("OPE_NO")}},
        {QStringLiteral("T_OPE_ANALYZE_WK"), {}},
        {QStringLiteral("T_OPE_ANALYZE_WK2"), {}},
    };
    return tables;
}

// What a column of ours holds, by its declared type in the schema script.
enum class Holds { Integer, YesNo, Real, Date, DateTime, Text };

struct StoredColumn {
    QString name;
    Holds holds = Holds::Text;
    int width = 0;    // characters of a VARCHAR column; 0: no limit
    // Invalid when the column has no default that defaultOf() can read.
    QVariant empty;   // the column's default, which a missing value takes
    int filePosition; // where the file's rows hold it
};

// The exact comparisons see the whole declaration, so VARCHAR(20) matches none of them and ends as
// Text, as does any type not named here.
Holds holdsOf(const QString& declaredType)
{
    const QString type = declaredType.toUpper();
    if (type == QLatin1String("INTEGER"))
        return Holds::Integer;
    if (type == QLatin1String("BOOLEAN"))
        return Holds::YesNo;
    if (type.startsWith(QLatin1String("DOUBLE")) || type == QLatin1String("NUMERIC"))
        return Holds::Real;
    if (type == QLatin1String("DATE"))
        return Holds::Date;
    if (type == QLatin1String("TIMESTAMP"))
        return Holds::DateTime;
    return Holds::Text;
}

// A default as the schema writes it: a quoted text or a number.
QVariant defaultOf(const QVariant& written)
{
    if (written.isNull())
        return {};
    const QString text = written.toString();
    // The length test keeps a single quote character from counting as both the opening and the
    // closing one. The text 'it''s' comes out as it's.
    if (text.startsWith(u'\'') && text.endsWith(u'\'') && text.size() >= 2)
        return text.mid(1, text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    bool isNumber = false;
    const qlonglong number = text.toLongLong(&isNumber);
    // Anything else, such as an expression or 1.5, gives an invalid value, as if there were no
    // default.
    return isNumber ? QVariant(number) : QVariant();
}

// The columns of `table` that the file has too, in our stored order, with their place in the file.
std::vector<StoredColumn> sharedColumns(db::Connection& data, const QString& table,
                                        const QStringList& fileColumns)
{
    std::vector<StoredColumn> columns;
    QSqlQuery info = data.exec(db::dialect::tableColumns(data.engine()), {table});
    while (info.next()) {
        const QString name = info.value(0).toString();
        // Anchored and escaped, the pattern has to match the whole name: CODE finds "code" but not
        // "KBN_CODE".
        const int position = int(fileColumns.indexOf(
            QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(name)),
                               QRegularExpression::CaseInsensitiveOption)));
        // A column the file lacks stays out of the INSERT altogether, which leaves its value to
        // the database.
        if (position < 0)
            continue;
        const QString declared = info.value(1).toString();
        columns.push_back({name, holdsOf(declared), db::schema::declaredTextLength(declared),
                           defaultOf(info.value(2)), position});
    }
    return columns;
}

// Accepts 12 and 12.0 but not 12.5; text that looks like a number doesn't count.
bool isWholeNumber(const QVariant& value)
{
    if (value.typeId() == QMetaType::LongLong)
        return true;
    return value.typeId() == QMetaType::Double && value.toDouble() == std::trunc(value.toDouble());
}

// One row of the file, its values read as our columns hold them. Every refusal names the table, the
// row and the column.
class FileRow {
public:
    // Keeps references to the table, columns and values, so a FileRow must not outlive the
    // readRows() call that handed over the values.
    FileRow(QString location, const OurTable& table, const std::vector<StoredColumn>& columns,
            const QVariantList& values, qint64 number)
        : m_location(std::move(location))
        , m_table(table)
        , m_columns(columns)
        , m_values(values)
        , m_number(number)
    {}

    QVariant stored(const StoredColumn& column) const
    {
        const QVariant found = m_values.at(column.filePosition);
        // An invalid variant is a value missing from the file's row. It takes the column's
        // default, and skips the type checks below.
        if (!found.isValid())
            return column.empty;
        switch (column.holds) {
        case Holds::Integer:
            if (found.typeId() == QMetaType::Bool)
                return found.toBool() ? 1 : 0;
            if (isWholeNumber(found))
                return QVariant(qlonglong(found.toDouble()));
            // refuse() doesn't return, so control can't fall into the next case; the same holds
            // for the cases below.
            refuse(column, QStringLiteral("整数ではない値「%1」").arg(valueText(found)));
        case Holds::YesNo:
            if (found.typeId() == QMetaType::Bool)
                return found.toBool() ? 1 : 0;
            // Access stores true as -1.
            if (isWholeNumber(found))
                return found.toDouble() != 0 ? 1 : 0;
            refuse(column, QStringLiteral("はい／いいえではない値「%1」").arg(valueText(found)));
        case Holds::Real:
            if (found.typeId() == QMetaType::LongLong || found.typeId() == QMetaType::Double)
                return found.toDouble();
            refuse(column, QStringLiteral("数値ではない値「%1」").arg(valueText(found)));
        // Only the day is kept: 1999-03-05 13:20 is stored as 1999-03-05.
        case Holds::Date:
            return db::dialect::dateValue(dateTime(column, found).date());
        case Holds::DateTime:
            return db::dialect::dateTimeValue(dateTime(column, found));
        case Holds::Text: {
            // A whole number may stand in a text column and is written out as text. Fractions,
            // yes/no values and dates are refused.
            if (found.typeId() != QMetaType::QString && !isWholeNumber(found))
                refuse(column, QStringLiteral("型の違う値「%1」").arg(valueText(found)));
            const QString text = valueText(found);
            // A text is never cut to fit: with a width of 3, four characters refuse the row.
            // size() counts UTF-16 units, so a character outside the basic plane counts as two.
            if (column.width > 0 && text.size() > column.width)
                refuse(column, QStringLiteral("%1 文字を超える値「%2」").arg(column.width).arg(text));
            return text;
        }
        }
        return {};
    }

    // Must stay [[noreturn]] and always throw, because stored() and dateTime() rely on it to stop
    // at a bad value.
    [[noreturn]] void refuse(const StoredColumn& column, const QString& what) const
    {
        throw Failure(QStringLiteral("「%1」の表「%2」の %3 行目%4、列 [%5]: %6は取り込めません。")
                          .arg(m_location, m_table.name)
                          .arg(m_number)
                          .arg(key(), column.name, what));
    }

    // The row's key columns and values, "（OPE_NO 12）"; empty for a table without a key.
    QString key() const
    {
        QStringList parts;
        for (const QString& name : m_table.keyColumns) {
            // Takes the raw value through valueText() and not through stored(): a key value that
            // can't be converted would otherwise call refuse(), which calls key() again without
            // end. A key column the file lacks is just left out of the message.
            for (const StoredColumn& column : m_columns) {
                if (column.name == name)
                    parts << name + u' ' + valueText(m_values.at(column.filePosition));
            }
        }
        return parts.isEmpty() ? QString() : u'（' + parts.join(QStringLiteral("、")) + u'）';
    }

private:
    QDateTime dateTime(const StoredColumn& column, const QVariant& found) const
    {
        if (found.typeId() != QMetaType::QDateTime || !found.toDateTime().isValid())
            refuse(column, QStringLiteral("日付ではない値「%1」").arg(valueText(found)));
        return found.toDateTime();
    }

    QString m_location;
    const OurTable& m_table;
    const std::vector<StoredColumn>& m_columns;
    const QVariantList& m_values;
    // Counts from 1 and includes the rows that are skipped, so it is the position in the order the
    // file was read.
    qint64 m_number;
};

// The file's name of `table`, matched without regard to case; empty when it has none.
QString fileTableName(const QStringList& fileTables, const QString& table)
{
    for (const QString& name : fileTables) {
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

qint64 storedRecordCount(db::Connection& data)
{
    return data.scalar(QStringLiteral("SELECT COUNT(*) FROM T_OPE")).toLongLong();
}

// Replaces the rows of `table` by the file's, keeping the installation's own.
CopiedTable copyTable(db::Connection& data, OldSource& source, const OurTable& table, const QString& fileName)
{
    const std::vector<StoredColumn> columns = sharedColumns(data, table.name, source.columnNames(fileName));
    // Checked before the DELETE, so a table with nothing to offer doesn't empty ours.
    if (columns.empty())
        throw Failure(QStringLiteral("「%1」の表「%2」には取り込める列がありません。")
                          .arg(source.location(), fileName));
    const QString countRows = QStringLiteral("SELECT COUNT(*) FROM ") + table.name;
    if (table.keptColumn.isEmpty()) {
        data.exec(QStringLiteral("DELETE FROM ") + table.name);
    } else {
        // IS DISTINCT FROM also removes rows whose kept column is NULL; with <> the comparison
        // would be NULL and those rows would stay.
        data.exec(
            QStringLiteral("DELETE FROM %1 WHERE %2 IS DISTINCT FROM ?").arg(table.name, table.keptColumn),
            {table.keptValue});
    }
    // Record numbers come from the file; new records are numbered after its largest.
    if (table.name == kRecordTable)
        data.exec(db::dialect::restartKeyNumbering(data.engine()), {kRecordTable});
    // Counted between the delete and the first insert, so it holds just the installation's own
    // rows, the base for the check at the end.
    const qint64 keptRows = data.scalar(countRows).toLongLong();

    QStringList names;
    // Points into `columns`, which doesn't change after this. Stays null when the table keeps no
    // rows or the file lacks the column; then no row of the file is skipped.
    const StoredColumn* keptColumn = nullptr;
    for (const StoredColumn& column : columns) {
        names << db::sql::quoted(column.name);
        if (column.name == table.keptColumn)
            keptColumn = &column;
    }
    // The names are in the order of `columns`, and the values below must follow the same order.
    db::PreparedStatement insert(data, db::sql::insertInto(table.name, names));
    const QString location = source.location();
    CopiedTable copied{table.name, 0, 0};
    qint64 inserted = 0;
    QVariantList values;
    source.readRows(fileName, [&](const QVariantList& fileValues) {
        const FileRow row(location, table, columns, fileValues, ++copied.fileRows);
        // Compares the converted value, so 0 matches whether the file gave an integer or a double.
        // The return skips this one row and reading goes on.
        if (keptColumn && row.stored(*keptColumn) == table.keptValue)
            return;
        values.clear();
        for (const StoredColumn& column : columns) {
            // A missing password stays null and isn't passed to forStorage(), which handles only
            // actual text.
            const QVariant value = row.stored(column);
            values << (column.name == table.passwordColumn && !value.isNull()
                           ? QVariant(db::passwords::forStorage(value.toString()))
                           : value);
        }
        // The database's own refusal, such as a key stored twice, doesn't say which row of the
        // file it was, so the row number and key are added here.
        try {
            insert.run(values);
        } catch (const db::DbError& error) {
            throw Failure(QStringLiteral("「%1」の表「%2」の %3 行目%4 を格納できません。\n%5")
                              .arg(location, table.name)
                              .arg(copied.fileRows)
                              .arg(row.key(), error.message()));
        }
        ++inserted;
    });

    // The source's own count is set against the rows visited, which shows a read that ended early.
    // For example, with 1 kept row and 40 in the file, one of them a copy of the kept row, 39 are
    // inserted and 1 + 39 = 40 must be stored.
    const qint64 fileRows = source.rowCount(fileName);
    copied.storedRows = data.scalar(countRows).toLongLong();
    if (copied.fileRows != fileRows || copied.storedRows != keptRows + inserted)
        throw Failure(
            QStringLiteral(
                "「%1」の表「%2」の件数が合いません（ファイル %3 件、読んだ行 %4 件、格納 %5 件）。")
                .arg(source.location(), table.name)
                .arg(fileRows)
                .arg(copied.fileRows)
                .arg(copied.storedRows - keptRows));
    // Has to follow the inserts, since numbering goes on from the keys the file brought.
    db::schema::continueKeyNumbering(data, table.name);
    return copied;
}

} // namespace

// Returns our spelling of the names, not the file's; whoever reads the rows has to look up the
// file's name again.
QStringList currentGenerationTables(OldSource& source)
{
    const QStringList fileTables = source.tableNames();
    QStringList present;
    QStringList lookedFor;
    for (const OurTable& table : ourTables()) {
        lookedFor << table.name;
        if (!fileTableName(fileTables, table.name).isEmpty())
            present << table.name;
    }
    if (present.isEmpty())
        throw Failure(
            QStringLiteral(
                "「%1」には取り込める表（%2）がありません。このシステムのデータベースを選んでください。")
                .arg(source.location(), lookedFor.join(QStringLiteral("、"))));
    return present;
}

// With Replace the records aren't even counted.
void requireReplaceableRecords(db::Connection& data, StoredRecords stored)
{
    if (stored == StoredRecords::Refuse) {
        const qint64 records = storedRecordCount(data);
        if (records > 0)
            throw Failure(
                QStringLiteral(
                    "データベースには手術データが %1 件あります。置き換える指定がないため取り込みません。")
                    .arg(records));
    }
}

QList<CopiedTable> importCurrentGeneration(db::Connection& data, OldSource& source, StoredRecords stored)
{
    // Runs before the transaction opens, so a file without our tables fails without touching the
    // data database.
    const QStringList present = currentGenerationTables(source);
    const QStringList fileTables = source.tableNames();
    QList<CopiedTable> copied;
    data.write([&] {
        // Checked inside the transaction, right before the deletes, even if the caller checked
        // earlier: records may have been added in between.
        requireReplaceableRecords(data, stored);
        for (const OurTable& table : ourTables()) {
            if (present.contains(table.name))
                copied << copyTable(data, source, table, fileTableName(fileTables, table.name));
        }
    });
    return copied;
}

} // namespace kovra::system_setting
