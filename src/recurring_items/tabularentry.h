#pragma once

#include "core/decimal.h"
#include "standing_items/storeentry.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <stdexcept>

// The rules of the tabular sheet of one standing-item code, apart from its window: the columns of a
// row, when a row is complete, the two totals, the arrow-key moves, and the store entry a row saves.
namespace tabular {

enum Column {
    EmpNo = 0,
    EmployeeName = 1,
    Amount = 2,
    Payment = 3,
    Amortization = 4,
    DateGranted = 5,
    DateStart = 6,
    DateEnd = 7,
    Remarks = 8,
    Status = 9,
    RefNo = 10,
    Active = 11,
    SequenceNum = 12,
    AmountPaid = 13,
    LoanGranted = 14,
    ColumnCount = 15
};

// The headers of the 15 columns (the last three have none).
QStringList headers();

// The number a cell holds: its leading number, thousands commas accepted; 0 for empty or no number.
core::Decimal cellNumber(const QString &text);

// "###,###.00" (zero as ".00"), the sheet's form of an amount.
QString amountText(const core::Decimal &value);
// The text of an amount cell rewritten in that form (a text that is no number counts as 0).
QString amountText(const QString &text);

// What an entry box keeps of typed or pasted text: one "." at most and no apostrophe.
QString keptOfTyped(const QString &text);

// Whether a row is complete enough to save; `missing` gets the header of the first field missing
// (Emp. No., Amount, Payment, Amortization, Date Start, Date End or Status).
bool rowComplete(const QStringList &row, QString *missing = nullptr);

// Whether two rows hold the same entry as typed: the same employee and the same figures, dates,
// remarks, status and reference (figures and dates compared by value, not by how they are written).
bool sameEntry(const QStringList &a, const QStringList &b);

struct Totals {
    core::Decimal grand;  // every row with an amortization
    core::Decimal active; // the rows of active employees
};
Totals totals(const QList<QStringList> &rows);

// Where an arrow key moves the current cell on a sheet of `rowCount` rows (0-based rows, wrapping
// at both ends); {-1, -1} when the key does not move (Left and Right in the name column or beyond
// Ref. No.). x is the column, y the row.
QPoint arrowMove(int key, int column, int row, int rowCount);

// A row that can't be sent: the message names the employee and the column.
class RowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a save needs beyond the row itself.
struct SaveContext {
    QString code;
    QString formType;       // "L" sends the Date Start again as PDateStart
    QString applicableDate; // the applicable payroll date box, sent as PDateStart on the other kinds
    QString userId;
    // The paid-to-date the database holds now, by entry key: what a listed row sends.
    QHash<QString, QString> paidNow;
};

// The store entry of a complete row. Throws RowError for an amount that is no number or a date that
// is not one.
StoreEntry entryOfRow(const QStringList &row, const SaveContext &context);

} // namespace tabular
