#pragma once

#include "libs/master/MasterDialog.h"
#include "libs/user_master/UserRules.h"

class QCheckBox;
class QLineEdit;

namespace kovra::user_master {

// "職員マスタ更新": the member's IDs and names, the four permissions (ticked grants), enrolment and
// a password entry that shows nothing.
class UserDialog : public master::MasterDialog {
    Q_OBJECT

public:
    // `loggedInUser` may not withdraw his own master-maintenance permission.
    UserDialog(QWidget* parent, const QString& position, const QString& loggedInUser);

    UserForm form() const;

    QString enteredKey() const override;
    std::optional<QString> check(db::Connection& connection) const override;
    master::Refusal save(db::Connection& connection) const override;

protected:
    bool readStored(db::Connection& connection, const QString& key) override;

private:
    // The permission boxes (ticked grants) and the enrolment box.
    void showFlags(const UserForm& form);

    QString m_loggedInUser;
    QLineEdit* m_id = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_kana = nullptr;
    QLineEdit* m_job = nullptr;
    QCheckBox* m_input = nullptr;
    QCheckBox* m_statistics = nullptr;
    QCheckBox* m_export = nullptr;
    QCheckBox* m_master = nullptr;
    QLineEdit* m_affiliation = nullptr;
    QCheckBox* m_enrolled = nullptr;
    QLineEdit* m_password = nullptr;
};

} // namespace kovra::user_master
