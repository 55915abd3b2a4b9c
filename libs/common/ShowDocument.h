#pragma once

#include <QString>

namespace kovra::common {

// Opens a document with the workstation's program for its type, without waiting for it. When the
// file is missing or no program takes it, says so and names the file, instead of doing nothing.
void showDocument(const QString& path);

} // namespace kovra::common
