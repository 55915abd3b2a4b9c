/*
 * Builds an import row in two passes over a list of empty fields: the default values first, then
 * the caller's changes.
 */
#include "support/SurgeryImportRow.h"

namespace kovra::test {

QStringList validSurgeryImportRow(int opeNo, bool robot, const QMap<int, QString>& changes)
{
    // The size is settled here and nothing grows it later, so a key in changes must lie between 1
    // and 57, or 56 without the robot column.
    QStringList fields(robot ? 57 : 56);
    // Keys count from 1 like the layout, so key 4, the date, lands at index 3. Fields without a
    // key stay empty.
    const QMap<int, QString> filled{{1, QString::number(opeNo)},
                                    {2, QStringLiteral("0000000001")},
                                    {3, QStringLiteral("W01")},
                                    {4, QStringLiteral("2025/4/1")},
                                    {5, QStringLiteral("2025/04/02 10:00")},
                                    {6, QStringLiteral("APPY")},
                                    {7, QStringLiteral("D0001")},
                                    {8, QStringLiteral("1")},
                                    {9, QStringLiteral("30")},
                                    {10, QStringLiteral("90")},
                                    {11, QStringLiteral("2")},
                                    {12, QStringLiteral("1")},
                                    {13, QStringLiteral("0")},
                                    {14, QStringLiteral("1")},
                                    {15, QStringLiteral("0")},
                                    {30, QStringLiteral("12345")},
                                    {31, QStringLiteral("678")}};
    for (auto it = filled.begin(); it != filled.end(); ++it)
        fields[it.key() - 1] = it.value();
    // Runs second so that a change wins over a default; an empty string as the change blanks a
    // filled field.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        fields[it.key() - 1] = it.value();
    return fields;
}

} // namespace kovra::test
