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
//   - the remittance files and reports, made as the report dialog makes them: the R-3 of each quarter
//     and the SSS monthly reports of its months, the PhilHealth and Pag-IBIG files and reports of each
//     quarter's last month, the bank file, bank report and transmittal of a few halves, the alphalist
//     and the 2316 of the year, each against the stored lines;
//   - on the site of two companies no line, period, register, file or report of one company holds the
//     other's employee (every file and report is made in each company's session).

#include "core/dates.h"
#include "core/decimal.h"
#include "core/flags.h"
#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "payroll_run/payrollhalf.h"
#include "platform/db/calls.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "platform/files/fixedline.h"
#include "platform/reporting/reportdocument.h"
#include "remittance_files/clsdiskette.h"
#include "remittance_files/frmpbrdateentrymonthly.h"
#include "reports/modreports.h"
#include "reports/reportcatalogue.h"
#include "reports/reportparameters.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/demosession.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>
#include <set>

#include <shapefil.h>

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

    // What the year's checks need of each code of the build file; the 13th month and the other
    // benefits (report type "O") are the benefits bucket.
    struct CodeKind {
        QString payType, taxType, classType;
        bool bucket = false;
        QString workType;
    };
    std::map<QString, CodeKind> codeKinds()
    {
        const QString thirteenth = roleCode("THIRTEENTH");
        const Rowset b = query(QStringLiteral("SELECT Code, PayType, TaxType, ClassType, ReportType, WorkType FROM "
                                              "tbpBuildPayroll"),
                               {}, {col("Code"), col("PayType"), col("TaxType"), col("ClassType"), col("ReportType"),
                                    col("WorkType")});
        std::map<QString, CodeKind> codes;
        for (int i = 0; i < b.size(); ++i)
            codes[b.text(i, 0)] = {b.text(i, 1), b.text(i, 2), b.text(i, 3),
                                   b.text(i, 4) == u"O" || b.text(i, 0) == thirteenth, b.text(i, 5)};
        return codes;
    }

    // The year's withholding (tax lines less the refund) against the annual tax of the year's lines.
    void checkAnnualTax(const QStringList &steady, Findings &findings, Decimal &yearWithholding)
    {
        std::map<QString, CodeKind> codes = codeKinds();
        const QString wtax = roleCode("WTAX");
        const QString refund = roleCode("TAX_REFUND");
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
                const CodeKind &k = codes[code];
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

    // The data entry of a new half for the daily-paid: the days of the year's first half again (the
    // demo has entered the days of its open month's second half already).
    void enterDays(const QDate &half) { enterDailyPaidDays(d(), QDate(kYear, 1, 15), half, false); }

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

    // The remittance files and the reports, made as the report dialog makes them in the session's
    // company, each against the stored lines.

    // Who a number of a file is: the employee whose number it is (digits only), per kind of number.
    struct Directory {
        std::map<QString, QString> sss, phic, pagibig, bank, tin, company; // number -> Empnum; Empnum -> company
    };
    Directory m_people;

    void readDirectory()
    {
        m_people = Directory();
        const Rowset r = query(QStringLiteral("SELECT Empnum, GSNumber, PHICNumber, PagNumber, BankAccount, TIN, CompanyCode "
                                              "FROM tbcMaster"),
                               {},
                               {col("Empnum"), col("GSNumber"), col("PHICNumber"), col("PagNumber"), col("BankAccount"),
                                col("TIN"), col("CompanyCode")});
        for (int i = 0; i < r.size(); ++i) {
            const QString empnum = r.text(i, 0);
            const auto put = [&](std::map<QString, QString> &into, const QString &number) {
                if (!number.isEmpty())
                    into[number] = empnum;
            };
            put(m_people.sss, files::digitsOf(r.text(i, 1)));
            // The PhilHealth file names a member by the PhilHealth number, else by the SSS number.
            put(m_people.phic, files::digitsOf(r.text(i, 2).trimmed().isEmpty() ? r.text(i, 1) : r.text(i, 2)));
            put(m_people.pagibig, files::digitsOf(r.text(i, 3)));
            put(m_people.bank, files::digitsOf(r.text(i, 4)));
            put(m_people.tin, files::digitsOf(r.text(i, 5)).left(9));
            m_people.company[empnum] = r.text(i, 6);
        }
    }
    static QString who(const std::map<QString, QString> &numbers, const QString &number)
    {
        const auto it = numbers.find(files::digitsOf(number));
        return it == numbers.end() ? QStringLiteral("number ") + number.trimmed() : it->second;
    }

    // Per employee, named figures ("SS 1", "EE", "Gross" ...) as a file, a report or the lines hold them.
    using Figures = std::map<QString, std::map<QString, Decimal>>;

    // Both sides' figures of every employee (an employee whose figures are all 0 counts as absent).
    static void compare(const QString &what, const QString &nameA, const Figures &a, const QString &nameB, const Figures &b,
                        Findings &findings)
    {
        const auto present = [](const Figures &f, const QString &empnum) {
            const auto it = f.find(empnum);
            if (it == f.end())
                return false;
            for (const auto &[name, amount] : it->second)
                if (!amount.isZero())
                    return true;
            return false;
        };
        std::set<QString> employees;
        for (const auto &[empnum, figures] : a)
            employees.insert(empnum);
        for (const auto &[empnum, figures] : b)
            employees.insert(empnum);
        for (const QString &empnum : employees) {
            const bool inA = present(a, empnum), inB = present(b, empnum);
            if (!inA && !inB)
                continue;
            if (inA != inB) {
                findings.add(QStringLiteral("%1: %2 in the %3 only").arg(what, empnum, inA ? nameA : nameB));
                continue;
            }
            std::set<QString> names;
            for (const auto &[name, amount] : a.at(empnum))
                names.insert(name);
            for (const auto &[name, amount] : b.at(empnum))
                names.insert(name);
            for (const QString &name : names) {
                const auto figure = [&](const Figures &f) {
                    const auto it = f.at(empnum).find(name);
                    return it == f.at(empnum).end() ? Decimal() : it->second;
                };
                if (figure(a) != figure(b))
                    findings.add(QStringLiteral("%1: %2 %3: %4 %5, %6 %7")
                                     .arg(what, empnum, name, nameA, money(figure(a)), nameB, money(figure(b))));
            }
        }
    }

    // On a site of several companies a file or report of the session's company holds its employees only.
    void ownEmployees(const QString &what, const QString &company, const Figures &f, Findings &findings)
    {
        if (company.isEmpty())
            return;
        for (const auto &[empnum, figures] : f) {
            const auto it = m_people.company.find(empnum);
            const QString theirs = it == m_people.company.end() ? QStringLiteral("?") : it->second;
            if (theirs != company)
                findings.add(QStringLiteral("%1 of company '%2' holds %3 of company '%4'").arg(what, company, empnum, theirs));
        }
    }

    // The codes of pay-code roles.
    QSet<QString> codesOf(const QStringList &roles)
    {
        QSet<QString> out;
        for (const QString &role : roles) {
            const Rowset r = query(QStringLiteral("SELECT Code FROM tbcPayCodeRole WHERE Role = ?"), {role}, {col("Code")});
            for (int i = 0; i < r.size(); ++i)
                out.insert(r.text(i, 0));
        }
        return out;
    }

    // The year tables' lines of the company's employees between two period dates, summed per figure of
    // the roles it names; with `byMonth` each figure per month of the period ("SS 1", "SS 2" ...).
    Figures lineFigures(const QString &company, const QDate &from, const QDate &to,
                        const QList<std::pair<QString, QStringList>> &figures, bool byMonth = false)
    {
        QList<std::pair<QString, QSet<QString>>> codes;
        for (const auto &[name, roles] : figures)
            codes << std::pair{name, codesOf(roles)};
        db::Values values{from, to};
        if (!company.isEmpty())
            values << company;
        const Rowset r = query(QStringLiteral("SELECT l.Empnum, l.Code, l.PeriodDate, SUM(l.Amount) FROM (SELECT Empnum, Code, "
                                              "Amount, PeriodDate, Active FROM tbpDataYear UNION ALL SELECT Empnum, Code, Amount, "
                                              "PeriodDate, Active FROM tbpDataYear_Cash) l JOIN tbcMaster m ON m.Empnum = l.Empnum "
                                              "WHERE l.Active = 1 AND l.PeriodDate BETWEEN ? AND ?")
                                   + (company.isEmpty() ? QString() : QStringLiteral(" AND m.CompanyCode = ?"))
                                   + QStringLiteral(" GROUP BY l.Empnum, l.Code, l.PeriodDate"),
                               values,
                               {col("Empnum"), col("Code"), col("PeriodDate", ColumnType::Date),
                                col("Amount", ColumnType::Numeric)});
        Figures out;
        for (int i = 0; i < r.size(); ++i)
            for (const auto &[name, set] : codes)
                if (set.contains(r.text(i, 1))) {
                    const int month = r.date(i, 2).month() - from.month() + 1;
                    out[r.text(i, 0)][byMonth ? name + u' ' + QString::number(month) : name] += r.amount(i, 3);
                }
        return out;
    }

    // The values the report dialog's "Print/View" gives a code with a date range and every scope "All"
    // but the employee chosen, in the session's company.
    ReportParameters dialogValues(int code, const QDate &from, const QDate &to, const QString &employee = QString())
    {
        gCompanySetup->RefreshCompany();
        const ReportCatalogueRow *row = catalogueRow(code);
        const QString title = row ? row->title.toString() : QString();
        DialogChoices choices;
        choices.employee = employee;
        choices.dateFrom = core::formatDate(from);
        choices.dateTo = core::formatDate(to);
        const ReportProfile profile = currentReportProfile();
        ReportParameters p;
        fillDefaults(p, title, choices, profile);
        const Preparation prep = prepareReport(code, p, title, choices, profile);
        if (!prep.refusal.isEmpty())
            qWarning("code %d refused: %s", code, qPrintable(prep.refusal));
        applyRightsMarker(p, core::flagIsOne(gPayrollSetup->FilterReportByUserSettings()), gHasReportGroupO);
        return p;
    }

    // A code's template opened with the dialog's values, as the report dialog opens it.
    std::shared_ptr<reporting::ReportDocument> openReport(int code, const ReportParameters &p)
    {
        return reporting::ReportDocument::open(d(), QStringLiteral(PAYROLL_SOURCE_DIR "/reports/")
                                                        + catalogueRow(code)->templateFile.toString(),
                                               p.reportValues(), currentReportContext());
    }

    // A report's rows as figures of the employees: each figure the sum of its columns.
    static Figures reportFigures(const std::shared_ptr<reporting::ReportDocument> &doc,
                                 const QList<std::pair<QString, QStringList>> &figures, const QString &suffix = QString())
    {
        Figures out;
        for (int r = 0; r < doc->rows().size(); ++r)
            for (const auto &[name, columns] : figures)
                for (const QString &column : columns)
                    out[doc->rows().text(r, QStringLiteral("Empnum"))][name + suffix] += doc->rows().amount(r, column);
        return out;
    }

    QStringList diskLines()
    {
        const Rowset r = query(QStringLiteral("SELECT LineText FROM tbcDiskTemp WHERE WorkKey = ? ORDER BY LineNo"),
                               {db::workKey()}, {col("LineText")});
        QStringList out;
        for (int i = 0; i < r.size(); ++i)
            out << r.text(i, 0);
        return out;
    }

    bool multipleCompany() { return core::flagIsOne(gPayrollSetup->IsMultipleCompany()); }

    // The R-3 of a quarter (codes 45, 60-62), the SSS monthly reports of its months (code 20) and the
    // quarter's SSS lines: per member and month the SS contribution (both shares, the provident fund's
    // included) and the EC.
    void checkSssQuarter(int quarter, const QString &company, Findings &findings)
    {
        const QDate from(kYear, quarter * 3 - 2, 1);
        const QDate to = from.addMonths(3).addDays(-1);
        const QString what = QStringLiteral("Q%1 company '%2'").arg(quarter).arg(company);
        const ReportParameters p = dialogValues(quarter == 1 ? 45 : 58 + quarter, from, to);
        DisketteCompany employer;
        employer.companyName = gCompanySetup->CompanyName;
        employer.gsis = gCompanySetup->GSIS;
        employer.payrollDate = gCompanySetup->GetCurrentPayrollDateByPass();
        employer.companyCode = gCompanyCode;
        employer.multipleCompany = multipleCompany();
        Figures file;
        try {
            FakeMessages messages; // "No employee(s) were processed." would fail the test
            if (!clsDiskette(d()).GenerateR3Disk(quarter, p[11], p[12], p[13], p[14], p[15], p[16], employer))
                findings.add(what + QStringLiteral(": no R-3"));
        } catch (const files::FileRefused &e) {
            findings.add(what + QStringLiteral(": R-3 refused: ") + e.message());
            return;
        }
        const QStringList lines = diskLines();
        if (lines.isEmpty() || !lines.first().mid(32).startsWith(QStringLiteral("%1%2").arg(quarter * 3, 2, 10, QLatin1Char('0')).arg(kYear)))
            findings.add(what + QStringLiteral(": R-3 header %1").arg(lines.value(0)));
        for (const QString &l : lines) {
            if (!l.startsWith(QLatin1String("20")))
                continue;
            std::map<QString, Decimal> &member = file[who(m_people.sss, l.mid(33, 10))];
            for (int m = 0; m < 3; ++m) {
                member[QStringLiteral("SS %1").arg(m + 1)] += Decimal::parse(l.mid(44 + 8 * m, 7).trimmed()).value_or(Decimal());
                member[QStringLiteral("EC %1").arg(m + 1)] += Decimal::parse(l.mid(86 + 6 * m, 5).trimmed()).value_or(Decimal());
            }
        }
        Figures reports;
        for (int m = 0; m < 3; ++m) {
            const QDate first = from.addMonths(m);
            const auto doc = openReport(20, dialogValues(20, first, first.addMonths(1).addDays(-1)));
            const Figures month = reportFigures(doc, {{QStringLiteral("SS"), {QStringLiteral("SssEe"), QStringLiteral("SssEr")}},
                                                      {QStringLiteral("EC"), {QStringLiteral("Ecc")}}},
                                                QStringLiteral(" %1").arg(m + 1));
            for (const auto &[empnum, figures] : month)
                for (const auto &[name, amount] : figures)
                    reports[empnum][name] += amount;
        }
        Figures lines3 = lineFigures(company, from, to,
                                     {{QStringLiteral("SS"), {QStringLiteral("SSS_EE"), QStringLiteral("SSS_MPF_EE"),
                                                              QStringLiteral("SSS_ER"), QStringLiteral("SSS_MPF_ER")}},
                                      {QStringLiteral("EC"), {QStringLiteral("SSS_EC")}}},
                                     true);
        // The R-3 lists the members with an SS contribution in the quarter (an EC alone makes no record).
        Figures withSs;
        for (const auto &[empnum, figures] : lines3)
            for (const auto &[name, amount] : figures)
                if (name.startsWith(QLatin1String("SS")) && !amount.isZero())
                    withSs[empnum] = figures;
        ownEmployees(what + QStringLiteral(" R-3"), company, file, findings);
        ownEmployees(what + QStringLiteral(" SSS monthly reports"), company, reports, findings);
        compare(what, QStringLiteral("R-3"), file, QStringLiteral("lines"), withSs, findings);
        compare(what, QStringLiteral("SSS monthly reports"), reports, QStringLiteral("lines"), lines3, findings);
        if (file.size() < 2)
            findings.add(what + QStringLiteral(": the R-3 lists %1 members").arg(file.size()));
    }

    // The monthly PhilHealth RF-1 file, both ways the program writes it (code 142 through the database,
    // code 169 through the monthly PhilHealth form), and the month's PhilHealth report (code 25) against
    // the month's PhilHealth lines: the employee's and the employer's share of each member.
    void checkPhilHealthMonth(const QDate &from, const QString &company, Findings &findings)
    {
        const QDate to = from.addMonths(1).addDays(-1);
        const QString month = QStringLiteral("PhilHealth %1 company '%2'").arg(from.toString(QStringLiteral("yyyy-MM")), company);
        const Figures lines = lineFigures(company, from, to,
                                          {{QStringLiteral("EE"), {QStringLiteral("PHIC_EE")}},
                                           {QStringLiteral("ER"), {QStringLiteral("PHIC_ER")}}});
        const Figures report = reportFigures(openReport(25, dialogValues(25, from, to)),
                                             {{QStringLiteral("EE"), {QStringLiteral("MedEe")}},
                                              {QStringLiteral("ER"), {QStringLiteral("MedEr")}}});
        ownEmployees(month + QStringLiteral(" report"), company, report, findings);
        compare(month, QStringLiteral("report"), report, QStringLiteral("lines"), lines, findings);
        // Each writer's file of the month: its members' shares (seven characters in hundredths, after the
        // basic pay's nine), whatever their size.
        const auto writeFile = [&](int code, Figures &file) {
            const ReportParameters p = dialogValues(code, from, to, QString());
            try {
                if (code == 142) {
                    db::Values args{p[11], p[12], p[13], p[14], p[15], p[16]};
                    if (multipleCompany())
                        args << gCompanyCode;
                    d().exec(QStringLiteral("sp_Report_MedicareMonth_Diskette"), args);
                } else {
                    // The report dialog hands the monthly PhilHealth form the values of code 169.
                    frmPBRDateEntry_Monthly form;
                    form.Generate_PHICMonthlyDisk(p[11], p[12], p[13], p[14], p[15], p[16]);
                }
            } catch (const db::Refusal &e) {
                return e.text();
            } catch (const files::FileRefused &e) {
                return e.message();
            }
            bool members = false;
            const auto hundredths = [](const QString &text) { return Decimal::fromUnits(text.trimmed().toLongLong() * 100); };
            for (const QString &l : diskLines()) {
                if (l == QLatin1String("MEMBERS")) {
                    members = true;
                } else if (l == QLatin1String("M5-SUMMARY") || l.startsWith(QLatin1String("GRAND TOTAL"))) {
                    members = false;
                } else if (members) {
                    std::map<QString, Decimal> &member = file[who(m_people.phic, l.left(12))];
                    member[QStringLiteral("EE")] += hundredths(l.mid(82, 7));
                    member[QStringLiteral("ER")] += hundredths(l.mid(89, 7));
                }
            }
            return QString();
        };
        for (const int code : {142, 169}) {
            const QString what = month + QStringLiteral(" file %1").arg(code);
            Figures file;
            const QString refusal = writeFile(code, file);
            if (!refusal.isEmpty()) {
                findings.add(what + QStringLiteral(": refused: ") + refusal.left(200));
                continue;
            }
            ownEmployees(what, company, file, findings);
            compare(what, QStringLiteral("file"), file, QStringLiteral("report"), report, findings);
            if (file.size() < 2)
                findings.add(what + QStringLiteral(": the file lists %1 members").arg(file.size()));
        }
    }

    // The monthly Pag-IBIG file (code 46, the dBase file read back) and the month's Pag-IBIG report
    // (code 30) against the month's Pag-IBIG lines.
    void checkPagibigMonth(const QDate &from, const QString &company, Findings &findings)
    {
        const QDate to = from.addMonths(1).addDays(-1);
        const QString what = QStringLiteral("Pag-IBIG %1 company '%2'").arg(from.toString(QStringLiteral("yyyy-MM")), company);
        const ReportParameters p = dialogValues(46, from, to);
        // As the dialog calls it: the 30 values on a site of several companies, else the month alone.
        const Rowset rows = multipleCompany()
                                ? d().call(QStringLiteral("sp_Report_PagIbigMonthDisk_New"), db::Values(p.values.begin(), p.values.end()))
                                : d().call(QStringLiteral("sp_Report_PagIbigMonthDisk_New"), {QString::number(from.month())});
        Figures file;
        if (rows.isEmpty()) {
            findings.add(what + QStringLiteral(": no record found for the file"));
        } else {
            QTemporaryDir dir;
            QString folder = dir.path();
            QString name = QStringLiteral("PAGIBIG");
            clsDiskette(d()).GeneratePagibigDisk_New2008(rows, folder, name);
            DBFHandle h = DBFOpen(QFile::encodeName(QDir(folder).filePath(name + QStringLiteral(".DBF"))).constData(), "rb");
            if (!h) {
                findings.add(what + QStringLiteral(": the file cannot be read"));
                return;
            }
            const int id = DBFGetFieldIndex(h, "HDMFID"), period = DBFGetFieldIndex(h, "PERCOV");
            const int ee = DBFGetFieldIndex(h, "EE"), er = DBFGetFieldIndex(h, "ER");
            for (int r = 0; r < DBFGetRecordCount(h); ++r) {
                const QString member = who(m_people.pagibig, QString::fromLatin1(DBFReadStringAttribute(h, r, id)));
                if (QString::fromLatin1(DBFReadStringAttribute(h, r, period)).trimmed() != from.toString(QStringLiteral("yyyyMM")))
                    findings.add(what + QStringLiteral(": %1 PERCOV %2").arg(member, QString::fromLatin1(DBFReadStringAttribute(h, r, period))));
                file[member][QStringLiteral("EE")] +=
                    Decimal::parse(QString::fromLatin1(DBFReadStringAttribute(h, r, ee)).trimmed()).value_or(Decimal());
                file[member][QStringLiteral("ER")] +=
                    Decimal::parse(QString::fromLatin1(DBFReadStringAttribute(h, r, er)).trimmed()).value_or(Decimal());
            }
            DBFClose(h);
        }
        const Figures report = reportFigures(openReport(30, dialogValues(30, from, to)),
                                             {{QStringLiteral("EE"), {QStringLiteral("PagEe")}},
                                              {QStringLiteral("ER"), {QStringLiteral("PagEr")}}});
        const Figures lines = lineFigures(company, from, to,
                                          {{QStringLiteral("EE"), {QStringLiteral("HDMF_EE")}},
                                           {QStringLiteral("ER"), {QStringLiteral("HDMF_ER")}}});
        ownEmployees(what + QStringLiteral(" file"), company, file, findings);
        ownEmployees(what + QStringLiteral(" report"), company, report, findings);
        compare(what, QStringLiteral("file"), file, QStringLiteral("report"), report, findings);
        compare(what, QStringLiteral("report"), report, QStringLiteral("lines"), lines, findings);
    }

    // The bank file of a half (code 75) against the bank remittance report (code 32), the bank
    // transmittal (code 102) and the half's lines: the net pay of each employee paid by bank, not held,
    // with a positive net pay. The file's header counts and totals its lines.
    void checkBankHalf(const QDate &half, const QString &company, Findings &findings)
    {
        const QString what = QStringLiteral("bank %1 company '%2'").arg(half.toString(Qt::ISODate), company);
        ReportParameters p = dialogValues(75, half, half);
        if (core::flagIsOne(gPayrollSetup->ViewUCPBBankReport()))
            p[9] = QStringLiteral("1");
        if (gHasReportGroupO)
            p[14] += QLatin1Char('@');
        try {
            d().exec(QStringLiteral("sp_Report_BankRemittance_Disk"), db::Values(p.values.begin(), p.values.end()));
        } catch (const db::Refusal &e) {
            findings.add(what + QStringLiteral(": file refused: ") + e.text());
            return;
        }
        Figures file;
        Decimal total;
        int records = 0;
        const QStringList lines = diskLines();
        for (const QString &l : lines) {
            if (!l.startsWith(QLatin1Char('D')))
                continue;
            const Decimal amount = Decimal::fromUnits(l.mid(17, 15).toLongLong() * 100);
            file[who(m_people.bank, l.mid(1, 16))][QStringLiteral("net")] += amount;
            total += amount;
            ++records;
        }
        if (lines.isEmpty() || lines.first().mid(25, 6).toInt() != records
            || Decimal::fromUnits(lines.first().mid(31, 15).toLongLong() * 100) != total)
            findings.add(what + QStringLiteral(": header %1 for %2 lines of %3").arg(lines.value(0)).arg(records).arg(money(total)));
        const Figures report = reportFigures(openReport(32, dialogValues(32, half, half)),
                                             {{QStringLiteral("net"), {QStringLiteral("NetPay")}}});
        const Figures transmittal = reportFigures(openReport(102, dialogValues(102, half, half)),
                                                  {{QStringLiteral("net"), {QStringLiteral("Amount")}}});
        db::Values values{half};
        if (!company.isEmpty())
            values << company;
        const Rowset net = query(QStringLiteral("SELECT l.Empnum, SUM(CASE WHEN b.PayType = 'E' THEN l.Amount WHEN b.PayType = 'D' "
                                                "THEN -l.Amount ELSE 0 END) FROM tbpDataMonth l JOIN tbpBuildPayroll b ON b.Code = "
                                                "l.Code JOIN tbcMaster m ON m.Empnum = l.Empnum WHERE l.Active = 1 AND "
                                                "l.PayrollDate = ? AND m.IsCash = 0 AND NOT EXISTS (SELECT 1 FROM tbcHoldSalary h "
                                                "WHERE h.Empnum = l.Empnum AND h.PayrollDate = l.PayrollDate AND h.Status = 'H')")
                                     + (company.isEmpty() ? QString() : QStringLiteral(" AND m.CompanyCode = ?"))
                                     + QStringLiteral(" GROUP BY l.Empnum"),
                                 values, {col("Empnum"), col("Net", ColumnType::Numeric)});
        Figures paid;
        for (int i = 0; i < net.size(); ++i)
            if (net.amount(i, 1) > Decimal())
                paid[net.text(i, 0)][QStringLiteral("net")] = net.amount(i, 1);
        ownEmployees(what + QStringLiteral(" file"), company, file, findings);
        ownEmployees(what + QStringLiteral(" report"), company, report, findings);
        ownEmployees(what + QStringLiteral(" transmittal"), company, transmittal, findings);
        compare(what, QStringLiteral("file"), file, QStringLiteral("bank report"), report, findings);
        compare(what, QStringLiteral("file"), file, QStringLiteral("transmittal"), transmittal, findings);
        compare(what, QStringLiteral("file"), file, QStringLiteral("lines"), paid, findings);
        if (records < 2)
            findings.add(what + QStringLiteral(": the file lists %1 employees").arg(records));
    }

    // The year's figures of an employee from the year's lines, as the annual forms split them: the
    // gross compensation (earnings less the taxable deductions), the exempt 13th month and other
    // benefits (up to the ceiling), the employee's contributions, the other non-taxable pay, the taxable
    // compensation (the benefits above the ceiling included) and the tax withheld less the refund. A
    // minimum wage earner's pay is non-taxable.
    Figures annualLineFigures(const QString &company)
    {
        std::map<QString, CodeKind> codes = codeKinds();
        const QString wtax = roleCode("WTAX");
        const QString refund = roleCode("TAX_REFUND");
        const Rowset c = query(QStringLiteral("SELECT Value FROM tbcStatutoryConstant WHERE Name = 'BENEFITS_CEILING' AND "
                                              "SchedDate <= ? ORDER BY SchedDate DESC"),
                               {QDate(kYear, 12, 31)}, {col("Value", ColumnType::Numeric)});
        const Decimal ceiling = c.isEmpty() ? Decimal::fromInt(90000) : c.amount(0, 0);
        const Rowset mwe = query(QStringLiteral("SELECT Empnum FROM tbcMaster WHERE TaxStatus = 'MWE'"), {}, {col("Empnum")});
        QSet<QString> minimumWage;
        for (int i = 0; i < mwe.size(); ++i)
            minimumWage.insert(mwe.text(i, 0));
        Figures out;
        for (const auto &[empnum, lines] : yearLines().byEmployee) {
            const auto it = m_people.company.find(empnum);
            if (!company.isEmpty() && (it == m_people.company.end() || it->second != company))
                continue;
            Decimal benefits, taxable, nonTaxable, contributions, withheld;
            for (const auto &[code, amount] : lines) {
                const CodeKind &k = codes[code];
                if (code == wtax)
                    withheld += amount;
                else if (code == refund)
                    withheld -= amount;
                else if (k.bucket)
                    benefits += amount;
                else if (k.payType == u"E" && k.taxType == u"T")
                    taxable += amount;
                else if (k.payType == u"E")
                    nonTaxable += amount;
                else if (k.payType == u"D" && k.classType == u"B")
                    contributions += amount;
                else if (k.payType == u"D" && k.taxType == u"T")
                    taxable -= amount;
                else if (k.payType == u"D" && k.workType == u"A")
                    nonTaxable -= amount; // an allowance docked for an absence: what was paid counts
            }
            const Decimal exempt = benefits > ceiling ? ceiling : benefits;
            std::map<QString, Decimal> &f = out[empnum];
            f[QStringLiteral("Gross")] = benefits + taxable + nonTaxable;
            f[QStringLiteral("13th exempt")] = exempt;
            f[QStringLiteral("Contributions")] = contributions;
            if (minimumWage.contains(empnum)) {
                f[QStringLiteral("Other non-taxable")] = nonTaxable + taxable - contributions;
                f[QStringLiteral("Taxable")] = benefits - exempt;
            } else {
                f[QStringLiteral("Other non-taxable")] = nonTaxable;
                f[QStringLiteral("Taxable")] = taxable - contributions + benefits - exempt;
            }
            f[QStringLiteral("Withheld")] = withheld;
        }
        return out;
    }

    // The alphalist file of the year (code 54) and the 2316 of each employee (code 53), made after the
    // year end, against the year's lines.
    void checkAnnualForms(const QString &company, Findings &findings)
    {
        const QDate from(kYear, 1, 1), to(kYear, 12, 31);
        const QString what = QStringLiteral("%1 company '%2'").arg(kYear).arg(company);
        const ReportParameters p = dialogValues(54, from, to);
        clsDiskette(d()).GenerateAlphalistDisk(gCompanySetup->TIN, p[16].right(4));
        // The fields of the two schedules' records, in order.
        const QStringList lead{"D", "Form", "EmployerTin", "EmployerBranch", "PeriodEnd", "Sequence", "EmployeeTin",
                               "EmployeeBranch", "Surname", "FirstName", "MiddleName", "Region"};
        const QStringList previous{"PrevGross", "PrevNtBasic", "PrevNt13th", "PrevNtDeMinimis", "PrevNtContributions",
                                   "PrevNtOther", "PrevNtTotal", "PrevTxBasic", "PrevTx13th", "PrevTxOther", "PrevTxTotal"};
        const QStringList tail{"TotalGross", "NetTaxable", "TaxDue", "PrevWithheld", "WithheldJanNov",
                               "DecemberAdjustment", "Refund", "WithheldAdjusted"};
        const QStringList d1 = lead + previous + QStringList{"EmployedFrom", "EmployedTo", "Gross", "NtBasic", "Nt13th",
                                                             "NtDeMinimis", "NtContributions", "NtOther", "NtTotal",
                                                             "TxBasic", "Tx13th", "TxOther", "TxTotal"} + tail;
        const QStringList d2 = lead + QStringList{"EmployedFrom", "EmployedTo"} + previous
                               + QStringList{"Gross", "NtBasic", "NtHoliday", "NtOvertime", "NtNightDiff", "Nt13th",
                                             "NtDeMinimis", "NtContributions", "NtOther", "NtTotal", "TxTotal"} + tail;
        const QList<std::pair<QString, QStringList>> fileFigures{
            {QStringLiteral("Gross"), {"Gross"}},
            {QStringLiteral("13th exempt"), {"Nt13th"}},
            {QStringLiteral("Contributions"), {"NtContributions"}},
            {QStringLiteral("Other non-taxable"), {"NtBasic", "NtHoliday", "NtOvertime", "NtNightDiff", "NtDeMinimis", "NtOther"}},
            {QStringLiteral("Taxable"), {"TxTotal"}},
            {QStringLiteral("Withheld"), {"WithheldAdjusted"}}};
        Figures file;
        for (const QString &l : diskLines()) {
            const bool one = l.startsWith(QLatin1String("D1,")), two = l.startsWith(QLatin1String("D2,"));
            if (!one && !two)
                continue;
            const QStringList f = l.split(QLatin1Char(','));
            const QStringList &layout = one ? d1 : d2;
            std::map<QString, Decimal> &employee = file[who(m_people.tin, f.value(layout.indexOf(QStringLiteral("EmployeeTin"))))];
            for (const auto &[name, fields] : fileFigures)
                for (const QString &field : fields)
                    if (layout.contains(field))
                        employee[name] += Decimal::parse(f.value(layout.indexOf(field))).value_or(Decimal());
        }
        const Figures w2 = reportFigures(openReport(53, dialogValues(53, from, to)),
                                         {{QStringLiteral("Gross"), {QStringLiteral("GrossComp")}},
                                          {QStringLiteral("13th exempt"), {QStringLiteral("NonTax13th")}},
                                          {QStringLiteral("Contributions"), {QStringLiteral("Contributions")}},
                                          {QStringLiteral("Other non-taxable"), {QStringLiteral("NonTaxOther")}},
                                          {QStringLiteral("Taxable"), {QStringLiteral("TaxableTotal")}},
                                          {QStringLiteral("Withheld"), {QStringLiteral("WithheldPresent")}}});
        const Figures lines = annualLineFigures(company);
        ownEmployees(what + QStringLiteral(" alphalist"), company, file, findings);
        ownEmployees(what + QStringLiteral(" 2316"), company, w2, findings);
        compare(what, QStringLiteral("alphalist"), file, QStringLiteral("lines"), lines, findings);
        compare(what, QStringLiteral("2316"), w2, QStringLiteral("lines"), lines, findings);
        if (file.size() < 2)
            findings.add(what + QStringLiteral(": the alphalist lists %1 employees").arg(file.size()));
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

        readDirectory();
        Findings registers, files;
        QElapsedTimer clock, filesClock;
        clock.start();
        qint64 filesMs = 0;
        // The bank files of a few halves: the first, a quarter's last, the resigned employee's final pay,
        // December's two.
        const QList<QDate> bankHalves{QDate(kYear, 1, 15), QDate(kYear, 6, 30), kFinalPayHalf, QDate(kYear, 12, 15),
                                      QDate(kYear, 12, 31)};
        QDate half(kYear, 1, 15);
        for (int n = 1; n <= 24; ++n) {
            if (n > 1)
                enterDays(half);
            if (half == kStepHalf)
                stepIncrement(stepped);
            if (half == kFinalPayHalf)
                d().execute(QStringLiteral("UPDATE tbcMaster SET DateResigned = ?, ReasonResigned = 'Resigned' WHERE Empnum = ?"),
                            {kResigned, resigning});
            // Every company runs the half, then the bank files of the half are made in each company's
            // session (each company's file while the other's lines of the half exist), then every
            // company moves on.
            for (int step = 0; step < 2; ++step) {
                if (step == 1 && bankHalves.contains(half)) {
                    filesClock.start();
                    for (const QString &company : companies) {
                        openSession(company);
                        checkBankHalf(half, company, files);
                    }
                    filesMs += filesClock.elapsed();
                }
                for (const QString &company : companies) {
                    openSession(company);
                    try {
                        if (step == 0) {
                            const HalfTimes times = RunActiveHalf();
                            QCOMPARE(times.payrollDate, half);
                            checkRegister(half, company, registers);
                        } else {
                            MoveToNextHalf();
                        }
                    } catch (const db::Refusal &refusal) {
                        QFAIL(qPrintable(QStringLiteral("%1 company '%2': refused: %3\n%4")
                                             .arg(half.toString(Qt::ISODate), company, refusal.text(), netPaysBelowMinimum(half))));
                    }
                }
            }
            // A quarter's files, made in the next month as the clerk makes them (the fourth quarter's after
            // the year end): the R-3 and the SSS monthly reports, the PhilHealth and Pag-IBIG files and
            // reports of the quarter's last month; in each company's session.
            if (half.day() != 15 && half.month() % 3 == 0) {
                filesClock.start();
                for (const QString &company : companies) {
                    openSession(company);
                    checkSssQuarter(half.month() / 3, company, files);
                    checkPhilHealthMonth(QDate(kYear, half.month(), 1), company, files);
                    checkPagibigMonth(QDate(kYear, half.month(), 1), company, files);
                }
                filesMs += filesClock.elapsed();
            }
            half = half.day() == 15 ? QDate(half.year(), half.month(), half.daysInMonth())
                                    : QDate(half.year(), half.month(), 1).addMonths(1).addDays(14);
        }
        qInfo("24 halves of %d employees, %d company(ies): %lld ms (files and reports %lld ms)", kEmployees,
              int(companies.size()), clock.elapsed(), filesMs);

        // The year end opened the next year.
        for (const QString &company : companies) {
            openSession(company);
            QCOMPARE(gCompanySetup->PayrollDate.isEmpty(), false);
            QCOMPARE(*core::parseDateText(gCompanySetup->PayrollDate), QDate(kYear + 1, 1, 15));
        }

        // The year's alphalist and 2316, made after the year end.
        filesClock.start();
        for (const QString &company : companies) {
            openSession(company);
            checkAnnualForms(company, files);
        }
        qInfo("alphalist and 2316: %lld ms", filesClock.elapsed());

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
        // A file's refusal is long: the failures go to the log one by one, the message counts them.
        for (const QString &l : files.lines.mid(0, 60))
            qWarning("%s", qPrintable(l.left(400)));
        QVERIFY2(files.lines.isEmpty(), files.text(QStringLiteral("remittance files and reports against the lines")).constData());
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
