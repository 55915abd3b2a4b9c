/*
 * Opens the add dialog and turns an exception from constructing or presenting it into a shown
 * message and a null result, which callers must expect.
 */
#include "libs/patient_master/PatientAddOpening.h"

#include "libs/common/Screen.h"
#include "libs/patient_master/PatientAddDialog.h"

#include <exception>

namespace kovra::patient_master {

PatientAddDialog* call_pref_insupd_3(QWidget* owner, const common::ScreenParams& params)
{
    try {
        auto* dialog = new PatientAddDialog(owner, params);
        dialog->present();
        return dialog;
    } catch (...) {
        common::showFailure(common::describeFailure(std::current_exception()));
        return nullptr;
    }
}

} // namespace kovra::patient_master
