#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace kovra::system_setting::previous_generation {

// No value, bound as a text column's null.
QVariant noValue();

// An empty text that binds as '' (a null QString binds as no value).
QString emptyText();

bool isNumber(const QVariant& value);

// Orders keys as the old database did: numbers by value, anything else by its text; no value first.
bool keyBefore(const QVariant& left, const QVariant& right);

// What one old table looks like: where each column sits.
struct TableShape {
    QString table;
    QString keyColumn;
    QHash<QString, int> positions;
};

// One row of an old table, its values read as the new columns need them. Every refusal names the
// table, the row's key and the column.
class OldRow {
public:
    OldRow(std::shared_ptr<const TableShape> shape, QVariantList values)
        : m_shape(std::move(shape))
        , m_values(std::move(values))
    {}

    QVariant value(const QString& column) const { return m_values.at(m_shape->positions.value(column)); }
    QVariant key() const { return value(m_shape->keyColumn); }

    // No value, or a text of at most `width` characters; a whole number reads as its digits.
    QVariant text(const QString& column, int width) const;
    QString textOrEmpty(const QString& column, int width) const;
    QString requiredText(const QString& column, int width) const;

    // No value or a whole number; a text of digits and a yes/no value (1 or 0) are taken too.
    QVariant integer(const QString& column) const;

    // A yes/no value; a number is true unless 0 (Access stores true as -1); no value is false.
    bool yesNo(const QString& column) const;

    // An invalid date-time for no value.
    QDateTime dateTime(const QString& column) const;

    [[noreturn]] void refuse(const QString& column, const QString& what) const;

private:
    std::shared_ptr<const TableShape> m_shape;
    QVariantList m_values;
};

} // namespace kovra::system_setting::previous_generation
