/*
 * Wraps a data file's path in a fixed prefix and a closing ";" and finds it again by plain text
 * search, without unescaping anything.
 */
#include "db/ConnectionString.h"

#include "base/ProgramFolder.h"
#include "db/ServerAddress.h"

#include <QFileInfo>

namespace kovra::db::connection_string {

namespace {
const QString kPrefix = QStringLiteral("DRIVER={SQLite3};DBQ=");
const QString kKey = QStringLiteral("DBQ=");

qsizetype pathStart(const QString& connectionString)
{
    const qsizetype key = connectionString.indexOf(kKey);
    // With the prefix that build writes, the key is found at 17 and the path starts at 21.
    return key < 0 ? -1 : key + kKey.size();
}
} // namespace

QString build(const QString& filePath)
{
    return kPrefix + filePath + QStringLiteral(";");
}

QString filePath(const QString& connectionString)
{
    const qsizetype start = pathStart(connectionString);
    if (start < 0)
        return {};
    const qsizetype end = connectionString.indexOf(u';', start);
    // A length of -1 makes mid take the rest, so a string without the closing ";" still gives its
    // whole path.
    return connectionString.mid(start, end < 0 ? -1 : end - start);
}

QString defaultDataFilePath(const QString& connectionString)
{
    const qsizetype start = pathStart(connectionString);
    if (start < 0)
        return {};
    const qsizetype name = connectionString.indexOf(kDataFileName, start);
    if (name < 0)
        return {};
    // Cuts right behind the first occurrence of the name, dropping whatever follows it.
    return connectionString.mid(start, name + kDataFileName.size() - start);
}

bool defaultDataFileExists(const QString& connectionString)
{
    if (ServerAddress::isServer(connectionString))
        return true;
    const QString path = defaultDataFilePath(connectionString);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace kovra::db::connection_string
