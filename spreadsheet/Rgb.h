#pragma once

#include <QtGlobal>

namespace kovra::spreadsheet {

// A fill colour by its red, green and blue parts.
struct Rgb {
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
};

} // namespace kovra::spreadsheet
