#pragma once

#include "libs/master/MasterDialog.h"
#include "libs/ward_master/WardStore.h"

class QCheckBox;
class QLineEdit;

namespace kovra::ward_master {

// "病棟マスタ更新": code, name, display order and whether new surgery records offer the ward.
class WardDialog : public master::MasterDialog {
    Q_OBJECT

public:
    // Without a stored ward the dialog adds one.
    WardDialog(QWidget* parent, const QString& position, const std::optional<StoredWard>& stored);

    WardForm form() const;

    QString enteredKey() const override;
    std::optional<QString> check(db::Connection& connection) const override;
    master::Refusal save(db::Connection& connection) const override;

private:
    QLineEdit* m_code = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_order = nullptr;
    QCheckBox* m_target = nullptr;
};

} // namespace kovra::ward_master
