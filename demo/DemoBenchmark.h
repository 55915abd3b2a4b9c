#pragma once

#include "demo/Procedures.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace kovra::db {
class Connection;
}

namespace kovra::demo {

// What the invented benchmark rows are, wherever they are named: never official figures.
inline const QString kInventedBenchmarkSource = QStringLiteral("デモ用の架空の値（公式値ではありません）");

// Adds invented benchmark rows (M_INDEX) for the demo procedures, so that the statistics can be tried
// on demo data. Their T-times and rates are derived from how the demo draws operations; they are no
// benchmark anybody published. ORVEN, NHSN and JANIS get a base row per procedure, ORVEN with the
// rate of an endoscopic operation where the demo operates endoscopically; JANIS also gets breakdown
// rows with and without endoscope for a few procedures, and with and without stoma for one; one
// summary procedure (M_OPE code not open for entry) totals the procedures whose codes it prefixes
// before "-". Rows whose key is stored already, the hospital's own or an earlier run's, stay as they
// are. Each benchmark that gets rows has them recorded as a load from kInventedBenchmarkSource at
// `at`, so that the statistics workbook names them for what they are. Returns the number of rows added.
int addInventedBenchmarks(db::Connection& data, const std::vector<Procedure>& procedures,
                          const QDateTime& at);

} // namespace kovra::demo
