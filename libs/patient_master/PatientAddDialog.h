#pragma once

#include "libs/common/ScreenParams.h"
#include "libs/patient_master/PatientDialog.h"

#include <memory>

namespace kovra::patient_master {

// The patient dialog as the surgery record screen's "患者追加" opens it: a modal child of that
// screen, adding one patient on a connection of its own that closes with the dialog. A failure ends
// the dialog only; the surgery record screen stays open.
class PatientAddDialog : public PatientDialog {
    Q_OBJECT

public:
    PatientAddDialog(QWidget* owner, const common::ScreenParams& params);
    ~PatientAddDialog() override;

    // The save action: checks, refuses an existing ID, asks, inserts and closes.
    void sub_new_insert();

    master::Refusal save(db::Connection& connection) const override;

private:
    void closeConnection();

    std::unique_ptr<db::Connection> m_data;
};

} // namespace kovra::patient_master
