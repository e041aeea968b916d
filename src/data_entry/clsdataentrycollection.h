#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace db {
class Calls;
}

// One entered amount of an employee for a payroll date, as text exactly as the database returns it.
struct clsDataEntry {
    QString EmpNum;
    QString Code;
    QString AmountDay;
    QString AmountHour;
    QString AmountMinutes;
    QString PayrollDate;
    qint64 RowVersion = 0; // the version of the stored row as loaded: what a save claims it at
};

// The entered amounts of one employee for one payroll date (the active half's own date), in the
// order the database returns them.
class clsDataEntryCollection {
public:
    void Add(const clsDataEntry &entry) { m_entries.append(entry); }
    // 1-based, as the callers count; throws std::out_of_range outside 1..count.
    const clsDataEntry &Item(int position) const;
    int count() const { return static_cast<int>(m_entries.size()); }
    void Remove(int position);
    void Clear() { m_entries.clear(); }
    // Replaces the contents with the rows of sp_GetDataEntry for the employee and date.
    void Reload(const QString &empNum, const QString &payrollDate);
    void Reload(const QString &empNum, const QString &payrollDate, db::Calls &calls);
    // The version of each pay code's row as loaded (a later row of a code stands over an earlier
    // one, as in the window): what a save of these amounts holds the stored rows to.
    QHash<QString, qint64> Versions() const;

    QList<clsDataEntry>::const_iterator begin() const { return m_entries.cbegin(); }
    QList<clsDataEntry>::const_iterator end() const { return m_entries.cend(); }

private:
    QList<clsDataEntry> m_entries;
};
