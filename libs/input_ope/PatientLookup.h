#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace kovra::db {
class Connection;
}

// The patient as the surgery record screen shows it after "選択".
namespace kovra::input_ope {

struct PatientShown {
    QString name;
    QString kana;
    QDate birthDate;
    QString sexName; // CODE_NAME of the patient's sex in its M_CODE list; empty when the code is not there
};

// The M_PREF row with this patient ID; nothing when there is none.
std::optional<PatientShown> findPatient(db::Connection& data, const QString& prefCd);

// Whole years from birth to operation, counted as days ÷ 365.25 rounded down; negative when the
// operation date lies before the birth date.
int ageAtOperation(const QDate& birth, const QDate& operation);

} // namespace kovra::input_ope
