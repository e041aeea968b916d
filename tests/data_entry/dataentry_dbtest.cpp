// The data-entry procedures and the save on a real database: the writers replace their rows and
// keep to data-entry rows, the save commits whole or not at all, its check refuses a save into an
// accumulated or moved period or into a locked payslip file, and the lock statements change a row
// only in the state the window saw.

#include "core/dates.h"
#include "core/decimal.h"
#include "data_entry/clsdataentrycollection.h"
#include "data_entry/dataentrysave.h"
#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"
#include "platform/db/registry.h"
#include "support/testdatabase.h"

#include <QtTest>

using db::Refusal;
using db::Rowset;

namespace {

const QString kEmp = QStringLiteral("0007");

} // namespace

class DataEntryDbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::optional<db::Registry::Entry> m_savedWorkPay;

    db::Db &d() { return m_db->db(); }
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }
    Rowset call(const QString &name, const db::Values &args = {}) { return d().call(name, args); }
    qint64 count(const QString &sql, const db::Values &values = {})
    {
        return d().query(sql, values, {db::col(QStringLiteral("n"), db::ColumnType::Integer)}).integer(0, 0);
    }
    QString snapshot(const QString &sql)
    {
        const Rowset r = d().query(sql);
        QStringList out;
        for (int i = 0; i < r.size(); ++i) {
            QStringList values;
            for (int c = 0; c < r.columnCount(); ++c)
                values << r.value(i, c).toString();
            out << values.join(u'|');
        }
        return out.join(u'\n');
    }

    // A half-monthly period: 05/15/2025 and 05/31/2025, the first half active.
    void setPeriod(bool firstHalf, bool monthly = false)
    {
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = ?, IsSameHalf = ?, "
                            "DataEntryStatus = 0, DataProcessStatus = 1, AccumulationStatus = 0, DataEntryStatus2 = 0, "
                            "DataProcessStatus2 = 1, AccumulationStatus2 = 0 WHERE Code = '01'"),
             {QDate(2025, 5, 15), QDate(2025, 5, 31), firstHalf ? 1 : 0, monthly ? 1 : 0});
    }
    void setOption(const QString &property, const QString &value)
    {
        exec(QStringLiteral("DELETE FROM tbcPayrollSetup WHERE Property = ?"), {property.toUpper()});
        exec(QStringLiteral("INSERT INTO tbcPayrollSetup (Property, Value) VALUES (?, ?)"), {property.toUpper(), value});
    }
    QString flags()
    {
        return snapshot(QStringLiteral("SELECT DataEntryStatus, DataProcessStatus, AccumulationStatus, DataEntryStatus2, "
                                       "DataProcessStatus2, AccumulationStatus2 FROM tbcCompanySetup WHERE Code = '01'"));
    }

    dataentry::SaveRequest request(const QString &date = QStringLiteral("05/15/2025"))
    {
        dataentry::SaveRequest r;
        r.empNum = kEmp;
        r.loadedDate = date;
        r.currentDate = date;
        r.half = QStringLiteral("F");
        r.monthRate = QStringLiteral("30,000.00");
        r.amounts.insert(QStringLiteral("001"), {QStringLiteral("11"), QString(), QString()});
        r.amounts.insert(QStringLiteral("008"), {QString(), QStringLiteral("2"), QStringLiteral("30")});
        r.amounts.insert(QStringLiteral("005"), {QString(), QStringLiteral("4"), QString()});
        r.switches = {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
        r.saveRemarks = true;
        r.remarks = QStringLiteral("Dr. O'Brien's note; 50% off");
        r.saveHold = true;
        r.hold = true;
        r.entryVersion = dataentry::entryVersion(d(), kEmp);
        return r;
    }

    void expectRefusal(const dataentry::SaveRequest &r, const QString &text)
    {
        const QString before = buffers() + flags();
        try {
            dataentry::saveEmployeePeriodData(d(), r);
            QFAIL(qPrintable("the save was not refused: expected \"" + text + "\""));
        } catch (const Refusal &e) {
            QCOMPARE(e.text(), text);
        }
        QCOMPARE(buffers() + flags(), before);
    }

    QString buffers()
    {
        return snapshot(QStringLiteral("SELECT Code, AmountDay, AmountHour, AmountMinutes, Source FROM tbpWorkpay_Buffer "
                                       "ORDER BY Code, Source"))
               + snapshot(QStringLiteral("SELECT Code, WPHours, WPMinutes, Source FROM tbpOvertime_Buffer ORDER BY Code, Source"))
               + snapshot(QStringLiteral("SELECT Remarks FROM tbpPayrollRemarks"))
               + snapshot(QStringLiteral("SELECT Empnum, Status FROM tbcHoldSalary"))
               + snapshot(QStringLiteral("SELECT ComputeTax, ComputeUnion FROM tbcMaster"));
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        m_db = std::make_unique<TestDatabase>(true);
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
        exec(QStringLiteral("INSERT INTO tbcCompanySetup (Code, CompanyName) SELECT '01', 'Test Hospital' WHERE NOT EXISTS "
                            "(SELECT 1 FROM tbcCompanySetup WHERE Code = '01')"));
        setPeriod(true);
        exec(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate, "
                            "SalarySchemeCode, DepartmentCode, YearDays, ComputeTax, ComputeUnion) VALUES (?, 'REYES', 'ANA', "
                            "'REYES, ANA', '1', 30000, 'S', 'NUR', 261, 0, 1)"),
             {kEmp});
    }

    void cleanup()
    {
        if (m_savedWorkPay) {
            db::Registry::instance().replaceProcedure(m_savedWorkPay->signature, m_savedWorkPay->body);
            m_savedWorkPay.reset();
        }
        m_db.reset();
    }

    // The writers replace their row, store zeros, and leave other sources alone.
    void writersReplaceAndKeepToDataEntryRows()
    {
        const QString date = QStringLiteral("05/15/2025");
        // A time-keeping row of the same code and date, and a workload row of another department.
        exec(QStringLiteral("INSERT INTO tbpOvertime_Buffer (Empnum, PayrollDate, Source, Code, WPHours) VALUES (?, ?, 'F', "
                            "'008', 7)"),
             {kEmp, QDate(2025, 5, 15)});
        for (int i = 0; i < 2; ++i) {
            call(QStringLiteral("sp_SaveWorkPay"), dataentry::workPayArgs(kEmp, QStringLiteral("001"), QStringLiteral("0"),
                                                                        QString(), QString(), date));
            call(QStringLiteral("sp_SaveDataEntryOvertime"),
                 dataentry::overtimeArgs(kEmp, QStringLiteral("008"), QStringLiteral("2"), QStringLiteral("30"),
                                         QStringLiteral("30,000.00"), date));
            call(QStringLiteral("sp_SaveDataEntryNightDiff"),
                 dataentry::overtimeArgs(kEmp, QStringLiteral("005"), QStringLiteral("1.5"), QString(), QString(), date));
        }
        call(QStringLiteral("sp_SaveWorkPay"), {kEmp, QStringLiteral("019"), QStringLiteral("1"), QStringLiteral("0"),
                                                QStringLiteral("0"), date, QStringLiteral("1"), QStringLiteral("ER")});

        const Rowset rows = call(QStringLiteral("sp_GetDataEntry"), {kEmp, date});
        QStringList got;
        for (int i = 0; i < rows.size(); ++i)
            got << QStringLiteral("%1 %2 %3 %4")
                       .arg(rows.text(i, QStringLiteral("Code")), rows.text(i, QStringLiteral("AmountDay")),
                            rows.text(i, QStringLiteral("AmountHour")), rows.text(i, QStringLiteral("AmountMinutes")));
        // One zero Regular row (a stored zero is not "no row"), one overtime, one night differential;
        // neither the time-keeping overtime nor the workload row.
        QCOMPARE(got, (QStringList{QStringLiteral("001 0 0 0"), QStringLiteral("008 0 2 30"), QStringLiteral("005 0 1.5 0")}));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpOvertime_Buffer WHERE Source = 'F' AND WPHours = 7")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpWorkpay_Buffer WHERE Source = 'W' AND DepartmentCode = 'ER'")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpOvertime_Buffer WHERE Source = 'E' AND Rate = 30000 AND "
                                      "MonthText = '5' AND DayText = '15' AND OTType = 'S'")),
                 1);

        // A changed amount replaces the row; a negative one is refused.
        call(QStringLiteral("sp_SaveWorkPay"), dataentry::workPayArgs(kEmp, QStringLiteral("001"), QStringLiteral("10"),
                                                                    QString(), QString(), date));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpWorkpay_Buffer WHERE Code = '001' AND AmountDay = 10")), 1);
        QVERIFY_THROWS_EXCEPTION(Refusal, call(QStringLiteral("sp_SaveWorkPay"),
                                               dataentry::workPayArgs(kEmp, QStringLiteral("002"), QStringLiteral("-1"),
                                                                      QString(), QString(), date)));
    }

    void saveWritesEverythingAndMarksTheHalf_data()
    {
        QTest::addColumn<bool>("firstHalf");
        QTest::addColumn<bool>("monthly");
        QTest::addColumn<QString>("half");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("flagsAfter");
        QTest::newRow("first half") << true << false << "F" << "05/15/2025" << "1|0|0|0|1|0";
        QTest::newRow("second half") << false << false << "S" << "05/31/2025" << "0|1|0|1|0|0";
        QTest::newRow("monthly") << true << true << "B" << "05/15/2025" << "1|0|0|1|0|0";
    }

    void saveWritesEverythingAndMarksTheHalf()
    {
        QFETCH(bool, firstHalf);
        QFETCH(bool, monthly);
        QFETCH(QString, half);
        QFETCH(QString, date);
        QFETCH(QString, flagsAfter);
        setPeriod(firstHalf, monthly);
        dataentry::SaveRequest r = request(date);
        r.half = half;
        r.entryVersion = dataentry::saveEmployeePeriodData(d(), r);
        QCOMPARE(flags(), flagsAfter);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpWorkpay_Buffer WHERE Source = 'E'")), 32);
        // Every code is sent, but only a code with time is a row: the overtime and the night
        // differential entered, and no 0.00 line of the other fourteen overtime codes or the other
        // night differential.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpOvertime_Buffer WHERE Source = 'E'")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpNightDiff_Buffer WHERE Source = 'E'")), 1);
        QCOMPARE(snapshot(QStringLiteral("SELECT Remarks FROM tbpPayrollRemarks")), r.remarks);
        QCOMPARE(snapshot(QStringLiteral("SELECT Status FROM tbcHoldSalary")), QStringLiteral("H"));
        QCOMPARE(snapshot(QStringLiteral("SELECT ComputeTax, ComputeUnion FROM tbcMaster")), QStringLiteral("1|0"));

        // Saved again without remarks and hold: they go, nothing is doubled.
        r.remarks = QStringLiteral("   ");
        r.hold = false;
        clsDataEntryCollection entries;
        entries.Reload(kEmp, date, d());
        r.loadedVersions = entries.Versions();
        dataentry::saveEmployeePeriodData(d(), r);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpPayrollRemarks")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbcHoldSalary")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpWorkpay_Buffer WHERE Source = 'E'")), 32);
    }

    // A failure at the thirtieth writer (LAB Tardiness, 043) leaves nothing saved and the flags as
    // they were.
    void failureHalfWayLeavesNothing()
    {
        db::Registry &registry = db::Registry::instance();
        m_savedWorkPay = *registry.find(QStringLiteral("sp_SaveWorkPay"));
        const db::ProcedureBody original = m_savedWorkPay->body;
        registry.replaceProcedure(m_savedWorkPay->signature, [original](db::ProcedureContext &c) {
            if (c.text(1) == u"043")
                throw db::DbError("disk full");
            return original(c);
        });
        const QString before = buffers() + flags();
        QVERIFY_THROWS_EXCEPTION(db::DbError, dataentry::saveEmployeePeriodData(d(), request()));
        QCOMPARE(buffers() + flags(), before);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpWorkpay_Buffer")), 0);
    }

    void checkRefusesBeforeAnyWrite_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("changed");
        QTest::addColumn<QString>("refusal"); // "" = saved

        const QString accumulated =
            QStringLiteral("WARNING! Data is already accumulated. You are no longer allowed to make changes.");
        const QString moved = QStringLiteral("The payroll period has changed since this employee was loaded. Nothing was saved.");
        const QString locked = QStringLiteral("Payslip file 008 Overtime Regular Day is locked for 05/15/2025. Nothing was saved.");
        QTest::newRow("first half accumulated") << "acc1" << "05/15/2025" << QStringList() << accumulated;
        QTest::newRow("monthly, accumulated") << "monthlyacc" << "05/31/2025" << QStringList() << accumulated;
        QTest::newRow("period changed") << "" << "04/30/2025" << QStringList() << moved;
        QTest::newRow("half switched") << "second" << "05/15/2025" << QStringList() << moved;
        QTest::newRow("locked code changed") << "lock" << "05/15/2025" << QStringList{QStringLiteral("001"), QStringLiteral("008")}
                                             << locked;
        QTest::newRow("locked code unchanged") << "lock" << "05/15/2025" << QStringList{QStringLiteral("001")} << "";
        QTest::newRow("confirmed code changed") << "confirm" << "05/15/2025" << QStringList{QStringLiteral("008")} << locked;
        QTest::newRow("option off") << "lockoff" << "05/15/2025" << QStringList{QStringLiteral("008")} << "";
    }

    void checkRefusesBeforeAnyWrite()
    {
        QFETCH(QString, setup);
        QFETCH(QString, date);
        QFETCH(QStringList, changed);
        QFETCH(QString, refusal);
        setOption(QStringLiteral("DataEntryPerReportGroupAndPayslipFile"), setup == u"lockoff" ? QStringLiteral("0")
                                                                                              : QStringLiteral("1"));
        if (setup == u"acc1")
            exec(QStringLiteral("UPDATE tbcCompanySetup SET AccumulationStatus = 1"));
        if (setup == u"monthlyacc")
            exec(QStringLiteral("UPDATE tbcCompanySetup SET IsSameHalf = 1, IsFirstHalf = 0, AccumulationStatus = 1"));
        if (setup == u"second")
            setPeriod(false);
        if (setup.startsWith(u"lock") || setup == u"confirm")
            exec(QStringLiteral("INSERT INTO tbcPayrollDataEntryStatus (PayrollDate, PayslipFile, LockedBy, ConfirmedBy) "
                                "VALUES (?, '008', 'SUPER', ?)"),
                 {QDate(2025, 5, 15), setup == u"confirm" ? QVariant(QStringLiteral("SUPER")) : QVariant()});
        dataentry::SaveRequest r = request(date);
        r.changedCodes = changed;
        if (refusal.isEmpty()) {
            dataentry::saveEmployeePeriodData(d(), r);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpOvertime_Buffer WHERE Code = '008' AND WPHours = 2")), 1);
        } else {
            expectRefusal(r, refusal);
        }
    }

    // The days that each take a day of the half (rest days, holidays and, for an employee paid by the
    // day, his Regular days) are held to the half's days where every save passes: at the commit of
    // what was written, data entry's and the working-days sheet's together, so that a save that moves
    // days from one code to another is not refused half-way.
    void daysOfTheHalfHeldWhereEverySavePasses_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("monthly");
        QTest::addColumn<QString>("before");  // "regular|legal" saved first, "" none
        QTest::addColumn<QString>("sheet");   // Regular days of the working-days sheet, "" none
        QTest::addColumn<QString>("regular");
        QTest::addColumn<QString>("legal");
        QTest::addColumn<QString>("refusal"); // "" = saved
        const QString tail = QStringLiteral(" days together, more than the 15 days of the period; no two of them fall "
                                            "on the same day. Nothing was saved.");
        QTest::newRow("daily-paid, 10 regular and 15 legal holiday days")
            << "D" << false << "" << "" << "10" << "15"
            << "Employee # 0007, 05/01/2025 to 05/15/2025: REGULAR and LEGAL HOLIDAY days are 25.00" + tail;
        QTest::newRow("daily-paid, a whole half") << "D" << false << "" << "" << "10" << "5" << "";
        QTest::newRow("daily-paid, days moved from one code to another")
            << "D" << false << "5|10" << "" << "10" << "5" << "";
        QTest::newRow("daily-paid, with the working-days sheet's regular days")
            << "D" << false << "" << "10" << "0" << "6"
            << "Employee # 0007, 05/01/2025 to 05/15/2025: REGULAR and LEGAL HOLIDAY days are 16.00" + tail;
        QTest::newRow("hourly-paid as daily-paid")
            << "H" << false << "" << "" << "15" << "1"
            << "Employee # 0007, 05/01/2025 to 05/15/2025: REGULAR and LEGAL HOLIDAY days are 16.00" + tail;
        QTest::newRow("monthly salary: its regular days cover the half") << "S" << false << "" << "" << "15" << "1" << "";
        QTest::newRow("monthly salary, holidays past the half")
            << "S" << false << "" << "" << "11" << "16"
            << "Employee # 0007, 05/01/2025 to 05/15/2025: LEGAL HOLIDAY days are 16.00" + tail;
        QTest::newRow("monthly period: the month's days") << "D" << true << "" << "" << "20" << "11" << "";
    }
    void daysOfTheHalfHeldWhereEverySavePasses()
    {
        QFETCH(QString, scheme);
        QFETCH(bool, monthly);
        QFETCH(QString, before);
        QFETCH(QString, sheet);
        QFETCH(QString, regular);
        QFETCH(QString, legal);
        QFETCH(QString, refusal);
        exec(QStringLiteral("UPDATE tbcMaster SET SalarySchemeCode = ? WHERE Empnum = ?"), {scheme, kEmp});
        for (const auto &[code, name] : {std::pair{"001", "REGULAR"}, std::pair{"022", "LEGAL HOLIDAY"}})
            exec(QStringLiteral("UPDATE tbpBuildPayroll SET Description = ? WHERE Code = ?"),
                 {QString::fromLatin1(name), QString::fromLatin1(code)});
        if (monthly)
            exec(QStringLiteral("UPDATE tbcCompanySetup SET IsSameHalf = 1"));
        const auto save = [&](const QString &r, const QString &l) {
            dataentry::SaveRequest req = request();
            req.amounts.insert(QStringLiteral("001"), {r, QString(), QString()});
            req.amounts.insert(QStringLiteral("022"), {l, QString(), QString()});
            clsDataEntryCollection entries;
            entries.Reload(kEmp, QStringLiteral("05/15/2025"), d());
            req.loadedVersions = entries.Versions();
            req.entryVersion = dataentry::entryVersion(d(), kEmp);
            return req;
        };
        if (!before.isEmpty())
            dataentry::saveEmployeePeriodData(d(), save(before.section(u'|', 0, 0), before.section(u'|', 1, 1)));
        if (!sheet.isEmpty())
            call(QStringLiteral("sp_SaveEmployeeWorkPay_Buffer"),
                 {kEmp, "001", 1, "0", sheet, "0", "0", "0", QDate(2025, 5, 15), "1", QDate(2025, 5, 15), 0, "S"});
        const dataentry::SaveRequest r = save(regular, legal);
        if (refusal.isEmpty()) {
            dataentry::saveEmployeePeriodData(d(), r);
            const Rowset stored = d().query(QStringLiteral("SELECT AmountDay FROM tbpWorkpay_Buffer WHERE Source = 'E' AND "
                                                           "Code IN ('001', '022') ORDER BY Code"),
                                            {}, {db::col(QStringLiteral("AmountDay"), db::ColumnType::Numeric)});
            QCOMPARE(stored.size(), 2);
            QCOMPARE(stored.amount(0, 0).toString(2), core::Decimal::parse(regular)->toString(2));
            QCOMPARE(stored.amount(1, 0).toString(2), core::Decimal::parse(legal)->toString(2));
        } else {
            expectRefusal(r, refusal);
        }
    }

    // A day absent and a day of sick or vacation leave each take a calendar day of the half too, for
    // an employee paid by the day beside his Regular days, for a monthly salary beside the rest days
    // and holidays worked; leave paid out in money takes none.
    void leavesAndAbsencesTakeADayOfTheHalf_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("days"); // code=days, ...
        QTest::addColumn<QString>("refusal"); // "" = saved
        const QString head = QStringLiteral("Employee # 0007, 05/01/2025 to 05/15/2025: ");
        const QString tail = QStringLiteral(" days together, more than the 15 days of the period; no two of them fall "
                                            "on the same day. Nothing was saved.");
        QTest::newRow("daily-paid, 10 regular, 5 sick and 5 vacation leave")
            << "D" << "001=10,800=5,801=5" << head + "REGULAR, SICK LEAVE and VACATION LEAVE days are 20.00" + tail;
        QTest::newRow("daily-paid, 10 regular, 10 absent and 5 sick leave")
            << "D" << "001=10,002=10,800=5" << head + "REGULAR, ABSENCES and SICK LEAVE days are 25.00" + tail;
        QTest::newRow("daily-paid, a whole half with leave") << "D" << "001=10,800=3,801=2" << "";
        QTest::newRow("daily-paid, leave paid out takes no day") << "D" << "001=15,802=5,803=5" << "";
        QTest::newRow("monthly salary, absent and on leave past the half")
            << "S" << "001=15,002=10,800=6" << head + "ABSENCES and SICK LEAVE days are 16.00" + tail;
        QTest::newRow("monthly salary, absences and a holiday worked") << "S" << "001=15,002=10,022=5" << "";
        // The days pass: 14 days at 30,000 x 12 / 261 a day take more than the half's 15,000.00, and are
        // stored as they happened (the run deducts no more than the half's basic pay).
        QTest::newRow("monthly salary, absences past what the half pays") << "S" << "001=15,002=14,022=1" << "";
        QTest::newRow("daily-paid, absences take nothing") << "D" << "001=1,002=14" << "";
    }
    void leavesAndAbsencesTakeADayOfTheHalf()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, days);
        QFETCH(QString, refusal);
        exec(QStringLiteral("UPDATE tbcMaster SET SalarySchemeCode = ? WHERE Empnum = ?"), {scheme, kEmp});
        for (const auto &[code, name] :
             {std::pair{"001", "REGULAR"}, std::pair{"002", "ABSENCES"}, std::pair{"800", "SICK LEAVE"},
              std::pair{"801", "VACATION LEAVE"}})
            exec(QStringLiteral("UPDATE tbpBuildPayroll SET Description = ? WHERE Code = ?"),
                 {QString::fromLatin1(name), QString::fromLatin1(code)});
        dataentry::SaveRequest req = request();
        for (const QString &entry : days.split(u','))
            req.amounts.insert(entry.section(u'=', 0, 0), {entry.section(u'=', 1, 1), QString(), QString()});
        clsDataEntryCollection entries;
        entries.Reload(kEmp, QStringLiteral("05/15/2025"), d());
        req.loadedVersions = entries.Versions();
        req.entryVersion = dataentry::entryVersion(d(), kEmp);
        if (refusal.isEmpty()) {
            dataentry::saveEmployeePeriodData(d(), req);
            for (const QString &entry : days.split(u','))
                QCOMPARE(d().query(QStringLiteral("SELECT AmountDay FROM tbpWorkpay_Buffer WHERE Source = 'E' AND Code = ?"),
                                   {entry.section(u'=', 0, 0)},
                                   {db::col(QStringLiteral("AmountDay"), db::ColumnType::Numeric)})
                             .amount(0, 0),
                         *core::Decimal::parse(entry.section(u'=', 1, 1)));
        } else {
            expectRefusal(req, refusal);
        }
    }

    // The half's one day rule counts every writer of a day: after data entry's 10 days absent and 5
    // of sick leave (the whole half of a monthly salary), each writer that adds a day is refused and
    // leaves nothing behind, the absence sheet's days without pay and with pay, the one-employee
    // form, the worksheet import, and a statement that no procedure knows of (a writer yet to come),
    // refused where the transaction commits.
    void everyWriterOfADayCountsInTheHalfsDays_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("named"); // what the refusal names
        QTest::newRow("absence sheet, days without pay") << "sheet wop" << "ABSENCES and SICK LEAVE days are 20.00";
        QTest::newRow("absence sheet, days with pay")
            << "sheet wp" << "ABSENCES, SICK LEAVE and Absences with pay days are 20.00";
        QTest::newRow("one-employee absence form") << "form" << "ABSENCES and SICK LEAVE days are 16.00";
        QTest::newRow("worksheet import") << "import" << "ABSENCES and SICK LEAVE days are 20.00";
        QTest::newRow("a statement of no procedure") << "statement" << "ABSENCES and SICK LEAVE days are 20.00";
        // A row already stored whose days with pay alone a statement raises.
        QTest::newRow("a statement raising the days with pay alone")
            << "statement wp" << "ABSENCES, SICK LEAVE and Absences with pay days are 20.00";
        QTest::newRow("working-days sheet, a daily-paid employee's regular days")
            << "workdays" << "REGULAR, ABSENCES and SICK LEAVE days are 18.00";
    }
    void everyWriterOfADayCountsInTheHalfsDays()
    {
        QFETCH(QString, writer);
        QFETCH(QString, named);
        exec(QStringLiteral("UPDATE tbcMaster SET SalarySchemeCode = ? WHERE Empnum = ?"),
             {writer == u"workdays" ? QStringLiteral("D") : QStringLiteral("S"), kEmp});
        for (const auto &[code, name] :
             {std::pair{"001", "REGULAR"}, std::pair{"002", "ABSENCES"}, std::pair{"800", "SICK LEAVE"}})
            exec(QStringLiteral("UPDATE tbpBuildPayroll SET Description = ? WHERE Code = ?"),
                 {QString::fromLatin1(name), QString::fromLatin1(code)});
        dataentry::SaveRequest req = request();
        req.amounts.insert(QStringLiteral("002"), {QStringLiteral("10"), QString(), QString()});
        req.amounts.insert(QStringLiteral("800"), {QStringLiteral("5"), QString(), QString()});
        if (writer == u"workdays")
            req.amounts.insert(QStringLiteral("001"), {QStringLiteral("0"), QString(), QString()});
        clsDataEntryCollection entries;
        entries.Reload(kEmp, QStringLiteral("05/15/2025"), d());
        req.loadedVersions = entries.Versions();
        req.entryVersion = dataentry::entryVersion(d(), kEmp);
        dataentry::saveEmployeePeriodData(d(), req);

        const QDate half(2025, 5, 15);
        const auto days = [&] {
            return buffers() + snapshot(QStringLiteral("SELECT WPDays, WOPDays, Source FROM tbpAttendance_Buffer ORDER BY "
                                                       "BufferId"));
        };
        if (writer == u"statement wp")
            d().execute(QStringLiteral("INSERT INTO tbpAttendance_Buffer (Empnum, ApplicablePayrollDate, PayrollDate, "
                                       "MonthText, DayText, WPDays, WPHours, Flag, Source) VALUES (?, ?, ?, '5', '2', 0, 2, "
                                       "'1', 'S')"),
                        {kEmp, half, half});
        const QString before = days();
        const auto attendance = [&](const QString &wp, const QString &wop, const QString &source) {
            db::Values a{kEmp, half, 1, "5", "2"};
            for (const QString &figure : {wp, QStringLiteral("0"), QStringLiteral("0"), wop})
                a << figure;
            for (int i = 0; i < 13; ++i)
                a << "0";
            a << "1" << half << "0" << "0" << "0" << "0" << 0 << source;
            return a;
        };
        try {
            if (writer == u"sheet wop") {
                call(QStringLiteral("sp_SaveEmployeeAttendance_Buffer"), attendance("0", "5", "S"));
            } else if (writer == u"sheet wp") {
                call(QStringLiteral("sp_SaveEmployeeAttendance_Buffer"), attendance("5", "0", "S"));
            } else if (writer == u"form") {
                call(QStringLiteral("sp_SaveEmployeeAttendance_Buffer"), attendance("0", "1", "F"));
            } else if (writer == u"import") {
                db::Values a{kEmp, half, 1, "5", "2", "0", "0", "0", "5"};
                for (int i = 0; i < 20; ++i)
                    a << "0";
                a << "1" << half << "";
                call(QStringLiteral("sp_SaveEmployeeAttendanceImport_Buffer"), a);
            } else if (writer == u"workdays") {
                call(QStringLiteral("sp_SaveEmployeeWorkPay_Buffer"),
                     {kEmp, "001", 1, "0", "3", "0", "0", "0", half, "1", half, 0, "S"});
            } else if (writer == u"statement wp") {
                db::Transaction tx(d());
                d().execute(QStringLiteral("UPDATE tbpAttendance_Buffer SET WPDays = 5 WHERE Empnum = ?"), {kEmp});
                tx.commit();
            } else {
                db::Transaction tx(d());
                d().execute(QStringLiteral("INSERT INTO tbpAttendance_Buffer (Empnum, ApplicablePayrollDate, PayrollDate, "
                                           "MonthText, DayText, WOPDays, Flag, Source) VALUES (?, ?, ?, '5', '2', 5, '1', "
                                           "'S')"),
                            {kEmp, half, half});
                tx.commit();
            }
            QFAIL("the day past the half was saved");
        } catch (const Refusal &e) {
            QCOMPARE(e.text(), QStringLiteral("Employee # 0007, 05/01/2025 to 05/15/2025: ") + named
                                   + QStringLiteral(" days together, more than the 15 days of the period; no two of them "
                                                    "fall on the same day. Nothing was saved."));
        }
        QCOMPARE(days(), before);
    }

    // A monthly salary's absences take at most the half's basic pay, whichever writer adds them: after
    // data entry's 10 days absent (13,793.10 at 30,000 x 12 / 261 a day), 5 days without pay of the
    // absence sheet pass the day rule (15 days in a 15-day half) and are stored as they happened;
    // where the transaction commits, the save says what they take, priced as the run prices them (a
    // row that keeps its amount with that amount, a row of units at the day's rate), and that the
    // payroll deducts no more than the half's basic pay.
    void absencesOfEveryWriterTakeAtMostTheHalfsPay_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("a sheet row, its amount kept") << "S";
        QTest::newRow("a row of units, priced by the run") << "E";
    }
    void absencesOfEveryWriterTakeAtMostTheHalfsPay()
    {
        QFETCH(QString, source);
        dataentry::SaveRequest req = request();
        req.amounts.insert(QStringLiteral("002"), {QStringLiteral("10"), QString(), QString()});
        clsDataEntryCollection entries;
        entries.Reload(kEmp, QStringLiteral("05/15/2025"), d());
        req.loadedVersions = entries.Versions();
        req.entryVersion = dataentry::entryVersion(d(), kEmp);
        dataentry::saveEmployeePeriodData(d(), req);
        const QDate half(2025, 5, 15);
        QList<db::Notice> said;
        static QList<db::Notice> *collecting = nullptr;
        collecting = &said;
        db::setNoticeObserver([](const QList<db::Notice> &notices) { *collecting += notices; });
        const auto restore = qScopeGuard([] { db::setNoticeObserver(nullptr); });
        db::Transaction tx(d());
        d().execute(QStringLiteral("INSERT INTO tbpAttendance_Buffer (Empnum, ApplicablePayrollDate, PayrollDate, "
                                   "MonthText, DayText, WOPDays, BasicAmount, Flag, Source) VALUES (?, ?, ?, '5', '5-9', "
                                   "5, 6896.55, '1', ?)"),
                    {kEmp, half, half, source});
        tx.commit();
        QStringList texts;
        for (const db::Notice &n : std::as_const(said))
            texts << n.text;
        QCOMPARE(texts, QStringList{QStringLiteral("Employee # 0007, 05/01/2025 to 05/15/2025: the time not worked "
                                                   "(Absences) takes 20,689.65, more than the 15,000.00 basic pay of the "
                                                   "period. The payroll deducts 15,000.00; what was entered is kept as it "
                                                   "is.")});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpAttendance_Buffer WHERE WOPDays = 5")), 1);
    }

    // The lock statements change a row only in the state the window saw; the list shows the state.
    void lockStatementsAndStatusList()
    {
        const QString date = QStringLiteral("05/15/2025");
        QCOMPARE(d().exec(QStringLiteral("lock.insert"), {date, QStringLiteral("008"), QStringLiteral("SUPER")}), 1);
        QCOMPARE(d().exec(QStringLiteral("lock.insert"), {date, QStringLiteral("008"), QStringLiteral("OTHER")}), 0);
        QCOMPARE(d().exec(QStringLiteral("lock.unconfirm"), {date, QStringLiteral("008")}), 0);
        QCOMPARE(d().exec(QStringLiteral("lock.confirm"), {QStringLiteral("CHIEF"), date, QStringLiteral("008")}), 1);
        QCOMPARE(d().exec(QStringLiteral("lock.confirm"), {QStringLiteral("OTHER"), date, QStringLiteral("008")}), 0);
        QCOMPARE(d().exec(QStringLiteral("lock.delete"), {date, QStringLiteral("008")}), 0);

        const Rowset list = call(QStringLiteral("sp_Load_PayrollDataEntryStatus"), {date});
        QCOMPARE(list.columnCount(), 9);
        int row008 = -1;
        bool has001 = false;
        for (int i = 0; i < list.size(); ++i) {
            if (list.text(i, 2) == u"008")
                row008 = i;
            has001 = has001 || list.text(i, 2) == u"001";
            if (list.text(i, 2) != u"008") {
                QCOMPARE(list.text(i, 5), QString());
                QCOMPARE(list.text(i, 7), QString());
            }
        }
        QVERIFY(has001);
        QVERIFY(row008 >= 0);
        QCOMPARE(list.text(row008, 3), QStringLiteral("Overtime Regular Day"));
        QCOMPARE(list.text(row008, 5), QStringLiteral("[ SUPER ]"));
        QCOMPARE(list.text(row008, 7), QStringLiteral("[ CHIEF ]"));
        QVERIFY(!list.text(row008, 6).isEmpty());

        QCOMPARE(d().exec(QStringLiteral("lock.unconfirm"), {date, QStringLiteral("008")}), 1);
        QCOMPARE(d().exec(QStringLiteral("lock.delete"), {date, QStringLiteral("008")}), 1);
    }

    // Two clerks on one employee, each on a connection of their own: a save from entries loaded
    // before the other's save is refused naming who saved them, and leaves the other's
    // figures; loaded again, the employee saves. A row the other added since is refused too.
    void saveFromEntriesChangedElsewhereRefused()
    {
        const QString date = QStringLiteral("05/15/2025");
        std::unique_ptr<db::Db> second = m_db->connect();
        second->setContext({QStringLiteral("CLERKB"), QString()});
        exec(QStringLiteral("INSERT INTO password.tbPasswordMain (EmployeeID, Lastname, Firstname) VALUES "
                            "('CLERKB', 'SANTOS', 'BEA')"));
        const auto absences = [this] {
            return d().query(QStringLiteral("SELECT AmountDay FROM tbpWorkpay_Buffer WHERE Code = '002' AND Source = 'E'"),
                             {}, {db::col(QStringLiteral("AmountDay"), db::ColumnType::Numeric)})
                .amount(0, 0)
                .toPlainText();
        };
        const auto loaded = [&](db::Calls &calls) {
            clsDataEntryCollection entries;
            entries.Reload(kEmp, date, calls);
            return entries.Versions();
        };
        dataentry::SaveRequest first = request();
        first.amounts.insert(QStringLiteral("002"), {QStringLiteral("1"), QString(), QString()});
        dataentry::saveEmployeePeriodData(d(), first);

        // Both open the employee at Absences 1; A saves 2, then B, still showing 1, saves 3.
        dataentry::SaveRequest a = first;
        a.entryVersion = dataentry::entryVersion(d(), kEmp);
        a.loadedVersions = loaded(d());
        dataentry::SaveRequest b = a;
        b.loadedVersions = loaded(*second);
        QCOMPARE(a.loadedVersions, b.loadedVersions);
        a.amounts[QStringLiteral("002")].day = QStringLiteral("2");
        // When A saved, by the program's one clock (the hospital's, whatever the workstation's zone).
        const QString savedFrom = core::formatInstant(QDateTime::currentDateTimeUtc());
        a.entryVersion = dataentry::saveEmployeePeriodData(d(), a);
        const QString savedTo = core::formatInstant(QDateTime::currentDateTimeUtc());
        b.amounts[QStringLiteral("002")].day = QStringLiteral("3");
        b.amounts[QStringLiteral("034")].day = QStringLiteral("1");
        const QString before = buffers() + flags();
        try {
            dataentry::saveEmployeePeriodData(*second, b);
            QFAIL("a save from entries changed since they were loaded went through");
        } catch (const Refusal &e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("The entries of employee # 0007 were changed by CLERK on "))
                         && e.text().contains(QStringLiteral("Nothing was saved")),
                     qPrintable(e.text()));
            QCOMPARE(e.title(), QStringLiteral("Employee PayrollDataEntry"));
            QVERIFY2(e.text().contains(QStringLiteral(" on %1 ").arg(savedFrom))
                         || e.text().contains(QStringLiteral(" on %1 ").arg(savedTo)),
                     qPrintable(e.text() + QStringLiteral(" / ") + savedFrom));
        }
        QCOMPARE(buffers() + flags(), before);
        QCOMPARE(absences(), QStringLiteral("2"));

        // B loads the employee again and saves 3: now A's window is the stale one, even for a change
        // of another row only (its save would write Absences back to 2).
        b.loadedVersions = loaded(*second);
        b.entryVersion = dataentry::entryVersion(*second, kEmp);
        dataentry::saveEmployeePeriodData(*second, b);
        QCOMPARE(absences(), QStringLiteral("3"));
        a.amounts[QStringLiteral("034")].day = QStringLiteral("2");
        try {
            dataentry::saveEmployeePeriodData(d(), a);
            QFAIL("a save over the other clerk's figures went through");
        } catch (const Refusal &e) {
            QVERIFY2(e.text().contains(QStringLiteral(" were changed by CLERKB (SANTOS, BEA) on ")), qPrintable(e.text()));
        }
        QCOMPARE(absences(), QStringLiteral("3"));

        // A row stored elsewhere where the window loaded none, and one removed elsewhere.
        a.loadedVersions = loaded(d());
        a.entryVersion = dataentry::entryVersion(d(), kEmp);
        second->execute(QStringLiteral("DELETE FROM tbpWorkpay_Buffer WHERE Code = '034' AND Source = 'E'"));
        QVERIFY_THROWS_EXCEPTION(Refusal, dataentry::saveEmployeePeriodData(d(), a));
        a.loadedVersions = loaded(d());
        a.loadedVersions.remove(QStringLiteral("002"));
        QVERIFY_THROWS_EXCEPTION(Refusal, dataentry::saveEmployeePeriodData(d(), a));
        a.loadedVersions = loaded(d());
        dataentry::saveEmployeePeriodData(d(), a);
        QCOMPARE(absences(), QStringLiteral("2"));
    }

    // Two clerks on one employee, each on a connection of their own: a save over the switches, the
    // remarks or the salary hold that the other clerk changed since the employee was loaded is
    // refused before anything is written, naming that clerk, whether the other's change came with a
    // whole save or through its writer alone; loaded again, the employee saves over it.
    void saveOverSwitchesRemarksOrHoldChangedElsewhereRefused_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("writerAlone");
        for (const char *part : {"switch", "remarks", "hold"}) {
            QTest::addRow("%s, saved", part) << QString::fromLatin1(part) << false;
            QTest::addRow("%s, its writer alone", part) << QString::fromLatin1(part) << true;
        }
    }

    void saveOverSwitchesRemarksOrHoldChangedElsewhereRefused()
    {
        QFETCH(QString, part);
        QFETCH(bool, writerAlone);
        const QString date = QStringLiteral("05/15/2025");
        std::unique_ptr<db::Db> second = m_db->connect();
        second->setContext({QStringLiteral("CLERKB"), QString()});
        exec(QStringLiteral("INSERT INTO password.tbPasswordMain (EmployeeID, Lastname, Firstname) VALUES "
                            "('CLERKB', 'SANTOS', 'BEA')"));
        dataentry::saveEmployeePeriodData(d(), request()); // tax on, remarks, salary held
        const auto load = [&](dataentry::SaveRequest &r, db::Calls &calls) {
            r.entryVersion = dataentry::entryVersion(calls, kEmp);
            clsDataEntryCollection entries;
            entries.Reload(kEmp, date, calls);
            r.loadedVersions = entries.Versions();
        };
        // B's change: tax off, other remarks, or the salary released.
        const auto change = [&part](dataentry::SaveRequest &r) {
            if (part == u"switch")
                r.switches[0] = 0;
            else if (part == u"remarks")
                r.remarks = QStringLiteral("Released on appeal");
            else
                r.hold = false;
        };
        dataentry::SaveRequest a = request();
        load(a, d());
        dataentry::SaveRequest b = request();
        load(b, *second);
        change(b);
        if (!writerAlone) {
            dataentry::saveEmployeePeriodData(*second, b);
        } else if (part == u"switch") {
            second->exec(QStringLiteral("sp_SaveComputeStatus"), dataentry::computeStatusArgs(kEmp, b.switches));
        } else if (part == u"remarks") {
            second->exec(QStringLiteral("remarks.delete"), {kEmp, date});
            second->exec(QStringLiteral("remarks.insert"), {kEmp, date, b.remarks});
        } else {
            second->exec(QStringLiteral("hold.delete"), {kEmp, date});
        }
        const QString changed = buffers() + flags();

        // A, still showing the employee as loaded, changes only Rest Day: refused, B's change stays.
        a.amounts.insert(QStringLiteral("034"), {QStringLiteral("1"), QString(), QString()});
        try {
            dataentry::saveEmployeePeriodData(d(), a);
            QFAIL("a save over the other clerk's change went through");
        } catch (const Refusal &e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("The entries of employee # 0007 were changed by CLERKB (SANTOS, "
                                                        "BEA) on "))
                         && e.text().contains(QStringLiteral("Nothing was saved")),
                     qPrintable(e.text()));
            QCOMPARE(e.title(), QStringLiteral("Employee PayrollDataEntry"));
        }
        QCOMPARE(buffers() + flags(), changed);

        // Loaded again (the window now shows B's change), A's Rest Day saves and B's change stays.
        load(a, d());
        change(a);
        dataentry::saveEmployeePeriodData(d(), a);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpWorkpay_Buffer WHERE Code = '034' AND AmountDay = 1")), 1);
        QCOMPARE(snapshot(QStringLiteral("SELECT ComputeTax FROM tbcMaster")), part == u"switch" ? "0" : "1");
        QCOMPARE(snapshot(QStringLiteral("SELECT Remarks FROM tbpPayrollRemarks")), b.remarks);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbcHoldSalary")), part == u"hold" ? 0 : 1);
    }

    // A lock inserted by a second workstation after the window loaded: the first one's insert
    // changes nothing, which the window reports as a conflict.
    void lockInsertedBySecondConnection()
    {
        const QString date = QStringLiteral("05/15/2025");
        std::unique_ptr<db::Db> second = m_db->connect();
        second->setContext({QStringLiteral("OTHER"), QString()});
        QCOMPARE(second->exec(QStringLiteral("lock.insert"), {date, QStringLiteral("800"), QStringLiteral("OTHER")}), 1);
        QCOMPARE(d().exec(QStringLiteral("lock.insert"), {date, QStringLiteral("800"), QStringLiteral("SUPER")}), 0);
        QCOMPARE(snapshot(QStringLiteral("SELECT LockedBy FROM tbcPayrollDataEntryStatus")), QStringLiteral("OTHER"));
    }
};

QTEST_GUILESS_MAIN(DataEntryDbTest)
#include "dataentry_dbtest.moc"
