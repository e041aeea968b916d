#pragma once

#include "core/decimal.h"

#include <QDate>
#include <QList>

namespace payroll {

// The collections the run wrote for one employee and standing-item code in a period, aligned with
// what the pay lines actually deducted (adjustments and absorption included): one collection takes
// the line amount; several share it in proportion to what the run collected, each rounded to
// centavos, the last taking the rounding difference (all of it when the run collected nothing).
QList<core::Decimal> alignCollections(core::Decimal lineAmount, const QList<core::Decimal> &runAmounts);

// A store entry (tbpEmployeeStore) as the accumulation reads it.
struct StoreEntry {
    core::Decimal amountGranted; // 0: an open-ended recurring item
    core::Decimal openingPaid;
    int openingPayments = 0;
    int status = 1;
    QDate dateEnd;
};

// A posted ('A') collection of the entry.
struct PostedCollection {
    QDate payrollDate;
    core::Decimal amount;
};

struct StoreEntryState {
    core::Decimal amountPaid;   // opening paid + the posted collections
    int paymentsMade = 0;       // opening payments + the posted collections above 0
    core::Decimal balance;      // amount granted - amount paid (never stored)
    int status = 1;
    QDate dateEnd;
};

// The entry recomputed from all its posted collections (never by adding a delta, so that a second
// accumulation gives the same figures). A loan or other granted amount that is paid in full is
// closed, its end date brought back to the last collection when it was later or empty.
StoreEntryState recomputeStoreEntry(const StoreEntry &entry, const QList<PostedCollection> &posted);

// The entry once posted collections are taken back (a new run of an accumulated half removes the
// half's collections before it collects again): recomputed from the posted collections that stay.
// An entry that the taken-back collections had paid in full is open again; one closed while it still
// had a balance (stopped by hand) stays closed.
StoreEntryState reopenStoreEntry(const StoreEntry &entry, const QList<PostedCollection> &remaining,
                                 const QList<PostedCollection> &takenBack);

} // namespace payroll
