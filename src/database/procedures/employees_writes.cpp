// The writes of the employee master file: the six section saves of the employee file, the state
// changes and the permanent deletion of the selection list, the merge of personnel updates, and the
// detail lists (dependents, leaves, offenses, skills, provincial address, service record).

#include "database/procedures/subsystems.h"

#include "core/dates.h"
#include "core/formats.h"
#include "core/typedtext.h"
#include "database/procedures/employees_support.h"
#include "database/procedures/period_support.h"
#include "database/procedures/rowversions.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"

#include <stdexcept>

namespace database {

using namespace db;
using core::Figure;

namespace employee_writes {

using employees::writeMaster;

const QString kNumberInUse = QStringLiteral("Employee Number is already in use.\nPlease use another number.");
const QString kWarning = QStringLiteral("Warning!");
const QString kSelectionTitle = QStringLiteral("Employee Selection");

// The bound arguments at `positions` (0-based).
Values argumentsOf(const ProcedureContext &c, const QList<int> &positions)
{
    Values values;
    // The order of `positions` becomes the binding order, so it must follow the order of the
    // columns being set. Each position has to exist in the procedure's declared arguments.
    for (int p : positions)
        values << c.args.at(p);
    return values;
}

// Both ends are included: range(1, 11) gives 11 positions. When `from` is greater than `to`, the
// list is empty.
QList<int> range(int from, int to)
{
    QList<int> list;
    for (int i = from; i <= to; ++i)
        list << i;
    return list;
}

// A machine number belongs to one employee: refused when another one has it.
void refuseTakenMachineNumber(const ProcedureContext &c, const QString &empnum, const QString &machineNum)
{
    // A blank number means that the employee has none, and any number of employees may share that
    // state.
    if (machineNum.isEmpty())
        return;
    // Leaving out the employee's own row lets a record be saved again with the machine number it
    // already has.
    const Rowset other = c.query(QStringLiteral("SELECT Empnum FROM tbcMaster WHERE MachineNum = ? AND Empnum <> ?"),
                                 {machineNum, empnum}, {col("Empnum")});
    if (!other.isEmpty())
        c.refuse(QStringLiteral("Machine # %1 is already used by Employee #%2.").arg(machineNum, other.text(0, 0)),
                 kWarning);
}

// Saves the name and personal details in one of two ways. Mode "1" inserts and refuses a number
// that exists, while any other mode updates the record or inserts it when missing. Both ways use
// the same column and value lists, which have to stay in step.
Rowset saveIdentification(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    if (empnum.isEmpty())
        c.refuse(QStringLiteral("Please enter the Employee Number."), kWarning);
    // Mode is declared as plain text, so it is trimmed here before the comparison.
    const bool newEmployee = c.text(20).trimmed() == u"1";
    const QString machineNum = c.text(19);
    refuseTakenMachineNumber(c, empnum, machineNum);

    // Arguments 2-18 and 20, 22, 23 are the columns of the same names; 19 is the encoder.
    const QStringList columns{QStringLiteral("Lastname"),        QStringLiteral("Firstname"),
                              QStringLiteral("Middlename"),      QStringLiteral("BirthPlace"),
                              QStringLiteral("BirthDate"),       QStringLiteral("NationalityCode"),
                              QStringLiteral("ReligionCode"),    QStringLiteral("CivilStatusCode"),
                              QStringLiteral("GenderCode"),      QStringLiteral("BloodTypeCode"),
                              QStringLiteral("IQRatingCode"),    QStringLiteral("MaidenName"),
                              QStringLiteral("DMark"),           QStringLiteral("Height"),
                              QStringLiteral("Weight"),          QStringLiteral("LinkNum"),
                              QStringLiteral("MI"),              QStringLiteral("EncodedBy"),
                              QStringLiteral("MachineNum"),      QStringLiteral("NameTitle"),
                              QStringLiteral("PositionTitle"),   QStringLiteral("SortName")};
    // Positions 1 to 19 fill the first 19 columns, Lastname to MachineNum. Position 20 is the mode
    // and has no column, so the loop stops before it.
    Values values;
    for (int i = 1; i <= 19; ++i)
        values << c.args.at(i);
    // Index 17 of the values is argument 18, the encoder, because the employee number at position
    // 0 was not copied. A blank encoder is replaced by the current user.
    values[17] = c.text(18).isEmpty() ? period::userOf(c) : c.text(18);
    // These three complete the 22 values: both titles and the computed sort name. The sort name is
    // written in the same statement as the names, so the two cannot drift apart here.
    values << c.args.at(21) << c.args.at(22) << core::SortNameOf(c.text(1), c.text(2), c.text(3));

    const QString company = period::companyOf(c);
    if (newEmployee) {
        // Inserts only: a number already taken, also by another workstation at this moment, is refused.
        QStringList marks;
        // Two marks are added for Empnum and CompanyCode, which stand before the listed columns:
        // 22 + 2 = 24.
        for (int i = 0; i < columns.size() + 2; ++i)
            marks << QStringLiteral("?");
        Values insert{empnum, company};
        insert += values;
        // The database decides whether the number is free at the moment of the insert. A separate
        // check beforehand would leave a gap in which another workstation could take the number.
        const int added = c.execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, CompanyCode, %1) VALUES (%2) "
                                                   "ON CONFLICT (Empnum) DO NOTHING")
                                        .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                    insert);
        // DO NOTHING raises no error on a conflict, so a count of zero is the sign that the number
        // was taken.
        if (added == 0)
            c.refuse(kNumberInUse, kWarning);
        period::audit(c, c.signature.name, QStringLiteral("Empnum=") + empnum, QStringLiteral("new employee"));
        return {};
    }
    // An existing number is updated (its company only when the caller names one), a new one inserted.
    QStringList updateColumns = columns;
    Values updateValues = values;
    // Without this test, a caller that leaves the company blank would overwrite the stored company
    // with the default from companyOf.
    if (!c.text(23).isEmpty()) {
        updateColumns << QStringLiteral("CompanyCode");
        updateValues << company;
    }
    // The first call may only update. When it finds no row, the second call inserts one and adds
    // the company, because a new record needs it even when the caller named none.
    if (!writeMaster(c, empnum, updateColumns, updateValues, false))
        writeMaster(c, empnum, QStringList(columns) << QStringLiteral("CompanyCode"), Values(values) << company, true);
    return {};
}

// A section save: the arguments at `positions` into the columns of the same order. A text longer
// than its column holds is refused by the database's checks (textlengthchecks.h), which pass one
// stored longer before and saved as it was.
Rowset saveSection(ProcedureContext &c, const QStringList &columns, const QList<int> &positions)
{
    // The first argument is the employee number in each section save. The `true` lets a section be
    // saved before the identification exists, which then creates a master row with just these
    // columns.
    writeMaster(c, c.text(0), columns, argumentsOf(c, positions), true);
    return {};
}

// Updates the two leave balances and leaves the rest of the record as it is.
Rowset saveAllotedLeave(ProcedureContext &c)
{
    // Zero is accepted and either negative figure stops the save, so the two values are written
    // together or not at all.
    if (c.amount(1) < core::Decimal() || c.amount(2) < core::Decimal())
        c.refuse(QStringLiteral("The allotted leave days cannot be negative."), kWarning);
    // The `false` keeps leave days from creating a master row for an unknown number.
    writeMaster(c, c.text(0), {QStringLiteral("VacationLeave"), QStringLiteral("SickLeave")}, {c.args.at(1), c.args.at(2)},
                false);
    return {};
}

// ACTIVATE: the active status "1" and no resignation date; RESIGN: the status described "Resigned"
// ("2" when there is none) and today as the resignation date when there is none.
Rowset setEmployeeState(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    const QString state = c.text(1);
    const QString notOnFile = QStringLiteral("Employee # %1 is not on file: nothing was changed.").arg(empnum);
    // The state is compared exactly, in upper case. The argument is declared as a code, which is
    // the form that kind stands for.
    if (state == u"ACTIVATE") {
        // Status and resignation date change in one statement, so an active employee is not left
        // with an old resignation date. RowVersion is raised here by hand because writeMaster is
        // not used.
        c.executeOne(QStringLiteral("UPDATE tbcMaster SET EmployeeStatusCode = '1', DateResigned = NULL, "
                                    "EncodedBy = ?, RowVersion = RowVersion + 1, UpdatedAt = CURRENT_TIMESTAMP WHERE Empnum = ?"),
                     {period::userOf(c), empnum}, notOnFile, kSelectionTitle);
    } else if (state == u"RESIGN") {
        // An aggregate without grouping returns one row even when nothing matches, with NULL in
        // it. The HAVING clause removes that row, so an empty result means that no such status
        // exists. MIN settles on one code when several statuses have the description.
        const Rowset code = c.query(QStringLiteral("SELECT MIN(Code) FROM tbcEmployeeStatus WHERE UPPER(Description) = "
                                                   "'RESIGNED' HAVING COUNT(*) > 0"),
                                    {}, {col("Code")});
        const QString resigned = code.isEmpty() ? QStringLiteral("2") : code.text(0, 0);
        // COALESCE keeps a resignation date already on file. An employee whose stored date is 31
        // May and who is set to resigned on 10 June still has 31 May.
        c.executeOne(QStringLiteral("UPDATE tbcMaster SET EmployeeStatusCode = ?, DateResigned = COALESCE(DateResigned, ?), "
                                    "EncodedBy = ?, RowVersion = RowVersion + 1, UpdatedAt = CURRENT_TIMESTAMP WHERE Empnum = ?"),
                     {resigned, core::today(), period::userOf(c), empnum}, notOnFile, kSelectionTitle);
    } else {
        // An unknown state is raised as an error instead of a refusal, since it comes from the
        // calling code and not from a clerk's entry. It is raised before any write or audit entry.
        throw DbError(("sp_SetEmployeeState: unknown state '" + state + "'").toStdString());
    }
    // Reached by both states after their update, with the state itself as the audit detail.
    period::audit(c, c.signature.name, QStringLiteral("Empnum=") + empnum, state);
    return {};
}

// Permanent deletion: refused for an employee with payroll history; otherwise the master row and
// every row that belongs to the employee go together.
Rowset deleteEmployee(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    // The query gives one row if at least one of the five tables knows the employee, and no row
    // otherwise. Each subquery has its own placeholder, so the number is bound five times; a table
    // added here needs one more.
    const Rowset history = c.query(
        QStringLiteral("SELECT 1 WHERE EXISTS (SELECT 1 FROM tbpDataMonth WHERE Empnum = ?) "
                       "OR EXISTS (SELECT 1 FROM tbpDataYear WHERE Empnum = ?) "
                       "OR EXISTS (SELECT 1 FROM tbpDataMonth_Cash WHERE Empnum = ?) "
                       "OR EXISTS (SELECT 1 FROM tbpDataYear_Cash WHERE Empnum = ?) "
                       "OR EXISTS (SELECT 1 FROM tbhStorePayment WHERE Empnum = ?)"),
        {empnum, empnum, empnum, empnum, empnum}, {col("x", ColumnType::Integer)});
    // This check has to come before the deletions below, which would otherwise already have
    // removed rows of an employee who must be kept.
    if (!history.isEmpty())
        c.refuse(QStringLiteral("Employee has payroll history; resign instead."), kSelectionTitle);
    // Tables that hold rows by employee number and are emptied by hand here. A new table of this
    // sort that does not cascade from the master row has to be added, or its rows outlive the
    // employee.
    static const char *const kOwnRows[] = {
        "tbpEmployeeDelay",    "tbpEmployeeStore",      "tbpEmployeeAllowance", "tbpWorkpay_Buffer",
        "tbpOvertime_Buffer",  "tbpNightDiff_Buffer",   "tbpAttendance_Buffer", "tbpPayrollRemarks",
        "tbcHoldSalary",       "tbpEmployeeUpdate",     "tbpAnnualTax",         "tbpSpecialPayroll",
        "tbpProjected13thMonth", "tbpLongevityPay",     "tbpProjectedTax",      "tbpRetroDetail",
        "tbpPayrollAdjustment"};
    // A table name cannot be a bound parameter, so it is put into the text. That is acceptable
    // because the names come from the fixed list above; the employee number itself is bound.
    for (const char *table : kOwnRows)
        c.execute(QStringLiteral("DELETE FROM %1 WHERE Empnum = ?").arg(QLatin1StringView(table)), {empnum});
    // The detail lists of the employee file go with the master row (ON DELETE CASCADE).
    c.executeOne(QStringLiteral("DELETE FROM tbcMaster WHERE Empnum = ?"), {empnum},
                 QStringLiteral("Employee # %1 is not on file: nothing was deleted.").arg(empnum), kSelectionTitle);
    // The entry is written after the master row has gone and is identified by the employee number
    // alone.
    period::audit(c, c.signature.name, QStringLiteral("Empnum=") + empnum, QStringLiteral("deleted"));
    return {};
}

// "X": the employee's pending personnel updates written into the master (whitelisted columns, each
// value converted to its column's type), all or none; "R": rejected. Both stamp who and when.
Rowset saveEmployeeHistory(ProcedureContext &c)
{
    // Runs in three stages: make sure something is still pending, apply the updates if they are
    // accepted, then stamp them as decided. Every refusal over a field or a value comes before the
    // master row is written, so one bad update stops the whole merge.
    const QString empnum = c.text(0);
    const QString user = c.text(1).isEmpty() ? period::userOf(c) : c.text(1);
    // MergeStatus is declared as plain text, so trimming and upper-casing happen here: " x" is
    // taken as "X".
    const QString status = c.text(2).trimmed().toUpper();
    if (status != u"X" && status != u"R")
        throw DbError(("sp_SaveEmployeeHistory: the status is X or R, not '" + status + "'").toStdString());
    const QString title = QStringLiteral("Vantorin Program");
    // Each update is decided once: a list shown before another clerk decided them is told so.
    const Rowset pending = c.query(QStringLiteral("SELECT 1 FROM tbpEmployeeUpdate WHERE Empnum = ? AND MergeStatus = '' "
                                                  "LIMIT 1"),
                                   {empnum}, {col("x", ColumnType::Integer)});
    // With nothing pending there are two cases. If a decision exists, the clerk is told who made
    // it and when. If the employee never had an update, the code runs on and the statements below
    // find nothing to do.
    if (pending.isEmpty()) {
        const Rowset decided = c.query(QStringLiteral("SELECT MergeStatus, DecidedBy, DecidedAt FROM tbpEmployeeUpdate WHERE "
                                                      "Empnum = ? AND MergeStatus <> '' ORDER BY DecidedAt DESC, UpdateId "
                                                      "DESC LIMIT 1"),
                                       {empnum}, {col("Status"), col("By"), col("At", ColumnType::Timestamp)});
        // The latest decision is reported, since the query sorts by decision time and then by key,
        // newest first.
        if (!decided.isEmpty())
            c.refuse(QStringLiteral("The updates of employee # %1 were %2 by %3 after this list was shown. Nothing was "
                                    "done: refresh the list.")
                         .arg(empnum, decided.text(0, 0) == u"X" ? QStringLiteral("merged") : QStringLiteral("rejected"),
                              rowversions::writerText(c, decided.text(0, 1), decided.value(0, 2).toDateTime())),
                     title);
    }
    if (status == u"X") {
        // Oldest change first, with the key deciding between equal times. The loop below depends
        // on this order to let the latest value of a field win.
        const Rowset updates = c.query(QStringLiteral("SELECT FieldName, NewValue FROM tbpEmployeeUpdate "
                                                      "WHERE Empnum = ? AND MergeStatus = '' ORDER BY ChangedAt, UpdateId"),
                                       {empnum}, {col("FieldName"), col("NewValue")});
        QStringList columns;
        Values values;
        bool names = false;
        for (int i = 0; i < updates.size(); ++i) {
            const QString field = updates.text(i, 0);
            const employees::MasterColumn *column = employees::editableColumn(field);
            // A single field outside the editable list refuses the whole merge. The lines below
            // use the pointer without another check, so they rely on refuse leaving the procedure.
            if (!column)
                c.refuse(QStringLiteral("Employee #%1: the field %2 cannot be merged.").arg(empnum, field), title);
            QVariant value;
            try {
                // Converts the stored text to the type of its column. The exception text ends the
                // message, as in: Employee #7: the new value of BirthDate ('abc') is not a date.
                value = employees::columnValue(*column, updates.text(i, 1));
            } catch (const std::invalid_argument &e) {
                c.refuse(QStringLiteral("Employee #%1: the new value of %2 ('%3') %4.")
                             .arg(empnum, QString::fromLatin1(column->name), updates.text(i, 1),
                                  QString::fromLatin1(e.what())),
                         title);
            }
            // The name comes from the column list and not from the stored update. Two updates that
            // spell a field differently therefore meet in one column, and only listed names reach
            // the SQL.
            const QString name = QString::fromLatin1(column->name);
            // The merge writes the number without going through the identification save, so the
            // same check is made here, on the converted value.
            if (name == u"MachineNum")
                refuseTakenMachineNumber(c, empnum, value.toString());
            // Remembers whether part of the name changed, because the stored sort name then has to
            // be built again.
            names = names || name == u"Lastname" || name == u"Firstname" || name == u"Middlename";
            const qsizetype at = columns.indexOf(name); // a later update of one field wins
            if (at >= 0) {
                // The value is replaced in place, because the same column twice in one SET would
                // fail. Height 170 followed by Height 172 leaves one Height column with 172.
                values[at] = value;
            } else {
                columns << name;
                values << value;
            }
        }
        if (!columns.isEmpty()) {
            // A merge changes existing employees only. Since no row is inserted, a false result
            // means that the number has no master row, and the updates stay pending.
            if (!writeMaster(c, empnum, columns, values, false))
                c.refuse(QStringLiteral("Employee #%1 is not in the employee master file.").arg(empnum), title);
            // This must follow writeMaster, because refreshSortName reads the names back from the
            // table.
            if (names)
                employees::refreshSortName(c, empnum);
        }
    }
    // Stamps accepted and rejected updates alike. The condition on the empty status keeps earlier
    // decisions, with their clerk and time, as they were.
    c.execute(QStringLiteral("UPDATE tbpEmployeeUpdate SET MergeStatus = ?, DecidedBy = ?, DecidedAt = CURRENT_TIMESTAMP "
                             "WHERE Empnum = ? AND MergeStatus = ''"),
              {status, core::codeKey(user), empnum});
    return {};
}

Rowset saveProvAddress(ProcedureContext &c)
{
    // Empnum stands last in both statements, as the WHERE value of the update and as the last
    // column of the insert, so one list serves both. Changing the order in one statement means
    // changing it in the other.
    const Values values{c.args.at(1), c.args.at(2), c.args.at(3), c.text(0)};
    // An employee has one provincial address here: an existing row is overwritten, and a count of
    // zero leads to the insert.
    if (c.execute(QStringLiteral("UPDATE tbpEmployeeProvAddress SET Street = ?, Barangay = ?, ZIPCode = ? WHERE Empnum = ?"),
                  values)
        == 0)
        c.execute(QStringLiteral("INSERT INTO tbpEmployeeProvAddress (Street, Barangay, ZIPCode, Empnum) VALUES (?, ?, ?, ?)"),
                  values);
    return {};
}

// Upsert by (employee, start date); a row that starts after the open row closes it the day before.
Rowset saveServiceRecord(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    const QDate start = c.date(1);
    // The start date is half of the key of a service record and also sets the end of the open row,
    // so nothing can be saved without it.
    if (!start.isValid())
        c.refuse(QStringLiteral("Please enter the start date of the service record."), QStringLiteral("ALERT: Service Record"));
    // The company the row names (its Company Name) is the record's own, kept as given on any site.
    // The company key of the row is the site's: '' on a site of one company; else the employee's
    // company, or the call's.
    const QString serviceCompany = core::codeKey(c.text(9));
    // Stays empty on a site with one company. With several, the company on the employee's master
    // row comes first, and companyOf is used when the employee is missing or has none.
    QString company;
    if (period::multipleCompanies(c)) {
        const Rowset own =
            c.query(QStringLiteral("SELECT CompanyCode FROM tbcMaster WHERE Empnum = ?"), {empnum}, {col("CompanyCode")});
        company = own.isEmpty() || own.text(0, 0).isEmpty() ? period::companyOf(c) : own.text(0, 0);
    }
    const QString encoder = c.text(20).isEmpty() ? period::userOf(c) : c.text(20);
    // A new row from 1 July closes an open one that began on 1 January at 30 June, so no day is
    // held by both. The strict comparison leaves a row with the same start date alone; that one is
    // updated below.
    c.execute(QStringLiteral("UPDATE tbpServiceRecord SET DateEnd = ? WHERE Empnum = ? AND DateEnd IS NULL AND DateStart < ?"),
              {start.addDays(-1), empnum, start});
    // The 23 values follow the placeholders of both statements: 21 columns, then Empnum and
    // DateStart, which are the WHERE values of the update and the last columns of the insert. A
    // blank record type becomes "S". A new column must be placed at the same point in this list
    // and in both statements.
    const Values values{c.args.at(2),  c.args.at(3),  c.args.at(4),  c.args.at(5),  c.args.at(6),
                        c.args.at(7),  c.args.at(8),  company,       serviceCompany, c.args.at(10),
                        c.args.at(11), c.args.at(12), c.args.at(13), c.args.at(14), c.args.at(15),
                        c.args.at(16), c.args.at(17), c.args.at(18), c.text(19).isEmpty() ? QStringLiteral("S") : c.text(19),
                        encoder,       c.args.at(21), empnum,        start};
    const int changed = c.execute(
        QStringLiteral("UPDATE tbpServiceRecord SET DateEnd = ?, PositionCode = ?, AnnualRate = ?, SalaryCycle = ?, "
                       "Allowance = ?, AllowanceCycle = ?, EmploymentTypeCode = ?, CompanyCode = ?, ServiceCompanyCode = ?, "
                       "RemarksCode = ?, MonthlyRate = ?, LongevityRate = ?, HazardPay = ?, PERA = ?, AddCom = ?, "
                       "Laundry = ?, Subsistence = ?, MasteralRate = ?, RecordType = ?, EncodedBy = ?, DepartmentCode = ?, "
                       "EncodedAt = CURRENT_TIMESTAMP WHERE Empnum = ? AND DateStart = ?"),
        values);
    // No row has this employee and start date yet, so the record is new. Saving the same start
    // date again changes the existing row instead of adding a second one.
    if (changed == 0)
        c.execute(QStringLiteral("INSERT INTO tbpServiceRecord (DateEnd, PositionCode, AnnualRate, SalaryCycle, Allowance, "
                                 "AllowanceCycle, EmploymentTypeCode, CompanyCode, ServiceCompanyCode, RemarksCode, MonthlyRate, "
                                 "LongevityRate, HazardPay, PERA, AddCom, Laundry, Subsistence, MasteralRate, RecordType, "
                                 "EncodedBy, DepartmentCode, Empnum, DateStart) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                 "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  values);
    return {};
}

// A dependent with its key is updated; one without a key is a new dependent (two of one name are
// two dependents).
Rowset saveDependent(ProcedureContext &c)
{
    // The key is optional and defaults to 0, so anything above 0 names a stored dependent.
    const qint64 id = c.integer(7);
    // The name is kept without blanks at its ends (a name cut at its box's length may end in one),
    // but a stored name the clerk left as it was is written back exactly as stored.
    const Rowset stored =
        id > 0 ? c.query(QStringLiteral("SELECT DependentName FROM tbpEmployeeDependent WHERE Empnum = ? AND DependentId = ?"),
                         {c.text(0), id}, {col(QStringLiteral("DependentName"))})
               : Rowset();
    // The employee number is last, which fits the end of the insert and the first WHERE condition
    // of the update. The stored name is passed along so that savedText can compare it with the
    // typed one.
    const Values values{core::savedText(c.text(1), stored.isEmpty() ? QString() : stored.text(0, 0)), c.args.at(2),
                        c.args.at(3), c.args.at(4), c.args.at(5), c.args.at(6), c.text(0)};
    if (id > 0) {
        Values update = values;
        // The key is added to a copy, because the insert below has no placeholder for it.
        update << id;
        // Employee and key must both match, so a key that belongs to another employee's dependent
        // changes nothing. In that case, or when the row has gone, the code goes on to the insert.
        if (c.execute(QStringLiteral("UPDATE tbpEmployeeDependent SET DependentName = ?, BirthDate = ?, CivilStatusCode = ?, "
                                     "RelationshipCode = ?, AgeYears = ?, Qualified = ? WHERE Empnum = ? AND DependentId = ?"),
                      update)
            > 0)
            return {};
    }
    c.execute(QStringLiteral("INSERT INTO tbpEmployeeDependent (DependentName, BirthDate, CivilStatusCode, RelationshipCode, "
                             "AgeYears, Qualified, Empnum) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              values);
    return {};
}

Rowset deleteDependent(ProcedureContext &c)
{
    const qint64 id = c.integer(2);
    // With a key exactly that dependent is removed. Without one the name decides, and two
    // dependents of the employee with the same name would both go.
    if (id > 0)
        c.execute(QStringLiteral("DELETE FROM tbpEmployeeDependent WHERE Empnum = ? AND DependentId = ?"), {c.text(0), id});
    else
        c.execute(QStringLiteral("DELETE FROM tbpEmployeeDependent WHERE Empnum = ? AND DependentName = ?"),
                  {c.text(0), c.text(1)});
    return {};
}

// Calendar days from start to end; a half day counts 0.5.
core::Decimal leaveDays(const QDate &start, const QDate &end, bool halfDay)
{
    // The units are ten-thousandths, so 5000 is 0.5. This test comes first: a half day counts 0.5
    // whatever dates are given.
    if (halfDay)
        return core::Decimal::fromUnits(5000);
    // Without a start date there is nothing to count and the result is zero.
    if (!start.isValid())
        return {};
    // A missing end, or one before the start, is treated as a leave of a single day.
    const QDate last = end.isValid() && end >= start ? end : start;
    // Both the first and the last day count, hence the + 1: from 3 to 5 June daysTo gives 2 and
    // the leave is 3 days. Weekends are not left out.
    return core::Decimal::fromInt(start.daysTo(last) + 1);
}

// Updates a leave found by its key, or by its code and start date when no key is given, and
// inserts it when neither finds a row.
Rowset saveLeave(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    const QDate start = c.date(2);
    const QDate end = c.date(3);
    // The order can be tested only when both dates are there; an open end is allowed.
    if (start.isValid() && end.isValid() && end < start)
        c.refuse(QStringLiteral("The end of the leave is before its start."), kWarning);
    // The number of days is computed from the dates and the half day flag and not taken from the
    // caller, so the stored figure agrees with the dates.
    const core::Decimal days = leaveDays(start, end, c.integer(6) != 0);
    const Values values{c.args.at(1), c.args.at(2), c.args.at(3), c.args.at(4), c.args.at(5), c.args.at(6),
                        c.args.at(7), QVariant::fromValue(days)};
    // The common part of both updates ends after "AND", and each branch adds its own condition.
    // The eight values come first, then the employee number, then what the branch needs.
    const QString sets = QStringLiteral("UPDATE tbpEmployeeLeave SET LeaveCode = ?, DateStart = ?, DateEnd = ?, Status = ?, "
                                        "Remarks = ?, HalfDay = ?, WithoutPay = ?, Days = ? WHERE Empnum = ? AND ");
    const qint64 id = c.integer(8);
    int changed = 0;
    // Searching by key allows the leave code and the dates themselves to be changed. The other
    // branch needs a valid start date; a leave with neither key nor start is inserted as new.
    if (id > 0)
        changed = c.execute(sets + QStringLiteral("LeaveId = ?"), Values(values) << empnum << id);
    else if (start.isValid())
        changed = c.execute(sets + QStringLiteral("LeaveCode = ? AND DateStart = ?"),
                            Values(values) << empnum << c.args.at(1) << start);
    // Also reached when a key was given but its row no longer exists; the leave is then entered
    // again under a new key.
    if (changed == 0)
        c.execute(QStringLiteral("INSERT INTO tbpEmployeeLeave (LeaveCode, DateStart, DateEnd, Status, Remarks, HalfDay, "
                                 "WithoutPay, Days, Empnum) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  Values(values) << empnum);
    return {};
}

// The null-safe match of a date column: "(col = ? OR (col IS NULL AND ? IS NULL))" bound twice.
QString sameDate(const QString &column)
{
    // In SQL a comparison with NULL is never true, so a missing date needs the second half. Its
    // placeholder takes a flag and not the date: callers bind 1 when the date is missing and 0
    // when it is there. Each use therefore needs the date and then the flag.
    return QStringLiteral("(%1 = ? OR (%1 IS NULL AND ? = 1))").arg(column);
}

Rowset deleteLeave(ProcedureContext &c)
{
    const qint64 id = c.integer(4);
    // The key identifies one leave, so the code and the dates are ignored when it is given.
    if (id > 0) {
        c.execute(QStringLiteral("DELETE FROM tbpEmployeeLeave WHERE Empnum = ? AND LeaveId = ?"), {c.text(0), id});
        return {};
    }
    // Each date takes two values, the date and its flag. A leave from 3 June without an end binds
    // that date with 0, then the missing end with 1, and so matches only rows whose DateEnd is
    // NULL.
    c.execute(QStringLiteral("DELETE FROM tbpEmployeeLeave WHERE Empnum = ? AND LeaveCode = ? AND %1 AND %2")
                  .arg(sameDate(QStringLiteral("DateStart")), sameDate(QStringLiteral("DateEnd"))),
              {c.text(0), c.text(1), c.args.at(2), c.date(2).isValid() ? 0 : 1, c.args.at(3), c.date(3).isValid() ? 0 : 1});
    return {};
}

// Follows the pattern of the leave save: update by key, else by code and start date, else insert.
Rowset saveOffense(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    const qint64 id = c.integer(5);
    const Values values{c.args.at(1), c.args.at(2), c.args.at(3), c.args.at(4)};
    int changed = 0;
    const QString update = QStringLiteral("UPDATE tbpEmployeeOffense SET OffenseCode = ?, Penalty = ?, DateStart = ?, "
                                          "DateEnd = ? WHERE Empnum = ? AND ");
    // In the branch without a key, the code and start date from the call serve as new values and
    // as search values, so both are bound twice. A missing start date also finds a stored offense
    // without one, since sameDate matches NULL.
    if (id > 0)
        changed = c.execute(update + QStringLiteral("OffenseId = ?"), Values(values) << empnum << id);
    else
        changed = c.execute(update + QStringLiteral("OffenseCode = ? AND ") + sameDate(QStringLiteral("DateStart")),
                            Values(values) << empnum << c.args.at(1) << c.args.at(3) << (c.date(3).isValid() ? 0 : 1));
    // A count of zero covers both a new offense and a key whose row has gone.
    if (changed == 0)
        c.execute(QStringLiteral("INSERT INTO tbpEmployeeOffense (OffenseCode, Penalty, DateStart, DateEnd, Empnum) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  Values(values) << empnum);
    return {};
}

Rowset deleteOffense(ProcedureContext &c)
{
    const qint64 id = c.integer(4);
    // With a key the code and dates play no part, and exactly one offense can be removed.
    if (id > 0) {
        c.execute(QStringLiteral("DELETE FROM tbpEmployeeOffense WHERE Empnum = ? AND OffenseId = ?"), {c.text(0), id});
        return {};
    }
    // Without a key, code, start and end must all agree, and a missing date matches only a missing
    // date. Offenses that are alike in all three are removed together.
    c.execute(QStringLiteral("DELETE FROM tbpEmployeeOffense WHERE Empnum = ? AND OffenseCode = ? AND %1 AND %2")
                  .arg(sameDate(QStringLiteral("DateStart")), sameDate(QStringLiteral("DateEnd"))),
              {c.text(0), c.text(1), c.args.at(2), c.date(2).isValid() ? 0 : 1, c.args.at(3), c.date(3).isValid() ? 0 : 1});
    return {};
}

} // namespace employee_writes

// Ties each procedure name to its argument list and handler. The handlers read arguments by
// position, so the order of a list here is a contract with the code above: a new argument belongs
// at the end, or the positions in the handler must change with it.
void registerEmployeeWriteProcedures(Registry &registry)
{
    using namespace employee_writes;
    const QString owner = QStringLiteral("employees");

    registry.addProcedure({QStringLiteral("sp_SaveEmployeeAllotedLeave"),
                           {K("Empnum"), N("VacationLeave", Figure::Days), N("SickLeave", Figure::Days), opt(I("Mode"), 0)},
                           {},
                           owner},
                          saveAllotedLeave);
    // The order here fixes the positions used in saveIdentification: encoder 18, machine number
    // 19, mode 20, the two titles 21 and 22. The company at 23 is optional, and blank means that
    // the caller names none.
    registry.addProcedure({QStringLiteral("sp_SaveEmployeeIdentification"),
                           {K("Empnum"),       T("Lastname"),     T("Firstname"),        T("Middlename"),
                            T("BirthPlace"),   D("BirthDate"),    K("NationalityCode"),  K("ReligionCode"),
                            K("CivilStatusCode"), K("GenderCode"), K("BloodTypeCode"),  K("IQRatingCode"),
                            T("MaidenName"),   T("DMark"),        T("Height"),           T("Weight"),
                            K("LinkNum"),      T("MI"),           K("EncodedBy"),        K("MachineNum"),
                            T("Mode"),         T("NameTitle"),    T("PositionTitle"),    opt(K("CompanyCode"), QString())},
                           {},
                           owner},
                          saveIdentification);

    // The list is both the source of the arguments and the set of columns written, so names and
    // positions agree by construction.
    const QStringList other{QStringLiteral("SpouseName"),       QStringLiteral("Children"),   QStringLiteral("SpouseJob"),
                            QStringLiteral("FatherName"),       QStringLiteral("FatherJob"),  QStringLiteral("FatherBirthPlace"),
                            QStringLiteral("FatherAddress"),    QStringLiteral("MotherName"), QStringLiteral("MotherJob"),
                            QStringLiteral("MotherBirthPlace"), QStringLiteral("MotherAddress")};
    QList<Arg> otherArgs{K("Empnum")};
    for (const QString &name : other)
        otherArgs << T(name);
    // The mode comes after the 11 details at position 12, outside range(1, 11), so it is not
    // written to a column.
    otherArgs << T("Mode");
    // The lambda captures the list by value because it runs long after this function and its local
    // lists are gone.
    registry.addProcedure({QStringLiteral("sp_SaveEmployeeOtherDetails"), otherArgs, {}, owner},
                          [other](ProcedureContext &c) { return saveSection(c, other, range(1, 11)); });

    // These 21 columns must keep the order of the arguments below, with the mode left out. A swap
    // would put a value into the wrong column without an error as long as the types fit.
    const QStringList employment{
        QStringLiteral("DepartmentCode"), QStringLiteral("SectionCode"),   QStringLiteral("PositionCode"),
        QStringLiteral("EmploymentTypeCode"), QStringLiteral("EmployeeStatusCode"), QStringLiteral("EmploymentMode"),
        QStringLiteral("ReportGroupCode"), QStringLiteral("DateEmployed"), QStringLiteral("DateResigned"),
        QStringLiteral("ReasonResigned"), QStringLiteral("Commendation"),  QStringLiteral("NatureCode"),
        QStringLiteral("LongevityDate"),  QStringLiteral("MasteralDate"),  QStringLiteral("SalStepDate"),
        QStringLiteral("ContractStart"),  QStringLiteral("ContractEnd"),   QStringLiteral("PRCExpiryDate"),
        QStringLiteral("CasualDate"),     QStringLiteral("ProbationaryDate"), QStringLiteral("RegularizationDate")};
    registry.addProcedure({QStringLiteral("sp_SaveEmployeeEmployment"),
                           {K("Empnum"), K("DepartmentCode"), K("SectionCode"), K("PositionCode"), K("EmploymentTypeCode"),
                            K("EmployeeStatusCode"), K("EmploymentMode"), K("ReportGroupCode"), D("DateEmployed"),
                            D("DateResigned"), T("ReasonResigned"), T("Commendation"), K("NatureCode"), D("LongevityDate"),
                            D("MasteralDate"), D("SalStepDate"), D("ContractStart"), D("ContractEnd"), T("Mode"),
                            D("PRCExpiryDate"), D("CasualDate"), D("ProbationaryDate"), D("RegularizationDate")},
                           {},
                           owner},
                          [employment](ProcedureContext &c) {
                              // The mode stands in the middle of this argument list, at position
                              // 18, and has to be skipped: positions 1 to 17 and 19 to 22 make 21,
                              // one for each column.
                              QList<int> positions = range(1, 17);
                              positions += range(19, 22);
                              return saveSection(c, employment, positions);
                          });

    // The 29 columns repeat the arguments at positions 1 to 29 in the same order; the optional
    // mode at 30 is not stored. Here the list is written twice, because the arguments differ in
    // type.
    const QStringList wage{
        QStringLiteral("MinuteRate"),  QStringLiteral("HourRate"),     QStringLiteral("DayRate"),
        QStringLiteral("MonthRate"),   QStringLiteral("SalaryGrade"),  QStringLiteral("SalGradeStep"),
        QStringLiteral("SalarySchemeCode"), QStringLiteral("TaxStatus"), QStringLiteral("GSNumber"),
        QStringLiteral("TIN"),         QStringLiteral("PHICNumber"),   QStringLiteral("PRCNumber"),
        QStringLiteral("PagNumber"),   QStringLiteral("BankAccount"),  QStringLiteral("Page"),
        QStringLiteral("EffectivityDate"), QStringLiteral("Item"),     QStringLiteral("NextRate"),
        QStringLiteral("PrevRate"),    QStringLiteral("MinuteRate2"),  QStringLiteral("HourRate2"),
        QStringLiteral("DayRate2"),    QStringLiteral("MonthRate2"),   QStringLiteral("MinuteRate3"),
        QStringLiteral("HourRate3"),   QStringLiteral("DayRate3"),     QStringLiteral("MonthRate3"),
        QStringLiteral("Masteral"),    QStringLiteral("PeraaNumber")};
    registry.addProcedure({QStringLiteral("sp_SaveEmployeeWageTax"),
                           {K("Empnum"),        N("MinuteRate", Figure::Rate),   N("HourRate", Figure::Rate),    N("DayRate", Figure::Rate),     N("MonthRate", Figure::Rate),
                            T("SalaryGrade"),   T("SalGradeStep"), K("SalarySchemeCode"), K("TaxStatus"), T("GSNumber"),
                            T("TIN"),           T("PHICNumber"),   T("PRCNumber"),   T("PagNumber"),   T("BankAccount"),
                            T("Page"),          D("EffectivityDate"), T("Item"),     N("NextRate", Figure::Rate),    N("PrevRate", Figure::Rate),
                            N("MinuteRate2", Figure::Rate),   N("HourRate2", Figure::Rate),    N("DayRate2", Figure::Rate),    N("MonthRate2", Figure::Rate),  N("MinuteRate3", Figure::Rate),
                            N("HourRate3", Figure::Rate),     N("DayRate3", Figure::Rate),     N("MonthRate3", Figure::Rate),  F("Masteral"),    T("PeraaNumber"),
                            opt(I("Mode"), 0)},
                           {},
                           owner},
                          [wage](ProcedureContext &c) { return saveSection(c, wage, range(1, 29)); });

    // Twelve columns for positions 1 to 12, with the mode at 13 left out. The order has to match
    // the arguments below.
    const QStringList contacts{QStringLiteral("Street"),    QStringLiteral("Barangay"),   QStringLiteral("ZIPCode"),
                               QStringLiteral("HomeNum"),   QStringLiteral("BusinessNum"), QStringLiteral("MobileNum"),
                               QStringLiteral("FaxNum"),    QStringLiteral("EmailAdd"),   QStringLiteral("Website"),
                               QStringLiteral("OtherNum"),  QStringLiteral("PersonName"), QStringLiteral("PersonNum")};
    registry.addProcedure({QStringLiteral("sp_SaveEmployeeContacts"),
                           {K("Empnum"), T("Street"), T("Barangay"), K("ZIPCode"), T("HomeNum"), T("BusinessNum"),
                            T("MobileNum"), T("FaxNum"), T("EmailAdd"), T("Website"), T("OtherNum"), T("PersonName"),
                            T("PersonNum"), T("Mode")},
                           {},
                           owner},
                          [contacts](ProcedureContext &c) { return saveSection(c, contacts, range(1, 12)); });

    registry.addProcedure({QStringLiteral("sp_SaveEmployeeHistory"),
                           {K("Empnum"), K("UserID"), T("MergeStatus"), opt(T("Mode"), QStringLiteral("0"))},
                           {},
                           owner},
                          saveEmployeeHistory);
    registry.addProcedure({QStringLiteral("sp_DeleteEmployee"), {K("Empnum")}, {}, owner}, deleteEmployee);
    // The state is declared as a code, which lets setEmployeeState compare it with upper-case
    // words.
    registry.addProcedure({QStringLiteral("sp_SetEmployeeState"), {K("Empnum"), K("State")}, {}, owner},
                          setEmployeeState);
    registry.addProcedure({QStringLiteral("sp_SaveEmployeeProvAddress"),
                           {K("Empnum"), T("Street"), T("Barangay"), K("ZIPCode")},
                           {},
                           owner},
                          saveProvAddress);
    // saveServiceRecord reads this long list by number, for example the company at 9, the record
    // type at 19, the encoder at 20 and the department at 21.
    registry.addProcedure({QStringLiteral("sp_SaveEmployeeServiceRecord"),
                           {K("Empnum"),        D("DateStart"),      D("DateEnd"),      K("PositionCode"),
                            N("AnnualRate", Figure::Amount),    K("SalaryCycle"),    N("Allowance", Figure::Amount),    K("AllowanceCycle"),
                            K("EmploymentTypeCode"), K("CompanyCode"), K("RemarksCode"), N("MonthlyRate", Figure::Amount),
                            N("LongevityRate", Figure::Amount), N("HazardPay", Figure::Amount),      N("PERA", Figure::Amount),         N("AddCom", Figure::Amount),
                            N("Laundry", Figure::Amount),       N("Subsistence", Figure::Amount),    N("MasteralRate", Figure::Amount), K("RecordType"),
                            K("EncodedBy"),     K("DepartmentCode")},
                           {},
                           owner},
                          saveServiceRecord);
    // The optional key at the end lets a caller leave it out; the default 0 then means a new
    // dependent.
    registry.addProcedure({QStringLiteral("sp_SaveEmployeeDependent"),
                           {K("Empnum"), T("DependentName"), D("BirthDate"), K("CivilStatusCode"), K("RelationshipCode"),
                            I("AgeYears"), F("Qualified"), opt(I("DependentId"), 0)},
                           {},
                           owner},
                          saveDependent);
    registry.addProcedure({QStringLiteral("sp_DeleteEmployeeDependent"),
                           {K("Empnum"), T("DependentName"), opt(I("DependentId"), 0)},
                           {},
                           owner},
                          deleteDependent);
    // Code and start date are at positions 1 and 2 and the key at 8; without the key, these two
    // identify the leave to be updated.
    registry.addProcedure({QStringLiteral("sp_SaveEmployeeLeave"),
                           {K("Empnum"), K("LeaveCode"), D("DateStart"), D("DateEnd"), T("Status"), T("Remarks"),
                            F("HalfDay"), F("WithoutPay"), opt(I("LeaveId"), 0)},
                           {},
                           owner},
                          saveLeave);
    // The key is at position 4 here and not at 8 as in the save, because a deletion carries fewer
    // arguments.
    registry.addProcedure({QStringLiteral("sp_DeleteEmployeeLeave"),
                           {K("Empnum"), K("LeaveCode"), D("DateStart"), D("DateEnd"), opt(I("LeaveId"), 0)},
                           {},
                           owner},
                          deleteLeave);
    registry.addProcedure({QStringLiteral("sp_SaveEmployeeOffense"),
                           {K("Empnum"), K("OffenseCode"), T("Penalty"), D("DateStart"), D("DateEnd"),
                            opt(I("OffenseId"), 0)},
                           {},
                           owner},
                          saveOffense);
    registry.addProcedure({QStringLiteral("sp_DeleteEmployeeOffense"),
                           {K("Empnum"), K("OffenseCode"), D("DateStart"), D("DateEnd"), opt(I("OffenseId"), 0)},
                           {},
                           owner},
                          deleteOffense);
    // Employee and skill code together are the whole record, so there is nothing to update. Saving
    // the same skill twice leaves one row and gives no error.
    registry.addProcedure({QStringLiteral("sp_SaveEmployeeSkill"), {K("Empnum"), K("SkillCode")}, {}, owner},
                          [](ProcedureContext &c) {
                              c.execute(QStringLiteral("INSERT INTO tbpEmployeeSkill (Empnum, SkillCode) VALUES (?, ?) "
                                                       "ON CONFLICT (Empnum, SkillCode) DO NOTHING"),
                                        {c.text(0), c.text(1)});
                              return Rowset();
                          });
    // Deleting a skill that the employee does not have affects no row and passes quietly.
    registry.addProcedure({QStringLiteral("sp_DeleteEmployeeSkill"), {K("Empnum"), K("SkillCode")}, {}, owner},
                          [](ProcedureContext &c) {
                              c.execute(QStringLiteral("DELETE FROM tbpEmployeeSkill WHERE Empnum = ? AND SkillCode = ?"),
                                        {c.text(0), c.text(1)});
                              return Rowset();
                          });
}

} // namespace database
