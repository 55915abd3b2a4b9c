#pragma once

#include <QStringList>

class QTextStream;

namespace kovra::db {
class ProgramFolder;
}

namespace kovra::admin {

// The setup and maintenance command `kovra-admin`, working on the program folder that holds it:
//   init                  workstation database, upgrade template and installed data database where missing
//   set-admin-password    the built-in administrator's password, read from standard input
//   demo N [SEED]         N synthetic surgery records with their patients, staff and wards, and invented
//                         (never official) benchmark rows for benchmarks that have none
//   statistics …          the statistics run and its workbook, as the screen "統計解析" makes them
// Returns the exit status: 0 on success, 1 on a failure, 2 on bad arguments (with the usage).
int runCommand(const QStringList& arguments, const db::ProgramFolder& folder, QTextStream& in,
               QTextStream& out, QTextStream& err);

} // namespace kovra::admin
