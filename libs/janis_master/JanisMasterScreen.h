#pragma once

#include "libs/master/MasterScreen.h"

namespace kovra::janis_master {

// "指標マスタ(JANIS)保守": every JANIS benchmark row, a procedure's base row and its breakdown rows.
// A row's key is its procedure (list column 0) with the breakdown named in column 1.
class JanisMasterScreen : public master::MasterScreen {
    Q_OBJECT

public:
    explicit JanisMasterScreen(const common::ScreenParams& params);

    void sub_search() override;
    // Adds a row or changes the selected one.
    void call_detail_insupd(master::DialogMode mode);

protected:
    void loadInitialList() override;
    void openDialog(master::DialogMode mode) override { call_detail_insupd(mode); }
    master::Review reviewDelete(const QString& key) override;
    master::Refusal deleteSelected(const QString& key) override;
    QString selectedGone() const override;
    int columnWidth(const QString&) const override { return m_columnWidth; }
    QString inUseName() const override { return QStringLiteral("JANISマスタ保守"); }

private:
    // Columns are narrower when the screen opens than after a reload.
    int m_columnWidth = 100;
};

// Opens the screen with the parameters the menu hands over.
JanisMasterScreen* main(const common::ScreenParams& params);

} // namespace kovra::janis_master
