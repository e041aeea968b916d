// The regular run end to end on a real database: the employee list, the per-employee procedure, the
// stored lines of the worked examples, the absorption of a negative net pay, re-runs, the users'
// adjustments, a run that is cancelled or fails leaving the database as it was, and the period
// actions of two workstations kept apart (the run killed or locked out: runmodes_dbtest).

#include "core/dates.h"
#include "adjustments/adjustmentmath.h"
#include "core/formats.h"
#include "core/timekeepingformulas.h"
#include "database/procedures/period_support.h"
#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "payroll_run/individualrun.h"
#include "payroll_run/negativehierarchy.h"
#include "payroll_run/payrollrunengine.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"
#include "platform/db/registry.h"
#include "platform/db/worktables.h"
#include "platform/reporting/reportdocument.h"
#include "remittance_files/clsdiskette.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/clerksession.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "support/testvalues.h"

#include <QtTest>

#include <QScopeGuard>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>

using core::Decimal;
using db::Rowset;

namespace {

// The tables a run writes, as text: what "the database as it was" means.
const char *const kRunTables[] = {"tbpDataMonth", "tbhStorePayment", "tbpPayrollAdjustment", "tbcCompanySetup",
                                  "tbhAuditLog"};

} // namespace

class PayrollRunTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    db::Db &d() { return m_db->db(); }
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }

    // The periods of `company` ('' on a site of one company) logged as accumulated.
    void markAccumulated(const QString &company, const QList<QDate> &periods)
    {
        for (const QDate &period : periods)
            exec(QStringLiteral("INSERT INTO tbhPayrollPeriod (CompanyCode, PeriodDate, Half, AccumulatedAt) VALUES (?, ?, 'F', "
                                "CURRENT_TIMESTAMP)"),
                 {company, period});
    }

    void setHalf(const QDate &half, bool first)
    {
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = ?, IsSameHalf = 0, "
                            "AnnualYear = ?, TaxCycle = 'S', GSISCycle = 'S', PagibigCycle = 'S', YearDays = 261, "
                            "DayHours = 8, IsPagComputed = 1, DataEntryStatus = 1, DataEntryStatus2 = 1, "
                            "DataProcessStatus = 0, DataProcessStatus2 = 0"),
             {QDate(half.year(), half.month(), 15), QDate(half.year(), half.month(), half.daysInMonth()), first ? 1 : 0,
              QDate(half.year(), half.month(), 15)});
        gCompanySetup->RefreshCompany();
    }

    void addEmployee(const QString &empnum, const char *last, const char *monthRate, const char *dayRate = "0",
                     const char *hourRate = "0", const char *minuteRate = "0")
    {
        exec(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, Middlename, SortName, EmployeeStatusCode, "
                            "MonthRate, DayRate, HourRate, MinuteRate, SalarySchemeCode, DateEmployed, ReportGroupCode, "
                            "DepartmentCode, TaxStatus, YearDays) VALUES (?, ?, 'ANA', 'BAUTISTA', ?, '1', ?, ?, ?, ?, 'M', "
                            "?, 'R', 'NUR', 'S', 0)"),
             {empnum, QString::fromLatin1(last), QString::fromLatin1(last) + QStringLiteral(", ANA"), dec(monthRate),
              dec(dayRate), dec(hourRate), dec(minuteRate), date(2015, 1, 5)});
    }

    // Runs the active half from the list to the commit, as the run dialog does after reading the
    // flags again (and, for an accumulated half, the clerk's Yes to taking it back).
    void runHalf(bool reapply = false)
    {
        gCompanySetup->RefreshCompany();
        PayrollRunEngine engine(RunSettings::fromSession(QString(), reapply));
        QVERIFY(engine.load() > 0);
        engine.begin();
        while (engine.step()) {
        }
        engine.finish();
    }

    // "code:amount" of the employee's active lines of a date, by code.
    QString lines(const QString &empnum, const QDate &on)
    {
        const Rowset r = d().query(QStringLiteral("SELECT Code, Amount FROM tbpDataMonth WHERE Empnum = ? AND PayrollDate = "
                                                  "? AND Active = 1 ORDER BY Code, DepartmentCode"),
                                   {empnum, on}, {db::col("Code"), db::col("Amount", db::ColumnType::Numeric)});
        QStringList parts;
        for (int i = 0; i < r.size(); ++i)
            parts << r.text(i, 0) + u':' + r.amount(i, 1).toString(2);
        return parts.join(u' ');
    }

    // Every column of every line that a re-run must give again.
    QString lineDetail()
    {
        const Rowset r = d().query(QStringLiteral("SELECT Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, "
                                                  "Adjustment, Days, Hours, Minutes, Rate, Half, Source FROM tbpDataMonth "
                                                  "ORDER BY Empnum, PayrollDate, Code, DepartmentCode"));
        QStringList out;
        for (int i = 0; i < r.size(); ++i) {
            QStringList v;
            for (int c = 0; c < r.columnCount(); ++c)
                v << r.text(i, c);
            out << v.join(u'|');
        }
        return out.join(u'\n');
    }

    QString snapshot()
    {
        QStringList out;
        for (const char *table : kRunTables) {
            const Rowset r = d().query(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3").arg(QLatin1String(table)));
            out << QLatin1String(table);
            for (int i = 0; i < r.size(); ++i) {
                QStringList v;
                for (int c = 0; c < r.columnCount(); ++c)
                    v << r.value(i, c).toString();
                out << v.join(u'|');
            }
        }
        return out.join(u'\n');
    }

    Decimal netPay(const QString &empnum, const QDate &on)
    {
        const Rowset r = d().call(QStringLiteral("sp_GetEmployeeNegativeNetPayByEmpnum"), {on, empnum});
        if (!r.isEmpty())
            return r.amount(0, 1);
        const Rowset all = d().query(QStringLiteral("SELECT NetPay FROM vwNetPay WHERE Empnum = ? AND PayrollDate = ?"),
                                     {empnum, on}, {db::col("NetPay", db::ColumnType::Numeric)});
        return all.isEmpty() ? Decimal() : all.amount(0, 0).rounded(2);
    }

    // A negative net pay absorbed by the canteen deduction: the nurse's half is run, the clerk enters
    // the canteen amount by hand, and the run again lowers it so that the net pay is the minimum.
    void absorbCanteen(const Decimal &canteen)
    {
        absorbByCanteen();
        runHalf();
        d().exec(QStringLiteral("sp_SavePayrollData"), {QStringLiteral("N001"), QStringLiteral("404"), canteen, date(2025, 3, 15),
                                                        QString(), QString(), QStringLiteral("AUTO"), QStringLiteral("CLERK")});
        runHalf();
    }

    // A minimum net pay of 1,000.00 reached by lowering the canteen deduction (404), which the run
    // does after its last employee.
    void absorbByCanteen()
    {
        exec(QStringLiteral("UPDATE tbpBuildPayroll SET Minimum = 1000 WHERE Code = '401'"));
        exec(QStringLiteral("DELETE FROM tbpNegativeNetpayHierarchy"));
        exec(QStringLiteral("INSERT INTO tbpNegativeNetpayHierarchy (Position, Code) VALUES (1, '404')"));
        exec(QStringLiteral("INSERT INTO tbcPayrollSetup (Property, Value) VALUES ('VIEWHIERARCHY', '1') ON CONFLICT (Property) "
                            "DO UPDATE SET Value = '1'"));
        gPayrollSetup->PayrollSetup();
    }

    // A clerk's line of the current period (2025-03-15) on the date given.
    void manualLine(const QString &empnum, const QDate &on, const char *code, const char *department, const char *amount)
    {
        exec(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, "
                            "Source) VALUES (?, ?, ?, ?, ?, ?, 'M')"),
             {empnum, on, date(2025, 3, 15), QString::fromLatin1(code), QString::fromLatin1(department), dec(amount)});
    }

    // The SYSTEM adjustments, "employee date code adjustment", in that order.
    QString systemAdjustments()
    {
        const Rowset r = d().query(QStringLiteral("SELECT Empnum, PayrollDate, Code, Adjustment FROM tbpPayrollAdjustment "
                                                  "WHERE EncodedBy = 'SYSTEM' ORDER BY Empnum, PayrollDate, Code"),
                                   {}, {db::col("Empnum"), db::col("PayrollDate", db::ColumnType::Date), db::col("Code"),
                                        db::col("Adjustment", db::ColumnType::Numeric)});
        QStringList out;
        for (int i = 0; i < r.size(); ++i)
            out << QStringLiteral("%1 %2 %3 %4").arg(r.text(i, 0), core::formatDate(r.date(i, 1)), r.text(i, 2),
                                                     r.amount(i, 3).toString(2));
        return out.join(QStringLiteral("; "));
    }

    // The canteen line ("code amount adjustment source") and the adjustment rows ("code adjustment
    // 0.00 encoder").
    QString canteenState()
    {
        const Rowset r = d().query(QStringLiteral("SELECT Code, Amount, Adjustment, Source FROM tbpDataMonth WHERE Code = "
                                                  "'404' UNION ALL SELECT Code, Adjustment, 0, EncodedBy FROM "
                                                  "tbpPayrollAdjustment ORDER BY 4"),
                                   {}, {db::col("Code"), db::col("Amount", db::ColumnType::Numeric),
                                        db::col("Adjustment", db::ColumnType::Numeric), db::col("Source")});
        QStringList out;
        for (int i = 0; i < r.size(); ++i)
            out << QStringLiteral("%1 %2 %3 %4").arg(r.text(i, 0), r.amount(i, 1).toString(2), r.amount(i, 2).toString(2),
                                                     r.text(i, 3));
        return out.join(QStringLiteral("; "));
    }

    // The canteen line holds exactly these values, compared by the database (a value reckoned in
    // floating point and stored a hair off does not match).
    bool canteenIsExactly(const Decimal &amount, const Decimal &adjustment)
    {
        return !d().query(QStringLiteral("SELECT 1 FROM tbpDataMonth WHERE Code = '404' AND Amount = ? AND Adjustment = ?"),
                          {amount, adjustment}, {db::col("x", db::ColumnType::Integer)})
                    .isEmpty();
    }

    Decimal holdLine(const QDate &on)
    {
        const Rowset r = d().query(QStringLiteral("SELECT Amount FROM tbpDataMonth WHERE Code = '990' AND PayrollDate = ?"),
                                   {on}, {db::col("Amount", db::ColumnType::Numeric)});
        return r.isEmpty() ? dec("-1") : r.amount(0, 0);
    }

    // The half accumulated as the menu does it (its two parts in one transaction, no bonus).
    void accumulateHalf(const QDate &half)
    {
        const db::Values args{core::formatDate(half), half.day() == 15 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                              QStringLiteral("0"), core::formatDate(half)};
        db::Transaction tx(d());
        d().exec(QStringLiteral("sp_Accumulation"), args);
        d().exec(QStringLiteral("sp_Accumulation_Part3"), args);
        tx.commit();
    }

    // The nurse's January to November of 2025 as the run left them, in the month table: basic pay,
    // the employee shares and 850.58 withheld each half.
    void addJanuaryToNovember()
    {
        for (QDate half = date(2025, 1, 15); half < date(2025, 12, 1);
             half = half.day() == 15 ? QDate(half.year(), half.month(), half.daysInMonth()) : half.addDays(15)) {
            for (const auto &[code, amount] : {std::pair{"001", "17500"}, std::pair{"301", "500"}, std::pair{"302", "437.50"},
                                               std::pair{"303", "100"}, std::pair{"304", "850.58"}})
                exec(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, "
                                    "Amount, Half, Source) VALUES ('N001', ?, ?, ?, 'NUR', ?, ?, 'R')"),
                     {half, half, QString::fromLatin1(code), dec(amount),
                      half.day() == 15 ? QStringLiteral("F") : QStringLiteral("S")});
        }
    }

    // N001's amount of an item in the annual adjustment window's New column for 2025: read calls 2 and
    // 3, summed as the window sums them.
    Decimal windowNewAmount(const char *field)
    {
        const Rowset computed = d().call(QStringLiteral("sp_GetEmployeeAnnualTaxData"),
                                         {2, QStringLiteral("N001"), QStringLiteral("12/31/2025")});
        const Rowset adjustment = d().call(QStringLiteral("sp_GetEmployeeAnnualTaxData"),
                                           {3, QStringLiteral("N001"), QStringLiteral("12/31/2025")});
        return adjustments::boxValue(adjustments::newAmountFromAdjustment(
            computed.amount(0, QString::fromLatin1(field)).toPlainText(),
            adjustment.amount(0, QString::fromLatin1(field)).toPlainText()));
    }

    // The nurse's year on the annual forms: January to November as the run left them, and December's
    // first half run and accumulated.
    void nurseYearToDecember15()
    {
        addJanuaryToNovember();
        exec(QStringLiteral("UPDATE tbcCompanySetup SET IsTaxDueActual = 1, Region = 'NCR'"));
        exec(QStringLiteral("UPDATE tbcMaster SET TIN = '123-456-789', EmploymentTypeCode = 'V' WHERE Empnum = 'N001'"));
        setHalf(date(2025, 12, 15), true);
        runHalf();
        accumulateHalf(date(2025, 12, 15));
    }

    // The nurse's annual tax adjustment as the window saves it: the tax due (item 8) and the Jan-Nov
    // withholding (item 9), the other items 0.00.
    void saveNurseAdjustment(const QString &taxDue, const QString &janNov)
    {
        const QString zero = QStringLiteral("0.00");
        d().exec(QStringLiteral("sp_SaveEmployeeAnnualTaxAdjustment"),
                 {QStringLiteral("N001"), QStringLiteral("12/31/2025"), zero, zero, zero, zero, zero, zero, taxDue, janNov,
                  zero, zero, zero});
    }

    // The fields of the one D1 record of the 2025 1604-C file.
    QStringList alphalistFileRecord()
    {
        clsDiskette(d()).GenerateAlphalistDisk(QStringLiteral("111-222-333"), QStringLiteral("2025"));
        const Rowset lines = d().query(QStringLiteral("SELECT LineText FROM tbcDiskTemp WHERE WorkKey = ? AND LineText LIKE"
                                                      " 'D1,%' ORDER BY LineNo"),
                                       {db::workKey()}, {db::col("LineText")});
        return lines.size() == 1 ? lines.text(0, 0).split(QLatin1Char(',')) : QStringList();
    }

    // The per-employee procedure called for one employee outside a run, as the individual run calls
    // it, with the arguments of its list.
    void processAlone(const QString &empnum)
    {
        const Rowset list = d().call(QStringLiteral("sp_GetProcessEmployees_Individual"), {gUserCode});
        for (int r = 0; r < list.size(); ++r)
            if (list.text(r, 4) == empnum)
                d().exec(QStringLiteral("sp_ProcessPayrollData"),
                         IndividualRunEngine::processArgumentsOf(list, r, RunSettings::fromSession(QString(), false)));
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        m_db = openClerkSession();
        setHalf(date(2025, 3, 15), true);
        // E1's nurse, with the rates as the employee file stores them.
        addEmployee(QStringLiteral("N001"), "CRUZ", "35000", "1609.20", "201.15", "3.35");
    }

    void cleanup()
    {
        gCompanySetup.release();
        gPayrollSetup.release();
        m_db.reset();
    }

    // E1, then E2 on the second half: stored lines, the half flagged processed by the commit.
    void nurseThroughTheRun()
    {
        runHalf();
        QCOMPARE(lines(QStringLiteral("N001"), date(2025, 3, 15)),
                 QStringLiteral("001:17500.00 301:500.00 302:437.50 303:100.00 304:850.58 305:375.00 351:1000.00 "
                                "352:437.50 353:100.00 354:15.00 355:750.00"));
        gCompanySetup->RefreshCompany();
        QVERIFY(gCompanySetup->Processed());
        const Rowset half = d().query(QStringLiteral("SELECT Half, PeriodDate, Source, Rate FROM tbpDataMonth WHERE Code = "
                                                     "'304'"),
                                      {}, {db::col("Half"), db::col("PeriodDate", db::ColumnType::Date), db::col("Source"),
                                           db::col("Rate", db::ColumnType::Numeric)});
        QCOMPARE(half.text(0, 0), QStringLiteral("F"));
        QCOMPARE(half.date(0, 1), date(2025, 3, 15));
        QCOMPARE(half.text(0, 2), QStringLiteral("R"));
        QCOMPARE(half.amount(0, 3), dec("16087.50"));

        setHalf(date(2025, 3, 31), false);
        runHalf();
        QCOMPARE(lines(QStringLiteral("N001"), date(2025, 3, 31)),
                 QStringLiteral("001:17500.00 301:500.00 302:437.50 303:100.00 304:850.58 305:375.00 351:1000.00 "
                                "352:437.50 353:100.00 354:15.00 355:750.00"));
        QCOMPARE(netPay(QStringLiteral("N001"), date(2025, 3, 31)), dec("15236.92"));
    }

    // January's first half of a daily-paid employee whose days are not yet entered: no pay, so no
    // contribution and no union dues, the mandatory Pag-IBIG amounts included, while the nurse beside
    // him pays hers; his second half, with days, takes the whole month's shares.
    void noContributionFromNoPay()
    {
        exec(QStringLiteral("UPDATE tbpBuildPayroll SET Maximum = 100 WHERE Code = '306'"));
        addEmployee(QStringLiteral("D001"), "DIAZ", "800", "800", "100", "1.67");
        exec(QStringLiteral("UPDATE tbcMaster SET SalarySchemeCode = 'D' WHERE Empnum = 'D001'"));
        exec(QStringLiteral("UPDATE tbcMaster SET ComputeUnion = 1"));
        setHalf(date(2026, 1, 15), true);
        exec(QStringLiteral("UPDATE tbcCompanySetup SET IsPagComputed = 0"));
        runHalf();
        QCOMPARE(lines(QStringLiteral("D001"), date(2026, 1, 15)), QString());
        QCOMPARE(netPay(QStringLiteral("D001"), date(2026, 1, 15)), Decimal());
        const QString nurse = lines(QStringLiteral("N001"), date(2026, 1, 15));
        QVERIFY2(nurse.contains(QStringLiteral("303:100.00")) && nurse.contains(QStringLiteral("306:50.00")), qPrintable(nurse));

        setHalf(date(2026, 1, 31), false);
        exec(QStringLiteral("UPDATE tbcCompanySetup SET IsPagComputed = 0"));
        exec(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, Code, DepartmentCode, AmountDay) VALUES "
                            "('D001', ?, '001', '', 11)"),
             {date(2026, 1, 31)});
        runHalf();
        QCOMPARE(lines(QStringLiteral("D001"), date(2026, 1, 31)),
                 QStringLiteral("001:8800.00 301:450.00 302:250.00 303:200.00 306:100.00 351:900.00 352:250.00 "
                                "353:200.00 354:10.00"));
    }

    // PERA from the service record comes from the row in force for the half paid: a rate change entered
    // ahead, whose row starts after the half, leaves the half with the row it closed. Time-keeping
    // prices the half's absences with the same row's allowances (its hazard pay too), so what it
    // deducts is what the run pays.
    void peraOfTheServiceRowInForce_data()
    {
        QTest::addColumn<QDate>("half");
        QTest::addColumn<QString>("pera");
        QTest::addColumn<QString>("monthly"); // PERA and hazard pay of time-keeping
        QTest::newRow("03/15: the closed row, the new one starts on the 20th") << date(2025, 3, 15) << "1000.00"
                                                                               << "2000.00 500.00";
        QTest::newRow("03/31: the row started on the 20th") << date(2025, 3, 31) << "750.00" << "1500.00 800.00";
        QTest::newRow("04/15: the open row") << date(2025, 4, 15) << "750.00" << "1500.00 800.00";
    }
    void peraOfTheServiceRowInForce()
    {
        QFETCH(QDate, half);
        QFETCH(QString, pera);
        QFETCH(QString, monthly);
        exec(QStringLiteral("UPDATE tbcMaster SET ComputePERA = 1 WHERE Empnum = 'N001'"));
        exec(QStringLiteral("INSERT INTO tbpServiceRecord (Empnum, DateStart, DateEnd, AnnualRate, PERA, HazardPay) VALUES "
                            "('N001', ?, ?, 420000, 2000, 500), ('N001', ?, NULL, 444000, 1500, 800)"),
             {date(2020, 1, 6), date(2025, 3, 19), date(2025, 3, 20)});
        setHalf(half, half.day() == 15);
        runHalf();
        const QString got = lines(QStringLiteral("N001"), half);
        QVERIFY2(got.contains(QStringLiteral("201:") + pera + u' '), qPrintable(got));
        const Rowset allowances = d().call(QStringLiteral("sp_GetAttendanceData"), {QStringLiteral("N001")});
        QCOMPARE(allowances.amount(0, "PERA").toString(2) + u' ' + allowances.amount(0, "HazardPay").toString(2), monthly);
    }

    // The PERA time-keeping lists, and prices a day without pay with, is the PERA the run pays: with
    // the switch off none, with it on the grant, else the service row's (never both).
    void peraTimeKeepingPricesIsWhatTheRunPays_data()
    {
        QTest::addColumn<int>("computePera");
        QTest::addColumn<QString>("grant");      // monthly PERA grant, "" for none
        QTest::addColumn<QString>("serviceRow"); // PERA of the service row in force, "" for no row
        QTest::addColumn<QString>("paid");       // monthly PERA listed and paid
        QTest::addColumn<QString>("day");        // what a day without pay of a 22-day month takes of it
        const QList<std::tuple<const char *, const char *, const char *, const char *, const char *>> sources{
            {"grant", "2000", "", "2000.00", "90.91"},
            {"service row only", "", "1500", "1500.00", "68.18"},
            {"grant and service row", "2000", "1500", "2000.00", "90.91"},
            {"none", "", "", "0.00", "0.00"},
        };
        for (const int on : {1, 0})
            for (const auto &[name, grant, row, paid, day] : sources)
                QTest::newRow(qPrintable(QStringLiteral("switch %1, %2").arg(on ? "on" : "off", name)))
                    << on << QString::fromLatin1(grant) << QString::fromLatin1(row)
                    << QString::fromLatin1(on ? paid : "0.00") << QString::fromLatin1(on ? day : "0.00");
    }
    void peraTimeKeepingPricesIsWhatTheRunPays()
    {
        QFETCH(int, computePera);
        QFETCH(QString, grant);
        QFETCH(QString, serviceRow);
        QFETCH(QString, paid);
        QFETCH(QString, day);
        exec(QStringLiteral("UPDATE tbcMaster SET ComputePERA = ? WHERE Empnum = 'N001'"), {computePera});
        if (!grant.isEmpty())
            exec(QStringLiteral("INSERT INTO tbpEmployeeAllowance (Empnum, AllowCode, Amount, IsPercent, Status) VALUES "
                                "('N001', '201', ?, 0, 1)"),
                 {dec(grant.toLatin1().constData())});
        if (!serviceRow.isEmpty())
            exec(QStringLiteral("INSERT INTO tbpServiceRecord (Empnum, DateStart, DateEnd, AnnualRate, PERA) VALUES "
                                "('N001', ?, NULL, 420000, ?)"),
                 {date(2020, 1, 6), dec(serviceRow.toLatin1().constData())});
        const Rowset listed = d().call(QStringLiteral("sp_GetAttendanceData"), {QStringLiteral("N001")});
        const Decimal pera = listed.isEmpty() ? Decimal() : listed.amount(0, "PERA");
        QCOMPARE(pera.toString(2), paid);

        runHalf();
        const Rowset line = d().query(QStringLiteral("SELECT SUM(Amount) FROM tbpDataMonth WHERE Empnum = 'N001' AND Code = "
                                                     "'201' AND PayrollDate = ? AND Active = 1"),
                                      {date(2025, 3, 15)}, {db::col("Amount", db::ColumnType::Numeric)});
        const Decimal monthPaid = line.amount(0, 0) + line.amount(0, 0); // the half pays one half of the month
        QCOMPARE(monthPaid.toString(2), paid);
        // A day without pay in a 22-day month, priced from what time-keeping lists.
        QCOMPARE(core::ComputeAllowanceAmount(22, dec("1"), dec("21"), {}, pera, {}, {}).rounded(2).toString(2), day);
    }

    // The finalise records the period's employees, lines, net pay and net pays below the minimum,
    // added exactly (the total is checked against the lines added here in decimals).
    void finaliseRecordsTheTotals()
    {
        exec(QStringLiteral("UPDATE tbpBuildPayroll SET Minimum = 1000 WHERE Code = '401'"));
        addEmployee(QStringLiteral("E002"), "SANTOS", "1500"); // below the minimum after the shares
        addEmployee(QStringLiteral("E003"), "LIM", "20000.03");
        const QDate on = date(2025, 3, 15);
        runHalf();
        const Rowset lines = d().query(QStringLiteral("SELECT m.Empnum, b.PayType, m.Amount FROM tbpDataMonth m JOIN "
                                                      "tbpBuildPayroll b ON b.Code = m.Code WHERE m.Active = 1 AND "
                                                      "m.PeriodDate = ?"),
                                       {on}, {db::col("Empnum"), db::col("PayType"), db::col("Amount", db::ColumnType::Numeric)});
        QHash<QString, Decimal> net;
        for (int i = 0; i < lines.size(); ++i) {
            Decimal &n = net[lines.text(i, 0)];
            if (lines.text(i, 1) == u"E")
                n += lines.amount(i, 2);
            else if (lines.text(i, 1) == u"D")
                n -= lines.amount(i, 2);
        }
        Decimal total;
        int below = 0;
        for (const Decimal &n : std::as_const(net)) {
            total += n;
            below += n < dec("1000") ? 1 : 0;
        }
        QCOMPARE(net.size(), 3);
        QCOMPARE(below, 1);
        const Rowset audit = d().query(QStringLiteral("SELECT Detail FROM tbhAuditLog WHERE Action = "
                                                      "'sp_ProcessPayrollData_Finalize'"),
                                       {}, {db::col("Detail")});
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.text(0, 0), QStringLiteral("employees 3, lines %1, net pay %2, negative net pays 1")
                                       .arg(lines.size())
                                       .arg(total.toString(2, true)));
    }

    // A second run of the same half gives the same lines, units, rates and departments.
    void reRunIsIdentical()
    {
        exec(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, Code, DepartmentCode, AmountDay) VALUES "
                            "('N001', ?, '002', '', 1)"),
             {date(2025, 3, 15)});
        runHalf();
        const QString first = lineDetail();
        QVERIFY(first.contains(QStringLiteral("|002|")));
        runHalf();
        QCOMPARE(lineDetail(), first);
    }

    // A clerk's manual entry after processing, of a code the run makes and of one it does not, stays
    // through a re-run: the run neither fails on the line's key nor pays the code twice, and the
    // rest of the pay is computed with the clerk's amount.
    void manualEntriesSurviveReRun()
    {
        runHalf();
        const QDate on = date(2025, 3, 15);
        const QString hand = QStringLiteral("AUTO");
        d().exec(QStringLiteral("sp_SavePayrollData"),
                 {QStringLiteral("N001"), QStringLiteral("001"), dec("18000"), on, QString(), QString(), hand, QStringLiteral("CLERK")});
        d().exec(QStringLiteral("sp_SavePayrollData"),
                 {QStringLiteral("N001"), QStringLiteral("405"), dec("250"), on, QString(), QString(), hand, QStringLiteral("CLERK")});
        runHalf();
        const QString after = lines(QStringLiteral("N001"), on);
        QVERIFY2(after.startsWith(QStringLiteral("001:18000.00 ")), qPrintable(after));
        QVERIFY2(after.contains(QStringLiteral(" 405:250.00")), qPrintable(after));
        const Rowset manual = d().query(QStringLiteral("SELECT Code, COUNT(*), MIN(Source) FROM tbpDataMonth WHERE Empnum = "
                                                       "'N001' AND Code IN ('001', '405') GROUP BY Code ORDER BY Code"),
                                        {}, {db::col("Code"), db::col("n", db::ColumnType::Integer), db::col("Source")});
        QCOMPARE(manual.size(), 2);
        for (int i = 0; i < manual.size(); ++i) {
            QCOMPARE(manual.integer(i, 1), qint64(1));
            QCOMPARE(manual.text(i, 2), QStringLiteral("M"));
        }
        // The tax follows the clerk's basic pay, as a run would with it.
        QCOMPARE(after, QStringLiteral("001:18000.00 301:500.00 302:437.50 303:100.00 304:925.58 305:375.00 351:1000.00 "
                                       "352:437.50 353:100.00 354:15.00 355:750.00 405:250.00"));
        const QString again = lineDetail();
        runHalf();
        QCOMPARE(lineDetail(), again);
    }

    // A manual deduction the absorption lowered gets its amount back when the half is run again, and
    // is lowered again with its adjustment row: a re-run neither loses the clerk's amount nor leaves
    // a reduction unrecorded.
    void absorbedManualLineRestoredOnReRun()
    {
        absorbCanteen(dec("16000"));
        const QDate on = date(2025, 3, 15);
        QCOMPARE(netPay(QStringLiteral("N001"), on), dec("1000"));
        const QString absorbed = canteenState();
        QCOMPARE(absorbed, QStringLiteral("404 14236.92 -1763.08 M; 404 -1763.08 0.00 SYSTEM"));
        runHalf();
        QCOMPARE(canteenState(), absorbed);
        QCOMPARE(netPay(QStringLiteral("N001"), on), dec("1000"));
    }

    // A report group's run absorbs the negative net pays of its own group only: another group's
    // employee below the minimum keeps his deduction whole until his group is run.
    void groupRunAbsorbsItsOwnGroupOnly()
    {
        exec(QStringLiteral("INSERT INTO tbcReportGroup (Code, Description) VALUES ('C', 'CASUALS') ON CONFLICT (Code) DO "
                            "NOTHING"));
        addEmployee(QStringLiteral("C001"), "SANTOS", "35000");
        exec(QStringLiteral("UPDATE tbcMaster SET ReportGroupCode = 'C' WHERE Empnum = 'C001'"));
        absorbCanteen(dec("16000"));
        const QDate on = date(2025, 3, 15);
        d().exec(QStringLiteral("sp_SavePayrollData"), {QStringLiteral("C001"), QStringLiteral("404"), dec("16000"), on,
                                                        QString(), QString(), QStringLiteral("AUTO"), QStringLiteral("CLERK")});
        const Decimal below = netPay(QStringLiteral("C001"), on);
        QVERIFY(below < dec("1000"));
        exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '0' WHERE Property = 'PROCESSONCE'"));
        gPayrollSetup->PayrollSetup();
        const auto runGroup = [&](const QString &group) {
            gCompanySetup->RefreshCompany();
            PayrollRunEngine engine(RunSettings::fromSession(group, false));
            QCOMPARE(engine.load(), 1);
            engine.begin();
            while (engine.step()) {
            }
            engine.finish();
        };
        const auto absorbed = [&] {
            const Rowset r = d().query(QStringLiteral("SELECT Empnum FROM tbpPayrollAdjustment WHERE EncodedBy = 'SYSTEM' "
                                                      "ORDER BY Empnum"),
                                       {}, {db::col("Empnum")});
            QStringList empnums;
            for (int i = 0; i < r.size(); ++i)
                empnums << r.text(i, 0);
            return empnums.join(u' ');
        };
        runGroup(QStringLiteral("R"));
        QCOMPARE(absorbed(), QStringLiteral("N001"));
        QCOMPARE(netPay(QStringLiteral("N001"), on), dec("1000"));
        QCOMPARE(netPay(QStringLiteral("C001"), on), below);
        runGroup(QStringLiteral("C"));
        QCOMPARE(absorbed(), QStringLiteral("C001 N001"));
        QCOMPARE(netPay(QStringLiteral("C001"), on), dec("1000"));
        QCOMPARE(netPay(QStringLiteral("N001"), on), dec("1000"));
    }

    // An employee processed alone gets his absorbed manual line back before his pay is computed: the held
    // salary's line follows the net pay of the clerk's amount, not of the lowered one. The amounts
    // are cents a floating-point reckoning gets wrong (14,500.21 - 263.29), stored exactly.
    void absorbedLineGivenBackBeforeARunOfOne()
    {
        const QDate on = date(2025, 3, 15);
        exec(QStringLiteral("INSERT INTO tbcHoldSalary (Empnum, PayrollDate, Status) VALUES ('N001', ?, 'H')"), {on});
        absorbCanteen(dec("14500.21"));
        QCOMPARE(canteenState(), QStringLiteral("404 14236.92 -263.29 M; 404 -263.29 0.00 SYSTEM"));
        QVERIFY(canteenIsExactly(dec("14236.92"), dec("-263.29")));
        QCOMPARE(holdLine(on), dec("1000"));

        processAlone(QStringLiteral("N001"));
        QCOMPARE(canteenState(), QStringLiteral("404 14500.21 0.00 M"));
        QVERIFY(canteenIsExactly(dec("14500.21"), Decimal()));
        QCOMPARE(netPay(QStringLiteral("N001"), on), dec("736.71"));
        QCOMPARE(holdLine(on), dec("736.71"));
    }

    // A clerk who sets the amount of an absorbed line anew, as a manual entry or in the adjustments
    // window, replaces the reduction: its adjustment rows go and the line's adjustment no longer
    // carries it, so a re-run neither adds the old reduction to the clerk's amount nor drops the line.
    void savedAmountReplacesTheAbsorption_data()
    {
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("reRun");
        QTest::newRow("manual entry") << true << "404 10000.00 0.00 M" << "404 10000.00 0.00 M";
        // The adjustments window sets the amount of the manual line, which stays a manual line.
        QTest::newRow("adjustments window") << false << "404 10000.00 0.00 M" << "404 10000.00 0.00 M";
    }
    void savedAmountReplacesTheAbsorption()
    {
        QFETCH(bool, manual);
        QFETCH(QString, saved);
        QFETCH(QString, reRun);
        absorbCanteen(dec("16000"));
        const QDate on = date(2025, 3, 15);
        db::Values args{QStringLiteral("N001"), QStringLiteral("404"), dec("10000"), on, QStringLiteral("NUR"), QString()};
        if (manual)
            args << QStringLiteral("AUTO") << QStringLiteral("CLERK");
        d().exec(QStringLiteral("sp_SavePayrollData"), args);
        QCOMPARE(canteenState(), saved);
        if (reRun.isEmpty())
            return;
        runHalf();
        QCOMPARE(canteenState(), reRun);
        QCOMPARE(netPay(QStringLiteral("N001"), on), dec("5236.92"));
    }

    // What the run reads of the tax year for an employee without a year-end adjustment, the lines of
    // the other-benefits bucket before the period, are the earned lines of the whole year's read so
    // narrowed: month copies of accumulated periods, manual year lines, the current period's lines
    // and cash lines included; for a few employees read by number and for many read at once.
    void narrowedEarnedYear()
    {
        // A site of one company keeps its periods under the company key ''.
        const QString company = QStringLiteral("");
        const QDate current = date(2025, 3, 15);
        struct Stored {
            const char *table, *empnum, *code, *amount, *source;
            QDate period;
        };
        const Stored stored[] = {
            {"tbpDataYear", "N001", "505", "1000", "R", date(2025, 1, 15)},
            {"tbpDataMonth", "N001", "505", "1000", "R", date(2025, 1, 15)},   // the copy of an accumulated period
            {"tbpDataYear", "N001", "001", "17500", "R", date(2025, 1, 15)},
            {"tbpDataMonth", "N001", "001", "17500", "R", date(2025, 1, 15)},
            {"tbpDataYear", "N001", "925", "300", "M", date(2025, 1, 31)},     // typed into the year data
            {"tbpDataMonth", "N001", "925", "250", "R", date(2025, 1, 31)},
            {"tbpDataMonth", "N001", "505", "700", "R", date(2025, 2, 15)},    // not accumulated
            {"tbpDataMonth_Cash", "N001", "928", "90", "M", date(2025, 2, 15)},
            {"tbpDataMonth", "E900", "930", "400", "R", date(2025, 2, 28)},
            {"tbpDataMonth", "E900", "001", "9000", "R", date(2025, 2, 28)},
            {"tbpDataMonth", "N001", "505", "500", "R", current},              // the current period
            {"tbpDataYear", "N001", "505", "200", "S", current},
        };
        for (const Stored &l : stored)
            exec(QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, PeriodDate, Code, Amount, Source) VALUES (?, ?, ?, ?, ?, "
                                "?)")
                     .arg(QLatin1String(l.table)),
                 {QString::fromLatin1(l.empnum), l.period, l.period, QString::fromLatin1(l.code), dec(l.amount),
                  QString::fromLatin1(l.source)});
        markAccumulated(company, {date(2025, 1, 15), date(2025, 1, 31)});

        const db::Signature signature{QStringLiteral("test"), {}, {}, QStringLiteral("test")};
        const QVariantList none;
        db::ProcedureContext c{d(), signature, none, {}};
        const payroll::CodeCatalogue codes = database::period::loadCodeCatalogue(c);
        const QSet<QDate> accumulated = database::period::accumulatedPeriods(c, company);
        const auto read = [&](const QStringList &empnums, const database::period::EarnedRead &narrowed, bool filter) {
            QStringList out;
            database::period::forEachEarnedYear(
                c, empnums, 2025, current, accumulated,
                [&](const QString &empnum, const QList<payroll::EarnedLine> &lines) {
                    for (const payroll::EarnedLine &l : lines)
                        if (!filter || (l.periodDate < current && codes.isBucket(l.code)))
                            out << QStringLiteral("%1 %2 %3 %4").arg(empnum, l.code, core::formatDate(l.periodDate),
                                                                     l.amount.toString(2));
                },
                narrowed);
            out.sort();
            return out.join(QStringLiteral("; "));
        };
        const QStringList few{QStringLiteral("E900"), QStringLiteral("N001")};
        const QString expected = read(few, {}, true);
        QCOMPARE(expected, QStringLiteral("E900 930 02/28/2025 400.00; N001 505 01/15/2025 1000.00; N001 505 02/15/2025 "
                                          "700.00; N001 925 01/31/2025 300.00; N001 928 02/15/2025 90.00"));
        const database::period::EarnedRead narrowed{current, codes.bucketCodes()};
        QCOMPARE(read(few, narrowed, false), expected);
        QStringList many = few;
        for (int i = 0; i < 300; ++i)
            many << QStringLiteral("F%1").arg(i, 3, 10, QLatin1Char('0'));
        QCOMPARE(read(many, narrowed, false), expected);
        QCOMPARE(read(many, {}, true), expected);
    }

    // The year's last period reads the year before it summed per code and part of the year (the
    // year-end adjustment's read): its sums are those of the same read line by line, whatever the year
    // tables also hold of the period itself and after it (its copies, lines typed into it, lines on
    // its dates, a later period), of another year, or of a line taken out; for a few employees read by
    // number and for many read at once.
    void summedYearBeforeThePeriod()
    {
        const QString company = QStringLiteral("");
        const QDate current = date(2025, 12, 15);
        struct Stored {
            const char *table, *empnum, *code, *amount, *source;
            QDate payroll, period;
            int active;
        };
        const Stored stored[] = {
            {"tbpDataYear", "N001", "001", "17500", "R", date(2025, 1, 15), date(2025, 1, 15), 1},
            {"tbpDataYear", "N001", "001", "17500", "R", date(2025, 11, 30), date(2025, 11, 30), 1},
            {"tbpDataYear", "N001", "001", "9999", "R", date(2025, 10, 15), date(2025, 10, 15), 0},   // taken out
            {"tbpDataYear", "N001", "505", "1000", "R", date(2024, 12, 31), date(2024, 12, 31), 1},   // the year before
            {"tbpDataYear", "N001", "925", "300", "M", date(2025, 12, 1), date(2025, 12, 1), 1},      // December, before
            {"tbpDataYear", "N001", "001", "18000", "R", current, current, 1},                        // the period's copy
            {"tbpDataMonth", "N001", "001", "18000", "R", current, current, 1},
            {"tbpDataYear", "N001", "925", "250", "M", current, current, 1},                          // typed into it
            {"tbpDataYear", "N001", "505", "400", "R", current, date(2025, 11, 15), 1},              // on its date
            {"tbpDataYear", "N001", "001", "18000", "R", date(2025, 12, 31), date(2025, 12, 31), 1}, // after it
            {"tbpDataYear_Cash", "N001", "928", "90", "R", date(2025, 6, 15), date(2025, 6, 15), 1},
            {"tbpDataYear_Cash", "N001", "928", "70", "M", date(2025, 12, 31), date(2025, 12, 31), 1},
            {"tbpDataYear", "E900", "930", "400", "R", date(2025, 2, 28), date(2025, 2, 28), 1},
            {"tbpDataYear", "E900", "930", "-400", "R", date(2025, 3, 15), date(2025, 3, 15), 1},    // sums to nothing
            {"tbpDataYear", "E900", "001", "9000", "R", date(2025, 12, 31), date(2025, 12, 31), 1},
        };
        for (const Stored &l : stored)
            exec(QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, PeriodDate, Code, Amount, Source, Active) VALUES (?, ?, "
                                "?, ?, ?, ?, ?)")
                     .arg(QLatin1String(l.table)),
                 {QString::fromLatin1(l.empnum), l.payroll, l.period, QString::fromLatin1(l.code), dec(l.amount),
                  QString::fromLatin1(l.source), l.active});
        markAccumulated(company, {date(2025, 1, 15), date(2025, 11, 30), date(2025, 12, 1), date(2025, 11, 15)});

        const db::Signature signature{QStringLiteral("test"), {}, {}, QStringLiteral("test")};
        const QVariantList none;
        db::ProcedureContext c{d(), signature, none, {}};
        const QSet<QDate> accumulated = database::period::accumulatedPeriods(c, company);
        // Each employee's earned sums per code and part of the year.
        const auto sums = [&](const QStringList &empnums, bool summed) {
            QMap<QString, Decimal> out;
            database::period::forEachEarnedYear(
                c, empnums, 2025, current, accumulated,
                [&](const QString &empnum, const QList<payroll::EarnedLine> &lines) {
                    for (const payroll::EarnedLine &l : lines)
                        out[QStringLiteral("%1 %2 %3").arg(empnum, l.code, l.periodDate.month() == 12 ? u"Dec" : u"Jan-Nov")] +=
                            l.amount;
                },
                {current, std::nullopt, summed});
            QStringList text;
            for (auto it = out.cbegin(); it != out.cend(); ++it)
                if (!it.value().isZero())
                    text << it.key() + u' ' + it.value().toString(2);
            return text.join(QStringLiteral("; "));
        };
        const QStringList few{QStringLiteral("E900"), QStringLiteral("N001")};
        const QString lineByLine = sums(few, false);
        QCOMPARE(lineByLine, QStringLiteral("N001 001 Jan-Nov 35000.00; N001 505 Jan-Nov 400.00; N001 925 Dec 300.00; "
                                            "N001 928 Jan-Nov 90.00"));
        QCOMPARE(sums(few, true), lineByLine);
        QStringList many = few;
        for (int i = 0; i < 300; ++i)
            many << QStringLiteral("F%1").arg(i, 3, 10, QLatin1Char('0'));
        QCOMPARE(sums(many, true), lineByLine);
        QCOMPARE(sums(many, false), lineByLine);
    }

    // December's second half after the first half was accumulated as the menu does it: the year-end
    // adjustment counts each line of the first half once, exactly as when the half had stayed in the
    // month table only (an accumulated half has its lines in both tables).
    void accumulatedHalfCountedOnce()
    {
        qint64 copied = 0;
        const auto decemberSecondHalf = [&](bool accumulateFirstHalf) -> QString {
            addJanuaryToNovember();
            setHalf(date(2025, 12, 15), true);
            runHalf();
            if (accumulateFirstHalf) {
                accumulateHalf(date(2025, 12, 15));
                copied = d().query(QStringLiteral("SELECT COUNT(*) FROM tbpDataYear WHERE PeriodDate = ?"),
                                   {date(2025, 12, 15)}, {db::col("n", db::ColumnType::Integer)})
                             .integer(0, 0);
            }
            setHalf(date(2025, 12, 31), false);
            runHalf();
            return lines(QStringLiteral("N001"), date(2025, 12, 31));
        };
        const QString monthOnly = decemberSecondHalf(false);
        cleanup();
        init();
        const QString accumulated = decemberSecondHalf(true);
        QVERIFY(copied > 0);
        QVERIFY(accumulated.contains(QStringLiteral("304:")));
        QCOMPARE(accumulated, monthOnly);
    }

    // The annual tax adjustment's New tax due (the table's tax on the new taxable income plus the
    // clerk's tax-due adjustment, as the window shows it) against what the year-end run of December's
    // second half withholds or refunds: the year then has withheld that tax due, a previous employer's
    // tax included; what the clerk typed into December's withholding, the refund or the withholding
    // as adjusted is no tax to withhold or refund, and moves none; the actual figures hold December's
    // withholding (its first half included) and the refund as the lines hold them. With the figures stored by the last
    // accumulation ("Fetch From Exported Data", December's first half accumulated), the processed
    // second half counts as the reports count it; its accumulation then stores the same figures.
    void yearEndWithholdsWhatTheAnnualAdjustmentShows_data()
    {
        QTest::addColumn<bool>("realTime");
        QTest::addColumn<QString>("taxableIncome");
        QTest::addColumn<QString>("taxDue");
        QTest::addColumn<QString>("previousWithheld");
        QTest::addColumn<QString>("december");
        QTest::addColumn<QString>("refund");
        QTest::addColumn<QString>("asAdjusted");
        QTest::newRow("taxable +1,000, tax due +200") << true << "1000" << "200" << "0" << "0" << "0" << "0";
        QTest::newRow("tax due -500") << true << "0" << "-500" << "0" << "0" << "0" << "0";
        QTest::newRow("tax due -19,000: a refund after December's first half withheld")
            << true << "0" << "-19000" << "0" << "0" << "0" << "0";
        QTest::newRow("previous employer withheld more than the year's tax")
            << true << "0" << "0" << "90000" << "0" << "0" << "0";
        QTest::newRow("previous employer's income and tax") << true << "20000" << "0" << "5000" << "0" << "0" << "0";
        QTest::newRow("December withholding +300") << true << "0" << "0" << "0" << "300" << "0" << "0";
        QTest::newRow("December withholding -100") << true << "0" << "0" << "0" << "-100" << "0" << "0";
        QTest::newRow("refund +150 of a refund year") << true << "0" << "-19000" << "0" << "0" << "150" << "0";
        QTest::newRow("refund +100 of a year that withholds") << true << "0" << "0" << "0" << "0" << "100" << "0";
        QTest::newRow("withheld as adjusted +250") << true << "0" << "0" << "0" << "0" << "0" << "250";
        QTest::newRow("withheld as adjusted -200 of a refund year")
            << true << "0" << "-19000" << "0" << "0" << "0" << "-200";
        QTest::newRow("December +300, refund +100, as adjusted +50")
            << true << "0" << "0" << "0" << "300" << "100" << "50";
        QTest::newRow("stored: taxable +1,000, tax due +5,000, December +300")
            << false << "1000" << "5000" << "0" << "300" << "0" << "0";
        QTest::newRow("stored: previous employer 100, refund +200, as adjusted -50")
            << false << "0" << "0" << "100" << "0" << "200" << "-50";
        QTest::newRow("stored: tax due -19,000") << false << "0" << "-19000" << "0" << "0" << "0" << "0";
    }

    void yearEndWithholdsWhatTheAnnualAdjustmentShows()
    {
        QFETCH(bool, realTime);
        QFETCH(QString, taxableIncome);
        QFETCH(QString, taxDue);
        QFETCH(QString, previousWithheld);
        QFETCH(QString, december);
        QFETCH(QString, refund);
        QFETCH(QString, asAdjusted);
        addJanuaryToNovember();
        exec(QStringLiteral("UPDATE tbcCompanySetup SET IsTaxDueActual = ?"), {realTime ? 1 : 0});
        setHalf(date(2025, 12, 15), true);
        runHalf();
        const QString zero = QStringLiteral("0.00");
        d().exec(QStringLiteral("sp_SaveEmployeeAnnualTaxAdjustment"),
                 {QStringLiteral("N001"), QStringLiteral("12/31/2025"), zero, zero, zero, taxableIncome, zero, zero, taxDue,
                  previousWithheld, december, refund, asAdjusted});
        if (!realTime)
            accumulateHalf(date(2025, 12, 15));
        setHalf(date(2025, 12, 31), false);
        runHalf();

        // The window's New tax due, and the actual figures.
        const auto shown = [&](const char *field) {
            if (QLatin1String(field) != QLatin1String("TaxDue"))
                return windowNewAmount(field);
            db::Values taxable{QStringLiteral("12/31/2025")};
            for (const char *item : {"Taxable13thMonth", "TaxableIncome", "HealthInsurance", "Exemption"})
                taxable << windowNewAmount(item).toString(2);
            const Rowset adjustment = d().call(QStringLiteral("sp_GetEmployeeAnnualTaxData"),
                                               {3, QStringLiteral("N001"), QStringLiteral("12/31/2025")});
            return d().call(QStringLiteral("annualtax.tableTaxDue"), taxable).amount(0, 0)
                   + (adjustment.isEmpty() ? Decimal() : adjustment.amount(0, QStringLiteral("TaxDue")));
        };
        const auto actual = [&](const char *field) {
            return d().call(QStringLiteral("sp_GetEmployeeAnnualTaxData"), {1, QStringLiteral("N001"), QStringLiteral("12/31/2025")})
                .amount(0, QString::fromLatin1(field));
        };
        const auto sum = [&](const char *code, const QDate &from) {
            const Rowset r = d().query(QStringLiteral("SELECT COALESCE(SUM(Amount), 0) FROM tbpDataMonth WHERE Empnum = "
                                                      "'N001' AND Code = ? AND PeriodDate >= ? AND Active = 1"),
                                       {QString::fromLatin1(code), from}, {db::col("v", db::ColumnType::Numeric)});
            return r.amount(0, 0);
        };
        const auto typed = [](const QString &amount) { return dec(amount.toLatin1().constData()); };
        const Decimal decemberWithheld = sum("304", date(2025, 12, 1));
        const Decimal withheldYear = sum("304", date(2025, 1, 1));
        const Decimal refunded = sum("104", date(2025, 1, 1));
        // The last period withholds or refunds, never both.
        QVERIFY(sum("304", date(2025, 12, 31)).isZero() || sum("104", date(2025, 12, 31)).isZero());
        const auto check = [&](const char *when) {
            // December's withholding and the refund as the lines hold them.
            QVERIFY2(actual("PaidForDec") == decemberWithheld, when);
            QVERIFY2(actual("Refund") == refunded, when);
            const Decimal withheld = withheldYear - refunded + typed(previousWithheld);
            if (refunded.isZero()) {
                QVERIFY2(decemberWithheld > Decimal(), when);
                QVERIFY2(withheld == shown("TaxDue"), when);
            } else {
                // A refund never gives back a previous employer's tax.
                QVERIFY2(refunded <= withheldYear, when);
                QVERIFY2(withheld >= shown("TaxDue"), when);
                if (typed(previousWithheld).isZero())
                    QVERIFY2(withheld == shown("TaxDue"), when);
            }
        };
        check("processed");
        if (realTime)
            return;
        accumulateHalf(date(2025, 12, 31));
        check("accumulated");
    }

    // The year's annual forms after the year end with a tax-due adjustment: the 2316, the alphalists
    // and the 1604-C file carry the tax due the window shows and the run settled, and what the year
    // then holds as withheld, to the centavo; withheld in full, the employee qualifies for substituted
    // filing in the file and the reports alike (the joint certificate lists the nurse).
    void annualFormsCarryTheSettledYear_data()
    {
        QTest::addColumn<QString>("taxDue");
        QTest::newRow("tax due +200") << "200";
        QTest::newRow("tax due -500") << "-500";
    }

    void annualFormsCarryTheSettledYear()
    {
        QFETCH(QString, taxDue);
        nurseYearToDecember15();
        saveNurseAdjustment(taxDue, QStringLiteral("0.00"));
        setHalf(date(2025, 12, 31), false);
        runHalf();
        accumulateHalf(date(2025, 12, 31));

        const Decimal due = windowNewAmount("TaxDue");
        const Decimal withheld = windowNewAmount("WithHeldAdjust");
        const Rowset w = d().query(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN Code = '304' THEN Amount ELSE 0 END)"
                                                  " - SUM(CASE WHEN Code = '104' THEN Amount ELSE 0 END), 0) FROM"
                                                  " tbpDataMonth WHERE Empnum = 'N001' AND Active = 1"),
                                   {}, {db::col("v", db::ColumnType::Numeric)});
        // The run withheld the tax due the window shows.
        QCOMPARE(w.amount(0, 0), due);
        QCOMPARE(withheld, due);

        QStringList values(30);
        values[14] = QStringLiteral("01/01/2025");
        values[15] = QStringLiteral("12/31/2025");
        reporting::ReportContext context;
        context.workKey = db::workKey();
        context.currentPayrollDate = date(2025, 12, 31);
        const auto rowOf = [&](const char *name) {
            const auto doc = reporting::ReportDocument::open(
                d(), QStringLiteral(PAYROLL_SOURCE_DIR "/reports/") + QString::fromLatin1(name), values, context);
            return doc->rows().size() == 1
                       ? QStringLiteral("%1 %2 %3")
                             .arg(doc->rows().amount(0, QStringLiteral("TaxDue")).toString(2),
                                  doc->rows().amount(0, QStringLiteral("WithheldTotal")).toString(2),
                                  doc->rows().text(0, QStringLiteral("SubstitutedFiling")))
                       : QStringLiteral("%1 rows").arg(doc->rows().size());
        };
        const QString expected = QStringLiteral("%1 %2 Y").arg(due.toString(2), withheld.toString(2));
        QCOMPARE(rowOf("W2FORM.RPT"), expected);
        QCOMPARE(rowOf("ALPHALIST.RPT"), expected);
        QCOMPARE(rowOf("ALPHALIST_BIR.RPT"), expected);
        QCOMPARE(rowOf("JOINTCERTIFICATE.RPT"), expected);

        // The 1604-C file's D1 record: the tax due, the withholding as adjusted and the substituted filing.
        const QStringList f = alphalistFileRecord();
        QVERIFY(!f.isEmpty());
        // The last 13 fields: TotalGross, NetTaxable, TaxDue, PrevWithheld, WithheldJanNov,
        // DecemberAdjustment, Refund, WithheldAdjusted, Nationality, EmploymentStatus, SeparationReason,
        // SubstitutedFiling, PeraCredit.
        const qsizetype n = f.size();
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(f.at(n - 11), f.at(n - 6), f.at(n - 2)), expected);
    }

    // The Jan-Nov withholding adjusted once the year's last half is accumulated: the 2316, the
    // alphalists, the joint certificate and the 1604-C file carry this employer's withholding as its
    // lines hold it (Jan-Nov, December and the refund), an amount added as the previous employer's,
    // and the two together as the total withheld as adjusted; an amount taken off corrects this
    // employer's Jan-Nov withholding, as the year end counts it, and none of them carries a negative
    // withholding.
    void annualFormsCarryTheAdjustedWithholding_data()
    {
        QTest::addColumn<QString>("janNov");
        QTest::newRow("Jan-Nov 1,500 less") << "-1500";
        QTest::newRow("a previous employer's 1,200") << "1200";
    }

    void annualFormsCarryTheAdjustedWithholding()
    {
        QFETCH(QString, janNov);
        nurseYearToDecember15();
        setHalf(date(2025, 12, 31), false);
        runHalf();
        accumulateHalf(date(2025, 12, 31));
        saveNurseAdjustment(QStringLiteral("0.00"), janNov);

        const Decimal previous = std::max(*Decimal::parse(janNov), Decimal());
        const Decimal correction = std::min(*Decimal::parse(janNov), Decimal());
        // This employer's figures as the year's lines hold them (the actual column).
        const Rowset lines = d().call(QStringLiteral("sp_GetEmployeeAnnualTaxData"),
                                      {1, QStringLiteral("N001"), QStringLiteral("12/31/2025")});
        const Decimal janNovWithheld = lines.amount(0, QStringLiteral("TaxJanNov"));
        const Decimal december = lines.amount(0, QStringLiteral("PaidForDec"));
        const Decimal refunded = lines.amount(0, QStringLiteral("Refund"));
        QVERIFY(december != Decimal());
        QCOMPARE(lines.amount(0, QStringLiteral("WithHeldAdjust")), janNovWithheld + december - refunded);
        const QString expected =
            QStringLiteral("%1 %2 %3 %4 %5")
                .arg((janNovWithheld + correction).toString(2), december.toString(2), refunded.toString(2),
                     previous.toString(2), (janNovWithheld + correction + december - refunded + previous).toString(2));
        QStringList values(30);
        values[14] = QStringLiteral("01/01/2025");
        values[15] = QStringLiteral("12/31/2025");
        reporting::ReportContext context;
        context.workKey = db::workKey();
        context.currentPayrollDate = date(2025, 12, 31);
        for (const char *name : {"W2FORM.RPT", "ALPHALIST.RPT", "ALPHALIST_BIR.RPT", "JOINTCERTIFICATE.RPT"}) {
            const auto doc = reporting::ReportDocument::open(
                d(), QStringLiteral(PAYROLL_SOURCE_DIR "/reports/") + QString::fromLatin1(name), values, context);
            // The joint certificate lists the substituted filers, who had no other employer that year
            // and whose tax due was withheld in full (a correction saved after the year end is not).
            if ((previous > Decimal() || correction < Decimal()) && QLatin1String(name) == QLatin1String("JOINTCERTIFICATE.RPT")) {
                QVERIFY2(doc && doc->rows().isEmpty(), name);
                continue;
            }
            QVERIFY2(doc && doc->rows().size() == 1, name);
            QStringList printed;
            for (const char *column : {"WithheldJanNov", "WithheldDec", "Refund", "PrevWithheld", "WithheldTotal"})
                printed << doc->rows().amount(0, QString::fromLatin1(column)).toString(2);
            QCOMPARE(printed.join(QLatin1Char(' ')), expected);
        }

        // The 1604-C file's D1 record: PrevWithheld, WithheldJanNov, DecemberAdjustment, Refund and
        // WithheldAdjusted are its 10th to 6th fields from the end.
        const QStringList f = alphalistFileRecord();
        QVERIFY(!f.isEmpty());
        const qsizetype n = f.size();
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5").arg(f.at(n - 9), f.at(n - 8), f.at(n - 7), f.at(n - 10), f.at(n - 6)),
                 expected);
    }

    // A downward correction of the taxable salaries, saved after the year's last payroll, is this
    // hospital's own figure on the annual forms and in the 1604-C file: its taxable basic is lowered,
    // no previous employer's pay appears and no field of the D1 record is negative; an upward one is
    // the previous employer's pay.
    void annualFormsCarryACorrectionAsThisHospitalsOwn_data()
    {
        QTest::addColumn<QString>("taxable");
        QTest::newRow("10,000 less") << "-10000";
        QTest::newRow("a previous employer's 10,000") << "10000";
    }

    void annualFormsCarryACorrectionAsThisHospitalsOwn()
    {
        QFETCH(QString, taxable);
        nurseYearToDecember15();
        setHalf(date(2025, 12, 31), false);
        runHalf();
        accumulateHalf(date(2025, 12, 31));
        const Decimal own = d().call(QStringLiteral("sp_GetEmployeeAnnualTaxData"),
                                     {2, QStringLiteral("N001"), QStringLiteral("12/31/2025")})
                                .amount(0, QStringLiteral("TaxableIncome"));
        const QString zero = QStringLiteral("0.00");
        d().exec(QStringLiteral("sp_SaveEmployeeAnnualTaxAdjustment"),
                 {QStringLiteral("N001"), QStringLiteral("12/31/2025"), zero, zero, zero, taxable, zero, zero, zero, zero,
                  zero, zero, zero});
        const Decimal typed = dec(taxable.toLatin1().constData());
        const Decimal expectedOwn = own + std::min(typed, Decimal());
        const Decimal expectedPrevious = std::max(typed, Decimal());
        QStringList values(30);
        values[14] = QStringLiteral("01/01/2025");
        values[15] = QStringLiteral("12/31/2025");
        reporting::ReportContext context;
        context.workKey = db::workKey();
        context.currentPayrollDate = date(2025, 12, 31);
        for (const char *name : {"W2FORM.RPT", "ALPHALIST.RPT", "ALPHALIST_BIR.RPT"}) {
            const auto doc = reporting::ReportDocument::open(
                d(), QStringLiteral(PAYROLL_SOURCE_DIR "/reports/") + QString::fromLatin1(name), values, context);
            QVERIFY2(doc && doc->rows().size() == 1, name);
            QCOMPARE(doc->rows().amount(0, QStringLiteral("TaxableBasic")), expectedOwn);
            QCOMPARE(doc->rows().amount(0, QStringLiteral("PrevTaxable")), expectedPrevious);
        }
        const QStringList f = alphalistFileRecord();
        QVERIFY(!f.isEmpty());
        for (const QString &field : f)
            QVERIFY2(!field.startsWith(QLatin1Char('-')), qPrintable(f.join(QLatin1Char(','))));
        QVERIFY(f.contains(expectedOwn.toString(2)));
        QCOMPARE(f.contains(QStringLiteral("10000.00")), expectedPrevious > Decimal());
    }

    // A loan whose last amortization falls in the half, accumulated, run again (the whole half, or the
    // one employee) and accumulated again: the loan is paid off once, by one collection of the half
    // with its deduction line, never closed without them and never counted twice.
    void reaccumulationKeepsTheLoansCollection_data()
    {
        QTest::addColumn<bool>("wholeHalf");
        QTest::newRow("the half run again") << true;
        QTest::newRow("the employee run again") << false;
    }

    void reaccumulationKeepsTheLoansCollection()
    {
        QFETCH(bool, wholeHalf);
        // The loan is collected in the second half (its pay scheme); the first half is accumulated.
        setHalf(date(2025, 3, 31), false);
        exec(QStringLiteral("UPDATE tbcCompanySetup SET AccumulationStatus = 1"));
        gCompanySetup->RefreshCompany();
        exec(QStringLiteral("INSERT INTO tbpEmployeeStore (SequenceNum, Empnum, Code, ClassType, AmountGranted, Amortization, "
                            "OpeningPaid, OpeningPayments, Status) VALUES (9001, 'N001', '601', 'L', 5000, 2500, 2500, 1, 1)"));
        const auto accumulate = [this] { accumulateHalf(date(2025, 3, 31)); };
        // "AmountPaid PaymentsMade Status | collections of the half | 601 lines of the month and the year"
        const auto loan = [this] {
            const Rowset e = d().query(QStringLiteral("SELECT AmountPaid, PaymentsMade, Status FROM tbpEmployeeStore WHERE "
                                                      "SequenceNum = 9001"),
                                       {}, {db::col("a", db::ColumnType::Numeric), db::col("n", db::ColumnType::Integer),
                                            db::col("s", db::ColumnType::Integer)});
            const Rowset p = d().query(QStringLiteral("SELECT Amount, Status FROM tbhStorePayment WHERE SequenceNum = 9001 "
                                                      "ORDER BY PayrollDate"),
                                       {}, {db::col("a", db::ColumnType::Numeric), db::col("s")});
            QStringList collections;
            for (int i = 0; i < p.size(); ++i)
                collections << p.amount(i, 0).toString(2) + p.text(i, 1);
            const Rowset y = d().query(QStringLiteral("SELECT Amount FROM tbpDataYear WHERE Code = '601'"), {},
                                       {db::col("a", db::ColumnType::Numeric)});
            QStringList year;
            for (int i = 0; i < y.size(); ++i)
                year << y.amount(i, 0).toString(2);
            return QStringLiteral("%1 %2 %3 | %4 | %5 | %6")
                .arg(e.amount(0, 0).toString(2))
                .arg(e.integer(0, 1))
                .arg(e.integer(0, 2))
                .arg(collections.join(u' '), lines(QStringLiteral("N001"), date(2025, 3, 31)).contains(u"601:2500.00")
                                                 ? QStringLiteral("601:2500.00")
                                                 : QStringLiteral("no line"),
                     year.join(u' '));
        };
        const QString paidOff = QStringLiteral("5000.00 2 0 | 2500.00A | 601:2500.00 | 2500.00");
        runHalf();
        QCOMPARE(loan(), QStringLiteral("0.00 0 1 | 2500.00P | 601:2500.00 | "));
        accumulate();
        QCOMPARE(loan(), paidOff);

        // Run again: the half's collection is taken back and the loan opened again, then collected again.
        if (wholeHalf) {
            runHalf();
        } else {
            processAlone(QStringLiteral("N001"));
            exec(QStringLiteral("UPDATE tbcCompanySetup SET DataProcessStatus2 = 1, AccumulationStatus2 = 0"));
        }
        QCOMPARE(loan(), QStringLiteral("2500.00 1 1 | 2500.00P | 601:2500.00 | 2500.00"));
        accumulate();
        QCOMPARE(loan(), paidOff);
        // A second accumulation of the same half changes nothing.
        accumulate();
        QCOMPARE(loan(), paidOff);
    }

    // A loan shown to a clerk before another clerk runs the half again (which takes its collection
    // back) or accumulates it (which posts the collection again): neither write names a writer of
    // its own, yet the save from what was shown is refused naming the clerk who ran or accumulated
    // the half, and when.
    void aLoanChangedByARunOrAnAccumulationNamesWhoDidIt()
    {
        exec(QStringLiteral("INSERT INTO password.tbPasswordMain (EmployeeID, Lastname, Firstname) VALUES ('RUNNER', "
                            "'REYES', 'MARIA'), ('CLOSER', 'SANTOS', 'BEA')"));
        setHalf(date(2025, 3, 31), false);
        exec(QStringLiteral("UPDATE tbcCompanySetup SET AccumulationStatus = 1"));
        gCompanySetup->RefreshCompany();
        exec(QStringLiteral("INSERT INTO tbpEmployeeStore (SequenceNum, Empnum, Code, ClassType, AmountGranted, Amortization, "
                            "OpeningPaid, OpeningPayments, Status, UserID) VALUES (9001, 'N001', '601', 'L', 5000, 2500, "
                            "2500, 1, 1, 'CLERK')"));
        runHalf();
        accumulateHalf(date(2025, 3, 31));
        const auto as = [this](const QString &clerk) {
            gUserCode = clerk;
            d().setContext({clerk, QString()});
        };
        const auto version = [this] {
            return d().query(QStringLiteral("SELECT RowVersion FROM tbpEmployeeStore WHERE SequenceNum = 9001"), {},
                             {db::col("v", db::ColumnType::Integer)})
                .integer(0, 0);
        };
        const struct {
            const char *clerk;
            const char *named;
            std::function<void()> write;
        } steps[] = {
            {"RUNNER", "RUNNER (REYES, MARIA)", [this] { runHalf(); }},
            {"CLOSER", "CLOSER (SANTOS, BEA)", [this] { accumulateHalf(date(2025, 3, 31)); }},
        };
        for (const auto &step : steps) {
            const qint64 shown = version();
            as(QString::fromLatin1(step.clerk));
            const QString from = core::formatInstant(QDateTime::currentDateTimeUtc());
            step.write();
            const QString to = core::formatInstant(QDateTime::currentDateTimeUtc());
            QVERIFY2(version() > shown, step.clerk);
            as(QStringLiteral("CLERK"));
            QString told;
            try {
                d().call(QStringLiteral("sp_ClaimSheetRow"), {"STOREENTRY", 9001, shown});
            } catch (const db::Refusal &r) {
                told = r.text();
            }
            QVERIFY2(told.contains(QStringLiteral("changed by %1 on %2").arg(QLatin1String(step.named), from))
                         || told.contains(QStringLiteral("changed by %1 on %2").arg(QLatin1String(step.named), to)),
                     qPrintable(told));
        }
    }

    // A loan of 1,000.00 in 3 payments of 333.33 (or its last payment still to come), run and
    // accumulated half after half: the last payment takes the whole balance, so the loan closes with
    // the number of payments and no centavo is left for another half.
    void lastPaymentTakesTheBalance_data()
    {
        QTest::addColumn<QString>("openingPaid");
        QTest::addColumn<int>("openingPayments");
        QTest::addColumn<QString>("collections");
        QTest::newRow("three payments") << "0" << 0 << "01/15 333.33; 01/31 333.33; 02/15 333.34";
        QTest::newRow("the last payment of an opening balance") << "666.66" << 2 << "01/15 333.34";
    }

    void lastPaymentTakesTheBalance()
    {
        QFETCH(QString, openingPaid);
        QFETCH(int, openingPayments);
        QFETCH(QString, collections);
        exec(QStringLiteral("INSERT INTO tbpEmployeeStore (SequenceNum, Empnum, Code, ClassType, DateStart, AmountGranted, "
                            "Payments, Amortization, OpeningPaid, OpeningPayments, AmountPaid, PaymentsMade, Status) VALUES "
                            "(9002, 'N001', '607', 'L', ?, 1000, 3, 333.33, ?, ?, ?, ?, 1)"),
             {date(2025, 1, 15), dec(openingPaid.toLatin1().constData()), openingPayments,
              dec(openingPaid.toLatin1().constData()), openingPayments});
        for (const QDate &half : {date(2025, 1, 15), date(2025, 1, 31), date(2025, 2, 15), date(2025, 2, 28)}) {
            const bool first = half.day() == 15;
            setHalf(half, first);
            exec(QStringLiteral("UPDATE tbcCompanySetup SET AccumulationStatus = ?, AccumulationStatus2 = 0"), {first ? 0 : 1});
            runHalf();
            accumulateHalf(half);
        }
        const Rowset p = d().query(QStringLiteral("SELECT PayrollDate, Amount FROM tbhStorePayment WHERE SequenceNum = 9002 "
                                                  "AND Status = 'A' ORDER BY PayrollDate"),
                                   {}, {db::col("d", db::ColumnType::Date), db::col("a", db::ColumnType::Numeric)});
        QStringList collected;
        for (int i = 0; i < p.size(); ++i)
            collected << p.date(i, 0).toString(QStringLiteral("MM/dd")) + u' ' + p.amount(i, 1).toString(2);
        QCOMPARE(collected.join(QStringLiteral("; ")), collections);
        const Rowset e = d().query(QStringLiteral("SELECT AmountPaid, PaymentsMade, Status FROM tbpEmployeeStore WHERE "
                                                  "SequenceNum = 9002"),
                                   {}, {db::col("a", db::ColumnType::Numeric), db::col("n", db::ColumnType::Integer),
                                        db::col("s", db::ColumnType::Integer)});
        QCOMPARE(e.amount(0, 0), dec("1000"));
        QCOMPARE(e.integer(0, 1), 3);
        QCOMPARE(e.integer(0, 2), 0);
        // The year's deduction lines are the collections.
        const Rowset y = d().query(QStringLiteral("SELECT COALESCE(SUM(Amount), 0) FROM tbpDataYear WHERE Code = '607'"), {},
                                   {db::col("a", db::ColumnType::Numeric)});
        QCOMPARE(y.amount(0, 0) + dec(openingPaid.toLatin1().constData()), dec("1000"));
    }

    // A report group's run (ProcessOnce 0) on a site of several companies runs the session's company
    // only: the other company's lines stay as its own run left them, and every line carries the
    // company of its employee.
    void groupRunKeepsToItsCompany()
    {
        exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'"));
        exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '0' WHERE Property = 'PROCESSONCE'"));
        exec(QStringLiteral("INSERT INTO tbcCompanySetup (Code, CompanyName, PayrollDate, PayrollDate2, IsFirstHalf) VALUES "
                            "('02', 'ANNEX', ?, ?, 1)"),
             {date(2025, 3, 15), date(2025, 3, 31)});
        addEmployee(QStringLiteral("A001"), "REYES", "20000");
        exec(QStringLiteral("UPDATE tbcMaster SET CompanyCode = CASE WHEN Empnum = 'A001' THEN '02' ELSE '01' END"));
        setHalf(date(2025, 3, 15), true);
        gPayrollSetup->PayrollSetup();
        const auto runGroupOf = [&](const QString &company) {
            gCompanyCode = company;
            d().setContext({QStringLiteral("CLERK"), company});
            gCompanySetup->RefreshCompany();
            PayrollRunEngine engine(RunSettings::fromSession(QStringLiteral("R"), false));
            QCOMPARE(engine.load(), 1);
            engine.begin();
            while (engine.step()) {
            }
            engine.finish();
        };
        runGroupOf(QStringLiteral("02"));
        const QString annex = lines(QStringLiteral("A001"), date(2025, 3, 15));
        QVERIFY(annex.contains(QStringLiteral("001:10000.00")));
        runGroupOf(QStringLiteral("01"));
        QCOMPARE(lines(QStringLiteral("A001"), date(2025, 3, 15)), annex);
        QVERIFY(lines(QStringLiteral("N001"), date(2025, 3, 15)).contains(QStringLiteral("001:17500.00")));
        const Rowset stamped = d().query(QStringLiteral("SELECT DISTINCT l.Empnum, l.CompanyCode FROM tbpDataMonth l ORDER BY 1"),
                                         {}, {db::col("Empnum"), db::col("CompanyCode")});
        QCOMPARE(stamped.size(), 2);
        QCOMPARE(stamped.text(0, 1), QStringLiteral("02"));
        QCOMPARE(stamped.text(1, 1), QStringLiteral("01"));
        gCompanyCode.clear();
    }

    // E11 through the run: a user's adjustment re-applied, or left out and kept for a later run that
    // re-applies it.
    void usersAdjustment()
    {
        runHalf();
        exec(QStringLiteral("INSERT INTO tbpPayrollAdjustment (Empnum, PayrollDate, Code, Adjustment, Active, EncodedBy) "
                            "VALUES ('N001', ?, '001', 500, 1, 'CLERK')"),
             {date(2025, 3, 15)});
        runHalf(true);
        QCOMPARE(lines(QStringLiteral("N001"), date(2025, 3, 15)),
                 QStringLiteral("001:18000.00 301:500.00 302:437.50 303:100.00 304:925.58 305:375.00 351:1000.00 "
                                "352:437.50 353:100.00 354:15.00 355:750.00"));
        runHalf(false);
        QVERIFY(lines(QStringLiteral("N001"), date(2025, 3, 15)).startsWith(QStringLiteral("001:17500.00 ")));
        const Rowset adj = d().query(QStringLiteral("SELECT Active FROM tbpPayrollAdjustment WHERE EncodedBy = 'CLERK'"), {},
                                     {db::col("Active", db::ColumnType::Integer)});
        QCOMPARE(adj.integer(0, 0), qint64(1));
        // Brought back by a later run that re-applies.
        runHalf(true);
        QVERIFY(lines(QStringLiteral("N001"), date(2025, 3, 15)).startsWith(QStringLiteral("001:18000.00 ")));
    }

    // An adjustment saved in View Processed Data is made in the processed data: the half stays
    // processed, nothing asks for a run that would lose it. The re-apply switch then means one thing
    // for every line: on, the clerk's adjustments stand, on the basic pay the run computes and on the
    // canteen line entered by hand alike; off, both go back to their own amounts; on again, both
    // come back.
    void anAdjustmentSavedStandsAndTheSwitchMeansOneThing()
    {
        runHalf();
        d().exec(QStringLiteral("sp_SavePayrollData"), {QStringLiteral("N001"), QStringLiteral("404"), QStringLiteral("320"),
                                                        date(2025, 3, 15), QString(), QString(), QStringLiteral("AUTO"),
                                                        QStringLiteral("CLERK")});
        runHalf();
        const auto save = [this](const char *code, const char *change, const char *amount) {
            db::Transaction tx(d());
            d().exec(QStringLiteral("sp_SaveAdjustment"),
                     {QStringLiteral("N001"), QString::fromLatin1(code), QString::fromLatin1(change), date(2025, 3, 15),
                      QStringLiteral("1")});
            d().exec(QStringLiteral("sp_SavePayrollData"), {QStringLiteral("N001"), QString::fromLatin1(code),
                                                            QString::fromLatin1(amount), date(2025, 3, 15),
                                                            QStringLiteral("NUR"), QString()});
            tx.commit();
        };
        save("001", "500", "18000");
        save("404", "-320", "0");
        const auto number = [this](const char *sql) {
            return d().query(QString::fromLatin1(sql), {}, {db::col("n", db::ColumnType::Numeric)}).amount(0, 0);
        };
        QCOMPARE(number("SELECT DataProcessStatus FROM tbcCompanySetup"), dec("1"));
        QCOMPARE(number("SELECT COUNT(*) FROM tbhPayrollStale"), dec("0"));
        const auto amounts = [this] {
            const QString all = lines(QStringLiteral("N001"), date(2025, 3, 15));
            QStringList picked;
            for (const QString &line : all.split(u' '))
                if (line.startsWith(QStringLiteral("001:")) || line.startsWith(QStringLiteral("404:")))
                    picked << line;
            return picked.join(u' ');
        };
        QCOMPARE(amounts(), QStringLiteral("001:18000.00 404:0.00"));
        runHalf(true);
        QCOMPARE(amounts(), QStringLiteral("001:18000.00 404:0.00"));
        runHalf(false);
        QCOMPARE(amounts(), QStringLiteral("001:17500.00 404:320.00"));
        QCOMPARE(number("SELECT Adjustment FROM tbpDataMonth WHERE Code = '404'"), dec("0"));
        runHalf(true);
        QCOMPARE(amounts(), QStringLiteral("001:18000.00 404:0.00"));
        QCOMPARE(number("SELECT Adjustment FROM tbpDataMonth WHERE Code = '404'"), dec("-320"));
        // A second run with the switch on gives the same lines.
        const QString once = lineDetail();
        runHalf(true);
        QCOMPARE(lineDetail(), once);
    }

    // E8: the absences of the second half leave the net pay below the minimum; the hierarchy takes
    // the canteen, then part of the cooperative loan; a second absorption changes nothing.
    void negativeNetPayAbsorbed()
    {
        exec(QStringLiteral("UPDATE tbpBuildPayroll SET Minimum = 1000 WHERE Code = '401'"));
        exec(QStringLiteral("UPDATE tbpBuildPayroll SET PayScheme = 'B' WHERE Code = '601'"));
        exec(QStringLiteral("DELETE FROM tbpNegativeNetpayHierarchy"));
        exec(QStringLiteral("INSERT INTO tbpNegativeNetpayHierarchy (Position, Code) VALUES (1, '404'), (2, '607'), (3, '601')"));
        exec(QStringLiteral("INSERT INTO tbcPayrollSetup (Property, Value) VALUES ('VIEWHIERARCHY', '1') ON CONFLICT (Property) "
                            "DO UPDATE SET Value = '1'"));
        gPayrollSetup->PayrollSetup();
        addEmployee(QStringLiteral("E008"), "REYES", "20000");
        runHalf();
        setHalf(date(2025, 3, 31), false);
        exec(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, Code, DepartmentCode, AmountDay) VALUES "
                            "('E008', ?, '002', '', 6)"),
             {date(2025, 3, 31)});
        const struct {
            const char *code;
            const char *cls;
            const char *granted;
            const char *amortization;
        } entries[] = {{"601", "L", "30000", "2500"}, {"607", "L", "20000", "2000"}, {"404", "D", "0", "1800"}};
        for (const auto &e : entries)
            exec(QStringLiteral("INSERT INTO tbpEmployeeStore (Empnum, Code, ClassType, AmountGranted, Amortization, Status) "
                                "VALUES ('E008', ?, ?, ?, ?, 1)"),
                 {QString::fromLatin1(e.code), QString::fromLatin1(e.cls), dec(e.granted), dec(e.amortization)});
        runHalf();
        QCOMPARE(lines(QStringLiteral("E008"), date(2025, 3, 31)),
                 QStringLiteral("001:10000.00 002:5517.24 301:225.00 302:250.00 303:100.00 351:450.00 352:250.00 "
                                "353:100.00 354:-5.00 404:0.00 601:2500.00 607:407.76"));
        QCOMPARE(netPay(QStringLiteral("E008"), date(2025, 3, 31)), dec("1000"));
        const Rowset system = d().query(QStringLiteral("SELECT Code, Adjustment FROM tbpPayrollAdjustment WHERE EncodedBy = "
                                                       "'SYSTEM' ORDER BY Code"),
                                        {}, {db::col("Code"), db::col("Adjustment", db::ColumnType::Numeric)});
        QCOMPARE(system.size(), 2);
        QCOMPARE(system.amount(0, 1), dec("-1800"));
        QCOMPARE(system.amount(1, 1), dec("-1592.24"));
        const Rowset paid = d().query(QStringLiteral("SELECT Code, Amount FROM tbhStorePayment WHERE PayrollDate = ? ORDER BY "
                                                     "Code"),
                                      {date(2025, 3, 31)}, {db::col("Code"), db::col("Amount", db::ColumnType::Numeric)});
        QCOMPARE(paid.size(), 3);
        QCOMPARE(paid.amount(0, 1), dec("0"));
        QCOMPARE(paid.amount(1, 1), dec("2500"));
        QCOMPARE(paid.amount(2, 1), dec("407.76"));
        // The employee is no longer listed; a second absorption changes nothing.
        QVERIFY(d().call(QStringLiteral("sp_GetEmployeeNegativeNetPayByEmpnum"), {date(2025, 3, 31), QStringLiteral("E008")})
                    .isEmpty());
        const QString before = snapshot();
        d().exec(QStringLiteral("sp_Payroll_AutoAdjustNegativeNetPay"), {QStringLiteral("E008"), QStringLiteral("03/31/2025")});
        QCOMPARE(snapshot(), before);
        // A re-run brings the same absorption back, not a second one.
        runHalf();
        QCOMPARE(lines(QStringLiteral("E008"), date(2025, 3, 31)),
                 QStringLiteral("001:10000.00 002:5517.24 301:225.00 302:250.00 303:100.00 351:450.00 352:250.00 "
                                "353:100.00 354:-5.00 404:0.00 601:2500.00 607:407.76"));
    }

    // An employee with lines on two dates of the period (a casual date besides the half's) is
    // absorbed date by date: the clerk's canteen line of the casual date leaves that date below the
    // minimum while his period as a whole is well above it.
    void absorptionTakesEachDateOfAnEmployeeByItself()
    {
        absorbByCanteen();
        addEmployee(QStringLiteral("E002"), "SANTOS", "20000");
        const QDate casual = date(2025, 3, 10);
        manualLine(QStringLiteral("N001"), casual, "404", "", "5000");
        manualLine(QStringLiteral("E002"), date(2025, 3, 15), "404", "", "16000");
        runHalf();
        QCOMPARE(systemAdjustments(), QStringLiteral("E002 03/15/2025 404 -7850.00; N001 03/10/2025 404 -5000.00"));
        QCOMPARE(lines(QStringLiteral("N001"), casual), QStringLiteral("404:0.00"));
        QCOMPARE(netPay(QStringLiteral("E002"), date(2025, 3, 15)), dec("1000"));
    }

    // The absorption after the finalise, in the same transaction, reads the lines as they stand then:
    // a line written after the finalise's sums, or lines the finalise saw and a rollback took back,
    // decide who is below the minimum.
    void absorptionSeesTheLinesAsTheyStandAfterTheFinalise_data()
    {
        QTest::addColumn<bool>("rolledBack");
        QTest::newRow("a line written after the sums") << false;
        QTest::newRow("lines taken back after the sums") << true;
    }

    void absorptionSeesTheLinesAsTheyStandAfterTheFinalise()
    {
        QFETCH(bool, rolledBack);
        absorbByCanteen();
        runHalf();
        const QDate on = date(2025, 3, 15);
        QCOMPARE(systemAdjustments(), QString());
        if (rolledBack)
            manualLine(QStringLiteral("N001"), on, "404", "", "16000");
        {
            db::Transaction tx(d());
            if (rolledBack) {
                db::Transaction taken(d());
                manualLine(QStringLiteral("N001"), on, "001", "EXTRA", "20000");
                d().exec(QStringLiteral("sp_ProcessPayrollData_Finalize"), {QStringLiteral("F"), core::formatDate(on)});
            } else {
                d().exec(QStringLiteral("sp_ProcessPayrollData_Finalize"), {QStringLiteral("F"), core::formatDate(on)});
                manualLine(QStringLiteral("N001"), on, "404", "", "16000");
            }
            d().exec(QStringLiteral("sp_Payroll_AutoAdjustNegativeNetPays"), {core::formatDate(on)});
            tx.commit();
        }
        QCOMPARE(systemAdjustments(), QStringLiteral("N001 03/15/2025 404 -1763.08"));
        QCOMPARE(netPay(QStringLiteral("N001"), on), dec("1000"));
    }

    // The negative net pay list: below the minimum only, decided in Decimal, within the user's scope.
    void negativeNetPayList()
    {
        exec(QStringLiteral("INSERT INTO tbpPayrollUserRights (UserID, DeptCode, ReportGroupCode, Status) VALUES ('CLERK', "
                            "'*', '*', '1')"));
        exec(QStringLiteral("UPDATE tbpBuildPayroll SET Minimum = 1000 WHERE Code = '401'"));
        addEmployee(QStringLiteral("E002"), "SANTOS", "20000");
        addEmployee(QStringLiteral("E003"), "LIM", "20000");
        const QDate on = date(2025, 3, 15);
        auto line = [&](const char *emp, const char *code, const char *amount) {
            exec(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, Amount, Source) VALUES (?, "
                                "?, ?, ?, ?, 'M')"),
                 {QString::fromLatin1(emp), on, on, QString::fromLatin1(code), dec(amount)});
        };
        line("E002", "001", "1000.10");
        line("E002", "405", "0.11"); // 999.99: below
        line("E003", "001", "1000.30");
        line("E003", "405", "0.30"); // 1,000.00: not below
        const Rowset list = d().call(QStringLiteral("sp_GetEmployeeNegativeNetPay"), {on, QString(), QStringLiteral("CLERK")});
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.text(0, 1), QStringLiteral("E002"));
        QCOMPARE(list.text(0, 2), QStringLiteral("SANTOS, ANA B."));
        QCOMPARE(list.amount(0, 7), dec("999.99"));
        QCOMPARE(list.text(0, 8), QString());
        // What the run's last message names: the half's employees below the minimum, with their net pay.
        const Rowset named = d().call(QStringLiteral("payroll.negativeNetPays"));
        QCOMPARE(named.size(), 1);
        QCOMPARE(named.text(0, 0), QStringLiteral("E002"));
        QCOMPARE(named.amount(0, 1), dec("999.99"));
        // Another user without a scope row sees nobody.
        QVERIFY(d().call(QStringLiteral("sp_GetEmployeeNegativeNetPay"), {on, QStringLiteral("R"), QStringLiteral("OTHER")})
                    .isEmpty());
    }

    // A cancel after some employees, or an error at one, leaves everything as before the run; the
    // next run starts and completes.
    void cancelAndErrorRollBack()
    {
        addEmployee(QStringLiteral("N002"), "DIAZ", "30000");
        addEmployee(QStringLiteral("N003"), "ESTRADA", "25000");
        runHalf();
        exec(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, Code, DepartmentCode, AmountDay) VALUES "
                            "('N002', ?, '002', '', 2)"),
             {date(2025, 3, 15)});
        const QString before = snapshot();
        {
            PayrollRunEngine engine(RunSettings::fromSession(QString(), false));
            QCOMPARE(engine.load(), 3);
            engine.begin();
            QVERIFY(engine.step());
            QVERIFY(engine.step());
            engine.abort();
        }
        QCOMPARE(snapshot(), before);

        const db::Registry::Entry original = *db::Registry::instance().find(QStringLiteral("sp_ProcessPayrollData"));
        db::Registry::instance().replaceProcedure(original.signature, [body = original.body](db::ProcedureContext &c) {
            if (c.text(0) == u"N003")
                throw db::DbError("the disk is full");
            return body(c);
        });
        try {
            PayrollRunEngine engine(RunSettings::fromSession(QString(), false));
            engine.load();
            engine.begin();
            while (engine.step()) {
            }
            QFAIL("the run went on past the error");
        } catch (const std::exception &) {
        }
        db::Registry::instance().replaceProcedure(original.signature, original.body);
        QCOMPARE(snapshot(), before);
        runHalf();
        QVERIFY(lines(QStringLiteral("N002"), date(2025, 3, 15)).contains(QStringLiteral("002:")));
    }

    // A figure the run cannot price (hours stored before their bound: 14 digits of them at 201.15 an
    // hour), one its call refuses (a month rate below 0 in the employee file), or a half whose sums
    // no amount holds (on SQLite they lost centavos, on PostgreSQL the column overflowed), stops the regular
    // and the individual run naming the employee and the code; nothing of the run is stored, and the
    // next run, the figure mended, completes.
    void figureTheRunCannotPriceNamesEmployeeAndCode_data()
    {
        QTest::addColumn<bool>("individual");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("named");
        QTest::newRow("hours, regular run") << false << "hours" << "Employee N002: code 002 cannot be priced: amount out of range";
        QTest::newRow("hours, individual run") << true << "hours" << "Employee N002: code 002 cannot be priced: amount out of range";
        QTest::newRow("month rate, regular run") << false << "rate" << "Employee # N002: Month Rate is negative: -30000";
        QTest::newRow("month rate, individual run") << true << "rate" << "Employee # N002: Month Rate is negative: -30000";
        // Lines each within an amount whose half is not (the largest amount and 1,400.00 more).
        QTest::newRow("gross pay, regular run") << false << "gross" << "Employee N002: the gross pay is too large: ";
        QTest::newRow("gross pay, individual run") << true << "gross" << "Employee N002: the gross pay is too large: ";
    }
    void figureTheRunCannotPriceNamesEmployeeAndCode()
    {
        QFETCH(bool, individual);
        QFETCH(QString, fault);
        QFETCH(QString, named);
        addEmployee(QStringLiteral("N002"), "DIAZ", "30000", "1379.31", "172.41", "2.87");
        runHalf();
        if (fault == u"hours")
            exec(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, Code, DepartmentCode, AmountHour) "
                                "VALUES ('N002', ?, '002', '', 99999999999999)"),
                 {date(2025, 3, 15)});
        else if (fault == u"gross") {
            for (const auto &[code, amount] : {std::pair{"201", "9,999,999,999.99"}, std::pair{"202", "1,400.00"}})
                d().exec(QStringLiteral("sp_SavePayrollData"),
                         {QStringLiteral("N002"), QString::fromLatin1(code), QString::fromLatin1(amount),
                          date(2025, 3, 15), QString(), QString(), QStringLiteral("AUTO"), QStringLiteral("CLERK")});
            // The largest amount comes back to the centavo from either database.
            QCOMPARE(d().query(QStringLiteral("SELECT Amount FROM tbpDataMonth WHERE Empnum = 'N002' AND Code = '201'"), {},
                               {db::col("Amount", db::ColumnType::Numeric)})
                         .amount(0, 0)
                         .toStorageText(),
                     QStringLiteral("9999999999.9900"));
        } else
            exec(QStringLiteral("UPDATE tbcMaster SET MonthRate = -30000 WHERE Empnum = 'N002'"));
        const QString before = snapshot();
        const auto engine = [individual]() -> std::unique_ptr<RunEngine> {
            if (!individual)
                return std::make_unique<PayrollRunEngine>(RunSettings::fromSession(QString(), false));
            const Rowset list = db::calls().call(QStringLiteral("sp_GetProcessEmployees_Individual"), {gUserCode});
            QList<int> rows;
            for (int r = 0; r < list.size(); ++r)
                rows << r;
            return std::make_unique<IndividualRunEngine>(RunSettings::fromSession(QString(), false), false, list, rows);
        };
        QString error;
        try {
            gCompanySetup->RefreshCompany();
            const std::unique_ptr<RunEngine> run = engine();
            QVERIFY(run->load() > 0);
            run->begin();
            while (run->step()) {
            }
            run->finish();
        } catch (const db::Refusal &refusal) {
            error = refusal.text();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        QVERIFY2(error.startsWith(named), qPrintable(error));
        if (fault == u"gross")
            QVERIFY2(error.contains(QStringLiteral(". The most it can hold is 9,999,999,999.99.")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("othing of the run was saved")), qPrintable(error));
        QCOMPARE(snapshot(), before);

        exec(QStringLiteral("DELETE FROM tbpWorkpay_Buffer WHERE Empnum = 'N002'"));
        exec(QStringLiteral("DELETE FROM tbpDataMonth WHERE Empnum = 'N002' AND Code IN ('201', '202')"));
        exec(QStringLiteral("UPDATE tbcMaster SET MonthRate = 30000 WHERE Empnum = 'N002'"));
        runHalf();
        QVERIFY(lines(QStringLiteral("N002"), date(2025, 3, 15)).startsWith(QStringLiteral("001:15000.00")));
    }

    // A run cut by the server going away (a restart) after its first employee: the clerk is told that
    // nothing was processed and to start the run again, and nothing of it was kept; the next run
    // starts and completes on a new connection.
    void aRunCutByTheServerKeepsNothing()
    {
        if (qgetenv("PAYROLL_TEST_BACKEND") != "pg")
            QSKIP("a SQLite file has no server to lose");
        addEmployee(QStringLiteral("N002"), "DIAZ", "30000");
        runHalf();
        const QString before = snapshot();
        const std::unique_ptr<db::Db> server = m_db->connect();
        const qint64 backend = d().query(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0).toLongLong();
        {
            PayrollRunEngine engine(RunSettings::fromSession(QString(), false));
            QCOMPARE(engine.load(), 2);
            engine.begin();
            QVERIFY(engine.step());
            server->query(QStringLiteral("SELECT pg_terminate_backend(CAST(? AS INTEGER))"), {backend});
            QTRY_VERIFY_WITH_TIMEOUT(server->query(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = "
                                                                  "CAST(? AS INTEGER)"),
                                                   {backend}, {db::col("n", db::ColumnType::Integer)})
                                             .integer(0, 0)
                                         == 0,
                                     30000);
            try {
                while (engine.step()) {
                }
                engine.finish();
                QFAIL("the run went on without its server");
            } catch (const std::exception &error) {
                FakeMessages messages;
                messages.expect(QStringLiteral("The connection to the database server was lost during the run; start "
                                               "the run again once the server answers. Nothing was processed."),
                                ui::vbOKOnly + ui::vbExclamation, QStringLiteral("Vantorin Program"));
                ShowRunError(error);
            }
        }
        QCOMPARE(snapshot(), before);
        runHalf();
        QVERIFY(!lines(QStringLiteral("N002"), date(2025, 3, 15)).isEmpty());
    }

    // The demo hospital's open half runs from the list to the commit: one employee is brought up to
    // the minimum net pay by the hierarchy, nobody is left below it, the half is processed.
    void demoHospitalFirstHalf()
    {
        m_db = std::make_unique<TestDatabase>(true);
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
        database::createDemoHospital(d(), 60, date(2026, 3, 10));
        gPayrollSetup->PayrollSetup();
        gCompanySetup->RefreshCompany();
        QVERIFY(gCompanySetup->DataEntered());
        runHalf();
        gCompanySetup->RefreshCompany();
        QVERIFY(gCompanySetup->Processed());
        const QDate on = date(2026, 3, 15);
        const Rowset absorbed = d().query(QStringLiteral("SELECT DISTINCT Empnum FROM tbpPayrollAdjustment WHERE EncodedBy "
                                                         "= 'SYSTEM' AND PayrollDate = ?"),
                                          {on}, {db::col("Empnum")});
        QCOMPARE(absorbed.size(), 1);
        QCOMPARE(netPay(absorbed.text(0, 0), on), dec("5000"));
        const Rowset paid = d().query(QStringLiteral("SELECT DISTINCT Empnum FROM tbpDataMonth WHERE PayrollDate = ?"), {on},
                                      {db::col("Empnum")});
        QVERIFY(paid.size() > 40);
        for (int i = 0; i < paid.size(); ++i)
            QVERIFY2(d().call(QStringLiteral("sp_GetEmployeeNegativeNetPayByEmpnum"), {on, paid.text(i, 0)}).isEmpty(),
                     qPrintable(paid.text(i, 0)));
    }

    // Receivables: the clerk's salary deductions of the date; at a site of variant 8 the posted
    // patient-account rows of the date that are active, and nothing else.
    void receivablesBySiteVariant_data()
    {
        QTest::addColumn<QString>("clientType");
        QTest::addColumn<QString>("receivables");
        QTest::newRow("salary deductions") << "2" << "320:650.00";
        QTest::newRow("patient accounts of variant 8") << "8" << "320:1200.50";
    }
    void receivablesBySiteVariant()
    {
        QFETCH(QString, clientType);
        QFETCH(QString, receivables);
        exec(QStringLiteral("INSERT INTO tbcPayrollSetup (Property, Value) VALUES ('CLIENTTYPE', ?) ON CONFLICT (Property) "
                            "DO UPDATE SET Value = ?"),
             {clientType, clientType});
        const QDate on = date(2025, 3, 15);
        exec(QStringLiteral("INSERT INTO tbhSalaryDeduction (EmpNum, RefNum, PayrollDate, AmountToDeduct) VALUES "
                            "('N001', 'SOA-1', ?, 400), ('N001', 'SOA-2', ?, 250), ('N001', 'SOA-3', ?, 999)"),
             {on, on, date(2025, 2, 28)});
        exec(QStringLiteral("INSERT INTO tbpSalaryDeductionPost (Empnum, AccountNum, PayrollDate, Amount, Status) VALUES "
                            "('N001', 'A1', ?, 1000.25, 1), ('N001', 'A2', ?, 200.25, 1), ('N001', 'A3', ?, 777, 0), "
                            "('N001', 'A4', ?, 333, 1)"),
             {on, on, on, date(2025, 2, 28)});
        runHalf();
        QVERIFY(lines(QStringLiteral("N001"), on).contains(receivables));
        QCOMPARE(lines(QStringLiteral("N001"), on).count(QStringLiteral(" 320:")), 1);
    }

    // A salary scheme that is no pay cycle is paid as monthly and leaves a diagnostic naming it.
    void unknownSalaryScheme()
    {
        exec(QStringLiteral("UPDATE tbcMaster SET SalarySchemeCode = 'Q' WHERE Empnum = 'N001'"));
        addEmployee(QStringLiteral("E002"), "SANTOS", "20000");
        runHalf();
        QVERIFY(lines(QStringLiteral("N001"), date(2025, 3, 15)).startsWith(QStringLiteral("001:17500.00 ")));
        const Rowset audit = d().query(QStringLiteral("SELECT KeyText, Detail FROM tbhAuditLog WHERE Action = "
                                                      "'sp_ProcessPayrollData' AND Detail LIKE '%salary scheme%'"),
                                       {}, {db::col("KeyText"), db::col("Detail")});
        QCOMPARE(audit.size(), 1);
        QVERIFY(audit.text(0, 0).startsWith(QStringLiteral("N001 ")));
        QVERIFY2(audit.text(0, 1).contains(QStringLiteral("'Q'")), qPrintable(audit.text(0, 1)));
    }

    // The hierarchy is saved whole or not at all.
    void hierarchySaveAllOrNothing()
    {
        auto stored = [&] {
            const Rowset r = d().call(QStringLiteral("sp_Payroll_GetNegativeNetpayHierarchy"));
            QStringList out;
            for (int i = 0; i < r.size(); ++i)
                out << r.text(i, 0) + u':' + r.text(i, 1);
            return out.join(u' ');
        };
        saveNegativeHierarchy({{"404", ""}, {"607", ""}, {"601", ""}});
        QCOMPARE(stored(), QStringLiteral("1:404 2:607 3:601"));
        // A failure at the third row (a code listed twice) leaves the order as it was.
        QVERIFY_THROWS_EXCEPTION(db::DbError, saveNegativeHierarchy({{"320", ""}, {"405", ""}, {"320", ""}}));
        QCOMPARE(stored(), QStringLiteral("1:404 2:607 3:601"));
    }

    // A run and the other period actions of the company never overlap: a run started during another
    // workstation's accumulation is refused at once, naming it, even while the accumulation holds
    // the period; while a run is in progress, another workstation's accumulation and data-entry save
    // are refused at once, naming the run, and nothing of them is stored. (SQLite lets one writer
    // in at a time anyway: there the second workstation cannot even begin.)
    void periodActionsExcludeEachOther()
    {
        // No wait for the company row: a command that waited for the other workstation instead of
        // being told would be refused as a short save's ("Another workstation is saving ..."), not
        // with the action that holds the period.
        const qint64 wait = database::period::setCompanyRowWaitMs(0);
        const auto restore = qScopeGuard([wait] { database::period::setCompanyRowWaitMs(wait); });
        std::unique_ptr<db::Db> other = m_db->connect();
        other->setContext({QStringLiteral("JDCRUZ"), QString()});
        {
            db::ActionLock accumulating(*other, QStringLiteral("ACCUMULATE"), QStringLiteral("Accumulation"));
            std::optional<db::Transaction> holding;
            if (d().isPostgres()) {
                holding.emplace(*other);
                other->lockCompanyRow(QStringLiteral("01"));
            }
            PayrollRunEngine engine(RunSettings::fromSession(QString(), false));
            engine.load();
            try {
                engine.begin();
                QFAIL("a run began during another workstation's accumulation");
            } catch (const db::Refusal &r) {
                QVERIFY2(r.text().startsWith(QStringLiteral("Accumulation is in progress by JDCRUZ since ")),
                         qPrintable(r.text()));
            }
            QVERIFY(!engine.running());

            // The individual run too, told at once, with nothing stored.
            const Rowset list = d().call(QStringLiteral("sp_GetProcessEmployees_Individual"), {gUserCode});
            QVERIFY(!list.isEmpty());
            IndividualRunEngine individual(RunSettings::fromSession(QString(), false), false, list, {0});
            try {
                individual.begin();
                QFAIL("an individual run began during another workstation's accumulation");
            } catch (const db::Refusal &r) {
                QVERIFY2(r.text().startsWith(QStringLiteral("Accumulation is in progress by JDCRUZ since ")),
                         qPrintable(r.text()));
            }
            QCOMPARE(other->query(QStringLiteral("SELECT COUNT(*) FROM tbhAuditLog WHERE Action = "
                                                 "'sp_ProcessPayrollData_Initialize_Individual'"),
                                  {}, {db::col("n", db::ColumnType::Integer)})
                         .integer(0, 0),
                     0);

            // The same clerk's other program on this workstation holds its locks apart from this one:
            // its accumulation refuses this program's run as another clerk's would.
            std::unique_ptr<db::Db> third = m_db->connect();
            QCOMPARE(third->execute(QStringLiteral("UPDATE tbcActionLock SET HeldBy = ?, ProcessId = ? WHERE LockName = "
                                                   "'ACCUMULATE'"),
                                    db::Values{core::codeKey(gUserCode), static_cast<qint64>(::getppid())}),
                     1);
            PayrollRunEngine again(RunSettings::fromSession(QString(), false));
            again.load();
            try {
                again.begin();
                QFAIL("a run began during the same clerk's accumulation in another program");
            } catch (const db::Refusal &r) {
                QVERIFY2(r.text().startsWith(QStringLiteral("Accumulation is in progress by %1 since ")
                                                 .arg(core::codeKey(gUserCode))),
                         qPrintable(r.text()));
            }
        }
        if (!d().isPostgres())
            return;

        PayrollRunEngine engine(RunSettings::fromSession(QString(), false));
        engine.load();
        engine.begin();
        QVERIFY(engine.step());
        const auto refusedDuringTheRun = [&](const QString &name, const db::Values &args) {
            try {
                other->exec(name, args);
                QFAIL(qPrintable(name + QStringLiteral(" ran during another workstation's run")));
            } catch (const db::Refusal &r) {
                QVERIFY2(r.text().startsWith(QStringLiteral("Payroll run is in progress by CLERK since ")),
                         qPrintable(r.text()));
            }
        };
        refusedDuringTheRun(QStringLiteral("sp_Accumulation"),
                            {QStringLiteral("03/15/2025"), QStringLiteral("TRUE"), QStringLiteral("0"), QString()});
        refusedDuringTheRun(QStringLiteral("sp_CheckDataEntrySave"),
                            {QStringLiteral("N001"), QStringLiteral("03/15/2025"), QString()});
        while (engine.step()) {
        }
        engine.finish();
        QCOMPARE(other->query(QStringLiteral("SELECT COUNT(*) FROM tbpDataYear"), {}, {db::col("n", db::ColumnType::Integer)})
                     .integer(0, 0),
                 0);
        gCompanySetup->RefreshCompany();
        QVERIFY(gCompanySetup->Processed());
        QVERIFY(!gCompanySetup->Accumulated());
    }

    // The run asks before it takes back an accumulated half, from the flags it read then; a half
    // accumulated by another workstation between that question (none: the half was not accumulated)
    // and the run's start is refused with nothing changed. Asked and answered Yes, the run goes on.
    void runRefusesAHalfAccumulatedSinceTheQuestion()
    {
        runHalf();
        exec(QStringLiteral("UPDATE tbcCompanySetup SET AccumulationStatus = 0"));
        gCompanySetup->RefreshCompany();
        PayrollRunEngine engine(RunSettings::fromSession(QString(), false)); // no question: not accumulated
        QVERIFY(!engine.settings().accumulatedSeen);
        QVERIFY(engine.load() > 0);
        // Another workstation accumulates the half meanwhile.
        std::unique_ptr<db::Db> other = m_db->connect();
        other->setContext({QStringLiteral("JDCRUZ"), QString()});
        {
            db::Transaction tx(*other);
            other->call(QStringLiteral("sp_Accumulation"), {QStringLiteral("03/15/2025"), QStringLiteral("TRUE"),
                                                             QStringLiteral("0"), QString()});
            tx.commit();
        }
        const QString accumulatedAt = core::formatInstant(
            other->query(QStringLiteral("SELECT AccumulatedAt FROM tbhPayrollPeriod WHERE PeriodDate = ?"), {date(2025, 3, 15)},
                         {db::col("At", db::ColumnType::Timestamp)})
                .value(0, 0)
                .toDateTime());
        QVERIFY(!accumulatedAt.isEmpty());
        const QString before = snapshot();
        try {
            engine.begin();
            QFAIL("the run took back a half accumulated since the clerk was asked");
        } catch (const db::Refusal &r) {
            QCOMPARE(r.text(), QStringLiteral("Data for 03/15/2025 was accumulated on another workstation by JDCRUZ on %1 "
                                              "after this run was started. Nothing was processed: start the run again to "
                                              "be asked whether to process the half again.")
                                   .arg(accumulatedAt));
        }
        QVERIFY(!engine.running());
        QCOMPARE(snapshot(), before);

        // Asked again, the clerk agrees: the run takes the half back.
        gCompanySetup->RefreshCompany();
        QVERIFY(gCompanySetup->Accumulated());
        runHalf();
        gCompanySetup->RefreshCompany();
        QVERIFY(gCompanySetup->Processed());
        QVERIFY(!gCompanySetup->Accumulated());
    }
};

QTEST_MAIN(PayrollRunTest)
#include "payrollrun_dbtest.moc"
