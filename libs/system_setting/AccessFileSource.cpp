#include "libs/system_setting/AccessFileSource.h"

#include "base/Failure.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <mdbtools.h>
#include <memory>
#include <vector>

namespace kovra::system_setting {

namespace {

// Room for one bound value: a memo of 65,535 characters in UTF-8.
constexpr size_t kBindSize = 65536 * 3 + 1;

const char* const kDateTimeFormat = "%Y-%m-%d %H:%M:%S";

MdbHandle* handleOf(void* handle)
{
    return static_cast<MdbHandle*>(handle);
}

QString nameOf(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

struct TableDeleter {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};
using TablePtr = std::unique_ptr<MdbTableDef, TableDeleter>;

// The table with its columns read; throws Failure when the file has no such table.
TablePtr openTable(MdbHandle* mdb, const QString& name, const QString& filePath)
{
    QByteArray utf8 = name.toUtf8();
    TablePtr table(mdb_read_table_by_name(mdb, utf8.data(), MDB_TABLE));
    if (!table || !mdb_read_columns(table.get()))
        throw Failure(QStringLiteral("旧データ「%1」に表「%2」がありません。").arg(filePath, name));
    return table;
}

// The bound text of one column as the value its type gives.
QVariant valueOf(int columnType, const char* text, int length)
{
    if (columnType == MDB_BOOL)
        return QVariant(qstrcmp(text, "1") == 0);
    if (length == 0)
        return {};
    const QByteArray bytes(text, length);
    switch (columnType) {
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return QVariant(bytes.toLongLong());
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return QVariant(bytes.toDouble());
    case MDB_DATETIME:
        return QVariant(dateTimeWithoutZone(QString::fromLatin1(bytes)));
    case MDB_TEXT:
    case MDB_MEMO:
        return QVariant(QString::fromUtf8(bytes));
    default:
        return QVariant(bytes);
    }
}

} // namespace

AccessFileSource::AccessFileSource(const QString& filePath)
    : m_filePath(filePath)
{
    if (!QFileInfo(filePath).isFile())
        throw Failure(QStringLiteral("旧データのファイル「%1」がありません。").arg(filePath));
    // Access 97 files keep their text in the code page of the Windows that wrote them.
    qputenv("MDB_JET3_CHARSET", "CP932");
    MdbHandle* mdb = mdb_open(QFile::encodeName(filePath).constData(), MDB_NOFLAGS);
    if (!mdb || !mdb_read_catalog(mdb, MDB_TABLE)) {
        if (mdb)
            mdb_close(mdb);
        throw Failure(QStringLiteral("「%1」は Access のデータベースではありません。").arg(filePath));
    }
    mdb_set_date_fmt(mdb, kDateTimeFormat);
    mdb_set_shortdate_fmt(mdb, kDateTimeFormat);
    mdb_set_boolean_fmt_numbers(mdb);
    mdb_set_bind_size(mdb, kBindSize);
    m_handle = mdb;
}

AccessFileSource::~AccessFileSource()
{
    mdb_close(handleOf(m_handle));
}

QStringList AccessFileSource::tableNames()
{
    MdbHandle* mdb = handleOf(m_handle);
    QStringList names;
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (mdb_is_user_table(entry))
            names << nameOf(entry->object_name);
    }
    return names;
}

QStringList AccessFileSource::columnNames(const QString& table)
{
    const TablePtr definition = openTable(handleOf(m_handle), table, m_filePath);
    QStringList names;
    for (unsigned int i = 0; i < definition->num_cols; ++i)
        names << nameOf(static_cast<MdbColumn*>(g_ptr_array_index(definition->columns, i))->name);
    return names;
}

qint64 AccessFileSource::rowCount(const QString& table)
{
    return openTable(handleOf(m_handle), table, m_filePath)->num_rows;
}

void AccessFileSource::readRows(const QString& table,
                                const std::function<void(const QVariantList& values)>& visit)
{
    const TablePtr definition = openTable(handleOf(m_handle), table, m_filePath);
    const unsigned int columnCount = definition->num_cols;
    std::vector<std::vector<char>> buffers(columnCount, std::vector<char>(kBindSize));
    std::vector<int> lengths(columnCount, 0);
    std::vector<int> types(columnCount);
    for (unsigned int i = 0; i < columnCount; ++i) {
        types[i] = static_cast<MdbColumn*>(g_ptr_array_index(definition->columns, i))->col_type;
        mdb_bind_column(definition.get(), int(i) + 1, buffers[i].data(), &lengths[i]);
    }
    mdb_rewind_table(definition.get());
    QVariantList values;
    while (mdb_fetch_row(definition.get())) {
        values.clear();
        for (unsigned int i = 0; i < columnCount; ++i)
            values << valueOf(types[i], buffers[i].data(), lengths[i]);
        visit(values);
    }
}

} // namespace kovra::system_setting
