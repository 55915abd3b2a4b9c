/*
 * Brackets a caller's layout function between opening and closing a libxlsxwriter workbook,
 * turning error codes into exceptions.
 */
#include "TemplateWriter.h"

#include <stdexcept>

namespace kovra::tools {

void check(lxw_error error, const std::string& action)
{
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(action + ": " + lxw_strerror(error));
}

void writeTemplate(const std::filesystem::path& path, const std::function<void(lxw_workbook*)>& fill)
{
    const std::string file = path.string();
    lxw_workbook* workbook = workbook_new(file.c_str());
    if (!workbook)
        throw std::runtime_error(file + ": cannot start the workbook");
    try {
        fill(workbook);
    } catch (const std::runtime_error& error) {
        // Closing frees the workbook; what it leaves on disk is incomplete.
        workbook_close(workbook);
        // Has to follow the close, which is what writes the file.
        std::filesystem::remove(path);
        // A failed "title" step thus reads "<path>: title: <reason>".
        throw std::runtime_error(file + ": " + error.what());
    }
    // Cells are packed into the file only here, so a full disk shows up now, not in `fill`.
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR) {
        std::filesystem::remove(path);
        check(closed, file);
    }
}

} // namespace kovra::tools
