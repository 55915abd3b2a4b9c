#pragma once

#include "base/Failure.h"

#include <QString>

namespace kovra::textio {

// A character that code page 932 cannot represent. Carries the character and where it stood so that
// callers can name the record and field in their own words; row and field are -1 when the text was
// not part of a table.
class UnencodableCharacter : public Failure {
public:
    UnencodableCharacter(char32_t character, qsizetype position, qsizetype row = -1, qsizetype field = -1)
        : Failure(describe(character, position, row, field))
        , m_character(character)
        , m_position(position)
        , m_row(row)
        , m_field(field)
    {}

    char32_t character() const { return m_character; }
    QString characterText() const { return QString::fromUcs4(&m_character, 1); }
    // Zero-based, counted in characters (a surrogate pair counts once).
    qsizetype position() const { return m_position; }
    qsizetype row() const { return m_row; }
    qsizetype field() const { return m_field; }

private:
    static QString describe(char32_t character, qsizetype position, qsizetype row, qsizetype field)
    {
        const QString where =
            row < 0 ? QString() : QStringLiteral("%1 行目 %2 番目の項目の ").arg(row + 1).arg(field + 1);
        return QStringLiteral("%1%2 文字目「%3」(U+%4) を Shift_JIS で表せません。")
            .arg(where)
            .arg(position + 1)
            .arg(QString::fromUcs4(&character, 1))
            .arg(QString::number(character, 16).toUpper().rightJustified(4, u'0'));
    }

    char32_t m_character;
    qsizetype m_position;
    qsizetype m_row;
    qsizetype m_field;
};

} // namespace kovra::textio
