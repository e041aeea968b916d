#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The employee-number lists that the department and A-to-Z modes of the employee forms walk. Each
// loader fills `empNums` in the procedure's order and sets the counter (a line edit or a label) to
// "1 of <count>", and returns the count; an empty list returns 0 and leaves both as they were.
int LoadEmployeesByDepartment(const QString &departmentCode, QStringList &empNums, QWidget *counter);
int LoadEmployeesA2Z(QStringList &empNums, QWidget *counter);
int LoadTaxEmployeesA2Z(QStringList &empNums, QWidget *counter);
int LoadTaxEmployeesByDepartment(const QString &departmentCode, QStringList &empNums, QWidget *counter);
