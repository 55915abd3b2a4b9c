/*
 * Turns query results into a digest or readable lines, both in the order the statement yields, so
 * callers fix it with ORDER BY.
 */
#include "support/RowsDigest.h"

#include "db/Connection.h"

#include <QCryptographicHash>
#include <QSqlRecord>

namespace kovra::test {

QByteArray rowsDigest(db::Connection& data, const QString& select)
{
    QSqlQuery query = data.exec(select);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (query.next()) {
        // The closing 0x1f keeps "ab","c" apart from "a","bc", and the null marker keeps NULL
        // apart from empty text.
        for (int i = 0; i < query.record().count(); ++i)
            hash.addData(
                (query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString()).toUtf8() +
                '\x1f');
    }
    return hash.result();
}

QStringList rowsOf(db::Connection& data, const QString& select)
{
    QSqlQuery query = data.exec(select);
    QStringList rows;
    while (query.next()) {
        QStringList values;
        // The values 1, NULL and empty text give "1|NULL|".
        for (int i = 0; i < query.record().count(); ++i)
            values << (query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
        rows << values.join(u'|');
    }
    return rows;
}

} // namespace kovra::test
