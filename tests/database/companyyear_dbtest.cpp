// A hospital in use made a site of several companies, its employees given to two companies before the
// option is set, as the README says: at the next start every row of its single-company days goes to
// each company it describes, and each company's December (the 13th month, the year's withholding,
// the annual tax, the net pays, the year end) is the single-company site's, employee by employee.

#include "core/decimal.h"
#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "database/schema/migrationlist.h"
#include "payroll_run/payrollhalf.h"
#include "platform/db/calls.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <map>
#include <memory>

using db::ColumnType;

namespace {

const QDate Today(2026, 12, 10); // the open half is December 1-15, 2026, with the 13th month

// December of the session's company as the menu commands run it: December 15 with its 13th month,
// December 31 and the year end. False (the test failed) when a step is refused.
bool runDecember(db::Db &db, const QString &company)
{
    database::registerAll();
    resetSessionState();
    gUserCode = QStringLiteral("CLERK");
    gCompanyCode = company;
    db.setContext({gUserCode, gCompanyCode});
    gPayrollSetup->PayrollSetup();
    gCompanySetup->RefreshCompany();
    bool ran = true;
    for (const QDate &half : {QDate(2026, 12, 15), QDate(2026, 12, 31)}) {
        try {
            const QDate active = RunActiveHalf().payrollDate;
            if (active != half) {
                QTest::qFail(qPrintable(QStringLiteral("company '%1': %2 ran where %3 was expected")
                                            .arg(company, active.toString(Qt::ISODate), half.toString(Qt::ISODate))),
                             __FILE__, __LINE__);
                ran = false;
                break;
            }
            MoveToNextHalf();
        } catch (const db::Refusal &refusal) {
            QTest::qFail(qPrintable(QStringLiteral("company '%1', %2 refused: %3")
                                        .arg(company, half.toString(Qt::ISODate), refusal.text())),
                         __FILE__, __LINE__);
            ran = false;
            break;
        }
    }
    gCompanySetup.release();
    gPayrollSetup.release();
    return ran;
}

// Per employee, what his year comes to: the 13th month, the annual tax figures, the withholding of
// January to November, and each line and the net pay of December's halves.
std::map<QString, QStringList> yearOfEachEmployee(db::Db &db)
{
    std::map<QString, QStringList> year;
    const auto add = [&](const QString &what, const QString &sql, const db::Values &params) {
        const db::Rowset r = db.query(sql, params);
        for (int i = 0; i < r.size(); ++i) {
            QStringList cells;
            for (int c = 1; c < r.columnCount(); ++c)
                cells << r.text(i, c);
            year[r.text(i, 0)] << what + QLatin1Char(' ') + cells.join(QLatin1Char('|'));
        }
    };
    add(QStringLiteral("13th month"),
        QStringLiteral("SELECT Empnum, Code, PayrollDate, Amount, BasisAmount, TaxableAmount, TaxWithheld, NetAmount FROM "
                       "tbpSpecialPayroll WHERE Code IN (SELECT Code FROM tbcPayCodeRole WHERE Role = 'THIRTEENTH') ORDER BY "
                       "Empnum, PayrollDate, Code"),
        {});
    add(QStringLiteral("annual tax"),
        QStringLiteral("SELECT Empnum, Kind, NonTaxable13thMonth, Taxable13thMonth, BasicDeds, TaxableIncome, "
                       "NonTaxableIncome, HealthInsurance, Exemption, TaxDue, TaxJanNov, PaidForDec, Refund, WithHeldAdjust, "
                       "Final FROM tbpAnnualTax WHERE TaxYear = 2026 ORDER BY Empnum, Kind"),
        {});
    const QString lines = QStringLiteral("(SELECT Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount FROM "
                                         "tbpDataYear UNION ALL SELECT Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, "
                                         "Amount FROM tbpDataYear_Cash)");
    add(QStringLiteral("withheld January to November"),
        QStringLiteral("SELECT y.Empnum, SUM(y.Amount) FROM %1 y WHERE y.PeriodDate BETWEEN ? AND ? AND y.Code IN (SELECT "
                       "Code FROM tbcPayCodeRole WHERE Role = 'WTAX') GROUP BY y.Empnum ORDER BY y.Empnum")
            .arg(lines),
        {QDate(2026, 1, 1), QDate(2026, 11, 30)});
    add(QStringLiteral("line"),
        QStringLiteral("SELECT Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount FROM %1 y WHERE PeriodDate >= ? "
                       "ORDER BY Empnum, PayrollDate, Code, DepartmentCode, Amount")
            .arg(lines),
        {QDate(2026, 12, 1)});
    add(QStringLiteral("net pay"),
        QStringLiteral("SELECT y.Empnum, y.PayrollDate, SUM(CASE WHEN b.PayType = 'E' THEN y.Amount WHEN b.PayType = 'D' THEN "
                       "-y.Amount ELSE 0 END) FROM %1 y JOIN tbpBuildPayroll b ON b.Code = y.Code WHERE y.PeriodDate >= ? "
                       "GROUP BY y.Empnum, y.PayrollDate ORDER BY y.Empnum, y.PayrollDate")
            .arg(lines),
        {QDate(2026, 12, 1)});
    return year;
}

} // namespace

class CompanyYearTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void eachCompanysYearIsTheSingleCompanySites()
    {
        TestDatabase single(true);
        single.migrate();
        database::createDemoHospital(single.db(), 40, Today);
        const std::unique_ptr<TestDatabase> several = TestDatabase::copyOf(single);
        db::Db &d = several->db();

        // Every other employee, of every kind, to the second company; then the option and the start.
        const db::Rowset employees =
            d.query(QStringLiteral("SELECT Empnum FROM tbcMaster ORDER BY Empnum"), {}, {db::col(QStringLiteral("Empnum"))});
        int second = 0;
        for (int i = 1; i < employees.size(); i += 2, ++second)
            d.execute(QStringLiteral("UPDATE tbcMaster SET CompanyCode = '02' WHERE Empnum = ?"), {employees.text(i, 0)});
        d.execute(QStringLiteral("INSERT INTO tbcCompanySetup (Code, CompanyName) VALUES ('02', 'ANNEX CLINIC')"));
        d.execute(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'"));
        database::prepareDatabases(d);
        QVERIFY(second >= 10);

        QVERIFY(runDecember(d, QStringLiteral("01")));
        QVERIFY(runDecember(d, QStringLiteral("02")));
        db::installCalls(&single.db());
        QVERIFY(runDecember(single.db(), QString()));

        const std::map<QString, QStringList> expected = yearOfEachEmployee(single.db());
        const std::map<QString, QStringList> actual = yearOfEachEmployee(d);
        QVERIFY(expected.size() > std::size_t(2 * second - 2));
        for (const auto &[empnum, figures] : expected) {
            const auto found = actual.find(empnum);
            QVERIFY2(found != actual.end(), qPrintable(empnum));
            for (qsizetype i = 0; i < std::max(figures.size(), found->second.size()); ++i) {
                const QString want = figures.value(i), got = found->second.value(i);
                QVERIFY2(want == got,
                         qPrintable(QStringLiteral("%1: %2 on the single-company site, %3 in its company")
                                        .arg(empnum, want, got)));
            }
        }
        QCOMPARE(actual.size(), expected.size());
    }
};

QTEST_MAIN(CompanyYearTest)
#include "companyyear_dbtest.moc"
