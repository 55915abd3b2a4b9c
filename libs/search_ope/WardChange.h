#pragma once

#include <QList>
#include <QString>

namespace kovra::db {
class Connection;
}

namespace kovra::search_ope {

// The bulk ward change: WARD_CD of every listed record becomes `wardCd`, in one commit. Nothing else
// of the records changes, and record locks are not consulted.
void sub_UPD_WARD(db::Connection& data, const QList<qint64>& opeNos, const QString& wardCd);

} // namespace kovra::search_ope
