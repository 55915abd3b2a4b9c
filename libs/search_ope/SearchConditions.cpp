#include "libs/search_ope/SearchConditions.h"

#include "db/Dialect.h"
#include "libs/common/FormDate.h"
#include "libs/common/PickerMarks.h"

namespace kovra::search_ope {

namespace {

// On the stored date, so that the range is a search along the list index.
db::sql::Condition comparedDate(const QString& comparison, const QDate& date)
{
    return {QStringLiteral("OPE_DATE_KEY ") + comparison + QStringLiteral(" ?"),
            {db::dialect::dateValue(date)}};
}

// Patient name and kana are looked up in the patient master first, so that a search by name reads
// only the records of the patients found. A record without a patient row has the empty name in
// Q_T_OPE, which contains no typed text, so the result is the same.
db::sql::Condition patientContains(const QString& column, const QString& text)
{
    const db::sql::Condition inner = db::sql::contains(column, text);
    return {QStringLiteral("PREF_CD IN (SELECT PREF_CD FROM M_PREF WHERE ") + inner.sql + u')', inner.values};
}

} // namespace

std::optional<QDate> readConditionDate(const QString& typed)
{
    if (typed.isEmpty())
        return QDate();
    const QDate date = common::parseFormDate(typed);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QList<db::sql::Condition> sub_where(const SearchConditions& conditions)
{
    QList<db::sql::Condition> where;
    const auto containsIfFilled = [&where](const QString& column, const QString& text) {
        if (!text.isEmpty())
            where << db::sql::contains(column, text);
    };
    const auto oneOfIfFilled = [&where](const QString& column, const QString& label) {
        if (!label.isEmpty())
            where << db::sql::oneOf(column, common::splitLabel(label));
    };

    containsIfFilled(QStringLiteral("PREF_CD"), conditions.prefCd);
    if (!conditions.prefName.isEmpty())
        where << patientContains(QStringLiteral("PREF_NAME"), conditions.prefName);
    if (!conditions.prefKana.isEmpty())
        where << patientContains(QStringLiteral("PREF_KANA"), conditions.prefKana);
    if (conditions.opeDateFrom.isValid())
        where << comparedDate(QStringLiteral(">="), conditions.opeDateFrom);
    if (conditions.opeDateTo.isValid())
        where << comparedDate(QStringLiteral("<="), conditions.opeDateTo);
    containsIfFilled(QStringLiteral("OPE_ID"), conditions.opeId);
    oneOfIfFilled(QStringLiteral("USER_NAME"), conditions.doctors);
    oneOfIfFilled(QStringLiteral("WARD_NAME"), conditions.wards);
    oneOfIfFilled(QStringLiteral("OPE_CD"), conditions.procedures);
    // An empty discharge date is stored as null; asked this way, IX_T_OPE_SEARCH_IN_HOSPITAL serves it.
    if (conditions.dischargeEmptyOnly)
        where << db::sql::Condition{QStringLiteral("DISCHARGE_DATE_KEY IS NULL"), {}};
    return where;
}

} // namespace kovra::search_ope
