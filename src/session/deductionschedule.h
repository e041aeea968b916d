#pragma once

#include <QDate>
#include <QString>

// Days to add to a standing item's start date so that the result is the date of its last payment,
// by the payment scheme of its pay code (a code not in the build file gives 0). Throws
// core::ScheduleRangeError when the count does not fit.
int GetDaysToDateEnd(const QString &payrollCode, const QDate &startDate, int numberOfPayments);

// Whether deductions were already made on an item (its deletion is then refused).
bool HasAmortization(const QString &empNum, const QString &payrollCode, const QString &sequenceNum);
