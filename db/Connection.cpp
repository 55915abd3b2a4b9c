#include "db/Connection.h"

#include "db/DbError.h"
#include "db/Dialect.h"
#include "db/SqlScript.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlError>
#include <QUrl>

namespace kovra::db {

namespace {

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("kovra-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString describe(const QSqlError& error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    return text;
}

} // namespace

Connection::Connection(const QString& filePath, Mode mode, int busyTimeoutMs)
    : m_filePath(filePath)
    , m_name(nextConnectionName())
{
    if (mode == Mode::Existing && !QFileInfo(filePath).isFile())
        throw DbError(QStringLiteral("データベースファイルが見つかりません: %1").arg(filePath));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    // A URI name lets "mode=rw" refuse to create a missing file behind our back.
    QUrl uri = QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath());
    uri.setQuery(mode == Mode::Existing ? QStringLiteral("mode=rw") : QStringLiteral("mode=rwc"));
    db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!db.open()) {
        const QString reason = describe(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(QStringLiteral("データベースを開けません: %1\n%2").arg(filePath, reason));
    }
    try {
        // SQLite reads the header lazily; this makes a file that is not a database fail here.
        raw(QStringLiteral("PRAGMA journal_mode=DELETE"));
        raw(QStringLiteral("PRAGMA foreign_keys=OFF"));
        scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const DbError& error) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(QStringLiteral("データベースとして読めません: %1\n%2").arg(filePath, error.message()));
    }
}

Connection::~Connection()
{
    rollbackAndClose();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery Connection::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DbError(describe(query.lastError()) + QStringLiteral("\n") + sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DbError(describe(query.lastError()) + QStringLiteral("\n") + sql);
    return query;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery query = exec(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

void Connection::execScript(const QString& script)
{
    for (const QString& statement : sqlStatements(script))
        raw(statement);
}

void Connection::raw(const QString& sql)
{
    QSqlQuery query(database());
    if (!query.exec(sql))
        throw DbError(describe(query.lastError()) + QStringLiteral("\n") + sql);
}

void Connection::begin()
{
    if (m_depth == 0)
        raw(dialect::beginWrite());
    ++m_depth;
}

void Connection::commit()
{
    if (--m_depth == 0)
        raw(QStringLiteral("COMMIT"));
}

void Connection::abort()
{
    if (--m_depth == 0) {
        QSqlQuery query(database());
        query.exec(QStringLiteral("ROLLBACK"));
    }
}

void Connection::rollbackAndClose()
{
    if (m_name.isEmpty())
        return;
    {
        QSqlDatabase db = database();
        if (db.isOpen()) {
            if (m_depth > 0) {
                QSqlQuery query(db);
                query.exec(QStringLiteral("ROLLBACK"));
            }
            db.close();
        }
    }
    m_depth = 0;
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

} // namespace kovra::db
