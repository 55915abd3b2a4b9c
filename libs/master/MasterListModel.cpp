/*
 * Serves a ListData held in memory to a table view. setList replaces headings and rows together,
 * and the other methods answer from that copy, so they never touch the database.
 */
#include "libs/master/MasterListModel.h"

#include "libs/master/MasterStyle.h"

#include <QBrush>

namespace kovra::master {

void MasterListModel::setList(ListData list)
{
    // The reset tells attached views to forget rows, columns and selection; without it they would
    // keep indexes into the replaced list.
    beginResetModel();
    m_list = std::move(list);
    endResetModel();
}

int MasterListModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : static_cast<int>(m_list.rows.size());
}

int MasterListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_list.headings.size());
}

QVariant MasterListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_list.rows.at(index.row()).value(index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::BackgroundRole:
        // Rows 0, 2, 4 get the colour; the invalid QVariant leaves the others to the view's own
        // background.
        return index.row() % 2 == 0 ? QVariant(QBrush(kCaptionColor)) : QVariant();
    default:
        return {};
    }
}

QVariant MasterListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_list.headings.value(section);
    // The base class numbers the vertical header and answers the remaining roles.
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace kovra::master
