#pragma once

#include <QSize>
#include <QString>

namespace kovra::common {

// The fixed frame of a dialog: its size and the text of its title band.
struct DialogFrame {
    QSize size;
    QString band;
};

} // namespace kovra::common
