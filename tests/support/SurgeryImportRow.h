#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace kovra::test {

// A row of the surgery import layout for record `opeNo` that passes every check: 57 fields with the
// robot assistance column, 56 without it; `changes` overwrite fields counted from 1.
QStringList validSurgeryImportRow(int opeNo, bool robot = true, const QMap<int, QString>& changes = {});

} // namespace kovra::test
