/*
 * Builds the table of cases for jobs that import, back up, restore or load data. An entry joins a
 * name, the screen expected in the refusal and the replaces-data flag with a lambda that puts the
 * job's source file into the fixture's input folder and then constructs the job on it. Nothing is
 * prepared until a test calls the lambda. A test may call it again on the same fixture, so the
 * steps here have to cope with files left by the first call. No entry sets writesOutput, which
 * stays false.
 */
#include "JobCase.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "libs/backup/BackupJob.h"
#include "libs/backup/RestoreJob.h"
#include "libs/data_import/ImportJob.h"
#include "libs/orven_master/BenchmarkLoadJob.h"
#include "libs/system_setting/CurrentGenerationImportJob.h"
#include "libs/system_setting/OldSqliteSource.h"
#include "libs/system_setting/PreviousGenerationImportJob.h"
#include "support/PreviousGenerationFile.h"
#include "textio/Cp932.h"

#include <QDir>
#include <QFile>

namespace kovra::test {

namespace {

// A file of the job's input folder.
QString writeInput(const JobFixture& fixture, const QString& name, const QByteArray& content)
{
    const QString path = QDir(fixture.inputFolder()).filePath(name);
    QFile file(path);
    // WriteOnly truncates, so a second call replaces the file, and a short write counts as a
    // failure. qFatal ends the program because the QtTest check macros return without a value and
    // cannot be used in a function that returns a path.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A data database of ours kept elsewhere, as the current-generation import reads one: a ward table.
QString currentGenerationFile(const JobFixture& fixture)
{
    const QString path = QDir(fixture.inputFolder()).filePath(QStringLiteral("VARAVIDA4_VE.sqlite"));
    // A leftover M_WARD table from an earlier call would make the CREATE TABLE below fail.
    QFile::remove(path);
    // The connection is local, so it is destroyed before the job gets to open the file.
    db::Connection file(path, db::Connection::Mode::Create);
    file.execScript(QStringLiteral("CREATE TABLE M_WARD (WARD_CD VARCHAR(10), WARD_NAME VARCHAR(50), "
                                   "WARD_FLG INTEGER, WARD_ORDER INTEGER);"
                                   "INSERT INTO M_WARD VALUES ('W7', 'ファイルの病棟', 1, 1);"));
    return path;
}

} // namespace

QList<JobCase> dataJobCases()
{
    return {
        {QStringLiteral("data import"), QStringLiteral("データ取込"), true,
         [](JobFixture& fixture) -> std::unique_ptr<common::Job> {
             // One heading line and one record (code 1001, order 1, JANIS 0), encoded as CP932 and
             // not as UTF-8.
             const QString file =
                 writeInput(fixture, QStringLiteral("病原体.csv"),
                            textio::encodeCp932(QStringLiteral("菌CD,菌名,表示順,JANIS\r\n1001,菌,1,0\r\n")));
             return std::make_unique<data_import::ImportJob>(data_import::ImportRequest{
                 data_import::ImportKind::Pathogens, file, fixture.outputFolder()});
         }},
        {QStringLiteral("previous-generation import"), QStringLiteral("システム設定"), true,
         [](JobFixture& fixture) -> std::unique_ptr<common::Job> {
             const QString path = QDir(fixture.inputFolder()).filePath(QStringLiteral("RIVAZUVE_DB.sqlite"));
             QFile::remove(path);
             return std::make_unique<system_setting::PreviousGenerationImportJob>(
                 std::make_unique<system_setting::OldSqliteSource>(writePreviousGenerationFile(path)));
         }},
        {QStringLiteral("current-generation import"), QStringLiteral("システム設定"), true,
         [](JobFixture& fixture) -> std::unique_ptr<common::Job> {
             return std::make_unique<system_setting::CurrentGenerationImportJob>(
                 std::make_unique<system_setting::OldSqliteSource>(currentGenerationFile(fixture)),
                 system_setting::StoredRecords::Replace);
         }},
        {QStringLiteral("backup"), QString(), false,
         [](JobFixture& fixture) -> std::unique_ptr<common::Job> {
             // The empty screen name above puts this case among the jobs that must run beside
             // other users' record locks.
             return std::make_unique<backup::BackupJob>(fixture.program().workstationPath(),
                                                        fixture.outputFolder());
         }},
        {QStringLiteral("restore"), QStringLiteral("バックアップ"), true,
         [](JobFixture& fixture) -> std::unique_ptr<common::Job> {
             const QString source = QDir(fixture.inputFolder()).filePath(QStringLiteral("source.dmp"));
             // QFile::copy does not overwrite an existing file, so without this a second call on
             // the same fixture would end in qFatal.
             QFile::remove(source);
             // A server's backup is a data database file as well.
             if (ProgramFolderFixture::onServer())
                 db::schema::createDataDatabase(source, db::schema::DataContent::Installed);
             else if (!QFile::copy(fixture.program().dataPath(), source))
                 qFatal("cannot copy the data database");
             return std::make_unique<backup::RestoreJob>(source, fixture.outputFolder());
         }},
        {QStringLiteral("benchmark load"), QStringLiteral("指標一括取込"), true,
         [](JobFixture& fixture) -> std::unique_ptr<common::Job> {
             // Eleven headings and eleven values: INDEX-1, SUM_OPE_CD and ENDOSCOPE_INDEX are
             // empty, and INDEX0 to INDEX3 run from 1.5 to 4.5. The text is plain ASCII, so it
             // needs no CP932 encoding.
             const QString file = writeInput(
                 fixture, QStringLiteral("index.csv"),
                 "OPE_CD,OPE_TIME,SIR_FLG,INDEX-1,INDEX0,INDEX1,INDEX2,INDEX3,SUM_OPE_CD,ENDOSCOPE_FLG,"
                 "ENDOSCOPE_INDEX\r\nAPPY,60,1,,1.5,2.5,3.5,4.5,,0,\r\n");
             return std::make_unique<orven_master::BenchmarkLoadJob>(
                 orven_master::IndexFileLoad{2, file, QStringLiteral("試験用の表"), QString(), {}});
         }},
    };
}

} // namespace kovra::test
