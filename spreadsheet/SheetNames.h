#pragma once

#include <QString>
#include <QStringView>

// Sheet names: the rules a name must follow, and references to a sheet inside formula text (defined
// names), which follow the sheet when it is renamed or deleted.
namespace kovra::spreadsheet::sheet_names {

// Throws Error when spreadsheet programs would refuse the name: empty, longer than 31 characters,
// one of : \ / ? * [ ], or an apostrophe first or last.
void check(const QString& name);

// `text` made fit for a sheet name, and for a file name as well, without refusing anything: each
// character that sheet names or file names forbid (: \ / ? * [ ] " < > |, control characters) and
// an apostrophe first or last become "_", an empty text "_", and the text is cut to 31 characters.
// For names made of data (a patient ID), where a refusal would stop a whole output for one record.
QString safe(const QString& text);

// The `number`th sheet of a name made by safe(): `name` with " (number)" after it, the name cut so
// that the whole keeps within 31 characters, never between the halves of a surrogate pair.
QString numbered(const QString& name, int number);

// "'Sheet 1'!" form, which every reader accepts for any name.
QString quotedReference(const QString& name);

// Rewrites the references to `sheet` in formula text ("Sheet1!$A$1", "'Sheet 1'!$A$1"): the sheet
// part and its "!" become `replacement`. Texts in double quotes are left alone.
QString withReferencesReplaced(QStringView formula, const QString& sheet, const QString& replacement);

} // namespace kovra::spreadsheet::sheet_names
