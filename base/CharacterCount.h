#pragma once

#include <QStringView>

namespace kovra {

// Characters as the user counts them, and as the limits of fields and columns count them: a
// character outside the basic plane (a surrogate pair) counts once.
qsizetype characterCount(QStringView text);

} // namespace kovra
