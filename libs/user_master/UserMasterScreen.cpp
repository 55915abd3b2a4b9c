/*
 * Lists the staff and opens UserDialog to add or change a member. sub_search() turns the current
 * state of the search area into the list query, so the area has to exist before the first search.
 * The logged-in user's ID from the parameters guards both the deletion and the dialog.
 */
#include "libs/user_master/UserMasterScreen.h"

#include "base/CharacterCount.h"
#include "libs/common/ScreenCatalog.h"
#include "libs/master/SearchArea.h"
#include "libs/user_master/UserDialog.h"
#include "libs/user_master/UserStore.h"

namespace kovra::user_master {

UserMasterScreen::UserMasterScreen(const common::ScreenParams& params)
    : MasterScreen(params, common::ScreenId::UserMaster, userMaster())
{
    m_search = new master::SearchArea({{QStringLiteral("職員CD"), QStringLiteral("職員CD")},
                                       {QStringLiteral("職員名"), QStringLiteral("職員名")},
                                       {QStringLiteral("職員ｶﾅ"), QStringLiteral("職員名カナ")},
                                       {QStringLiteral("職種"), QStringLiteral("職種")}},
                                      4, this);
    // The filter compares the list's own column, which shows enrolment as the mark ●, not the
    // ENROLLMENT flag of M_USER.
    m_search->addFilter(QStringLiteral("在籍中のみ"),
                        master::equals(QStringLiteral("在籍"), QStringLiteral("●")), true);
    addSearchArea(m_search);
}

void UserMasterScreen::sub_search()
{
    loadList(userList(m_search->conditions()));
}

void UserMasterScreen::call_user_insupd(master::DialogMode mode)
{
    showDialog(std::make_unique<UserDialog>(this, params().position, params().userId), mode);
}

std::optional<QString> UserMasterScreen::deleteRefusal(const QString& key) const
{
    if (key == params().userId)
        return QStringLiteral("ログイン者自身は削除できません。");
    return std::nullopt;
}

// A heading of four characters such as 職員CD gets 48 pixels.
int UserMasterScreen::columnWidth(const QString& heading) const
{
    return 12 * static_cast<int>(characterCount(heading));
}

UserMasterScreen* main(const common::ScreenParams& params)
{
    // open() follows construction, so virtual calls made from it reach the overrides of this
    // class.
    auto* screen = new UserMasterScreen(params);
    screen->open();
    return screen;
}

} // namespace kovra::user_master
