/*
 * Converts a free item between its three-digit code, its T_OPE column name and its position in a
 * fixed list. fromColumn strips the prefix and leaves the checks to fromText, while column puts
 * the prefix before text, so the two directions undo each other. The loop nesting in inStoredOrder
 * and the arithmetic in index must describe the same order.
 */
#include "db/FreeItemCode.h"

namespace kovra::db {

namespace {

const QString kColumnPrefix = QStringLiteral("UNIQUE_");
constexpr int kSorts = 3;
constexpr int kSerials = 3;

std::vector<FreeItemCode> inStoredOrder()
{
    using Section = FreeItemCode::Section;
    using Sort = FreeItemCode::Sort;
    std::vector<FreeItemCode> codes;
    for (Section section : {Section::Operation, Section::Infection})
        for (Sort sort : {Sort::List, Sort::Check, Sort::Text})
            for (int serial = 1; serial <= kSerials; ++serial)
                codes.emplace_back(section, sort, serial);
    return codes;
}

} // namespace

FreeItemCode::FreeItemCode(Section section, Sort sort, int serial)
    : m_section(section)
    , m_sort(sort)
    , m_serial(serial)
{}

const std::vector<FreeItemCode>& FreeItemCode::all()
{
    static const std::vector<FreeItemCode> codes = inStoredOrder();
    return codes;
}

std::optional<FreeItemCode> FreeItemCode::fromText(QStringView code)
{
    if (code.size() != 3)
        return std::nullopt;
    // A character below '0' gives a negative number, so the range check below rejects it along
    // with letters and digits that are too large.
    const int section = code[0].unicode() - u'0';
    const int sort = code[1].unicode() - u'0';
    const int serial = code[2].unicode() - u'0';
    if (section < 1 || section > 2 || sort < 1 || sort > kSorts || serial < 1 || serial > kSerials)
        return std::nullopt;
    return FreeItemCode(Section(section - 1), Sort(sort - 1), serial);
}

std::optional<FreeItemCode> FreeItemCode::fromColumn(QStringView column)
{
    if (!column.startsWith(kColumnPrefix))
        return std::nullopt;
    return fromText(column.mid(kColumnPrefix.size()));
}

int FreeItemCode::index() const
{
    // For 212 this is (1 * 3 + 0) * 3 + 2 - 1 = 10, the eleventh entry of all().
    return (int(m_section) * kSorts + int(m_sort)) * kSerials + m_serial - 1;
}

QString FreeItemCode::text() const
{
    return QString::number((int(m_section) + 1) * 100 + (int(m_sort) + 1) * 10 + m_serial);
}

QString FreeItemCode::column() const
{
    return kColumnPrefix + text();
}

QString FreeItemCode::listGroupName() const
{
    const QString sections[] = {QStringLiteral("手術情報"), QStringLiteral("感染情報")};
    // 0xFF10 is the full-width digit zero, so the serial appears as a full-width digit.
    return QStringLiteral("【%1】任意リスト%2内容")
        .arg(sections[int(m_section)], QString(QChar(0xFF10 + m_serial)));
}

} // namespace kovra::db
