/*
 * Turns the screen texts of a standing item and of its collection delay into the positional
 * arguments of the saving procedures, and does the arithmetic behind the amount and date boxes.
 * Texts stay as typed until an argument list or a calculation needs them, and a blank amount then
 * becomes 0.00. saveDelayWithEntry joins both argument lists in one transaction, the delay first
 * and the entry after it. No state is kept between calls.
 */
#include "standing_items/storeentry.h"

#include "core/formats.h"
#include "core/numbers.h"
#include "core/paymentschedule.h"
#include "platform/ui/entryboxes.h"
#include "session/deductionschedule.h"

#include <cmath>

using core::Decimal;

namespace {

// An amount as FormatAmount mode 1 writes it ("0.00" for empty or non-numeric text).
Decimal modeOne(const QString &text)
{
    // The result is dereferenced untested, so this relies on mode 1 giving text that
    // Decimal::parse accepts.
    return *Decimal::parse(core::FormatAmount(text, 1));
}

} // namespace

QString backQuoted(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char('\''), QLatin1Char('`'));
    return result;
}

db::Values storeEntryArguments(const StoreEntry &e)
{
    // Values are bound by position: a new field must follow the procedure's parameter order, and
    // the optional department can only come last.
    db::Values values{e.empNum,
                      e.code,
                      e.dateStart,
                      e.dateEnd,
                      e.dateGranted,
                      core::FormatAmount(e.amountGranted, 1),
                      core::FormatAmount(e.payments, 1),
                      core::FormatAmount(e.amortization, 1),
                      backQuoted(e.remarks),
                      e.status,
                      backQuoted(e.refNum),
                      e.pDateStart,
                      e.sequenceNum.trimmed(),
                      e.amountPaid,
                      e.userId,
                      core::FormatAmount(e.loanGranted, 1)};
    if (e.departmentCode)
        values << *e.departmentCode;
    return values;
}

db::Values delayArguments(const DelayEntry &d)
{
    db::Values values{d.empNum,
                      d.code,
                      d.skipDate,
                      d.resumeDate,
                      d.delayType,
                      d.active ? QStringLiteral("1") : QStringLiteral("0"),
                      backQuoted(d.sequenceNum),
                      d.userId};
    if (d.delayRemarks)
        values << backQuoted(*d.delayRemarks);
    return values;
}

namespace standing_items {

std::optional<Decimal> amortization(const QString &amountText, const QString &paymentsText)
{
    // A number more than a box holds is not read as the digits that would fit.
    if (ui::readBoxFigure(amountText, QString(), true).tooLarge || ui::readBoxFigure(paymentsText, QString(), true).tooLarge)
        return std::nullopt;
    // "12,500.00" over "12" payments is read as 12500 / 12 and gives 1041.67.
    QString amount = amountText;
    amount.remove(QLatin1Char(','));
    const Decimal value = core::leadingNumber(amount);
    const Decimal payments = core::leadingNumber(paymentsText.section(QLatin1Char(','), 0, 0));
    Decimal quotient;
    try {
        // Payments of zero or below leave the amount whole, which also keeps a zero divisor out of
        // the division.
        quotient = payments <= Decimal() ? value.rounded(2) : Decimal::div(value, payments, 2);
    } catch (const core::DecimalError &) {
        return std::nullopt;
    }
    // Two figures that fit can still give one that does not, since 5,000 over 0.5 payments is
    // 10,000.
    if (quotient.abs() > ui::largestAmount())
        return std::nullopt;
    return quotient;
}

QString formatted(const Decimal &value)
{
    return value.toString(2, true);
}

Decimal amountPaid(const QString &amountText, const QString &balanceText)
{
    // Inverse of balance(): 10,000.00 with 7,500.00 still open gives 2,500.00 paid, and balance()
    // turns that back into 7,500.00.
    return modeOne(amountText) - modeOne(balanceText);
}

Decimal balance(const QString &amountText, const QString &amountPaidText)
{
    return modeOne(amountText) - modeOne(amountPaidText);
}

std::optional<QDate> proposedDateEnd(const QString &code, const QDate &start, const QString &paymentsText,
                                     QString *error)
{
    const QString tooLong = QStringLiteral("# of Payments must be a whole number from 0 to 32767. DATE END was not "
                                           "changed.");
    QString text = paymentsText.trimmed();
    text.remove(QLatin1Char(','));
    // Rounding comes before the range check, so "2.5" counts as 2 payments and "3.5" as 4.
    const std::optional<Decimal> payments = core::isNumeric(text) ? Decimal::parse(text, 0, core::Rounding::HalfToEven)
                                                                  : std::nullopt;
    if (!payments || payments->isNegative() || *payments > Decimal::fromInt(kMostPayments) || !start.isValid()) {
        if (error)
            *error = tooLong;
        return std::nullopt;
    }
    try {
        // Dividing by Decimal::Unit turns the scaled value back into a plain count; the range
        // check above makes the cast to int lossless.
        const int days = GetDaysToDateEnd(code, start, static_cast<int>(payments->units() / Decimal::Unit));
        return start.addDays(days);
    } catch (const core::ScheduleRangeError &) {
        if (error)
            *error = tooLong;
        return std::nullopt;
    }
}

} // namespace standing_items

qint64 saveDelayWithEntry(db::Calls &calls, const DelayEntry &delay, const QString &listedSkipDate,
                        const StoreEntry &entry, const db::LoadedRows &shown)
{
    db::Transaction tx(calls);
    // A new entry's blank key converts to 0 and has no stored version to claim.
    if (entry.sequenceNum.trimmed().toLongLong() > 0)
        shown.claim(calls, entry.sequenceNum.trimmed().toLongLong());
    // Both sides are compared as dates. Moving a skip from the 15th to the 30th deletes the row of
    // the 15th before the new one is saved; a blank listed date is invalid and deletes nothing.
    const QDate listed = QDate::fromString(listedSkipDate.trimmed(), QStringLiteral("MM/dd/yyyy"));
    if (listed.isValid() && listed != QDate::fromString(delay.skipDate, QStringLiteral("MM/dd/yyyy")))
        calls.exec(QStringLiteral("sp_DeleteEmployeeDelay"),
                   {delay.empNum, delay.code, listedSkipDate.trimmed(), delay.sequenceNum.trimmed()});
    calls.exec(QStringLiteral("sp_SaveEmployeeDelay"), delayArguments(delay));
    const db::Rowset saved = calls.call(QStringLiteral("sp_SaveEmployeeStore"), storeEntryArguments(entry));
    tx.commit();
    // The version is the second column of the first row, or 0 when the procedure returns no such
    // cell.
    return saved.columnCount() > 1 && !saved.isEmpty() ? saved.integer(0, 1) : 0;
}
