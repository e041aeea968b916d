#include "database/schema/runinputs.h"

#include "core/runsettings.h"
#include "database/payroll/annualtax.h"
#include "database/payroll/ruletables.h"
#include "platform/db/db.h"

#include <utility>

namespace database {

namespace {

QStringList runInputNames(const char *list)
{
    QStringList out;
    for (const QString &c : QString::fromLatin1(list).split(u',', Qt::SkipEmptyParts))
        out << c.trimmed();
    return out;
}

RunInput employeeRunInput(const char *table, const char *date, char scope, const char *read, const char *also,
                       const char *filter = "", const char *empnum = "Empnum")
{
    return {QString::fromLatin1(table), QStringLiteral("%1.") + QString::fromLatin1(empnum), QString::fromLatin1(date),
            scope, runInputNames(read), runInputNames(also), QString::fromLatin1(filter), QString(), QString()};
}

// A table of the whole site (the build file, the government tables): every company's half.
RunInput siteRunInput(const char *table, const char *date, const char *read, const char *also = "", const char *filter = "")
{
    return {QString::fromLatin1(table), QStringLiteral("''"), QString::fromLatin1(date), 'G', runInputNames(read), runInputNames(also),
            QString::fromLatin1(filter), QString(), QString()};
}

RunInput withFilter(RunInput input, const QString &filter)
{
    input.filter = filter;
    return input;
}

// The pay scheme of the row's payroll code (its column Code).
const char *const kSchemeOfCode = "(SELECT PayScheme FROM tbpBuildPayroll WHERE Code = %1.Code)";

// A row paid in the halves from its date to `until` that `scheme` admits (scope 'R').
RunInput paidRange(RunInput input, const char *until, const char *scheme)
{
    input.until = QString::fromLatin1(until);
    input.scheme = QString::fromLatin1(scheme);
    return input;
}

QStringList runInputAnnualTaxColumns()
{
    QStringList out;
    for (const char *name : payroll::AnnualTaxItems::columnNames())
        out << QString::fromLatin1(name);
    return out;
}

QStringList runInputWithholdingColumns()
{
    QStringList out{QStringLiteral("Code")};
    for (int g = 1; g <= payroll::WithholdingTable::Columns; ++g)
        out << QStringLiteral("Group%1").arg(g);
    return out;
}

// A year line written by the accumulation of its company's current period is that period's own
// copy of the run's lines: only lines of the periods before it change what a later half pays.
const char *const kYearLineNotCurrentPeriod =
    "NOT EXISTS (SELECT 1 FROM tbcCompanySetup s WHERE (%1.CompanyCode = '' OR s.Code = %1.CompanyCode) AND "
    "%1.PeriodDate = CASE WHEN s.IsSameHalf = 1 OR s.IsFirstHalf = 1 THEN s.PayrollDate ELSE s.PayrollDate2 END)";

// A row of an employee (%1.Empnum) whose company computes its tax by the projected-tax algorithm: on
// a site of one company, its one profile.
const char *const kUsesProjectedTax =
    "EXISTS (SELECT 1 FROM tbcCompanySetup s LEFT JOIN tbcMaster m ON m.Empnum = %1.Empnum WHERE s.IsProjectedTax = 1 AND "
    "(s.Code = m.CompanyCode OR COALESCE(m.CompanyCode, '') = '' OR NOT EXISTS (SELECT 1 FROM tbcPayrollSetup o WHERE "
    "o.Property = 'ISMULTIPLECOMPANY' AND TRIM(o.Value) = '1')))";

// The site options the figures computed apart from the run read (the longevity's rules, the 13th
// month's projection), as stored (the property's key).
const QStringList &figureSiteOptions()
{
    static const QStringList options{QStringLiteral("LONGEVITYYEARS"), QStringLiteral("LONGEVITYRATE"),
                                     QStringLiteral("LONGEVITYMAXSTEPS"), QStringLiteral("INCLUDEPROJECTED13MONTHS")};
    return options;
}

// The site options the run and the figures follow (tbcPayrollSetup, by Property).
QString runOptionFilter()
{
    QStringList quoted;
    for (const QString &property : core::runSiteOptions() + figureSiteOptions())
        quoted << QStringLiteral("'%1'").arg(property);
    return QStringLiteral("%1.Property IN (") + quoted.join(QStringLiteral(", ")) + u')';
}

RunInput withRunRows(RunInput input, const char *rows)
{
    input.runRows = QString::fromLatin1(rows);
    return input;
}

// The columns of days the day rule counts beside what the run reads (RunInput::days).
RunInput withDays(RunInput input, const char *columns)
{
    input.days = runInputNames(columns);
    return input;
}

RunInput withFigureColumns(RunInput input, const char *columns)
{
    input.figures = runInputNames(columns);
    return input;
}

// Columns the run prices deductions and tax alone with (RunInput::deductionsAlone); none named:
// every column it reads of the table.
RunInput pricingDeductionsAlone(RunInput input, const char *columns = nullptr)
{
    input.deductionsAlone = columns ? runInputNames(columns) : input.read + input.also;
    return input;
}

// The figures of a row of units of work (RunInput::units).
RunInput withUnits(RunInput input, const char *columns)
{
    input.units = runInputNames(columns);
    return input;
}

// A line of the half that the run derives figures from: an earning (the gross, the
// contribution bases, the tax, the 13th month) or a deduction that lowers the taxable pay
// (attendance). Any other deduction changes the net pay alone, which is read from the lines as they
// stand (vwNetPay: payslip, register, bank file), but where the run absorbs negative net pays and
// the net pay of its employee's date is below the minimum (code 401's), or was, and the absorption
// lowered his deductions: the run lowers them again from the lines it reads.
const char *const kLineThePayIsDerivedFrom =
    "(%1.Code IN (SELECT Code FROM tbpBuildPayroll WHERE PayType = 'E' OR TaxType = 'T') OR (%1.Code IN (SELECT Code "
    "FROM tbpBuildPayroll WHERE PayType = 'D') AND EXISTS (SELECT 1 FROM tbcPayrollSetup o WHERE o.Property = "
    "'VIEWHIERARCHY' AND TRIM(o.Value) = '1') AND (EXISTS (SELECT 1 FROM tbpPayrollAdjustment a WHERE a.Empnum = "
    "%1.Empnum AND a.PayrollDate = %1.PayrollDate AND a.EncodedBy = 'SYSTEM') OR (SELECT ROUND(SUM(CASE WHEN "
    "b.PayType = 'E' THEN n.Amount ELSE -n.Amount END), 4) FROM tbpDataMonth n JOIN tbpBuildPayroll b ON b.Code = "
    "n.Code AND b.PayType IN ('E', 'D') WHERE n.Active = 1 AND n.Empnum = %1.Empnum AND n.PayrollDate = "
    "%1.PayrollDate) < (SELECT Minimum FROM tbpBuildPayroll WHERE Code = '401'))))";

// A cash line of the half that the run reads: of the year's earnings the run reads the other
// benefits (the 13th month's codes and those reported as other benefits) under their ceiling, and
// the whole year for an employee who resigned or in the year's last period. The 13th month and the
// retro read every one (figureInputs).
const char *const kCashLineTheRunReads =
    "(%1.Code IN (SELECT Code FROM tbpBuildPayroll WHERE ReportType = 'O') OR %1.Code IN (SELECT Code FROM "
    "tbcPayCodeRole WHERE Role = 'THIRTEENTH') OR EXISTS (SELECT 1 FROM tbcMaster m WHERE m.Empnum = %1.Empnum AND "
    "m.DateResigned IS NOT NULL) OR EXISTS (SELECT 1 FROM tbcCompanySetup s WHERE CAST(CASE WHEN s.IsSameHalf = 1 OR "
    "s.IsFirstHalf = 1 THEN s.PayrollDate ELSE s.PayrollDate2 END AS TEXT) LIKE CASE WHEN s.IsSameHalf = 1 THEN "
    "'%-12-%' ELSE '%-12-31' END))";

QList<RunInput> makeRunInputList()
{
    QList<RunInput> list{
        // Time-keeping and data entry of the half.
        // Data entry writes a row of every code of its grid, those of nothing too.
        withUnits(employeeRunInput("tbpWorkpay_Buffer", "%1.PayrollDate", 'H',
                                   "Code, DepartmentCode, Source, Rate, AmountDay, AmountHour, AmountMinutes, Amount", ""),
                  "AmountDay, AmountHour, AmountMinutes, Amount"),
        // The dates and the times of the clock that time falls on are held to what a date holds.
        withDays(employeeRunInput("tbpOvertime_Buffer", "%1.PayrollDate", 'H', "Code, Source, WPHours, WPMinutes, Amount", ""),
                 "MonthText, DayText, TimeStart, TimeEnd, ApplicablePayrollDate"),
        withDays(employeeRunInput("tbpNightDiff_Buffer", "%1.PayrollDate", 'H', "Code, Source, WPHours, WPMinutes, Amount",
                                  ""),
                 "MonthText, DayText, TimeStart, TimeEnd, ApplicablePayrollDate"),
        withDays(employeeRunInput("tbpAttendance_Buffer", "%1.PayrollDate", 'H',
                                  "Source, WOPDays, WOPHours, WOPMinutes, BasicAmount, AllowanceAmount", ""),
                 "WPDays, WPHours, WPMinutes, MonthText, DayText, ApplicablePayrollDate"),
        // Standing items and their delays, allowance grants, the service record, the longevity steps.
        // A standing item collects on the dates of its code's scheme from its start on while it is active
        // (its end is left out: an extension moves it).
        paidRange(employeeRunInput("tbpEmployeeStore", "%1.DateStart", 'R',
                                   "SequenceNum, Code, ClassType, DepartmentCode, DateStart, DateEnd, AmountGranted, "
                                   "Payments, Amortization, OpeningPaid, OpeningPayments",
                                   "Status", "%1.Status = 1"),
                  "", kSchemeOfCode),
        // A skip holds from its date to its resumption; an extension moves the item's end from its date on.
        paidRange(employeeRunInput("tbpEmployeeDelay", "%1.SkipDate", 'R', "SequenceNum, SkipDate, ResumeDate, DelayType",
                                   "Active", "%1.Active = 1"),
                  "CASE WHEN %1.DelayType = 'E' THEN NULL ELSE %1.ResumeDate END", kSchemeOfCode),
        // An active grant pays from its date on (a percent grant whatever its code's scheme: any half).
        employeeRunInput("tbpEmployeeAllowance", "%1.DateGranted", 'R', "AllowCode, Amount, IsPercent",
                         "Status, DateGranted", "%1.Status = 1"),
        // A service row is paid from in the halves it is in force.
        paidRange(employeeRunInput("tbpServiceRecord", "%1.DateStart", 'R', "PERA",
                                   "DateStart, DateEnd, AnnualRate, MonthlyRate, Allowance, HazardPay, LongevityRate"),
                  "%1.DateEnd", ""),
        // The longevity run moves the steps it made itself (AutoYears) to the anniversaries of the
        // service start as it stands.
        withFigureColumns(employeeRunInput("tbpLongevityStep", "", 'A', "EffectivityDate, Active, IsDeleted, Rate", ""),
                          "AutoYears"),
        // Longevity pay of the half's days, not yet posted.
        employeeRunInput("tbpLongevityPay", "%1.PayrollDate", 'W', "Amount", "PostedPeriodDate"),
        // Receivables (deductions alone), salary holds.
        pricingDeductionsAlone(employeeRunInput("tbhSalaryDeduction", "%1.PayrollDate", 'H', "AmountToDeduct",
                                                "HospNum, IDNum, RefNum, AccountNum", "", "EmpNum")),
        pricingDeductionsAlone(employeeRunInput("tbpSalaryDeductionPost", "%1.PayrollDate", 'H', "Amount",
                                                "HospNum, IDNum, AccountNum, ItemId, Status")),
        employeeRunInput("tbcHoldSalary", "%1.PayrollDate", 'H', "", "Status"),
        // Typed special payrolls of the year, unposted (the 13th-month computation writes its own as
        // part of a run). The 13th month reads the rows the other figures computed as well (the CBA
        // retro pay under the ceiling of the other benefits); its own are what it writes.
        withRunRows(employeeRunInput("tbpSpecialPayroll", "%1.PayrollDate", 'Y', "Code, Amount", "Source, PostedPeriodDate",
                                     "(%1.Source <> 'C' OR %1.Code NOT IN (SELECT Code FROM tbcPayCodeRole WHERE Role = "
                                     "'THIRTEENTH'))"),
                    "%1.Source <> 'C'"),
        // The year's earned lines before this period, read by the year-end adjustment.
        // The retro reads the days and rates of the year's lines as well.
        withFigureColumns(employeeRunInput("tbpDataYear", "%1.PayrollDate", 'Y',
                                           "PeriodDate, Code, DepartmentCode, Amount, Source", "Active",
                                           kYearLineNotCurrentPeriod),
                          "Days, Rate"),
        employeeRunInput("tbpDataYear_Cash", "%1.PayrollDate", 'Y', "PeriodDate, Code, DepartmentCode, Amount, Source",
                      "Active", kYearLineNotCurrentPeriod),
        // The cash lines of the periods not yet accumulated, read with the year's (manual entry
        // writes them) where the run reads them.
        withRunRows(employeeRunInput("tbpDataMonth_Cash", "%1.PayrollDate", 'Y',
                                     "PeriodDate, Code, DepartmentCode, Amount, Source", "Active"),
                    kCashLineTheRunReads),
        // The projected tax per period of the year, read where the employee's company computes its tax
        // by the projected-tax algorithm (the profile's switch is an input of its own).
        pricingDeductionsAlone(employeeRunInput("tbpProjectedTax", "%1.Payrolldate", 'Y', "TaxPerPeriod", "", kUsesProjectedTax)),
        // The employee file: what the run reads itself, and the rates and switches the client sends it;
        // the tax status and the switches of the tax and the contributions price those alone.
        pricingDeductionsAlone(employeeRunInput("tbcMaster", "", 'A',
                      "YearDays, IsCash, RLEDayRate, RLEHourRate, RLEMinuteRate, RLEOverloadDayRate, RLEOverloadHourRate, "
                      "RLEOverloadMinuteRate",
                      "CompanyCode, DepartmentCode, SectionCode, PositionCode, EmploymentTypeCode, EmployeeStatusCode, "
                      "ReportGroupCode, NatureCode, SalarySchemeCode, DateEmployed, DateResigned, TaxStatus, MinuteRate, "
                      "HourRate, DayRate, MonthRate, MinuteRate2, HourRate2, DayRate2, MonthRate2, MinuteRate3, HourRate3, "
                      "DayRate3, MonthRate3, ComputeTax, ComputeSSS, ComputePHIC, ComputePAGIBIG, ComputeUnion, "
                      "ComputeUnionAgency, ComputePERA, ComputeSkip, ComputeLongevity, ComputeRetirement, Compute13thMonth, "
                      "EmploymentMode, SalaryGrade, SalGradeStep, PrevRate, NextRate, EffectivityDate, LongevityDate, "
                      "MasteralDate"),
                               "TaxStatus, ComputeTax, ComputeSSS, ComputePHIC, ComputePAGIBIG, ComputeUnion, "
                               "ComputeUnionAgency"),

        // The company profile's pay settings and factors (the run reads the cycles and the tax base; the
        // client sends the rest with each employee, taken by the names core::runProfileSettings gives).
        // The projected-tax settings are the projected-tax run's own: what a half pays of them is the
        // projected tax that run writes (tbpProjectedTax above), for the employees it computes.
        // The retro's settings are the CBA retro pay's alone. The contributions' cycles and the tax base
        // price deductions and tax alone.
        pricingDeductionsAlone(withFigureColumns({QStringLiteral("tbcCompanySetup"), QStringLiteral("%1.Code"), QString(), 'C',
                                                  runInputNames("GSISCycle, PagibigCycle, IsProjectedTax"),
                                                  core::runProfileSettings(), QString(), QString(), QString()},
                                                 "RetroStart, RetroEnd, RetroApply, RetroCount, RetroAsWhole, RetroMonthly, "
                                                 "RetroDaily"),
                               "GSISCycle, PagibigCycle, IsProjectedTax"),

        // The site's rules: the build file, the codes' roles, the cycles, the government tables, the
        // order of the negative net pay hierarchy, the options the run follows. The contribution and
        // tax tables and the hierarchy (it lowers deductions) price deductions and tax alone.
        withFigureColumns(siteRunInput("tbpBuildPayroll", "",
                                       "Code, ClassType, TaxType, PayType, WorkType, ReportType, In13thMonth, Rate, "
                                       "AddRate1, Maximum, Minimum, PayScheme, Status, Department, Position, Section, "
                                       "EmploymentNature, SalaryScheme, EmploymentType"),
                          "InRetroComputation"),
        siteRunInput("tbcPayCodeRole", "", "Role, Code"),
        siteRunInput("tbcPayCycle", "", "Code"),
        siteRunInput("tbcStatutoryConstant", "", "Value", "Name, SchedDate"),
        pricingDeductionsAlone(siteRunInput("tbcTaxTableAnnual", "", "RangeFrom, Rate, Amount", "SchedDate")),
        pricingDeductionsAlone(siteRunInput(
            "tbcSSSTable", "%1.SchedDate",
            "RangeFrom, RangeTo, PersonalShare, EmployerShare, PersonalMPF, EmployerMPF, ECC, MonthlySalaryCredit", "Bracket")),
        pricingDeductionsAlone(siteRunInput("tbcMedicareTable", "%1.SchedDate",
                                            "RangeFrom, RangeTo, PersonalShare, EmployerShare, PremiumRate", "Bracket")),
        pricingDeductionsAlone(siteRunInput("tbcPagibigTable", "%1.SchedDate",
                                            "RangeFrom, RangeTo, PersonalRate, EmployerRate, FundSalaryCap", "Bracket")),
        pricingDeductionsAlone(siteRunInput("tbcTaxRange", "%1.SchedDate", "GroupNum, Amount, Percentage", "PayCycle")),
        pricingDeductionsAlone(siteRunInput("tbpNegativeNetpayHierarchy", "", "Position, Code")),
        // Which employee statuses the run pays.
        siteRunInput("tbcEmployeeStatus", "", "IsActive", "Code"),
        withFilter(siteRunInput("tbcPayrollSetup", "", "Value", "Property"), runOptionFilter()),
    };
    // The build file's codes the projected-tax run projects.
    for (RunInput &input : list)
        if (input.table == u"tbpBuildPayroll")
            input.projectedTax = runInputNames("InProjectedTax");
    // Of the options, the run follows its own.
    RunInput &options = list.last();
    options.keyColumn = QStringLiteral("Property");
    options.runKeys = core::runSiteOptions();
    RunInput withholding = siteRunInput("tbcTaxTable", "%1.SchedDate", "", "PayCycle");
    withholding.read = runInputWithholdingColumns();
    list << pricingDeductionsAlone(withholding);
    // The half's lines the run does not derive itself: the manual ones (manual entry into the month
    // data) and the retro's, which it carries into its sums, and the lines the processed-data
    // adjustment sets, whose adjustments it applies again.
    RunInput clerkLines = withFigureColumns(employeeRunInput("tbpDataMonth", "%1.PeriodDate", 'H',
                                                             "Code, DepartmentCode, Amount, Adjustment", "Active",
                                                             kLineThePayIsDerivedFrom),
                                            "Days, Rate");
    clerkLines.byWriters = true;
    clerkLines.output = QStringLiteral("%1.Source IN ('R', 'A', 'X', 'Y')");
    list << clerkLines;
    RunInput annualTax = employeeRunInput("tbpAnnualTax", "@yearEnd", 'H', "", "", "%1.Kind = 3");
    annualTax.read = runInputAnnualTaxColumns();
    list << pricingDeductionsAlone(annualTax);
    // What the clerk calls the inputs of a whole company or site, where he changes them.
    static const std::pair<const char *, const char *> kShownAs[] = {
        {"tbcCompanySetup", "the company profile's payroll settings"},
        {"tbpBuildPayroll", "the payroll codes (Build File)"},
        {"tbcPayCodeRole", "the roles of the payroll codes"},
        {"tbcPayCycle", "the pay cycles"},
        {"tbcStatutoryConstant", "the statutory constants"},
        {"tbcTaxTableAnnual", "the annual tax table"},
        {"tbcSSSTable", "the SSS table"},
        {"tbcMedicareTable", "the PhilHealth table"},
        {"tbcPagibigTable", "the Pag-IBIG table"},
        {"tbcTaxRange", "the tax ranges"},
        {"tbpNegativeNetpayHierarchy", "the order of deductions for negative net pays"},
        {"tbcEmployeeStatus", "the employee statuses"},
        {"tbcPayrollSetup", "the payroll options"},
        {"tbcTaxTable", "the withholding tax table"}};
    for (RunInput &input : list) {
        for (const auto &[table, shown] : kShownAs)
            if (input.table == QLatin1String(table))
                input.shownAs = QString::fromLatin1(shown);
    }
    return list;
}

} // namespace

const QList<RunInput> &runInputs()
{
    static const QList<RunInput> list = makeRunInputList();
    return list;
}

const RunInput &runInput(const QString &table)
{
    for (const RunInput &input : runInputs())
        if (input.table == table)
            return input;
    throw db::DbError(QStringLiteral("%1 is not an input of the payroll run.").arg(table).toStdString());
}

const QList<FigureInput> &figureInputs()
{
    static const QList<FigureInput> figures = [] {
        const auto columns = [](const char *list) { return runInputNames(list); };
        QList<FigureInput> out;
        // The 13th month: the year's lines, the half's among them as the run left them, the rates
        // and the settings of the 13th month, the year's special payrolls and the ceiling of the
        // other benefits (a statutory constant). It reads no tax table: a change of one prices the
        // half's deductions and tax alone.
        out.append({payroll::roles::Thirteenth,
                    {{QStringLiteral("tbcCompanySetup"),
                      columns("BonusCycle, BonusFirstDate, BonusSecondDate, BonusMonths, ProcessBonus, YearDays, YearDays2, "
                              "DayHours, DayHours2")},
                     {QStringLiteral("tbcMaster"),
                      columns("CompanyCode, Compute13thMonth, DateEmployed, DateResigned, EmployeeStatusCode, "
                              "SalarySchemeCode, ReportGroupCode, YearDays, IsCash, HourRate, DayRate, MonthRate")},
                     {QStringLiteral("tbcEmployeeStatus"), {}},
                     {QStringLiteral("tbcPayCodeRole"), {}},
                     {QStringLiteral("tbcPayrollSetup"), {}},
                     {QStringLiteral("tbcStatutoryConstant"), {}},
                     {QStringLiteral("tbpBuildPayroll"),
                      columns("Code, ClassType, TaxType, PayType, WorkType, ReportType, In13thMonth")},
                     {QStringLiteral("tbpDataMonth"), columns("Code, DepartmentCode, Amount, Adjustment, Active")},
                     {QStringLiteral("tbpDataMonth_Cash"), {}},
                     {QStringLiteral("tbpDataYear"), columns("PeriodDate, Code, DepartmentCode, Amount, Source, Active")},
                     {QStringLiteral("tbpDataYear_Cash"), {}},
                     {QStringLiteral("tbpSpecialPayroll"), {}}}});
        out.last().followsTheRun = true;
        out.last().keys = runInputNames("INCLUDEPROJECTED13MONTHS");
        // The longevity pay: the steps, the rates, the service dates, the switch, the status and
        // whether he is paid in cash; the profile's factors of a day and a year, the statuses paid and
        // the site's longevity rules.
        out.append({payroll::roles::Longevity,
                    {{QStringLiteral("tbpLongevityStep"), {}},
                     {QStringLiteral("tbcMaster"),
                      columns("CompanyCode, EmployeeStatusCode, ReportGroupCode, SalarySchemeCode, YearDays, IsCash, "
                              "DateEmployed, LongevityDate, ComputeLongevity, HourRate, DayRate, MonthRate")},
                     {QStringLiteral("tbcCompanySetup"), columns("YearDays, YearDays2, DayHours, DayHours2")},
                     {QStringLiteral("tbcEmployeeStatus"), {}},
                     {QStringLiteral("tbcPayrollSetup"), {}}}});
        out.last().keys = runInputNames("LONGEVITYYEARS, LONGEVITYRATE, LONGEVITYMAXSTEPS");
        // The CBA retro pay: the lines of the retro's span (days, rates and amounts), the old and new
        // rates and their date, the retro's settings and the build file's codes.
        out.append({payroll::roles::RetroCba,
                    {{QStringLiteral("tbpDataYear"), {}},
                     {QStringLiteral("tbpDataYear_Cash"), {}},
                     {QStringLiteral("tbpDataMonth"), {}},
                     {QStringLiteral("tbpDataMonth_Cash"), {}},
                     {QStringLiteral("tbcMaster"),
                      columns("CompanyCode, ReportGroupCode, SalarySchemeCode, YearDays, DepartmentCode, SectionCode, "
                              "IsCash, PrevRate, NextRate, EffectivityDate")},
                     {QStringLiteral("tbcCompanySetup"),
                      columns("RetroStart, RetroEnd, RetroApply, RetroCount, RetroAsWhole, RetroMonthly, RetroDaily, "
                              "YearDays, YearDays2, DayHours, DayHours2")},
                     {QStringLiteral("tbpBuildPayroll"),
                      runInput(QStringLiteral("tbpBuildPayroll")).read + columns("InRetroComputation")},
                     {QStringLiteral("tbcPayCodeRole"), {}}}});
        return out;
    }();
    return figures;
}

const FigureInput &figureInput(const QString &role)
{
    for (const FigureInput &figure : figureInputs())
        if (figure.role == role)
            return figure;
    throw db::DbError(QStringLiteral("%1 is not a figure computed apart from the run.").arg(role).toStdString());
}

QString runInputColumns(const QString &table, const QString &prefix)
{
    QStringList columns;
    for (const QString &c : runInput(table).read)
        columns << prefix + c;
    return columns.join(QStringLiteral(", "));
}

} // namespace database
