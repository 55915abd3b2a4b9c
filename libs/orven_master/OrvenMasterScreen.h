#pragma once

#include "base/ProgramFolder.h"
#include "libs/master/MasterScreen.h"

namespace kovra::orven_master {

// "指標マスタ(ORVEN)保守": the ORVEN base row of every procedure, replaced whole from an index file
// ("指標一括取込") and corrected one by one ("訂正"); rows are neither added nor deleted.
class OrvenMasterScreen : public master::MasterScreen {
    Q_OBJECT

public:
    explicit OrvenMasterScreen(const common::ScreenParams& params);
    // `folder` holds the workstation database, whose backup folder takes the safety copy of a data
    // database on a server.
    OrvenMasterScreen(const common::ScreenParams& params, const db::ProgramFolder& folder);

    void sub_search() override;
    // The bulk import: file, question, load, message.
    void sub_csv_imp();
    // Opens the dialog of the selected row (changing is the only mode).
    void call_ward_insupd(master::DialogMode mode);
    // The dialog's save: checks, question, update of the T-time and rates. Whatever the answer, the
    // list reloads and the dialog closes.
    void sub_check(master::MasterDialog& dialog);

    void sub_insert_update(master::MasterDialog& dialog) override { sub_check(dialog); }

protected:
    void openDialog(master::DialogMode mode) override { call_ward_insupd(mode); }
    QString inUseName() const override { return QStringLiteral("ORVENマスタ保守"); }
    QString selectedGone() const override;

private:
    db::ProgramFolder m_folder;
};

// Opens the screen with the parameters the menu hands over.
OrvenMasterScreen* main(const common::ScreenParams& params);

} // namespace kovra::orven_master
