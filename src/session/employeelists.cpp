/*
 * Fills employee-number lists from stored procedures. The four public loaders differ in the
 * procedure and its arguments and share load(), which replaces the list and writes the counter
 * text.
 */
#include "session/employeelists.h"

#include "platform/db/calls.h"
#include "session/sessionstate.h"

#include <QLabel>
#include <QLineEdit>

namespace {

int load(const QString &procedure, const db::Values &args, QStringList &empNums, QWidget *counter)
{
    const db::Rowset rows = db::calls().call(procedure, args);
    // Leaves before the list is cleared, so a department without employees does not wipe the list
    // the form is walking.
    if (rows.isEmpty())
        return 0;
    empNums.clear();
    for (int i = 0; i < rows.size(); ++i)
        empNums << rows.text(i, QStringLiteral("Empnum"));
    const QString text = QStringLiteral("1 of ") + QString::number(rows.size());
    // A null counter, or a widget of another type, fails both casts: the list is still loaded and
    // no text is set.
    if (auto *edit = qobject_cast<QLineEdit *>(counter))
        edit->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(counter))
        label->setText(text);
    return rows.size();
}

} // namespace

int LoadEmployeesByDepartment(const QString &departmentCode, QStringList &empNums, QWidget *counter)
{
    return load(QStringLiteral("sp_GetEmployeeByDepartment"), {departmentCode, gUserCode}, empNums, counter);
}

int LoadEmployeesA2Z(QStringList &empNums, QWidget *counter)
{
    return load(QStringLiteral("sp_GetEmployeeByA2Z"), {}, empNums, counter);
}

int LoadTaxEmployeesA2Z(QStringList &empNums, QWidget *counter)
{
    return load(QStringLiteral("sp_GetEmployeeTaxByA2Z"), {}, empNums, counter);
}

int LoadTaxEmployeesByDepartment(const QString &departmentCode, QStringList &empNums, QWidget *counter)
{
    return load(QStringLiteral("sp_GetEmployeeTaxByDepartment"), {departmentCode}, empNums, counter);
}
