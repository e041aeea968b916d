// The loads and writes of the time-keeping sheets: the work-pay sheets (lates/undertime and working
// days), the absence, overtime and night-differential sheets, and the other-department workload of
// data entry. Loads return the time-keeping rows (forms, sheets, import), never data entry's, each
// ending with its hidden BufferId; a sheet row saves by that id, so saving again never duplicates.

#include "database/procedures/subsystems.h"

#include "database/procedures/period_support.h"
#include "database/procedures/timekeeping_dayhours.h"
#include "database/procedures/timekeeping_support.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"

namespace database {

using namespace db;
using core::Figure;

namespace timekeeping_sheets {

using timekeeping::dateOrNull;

const QString kWarning = QStringLiteral("Warning!");
// The sources a sheet shows and keeps: the one-employee forms, the sheets and the import.
const QString kSheetSources = QStringLiteral("Source IN ('F', 'S', 'I')");

// The condition of one of the two date filters of a sheet: an empty filter takes every date.
QString dateFilter(const QString &column, const QDate &date, Values &values)
{
    // Two values go in for each filter, the on/off flag and then the date, matching the two
    // placeholders below in that order. Without a valid date the flag is 0, so "0 = 0" lets each
    // row through, and the typed null only fills the second placeholder. With a date the flag is 1
    // and the comparison decides, which leaves out a row whose column is NULL.
    values << (date.isValid() ? 1 : 0) << dateOrNull(date);
    return QStringLiteral("(? = 0 OR b.%1 = ?)").arg(column);
}

// The name a sheet row shows, loaded as typed: "LAST, FIRST M.", without an initial "LAST, FIRST"
// (core::FormatPersonName, mode 1, of the middle initial).
const QString kName = QStringLiteral("COALESCE(m.Lastname, '') || ', ' || COALESCE(m.Firstname, '') || CASE WHEN "
                                     "TRIM(COALESCE(m.MI, '')) <> '' THEN ' ' || SUBSTR(TRIM(m.MI), 1, 1) || '.' "
                                     "ELSE '' END");

// Loads the work-pay rows of one pay code. The placeholders are filled by position, so `values`
// must grow in the order the conditions stand in the text: the code, the applicable date, then the
// input date. Swapping the two dateFilter calls without swapping their places in the query would
// filter each column by the other's date.
Rowset getWorkPay(ProcedureContext &c)
{
    // The code is compared exactly in the query, so it is trimmed and put in capitals as
    // saveWorkPay stores it. A blank one stands for 001, like an argument left out.
    Values values{c.text(2).trimmed().isEmpty() ? QStringLiteral("001") : c.text(2).trimmed().toUpper()};
    const QString applicable = dateFilter(QStringLiteral("ApplicablePayrollDate"), c.date(0), values);
    const QString input = dateFilter(QStringLiteral("PayrollDate"), c.date(1), values);
    // kSheetSources begins with the bare column name, so the text before it ends in "b." here,
    // while the queries on the unaliased table use it as it is. The LEFT JOIN keeps a row whose
    // employee the master file does not hold, with the name shown as ", ". BufferId ends the sort
    // so that several rows of one employee keep a fixed order.
    return c.query(QStringLiteral("SELECT b.Empnum, ") + kName +
                       QStringLiteral(", b.Rate, b.AmountDay, b.AmountHour, b.AmountMinutes, b.Amount, "
                                      "b.ApplicablePayrollDate, b.PayrollDate, b.BufferId, b.RowVersion FROM tbpWorkpay_Buffer b "
                                      "LEFT JOIN tbcMaster m ON m.Empnum = b.Empnum WHERE b.Code = ? AND b.") +
                       kSheetSources + QStringLiteral(" AND ") + applicable + QStringLiteral(" AND ") + input +
                       QStringLiteral(" ORDER BY m.SortName, b.Empnum, b.BufferId"),
                   values);
}

// Inserts or updates one work-pay row and returns its BufferId and RowVersion, which the sheet
// needs for its next save. The arguments are read by their position in the registered signature (0
// Empnum to 12 Source), so a change there must be followed here.
Rowset saveWorkPay(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    timekeeping::refuseUnknownEmployee(c, empnum);
    const QString code = c.text(1).trimmed().toUpper();
    // The test is on the cleaned code, so " 010 " is kept as 010, while the refusal shows the text
    // as it was typed.
    if (code != u"001" && code != u"010")
        c.refuse(QStringLiteral("Pay code %1 is not kept by the work-pay sheets.").arg(c.text(1)), kWarning);
    // Only the input payroll date is required. The applicable date may be missing and is then
    // stored as null.
    if (!c.date(10).isValid())
        c.refuse(QStringLiteral("The input payroll date is missing."), kWarning);
    // Positions 3 to 7 are the rate, the days, the hours, the minutes and the amount. Zero is
    // accepted, as a row may carry only some of them.
    for (int i : {3, 4, 5, 6, 7})
        if (c.amount(i) < core::Decimal())
            c.refuse(QStringLiteral("Employee %1: a negative amount cannot be kept.").arg(empnum), kWarning);
    // A sheet's own row; the other sources keep rows of their own that a sheet never writes.
    const QString source = c.text(12).trimmed().toUpper();
    // The sources accepted are the three of kSheetSources, so a row saved here is one that the
    // loads show again. Data entry's W is refused.
    if (source != u"S" && source != u"F" && source != u"I")
        c.refuse(QStringLiteral("Source %1 is not kept by the work-pay sheets.").arg(c.text(12)), kWarning);
    // Names and values are paired by position, so a column added here needs its value at the same
    // place below. Empnum must stay first, because writeRecord takes the employee from the first
    // value.
    const QStringList columns{QStringLiteral("Empnum"),        QStringLiteral("Code"),
                              QStringLiteral("RowNum"),        QStringLiteral("Rate"),
                              QStringLiteral("AmountDay"),     QStringLiteral("AmountHour"),
                              QStringLiteral("AmountMinutes"), QStringLiteral("Amount"),
                              QStringLiteral("ApplicablePayrollDate"), QStringLiteral("Flag"),
                              QStringLiteral("PayrollDate"),   QStringLiteral("Source"),
                              QStringLiteral("EncodedBy")};
    const Values values{empnum,      code,        c.integer(2), c.amount(3), c.amount(4),  c.amount(5),
                        c.amount(6), c.amount(7), dateOrNull(c.date(8)), c.text(9), c.date(10),
                        source, period::userOf(c)};
    // 0, the default, inserts a new record; a positive id names the record to update.
    const qint64 id = c.integer(11);
    // This check looks at the id and the source only. That the record belongs to the employee is
    // left to writeRecord, which matches the id together with the first value.
    if (id > 0) {
        // A sheet row updates only a time-keeping record, never data entry's.
        const Rowset own = c.query(QStringLiteral("SELECT BufferId FROM tbpWorkpay_Buffer WHERE BufferId = ? AND ") +
                                       kSheetSources,
                                   {id}, {col("BufferId", ColumnType::Integer)});
        if (own.isEmpty())
            c.refuse(db::kRecordNotFound, kWarning);
    }
    const QString table = QStringLiteral("tbpWorkpay_Buffer");
    // The write runs first and gives the id, new for an insert, with which idRow then reads the
    // version the record stands at. Reading the row earlier would hand the sheet a version that is
    // already out of date.
    const Rowset row = timekeeping::idRow(c, table, timekeeping::writeRecord(c, table, id, columns, values));
    // Called once the row is in the table, so the days just saved are already stored. The date
    // passed is the input payroll date, not the applicable one.
    period::holdDaysToThePeriod(c, empnum, code, c.date(10), kWarning);
    return row;
}

// Removes one work-pay row in one of two ways: by its BufferId when the sheet knows it, else by
// looking for a record with the same contents. Neither way touches data entry's rows, as both
// carry the source condition.
Rowset deleteWorkPay(ProcedureContext &c)
{
    const qint64 id = c.integer(7);
    const QDate applicable = c.date(5);
    // A row typed since the load has no record: nothing to remove.
    if (id <= 0 && !applicable.isValid())
        return {};
    // These fill the placeholders for the code, the applicable date and the flag in the search
    // without an id. Empnum comes before them in that query and is handed to removeOne on its own.
    Values values{c.text(1).trimmed().toUpper(), applicable, c.text(6)};
    if (id > 0) {
        // The employee is matched besides the id, so an id that belongs to somebody else's row
        // removes nothing and ends in the refusal below. The day, hour and minute figures play no
        // part here.
        const int removed = c.execute(QStringLiteral("DELETE FROM tbpWorkpay_Buffer WHERE BufferId = ? AND Empnum = ? "
                                                     "AND ") +
                                          kSheetSources,
                                      {id, c.text(0)});
        if (removed == 0)
            c.refuse(db::kRecordNotFound, kWarning);
        return {};
    }
    // The figures are passed as decimals, in the order the query selects them after BufferId,
    // instead of being compared in the SQL text. Sorting by BufferId puts the lowest id first
    // where several records are alike.
    timekeeping::removeOne(c, QStringLiteral("tbpWorkpay_Buffer"), 0, c.text(0),
                           QStringLiteral("SELECT BufferId, AmountDay, AmountHour, AmountMinutes FROM %1 WHERE Empnum = ? "
                                          "AND Code = ? AND ApplicablePayrollDate = ? AND Flag = ? AND ") +
                               kSheetSources + QStringLiteral(" ORDER BY BufferId"),
                           values, {c.amount(2), c.amount(3), c.amount(4)});
    return {};
}

// The one load here that reads data entry's rows (Source W). It takes one exact date and one
// employee, with no filter that an empty date switches off, and returns RowVersion without a
// BufferId. A department or pay code that has no row of its own still shows, with an empty
// description.
Rowset getOtherDepartmentWorkload(ProcedureContext &c)
{
    return c.query(QStringLiteral("SELECT b.DepartmentCode, COALESCE(d.Description, ''), b.Code, "
                                  "COALESCE(p.Description, ''), b.AmountDay, b.AmountHour, b.AmountMinutes, b.RowVersion "
                                  "FROM tbpWorkpay_Buffer b LEFT JOIN tbcDepartment d ON d.Code = b.DepartmentCode "
                                  "LEFT JOIN tbpBuildPayroll p ON p.Code = b.Code "
                                  "WHERE b.Source = 'W' AND b.PayrollDate = ? AND b.Empnum = ? "
                                  "ORDER BY b.DepartmentCode, b.Code"),
                   {c.date(0), c.text(1)});
}

// Loads the absence rows under the same two date filters as the work-pay sheet, but for no
// particular pay code, so the dates are the only values bound. The selected columns must keep the
// order of the headings registered for sp_GetAttendanceBuffer, which are matched by position.
Rowset getAttendance(ProcedureContext &c)
{
    Values values;
    const QString applicable = dateFilter(QStringLiteral("ApplicablePayrollDate"), c.date(0), values);
    const QString input = dateFilter(QStringLiteral("PayrollDate"), c.date(1), values);
    return c.query(QStringLiteral("SELECT b.Empnum, ") + kName +
                       QStringLiteral(", b.MonthlyRate, b.MonthText, b.DayText, b.WOPDays, b.WOPHours, b.WOPMinutes, "
                                      "b.VLWOP, b.SLWOP, b.WPDays, b.WPHours, b.WPMinutes, b.VLWP, b.SLWP, b.BasicAmount, "
                                      "b.AllowanceAmount, b.ApplicablePayrollDate, b.PayrollDate, b.DailyRate, "
                                      "b.HourlyRate, b.Longevity, b.Subsistence, b.PERA, b.AdCom, b.Laundry, b.Hazard, "
                                      "b.BufferId, b.RowVersion FROM tbpAttendance_Buffer b LEFT JOIN tbcMaster m ON "
                                      "m.Empnum = b.Empnum WHERE b.") +
                       kSheetSources + QStringLiteral(" AND ") + applicable + QStringLiteral(" AND ") + input +
                       QStringLiteral(" ORDER BY m.SortName, b.Empnum, b.BufferId"),
                   values);
}

// Serves both the overtime and the night-differential sheet, whose tables share the columns read
// here. The table name is joined into the SQL text because a name cannot be a bound value; it
// comes from the two literals of the registration, not from an argument of the call.
Rowset getTimeSheet(ProcedureContext &c, const QString &table, bool nightDiff)
{
    Values values;
    const QString applicable = dateFilter(QStringLiteral("ApplicablePayrollDate"), c.date(0), values);
    const QString input = dateFilter(QStringLiteral("PayrollDate"), c.date(1), values);
    // Overtime leaves column 15 empty; the night differential shows the input date there.
    const QString last = nightDiff ? QStringLiteral("b.PayrollDate") : QStringLiteral("NULL");
    // Whatever `last` holds, it takes one column, so BufferId stays at position 16 and RowVersion
    // at 17 (counted from 0) for both sheets.
    return c.query(QStringLiteral("SELECT b.Empnum, ") + kName +
                       QStringLiteral(", b.Rate, b.MonthText, b.DayText, b.TimeStart, b.TimeEnd, b.WPHours, "
                                      "b.WPMinutes, b.WOPHours, b.WOPMinutes, b.Code, b.Amount, b.OTType, "
                                      "b.ApplicablePayrollDate, ") +
                       last + QStringLiteral(", b.BufferId, b.RowVersion FROM ") + table +
                       QStringLiteral(" b LEFT JOIN tbcMaster m ON m.Empnum = b.Empnum WHERE b.") + kSheetSources +
                       QStringLiteral(" AND ") + applicable + QStringLiteral(" AND ") + input +
                       QStringLiteral(" ORDER BY m.SortName, b.Empnum, b.BufferId"),
                   values);
}

} // namespace timekeeping_sheets

// Binds each procedure name to its handler. The order of the arguments is what the handlers index
// by, and the order of the result columns is that of their SELECT lists.
void registerTimekeepingSheetProcedures(Registry &registry)
{
    using namespace timekeeping_sheets;
    const QString owner = QStringLiteral("timekeeping_sheets");
    const auto n = [](const char *name) { return col(name, ColumnType::Numeric); };
    const auto d = [](const char *name) { return col(name, ColumnType::Date); };
    // Shared by the absence, overtime and night-differential loads: the applicable date is
    // argument 0 and the input date argument 1.
    const QList<Arg> dates{D("ApplicablePayrollDate"), D("PayrollDate")};

    registry.addProcedure({QStringLiteral("sp_GetWorkPayBuffer"),
                           {D("ApplicablePayrollDate"), D("PayrollDate"), opt(T("Code"), QStringLiteral("001"))},
                           {col("Emp #"), col("Name"), n("Rate"), n("Days"), n("Hours"), n("Minutes"), n("Amount"),
                            d("Payroll Date"), d("Entry Date"), col("BufferId", ColumnType::Integer),
                            col("RowVersion", ColumnType::Integer)},
                           owner},
                          getWorkPay);
    // Registered as a day-priced writer, so `PricedDay` is added after Source and the positions
    // saveWorkPay reads do not move. The name must stand in dayPricedWriters(), or the
    // registration throws; the save is refused when the profile's day now prices the employee
    // otherwise.
    timekeeping::addDayPricedWriter(registry, {QStringLiteral("sp_SaveEmployeeWorkPay_Buffer"),
                           {K("Empnum"), K("Code"), I("RowNum"), N("Rate", Figure::Rate), N("AmountDay", Figure::Days),
                            N("AmountHour", Figure::Hours), N("AmountMinutes", Figure::Minutes), N("Amount", Figure::Amount), D("ApplicablePayrollDate"), T("Flag"), D("PayrollDate"),
                            opt(I("BufferId"), 0), opt(T("Source"), QStringLiteral("S"))},
                           {col("BufferId", ColumnType::Integer), col("RowVersion", ColumnType::Integer)},
                           owner},
                          saveWorkPay);
    // The figures are declared as Stored, unlike those of the save, because here they only find an
    // existing record and are not kept.
    registry.addProcedure({QStringLiteral("sp_DeleteEmployeeWorkPay_Buffer"),
                           {K("Empnum"), K("Code"), N("AmountDay", Figure::Stored), N("AmountHour", Figure::Stored),
                            N("AmountMinutes", Figure::Stored),
                            D("ApplicablePayrollDate"), T("Flag"), opt(I("BufferId"), 0)},
                           {},
                           owner},
                          deleteWorkPay);
    registry.addProcedure({QStringLiteral("sp_GetEmployeeOtherDepartmentWorkload_Buffer"),
                           {D("PayrollDate"), K("Empnum")},
                           {col("Dept Code"), col("Department"), col("Code"), col("Description"), n("Days"), n("Hours"),
                            n("Minutes"), col("RowVersion", ColumnType::Integer)},
                           owner},
                          getOtherDepartmentWorkload);
    registry.addProcedure({QStringLiteral("sp_GetAttendanceBuffer"), dates,
                           {col("Emp #"),       col("Name"),      n("Monthly Rate"), col("Month"),    col("Day"),
                            n("WOP Days"),      n("WOP Hrs"),     n("WOP Mins"),     n("VL WOP"),   n("SL WOP"),
                            n("WP Days"),       n("WP Hrs"),      n("WP Mins"),      n("VL WP"),    n("SL WP"),
                            n("Basic+LP+HP"),   n("Allowance"),   d("Payroll Date"), d("Entry Date"), n("Daily Rate"),
                            n("Hourly Rate"),   n("Longevity"),   n("Subsistence"),  n("PERA"),     n("AdCom"),
                            n("Laundry"),       n("Hazard"),      col("BufferId", ColumnType::Integer),
                            col("RowVersion", ColumnType::Integer)},
                           owner},
                          getAttendance);
    for (const auto &[name, table, nightDiff] :
         {std::tuple{"sp_GetOvertimeBuffer", "tbpOvertime_Buffer", false},
          std::tuple{"sp_GetNightDiffBuffer", "tbpNightDiff_Buffer", true}}) {
        // The handler outlives this loop, so it captures copies of the table name and the flag
        // instead of references to the loop's variables.
        const QString t = QString::fromLatin1(table);
        const bool nd = nightDiff;
        // Overtime registers its column 15 with an empty heading to match the NULL it selects
        // there, which keeps the headings after it in step.
        registry.addProcedure({QString::fromLatin1(name), dates,
                               {col("Emp #"),    col("Name"),     n("Rate"),     col("Month"),   col("Day"),
                                col("Start"),    col("End"),      n("Hrs WP"),   n("Mins WP"),   n("Hrs WOP"),
                                n("Mins WOP"),   col("Code"),     n("Amount"),   col("OT Type"), d("Payroll Date"),
                                nd ? d("Entry Date") : col(""), col("BufferId", ColumnType::Integer),
                                col("RowVersion", ColumnType::Integer)},
                               owner},
                              [t, nd](ProcedureContext &c) { return getTimeSheet(c, t, nd); });
    }
}

} // namespace database
