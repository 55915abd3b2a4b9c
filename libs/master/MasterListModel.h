#pragma once

#include "libs/master/ListQuery.h"

#include <QAbstractTableModel>

namespace kovra::master {

// The rows of a master list, read at once so that no statement stays open on the shared database:
// values centred, every other row on pale turquoise starting with the first.
class MasterListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setList(ListData list);
    const ListData& list() const { return m_list; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    ListData m_list;
};

} // namespace kovra::master
