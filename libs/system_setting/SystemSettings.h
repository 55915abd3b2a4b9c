#pragma once

#include <QList>
#include <QString>

namespace kovra::system_setting {

// What the user edits for one free item; `required` is ignored for check items.
struct FreeItemSetting {
    bool inUse = true;
    QString name;
    bool required = true;
};

// The shared hospital settings and the free items, as texts the way they are typed and stored.
struct SystemSettings {
    QString hospitalName;
    QString orvenId;
    QString janisId;
    QString searchLen;
    QString userCdLen;
    QString prefCdLen;
    QList<FreeItemSetting> items; // one per free item slot, in slot order
};

} // namespace kovra::system_setting
