#pragma once

#include "demo/Random.h"

#include <QString>

namespace kovra::demo {

// A demo person's name and its reading.
struct Person {
    QString name;
    QString kana;
};

Person randomPerson(Random& random, bool female);

} // namespace kovra::demo
