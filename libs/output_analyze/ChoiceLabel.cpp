/*
 * Shortens long choices for display: 500 characters stay whole, 501 become 500 plus "……".
 */
#include "libs/output_analyze/ChoiceLabel.h"

namespace kovra::output_analyze {

QString choiceLabel(const QString& choice)
{
    if (choice.size() <= kChoiceLabelLength)
        return choice;
    return choice.left(kChoiceLabelLength) + QStringLiteral("……");
}

} // namespace kovra::output_analyze
