#pragma once

#include <QString>
#include <QVariant>

namespace kovra::demo {

// The empty text and the null value as demo rows write them.
inline const QVariant kEmpty = QStringLiteral("");
inline const QVariant kNull = QVariant(QMetaType(QMetaType::QString));

} // namespace kovra::demo
