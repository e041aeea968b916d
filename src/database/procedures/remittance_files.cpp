/*
 * Turns arguments into the pieces that remittance outputs share, keeps a program's disk text, and
 * registers the remittance procedures by name. A body typically settles its date or quarter first,
 * then asks remittanceScope for conditions to append to its query and for the values they bind. A
 * body that makes a finished text hands its lines to fillDiskText, and disk.lines reads them back
 * in order. Filling, clearing, adding a line and reading all work on the tbcDiskTemp rows of one
 * workKey(). A text built line by line through sp_InsertDiskText therefore needs disk.clear first,
 * or it continues the previous one.
 */
#include "database/procedures/subsystems.h"

#include "database/procedures/period_support.h"
#include "database/procedures/remittance_support.h"

#include "core/dates.h"
#include "core/flags.h"
#include "platform/db/batchinsert.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"
#include "platform/db/worktables.h"

namespace database {

using namespace db;

namespace remittancefiles {

// The company key of a remittance call: the company in argument `companyIndex` (when the caller
// sends one there), else the call's; '' on a site of one company, whatever the argument holds (other
// reports use the same place for a date or a switch there).
QString remittanceCompany(const ProcedureContext &c, int companyIndex)
{
    // A negative index means the call has no place for a company, so no argument is read.
    return period::companyKey(c, companyIndex >= 0 ? c.text(companyIndex) : QString());
}

// The employee scope of a remittance preparation over the master `m`: P11 employee, P12 status,
// P13 department, P14 report group ('' all, '*' all but the groups with an ExcludeTag, the client's
// trailing "@" stripped; a user limited by FilterReportByUserSettings sees only the groups held), and
// the company (remittanceCompany): a file of a site of several companies never holds another's.
QString remittanceScope(ProcedureContext &c, Values &values, int companyIndex)
{
    // Conditions and values grow in step, because the placeholders are positional. The caller must
    // already have put into `values` whatever its SQL binds before the scope text, as
    // pagibigFundRows does with year and month.
    QStringList where;
    const auto equals = [&](int index, const char *expression) {
        const QString v = c.text(index).trimmed();
        // An empty argument adds neither a condition nor a value, so it leaves that column
        // unrestricted.
        if (v.isEmpty())
            return;
        where << QString::fromLatin1(expression);
        values << v.toUpper();
    };
    // Indexes count from 0 while the P names count from 1, so P11 is index 10.
    equals(10, "m.Empnum = ?");
    equals(11, "m.EmployeeStatusCode = ?");
    equals(12, "m.DepartmentCode = ?");
    QString group = c.text(13).trimmed().toUpper();
    // The strip comes before the tests below so that "*@" still counts as "*", and "acct@@"
    // becomes "ACCT". A lone "@" becomes empty and selects no particular group.
    while (group.endsWith(QLatin1Char('@')))
        group.chop(1);
    if (group == QLatin1String("*")) {
        where << QStringLiteral("m.ReportGroupCode NOT IN (SELECT g.Code FROM tbcReportGroup g WHERE g.ExcludeTag <> '')");
    } else if (!group.isEmpty()) {
        where << QStringLiteral("m.ReportGroupCode = ?");
        values << group;
    }
    // This narrows the group choice above and does not replace it: a user who asks for a group
    // without holding it, or '*', gets no rows.
    if (core::flagIsOne(period::option(c, QStringLiteral("FilterReportByUserSettings")))) {
        where << QStringLiteral("EXISTS (SELECT 1 FROM tbpPayrollUserRights r WHERE r.UserID = ? AND r.Status = '1'"
                                " AND (r.ReportGroupCode = m.ReportGroupCode OR r.ReportGroupCode = '*'))");
        values << period::userOf(c);
    }
    const QString company = remittanceCompany(c, companyIndex);
    // An empty key means no company condition at all, not a match on an empty company code.
    if (!company.isEmpty()) {
        where << QStringLiteral("m.CompanyCode = ?");
        values << company;
    }
    // The text starts with AND, so it can only follow an existing WHERE condition; phicMembers
    // writes "WHERE 1 = 1" for that reason. The query must also name tbcMaster `m`.
    return where.isEmpty() ? QString() : QStringLiteral(" AND ") + where.join(QStringLiteral(" AND "));
}

// The date of a report argument, else the active half's payroll date.
QDate dateOrPayrollDate(ProcedureContext &c, int index)
{
    const QString text = c.text(index).trimmed();
    if (!text.isEmpty()) {
        // Text that is present but unreadable is refused and does not fall back to the payroll
        // date, which would silently report another month. The dereference below relies on refuse
        // not returning. Index 14 is reported as P15.
        const auto d = core::parseDateText(text);
        if (!d)
            c.refuse(QStringLiteral("%1: P%2 is not a date: '%3'").arg(c.signature.name).arg(index + 1).arg(text), QString());
        return *d;
    }
    // The fallback date comes from the profile of the call's own company, not from a company named
    // in the arguments.
    return period::loadProfile(c, period::companyOf(c)).activeHalfDate();
}


// The quarter (1 to 4) in argument `index`; anything else is refused, naming the procedure.
int quarterOf(ProcedureContext &c, int index)
{
    // toInt yields 0 for empty or non-numeric text, so the range check also catches those. Callers
    // rely on 1 to 4 when they compute the first month as quarter * 3 - 2: quarter 3 gives 7,
    // July.
    const int quarter = c.text(index).trimmed().toInt();
    if (quarter < 1 || quarter > 4)
        c.refuse(QStringLiteral("%1: the quarter is not 1 to 4: '%2'").arg(c.signature.name, c.text(index)), QString());
    return quarter;
}

// Writes the lines as this program's disk text, in place of what it held: a hundred lines a
// statement (after the fresh computation of a big half rolled back, each statement costs more than
// the lines it writes).
void fillDiskText(ProcedureContext &c, const QStringList &lines)
{
    const QString key = workKey();
    // The old lines go first, since the new ones are numbered from 1 again and a shorter text
    // would otherwise keep the tail of a longer one. An empty list leaves no disk text.
    c.execute(QStringLiteral("DELETE FROM tbcDiskTemp WHERE WorkKey = ?"), {key});
    // The 5 must match the placeholders in the row pattern and the values given to each add, in
    // the order of the column list.
    db::BatchInsert insert(QStringLiteral("INSERT INTO tbcDiskTemp (WorkKey, LineNo, LineText, UserID, Workstation) VALUES "),
                           QStringLiteral("(?, ?, ?, ?, ?)"), 5, 100);
    const QString user = period::userOf(c);
    const QString station = workstationName();
    // Numbering starts at 1 and has no gaps, so insertDiskText can continue it: after 250 lines,
    // the next one added is 251.
    for (qsizetype i = 0; i < lines.size(); ++i)
        insert.add({key, static_cast<int>(i + 1), lines.at(i), user, station});
    // Writes the last, partly filled batch; with 250 lines, the final 50 depend on it.
    insert.flush(c.db);
}

namespace {

// disk.clear: removes only the rows under this program's work key, so texts under other keys stay.
Rowset clearDiskText(ProcedureContext &c)
{
    c.execute(QStringLiteral("DELETE FROM tbcDiskTemp WHERE WorkKey = ?"), {workKey()});
    return Rowset();
}

// disk.lines: this program's lines, in order (what a file made from the disk text writes).
Rowset diskTextLines(ProcedureContext &c)
{
    // Without ORDER BY the database may return the lines in any sequence.
    return c.query(QStringLiteral("SELECT LineText FROM tbcDiskTemp WHERE WorkKey = ? ORDER BY LineNo"), {workKey()},
                   {col("LineText")});
}

// sp_InsertDiskText: the line after this program's last one, unchanged.
Rowset insertDiskText(ProcedureContext &c)
{
    const QString key = workKey();
    // MAX without GROUP BY yields one row even when the key has no lines, so COALESCE makes the
    // first line number 1. The key is bound twice, once for the new row and once for the search.
    c.execute(QStringLiteral("INSERT INTO tbcDiskTemp (WorkKey, LineNo, LineText, UserID, Workstation)"
                             " SELECT ?, COALESCE(MAX(LineNo), 0) + 1, ?, ?, ? FROM tbcDiskTemp WHERE WorkKey = ?"),
              {key, c.text(0), period::userOf(c), workstationName(), key});
    return Rowset();
}

} // namespace

} // namespace remittancefiles

namespace {

const char *const kRemittanceOwner = "remittance_files";

} // namespace

// Each entry joins a name, its arguments, its result columns and the function that runs. Bodies
// read arguments by index and append or select results by position, so reordering a list here
// means changing the body too.
void registerRemittanceFileProcedures(Registry &registry)
{
    using namespace remittancefiles;
    registry.addProcedure({QStringLiteral("disk.clear"), {}, {}, kRemittanceOwner}, clearDiskText);
    registry.addProcedure({QStringLiteral("disk.lines"), {}, {col("LineText")}, kRemittanceOwner}, diskTextLines);
    registry.addProcedure({QStringLiteral("sp_InsertDiskText"), {T(QStringLiteral("LineText"))}, {}, kRemittanceOwner},
                          insertDiskText);
    // P1 to P30 lie at indexes 0 to 29; the bodies read P15, the date, at 14 and P30 at 29.
    QList<Arg> thirty;
    for (int i = 1; i <= 30; ++i)
        thirty << T(QStringLiteral("P%1").arg(i));
    registry.addProcedure({QStringLiteral("sp_Report_SSSQuarterDisk"),
                           thirty,
                           {col("Lastname"), col("Firstname"), col("Middlename"), col("SSSNumber"),
                            col("SSSPersonal1", ColumnType::Numeric), col("SSSEmployer1", ColumnType::Numeric),
                            col("SSSPersonal2", ColumnType::Numeric), col("SSSEmployer2", ColumnType::Numeric),
                            col("SSSPersonal3", ColumnType::Numeric), col("SSSEmployer3", ColumnType::Numeric),
                            col("MedPersonal1", ColumnType::Numeric), col("MedEmployer1", ColumnType::Numeric),
                            col("MedPersonal2", ColumnType::Numeric), col("MedEmployer2", ColumnType::Numeric),
                            col("MedPersonal3", ColumnType::Numeric), col("MedEmployer3", ColumnType::Numeric),
                            col("ECC1", ColumnType::Numeric), col("ECC2", ColumnType::Numeric),
                            col("ECC3", ColumnType::Numeric), col("DateHired", ColumnType::Date)},
                           kRemittanceOwner},
                          sssQuarterDisk);
    // Only P1 is required, and the rest default to empty text. pagibigMonthDisk takes a call as
    // month-only when P2 to P30 are empty and P1 is a number of at most two characters, so a
    // non-empty default would break that form.
    QList<Arg> monthOrThirty{T(QStringLiteral("P1"))};
    for (int i = 2; i <= 30; ++i)
        monthOrThirty << opt(T(QStringLiteral("P%1").arg(i)), QString());
    // BDAY is text here because withBirthText replaces the date at index 7 with MMddyyyy, or with
    // empty text when there is no valid date.
    registry.addProcedure({QStringLiteral("sp_Report_PagIbigMonthDisk_New"),
                           monthOrThirty,
                           {col("HDMFID"), col("LNAME"), col("FNAME"), col("MID"), col("PERCOV"),
                            col("EE", ColumnType::Numeric), col("ER", ColumnType::Numeric), col("BDAY"), col("TIN")},
                           kRemittanceOwner},
                          pagibigMonthDisk);
    // EYEEID receives the employee number, m.Empnum, not the Pag-IBIG number.
    registry.addProcedure({QStringLiteral("sp_Report_PagibigNewFormatFund"),
                           thirty,
                           {col("EYEEID"), col("LNAME"), col("FNAME"), col("MID"), col("EE", ColumnType::Numeric),
                            col("ER", ColumnType::Numeric), col("AMORT", ColumnType::Numeric)},
                           kRemittanceOwner},
                          pagibigFundRows);
    // TIN is the member's own, while BIR_ER_No is the TIN from the company setup: that of the
    // call's company, or of the lowest company code when the key is empty.
    registry.addProcedure({QStringLiteral("sp_Report_PagibigNewFormat"),
                           thirty,
                           {col("LName"), col("FName"), col("Midname"), col("TIN"), col("Birthdate", ColumnType::Date),
                            col("BIR_ER_No")},
                           kRemittanceOwner},
                          pagibigMemberRows);
    // With P3 to P30 empty and a date in P1, pagibigLoanRows takes P1 and P2 as the period;
    // otherwise it reads P15 and P16. An empty P2 limits the period to the month of P1.
    QList<Arg> twoOrThirty{T(QStringLiteral("P1")), T(QStringLiteral("P2"))};
    for (int i = 3; i <= 30; ++i)
        twoOrThirty << opt(T(QStringLiteral("P%1").arg(i)), QString());
    // PERCOV is the month of the row itself, such as 202403 for March 2024, so an employee has one
    // row for each month with a collection in the period.
    const QList<Column> loanColumns{col("HDMFID"), col("LNAME"), col("FNAME"), col("MID"), col("PERCOV"),
                                    col("AMORTIZATION", ColumnType::Numeric), col("BDAY"), col("TIN")};
    registry.addProcedure({QStringLiteral("sp_Report_PagibigMonthLoan_Disk"), twoOrThirty, loanColumns, kRemittanceOwner},
                          pagibigMplRows);
    QList<Column> housingColumns = loanColumns;
    // Index 5 is the amount column, counted from 0. Adding a column before it in loanColumns means
    // moving this index; the change touches only the copy.
    housingColumns[5] = col("HLAMORTIZATION", ColumnType::Numeric);
    registry.addProcedure(
        {QStringLiteral("sp_Report_PagibigMonthHousingLoan_Disk"), twoOrThirty, housingColumns, kRemittanceOwner},
        pagibigHousingRows);
    const struct {
        const char *name;
        ProcedureBody body;
    } bankProcedures[] = {{"sp_Report_BankRemittance_Disk", bankNetPay},
                          {"sp_Report_BankRemittanceBonus_Disk", bankThirteenth},
                          {"sp_Report_BankRemittanceSpecial_Disk", bankSpecial},
                          {"sp_Report_BankRemittance_Disk_Post", bankPosted},
                          {"sp_Report_BankRemittance_Longevity_Disk_New", bankLongevity},
                          {"sp_Report_BankRemittanceCBARetro_Disk", bankCbaRetro}};
    // A bank file's thirty values, and whether it is made only to be shown.
    QList<Arg> bankArgs = thirty;
    // ShownOnly comes after the thirty, at index 30, so the P values keep their places. It is
    // added to a copy because `thirty` is used again below.
    bankArgs << opt(F(QStringLiteral("ShownOnly")), 0);
    for (const auto &p : bankProcedures)
        registry.addProcedure({QString::fromLatin1(p.name), bankArgs, {}, "reports"}, p.body);
    registry.addProcedure({QStringLiteral("sp_Report_SSSMonthLoan_Disk"), thirty, {}, "reports"}, sssLoanFile);
    registry.addProcedure({QStringLiteral("remittance.sssLoanRows"), thirty, {}, kRemittanceOwner}, sssLoanRows);
    // phicMonthRows builds its own row set with these same nine columns, so the two lists must
    // change together. The SSS number comes first here, but second in the quarterly rows.
    registry.addProcedure({QStringLiteral("sp_Report_MedicareMonthDisk_New"),
                           thirty,
                           {col("SSSNumber"), col("PHICNumber"), col("Lastname"), col("Firstname"), col("Middlename"),
                            col("Basic", ColumnType::Numeric), col("MedPersonal", ColumnType::Numeric),
                            col("MedEmployer", ColumnType::Numeric), col("Remarks")},
                           kRemittanceOwner},
                          phicMonthDisk);
    // TotalEmp counts members with a non-zero share, so an employee listed only as "NE" is not
    // counted.
    registry.addProcedure({QStringLiteral("sp_Report_MedicareMonthlySum_New"),
                           thirty,
                           {col("MedEmployer", ColumnType::Numeric), col("MedPersonal", ColumnType::Numeric),
                            col("TotalEmp", ColumnType::Integer)},
                           kRemittanceOwner},
                          phicMonthSum);
    // phicQuarterSumOf reads these rows by position: personal shares at 8 to 10 and employer
    // shares at 11 to 13, so the second month's employer share is at 12. Moving a column shifts
    // its sums.
    registry.addProcedure({QStringLiteral("sp_Report_MedicareQuarterDisk"),
                           thirty,
                           {col("PHICNumber"), col("SSSNumber"), col("Lastname"), col("Firstname"), col("Middlename"),
                            col("Basic1", ColumnType::Numeric), col("Basic2", ColumnType::Numeric),
                            col("Basic3", ColumnType::Numeric), col("MedPersonal1", ColumnType::Numeric),
                            col("MedPersonal2", ColumnType::Numeric), col("MedPersonal3", ColumnType::Numeric),
                            col("MedEmployer1", ColumnType::Numeric), col("MedEmployer2", ColumnType::Numeric),
                            col("MedEmployer3", ColumnType::Numeric), col("Remarks1"), col("Remarks2"), col("Remarks3")},
                           kRemittanceOwner},
                          phicQuarterDisk);
    // The employer sums come before the personal ones, the reverse of the member rows. There is
    // always one row, with zeros when no member is listed.
    const QList<Column> quarterSums{col("MedEmployer1", ColumnType::Numeric), col("MedEmployer2", ColumnType::Numeric),
                                    col("MedEmployer3", ColumnType::Numeric), col("MedPersonal1", ColumnType::Numeric),
                                    col("MedPersonal2", ColumnType::Numeric), col("MedPersonal3", ColumnType::Numeric),
                                    col("TotalEmp1", ColumnType::Integer), col("TotalEmp2", ColumnType::Integer),
                                    col("TotalEmp3", ColumnType::Integer)};
    // No columns are declared because the body returns no rows: its output is left in
    // tbpReportWork under the work key.
    registry.addProcedure({QStringLiteral("remittance.phicReportRows"), thirty, {}, kRemittanceOwner}, phicReportRows);
    registry.addProcedure({QStringLiteral("sp_Report_MedicareQuarterSum"), thirty, quarterSums, kRemittanceOwner},
                          phicQuarterSum);
    // The body reads these by position and moves them to their places among thirty: P15 from 1 to
    // 14, P16 from 2 to 15, and P11 to P14 from 3 to 6 to 10 to 13. The optional ones stand last
    // so that a call can end after P16.
    registry.addProcedure({QStringLiteral("sp_Report_MedicareQuarterSumNew"),
                           {T(QStringLiteral("Quarter")), T(QStringLiteral("P15")), T(QStringLiteral("P16")),
                            opt(T(QStringLiteral("P11")), QString()), opt(T(QStringLiteral("P12")), QString()),
                            opt(T(QStringLiteral("P13")), QString()), opt(T(QStringLiteral("P14")), QString())},
                           quarterSums,
                           kRemittanceOwner},
                          phicQuarterSumNew);
    // The body shifts P11 to P16 to indexes 10 to 15 and puts the company key at 29, where the
    // scope looks for it. It returns no rows; the file's lines go to the disk text, and only after
    // the line builder reports no problems, so a refusal there comes before the earlier text is
    // replaced.
    registry.addProcedure({QStringLiteral("sp_Report_MedicareMonth_Diskette"),
                           {T(QStringLiteral("P11")), T(QStringLiteral("P12")), T(QStringLiteral("P13")),
                            T(QStringLiteral("P14")), T(QStringLiteral("P15")), T(QStringLiteral("P16")),
                            opt(T(QStringLiteral("CompanyCode")), QString())},
                           {},
                           "reports"},
                          phicMonthDiskette);
    registry.addProcedure(
        {QStringLiteral("sp_Report_1604_CF_Diskette"), {T(QStringLiteral("TIN")), T(QStringLiteral("TaxYear"))}, {}, kRemittanceOwner},
        alphalistFile);
}

} // namespace database
