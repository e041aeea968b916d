// What an employee's time-keeping may hold, whoever writes it, on a real database: time not worked
// takes no more than the half's basic pay (the run holds it there and the save says so), no date
// holds more than a day, the days worked for another department are days of the half, a worksheet's
// blank amount is priced, and a row of a half the run does not pay the employee for is told at the
// save. The writers are every source the time-keeping buffers admit, the pay schemes a pay cycle of
// the database of each way the run prices a day, the kinds of time not worked every code of the
// catalogue that takes from the basic pay.

#include "core/timekeepingformulas.h"
#include "database/payroll/employeehalf.h"
#include "database/procedures/payinputs.h"
#include "database/procedures/payroll_run.h"
#include "database/procedures/registerall.h"
#include "database/schema/runinputs.h"
#include "payroll_run/payrollrunengine.h"
#include "platform/db/db.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/clerksession.h"
#include "support/noticelog.h"
#include "support/testdatabase.h"
#include "support/testvalues.h"
#include "timekeeping/periodsave.h"
#include "timekeeping/worksheetupload.h"

#include <QtTest>

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Refusal;
using db::Rowset;
using timekeeping::WorksheetUpload;

namespace {

// December 1 to 15, 2025: eleven weekdays.
const QDate kBoundsHalf(2025, 12, 15);
const QString kWeekdays = QStringLiteral("1-5,8-12,15");

// The notices told since `from` that name the employee.
QStringList toldOf(const QString &empnum, qsizetype from)
{
    QStringList out;
    for (const db::Notice &n : told().mid(from))
        if (n.text.contains(QStringLiteral("Employee # %1 ").arg(empnum))
            || n.text.contains(QStringLiteral("Employee # %1,").arg(empnum)))
            out << n.text;
    return out;
}

// A time-keeping buffer of the run's inputs (the run reads who wrote each row of it) and the writers
// its rows admit, each a source letter its check accepts.
struct Buffer {
    QString table;
    QStringList sources;
    bool dated = false; // its rows name the dates their time falls on
};

} // namespace

class TimekeepingBoundsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    QList<Buffer> m_buffers;
    QStringList m_schemes;
    payroll::CodeCatalogue m_codes;
    QStringList m_takingCodes; // the codes that take from the basic pay
    QStringList m_overtimeCodes, m_nightCodes; // the codes of overtime and of night differential
    int m_employees = 0;

    db::Db &d() { return m_db->db(); }

    // A new employee of the scheme (a daily-paid one at 695.00 a day, an hourly-paid one at 86.875 an
    // hour, anyone else at 20,631.00 a month), his days of the half entered by data entry where he is
    // paid by the day (4 of them: 2,780.00).
    QString addEmployee(const QString &scheme, const QDate &resigned = {})
    {
        const QString empnum = QStringLiteral("B%1").arg(++m_employees, 4, 10, QLatin1Char('0'));
        const Decimal rate = scheme == u"D" ? dec("695") : scheme == u"H" ? dec("86.875") : dec("20631");
        db::Transaction tx(d());
        d().execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, MI, Middlename, SortName, "
                                   "EmployeeStatusCode, MonthRate, SalarySchemeCode, DateEmployed, DateResigned, "
                                   "ReportGroupCode, DepartmentCode, TaxStatus, YearDays) VALUES (?, 'CRUZ', 'ANA', 'B', "
                                   "'BAUTISTA', 'CRUZ, ANA', '1', ?, ?, ?, ?, 'R', 'GEN', 'S', 0)"),
                    {empnum, rate, scheme, QDate(2015, 1, 5), resigned.isValid() ? QVariant(resigned)
                                                                                 : QVariant(QMetaType(QMetaType::QDate))});
        if (core::PaidByTheDay(scheme))
            d().execute(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, "
                                       "Source, Code, AmountDay) VALUES (?, ?, ?, 'E', '001', 4)"),
                        {empnum, kBoundsHalf, kBoundsHalf});
        tx.commit();
        return empnum;
    }

    // The half's basic pay of a scheme as the fixture pays it.
    static Decimal basicOf(const QString &scheme)
    {
        return core::PaidByTheDay(scheme) ? dec("2780") : dec("10315.50");
    }

    // Writes one row in a transaction of its own: the refusal's text, or "" when it was stored.
    QString write(const QString &sql, const db::Values &values)
    {
        try {
            db::Transaction tx(d());
            d().execute(sql, values);
            tx.commit();
            return {};
        } catch (const Refusal &e) {
            return e.text();
        }
    }

    // A row of time not worked of `code` (or of the absences buffer when `code` is empty) written as
    // `source` would write it: a row that keeps its amount takes 50,000.00; a row of units 200 hours
    // late or undertime, or absent every weekday of the half (eleven days).
    QString writeTimeNotWorked(const Buffer &buffer, const QString &source, const QString &code, const QString &empnum)
    {
        const Decimal amount = core::KeepsItsAmount(source) ? dec("50000") : Decimal();
        if (buffer.table == u"tbpAttendance_Buffer")
            return write(QStringLiteral("INSERT INTO tbpAttendance_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, "
                                        "Source, MonthText, DayText, WOPDays, BasicAmount) VALUES (?, ?, ?, ?, '12', ?, "
                                        "11, ?)"),
                         {empnum, kBoundsHalf, kBoundsHalf, source, kWeekdays, amount});
        return write(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, Source, "
                                    "Code, DepartmentCode, AmountHour, Amount) VALUES (?, ?, ?, ?, ?, ?, 200, ?)"),
                     {empnum, kBoundsHalf, kBoundsHalf, source, code, source == u"W" ? QStringLiteral("OTH") : QString(), amount});
    }

    // A row of time on a date: an absence of `days` and `hours` (the absences buffer), or hours
    // of overtime or night differential from `from` to `to` (an empty `from`: no time of the clock),
    // of the `n`th code of its kind (data entry keeps one row of a code).
    QString writeDated(const QString &table, const QString &source, const QString &empnum, int day,
                       const QString &days, const QString &hours, int n, const QString &from = {},
                       const QString &to = {})
    {
        if (table == u"tbpAttendance_Buffer")
            return write(QStringLiteral("INSERT INTO tbpAttendance_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, "
                                        "Source, MonthText, DayText, WOPDays, WOPHours) VALUES (?, ?, ?, ?, '12', ?, ?, ?)"),
                         {empnum, kBoundsHalf, kBoundsHalf, source, QString::number(day),
                          Decimal::parse(days).value_or(Decimal()), Decimal::parse(hours).value_or(Decimal())});
        const QStringList &codes = table == u"tbpNightDiff_Buffer" ? m_nightCodes : m_overtimeCodes;
        const QString code = codes.at(n);
        return write(QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, ApplicablePayrollDate, Source, Code, MonthText, "
                                    "DayText, WPHours, TimeStart, TimeEnd) VALUES (?, ?, ?, ?, ?, '12', ?, ?, ?, ?)")
                         .arg(table),
                     {empnum, kBoundsHalf, kBoundsHalf, source, code, QString::number(day),
                      Decimal::parse(hours).value_or(Decimal()), from, to});
    }

    // Moves the employee's rows of one day of December to another: the refusal, or "".
    QString moveDay(const QString &table, const QString &empnum, int from, int to)
    {
        return write(QStringLiteral("UPDATE %1 SET DayText = ? WHERE Empnum = ? AND DayText = ?").arg(table),
                     {QString::number(to), empnum, QString::number(from)});
    }

    int rows(const QString &table, const QString &empnum)
    {
        return static_cast<int>(d().query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Empnum = ?").arg(table), {empnum},
                                          {col("n", ColumnType::Integer)})
                                    .integer(0, 0));
    }

    void runHalf()
    {
        PayrollRunEngine engine(RunSettings::fromSession(QString(), false));
        QVERIFY(engine.load() > 0);
        engine.begin();
        while (engine.step()) {
        }
        engine.finish();
    }

    // What the run paid the employee at the basic code, and what it deducted for time not worked.
    std::pair<Decimal, Decimal> basicAndTaken(const QString &empnum)
    {
        const Rowset r = d().query(QStringLiteral("SELECT Code, Amount FROM tbpDataMonth WHERE Empnum = ? AND PayrollDate = ? "
                                                  "AND Active = 1"),
                                   {empnum, kBoundsHalf}, {col("Code"), col("Amount", ColumnType::Numeric)});
        const QStringList basic = m_codes.codesOf(payroll::roles::Basic);
        Decimal paid, taken;
        for (int i = 0; i < r.size(); ++i) {
            if (basic.contains(r.text(i, 0)))
                paid += r.amount(i, 1);
            else if (m_takingCodes.contains(r.text(i, 0)))
                taken += r.amount(i, 1);
        }
        return {paid, taken};
    }

    const Buffer &buffer(const QString &table) const
    {
        for (const Buffer &b : m_buffers)
            if (b.table == table)
                return b;
        qFatal("no buffer %s", qPrintable(table));
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        db::setNoticeObserver(&collectNotices);
        m_db = openClerkSession();
        d().execute(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, AttendanceDate = ?, "
                                   "IsFirstHalf = 1, IsSameHalf = 0, AnnualYear = ?, TaxCycle = 'S', GSISCycle = 'S', "
                                   "PagibigCycle = 'S', YearDays = 261, DayHours = 8, MonthDays = 22, IsPagComputed = 1, "
                                   "DataEntryStatus = 0, DataProcessStatus = 0, AccumulationStatus = 0"),
                    {kBoundsHalf, QDate(2025, 12, 31), kBoundsHalf, kBoundsHalf});
        gCompanySetup->RefreshCompany();

        // The time-keeping buffers: the run's inputs that it reads by who wrote each row; each admits
        // the sources its check accepts.
        for (const database::RunInput &input : database::runInputs()) {
            if (input.scope != 'H' || !input.read.contains(QStringLiteral("Source")))
                continue;
            // Its rows name the dates their time falls on where it has a column of days.
            Buffer b{input.table, {}, false};
            try {
                d().query(QStringLiteral("SELECT DayText FROM %1 WHERE 1 = 0").arg(input.table));
                b.dated = true;
            } catch (const std::exception &) {
            }
            for (char letter = 'A'; letter <= 'Z'; ++letter) {
                const QString source(QLatin1Char{letter});
                try {
                    db::Transaction tx(d());
                    d().execute(QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, Source%2) VALUES ('X', ?, ?%3)")
                                    .arg(input.table, input.table == u"tbpWorkpay_Buffer" ? QStringLiteral(", Code")
                                                                                           : QString(),
                                         input.table == u"tbpWorkpay_Buffer" ? QStringLiteral(", '001'") : QString()),
                                {kBoundsHalf, source});
                    b.sources << source;
                } catch (const std::exception &) {
                }
            }
            QVERIFY2(!b.sources.isEmpty(), qPrintable(input.table));
            m_buffers << b;
        }
        QCOMPARE(m_buffers.size(), 4);
        QCOMPARE(std::count_if(m_buffers.cbegin(), m_buffers.cend(), [](const Buffer &b) { return b.dated; }), 3);
        // The pay schemes: a pay cycle of each way the run prices a day (by the month, the day, the hour).
        const Rowset cycles = d().query(QStringLiteral("SELECT Code FROM tbcPayCycle ORDER BY Code"), {}, {col("Code")});
        QSet<int> bases;
        for (int i = 0; i < cycles.size(); ++i) {
            payroll::EmployeeInput e;
            e.salarySchemeCode = cycles.text(i, 0);
            const int basis = static_cast<int>(payroll::basicRates(e, payroll::PeriodInput{}).basis);
            if (!bases.contains(basis)) {
                bases.insert(basis);
                m_schemes << e.salarySchemeCode;
            }
        }
        QCOMPARE(m_schemes.size(), 3);
        m_codes = database::payrollrun::loadRunCodes(d());
        const Rowset codes = d().query(QStringLiteral("SELECT Code FROM tbpBuildPayroll ORDER BY Code"), {}, {col("Code")});
        for (int i = 0; i < codes.size(); ++i)
            if (const payroll::PayCode *c = m_codes.find(codes.text(i, 0))) {
                if (payroll::takesFromTheBasic(*c))
                    m_takingCodes << c->code;
                if (c->workType == u"O")
                    m_overtimeCodes << c->code;
                if (c->workType == u"N")
                    m_nightCodes << c->code;
            }
        QVERIFY(m_takingCodes.size() >= 3);
        QVERIFY(m_overtimeCodes.size() >= 4 && m_nightCodes.size() >= 3);
    }

    void cleanupTestCase()
    {
        db::setNoticeObserver(nullptr);
        gCompanySetup.release();
        gPayrollSetup.release();
        m_db.reset();
    }

    // Every writer of time not worked, of every kind, for every pay scheme: the save of a row that
    // takes more than the half's basic pay is stored and says what the run deducts; the run deducts
    // exactly the basic. A kept amount takes pay whatever the scheme; an absence of units takes
    // nothing from an employee paid for the days entered.
    void timeNotWorkedTakesAtMostTheBasic()
    {
        struct Case {
            QString what;
            QString empnum;
            QString scheme;
            bool past = false;
        };
        QList<Case> cases;
        const QStringList absenceCodes = m_codes.codesOf(payroll::roles::Absence);
        for (const QString &scheme : std::as_const(m_schemes)) {
            for (const Buffer &b : std::as_const(m_buffers)) {
                if (b.table != u"tbpWorkpay_Buffer" && b.table != u"tbpAttendance_Buffer")
                    continue;
                const QStringList kinds = b.table == u"tbpWorkpay_Buffer" ? m_takingCodes : QStringList{QString()};
                for (const QString &source : b.sources) {
                    for (const QString &code : kinds) {
                        Case c;
                        c.what = QStringLiteral("%1 %2 source %3 code %4").arg(scheme, b.table, source, code);
                        c.scheme = scheme;
                        c.empnum = addEmployee(scheme);
                        const bool absence = code.isEmpty() || absenceCodes.contains(code);
                        c.past = core::KeepsItsAmount(source) || !absence || !core::PaidByTheDay(scheme);
                        const qsizetype before = told().size();
                        const QString refusal = writeTimeNotWorked(b, source, code, c.empnum);
                        QVERIFY2(refusal.isEmpty(), qPrintable(c.what + QStringLiteral(": ") + refusal));
                        const QStringList notices = toldOf(c.empnum, before);
                        if (c.past) {
                            QVERIFY2(notices.size() == 1, qPrintable(c.what + QStringLiteral(": ") + notices.join(u'\n')));
                            QVERIFY2(notices.first().contains(QStringLiteral(", more than the %1 basic pay of the period. "
                                                                             "The payroll deducts %1;")
                                                                  .arg(basicOf(scheme).toString(2, true))),
                                     qPrintable(c.what + QStringLiteral(": ") + notices.first()));
                        } else {
                            QVERIFY2(notices.isEmpty(), qPrintable(c.what + QStringLiteral(": ") + notices.join(u'\n')));
                        }
                        cases << c;
                    }
                }
            }
        }
        runHalf();
        for (const Case &c : std::as_const(cases)) {
            const auto [basic, taken] = basicAndTaken(c.empnum);
            QVERIFY2(basic == basicOf(c.scheme), qPrintable(c.what + QStringLiteral(": basic ") + basic.toString(2)));
            QVERIFY2(taken == (c.past ? basic : Decimal()), qPrintable(c.what + QStringLiteral(": takes ") + taken.toString(2)));
        }
    }

    // No date holds more than a day, whoever writes its rows: a second absence of a date already
    // absent, a second night of 8 night hours on one date, overtime over overtime of the same day
    // are refused and leave the first row alone; the same rows on another date are stored.
    void noDateHoldsMoreThanADay()
    {
        for (const QString &scheme : std::as_const(m_schemes)) {
            for (const Buffer &b : std::as_const(m_buffers)) {
                if (!b.dated)
                    continue;
                for (const QString &source : b.sources) {
                    const QString what = QStringLiteral("%1 %2 source %3").arg(scheme, b.table, source);
                    const QString empnum = addEmployee(scheme);
                    QString refusal;
                    if (source == u"E") {
                        // Data entry keeps the half's hours of a code, named for the payroll date: no
                        // time of that one date.
                        QCOMPARE(writeDated(b.table, source, empnum, kBoundsHalf.day(), {}, QStringLiteral("40"), 0), QString());
                        QCOMPARE(rows(b.table, empnum), 1);
                        continue;
                    }
                    if (b.table == u"tbpAttendance_Buffer") {
                        QCOMPARE(writeDated(b.table, source, empnum, 8, QStringLiteral("0.5"), QStringLiteral("2"), 0),
                                 QString());
                        QCOMPARE(writeDated(b.table, source, empnum, 9, QStringLiteral("1"), QStringLiteral("0"), 0),
                                 QString());
                        refusal = writeDated(b.table, source, empnum, 8, QStringLiteral("0.5"), QStringLiteral("0"), 0);
                        QCOMPARE(refusal, QStringLiteral("Employee # %1: the absences named for 12/08/2025 come to 1.25 "
                                                         "days, more than the 1 day a date holds. Nothing was saved.")
                                              .arg(empnum));
                    } else if (b.table == u"tbpNightDiff_Buffer") {
                        QCOMPARE(writeDated(b.table, source, empnum, 1, {}, QStringLiteral("8"), 0), QString());
                        QCOMPARE(writeDated(b.table, source, empnum, 2, {}, QStringLiteral("8"), 1), QString());
                        refusal = writeDated(b.table, source, empnum, 1, {}, QStringLiteral("8"), 2);
                        QCOMPARE(refusal, QStringLiteral("Employee # %1: the night differential named for 12/01/2025 "
                                                         "comes to 16.00 hours, more than the 8 night hours (10:00 PM to "
                                                         "6:00 AM) a date holds. Nothing was saved.")
                                              .arg(empnum));
                    } else {
                        QCOMPARE(writeDated(b.table, source, empnum, 8, {}, QStringLiteral("2"), 0, QStringLiteral("17:00"),
                                            QStringLiteral("19:00")),
                                 QString());
                        QCOMPARE(writeDated(b.table, source, empnum, 9, {}, QStringLiteral("2"), 1, QStringLiteral("18:00"),
                                            QStringLiteral("20:00")),
                                 QString());
                        refusal = writeDated(b.table, source, empnum, 8, {}, QStringLiteral("2"), 2, QStringLiteral("18:00"),
                                             QStringLiteral("20:00"));
                        QCOMPARE(refusal, QStringLiteral("Employee # %1: the overtime of 12/08/2025 from 17:00 to 19:00 and "
                                                         "the overtime of 12/08/2025 from 18:00 to 20:00 overlap; an hour "
                                                         "is paid once. Nothing was saved.")
                                              .arg(empnum));
                        // Hours past what a day holds beside its working day, without a time of the clock.
                        QCOMPARE(writeDated(b.table, source, empnum, 10, {}, QStringLiteral("10"), 2), QString());
                        QCOMPARE(writeDated(b.table, source, empnum, 10, {}, QStringLiteral("6.5"), 3),
                                 QStringLiteral("Employee # %1: the overtime named for 12/10/2025 comes to 16.50 hours, "
                                                "more than the 16.00 hours beside its working day of 8.00 a date holds. "
                                                "Nothing was saved.")
                                     .arg(empnum));
                        QCOMPARE(rows(b.table, empnum), 3);
                        QVERIFY2(moveDay(b.table, empnum, 9, 8).endsWith(QStringLiteral(" overlap; an hour is paid once. "
                                                                                        "Nothing was saved.")),
                                 qPrintable(what));
                        continue;
                    }
                    QVERIFY2(!refusal.isEmpty(), qPrintable(what));
                    QCOMPARE(rows(b.table, empnum), 2);
                    // The second row moved onto the first's date: refused as well.
                    const int first = b.table == u"tbpAttendance_Buffer" ? 8 : 1;
                    QVERIFY2(moveDay(b.table, empnum, first + 1, first).startsWith(QStringLiteral("Employee # %1: the ")
                                                                                         .arg(empnum)),
                             qPrintable(what));
                }
            }
        }
    }

    // The days worked for another department are days of the half as any other: a daily-paid
    // employee's 10 days of data entry, 2 of the working-days sheet and 4 of the other-department
    // workload are 16 days in a 15-day half, refused at the workload's save; stored before the rule,
    // the run refuses them.
    void otherDepartmentDaysAreDaysOfTheHalf()
    {
        const QString empnum = addEmployee(QStringLiteral("D"));
        const QString date = kBoundsHalf.toString(QStringLiteral("MM/dd/yyyy"));
        d().call(QStringLiteral("sp_SaveWorkPay"), {empnum, QStringLiteral("001"), QStringLiteral("10"), QStringLiteral("0"),
                                                    QStringLiteral("0"), date, QStringLiteral("1")});
        QCOMPARE(write(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, Source, "
                                      "Code, AmountDay, Amount) VALUES (?, ?, ?, 'S', '001', 2, 1390)"),
                       {empnum, kBoundsHalf, kBoundsHalf}),
                 QString());
        const QString refusal = QStringLiteral("Employee # %1, 12/01/2025 to 12/15/2025: Regular days are 16.00 days "
                                               "together, more than the 15 days of the period; no two of them fall on the "
                                               "same day. Nothing was saved.")
                                    .arg(empnum);
        try {
            d().call(QStringLiteral("sp_SaveOtherDepartmentWorkload"),
                     {empnum, QStringLiteral("001"), QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("0"), date,
                      QStringLiteral("1"), QStringLiteral("OTH"), 0});
            QFAIL("16 days of a 15-day half were saved");
        } catch (const Refusal &e) {
            QCOMPARE(e.text(), refusal);
        }
        QCOMPARE(rows(QStringLiteral("tbpWorkpay_Buffer"), empnum), 2);
        d().call(QStringLiteral("sp_SaveOtherDepartmentWorkload"),
                 {empnum, QStringLiteral("001"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("0"), date,
                  QStringLiteral("1"), QStringLiteral("OTH"), 0});

        // A day more, stored past every check: the run refuses the half.
        const auto restore = qScopeGuard([&] {
            db::Transaction tx(d());
            d().execute(QStringLiteral("DELETE FROM tbpWorkpay_Buffer WHERE Empnum = ? AND DepartmentCode = 'OTH'"), {empnum});
            tx.commit();
        });
        {
            db::setCommitCheck(nullptr);
            const auto check = qScopeGuard([] { db::setCommitCheck(&database::period::settlePayInputChanges); });
            db::Transaction tx(d());
            d().execute(QStringLiteral("UPDATE tbpWorkpay_Buffer SET AmountDay = 4 WHERE Empnum = ? AND DepartmentCode = "
                                       "'OTH'"),
                        {empnum});
            d().execute(QStringLiteral("DELETE FROM tbhPayInputChange"));
            tx.commit();
        }
        try {
            runHalf();
            QFAIL("the run paid 16 days of a 15-day half");
        } catch (const Refusal &e) {
            QCOMPARE(e.text(), QString(refusal).replace(QStringLiteral("Nothing was saved."),
                                                        QStringLiteral("Nothing was processed: correct his days first.")));
        }
    }

    // The worksheet import prices a blank amount at the employee's rates, as the one-employee forms
    // price it, whatever its kind, and keeps one typed, 0 included. An absence whose typed amount
    // takes more than a daily-paid employee's basic pay (9 days at 695.00) is stored, the upload
    // says what the run deducts, and the run deducts no more.
    void theImportPricesABlankAmount()
    {
        d().execute(QStringLiteral("UPDATE tbcCompanySetup SET DataProcessStatus = 0"));
        gCompanySetup->RefreshCompany();
        const QString daily = addEmployee(QStringLiteral("D"));
        const QString monthly = addEmployee(QStringLiteral("M"));
        d().call(QStringLiteral("sp_SaveWorkPay"), {daily, QStringLiteral("001"), QStringLiteral("9"), QStringLiteral("0"),
                                                    QStringLiteral("0"), kBoundsHalf.toString(QStringLiteral("MM/dd/yyyy")),
                                                    QStringLiteral("1")});
        const core::PricingDay day = timekeeping::pricingDayOf(*gCompanySetup);
        const auto rates = [this](const QString &code) -> std::optional<QString> {
            const Rowset r = d().query(QStringLiteral("SELECT Rate FROM tbpBuildPayroll WHERE Code = ?"), {code},
                                       {col("Rate", ColumnType::Numeric)});
            return r.isEmpty() ? std::nullopt : std::optional<QString>(r.amount(0, 0).toPlainText());
        };
        const auto upload = [&](const QString &kind, const files::Worksheet &sheet) {
            const timekeeping::UploadPlan plan = WorksheetUpload::prepare(kind, sheet, kBoundsHalf, kBoundsHalf, d(), day);
            QVERIFY2(plan.ok(), qPrintable(plan.report()));
            QCOMPARE(WorksheetUpload::upload(plan, kind, kBoundsHalf, kBoundsHalf, *gCompanySetup),
                     static_cast<int>(sheet.records.size()));
        };
        const auto amounts = [&](const QString &table, const QString &empnum) {
            const Rowset r = d().query(QStringLiteral("SELECT Rate, Amount FROM %1 WHERE Empnum = ? ORDER BY DayText")
                                           .arg(table),
                                       {empnum}, {col("Rate", ColumnType::Numeric), col("Amount", ColumnType::Numeric)});
            QStringList out;
            for (int i = 0; i < r.size(); ++i)
                out << r.amount(i, 0).toString(2) + u' ' + r.amount(i, 1).toString(2);
            return out;
        };

        // Overtime: an hour of each; the sheet's rate 500.00 stands beside a typed amount.
        files::Worksheet overtime;
        overtime.headings = QStringList(16, QStringLiteral("H"));
        for (const auto &[dayOfMonth, amount] : {std::pair{"1", ""}, std::pair{"2", "0"}, std::pair{"3", "150"}}) {
            QStringList r(16, QString());
            r[1] = daily;
            r[3] = QStringLiteral("500");
            r[4] = QStringLiteral("12");
            r[5] = QString::fromLatin1(dayOfMonth);
            r[6] = QStringLiteral("1700");
            r[7] = QStringLiteral("1800");
            r[8] = QStringLiteral("1");
            r[12] = QStringLiteral("R");
            r[13] = QString::fromLatin1(amount);
            r[14] = QStringLiteral("S");
            overtime.records << r;
        }
        upload(QStringLiteral("2"), overtime);
        const Decimal hourOfOvertime =
            core::ComputeOvertimeAmount(QStringLiteral("261"), QStringLiteral("R"), QStringLiteral("695"), QStringLiteral("1"),
                                        QString(), QStringLiteral("D"), rates, false, Decimal::fromInt(8))
                .rounded(2);
        QCOMPARE(hourOfOvertime, dec("108.59"));
        QCOMPARE(amounts(QStringLiteral("tbpOvertime_Buffer"), daily),
                 (QStringList{QStringLiteral("695.00 108.59"), QStringLiteral("500.00 0.00"), QStringLiteral("500.00 150.00")}));

        // Night differential: an hour of each.
        files::Worksheet night;
        night.headings = QStringList(8, QStringLiteral("H"));
        for (const auto &[dayOfMonth, amount] : {std::pair{"1", ""}, std::pair{"2", "0"}}) {
            night.records << QStringList{daily, QString(), QStringLiteral("500"), QStringLiteral("12"),
                                         QString::fromLatin1(dayOfMonth), QStringLiteral("1"), QString::fromLatin1(amount),
                                         QString()};
        }
        upload(QStringLiteral("3"), night);
        QCOMPARE(amounts(QStringLiteral("tbpNightDiff_Buffer"), daily),
                 (QStringList{QStringLiteral("695.00 %1").arg(core::ComputeNightDiffAmount(
                                                                   QStringLiteral("261"), QStringLiteral("695"),
                                                                   QStringLiteral("1"), QString(), QStringLiteral("D"),
                                                                   rates, false, Decimal::fromInt(8))
                                                                   .rounded(2)
                                                                   .toString(2)),
                              QStringLiteral("500.00 0.00")}));

        // Absences: a day of the monthly-paid employee priced, one typed 0, and the daily-paid
        // employee's day of 9,000.00 past his 6,255.00.
        files::Worksheet absences;
        absences.headings = QStringList(20, QStringLiteral("H"));
        const auto absence = [&](const QString &empnum, const char *dayOfMonth, const char *basic) {
            QStringList r(20, QString());
            r[1] = empnum;
            r[3] = QStringLiteral("12");
            r[4] = QString::fromLatin1(dayOfMonth);
            r[9] = QStringLiteral("1");
            r[15] = QString::fromLatin1(basic);
            absences.records << r;
        };
        absence(monthly, "3", "");
        absence(monthly, "4", "0");
        absence(daily, "5", "9000");
        const qsizetype before = told().size();
        upload(QStringLiteral("1"), absences);
        const Rowset basics = d().query(QStringLiteral("SELECT Empnum, DayText, BasicAmount FROM tbpAttendance_Buffer WHERE "
                                                       "Empnum IN (?, ?) ORDER BY Empnum, DayText"),
                                        {monthly, daily},
                                        {col("Empnum"), col("DayText"), col("BasicAmount", ColumnType::Numeric)});
        QStringList stored;
        for (int i = 0; i < basics.size(); ++i)
            stored << QStringLiteral("%1 %2 %3").arg(basics.text(i, 0), basics.text(i, 1), basics.amount(i, 2).toString(2));
        const QString dayOfMonthly =
            core::ComputeBasicAmount(261, 31, Decimal::fromInt(1), {}, {}, Decimal::fromInt(1), dec("20631"), {}, {}, false,
                                     Decimal::fromInt(8))
                .rounded(2)
                .toString(2);
        QCOMPARE(dayOfMonthly, QStringLiteral("948.55"));
        const QStringList expected{QStringLiteral("%1 5 9000.00").arg(daily),
                                   QStringLiteral("%1 3 %2").arg(monthly, dayOfMonthly),
                                   QStringLiteral("%1 4 0.00").arg(monthly)};
        QCOMPARE(stored, expected);
        QCOMPARE(toldOf(daily, before),
                 QStringList{QStringLiteral("Employee # %1, 12/01/2025 to 12/15/2025: the time not worked (Absences) "
                                            "takes 9,000.00, more than the 6,255.00 basic pay of the period. The "
                                            "payroll deducts 6,255.00; what was entered is kept as it is.")
                                 .arg(daily)});
        QVERIFY(toldOf(monthly, before).isEmpty());
        runHalf();
        QCOMPARE(basicAndTaken(daily), (std::pair{dec("6255"), dec("6255")}));
        QCOMPARE(basicAndTaken(monthly), (std::pair{dec("10315.50"), dec("948.55")}));
    }

    // A row of any writer for an employee the run does not pay for the half (resigned before it, or
    // employed after it) is stored, and the save says it is neither paid nor deducted.
    void aRowOfAHalfNotPaidIsToldAtTheSave()
    {
        for (const Buffer &b : std::as_const(m_buffers)) {
            for (const QString &source : b.sources) {
                for (const bool left : {true, false}) {
                    const QString empnum = addEmployee(QStringLiteral("M"), left ? QDate(2025, 11, 12) : QDate());
                    if (!left)
                        d().execute(QStringLiteral("UPDATE tbcMaster SET DateEmployed = ? WHERE Empnum = ?"),
                                    {QDate(2025, 12, 16), empnum});
                    const qsizetype before = told().size();
                    QString refusal;
                    if (b.table == u"tbpWorkpay_Buffer")
                        refusal = write(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, Source, Code, "
                                                       "DepartmentCode, AmountHour, AmountMinutes) VALUES (?, ?, ?, ?, ?, "
                                                       "1, 45)"),
                                        {empnum, kBoundsHalf, source, m_takingCodes.first(),
                                         source == u"W" ? QStringLiteral("OTH") : QString()});
                    else
                        refusal = writeDated(b.table, source, empnum, 2, QStringLiteral("1"), QStringLiteral("0"), 0);
                    QCOMPARE(refusal, QString());
                    QCOMPARE(toldOf(empnum, before),
                             QStringList{QStringLiteral("Employee # %1 %2, %3 the period of 12/01/2025 to 12/15/2025: the "
                                                        "payroll does not take him for it, so what was saved for him for "
                                                        "that period is kept but neither paid nor deducted.")
                                             .arg(empnum, left ? QStringLiteral("left on 11/12/2025")
                                                               : QStringLiteral("is employed from 12/16/2025"),
                                                  left ? QStringLiteral("before") : QStringLiteral("after"))});
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(TimekeepingBoundsTest)
#include "timekeepingbounds_dbtest.moc"
