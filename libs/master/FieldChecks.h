#pragma once

#include <QString>
#include <optional>

// The field checks that the master dialogs share: numeric, integer, decimal places, character count
// and ASCII letters and digits answer whether the text passes; the display order checks give the
// message of the first that fails.
namespace kovra::master {

// Every character half-width (ASCII) and the whole text a floating-point number: surrounding
// blanks, a sign, a decimal point and an exponent are allowed.
bool check_number(const QString& text);

// Every character a decimal digit 0 to 9. Used after the numeric test.
bool check_integer(const QString& text);

// At most `places` characters after the first ".", when there is one.
bool check_numcnt(const QString& text, int places);

// The checks of a display order in their order ("表示順" empty, not numeric, not a whole number
// that fits the column): the message of the first that fails.
std::optional<QString> check_display_order(const QString& order);

// Only the ASCII letters A–Z, a–z and the digits 0–9 (a full-width letter or a kanji fails).
bool asciiLettersAndDigits(const QString& text);

} // namespace kovra::master
