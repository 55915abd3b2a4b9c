#pragma once

#include "libs/master/CodeLength.h"
#include "libs/master/KeyedMaster.h"

#include <QDate>
#include <QString>
#include <optional>

namespace kovra::patient_master {

inline const QString kMale = QStringLiteral("M");
inline const QString kFemale = QStringLiteral("F");

// The entries of the patient dialog as typed; `sex` is "M", "F" or empty when none is chosen.
struct PatientForm {
    QString id;
    QString name;
    QString kana;
    QString birth;
    QString sex;
};

// M_PREF, referred to by T_OPE.PREF_CD.
const master::KeyedMaster& patientMaster();
// The same master as the surgery record screen's "患者追加" words an existing ID.
const master::KeyedMaster& patientFromSurgery();

// The entry checks in their order: the message of the first that fails. A birth date may not lie
// after `today`.
std::optional<QString> check_pref(const PatientForm& form, const master::CodeLength& idLength,
                                  const QDate& today);

// A date written year/month/day: four-digit year, month and day of one or two digits, "/" between;
// invalid otherwise.
QDate birthDate(const QString& text);

} // namespace kovra::patient_master
