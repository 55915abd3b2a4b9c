/*
 * Translates the keys given for surgeons, wards and procedures into the texts that searches and
 * statistics filter by, using the lookups shared with the statistics screen. One unregistered key
 * rejects the whole request.
 */
#include "app/admin/ChosenNames.h"

#include "app/admin/CommandOptions.h"
#include "libs/output_analyze/ChoiceNames.h"

namespace kovra::admin {

std::optional<ChosenNames> chosenNames(db::Connection& data, const QHash<QString, QString>& options,
                                       QString& error)
{
    const output_analyze::ChoiceNames surgeons =
        output_analyze::surgeonNames(data, listOption(options, QStringLiteral("--surgeon")));
    const output_analyze::ChoiceNames wards =
        output_analyze::wardNames(data, listOption(options, QStringLiteral("--ward")));
    const output_analyze::ChoiceNames procedures =
        output_analyze::procedureCodes(data, listOption(options, QStringLiteral("--procedure")));
    // The groups are checked in this order and the first with unknown keys ends the call. With an
    // unknown surgeon 98 and 99 and an unknown ward, the message lists "98,99" and does not
    // mention the ward.
    for (const auto& [what, choice] : {std::pair{QStringLiteral("医師の職員ID"), &surgeons},
                                       {QStringLiteral("病棟コード"), &wards},
                                       {QStringLiteral("手術手技コード"), &procedures}}) {
        if (!choice->unknown.isEmpty()) {
            error = QStringLiteral("登録されていない") + what + QStringLiteral("です: ") +
                    choice->unknown.join(u',');
            return std::nullopt;
        }
    }
    return ChosenNames{surgeons.names, wards.names, procedures.names};
}

} // namespace kovra::admin
