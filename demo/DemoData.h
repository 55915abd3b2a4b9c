#pragma once

#include <QDate>
#include <QString>

namespace kovra::db {
class Connection;
}

// Demo data for trying the program out and for measuring it: a small fictitious hospital (wards,
// staff, patients, pathogens, free list choices), invented benchmark rows for its statistics, and
// surgery records with realistic procedures and infections, written into an installed data database.
namespace kovra::demo {

// The password of every demo staff member.
inline const QString kDemoPassword = QStringLiteral("demo");

struct Options {
    int records = 0;
    quint32 seed = 20260401;
    // Operations lie in the three years up to this day; records are saved no later than it.
    QDate today;
};

struct Summary {
    int records = 0;    // surgery records added
    int infections = 0; // of them, records with an infection
    // Demo master rows the records draw on, whether added now or by an earlier run.
    int patients = 0;
    int staff = 0;
    int wards = 0;
    // Invented benchmark rows (M_INDEX) this run added; none where they were stored already.
    int benchmarkRows = 0;
};

// Adds the demo masters that are missing, the invented benchmark rows that are missing, and `records`
// surgery records in one transaction. The same options on the same database give the same surgery
// records. Running it again appends: masters and benchmark rows that exist are kept, record IDs
// continue from the largest serial of each month.
// Throws std::invalid_argument for records < 1 or an invalid day, DbError for a database failure, and
// Failure for settings, code lists or procedures that demo data cannot be built from.
Summary generate(db::Connection& data, const Options& options);

} // namespace kovra::demo
