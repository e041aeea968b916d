// A payroll year of a small demo hospital, run half after half as the menu commands run it (data
// entered, regular run, accumulation, next half; the 13th month in December's first half, the year
// end after December's second half), on a single-company site and on a site of two companies. In
// the year: a step increment, a resignation, loans that get paid off. Every check is computed here
// from the stored lines, never from the program's own totals:
//   - the year's withholding of every employee employed all year at one rate equals the annual tax
//     of the annual table on the year's taxable pay, net of the employee shares and of the exempt
//     part of the 13th month and other benefits;
//   - no withholding of a half exceeds that half's taxable pay;
//   - the payroll register's data of each half equals the half's lines;
//   - a loan's collections never pass what was granted, and stop when it is paid;
//   - on the site of two companies no line, period or register of one company holds the other's
//     employee.

#include "core/dates.h"
#include "core/decimal.h"
#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "payroll_run/payrollhalf.h"
#include "platform/db/calls.h"
#include "platform/db/db.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/testdatabase.h"

#include <QElapsedTimer>
#include <QtTest>

#include <map>
#include <memory>

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Rowset;

namespace {

const int kYear = 2026;
const int kEmployees = 30;

// A site's step increment and resignation.
const QDate kStepHalf(kYear, 6, 15);     // the new rate from this half on
const QDate kResigned(kYear, 8, 10);     // the final pay is the half of August 15
const QDate kFinalPayHalf(kYear, 8, 15);

QString money(const Decimal &d)
{
    return d.toString(2, true);
}

// The failures of a check, kept whole so that one run of the test shows every one of them.
struct Findings {
    QStringList lines;
    void add(const QString &line) { lines << line; }
    QByteArray text(const QString &what) const
    {
        QStringList shown = lines.mid(0, 12);
        if (lines.size() > shown.size())
            shown << QStringLiteral("... and %1 more").arg(lines.size() - shown.size());
        return (what + QStringLiteral(": %1 failures\n  ").arg(lines.size()) + shown.join(QStringLiteral("\n  "))).toUtf8();
    }
};

} // namespace

class PayrollYearDbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    db::Db &d() { return m_db->db(); }

    Rowset query(const QString &sql, const db::Values &values, const QList<db::Column> &columns)
    {
        return d().query(sql, values, columns);
    }
    qint64 count(const QString &sql, const db::Values &values = {})
    {
        return query(sql, values, {col("n", ColumnType::Integer)}).integer(0, 0);
    }
    QString roleCode(const char *role)
    {
        const Rowset r = query(QStringLiteral("SELECT MIN(Code) FROM tbcPayCodeRole WHERE Role = ?"),
                               {QString::fromLatin1(role)}, {col("Code")});
        return r.isEmpty() ? QString() : r.text(0, 0);
    }

    // The session of a company as the login leaves it.
    void openSession(const QString &company)
    {
        gCompanyCode = company;
        d().setContext({gUserCode, company});
        gPayrollSetup->PayrollSetup();
        gCompanySetup->RefreshCompany();
    }

    // A demo hospital open at January's first half, the 13th month enabled (paid December 15).
    void makeSite(bool twoCompanies)
    {
        m_db = std::make_unique<TestDatabase>(true);
        m_db->migrate();
        const database::DemoReport demo = database::createDemoHospital(d(), kEmployees, QDate(kYear, 1, 10));
        QCOMPARE(demo.payrollDate, QDate(kYear, 1, 15));
        d().execute(QStringLiteral("UPDATE tbcCompanySetup SET ProcessBonus = 1, BonusSecondDate = ? WHERE Code = '01'"),
                    {QDate(kYear, 12, 15)});
        // The job orders are paid from the special-project sheet, which this year does not fill in
        // again half after half: their contracts have ended, so the run leaves them out.
        d().execute(QStringLiteral("UPDATE tbcMaster SET EmployeeStatusCode = '4' WHERE Empnum LIKE 'C%'"));
        if (twoCompanies) {
            // The site becomes one of two companies: every other employee moves to the annex, company
            // 02, whose profile starts as a copy of the first one; the rows of the single company
            // ('' on a single-company site) go to company 01, the period rows to both.
            d().call(QStringLiteral("options.setValue"), {QStringLiteral("1"), QStringLiteral("ISMULTIPLECOMPANY")});
            const Rowset columns = d().query(QStringLiteral("SELECT * FROM tbcCompanySetup WHERE Code = '01'"));
            QStringList names;
            for (const QString &name : columns.labels()) {
                if (name.compare(QStringLiteral("Code"), Qt::CaseInsensitive) != 0
                    && name.compare(QStringLiteral("CompanyName"), Qt::CaseInsensitive) != 0
                    && name.compare(QStringLiteral("TIN"), Qt::CaseInsensitive) != 0)
                    names << name;
            }
            d().execute(QStringLiteral("INSERT INTO tbcCompanySetup (Code, CompanyName, TIN, %1) SELECT '02', "
                                       "'Demo Hospital Annex', '214-375-986-001', %1 FROM tbcCompanySetup WHERE Code = '01'")
                            .arg(names.join(QStringLiteral(", "))));
            const Rowset employees = query(QStringLiteral("SELECT Empnum FROM tbcMaster ORDER BY Empnum"), {}, {col("Empnum")});
            for (int i = 0; i < employees.size(); ++i)
                d().execute(QStringLiteral("UPDATE tbcMaster SET CompanyCode = ? WHERE Empnum = ?"),
                            {i % 2 ? QStringLiteral("02") : QStringLiteral("01"), employees.text(i, 0)});
            for (const char *table : {"tbpDataMonth", "tbpDataMonth_Cash", "tbpDataYear", "tbpDataYear_Cash"})
                d().execute(QStringLiteral("UPDATE %1 SET CompanyCode = (SELECT m.CompanyCode FROM tbcMaster m WHERE "
                                           "m.Empnum = %1.Empnum) WHERE CompanyCode = ''")
                                .arg(QLatin1String(table)));
            for (const char *table : {"tbhPayrollPeriod", "tbcTimekeepingSettings"}) {
                const Rowset r = d().query(QStringLiteral("SELECT * FROM %1 WHERE CompanyCode = ''").arg(QLatin1String(table)));
                QStringList others;
                for (const QString &name : r.labels())
                    if (name.compare(QStringLiteral("CompanyCode"), Qt::CaseInsensitive) != 0)
                        others << name;
                d().execute(QStringLiteral("INSERT INTO %1 (CompanyCode, %2) SELECT '02', %2 FROM %1 WHERE CompanyCode = ''")
                                .arg(QLatin1String(table), others.join(QStringLiteral(", "))));
                d().execute(QStringLiteral("UPDATE %1 SET CompanyCode = '01' WHERE CompanyCode = ''").arg(QLatin1String(table)));
            }
        }
    }

    // The employees whose year the tax check follows: employed before the year, not resigned, one
    // rate all year, tax computed, not minimum wage earners, paid by the run.
    QStringList steadyEmployees(const QStringList &changed)
    {
        const Rowset r = query(QStringLiteral("SELECT Empnum FROM tbcMaster WHERE DateResigned IS NULL AND DateEmployed < ? "
                                              "AND ComputeTax = 1 AND ComputeSkip <> 1 AND TaxStatus <> 'MWE' AND EmployeeStatusCode = '1' "
                                              "AND COALESCE(NextRate, 0) = 0 ORDER BY Empnum"),
                               {QDate(kYear, 1, 1)}, {col("Empnum")});
        QStringList out;
        for (int i = 0; i < r.size(); ++i)
            if (!changed.contains(r.text(i, 0)))
                out << r.text(i, 0);
        return out;
    }

    // The step increment: 1.5 % on every rate of the employee, as the employee file stores it.
    void stepIncrement(const QString &empnum)
    {
        const Rowset r = query(QStringLiteral("SELECT MonthRate, DayRate, HourRate, MinuteRate FROM tbcMaster WHERE Empnum = ?"),
                               {empnum},
                               {col("MonthRate", ColumnType::Numeric), col("DayRate", ColumnType::Numeric),
                                col("HourRate", ColumnType::Numeric), col("MinuteRate", ColumnType::Numeric)});
        db::Values values;
        for (int c = 0; c < 4; ++c)
            values << Decimal::mulDiv(r.amount(0, c), Decimal::fromInt(1015), Decimal::fromInt(1000), 2);
        values << empnum;
        d().execute(QStringLiteral("UPDATE tbcMaster SET MonthRate = ?, DayRate = ?, HourRate = ?, MinuteRate = ? WHERE Empnum = ?"),
                    values);
    }

    // The register's data of the active half (the report data procedure of the payroll register and the
    // payslips), per employee and code, against the half's month lines; P30 the company.
    void checkRegister(const QDate &half, const QString &company, Findings &findings)
    {
        db::Values params;
        for (int i = 1; i <= 30; ++i)
            params << QString();
        params[14] = half.toString(QStringLiteral("MM/dd/yyyy"));
        params[15] = params[14];
        params[29] = company;
        d().call(QStringLiteral("sp_Generate_PayrollData"), params);
        const Rowset report = query(QStringLiteral("SELECT Empnum, Code, SUM(Amount) FROM tbpReportWork WHERE Part IN "
                                                   "('E', 'D', 'S', 'R') GROUP BY Empnum, Code ORDER BY Empnum, Code"),
                                    {}, {col("Empnum"), col("Code"), col("Amount", ColumnType::Numeric)});
        const QString companyFilter = company.isEmpty() ? QString() : QStringLiteral(" AND m.CompanyCode = ?");
        db::Values lineParams{half};
        if (!company.isEmpty())
            lineParams << company;
        const Rowset lines = query(QStringLiteral("SELECT l.Empnum, l.Code, SUM(l.Amount) FROM tbpDataMonth l JOIN tbcMaster m "
                                                  "ON m.Empnum = l.Empnum JOIN tbpBuildPayroll b ON b.Code = l.Code WHERE "
                                                  "l.Active = 1 AND l.PayrollDate = ? AND b.PayType IN ('E', 'D', 'S', 'R')")
                                       + companyFilter + QStringLiteral(" GROUP BY l.Empnum, l.Code ORDER BY l.Empnum, l.Code"),
                                   lineParams, {col("Empnum"), col("Code"), col("Amount", ColumnType::Numeric)});
        std::map<QString, std::pair<Decimal, Decimal>> both;
        for (int i = 0; i < report.size(); ++i)
            both[report.text(i, 0) + u'/' + report.text(i, 1)].first = report.amount(i, 2);
        for (int i = 0; i < lines.size(); ++i)
            both[lines.text(i, 0) + u'/' + lines.text(i, 1)].second = lines.amount(i, 2);
        for (const auto &[key, amounts] : both)
            if (amounts.first != amounts.second)
                findings.add(QStringLiteral("%1 company '%2' %3: register %4, lines %5")
                                 .arg(half.toString(Qt::ISODate), company, key, money(amounts.first), money(amounts.second)));
    }

    // The annual table of the year: T(x) = round2(Amount + Rate x (x - RangeFrom)) in the last bracket
    // whose RangeFrom is below x.
    Decimal annualTax(const Decimal &income)
    {
        if (income <= Decimal())
            return Decimal();
        const Rowset t = query(QStringLiteral("SELECT RangeFrom, Rate, Amount FROM tbcTaxTableAnnual WHERE SchedDate = "
                                              "(SELECT MAX(SchedDate) FROM tbcTaxTableAnnual WHERE SchedDate <= ?) "
                                              "ORDER BY RangeFrom"),
                               {QDate(kYear, 12, 31)},
                               {col("RangeFrom", ColumnType::Numeric), col("Rate", ColumnType::Numeric),
                                col("Amount", ColumnType::Numeric)});
        int row = -1;
        for (int i = 0; i < t.size(); ++i)
            if (t.amount(i, 0) < income)
                row = i;
        if (row < 0)
            return Decimal();
        return t.amount(row, 2) + Decimal::mul(t.amount(row, 1), income - t.amount(row, 0), 2);
    }

    // The year's lines of both year tables, per employee and code.
    struct YearLines {
        std::map<QString, std::map<QString, Decimal>> byEmployee; // Empnum -> Code -> amount
    };
    YearLines yearLines()
    {
        YearLines y;
        const Rowset r = query(QStringLiteral("SELECT Empnum, Code, SUM(Amount) FROM (SELECT Empnum, Code, Amount, PeriodDate, "
                                              "Active FROM tbpDataYear UNION ALL SELECT Empnum, Code, Amount, PeriodDate, Active "
                                              "FROM tbpDataYear_Cash) l WHERE Active = 1 AND PeriodDate BETWEEN ? AND ? "
                                              "GROUP BY Empnum, Code"),
                               {QDate(kYear, 1, 1), QDate(kYear, 12, 31)},
                               {col("Empnum"), col("Code"), col("Amount", ColumnType::Numeric)});
        for (int i = 0; i < r.size(); ++i)
            y.byEmployee[r.text(i, 0)][r.text(i, 1)] += r.amount(i, 2);
        return y;
    }

    // The year's withholding (tax lines less the refund) against the annual tax of the year's lines.
    void checkAnnualTax(const QStringList &steady, Findings &findings, Decimal &yearWithholding)
    {
        struct Code {
            QString payType, taxType, classType;
            bool bucket = false;
        };
        std::map<QString, Code> codes;
        const QString wtax = roleCode("WTAX");
        const QString refund = roleCode("TAX_REFUND");
        const QString thirteenth = roleCode("THIRTEENTH");
        const Rowset b = query(QStringLiteral("SELECT Code, PayType, TaxType, ClassType, ReportType FROM tbpBuildPayroll"), {},
                               {col("Code"), col("PayType"), col("TaxType"), col("ClassType"), col("ReportType")});
        for (int i = 0; i < b.size(); ++i)
            codes[b.text(i, 0)] = {b.text(i, 1), b.text(i, 2), b.text(i, 3),
                                   b.text(i, 4) == u"O" || b.text(i, 0) == thirteenth};
        const Rowset c = query(QStringLiteral("SELECT Value FROM tbcStatutoryConstant WHERE Name = 'BENEFITS_CEILING' AND "
                                              "SchedDate <= ? ORDER BY SchedDate DESC"),
                               {QDate(kYear, 12, 31)}, {col("Value", ColumnType::Numeric)});
        const Decimal ceiling = c.isEmpty() ? Decimal::fromInt(90000) : c.amount(0, 0);

        const YearLines y = yearLines();
        for (const auto &[empnum, lines] : y.byEmployee)
            for (const auto &[code, amount] : lines)
                if (code == wtax)
                    yearWithholding += amount;
                else if (code == refund)
                    yearWithholding -= amount;
        for (const QString &empnum : steady) {
            const auto found = y.byEmployee.find(empnum);
            if (found == y.byEmployee.end())
                continue; // not paid this year (held, skipped)
            Decimal taxable, benefits, withheld;
            for (const auto &[code, amount] : found->second) {
                const Code &k = codes[code];
                if (code == wtax) {
                    withheld += amount;
                } else if (code == refund) {
                    withheld -= amount;
                } else if (k.bucket) {
                    benefits += amount;
                } else if (k.payType == u"E" && k.taxType == u"T") {
                    taxable += amount;
                } else if (k.payType == u"D" && (k.taxType == u"T" || k.classType == u"B")) {
                    taxable -= amount;
                }
            }
            const Decimal excess = benefits > ceiling ? benefits - ceiling : Decimal();
            const Decimal due = annualTax(taxable + excess);
            if (due != withheld)
                findings.add(QStringLiteral("%1: withheld %2, annual tax %3 on %4 (benefits %5)")
                                 .arg(empnum, money(withheld), money(due), money(taxable + excess), money(benefits)));
        }
    }

    // No half's withholding above that half's taxable pay (taxable earnings less taxable deductions).
    void checkHalfWithholding(Findings &findings)
    {
        const QString wtax = roleCode("WTAX");
        const Rowset r = query(QStringLiteral("SELECT l.Empnum, l.PeriodDate, SUM(CASE WHEN l.Code = ? THEN l.Amount ELSE 0 END), "
                                              "SUM(CASE WHEN b.TaxType = 'T' AND b.PayType = 'E' AND b.ReportType <> 'O' "
                                              "THEN l.Amount WHEN b.TaxType = 'T' AND b.PayType = 'D' THEN -l.Amount ELSE 0 END) "
                                              "FROM (SELECT Empnum, Code, Amount, PeriodDate, Active FROM tbpDataYear UNION ALL "
                                              "SELECT Empnum, Code, Amount, PeriodDate, Active FROM tbpDataYear_Cash) l JOIN "
                                              "tbpBuildPayroll b ON b.Code = l.Code WHERE l.Active = 1 AND l.PeriodDate BETWEEN "
                                              "? AND ? GROUP BY l.Empnum, l.PeriodDate ORDER BY l.PeriodDate, l.Empnum"),
                               {wtax, QDate(kYear, 1, 1), QDate(kYear, 12, 31)},
                               {col("Empnum"), col("PeriodDate", ColumnType::Date), col("Tax", ColumnType::Numeric),
                                col("Taxable", ColumnType::Numeric)});
        for (int i = 0; i < r.size(); ++i)
            if (r.amount(i, 2) > r.amount(i, 3) && r.amount(i, 2) > Decimal())
                findings.add(QStringLiteral("%1 %2: withheld %3, taxable pay %4")
                                 .arg(r.date(i, 1).toString(Qt::ISODate), r.text(i, 0), money(r.amount(i, 2)),
                                      money(r.amount(i, 3))));
    }

    // Balance-driven standing items: collected (before the system and in the year) never above the
    // amount granted; and the year pays some of them off.
    void checkLoans(Findings &findings, int &paidOff)
    {
        const Rowset r = query(QStringLiteral("SELECT s.SequenceNum, s.Empnum, s.Code, s.AmountGranted, s.OpeningPaid, "
                                              "COALESCE((SELECT SUM(p.Amount) FROM tbhStorePayment p WHERE p.SequenceNum = "
                                              "s.SequenceNum), 0), (SELECT MAX(p.PayrollDate) FROM tbhStorePayment p WHERE "
                                              "p.SequenceNum = s.SequenceNum AND p.Amount > 0) FROM tbpEmployeeStore s WHERE "
                                              "s.AmountGranted > 0 ORDER BY s.SequenceNum"),
                               {},
                               {col("SequenceNum", ColumnType::Integer), col("Empnum"), col("Code"),
                                col("AmountGranted", ColumnType::Numeric), col("OpeningPaid", ColumnType::Numeric),
                                col("Paid", ColumnType::Numeric), col("Last", ColumnType::Date)});
        for (int i = 0; i < r.size(); ++i) {
            const Decimal paid = r.amount(i, 4) + r.amount(i, 5);
            if (paid > r.amount(i, 3))
                findings.add(QStringLiteral("%1 %2 entry %3: collected %4 of %5 granted")
                                 .arg(r.text(i, 1), r.text(i, 2), r.text(i, 0), money(paid), money(r.amount(i, 3))));
            else if (paid == r.amount(i, 3) && r.date(i, 6).isValid() && r.date(i, 6).year() == kYear)
                ++paidOff;
        }
    }

    // The data entry of a new half for the daily-paid: the days of the year's first half again.
    void enterDays(const QDate &half)
    {
        const QStringList names{QStringLiteral("Source"), QStringLiteral("RowNum"), QStringLiteral("Flag"),
                                QStringLiteral("EncodedBy"), QStringLiteral("Code"), QStringLiteral("DepartmentCode"),
                                QStringLiteral("Rate"), QStringLiteral("AmountDay"), QStringLiteral("AmountHour"),
                                QStringLiteral("AmountMinutes"), QStringLiteral("Amount")};
        QStringList sourceNames;
        for (const QString &name : names)
            sourceNames << QStringLiteral("b.") + name;
        d().execute(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, %1) SELECT "
                                   "b.Empnum, ?, ?, %2 FROM tbpWorkpay_Buffer b JOIN tbcMaster m ON m.Empnum = b.Empnum "
                                   "WHERE m.SalarySchemeCode = 'D' AND b.Empnum NOT LIKE 'C%' AND b.Source IN ('E', 'S') "
                                   "AND b.PayrollDate = ?")
                        .arg(names.join(QStringLiteral(", ")), sourceNames.join(QStringLiteral(", "))),
                    {half, half, QDate(kYear, 1, 15)});
    }

    // The net pays of a half below the minimum, each with its lines: what a refused accumulation met.
    QString netPaysBelowMinimum(const QDate &half)
    {
        const Rowset n = query(QStringLiteral("SELECT n.Empnum, n.NetPay FROM vwNetPay n WHERE n.PayrollDate = ? AND n.NetPay < "
                                              "(SELECT COALESCE(MAX(Minimum), 0) FROM tbpBuildPayroll WHERE Code = '401') "
                                              "ORDER BY n.Empnum"),
                               {half}, {col("Empnum"), col("NetPay", ColumnType::Numeric)});
        QStringList out;
        for (int i = 0; i < n.size(); ++i) {
            const Rowset l = query(QStringLiteral("SELECT Code, SUM(Amount) FROM tbpDataMonth WHERE Empnum = ? AND PayrollDate = ? "
                                                  "AND Active = 1 GROUP BY Code ORDER BY Code"),
                                   {n.text(i, 0), half}, {col("Code"), col("Amount", ColumnType::Numeric)});
            QStringList parts;
            for (int k = 0; k < l.size(); ++k)
                parts << l.text(k, 0) + u':' + money(l.amount(k, 1));
            const Rowset m = query(QStringLiteral("SELECT SalarySchemeCode, EmployeeStatusCode, MonthRate, DayRate, IsCash, "
                                                  "ComputeSkip FROM tbcMaster WHERE Empnum = ?"),
                                   {n.text(i, 0)},
                                   {col("Scheme"), col("Status"), col("MonthRate", ColumnType::Numeric),
                                    col("DayRate", ColumnType::Numeric), col("IsCash"), col("Skip")});
            out << QStringLiteral("  %1 (scheme %2, status %3, month rate %4, day rate %5, cash %6, skip %7) net %8: %9")
                       .arg(n.text(i, 0), m.text(0, 0), m.text(0, 1), money(m.amount(0, 2)), money(m.amount(0, 3)),
                            m.text(0, 4), m.text(0, 5), money(n.amount(i, 1)), parts.join(u' '));
        }
        return out.join(u'\n');
    }

    // The whole year of the site: every half of every company, the events, then the checks.
    void runYear(const QStringList &companies)
    {
        gUserCode = QStringLiteral("CLERK");
        openSession(companies.first());
        const Rowset monthly = query(QStringLiteral("SELECT Empnum FROM tbcMaster WHERE DateResigned IS NULL AND Empnum NOT "
                                                    "LIKE 'C%' AND MonthRate > 0 AND ComputeTax = 1 AND TaxStatus <> 'MWE' "
                                                    "AND COALESCE(NextRate, 0) = 0 ORDER BY Empnum"),
                                     {}, {col("Empnum")});
        QVERIFY(monthly.size() >= 6);
        const QString stepped = monthly.text(2, 0);
        const QString resigning = monthly.text(3, 0);

        Findings registers;
        QElapsedTimer clock;
        clock.start();
        QDate half(kYear, 1, 15);
        for (int n = 1; n <= 24; ++n) {
            if (n > 1)
                enterDays(half);
            if (half == kStepHalf)
                stepIncrement(stepped);
            if (half == kFinalPayHalf)
                d().execute(QStringLiteral("UPDATE tbcMaster SET DateResigned = ?, ReasonResigned = 'Resigned' WHERE Empnum = ?"),
                            {kResigned, resigning});
            for (const QString &company : companies) {
                openSession(company);
                try {
                    const HalfTimes times = RunActiveHalf();
                    QCOMPARE(times.payrollDate, half);
                    checkRegister(half, company, registers);
                    MoveToNextHalf();
                } catch (const db::Refusal &refusal) {
                    QFAIL(qPrintable(QStringLiteral("%1 company '%2': refused: %3\n%4")
                                         .arg(half.toString(Qt::ISODate), company, refusal.text(), netPaysBelowMinimum(half))));
                }
            }
            half = half.day() == 15 ? QDate(half.year(), half.month(), half.daysInMonth())
                                    : QDate(half.year(), half.month(), 1).addMonths(1).addDays(14);
        }
        qInfo("24 halves of %d employees, %d company(ies): %lld ms", kEmployees, int(companies.size()), clock.elapsed());

        // The year end opened the next year.
        for (const QString &company : companies) {
            openSession(company);
            QCOMPARE(gCompanySetup->PayrollDate.isEmpty(), false);
            QCOMPARE(*core::parseDateText(gCompanySetup->PayrollDate), QDate(kYear + 1, 1, 15));
        }

        // The resigned employee is paid by the run up to the final pay and no longer.
        // (The prorated 13th month of December's special payroll is hers too.)
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpDataYear WHERE Empnum = ? AND PeriodDate > ? AND Source <> 'S'"),
                       {resigning, kFinalPayHalf}),
                 0);

        // The 13th month was paid and posted in December.
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM tbpSpecialPayroll WHERE PayrollDate = ? AND PostedPeriodDate "
                                     "IS NOT NULL"),
                      {QDate(kYear, 12, 15)})
                > 0);

        Findings tax, halves, loans;
        Decimal yearWithholding;
        checkAnnualTax(steadyEmployees({stepped, resigning}), tax, yearWithholding);
        checkHalfWithholding(halves);
        int paidOff = 0;
        checkLoans(loans, paidOff);
        const Rowset december = query(QStringLiteral("SELECT l.PeriodDate, SUM(l.Amount) FROM tbpDataYear l WHERE l.Code = ? "
                                                     "AND l.Active = 1 AND l.PeriodDate >= ? GROUP BY l.PeriodDate ORDER BY 1"),
                                      {roleCode("WTAX"), QDate(kYear, 12, 1)},
                                      {col("PeriodDate", ColumnType::Date), col("Tax", ColumnType::Numeric)});
        for (int i = 0; i < december.size(); ++i)
            qInfo("withholding of %s: %s", qPrintable(december.date(i, 0).toString(Qt::ISODate)),
                  qPrintable(money(december.amount(i, 1))));
        qInfo("the year's withholding (refunds deducted): %s; loans paid off in the year: %d",
              qPrintable(money(yearWithholding)), paidOff);

        if (companies.size() > 1) {
            Findings isolation;
            for (const char *table : {"tbpDataMonth", "tbpDataMonth_Cash", "tbpDataYear", "tbpDataYear_Cash"}) {
                const Rowset r = query(QStringLiteral("SELECT l.CompanyCode, m.CompanyCode, COUNT(*) FROM %1 l JOIN tbcMaster m "
                                                      "ON m.Empnum = l.Empnum WHERE l.PeriodDate >= ? AND l.CompanyCode <> "
                                                      "m.CompanyCode GROUP BY l.CompanyCode, m.CompanyCode")
                                           .arg(QLatin1String(table)),
                                       {QDate(kYear, 1, 1)}, {col("Line"), col("Employee"), col("n", ColumnType::Integer)});
                for (int i = 0; i < r.size(); ++i)
                    isolation.add(QStringLiteral("%1: %2 lines stamped '%3' of employees of company '%4'")
                                      .arg(QLatin1String(table))
                                      .arg(r.integer(i, 2))
                                      .arg(r.text(i, 0), r.text(i, 1)));
            }
            for (const QString &company : companies) {
                const qint64 accumulated = count(QStringLiteral("SELECT COUNT(*) FROM tbhPayrollPeriod WHERE CompanyCode = ? "
                                                                "AND PeriodDate BETWEEN ? AND ? AND AccumulatedAt IS NOT NULL"),
                                                 {company, QDate(kYear, 1, 1), QDate(kYear, 12, 31)});
                if (accumulated != 24)
                    isolation.add(QStringLiteral("company '%1': %2 halves accumulated, not 24").arg(company).arg(accumulated));
            }
            QVERIFY2(isolation.lines.isEmpty(), isolation.text(QStringLiteral("lines of one company on another")).constData());
        }
        QVERIFY2(registers.lines.isEmpty(), registers.text(QStringLiteral("register against lines")).constData());
        QVERIFY2(halves.lines.isEmpty(), halves.text(QStringLiteral("withholding above the half's taxable pay")).constData());
        QVERIFY2(loans.lines.isEmpty(), loans.text(QStringLiteral("standing items collected beyond the grant")).constData());
        QVERIFY2(paidOff > 0, "no loan was paid off in the year");
        QVERIFY2(tax.lines.isEmpty(), tax.text(QStringLiteral("year's withholding against the annual tax")).constData());
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        resetSessionState();
        gPayrollSetup.release();
        gCompanySetup.release();
    }

    void cleanup()
    {
        gCompanySetup.release();
        gPayrollSetup.release();
        m_db.reset();
        gCompanyCode.clear();
    }

    void singleCompanySite()
    {
        makeSite(false);
        runYear({QString()});
    }

    void twoCompanySite()
    {
        makeSite(true);
        runYear({QStringLiteral("01"), QStringLiteral("02")});
    }
};

QTEST_MAIN(PayrollYearDbTest)
#include "payrollyear_dbtest.moc"
