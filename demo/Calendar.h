#pragma once

#include <QDate>
#include <vector>

namespace kovra::demo {

// Operation days from oldest to newest with their share of operations: few at weekends and over the
// new year.
struct Calendar {
    QDate first;
    std::vector<double> cumulative;

    explicit Calendar(const QDate& today);
    static bool isNewYear(const QDate& day);
    static bool isQuiet(const QDate& day);
};

} // namespace kovra::demo
