/*
 * Writes the new ward code record by record inside a single write; an empty list runs no UPDATE.
 */
#include "libs/search_ope/WardChange.h"

#include "db/Connection.h"

namespace kovra::search_ope {

void sub_UPD_WARD(db::Connection& data, const QList<qint64>& opeNos, const QString& wardCd)
{
    data.write([&] {
        for (const qint64 opeNo : opeNos)
            data.exec(QStringLiteral("UPDATE T_OPE SET WARD_CD = ? WHERE OPE_NO = ?"), {wardCd, opeNo});
    });
}

} // namespace kovra::search_ope
