/*
 * Looks up the first argument in a table of subcommands, runs the function found there and maps
 * its outcome to an exit status. The same table supplies the usage text, so a subcommand is added
 * by one row. A function reports bad arguments by returning kBadArguments and leaves the printing
 * of its usage to runCommand; other failures may come back as a status or as an exception.
 */
#include "app/admin/AdminCommands.h"

#include "app/admin/Subcommands.h"

#include <QTextStream>
#include <exception>
#include <span>

namespace kovra::admin {

namespace {

// A subcommand: its name, its function and its usage after "kovra-admin ", with any note on what it
// does on the lines after.
struct Subcommand {
    const char* name;
    int (*run)(const Invocation&);
    // Lines are separated by "\n", with none at the end: a trailing one would yield an empty last
    // line, which writeUsage would print as another "kovra-admin " line. Continuation lines begin
    // with a space and notes with "（", which is how writeUsage tells them from a command line.
    const char* usage;
};

// The order of the rows is the order of the full usage listing. Names are compared exactly, so
// each must be unique; the first match wins.
constexpr Subcommand kSubcommands[] = {
    {"init", init, "init"},
    {"set-admin-password", setAdminPassword, "set-admin-password"},
    {"demo", demo,
     "demo 件数 [シード]\n"
     "（demo "
     "は、指標マスタ（M_INDEX）に行が一つも無い指標にだけ、デモ用の架空の指標値（公式値ではありません）"
     "も入れます）"},
    {"statistics", statistics,
     "statistics --benchmark ORVEN|NHSN|JANIS --mode index|surgeon\n"
     "    --from 年/月/日 --to 年/月/日 [--surgeon 職員ID,…] [--ward 病棟コード,…]\n"
     "    [--procedure 手術手技コード,…] --out ファイル.xlsx"},
    {"report", report,
     "report --target JANIS|ORVEN [--layout V301|V300] --from 年/月/日 --to 年/月/日\n"
     "    --out ファイル.txt [--force] [--errors エラー一覧.csv]"},
    {"import", import, "import --kind 0|1|2|3|4 ファイル.csv --backup-folder 退避先フォルダ"},
    {"backup", backup, "backup 退避先フォルダ"},
    {"restore", restore, "restore 復元元ファイル.dmp --backup-folder 事前退避先フォルダ"},
    {"migrate-v3", migrateV3,
     "migrate-v3 旧データファイル.mdb\n"
     "（migrate-v3 は、データベースをその隣に退避してから、Ver3の設定・コード・マスタを取り込み、"
     "手術データを置き換えます）"},
    {"migrate-access", migrateAccess,
     "migrate-access データファイル.accdb|.mdb [--replace]\n"
     "（migrate-access は、このシステムのデータベースを Access に置いていた病院のデータを、退避してから"
     "一括で取り込みます。手術データがあるときは --replace で置き換えます）"},
    {"load-benchmark", loadBenchmark,
     "load-benchmark --kind ORVEN|NHSN|JANIS 指標ファイル.csv --source 出典 [--version 版]\n"
     "（load-benchmark は、その指標の指標マスタ（M_INDEX）を公式の指標表ファイルの内容で置き換え、出典と版を"
     "記録します）"},
    {"list-output", listOutput,
     "list-output --kind list|patients|worksheet-patient|worksheet-ward ファイル.xlsx\n"
     "    [--from 年/月/日] [--to 年/月/日] [--patient 患者ID] [--record-id 管理ID] [--surgeon 職員ID,…]\n"
     "    [--ward 病棟コード,…] [--procedure 手術手技コード,…] [--in-hospital]\n"
     "（list-output は、手術情報検索の条件に該当する全件から、一覧・患者データ・ワークシートを出力します）"},
    {"data-database", dataDatabase,
     "data-database [データベースファイル|接続文字列]\n"
     "（data-database は、この端末が使うデータベースを表示します。ファイルまたはサーバーの接続文字列"
     "（DRIVER={PostgreSQL};SERVER=…;PORT=…;DATABASE=…;UID=…;）を指定すると、確認してから切り替えます）"},
    {"migrate-to-server", migrateToServer,
     "migrate-to-server データベースファイル 接続文字列\n"
     "（migrate-to-server は、データベースファイルの全データを、サーバー上の空のデータベースに一括で"
     "移します。パスワードは ~/.pgpass に書いてください）"},
    {"migrate-to-file", migrateToFile,
     "migrate-to-file 接続文字列 新しいデータベースファイル\n"
     "（migrate-to-file は、サーバー上のデータベースの全データを新しいデータベースファイルに移します）"},
};

// The usage of the subcommands, each from its "kovra-admin" line on, indented under "使い方: ".
void writeUsage(QTextStream& err, std::span<const Subcommand> subcommands)
{
    // Eight columns, the width of "使い方: " on a terminal: three double-width characters, a colon
    // and a space.
    const QString indent(QStringLiteral("        "));
    QString text;
    for (const Subcommand& subcommand : subcommands) {
        for (const QString& line : QString::fromUtf8(subcommand.usage).split(u'\n')) {
            // The text is empty just once, before the first line of the first subcommand, so the
            // heading appears once even when the whole table is listed.
            text += text.isEmpty() ? QStringLiteral("使い方: ") : indent;
            // "init" becomes "kovra-admin init", while the "    --from …" line of statistics and
            // the "（demo は…" note keep their text and get only the indent.
            text += (line.startsWith(u' ') || line.startsWith(u'（') ? line
                                                                     : QStringLiteral("kovra-admin ") + line);
            text += u'\n';
        }
    }
    err << text;
}
} // namespace

int runCommand(const QStringList& arguments, const db::ProgramFolder& folder, QTextStream& in,
               QTextStream& out, QTextStream& err)
{
    for (const Subcommand& subcommand : kSubcommands) {
        // Without arguments value(0) is an empty text, which equals none of the names, so the loop
        // ends and the full usage follows.
        if (arguments.value(0) != QLatin1String(subcommand.name))
            continue;
        int status = kFailure;
        try {
            // mid(1) removes the subcommand's name, so the functions find their own first argument
            // at index 0.
            status = subcommand.run({folder, arguments.mid(1), in, out, err});
        } catch (const std::exception& error) {
            // Every failure of ours derives from std::exception and carries the text to show.
            err << "エラー: " << QString::fromUtf8(error.what()) << "\n";
            return kFailure;
        }
        // Only this subcommand's usage is shown, as a span of one row. It comes after whatever
        // message the function itself wrote to the error stream.
        if (status == kBadArguments)
            writeUsage(err, {&subcommand, 1});
        return status;
    }
    writeUsage(err, kSubcommands);
    return kBadArguments;
}

} // namespace kovra::admin
