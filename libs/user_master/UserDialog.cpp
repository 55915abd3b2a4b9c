/*
 * Edits one staff member. The constructor builds and registers the widgets, readStored() fills
 * them from the database, and form() collects them again into the UserForm that check() and save()
 * pass on. An empty storedKey() means a new member: check() then demands a password and save()
 * inserts, otherwise the stored row is updated. The permission boxes show the opposite of the
 * stored flags, so showFlags() and form() both invert and must stay in step.
 */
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

UserDialog::UserDialog(QWidget* parent, const QString& position, const QString& loggedInUser)
    : MasterDialog(parent, kFrame, position)
    , m_loggedInUser(loggedInUser)
{
    // The helpers create, register and return the widget, so the member pointer is set in the same
    // statement as its column name and caption.
    const auto text = [&](const QString& name, const QString& caption) {
        auto* edit = new QLineEdit(this);
        addField(name, caption, edit);
        return edit;
    };
    const auto permission = [&](const QString& name, const QString& caption) {
        auto* box = new QCheckBox(kPermissionText, this);
        addField(name, caption, box);
        return box;
    };

    m_id = text(QStringLiteral("USER_ID"), QStringLiteral("職員CD"));
    m_name = text(QStringLiteral("USER_NAME"), QStringLiteral("職員名"));
    m_kana = text(QStringLiteral("USER_KANA"), QStringLiteral("職員名ｶﾅ"));
    m_job = text(QStringLiteral("JOB"), QStringLiteral("職種"));
    m_input = permission(QStringLiteral("AUTHORITY_INPUT"), QStringLiteral("入力権限"));
    m_statistics = permission(QStringLiteral("AUTHORITY_STATICTICS"), QStringLiteral("統計権限"));
    m_export = permission(QStringLiteral("AUTHORITY_EXPORT"), QStringLiteral("報告データ出力権限"));
    m_master = permission(QStringLiteral("AUTHORITY_MASTER"), QStringLiteral("マスタ保守権限"));
    m_affiliation = text(QStringLiteral("AFFILIATION"), QStringLiteral("所属"));
    m_enrolled = new QCheckBox(QStringLiteral("チェック：在籍中／空白：在籍なし"), this);
    addField(QStringLiteral("ENROLLMENT"), QStringLiteral("在籍"), m_enrolled);
    // The stored password is never shown, not even as its length.
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::NoEcho);
    addField(QStringLiteral("PASS_WORD"), QStringLiteral("パスワード"), m_password);

    // A new member starts with every permission granted and enrolled.
    showFlags(UserForm{});
}

// Returns false before touching a widget when no row has the key. The password entry is not
// filled, so it stays empty unless the user types, and an empty password leaves the stored hash
// alone.
bool UserDialog::readStored(db::Connection& connection, const QString& key)
{
    const std::optional<UserForm> stored = readUser(connection, key);
    if (!stored)
        return false;
    showStoredText(m_id, stored->id);
    showStoredText(m_name, stored->name);
    showStoredText(m_kana, stored->kana);
    showStoredText(m_job, stored->job);
    showStoredText(m_affiliation, stored->affiliation);
    showFlags(*stored);
    // The same flags go over once more as words: lacksInput = true unticks the box above and gives
    // "権限なし" here.
    showStored(m_input, sub_change_mark_str(stored->lacksInput));
    showStored(m_statistics, sub_change_mark_str(stored->lacksStatistics));
    showStored(m_export, sub_change_mark_str(stored->lacksExport));
    showStored(m_master, sub_change_mark_str(stored->lacksMaster));
    showStored(m_enrolled, sub_change_enro_str(stored->enrolled));
    // Nobody withdraws his own master-maintenance permission.
    m_master->setEnabled(stored->id != m_loggedInUser);
    return true;
}

// Only the four permissions are inverted: lacksMaster = false ticks its box, while enrolled goes
// in as it is.
void UserDialog::showFlags(const UserForm& form)
{
    m_input->setChecked(sub_change_flg_num(form.lacksInput));
    m_statistics->setChecked(sub_change_flg_num(form.lacksStatistics));
    m_export->setChecked(sub_change_flg_num(form.lacksExport));
    m_master->setChecked(sub_change_flg_num(form.lacksMaster));
    m_enrolled->setChecked(form.enrolled);
}

// The values are matched by position, so their order must follow the members of UserForm. A
// disabled m_master still reports its tick, so the logged-in user's own permission goes through
// unchanged.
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

// The required ID length comes through the connection at each call instead of being kept in the
// dialog.
std::optional<QString> UserDialog::check(db::Connection& connection) const
{
    return check_user(form(), master::readCodeLength(connection, db::system_key::kUserCdLen),
                      storedKey().isEmpty());
}

// The update takes the stored key beside the form because the ID can itself be edited: the old one
// finds the row, the new one goes into it.
master::Refusal UserDialog::save(db::Connection& connection) const
{
    return storedKey().isEmpty() ? insertUser(connection, form())
                                 : updateUser(connection, storedKey(), form());
}

} // namespace kovra::user_master
