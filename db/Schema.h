#pragma once

#include <QString>
#include <QStringList>

namespace kovra::db {

class Connection;

// Builds the databases from our own SQL scripts. Files are written under a temporary name and
// moved into place only when complete, so a failure leaves nothing behind.
namespace schema {

enum class DataContent {
    Empty,     // the upgrade template: every table and view, no rows
    Installed, // the installed data database: settings, code lists, procedures, the "system" row
};

void createDataDatabase(const QString& filePath, DataContent content);
void createWorkstationDatabase(const QString& filePath);

// Tables and views of the present layout on an open connection.
void createDataTables(Connection& data);

// Column names of a table in stored order.
QStringList columns(Connection& connection, const QString& table);

} // namespace schema
} // namespace kovra::db
