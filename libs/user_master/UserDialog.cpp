#include "libs/user_master/UserDialog.h"

#include "db/Settings.h"
#include "libs/user_master/UserStore.h"

#include <QCheckBox>
#include <QLineEdit>

namespace kovra::user_master {

namespace {
const common::DialogFrame kFrame{QSize(630, 288), QStringLiteral("職員マスタ更新")};
const QString kPermissionText = QStringLiteral("チェック：権限あり／空白：権限なし");
} // namespace

UserDialog::UserDialog(QWidget* parent, const QString& position, const std::optional<UserForm>& stored,
                       bool ownRow)
    : MasterDialog(parent, kFrame, position, stored ? stored->id : QString())
{
    // A new member starts with every permission granted and enrolled.
    const UserForm shown = stored.value_or(UserForm{});
    const auto text = [&](const QString& name, const QString& caption, const QString& value) {
        auto* edit = new QLineEdit(value, this);
        addField(name, caption, stored ? value : QString(), edit);
        return edit;
    };
    const auto permission = [&](const QString& name, const QString& caption, bool withheld) {
        auto* box = new QCheckBox(kPermissionText, this);
        box->setChecked(sub_change_flg_num(withheld));
        addField(name, caption, stored ? sub_change_mark_str(withheld) : QString(), box);
        return box;
    };

    m_id = text(QStringLiteral("USER_ID"), QStringLiteral("職員CD"), shown.id);
    m_name = text(QStringLiteral("USER_NAME"), QStringLiteral("職員名"), shown.name);
    m_kana = text(QStringLiteral("USER_KANA"), QStringLiteral("職員名ｶﾅ"), shown.kana);
    m_job = text(QStringLiteral("JOB"), QStringLiteral("職種"), shown.job);
    m_input = permission(QStringLiteral("AUTHORITY_INPUT"), QStringLiteral("入力権限"), shown.lacksInput);
    m_statistics =
        permission(QStringLiteral("AUTHORITY_STATICTICS"), QStringLiteral("統計権限"), shown.lacksStatistics);
    m_export = permission(QStringLiteral("AUTHORITY_EXPORT"), QStringLiteral("報告データ出力権限"),
                          shown.lacksExport);
    m_master =
        permission(QStringLiteral("AUTHORITY_MASTER"), QStringLiteral("マスタ保守権限"), shown.lacksMaster);
    m_affiliation = text(QStringLiteral("AFFILIATION"), QStringLiteral("所属"), shown.affiliation);
    m_enrolled = new QCheckBox(QStringLiteral("チェック：在籍中／空白：在籍なし"), this);
    m_enrolled->setChecked(shown.enrolled);
    addField(QStringLiteral("ENROLLMENT"), QStringLiteral("在籍"),
             stored ? sub_change_enro_str(shown.enrolled) : QString(), m_enrolled);
    // The stored password is never shown, not even as its length.
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::NoEcho);
    addField(QStringLiteral("PASS_WORD"), QStringLiteral("パスワード"), QString(), m_password);

    m_master->setEnabled(!ownRow);
}

UserForm UserDialog::form() const
{
    // A ticked permission box grants, which the flag stores as "not withheld".
    return {m_id->text(),           m_name->text(),
            m_kana->text(),         m_job->text(),
            !m_input->isChecked(),  !m_statistics->isChecked(),
            !m_export->isChecked(), !m_master->isChecked(),
            m_affiliation->text(),  m_enrolled->isChecked(),
            m_password->text()};
}

QString UserDialog::enteredKey() const
{
    return m_id->text();
}

std::optional<QString> UserDialog::check(db::Connection& connection) const
{
    return check_user(form(), master::readCodeLength(connection, db::system_key::kUserCdLen),
                      storedKey().isEmpty());
}

master::Refusal UserDialog::save(db::Connection& connection) const
{
    return storedKey().isEmpty() ? insertUser(connection, form())
                                 : updateUser(connection, storedKey(), form());
}

} // namespace kovra::user_master
