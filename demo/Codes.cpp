/*
 * Loads the entries of one M_CODE list that are not stopped into memory, sorted by ORDER_NO and,
 * where that ties, by CODE. Lookups then scan this copy without another query.
 */
#include "demo/Codes.h"

#include "base/Failure.h"
#include "db/Connection.h"

#include <QSqlQuery>

namespace kovra::demo {

CodeList readCodes(db::Connection& data, db::CodeKind kind)
{
    QSqlQuery query =
        data.exec(QStringLiteral("SELECT CODE, POINT, BUNRUI_CODE FROM M_CODE WHERE KBN_CD = ? AND "
                                 "STOP_FLG = ? ORDER BY ORDER_NO, CODE"),
                  {db::kbnCd(kind), false});
    CodeList codes;
    while (query.next())
        codes.push_back({query.value(0).toString(), query.value(1).toInt(), query.value(2).toString()});
    return codes;
}

CodeList requireCodes(db::Connection& data, db::CodeKind kind)
{
    CodeList codes = readCodes(data, kind);
    if (codes.empty())
        throw Failure(QStringLiteral("コード区分 %1 に使用中のコードがありません。").arg(db::kbnCd(kind)));
    return codes;
}

// The result points into `codes`, so it holds only while that list lives and is not changed.
const Code* findCode(const CodeList& codes, const QString& code)
{
    for (const Code& entry : codes)
        if (entry.code.toString() == code)
            return &entry;
    return nullptr;
}

} // namespace kovra::demo
