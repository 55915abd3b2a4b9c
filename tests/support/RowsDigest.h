#pragma once

#include <QByteArray>
#include <QString>

namespace kovra::db {
class Connection;
}

namespace kovra::test {

// Every value of every row that `select` returns, in its order, as one digest: two digests are equal
// exactly when the rows are.
QByteArray rowsDigest(db::Connection& data, const QString& select);

} // namespace kovra::test
