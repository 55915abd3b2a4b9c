/*
 * Sets up a program folder with its databases and inserts rows for tests. The constructor creates
 * the workstation and template databases in every case; the data database is then left out,
 * created as a file or filled on a PostgreSQL server. After that m_server alone tells file from
 * server: connectionString() and copyDataTo() branch on it, and data() opens what
 * connectionString() names. The insert functions write to the connection they are given and bind
 * the caller's values.
 */
#include "support/ProgramFolderFixture.h"

#include "db/ConnectionString.h"
#include "db/DataLocation.h"
#include "db/DatabaseTransfer.h"
#include "db/Dialect.h"
#include "db/Schema.h"
#include "support/ServerDatabase.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace kovra::test {

// An unset variable or another value selects the file.
bool ProgramFolderFixture::onServer()
{
    return qEnvironmentVariable("KOVRA_TEST_ENGINE") == QStringLiteral("postgres");
}

ProgramFolderFixture::ProgramFolderFixture(Data data)
    : m_folder(m_dir.path())
{
    QDir(m_dir.path()).mkpath(QStringLiteral("files"));
    db::schema::createWorkstationDatabase(m_folder.workstationDatabase());
    db::schema::createDataDatabase(m_folder.templateDatabase(), db::schema::DataContent::Empty);
    // Leaves m_server null even when the server engine is chosen, so connectionString() then names
    // a data file that was not created here.
    if (data == Data::Missing)
        return;
    if (!onServer()) {
        db::schema::createDataDatabase(dataPath(), db::schema::DataContent::Installed);
        return;
    }
    m_server = std::make_unique<ServerDatabase>();
    db::Connection server(m_server->address());
    db::schema::fillDataDatabase(server, db::schema::DataContent::Installed);
    db::Connection workstation(workstationPath());
    // Needs the workstation database created above, as the server's address is handed over through
    // it.
    db::data_location::setServer(workstation, m_server->address());
}

// Defaulted here, where ServerDatabase is a complete type that unique_ptr can delete.
ProgramFolderFixture::~ProgramFolderFixture() = default;

QString ProgramFolderFixture::dataPath() const
{
    return m_folder.file(db::kDataFileName);
}

QString ProgramFolderFixture::connectionString() const
{
    return m_server ? m_server->connectionString() : db::connection_string::build(dataPath());
}

void ProgramFolderFixture::copyDataTo(const QString& path) const
{
    // QFile::copy() doesn't overwrite, so an existing file at `path` ends the test program through
    // qFatal(). On the server the connection from data() lives until the copy is done.
    if (m_server)
        db::transfer::copyIntoNewFile(*data(), path);
    else if (!QFile::copy(dataPath(), path))
        qFatal("cannot copy the data database to %s", qPrintable(path));
}

// Opens a new connection at each call, owned by the caller.
std::unique_ptr<db::Connection> ProgramFolderFixture::data() const
{
    return db::Connection::open(connectionString());
}

std::unique_ptr<db::Connection> ProgramFolderFixture::workstation() const
{
    return std::make_unique<db::Connection>(workstationPath());
}

// The AUTHORITY_ columns take the `lacks` flags unchanged: true there means that the right is
// missing.
void insertStaff(db::Connection& data, const StaffRow& row)
{
    data.exec(
        QStringLiteral("INSERT INTO M_USER (USER_ID, USER_NAME, USER_KANA, JOB, AUTHORITY_INPUT, "
                       "AUTHORITY_STATICTICS, AUTHORITY_EXPORT, AUTHORITY_MASTER, AFFILIATION, ENROLLMENT, "
                       "PASS_WORD) VALUES (?, ?, '', ?, ?, ?, ?, ?, '', 1, ?)"),
        {row.id, row.name, row.job, row.lacksInput, row.lacksStatistics, row.lacksExport, row.lacksMaster,
         row.storedPassword});
}

// Inserts a surgery of 1 hour 30 minutes, stored also as 90 minutes, and returns its OPE_NO.
qint64 insertSurgery(db::Connection& data, const SurgeryRow& row)
{
    // The order follows the placeholders below. The ID is cut into year, month and serial:
    // "080300002" gives "08", "03" and 2.
    QVariantList values{row.prefCd,
                        row.wardCd,
                        db::dialect::dateValue(row.opeDate),
                        row.opeCd,
                        row.doctor,
                        row.opeId.left(2),
                        row.opeId.mid(2, 2),
                        row.opeId.mid(4).toInt(),
                        row.opeId};
    // Without a number of its own the record gets the database's next one.
    QString numbered;
    // The number goes first among the values because its column goes first in the statement. Zero
    // or less counts as no number.
    if (row.opeNo > 0) {
        numbered = QStringLiteral("OPE_NO, ");
        values.prepend(row.opeNo);
    }
    // With a number, %1 becomes "OPE_NO, " and %2 "?, ", making ten placeholders for ten values;
    // without one both vanish and nine remain.
    QSqlQuery query = data.exec(
        QStringLiteral(
            "INSERT INTO T_OPE (%1PREF_CD, WARD_CD, OPE_DATE, OPE_CD, OPE_DOCTOR, OPE_H, OPE_M, "
            "OPE_TIME, OPE_ID_YY, OPE_ID_MM, OPE_ID_SERIAL, OPE_ID) VALUES (%2?, ?, ?, ?, ?, 1, 30, 90, "
            "?, ?, ?, ?) RETURNING OPE_NO")
            .arg(numbered, row.opeNo > 0 ? QStringLiteral("?, ") : QString()),
        values);
    // RETURNING yields one row, and the query has to step onto it before its value can be read.
    // This gives the number whether the caller or the database chose it.
    query.next();
    return query.value(0).toLongLong();
}

void insertWard(db::Connection& data, const QString& code, const QString& name, bool offeredForNewRecords,
                int order)
{
    data.exec(
        QStringLiteral("INSERT INTO M_WARD (WARD_CD, WARD_NAME, WARD_FLG, WARD_ORDER) VALUES (?, ?, ?, ?)"),
        {code, name, offeredForNewRecords, order});
}

// Each patient gets the same kana reading, so a test can't tell patients apart by it.
void insertPatient(db::Connection& data, const QString& prefCd, const QString& name, const QDate& birth,
                   const QString& sexCd)
{
    data.exec(QStringLiteral("INSERT INTO M_PREF (PREF_CD, PREF_NAME, PREF_KANA, BIRTH_YMD, SEX_CD) "
                             "VALUES (?, ?, 'カナ', ?, ?)"),
              {prefCd, name, db::dialect::dateValue(birth), sexCd});
}

void insertPathogen(db::Connection& data, const QString& code, const QString& name, int order)
{
    data.exec(QStringLiteral(
                  "INSERT INTO M_VIRUS (VIRUS_CODE, VIRUS_NAME, VIRUS_ORDER, JANIS) VALUES (?, ?, ?, 1)"),
              {code, name, order});
}

// The fixed host name makes the login appear to come from another computer. `name` fills
// HOST_LOGIN_NAME, the login name on that host, while `userId` is the program's user.
void insertLoginLock(db::Connection& data, const QString& userId, const QString& name, const QString& ip,
                     const QDateTime& loginTime, const QDateTime& logoutTime)
{
    data.exec(
        QStringLiteral("INSERT INTO T_LOCK_LOGIN (USER_CODE, HOST_NAME, HOST_LOGIN_NAME, IP_ADDRESS, "
                       "LOGIN_TIME, LOGOUT_TIME) VALUES (?, 'other-host', ?, ?, ?, ?)"),
        {userId, name, ip, db::dialect::dateTimeValue(loginTime), db::dialect::dateTimeValue(logoutTime)});
}

// OPE_ID stays empty and the opening time is fixed, so the lock is tied to its record by `opeNo`
// alone.
void insertRecordLock(db::Connection& data, const QString& userId, const QString& name, const QString& ip,
                      qint64 opeNo)
{
    data.exec(
        QStringLiteral("INSERT INTO T_LOCK_NO (USER_CODE, HOST_NAME, HOST_LOGIN_NAME, IP_ADDRESS, OPE_NO, "
                       "OPE_ID, OPEN_TIME) VALUES (?, 'other-host', ?, ?, ?, '', '2025-01-01 00:00:00')"),
        {userId, name, ip, opeNo});
}

} // namespace kovra::test
