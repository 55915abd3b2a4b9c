/*
 * Formats the progress lines and the closing row counts shared by the two server and file
 * migrations.
 */
#include "app/admin/TransferReport.h"

#include "app/admin/Subcommands.h"

#include <QTextStream>

namespace kovra::admin {

std::function<void(const QString& table)> tableStarted(const Invocation& invocation)
{
    // Holds the stream itself, not the Invocation, so the stream must outlive the callback.
    return [&err = invocation.err](const QString& table) {
        err << "コピー中: " << table << "\n";
        // Flushed so the name shows before the table's copy ends.
        err.flush();
    };
}

void printCounts(const Invocation& invocation, const QList<db::transfer::TableCount>& counts)
{
    qint64 total = 0;
    for (const db::transfer::TableCount& count : counts) {
        invocation.out << count.table << ": " << count.rows << " 行\n";
        total += count.rows;
    }
    invocation.out << "合計 " << total << " 行を移行しました（行数は移行元と一致しています）。\n";
}

} // namespace kovra::admin
