/*
 * Declares the ward dialog, which shows a stored ward in four widgets and turns them back into a
 * WardForm for checking and saving.
 */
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
    WardDialog(QWidget* parent, const QString& position);

    WardForm form() const;

    QString enteredKey() const override;
    std::optional<QString> check(db::Connection& connection) const override;
    master::Refusal save(db::Connection& connection) const override;

protected:
    bool readStored(db::Connection& connection, const QString& key) override;

private:
    // Created in the constructor with the dialog as Qt parent, so they need no deletion here.
    QLineEdit* m_code = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_order = nullptr;
    QCheckBox* m_target = nullptr;
};

} // namespace kovra::ward_master
