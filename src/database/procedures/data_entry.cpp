// The payroll period data entry: the entered amounts of one employee (read and the three writers
// over the work-pay, overtime and night-differential buffers), the computation switches, the check
// that opens a data-entry save, the payslip-file status list, the writers of the remarks and the
// salary hold, and the statements of the payslip-file locks.
//
// The data-entry rows are Source 'E' rows: these procedures read and write no other source, so the
// time-keeping rows of the same codes are neither shown nor overwritten. A writer replaces its row
// (the same values twice leave one row) and stores zero amounts: "no row" and "a zero row" differ.

#include "database/procedures/subsystems.h"

#include "core/dates.h"
#include "core/formats.h"
#include "database/procedures/period_support.h"
#include "database/procedures/rowversions.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"

namespace database {

namespace {

using namespace db;
using core::Figure;

const QString kOwner = QStringLiteral("data_entry");
const QString kEntryTitle = QStringLiteral("Employee PayrollDataEntry");
// The switches among the parts a save is checked over (pay codes are digits).
const QString kSwitchesPart = QStringLiteral("SWITCHES");

QList<Column> dataEntryColumns()
{
    return {col(QStringLiteral("Empnum")),
            col(QStringLiteral("Code")),
            col(QStringLiteral("AmountDay"), ColumnType::Numeric),
            col(QStringLiteral("AmountHour"), ColumnType::Numeric),
            col(QStringLiteral("AmountMinutes"), ColumnType::Numeric),
            col(QStringLiteral("PayrollDate"), ColumnType::Date),
            col(QStringLiteral("RowVersion"), ColumnType::Integer)};
}

// The data-entry rows of an employee and date over the three buffers, in the order the window
// takes them (a later row of a code stands over an earlier one): the columns of sp_GetDataEntry,
// then who wrote each row last and when.
Rowset dataEntryRows(ProcedureContext &c, const QString &empnum, const QDate &date)
{
    const Values key{empnum, date};
    QList<Column> columns = dataEntryColumns();
    columns << col(QStringLiteral("EncodedBy")) << col(QStringLiteral("EncodedAt"), ColumnType::Timestamp);
    return c.query(QStringLiteral("SELECT Empnum, Code, AmountDay, AmountHour, AmountMinutes, PayrollDate, RowVersion, "
                                  "EncodedBy, EncodedAt, 0 AS k, BufferId "
                                  "FROM tbpWorkpay_Buffer WHERE Empnum = ? AND PayrollDate = ? AND Source = 'E' "
                                  "AND DepartmentCode = '' "
                                  "UNION ALL SELECT Empnum, Code, 0, WPHours, WPMinutes, PayrollDate, RowVersion, "
                                  "EncodedBy, EncodedAt, 1, BufferId "
                                  "FROM tbpOvertime_Buffer WHERE Empnum = ? AND PayrollDate = ? AND Source = 'E' "
                                  "UNION ALL SELECT Empnum, Code, 0, WPHours, WPMinutes, PayrollDate, RowVersion, "
                                  "EncodedBy, EncodedAt, 2, BufferId "
                                  "FROM tbpNightDiff_Buffer WHERE Empnum = ? AND PayrollDate = ? AND Source = 'E' "
                                  "ORDER BY 10, 11"),
                   key + key + key, columns);
}

Rowset getDataEntry(ProcedureContext &c)
{
    const Rowset rows = dataEntryRows(c, c.text(0), c.date(1));
    Rowset result = c.result();
    for (int i = 0; i < rows.size(); ++i) {
        QVariantList values;
        for (int col = 0; col < result.columnCount(); ++col)
            values << rows.value(i, col);
        result.appendRow(values);
    }
    return result;
}

// What a data-entry save writes, as stored now: the version of each part, who wrote it last and
// when. The parts are the rows of the employee and date by pay code, and the switches, remarks and
// salary hold, whose writers raise one version on the employee record (raiseEntryVersion).
struct StoredPart {
    qint64 version = 0;
    QString user;
    QDateTime at;
};

QHash<QString, StoredPart> storedParts(ProcedureContext &c, const QString &empnum, const QDate &date)
{
    QHash<QString, StoredPart> parts; // a later row of a code stands over an earlier one
    const Rowset rows = dataEntryRows(c, empnum, date);
    for (int i = 0; i < rows.size(); ++i)
        parts.insert(core::codeKey(rows.text(i, 1)),
                     {rows.integer(i, 6), rows.text(i, 7).trimmed(), rows.value(i, 8).toDateTime()});
    const Rowset record = c.query(QStringLiteral("SELECT EntryVersion, EntryBy, EntryAt FROM tbcMaster WHERE Empnum = ?"),
                                  {empnum},
                                  {col(QStringLiteral("EntryVersion"), ColumnType::Integer), col(QStringLiteral("EntryBy")),
                                   col(QStringLiteral("EntryAt"), ColumnType::Timestamp)});
    if (!record.isEmpty())
        parts.insert(kSwitchesPart, {record.integer(0, 0), record.text(0, 1).trimmed(), record.value(0, 2).toDateTime()});
    return parts;
}

// Refuses a save when a part of what it writes is not as the window loaded it: another workstation
// saved the employee since (changed, added or removed a row, or saved the switches). `loaded` holds
// "code:version" for every row the window loaded, separated by commas; `switches` is the version of
// the switches it loaded. A save writes every part, so the refusal names the user who changed one
// last, and when.
void refuseChangedSinceLoad(ProcedureContext &c, const QString &empnum, const QDate &date, const QString &loaded,
                            qint64 switches)
{
    QHash<QString, qint64> versions;
    for (const QString &item : loaded.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype colon = item.lastIndexOf(u':');
        versions.insert(core::codeKey(item.left(colon)), item.mid(colon + 1).toLongLong());
    }
    versions.insert(kSwitchesPart, switches);
    const QHash<QString, StoredPart> stored = storedParts(c, empnum, date);
    bool changed = false;
    const StoredPart *latest = nullptr; // the changed part written last
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        if (it->version == versions.value(it.key()))
            continue;
        changed = true;
        if (!latest || it->at > latest->at)
            latest = &it.value();
    }
    for (auto it = versions.constBegin(); it != versions.constEnd() && !changed; ++it)
        changed = !stored.contains(it.key());
    if (!changed)
        return;
    const QString who = latest ? rowversions::writerText(c, latest->user, latest->at) : rowversions::writerText(c, {}, {});
    c.refuse(QStringLiteral("The entries of employee # %1 were changed by %2 after this employee was loaded. Nothing "
                            "was saved: open the employee again to see the change, then enter yours again.")
                 .arg(empnum, who),
             kEntryTitle);
}

// A time amount may not be negative: a negative day or hour count is a typing error, never a
// deduction (absences and tardiness have codes of their own).
void refuseNegative(const ProcedureContext &c, const QList<int> &positions)
{
    for (int p : positions) {
        if (c.amount(p) < core::Decimal())
            c.refuse(QStringLiteral("%1: %2 cannot be negative (code %3).")
                         .arg(c.signature.name, c.signature.args.at(p).name, c.text(1)),
                     kEntryTitle);
    }
}

void requireEmployee(const ProcedureContext &c)
{
    if (c.text(0).isEmpty())
        c.refuse(QStringLiteral("No employee is chosen: nothing was saved."), kEntryTitle);
}

// Replaces the row of (employee, input date, code, department): data entry without a department
// (Source 'E'), the other-department workload with one (Source 'W'). Arguments as sp_SaveWorkPay's.
void writeWorkPay(const ProcedureContext &c)
{
    const QString empnum = c.text(0);
    const QString code = c.text(1);
    const QDate date = c.date(5);
    const QString department = c.text(7);
    const QString source = department.isEmpty() ? QStringLiteral("E") : QStringLiteral("W");
    const Values amounts{c.amount(2), c.amount(3), c.amount(4), c.text(6), period::userOf(c)};
    const int updated = c.execute(QStringLiteral("UPDATE tbpWorkpay_Buffer SET AmountDay = ?, AmountHour = ?, "
                                                 "AmountMinutes = ?, Flag = ?, EncodedBy = ?, EncodedAt = CURRENT_TIMESTAMP, "
                                                 "ApplicablePayrollDate = PayrollDate, RowVersion = RowVersion + 1 "
                                                 "WHERE Empnum = ? AND PayrollDate = ? AND Code = ? AND DepartmentCode = ? "
                                                 "AND Source = ?"),
                                  amounts + Values{empnum, date, code, department, source});
    if (updated == 0)
        c.execute(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (AmountDay, AmountHour, AmountMinutes, Flag, EncodedBy, "
                                 "Empnum, PayrollDate, ApplicablePayrollDate, Code, DepartmentCode, Source) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  amounts + Values{empnum, date, date, code, department, source});
}

Rowset saveWorkPay(ProcedureContext &c)
{
    requireEmployee(c);
    refuseNegative(c, {2, 3, 4});
    writeWorkPay(c);
    period::holdDaysToThePeriod(c, c.text(0), c.text(1), c.date(5), kEntryTitle);
    return {};
}

// An employee's other-department workload row (department, code) of the payroll date, known by
// those columns: the key the workload window claims it by.
rowversions::RowKey workloadKey(ProcedureContext &c, int date, int department, int code)
{
    return {{QStringLiteral("Empnum"), c.text(0)},
            {QStringLiteral("PayrollDate"), c.date(date)},
            {QStringLiteral("DepartmentCode"), c.text(department)},
            {QStringLiteral("Code"), c.text(code)},
            {QStringLiteral("Source"), QStringLiteral("W")}};
}

// The workload window's row, written at the version the window loaded it at (0: none loaded, and
// one stored meanwhile by another workstation is refused, not overwritten). The company's period
// is locked first, so that two workstations adding the same row take turns.
Rowset saveWorkload(ProcedureContext &c)
{
    requireEmployee(c);
    refuseNegative(c, {2, 3, 4});
    if (c.text(7).isEmpty())
        c.refuse(QStringLiteral("Department is empty."), QStringLiteral("Warning!"));
    period::lockCompany(c, period::resolveCompany(c, period::companyOf(c)), QStringLiteral("Warning!"));
    rowversions::claim(c, QStringLiteral("tbpWorkpay_Buffer"), workloadKey(c, 5, 7, 1), c.integer(8));
    writeWorkPay(c);
    // A day worked for another department is a day of the half's calendar as any other.
    period::holdDaysToThePeriod(c, c.text(0), c.text(1), c.date(5), QStringLiteral("Warning!"));
    return {};
}

// Removes one of the workload window's rows at the version the window loaded it at.
Rowset deleteWorkload(ProcedureContext &c)
{
    requireEmployee(c);
    period::lockCompany(c, period::resolveCompany(c, period::companyOf(c)), QStringLiteral("Warning!"));
    const rowversions::RowKey key = workloadKey(c, 1, 2, 3);
    rowversions::claim(c, QStringLiteral("tbpWorkpay_Buffer"), key, c.integer(4));
    c.execute(QStringLiteral("DELETE FROM tbpWorkpay_Buffer WHERE %1").arg(rowversions::keyCondition(key)),
              rowversions::keyValues(key));
    return {};
}

// Overtime and night differential: the data-entry row of (employee, input date, code).
Rowset saveTimeBuffer(ProcedureContext &c, const QString &table)
{
    requireEmployee(c);
    refuseNegative(c, {5, 6, 7, 8});
    const QString empnum = c.text(0);
    const QString code = c.text(1);
    const QDate date = c.date(12);
    // The window sends every code on every save, zeros included: a code without time or amount is no
    // row of the period (none is kept, a stored one goes), so that no report lists a 0.00 line the
    // clerk never entered, and the entry reads it back as nothing.
    if (c.amount(5).isZero() && c.amount(6).isZero() && c.amount(7).isZero() && c.amount(8).isZero()
        && c.amount(14).isZero()) {
        c.execute(QStringLiteral("DELETE FROM %1 WHERE Empnum = ? AND PayrollDate = ? AND Code = ? AND Source = 'E'")
                      .arg(table),
                  {empnum, date, code});
        return {};
    }
    const Values values{c.integer(2), c.text(3),   c.text(4),   c.amount(5),   c.amount(6),  c.amount(7),
                        c.amount(8),  c.text(9),   c.text(10),  c.text(11),    c.amount(13), c.amount(14),
                        c.text(15),   period::userOf(c)};
    const int updated = c.execute(QStringLiteral("UPDATE %1 SET RowNum = ?, MonthText = ?, DayText = ?, WPHours = ?, "
                                                 "WPMinutes = ?, WOPHours = ?, WOPMinutes = ?, TimeStart = ?, TimeEnd = ?, "
                                                 "OTType = ?, Rate = ?, Amount = ?, Flag = ?, EncodedBy = ?, "
                                                 "EncodedAt = CURRENT_TIMESTAMP, ApplicablePayrollDate = PayrollDate, "
                                                 "RowVersion = RowVersion + 1 "
                                                 "WHERE Empnum = ? AND PayrollDate = ? AND Code = ? AND Source = 'E'")
                                      .arg(table),
                                  values + Values{empnum, date, code});
    if (updated == 0)
        c.execute(QStringLiteral("INSERT INTO %1 (RowNum, MonthText, DayText, WPHours, WPMinutes, WOPHours, WOPMinutes, "
                                 "TimeStart, TimeEnd, OTType, Rate, Amount, Flag, EncodedBy, Empnum, PayrollDate, "
                                 "ApplicablePayrollDate, Code, Source) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'E')")
                      .arg(table),
                  values + Values{empnum, date, date, code});
    return {};
}

// Raises the version of an employee's switches, period remarks and salary hold, stamped with who
// and when: every writer of them calls it, so that a data-entry save of them from a window that
// loaded them before is refused (see storedParts).
void raiseEntryVersion(const ProcedureContext &c, const QString &empnum)
{
    c.execute(QStringLiteral("UPDATE tbcMaster SET EntryVersion = EntryVersion + 1, EntryBy = ?, EntryAt = "
                             "CURRENT_TIMESTAMP WHERE Empnum = ?"),
              {period::userOf(c), empnum});
}

// The twelve switches and the remarks of the employee record (the remarks only where some are
// sent). Cash basis knows no grey state: a "2" there leaves it as stored.
Rowset saveComputeStatus(ProcedureContext &c)
{
    requireEmployee(c);
    const int cash = c.flag(9);
    QStringList sets;
    Values values;
    const auto set = [&](const char *column, const QVariant &value) {
        sets << QString::fromLatin1(column) + QStringLiteral(" = ?");
        values << value;
    };
    const char *const switches[] = {"ComputeTax",       "ComputeSSS",   "ComputePHIC", "ComputePAGIBIG",
                                    "Compute13thMonth", "ComputeUnion", "ComputePERA", "ComputeSkip"};
    for (int i = 0; i < 8; ++i)
        set(switches[i], c.flag(1 + i));
    if (cash != 2)
        set("IsCash", cash);
    set("ComputeLongevity", c.flag(10));
    set("ComputeRetirement", c.flag(11));
    // Data entry sends the empty text here: the remarks the employee file keeps are not its to clear.
    if (!c.text(12).isEmpty())
        set("Remarks", c.text(12));
    set("ComputeUnionAgency", c.flag(13));
    // The employee record changes (and its version with it) only where a switch or the remarks do:
    // a data-entry save that leaves them keeps the employee file shown elsewhere current.
    rowversions::writeWhereChanged(c, QStringLiteral("tbcMaster"), sets, values, QStringLiteral("Empnum = ?"),
                                   {c.text(0)});
    raiseEntryVersion(c, c.text(0));
    return {};
}

// A write of the remarks or the salary hold of (employee, payroll date), the arguments of `sql` in
// their order (the remarks text third), raising the version of what data entry saves.
ProcedureBody remarksOrHoldWriter(const QString &sql)
{
    return [sql](ProcedureContext &c) {
        Values values{c.text(0), c.date(1)};
        if (c.args.size() > 2)
            values << c.text(2);
        c.execute(sql, values);
        raiseEntryVersion(c, c.text(0));
        return Rowset();
    };
}

// Opens a data-entry save, inside its transaction, before any write. The company row is locked, so
// that no period action or other save changes the period until the commit. Refused when the period
// moved since the employee was loaded (`PayrollDate` is the by-half date of the load), when the half
// written into is accumulated, with payslip files kept per report group when a pay code whose
// amounts this save changes (`ChangedCodes`, separated by commas) is locked or confirmed for the
// period (looked up under the monthly-aware date), and when a row of the employee's entries is not
// at the version the window loaded it at (`LoadedRows`), or the switches, the remarks and the hold
// are not (`EntryVersion`; see refuseChangedSinceLoad).
Rowset checkDataEntrySave(ProcedureContext &c)
{
    const QString company = period::resolveCompany(c, c.text(3));
    const period::Profile p = period::loadLockedProfile(c, company);
    const QDate loaded = c.date(1);
    if (!loaded.isValid() || loaded != p.activeHalfDate())
        c.refuse(QStringLiteral("The payroll period has changed since this employee was loaded. Nothing was saved."),
                 kEntryTitle);
    if (p.activeHalfAccumulated())
        c.refuse(QStringLiteral("WARNING! Data is already accumulated. You are no longer allowed to make changes."),
                 kEntryTitle);
    if (period::option(c, QStringLiteral("DataEntryPerReportGroupAndPayslipFile")) == u"1") {
        const QDate lockDate = p.currentPeriod();
        for (const QString &raw : c.text(2).split(u',', Qt::SkipEmptyParts)) {
            const QString code = core::codeKey(raw);
            const Rowset lock = c.query(QStringLiteral("SELECT a.PayslipFile, COALESCE(b.Description, '') "
                                                       "FROM tbcPayrollDataEntryStatus a LEFT JOIN tbpBuildPayroll b "
                                                       "ON b.Code = a.PayslipFile WHERE a.PayrollDate = ? AND a.PayslipFile = ?"),
                                        {lockDate, code}, {col(QStringLiteral("Code")), col(QStringLiteral("Description"))});
            if (!lock.isEmpty())
                c.refuse(QStringLiteral("Payslip file %1 %2 is locked for %3. Nothing was saved.")
                             .arg(code, lock.text(0, 1).trimmed(), core::formatDate(lockDate)),
                         kEntryTitle);
        }
    }
    refuseChangedSinceLoad(c, c.text(0), loaded, c.text(4), c.integer(5));
    return {};
}

// One row per payslip file of the date: the active codes of the batch-entry classes, the codes of
// the data-entry window, and every code with a lock row for the date.
Rowset loadDataEntryStatus(ProcedureContext &c)
{
    const QDate date = c.date(0);
    const Rowset rows = c.query(
        QStringLiteral(
            "SELECT b.Code, b.Description, b.ClassType, COALESCE(s.LockedBy, ''), s.LockedDate, "
            "COALESCE(s.ConfirmedBy, ''), s.ConfirmedDate, COALESCE(l.Lastname, ''), COALESCE(l.Firstname, ''), "
            "COALESCE(m.Lastname, ''), COALESCE(m.Firstname, '') "
            "FROM tbpBuildPayroll b "
            "LEFT JOIN tbcPayrollDataEntryStatus s ON s.PayslipFile = b.Code AND s.PayrollDate = ? "
            "LEFT JOIN password.tbPasswordMain l ON l.EmployeeID = s.LockedBy "
            "LEFT JOIN password.tbPasswordMain m ON m.EmployeeID = s.ConfirmedBy "
            "WHERE (b.Status = '1' AND b.ClassType IN ('L', 'I', 'D', 'E', 'A')) OR b.Code IN (%1) "
            "OR s.PayslipFile IS NOT NULL ORDER BY b.Code")
            .arg(QStringLiteral("'001', '002', '005', '006', '007', '008', '010', '012', '019', '020', '021', '022', "
                                "'023', '024', '026', '028', '030', '031', '034', '036', '037', '038', '039', '040', "
                                "'041', '042', '043', '044', '045', '046', '047', '048', '049', '050', '051', '052', "
                                "'053', '054', '055', '056', '057', '058', '059', '060', '080', '800', '801', '802', "
                                "'803'")),
        {date},
        {col(QStringLiteral("Code")), col(QStringLiteral("Description")), col(QStringLiteral("ClassType")),
         col(QStringLiteral("LockedBy")), col(QStringLiteral("LockedDate"), ColumnType::Timestamp),
         col(QStringLiteral("ConfirmedBy")), col(QStringLiteral("ConfirmedDate"), ColumnType::Timestamp),
         col(QStringLiteral("l1")), col(QStringLiteral("f1")), col(QStringLiteral("l2")), col(QStringLiteral("f2"))});
    static const QHash<QString, QString> kClasses{
        {QStringLiteral("L"), QStringLiteral("Loan")},           {QStringLiteral("I"), QStringLiteral("Insurance")},
        {QStringLiteral("D"), QStringLiteral("Deduction")},      {QStringLiteral("E"), QStringLiteral("Earning")},
        {QStringLiteral("A"), QStringLiteral("Allowance")},      {QStringLiteral("W"), QStringLiteral("Work")},
        {QStringLiteral("B"), QStringLiteral("Basic")},          {QStringLiteral("V"), QStringLiteral("Leave")}};
    auto who = [](const QString &code, const QString &last, const QString &first) {
        if (code.trimmed().isEmpty())
            return QString();
        if (last.isEmpty() && first.isEmpty())
            return QStringLiteral("[ %1 ]").arg(code);
        return QStringLiteral("[ %1 ]  %2, %3").arg(code, last, first);
    };
    auto when = [](const QVariant &v) { return core::formatInstant(v.toDateTime()); };
    Rowset result = c.result();
    for (int i = 0; i < rows.size(); ++i) {
        result.appendRow({QString(), QStringLiteral("0"), rows.text(i, 0), rows.text(i, 1),
                          kClasses.value(rows.text(i, 2), rows.text(i, 2)),
                          who(rows.text(i, 3), rows.text(i, 7), rows.text(i, 8)), when(rows.value(i, 4)),
                          who(rows.text(i, 5), rows.text(i, 9), rows.text(i, 10)), when(rows.value(i, 6))});
    }
    return result;
}

QList<Arg> timeBufferArgs()
{
    return {K(QStringLiteral("Empnum")),     K(QStringLiteral("Code")),      I(QStringLiteral("RowNum")),
            T(QStringLiteral("MonthText")),  T(QStringLiteral("DayText")),   N(QStringLiteral("WPHours"), Figure::Hours),
            N(QStringLiteral("WPMinutes"), Figure::Minutes),  N(QStringLiteral("WOPHours"), Figure::Hours),
            N(QStringLiteral("WOPMinutes"), Figure::Minutes),
            T(QStringLiteral("TimeStart")),  T(QStringLiteral("TimeEnd")),   K(QStringLiteral("OTType")),
            D(QStringLiteral("PayrollDate")), N(QStringLiteral("Rate"), Figure::Rate),
            N(QStringLiteral("Amount"), Figure::Amount), T(QStringLiteral("Flag"))};
}

} // namespace

void registerDataEntryProcedures(Registry &registry)
{
    registry.addProcedure({QStringLiteral("sp_GetDataEntry"), {K(QStringLiteral("Empnum")), D(QStringLiteral("PayrollDate"))},
                           dataEntryColumns(), kOwner},
                          getDataEntry);
    registry.addProcedure({QStringLiteral("sp_SaveWorkPay"),
                           {K(QStringLiteral("Empnum")), K(QStringLiteral("Code")), N(QStringLiteral("AmountDay"), Figure::Days),
                            N(QStringLiteral("AmountHour"), Figure::Hours),
                            N(QStringLiteral("AmountMinutes"), Figure::Minutes),
                            D(QStringLiteral("PayrollDate")), T(QStringLiteral("Flag")),
                            opt(K(QStringLiteral("DepartmentCode")), QString())},
                           {}, kOwner},
                          saveWorkPay);
    // The workload window's rows, written or removed at the version it loaded them at (0: none).
    registry.addProcedure({QStringLiteral("sp_SaveOtherDepartmentWorkload"),
                           {K(QStringLiteral("Empnum")), K(QStringLiteral("Code")), N(QStringLiteral("AmountDay"), Figure::Days),
                            N(QStringLiteral("AmountHour"), Figure::Hours),
                            N(QStringLiteral("AmountMinutes"), Figure::Minutes),
                            D(QStringLiteral("PayrollDate")), T(QStringLiteral("Flag")),
                            K(QStringLiteral("DepartmentCode")), I(QStringLiteral("RowVersion"))},
                           {}, kOwner},
                          saveWorkload);
    registry.addProcedure({QStringLiteral("sp_DeleteOtherDepartmentWorkload"),
                           {K(QStringLiteral("Empnum")), D(QStringLiteral("PayrollDate")),
                            K(QStringLiteral("DepartmentCode")), K(QStringLiteral("Code")), I(QStringLiteral("RowVersion"))},
                           {}, kOwner},
                          deleteWorkload);
    registry.addProcedure({QStringLiteral("sp_SaveDataEntryOvertime"), timeBufferArgs(), {}, kOwner},
                          [](ProcedureContext &c) { return saveTimeBuffer(c, QStringLiteral("tbpOvertime_Buffer")); });
    registry.addProcedure({QStringLiteral("sp_SaveDataEntryNightDiff"), timeBufferArgs(), {}, kOwner},
                          [](ProcedureContext &c) { return saveTimeBuffer(c, QStringLiteral("tbpNightDiff_Buffer")); });
    registry.addProcedure({QStringLiteral("sp_SaveComputeStatus"),
                           {K(QStringLiteral("Empnum")), S(QStringLiteral("ComputeTax")), S(QStringLiteral("ComputeSSS")),
                            S(QStringLiteral("ComputePHIC")), S(QStringLiteral("ComputePAGIBIG")),
                            S(QStringLiteral("Compute13thMonth")), S(QStringLiteral("ComputeUnion")),
                            S(QStringLiteral("ComputePERA")), S(QStringLiteral("ComputeSkip")), S(QStringLiteral("IsCash")),
                            S(QStringLiteral("ComputeLongevity")), S(QStringLiteral("ComputeRetirement")),
                            T(QStringLiteral("Remarks")), S(QStringLiteral("ComputeUnionAgency"))},
                           {}, kOwner},
                          saveComputeStatus);
    registry.addProcedure({QStringLiteral("sp_CheckDataEntrySave"),
                           {K(QStringLiteral("Empnum")), D(QStringLiteral("PayrollDate")), T(QStringLiteral("ChangedCodes")),
                            opt(K(QStringLiteral("CompanyCode")), QString()), opt(T(QStringLiteral("LoadedRows")), QString()),
                            opt(I(QStringLiteral("EntryVersion")), 0)},
                           {}, kOwner},
                          checkDataEntrySave);
    registry.addProcedure({QStringLiteral("sp_Load_PayrollDataEntryStatus"), {D(QStringLiteral("PayrollDate"))},
                           {col(QStringLiteral("Pic")), col(QStringLiteral("Tag")), col(QStringLiteral("Payslip File")),
                            col(QStringLiteral("Description")), col(QStringLiteral("Type")), col(QStringLiteral("Locked By")),
                            col(QStringLiteral("Locked Date")), col(QStringLiteral("Confirmed By")),
                            col(QStringLiteral("Confirmed Date"))},
                           kOwner},
                          loadDataEntryStatus);

    // The version of the switches, the remarks and the hold (raiseEntryVersion): read by the window
    // before it reads them (a save in between then refuses the window's save rather than being
    // overwritten), and by the save after its writes, for the window's next save.
    registry.addStatement({QStringLiteral("dataentry.entryVersion"), {K(QStringLiteral("Empnum"))},
                           {col(QStringLiteral("EntryVersion"), ColumnType::Integer)}, kOwner},
                          QStringLiteral("SELECT EntryVersion FROM tbcMaster WHERE Empnum = ?"));

    // The writers of the remarks and the salary hold raise the version of what data entry saves.
    const QList<Arg> empDate{K(QStringLiteral("Empnum")), D(QStringLiteral("PayrollDate"))};
    registry.addProcedure({QStringLiteral("remarks.delete"), empDate, {}, kOwner},
                          remarksOrHoldWriter(QStringLiteral("DELETE FROM tbpPayrollRemarks WHERE Empnum = ? AND "
                                                             "PayrollDate = ?")));
    registry.addProcedure({QStringLiteral("remarks.insert"), {K(QStringLiteral("Empnum")), D(QStringLiteral("PayrollDate")),
                                                              T(QStringLiteral("Remarks"))},
                           {}, kOwner},
                          remarksOrHoldWriter(QStringLiteral("INSERT INTO tbpPayrollRemarks (Empnum, PayrollDate, Remarks) "
                                                             "VALUES (?, ?, ?)")));
    registry.addStatement({QStringLiteral("remarks.get"), empDate, {col(QStringLiteral("Remarks"))}, kOwner},
                          QStringLiteral("SELECT COALESCE(Remarks, '') FROM tbpPayrollRemarks WHERE Empnum = ? AND "
                                         "PayrollDate = ? LIMIT 1"));
    registry.addProcedure({QStringLiteral("hold.delete"), empDate, {}, kOwner},
                          remarksOrHoldWriter(QStringLiteral("DELETE FROM tbcHoldSalary WHERE Empnum = ? AND "
                                                             "PayrollDate = ?")));
    registry.addProcedure({QStringLiteral("hold.insert"), empDate, {}, kOwner},
                          remarksOrHoldWriter(QStringLiteral("INSERT INTO tbcHoldSalary (Empnum, PayrollDate, Status, "
                                                             "ReleaseDate) VALUES (?, ?, 'H', NULL)")));

    // The lock actions change a row only in the state the window saw: each returns 0 changed rows
    // when another workstation (or the batch entry) changed the row meanwhile.
    const QList<Arg> dateFile{D(QStringLiteral("PayrollDate")), K(QStringLiteral("PayslipFile"))};
    registry.addStatement({QStringLiteral("lock.insert"),
                           {D(QStringLiteral("PayrollDate")), K(QStringLiteral("PayslipFile")), K(QStringLiteral("LockedBy"))},
                           {}, kOwner},
                          QStringLiteral("INSERT INTO tbcPayrollDataEntryStatus (PayrollDate, PayslipFile, LockedBy, "
                                         "LockedDate) VALUES (?, ?, ?, CURRENT_TIMESTAMP) "
                                         "ON CONFLICT (PayrollDate, PayslipFile) DO NOTHING"));
    registry.addStatement({QStringLiteral("lock.delete"), dateFile, {}, kOwner},
                          QStringLiteral("DELETE FROM tbcPayrollDataEntryStatus WHERE PayrollDate = ? AND PayslipFile = ? "
                                         "AND ConfirmedBy IS NULL"));
    registry.addStatement({QStringLiteral("lock.confirm"),
                           {K(QStringLiteral("ConfirmedBy")), D(QStringLiteral("PayrollDate")), K(QStringLiteral("PayslipFile"))},
                           {}, kOwner},
                          QStringLiteral("UPDATE tbcPayrollDataEntryStatus SET ConfirmedBy = ?, ConfirmedDate = "
                                         "CURRENT_TIMESTAMP WHERE PayrollDate = ? AND PayslipFile = ? AND ConfirmedBy IS NULL"));
    registry.addStatement({QStringLiteral("lock.unconfirm"), dateFile, {}, kOwner},
                          QStringLiteral("UPDATE tbcPayrollDataEntryStatus SET ConfirmedBy = NULL, ConfirmedDate = NULL "
                                         "WHERE PayrollDate = ? AND PayslipFile = ? AND ConfirmedBy IS NOT NULL"));
}

} // namespace database
