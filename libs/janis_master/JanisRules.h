#pragma once

#include "libs/master/KeyedMaster.h"
#include "libs/master/MasterStore.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

// The JANIS benchmark rows of M_INDEX (INDEX_KIND 2): one per procedure and breakdown, keyed by
// both. No surgery record refers to them.
namespace kovra::janis_master {

// A breakdown of a procedure's benchmark. The one with the empty name stands for the whole
// procedure (the base row).
struct Breakdown {
    QString code;
    QString name; // a null name reads as the empty text
};

// A row as the list and the messages name it: procedure and breakdown.
struct RowKey {
    QString opeCd;
    Breakdown breakdown;
};

// The risk index values that the rates are for, in the order of the entries.
inline constexpr int kRateCount = 4;

// The dialog's entries as chosen and typed.
struct JanisForm {
    QString opeCd;                      // empty: no procedure chosen
    std::optional<Breakdown> breakdown; // none: no breakdown chosen
    QString opeTime;
    std::array<QString, kRateCount> rates; // risk index 0 to 3
};

// Only the selection messages: the rows have keys of two parts and messages of their own.
const master::KeyedMaster& janisMaster();

// The entry checks in their order: the message of the first that fails.
std::optional<QString> check_janis(const JanisForm& form);

// The code of the first breakdown with that name; empty when none has it.
QString breakdownCode(const QList<Breakdown>& breakdowns, const QString& name);

// The key of a list row: its procedure (column 0) and the breakdown named in column 1.
RowKey listedRow(const QStringList& row, const QList<Breakdown>& breakdowns);

// SUM_OPE_CD of a procedure code, null when it has no "-": the first "-"-separated piece that is itself
// one of `procedures` (the summary procedure that "BILI-L" is totalled under is "BILI"), else the
// second piece. A summary code must name a procedure: "L" would drop BILI-L from the BILI line.
QVariant summaryProcedure(const QString& opeCd, const QStringList& procedures);

// How the messages name a row: "［手術手技 {code}] ", then "の内訳［{name}］" for a breakdown row.
QString rowName(const RowKey& key);

// The refusals of adding a row that exists and of changing one that is gone.
QString existsOnAdd(const RowKey& key);
QString goneOnChange(const RowKey& key);

// The delete steps of a listed row: a base row is refused, a breakdown row asked about.
master::Review reviewDelete(const RowKey& key);

} // namespace kovra::janis_master
