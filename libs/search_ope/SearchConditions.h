#pragma once

#include "db/Sql.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kovra::search_ope {

// The conditions of the search screen as its fields give them. The three one-of conditions are the
// texts of their labels: entries joined by ",".
struct SearchConditions {
    QString prefCd;
    QString prefName;
    QString prefKana;
    QDate opeDateFrom; // a null date leaves that end open
    QDate opeDateTo;
    QString opeId;
    QString doctors;
    QString wards;
    QString procedures;
    bool dischargeEmptyOnly = true;
};

// A typed operation date condition: an empty field leaves that end open (a null date); anything else
// is read as the surgery record screen reads its dates, and nothing comes back when it is no date.
std::optional<QDate> readConditionDate(const QString& typed);

// The conditions over Q_T_OPE, in the order of the fields; none means every record.
QList<db::sql::Condition> sub_where(const SearchConditions& conditions);

} // namespace kovra::search_ope
