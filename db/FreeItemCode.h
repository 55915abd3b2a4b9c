#pragma once

#include "db/CodeKinds.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace kovra::db {

// One of the eighteen free items that a hospital defines. Its code "xyz" is the CODE of its
// definition row (M_CODE kind 100) and the suffix of its T_OPE column: x the section (1 operation,
// 2 infection), y the sort (1 list, 2 check, 3 text), z its serial 1 to 3. A list item's choices
// are the code list whose kind equals the code.
class FreeItemCode {
public:
    enum class Section { Operation, Infection };
    enum class Sort { List, Check, Text };

    // `serial` is 1 to 3.
    FreeItemCode(Section section, Sort sort, int serial);

    // The eighteen in stored order: operation lists, checks, texts, then the infection section alike.
    static const std::vector<FreeItemCode>& all();
    // The item of a code such as "111"; nothing for any other text.
    static std::optional<FreeItemCode> fromText(QStringView code);
    // The item of a T_OPE column such as "UNIQUE_111"; nothing for any other column.
    static std::optional<FreeItemCode> fromColumn(QStringView column);

    Section section() const { return m_section; }
    Sort sort() const { return m_sort; }
    int serial() const { return m_serial; }
    // Its place in all().
    int index() const;
    // "111" … "233"
    QString text() const;
    // "UNIQUE_111" … "UNIQUE_233"
    QString column() const;
    // The code list of a list item's choices, and the BUNRUI_NAME its choices carry.
    CodeKind listKind() const { return CodeKind(text().toInt()); }
    QString listGroupName() const;

    bool operator==(const FreeItemCode&) const = default;

private:
    Section m_section;
    Sort m_sort;
    int m_serial;
};

} // namespace kovra::db
