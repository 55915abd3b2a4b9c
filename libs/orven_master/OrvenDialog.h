/*
 * Carries one ORVEN row between its entry fields and an OrvenForm: readStored fills the fields,
 * and both check and save start from what form() reads back.
 */
#pragma once

#include "libs/master/MasterDialog.h"
#include "libs/orven_master/OrvenRules.h"

#include <array>

class QLabel;
class QLineEdit;

namespace kovra::orven_master {

// "指標マスタ(ORVEN)更新": the procedure, its T-time and its five benchmark rates, changed only.
class OrvenDialog : public master::MasterDialog {
    Q_OBJECT

public:
    OrvenDialog(QWidget* parent, const QString& position);

    OrvenForm form() const;

    QString enteredKey() const override;
    std::optional<QString> check(db::Connection& connection) const override;
    master::Refusal save(db::Connection& connection) const override;

protected:
    bool readStored(db::Connection& connection, const QString& key) override;

private:
    QLabel* m_code = nullptr;
    QLineEdit* m_time = nullptr;
    // Slot = risk value + 1, as in OrvenForm::rates: slot 0 is −1, slot 4 is 3.
    std::array<QLineEdit*, kRateCount> m_rates{};
};

} // namespace kovra::orven_master
