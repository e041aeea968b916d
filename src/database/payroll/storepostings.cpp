/*
 * Splits what a pay line deducted over the collections behind it, and derives a store entry's paid
 * amount, payment count, balance, status and end date from its posted collections. The functions
 * work from their arguments alone, so storing the result is left to the caller. Reopening runs the
 * same recomputation twice, without and with the collections taken back, and compares the
 * balances.
 */
#include "database/payroll/storepostings.h"

namespace payroll {

using core::Decimal;

QList<Decimal> alignCollections(Decimal lineAmount, const QList<Decimal> &runAmounts)
{
    QList<Decimal> aligned;
    if (runAmounts.isEmpty())
        return aligned;
    Decimal total;
    for (Decimal a : runAmounts)
        total += a;
    Decimal given;
    for (int i = 0; i + 1 < runAmounts.size(); ++i) {
        // A line of 100.00 over runs of 30, 30 and 30 gives 33.33 twice, and the last share takes
        // 33.34, so the shares add up to the line exactly.
        const Decimal share = total.isZero() ? Decimal() : Decimal::mulDiv(lineAmount, runAmounts.at(i), total, 2);
        aligned.append(share);
        given += share;
    }
    aligned.append(lineAmount - given);
    return aligned;
}

StoreEntryState recomputeStoreEntry(const StoreEntry &entry, const QList<PostedCollection> &posted)
{
    StoreEntryState state;
    state.amountPaid = entry.openingPaid;
    state.paymentsMade = entry.openingPayments;
    QDate last;
    for (const PostedCollection &p : posted) {
        state.amountPaid += p.amount;
        if (p.amount > Decimal())
            ++state.paymentsMade;
        if (!last.isValid() || p.payrollDate > last)
            last = p.payrollDate;
    }
    state.balance = entry.amountGranted - state.amountPaid;
    state.status = entry.status;
    state.dateEnd = entry.dateEnd;
    // An open-ended entry has 0 granted, so its balance is negative after the first collection;
    // the test on the granted amount keeps it from being closed.
    if (entry.amountGranted > Decimal() && state.balance <= Decimal()) {
        state.status = 0;
        if (last.isValid() && (!entry.dateEnd.isValid() || entry.dateEnd > last))
            state.dateEnd = last;
    }
    return state;
}

StoreEntryState reopenStoreEntry(const StoreEntry &entry, const QList<PostedCollection> &remaining,
                                 const QList<PostedCollection> &takenBack)
{
    StoreEntryState state = recomputeStoreEntry(entry, remaining);
    const StoreEntryState before = recomputeStoreEntry(entry, remaining + takenBack);
    if (entry.status == 0 && entry.amountGranted > Decimal() && before.balance <= Decimal() && state.balance > Decimal())
        state.status = 1;
    return state;
}

} // namespace payroll
