#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace kovra::db {
class Connection;
}

namespace kovra::admin {

// The surgeons, wards and procedures that the options --surgeon, --ward and --procedure name by
// their keys, as the names that a statistics run and a search filter by.
struct ChosenNames {
    QStringList surgeons;
    QStringList wards;
    QStringList procedures;
};

// Nothing, with `error` naming the keys, when one of them is not registered.
std::optional<ChosenNames> chosenNames(db::Connection& data, const QHash<QString, QString>& options,
                                       QString& error);

} // namespace kovra::admin
