/*
 * Answers two questions about standing deductions with database look-ups: how many days lie
 * between an item's start and its last payment, and whether the amortization procedure returns
 * rows for it.
 */
#include "session/deductionschedule.h"

#include "core/paymentschedule.h"
#include "platform/db/calls.h"

int GetDaysToDateEnd(const QString &payrollCode, const QDate &startDate, int numberOfPayments)
{
    const db::Rowset scheme = db::calls().call(QStringLiteral("build.payScheme"), {payrollCode});
    if (scheme.isEmpty())
        return 0;
    return core::daysToDateEnd(scheme.text(0, 0), startDate, numberOfPayments);
}

bool HasAmortization(const QString &empNum, const QString &payrollCode, const QString &sequenceNum)
{
    return !db::calls().call(QStringLiteral("sp_Check_Amortization"), {empNum, payrollCode, sequenceNum}).isEmpty();
}
