// The 13th month year after year, as the menu commands run the halves: a site that pays it on
// December 15 is asked for it again in the next December. Two sites made on December 10, 2026: a
// fresh one (the first start's profile, one employee) and the demo hospital. Each runs December 15
// with its 13th month, December 31 and the year end; January 2027; then December 2027, where the
// accumulation of December 15 without the 13th month is refused; the 13th month, December 31 and
// the second year end.

#include "core/dates.h"
#include "core/decimal.h"
#include "core/flags.h"
#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "database/schema/firststart.h"
#include "payroll_run/payrollhalf.h"
#include "payroll_run/payrollrunengine.h"
#include "platform/db/calls.h"
#include "platform/db/db.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/periodsteps.h"
#include "session/sessionstate.h"
#include "support/demosession.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <memory>

using core::Decimal;
using db::col;
using db::ColumnType;

namespace {

const QDate kYearsMade(2026, 12, 10);

} // namespace

class ThirteenthMonthYearsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    db::Db &d() { return m_db->db(); }

    // A site of one employee as a hospital starts without the demo: the first start's profile of
    // the day the site was made, one monthly-paid nurse.
    void makeFreshSite()
    {
        for (const auto &[column, value] : database::firstStartProfile(kYearsMade))
            d().execute(QStringLiteral("UPDATE tbcCompanySetup SET %1 = ? WHERE Code = '01'").arg(column), {value});
        d().execute(QStringLiteral("INSERT INTO tbcPosition (Code, Description) VALUES ('RN', 'NURSE')"));
        d().execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, "
                                   "PositionCode, MonthRate, SalarySchemeCode, DateEmployed, ReportGroupCode, DepartmentCode, "
                                   "TaxStatus, YearDays) VALUES ('0001', 'SANTOS', 'ANA', 'SANTOS, ANA', '1', 'RN', 25000, 'M', "
                                   "?, 'R', 'NUR', 'S', 261)"),
                    {QDate(2020, 6, 1)});
    }

    void openSession()
    {
        resetSessionState();
        gUserCode = QStringLiteral("CLERK");
        gCompanyCode.clear();
        d().setContext({gUserCode, gCompanyCode});
        gPayrollSetup->PayrollSetup();
        gCompanySetup->RefreshCompany();
    }

    QDate profileDate(const QString &column)
    {
        return d().query(QStringLiteral("SELECT %1 FROM tbcCompanySetup WHERE Code = '01'").arg(column), {},
                         {col(column, ColumnType::Date)})
            .date(0, 0);
    }

    // The days of the daily-paid of the demo entered for a half, as they were for December 15, 2026
    // (a half with no days would leave them below the minimum net pay).
    void enterDays(const QDate &half) { enterDailyPaidDays(d(), QDate(2026, 12, 15), half, true); }

    // The halves run one after the other as RunActiveHalf and MoveToNextHalf run them.
    void runHalves(std::initializer_list<QDate> halves)
    {
        for (const QDate &half : halves) {
            enterDays(half);
            try {
                QCOMPARE(RunActiveHalf().payrollDate, half);
                MoveToNextHalf();
            } catch (const db::Refusal &refusal) {
                QFAIL(qPrintable(half.toString(Qt::ISODate) + QStringLiteral(" refused: ") + refusal.text()));
            }
        }
    }

    // The regular run of the active half alone, as the run dialog runs it: no 13th month.
    void regularRun()
    {
        if (!gCompanySetup->DataEntered())
            gCompanySetup->SetPayrollStatus(true, false, false);
        PayrollRunEngine engine(RunSettings::fromSession(QString(), false));
        QVERIFY(engine.load() > 0);
        engine.begin();
        while (engine.step()) {
        }
        engine.finish();
        gCompanySetup->RefreshCompany();
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void cleanup()
    {
        gCompanySetup.release();
        gPayrollSetup.release();
        m_db.reset();
    }

    void theNextDecemberAsksForItsThirteenthMonth_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::newRow("a fresh site") << false;
        QTest::newRow("the demo hospital") << true;
    }

    void theNextDecemberAsksForItsThirteenthMonth()
    {
        QFETCH(bool, demo);
        m_db = std::make_unique<TestDatabase>(true);
        m_db->migrate();
        if (demo)
            database::createDemoHospital(d(), 30, kYearsMade);
        else
            makeFreshSite();
        openSession();
        QCOMPARE(profileDate(QStringLiteral("BonusSecondDate")), QDate(2026, 12, 15));
        QVERIFY(core::flagIsOne(gCompanySetup->ProcessBonus));
        const QDate coverageStart = profileDate(QStringLiteral("BonusFirstDate"));

        // The first December: its 13th month, then the year end carries the dates into 2027.
        runHalves({QDate(2026, 12, 15), QDate(2026, 12, 31)});
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(*core::parseDateText(gCompanySetup->PayrollDate), QDate(2027, 1, 15));
        QCOMPARE(profileDate(QStringLiteral("BonusSecondDate")), QDate(2027, 12, 15));
        QCOMPARE(profileDate(QStringLiteral("BonusFirstDate")), coverageStart.addYears(1));

        // January, then Set Payroll Date to December.
        runHalves({QDate(2027, 1, 15)});
        if (QTest::currentTestFailed())
            return;
        enterDays(QDate(2027, 1, 31));
        QCOMPARE(RunActiveHalf().payrollDate, QDate(2027, 1, 31));
        SaveNewPayrollDate(QDate(2027, 12, 15), QDate(2027, 12, 31));
        enterDays(QDate(2027, 12, 15));

        // December 15 run without its 13th month is not accumulated.
        regularRun();
        if (QTest::currentTestFailed())
            return;
        try {
            AccumulateActiveHalf();
            QFAIL("December 15, 2027 was accumulated without its 13th month");
        } catch (const db::Refusal &refusal) {
            QVERIFY2(refusal.text().startsWith(QStringLiteral("The 13th month pay for 12/15/2027 has not been processed")),
                     qPrintable(refusal.text()));
        }
        gCompanySetup->RefreshCompany();
        QVERIFY(!gCompanySetup->Accumulated());

        // With it, the half is accumulated; the 13th month covers the year 2027 alone.
        ProcessThirteenthMonthPay(true);
        AccumulateActiveHalf();
        const db::Rowset paid =
            d().query(QStringLiteral("SELECT COUNT(*), MIN(s.Amount) FROM tbpSpecialPayroll s JOIN tbcPayCodeRole r ON r.Code = "
                                     "s.Code AND r.Role = 'THIRTEENTH' WHERE s.PayrollDate = ? AND s.PostedPeriodDate = ?"),
                      {QDate(2027, 12, 15), QDate(2027, 12, 15)},
                      {col("n", ColumnType::Integer), col("Least", ColumnType::Numeric)});
        QVERIFY(paid.integer(0, 0) > 0);
        QVERIFY(paid.amount(0, 1) > Decimal());
        if (!demo) {
            // The nurse at 25,000.00 a month all year: a month's pay, the basic of her three halves of
            // 2027 and the projection of the rest at her rate; the coverage of 2026 is not counted again.
            QCOMPARE(d().query(QStringLiteral("SELECT Amount FROM tbpSpecialPayroll WHERE Empnum = '0001' AND PayrollDate = ?"),
                               {QDate(2027, 12, 15)}, {col("Amount", ColumnType::Numeric)})
                         .amount(0, 0),
                     *Decimal::parse(QStringLiteral("4166.67")));
        }
        MoveToNextHalf();

        // December 31 and the second year end: the dates move on again.
        runHalves({QDate(2027, 12, 31)});
        QCOMPARE(*core::parseDateText(gCompanySetup->PayrollDate), QDate(2028, 1, 15));
        QCOMPARE(profileDate(QStringLiteral("BonusSecondDate")), QDate(2028, 12, 15));
        QCOMPARE(profileDate(QStringLiteral("BonusFirstDate")), coverageStart.addYears(2));
    }
};

QTEST_MAIN(ThirteenthMonthYearsTest)
#include "thirteenthmonthyears_dbtest.moc"
