/*
 * Keeps the loaded entries in a list that callers address from 1, fills it from the stored
 * procedure's rows, and hands out the row versions by pay code for a later save.
 */
#include "data_entry/clsdataentrycollection.h"

#include "platform/db/calls.h"

#include <stdexcept>

const clsDataEntry &clsDataEntryCollection::Item(int position) const
{
    if (position < 1 || position > count())
        throw std::out_of_range("clsDataEntryCollection: no entry at position " + std::to_string(position));
    return m_entries.at(position - 1);
}

void clsDataEntryCollection::Remove(int position)
{
    // Called for its range check alone: a bad position throws before the list is touched. Entries
    // after the removed one move down a position.
    Item(position);
    m_entries.removeAt(position - 1);
}

void clsDataEntryCollection::Reload(const QString &empNum, const QString &payrollDate)
{
    Reload(empNum, payrollDate, db::calls());
}

void clsDataEntryCollection::Reload(const QString &empNum, const QString &payrollDate, db::Calls &calls)
{
    // The old entries go before the call, so a call that throws leaves the collection empty.
    Clear();
    const db::Rowset rows = calls.call(QStringLiteral("sp_GetDataEntry"), {empNum, payrollDate});
    for (int i = 0; i < rows.size(); ++i) {
        Add({rows.text(i, QStringLiteral("Empnum")), rows.text(i, QStringLiteral("Code")),
             rows.text(i, QStringLiteral("AmountDay")), rows.text(i, QStringLiteral("AmountHour")),
             rows.text(i, QStringLiteral("AmountMinutes")), rows.text(i, QStringLiteral("PayrollDate")),
             rows.integer(i, QStringLiteral("RowVersion"))});
    }
}

QHash<QString, qint64> clsDataEntryCollection::Versions() const
{
    QHash<QString, qint64> versions;
    for (const clsDataEntry &entry : m_entries)
        versions.insert(entry.Code, entry.RowVersion);
    return versions;
}
