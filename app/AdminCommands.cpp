/*
 * Runs one of three maintenance commands chosen by the first argument and turns its outcome into
 * an exit status: 0 for success, 1 for an exception, 2 for arguments it cannot use. The commands
 * read and write through the caller's streams only. On a new folder init has to run before demo,
 * because demo finds the data database through settings kept in the workstation database that init
 * creates.
 */
#include "app/AdminCommands.h"

#include "db/AdminPassword.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/DemoData.h"
#include "db/ProgramFolder.h"
#include "db/Schema.h"
#include "db/Settings.h"
#include "libs/common/Clock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

namespace kovra::admin {

namespace {

constexpr int kFailure = 1;
constexpr int kBadArguments = 2;

const char* const kUsage = "使い方: kovra-admin init | set-admin-password | demo 件数 [シード]\n";

// The data database that the workstation database names.
QString dataPath(const db::ProgramFolder& folder)
{
    db::Connection workstation(folder.workstationDatabase());
    db::schema::requireKind(workstation, db::schema::DatabaseKind::Workstation);
    // The folder setting is expanded and the file name appended with no separator between them, so
    // the expanded folder has to end with one.
    return folder.expand(db::requirePcSetting(workstation, db::pc_key::kDbFileFolder)) +
           db::requirePcSetting(workstation, db::pc_key::kDbFileName);
}

int init(const db::ProgramFolder& folder, QTextStream& out)
{
    // mkpath makes missing parents too and accepts a folder that already exists, so init can be
    // repeated on the same installation.
    QDir().mkpath(folder.file(QStringLiteral("files")));
    const auto createWhereMissing = [&out](const QString& path, auto&& create) {
        // An empty file is no database yet: it counts as missing.
        if (QFileInfo(path).size() > 0) {
            out << "既存: " << path << "\n";
            return;
        }
        create(path);
        out << "作成: " << path << "\n";
    };
    createWhereMissing(folder.templateDatabase(), [](const QString& path) {
        db::schema::createDataDatabase(path, db::schema::DataContent::Empty);
    });
    createWhereMissing(folder.workstationDatabase(),
                       [](const QString& path) { db::schema::createWorkstationDatabase(path); });
    // This step has to stay after the workstation database: dataPath opens that file and reads the
    // folder and name of the data database from it.
    createWhereMissing(dataPath(folder), [](const QString& path) {
        db::schema::createDataDatabase(path, db::schema::DataContent::Installed);
    });
    return 0;
}

int setAdminPassword(const db::ProgramFolder& folder, QTextStream& in, QTextStream& out, QTextStream& err)
{
    // readLine drops the line end. At the end of the input it gives a null text, which isEmpty
    // catches like an empty line.
    const QString password = in.readLine();
    if (password.isEmpty()) {
        err << "標準入力からパスワードを1行で与えてください（空は不可）。\n";
        return kBadArguments;
    }
    db::admin_password::set(folder, password);
    out << "システム管理者のパスワードを設定しました。\n";
    return 0;
}

int demo(const db::ProgramFolder& folder, const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    bool countOk = false;
    // The command word is still at index 0 here, so the count is at 1 and the seed at 2. Without a
    // count, value(1) is an empty text, the conversion fails and countOk stays false.
    const int records = arguments.value(1).toInt(&countOk);
    // Starts true so that a call without a seed passes the check below and keeps the default seed
    // of Options.
    bool seedOk = true;
    db::demo::Options options;
    if (arguments.size() > 2)
        options.seed = arguments.at(2).toUInt(&seedOk);
    // "demo 50 7" has size 3 and passes; "demo 0" fails on the count, and "demo 50 7 1" on its
    // size of 4.
    if (!countOk || records < 1 || !seedOk || arguments.size() > 3) {
        err << "件数は1以上の整数、シードは0以上の整数で指定してください。\n" << kUsage;
        return kBadArguments;
    }
    options.records = records;
    options.today = common::today();
    db::Connection data(dataPath(folder));
    db::schema::requireKind(data, db::schema::DatabaseKind::Data);
    QElapsedTimer timer;
    timer.start();
    const db::demo::Summary summary = db::demo::generate(data, options);
    out << "手術 " << summary.records << " 件（うち感染 " << summary.infections << " 件）を作成しました（"
        << timer.elapsed() << " ms）。デモ用マスタ: 患者 " << summary.patients << " 名、職員 "
        << summary.staff << " 名、病棟 " << summary.wards << "。\n";
    return 0;
}

} // namespace

int runCommand(const QStringList& arguments, const db::ProgramFolder& folder, QTextStream& in,
               QTextStream& out, QTextStream& err)
{
    const QString command = arguments.value(0);
    try {
        // The size counts the command word, so "init x" has size 2, matches no branch and ends at
        // the usage below. demo checks its own arguments.
        if (command == QStringLiteral("init") && arguments.size() == 1)
            return init(folder, out);
        if (command == QStringLiteral("set-admin-password") && arguments.size() == 1)
            return setAdminPassword(folder, in, out, err);
        if (command == QStringLiteral("demo"))
            return demo(folder, arguments, out, err);
    } catch (const db::DbError& error) {
        err << "エラー: " << error.message() << "\n";
        return kFailure;
    } catch (const std::exception& error) {
        err << "エラー: " << error.what() << "\n";
        return kFailure;
    }
    err << kUsage;
    return kBadArguments;
}

} // namespace kovra::admin
