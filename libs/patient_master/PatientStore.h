#pragma once

#include "libs/master/ListQuery.h"
#include "libs/master/MasterStore.h"
#include "libs/patient_master/PatientRules.h"

#include <optional>

namespace kovra::db {
class Connection;
}

namespace kovra::patient_master {

// A stored M_PREF row; the birth date is invalid when none is stored.
struct StoredPatient {
    QString id;
    QString name;
    QString kana;
    QDate birth;
    QString sex;
};

std::optional<StoredPatient> readPatient(db::Connection& data, const QString& id);
// The name of a sex code in Q_M_SEX; nothing when the list does not know the code.
std::optional<QString> sexName(db::Connection& data, const QString& code);

// The list: Q_M_PREF with the search conditions; `sorted` by patient ID, else in the view's order.
master::ListQuery patientList(const QList<master::Condition>& conditions, bool sorted);

// `master` gives the wording of a refusal: the master screen's or the surgery record screen's.
master::Refusal insertPatient(db::Connection& data, const PatientForm& form,
                              const master::KeyedMaster& master = patientMaster());
// Writes every column of the stored row, the ID included; a changed ID moves the surgery records along.
master::Refusal updatePatient(db::Connection& data, const QString& storedId, const PatientForm& form);

} // namespace kovra::patient_master
