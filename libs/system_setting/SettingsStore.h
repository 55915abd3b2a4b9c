#pragma once

#include "libs/system_setting/SystemSettings.h"

namespace kovra::db {
class Connection;
}

namespace kovra::system_setting {

// The six hospital settings (missing reads as empty) and the free items of M_CODE kind 100.
// A slot without its row keeps the defaults of FreeItemSetting with an empty name.
SystemSettings readSystemSettings(db::Connection& data);

// The number of surgery records, for "手術情報：n件".
qint64 countSurgeries(db::Connection& data);

// Writes everything in one transaction: the settings, the free item definitions with the heading of
// each list item's choices, and the hospital's IDs on every surgery record that carries others. The
// rows of M_SYSTEM and kind 100 come with the database; a missing one fails the save as a whole.
void update_system_setting_data(db::Connection& data, const SystemSettings& settings);

} // namespace kovra::system_setting
