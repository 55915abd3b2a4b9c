#pragma once

#include "libs/master/ListQuery.h"
#include "libs/master/MasterStore.h"
#include "libs/ward_master/WardRules.h"

#include <optional>

namespace kovra::db {
class Connection;
}

namespace kovra::ward_master {

// A stored M_WARD row.
struct StoredWard {
    QString code;
    QString name;
    bool target = false;
    QString order;
};

std::optional<StoredWard> readWard(db::Connection& data, const QString& code);

// The list: Q_M_WARD sorted by display order, then code.
master::ListQuery wardList();

master::Refusal insertWard(db::Connection& data, const WardForm& form);
// Writes every column of the stored row, the code included; a changed code moves the surgery records along.
master::Refusal updateWard(db::Connection& data, const QString& storedCode, const WardForm& form);

} // namespace kovra::ward_master
