#pragma once

#include <QString>
#include <optional>

namespace kovra::db {

class Connection;

// Keys of the workstation settings (M_SYS_PC).
namespace pc_key {
inline const QString kDbFileFolder = QStringLiteral("DB_FILE_FOLDER");
inline const QString kDbFileName = QStringLiteral("DB_FILE_NAME");
// A server's connection string when the data database is on a server; missing or empty for a file.
inline const QString kDbServer = QStringLiteral("DB_SERVER");
inline const QString kSysVersion = QStringLiteral("SYS_VERSION");
inline const QString kDefFolderBackup = QStringLiteral("DEF_FOLDER_BACKUP");
inline const QString kLastBackupFile = QStringLiteral("LAST_BACKUP_FILE");
inline const QString kLastImportFolder = QStringLiteral("LAST_IMPORT_FOLDER");
inline const QString kOpenOutput = QStringLiteral("OPEN_OUTPUT");
} // namespace pc_key

// Keys of the shared hospital settings (M_SYSTEM with SYS_KBN 1).
namespace system_key {
inline const QString kHospitalName = QStringLiteral("HOSPITAL_NAME");
inline const QString kJanisCd = QStringLiteral("JANIS_CD");
inline const QString kOrvenCd = QStringLiteral("ORVEN_CD");
inline const QString kPrefCdLen = QStringLiteral("PREF_CD_LEN");
inline const QString kUserCdLen = QStringLiteral("USER_CD_LEN");
inline const QString kSearchLen = QStringLiteral("SEARCH_LEN");
inline const QString kSysVersion = QStringLiteral("SYS_VERSION");
} // namespace system_key

// Workstation settings: one row per key; rows are never removed by the program, and only DB_SERVER
// is ever added (db/DataLocation).
std::optional<QString> findPcSetting(Connection& workstation, const QString& key);
// The value of a key that must be there; a missing row is a failure that names the key.
QString requirePcSetting(Connection& workstation, const QString& key);
// Updates the row of an existing key.
void setPcSetting(Connection& workstation, const QString& key, const QString& value);
// Whether a finished workbook is opened with the desktop's program: OPEN_OUTPUT "0" says no; any
// other value, or no row at all (a workstation database from before the key), says yes.
bool opensFinishedOutputs(Connection& workstation);

// A shared hospital setting; a missing row or a null value reads as the empty text.
QString hospitalSetting(Connection& data, const QString& key);
// The version of the data database; empty when the row is missing.
QString dataVersion(Connection& data);

} // namespace kovra::db
