#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace ui {

// The cells of a list grid as texts, the way the grid shows them (FillGrid formats the amount and
// date columns as it fills). Row 0 is the first data row; the column labels are the headers.
class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit GridModel(QStringList headers, QList<QStringList> rows = {}, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // "" outside the grid.
    QString text(int row, int column) const;
    QString headerText(int column) const;

private:
    QStringList m_headers;
    QList<QStringList> m_rows;
};

} // namespace ui
