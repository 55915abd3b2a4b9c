#pragma once

#include "libs/janis_master/JanisRules.h"
#include "libs/master/MasterDialog.h"

#include <QStringList>
#include <array>

class QComboBox;
class QLineEdit;

namespace kovra::janis_master {

// "指標マスタ(JANIS)更新": procedure and breakdown chosen from their lists (locked when a stored row
// is changed), the T-time and the rates for risk index 0 to 3. The focus starts on "更新".
class JanisDialog : public master::MasterDialog {
    Q_OBJECT

public:
    // `procedures` and `breakdowns` are the choices as read when the dialog opens; `selectedRow` is
    // the list row that the dialog changes, empty for a new row.
    JanisDialog(QWidget* parent, const QString& position, const QStringList& procedures,
                const QList<Breakdown>& breakdowns, const QStringList& selectedRow);

    JanisForm form() const;

    // The procedure code.
    QString enteredKey() const override;
    std::optional<QString> check(db::Connection& connection) const override;
    master::Review reviewSave(db::Connection& connection, const master::KeyedMaster& master) const override;
    master::Refusal save(db::Connection& connection) const override;

protected:
    bool readStored(db::Connection& connection, const QString& key) override;

private:
    QList<Breakdown> m_breakdowns;
    RowKey m_selected;
    QComboBox* m_procedure = nullptr;
    QComboBox* m_breakdown = nullptr;
    QLineEdit* m_opeTime = nullptr;
    std::array<QLineEdit*, kRateCount> m_rates{};
};

} // namespace kovra::janis_master
