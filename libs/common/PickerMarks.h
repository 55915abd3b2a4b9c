#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A condition label and the marks of a picker's list: the label holds the chosen entries in list
// order, joined by "," without blanks.
namespace kovra::common {

// The entries of a condition label; none for the empty label.
QStringList splitLabel(const QString& label);

// Marks each entry named in the label; a name listed twice marks its first entry only.
QList<bool> marksFromLabel(const QStringList& entries, const QString& label);

QString labelFromMarks(const QStringList& entries, const QList<bool>& marks);

} // namespace kovra::common
