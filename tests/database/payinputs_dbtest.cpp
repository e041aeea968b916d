// A change of what a processed half pays, whichever writer stores it: every writer of the figures
// the run reads, on a processed half, marks the half entered and not processed, says so once, and
// keeps the employee as changed since the run; the same save again changes nothing and marks
// nothing. The adjustment and manual entry forms set the processed lines themselves: a line the run
// derives the pay from marks the half, a deduction (the net pay alone) does not. The runs of the
// period (longevity, projected tax, retro) are writers like the windows. Changes that do not reach
// the processed half (another half, an accumulated one, a rolled-back save, a standing row whose
// dates, status or cycle keep it out of the half, the projected tax of a company that does not
// compute by it), a site of several companies
// (each company's own half), the 13th month a change reaches, and the runs that process the changed
// employees again.

#include "core/decimal.h"
#include "data_entry/clsdataentrycollection.h"
#include "data_entry/dataentrysave.h"
#include "database/procedures/payinputs.h"
#include "database/procedures/registerall.h"
#include "database/schema/runinputs.h"
#include "payroll_run/clsprocessemployee.h"
#include "payroll_run/payrollrunengine.h"
#include "platform/db/db.h"
#include "support/noticelog.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <functional>

using db::col;
using db::ColumnType;
using db::Rowset;

namespace {

const QString kHalf = QStringLiteral("12/31/2026");      // the processed half (the active second half)
const QString kFirstHalf = QStringLiteral("12/15/2026"); // accumulated
const QDate kPeriod(2026, 12, 31);

// Every save that makes a computed figure out of date says so (one warning per figure and company,
// naming the figure and how many employees), whatever writer made it: the commit check of every save
// of this test is watched, the marks each commit keeps new since the one before against the warnings
// it gives. The 13th month's own processing marks the employees still to be run again and names them
// itself, not through a warning.
QSet<QString> &marksKept()
{
    static QSet<QString> marks; // "company|period|role|employee"
    return marks;
}
QStringList &marksUnsaid()
{
    static QStringList unsaid;
    return unsaid;
}
// The 13th month's processings committed so far, by its audit lines.
qint64 &thirteenthMonthRuns()
{
    static qint64 runs = 0;
    return runs;
}
qint64 storedThirteenthMonthRuns(db::Db &d)
{
    return d.query(QStringLiteral("SELECT COUNT(*) FROM tbhAuditLog WHERE Action = 'sp_Process13thMonth'"), {},
                   {col("n", ColumnType::Integer)})
        .integer(0, 0);
}

QSet<QString> storedMarks(db::Db &d)
{
    const Rowset r = d.query(QStringLiteral("SELECT s.CompanyCode, s.PeriodDate, s.Role, s.Empnum, CASE WHEN EXISTS (SELECT 1 "
                                            "FROM tbhPayrollStale p WHERE p.CompanyCode = s.CompanyCode AND p.PeriodDate = "
                                            "s.PeriodDate AND p.Empnum = s.Empnum) THEN 1 ELSE 0 END FROM tbhComputedPayStale s"),
                             {},
                             {col("CompanyCode"), col("PeriodDate", ColumnType::Date), col("Role"), col("Empnum"),
                              col("ToRunAgain", ColumnType::Integer)});
    QSet<QString> marks;
    for (int i = 0; i < r.size(); ++i)
        marks.insert(QStringList{r.text(i, 0), r.date(i, 1).toString(Qt::ISODate), r.text(i, 2), r.text(i, 3),
                                 QString::number(r.integer(i, 4))}
                         .join(u'|'));
    return marks;
}

void settleAndWatchTheMarks(db::Db &d, bool act, QList<db::Notice> &notices)
{
    const qsizetype before = notices.size();
    database::period::settlePayInputChanges(d, act, notices);
    const QSet<QString> now = storedMarks(d);
    const qint64 runs = storedThirteenthMonthRuns(d);
    const bool thirteenthMonthProcessed = std::exchange(thirteenthMonthRuns(), runs) != runs;
    QMap<QString, int> fresh; // "company|role": the employees newly marked
    QSet<QString> toRunAgain; // "company|role" of a 13th month processed now, marking the employees to run again
    for (const QString &mark : now) {
        const QStringList parts = mark.split(u'|');
        QStringList kept = parts;
        bool known = false;
        for (const char *runAgain : {"0", "1"}) {
            kept[4] = QString::fromLatin1(runAgain);
            known = known || marksKept().contains(kept.join(u'|'));
        }
        if (known)
            continue;
        const QString key = parts.at(0) + u'|' + parts.at(2);
        ++fresh[key];
        if (thirteenthMonthProcessed && parts.at(2) == u"THIRTEENTH" && parts.at(4) == u"1")
            toRunAgain.insert(key);
    }
    marksKept() = now;
    if (!act)
        return;
    const QList<db::Notice> said = notices.mid(before);
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
        const QString role = it.key().section(u'|', 1);
        const QString what = database::period::computedPayName(role).what;
        const QString whom = QStringLiteral("for %1 employee").arg(it.value());
        const bool told = std::any_of(said.cbegin(), said.cend(), [&](const db::Notice &n) {
            return n.text.contains(QStringLiteral("The %1").arg(what)) && n.text.contains(whom);
        });
        if (!told && !toRunAgain.contains(it.key()))
            marksUnsaid() << QStringLiteral("%1 of company '%2' for %3 employee(s)").arg(what, it.key().section(u'|', 0, 0)).arg(it.value());
    }
}

// The employee's own figures a writer starts from.
struct Fixture {
    QString empnum;
    QString storeKey; // the group life insurance (701) of 150.00 a half
};

// One writer of the pay: the save as its window sends it, and the same save again where a second
// save of the same figures is possible; `prepare` sets up what the writer reads before the half is
// processed.
struct Writer {
    std::function<void(db::Db &, Fixture &)> change;
    std::function<void(db::Db &, Fixture &)> again;
    bool marks = true;
    std::function<void(db::Db &, Fixture &)> prepare = {};
    // Puts back what `prepare` set for the whole site.
    std::function<void(db::Db &)> after = {};
};

// The minimum net pay (code 401's) a case set, as it was before.
QString &minimumBefore()
{
    static QString minimum;
    return minimum;
}

db::Values storeEntry(const Fixture &f, const char *amortization, const char *status)
{
    return {f.empnum, "701", "01/15/2026", "", "01/02/2026", "0", "0", amortization, "group life", status, "R-1",
            "01/15/2026", f.storeKey, "0", "CLERK", "0"};
}

db::Values absence(const Fixture &f, const QVariant &id = QVariant())
{
    db::Values v{f.empnum, kHalf, "0", "12", "10", "0", "0", "0", "1", "0", "0", "30000.00", "1363.64", "0.00",
                 "1363.64", "0.00", "0", "0", "0", "0", "0", "0", "1", kHalf, "0", "0", "0", "0"};
    if (id.isValid())
        v << id << QStringLiteral("F");
    return v;
}

db::Values timeRow(const Fixture &f, const char *code, qint64 id)
{
    return {f.empnum, code, QVariant(), "12", "10", "2", "30", "0", "0", "17:00", "19:30", "S", kHalf, "30000.00",
            "468.75", "1", kHalf, QString(), id, "F"};
}

db::Values imported(const Fixture &f)
{
    db::Values v{f.empnum, kHalf, 1, QStringLiteral("December"), QStringLiteral("21")};
    for (const char *n : {"0", "0", "0", "1", "0", "0", "0", "0", "0", "0", "1363.64", "0", "0", "30000", "0", "0",
                          "1363.64", "170.45", "0", "0", "0", "0", "0", "0"})
        v << QString::fromLatin1(n);
    v << QStringLiteral("1") << kHalf << QString();
    return v;
}

// Runs `work` in one transaction, as the windows that clear and write again do.
void together(db::Db &d, const std::function<void()> &work)
{
    db::Transaction tx(d);
    work();
    tx.commit();
}

qint64 idOf(const Rowset &r)
{
    return r.integer(0, 0);
}

// The per-employee arguments of the payroll run, as the run's list gives them.
db::Values runArguments(db::Db &d, const QString &empnum)
{
    const clsProcessCollection list =
        clsProcessCollection::fromList(d.call(QStringLiteral("sp_GetProcessEmployees"), {QStringLiteral("R"), QString()}));
    RunSettings s;
    s.halfDate = s.periodDate = kHalf;
    s.firstHalf = false;
    s.taxCycle = QStringLiteral("S");
    s.yearDays = QStringLiteral("261");
    s.dayHours = QStringLiteral("8");
    s.monthDays = QStringLiteral("22");
    s.user = QStringLiteral("CLERK");
    s.processBonus = QStringLiteral("0");
    s.isLatePayroll = QStringLiteral("0");
    for (int i = 0; i < list.Count(); ++i)
        if (list.Item(i).EmpNum() == empnum)
            return processArguments(list.Item(i), s);
    return {};
}

// The projected-tax run's: the payroll run's first 54.
db::Values taxArguments(db::Db &d, const QString &empnum)
{
    return runArguments(d, empnum).mid(0, 54);
}

// The individual run of one employee, as its window makes it (the period flags are the window's).
void individualRun(db::Db &d, const QString &empnum)
{
    together(d, [&] {
        d.call(QStringLiteral("sp_ProcessPayrollData_Initialize_Individual"), {kHalf, empnum});
        d.call(QStringLiteral("sp_ProcessPayrollData"), runArguments(d, empnum));
        // The negative net pay absorbed by the hierarchy, where the site applies it.
        if (d.query(QStringLiteral("SELECT 1 FROM tbcPayrollSetup WHERE Property = 'VIEWHIERARCHY' AND TRIM(Value) = '1'"))
                .size()
            > 0) {
            const Rowset negative = d.call(QStringLiteral("sp_GetEmployeeNegativeNetPayByEmpnum"), {kHalf, empnum});
            for (int r = 0; r < negative.size(); ++r)
                d.call(QStringLiteral("sp_Payroll_AutoAdjustNegativeNetPay"), {negative.text(r, 0), kHalf});
        }
        d.call(QStringLiteral("sp_ProcessPayrollData_Finalize_Individual"), {"S", kHalf, empnum});
    });
}

// The Payroll Data Entry window's save of the employee's half: Regular `days`, the switches as
// stored, from the entries as they stand when the window loaded them.
void dataEntrySave(db::Db &d, const Fixture &f, const char *days,
                   const dataentry::Switches &switches = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2})
{
    dataentry::SaveRequest r;
    r.empNum = f.empnum;
    r.loadedDate = kHalf;
    r.currentDate = kHalf;
    r.half = QStringLiteral("S");
    r.monthRate = QStringLiteral("30,000.00");
    r.amounts.insert(QStringLiteral("001"), {QString::fromLatin1(days), QString(), QString()});
    r.switches = switches;
    clsDataEntryCollection entries;
    entries.Reload(f.empnum, kHalf, d);
    r.loadedVersions = entries.Versions();
    r.entryVersion = dataentry::entryVersion(d, f.empnum);
    dataentry::saveEmployeePeriodData(d, r);
}

// The employee's switches as data entry shows them.
dataentry::Switches storedSwitches(db::Db &d, const Fixture &f)
{
    const Rowset r = d.query(QStringLiteral("SELECT ComputeTax, ComputeSSS, ComputePHIC, ComputePAGIBIG, Compute13thMonth, "
                                            "ComputeUnion, ComputePERA, ComputeSkip, IsCash, ComputeLongevity, "
                                            "ComputeRetirement, ComputeUnionAgency FROM tbcMaster WHERE Empnum = ?"),
                             {f.empnum},
                             {col("Tax", ColumnType::Integer), col("SSS", ColumnType::Integer), col("PHIC", ColumnType::Integer),
                              col("Pagibig", ColumnType::Integer), col("Thirteenth", ColumnType::Integer),
                              col("Union", ColumnType::Integer), col("Pera", ColumnType::Integer),
                              col("Skip", ColumnType::Integer), col("Cash", ColumnType::Integer),
                              col("Longevity", ColumnType::Integer), col("Retirement", ColumnType::Integer),
                              col("Agency", ColumnType::Integer)});
    dataentry::Switches switches{};
    for (int i = 0; i < 12; ++i)
        switches[static_cast<std::size_t>(i)] = static_cast<int>(r.integer(0, i));
    return switches;
}

dataentry::Switches switchesWithoutPhilHealth(db::Db &d, const Fixture &f)
{
    dataentry::Switches switches = storedSwitches(d, f);
    switches[2] = 0;
    return switches;
}

// The period's runs, each as its command makes it: the initialising call, the employee, the
// finalising call, in one transaction.
void longevityRun(db::Db &d, const Fixture &f)
{
    together(d, [&] {
        d.call(QStringLiteral("sp_ProcessLongevity_Initialize"), {kHalf});
        d.call(QStringLiteral("sp_ProcessLongevity"), {f.empnum, "", "01/05/2015", "1", "R", "", "1", kHalf});
        d.call(QStringLiteral("sp_ProcessLongevity_Finalize"), {kHalf});
    });
}

void projectedTaxRun(db::Db &d, const Fixture &f)
{
    together(d, [&] {
        d.call(QStringLiteral("sp_ProcessPayrollData_Tax_Initialize"), {kHalf});
        d.call(QStringLiteral("sp_ProcessPayrollData_Tax"), taxArguments(d, f.empnum));
        d.call(QStringLiteral("sp_ProcessPayrollData_Tax_Finalize"), {"S", kHalf});
    });
}

void retroRun(db::Db &d, const Fixture &f)
{
    together(d, [&] {
        d.call(QStringLiteral("sp_ProcessRetro_Initialize"), {kHalf});
        d.call(QStringLiteral("sp_ProcessRetro"), {f.empnum, kHalf});
        d.call(QStringLiteral("sp_ProcessRetro_Finalize"), {kHalf});
    });
}

// The longevity and the retro as their commands run them: everyone of the run's list.
void longevityRunOfEveryone(db::Db &d)
{
    together(d, [&] {
        d.call(QStringLiteral("sp_ProcessLongevity_Initialize"), {kHalf});
        const Rowset list = d.call(QStringLiteral("sp_GetProcessEmployees"), {QString(), QString()});
        for (int i = 0; i < list.size(); ++i) {
            db::Values v;
            for (const char *column : {"EmpNum", "LinkNum", "DateEmployed", "EmployeeStatusCode", "ReportGroupCode",
                                       "LongevityDate", "ComputeLongevity"})
                v << list.text(i, QString::fromLatin1(column));
            if (v.last().toString().trimmed() != u"1")
                continue;
            v << kHalf;
            d.call(QStringLiteral("sp_ProcessLongevity"), v);
        }
        d.call(QStringLiteral("sp_ProcessLongevity_Finalize"), {kHalf});
    });
}

void retroRunOfEveryone(db::Db &d)
{
    together(d, [&] {
        d.call(QStringLiteral("sp_ProcessRetro_Initialize"), {kHalf});
        const Rowset list = d.call(QStringLiteral("sp_GetProcessEmployees"), {QStringLiteral("R"), QString()});
        for (int i = 0; i < list.size(); ++i)
            d.call(QStringLiteral("sp_ProcessRetro"), {list.text(i, QStringLiteral("EmpNum")), kHalf});
        d.call(QStringLiteral("sp_ProcessRetro_Finalize"), {kHalf});
    });
}

const QHash<QString, Writer> &writers()
{
    static const QHash<QString, Writer> table = [] {
        QHash<QString, Writer> w;
        const auto repeat = [](const std::function<void(db::Db &, Fixture &)> &save) { return Writer{save, save, true}; };
        w.insert(QStringLiteral("Post Salary Deduction"), repeat([](db::Db &d, Fixture &f) {
                     d.call(QStringLiteral("sp_SaveReceivables"), {f.empnum, kHalf, "600"});
                 }));
        w.insert(QStringLiteral("patient-account deductions"), repeat([](db::Db &d, Fixture &f) {
                     d.call(QStringLiteral("sp_SaveEmployeeSalaryDeductionPost"),
                            {f.empnum, "H1", "A1", "SELF", "5000", kHalf, "300", "ACC1", "1", "", "ITEM1"});
                 }));
        w.insert(QStringLiteral("standing item's amortization (windows, editor, batch entry, sheet)"),
                 repeat([](db::Db &d, Fixture &f) { d.call(QStringLiteral("sp_SaveEmployeeStore"), storeEntry(f, "200", "1")); }));
        w.insert(QStringLiteral("standing item set inactive"),
                 repeat([](db::Db &d, Fixture &f) { d.call(QStringLiteral("sp_SaveEmployeeStore"), storeEntry(f, "150", "0")); }));
        w.insert(QStringLiteral("collection delay"), repeat([](db::Db &d, Fixture &f) {
                     d.call(QStringLiteral("sp_SaveEmployeeDelay"), {f.empnum, "701", kHalf, "", "S", "1", f.storeKey, "CLERK"});
                 }));
        w.insert(QStringLiteral("allowance grant"), repeat([](db::Db &d, Fixture &f) {
                     d.call(QStringLiteral("sp_SaveEmployeeAllowance"), {"101", f.empnum, "201", "2500", "01/05/2015"});
                 }));
        w.insert(QStringLiteral("laundry allowance grant"), repeat([](db::Db &d, Fixture &f) {
                     d.call(QStringLiteral("sp_SaveEmployeeAllowance"), {"101", f.empnum, "206", "100", "01/05/2015"});
                 }));
        w.insert(QStringLiteral("service record"), repeat([](db::Db &d, Fixture &f) {
                     d.call(QStringLiteral("sp_SaveEmployeeServiceRecord"),
                            {f.empnum, "01/05/2015", "", "RN2", "360000", "A", "0", "M", "P", "", "", "30000", 0, 0,
                             "2500", 0, 0, 0, 0, "S", "CLERK", "NUR"});
                 }));
        w.insert(QStringLiteral("rates of the employee file"), repeat([](db::Db &d, Fixture &f) {
                     d.call(QStringLiteral("sp_SaveEmployeeWageTax"),
                            {f.empnum, "2.1625", "129.75", "1038.00", "22836.00", "11", "1", "M", "S", "33-1234567-8",
                             "123-456", "PH-1", "PRC-1", "PAG-1", "ACC-1", "2", "01/01/2025", "ITEM-9", "23500.00", "0",
                             "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "1500.00", 1, "PERAA-7", "0"});
                 }));
        w.insert(QStringLiteral("data entry days"), repeat([](db::Db &d, Fixture &f) {
                     d.call(QStringLiteral("sp_SaveWorkPay"), {f.empnum, "001", "10.00", "0.00", "0.00", kHalf, "1"});
                 }));
        // The window's whole save, opened before another clerk processed the half: the half is
        // opened again by the change it makes, and said so.
        w.insert(QStringLiteral("Payroll Data Entry save"),
                 repeat([](db::Db &d, Fixture &f) { dataEntrySave(d, f, "11"); }));
        // The window's first save of an employee whose days were never entered there: a row of
        // nothing for every code of its grid, and his PhilHealth switch turned off.
        w.insert(QStringLiteral("Payroll Data Entry save of the PhilHealth switch"),
                 repeat([](db::Db &d, Fixture &f) { dataEntrySave(d, f, "", switchesWithoutPhilHealth(d, f)); }));
        w.insert(QStringLiteral("data entry switches"), repeat([](db::Db &d, Fixture &f) {
                     d.call(QStringLiteral("sp_SaveComputeStatus"),
                            {f.empnum, "0", "1", "1", "1", "1", "0", "0", "0", "0", "0", "0", "", "0"});
                 }));
        w.insert(QStringLiteral("salary hold"), repeat([](db::Db &d, Fixture &f) {
                     together(d, [&] {
                         d.call(QStringLiteral("hold.delete"), {f.empnum, kHalf});
                         d.call(QStringLiteral("hold.insert"), {f.empnum, kHalf});
                     });
                 }));
        w.insert(QStringLiteral("annual tax adjustment"), repeat([](db::Db &d, Fixture &f) {
                     d.call(QStringLiteral("sp_SaveEmployeeAnnualTaxAdjustment"),
                            {f.empnum, kHalf, "0", "0", "0", "100000", "0", "0", "0", "12000", "0", "0", "0"});
                 }));
        w.insert(QStringLiteral("worksheet import"), repeat([](db::Db &d, Fixture &f) {
                     together(d, [&] {
                         d.call(QStringLiteral("sp_Initialize_Buffer"), {kHalf, kHalf, "1", f.empnum});
                         d.call(QStringLiteral("sp_SaveEmployeeAttendanceImport_Buffer"), imported(f));
                     });
                 }));
        // A new record of a one-employee form or a sheet; then the same record saved as it stands.
        const auto record = [](const QString &name, const std::function<db::Values(const Fixture &, qint64)> &args) {
            auto id = std::make_shared<qint64>(0);
            return Writer{[name, args, id](db::Db &d, Fixture &f) { *id = idOf(d.call(name, args(f, 0))); },
                          [name, args, id](db::Db &d, Fixture &f) { d.call(name, args(f, *id)); }, true};
        };
        w.insert(QStringLiteral("absence form"), record(QStringLiteral("sp_SaveEmployeeAttendance_Buffer"),
                                                        [](const Fixture &f, qint64 id) {
                                                            return absence(f, id > 0 ? QVariant(id) : QVariant());
                                                        }));
        w.insert(QStringLiteral("overtime form"),
                 record(QStringLiteral("sp_SaveEmployeeOvertime_Buffer"),
                        [](const Fixture &f, qint64 id) { return timeRow(f, "008", id); }));
        w.insert(QStringLiteral("night-differential form"),
                 record(QStringLiteral("sp_SaveEmployeeNightDiff_Buffer"),
                        [](const Fixture &f, qint64 id) { return timeRow(f, "005", id); }));
        w.insert(QStringLiteral("working-days sheet"),
                 record(QStringLiteral("sp_SaveEmployeeWorkPay_Buffer"), [](const Fixture &f, qint64 id) {
                     return db::Values{f.empnum, "001", 3, "1363.64", "2", "0", "0", "2727.28", kHalf, "1", kHalf, id};
                 }));
        w.insert(QStringLiteral("other-department workload"),
                 Writer{[](db::Db &d, Fixture &f) {
                            d.call(QStringLiteral("sp_SaveOtherDepartmentWorkload"),
                                   {f.empnum, "001", "2", "0", "0", kHalf, "1", "LAB", 0});
                        },
                        [](db::Db &d, Fixture &f) {
                            const Rowset v = d.query(QStringLiteral("SELECT RowVersion FROM tbpWorkpay_Buffer WHERE "
                                                                    "Empnum = ? AND DepartmentCode = 'LAB'"),
                                                     {f.empnum}, {col("v", ColumnType::Integer)});
                            d.call(QStringLiteral("sp_SaveOtherDepartmentWorkload"),
                                   {f.empnum, "001", "2", "0", "0", kHalf, "1", "LAB", v.integer(0, 0)});
                        },
                        true});
        w.insert(QStringLiteral("special payroll"),
                 Writer{[](db::Db &d, Fixture &f) {
                            d.call(QStringLiteral("sp_Save_SpecialPayroll"), {"505", kFirstHalf, f.empnum, "5000", "CLERK", 0});
                        },
                        [](db::Db &d, Fixture &f) {
                            const Rowset v = d.query(QStringLiteral("SELECT RowVersion FROM tbpSpecialPayroll WHERE "
                                                                    "Empnum = ?"),
                                                     {f.empnum}, {col("v", ColumnType::Integer)});
                            d.call(QStringLiteral("sp_Save_SpecialPayroll"),
                                   {"505", kFirstHalf, f.empnum, "5000", "CLERK", v.integer(0, 0)});
                        },
                        true});
        // The runs of the period that write what the payroll run pays: the longevity pay (taxable pay
        // of the half), the projected tax (its withholding) and the retro's line of the half.
        w.insert(QStringLiteral("longevity run"), Writer{longevityRun, longevityRun, true, [](db::Db &d, Fixture &f) {
                                                             d.execute(QStringLiteral("UPDATE tbcMaster SET ComputeLongevity = 1 "
                                                                                      "WHERE Empnum = ?"),
                                                                       {f.empnum});
                                                         }});
        // The projected tax is read only where the company computes its tax by it. The run of the
        // half starts by clearing every row of the date: only the employee's own is there.
        const auto projectedTaxIs = [](int on) {
            return [on](db::Db &d, Fixture &) {
                d.execute(QStringLiteral("UPDATE tbcCompanySetup SET IsProjectedTax = ? WHERE Code = '01'"), {on});
                d.execute(QStringLiteral("DELETE FROM tbpProjectedTax"));
            };
        };
        w.insert(QStringLiteral("projected-tax run"), Writer{projectedTaxRun, projectedTaxRun, true, projectedTaxIs(1)});
        w.insert(QStringLiteral("projected-tax run where the tax is not computed by it"),
                 Writer{projectedTaxRun, {}, false, projectedTaxIs(0)});
        w.insert(QStringLiteral("retro run"), Writer{retroRun, retroRun, true, [](db::Db &d, Fixture &f) {
                                                         // Raised from 30,000.00 on 12/01, paid the old rate on 12/15.
                                                         d.execute(QStringLiteral("UPDATE tbcMaster SET PrevRate = 30000, "
                                                                                  "NextRate = 33000, EffectivityDate = ? "
                                                                                  "WHERE Empnum = ?"),
                                                                   {QDate(2026, 12, 1), f.empnum});
                                                         d.execute(QStringLiteral("UPDATE tbcCompanySetup SET RetroStart = ?, "
                                                                                  "RetroEnd = ?, RetroCount = '1', "
                                                                                  "RetroAsWhole = 0, RetroMonthly = 0, "
                                                                                  "RetroDaily = 0"),
                                                                   {QDate(2026, 12, 1), QDate(2026, 12, 15)});
                                                         d.execute(QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, "
                                                                                  "PeriodDate, Code, DepartmentCode, Amount, "
                                                                                  "Days, Rate, Half, Source) VALUES (?, ?, ?, "
                                                                                  "'001', 'NUR', 15000, 11, 30000, 'F', 'R')"),
                                                                   {f.empnum, QDate(2026, 12, 15), QDate(2026, 12, 15)});
                                                     }});
        // An earlier half's line of the year data, read by the year-end adjustment of December 31.
        w.insert(QStringLiteral("manual entry into an earlier half's year data"), repeat([](db::Db &d, Fixture &f) {
                     d.call(QStringLiteral("sp_SavePayrollDataYear"),
                            {f.empnum, "320", "500", "11/30/2026", "NUR", "", "AUTO", "CLERK"});
                 }));
        w.insert(QStringLiteral("longevity step"), repeat([](db::Db &d, Fixture &f) {
                     d.call(QStringLiteral("sp_SaveEmployeeLongevityStep"), {f.empnum, "01/05/2025", "1", "ten years", "5"});
                 }));
        // The adjustment and manual entry forms set the processed lines themselves. Manual entry of a
        // line the run derives the pay from (an earning: the gross, the contributions, the tax, the
        // 13th month) is a change of the half; a deduction changes the net pay alone, which the
        // payslip, the register and the bank file read from the lines as they stand. The processed-data
        // adjustment is made in the processed data itself, an earning's too: the half stays processed,
        // and the runs keep the adjustment on its line.
        const auto adjusted = [](const char *code, const char *change, const char *amount) {
            return [=](db::Db &d, Fixture &f) {
                together(d, [&] {
                    d.call(QStringLiteral("sp_SaveAdjustment"), {f.empnum, code, change, kHalf, "1"});
                    d.call(QStringLiteral("sp_SavePayrollData"), {f.empnum, code, amount, kHalf, "NUR", ""});
                });
            };
        };
        w.insert(QStringLiteral("processed-data adjustment of an earning"),
                 Writer{adjusted("001", "-100", "14900"), [](db::Db &d, Fixture &f) {
                            // The line's amount saved as it stands.
                            d.call(QStringLiteral("sp_SavePayrollData"), {f.empnum, "001", "14900", kHalf, "NUR", ""});
                        },
                        false});
        w.insert(QStringLiteral("processed-data adjustment of a deduction"),
                 Writer{adjusted("701", "-50", "100"), {}, false, [](db::Db &d, Fixture &f) {
                            d.execute(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, "
                                                     "DepartmentCode, Amount, Rate, Half, Source) VALUES (?, ?, ?, '701', "
                                                     "'NUR', 150, 0, 'S', 'R')"),
                                      {f.empnum, kPeriod, kPeriod});
                        }});
        w.insert(QStringLiteral("processed-data line deleted"), Writer{[](db::Db &d, Fixture &f) {
                                                                          d.call(QStringLiteral("sp_DeletePayrollData"),
                                                                                 {f.empnum, "001", "15000", kHalf});
                                                                      },
                                                                      {}, true});
        w.insert(QStringLiteral("manual entry of a deduction into month data"),
                 Writer{[](db::Db &d, Fixture &f) {
                            d.call(QStringLiteral("sp_SavePayrollData"), {f.empnum, "320", "500", kHalf, "NUR", "", "AUTO", ""});
                        },
                        {}, false});
        // A deduction that takes the net pay of the half below the minimum: the run's absorption
        // lowers the deductions of the hierarchy until it reaches the minimum again.
        w.insert(QStringLiteral("manual entry of a deduction below the minimum net pay"),
                 Writer{[](db::Db &d, Fixture &f) {
                            d.call(QStringLiteral("sp_SavePayrollData"),
                                   {f.empnum, "601", "14000", kHalf, "NUR", "", "AUTO", ""});
                        },
                        [](db::Db &d, Fixture &f) {
                            d.call(QStringLiteral("sp_SavePayrollData"),
                                   {f.empnum, "601", "14000", kHalf, "NUR", "", "AUTO", ""});
                        },
                        true,
                        [](db::Db &d, Fixture &) {
                            minimumBefore() = d.query(QStringLiteral("SELECT CAST(Minimum AS TEXT) FROM tbpBuildPayroll "
                                                                     "WHERE Code = '401'"),
                                                      {}, {col("Minimum")})
                                                  .text(0, 0);
                            d.execute(QStringLiteral("UPDATE tbpBuildPayroll SET Minimum = 5000 WHERE Code = '401'"));
                        },
                        [](db::Db &d) {
                            d.execute(QStringLiteral("UPDATE tbpBuildPayroll SET Minimum = ? WHERE Code = '401'"),
                                      {minimumBefore()});
                        }});
        // A cash line of the year's other benefits, which the run's tax reads with the year.
        w.insert(QStringLiteral("manual entry of a cash benefit"), repeat([](db::Db &d, Fixture &f) {
                     d.call(QStringLiteral("sp_SavePayrollData_Cash"), {f.empnum, "928", "500", kHalf, "NUR", "", "OR-1", ""});
                 }));
        w.insert(QStringLiteral("manual entry of an earning into month data"), repeat([](db::Db &d, Fixture &f) {
                     d.call(QStringLiteral("sp_SavePayrollData"), {f.empnum, "008", "500", kHalf, "NUR", "", "AUTO", ""});
                 }));
        w.insert(QStringLiteral("manual line of an earning deleted from month data"),
                 Writer{[](db::Db &d, Fixture &f) {
                            d.call(QStringLiteral("manual.deleteLine"), {"TBPDATAMONTH", f.empnum, kHalf, "008"});
                        },
                        [](db::Db &d, Fixture &f) {
                            d.call(QStringLiteral("manual.deleteLine"), {"TBPDATAMONTH", f.empnum, kHalf, "008"});
                        },
                        true, [](db::Db &d, Fixture &f) {
                            d.call(QStringLiteral("sp_SavePayrollData"), {f.empnum, "008", "500", kHalf, "NUR", "", "AUTO", ""});
                        }});
        return w;
    }();
    return table;
}

// A standing item of `code` from `start` (a new one without a key), as the standing-items window
// saves it.
QString saveLoan(db::Db &d, const Fixture &f, const char *code, const QString &start, const char *amortization,
                 const char *status = "1", const QString &key = QString())
{
    const Rowset r = d.call(QStringLiteral("sp_SaveEmployeeStore"),
                            {f.empnum, code, start, "", "01/02/2026", "0", "0", amortization, "loan", status, "R-2",
                             start, key, "0", "CLERK", "0"});
    return key.isEmpty() ? r.text(0, 0) : key;
}

// A row of an employee's standing figures changed where its dates, status or cycle can or cannot
// reach the processed half: `before` writes what stands before the half is processed (the key of a
// row it makes), `change` the clerk's change after.
struct Reach {
    std::function<QString(db::Db &, const Fixture &)> before;
    std::function<void(db::Db &, const Fixture &, const QString &)> change;
};

void serviceRow(db::Db &d, const Fixture &f, const char *start, const char *end, const char *pera)
{
    d.call(QStringLiteral("sp_SaveEmployeeServiceRecord"),
           {f.empnum, start, end, "RN2", "360000", "A", "0", "M", "P", "", "", "30000", 0, 0, pera, 0, 0, 0, 0, "S",
            "CLERK", "NUR"});
}

const QHash<QString, Reach> &reaches()
{
    static const QHash<QString, Reach> table = [] {
        QHash<QString, Reach> r;
        const auto loanFrom = [](const char *code, const char *start) {
            return Reach{[=](db::Db &d, const Fixture &f) { return saveLoan(d, f, code, QString::fromLatin1(start), "100"); },
                         [=](db::Db &d, const Fixture &f, const QString &key) {
                             saveLoan(d, f, code, QString::fromLatin1(start), "250", "1", key);
                         }};
        };
        r.insert(QStringLiteral("loan starting the day after the half"), loanFrom("607", "01/01/2027"));
        r.insert(QStringLiteral("loan starting on the half's date"), loanFrom("607", "12/31/2026"));
        r.insert(QStringLiteral("loan of the second halves in a second half"), loanFrom("603", "01/15/2026"));
        r.insert(QStringLiteral("loan of the second halves in a first half"), loanFrom("603", "01/15/2026"));
        r.insert(QStringLiteral("inactive loan"),
                 Reach{[](db::Db &d, const Fixture &f) { return saveLoan(d, f, "607", QStringLiteral("01/15/2026"), "100", "0"); },
                       [](db::Db &d, const Fixture &f, const QString &key) {
                           saveLoan(d, f, "607", QStringLiteral("01/15/2026"), "250", "0", key);
                       }});
        r.insert(QStringLiteral("loan set active"),
                 Reach{[](db::Db &d, const Fixture &f) { return saveLoan(d, f, "607", QStringLiteral("01/15/2026"), "100", "0"); },
                       [](db::Db &d, const Fixture &f, const QString &key) {
                           saveLoan(d, f, "607", QStringLiteral("01/15/2026"), "100", "1", key);
                       }});
        const auto delay = [](const char *skip, const char *resume, const char *type) {
            return Reach{[](db::Db &, const Fixture &) { return QString(); },
                         [=](db::Db &d, const Fixture &f, const QString &) {
                             d.call(QStringLiteral("sp_SaveEmployeeDelay"),
                                    {f.empnum, "701", skip, resume, type, "1", f.storeKey, "CLERK"});
                         }};
        };
        r.insert(QStringLiteral("skip after the half"), delay("01/15/2027", "", "S"));
        r.insert(QStringLiteral("skip resumed before the half"), delay("11/15/2026", "11/30/2026", "S"));
        r.insert(QStringLiteral("skip resuming after the half"), delay("11/15/2026", "01/15/2027", "S"));
        r.insert(QStringLiteral("extension ended before the half"), delay("11/15/2026", "11/30/2026", "E"));
        const auto grant = [](const char *date) {
            return Reach{[](db::Db &, const Fixture &) { return QString(); },
                         [=](db::Db &d, const Fixture &f, const QString &) {
                             d.call(QStringLiteral("sp_SaveEmployeeAllowance"), {"101", f.empnum, "204", "1500", date});
                         }};
        };
        r.insert(QStringLiteral("allowance granted after the half"), grant("01/05/2027"));
        r.insert(QStringLiteral("allowance granted on the half's date"), grant("12/31/2026"));
        r.insert(QStringLiteral("service row of next year"),
                 Reach{[](db::Db &d, const Fixture &f) {
                           serviceRow(d, f, "02/01/2027", "", "2000");
                           return QString();
                       },
                       [](db::Db &d, const Fixture &f, const QString &) { serviceRow(d, f, "02/01/2027", "", "2500"); }});
        // The row of 12/31 closes the row of 2015 on the day before.
        const auto fromHalfDate = [](db::Db &d, const Fixture &f) {
            serviceRow(d, f, "12/31/2026", "", "2000");
            return QString();
        };
        r.insert(QStringLiteral("service row ended the day before the half"),
                 Reach{fromHalfDate,
                       [](db::Db &d, const Fixture &f, const QString &) { serviceRow(d, f, "01/05/2015", "12/30/2026", "2500"); }});
        r.insert(QStringLiteral("service row starting on the half's date"),
                 Reach{fromHalfDate,
                       [](db::Db &d, const Fixture &f, const QString &) { serviceRow(d, f, "12/31/2026", "", "2500"); }});
        return r;
    }();
    return table;
}

// The company profile as the window saves it: the stored profile with `column` set to `value` (as
// loaded when `value` is null).
void saveProfile(db::Db &d, const QString &company, const char *column = "", const QString &value = QString())
{
    const QString key = company.isNull() ? QStringLiteral("") : company;
    const Rowset p = d.call(QStringLiteral("sp_GetCompanyProfile"), {key});
    // The profile's own columns come first, then its version (and the company's code after it).
    int version = 0;
    while (p.columns().at(version).label != QLatin1String("RowVersion"))
        ++version;
    db::Values v;
    for (int i = 0; i < version; ++i)
        v << (p.columns().at(i).label == QLatin1String(column) && !value.isNull() ? value : p.text(0, i));
    v << key << p.integer(0, version);
    d.call(QStringLiteral("sp_SaveCompanyProfile"), v);
}

// The brackets of a government table's schedule in force on December 31, 2026, in their order.
Rowset scheduleInForce(db::Db &d, const QString &table, const QList<db::Column> &columns)
{
    QStringList names;
    for (const db::Column &c : columns)
        names << c.label;
    return d.query(QStringLiteral("SELECT %1 FROM %2 WHERE SchedDate = (SELECT MAX(SchedDate) FROM %2 WHERE SchedDate <= ?) "
                                  "ORDER BY Bracket")
                       .arg(names.join(QStringLiteral(", ")), table),
                   {kPeriod}, columns);
}

// The first SSS bracket of the schedule in force on December 31, 2026 saved with its employee share
// raised by `raise` (0: as it stands), or of a schedule of its own date.
void saveSssBracket(db::Db &d, const char *raise, const QString &schedule = QString())
{
    const Rowset r = scheduleInForce(d, QStringLiteral("tbcSSSTable"),
                                     {col("Bracket", ColumnType::Integer), col("RangeFrom", ColumnType::Numeric),
                                      col("RangeTo", ColumnType::Numeric), col("PersonalShare", ColumnType::Numeric),
                                      col("EmployerShare", ColumnType::Numeric), col("ECC", ColumnType::Numeric),
                                      col("TotalShare", ColumnType::Numeric), col("SchedDate", ColumnType::Date)});
    QVERIFY(!r.isEmpty());
    const core::Decimal share = r.amount(0, 3) + *core::Decimal::parse(QString::fromLatin1(raise));
    d.call(QStringLiteral("sp_SaveSSSEntry"),
           {r.integer(0, 0), r.amount(0, 1).toString(), r.amount(0, 2).toString(), share.toString(), r.amount(0, 4).toString(),
            r.amount(0, 5).toString(), r.amount(0, 6).toString(),
            schedule.isEmpty() ? r.date(0, 7).toString(QStringLiteral("MM/dd/yyyy")) : schedule});
}

// The PhilHealth table in force saved whole, as its editor saves it, its premium rate raised by
// `raise` (a percent point: 0.01).
void saveMedicarePremiumRate(db::Db &d, const char *raise)
{
    const Rowset r = scheduleInForce(d, QStringLiteral("tbcMedicareTable"),
                                     {col("Bracket", ColumnType::Integer), col("RangeFrom", ColumnType::Numeric),
                                      col("RangeTo", ColumnType::Numeric), col("PersonalShare", ColumnType::Numeric),
                                      col("EmployerShare", ColumnType::Numeric), col("TotalShare", ColumnType::Numeric),
                                      col("SchedDate", ColumnType::Date), col("PremiumRate", ColumnType::Numeric)});
    QVERIFY(!r.isEmpty());
    together(d, [&] {
        for (int i = 0; i < r.size(); ++i) {
            const core::Decimal rate = r.amount(i, 7) + *core::Decimal::parse(QString::fromLatin1(raise));
            d.call(QStringLiteral("sp_SaveMedicareEntry"),
                   {r.integer(i, 0), r.amount(i, 1).toString(), r.amount(i, 2).toString(), r.amount(i, 3).toString(),
                    r.amount(i, 4).toString(), r.amount(i, 5).toString(), r.date(i, 6).toString(QStringLiteral("MM/dd/yyyy")),
                    rate.toString()});
        }
    });
}

// A writer of what the run reads for every employee: `change` true changes a figure, false saves
// what is stored as it stands. The table editors write in a transaction of their own.
using CompanyWriter = std::function<void(db::Db &, bool change)>;

const QHash<QString, CompanyWriter> &companyWriters()
{
    static const QHash<QString, CompanyWriter> table = [] {
        QHash<QString, CompanyWriter> w;
        w.insert(QStringLiteral("profile's Tax Computation Base"), [](db::Db &d, bool change) {
            const bool projected = d.call(QStringLiteral("sp_GetCompanyProfile"), {""}).text(0, "IsProjectedTax") == u"True";
            saveProfile(d, QString(), "IsProjectedTax",
                        change ? (projected ? QStringLiteral("False") : QStringLiteral("True")) : QString());
        });
        w.insert(QStringLiteral("profile's hours per day"), [](db::Db &d, bool change) {
            const QString hours = d.call(QStringLiteral("sp_GetCompanyProfile"), {""}).text(0, "DayHours");
            saveProfile(d, QString(), "DayHours",
                        change ? (hours.startsWith(u'8') ? QStringLiteral("7") : QStringLiteral("8")) : QString());
        });
        w.insert(QStringLiteral("PhilHealth premium rate"),
                 [](db::Db &d, bool change) { saveMedicarePremiumRate(d, change ? "0.005" : "0"); });
        w.insert(QStringLiteral("SSS table in force"),
                 [](db::Db &d, bool change) { saveSssBracket(d, change ? "1.00" : "0"); });
        w.insert(QStringLiteral("build file's rate of a code"), [](db::Db &d, bool change) {
            together(d, [&] {
                d.execute(QStringLiteral("UPDATE tbpBuildPayroll SET Rate = Rate + ? WHERE Code = '008'"), {change ? 1 : 0});
            });
        });
        w.insert(QStringLiteral("withholding table"), [](db::Db &d, bool change) {
            together(d, [&] {
                d.execute(QStringLiteral("UPDATE tbcTaxTable SET Group2 = Group2 + ?"), {change ? 1 : 0});
            });
        });
        return w;
    }();
    return table;
}

} // namespace

class PayInputsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    int m_next = 0;

    db::Db &d() { return m_db->db(); }

    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }
    QString text(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v")});
        return r.isEmpty() ? QStringLiteral("<none>") : r.text(0, 0);
    }
    // The six period flags of a company: entered, processed, accumulated of each half.
    QString flags(const QString &company = QStringLiteral("01"))
    {
        return text(QStringLiteral("SELECT CAST(DataEntryStatus AS TEXT) || CAST(DataProcessStatus AS TEXT) || "
                                   "CAST(AccumulationStatus AS TEXT) || ' ' || CAST(DataEntryStatus2 AS TEXT) || "
                                   "CAST(DataProcessStatus2 AS TEXT) || CAST(AccumulationStatus2 AS TEXT) FROM "
                                   "tbcCompanySetup WHERE Code = ?"),
                    {company});
    }
    QStringList changed(const QString &company = QString())
    {
        const Rowset r = d().call(QStringLiteral("sp_GetChangedSinceRun"), {company});
        QStringList out;
        for (int i = 0; i < r.size(); ++i)
            out << r.text(i, 0);
        return out;
    }

    // A site of two companies, 01 and 02, until the guard goes.
    auto twoCompanies()
    {
        exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'"));
        exec(QStringLiteral("INSERT INTO tbcCompanySetup (Code, CompanyName) SELECT '02', 'Second Hospital' WHERE NOT EXISTS "
                            "(SELECT 1 FROM tbcCompanySetup WHERE Code = '02')"));
        return qScopeGuard([this] {
            exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '0' WHERE Property = 'ISMULTIPLECOMPANY'"));
        });
    }

    // December 15 processed and accumulated, December 31 processed: the half a change reaches.
    void processedHalf(const QString &company = QStringLiteral("01"))
    {
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 0, IsSameHalf = 0, "
                            "DataEntryStatus = 1, DataProcessStatus = 1, AccumulationStatus = 1, DataEntryStatus2 = 1, "
                            "DataProcessStatus2 = 1, AccumulationStatus2 = 0 WHERE Code = ?"),
             {QDate(2026, 12, 15), kPeriod, company});
        exec(QStringLiteral("DELETE FROM tbhPayrollStale"));
        told().clear();
    }

    // An employee processed in December 31's run: his basic pay line, his group life insurance, a
    // receivable to deduct, a PERA grant and his service record.
    Fixture addEmployee(const QString &company = QString())
    {
        Fixture f;
        f.empnum = QStringLiteral("W%1").arg(++m_next, 3, 10, QLatin1Char('0'));
        exec(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate, "
                            "SalarySchemeCode, DateEmployed, ReportGroupCode, DepartmentCode, YearDays, CompanyCode, "
                            "ComputeTax, ComputeSSS, ComputePHIC, ComputePAGIBIG, Compute13thMonth) VALUES (?, 'WRITER', "
                            "'ANA', ?, '1', 30000, 'M', ?, 'R', 'NUR', 0, ?, 1, 1, 1, 1, 1)"),
             {f.empnum, QStringLiteral("WRITER, ANA ") + f.empnum, QDate(2015, 1, 5), company});
        exec(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Rate, "
                            "Half, Source, CompanyCode) VALUES (?, ?, ?, '001', 'NUR', 15000, 0, 'S', 'R', ?)"),
             {f.empnum, kPeriod, kPeriod, company});
        exec(QStringLiteral("INSERT INTO tbhSalaryDeduction (EmpNum, HospNum, IDNum, RefNum, PatientName, Receivable, "
                            "PayrollDate, AmountToDeduct) VALUES (?, 'H1', 'A1', 'R1', 'SELF', 5000, ?, 1000)"),
             {f.empnum, kPeriod});
        exec(QStringLiteral("INSERT INTO tbpHospitalReceivable (Empnum, HospNum, IDNum, RefNum, AccountNum, ItemId, "
                            "Balance) VALUES (?, 'H1', 'A1', 'R1', 'ACC1', 'ITEM1', 5000)"),
             {f.empnum});
        f.storeKey = d().call(QStringLiteral("sp_SaveEmployeeStore"),
                              {f.empnum, "701", "01/15/2026", "", "01/02/2026", "0", "0", "150", "group life", "1", "R-1",
                               "", "", "0", "CLERK", "0"})
                         .text(0, 0);
        d().call(QStringLiteral("sp_SaveEmployeeAllowance"), {"101", f.empnum, "201", "2000", "01/05/2015"});
        d().call(QStringLiteral("sp_SaveEmployeeServiceRecord"),
                 {f.empnum, "01/05/2015", "", "RN2", "360000", "A", "0", "M", "P", "", "", "30000", 0, 0, "2000", 0, 0,
                  0, 0, "S", "CLERK", "NUR"});
        return f;
    }

    // The figures marked out of date for an employee, by role.
    QString rolesMarked(const QString &empnum)
    {
        const Rowset marks = d().query(QStringLiteral("SELECT Role FROM tbhComputedPayStale WHERE Empnum = ? ORDER BY Role"),
                                       {empnum}, {col("Role")});
        QStringList roles;
        for (int i = 0; i < marks.size(); ++i)
            roles << marks.text(i, 0);
        return roles.join(u' ');
    }

    // No processed line adjusted by the clerk: the accumulation would compute the net pay of those
    // again, and the cases' lines are none a run makes (taken away with no record of it).
    void noAdjustedLines()
    {
        db::Transaction tx(d());
        exec(QStringLiteral("DELETE FROM tbpPayrollAdjustment WHERE EncodedBy <> 'SYSTEM'"));
        exec(QStringLiteral("UPDATE tbpDataMonth SET Source = 'R' WHERE Source = 'A'"));
        exec(QStringLiteral("DELETE FROM tbhPayInputChange"));
        tx.commit();
    }

    // No figure of the period an earlier case computed, nor the record of a run of one: a save and the
    // accumulation price the case's own figures alone.
    void noComputedFigures()
    {
        exec(QStringLiteral("DELETE FROM tbpLongevityPay WHERE PostedPeriodDate IS NULL"));
        exec(QStringLiteral("DELETE FROM tbpSpecialPayroll"));
        exec(QStringLiteral("DELETE FROM tbhComputedPayStale"));
        exec(QStringLiteral("DELETE FROM tbhAuditLog WHERE Action IN ('sp_ProcessLongevity_Finalize', "
                            "'sp_ProcessRetro_Finalize', 'sp_Process13thMonth')"));
    }

    // The half's accumulation tried and taken back (`bonus` its 13th-month flag): its refusal, or "".
    QString accumulationRefusal(const char *bonus)
    {
        d().begin();
        const auto back = qScopeGuard([this] { d().rollback(); });
        try {
            d().call(QStringLiteral("sp_Accumulation"), {kHalf, "0", bonus, kHalf});
        } catch (const db::Refusal &r) {
            return r.text();
        }
        return QString();
    }

    // The employee's 13th month computed for the processed half's date: its amount and column `also`
    // of its row, or "none".
    QString thirteenthOf(const QString &empnum, const QString &also)
    {
        const Rowset r = d().query(QStringLiteral("SELECT Amount, %1 FROM tbpSpecialPayroll WHERE Empnum = ? AND PayrollDate = ? "
                                                  "AND Source = 'C'")
                                       .arg(also),
                                   {empnum, kPeriod}, {col("Amount", ColumnType::Numeric), col(also, ColumnType::Numeric)});
        return r.isEmpty() ? QStringLiteral("none") : r.amount(0, 0).toString(2) + u' ' + r.amount(0, 1).toString(2);
    }

    // The 13th month paid on the processed half's date; the figures computed before cleared, and
    // cleared again when the case ends.
    auto thirteenthMonthOfTheHalf()
    {
        exec(QStringLiteral("DELETE FROM tbpLongevityPay WHERE PostedPeriodDate IS NULL"));
        exec(QStringLiteral("DELETE FROM tbpSpecialPayroll"));
        exec(QStringLiteral("UPDATE tbcCompanySetup SET ProcessBonus = 1, BonusCycle = 'A', BonusMonths = 1, BonusFirstDate "
                            "= ?, BonusSecondDate = ? WHERE Code = '01'"),
             {QDate(2026, 1, 1), kPeriod});
        return qScopeGuard([this] {
            exec(QStringLiteral("UPDATE tbcCompanySetup SET ProcessBonus = 0 WHERE Code = '01'"));
            exec(QStringLiteral("DELETE FROM tbpSpecialPayroll"));
            exec(QStringLiteral("DELETE FROM tbpLongevityPay WHERE PostedPeriodDate IS NULL"));
            exec(QStringLiteral("DELETE FROM tbhComputedPayStale"));
        });
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
        db::setNoticeObserver(&collectNotices);
        marksKept() = storedMarks(d());
        thirteenthMonthRuns() = storedThirteenthMonthRuns(d());
        db::setCommitCheck(&settleAndWatchTheMarks);
    }
    void cleanupTestCase()
    {
        db::setCommitCheck(&database::period::settlePayInputChanges);
        db::setNoticeObserver(nullptr);
        m_db.reset();
    }
    // The saves of the case that marked a computed figure without saying so.
    void cleanup()
    {
        const QStringList unsaid = std::exchange(marksUnsaid(), {});
        QVERIFY2(unsaid.isEmpty(), qPrintable(QStringLiteral("marked out of date, not said: ") + unsaid.join(QStringLiteral("; "))));
    }

    // A change of what a figure reads is priced at the save: the figure is computed again for those
    // it reached, and only those whose figure moves are marked, counted and named, newly owed ones
    // among them; the accumulation then refuses them and no one else. A monthly-paid nurse and a
    // second employee, paid by the day or by the month, both with their CBA retro of December 1 to 15
    // computed as its run computes it (the agreement's 1,000.00 a month, nothing a day).
    void figureMarkedWhereItMoves_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("secondDailyPaid");
        QTest::addColumn<QString>("marked"); // of "first second"
        QTest::newRow("the retro's daily amount, one paid by the day") << "RetroDaily" << "50" << true << "second";
        QTest::newRow("the retro's daily amount, no one paid by the day") << "RetroDaily" << "50" << false << "";
        QTest::newRow("the retro's monthly amount, one paid by the day") << "RetroMonthly" << "1200" << true << "first";
        QTest::newRow("the retro's monthly amount, both paid by the month")
            << "RetroMonthly" << "1200" << false << "first second";
        QTest::newRow("the retro's monthly amount as it was, another day rule")
            << "DayHours" << "6" << false << "";
    }
    void figureMarkedWhereItMoves()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(bool, secondDailyPaid);
        QFETCH(QString, marked);
        // The save and the accumulation price the retro of this case alone: nobody an earlier case
        // left is paid in the retro's span (December 1 to 15) or has a raise in it.
        noComputedFigures();
        noAdjustedLines();
        for (const char *lines : {"tbpDataYear", "tbpDataMonth"})
            exec(QStringLiteral("DELETE FROM %1 WHERE PeriodDate BETWEEN ? AND ?").arg(QLatin1String(lines)),
                 {QDate(2026, 12, 1), QDate(2026, 12, 15)});
        exec(QStringLiteral("UPDATE tbcMaster SET PrevRate = 0, NextRate = 0, EffectivityDate = NULL"));
        const Fixture first = addEmployee();
        const Fixture second = addEmployee();
        if (secondDailyPaid)
            exec(QStringLiteral("UPDATE tbcMaster SET SalarySchemeCode = 'D', DayRate = 1380, MonthRate = 0 WHERE Empnum = ?"),
                 {second.empnum});
        const QString hours = text(QStringLiteral("SELECT DayHours FROM tbcCompanySetup WHERE Code = '01'"));
        const QString bonus = text(QStringLiteral("SELECT ProcessBonus FROM tbcCompanySetup WHERE Code = '01'"));
        const auto asItWas = qScopeGuard([this, hours, bonus, &first, &second] {
            exec(QStringLiteral("UPDATE tbcCompanySetup SET RetroMonthly = 0, RetroDaily = 0, DayHours = ?, ProcessBonus = ? "
                                "WHERE Code = '01'"),
                 {hours, bonus});
            for (const Fixture *f : {&first, &second}) {
                exec(QStringLiteral("DELETE FROM tbpDataYear WHERE Empnum = ?"), {f->empnum});
                exec(QStringLiteral("DELETE FROM tbpDataMonth WHERE Empnum = ? AND Source = 'T'"), {f->empnum});
                exec(QStringLiteral("DELETE FROM tbpRetroDetail WHERE Empnum = ?"), {f->empnum});
            }
            noComputedFigures();
        });
        exec(QStringLiteral("UPDATE tbcCompanySetup SET RetroStart = ?, RetroEnd = ?, RetroCount = '1', RetroAsWhole = 0, "
                            "RetroMonthly = 1000, RetroDaily = 0, ProcessBonus = 0 WHERE Code = '01'"),
             {QDate(2026, 12, 1), QDate(2026, 12, 15)});
        // December 15's basic pay, accumulated: 11 days of the span.
        for (const Fixture *f : {&first, &second})
            exec(QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, "
                                "Days, Rate, Half, Source) VALUES (?, ?, ?, '001', 'NUR', 15000, 11, 30000, 'F', 'R')"),
                 {f->empnum, QDate(2026, 12, 15), QDate(2026, 12, 15)});
        processedHalf();
        retroRunOfEveryone(d());
        const auto retroPay = [&](const Fixture &f) {
            return text(QStringLiteral("SELECT CAST(Amount AS TEXT) FROM tbpSpecialPayroll WHERE Empnum = ? AND Source = 'C' "
                                       "AND Code IN (SELECT Code FROM tbcPayCodeRole WHERE Role = 'RETRO_CBA')"),
                        {f.empnum});
        };
        QVERIFY(retroPay(first) != u"<none>");
        QCOMPARE(retroPay(second) != u"<none>", !secondDailyPaid);
        exec(QStringLiteral("DELETE FROM tbhComputedPayStale"));
        processedHalf();

        saveProfile(d(), QString(), qPrintable(column), value);
        QStringList expected;
        for (const QString &which : marked.split(u' ', Qt::SkipEmptyParts))
            expected << (which == u"first" ? first.empnum : second.empnum);
        QCOMPARE(rolesMarked(first.empnum) + u'/' + rolesMarked(second.empnum),
                 QString((expected.contains(first.empnum) ? QStringLiteral("RETRO_CBA") : QString()) + u'/'
                         + (expected.contains(second.empnum) ? QStringLiteral("RETRO_CBA") : QString())));
        QCOMPARE(text(QStringLiteral("SELECT CAST(COUNT(*) AS TEXT) FROM tbhComputedPayStale")),
                 QString::number(expected.size()));
        // The save's one warning of the retro counts and names them.
        QStringList warnings;
        for (const db::Notice &n : told())
            if (n.text.startsWith(QStringLiteral("WARNING! The CBA retro pay")))
                warnings << n.text;
        QStringList whom;
        if (!expected.isEmpty())
            whom << QStringLiteral("WARNING! The CBA retro pay of December 31, 2026 had already been computed. This change "
                                   "makes it out of date for %1: compute it again (Activities > Process Retro) before its "
                                   "reports or files are made.")
                        .arg(expected.size() == 1
                                 ? QStringLiteral("1 employee (# %1)").arg(expected.first())
                                 : QStringLiteral("%1 employees (# %2)").arg(expected.size()).arg(expected.join(u", ")));
        QCOMPARE(warnings, whom);

        // The accumulation refuses those marked, and no one else.
        exec(QStringLiteral("UPDATE tbcCompanySetup SET DataProcessStatus2 = 1 WHERE Code = '01'"));
        exec(QStringLiteral("DELETE FROM tbhPayrollStale"));
        exec(QStringLiteral("DELETE FROM tbpRunInputDigest"));
        const QString refusal = accumulationRefusal("0");
        QCOMPARE(refusal, expected.isEmpty() ? QString()
                                             : QStringLiteral("The CBA retro pay for 12/31/2026 is out of date: what it is "
                                                              "computed from changed for employee # %1 after it was "
                                                              "processed. Process it again first (Activities > Process "
                                                              "Retro).")
                                                   .arg(expected.join(u", ")));
    }

    void writerOfAProcessedHalf_data()
    {
        QTest::addColumn<QString>("writer");
        QStringList names = writers().keys();
        names.sort();
        for (const QString &name : std::as_const(names))
            QTest::newRow(qPrintable(name)) << name;
    }
    void writerOfAProcessedHalf()
    {
        QFETCH(QString, writer);
        const Writer &w = writers().value(writer);
        Fixture f = addEmployee();
        const auto putBack = qScopeGuard([&] {
            if (w.after)
                w.after(d());
        });
        if (w.prepare)
            w.prepare(d(), f);
        processedHalf();

        w.change(d(), f);
        if (!w.marks) {
            QCOMPARE(flags(), QStringLiteral("111 110"));
            QVERIFY(told().isEmpty());
            QVERIFY(changed().isEmpty());
            return;
        }
        // Entered and not processed, December 15 as it was; said once, naming the employee and the half.
        QCOMPARE(flags(), QStringLiteral("111 100"));
        QCOMPARE(told().size(), 1);
        QVERIFY2(told().first().text.contains(f.empnum) && told().first().text.contains(QStringLiteral("December 31, 2026")),
                 qPrintable(told().first().text));
        QCOMPARE(told().first().title, QStringLiteral("Quorvel"));
        QCOMPARE(changed(), QStringList{f.empnum});

        // Processed again; the same save once more changes nothing and marks nothing (a line deleted
        // cannot be deleted twice).
        if (!w.again)
            return;
        processedHalf();
        w.again(d(), f);
        QCOMPARE(flags(), QStringLiteral("111 110"));
        QVERIFY(told().isEmpty());
        QVERIFY(changed().isEmpty());
    }

    // What the run reads for everyone: the company's processed half is marked for every employee it
    // pays, said once; the same figures saved again mark nothing.
    void companyWideInput_data()
    {
        QTest::addColumn<QString>("writer");
        QStringList names = companyWriters().keys();
        names.sort();
        for (const QString &name : std::as_const(names))
            QTest::newRow(qPrintable(name)) << name;
    }
    void companyWideInput()
    {
        QFETCH(QString, writer);
        const CompanyWriter &write = companyWriters().value(writer);
        const Fixture f = addEmployee();
        exec(QStringLiteral("INSERT INTO tbpProjectedTaxSettings (CompanyCode) SELECT '' WHERE NOT EXISTS (SELECT 1 FROM "
                            "tbpProjectedTaxSettings)"));
        // The projected-tax settings count where the tax is computed by them.
        const QString projected = text(QStringLiteral("SELECT IsProjectedTax FROM tbcCompanySetup WHERE Code = '01'"));
        exec(QStringLiteral("UPDATE tbcCompanySetup SET IsProjectedTax = 1 WHERE Code = '01'"));
        const auto asItWas = qScopeGuard([this, projected] {
            exec(QStringLiteral("UPDATE tbcCompanySetup SET IsProjectedTax = ? WHERE Code = '01'"), {projected.toInt()});
        });
        processedHalf();

        write(d(), true);
        QCOMPARE(flags(), QStringLiteral("111 100"));
        // The half said once first; a figure computed for the period that reads the same input says so
        // apart (watched for every save: settleAndWatchTheMarks).
        QVERIFY(!told().isEmpty());
        for (const db::Notice &n : told().mid(1))
            QVERIFY2(n.text.contains(QStringLiteral("had already been computed")), qPrintable(n.text));
        QVERIFY2(told().first().text.contains(QStringLiteral("all employees")) &&
                     told().first().text.contains(QStringLiteral("December 31, 2026")),
                 qPrintable(told().first().text));
        const Rowset paid = d().query(QStringLiteral("SELECT DISTINCT Empnum FROM tbpDataMonth WHERE PeriodDate = ? ORDER BY "
                                                     "Empnum"),
                                      {kPeriod}, {col("Empnum")});
        QStringList everyone;
        for (int i = 0; i < paid.size(); ++i)
            everyone << paid.text(i, 0);
        QVERIFY(everyone.contains(f.empnum));
        QCOMPARE(changed(), everyone);

        processedHalf();
        write(d(), false);
        QCOMPARE(flags(), QStringLiteral("111 110"));
        QVERIFY2(told().isEmpty(), qPrintable(told().isEmpty() ? QString() : told().first().text));
        QVERIFY(changed().isEmpty());
    }

    // What does not reach the processed half marks nothing: a record of the next half, an accumulated
    // half, a save rolled back. A change while the half is not processed keeps the employee as changed
    // when the half holds his lines, without a word.
    void changeOutsideTheProcessedHalf_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("flagsAfter");
        QTest::addColumn<bool>("keptAsChanged");
        QTest::newRow("a record of the next half") << "next half" << "111 110" << false;
        QTest::newRow("an accumulated half") << "accumulated" << "111 111" << false;
        QTest::newRow("a save rolled back") << "rolled back" << "111 110" << false;
        QTest::newRow("a half not processed, the employee's lines in it") << "not processed" << "111 100" << true;
        QTest::newRow("an SSS schedule of the next year") << "next year's table" << "111 110" << false;
        QTest::newRow("projected-tax settings of a company that does not compute by them")
            << "projected tax not used" << "111 110" << false;
        // The projected-tax run's own settings (Proceed): what the half pays is the projected tax that
        // run's Start writes, whose rows mark the employees it computes for.
        QTest::newRow("projected-tax settings saved by Proceed") << "projected tax settings" << "111 110" << false;
    }
    void changeOutsideTheProcessedHalf()
    {
        QFETCH(QString, situation);
        QFETCH(QString, flagsAfter);
        QFETCH(bool, keptAsChanged);
        Fixture f = addEmployee();
        const QString projected = text(QStringLiteral("SELECT IsProjectedTax FROM tbcCompanySetup WHERE Code = '01'"));
        const auto asItWas = qScopeGuard([this, projected] {
            exec(QStringLiteral("UPDATE tbcCompanySetup SET IsProjectedTax = ? WHERE Code = '01'"), {projected.toInt()});
        });
        processedHalf();
        if (situation == u"accumulated")
            exec(QStringLiteral("UPDATE tbcCompanySetup SET AccumulationStatus2 = 1 WHERE Code = '01'"));
        if (situation == u"not processed")
            exec(QStringLiteral("UPDATE tbcCompanySetup SET DataProcessStatus2 = 0 WHERE Code = '01'"));
        if (situation == u"next half") {
            d().call(QStringLiteral("sp_SaveWorkPay"), {f.empnum, "001", "10.00", "0.00", "0.00", "01/15/2027", "1"});
        } else if (situation == u"projected tax not used") {
            exec(QStringLiteral("UPDATE tbcCompanySetup SET IsProjectedTax = 0 WHERE Code = '01'"));
            exec(QStringLiteral("INSERT INTO tbpProjectedTaxSettings (CompanyCode) SELECT '' WHERE NOT EXISTS (SELECT 1 "
                                "FROM tbpProjectedTaxSettings)"));
            processedHalf();
            together(d(), [this] {
                exec(QStringLiteral("UPDATE tbpProjectedTaxSettings SET PeriodsLeft_Semi = PeriodsLeft_Semi + 1"));
            });
        } else if (situation == u"projected tax settings") {
            exec(QStringLiteral("UPDATE tbcCompanySetup SET IsProjectedTax = 1 WHERE Code = '01'"));
            processedHalf();
            d().call(QStringLiteral("PAYROLL_ProjectedTax_Settings_Save"), {1, "5", "9", "12/31/2026", "R", "2"});
        } else if (situation == u"next year's table") {
            saveSssBracket(d(), "5.00", QStringLiteral("01/01/2027"));
        } else if (situation == u"rolled back") {
            d().begin();
            d().call(QStringLiteral("sp_SaveReceivables"), {f.empnum, kHalf, "600"});
            d().rollback();
        } else {
            d().call(QStringLiteral("sp_SaveReceivables"), {f.empnum, kHalf, "600"});
        }
        QCOMPARE(flags(), flagsAfter);
        QVERIFY(told().isEmpty());
        QCOMPARE(changed(), keptAsChanged ? QStringList{f.empnum} : QStringList());
    }

    // A standing row marks the processed half only where its dates, status and the scheme of its code
    // can reach it; on the half's own date it does.
    void standingRowReachesTheHalf_data()
    {
        QTest::addColumn<QString>("reach");
        QTest::addColumn<bool>("firstHalf");
        QTest::addColumn<bool>("marks");
        const auto row = [](const char *name, bool firstHalf, bool marks) {
            QTest::newRow(name) << QString::fromLatin1(name) << firstHalf << marks;
        };
        row("loan starting the day after the half", false, false);
        row("loan starting on the half's date", false, true);
        row("loan of the second halves in a second half", false, true);
        row("loan of the second halves in a first half", true, false);
        row("inactive loan", false, false);
        row("loan set active", false, true);
        row("skip after the half", false, false);
        row("skip resumed before the half", false, false);
        row("skip resuming after the half", false, true);
        row("extension ended before the half", false, true);
        row("allowance granted after the half", false, false);
        row("allowance granted on the half's date", false, true);
        row("service row of next year", false, false);
        row("service row ended the day before the half", false, false);
        row("service row starting on the half's date", false, true);
    }
    void standingRowReachesTheHalf()
    {
        QFETCH(QString, reach);
        QFETCH(bool, firstHalf);
        QFETCH(bool, marks);
        const Reach &r = reaches().value(reach);
        QVERIFY(r.change);
        const Fixture f = addEmployee();
        const QString key = r.before(d(), f);
        processedHalf();
        if (firstHalf) {
            // December 15 processed and not accumulated, the active half.
            exec(QStringLiteral("UPDATE tbcCompanySetup SET IsFirstHalf = 1, AccumulationStatus = 0, DataEntryStatus2 = 0, "
                                "DataProcessStatus2 = 0 WHERE Code = '01'"));
            exec(QStringLiteral("UPDATE tbpDataMonth SET PayrollDate = ?, PeriodDate = ? WHERE Empnum = ?"),
                 {QDate(2026, 12, 15), QDate(2026, 12, 15), f.empnum});
        }
        r.change(d(), f, key);
        const QString processed = firstHalf ? QStringLiteral("110 000") : QStringLiteral("111 110");
        const QString reopened = firstHalf ? QStringLiteral("100 000") : QStringLiteral("111 100");
        QCOMPARE(flags(), marks ? reopened : processed);
        QCOMPARE(told().size(), marks ? 1 : 0);
        QCOMPARE(changed(), marks ? QStringList{f.empnum} : QStringList());
    }

    // On a site of several companies a change reaches the employee's own company's half, whichever
    // company the clerk works in; the other company's processed half stays.
    void ownCompanysHalf()
    {
        const auto single = twoCompanies();
        Fixture f = addEmployee(QStringLiteral("02"));
        processedHalf(QStringLiteral("01"));
        processedHalf(QStringLiteral("02"));
        d().setContext({QStringLiteral("CLERK"), QStringLiteral("01")});
        d().call(QStringLiteral("sp_SaveReceivables"), {f.empnum, kHalf, "600"});
        d().setContext({QStringLiteral("CLERK"), QString()});
        QCOMPARE(flags(QStringLiteral("01")), QStringLiteral("111 110"));
        QCOMPARE(flags(QStringLiteral("02")), QStringLiteral("111 100"));
        QCOMPARE(told().size(), 1);
        QVERIFY2(told().first().text.contains(QStringLiteral("company 02")), qPrintable(told().first().text));
        QCOMPARE(changed(QStringLiteral("02")), QStringList{f.empnum});
        QVERIFY(changed(QStringLiteral("01")).isEmpty());
    }

    // On a site of several companies a company's own pay settings mark its own half alone; a table of
    // the whole site marks every company's.
    void companyWideInputOfOneCompany()
    {
        const auto single = twoCompanies();
        const Fixture first = addEmployee(QStringLiteral("01"));
        const Fixture second = addEmployee(QStringLiteral("02"));
        processedHalf(QStringLiteral("01"));
        processedHalf(QStringLiteral("02"));

        d().setContext({QStringLiteral("CLERK"), QStringLiteral("02")});
        saveProfile(d(), QStringLiteral("02"), "YearDays", QStringLiteral("300"));
        d().setContext({QStringLiteral("CLERK"), QString()});
        QCOMPARE(flags(QStringLiteral("01")), QStringLiteral("111 110"));
        QCOMPARE(flags(QStringLiteral("02")), QStringLiteral("111 100"));
        QCOMPARE(told().size(), 1);
        QVERIFY2(told().first().text.contains(QStringLiteral("company 02")), qPrintable(told().first().text));
        QVERIFY(changed(QStringLiteral("02")).contains(second.empnum));
        QVERIFY(!changed(QStringLiteral("02")).contains(first.empnum));
        QVERIFY(changed(QStringLiteral("01")).isEmpty());

        processedHalf(QStringLiteral("01"));
        processedHalf(QStringLiteral("02"));
        saveSssBracket(d(), "2.00");
        QCOMPARE(flags(QStringLiteral("01")), QStringLiteral("111 100"));
        QCOMPARE(flags(QStringLiteral("02")), QStringLiteral("111 100"));
        QCOMPARE(told().size(), 2);
        QVERIFY(changed(QStringLiteral("01")).contains(first.empnum));
        QVERIFY(changed(QStringLiteral("02")).contains(second.empnum));
    }

    // On a site of several companies the projected tax of an employee counts where his own company
    // computes its tax by it: company 02 does, company 01 does not.
    void projectedTaxOfTheCompanyThatComputesByIt()
    {
        const auto single = twoCompanies();
        const auto noProjectedTax = qScopeGuard([this] {
            exec(QStringLiteral("UPDATE tbcCompanySetup SET IsProjectedTax = 0"));
            exec(QStringLiteral("DELETE FROM tbpProjectedTax"));
        });
        exec(QStringLiteral("UPDATE tbcCompanySetup SET IsProjectedTax = CASE WHEN Code = '02' THEN 1 ELSE 0 END"));
        const Fixture first = addEmployee(QStringLiteral("01"));
        const Fixture second = addEmployee(QStringLiteral("02"));
        processedHalf(QStringLiteral("01"));
        processedHalf(QStringLiteral("02"));
        together(d(), [&] {
            for (const Fixture *f : {&first, &second})
                exec(QStringLiteral("INSERT INTO tbpProjectedTax (Payrolldate, Empnum, Half, TaxPerPeriod) VALUES (?, ?, 'S', "
                                    "1500)"),
                     {kPeriod, f->empnum});
        });
        QCOMPARE(flags(QStringLiteral("01")), QStringLiteral("111 110"));
        QCOMPARE(flags(QStringLiteral("02")), QStringLiteral("111 100"));
        QCOMPARE(told().size(), 1);
        QVERIFY(changed(QStringLiteral("01")).isEmpty());
        QCOMPARE(changed(QStringLiteral("02")), QStringList{second.empnum});
    }

    // The codes the projected-tax run projects change what the half withholds where the company
    // computes its tax by it: marking one opens company 02's processed half, not 01's, and no
    // figure computed apart from the run.
    void projectedTaxCodeOfTheCompanyThatComputesByIt()
    {
        const auto single = twoCompanies();
        const auto noProjectedTax = qScopeGuard([this] {
            exec(QStringLiteral("UPDATE tbcCompanySetup SET IsProjectedTax = 0"));
            exec(QStringLiteral("UPDATE tbpBuildPayroll SET InProjectedTax = 0 WHERE Code = '001'"));
        });
        exec(QStringLiteral("UPDATE tbcCompanySetup SET IsProjectedTax = CASE WHEN Code = '02' THEN 1 ELSE 0 END"));
        exec(QStringLiteral("UPDATE tbpBuildPayroll SET InProjectedTax = 0 WHERE Code = '001'"));
        const Fixture first = addEmployee(QStringLiteral("01"));
        const Fixture second = addEmployee(QStringLiteral("02"));
        processedHalf(QStringLiteral("01"));
        processedHalf(QStringLiteral("02"));
        exec(QStringLiteral("DELETE FROM tbhComputedPayStale"));

        d().call(QStringLiteral("PAYROLL_Codes_ProjectedTax_Update"), {"001", 1});
        QCOMPARE(flags(QStringLiteral("01")), QStringLiteral("111 110"));
        QCOMPARE(flags(QStringLiteral("02")), QStringLiteral("111 100"));
        QCOMPARE(told().size(), 1);
        QVERIFY(changed(QStringLiteral("01")).isEmpty());
        QVERIFY(changed(QStringLiteral("02")).contains(second.empnum));
        QCOMPARE(rolesMarked(first.empnum) + rolesMarked(second.empnum), QString());
    }

    // On a site of several companies an employee deleted from the file (never paid) belongs to no
    // company any more: his rows going reopen no company's processed half, least of all the first's.
    void deletedEmployeeReopensNoCompany()
    {
        const auto single = twoCompanies();
        const QString empnum = QStringLiteral("W%1").arg(++m_next, 3, 10, QLatin1Char('0'));
        exec(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate, "
                            "CompanyCode) VALUES (?, 'WRONG', 'ENTRY', 'WRONG, ENTRY', '1', 30000, '02')"),
             {empnum});
        d().call(QStringLiteral("sp_SaveEmployeeAllowance"), {"101", empnum, "201", "2000", "01/05/2015"});
        processedHalf(QStringLiteral("01"));
        processedHalf(QStringLiteral("02"));
        d().setContext({QStringLiteral("CLERK"), QStringLiteral("02")});
        d().call(QStringLiteral("sp_DeleteEmployee"), {empnum});
        d().setContext({QStringLiteral("CLERK"), QString()});
        QCOMPARE(flags(QStringLiteral("01")), QStringLiteral("111 110"));
        QCOMPARE(flags(QStringLiteral("02")), QStringLiteral("111 110"));
        QVERIFY2(told().isEmpty(), qPrintable(told().isEmpty() ? QString() : told().first().text));
        QVERIFY(changed(QStringLiteral("01")).isEmpty());
    }

    // The 13th month computed for the half follows the pay of those it pays: a change that reaches
    // one of them makes the accumulation refuse it, naming him, until it is processed again after
    // he is run again; processed again while he still is to be run, it keeps him. A change of
    // another half leaves it as computed.
    void thirteenthMonthOutOfDate()
    {
        // No figure of the period computed by an earlier case, nor the record of its run: a change of
        // the company profile below would leave it out of date (a longevity run of the date is
        // computed again for everyone it would pay, and the employees the earlier cases added would
        // be newly owed), and the accumulation would refuse it first. Nor a processed line an earlier
        // case adjusted, nor an earlier case's run: his digest alone is compared.
        noComputedFigures();
        noAdjustedLines();
        exec(QStringLiteral("DELETE FROM tbpRunInputDigest"));
        const Fixture f = addEmployee();
        exec(QStringLiteral("UPDATE tbcCompanySetup SET ProcessBonus = 1, BonusCycle = 'A', BonusMonths = 1, BonusFirstDate "
                            "= ?, BonusSecondDate = ? WHERE Code = '01'"),
             {QDate(2026, 1, 1), kPeriod});
        processedHalf();
        d().call(QStringLiteral("sp_Process13thMonth"), {kHalf});
        const auto refusalOfAccumulation = [this] {
            // The half as processed (the clerk's re-run).
            exec(QStringLiteral("UPDATE tbcCompanySetup SET DataProcessStatus2 = 1 WHERE Code = '01'"));
            return accumulationRefusal("1");
        };
        const QString outOfDate = QStringLiteral("The 13th month pay for 12/31/2026 is out of date: the pay of employee # %1 "
                                                 "changed after it was processed. Process it again first (Reports > 13th "
                                                 "Month Reports > Process/Export Computed Data).")
                                      .arg(f.empnum);

        d().call(QStringLiteral("sp_SaveWorkPay"), {f.empnum, "001", "10.00", "0.00", "0.00", "01/15/2027", "1"});
        QCOMPARE(refusalOfAccumulation(), QString());

        d().call(QStringLiteral("sp_SaveWorkPay"), {f.empnum, "001", "11.00", "0.00", "0.00", kHalf, "1"});
        QCOMPARE(refusalOfAccumulation(), outOfDate);
        d().call(QStringLiteral("sp_Process13thMonth"), {kHalf});
        QCOMPARE(refusalOfAccumulation(), outOfDate);

        {
            db::Transaction tx(d());
            d().call(QStringLiteral("sp_ProcessPayrollData_Initialize_Individual"), {kHalf, f.empnum});
            tx.commit();
        }
        d().call(QStringLiteral("sp_Process13thMonth"), {kHalf});
        QCOMPARE(refusalOfAccumulation(), QString());
        exec(QStringLiteral("UPDATE tbcCompanySetup SET ProcessBonus = 0 WHERE Code = '01'"));
    }

    // The half's withholding taxes at once the part of its de minimis excess that breaks the ceiling
    // of the other benefits, the 13th month of its date among them: a 13th month computed after the
    // run keeps as changed since the run the employee whose withholding it changes (A: 88,000 of
    // other benefits, an excess of 1,000 and a 13th month of 1,250 cross the 90,000), and no one
    // else (B: an excess far under the ceiling; C: over it without an excess). Processed again with
    // the same figures after A's run, it changes nobody's withholding.
    void thirteenthMonthOverTheCeilingOfTheHalf()
    {
        const Fixture a = addEmployee();
        const Fixture b = addEmployee();
        const Fixture c = addEmployee();
        exec(QStringLiteral("UPDATE tbcCompanySetup SET ProcessBonus = 1, BonusCycle = 'A', BonusMonths = 1, BonusFirstDate "
                            "= ?, BonusSecondDate = ? WHERE Code = '01'"),
             {QDate(2026, 1, 1), kPeriod});
        const auto noBonus = qScopeGuard([this] {
            exec(QStringLiteral("UPDATE tbcCompanySetup SET ProcessBonus = 0 WHERE Code = '01'"));
            exec(QStringLiteral("DELETE FROM tbpSpecialPayroll"));
        });
        for (const Fixture *f : {&a, &c})
            exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, NetAmount, Source) VALUES "
                                "('929', ?, ?, 88000, 88000, 'M')"),
                 {QDate(2026, 6, 15), f->empnum});
        for (const Fixture *f : {&a, &b})
            exec(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Rate, "
                                "Half, Source) VALUES (?, ?, ?, '991', 'NUR', 1000, 0, 'S', 'R')"),
                 {f->empnum, kPeriod, kPeriod});
        processedHalf();
        d().call(QStringLiteral("sp_Process13thMonth"), {kHalf});
        QCOMPARE(d().query(QStringLiteral("SELECT Amount FROM tbpSpecialPayroll WHERE Empnum = ? AND Code = '505'"),
                           {a.empnum}, {col("Amount", ColumnType::Numeric)})
                     .amount(0, 0)
                     .toString(2),
                 QStringLiteral("1250.00"));
        QCOMPARE(changed(), QStringList{a.empnum});
        // A's run: his lines as they were, his withholding now over the 13th month.
        exec(QStringLiteral("DELETE FROM tbhPayrollStale"));
        QVERIFY(changed().isEmpty());
        d().call(QStringLiteral("sp_Process13thMonth"), {kHalf});
        QVERIFY(changed().isEmpty());
    }

    // What a change marks is what running it again changes. The half's lines of an employee marked
    // differ once he is run again, and his 13th month computed again differs where it was marked;
    // a change that marks nothing leaves the lines and the 13th month as they stand.
    void rerunFollowsTheMarks_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<bool>("halfMarked");
        QTest::addColumn<bool>("thirteenthMarked");
        QTest::newRow("the monthly rate (the basic pay)") << "rates of the employee file" << true << true;
        QTest::newRow("an insurance amortization (a deduction)")
            << "standing item's amortization (windows, editor, batch entry, sheet)" << true << false;
        QTest::newRow("a laundry allowance (outside the basic pay)") << "laundry allowance grant" << true << false;
        QTest::newRow("a receivable to deduct") << "Post Salary Deduction" << true << false;
        QTest::newRow("the PhilHealth switch from data entry")
            << "Payroll Data Entry save of the PhilHealth switch" << true << false;
        QTest::newRow("a manual deduction line") << "manual entry of a deduction into month data" << false << false;
        QTest::newRow("a manual deduction below the minimum net pay")
            << "manual entry of a deduction below the minimum net pay" << true << false;
    }
    void rerunFollowsTheMarks()
    {
        QFETCH(QString, writer);
        QFETCH(bool, halfMarked);
        QFETCH(bool, thirteenthMarked);
        const Writer &w = writers().value(writer);
        QVERIFY(w.change);
        Fixture f = addEmployee();
        exec(QStringLiteral("UPDATE tbcCompanySetup SET ProcessBonus = 1, BonusCycle = 'A', BonusMonths = 1, BonusFirstDate "
                            "= ?, BonusSecondDate = ? WHERE Code = '01'"),
             {QDate(2026, 1, 1), kPeriod});
        const auto noBonus = qScopeGuard([this, &w] {
            exec(QStringLiteral("UPDATE tbcCompanySetup SET ProcessBonus = 0 WHERE Code = '01'"));
            if (w.after)
                w.after(d());
        });
        if (w.prepare)
            w.prepare(d(), f);
        processedHalf();
        individualRun(d(), f.empnum);
        d().call(QStringLiteral("sp_Process13thMonth"), {kHalf});
        exec(QStringLiteral("DELETE FROM tbhComputedPayStale"));
        processedHalf();

        const auto lines = [&] {
            const Rowset r = d().query(QStringLiteral("SELECT Code, Amount FROM tbpDataMonth WHERE Empnum = ? AND PeriodDate = ? "
                                                      "ORDER BY Code, Amount"),
                                       {f.empnum, kPeriod}, {col("Code"), col("Amount", ColumnType::Numeric)});
            QStringList out;
            for (int i = 0; i < r.size(); ++i)
                out << r.text(i, 0) + u' ' + r.amount(i, 1).toString(2);
            return out.join(QStringLiteral(", "));
        };
        const auto thirteenth = [&] { return thirteenthOf(f.empnum, QStringLiteral("TaxableAmount")); };
        const auto markedForThirteenth = [&] {
            return text(QStringLiteral("SELECT Empnum FROM tbhComputedPayStale WHERE Empnum = ? AND Role = 'THIRTEENTH'"), {f.empnum}) == f.empnum;
        };
        QVERIFY(thirteenth() != u"none");

        w.change(d(), f);
        QCOMPARE(changed().contains(f.empnum), halfMarked);
        QCOMPARE(markedForThirteenth(), thirteenthMarked);
        const QString linesStored = lines();
        const QString thirteenthStored = thirteenth();
        individualRun(d(), f.empnum);
        d().call(QStringLiteral("sp_Process13thMonth"), {kHalf});
        QCOMPARE(lines() != linesStored, halfMarked);
        QCOMPARE(thirteenth() != thirteenthStored, thirteenthMarked);
    }

    // Data entry's first save of an employee whose days it never saved writes a row of nothing for
    // every code of its grid. The run makes no line of them: saved with nothing else, they mark
    // nothing, and the accumulation takes the half as his run read it.
    void rowsOfNothingChangeNothing()
    {
        noComputedFigures();
        noAdjustedLines();
        const Fixture f = addEmployee();
        exec(QStringLiteral("UPDATE tbcCompanySetup SET ProcessBonus = 1, BonusCycle = 'A', BonusMonths = 1, BonusFirstDate "
                            "= ?, BonusSecondDate = ? WHERE Code = '01'"),
             {QDate(2026, 1, 1), kPeriod});
        const auto noBonus =
            qScopeGuard([this] { exec(QStringLiteral("UPDATE tbcCompanySetup SET ProcessBonus = 0 WHERE Code = '01'")); });
        processedHalf();
        individualRun(d(), f.empnum);
        d().call(QStringLiteral("sp_Process13thMonth"), {kHalf});
        exec(QStringLiteral("DELETE FROM tbhComputedPayStale"));
        processedHalf();
        const qint64 rowsBefore = d().query(QStringLiteral("SELECT COUNT(*) FROM tbpWorkpay_Buffer WHERE Empnum = ?"),
                                            {f.empnum}, {col("n", ColumnType::Integer)})
                                      .integer(0, 0);

        dataEntrySave(d(), f, "", storedSwitches(d(), f));
        QVERIFY(d().query(QStringLiteral("SELECT COUNT(*) FROM tbpWorkpay_Buffer WHERE Empnum = ?"), {f.empnum},
                          {col("n", ColumnType::Integer)})
                    .integer(0, 0)
                > rowsBefore);
        QCOMPARE(flags(), QStringLiteral("111 110"));
        QVERIFY(told().isEmpty());
        QVERIFY(changed().isEmpty());
        QCOMPARE(rolesMarked(f.empnum), QString());

        // His run's digest alone is compared: the other cases' employees were left as they ended.
        exec(QStringLiteral("DELETE FROM tbpRunInputDigest WHERE Empnum <> ?"), {f.empnum});
        QCOMPARE(accumulationRefusal("1"), QString());
    }

    // A change of what the run reads for everyone marks the 13th month where it may move the lines the
    // 13th month counts: a contribution or tax table changes deductions and tax alone (a PhilHealth
    // premium rate marks the half and no 13th month), a build file's row the lines of its own code;
    // the 13th month's own settings mark it. Where it is left unmarked, the half run again and the
    // 13th month computed again pay the figure as it stood.
    void companyWideRerunFollowsTheThirteenthMonth_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<int>("thirteenthMarked"); // -1: no expectation written for the writer
        const QHash<QString, bool> expected{
            {QStringLiteral("PhilHealth premium rate"), false},
            {QStringLiteral("SSS table in force"), false},
            {QStringLiteral("withholding table"), false},
            {QStringLiteral("profile's Tax Computation Base"), false},
            {QStringLiteral("build file's rate of a code"), false}, // overtime, not in the 13th month
            {QStringLiteral("profile's hours per day"), true},      // read by the 13th month itself
        };
        QStringList names = companyWriters().keys();
        names.sort();
        for (const QString &name : std::as_const(names))
            QTest::newRow(qPrintable(name)) << name << (expected.contains(name) ? int(expected.value(name)) : -1);
    }
    void companyWideRerunFollowsTheThirteenthMonth()
    {
        QFETCH(QString, writer);
        QFETCH(int, thirteenthMarked);
        QVERIFY2(thirteenthMarked >= 0, "a writer of what every employee's run reads needs its 13th-month expectation");
        const CompanyWriter &write = companyWriters().value(writer);
        const auto noFigures = thirteenthMonthOfTheHalf();
        const QString projected = text(QStringLiteral("SELECT IsProjectedTax FROM tbcCompanySetup WHERE Code = '01'"));
        const auto asItWas = qScopeGuard([this, projected] {
            exec(QStringLiteral("UPDATE tbcCompanySetup SET IsProjectedTax = ? WHERE Code = '01'"), {projected.toInt()});
        });
        Fixture f = addEmployee();
        processedHalf();
        individualRun(d(), f.empnum);
        d().call(QStringLiteral("sp_Process13thMonth"), {kHalf});
        exec(QStringLiteral("DELETE FROM tbhComputedPayStale"));
        processedHalf();
        const auto thirteenth = [&] { return thirteenthOf(f.empnum, QStringLiteral("TaxableAmount")); };
        const QString stored = thirteenth();
        QVERIFY(stored != u"none");

        write(d(), true);
        QVERIFY(changed().contains(f.empnum));
        QCOMPARE(rolesMarked(f.empnum), thirteenthMarked ? QStringLiteral("THIRTEENTH") : QString());
        const bool warned = std::any_of(told().cbegin(), told().cend(), [](const db::Notice &n) {
            return n.text.startsWith(QStringLiteral("WARNING! The 13th month"));
        });
        QCOMPARE(warned, bool(thirteenthMarked));
        if (thirteenthMarked)
            return;
        individualRun(d(), f.empnum);
        d().call(QStringLiteral("sp_Process13thMonth"), {kHalf});
        QCOMPARE(thirteenth(), stored);
        QCOMPARE(rolesMarked(f.empnum), QString());
    }

    // A 13th month processed while its employee is still to be run again read his old lines: it is
    // marked, whether it was before or not, until his run. The run leaves it marked where processing
    // it again pays another figure, and forgets the mark where the figure stays (a day rate typed
    // over on a monthly-paid nurse changes neither her basic pay nor her 13th month).
    void thirteenthMonthProcessedBeforeTheRun_data()
    {
        QTest::addColumn<QString>("monthRate");
        QTest::addColumn<QString>("dayRate");
        QTest::addColumn<bool>("computedBefore");
        QTest::addColumn<bool>("figureChanges");
        QTest::addColumn<bool>("companyRun"); // else her individual run
        QTest::newRow("monthly rate, 13th month computed before") << "36000.00" << "0.00" << true << true << false;
        QTest::newRow("monthly rate, 13th month first computed after, the company's run")
            << "36000.00" << "0.00" << false << true << true;
        QTest::newRow("day rate, 13th month computed before, the company's run")
            << "30000.00" << "1380.00" << true << false << true;
        QTest::newRow("day rate, 13th month first computed after") << "30000.00" << "1380.00" << false << false << false;
    }
    void thirteenthMonthProcessedBeforeTheRun()
    {
        QFETCH(QString, monthRate);
        QFETCH(QString, dayRate);
        QFETCH(bool, computedBefore);
        QFETCH(bool, figureChanges);
        QFETCH(bool, companyRun);
        const auto noFigures = thirteenthMonthOfTheHalf();
        Fixture f = addEmployee();
        processedHalf();
        individualRun(d(), f.empnum);
        if (computedBefore)
            d().call(QStringLiteral("sp_Process13thMonth"), {kHalf});
        exec(QStringLiteral("DELETE FROM tbhComputedPayStale"));
        processedHalf();
        const auto thirteenth = [&] { return thirteenthOf(f.empnum, QStringLiteral("BasisAmount")); };

        // The Employee File's save of her rates.
        d().call(QStringLiteral("sp_SaveEmployeeWageTax"),
                 {f.empnum, "0.00", "0.00", dayRate, monthRate, "11", "1", "M", "S", "33-1234567-8", "123-456", "PH-1",
                  "PRC-1", "PAG-1", "ACC-1", "2", "", "ITEM-9", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
                  "0.00", "0.00", "0.00", 0, "PERAA-7", "0"});
        QVERIFY(changed().contains(f.empnum));
        QCOMPARE(rolesMarked(f.empnum), computedBefore ? QStringLiteral("THIRTEENTH") : QString());
        d().call(QStringLiteral("sp_Process13thMonth"), {kHalf});
        const QString beforeTheRun = thirteenth();
        QVERIFY(beforeTheRun != u"none");
        QCOMPARE(rolesMarked(f.empnum), QStringLiteral("THIRTEENTH"));

        if (companyRun)
            together(d(), [&] {
                d().call(QStringLiteral("sp_ProcessPayrollData_Initialize"), {kHalf, "", "", "0"});
                d().call(QStringLiteral("sp_ProcessPayrollData"), runArguments(d(), f.empnum));
                d().call(QStringLiteral("sp_ProcessPayrollData_Finalize"), {"S", kHalf});
            });
        else
            individualRun(d(), f.empnum);
        QVERIFY(!changed().contains(f.empnum));
        QCOMPARE(rolesMarked(f.empnum), figureChanges ? QStringLiteral("THIRTEENTH") : QString());
        d().call(QStringLiteral("sp_Process13thMonth"), {kHalf});
        QCOMPARE(thirteenth() != beforeTheRun, figureChanges);
        QCOMPARE(rolesMarked(f.empnum), QString());
    }

    // A figure computed apart from the run is marked where what it reads changed, and nowhere else:
    // a setting of the company profile marks the figures that read it (for those they are computed
    // for) and the half where the run reads it.
    void profileSettingMarksItsReaders_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("figuresMarked");
        QTest::addColumn<bool>("halfMarked");
        QTest::newRow("the retro's monthly amount") << "RetroMonthly" << "1200" << "RETRO_CBA" << false;
        QTest::newRow("the retro's end") << "RetroEnd" << "12/14/2026" << "RETRO_CBA" << false;
        QTest::newRow("the 13th month's start date") << "BonusFirstDate" << "02/01/2026" << "THIRTEENTH" << true;
        // The longevity and the retro of a monthly-paid nurse read the hours and stay as they were;
        // the 13th month reads the half's lines, which her run makes again.
        QTest::newRow("the hours of a day") << "DayHours" << "6" << "THIRTEENTH" << true;
    }
    void profileSettingMarksItsReaders()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, figuresMarked);
        QFETCH(bool, halfMarked);
        const auto noFigures = thirteenthMonthOfTheHalf();
        Fixture f = addEmployee();
        // His 13th month, his longevity pay and a CBA retro of 1,000.00 a month for December 1 to 15.
        exec(QStringLiteral("UPDATE tbcCompanySetup SET RetroStart = ?, RetroEnd = ?, RetroCount = '1', RetroAsWhole = 0, "
                            "RetroMonthly = 1000, RetroDaily = 0 WHERE Code = '01'"),
             {QDate(2026, 12, 1), QDate(2026, 12, 15)});
        const QString hours = text(QStringLiteral("SELECT DayHours FROM tbcCompanySetup WHERE Code = '01'"));
        const auto asItWas = qScopeGuard([this, hours, &f] {
            exec(QStringLiteral("UPDATE tbcCompanySetup SET RetroMonthly = 0, DayHours = ? WHERE Code = '01'"), {hours});
            // No retro of his for a later case to compute.
            exec(QStringLiteral("UPDATE tbcMaster SET PrevRate = 0, NextRate = 0, EffectivityDate = NULL WHERE Empnum = ?"),
                 {f.empnum});
            exec(QStringLiteral("DELETE FROM tbpDataYear WHERE Empnum = ?"), {f.empnum});
            exec(QStringLiteral("DELETE FROM tbpDataMonth WHERE Empnum = ? AND Source = 'T'"), {f.empnum});
            exec(QStringLiteral("DELETE FROM tbpRetroDetail WHERE Empnum = ?"), {f.empnum});
        });
        exec(QStringLiteral("UPDATE tbcMaster SET ComputeLongevity = 1, PrevRate = 30000, NextRate = 33000, EffectivityDate = ? "
                            "WHERE Empnum = ?"),
             {QDate(2026, 12, 1), f.empnum});
        // December 15's basic pay, accumulated: the span the retro pays.
        exec(QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Days, "
                            "Rate, Half, Source) VALUES (?, ?, ?, '001', 'NUR', 15000, 11, 30000, 'F', 'R')"),
             {f.empnum, QDate(2026, 12, 15), QDate(2026, 12, 15)});
        processedHalf();
        d().call(QStringLiteral("sp_Process13thMonth"), {kHalf});
        // As their commands run them: a save prices the figure of everyone they pay.
        longevityRunOfEveryone(d());
        retroRunOfEveryone(d());
        const auto computed = [&](const char *role) {
            return text(QStringLiteral("SELECT Empnum FROM tbpSpecialPayroll WHERE Empnum = ? AND Source = 'C' AND Code IN "
                                       "(SELECT Code FROM tbcPayCodeRole WHERE Role = ?)"),
                        {f.empnum, QString::fromLatin1(role)}) == f.empnum;
        };
        QVERIFY(computed("THIRTEENTH"));
        QVERIFY(computed("RETRO_CBA"));
        QCOMPARE(text(QStringLiteral("SELECT Empnum FROM tbpLongevityPay WHERE Empnum = ?"), {f.empnum}), f.empnum);
        exec(QStringLiteral("DELETE FROM tbhComputedPayStale"));
        processedHalf();

        saveProfile(d(), QString(), qPrintable(column), value);
        QCOMPARE(rolesMarked(f.empnum), figuresMarked);
        QCOMPARE(changed().contains(f.empnum), halfMarked);
        // The save says which figures must be computed again (for how many: settleAndWatchTheMarks).
        QStringList said;
        for (const db::Notice &n : told()) {
            for (const QString &role : {QStringLiteral("LONGEVITY"), QStringLiteral("RETRO_CBA"), QStringLiteral("THIRTEENTH")}) {
                const auto name = database::period::computedPayName(role);
                if (n.text.startsWith(QStringLiteral("WARNING! The %1 of December 31, 2026 had already been computed. This "
                                                     "change makes it out of date for ")
                                          .arg(name.what))
                    && n.text.endsWith(QStringLiteral(": compute it again (%1) before its reports or files are made.")
                                           .arg(name.menu)))
                    said << role;
            }
        }
        said.sort();
        QCOMPARE(said.join(u' '), figuresMarked);
    }

    // The 13th month counts the CBA retro pay among the other benefits, under their ceiling, where
    // its code is one of them: the retro computed again after the 13th month marks it where the
    // taxable part of the benefits over the ceiling changes with it, and leaves it where the 13th
    // month stays (the benefits under the ceiling, the retro's pay as it was, or its code none of
    // the other benefits).
    void retroComputedAfterTheThirteenthMonth_data()
    {
        QTest::addColumn<QString>("reportType");
        QTest::addColumn<QString>("retroMonthly");
        QTest::addColumn<QString>("otherBenefits"); // paid in June besides
        QTest::addColumn<QString>("figuresMarked");
        QTest::newRow("among the other benefits, another pay, over the ceiling") << "O" << "1200" << "88000" << "THIRTEENTH";
        QTest::newRow("among the other benefits, another pay, under the ceiling") << "O" << "1200" << "0" << "";
        QTest::newRow("among the other benefits, the same pay") << "O" << "1000" << "88000" << "";
        QTest::newRow("none of the other benefits, another pay") << "E" << "1200" << "88000" << "";
    }
    void retroComputedAfterTheThirteenthMonth()
    {
        QFETCH(QString, reportType);
        QFETCH(QString, retroMonthly);
        QFETCH(QString, otherBenefits);
        QFETCH(QString, figuresMarked);
        const auto noFigures = thirteenthMonthOfTheHalf();
        Fixture f = addEmployee();
        const QString cbaCode = text(QStringLiteral("SELECT MIN(Code) FROM tbcPayCodeRole WHERE Role = 'RETRO_CBA'"));
        const QString typeBefore = text(QStringLiteral("SELECT ReportType FROM tbpBuildPayroll WHERE Code = ?"), {cbaCode});
        // A CBA retro of 1,000.00 a month for December 1 to 15.
        exec(QStringLiteral("UPDATE tbcCompanySetup SET RetroStart = ?, RetroEnd = ?, RetroCount = '1', RetroAsWhole = 0, "
                            "RetroMonthly = 1000, RetroDaily = 0 WHERE Code = '01'"),
             {QDate(2026, 12, 1), QDate(2026, 12, 15)});
        exec(QStringLiteral("UPDATE tbpBuildPayroll SET ReportType = ? WHERE Code = ?"), {reportType, cbaCode});
        const auto asItWas = qScopeGuard([this, &f, cbaCode, typeBefore] {
            exec(QStringLiteral("UPDATE tbpBuildPayroll SET ReportType = ? WHERE Code = ?"), {typeBefore, cbaCode});
            exec(QStringLiteral("UPDATE tbcCompanySetup SET RetroMonthly = 0 WHERE Code = '01'"));
            exec(QStringLiteral("UPDATE tbcMaster SET PrevRate = 0, NextRate = 0, EffectivityDate = NULL WHERE Empnum = ?"),
                 {f.empnum});
            exec(QStringLiteral("DELETE FROM tbpDataYear WHERE Empnum = ?"), {f.empnum});
            exec(QStringLiteral("DELETE FROM tbpDataMonth WHERE Empnum = ? AND Source = 'T'"), {f.empnum});
            exec(QStringLiteral("DELETE FROM tbpRetroDetail WHERE Empnum = ?"), {f.empnum});
        });
        exec(QStringLiteral("UPDATE tbcMaster SET PrevRate = 30000, NextRate = 33000, EffectivityDate = ? WHERE Empnum = ?"),
             {QDate(2026, 12, 1), f.empnum});
        exec(QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Days, "
                            "Rate, Half, Source) VALUES (?, ?, ?, '001', 'NUR', 15000, 11, 30000, 'F', 'R')"),
             {f.empnum, QDate(2026, 12, 15), QDate(2026, 12, 15)});
        if (otherBenefits != u"0")
            exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, NetAmount, Source) VALUES "
                                "('929', ?, ?, ?, ?, 'M')"),
                 {QDate(2026, 6, 15), f.empnum, otherBenefits, otherBenefits});
        processedHalf();
        retroRun(d(), f);
        d().call(QStringLiteral("sp_Process13thMonth"), {kHalf});
        const auto retroPay = [&] {
            return text(QStringLiteral("SELECT CAST(Amount AS TEXT) FROM tbpSpecialPayroll WHERE Empnum = ? AND Code = ? AND "
                                       "Source = 'C'"),
                        {f.empnum, cbaCode});
        };
        const QString paidBefore = retroPay();
        QVERIFY(paidBefore != u"<none>");
        exec(QStringLiteral("UPDATE tbcCompanySetup SET RetroMonthly = ? WHERE Code = '01'"), {retroMonthly});
        exec(QStringLiteral("DELETE FROM tbhComputedPayStale"));
        processedHalf();

        retroRun(d(), f);
        QCOMPARE(retroPay() != paidBefore, retroMonthly != u"1000");
        QCOMPARE(rolesMarked(f.empnum), figuresMarked);
    }

    // A site option marks the figures that read it and the half where the run follows it: the
    // longevity's rules its pay alone; the hierarchy's switch the half (and the 13th month, which
    // reads the half's lines).
    void siteOptionMarksItsReaders_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("figuresMarked");
        QTest::addColumn<bool>("halfMarked");
        QTest::newRow("the longevity's rate per step") << "LONGEVITYRATE" << "0.06" << "LONGEVITY" << false;
        QTest::newRow("the longevity's years per step") << "LONGEVITYYEARS" << "4" << "LONGEVITY" << false;
        QTest::newRow("the negative net pay hierarchy") << "VIEWHIERARCHY" << "0" << "THIRTEENTH" << true;
    }
    void siteOptionMarksItsReaders()
    {
        QFETCH(QString, property);
        QFETCH(QString, value);
        QFETCH(QString, figuresMarked);
        QFETCH(bool, halfMarked);
        const auto noFigures = thirteenthMonthOfTheHalf();
        Fixture f = addEmployee();
        exec(QStringLiteral("UPDATE tbcMaster SET ComputeLongevity = 1 WHERE Empnum = ?"), {f.empnum});
        const QString before = text(QStringLiteral("SELECT Value FROM tbcPayrollSetup WHERE Property = ?"), {property});
        const auto asItWas = qScopeGuard([this, property, before] {
            exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = ? WHERE Property = ?"), {before, property});
        });
        processedHalf();
        d().call(QStringLiteral("sp_Process13thMonth"), {kHalf});
        longevityRun(d(), f);
        exec(QStringLiteral("DELETE FROM tbhComputedPayStale"));
        processedHalf();
        QVERIFY(before != value);

        d().call(QStringLiteral("options.setValue"), {value, property});
        QCOMPARE(rolesMarked(f.empnum), figuresMarked);
        QCOMPARE(changed().contains(f.empnum), halfMarked);
    }

    // The longevity run changes what the half pays, not the 13th month computed for it: its code
    // does not count toward the 13th month, so the accumulation does not refuse a 13th month
    // computed again the same.
    void longevityRunLeavesTheThirteenthMonth()
    {
        const auto noFigures = thirteenthMonthOfTheHalf();
        Fixture f = addEmployee();
        exec(QStringLiteral("UPDATE tbcMaster SET ComputeLongevity = 1 WHERE Empnum = ?"), {f.empnum});
        processedHalf();
        d().call(QStringLiteral("sp_Process13thMonth"), {kHalf});
        exec(QStringLiteral("DELETE FROM tbhComputedPayStale"));
        QVERIFY(!d().query(QStringLiteral("SELECT 1 FROM tbpBuildPayroll b JOIN tbcPayCodeRole r ON r.Code = b.Code WHERE "
                                          "r.Role = 'LONGEVITY' AND b.In13thMonth = '0'"))
                     .isEmpty());

        longevityRun(d(), f);
        QCOMPARE(text(QStringLiteral("SELECT Empnum FROM tbpLongevityPay WHERE Empnum = ?"), {f.empnum}), f.empnum);
        QCOMPARE(rolesMarked(f.empnum), QString());
        QCOMPARE(changed(), QStringList{f.empnum});
    }

    // Where the longevity's code counts toward the 13th month, the longevity run changes what the
    // 13th month reads once the half is run again: it marks it.
    void longevityRunCountedInTheThirteenthMonth()
    {
        const auto noFigures = thirteenthMonthOfTheHalf();
        Fixture f = addEmployee();
        exec(QStringLiteral("UPDATE tbcMaster SET ComputeLongevity = 1 WHERE Empnum = ?"), {f.empnum});
        const QString code = text(QStringLiteral("SELECT MIN(Code) FROM tbcPayCodeRole WHERE Role = 'LONGEVITY'"));
        const QString counted = text(QStringLiteral("SELECT In13thMonth FROM tbpBuildPayroll WHERE Code = ?"), {code});
        exec(QStringLiteral("UPDATE tbpBuildPayroll SET In13thMonth = '1' WHERE Code = ?"), {code});
        const auto asItWas = qScopeGuard([this, code, counted] {
            exec(QStringLiteral("UPDATE tbpBuildPayroll SET In13thMonth = ? WHERE Code = ?"), {counted, code});
        });
        processedHalf();
        d().call(QStringLiteral("sp_Process13thMonth"), {kHalf});
        exec(QStringLiteral("DELETE FROM tbhComputedPayStale"));

        longevityRun(d(), f);
        QCOMPARE(text(QStringLiteral("SELECT Empnum FROM tbpLongevityPay WHERE Empnum = ?"), {f.empnum}), f.empnum);
        QCOMPARE(rolesMarked(f.empnum), QStringLiteral("THIRTEENTH"));
    }

    // After the half is accumulated, a change still marks a figure of its period not yet posted, which
    // its files can still pay, and says so; the closed half stays as it is, without a word of its own.
    void unpostedFigureAfterTheAccumulation()
    {
        exec(QStringLiteral("DELETE FROM tbpLongevityPay WHERE PostedPeriodDate IS NULL"));
        Fixture f = addEmployee();
        exec(QStringLiteral("UPDATE tbcMaster SET ComputeLongevity = 1 WHERE Empnum = ?"), {f.empnum});
        processedHalf();
        exec(QStringLiteral("UPDATE tbcCompanySetup SET AccumulationStatus2 = 1 WHERE Code = '01'"));
        const auto open = qScopeGuard([this] {
            exec(QStringLiteral("UPDATE tbcCompanySetup SET AccumulationStatus2 = 0 WHERE Code = '01'"));
            exec(QStringLiteral("DELETE FROM tbpLongevityPay WHERE PostedPeriodDate IS NULL"));
            exec(QStringLiteral("DELETE FROM tbhComputedPayStale"));
        });
        longevityRun(d(), f);
        QCOMPARE(text(QStringLiteral("SELECT Empnum FROM tbpLongevityPay WHERE Empnum = ? AND PostedPeriodDate IS NULL"),
                      {f.empnum}),
                 f.empnum);
        exec(QStringLiteral("DELETE FROM tbhComputedPayStale"));

        writers().value(QStringLiteral("longevity step")).change(d(), f);
        QCOMPARE(rolesMarked(f.empnum), QStringLiteral("LONGEVITY"));
        QCOMPARE(flags(), QStringLiteral("111 111"));
        QCOMPARE(told().size(), 1);
        QCOMPARE(told().first().text,
                 QStringLiteral("WARNING! The longevity pay of December 31, 2026 had already been computed. This change makes "
                                "it out of date for 1 employee (# %1): compute it again (Reports > Longevity Report > "
                                "Process/Export Longevity) before its reports or files are made.")
                     .arg(f.empnum));
        QCOMPARE(told().first().title, QStringLiteral("Quorvel"));
        QVERIFY(changed().isEmpty());
    }

    // A step the longevity run made itself follows the service start it was made from. The start
    // corrected after the longevity pay was computed: the save says the longevity pay moves (its
    // step is no longer due) and marks it; the longevity run again
    // moves its own steps to the anniversaries of the start as it stands, each as the clerk left it
    // (one deactivated stays so), and pays what is due; the step the clerk saved himself stays
    // where he put it. Corrected back, the steps come back.
    void longevityStepFollowsTheServiceStart()
    {
        exec(QStringLiteral("DELETE FROM tbpLongevityPay WHERE PostedPeriodDate IS NULL"));
        exec(QStringLiteral("DELETE FROM tbhComputedPayStale"));
        noAdjustedLines();
        Fixture f = addEmployee();
        const auto noFigures = qScopeGuard([this] {
            exec(QStringLiteral("DELETE FROM tbpLongevityPay WHERE PostedPeriodDate IS NULL"));
            exec(QStringLiteral("DELETE FROM tbhComputedPayStale"));
        });
        exec(QStringLiteral("UPDATE tbcMaster SET ComputeLongevity = 1, LongevityDate = ? WHERE Empnum = ?"),
             {QDate(2016, 12, 10), f.empnum});
        processedHalf();
        // The Process/Export Longevity command: its employee as the run's list gives him.
        const auto longevity = [&] {
            together(d(), [&] {
                d().call(QStringLiteral("sp_ProcessLongevity_Initialize"), {kHalf});
                const Rowset list = d().call(QStringLiteral("sp_GetProcessEmployees"), {QString(), QString()});
                for (int i = 0; i < list.size(); ++i) {
                    if (list.text(i, QStringLiteral("EmpNum")) != f.empnum)
                        continue;
                    db::Values v;
                    for (const char *column : {"EmpNum", "LinkNum", "DateEmployed", "EmployeeStatusCode", "ReportGroupCode",
                                               "LongevityDate", "ComputeLongevity"})
                        v << list.text(i, QString::fromLatin1(column));
                    d().call(QStringLiteral("sp_ProcessLongevity"), v << kHalf);
                }
                d().call(QStringLiteral("sp_ProcessLongevity_Finalize"), {kHalf});
            });
        };
        const auto steps = [&] {
            const Rowset r = d().query(QStringLiteral("SELECT EffectivityDate, Active, AutoYears FROM tbpLongevityStep WHERE "
                                                      "Empnum = ? ORDER BY EffectivityDate"),
                                       {f.empnum},
                                       {col("Date", ColumnType::Date), col("Active", ColumnType::Integer),
                                        col("Years", ColumnType::Integer)});
            QStringList out;
            for (int i = 0; i < r.size(); ++i)
                out << QStringLiteral("%1 %2 %3")
                           .arg(r.date(i, 0).toString(Qt::ISODate), r.integer(i, 1) == 1 ? QStringLiteral("on") : QStringLiteral("off"))
                           .arg(r.integer(i, 2));
            return out.join(QStringLiteral(", "));
        };
        const auto pay = [&] {
            return text(QStringLiteral("SELECT Amount FROM tbpLongevityPay WHERE Empnum = ? AND PayrollDate = ?"), {f.empnum, kPeriod});
        };
        // The Employee File's save of his Longevity Start.
        const auto startOn = [&](const QDate &start) {
            together(d(), [&] {
                exec(QStringLiteral("UPDATE tbcMaster SET LongevityDate = ? WHERE Empnum = ?"), {start, f.empnum});
            });
        };

        longevity();
        QCOMPARE(steps(), QStringLiteral("2021-12-10 on 5, 2026-12-10 on 10"));
        // The clerk's own: the five years' step deactivated, a step saved on a date of his own.
        d().call(QStringLiteral("sp_SetActiveLongevityDate"), {f.empnum, "0", "12/10/2021", "0"});
        d().call(QStringLiteral("sp_SaveEmployeeLongevityStep"), {f.empnum, "06/01/2019", "1", "merit", "0"});
        longevity();
        QCOMPARE(steps(), QStringLiteral("2019-06-01 on 0, 2021-12-10 off 5, 2026-12-10 on 10"));
        QCOMPARE(pay().toDouble(), 3000.0);
        exec(QStringLiteral("DELETE FROM tbhComputedPayStale"));
        told().clear();

        // Counted from 01/10/2017, ten years fall due in 2027.
        startOn(QDate(2017, 1, 10));
        QCOMPARE(rolesMarked(f.empnum), QStringLiteral("LONGEVITY"));
        const QString warning = QStringLiteral("WARNING! The longevity pay of December 31, 2026 had already been computed. This "
                                               "change makes it out of date for 1 employee (# %1)")
                                    .arg(f.empnum);
        QVERIFY(std::any_of(told().cbegin(), told().cend(), [&](const db::Notice &n) { return n.text.startsWith(warning); }));

        longevity();
        QCOMPARE(steps(), QStringLiteral("2019-06-01 on 0, 2022-01-10 off 5, 2027-01-10 on 10"));
        QCOMPARE(pay().toDouble(), 1500.0);
        QCOMPARE(rolesMarked(f.empnum), QString());

        // The step of ten years saved by the clerk is his own: it stays when the start goes back.
        startOn(QDate(2016, 12, 10));
        longevity();
        QCOMPARE(steps(), QStringLiteral("2019-06-01 on 0, 2021-12-10 off 5, 2026-12-10 on 10"));
        QCOMPARE(pay().toDouble(), 3000.0);
        d().call(QStringLiteral("sp_SaveEmployeeLongevityStep"), {f.empnum, "12/10/2026", "1", "AUTO 10 YEARS", "30000"});
        startOn(QDate(2017, 1, 10));
        longevity();
        QCOMPARE(steps(), QStringLiteral("2019-06-01 on 0, 2022-01-10 off 5, 2026-12-10 on 0"));
        QCOMPARE(pay().toDouble(), 3000.0);
    }

    // A run forgets the employees it processes again: the individual run of one of two changed
    // employees leaves the other, the run of everyone leaves none.
    void runsProcessTheChangedAgain()
    {
        const Fixture a = addEmployee();
        const Fixture b = addEmployee();
        processedHalf();
        d().call(QStringLiteral("sp_SaveReceivables"), {a.empnum, kHalf, "600"});
        d().call(QStringLiteral("sp_SaveReceivables"), {b.empnum, kHalf, "700"});
        QCOMPARE(changed(), (QStringList{a.empnum, b.empnum}));
        {
            db::Transaction tx(d());
            d().call(QStringLiteral("sp_ProcessPayrollData_Initialize_Individual"), {kHalf, a.empnum});
            tx.commit();
        }
        QCOMPARE(changed(), QStringList{b.empnum});
        {
            db::Transaction tx(d());
            d().call(QStringLiteral("sp_ProcessPayrollData_Initialize"), {kHalf, "", "", "0"});
            d().call(QStringLiteral("sp_ProcessPayrollData_Finalize"), {"S", kHalf});
            tx.commit();
        }
        QVERIFY(changed().isEmpty());
    }

    // A row's image holds any text: a watched text column of data entry's row (read from the table's
    // own columns) written with the characters an image could be cut at, quotes or JSON's own, shifts
    // no other column. A row of 500.00 so written is a change of the processed half, never taken for
    // a row of nothing.
    void aWatchedTextHoldsAnyCharacter()
    {
        const database::RunInput &input = database::runInput(QStringLiteral("tbpWorkpay_Buffer"));
        const Rowset columns =
            d().isPostgres()
                ? d().query(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                           "current_schema() AND table_name = 'tbpworkpay_buffer' AND data_type = 'text'"),
                            {}, {col("Name")})
                : d().query(QStringLiteral("SELECT name FROM pragma_table_info('tbpWorkpay_Buffer') WHERE type = 'TEXT'"), {},
                            {col("Name")});
        QStringList texts;
        for (int i = 0; i < columns.size(); ++i)
            for (const QString &watched : input.watched())
                if (watched.compare(columns.text(i, 0), Qt::CaseInsensitive) == 0)
                    texts << watched;
        QVERIFY(texts.contains(QStringLiteral("DepartmentCode")));
        const Fixture f = addEmployee();
        QStringList failures;
        int written = 0;
        for (const QString &column : std::as_const(texts)) {
            for (const char *value : {"A|B", "|", "A||", "|~|0", "O'BRIEN", "\"}", "\\|", "~", "{\"A\":1}", "A,B;C\"|"}) {
                processedHalf();
                QString code = QStringLiteral("001");
                QString department = QStringLiteral("NUR");
                QString source = QStringLiteral("E");
                (column == u"Code" ? code : column == u"DepartmentCode" ? department : source) = QString::fromUtf8(value);
                try {
                    together(d(), [&] {
                        exec(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, Code, DepartmentCode, Source, "
                                            "Rate, Amount) VALUES (?, ?, ?, ?, ?, 0, 500)"),
                             {f.empnum, kPeriod, code, department, source});
                    });
                } catch (const db::DbError &) {
                    continue; // a value the table's own checks refuse
                }
                ++written;
                if (!changed().contains(f.empnum))
                    failures << column + QStringLiteral(" = ") + QString::fromUtf8(value);
                exec(QStringLiteral("DELETE FROM tbpWorkpay_Buffer WHERE Empnum = ? AND Amount = 500"), {f.empnum});
            }
        }
        processedHalf();
        QVERIFY(written > 10);
        QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("taken for no change: ") + failures.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(PayInputsTest)
#include "payinputs_dbtest.moc"
