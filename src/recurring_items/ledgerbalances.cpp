/*
 * Turns the text cells of a ledger into a running balance, keeping the balance as a decimal and
 * formatting only copies of it for display.
 */
#include "recurring_items/ledgerbalances.h"

#include "core/decimal.h"
#include "core/formats.h"
#include "core/numbers.h"

namespace {

const QString kLedgerPattern = QStringLiteral("###,###.00");

core::Decimal ledgerAmountOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Commas are removed before parsing, so "1,250.50" is read as 1250.50.
    return trimmed.isEmpty() ? core::Decimal() : core::leadingNumber(QString(trimmed).remove(u','));
}

QString ledgerShown(const core::Decimal &value)
{
    return core::FormatNumberPattern(value.toString(4), kLedgerPattern);
}

} // namespace

LedgerBalances computeLedgerBalances(const QString &firstAmountGranted, const QStringList &amortizations)
{
    LedgerBalances result;
    const core::Decimal loan = ledgerAmountOf(firstAmountGranted);
    result.loanAmount = ledgerShown(loan);
    core::Decimal balance = loan;
    for (const QString &amortization : amortizations) {
        // 1,000 granted with amortizations of 300, empty and 800 shows 700.00, 700.00 and -100.00.
        balance = balance - ledgerAmountOf(amortization);
        result.balances << ledgerShown(balance);
    }
    result.finalBalance = ledgerShown(balance);
    return result;
}
