#pragma once

#include <QString>

namespace kovra::db {
class ProgramFolder;
}

namespace kovra::login {

// What start-up learns from the workstation database and the data database.
struct StartupState {
    QString dataFolder;   // DB_FILE_FOLDER with ".\" expanded
    QString dataFileName; // DB_FILE_NAME
    QString dataPath;     // folder text directly followed by the file name; for a server, its name
    QString connectionString;
    QString workstationVersion;
    QString dataVersion; // empty when the data database is missing or has no version row
    bool dataPresent = false;
};

// The workstation version that start-up advances to the next release.
inline const QString kRetiredVersion = QStringLiteral("4.0.0");
inline const QString kCurrentVersion = QStringLiteral("4.0.1");

// Reads the workstation database (advancing a "4.0.0" workstation to "4.0.1") and, when the data
// database exists, its version. Throws db::DbError on a missing or unreadable database or key, on a
// file that is not one of our databases, and on a data database newer than the program.
StartupState readStartup(const db::ProgramFolder& folder);

// "Ver 4.0.1", or "Ver 4.0.1 (DB:4.0.0)" when the data database carries another version.
QString versionLabel(const StartupState& state);

// Whether the login must offer the upgrade instead of waiting for input.
bool upgradeOffered(const StartupState& state);

} // namespace kovra::login
