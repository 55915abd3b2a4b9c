/*
 * Reads and writes M_PREF rows and builds the query behind the patient list. Insert and update
 * both turn the form into column values with row() and return the refusal of the shared insertRow
 * or updateRow unchanged. The entry rules of check_pref are not repeated here, so callers must
 * apply them first.
 */
#include "libs/patient_master/PatientStore.h"

#include "db/Connection.h"
#include "db/Dialect.h"

namespace kovra::patient_master {

namespace {
// Names and values stand in the same order, so a new column needs an entry at the same place in
// both lists.
master::MasterRow row(const PatientForm& form)
{
    return {form.id,
            {QStringLiteral("PREF_NAME"), QStringLiteral("PREF_KANA"), QStringLiteral("BIRTH_YMD"),
             QStringLiteral("SEX_CD")},
            {form.name, form.kana, db::dialect::dateValue(birthDate(form.birth)), form.sex}};
}
} // namespace

std::optional<StoredPatient> readPatient(db::Connection& data, const QString& id)
{
    QSqlQuery query = data.exec(
        QStringLiteral(
            "SELECT PREF_CD, PREF_NAME, PREF_KANA, BIRTH_YMD, SEX_CD FROM M_PREF WHERE PREF_CD = ?"),
        {id});
    if (!query.next())
        return std::nullopt;
    // The positions follow the column order of the SELECT above.
    return StoredPatient{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                         db::dialect::toDate(query.value(3)), query.value(4).toString()};
}

std::optional<QString> sexName(db::Connection& data, const QString& code)
{
    QSqlQuery query = data.exec(QStringLiteral("SELECT * FROM Q_M_SEX WHERE CODE = ?"), {code});
    if (!query.next())
        return std::nullopt;
    // With SELECT * the name is found by position, so it must stay the second column of Q_M_SEX.
    return query.value(1).toString();
}

master::ListQuery patientList(const QList<master::Condition>& conditions, bool sorted)
{
    return {QStringLiteral("Q_M_PREF"), conditions,
            sorted ? QStringList{QStringLiteral("患者ID")} : QStringList{}};
}

master::Refusal insertPatient(db::Connection& data, const PatientForm& form,
                              const master::KeyedMaster& master)
{
    return master::insertRow(data, master, row(form));
}

master::Refusal updatePatient(db::Connection& data, const QString& storedId, const PatientForm& form)
{
    return master::updateRow(data, patientMaster(), storedId, row(form));
}

} // namespace kovra::patient_master
