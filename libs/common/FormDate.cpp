#include "libs/common/FormDate.h"

#include <QRegularExpression>

namespace kovra::common {

QDate parseFormDate(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    const QString datePart = text.section(u' ', 0, 0);
    const QRegularExpressionMatch match = pattern.match(datePart);
    if (!match.hasMatch())
        return {};
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

QString formatFormDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

} // namespace kovra::common
