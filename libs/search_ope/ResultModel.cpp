/*
 * Feeds the result table from two parallel lists: the rows of one page and a tick for each row.
 * setRows replaces both within one model reset. After that only the ticks change, by setData for
 * one row or setAllTicks for the page, and dataChanged tells the view to repaint. Texts and ticks
 * are read straight from these lists, headers and widths from a fixed column table.
 */
#include "libs/search_ope/ResultModel.h"

#include <QColor>
#include <array>

namespace kovra::search_ope {

namespace {

// The place of an entry in kColumns is its Column value, so the enum and the table have to be
// reordered together.
struct ColumnInfo {
    const char16_t* header;
    int width;
};

// The surgeon column is 10 characters in the header and 20 in the rows; one column takes the wider.
constexpr std::array<ColumnInfo, ResultModel::ColumnCount> kColumns{{
    {u"選択", 5},
    {u"病棟", 10},
    {u"患者ID", 15},
    {u"患者氏名", 20},
    {u"手術日", 10},
    {u"入院日", 10},
    {u"退院日", 10},
    {u"執刀医", 20},
    {u"手術手技", 8},
    {u"術後日数", 8},
    {u"患者氏名カナ", 20},
    {u"登録番号", 8},
    {u"管理ID", 10},
}};

const QColor kFirstRowColor(0xCD, 0xFF, 0xF7);

} // namespace

void ResultModel::setRows(QList<ResultRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // The ticks must match the new rows before the reset ends, because the view may then call
    // data(), which indexes both lists by the same row.
    m_ticks = QList<bool>(m_rows.size(), false);
    endResetModel();
}

void ResultModel::sub_row_click(int row)
{
    // A row outside the list gives an invalid index, which setData turns down without touching the
    // ticks.
    setData(index(row, Tick), m_ticks.value(row) ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void ResultModel::setAllTicks(bool ticked)
{
    m_ticks.fill(ticked);
    // In an empty list the last row would be -1, so there is no range to report.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, Tick), index(int(m_rows.size()) - 1, Tick), {Qt::CheckStateRole});
}

QList<ResultRow> ResultModel::tickedRows() const
{
    QList<ResultRow> ticked;
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (m_ticks[row])
            ticked << m_rows[row];
    }
    return ticked;
}

int ResultModel::widthInCharacters(int column)
{
    return kColumns.at(std::size_t(column)).width;
}

int ResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ResultModel::text(const ResultRow& row, int column) const
{
    switch (column) {
    case WardName:
        return row.wardName;
    case PrefCd:
        return row.prefCd;
    case PrefName:
        return row.prefName;
    case OpeDate:
        return row.opeDate;
    case HospitalizationDate:
        return row.hospitalizationDate;
    case DischargeDate:
        return row.dischargeDate;
    case UserName:
        return row.userName;
    case OpeCd:
        return row.opeCd;
    case DaysAfter:
        // The day of the operation counts as day 1: 0 elapsed days show 1, and 6 show 7. Without
        // an operation date the cell is blank.
        return row.elapsedDays ? QVariant(*row.elapsedDays + 1) : QVariant(QString());
    case PrefKana:
        return row.prefKana;
    case OpeNo:
        return row.opeNo;
    case OpeId:
        return row.opeId;
    default:
        return {};
    }
}

QVariant ResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // The Tick column gets no text from here, so its cells show the check box alone.
        return text(m_rows[index.row()], index.column());
    case Qt::CheckStateRole:
        if (index.column() == Tick)
            return m_ticks[index.row()] ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        return index.row() % 2 == 0 ? kFirstRowColor : QColor(Qt::white);
    default:
        return {};
    }
}

bool ResultModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != Tick || role != Qt::CheckStateRole ||
        index.row() >= m_rows.size())
        return false;
    m_ticks[index.row()] = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags ResultModel::flags(const QModelIndex& index) const
{
    // Cells are neither selectable nor editable as text; the tick is the one thing a user can
    // change.
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (index.column() == Tick)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return QString::fromUtf16(kColumns.at(std::size_t(section)).header);
}

} // namespace kovra::search_ope
