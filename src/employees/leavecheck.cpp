/*
 * Decides whether a leave may be saved, as plain functions on their arguments with no state kept.
 * refusal() tests overlap first, then the date range, then the balance, and returns the first
 * message that applies; codes that are neither vacation nor sick skip the balance.
 */
#include "employees/leavecheck.h"

namespace leavecheck {

using core::Decimal;

Decimal leaveDays(const QDate &start, const QDate &end, bool halfDay)
{
    // Both ends count: the 3rd to the 5th is 3 days, the 5th to the 3rd is -1. A reversed range
    // returns before the half day is considered.
    const qint64 days = start.daysTo(end) + 1;
    if (days < 1)
        return Decimal::fromInt(days);
    return halfDay ? Decimal::fromUnits(Decimal::Unit / 2) : Decimal::fromInt(days);
}

bool isVacation(const QString &code)
{
    return code == u"2" || code == u"801";
}

bool isSick(const QString &code)
{
    return code == u"1" || code == u"800";
}

QString balanceText(const Decimal &balance)
{
    const QString plain = balance.toPlainText();
    return balance.isNegative() ? plain : QStringLiteral(" ") + plain;
}

QString refusal(const Leave &leave, const QList<ListedLeave> &listed, const Decimal &vacationAllotted,
                const Decimal &vacationUsed, const Decimal &sickAllotted, const Decimal &sickUsed)
{
    for (const ListedLeave &other : listed) {
        if (leave.id != 0 && other.id == leave.id)
            continue;
        // Sharing one day is enough: a leave ending on the 5th clashes with one starting on the
        // 5th.
        if (other.start.isValid() && other.end.isValid() && leave.start <= other.end && other.start <= leave.end)
            return QStringLiteral("There is existing leave in the specified date range. Leave has NOT been saved.");
    }
    const Decimal days = leaveDays(leave.start, leave.end, leave.halfDay);
    // A half day counts 0.5, so it passes only when it starts and ends on the same date.
    if (days < Decimal::fromInt(1) && !(leave.halfDay && leave.start == leave.end))
        return QStringLiteral("Invalid Date Range entered.");
    const bool vacation = isVacation(leave.code);
    if (!vacation && !isSick(leave.code))
        return QString();
    Decimal used = vacation ? vacationUsed : sickUsed;
    // A listed leave saved again: its own days are already among the used ones.
    for (const ListedLeave &other : listed) {
        if (leave.id != 0 && other.id == leave.id
            && (vacation ? isVacation(other.code) : isSick(other.code)))
            used -= leaveDays(other.start, other.end, other.halfDay);
    }
    const Decimal allotted = vacation ? vacationAllotted : sickAllotted;
    // With 10 allotted, 8 used and a 3-day leave replaced, used becomes 5: 5 new days pass, 6 are
    // refused.
    if (allotted < used + days)
        return QStringLiteral("Employee has ") + balanceText(allotted - used)
               + (vacation ? QStringLiteral(" vacation leave available.") : QStringLiteral(" sick leave available."));
    return QString();
}

} // namespace leavecheck
