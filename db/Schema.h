#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace kovra::db {

class Connection;

// Builds the databases from our own SQL scripts. Files are written under a temporary name and
// moved into place only when complete, so a failure leaves nothing behind; an empty file at the
// path counts as missing and is filled in place. New files are readable by their owner only.
namespace schema {

enum class DataContent {
    Empty,     // the upgrade template: every table and view, no rows
    Installed, // the installed data database: settings, code lists, procedures, the "system" row
};

// A new database file at `filePath`, written by `fill` in one transaction of its own.
void createFile(const QString& filePath, const std::function<void(Connection& database)>& fill);

void createDataDatabase(const QString& filePath, DataContent content);
// The same content put into an open, empty database (a server database made for us), in one transaction.
void fillDataDatabase(Connection& data, DataContent content);
void createWorkstationDatabase(const QString& filePath);

// Tables and views of the present layout on an open connection.
void createDataTables(Connection& data);

enum class DatabaseKind { Data, Workstation };
// Refuses a file that opens as a database but is not one of ours (an empty file, another program's
// database) with the message of a damaged file, naming the path.
void requireKind(Connection& connection, DatabaseKind kind);

// Column names of a table in stored order.
QStringList columns(Connection& connection, const QString& table);

// The characters a column of that declared type holds: n for VARCHAR(n), 0 (no limit) for any other type.
int declaredTextLength(const QString& declaredType);
// The declared length of every VARCHAR column of a table, by column name: the VARCHAR(n) limit, which
// SQLite does not enforce.
QHash<QString, int> textLengths(Connection& connection, const QString& table);

// After rows were stored with their keys given: new rows of `table` are numbered after its largest
// key. SQLite's AUTOINCREMENT does so by itself; the server's identity sequences are set.
void continueKeyNumbering(Connection& connection, const QString& table);

} // namespace schema
} // namespace kovra::db
