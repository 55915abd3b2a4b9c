/*
 * Decides which questions an operation date or a procedure calls for, and breaks text into lines
 * of limited length.
 */
#include "libs/input_ope/OpeRules.h"

#include "db/Connection.h"

#include <QStringList>

namespace kovra::input_ope {

bool robotRequired(const QDate& operationDate)
{
    // An invalid date asks for nothing; 2025-12-31 gives false, 2026-01-01 true.
    return operationDate.isValid() && operationDate >= kRobotRequiredFrom;
}

std::optional<bool> stomaFlagOfEntryProcedure(db::Connection& data, const QString& opeCd)
{
    const QVariant flag = data.scalar(
        QStringLiteral("SELECT COLOSTOMY_FLG FROM M_OPE WHERE OPE_CD = ? AND ENT_FLG <> 0"), {opeCd});
    if (!flag.isValid())
        return std::nullopt;
    return flag.toBool();
}

bool stomaQuestionApplies(db::Connection& data, const QString& opeCd)
{
    return stomaFlagOfEntryProcedure(data, opeCd).value_or(true);
}

QString wrapLines(const QString& text, int width)
{
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        // Width 2 turns "abcde" into "ab", "cd", "e"; the width must be positive for the loop to
        // advance.
        for (qsizetype start = 0; start < paragraph.size(); start += width)
            lines << paragraph.mid(start, width);
        // The loop above adds nothing for an empty paragraph, so blank lines are kept here.
        if (paragraph.isEmpty())
            lines << QString();
    }
    return lines.join(u'\n');
}

} // namespace kovra::input_ope
