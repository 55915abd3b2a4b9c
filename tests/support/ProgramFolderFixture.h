#pragma once

#include "base/ProgramFolder.h"
#include "db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <memory>

namespace kovra::test {

class ServerDatabase;

// A fresh program folder in a temporary directory: the workstation database, the upgrade template
// in files/ and an installed data database, as `kovra-admin init` leaves them. With KOVRA_TEST_ENGINE
// set to "postgres" the installed data database is a fresh database on the test cluster instead, and
// the workstation points at it: the tests of rules and jobs run unchanged on both engines.
class ProgramFolderFixture {
public:
    enum class Data { Installed, Missing };

    explicit ProgramFolderFixture(Data data = Data::Installed);
    ~ProgramFolderFixture();

    // Whether this run puts the data database on the server.
    static bool onServer();

    const db::ProgramFolder& folder() const { return m_folder; }
    // The data database file; on the server there is none (the tests that need one run on files only).
    QString dataPath() const;
    QString workstationPath() const { return m_folder.workstationDatabase(); }
    QString connectionString() const;

    // The data database as a file of ours at `path` (a backup, a restore source): the file's bytes, or
    // the server's rows in a new file.
    void copyDataTo(const QString& path) const;

    // A connection of the test's own to the data database (or the workstation database).
    std::unique_ptr<db::Connection> data() const;
    std::unique_ptr<db::Connection> workstation() const;

private:
    QTemporaryDir m_dir;
    db::ProgramFolder m_folder;
    std::unique_ptr<ServerDatabase> m_server;
};

// Builders: each inserts one row with sensible defaults for what the test does not care about.
struct StaffRow {
    QString id;
    QString name = QStringLiteral("試験 職員");
    QString job = QStringLiteral("医師");
    bool lacksInput = false;
    bool lacksStatistics = false;
    bool lacksExport = false;
    bool lacksMaster = false;
    QString storedPassword; // stored as given: a hash or an old plain value
};
void insertStaff(db::Connection& data, const StaffRow& row);

struct SurgeryRow {
    qint64 opeNo = 0; // 0: assigned by the database
    QString prefCd = QStringLiteral("0000000001");
    QString wardCd = QStringLiteral("W01");
    QDate opeDate = QDate(2025, 4, 1);
    QString opeCd = QStringLiteral("APPY");
    QString doctor = QStringLiteral("D001");
    QString opeId = QStringLiteral("250400001");
};
// Returns the record number.
qint64 insertSurgery(db::Connection& data, const SurgeryRow& row);

void insertWard(db::Connection& data, const QString& code, const QString& name,
                bool offeredForNewRecords = true, int order = 1);
void insertPatient(db::Connection& data, const QString& prefCd, const QString& name, const QDate& birth,
                   const QString& sexCd);
void insertPathogen(db::Connection& data, const QString& code, const QString& name, int order = 1);

void insertLoginLock(db::Connection& data, const QString& userId, const QString& name, const QString& ip,
                     const QDateTime& loginTime, const QDateTime& logoutTime = {});
void insertRecordLock(db::Connection& data, const QString& userId, const QString& name, const QString& ip,
                      qint64 opeNo);

} // namespace kovra::test
