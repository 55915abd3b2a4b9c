#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace kovra::admin {

// The options a subcommand takes: "--name value" pairs and "--name" switches, each at most once.
struct OptionNames {
    QStringList required; // valued options that must be given
    QStringList optional; // valued options that may be given
    QStringList switches; // options without a value
    // The name of one required argument given without an option name (say "ファイル"), anywhere
    // among the options; empty when the subcommand takes none. Its value is stored under this name.
    QString operand;
};

// The given options by name (a switch maps to the empty text); nothing, and the reason in `error`,
// for an unknown or repeated option, a missing value or a missing required option.
std::optional<QHash<QString, QString>> readOptions(const QStringList& arguments, const OptionNames& names,
                                                   QString& error);

// The value of a comma-separated list option; empty when the option was not given.
QStringList listOption(const QHash<QString, QString>& options, const QString& name);

// The date of a date option, written as the forms write it ("2025/04/01"); an invalid date, with the
// reason in `error`, otherwise.
QDate dateOption(const QHash<QString, QString>& options, const QString& name, QString& error);

} // namespace kovra::admin
