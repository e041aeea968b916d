/*
 * Works out what a store item collects on the due slots of a payroll run. nextSlot steps between
 * the 15th and the last day of a month, keeping to those the pay scheme admits. collectStoreItem
 * walks the due dates in order, carrying the count of payments from one to the next. An item with
 * a granted amount runs until its balance is gone; one without runs until its number of payments
 * or its end date is reached.
 */
#include "database/payroll/storecollection.h"

#include <QSet>

#include <algorithm>

namespace payroll {

using core::Decimal;

namespace {

QDate monthEndOf(const QDate &d)
{
    return QDate(d.year(), d.month(), d.daysInMonth());
}

bool schemeAdmits(const QString &payScheme, const QDate &slot)
{
    if (payScheme == u"F")
        return slot.day() == 15;
    if (payScheme == u"S")
        return slot.day() != 15;
    return true;
}

bool inDelay(const StoreDelay &delay, const QDate &slot)
{
    // The resume date itself is collectable again; a delay without one stays open.
    return delay.skipDate <= slot && (delay.resumeDate.isNull() || slot < delay.resumeDate);
}

} // namespace

QDate nextSlot(const QString &payScheme, const QDate &date)
{
    QDate d = date;
    // The result is later than `date` even when that is a slot: scheme "S" from January 31 passes
    // over February 15 and lands on the end of February.
    for (int i = 0; i < 4; ++i) {
        if (d.day() < 15)
            d = QDate(d.year(), d.month(), 15);
        else if (d < monthEndOf(d))
            d = monthEndOf(d);
        else
            d = QDate(d.addDays(1).year(), d.addDays(1).month(), 15);
        if (schemeAdmits(payScheme, d))
            return d;
    }
    return d;
}

QList<QDate> collectionSlots(const QString &payScheme, const QDate &runDate, bool monthlyPeriod)
{
    QList<QDate> dueDates;
    if (monthlyPeriod) {
        for (const QDate &d : {QDate(runDate.year(), runDate.month(), 15), monthEndOf(runDate)})
            if (schemeAdmits(payScheme, d))
                dueDates << d;
    } else if (schemeAdmits(payScheme, runDate)) {
        dueDates << runDate;
    }
    return dueDates;
}

StoreCollection collectStoreItem(const StoreItem &item, const QList<QDate> &dueDates)
{
    StoreCollection result;
    if (item.amortization <= Decimal()) {
        result.zeroAmortization = true;
        return result;
    }
    auto skipped = [&](const QDate &slot, bool extensionsOnly) {
        return std::any_of(item.delays.cbegin(), item.delays.cend(), [&](const StoreDelay &d) {
            return (!extensionsOnly || d.type == u'E') && inDelay(d, slot);
        });
    };
    // A delay of any type stops the collection; type 'E' alone also moves the end date further
    // down.
    auto counts = [&](const QDate &slot) {
        return (item.dateStart.isNull() || item.dateStart <= slot) && !skipped(slot, false);
    };

    // A zero collection uses up no payment.
    int made = item.openingPayments;
    for (const Decimal &c : item.earlierCollections)
        if (!c.isZero())
            ++made;

    if (item.amountGranted > Decimal()) {
        Decimal paid = item.openingPaid;
        for (const Decimal &c : item.earlierCollections)
            paid += c;
        Decimal balance = item.amountGranted - paid;
        for (const QDate &slot : dueDates) {
            if (balance <= Decimal())
                break;
            if (!counts(slot))
                continue;
            // The last of the number of payments takes the whole balance: the centavos that the
            // rounded amortization leaves are not carried into one more collection.
            const bool last = item.payments > 0 && made + 1 >= item.payments;
            // For 100.00 granted in 3 payments of 33.33, two slots take 33.33 each and the third
            // takes the remaining 33.34.
            const Decimal take = last ? balance : std::min(item.amortization, balance);
            result.amount += take;
            balance -= take;
            ++made;
        }
        return result;
    }

    for (const QDate &slot : dueDates) {
        if (!counts(slot))
            continue;
        if (item.payments > 0 && made >= item.payments)
            break;
        if (!item.dateEnd.isNull()) {
            // Each slot of the entry that an extension skipped, up to this one, moves the end one
            // slot later.
            QSet<QDate> extended;
            for (const StoreDelay &d : item.delays) {
                if (d.type != u'E')
                    continue;
                QDate from = d.skipDate;
                if (!item.dateStart.isNull() && item.dateStart > from)
                    from = item.dateStart;
                QDate s = schemeAdmits(item.payScheme, from) && (from.day() == 15 || from == monthEndOf(from))
                              ? from
                              : nextSlot(item.payScheme, from);
                // With scheme "B", an extension from February 15 resuming March 1 adds February 15
                // and the end of February, so an end of March 31 becomes April 30. The set counts
                // a slot shared by overlapping extensions once, and the bound at `slot` ends the
                // loop for an open delay.
                for (; s <= slot && (d.resumeDate.isNull() || s < d.resumeDate); s = nextSlot(item.payScheme, s))
                    extended.insert(s);
            }
            QDate end = item.dateEnd;
            for (int i = 0; i < extended.size(); ++i)
                end = nextSlot(item.payScheme, end);
            if (slot > end)
                continue;
        }
        result.amount += item.amortization;
        ++made;
    }
    return result;
}

} // namespace payroll
