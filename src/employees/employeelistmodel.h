#pragma once

#include "platform/db/rowset.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVector>

// The rows of the employee selection list with their ticks: every row of the list procedure, each
// column as text, a tick box in the first column. It can show every row or only the ticked ones;
// the ticks stay with their rows whatever is shown.
class EmployeeListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit EmployeeListModel(QObject *parent = nullptr);

    // Replaces the rows; every tick cleared, every row shown.
    void load(const db::Rowset &rows);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Shown rows (0-based, as the view numbers them).
    QString text(int row, int column) const;
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    // The first shown row whose folded last name begins with the folded `prefix`; -1 when none.
    int findLastName(const QString &prefix) const;
    // The shown row of an employee number; -1 when it is not shown.
    int rowOf(const QString &empnum) const;
    // Removes the employee's row (after a permanent deletion).
    void removeEmployee(const QString &empnum);

    // Over every row, shown or not.
    void tickAll(bool ticked);
    void swapTicks();
    int tickedCount() const;
    // The employee numbers of the ticked rows, in list order.
    QStringList tickedEmployees() const;

    void setTickedOnly(bool tickedOnly);
    bool tickedOnly() const { return m_tickedOnly; }

    // A name folded as the list searches it: trimmed and upper-cased (so "ñ" finds "Ñ").
    static QString fold(const QString &text);

private:
    struct Row {
        QStringList cells;
        QString foldedLastname;
        bool ticked = false;
    };
    void rebuildShown();

    QStringList m_headers;
    QList<Row> m_rows;
    QVector<int> m_shown; // indexes into m_rows
    bool m_tickedOnly = false;
};
