/*
 * Works on sheet rows held as plain string lists indexed by Column, with cells staying text until
 * a rule needs a number or a date. rowComplete is meant to pass before entryOfRow, which does not
 * itself refuse an empty employee, status or date. entryOfRow then checks the form of the figures
 * and dates and reports the first bad one by throwing RowError. The totals and the arrow moves
 * depend only on their arguments.
 */
#include "recurring_items/tabularentry.h"

#include "core/dates.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "platform/ui/entryboxes.h"

#include <Qt>

namespace tabular {

using core::Decimal;

// The order has to match the Column enum, because rowComplete and headerOf look names up by column
// number. The padding blanks are for display, and both trim them before putting a name into a
// message.
QStringList headers()
{
    return {QStringLiteral(" Emp. No. "), QStringLiteral(" Employee Name "), QStringLiteral(" Amount "),
            QStringLiteral(" Payment "),  QStringLiteral(" Amortization "),  QStringLiteral(" Date Granted "),
            QStringLiteral(" Date Start "), QStringLiteral(" Date End "),     QStringLiteral(" Remarks "),
            QStringLiteral(" Status "),   QStringLiteral(" Ref. No. "),      QStringLiteral(" Status "),
            QString(),                    QString(),                         QString()};
}

Decimal cellNumber(const QString &text)
{
    return core::leadingNumber(text.trimmed());
}

QString amountText(const Decimal &value)
{
    return core::FormatNumberPattern(value.toString(2), QStringLiteral("###,###.00"));
}

QString amountText(const QString &text)
{
    return core::FormatNumberPattern(text.trimmed(), QStringLiteral("###,###.00"));
}

// Drops characters instead of refusing the text: "12.5.0'" becomes "12.50", since the first full
// stop stays and later ones go.
QString keptOfTyped(const QString &text)
{
    QString result;
    bool point = false;
    for (QChar c : text) {
        if (c == u'\'' || (c == u'.' && point))
            continue;
        point = point || c == u'.';
        result += c;
    }
    return result;
}

namespace {

// An untouched date mask counts as empty, the same as a blank cell.
bool noDate(const QString &cell)
{
    const QString t = cell.trimmed();
    return t.isEmpty() || t == u"--/--/----";
}

// A row shorter than the column asked for reads as an empty cell, so rows without the trailing
// hidden columns are accepted.
QString cellOf(const QStringList &row, int column)
{
    return column < row.size() ? row.at(column) : QString();
}

} // namespace

// The checks run in sheet order and stop at the first failure, so one field is named at a time.
// Date Granted is not required here, and a date cell is only tested for being filled; whether it
// parses is found out in entryOfRow.
bool rowComplete(const QStringList &row, QString *missing)
{
    const QStringList names = headers();
    auto fail = [&](int column) {
        if (missing)
            *missing = names.at(column).trimmed();
        return false;
    };
    if (cellOf(row, EmpNo).trimmed().isEmpty())
        return fail(EmpNo);
    // Zero counts as missing, so "0.00" fails just like an empty cell.
    for (int column : {Amount, Payment, Amortization})
        if (cellNumber(cellOf(row, column)).isZero())
            return fail(column);
    for (int column : {DateStart, DateEnd})
        if (noDate(cellOf(row, column)))
            return fail(column);
    if (cellOf(row, Status).trimmed().isEmpty())
        return fail(Status);
    return true;
}

Totals totals(const QList<QStringList> &rows)
{
    Totals t;
    for (const QStringList &row : rows) {
        const QString cell = cellOf(row, Amortization);
        if (cell.trimmed().isEmpty())
            continue;
        const Decimal value = cellNumber(cell);
        t.grand += value;
        // Rows of 100 with Active "1" and 50 with Active "0" give a grand total of 150 and an
        // active total of 100.
        if (cellOf(row, Active) == u"1")
            t.active += value;
    }
    return t;
}

// Left and Right pass over the name column, going straight between Emp. No. and Amount, and change
// row at the ends. On three rows, Right from Ref. No. in row 2 lands on Emp. No. in row 0, and
// Left from there goes back.
QPoint arrowMove(int key, int column, int row, int rowCount)
{
    if (rowCount <= 0)
        return {-1, -1};
    const int last = rowCount - 1;
    switch (key) {
    case Qt::Key_Down:
        return {column, row >= last ? 0 : row + 1};
    case Qt::Key_Up:
        return {column, row <= 0 ? last : row - 1};
    case Qt::Key_Left:
        if (column == EmpNo)
            return {RefNo, row <= 0 ? last : row - 1};
        if (column == Amount)
            return {EmpNo, row};
        if (column > Amount && column <= RefNo)
            return {column - 1, row};
        return {-1, -1};
    case Qt::Key_Right:
        if (column == EmpNo)
            return {Amount, row};
        if (column >= Amount && column < RefNo)
            return {column + 1, row};
        if (column == RefNo)
            return {EmpNo, row >= last ? 0 : row + 1};
        return {-1, -1};
    default:
        return {-1, -1};
    }
}

namespace {

QString headerOf(int column)
{
    return headers().at(column).trimmed();
}

// A date cell as sent: "MM/dd/yyyy", or "" for none.
QString dateOf(const QStringList &row, int column, const QString &employee)
{
    const QString cell = cellOf(row, column);
    if (noDate(cell))
        return {};
    const std::optional<QDate> date = core::parseDateText(cell);
    // Text that does not parse stops the row; sending it as "" would make a mistyped date look
    // like no date.
    if (!date)
        throw RowError(QStringLiteral("Employee # %1: %2 '%3' is not a date.")
                           .arg(employee, headerOf(column), cell.trimmed())
                           .toStdString());
    return core::formatDate(*date);
}

// Checks the figure but returns the trimmed cell as typed, not a reformatted number.
QString numberOf(const QStringList &row, int column, const QString &employee, core::Figure kind)
{
    const QString cell = cellOf(row, column).trimmed();
    const ui::BoxFigure figure = ui::readBoxFigure(cell, headerOf(column), kind);
    if (!figure.ok())
        throw RowError(QStringLiteral("Employee # %1: %2").arg(employee, figure.refusal).toStdString());
    return cell;
}

} // namespace

// The employee number is read first because every error message names it. Dates are checked before
// figures, so a row with both wrong reports the date.
StoreEntry entryOfRow(const QStringList &row, const SaveContext &context)
{
    const QString employee = cellOf(row, EmpNo).trimmed();
    StoreEntry e;
    e.empNum = employee;
    e.code = context.code;
    e.dateStart = dateOf(row, DateStart, employee);
    e.dateEnd = dateOf(row, DateEnd, employee);
    e.dateGranted = dateOf(row, DateGranted, employee);
    e.amountGranted = numberOf(row, Amount, employee, core::Figure::Amount);
    e.payments = numberOf(row, Payment, employee, core::Figure::Count);
    e.amortization = numberOf(row, Amortization, employee, core::Figure::Amount);
    e.remarks = cellOf(row, Remarks);
    e.status = cellOf(row, Status).trimmed();
    e.refNum = cellOf(row, RefNo);
    if (context.formType == u"L") {
        e.pDateStart = e.dateStart;
    } else {
        // Parsed again for each row, which lets the message name the employee whose entry was
        // being built.
        const std::optional<QDate> applicable = core::parseDateText(context.applicableDate);
        if (!applicable)
            throw RowError(QStringLiteral("Employee # %1: the Applicable Payroll Date '%2' is not a date.")
                               .arg(employee, context.applicableDate.trimmed())
                               .toStdString());
        e.pDateStart = core::formatDate(*applicable);
    }
    e.sequenceNum = cellOf(row, SequenceNum).trimmed();
    // An empty sequence number marks a row with no stored entry yet, so nothing has been paid.
    // Otherwise the database's current figure wins over the cell, which may be older; the cell is
    // used only when paidNow has no such key.
    if (e.sequenceNum.isEmpty())
        e.amountPaid = QStringLiteral("0.00");
    else
        e.amountPaid = core::FormatAmount(context.paidNow.value(e.sequenceNum, cellOf(row, AmountPaid)), 1);
    e.userId = context.userId;
    e.loanGranted = e.sequenceNum.isEmpty() ? QStringLiteral("0.00") : cellOf(row, LoanGranted);
    return e;
}

} // namespace tabular
