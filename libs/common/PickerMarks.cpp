/*
 * Converts between a comma-joined label and one mark per list entry, matched by index.
 */
#include "libs/common/PickerMarks.h"

namespace kovra::common {

QStringList splitLabel(const QString& label)
{
    // Splitting an empty text would give one empty entry, not none.
    return label.isEmpty() ? QStringList() : label.split(u',');
}

QList<bool> marksFromLabel(const QStringList& entries, const QString& label)
{
    QList<bool> marks(entries.size(), false);
    for (const QString& name : splitLabel(label)) {
        // Names missing from the list are dropped, so converting back to a label loses them.
        if (const qsizetype index = entries.indexOf(name); index >= 0)
            marks[index] = true;
    }
    return marks;
}

QString labelFromMarks(const QStringList& entries, const QList<bool>& marks)
{
    QStringList chosen;
    for (qsizetype index = 0; index < entries.size() && index < marks.size(); ++index) {
        if (marks[index])
            chosen << entries[index];
    }
    return chosen.join(u',');
}

} // namespace kovra::common
