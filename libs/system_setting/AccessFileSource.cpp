/*
 * Reads old Access databases through mdbtools and hands their tables on as rows of QVariant.
 * Opening by path first passes checked(): the file must exist and consist of whole pages, and a
 * forked child then reads all of it, so a hang or crash of the library ends the child and becomes
 * a Failure here. Only then does the second constructor open the file in this process and keep the
 * handle that the reading methods share. Methods that take a table name read its definition afresh
 * and free it on return.
 */
#include "libs/system_setting/AccessFileSource.h"

#include "base/Failure.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <mdbtools.h>
#include <memory>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kovra::system_setting {

namespace {

// Room for one bound value: a memo of 65,535 characters in UTF-8.
constexpr size_t kBindSize = 65536 * 3 + 1;

// One form for the library's long and short dates, so that valueOf() gets the same text from both.
const char* const kDateTimeFormat = "%Y-%m-%d %H:%M:%S";

MdbHandle* handleOf(void* handle)
{
    return static_cast<MdbHandle*>(handle);
}

QString nameOf(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Frees the definition also when openTable() throws or a visitor of readRows() does.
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
    // Decided before the length check, so a Yes/No column gives true or false and never null.
    if (columnType == MDB_BOOL)
        return QVariant(qstrcmp(text, "1") == 0);
    // Length 0 gives a null QVariant, so an empty text can't be told from a missing value
    // afterwards.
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

[[noreturn]] void refuseAsNotAccess(const QString& filePath)
{
    throw Failure(QStringLiteral("「%1」は Access のデータベースではありません。").arg(filePath));
}

// An Access file is whole pages: 2048 bytes each in Access 97, 4096 from Access 2000 on, as the
// version byte of its header says. A file of another length was cut short (a copy that stopped, a
// full disk), and the library would read pages that are not there: it is refused before.
void requireWholePages(const QString& filePath)
{
    constexpr qsizetype kVersionOffset = 0x14;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(
            QStringLiteral("旧データのファイル「%1」を読めません。\n%2").arg(filePath, file.errorString()));
    // Up to and including the version byte, 21 bytes; an empty or shorter file is refused before
    // at() reads that byte.
    const QByteArray header = file.read(kVersionOffset + 1);
    const QByteArray magic = QByteArrayLiteral("\x00\x01\x00\x00Standard ");
    if (header.size() <= kVersionOffset || !header.startsWith(magic))
        refuseAsNotAccess(filePath);
    const qint64 pageSize = header.at(kVersionOffset) == 0 ? 2048 : 4096;
    // For example, 10,000 bytes in pages of 4096 leave 1,808 over, so the file is refused.
    if (file.size() % pageSize != 0)
        throw Failure(QStringLiteral("「%1」は途中で切れているか壊れています（%2 バイトは %3 "
                                     "バイトのページの整数倍ではありません）。")
                          .arg(filePath)
                          .arg(file.size())
                          .arg(pageSize));
}

std::optional<std::chrono::milliseconds> g_readingLimit;

// Whether `readEverything` ends within `limit` in a child process. The child says nothing: a damaged
// file makes the library write warnings without end.
bool endsInTime(std::chrono::milliseconds limit, const std::function<void()>& readEverything)
{
    const pid_t child = fork();
    if (child < 0)
        throw Failure(QStringLiteral("旧データを読む処理を始められません。"));
    // The child never leaves this block: _exit ends it without running the exit handlers and
    // stream flushes inherited from the parent.
    if (child == 0) {
        const int nothing = ::open("/dev/null", O_WRONLY);
        if (nothing >= 0)
            ::dup2(nothing, STDERR_FILENO);
        try {
            readEverything();
        } catch (...) {
            // A refusal: the source meets it again when it reads, and says it.
        }
        ::_exit(0);
    }
    QElapsedTimer waited;
    waited.start();
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        // Past the limit the child is killed and then waited for, so that no zombie stays behind.
        if (waited.elapsed() > limit.count()) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        QThread::msleep(10);
    }
    // A child ended by a signal, such as a crash inside the library, counts as not read; a refusal
    // caught above exits with 0 and passes.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// One minute plus one for each full 100,000,000 bytes, by integer division: 250,000,000 bytes give
// 3 minutes. A limit set by setReadingLimit() replaces this.
std::chrono::milliseconds AccessFileSource::readingLimit(qint64 bytes)
{
    constexpr qint64 kBytesPerMinute = 100'000'000;
    return g_readingLimit.value_or(std::chrono::minutes(1 + bytes / kBytesPerMinute));
}

void AccessFileSource::setReadingLimit(std::chrono::milliseconds limit)
{
    g_readingLimit = limit;
}

// Returns the path so that the check can run in the argument of the delegating constructor, before
// the library opens the file in this process.
QString AccessFileSource::checked(const QString& filePath)
{
    if (!QFileInfo(filePath).isFile())
        throw Failure(QStringLiteral("旧データのファイル「%1」がありません。").arg(filePath));
    requireWholePages(filePath);
    const std::chrono::milliseconds limit = readingLimit(QFileInfo(filePath).size());
    const bool read = endsInTime(limit, [&] {
        // Checked::Yes picks the constructor without the check; the other one would call checked()
        // again and fork without end.
        AccessFileSource source(filePath, Checked::Yes);
        for (const QString& table : source.tableNames()) {
            source.rowCount(table);
            source.readRows(table, [](const QVariantList&) {});
        }
    });
    if (!read)
        throw Failure(
            QStringLiteral(
                "「%1」を最後まで読めませんでした（%2 秒で読み終わらないか、読む途中で止まりました）。"
                "ファイルが壊れています。")
                .arg(filePath)
                .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
    return filePath;
}

AccessFileSource::AccessFileSource(const QString& filePath)
    : AccessFileSource(checked(filePath), Checked::Yes)
{}

AccessFileSource::AccessFileSource(const QString& filePath, Checked)
    : m_filePath(filePath)
{
    // Access 97 files keep their text in the code page of the Windows that wrote them.
    qputenv("MDB_JET3_CHARSET", "CP932");
    MdbHandle* mdb = mdb_open(QFile::encodeName(filePath).constData(), MDB_NOFLAGS);
    if (!mdb || !mdb_read_catalog(mdb, MDB_TABLE)) {
        // The destructor doesn't run when the constructor throws, so an opened handle is closed
        // here by hand.
        if (mdb)
            mdb_close(mdb);
        refuseAsNotAccess(filePath);
    }
    mdb_set_date_fmt(mdb, kDateTimeFormat);
    mdb_set_shortdate_fmt(mdb, kDateTimeFormat);
    // Makes Yes/No values come out as "1" or "0", the form valueOf() compares with.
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

// The count comes from the table definition; no row is read for it.
qint64 AccessFileSource::rowCount(const QString& table)
{
    return openTable(handleOf(m_handle), table, m_filePath)->num_rows;
}

// `visit` gets the same list object for every row, cleared and refilled between calls, so a
// visitor that keeps the values must copy them. An empty table never calls it, and an exception
// from it ends the reading.
void AccessFileSource::readRows(const QString& table,
                                const std::function<void(const QVariantList& values)>& visit)
{
    const TablePtr definition = openTable(handleOf(m_handle), table, m_filePath);
    const unsigned int columnCount = definition->num_cols;
    // The library writes into these buffers and lengths at each fetch, so the vectors must not be
    // resized once the columns are bound. Each column takes 196,609 bytes: 20 columns need about 4
    // MB.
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
