// The writes of the standing items of an employee (loans, insurances, other earnings and other
// deductions): the store entry's save and delete, and the save and delete of its delays.

#include "database/procedures/subsystems.h"

#include "database/procedures/period_support.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"

namespace database {

using namespace db;
using core::Figure;
using core::Decimal;

namespace {

// The caption handed to the refusals in this file, except the one in deleteStore that blocks a
// delete because deductions were made, which is captioned "Information".
const QString kTitle = QStringLiteral("Standing Items");
// The box the amount paid is typed through: the amount less what is still to be paid.
const QString kBalanceCaption = QStringLiteral("Amount Balance");

// Sent in place of a department code that the caller left out: the stored one is kept.
const QString kKeepDepartment = QStringLiteral("\x01keep");

// Apostrophes become back-quotes, as the forms have always stored them (pasted ones included).
QString backQuoted(const QString &text)
{
    // The argument is const, so the replacement is made on a copy. It swaps one character for one,
    // so the length stays the same: O'Hara becomes O`Hara.
    QString result = text;
    result.replace(QLatin1Char('\''), QLatin1Char('`'));
    return result;
}

// The entry key as sent: '' (none) or a whole number; anything else is refused naming the field.
std::optional<qint64> sequenceOf(const ProcedureContext &c, int index, bool *given)
{
    // Trimmed first, so an argument of blanks counts as no key.
    const QString text = c.text(index).trimmed();
    *given = !text.isEmpty();
    // No key is not an error here, because each caller gives it its own meaning: saveStore
    // inserts, deleteStore and saveDelay refuse, and deleteDelay searches by its other values.
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Text such as "12a" or "1.5", a number too large for 64 bits, 0 and negatives all end here. A
    // key that gets past this is at least 1.
    if (!ok || value <= 0)
        c.refuse(QStringLiteral("The entry key '%1' is not valid.").arg(text), kTitle);
    return value;
}

// A date argument; the batch sheet's 01/01/1900 stands for none.
QDate dateOf(const ProcedureContext &c, int index)
{
    const QDate date = c.date(index);
    // The invalid QDate returned for 01/01/1900 looks the same to callers as a blank date, so both
    // are stored as null.
    return date == QDate(1900, 1, 1) ? QDate() : date;
}

// Adds up the entry's collections with Status 'A'. Rows of another status are left out, unlike in
// hasDeductions, which looks at payments of any status.
Decimal postedSum(const ProcedureContext &c, qint64 sequenceNum)
{
    const Rowset rows = c.query(QStringLiteral("SELECT COALESCE(SUM(Amount), 0) FROM tbhStorePayment "
                                               "WHERE SequenceNum = ? AND Status = 'A'"),
                                {sequenceNum}, {col("Posted", ColumnType::Numeric)});
    // COALESCE turns the sum of no rows into 0, so an entry without collections gives 0 and not
    // null.
    return rows.isEmpty() ? Decimal() : rows.amount(0, 0);
}

// Inserts a new entry when no key is sent, otherwise updates the entry of that key. Both ways
// return one row with the key and the row version. The checks come before the first write, and the
// code after each one relies on refuse not returning.
Rowset saveStore(ProcedureContext &c)
{
    // The arguments are read by position, in the order of the sp_SaveEmployeeStore list at the end
    // of the file. An argument added in the middle of that list shifts the indexes below it.
    const QString empnum = c.text(0);
    const QString code = c.text(1);
    const QDate dateStart = dateOf(c, 2);
    const QDate dateEnd = dateOf(c, 3);
    const QDate dateGranted = dateOf(c, 4);
    const Decimal amountGranted = c.amount(5);
    const Decimal payments = c.amount(6);
    const Decimal amortization = c.amount(7);
    const QString remarks = backQuoted(c.text(8));
    const int status = c.flag(9);
    const QString refNum = backQuoted(c.text(10));
    const QDate pDateStart = dateOf(c, 11);
    bool keyGiven = false;
    const std::optional<qint64> sequence = sequenceOf(c, 12, &keyGiven);
    const Decimal amountPaid = c.amount(13);
    // The user sent by the caller wins; a blank one falls back to the user of the call. Both are
    // stored in upper case.
    QString user = c.text(14).trimmed().toUpper();
    if (user.isEmpty())
        user = period::userOf(c).trimmed().toUpper();
    const Decimal loanGranted = c.amount(15);
    const QString department = c.text(16);
    // Compared before any trimming or upper-casing, since upper-casing would change the marker and
    // it would then be stored as a department.
    const bool keepDepartment = department == kKeepDepartment;

    // Checked before anything is written, so that an unknown employee number gets a message naming
    // it.
    if (c.query(QStringLiteral("SELECT Empnum FROM tbcMaster WHERE Empnum = ?"), {empnum}, {col("Empnum")}).isEmpty())
        c.refuse(QStringLiteral("Employee # '%1' is not in the employee file.").arg(empnum), kTitle);
    // The class is taken from the build file and not from the caller. It is stored when the entry
    // is inserted, and the update leaves it alone.
    const Rowset codeRow = c.query(QStringLiteral("SELECT ClassType FROM tbpBuildPayroll WHERE Code = ?"), {code},
                                   {col("ClassType")});
    if (codeRow.isEmpty())
        c.refuse(QStringLiteral("Code '%1' is not in the payroll build file.").arg(code), kTitle);
    const QString classType = codeRow.text(0, 0);
    if (!QStringList{"L", "I", "D", "E"}.contains(classType))
        c.refuse(QStringLiteral("Code '%1' is not a loan, insurance, other earning or other deduction.").arg(code),
                 kTitle);
    // The figures are never below 0, a count of payments whole: their arguments' bounds.
    if (dateStart.isValid() && dateEnd.isValid() && dateEnd < dateStart)
        c.refuse(QStringLiteral("Date End must not be before Date Start."), kTitle);

    // The paid-to-date is what was carried over plus the posted collections; it can't be below them.
    const Decimal posted = sequence ? postedSum(c, *sequence) : Decimal();
    // A new entry has nothing posted, so this stops only a negative amount paid. For an existing
    // one with 3,000.00 posted, an amount paid of 2,500.00 is refused and 5,000.00 goes on.
    if (amountPaid < posted)
        c.refuse(QStringLiteral("Amount Balance: the amount paid (%1) is below the collections already posted (%2).")
                     .arg(amountPaid.toString(2, true), posted.toString(2, true)),
                 kTitle);
    // The part paid outside the posted collections: 5,000.00 paid with 3,000.00 posted leaves
    // 2,000.00. The check above keeps it from going below 0.
    const Decimal openingPaid = amountPaid - posted;
    Decimal paymentsMade;
    // Without an amortization there is nothing to divide by, and the count stays 0. With 2,000.00
    // carried over and 500.00 a payment, the count is 4.
    if (amortization > Decimal())
        paymentsMade = Decimal::div(openingPaid, amortization, 0);
    // What the save works out of the balance is held to the bounds of its columns, as a typed figure
    // is, and the clerk is sent back to the balance typed.
    for (const QString &refusal :
         {core::derivedFigureRefusal(Figure::Amount, openingPaid, QStringLiteral("amount paid before the posted collections"),
                                     kBalanceCaption),
          core::derivedFigureRefusal(Figure::Count, paymentsMade, QStringLiteral("number of payments made"), kBalanceCaption,
                                     core::FigureColumn::Integer)})
        if (!refusal.isEmpty())
            c.refuse(refusal, kTitle);
    // Decimal holds its value in units of Decimal::Unit to the whole number, so this division
    // turns the count into the plain integer that is bound below.
    const qint64 openingPayments = paymentsMade.units() / Decimal::Unit;
    // A date that was not given is bound as a null value, so the column holds NULL instead of an
    // invalid date.
    const QVariant start = dateStart.isValid() ? QVariant(dateStart) : QVariant();
    const QVariant end = dateEnd.isValid() ? QVariant(dateEnd) : QVariant();
    const QVariant granted = dateGranted.isValid() ? QVariant(dateGranted) : QVariant();
    const QVariant previous = pDateStart.isValid() ? QVariant(pDateStart) : QVariant();

    // No key was given, so sequence is empty in this branch. Past it, sequence holds a value and
    // can be dereferenced.
    if (!keyGiven) {
        // RETURNING hands back the new key from the insert itself, so no second query has to find
        // the row. The values must stay in the order of the column list, where RefNum comes before
        // Status although the arguments arrive the other way round. A new entry has no department
        // to keep, so the marker becomes a blank.
        const Rowset inserted = c.query(
            QStringLiteral("INSERT INTO tbpEmployeeStore (Empnum, Code, ClassType, DateStart, DateEnd, DateGranted, "
                           "AmountGranted, Payments, Amortization, Remarks, RefNum, Status, PDateStart, AmountPaid, "
                           "OpeningPaid, OpeningPayments, LoanGranted, DepartmentCode, UserID) VALUES "
                           "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING SequenceNum"),
            {empnum, code, classType, start, end, granted, QVariant(amountGranted), QVariant(payments),
             QVariant(amortization), remarks, refNum, status, previous, QVariant(amountPaid), QVariant(openingPaid),
             openingPayments, QVariant(loanGranted), keepDepartment ? QString() : department.trimmed().toUpper(), user},
            {col("SequenceNum", ColumnType::Integer)});
        Rowset result = c.result();
        // A new entry is reported at version 1 without reading it back, whereas the update below
        // reads the version from the row.
        result.appendRow({QString::number(inserted.value(0, 0).toLongLong()), 1});
        return result;
    }

    // The key must belong to this employee and code, so a key of another entry changes no row.
    // Empnum, Code and ClassType are not among the columns set. The CASE takes a flag and a value:
    // with 1 the stored department stays, with 0 the one sent replaces it, even by a blank.
    const int changed = c.execute(
        QStringLiteral("UPDATE tbpEmployeeStore SET DateStart = ?, DateEnd = ?, DateGranted = ?, AmountGranted = ?, "
                       "Payments = ?, Amortization = ?, Remarks = ?, RefNum = ?, Status = ?, PDateStart = ?, "
                       "AmountPaid = ?, OpeningPaid = ?, OpeningPayments = ?, LoanGranted = ?, "
                       "DepartmentCode = CASE WHEN ? = 1 THEN DepartmentCode ELSE ? END, UserID = ?, "
                       "RowVersion = RowVersion + 1, UpdatedAt = CURRENT_TIMESTAMP WHERE SequenceNum = ? AND Empnum = ? AND Code = ?"),
        {start, end, granted, QVariant(amountGranted), QVariant(payments), QVariant(amortization), remarks, refNum,
         status, previous, QVariant(amountPaid), QVariant(openingPaid), openingPayments, QVariant(loanGranted),
         keepDepartment ? 1 : 0, keepDepartment ? QString() : department.trimmed().toUpper(), user, *sequence, empnum,
         code});
    // No row matched the key, employee and code together, for example because the entry was
    // deleted since it was shown.
    if (changed != 1)
        c.refuse(QStringLiteral("No %1 entry of employee # %2 has the key %3: nothing was saved.")
                     .arg(code, empnum, QString::number(*sequence)),
                 kTitle);
    // The key, and the version the entry now stands at (what a window that shows it claims next).
    const Rowset version = c.query(QStringLiteral("SELECT RowVersion FROM tbpEmployeeStore WHERE SequenceNum = ?"),
                                   {*sequence}, {col("RowVersion", ColumnType::Integer)});
    Rowset result = c.result();
    result.appendRow({QString::number(*sequence), version.integer(0, 0)});
    return result;
}

// Tells whether anything was ever collected for the entry: an amount carried over, or a payment
// above 0 of any status. An entry with 2,000.00 in OpeningPaid and no payment rows counts as well.
// An unknown key gives false, and the delete itself then refuses it.
bool hasDeductions(const ProcedureContext &c, qint64 sequenceNum)
{
    return !c.query(QStringLiteral("SELECT SequenceNum FROM tbpEmployeeStore e WHERE e.SequenceNum = ? AND "
                                   "(e.OpeningPaid > 0 OR EXISTS (SELECT 1 FROM tbhStorePayment p "
                                   "WHERE p.SequenceNum = e.SequenceNum AND p.Amount > 0))"),
                    {sequenceNum}, {col("SequenceNum")})
                .isEmpty();
}

// Deletes an entry together with its payments and delays, provided nothing was deducted for it.
// The dependent rows go first, because their deletes find the entry through tbpEmployeeStore; once
// the entry is gone, those subqueries would select nothing.
Rowset deleteStore(ProcedureContext &c)
{
    bool given = false;
    const std::optional<qint64> sequence = sequenceOf(c, 2, &given);
    // Here a key is required: employee and code alone may fit several entries.
    if (!sequence)
        c.refuse(QStringLiteral("No entry is selected: nothing was deleted."), kTitle);
    if (hasDeductions(c, *sequence))
        c.refuse(QStringLiteral("Deduction has been made to employee therefore you are not allowed to delete this "
                                "record."),
                 QStringLiteral("Information"));
    // Unposted collections without an amount (a run that deducted nothing) go with the entry.
    c.execute(QStringLiteral("DELETE FROM tbhStorePayment WHERE SequenceNum IN (SELECT SequenceNum FROM "
                             "tbpEmployeeStore WHERE SequenceNum = ? AND Empnum = ? AND Code = ?)"),
              {*sequence, c.text(0), c.text(1)});
    // The subquery ties the key to the employee and code, so a key that belongs to another entry
    // removes none of that entry's delays.
    c.execute(QStringLiteral("DELETE FROM tbpEmployeeDelay WHERE SequenceNum IN (SELECT SequenceNum FROM "
                             "tbpEmployeeStore WHERE SequenceNum = ? AND Empnum = ? AND Code = ?)"),
              {*sequence, c.text(0), c.text(1)});
    // The entry goes last, and the message given here is the refusal for a key that does not fit
    // the employee and code.
    c.executeOne(QStringLiteral("DELETE FROM tbpEmployeeStore WHERE SequenceNum = ? AND Empnum = ? AND Code = ?"),
                 {*sequence, c.text(0), c.text(1)},
                 QStringLiteral("No %1 entry of employee # %2 has the key %3: nothing was deleted.")
                     .arg(c.text(1), c.text(0), QString::number(*sequence)),
                 kTitle);
    return c.result();
}

// Saves a delay under its entry key and skip date: the delay already there is updated, otherwise
// one is inserted. Saving with another skip date therefore adds a second delay and does not move
// the first.
Rowset saveDelay(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    const QString code = c.text(1);
    // The skip date is read as sent, without the 01/01/1900 rule that dateOf applies to the resume
    // date.
    const QDate skip = c.date(2);
    const QDate resume = dateOf(c, 3);
    const QString type = c.text(4).trimmed().toUpper();
    const int active = c.flag(5);
    bool given = false;
    const std::optional<qint64> sequence = sequenceOf(c, 6, &given);
    QString user = c.text(7).trimmed().toUpper();
    if (user.isEmpty())
        user = period::userOf(c).trimmed().toUpper();
    const QString remarks = backQuoted(c.text(8));

    if (!sequence)
        c.refuse(QStringLiteral("Save the item before adding a delay."), kTitle);
    if (!skip.isValid())
        c.refuse(QStringLiteral("Skip Date is required."), kTitle);
    // A resume date equal to the skip date is accepted, and a blank one is stored as null.
    if (resume.isValid() && resume < skip)
        c.refuse(QStringLiteral("Resume Date must not be before the Skip Date."), kTitle);
    if (type != u"S" && type != u"E")
        c.refuse(QStringLiteral("DelayType must be S or E."), kTitle);
    // The update below goes by key and skip date alone, so this is where the key is tied to the
    // employee and code.
    if (c.query(QStringLiteral("SELECT SequenceNum FROM tbpEmployeeStore WHERE SequenceNum = ? AND Empnum = ? AND "
                               "Code = ?"),
                {*sequence, empnum, code}, {col("SequenceNum")})
            .isEmpty())
        c.refuse(QStringLiteral("No %1 entry of employee # %2 has the key %3: nothing was saved.")
                     .arg(code, empnum, QString::number(*sequence)),
                 kTitle);
    const QVariant resumeValue = resume.isValid() ? QVariant(resume) : QVariant();
    const int changed = c.execute(QStringLiteral("UPDATE tbpEmployeeDelay SET ResumeDate = ?, DelayType = ?, Active = ?, "
                                                 "DelayRemarks = ?, UserID = ? WHERE SequenceNum = ? AND SkipDate = ?"),
                                  {resumeValue, type, active, remarks, user, *sequence, skip});
    // No delay of this entry starts on that date yet. The insert also stores Empnum and Code,
    // which deleteDelay needs to find a delay without a key.
    if (changed == 0)
        c.execute(QStringLiteral("INSERT INTO tbpEmployeeDelay (SequenceNum, Empnum, Code, SkipDate, ResumeDate, "
                                 "DelayType, Active, DelayRemarks, UserID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {*sequence, empnum, code, skip, resumeValue, type, active, remarks, user});
    return c.result();
}

// Deletes one delay, by the entry key when it is sent, else by employee, code and skip date as
// long as these point to a single delay.
Rowset deleteDelay(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    const QString code = c.text(1);
    const QDate skip = c.date(2);
    bool given = false;
    const std::optional<qint64> sequence = sequenceOf(c, 3, &given);
    if (!skip.isValid())
        c.refuse(QStringLiteral("Skip Date is required."), kTitle);
    const QString noDelay =
        QStringLiteral("No delay of code %1 starts on that date: nothing was deleted.").arg(code);
    // With a key, one statement both finds and deletes the delay.
    if (sequence) {
        c.executeOne(QStringLiteral("DELETE FROM tbpEmployeeDelay WHERE SequenceNum = ? AND Empnum = ? AND Code = ? "
                                    "AND SkipDate = ?"),
                     {*sequence, empnum, code, skip}, noDelay, kTitle);
        return c.result();
    }
    // Without a key, the delays are listed first so that their number can be checked before
    // anything is deleted.
    const Rowset matches = c.query(QStringLiteral("SELECT DelayId FROM tbpEmployeeDelay WHERE Empnum = ? AND Code = ? "
                                                  "AND SkipDate = ?"),
                                   {empnum, code, skip}, {col("DelayId", ColumnType::Integer)});
    // Two loans under the same code can both have a delay from the same date. Nothing tells which
    // one is meant, so neither is touched.
    if (matches.size() > 1)
        c.refuse(QStringLiteral("Several entries of code %1 have a delay on that date: nothing was deleted.").arg(code),
                 kTitle);
    if (matches.isEmpty())
        c.refuse(noDelay, kTitle);
    // The DelayId found above pins the delete to that one row.
    c.executeOne(QStringLiteral("DELETE FROM tbpEmployeeDelay WHERE DelayId = ?"), {matches.value(0, 0)}, noDelay,
                 kTitle);
    return c.result();
}

} // namespace

void registerStandingItemProcedures(Registry &registry)
{
    const char *owner = "standing_items";
    // SequenceNum is a text argument so that a blank can stand for a new entry. A department left
    // out arrives as the marker, which is how saveStore tells it from a department deliberately
    // sent blank.
    registry.addProcedure({QStringLiteral("sp_SaveEmployeeStore"),
                           {K("Empnum"), K("Code"), D("DateStart"), D("DateEnd"), D("DateGranted"), N("AmountGranted", Figure::Amount),
                            N("Payments", Figure::Count), N("Amortization", Figure::Amount), T("Remarks"), F("Status"), T("RefNum"), D("PDateStart"),
                            T("SequenceNum"), N("AmountPaid", Figure::Amount), T("UserID"), N("LoanGranted", Figure::Amount),
                            opt(T("DepartmentCode"), kKeepDepartment)},
                           {col("SequenceNum"), col("RowVersion", ColumnType::Integer)},
                           owner},
                          period::underThePeriodLock(saveStore, kTitle));
    // Like the other three, this handler is wrapped in period::underThePeriodLock; a write
    // registered bare would run without it.
    registry.addProcedure({QStringLiteral("sp_DeleteEmployeeStore"), {K("Empnum"), K("Code"), T("SequenceNum")}, {}, owner},
                          period::underThePeriodLock(deleteStore, kTitle));
    registry.addProcedure({QStringLiteral("sp_SaveEmployeeDelay"),
                           {K("Empnum"), K("Code"), D("SkipDate"), D("ResumeDate"), T("DelayType"), F("Active"),
                            T("SequenceNum"), T("UserID"), opt(T("DelayRemarks"), QString())},
                           {},
                           owner},
                          period::underThePeriodLock(saveDelay, kTitle));
    // SequenceNum may be left out here, which leads deleteDelay to its search by values.
    registry.addProcedure({QStringLiteral("sp_DeleteEmployeeDelay"),
                           {K("Empnum"), K("Code"), D("SkipDate"), opt(T("SequenceNum"), QString())},
                           {},
                           owner},
                          period::underThePeriodLock(deleteDelay, kTitle));
}

} // namespace database
