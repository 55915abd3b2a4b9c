#include "libs/system_setting/DataFolder.h"

#include "base/ProgramFolder.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/DbError.h"
#include "db/Locks.h"
#include "db/Schema.h"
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

DataFolderOutcome update_dir(db::Connection& workstation, const db::ProgramFolder& folder,
                             const QString& field, const RelocationConfirmation& confirm)
{
    if (field.isEmpty())
        return stopped(QStringLiteral("入力エラー"), QStringLiteral("データ格納先を入力して下さい。"));
    const QString fileName = db::requirePcSetting(workstation, db::pc_key::kDbFileName);
    if (!QFileInfo(field + fileName).isFile())
        return stopped(QStringLiteral("エラー"),
                       QStringLiteral("データ格納先に対象データファイルが存在しません。"));
    if (field == displayedDataFolder(workstation, folder))
        return {};

    if (!confirm(QStringLiteral("データ格納先が更新されています。\n格納先以外の内容は反映されません。\n"
                                "再起動が必要なのでKOVRAを終了します。"),
                 QStringLiteral("システムを終了します。よろしいですか？")))
        return stopped(QStringLiteral("エラー"), QStringLiteral("データは更新されませんでした。"));
    workstation.write([&] { db::setPcSetting(workstation, db::pc_key::kDbFileFolder, field); });
    return {DataFolderOutcome::Status::Relocated,
            {},
            {},
            db::connection_string::build(displayedDataFolder(workstation, folder) + fileName)};
}

void checkDataDatabase(const QString& connectionString, const QString& workstationVersion)
{
    const std::unique_ptr<db::Connection> data = db::Connection::open(connectionString);
    db::schema::requireKind(*data, db::schema::DatabaseKind::Data);
    const QString version = db::dataVersion(*data);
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
    db::locks::recordLogout(*db::Connection::open(connectionString), userId, now);
}

} // namespace kovra::system_setting
