#pragma once

#include <QString>

// The connection string handed from screen to screen: "DRIVER={SQLite3};DBQ=<path>;".
// Rules that need the file read it back from behind "DBQ=".
namespace kovra::db::connection_string {

QString build(const QString& filePath);
// The text after "DBQ=" up to the next ";".
QString filePath(const QString& connectionString);
// The text after "DBQ=" up to and including the default data file name; empty when the name does
// not occur. A data database stored under another name therefore counts as missing where this is used.
QString defaultDataFilePath(const QString& connectionString);
// Whether the data database counts as present by the rule above. A server's always does: the
// start-up refuses one that can't be reached, or holds no data database of ours, before any screen.
bool defaultDataFileExists(const QString& connectionString);

} // namespace kovra::db::connection_string
