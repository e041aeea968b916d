#pragma once

#include "core/decimal.h"
#include "platform/db/calls.h"
#include "platform/db/loadedrows.h"

#include <QDate>
#include <QString>

#include <optional>

// One standing item of an employee (a loan, an insurance, an other earning or an other deduction) as
// every writer sends it to sp_SaveEmployeeStore: the entry windows, the recurring-items editor, the
// tabular sheet and the batch entry. Texts as the screens hold them; the call binds each by its type.
struct StoreEntry {
    QString empNum;
    QString code;
    QString dateStart;   // "MM/dd/yyyy" or ""
    QString dateEnd;     // "MM/dd/yyyy" or ""
    QString dateGranted; // "MM/dd/yyyy" or ""
    QString amountGranted;
    QString payments;
    QString amortization;
    QString remarks;
    // Callers differ: the windows send the digit of a check box, the sheets a quoted "1"/"0".
    QString status = QStringLiteral("1");
    QString refNum;
    // The start date the entry had when it was last shown from the list; "" for a new entry.
    QString pDateStart;
    // The database's key of the entry; "" inserts a new one.
    QString sequenceNum;
    // The amount already collected (amount granted less the balance), as a plain number text.
    QString amountPaid = QStringLiteral("0");
    QString userId;
    // The principal of a loan ("Amount w/o Interest "); "0" on the other kinds.
    QString loanGranted = QStringLiteral("0");
    // Sent as a seventeenth argument only when set: without it the stored department stays.
    std::optional<QString> departmentCode;
};

// The arguments of sp_SaveEmployeeStore in call order: sixteen, or seventeen with a department.
// Amounts go through FormatAmount mode 1 ("" and non-numbers give 0.00), remarks and reference
// numbers with every apostrophe turned into a back-quote, the key trimmed.
db::Values storeEntryArguments(const StoreEntry &entry);

// One skip or extension of a store entry's collection.
struct DelayEntry {
    QString empNum;
    QString code;
    QString skipDate;   // "MM/dd/yyyy" or ""
    QString resumeDate; // "MM/dd/yyyy" or ""
    QString delayType = QStringLiteral("S");
    bool active = true;
    QString sequenceNum;
    QString userId;
    // The loans window's delay remarks, sent (as a ninth argument) only when the site keeps them.
    std::optional<QString> delayRemarks;
};

// The arguments of sp_SaveEmployeeDelay in call order: eight, or nine with the remarks.
db::Values delayArguments(const DelayEntry &delay);

// Apostrophes turned into back-quotes, as stored remarks and reference numbers have always been.
QString backQuoted(const QString &text);

namespace standing_items {

// Amortization of an amount over a number of payments: the amount (commas ignored, the number the
// text begins with) divided by the payments (the number the text begins with, up to a comma), or by
// 1 when the payments are not above 0; rounded half away from zero to centavos. None when it would
// be more than an amount box holds (ui::largestAmount: a large amount over a fraction of a payment).
std::optional<core::Decimal> amortization(const QString &amountText, const QString &paymentsText);

// "#,##0.00".
QString formatted(const core::Decimal &value);

// The amount already paid, from the amount granted and the balance shown: amount less balance, both
// read as FormatAmount mode 1 reads them (empty or non-numeric as 0).
core::Decimal amountPaid(const QString &amountText, const QString &balanceText);

// The balance shown for an entry row: amount granted less amount paid.
core::Decimal balance(const QString &amountText, const QString &amountPaidText);

// The most payments an entry can be collected in.
inline constexpr int kMostPayments = 32767;

// The proposed end of the collection (DATE END): the start date plus the days of the code's payment
// scheme for the number of payments (a whole number, halves to even). When the payments are no
// number, out of range (above 32767) or the span does not fit, no date and `error` holds the message.
std::optional<QDate> proposedDateEnd(const QString &code, const QDate &start, const QString &paymentsText,
                                     QString *error);

} // namespace standing_items

// Saves a delay and then the entry it belongs to, both in one transaction (neither stays when the
// other is refused). A listed delay whose skip date was changed (`listedSkipDate`, "" for a new delay)
// is replaced, not kept beside the new one. A stored entry is first claimed at the version `shown`
// holds for it (as the window showed it): one changed elsewhere since refuses the save. Returns the
// version the entry stands at after the save.
qint64 saveDelayWithEntry(db::Calls &calls, const DelayEntry &delay, const QString &listedSkipDate,
                        const StoreEntry &entry, const db::LoadedRows &shown = db::LoadedRows());
