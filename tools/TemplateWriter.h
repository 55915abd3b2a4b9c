#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <xlsxwriter.h>

// What the template generators share: libxlsxwriter's errors turned into exceptions, and a
// template file that is either written whole or not left behind at all.
namespace kovra::tools {

// Throws std::runtime_error naming `action` when `error` is one.
void check(lxw_error error, const std::string& action);

// Creates the workbook at `path` and lets `fill` lay it out. A failure, in `fill` or while the
// file is written, removes what was left and throws std::runtime_error naming the file.
void writeTemplate(const std::filesystem::path& path, const std::function<void(lxw_workbook*)>& fill);

} // namespace kovra::tools
