/*
 * Checks the rows of an import file, one function per kind of row, and collects a message for each
 * fault instead of stopping at the first; an empty list means the row passed. The row checks read
 * fields by position without testing the count, so the caller must pass enough of them: 5 for
 * patients, 32 for surgeries, 11 for staff and 4 for pathogens. checkTextLengths instead skips
 * columns that a row does not have. rowErrorText joins the messages of one row under its line
 * number.
 */
#include "libs/data_import/ImportChecks.h"

#include "base/CharacterCount.h"
#include "libs/common/FormDate.h"

#include <QRegularExpression>
#include <algorithm>

namespace kovra::data_import {

namespace {

// Half-width decimal digits, at least one.
bool onlyDigits(QStringView text)
{
    // all_of is true for an empty range, hence the separate test for empty text.
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Required text with a length limit, counted in characters. The limit's digits are written
// full-width in the message, as the screens write them.
void checkText(QStringList& messages, const QString& value, const QString& name, int limit,
               const QString& limitText, const QString& missingTail)
{
    // Adds one message at most. A text of exactly the limit passes: with 20, the 21st character is
    // the first too many.
    if (value.isEmpty())
        messages << name + missingTail;
    else if (characterCount(value) > limit)
        messages << name + QStringLiteral("は") + limitText + QStringLiteral("文字以内で入力して下さい。");
}

// A number written with full-width digits, as the messages write limits.
QString fullWidth(int number)
{
    // Shifts each digit by its distance from '0', so 50 becomes "５０". Meant for numbers without a
    // minus sign, which is not a digit and would be shifted to a wrong character.
    QString text = QString::number(number);
    for (QChar& c : text)
        c = QChar(char16_t(c.unicode() - u'0' + u'０'));
    return text;
}

} // namespace

bool check_number(const QString& text)
{
    // Looser than onlyDigits: half-width spaces around the number and one sign are accepted. " +12
    // " matches; "1.5", "1 2", full-width digits and empty text do not.
    static const QRegularExpression number(QStringLiteral("^ *[+-]?[0-9]+ *$"));
    return number.match(text).hasMatch();
}

bool checkDate(const QString& text)
{
    return common::parseFormDate(text).isValid();
}

QStringList checkPatientRow(const QStringList& fields, const QString& patientIdLength)
{
    QStringList messages;
    const QString& patientId = fields.at(0);
    if (patientId.isEmpty())
        messages << QStringLiteral("患者IDを入力して下さい。");
    // The length arrives as text because the message quotes it as it stands; text that is no
    // number counts as 0. The three ID checks are independent, so with length "8" an empty ID
    // gives three messages and "1234567" gives only this one.
    if (patientId.size() != patientIdLength.toInt())
        messages << QStringLiteral("患者IDを ") + patientIdLength + QStringLiteral("桁 で入力してください。");
    if (!check_number(patientId))
        messages << QStringLiteral("患者IDは半角数字で入力して下さい。");
    checkText(messages, fields.at(1), QStringLiteral("患者名"), 20, QStringLiteral("２０"),
              QStringLiteral("を入力して下さい。"));
    checkText(messages, fields.at(2), QStringLiteral("患者名（カナ）"), 20, QStringLiteral("２０"),
              QStringLiteral("を入力して下さい。"));
    if (fields.at(3).isEmpty())
        messages << QStringLiteral("生年月日を入力してください。");
    else if (!checkDate(fields.at(3)))
        messages << QStringLiteral("生年月日を正しく入力してください。");
    // The comparison is exact, so an empty field and a lower-case "f" get the same message.
    if (fields.at(4) != QLatin1String("F") && fields.at(4) != QLatin1String("M"))
        messages << QStringLiteral("性別を入力して下さい。");
    return messages;
}

QStringList checkSurgeryRow(const QStringList& fields)
{
    QStringList messages;
    // Columns are counted from 1, as the layout numbers them.
    const auto at = [&fields](int column) -> const QString& {
        return fields.at(column - 1);
    };
    // The three helpers differ in how they treat an empty field: required reports it,
    // dateWhenPresent accepts it, and digits reports it with a message of its own.
    const auto required = [&](int column, const char* message) {
        if (at(column).isEmpty())
            messages << QString::fromUtf8(message);
    };
    const auto dateWhenPresent = [&](int column, const char* message) {
        if (!at(column).isEmpty() && !checkDate(at(column)))
            messages << QString::fromUtf8(message);
    };
    const auto digits = [&](int column, const char* missing, const char* wrong) {
        if (at(column).isEmpty())
            messages << QString::fromUtf8(missing);
        else if (!onlyDigits(at(column)))
            messages << QString::fromUtf8(wrong);
    };
    // Messages appear in the order of these calls, so a wrong date in column 4 is listed before a
    // missing column 3.
    required(1, "登録番号を入力して下さい。");
    required(2, "患者IDを入力して下さい。");
    dateWhenPresent(4, "入院日を正しく入力してください。");
    required(3, "病棟を入力して下さい。");
    // Column 5 needs both calls, since dateWhenPresent lets an empty field pass. They never both
    // report: the first speaks for an empty date, the second for a malformed one.
    required(5, "手術日を入力してください。");
    dateWhenPresent(5, "手術日を正しく入力してください。");
    required(6, "手術手技ｺｰﾄﾞを入力してください。");
    required(7, "執刀医を入力してください。");
    // These take bare digits only: "0" and "90" pass, while "-5" and " 5" are reported.
    digits(8, "手術時間を入力してください。", "手術時間を正しく入力してください。");
    digits(9, "手術分を入力してください。", "手術分を正しく入力してください。");
    digits(10, "手術時間(分)を入力してください。", "手術時間を正しく入力してください。");
    required(11, "創分類を入力してください。");
    required(12, "ASAを入力してください。");
    required(13, "緊急手術を入力してください。");
    required(14, "内視鏡的手技を入力してください。");
    required(15, "埋入物を入力してください。");
    // A malformed infection date would leave SSI set on a record without one.
    dateWhenPresent(18, "感染日を正しく入力してください。");
    dateWhenPresent(29, "退院日を正しく入力してください。");
    required(30, "病院IDを入力してください。");
    required(31, "施設ｺｰﾄﾞを入力してください。");
    dateWhenPresent(32, "登録日を正しく入力してください。");
    return messages;
}

QStringList checkStaffRow(const QStringList& fields, const QString& staffIdLength)
{
    static const QRegularExpression halfWidthAlphanumeric(QStringLiteral("^[A-Za-z0-9]+$"));
    QStringList messages;
    const QString& staffId = fields.at(0);
    if (staffId.isEmpty())
        messages << QStringLiteral("職員CDを入力して下さい。");
    // As with the patient ID, each check stands alone: with length "5" an empty ID is reported as
    // missing, as too short and as not alphanumeric.
    if (staffId.size() != staffIdLength.toInt())
        messages << QStringLiteral("職員CDを ") + staffIdLength + QStringLiteral("桁 で入力してください。");
    if (!halfWidthAlphanumeric.match(staffId).hasMatch())
        messages << QStringLiteral("職員CDを半角英数字で入力して下さい。");
    const QString fifty = QStringLiteral("５０");
    const QString missing = QStringLiteral("を入力して下さい。");
    checkText(messages, fields.at(1), QStringLiteral("職員名"), 50, fifty, missing);
    checkText(messages, fields.at(2), QStringLiteral("職員名カナ"), 50, fifty, missing);
    checkText(messages, fields.at(3), QStringLiteral("職種"), 50, fifty, missing);
    // Positions 8 and 10 are the ninth and eleventh columns; the columns between are not checked
    // here.
    checkText(messages, fields.at(8), QStringLiteral("所属"), 50, fifty, missing);
    checkText(messages, fields.at(10), QStringLiteral("パスワード"), 50, fifty, missing);
    return messages;
}

QStringList checkPathogenRow(const QStringList& fields)
{
    QStringList messages;
    if (fields.at(0).isEmpty())
        messages << QStringLiteral("菌コードを入力して下さい。");
    if (fields.at(1).isEmpty())
        messages << QStringLiteral("菌名を入力して下さい。");
    const QString& order = fields.at(2);
    if (order.isEmpty())
        messages << QStringLiteral("表示順を入力して下さい。");
    // This test and the next overlap on purpose of their messages: "abc" fails both, "-3" is a
    // number and fails only the digits test, and "3" passes both.
    if (!check_number(order))
        messages << QStringLiteral("表示順を数値で入力して下さい。");
    if (!onlyDigits(order))
        messages << QStringLiteral("表示順を整数値で入力して下さい。");
    if (fields.at(3) != QLatin1String("0") && fields.at(3) != QLatin1String("1"))
        messages << QStringLiteral("JANIS有無を入力して下さい。");
    return messages;
}

QStringList checkTextLengths(const QStringList& fields, const std::vector<TextField>& textFields)
{
    QStringList messages;
    // Columns count from 1 here, so column 3 is fields.at(2). Empty texts pass, which makes this a
    // check of length only. A limit of 20 appears as ２０ in the message, while the column number
    // keeps half-width digits.
    for (const TextField& field : textFields) {
        if (field.column > fields.size())
            continue;
        const QString& value = fields.at(field.column - 1);
        // A text no longer in UTF-16 units than the limit can't be longer in characters.
        if (value.size() > field.length && characterCount(value) > field.length)
            messages << QStringLiteral("%1列目（%2）は%3文字以内で入力して下さい。")
                            .arg(field.column)
                            .arg(field.name, fullWidth(field.length));
    }
    return messages;
}

QString rowErrorText(int row, const QStringList& messages)
{
    // Row 3 with two messages gives three lines: "Line:3", then one message on each line.
    return QStringLiteral("Line:") + QString::number(row) + QLatin1Char('\n') +
           messages.join(QLatin1Char('\n'));
}

} // namespace kovra::data_import
