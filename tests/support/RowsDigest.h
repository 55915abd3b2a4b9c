#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kovra::db {
class Connection;
}

namespace kovra::test {

// Every value of every row that `select` returns, in its order, as one digest: two digests are equal
// exactly when the rows are.
QByteArray rowsDigest(db::Connection& data, const QString& select);
// The rows of a statement, values joined by "|", NULL for no value.
QStringList rowsOf(db::Connection& data, const QString& select);

} // namespace kovra::test
