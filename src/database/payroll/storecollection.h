#pragma once

#include "core/decimal.h"

#include <QDate>
#include <QList>
#include <QString>

namespace payroll {

// A skip ('S': the dueDates from SkipDate until ResumeDate collect nothing) or an extension ('E': the
// same, and an open-ended entry's end moves one slot later for each slot skipped) of a store entry.
struct StoreDelay {
    QDate skipDate;
    QDate resumeDate; // null: until further notice
    QChar type = u'S';
};

// A standing item (tbpEmployeeStore, Status 1) as the run reads it.
struct StoreItem {
    qint64 sequenceNum = 0;
    QString code;
    QString classType;      // L, I, D, E
    QString departmentCode; // '' = the employee's
    QString payScheme = QStringLiteral("B"); // of the code: B both dates of the month, F the 15th, S the month end
    QDate dateStart;        // null: from the first slot
    QDate dateEnd;          // null: none
    core::Decimal amountGranted; // > 0: collected until the balance is paid; 0: open-ended
    int payments = 0;            // open-ended: at most this many collections (0: no limit); balance-driven:
                                 // the last of them takes the whole balance
    core::Decimal amortization;
    core::Decimal openingPaid;
    int openingPayments = 0;
    QList<StoreDelay> delays;               // active ones
    QList<core::Decimal> earlierCollections; // tbhStorePayment amounts dated before the run date, either status
};

// What a store entry collects in one run.
struct StoreCollection {
    core::Decimal amount;     // the sum over the run's dueDates
    bool zeroAmortization = false; // nothing collected because the amortization is not above 0
};

// The collection dueDates of a run on `runDate` for a code of `payScheme`: a half run has its own date
// when the scheme admits it; a monthly period has the month's dueDates (B: the 15th and the month end).
QList<QDate> collectionSlots(const QString &payScheme, const QDate &runDate, bool monthlyPeriod);

// The one collection rule of the run: each slot counts from DateStart on and outside the active
// delays; a balance-driven entry collects min(amortization, balance left) while a balance is left
// (DateEnd does not stop it, so a delay extends a loan), its last payment of the number of payments
// the whole balance left; an open-ended entry collects its amortization up to its end (DateEnd pushed
// one slot later per slot skipped by an 'E' delay) and, with a number of payments, until that number
// is reached.
StoreCollection collectStoreItem(const StoreItem &item, const QList<QDate> &dueDates);

// The next collection date after `date` for a code of `payScheme`.
QDate nextSlot(const QString &payScheme, const QDate &date);

} // namespace payroll
