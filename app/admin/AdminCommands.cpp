#include "app/admin/AdminCommands.h"

#include "app/admin/Subcommands.h"

#include <QTextStream>
#include <exception>

namespace kovra::admin {

namespace {

struct Subcommand {
    const char* name;
    int (*run)(const Invocation&);
};

constexpr Subcommand kSubcommands[] = {
    {"init", init},
    {"set-admin-password", setAdminPassword},
    {"demo", demo},
    {"statistics", statistics},
    {"report", report},
    {"import", import},
    {"backup", backup},
    {"restore", restore},
    {"migrate-v3", migrateV3},
    {"migrate-access", migrateAccess},
    {"load-benchmark", loadBenchmark},
    {"list-output", listOutput},
};

const char* const kUsage =
    "使い方: kovra-admin init | set-admin-password | demo 件数 [シード]\n"
    "        （demo "
    "は、指標マスタ（M_"
    "INDEX）に行が一つも無い指標にだけ、デモ用の架空の指標値（公式値ではありません）も入れます）\n"
    "        kovra-admin statistics --benchmark ORVEN|NHSN|JANIS --mode index|surgeon\n"
    "            --from 年/月/日 --to 年/月/日 [--surgeon 職員ID,…] [--ward 病棟コード,…]\n"
    "            [--procedure 手術手技コード,…] --out ファイル.xlsx\n"
    "        kovra-admin report --target JANIS|ORVEN [--layout V301|V300] --from 年/月/日 --to 年/月/日\n"
    "            --out ファイル.txt [--force] [--errors エラー一覧.csv]\n"
    "        kovra-admin import --kind 0|1|2|3|4 ファイル.csv --backup-folder 退避先フォルダ\n"
    "        kovra-admin backup 退避先フォルダ\n"
    "        kovra-admin restore 復元元ファイル.dmp --backup-folder 事前退避先フォルダ\n"
    "        kovra-admin migrate-v3 旧データファイル.mdb\n"
    "        （migrate-v3 "
    "は、データベースをその隣に退避してから、Ver3の設定・コード・マスタを取り込み、手術データを置き換えます）"
    "\n"
    "        kovra-admin migrate-access データファイル.accdb|.mdb [--replace]\n"
    "        （migrate-access は、このシステムのデータベースを Access "
    "に置いていた病院のデータを、退避してから一括で取り込みます。手術データがあるときは --replace "
    "で置き換えます）\n"
    "        kovra-admin load-benchmark --kind ORVEN|NHSN|JANIS 指標ファイル.csv --source 出典 [--version "
    "版]\n"
    "        （load-benchmark "
    "は、その指標の指標マスタ（M_INDEX）を公式の指標表ファイルの内容で置き換え、出典と版を記録します）\n"
    "        kovra-admin list-output --kind list|patients|worksheet-patient|worksheet-ward ファイル.xlsx\n"
    "            [--from 年/月/日] [--to 年/月/日] [--patient 患者ID] [--record-id 管理ID] [--surgeon "
    "職員ID,…]\n"
    "            [--ward 病棟コード,…] [--procedure 手術手技コード,…] [--in-hospital]\n"
    "        （list-output "
    "は、手術情報検索の条件に該当する全件から、一覧・患者データ・ワークシートを出力します）\n";

} // namespace

int runCommand(const QStringList& arguments, const db::ProgramFolder& folder, QTextStream& in,
               QTextStream& out, QTextStream& err)
{
    for (const Subcommand& subcommand : kSubcommands) {
        if (arguments.value(0) != QLatin1String(subcommand.name))
            continue;
        int status = kFailure;
        try {
            status = subcommand.run({folder, arguments.mid(1), in, out, err});
        } catch (const std::exception& error) {
            // Every failure of ours derives from std::exception and carries the text to show.
            err << "エラー: " << QString::fromUtf8(error.what()) << "\n";
            return kFailure;
        }
        if (status == kBadArguments)
            err << kUsage;
        return status;
    }
    err << kUsage;
    return kBadArguments;
}

} // namespace kovra::admin
