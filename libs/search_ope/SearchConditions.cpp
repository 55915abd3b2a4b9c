#include "libs/search_ope/SearchConditions.h"

namespace kovra::search_ope {

namespace {

master::Condition oneOf(const QString& column, const QStringList& entries)
{
    QStringList marks;
    QVariantList values;
    for (const QString& entry : entries) {
        marks << QStringLiteral("?");
        values << entry;
    }
    return {column + QStringLiteral(" IN (") + marks.join(u',') + u')', values};
}

master::Condition compared(const QString& column, const QString& comparison, const QString& value)
{
    return {column + u' ' + comparison + QStringLiteral(" ?"), {value}};
}

} // namespace

QStringList splitLabel(const QString& label)
{
    return label.isEmpty() ? QStringList() : label.split(u',');
}

QList<master::Condition> sub_where(const SearchConditions& conditions)
{
    QList<master::Condition> where;
    const auto containsIfFilled = [&where](const QString& column, const QString& text) {
        if (!text.isEmpty())
            where << master::contains(column, text);
    };
    const auto oneOfIfFilled = [&where](const QString& column, const QString& label) {
        if (!label.isEmpty())
            where << oneOf(column, splitLabel(label));
    };

    containsIfFilled(QStringLiteral("PREF_CD"), conditions.prefCd);
    containsIfFilled(QStringLiteral("PREF_NAME"), conditions.prefName);
    containsIfFilled(QStringLiteral("PREF_KANA"), conditions.prefKana);
    if (!conditions.opeDateFrom.isEmpty())
        where << compared(QStringLiteral("OPE_DATE"), QStringLiteral(">="), conditions.opeDateFrom);
    if (!conditions.opeDateTo.isEmpty())
        where << compared(QStringLiteral("OPE_DATE"), QStringLiteral("<="), conditions.opeDateTo);
    containsIfFilled(QStringLiteral("OPE_ID"), conditions.opeId);
    oneOfIfFilled(QStringLiteral("USER_NAME"), conditions.doctors);
    oneOfIfFilled(QStringLiteral("WARD_NAME"), conditions.wards);
    oneOfIfFilled(QStringLiteral("OPE_CD"), conditions.procedures);
    if (conditions.dischargeEmptyOnly)
        where << master::Condition{QStringLiteral("DISCHARGE_DATE = ''"), {}};
    return where;
}

} // namespace kovra::search_ope
