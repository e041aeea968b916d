#pragma once

#include "core/decimal.h"

#include <QDate>
#include <QList>
#include <QString>

// The checks of a leave before it is saved on the employee file's Leaves page.
namespace leavecheck {

// A leave on the employee's list.
struct ListedLeave {
    qint64 id = 0;
    QString code;
    QDate start;
    QDate end;
    bool halfDay = false;
};

// The leave to save; `id` is the listed leave it replaces (0 for a new one).
struct Leave {
    qint64 id = 0;
    QString code;
    QDate start;
    QDate end;
    bool halfDay = false;
};

// The days of a leave: the calendar days from start to end, both included, or 0.5 for a half day;
// below 1 day (0 or less) when the end lies before the start.
core::Decimal leaveDays(const QDate &start, const QDate &end, bool halfDay);

// "2" and "801" are vacation leave, "1" and "800" sick leave; other codes have no balance.
bool isVacation(const QString &code);
bool isSick(const QString &code);

// The balance text of the refusal: a leading blank for zero or more, the minus sign otherwise, then
// the shortest decimal text (" 2", "-2", " 2.5").
QString balanceText(const core::Decimal &balance);

// The refusal of the leave, or "" when it may be saved: another listed leave overlapping its dates,
// an end before the start, or more days than the allotted days less those used (the days of the
// listed leave being replaced are not counted twice).
QString refusal(const Leave &leave, const QList<ListedLeave> &listed, const core::Decimal &vacationAllotted,
                const core::Decimal &vacationUsed, const core::Decimal &sickAllotted, const core::Decimal &sickUsed);

} // namespace leavecheck
