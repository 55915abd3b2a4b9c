#pragma once

#include "libs/master/ListQuery.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kovra::search_ope {

// The conditions of the search screen as the fields hold them. The three one-of conditions are the
// texts of their labels: entries joined by ",".
struct SearchConditions {
    QString prefCd;
    QString prefName;
    QString prefKana;
    QString opeDateFrom; // "yyyy/mm/dd" as typed; compared as text
    QString opeDateTo;
    QString opeId;
    QString doctors;
    QString wards;
    QString procedures;
    bool dischargeEmptyOnly = true;

    bool operator==(const SearchConditions&) const = default;
};

// The entries of a condition label; none for the empty label.
QStringList splitLabel(const QString& label);

// The conditions over Q_T_OPE, in the order of the fields; none means every record.
QList<master::Condition> sub_where(const SearchConditions& conditions);

} // namespace kovra::search_ope
