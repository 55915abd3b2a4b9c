#pragma once

#include "libs/list_maintenance/ListStore.h"
#include "libs/master/MasterScreen.h"

namespace kovra::list_maintenance {

// "任意リスト項目保守": every choice of the six free lists, no search area. A choice is keyed by its
// list's kind with its code, and named in messages by its category and item.
class ListMaintenanceScreen : public master::MasterScreen {
    Q_OBJECT

public:
    explicit ListMaintenanceScreen(const common::ScreenParams& params);

    void sub_search() override;
    // Adds a choice or changes the selected one.
    void call_kmk_insupd(master::DialogMode mode);

protected:
    void loadInitialList() override;
    void openDialog(master::DialogMode mode) override { call_kmk_insupd(mode); }
    // The delete steps take the choice from the selected row's list columns, not from its first.
    master::Review reviewDelete(const QString& firstColumn) override;
    master::Refusal deleteSelected(const QString& firstColumn) override;
    QString selectedGone() const override;
    int columnWidth(const QString&) const override { return 150; }

private:
    // The choice of the selected row and what its messages call it.
    ChoiceKey selectedChoice() const;
    ChoiceLabel selectedLabel() const;
    QString selectedColumn(const QString& heading) const;
};

// Opens the screen with the parameters the menu hands over.
ListMaintenanceScreen* main(const common::ScreenParams& params);

} // namespace kovra::list_maintenance
