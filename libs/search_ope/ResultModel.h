#pragma once

#include "libs/search_ope/SearchQuery.h"

#include <QAbstractTableModel>
#include <QList>

namespace kovra::search_ope {

// The rows of the current page with their ticks. Every tick starts false when the rows are set.
class ResultModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        Tick,
        WardName,
        PrefCd,
        PrefName,
        OpeDate,
        HospitalizationDate,
        DischargeDate,
        UserName,
        OpeCd,
        DaysAfter,
        PrefKana,
        OpeNo,
        OpeId,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<ResultRow> rows);
    const QList<ResultRow>& rows() const { return m_rows; }

    // sub_row_click: flips the tick of one row.
    void sub_row_click(int row);
    void setAllTicks(bool ticked);
    // The ticked rows of the page, in list order.
    QList<ResultRow> tickedRows() const;

    // Width of each column in characters.
    static int widthInCharacters(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant text(const ResultRow& row, int column) const;

    QList<ResultRow> m_rows;
    QList<bool> m_ticks;
};

} // namespace kovra::search_ope
