#pragma once

#include <QString>
#include <QStringView>
#include <vector>

// The columns of T_OPE, the surgery records, in their stored order: what the record store, the
// demo data, the upgrade, imports and report files write and read.
namespace kovra::db {

// How a column of T_OPE holds its value.
enum class ColumnKind {
    Integer,
    Text,     // an empty value is the empty text, never null
    Check,    // a free check item: ope_columns::kChecked or ope_columns::kUnchecked
    Date,     // an empty value is null
    DateTime, // an empty value is null
};

struct OpeColumn {
    QString name;
    ColumnKind kind;
    int length = 0; // the characters a Text or Check column holds; 0 for the others
};

namespace ope_columns {

// The values of a free check item.
inline const QString kChecked = QStringLiteral("True");
inline const QString kUnchecked = QStringLiteral("False");

// Every column in stored order, the record number OPE_NO first.
const std::vector<OpeColumn>& all();

// The column of that name; throws std::logic_error for a name that is not a column of T_OPE.
const OpeColumn& named(QStringView name);

// The value of an empty column as statement text: '' for Text, 'False' for Check, NULL otherwise.
QString emptyLiteral(const OpeColumn& column);

} // namespace ope_columns
} // namespace kovra::db
