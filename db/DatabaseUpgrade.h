#pragma once

#include <QDateTime>
#include <QString>

namespace kovra::db::upgrade {

// The files an upgrade works with, all in the data folder. The file name is split at its first "."
// into base name and extension (the extension keeps its dot).
struct FileNames {
    QString data; // folder + file name: the new file made from the template
    QString old;  // folder + base + "_" + stamp + extension: the data as it was, during the copy
    QString kept; // folder + base + "_" + stamp + ".bak": the same file once the copy has succeeded
};

// `folder` ends in a separator; the stamp is `startedAt` as yyyyMMdd_HHmmss.
FileNames fileNames(const QString& folder, const QString& fileName, const QDateTime& startedAt);

struct Request {
    QString folder;       // DB_FILE_FOLDER with ".\" expanded; ends in a separator
    QString fileName;     // DB_FILE_NAME
    QString templatePath; // the empty data database of the present layout
    QString workstationVersion;
    QDateTime startedAt;
};

struct Result {
    QString keptCopy;
};

// Sets the data database aside under a stamped name, puts the template in its place and copies every
// row of the previous layout into it. Nobody may have the data database open. Throws DbError on any
// failure; the old file is then back under the data database's name, unchanged.
Result run(const Request& request);

} // namespace kovra::db::upgrade
