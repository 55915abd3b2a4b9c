#pragma once

class QWidget;

namespace kovra::common {
struct ScreenParams;
}

namespace kovra::patient_master {

class PatientAddDialog;

// "患者追加" of the surgery record screen: opens the patient add dialog as a modal child of `owner`,
// at `params.position`, on the data database of `params.connectionString`. Nothing opens when that
// database cannot be opened; the failure is shown and the owner stays as it was.
PatientAddDialog* call_pref_insupd_3(QWidget* owner, const common::ScreenParams& params);

} // namespace kovra::patient_master
