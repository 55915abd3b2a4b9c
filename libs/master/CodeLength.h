#pragma once

#include <QString>

namespace kovra::db {
class Connection;
}

namespace kovra::master {

// The number of characters of a staff or patient ID, from the hospital settings.
struct CodeLength {
    int length = 0;
    QString stored; // as stored: messages name the setting's own text
};

// Reads the setting at every save; a missing or non-numeric value is a failure (DbError).
CodeLength readCodeLength(db::Connection& data, const QString& key);

} // namespace kovra::master
