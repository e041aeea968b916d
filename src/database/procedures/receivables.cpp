/*
 * Serves the stored-procedure calls for salary deductions of hospital receivables, patient-account
 * postings, remittance receipts, special payrolls and the special-project sheet. Each handler
 * reads its arguments by position from a ProcedureContext, refuses bad input with a message, runs
 * SQL, and returns a Rowset laid out as its registration declares. Writes that draw on a
 * receivable's balance take the company lock first, then read balances, then write. Rows shown in
 * a window carry a version that comes back with the save or delete, so a stale window is refused.
 * The register functions at the end tie procedure names, arguments and result columns to the
 * handlers.
 */
#include "database/procedures/subsystems.h"

#include "database/procedures/period_support.h"
#include "database/procedures/rowversions.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "core/figurebounds.h"
#include "core/formats.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace database {

using namespace db;
using core::Figure;
using core::Decimal;

namespace {

const QString kOwner = QStringLiteral("receivables");
const QString kMessageTitle = QStringLiteral(" Message");
const QString kRemittanceTitle = QStringLiteral("Remittance Date and Official Receipt Entry");
const QString kSpecialProjectTitle = QStringLiteral(" Special Project");

// "LAST, FIRST M." (the middle initial only when there is a middle name).
QString listName(const QString &last, const QString &first, const QString &middle)
{
    // The formatter wants first, middle, last while this function takes last, first, middle. All
    // of them are QStrings, so a swapped pair would compile and only show up as wrong names in the
    // windows.
    return core::FormatPersonName(1, first, middle, last);
}

// The code goes through codeKey, as do the user codes that postToReceivableLedger and
// saveSpecialPayroll accept as arguments, so the stored user columns hold one form whichever way
// the user was given.
QString userOf(const ProcedureContext &c)
{
    return core::codeKey(c.context.userCode);
}

// The company row is locked before a balance is read, so that two workstations deducting from one
// receivable take turns (PostgreSQL; SQLite has one writer anyway).
void lockBalances(ProcedureContext &c)
{
    // The lock covers the whole company, not one receivable, so deductions of unrelated employees
    // also wait for each other. Call this before reading a balance or a row version: a value read
    // earlier may already be outdated when the lock is granted.
    period::lockCompany(c, period::resolveCompany(c, period::companyOf(c)), kMessageTitle);
}

// One deduction row of an employee on a payroll date, with what may still be deducted from it.
struct DeductionRow {
    // DeductionId of the row, by which saveReceivables updates exactly this one.
    qint64 id = 0;
    QString hospNum, idNum, refNum;
    // The amount stored now. saveReceivables compares the new share with it and leaves the row
    // alone when they are equal.
    Decimal toDeduct;
    // Upper limit from deductionCap, never below zero, so summing caps over an employee's rows
    // cannot let one overdrawn receivable reduce the room on another.
    Decimal cap;
};

// The open balance of a receivable (the rows of the account) less what other payroll dates still
// hold to deduct from it and have not handed over yet (no upload row of that date).
Decimal deductionCap(ProcedureContext &c, const QString &empnum, const QDate &date, const QString &hospNum,
                     const QString &idNum, const QString &refNum)
{
    // The order here is the order of the placeholders in both queries below. The second query
    // appends the payroll date at the end because its date placeholder comes after these four.
    const Values key{empnum, hospNum, idNum, refNum};
    const Rowset balance = c.query(QStringLiteral("SELECT COALESCE(SUM(Balance), 0) FROM tbpHospitalReceivable "
                                                  "WHERE Empnum = ? AND HospNum = ? AND IDNum = ? AND RefNum = ? "
                                                  "AND Status = 1"),
                                   key, {col("Balance", ColumnType::Numeric)});
    // The date being worked on is left out, because a save replaces that date's own amounts:
    // counting them would make an employee's current deduction block itself. Rows of another date
    // stop counting once an upload row with the same date, employee and receivable exists.
    const Rowset held = c.query(
        QStringLiteral("SELECT COALESCE(SUM(d.AmountToDeduct), 0) FROM tbhSalaryDeduction d WHERE d.EmpNum = ? AND "
                       "d.HospNum = ? AND d.IDNum = ? AND d.RefNum = ? AND d.PayrollDate <> ? AND NOT EXISTS "
                       "(SELECT 1 FROM tbhSalaryDeductionUpload u WHERE u.PayrollDate = d.PayrollDate AND "
                       "u.Empnum = d.EmpNum AND u.HospNum = d.HospNum AND u.IDNum = d.IDNum AND u.RefNum = d.RefNum)"),
        key + Values{date}, {col("Held", ColumnType::Numeric)});
    // With an open balance of 1000 and 300 held by other dates the cap is 700. With a balance of
    // 200 and 300 held the difference is -100, and the result is 0.
    const Decimal cap = balance.amount(0, 0) - held.amount(0, 0);
    return cap < Decimal() ? Decimal() : cap;
}

// The employee's deduction rows of the date, oldest discharge first, each with its cap.
QList<DeductionRow> deductionRows(ProcedureContext &c, const QString &empnum, const QDate &date)
{
    // Rows without a discharge date are sorted last by the CASE, since databases disagree on where
    // NULL sorts (SQLite puts it first, PostgreSQL last). DeductionId settles equal dates, so the
    // spreading in saveReceivables meets the rows in the same order each time.
    const Rowset rows = c.query(
        QStringLiteral("SELECT DeductionId, HospNum, IDNum, RefNum, AmountToDeduct FROM tbhSalaryDeduction "
                       "WHERE EmpNum = ? AND PayrollDate = ? ORDER BY CASE WHEN DcrDate IS NULL THEN 1 ELSE 0 END, "
                       "DcrDate, DeductionId"),
        {empnum, date},
        {col("DeductionId", ColumnType::Integer), col("HospNum"), col("IDNum"), col("RefNum"),
         col("AmountToDeduct", ColumnType::Numeric)});
    QList<DeductionRow> result;
    for (int i = 0; i < rows.size(); ++i) {
        DeductionRow row;
        row.id = rows.integer(i, 0);
        row.hospNum = rows.text(i, 1);
        row.idNum = rows.text(i, 2);
        row.refNum = rows.text(i, 3);
        row.toDeduct = rows.amount(i, 4);
        // Runs two queries for each row. The cap is computed afresh on every call and not stored,
        // so it is only as current as the moment of reading; a writer must hold the company lock
        // before calling this.
        row.cap = deductionCap(c, empnum, date, row.hospNum, row.idNum, row.refNum);
        result << row;
    }
    return result;
}

// Reads the argument at `index` as a date and refuses the call when it is invalid; `what` is the
// argument's name as the message shows it. Callers use the result without a further check, so this
// has to run before the date reaches a query.
QDate requiredDate(ProcedureContext &c, int index, const QString &what)
{
    const QDate date = c.date(index);
    if (!date.isValid())
        c.refuse(QStringLiteral("%1 is not a valid date. Please check.").arg(what), kMessageTitle);
    return date;
}

// Gives the number followed by the name for use in messages. An employee without a master row is
// shown by number alone, so a refusal can still be worded for a deduction whose employee is no
// longer on file.
QString employeeLabel(ProcedureContext &c, const QString &empnum)
{
    const Rowset r = c.query(QStringLiteral("SELECT Lastname, Firstname, Middlename FROM tbcMaster WHERE Empnum = ?"),
                             {empnum}, {col("Lastname"), col("Firstname"), col("Middlename")});
    if (r.isEmpty())
        return empnum;
    return empnum + QLatin1Char(' ') + listName(r.text(0, 0), r.text(0, 1), r.text(0, 2));
}

// ---- Receivables deducted from salary -----------------------------------------------------------

// The version of an employee's deduction rows of a date, as the window shows them (one sum): every
// change of them moves it (a save raises the rows it changes, a copy adds rows, a removal takes
// them away), so that a save from a window loaded before another workstation's change is refused.
qint64 deductionVersion(ProcedureContext &c, const QString &empnum, const QDate &date)
{
    // COALESCE turns the NULL sum of an empty set into 0, so an employee with no rows on the date
    // has version 0. For example, rows at versions 1, 1 and 2 give 4, and a save that changes one
    // of them gives 5.
    return c.query(QStringLiteral("SELECT COALESCE(SUM(RowVersion), 0) FROM tbhSalaryDeduction WHERE EmpNum = ? AND "
                                  "PayrollDate = ?"),
                   {empnum, date}, {col("RowVersion", ColumnType::Integer)})
        .integer(0, 0);
}

// Refuses a write of the employee's rows when they no longer stand at `version` (-1: not checked).
void refuseIfChanged(ProcedureContext &c, const QString &empnum, const QDate &date, qint64 version)
{
    // Any negative version skips the comparison. The save procedure's argument defaults to -1, so
    // a caller that never loaded a version can still write; version 0 is compared like any other
    // and matches when there are no rows.
    if (version < 0 || deductionVersion(c, empnum, date) == version)
        return;
    // Only reached when the versions differ, so the lookups of the name and of the last writer
    // cost nothing on a normal save. An employee missing from the master table is reported with an
    // empty name.
    const Rowset name = c.query(QStringLiteral("SELECT COALESCE(Lastname, '') || ', ' || COALESCE(Firstname, '') FROM "
                                               "tbcMaster WHERE Empnum = ?"),
                                {empnum}, {col("Name")});
    c.refuse(rowversions::changedText(empnum, name.isEmpty() ? QString() : name.text(0, 0),
                                      rowversions::lastWriter(c, QStringLiteral("tbhSalaryDeduction"),
                                                              QStringLiteral("EmpNum = ? AND PayrollDate = ?"), {empnum, date})),
             QStringLiteral("Warning!"));
}

// Builds one line per employee of the date: the total that may be deducted, the total stored now,
// and the version the window must hand back to saveReceivables or deleteReceivables.
Rowset loadEmployeeReceivablesNew(ProcedureContext &c)
{
    const QDate date = requiredDate(c, 0, QStringLiteral("Payroll Date"));
    // The LEFT JOIN keeps employees that have deduction rows but no master row; their name parts
    // come back as empty strings. SortName is not selected but has to be in the GROUP BY because
    // the result is ordered by it.
    const Rowset employees = c.query(
        QStringLiteral("SELECT d.EmpNum, COALESCE(m.Lastname, ''), COALESCE(m.Firstname, ''), COALESCE(m.Middlename, ''), "
                       "COALESCE(SUM(d.AmountToDeduct), 0) FROM tbhSalaryDeduction d LEFT JOIN tbcMaster m ON "
                       "m.Empnum = d.EmpNum WHERE d.PayrollDate = ? GROUP BY d.EmpNum, m.Lastname, m.Firstname, "
                       "m.Middlename, m.SortName ORDER BY m.SortName, d.EmpNum"),
        {date},
        {col("EmpNum"), col("Lastname"), col("Firstname"), col("Middlename"), col("Amount", ColumnType::Numeric)});
    Rowset result = c.result();
    for (int i = 0; i < employees.size(); ++i) {
        const QString empnum = employees.text(i, 0);
        // The same sum of caps that saveReceivables tests the amount against, so the figure in the
        // Receivable column is the highest amount a save would accept as long as nothing changes
        // in between.
        Decimal cap;
        for (const DeductionRow &row : deductionRows(c, empnum, date))
            cap += row.cap;
        // Values are taken by position and must follow the column order registered for
        // sp_LoadEmployeeReceivables_New.
        result.appendRow({empnum, listName(employees.text(i, 1), employees.text(i, 2), employees.text(i, 3)),
                          QVariant::fromValue(cap), QVariant::fromValue(employees.amount(i, 4)),
                          deductionVersion(c, empnum, date)});
    }
    return result;
}

// Spreads the employee's amount over the rows of the date, oldest discharge first, each row at
// most its cap. Above the total cap, or below zero, nothing is stored; nor when the rows changed
// since the window loaded them (the version it read). Returns the rows' version after the save.
Rowset saveReceivables(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    const QDate date = requiredDate(c, 1, QStringLiteral("Payroll Date"));
    const Decimal amount = c.amount(2); // never below 0: its argument's bound
    // The lock comes before both the version check and the caps. Without it two workstations could
    // each pass the checks on the same old figures and together deduct more than the receivable
    // holds.
    lockBalances(c);
    refuseIfChanged(c, empnum, date, c.integer(3));
    const QList<DeductionRow> rows = deductionRows(c, empnum, date);
    Decimal total;
    for (const DeductionRow &row : rows)
        total += row.cap;
    // The whole amount is tested before the first row is updated. Since it is at most the sum of
    // the caps, the loop below always ends with nothing left over.
    if (amount > total)
        c.refuse(QStringLiteral("Amount is greater than the receivable of %1 (%2). Please check.")
                     .arg(employeeLabel(c, empnum), total.toString(2, true)),
                 kMessageTitle);
    // Example: caps of 500, 300 and 400 with an amount of 700 give parts of 500, 200 and 0. The
    // loop does not stop when the rest reaches zero, because later rows must be set to 0 if an
    // earlier save had given them something. An amount of 0 clears every row this way.
    Decimal rest = amount;
    for (const DeductionRow &row : rows) {
        const Decimal part = rest < row.cap ? rest : row.cap;
        rest -= part;
        // Rows whose share stays the same are not written, so they keep their encoder, time and
        // version. Saving the same amount twice therefore leaves the version sum where it was.
        if (part != row.toDeduct)
            c.execute(QStringLiteral("UPDATE tbhSalaryDeduction SET AmountToDeduct = ?, EncodedBy = ?, "
                                     "EncodedAt = CURRENT_TIMESTAMP, RowVersion = RowVersion + 1 WHERE DeductionId = ?"),
                      {QVariant::fromValue(part), userOf(c), row.id});
    }
    // The sum is read again after the updates, so the window can save a second time without
    // reloading; with the old version its next save would be refused as changed by someone else.
    Rowset result = c.result();
    result.appendRow({deductionVersion(c, empnum, date)});
    return result;
}

// Removes the employee's rows of the date, when they stand as the window loaded them.
Rowset deleteReceivables(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    const QDate date = requiredDate(c, 1, QStringLiteral("Payroll Date"));
    // Same order as in saveReceivables: lock, compare the version, then write. The comparison only
    // means something while no other holder of the lock can change the rows.
    lockBalances(c);
    refuseIfChanged(c, empnum, date, c.integer(2));
    c.executeOne(QStringLiteral("DELETE FROM tbhSalaryDeduction WHERE EmpNum = ? AND PayrollDate = ?"), {empnum, date},
                 QStringLiteral("No receivable of %1 is on file for this payroll date: nothing was deleted.")
                     .arg(employeeLabel(c, empnum)),
                 kMessageTitle);
    return Rowset();
}

// The picker's copy: the open receivables of an employee ('' = every employee) taken over for the
// payroll date, one deduction row per receivable (item rows of one receivable summed).
Rowset copyFromReceivables(ProcedureContext &c)
{
    // Validated before the lock and the insert, because the date becomes part of each new row and
    // is what the other procedures later find the rows by.
    const QDate date = requiredDate(c, 0, QStringLiteral("Payroll Date"));
    const QString empnum = c.text(1);
    lockBalances(c);
    // Grouping by employee, hospital number, ID number and reference makes one row of several item
    // rows: items of 200 and 300 become one Receivable of 500. MAX and MIN pick a single value
    // from the columns outside the group; MIN(DcrDate) keeps the earliest discharge, which
    // deductionRows later sorts by. AmountToDeduct is not in the list, so new rows start at that
    // column's default. The employee is bound twice, once for the '' test and once for the match.
    c.execute(QStringLiteral("INSERT INTO tbhSalaryDeduction (EmpNum, HospNum, IDNum, RefNum, PatientName, Receivable, "
                             "PatientType, AccountNum, PayrollDate, DcrDate, EncodedBy) SELECT EmpNum, HospNum, IDNum, "
                             "RefNum, MAX(PatientName), SUM(Receivables), MAX(PatientType), MIN(AccountNum), ?, "
                             "MIN(DcrDate), ? FROM vwReceivables WHERE (? = '' OR EmpNum = ?) GROUP BY EmpNum, HospNum, "
                             "IDNum, RefNum"),
              {date, userOf(c), empnum, empnum});
    return Rowset();
}

// ---- Patient-account deductions (site variant 8) ------------------------------------------------

Rowset loadEmployeeReceivables(ProcedureContext &c)
{
    const QString search = c.text(0);
    // The text is put through the same kind of sort-name conversion as names, and only the part
    // before the first comma is kept, so the comparison with SortName is made on the last-name
    // portion.
    const QString prefix = core::SortNameOf(search.trimmed(), QString(), QString()).section(QLatin1Char(','), 0, 0);
    // The prefix is compared by cutting SortName to the prefix's length instead of using LIKE, so
    // a % or _ in the search text is an ordinary character. An empty prefix has length 0 and
    // equals the empty cut, which makes every open item match. Items with a zero or negative
    // balance are left out.
    const Rowset rows = c.query(
        QStringLiteral("SELECT r.Empnum, r.HospNum, r.IDNum, COALESCE(m.Lastname, ''), COALESCE(m.Firstname, ''), "
                       "COALESCE(m.Middlename, ''), r.PatientName, r.Balance, r.PatientType, r.AccountNum, r.AdmDate, "
                       "r.RevenueId, r.PaymentFor, r.ItemId FROM tbpHospitalReceivable r LEFT JOIN tbcMaster m ON "
                       "m.Empnum = r.Empnum WHERE r.Status = 1 AND r.Balance > 0 AND (r.Empnum = ? OR "
                       "SUBSTR(COALESCE(m.SortName, ''), 1, ?) = ?) ORDER BY m.SortName, r.Empnum, r.DcrDate, "
                       "r.ReceivableId"),
        {core::codeKey(search), static_cast<int>(prefix.size()), prefix},
        {col("Empnum"), col("HospNum"), col("IDNum"), col("Lastname"), col("Firstname"), col("Middlename"),
         col("PatientName"), col("Balance", ColumnType::Numeric), col("PatientType"), col("AccountNum"),
         col("AdmDate", ColumnType::Date), col("RevenueId"), col("PaymentFor"), col("ItemId")});
    Rowset result = c.result();
    for (int i = 0; i < rows.size(); ++i)
        result.appendRow({rows.text(i, 0), rows.text(i, 1), rows.text(i, 2),
                          listName(rows.text(i, 3), rows.text(i, 4), rows.text(i, 5)), rows.text(i, 6),
                          QVariant::fromValue(rows.amount(i, 7)), rows.text(i, 8), rows.text(i, 9), rows.value(i, 10),
                          rows.text(i, 11), rows.text(i, 12), rows.text(i, 13)});
    return result;
}

// Lists the patient-account deductions stored for a payroll date, whether or not they are on the
// ledger already. An empty revenue code stands for no filter, which is why the code is bound
// twice.
Rowset getEmployeeSalaryDeductionPost(ProcedureContext &c)
{
    const QString revenue = core::codeKey(c.text(1));
    const Rowset rows = c.query(
        QStringLiteral("SELECT p.Empnum, p.HospNum, p.IDNum, COALESCE(m.Lastname, ''), COALESCE(m.Firstname, ''), "
                       "COALESCE(m.Middlename, ''), p.PatientName, p.Receivable, p.AccountNum, p.Amount, p.Status, "
                       "p.ItemId, p.DoctorName, p.RevenueId FROM tbpSalaryDeductionPost p LEFT JOIN tbcMaster m ON "
                       "m.Empnum = p.Empnum WHERE p.PayrollDate = ? AND (? = '' OR p.RevenueId = ?) "
                       "ORDER BY m.SortName, p.Empnum, p.PostId"),
        {c.date(0), revenue, revenue},
        {col("Empnum"), col("HospNum"), col("IDNum"), col("Lastname"), col("Firstname"), col("Middlename"),
         col("PatientName"), col("Receivable", ColumnType::Numeric), col("AccountNum"), col("Amount", ColumnType::Numeric),
         col("Status", ColumnType::Integer), col("ItemId"), col("DoctorName"), col("RevenueId")});
    Rowset result = c.result();
    // The empty string after the receivable fills the Patient Type column, for which the query
    // reads nothing. It has to stay, because the values after it would otherwise slide into the
    // wrong registered columns.
    for (int i = 0; i < rows.size(); ++i)
        result.appendRow({rows.text(i, 0), rows.text(i, 1), rows.text(i, 2),
                          listName(rows.text(i, 3), rows.text(i, 4), rows.text(i, 5)), rows.text(i, 6),
                          QVariant::fromValue(rows.amount(i, 7)), QString(), rows.text(i, 8),
                          QVariant::fromValue(rows.amount(i, 9)), rows.text(i, 10), rows.text(i, 11), rows.text(i, 12),
                          rows.text(i, 13)});
    return result;
}

// A patient-account deduction: at most the item's open balance less what other payroll dates still
// hold on it and have not posted to the ledger; a deduction already on the ledger is not changed.
Rowset saveEmployeeSalaryDeductionPost(ProcedureContext &c)
{
    // The positions follow the argument list of sp_SaveEmployeeSalaryDeductionPost: 0 to 2 and 5
    // to 7 identify the row and its amount, 10 is the item. Moving an argument there means
    // changing the numbers here.
    const QString empnum = c.text(0);
    const QString hospNum = c.text(1), idNum = c.text(2), accountNum = c.text(7), itemId = c.text(10);
    const QDate date = requiredDate(c, 5, QStringLiteral("Payroll Date"));
    const Decimal amount = c.amount(6);
    // Zero is refused here, whereas saveReceivables accepts it as a way to clear a deduction.
    if (amount <= Decimal())
        c.refuse(QStringLiteral("The amount to deduct of %1 must be more than zero.").arg(employeeLabel(c, empnum)),
                 kMessageTitle);
    // Taken before the ledger mark and the balances are read, since postToReceivableLedger changes
    // both under the same lock. Read earlier, a row could be posted between the test and the
    // upsert.
    lockBalances(c);
    const Values key{empnum, hospNum, idNum, accountNum, itemId};
    // These six columns are the conflict key of the upsert below, so at most one row can match,
    // and it is the very row the upsert would overwrite.
    const Rowset existing = c.query(QStringLiteral("SELECT PostedToLedger FROM tbpSalaryDeductionPost WHERE PayrollDate = ? "
                                                   "AND Empnum = ? AND HospNum = ? AND IDNum = ? AND AccountNum = ? AND "
                                                   "ItemId = ?"),
                                    Values{date} + key, {col("PostedToLedger", ColumnType::Integer)});
    if (!existing.isEmpty() && existing.integer(0, 0) == 1)
        c.refuse(QStringLiteral("The deduction of %1 is already posted to the ledger and cannot be changed.")
                     .arg(employeeLabel(c, empnum)),
                 kMessageTitle);
    const Rowset balance = c.query(QStringLiteral("SELECT COALESCE(SUM(Balance), 0) FROM tbpHospitalReceivable WHERE "
                                                  "Empnum = ? AND HospNum = ? AND IDNum = ? AND AccountNum = ? AND "
                                                  "ItemId = ? AND Status = 1"),
                                   key, {col("Balance", ColumnType::Numeric)});
    // Only amounts not yet on the ledger count as held: posting has already lowered the item's
    // balance by the others, and subtracting them again would count them twice. The payroll date
    // being saved is left out because the upsert replaces its amount.
    const Rowset held = c.query(QStringLiteral("SELECT COALESCE(SUM(Amount), 0) FROM tbpSalaryDeductionPost WHERE "
                                               "Empnum = ? AND HospNum = ? AND IDNum = ? AND AccountNum = ? AND ItemId = ? "
                                               "AND PayrollDate <> ? AND PostedToLedger = 0"),
                                key + Values{date}, {col("Held", ColumnType::Numeric)});
    // With a balance of 1000 and 400 held on other dates the cap is 600: an amount of 600 passes,
    // 600.01 is refused. The cap may be negative here, which still refuses any positive amount; it
    // is only raised to zero for the message.
    const Decimal cap = balance.amount(0, 0) - held.amount(0, 0);
    if (amount > cap)
        c.refuse(QStringLiteral("Amount is greater than the receivable of %1 (%2). Please check.")
                     .arg(employeeLabel(c, empnum), (cap < Decimal() ? Decimal() : cap).toString(2, true)),
                 kMessageTitle);
    // A second save of the same item on the same date replaces the first instead of adding to it.
    // PostedToLedger is not among the columns written, so an update leaves the mark alone; a row
    // already marked was refused above.
    c.execute(QStringLiteral("INSERT INTO tbpSalaryDeductionPost (Empnum, HospNum, IDNum, PatientName, Receivable, "
                             "PayrollDate, Amount, AccountNum, Status, RevenueId, ItemId, EncodedBy, EncodedAt) VALUES "
                             "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP) ON CONFLICT (PayrollDate, Empnum, "
                             "HospNum, IDNum, AccountNum, ItemId) DO UPDATE SET PatientName = excluded.PatientName, "
                             "Receivable = excluded.Receivable, Amount = excluded.Amount, Status = excluded.Status, "
                             "RevenueId = excluded.RevenueId, EncodedBy = excluded.EncodedBy, EncodedAt = excluded.EncodedAt"),
              {empnum, hospNum, idNum, c.text(3), QVariant::fromValue(c.amount(4)), date, QVariant::fromValue(amount),
               accountNum, c.flag(8), core::codeKey(c.text(9)), itemId, userOf(c)});
    return Rowset();
}

// Builds the upload list of a payroll date, one row per employee and account with the item amounts
// summed. The status and ledger conditions are those of postToReceivableLedger, so what is listed
// is what it would post, and a posted row drops out of the list. Empnum is returned so that the
// caller can post one employee's share of a shared account.
Rowset loadSalaryDeduction(ProcedureContext &c)
{
    const Rowset rows = c.query(
        QStringLiteral("SELECT COALESCE(m.Lastname, ''), COALESCE(m.Firstname, ''), COALESCE(m.Middlename, ''), p.HospNum, "
                       "p.IDNum, MAX(p.PatientName), p.AccountNum, SUM(p.Amount), p.Empnum FROM tbpSalaryDeductionPost p LEFT JOIN "
                       "tbcMaster m ON m.Empnum = p.Empnum WHERE p.PayrollDate = ? AND p.Status = 1 AND "
                       "p.PostedToLedger = 0 GROUP BY p.Empnum, m.Lastname, m.Firstname, m.Middlename, m.SortName, "
                       "p.HospNum, p.IDNum, p.AccountNum ORDER BY m.SortName, p.Empnum, p.HospNum, p.IDNum, p.AccountNum"),
        {c.date(0)},
        {col("Lastname"), col("Firstname"), col("Middlename"), col("HospNum"), col("IDNum"), col("PatientName"),
         col("AccountNum"), col("Amount", ColumnType::Numeric), col("Empnum")});
    Rowset result = c.result();
    for (int i = 0; i < rows.size(); ++i)
        result.appendRow({listName(rows.text(i, 0), rows.text(i, 1), rows.text(i, 2)), rows.text(i, 3), rows.text(i, 4),
                          rows.text(i, 5), rows.text(i, 6), QVariant::fromValue(rows.amount(i, 7)), rows.text(i, 8)});
    return result;
}

// The receipt, and whether an upload already posted against it.
Rowset searchORNumber(ProcedureContext &c)
{
    // Gives no row for an unknown receipt. The flag is 1 for a ledger line of any payroll date,
    // while postToReceivableLedger still accepts a receipt used on the date it is posting, so a
    // flag of 1 does not by itself mean a post will be refused.
    return c.query(QStringLiteral("SELECT r.Class, r.Amount, CASE WHEN EXISTS (SELECT 1 FROM tbpReceivableLedger l WHERE "
                                  "l.ORNum = r.ORNum) THEN 1 ELSE 0 END FROM tbpOfficialReceipt r WHERE r.ORNum = ?"),
                   {c.text(0).trimmed()});
}

// Posts what the payroll collected on a patient account to its ledger under an official receipt of
// class Z not used before; the post rows are marked and the item balances lowered by their amounts.
// Given an employee, only that employee's deduction on the account is posted (an account that two
// employees pay is two rows of the upload); the account's ledger line of the receipt takes the sum.
Rowset postToReceivableLedger(ProcedureContext &c)
{
    // Positions follow the registration: date, three account keys, receipt, user, and an optional
    // employee. An empty employee posts the open deductions of everybody who pays on this account.
    const QDate date = requiredDate(c, 0, QStringLiteral("Payroll Date"));
    const QString hospNum = c.text(1), idNum = c.text(2), accountNum = c.text(3);
    const QString orNum = c.text(4).trimmed();
    // An empty user argument falls back to the user of the session. The result goes only to the
    // ledger's PostedBy column.
    const QString user = c.text(5).isEmpty() ? userOf(c) : core::codeKey(c.text(5));
    const QString empnum = c.text(6);
    // Held from before the receipt's earlier postings are read until the balances are written, so
    // that two uploads cannot both find room on one receipt or lower a balance from the same
    // starting figure.
    lockBalances(c);
    const Rowset receipt = c.query(QStringLiteral("SELECT Class, Amount FROM tbpOfficialReceipt WHERE ORNum = ?"), {orNum},
                                   {col("Class"), col("Amount", ColumnType::Numeric)});
    // The emptiness test must stand first: it keeps the class from being read out of a result that
    // has no row. An unknown receipt and one of another class get the same message.
    if (receipt.isEmpty() || receipt.text(0, 0) != u"Z")
        c.refuse(QStringLiteral("O.R. Number %1 is not a personnel payment (class Z).").arg(orNum), kMessageTitle);
    // One upload posts several accounts under its receipt; a receipt of another payroll date's
    // upload is used.
    const Rowset used = c.query(QStringLiteral("SELECT COUNT(*) FROM tbpReceivableLedger WHERE ORNum = ? AND PayrollDate <> ?"),
                                {orNum, date}, {col("Rows", ColumnType::Integer)});
    // Example: accounts A and B of one payroll date may both go under the same receipt, in
    // separate calls. The first call for a different date finds ledger lines of the earlier date
    // and is refused.
    if (used.integer(0, 0) > 0)
        c.refuse(QStringLiteral("O.R. Number %1 has already been used.").arg(orNum), kMessageTitle);
    // Read before this call's own ledger line is written. The limit check further down adds this
    // call's total to it, so reading it after the insert would count the total twice.
    const Rowset posted = c.query(QStringLiteral("SELECT COALESCE(SUM(Amount), 0) FROM tbpReceivableLedger WHERE ORNum = ?"),
                                  {orNum}, {col("Amount", ColumnType::Numeric)});
    // Only deductions with status 1 that are not on the ledger yet are taken. This is what keeps a
    // repeated call from posting an amount again: the second run finds no rows and is refused just
    // below.
    const Rowset posts = c.query(QStringLiteral("SELECT PostId, Empnum, ItemId, Amount FROM tbpSalaryDeductionPost WHERE "
                                                "PayrollDate = ? AND HospNum = ? AND IDNum = ? AND AccountNum = ? AND "
                                                "Status = 1 AND PostedToLedger = 0 AND (? = '' OR Empnum = ?) ORDER BY PostId"),
                                 {date, hospNum, idNum, accountNum, empnum, empnum},
                                 {col("PostId", ColumnType::Integer), col("Empnum"), col("ItemId"),
                                  col("Amount", ColumnType::Numeric)});
    if (posts.isEmpty())
        c.refuse(QStringLiteral("There is nothing to post for account %1.").arg(accountNum), kMessageTitle);
    // Sums the post rows taken in this call; it is tested against the receipt and then written as
    // one ledger amount.
    Decimal total;
    for (int i = 0; i < posts.size(); ++i) {
        const Decimal amount = posts.amount(i, 3);
        total += amount;
        Decimal rest = amount;
        // An item can have several receivable rows. They are paid off in the order of their id,
        // using the employee of the post row and not the optional argument, which may be empty.
        const Rowset items = c.query(QStringLiteral("SELECT ReceivableId, Balance FROM tbpHospitalReceivable WHERE Empnum = ? "
                                                    "AND HospNum = ? AND IDNum = ? AND AccountNum = ? AND ItemId = ? "
                                                    "ORDER BY ReceivableId"),
                                     {posts.text(i, 1), hospNum, idNum, accountNum, posts.text(i, 2)},
                                     {col("ReceivableId", ColumnType::Integer), col("Balance", ColumnType::Numeric)});
        // Example: 120 to post on balances of 100, 0 and 50. The first row gives 100 and drops to
        // 0, the second gives nothing, and the third takes the remaining 20 and drops to 30. The
        // loop ends early once nothing is left.
        for (int k = 0; k < items.size() && rest > Decimal(); ++k) {
            const Decimal balance = items.amount(k, 1);
            const bool last = k == items.size() - 1;
            // A row gives up at most its balance, and a zero or negative one gives nothing. The
            // last row takes whatever remains, even beyond its balance, so that the full collected
            // amount is booked: 250 on balances of 100 and 80 leaves 0 and -70.
            const Decimal part = last || rest < balance ? rest : (balance > Decimal() ? balance : Decimal());
            // Skips a row that contributes nothing, so no update is sent for an unchanged balance.
            if (part == Decimal())
                continue;
            rest -= part;
            c.execute(QStringLiteral("UPDATE tbpHospitalReceivable SET Balance = ? WHERE ReceivableId = ?"),
                      {QVariant::fromValue(balance - part), items.integer(k, 0)});
        }
        // The mark takes the row out of loadSalaryDeduction and out of the held sums, and makes
        // saveEmployeeSalaryDeductionPost refuse to change it. It belongs with the balance updates
        // above: either without the other would count the amount twice or not at all.
        c.execute(QStringLiteral("UPDATE tbpSalaryDeductionPost SET PostedToLedger = 1 WHERE PostId = ?"),
                  {posts.integer(i, 0)});
    }
    // The receipt bounds the sum of its ledger lines. With a receipt of 1000 and 700 posted
    // before, a total of 300 fits exactly and 301 is refused.
    if (posted.amount(0, 0) + total > receipt.amount(0, 1))
        c.refuse(QStringLiteral("Amount for posting is greater than amount of Official Receipt %1.").arg(orNum),
                 kMessageTitle);
    // Two employees on one account post in two calls but share the ledger line, so the conflict
    // branch adds: 200 and then 150 leaves 350. Replacing the amount would lose the first
    // employee's share. PostedBy and PostedAt show the latest call.
    c.execute(QStringLiteral("INSERT INTO tbpReceivableLedger (PayrollDate, HospNum, IDNum, AccountNum, ORNum, Amount, "
                             "PostedBy, PostedAt) VALUES (?, ?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP) ON CONFLICT (PayrollDate, "
                             "HospNum, IDNum, AccountNum, ORNum) DO UPDATE SET Amount = tbpReceivableLedger.Amount + "
                             "excluded.Amount, PostedBy = excluded.PostedBy, PostedAt = excluded.PostedAt"),
              {date, hospNum, idNum, accountNum, orNum, QVariant::fromValue(total), user});
    return Rowset();
}

// ---- Remittance receipts ---------------------------------------------------------------------------

Rowset getRemittanceEntry(ProcedureContext &c)
{
    return c.query(QStringLiteral("SELECT r.Code, COALESCE(b.Description, ''), r.ReportDate, r.ORNum, r.RemittanceDate, "
                                  "r.EncodedBy, r.EncodedAt FROM tbpRemittance r LEFT JOIN tbpBuildPayroll b ON "
                                  "b.Code = r.Code WHERE r.CompanyCode = ? ORDER BY r.ReportDate DESC, r.Code"),
                   {period::companyOf(c)});
}

// Moves a date to the last day of its month, leap years included: 10 February 2024 becomes 29
// February 2024.
QDate monthEnd(const QDate &date)
{
    return QDate(date.year(), date.month(), date.daysInMonth());
}

// Offers the report dates for a code from two sources: the months in which tbpDataYear has lines
// for it, and the dates already stored as remittances. The second source keeps a saved remittance
// selectable when its month has no data lines.
Rowset getRemitDate(ProcedureContext &c)
{
    const QString code = c.text(0);
    const QString company = period::companyOf(c);
    QSet<QDate> dates;
    // bindCompany has to be called with the same company that companyClause gets below, since one
    // supplies the values for the placeholders the other writes into the SQL. The code comes first
    // because its placeholder does.
    db::Values values{code};
    period::bindCompany(values, company);
    const Rowset lines = c.query(QStringLiteral("SELECT DISTINCT PeriodDate FROM tbpDataYear WHERE Code = ?%1")
                                     .arg(period::companyClause(company, QStringLiteral("CompanyCode"))),
                                 values, {col("PeriodDate", ColumnType::Date)});
    // Period dates are moved to the month end before they enter the set, so 15 March and 31 March
    // become one entry. Stored report dates go in as they are.
    for (int i = 0; i < lines.size(); ++i)
        dates.insert(monthEnd(lines.date(i, 0)));
    const Rowset kept = c.query(QStringLiteral("SELECT DISTINCT ReportDate FROM tbpRemittance WHERE Code = ? AND "
                                               "CompanyCode = ?"),
                                {code, company}, {col("ReportDate", ColumnType::Date)});
    for (int i = 0; i < kept.size(); ++i)
        dates.insert(kept.date(i, 0));
    QList<QDate> sorted(dates.begin(), dates.end());
    // QSet has no defined order, so the dates are sorted here, newest first.
    std::sort(sorted.begin(), sorted.end(), std::greater<QDate>());
    Rowset result = c.result();
    for (const QDate &d : sorted)
        result.appendRow({d});
    return result;
}

// Checks the code and the report date, which with the company form the key of a remittance. Save
// and delete are registered with one shared argument list, so the positions hold for both.
void checkRemittanceKey(ProcedureContext &c)
{
    if (c.text(0).isEmpty())
        c.refuse(QStringLiteral("Please enter the Code."), QStringLiteral("Vantorin Program"));
    if (!c.date(1).isValid())
        c.refuse(QStringLiteral("Please select the Report Date."), QStringLiteral("Vantorin Program"));
}

// One official receipt pays one month's remittances: an O.R. number the company already used for
// another report date is refused, naming where it was used.
Rowset saveRemittance(ProcedureContext &c)
{
    checkRemittanceKey(c);
    // Trimmed for the search so that stray blanks do not hide an earlier use. The query trims and
    // uppercases the stored side as well: " or-12 " finds a stored "OR-12".
    const QString orNum = c.text(2).trimmed();
    // A remittance may be saved before its receipt is known. Without this test, blank numbers of
    // different months would be taken for one reused receipt.
    if (!orNum.isEmpty()) {
        // Rows of the same report date are left out, so several codes of one month can share a
        // receipt and a row can be saved again under its own number. The sort makes the message
        // name the earliest other use.
        const Rowset used = c.query(QStringLiteral("SELECT Code, ReportDate FROM tbpRemittance WHERE CompanyCode = ? AND "
                                                   "UPPER(TRIM(ORNum)) = ? AND ReportDate <> ? ORDER BY ReportDate, Code"),
                                    {period::companyOf(c), orNum.toUpper(), c.date(1)},
                                    {col("Code"), col("ReportDate", ColumnType::Date)});
        if (!used.isEmpty())
            c.refuse(QStringLiteral("Official Receipt %1 is already used for %2 of %3. Please check.")
                         .arg(orNum, used.text(0, 0), core::formatDate(used.date(0, 1))),
                     kRemittanceTitle);
    }
    // Saving the same company, code and report date again overwrites the receipt number and the
    // remittance date, with the encoder and time of the latest save.
    c.execute(QStringLiteral("INSERT INTO tbpRemittance (CompanyCode, Code, ReportDate, ORNum, RemittanceDate, EncodedBy, "
                             "EncodedAt) VALUES (?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP) ON CONFLICT (CompanyCode, Code, "
                             "ReportDate) DO UPDATE SET ORNum = excluded.ORNum, RemittanceDate = excluded.RemittanceDate, "
                             "EncodedBy = excluded.EncodedBy, EncodedAt = excluded.EncodedAt"),
              {period::companyOf(c), c.text(0), c.date(1), c.text(2), c.value(3), userOf(c)});
    return Rowset();
}

// Needs only the company, code and report date. When no such row exists the call is refused with a
// message, so the user does not take a mistyped key for a successful deletion.
Rowset deleteRemittance(ProcedureContext &c)
{
    checkRemittanceKey(c);
    c.executeOne(QStringLiteral("DELETE FROM tbpRemittance WHERE CompanyCode = ? AND Code = ? AND ReportDate = ?"),
                 {period::companyOf(c), c.text(0), c.date(1)},
                 QStringLiteral("No remittance of code %1 for %2 is on file: nothing was deleted.")
                     .arg(c.text(0), c.date(1).toString(QStringLiteral("MM/dd/yyyy"))),
                 QStringLiteral("Vantorin Program"));
    return Rowset();
}

// ---- Special payrolls ------------------------------------------------------------------------------

Rowset getSpecialPayrollDates(ProcedureContext &c)
{
    return c.query(QStringLiteral("SELECT DISTINCT PayrollDate FROM tbpSpecialPayroll WHERE Code = ? "
                                  "ORDER BY PayrollDate DESC"),
                   {c.text(0)});
}

// Lists one special payroll by code and date. RowVersion must come back with a save or delete of
// the row, and a PostedPeriodDate tells the window that specialRowKey will refuse both.
Rowset getSpecialPayroll(ProcedureContext &c)
{
    const Rowset rows = c.query(
        QStringLiteral("SELECT s.Code, s.Empnum, COALESCE(m.Lastname, ''), COALESCE(m.Firstname, ''), "
                       "COALESCE(m.Middlename, ''), s.Amount, s.Source, s.PostedPeriodDate, s.RowVersion FROM "
                       "tbpSpecialPayroll s LEFT JOIN tbcMaster m ON m.Empnum = s.Empnum WHERE s.Code = ? AND "
                       "s.PayrollDate = ? ORDER BY m.SortName, s.Empnum"),
        {c.text(0), c.date(1)},
        {col("Code"), col("Empnum"), col("Lastname"), col("Firstname"), col("Middlename"),
         col("Amount", ColumnType::Numeric), col("Source"), col("PostedPeriodDate", ColumnType::Date),
         col("RowVersion", ColumnType::Integer)});
    Rowset result = c.result();
    for (int i = 0; i < rows.size(); ++i)
        result.appendRow({rows.text(i, 0), rows.text(i, 1), listName(rows.text(i, 2), rows.text(i, 3), rows.text(i, 4)),
                          QVariant::fromValue(rows.amount(i, 5)), rows.text(i, 6), rows.value(i, 7),
                          rows.integer(i, 8)});
    return result;
}

// Table name handed to the rowversions functions; the SQL texts in this section spell the name out
// themselves, so renaming the table means changing those too.
const QString kSpecialTable = QStringLiteral("tbpSpecialPayroll");

// The key of a special payroll row from the call's first three arguments (code, date, employee),
// checked: a row of a closed year, or one the accumulation posted, is never written or removed.
rowversions::RowKey specialRowKey(ProcedureContext &c)
{
    const QString code = c.text(0);
    const QDate date = requiredDate(c, 1, QStringLiteral("Payroll Date"));
    const QString empnum = c.text(2);
    if (code.isEmpty() || empnum.isEmpty())
        c.refuse(QStringLiteral("A special payroll row needs a code and an employee."), kMessageTitle);
    // Uses the year of the payroll date, not today's, so an old row stays protected whatever day
    // it is edited.
    period::refuseIfYearClosed(c, period::companyOf(c), date.year(), kMessageTitle);
    // Keep this order: the insert in saveSpecialPayroll binds the key's values straight to the
    // columns Code, PayrollDate, Empnum. The conditions and values of the other statements both
    // come from this key and so match each other.
    const rowversions::RowKey key{{QStringLiteral("Code"), code}, {QStringLiteral("PayrollDate"), date},
                                  {QStringLiteral("Empnum"), empnum}};
    const Rowset posted = c.query(QStringLiteral("SELECT 1 FROM tbpSpecialPayroll WHERE %1 AND PostedPeriodDate IS NOT NULL")
                                      .arg(rowversions::keyCondition(key)),
                                  rowversions::keyValues(key));
    if (!posted.isEmpty())
        c.refuse(QStringLiteral("The amount of %1 has already been posted and cannot be changed.")
                     .arg(employeeLabel(c, empnum)),
                 kMessageTitle);
    return key;
}

// One row of a special payroll, written at the version the window loaded it at (0: the window
// loaded no row of the employee, and one stored meanwhile by another workstation is refused, not
// overwritten). A computed row saved at the amount it was computed at keeps its source and parts;
// any other amount is a manual one.
Rowset saveSpecialPayroll(ProcedureContext &c)
{
    // Runs the shared checks for missing keys, closed year and posted row before anything is
    // written.
    const rowversions::RowKey key = specialRowKey(c);
    const Decimal amount = c.amount(3);
    const qint64 version = c.integer(5);
    // An encoder given by the caller takes precedence over the session's user.
    const QString encodedBy = core::codeKey(c.text(4).isEmpty() ? userOf(c) : c.text(4));
    // What a manually entered amount looks like: source M, basis, taxable and tax amounts zero,
    // net equal to the amount, instalment 0. Insert and update both bind this block in one piece,
    // so their column lists must keep the order Source, BasisAmount, TaxableAmount, TaxWithheld,
    // NetAmount, Instalment.
    const Values manual{QStringLiteral("M"), QVariant::fromValue(Decimal()), QVariant::fromValue(Decimal()),
                        QVariant::fromValue(Decimal()), QVariant::fromValue(amount), 0};
    // DO NOTHING makes the insert report zero rows when the employee already has one, instead of
    // failing or overwriting. That count is how a row stored since the window was loaded is
    // noticed, with no separate read that another workstation could slip past.
    if (version <= 0) {
        const int added = c.execute(
            QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, Source, BasisAmount, "
                           "TaxableAmount, TaxWithheld, NetAmount, Instalment, EncodedBy, EncodedAt) VALUES "
                           "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP) ON CONFLICT (Code, PayrollDate, Empnum) "
                           "DO NOTHING"),
            rowversions::keyValues(key) + Values{QVariant::fromValue(amount)} + manual + Values{encodedBy});
        if (added != 1)
            rowversions::refuseChanged(c, kSpecialTable, key);
        return Rowset();
    }
    // Claims the row at the loaded version before its source and amount are read, so the decision
    // below rests on the row the user actually saw.
    rowversions::claim(c, kSpecialTable, key, version);
    const Rowset stored = c.query(QStringLiteral("SELECT Source, Amount FROM tbpSpecialPayroll WHERE %1")
                                      .arg(rowversions::keyCondition(key)),
                                  rowversions::keyValues(key), {col("Source"), col("Amount", ColumnType::Numeric)});
    // Example: a row computed at 1500 and saved at 1500 stays C and keeps its tax parts; only the
    // encoder and time change. Saved at 1600 it becomes M with zero tax and a net of 1600, because
    // the old parts no longer add up to the new amount.
    const bool computed = stored.text(0, 0) == u"C" && stored.amount(0, 1) == amount;
    if (computed) {
        c.execute(QStringLiteral("UPDATE tbpSpecialPayroll SET EncodedBy = ?, EncodedAt = CURRENT_TIMESTAMP WHERE %1")
                      .arg(rowversions::keyCondition(key)),
                  Values{encodedBy} + rowversions::keyValues(key));
        return Rowset();
    }
    c.execute(QStringLiteral("UPDATE tbpSpecialPayroll SET Amount = ?, Source = ?, BasisAmount = ?, TaxableAmount = ?, "
                             "TaxWithheld = ?, NetAmount = ?, Instalment = ?, EncodedBy = ?, EncodedAt = "
                             "CURRENT_TIMESTAMP WHERE %1")
                  .arg(rowversions::keyCondition(key)),
              Values{QVariant::fromValue(amount)} + manual + Values{encodedBy} + rowversions::keyValues(key));
    return Rowset();
}

// Removes one row of a special payroll at the version the window loaded it at.
Rowset deleteSpecialPayroll(ProcedureContext &c)
{
    const rowversions::RowKey key = specialRowKey(c);
    // The version is argument 3 here but argument 5 in the save, whose list has the amount and the
    // encoder in between. The claim comes before the delete so that a row changed by another
    // workstation is not removed unseen.
    rowversions::claim(c, kSpecialTable, key, c.integer(3));
    c.execute(QStringLiteral("DELETE FROM tbpSpecialPayroll WHERE %1").arg(rowversions::keyCondition(key)),
              rowversions::keyValues(key));
    return Rowset();
}

// ---- Special-project sheet -------------------------------------------------------------------------

constexpr int kDayColumns = 50;

// Builds "Days1, Days2, ... Days50", each with the prefix in front, for example "p.Days1".
// saveSpecialProjects splits this text again at ", ", so the separator must stay the same in both
// places.
QString dayColumnList(const QString &prefix)
{
    QStringList names;
    for (int i = 1; i <= kDayColumns; ++i)
        names << prefix + QStringLiteral("Days%1").arg(i);
    return names.join(QStringLiteral(", "));
}

// Reads the special-project sheet of a date. The column list built here must match the SELECT
// below position by position, and the rows produced must match the headings that
// registerSpecialProject declares.
Rowset getSpecialProject(ProcedureContext &c)
{
    QList<Column> columns{col("Empnum"), col("Lastname"), col("Firstname"), col("Middlename"),
                          col("DailyRate", ColumnType::Numeric)};
    for (int i = 1; i <= kDayColumns; ++i)
        columns << col(QStringLiteral("Days%1").arg(i), ColumnType::Numeric);
    for (const char *name : {"NoOfDays", "OtherEarnings", "HospitalAcct", "Canteen", "PHILAM", "OtherDeductions",
                             "GrossPay", "TotalDeductions", "NetPay"})
        columns << col(QString::fromLatin1(name), ColumnType::Numeric);
    columns << col("RowVersion", ColumnType::Integer);
    // Rows without a positive gross pay are not shown. saveSpecialProjects relies on this rule: a
    // window that has no version for an employee may replace just such a hidden row.
    const Rowset rows = c.query(
        QStringLiteral("SELECT p.Empnum, COALESCE(m.Lastname, ''), COALESCE(m.Firstname, ''), COALESCE(m.Middlename, ''), "
                       "p.DailyRate, %1, p.NoOfDays, p.OtherEarnings, p.HospitalAcct, p.Canteen, p.PHILAM, "
                       "p.OtherDeductions, p.GrossPay, p.TotalDeductions, p.NetPay, p.RowVersion FROM tbpSpecialProjects p "
                       "LEFT JOIN "
                       "tbcMaster m ON m.Empnum = p.Empnum WHERE p.PayrollDate = ? AND p.GrossPay > 0 "
                       "ORDER BY m.SortName, p.Empnum")
            .arg(dayColumnList(QStringLiteral("p."))),
        {c.date(0)}, columns);
    Rowset result = c.result();
    for (int i = 0; i < rows.size(); ++i) {
        QVariantList row{rows.text(i, 0), listName(rows.text(i, 1), rows.text(i, 2), rows.text(i, 3))};
        // Columns 0 to 3 are the number and the name parts, which become two cells. The loop
        // copies 60 figures, from the daily rate at 4 through the net pay at 63; the version at 64
        // is an integer and is added separately.
        for (int k = 4; k < rows.columnCount() - 1; ++k)
            row << QVariant::fromValue(rows.amount(i, k));
        row << rows.integer(i, rows.columnCount() - 1);
        result.appendRow(row);
    }
    return result;
}

// Builds the key of a sheet row from the first two arguments, which the save and the delete have
// in common. The arguments come as employee, then date; the names in the key tell them apart.
rowversions::RowKey specialProjectKey(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    const QDate date = requiredDate(c, 1, QStringLiteral("Payroll Date"));
    if (empnum.isEmpty())
        c.refuse(QStringLiteral("A special-project row needs an employee."), kMessageTitle);
    return {{QStringLiteral("PayrollDate"), date}, {QStringLiteral("Empnum"), empnum}};
}

// The day columns whose heading names one date (core::namesOneDate), by number (1 to 50), with
// the heading: each holds a day at most. A hidden column keeps its heading and its bound.
QMap<int, QString> datedDayColumns(ProcedureContext &c)
{
    const Rowset columns = c.query(QStringLiteral("SELECT Code, Description FROM tbpSpecialProjectMaintenance"), {},
                                   {col("Code", ColumnType::Integer), col("Description")});
    // Headings that do not name one date are left out, so a column missing from this map has no
    // one-day limit. An empty map is a normal result and leaves only the limit on the row's total
    // days.
    QMap<int, QString> dated;
    for (int i = 0; i < columns.size(); ++i) {
        const QString heading = columns.text(i, 1).trimmed();
        if (core::namesOneDate(heading))
            dated.insert(static_cast<int>(columns.integer(i, 0)), heading);
    }
    return dated;
}

// The days of a row held to what they stand for: a column that names one date to a day, the row's
// days together to the days of the pay period of the sheet's date (its half, or its month where the
// company keeps monthly periods). The refusal names the employee and the column, as the sheet shows
// them; "" when the days fit.
QString specialProjectDaysRefusal(ProcedureContext &c, const QString &empnum, const QDate &date,
                                  const QList<Decimal> &dayColumns)
{
    const QMap<int, QString> dated = datedDayColumns(c);
    Decimal days;
    for (int i = 0; i < dayColumns.size(); ++i) {
        days += dayColumns.at(i);
        // The list counts from 0 and the column codes from 1, so Days1 is element 0 here and key 1
        // in the map.
        const auto heading = dated.constFind(i + 1);
        if (heading == dated.cend())
            continue;
        // Returns at the first dated column that fails, so the user gets one message about one
        // box. The total is not judged until all columns have been added up.
        if (const core::FigureReading reading = core::checkFigure(Figure::DaysOfDate, dayColumns.at(i)); !reading.ok())
            return QStringLiteral("Employee %1: %2").arg(empnum, core::figureRefusal(Figure::DaysOfDate, reading.fault,
                                                                                     *heading, dayColumns.at(i).toString(2)));
    }
    // The period is found from the sheet's date and the company's settings, so the same number of
    // days can fit one date and be refused for another. The message gives the period's first and
    // last day so that the limit can be understood.
    const core::PayPeriod period = period::payPeriodOf(c, period::companyOf(c), date);
    if (const QString refusal = core::periodCountRefusal(Figure::Days, days, period.days(), QStringLiteral("No. of Days"));
        !refusal.isEmpty())
        return QStringLiteral("Employee %1: %2 (%3 to %4).")
            .arg(empnum, refusal, core::formatDate(period.first), core::formatDate(period.last));
    return {};
}

// One row of the sheet, written at the version the window loaded it at. Version 0: the window
// loaded no row of the employee, and only a row it could not show (no gross pay) is replaced; a
// row stored meanwhile by another workstation is refused, not overwritten.
Rowset saveSpecialProjects(ProcedureContext &c)
{
    // Checks the employee and the date first; both are read again below for the values and the
    // messages.
    const rowversions::RowKey key = specialProjectKey(c);
    const QString empnum = c.text(0);
    const QDate date = c.date(1);
    // Position 59 follows from the argument list: employee, date and rate at 0 to 2, the day
    // columns at 3 to 52, the number of days at 53, and the five amounts at 54 to 58. Changing
    // kDayColumns moves every fixed position from 53 on.
    const qint64 version = c.integer(59);
    // With version 0 there is no loaded row to claim. That case is decided by the WHERE of the
    // upsert below.
    if (version > 0)
        rowversions::claim(c, QStringLiteral("tbpSpecialProjects"), key, version);
    const Decimal rate = c.amount(2);
    Decimal days;
    // Filled in the order of the INSERT's placeholders: date, employee and rate here, the day
    // columns in the loop, then the totals, the user and the flag.
    Values values{date, empnum, QVariant::fromValue(rate)};
    QList<Decimal> dayColumns;
    for (int i = 0; i < kDayColumns; ++i) {
        const Decimal d = c.amount(3 + i);
        days += d;
        dayColumns << d;
        values << QVariant::fromValue(d);
    }
    if (const QString refusal = specialProjectDaysRefusal(c, empnum, date, dayColumns); !refusal.isEmpty())
        c.refuse(refusal, kSpecialProjectTitle);
    // 3 + 50 = 53 is the caller's number of days: the sum of the columns is stored instead.
    const Decimal other = c.amount(54);
    const Decimal hospital = c.amount(55);
    const Decimal canteen = c.amount(56);
    const Decimal philam = c.amount(57);
    const Decimal otherDeductions = c.amount(58);
    // Example: a rate of 500 for 10 days with 250 other earnings gives 5250 gross; deductions of
    // 100, 50, 0 and 25 give 175, and the net is 5075. These figures are computed here and not
    // taken from the caller, so the stored totals agree with the stored parts.
    const Decimal gross = Decimal::mul(rate, days, 2) + other;
    const Decimal deductions = hospital + canteen + philam + otherDeductions;
    const Decimal net = gross - deductions;
    // The sheet's own figures are held to the bounds of what they are, naming the boxes they come from.
    const struct {
        Figure kind;
        Decimal value;
        // The figure's name as the refusal shows it, the same wording as the sheet's column
        // heading.
        const char *figure;
        // The boxes the user can correct, because the figure itself is computed and cannot be
        // typed.
        const char *typed;
    } derived[] = {{Figure::Days, days, "No. of Days", "the day columns"},
                   {Figure::Amount, gross, "Grosspay", "Daily Rate, the days and Other Earnings"},
                   {Figure::Amount, deductions, "Total Deductions", "the deductions"},
                   {Figure::SignedAmount, net, "Netpay", "the deductions"}};
    // Each typed value may be within its own bound while a product or a sum of them is not, so the
    // results are checked again before they are stored. Net pay is checked as a signed amount
    // because deductions may exceed the gross.
    for (const auto &d : derived)
        if (const QString refusal = core::derivedFigureRefusal(d.kind, d.value, QString::fromLatin1(d.figure),
                                                               QString::fromLatin1(d.typed));
            !refusal.isEmpty())
            c.refuse(QStringLiteral("Employee %1: %2").arg(empnum, refusal), kSpecialProjectTitle);
    // Must follow the INSERT's columns from NoOfDays to NetPay. All nine are Decimals, so a
    // changed order would store figures in the wrong columns without an error.
    for (const Decimal &v : {days, other, hospital, canteen, philam, otherDeductions, gross, deductions, net})
        values << QVariant::fromValue(v);
    // The flag goes last because its placeholder is in the closing WHERE: 1 says the row was
    // claimed above and may be overwritten whatever its gross pay, 0 allows only a row without
    // gross pay to be replaced.
    values << userOf(c) << (version > 0 ? 1 : 0);
    // Produces "Days1 = excluded.Days1" and so on for the conflict branch, from the same list that
    // names the insert columns, so no day column can be in one and missing in the other.
    QStringList updates;
    for (const QString &name : dayColumnList(QString()).split(QStringLiteral(", ")))
        updates << name + QStringLiteral(" = excluded.") + name;
    // One statement covers three cases: no row yet, so it inserts; a claimed or hidden row, so it
    // updates; a visible row the window never loaded, so the WHERE stops the update and the count
    // is 0. The bound values number 64: 3 keys and rate, 50 days, 9 figures, the user and the
    // flag.
    const int written = c.execute(
        QStringLiteral("INSERT INTO tbpSpecialProjects (PayrollDate, Empnum, DailyRate, %1, NoOfDays, OtherEarnings, "
                       "HospitalAcct, Canteen, PHILAM, OtherDeductions, GrossPay, TotalDeductions, NetPay, EncodedBy, "
                       "EncodedAt) VALUES (?, ?, ?, %2?, ?, ?, ?, ?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP) ON CONFLICT "
                       "(PayrollDate, Empnum) DO UPDATE SET DailyRate = excluded.DailyRate, %3, NoOfDays = "
                       "excluded.NoOfDays, OtherEarnings = excluded.OtherEarnings, HospitalAcct = "
                       "excluded.HospitalAcct, Canteen = excluded.Canteen, PHILAM = excluded.PHILAM, "
                       "OtherDeductions = excluded.OtherDeductions, GrossPay = excluded.GrossPay, TotalDeductions = "
                       "excluded.TotalDeductions, NetPay = excluded.NetPay, EncodedBy = excluded.EncodedBy, "
                       "EncodedAt = excluded.EncodedAt, RowVersion = tbpSpecialProjects.RowVersion + 1 WHERE "
                       "? = 1 OR tbpSpecialProjects.GrossPay <= 0")
            .arg(dayColumnList(QString()), QStringLiteral("?, ").repeated(kDayColumns), updates.join(", ")),
        values);
    // A count of 0 means another workstation stored a visible row for this employee in the
    // meantime.
    if (written != 1)
        rowversions::refuseChanged(c, QStringLiteral("tbpSpecialProjects"), key);
    return Rowset();
}

// Removes one row of the sheet at the version the window loaded it at.
Rowset deleteSpecialProjects(ProcedureContext &c)
{
    const rowversions::RowKey key = specialProjectKey(c);
    // Claimed before the delete, so that a row edited since the window loaded it is kept and the
    // user is told.
    rowversions::claim(c, QStringLiteral("tbpSpecialProjects"), key, c.integer(2));
    c.execute(QStringLiteral("DELETE FROM tbpSpecialProjects WHERE %1").arg(rowversions::keyCondition(key)),
              rowversions::keyValues(key));
    return Rowset();
}

// Registers the salary-deduction calls. The order of each argument list fixes the positions the
// handler reads, and the order of the result columns must match what the handler appends; for
// plain statements the arguments are listed in the order of the SQL's placeholders.
void registerReceivables(Registry &registry)
{
    registry.addProcedure({QStringLiteral("sp_LoadEmployeeReceivables_New"),
                           {D("PayrollDate")},
                           {col("Empnum"), col("Employee Name"), col("Receivable", ColumnType::Numeric),
                            col("Amount to Deduct", ColumnType::Numeric), col("RowVersion", ColumnType::Integer)},
                           kOwner},
                          loadEmployeeReceivablesNew);
    // RowVersion: the version the window loaded the employee's rows at (-1: none to check).
    registry.addProcedure({QStringLiteral("sp_SaveReceivables"),
                           {K("Empnum"), D("PayrollDate"), N("Amount", Figure::Amount), opt(I("RowVersion"), -1)},
                           {col("RowVersion", ColumnType::Integer)},
                           kOwner},
                          saveReceivables);
    // The version has no default here, unlike in the save, so a caller has to state which version
    // it means to delete.
    registry.addProcedure({QStringLiteral("sp_DeleteReceivables"), {K("Empnum"), D("PayrollDate"), I("RowVersion")}, {},
                           kOwner},
                          deleteReceivables);
    // Leaving out the employee gives an empty string, which copies the receivables of all
    // employees.
    registry.addProcedure(
        {QStringLiteral("salded.copyFromReceivables"), {D("PayrollDate"), opt(K("Empnum"), QString())}, {}, kOwner},
        copyFromReceivables);
    registry.addStatement({QStringLiteral("salded.deleteEmpDate"), {K("Empnum"), D("PayrollDate")}, {}, kOwner},
                          QStringLiteral("DELETE FROM tbhSalaryDeduction WHERE EmpNum = ? AND PayrollDate = ?"));
    registry.addStatement({QStringLiteral("salded.employeesOfDate"), {D("PayrollDate")}, {col("EmpNum")}, kOwner},
                          QStringLiteral("SELECT DISTINCT EmpNum FROM tbhSalaryDeduction WHERE PayrollDate = ?"));
    registry.addStatement({QStringLiteral("salded.deleteDate"), {D("PayrollDate")}, {}, kOwner},
                          QStringLiteral("DELETE FROM tbhSalaryDeduction WHERE PayrollDate = ?"));
    registry.addStatement({QStringLiteral("receivables.list"),
                           {},
                           {col("Empnum"), col("Lastname"), col("Firstname"), col("Middlename"),
                            col("Receivables", ColumnType::Numeric)},
                           kOwner},
                          QStringLiteral("SELECT a.EmpNum, COALESCE(b.Lastname, ''), COALESCE(b.Firstname, ''), "
                                         "COALESCE(b.Middlename, ''), SUM(a.Receivables) FROM vwReceivables a LEFT JOIN "
                                         "tbpMaster b ON b.Empnum = a.EmpNum GROUP BY a.EmpNum, b.Lastname, b.Firstname, "
                                         "b.Middlename"));
}

// Registers the patient-account calls in the order they are used: find open items, list and save
// deductions, list what is to be uploaded, check the receipt, post to the ledger.
void registerPatientAccounts(Registry &registry)
{
    registry.addProcedure({QStringLiteral("sp_LoadEmployeeReceivables"),
                           {T("SearchText")},
                           {col("Empnum"), col("Hosp. No."), col("Adm. No."), col("Employee Name"), col("Patient Name"),
                            col("Receivables", ColumnType::Numeric), col("Patient Type"), col("Account No."),
                            col("Adm. Date", ColumnType::Date), col("CLASS"), col("Payment For"), col("Item Id")},
                           kOwner},
                          loadEmployeeReceivables);
    registry.addProcedure({QStringLiteral("sp_GetEmployeeSalaryDeductionPost"),
                           {D("PayrollDate"), opt(T("RevenueId"), QString())},
                           {col("Empnum"), col("Hosp. No."), col("Adm. No."), col("Employee Name"), col("Patient Name"),
                            col("Receivable", ColumnType::Numeric), col("Patient Type"), col("Account No."),
                            col("Amount", ColumnType::Numeric), col("Status"), col("Item Id"), col("Doctor"),
                            col("Revenue Id")},
                           kOwner},
                          getEmployeeSalaryDeductionPost);
    // Receivable is declared as a signed figure and is stored as given; Amount is the one the
    // handler tests against zero and the open balance.
    registry.addProcedure({QStringLiteral("sp_SaveEmployeeSalaryDeductionPost"),
                           {K("Empnum"), T("HospNum"), T("IDNum"), T("PatientName"), N("Receivable", Figure::SignedAmount), D("PayrollDate"),
                            N("Amount", Figure::Amount), T("AccountNum"), F("Status"), T("RevenueId"), T("ItemId")},
                           {},
                           kOwner},
                          saveEmployeeSalaryDeductionPost);
    registry.addProcedure({QStringLiteral("sp_LoadSalaryDeduction"),
                           {D("PayrollDate")},
                           {col("Employee Name"), col("Hosp. No."), col("Adm. No."), col("Patient Name"),
                            col("Account No."), col("Amount", ColumnType::Numeric), col("Empnum")},
                           kOwner},
                          loadSalaryDeduction);
    registry.addProcedure({QStringLiteral("sp_SearchORNumber"),
                           {T("ORNum")},
                           {col("Class"), col("Amount", ColumnType::Numeric), col("Used", ColumnType::Integer)},
                           kOwner},
                          searchORNumber);
    // Without an employee the handler posts all open deductions of the account, so a caller that
    // posts row by row from sp_LoadSalaryDeduction should pass the Empnum of the row.
    registry.addProcedure({QStringLiteral("sp_PostToReceivableLedger"),
                           {D("PayrollDate"), T("HospNum"), T("IDNum"), T("AccountNum"), T("ORNum"), T("UserID"),
                            opt(K("Empnum"), QString())},
                           {},
                           kOwner},
                          postToReceivableLedger);
}

// Registers the remittance calls. The company code is an optional last argument in the entry list,
// the save and the delete, which resolve the company through period::companyOf.
void registerRemittance(Registry &registry)
{
    registry.addProcedure({QStringLiteral("sp_GetRemittanceEntry"),
                           {opt(T("CompanyCode"), QString())},
                           {col("Code"), col("Description"), col("Report Date", ColumnType::Date), col("O.R. Number"),
                            col("Remittance Date", ColumnType::Date), col("Encoded By"),
                            col("Encoded At", ColumnType::Timestamp)},
                           kOwner},
                          getRemittanceEntry);
    registry.addProcedure(
        {QStringLiteral("sp_GetRemitDate"), {K("Code")}, {col("ReportDate", ColumnType::Date)}, kOwner}, getRemitDate);
    // Shared by save and delete. The delete ignores the receipt number and remittance date, but a
    // change to this list shifts the positions checkRemittanceKey reads for both.
    const QList<Arg> key{K("Code"), D("ReportDate"), T("ORNum"), D("RemittanceDate"), opt(T("CompanyCode"), QString())};
    registry.addProcedure({QStringLiteral("sp_SaveRemittance"), key, {}, kOwner}, saveRemittance);
    registry.addProcedure({QStringLiteral("sp_DeleteRemittance"), key, {}, kOwner}, deleteRemittance);
    registry.addStatement({QStringLiteral("remittance.orOfMonth"),
                           {D("ReportDate"), K("CompanyCode")},
                           {col("ORNum"), col("RemittanceDate", ColumnType::Date)},
                           kOwner},
                          QStringLiteral("SELECT ORNum, RemittanceDate FROM tbpRemittance WHERE ReportDate = ? AND "
                                         "Code = '302' AND CompanyCode = ?"));
}

// Registers the special-payroll calls. Code, date and employee come first in both the save and the
// delete, because specialRowKey reads them at positions 0 to 2 for either one.
void registerSpecialPayroll(Registry &registry)
{
    registry.addProcedure({QStringLiteral("sp_GetSpecialPayroll_Dates"),
                           {K("Code")},
                           {col("PayrollDate", ColumnType::Date)},
                           kOwner},
                          getSpecialPayrollDates);
    registry.addProcedure({QStringLiteral("sp_GetSpecialPayroll"),
                           {K("Code"), D("PayrollDate")},
                           {col("Code"), col("Empnum"), col("Employee Name"), col("Amount", ColumnType::Numeric),
                            col("Source"), col("PostedPeriodDate", ColumnType::Date),
                            col("RowVersion", ColumnType::Integer)},
                           kOwner},
                          getSpecialPayroll);
    // A row written or removed at the version the window loaded it at (0: none loaded).
    registry.addProcedure({QStringLiteral("sp_Save_SpecialPayroll"),
                           {K("Code"), D("PayrollDate"), K("Empnum"), N("Amount", Figure::SignedAmount), T("EncodedBy"), I("RowVersion")},
                           {},
                           kOwner},
                          saveSpecialPayroll);
    registry.addProcedure({QStringLiteral("sp_Delete_SpecialPayroll"),
                           {K("Code"), D("PayrollDate"), K("Empnum"), I("RowVersion")},
                           {},
                           kOwner},
                          deleteSpecialPayroll);
}

// Registers the special-project sheet, whose result columns and save arguments are built in loops
// over kDayColumns because each day column is a separate field.
void registerSpecialProject(Registry &registry)
{
    // These headings run parallel to the cells getSpecialProject appends: two for the employee,
    // the rate, 50 days, nine figures and the version, 63 in all. A label added here needs its
    // value added there at the same place.
    QList<Column> sheet{col("Empnum"), col("Employee Name"), col("Daily Rate", ColumnType::Numeric)};
    for (int i = 1; i <= kDayColumns; ++i)
        sheet << col(QStringLiteral("Days%1").arg(i), ColumnType::Numeric);
    for (const char *label : {"No. of Days", "Other Earnings", "Hospital Acct.", "Canteen", "PHILAM", "Other Ded.",
                              "Grosspay", "Total Deductions", "Netpay"})
        sheet << col(QString::fromLatin1(label), ColumnType::Numeric);
    sheet << col("RowVersion", ColumnType::Integer);
    registry.addProcedure({QStringLiteral("sp_GetSpecialProject"), {D("PayrollDate")}, sheet, kOwner}, getSpecialProject);

    // Builds the 60 arguments that saveSpecialProjects reads by fixed number; the loop and the
    // lists below must keep their order.
    QList<Arg> saveArgs{K("Empnum"), D("PayrollDate"), N("DailyRate", Figure::Amount)};
    // The bound set here is the wide one that suits any column. The limit of one day for a column
    // with a dated heading depends on the stored headings, so specialProjectDaysRefusal applies it
    // at save time.
    for (int i = 1; i <= kDayColumns; ++i)
        saveArgs << N(QStringLiteral("Days%1").arg(i), Figure::DaysOfMonth);
    saveArgs << N(QStringLiteral("NoOfDays"), Figure::Days);
    for (const char *name : {"OtherEarnings", "HospitalAcct", "Canteen", "PHILAM", "OtherDeductions"})
        saveArgs << N(QString::fromLatin1(name), Figure::Amount);
    // A row written or removed at the version the window loaded it at (0: none loaded).
    saveArgs << I("RowVersion");
    registry.addProcedure({QStringLiteral("sp_Save_SpecialProjects"), saveArgs, {}, kOwner}, saveSpecialProjects);
    registry.addProcedure({QStringLiteral("sp_Delete_SpecialProjects"),
                           {K("Empnum"), D("PayrollDate"), I("RowVersion")},
                           {},
                           kOwner},
                          deleteSpecialProjects);

    registry.addStatement({QStringLiteral("specialProject.defaultDate"),
                           {},
                           {col("PayrollDate", ColumnType::Date)},
                           kOwner},
                          QStringLiteral("SELECT MAX(PayrollDate) FROM tbpSpecialPayroll"));
    registry.addStatement({QStringLiteral("specialProject.dates"), {}, {col("PayrollDate", ColumnType::Date)}, kOwner},
                          QStringLiteral("SELECT DISTINCT PayrollDate FROM tbpSpecialProjects ORDER BY PayrollDate"));
    registry.addStatement({QStringLiteral("specialProject.columns"),
                           {},
                           {col("Code", ColumnType::Integer), col("Description"), col("Status", ColumnType::Integer)},
                           kOwner},
                          QStringLiteral("SELECT Code, Description, Status FROM tbpSpecialProjectMaintenance ORDER BY Code"));
    // Changing a description can also change what a save accepts: datedDayColumns reads the
    // heading, and a column that now names one date is held to a single day from then on.
    registry.addStatement({QStringLiteral("specialProject.updateColumn"),
                           {T("Description"), I("Status"), I("Code")},
                           {},
                           kOwner},
                          QStringLiteral("UPDATE tbpSpecialProjectMaintenance SET Description = ?, Status = ? WHERE Code = ?"));
}

} // namespace

// The only function here visible outside the unnamed namespace. Nothing in this group of calls can
// be reached by name until it has run on the registry.
void registerReceivablesProcedures(Registry &registry)
{
    registerReceivables(registry);
    registerPatientAccounts(registry);
    registerRemittance(registry);
    registerSpecialPayroll(registry);
    registerSpecialProject(registry);
}

} // namespace database
