#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QSet>
#include <QVariant>

#include <memory>
#include <stdexcept>

namespace db {
class Rowset;
}

// One employee of a run, as the employee list of the run gives it: 57 attributes in the order the
// class holds them (the list's order, with ComputeUnionAgency, read 46th, held last), each the typed
// value of the list (dates as dates, rates as amounts), handed to the run's call without a text round
// trip.
class clsProcessEmployee {
public:
    static const QStringList &AttributeNames(); // 57, in held order
    // The attributes of row `row` of the list (sp_GetProcessEmployees), read by name.
    static clsProcessEmployee fromRow(const db::Rowset &list, int row);

    QVariant value(const QString &attribute) const;
    // The values of the attributes `names` names, in its order (by name once per list of names).
    QVariantList values(const QStringList &names) const;
    QString text(const QString &attribute) const { return value(attribute).toString(); }
    QString EmpNum() const { return text(QStringLiteral("EmpNum")); }
    // "Last, First M." for the run's status line.
    QString DisplayName() const;

private:
    friend class clsProcessCollection;
    // `columns`: the list's column of each attribute (-1: none), found once for the whole list.
    static clsProcessEmployee fromColumns(const db::Rowset &list, int row, const std::shared_ptr<const QList<int>> &columns);
    static std::shared_ptr<const QList<int>> columnsOf(const db::Rowset &list);
    // The value of the attribute at `position` of AttributeNames().
    QVariant at(qsizetype position) const;

    // The list's row, shared with the list rather than copied value by value, and the row's column
    // of each attribute (shared by the whole list).
    QVariantList m_row;
    std::shared_ptr<const QList<int>> m_columns;
};

// The employees of a run, in list order; an employee number may appear once only.
class clsProcessCollection {
public:
    class DuplicateEmployee : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Throws DuplicateEmployee for an employee number already in the collection.
    void Add(const clsProcessEmployee &employee);
    int Count() const { return static_cast<int>(m_items.size()); }
    const clsProcessEmployee &Item(int index) const { return m_items.at(index); }
    void Clear();

    static clsProcessCollection fromList(const db::Rowset &list);

private:
    QList<clsProcessEmployee> m_items;
    QSet<QString> m_numbers;
};
