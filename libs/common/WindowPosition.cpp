/*
 * Converts window positions to text and back, so that parsePosition reads what positionText
 * writes: (12, -5) becomes "+12-5".
 */
#include "libs/common/WindowPosition.h"

#include <QRegularExpression>
#include <QWidget>

namespace kovra::common {

QString positionText(const QPoint& position)
{
    const auto signedText = [](int value) {
        return (value < 0 ? QStringLiteral("-") : QStringLiteral("+")) + QString::number(std::abs(value));
    };
    return signedText(position.x()) + signedText(position.y());
}

QString positionText(const QWidget* window)
{
    return positionText(window->pos());
}

QPoint parsePosition(const QString& text)
{
    // Both signs are mandatory, since they alone mark where x ends and y begins; "12+5" gives (0,
    // 0).
    static const QRegularExpression pattern(QStringLiteral("^([+-]\\d+)([+-]\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toInt(), match.captured(2).toInt()};
}

} // namespace kovra::common
