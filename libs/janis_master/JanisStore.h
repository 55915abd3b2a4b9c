#pragma once

#include "libs/janis_master/JanisRules.h"
#include "libs/master/ListQuery.h"

#include <QStringList>

namespace kovra::db {
class Connection;
}

namespace kovra::janis_master {

// A stored row as the dialog shows it.
struct StoredJanis {
    QString opeCd;
    QVariant opeTime;
    std::array<QVariant, kRateCount> rates; // risk index 0 to 3
};

// The choices of the dialog, read each time it opens: procedure codes and breakdowns in display order.
QStringList get_ope(db::Connection& data);
QList<Breakdown> get_detail(db::Connection& data);

// The list: Q_M_JANIS in its own order.
master::ListQuery janisList();

std::optional<StoredJanis> readJanis(db::Connection& data, const RowKey& key);

// The steps before the question of adding a row and of changing the stored one.
master::Review reviewAdd(db::Connection& data, const RowKey& key);
master::Review reviewChange(db::Connection& data, const RowKey& stored);

// Each write checks again inside its transaction and commits.
master::Refusal insertJanis(db::Connection& data, const JanisForm& form);
master::Refusal updateJanis(db::Connection& data, const RowKey& stored, const JanisForm& form);
void deleteJanis(db::Connection& data, const RowKey& key);

} // namespace kovra::janis_master
