#pragma once

#include "libs/common/ScreenFrame.h"

#include <QString>
#include <array>

namespace kovra::main_menu {

// The permission a menu button needs. A true flag in M_USER means the permission is withheld.
enum class Needs { Input, Statistics, Export, Master, MasterOrNoData };

struct Permissions {
    bool lacksInput = true;
    bool lacksStatistics = true;
    bool lacksExport = true;
    bool lacksMaster = true;
};

// One work screen as the menu knows it: button caption, module, what it needs, and its frame.
struct ScreenEntry {
    QString caption;
    QString module;
    Needs needs;
    common::ScreenFrame frame;
};

inline constexpr int kScreenCount = 13;
// Buttons 1 to 4 stand under "入力・検索等メニュー", 5 to 13 under "保守メニュー".
inline constexpr int kInputMenuCount = 4;

const std::array<ScreenEntry, kScreenCount>& screenCatalog();
// The entry of a module; throws std::out_of_range for a module that is not on the menu.
const ScreenEntry& catalogEntry(const QString& module);

bool buttonEnabled(Needs needs, const Permissions& permissions, bool dataPresent);

} // namespace kovra::main_menu
