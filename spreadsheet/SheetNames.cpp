/*
 * Checks, mends and numbers sheet names, and rewrites references to a sheet in formula text.
 * check() refuses a bad name where safe() mends it, and numbered() works on a name from safe(),
 * cutting it through the same helper. quotedReference() makes the prefix that can be handed to
 * withReferencesReplaced() as the new sheet part. The functions work on their arguments alone and
 * keep no state between calls.
 */
#include "spreadsheet/SheetNames.h"

#include "spreadsheet/Error.h"

namespace kovra::spreadsheet::sheet_names {

namespace {
bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.';
}

constexpr qsizetype kLongest = 31;
const QString kForbidden = QStringLiteral(":\\/?*[]");
// Not in sheet names, but in file names on Windows.
const QString kForbiddenInFileNames = QStringLiteral("\"<>|");
constexpr QChar kReplacement = u'_';

// `text` cut to at most `longest` UTF-16 units, before a surrogate pair that would not fit whole.
QString cutTo(const QString& text, qsizetype longest)
{
    if (text.size() <= longest)
        return text;
    // The unit at longest - 1 is the last one that would be kept. A high surrogate there has its
    // other half beyond the cut, so it goes too and the result is one unit shorter.
    return text.left(text.at(longest - 1).isHighSurrogate() ? longest - 1 : longest);
}

bool isSheet(const QString& candidate, const QString& sheet)
{
    return candidate.compare(sheet, Qt::CaseInsensitive) == 0;
}
} // namespace

void check(const QString& name)
{
    if (name.isEmpty() || name.size() > kLongest)
        throw Error(QStringLiteral("シート名は1文字以上31文字以内にしてください: %1").arg(name));
    for (const QChar c : kForbidden) {
        if (name.contains(c))
            throw Error(QStringLiteral("シート名に %1 は使えません: %2").arg(c).arg(name));
    }
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        throw Error(QStringLiteral("シート名の最初と最後に ' は使えません: %1").arg(name));
}

QString safe(const QString& text)
{
    // The cut comes first because it can bring an apostrophe to the end, which the test below must
    // still see. Replacements are one unit for one, so the length stays within the limit.
    QString name = cutTo(text, kLongest);
    for (QChar& c : name) {
        if (kForbidden.contains(c) || kForbiddenInFileNames.contains(c) ||
            c.category() == QChar::Other_Control)
            c = kReplacement;
    }
    if (name.startsWith(u'\''))
        name[0] = kReplacement;
    if (name.endsWith(u'\''))
        name[name.size() - 1] = kReplacement;
    return name.isEmpty() ? QString(kReplacement) : name;
}

QString numbered(const QString& name, int number)
{
    // " (2)" takes 4 units and leaves 27 for the name; " (10)" leaves 26.
    const QString suffix = QStringLiteral(" (%1)").arg(number);
    return cutTo(name, kLongest - suffix.size()) + suffix;
}

QString quotedReference(const QString& name)
{
    QString doubled = name;
    doubled.replace(u'\'', QLatin1String("''"));
    return u'\'' + doubled + QLatin1String("'!");
}

QString withReferencesReplaced(QStringView formula, const QString& sheet, const QString& replacement)
{
    QString result;
    result.reserve(formula.size());
    qsizetype at = 0;
    while (at < formula.size()) {
        const QChar c = formula[at];
        if (c == u'"') {
            // A text constant, with "" for a quote inside it.
            qsizetype end = at + 1;
            // A doubled quote is stepped over as a pair. In an unclosed text the loop runs to the
            // end, and mid() copies what there is.
            while (end < formula.size() &&
                   !(formula[end] == u'"' && (end + 1 >= formula.size() || formula[end + 1] != u'"')))
                end += formula[end] == u'"' ? 2 : 1;
            result += formula.mid(at, end + 1 - at);
            at = end + 1;
        } else if (c == u'\'') {
            QString name;
            qsizetype end = at + 1;
            while (end < formula.size() &&
                   !(formula[end] == u'\'' && (end + 1 >= formula.size() || formula[end + 1] != u'\''))) {
                name += formula[end];
                // A doubled apostrophe adds one to the name, so 'It''s'! is compared as It's.
                end += formula[end] == u'\'' ? 2 : 1;
            }
            const bool reference = end + 1 < formula.size() && formula[end + 1] == u'!';
            if (reference && isSheet(name, sheet)) {
                result += replacement;
                at = end + 2;
            } else {
                result += formula.mid(at, end + 1 - at);
                at = end + 1;
            }
        } else if (isNameCharacter(c)) {
            qsizetype end = at;
            while (end < formula.size() && isNameCharacter(formula[end]))
                ++end;
            // The whole run is taken as one word, so MySheet1! doesn't match a sheet called
            // Sheet1.
            const QStringView word = formula.mid(at, end - at);
            if (end < formula.size() && formula[end] == u'!' && isSheet(word.toString(), sheet)) {
                result += replacement;
                at = end + 1;
            } else {
                result += word;
                at = end;
            }
        } else {
            result += c;
            ++at;
        }
    }
    return result;
}

} // namespace kovra::spreadsheet::sheet_names
