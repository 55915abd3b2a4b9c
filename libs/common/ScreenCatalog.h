#pragma once

#include "libs/common/ScreenFrame.h"

#include <QString>
#include <array>

namespace kovra::common {

// The work screens of the menu, in the order of its buttons: 1 to 4 stand under
// "入力・検索等メニュー", 5 to 13 under "保守メニュー".
enum class ScreenId {
    InputOpe,
    SearchOpe,
    OutputAnalyze,
    CreateReport,
    UserMaster,
    PatientMaster,
    WardMaster,
    OrvenMaster,
    JanisMaster,
    ListMaintenance,
    SystemSetting,
    DataImport,
    Backup,
};

inline constexpr int kScreenCount = 13;
inline constexpr int kInputMenuCount = 4;

// The permission a screen needs. A true flag in M_USER means the permission is withheld.
enum class Needs { Input, Statistics, Export, Master, MasterOrNoData };

// One work screen: its menu button's caption, the module behind it, what it needs, and its frame.
struct ScreenEntry {
    ScreenId id;
    QString caption;
    QString module;
    Needs needs;
    ScreenFrame frame;
};

// Every work screen, in the order of ScreenId.
const std::array<ScreenEntry, kScreenCount>& screenCatalog();
const ScreenEntry& catalogEntry(ScreenId id);

} // namespace kovra::common
