/*
 * Parses a subcommand's arguments into a hash keyed by option name, in one pass followed by checks
 * for what is absent. Parsing stops at the first problem. The other two functions interpret single
 * values of that hash afterwards, as a list or as a date.
 */
#include "app/admin/CommandOptions.h"

#include "libs/common/FormDate.h"

namespace kovra::admin {

std::optional<QHash<QString, QString>> readOptions(const QStringList& arguments, const OptionNames& names,
                                                   QString& error)
{
    QHash<QString, QString> options;
    for (qsizetype at = 0; at < arguments.size(); ++at) {
        const QString& name = arguments.at(at);
        // When the subcommand takes no operand, a bare word skips this branch and is reported
        // below as unknown.
        if (!names.operand.isEmpty() && !name.startsWith(QLatin1String("--"))) {
            if (options.contains(names.operand)) {
                error = QStringLiteral("余分な指定です: ") + name;
                return std::nullopt;
            }
            options.insert(names.operand, name);
            continue;
        }
        const bool isSwitch = names.switches.contains(name);
        if (!isSwitch && !names.required.contains(name) && !names.optional.contains(name)) {
            error = QStringLiteral("不明な指定です: ") + name;
            return std::nullopt;
        }
        if (options.contains(name)) {
            error = name + QStringLiteral(" が2回指定されています。");
            return std::nullopt;
        }
        if (isSwitch) {
            // The stored text is empty, so callers have to ask with contains whether a switch was
            // given; its value tells them nothing.
            options.insert(name, QString());
            continue;
        }
        if (at + 1 >= arguments.size() || arguments.at(at + 1).isEmpty()) {
            error = name + QStringLiteral(" の値がありません。");
            return std::nullopt;
        }
        // The increment steps over the value so that the loop does not read it again as an
        // operand. For "--kind 0 a.csv", index 0 stores "0" and moves to 1, and the next round
        // starts at "a.csv".
        options.insert(name, arguments.at(++at));
    }
    if (!names.operand.isEmpty() && !options.contains(names.operand)) {
        error = names.operand + QStringLiteral(" を指定してください。");
        return std::nullopt;
    }
    // This can only be checked after the loop, because options may come in any order.
    for (const QString& name : names.required) {
        if (!options.contains(name)) {
            error = name + QStringLiteral(" を指定してください。");
            return std::nullopt;
        }
    }
    return options;
}

QStringList listOption(const QHash<QString, QString>& options, const QString& name)
{
    // Splitting an empty text would give a list with one empty entry, so an absent option is
    // answered with an empty list instead. Empty parts are kept: "a,,b" gives three entries.
    return options.contains(name) ? options.value(name).split(u',') : QStringList();
}

QDate dateOption(const QHash<QString, QString>& options, const QString& name, QString& error)
{
    const QDate date = common::parseFormDate(options.value(name));
    if (!date.isValid())
        error = name + QStringLiteral(" は年/月/日の日付です（例 2025/04/01）: ") + options.value(name);
    return date;
}

} // namespace kovra::admin
