#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace kovra::db {
class Connection;
class ProgramFolder;
} // namespace kovra::db

namespace kovra::system_setting {

// The data folder as the screen shows it: DB_FILE_FOLDER with ".\" expanded to the program folder.
QString displayedDataFolder(db::Connection& workstation, const db::ProgramFolder& folder);

// Where the data database is, as the screen's data step shows and takes it: the folder of the data
// file, or a server named by its connection string.
struct DataPlace {
    enum class Kind { Folder, Server };
    Kind kind = Kind::Folder;
    QString text; // the folder, or the connection string

    bool operator==(const DataPlace&) const = default;
};

// The place the workstation uses now.
DataPlace storedDataPlace(db::Connection& workstation, const db::ProgramFolder& folder);

struct DataFolderOutcome {
    enum class Status {
        Unchanged, // saving goes on
        Relocated, // the workstation now points to another folder; the program ends
        Stopped,   // saving ends with the refusal shown
    };
    Status status = Status::Unchanged;
    QString refusalTitle;
    QString refusal;
    QString connectionString; // of the data database at its new place, when relocated
};

// Asked before a relocation: shows the notice, then the OK/Cancel question; true for OK.
using RelocationConfirmation = std::function<bool(const QString& notice, const QString& question)>;

// The data folder step of "更新". A folder must hold the configured data file; a server must answer,
// accept this workstation and hold a data database of ours not newer than this workstation. A place
// other than the stored one is stored once the user confirms (a folder as DB_FILE_FOLDER, a server as
// DB_SERVER); nothing else of the workstation changes, and nothing at all when a check refuses.
DataFolderOutcome update_dir(db::Connection& workstation, const db::ProgramFolder& folder,
                             const DataPlace& place, const RelocationConfirmation& confirm);

// The checks of choosing a data database, on the settings screen and on the command line alike: it
// opens (a server answers and accepts this workstation), it is a data database of ours, and it is not
// of a newer version than this workstation (`workstationVersion`). Throws db::DbError saying which.
void checkDataDatabase(const QString& connectionString, const QString& workstationVersion);

// After a relocation, before the program ends: the user's login locks get their logout time in the
// data database left behind (none when there was none), so that workstations still using it accept
// the ID again, and in the one at the new place (`connectionString`).
void recordRelocationLogout(db::Connection* leftBehind, const QString& connectionString,
                            const QString& userId, const QDateTime& now);

} // namespace kovra::system_setting
