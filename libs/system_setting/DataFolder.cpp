/*
 * Moves the workstation to another data database, in a folder or on a server. update_dir() checks
 * the new place, compares it with storedDataPlace(), asks the user and only then writes the
 * setting. The connection string it returns is what recordRelocationLogout() needs to reach the
 * new place. checkDataDatabase() reports by throwing, which update_dir() turns into a Stopped
 * outcome.
 */
#include "libs/system_setting/DataFolder.h"

#include "base/ProgramFolder.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/DataLocation.h"
#include "db/DbError.h"
#include "db/Locks.h"
#include "db/Schema.h"
#include "db/ServerAddress.h"
#include "db/Settings.h"

#include <QFileInfo>
#include <QVersionNumber>

namespace kovra::system_setting {

namespace {

DataFolderOutcome stopped(const QString& title, const QString& refusal)
{
    return {DataFolderOutcome::Status::Stopped, title, refusal, {}};
}

} // namespace

QString displayedDataFolder(db::Connection& workstation, const db::ProgramFolder& folder)
{
    return folder.expand(db::requirePcSetting(workstation, db::pc_key::kDbFileFolder));
}

DataPlace storedDataPlace(db::Connection& workstation, const db::ProgramFolder& folder)
{
    // A stored server wins over the folder setting, which is read only when there is none.
    if (const std::optional<db::ServerAddress> server = db::data_location::server(workstation))
        return {DataPlace::Kind::Server, server->connectionString()};
    return {DataPlace::Kind::Folder, displayedDataFolder(workstation, folder)};
}

DataFolderOutcome update_dir(db::Connection& workstation, const db::ProgramFolder& folder,
                             const DataPlace& place, const RelocationConfirmation& confirm)
{
    const bool server = place.kind == DataPlace::Kind::Server;
    if (place.text.isEmpty())
        return stopped(QStringLiteral("入力エラー"), server
                                                         ? QStringLiteral("接続文字列を入力して下さい。")
                                                         : QStringLiteral("データ格納先を入力して下さい。"));
    std::optional<db::ServerAddress> address;
    QString connectionString;
    if (server) {
        try {
            address = db::ServerAddress::parse(place.text);
            // Rebuilt from the parsed address, the form storedDataPlace() gives too, so a
            // different spelling of the same server doesn't count as a move.
            connectionString = address->connectionString();
            checkDataDatabase(connectionString, db::requirePcSetting(workstation, db::pc_key::kSysVersion));
        } catch (const db::DbError& refused) {
            return stopped(QStringLiteral("エラー"), refused.message());
        }
        // Comes after the check, so even an unchanged server has to answer before saving goes on.
        // The empty outcome returned means Unchanged.
        if (DataPlace{DataPlace::Kind::Server, connectionString} == storedDataPlace(workstation, folder))
            return {};
    } else {
        const QString fileName = db::requirePcSetting(workstation, db::pc_key::kDbFileName);
        // The two are joined without a separator, so the folder text has to end with one.
        if (!QFileInfo(place.text + fileName).isFile())
            return stopped(QStringLiteral("エラー"),
                           QStringLiteral("データ格納先に対象データファイルが存在しません。"));
        if (place == storedDataPlace(workstation, folder))
            return {};
        connectionString = db::connection_string::build(folder.expand(place.text) + fileName);
    }

    if (!confirm(QStringLiteral("データ格納先が更新されています。\n格納先以外の内容は反映されません。\n"
                                "再起動が必要なのでKOVRAを終了します。"),
                 QStringLiteral("システムを終了します。よろしいですか？")))
        return stopped(QStringLiteral("エラー"), QStringLiteral("データは更新されませんでした。"));
    // `address` is set only in the server branch and so tells which of the two settings to write.
    if (address)
        db::data_location::setServer(workstation, *address);
    else
        db::data_location::setFolder(workstation, place.text);
    return {DataFolderOutcome::Status::Relocated, {}, {}, connectionString};
}

void checkDataDatabase(const QString& connectionString, const QString& workstationVersion)
{
    const std::unique_ptr<db::Connection> data = db::Connection::open(connectionString);
    db::schema::requireKind(*data, db::schema::DatabaseKind::Data);
    const QString version = db::dataVersion(*data);
    // Compares number by number, so 1.10 is newer than 1.9, which a text comparison would turn
    // round. An equal or older database passes.
    if (QVersionNumber::fromString(version) > QVersionNumber::fromString(workstationVersion))
        throw db::DbError(
            QStringLiteral("データベースのバージョン（%1）がこのプログラムのバージョン（%2）より"
                           "新しいため、使用できません: %3")
                .arg(version, workstationVersion, data->displayName()));
}

void recordRelocationLogout(db::Connection* leftBehind, const QString& connectionString,
                            const QString& userId, const QDateTime& now)
{
    if (leftBehind)
        db::locks::recordLogout(*leftBehind, userId, now);
    // The temporary connection lives until the end of this statement, long enough to write the
    // logout.
    db::locks::recordLogout(*db::Connection::open(connectionString), userId, now);
}

} // namespace kovra::system_setting
