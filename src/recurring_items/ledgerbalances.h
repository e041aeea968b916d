#pragma once

#include <QString>
#include <QStringList>

// The running balance of a standing item's ledger: the amount granted of the first line less each
// line's amortization (amount collected) in turn. Empty cells count 0; every amount is shown in the
// ledger's "###,###.00" (0 as ".00", -250 as "-250.00").
struct LedgerBalances {
    QString loanAmount;
    QStringList balances; // one per line, in order
    QString finalBalance;
};

LedgerBalances computeLedgerBalances(const QString &firstAmountGranted, const QStringList &amortizations);
