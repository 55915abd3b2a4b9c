/*
 * Feeds the patient list screen: opening and searching each build a query with patientList and
 * pass it to loadList, while adding and changing go through a PatientDialog. main constructs the
 * screen first and then opens it.
 */
#include "libs/patient_master/PatientMasterScreen.h"

#include "libs/common/ScreenCatalog.h"
#include "libs/master/SearchArea.h"
#include "libs/patient_master/PatientDialog.h"
#include "libs/patient_master/PatientStore.h"

namespace kovra::patient_master {

PatientMasterScreen::PatientMasterScreen(const common::ScreenParams& params)
    : MasterScreen(params, common::ScreenId::PatientMaster, patientMaster())
{
    // The two texts of a pair are not interchangeable: the third has half-width ｶﾅ in one and
    // full-width カナ in the other.
    m_search = new master::SearchArea({{QStringLiteral("患者ID"), QStringLiteral("患者ID")},
                                       {QStringLiteral("患者名"), QStringLiteral("患者名")},
                                       {QStringLiteral("患者ｶﾅ"), QStringLiteral("患者カナ")}},
                                      2, this);
    addSearchArea(m_search);
}

void PatientMasterScreen::loadInitialList()
{
    loadList(patientList({}, false));
}

void PatientMasterScreen::sub_search()
{
    loadList(patientList(m_search->conditions(), true));
}

void PatientMasterScreen::call_pref_insupd(master::DialogMode mode)
{
    // A new dialog for each call, so no entries carry over from an earlier one.
    showDialog(std::make_unique<PatientDialog>(this, params().position), mode);
}

PatientMasterScreen* main(const common::ScreenParams& params)
{
    auto* screen = new PatientMasterScreen(params);
    screen->open();
    return screen;
}

} // namespace kovra::patient_master
