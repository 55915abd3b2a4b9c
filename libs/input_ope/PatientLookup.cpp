/*
 * Fetches one patient with a single query and works out an age from two dates.
 */
#include "libs/input_ope/PatientLookup.h"

#include "db/CodeKinds.h"
#include "db/Connection.h"
#include "db/Dialect.h"

#include <QSqlQuery>
#include <cmath>

namespace kovra::input_ope {

std::optional<PatientShown> findPatient(db::Connection& data, const QString& prefCd)
{
    // The sex code is joined from the left, so a patient whose code is not in the list is still
    // found.
    QSqlQuery query =
        data.exec(QStringLiteral("SELECT p.PREF_NAME, p.PREF_KANA, p.BIRTH_YMD, c.CODE_NAME FROM M_PREF p "
                                 "LEFT JOIN M_CODE c ON c.KBN_CD = ? AND c.CODE = p.SEX_CD "
                                 "WHERE p.PREF_CD = ?"),
                  {db::kbnCd(db::CodeKind::Sex), prefCd});
    if (!query.next())
        return std::nullopt;
    return PatientShown{.name = query.value(0).toString(),
                        .kana = query.value(1).toString(),
                        .birthDate = db::dialect::toDate(query.value(2)),
                        .sexName = query.value(3).toString()};
}

int ageAtOperation(const QDate& birth, const QDate& operation)
{
    // 7305 days make exactly 20, 7304 make 19. The floor matters below zero: one day before birth
    // gives -1, where a plain cast would give 0.
    return int(std::floor(double(birth.daysTo(operation)) / 365.25));
}

} // namespace kovra::input_ope
