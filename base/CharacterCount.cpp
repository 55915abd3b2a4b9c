#include "base/CharacterCount.h"

#include <QList>

namespace kovra {

// "A" plus one surrogate pair is three UTF-16 units but counts 2.
qsizetype characterCount(QStringView text)
{
    return text.toUcs4().size();
}

} // namespace kovra
