// The sheets' procedures on a real database: the loads give the sheet's columns and the hidden id
// last and only time-keeping rows (never data entry's); a work-pay row saved again by its id is the
// same row; removals by id; the workload statement keeps data entry's rows.

#include "core/decimal.h"
#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "support/testdatabase.h"

#include <QtTest>

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Refusal;
using db::Rowset;

namespace {

const QDate kApplicable(2025, 3, 15);
const QDate kSheetsInput(2025, 3, 15);

// A working-days row of the sheet: 2 days at a rate of 1,031.25.
db::Values workDays(const QString &empnum, qint64 id, const QString &days = QStringLiteral("2"))
{
    return {empnum, QStringLiteral("001"), 3, QStringLiteral("1031.25"), days, QStringLiteral("0"), QStringLiteral("30"),
            QStringLiteral("2062.50"), kApplicable, QStringLiteral("1"), kSheetsInput, id};
}

db::Values timeRow(const QString &empnum, const QString &code, const QString &source, const QDate &applicable)
{
    return {empnum, code, 0, "10", "15", "2", "0", "0", "0", "17:00", "19:00", "S", applicable, "26100", "375.00", "1",
            kSheetsInput, QString(), 0, source};
}

} // namespace

class TimekeepingSheetsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    db::Db &d() { return m_db->db(); }
    Rowset call(const QString &name, const db::Values &args = {}) { return d().call(name, args); }
    qint64 count(const QString &sql)
    {
        const Rowset r = d().query(sql, {}, {col("v", ColumnType::Integer)});
        return r.integer(0, 0);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
        for (const char *values : {"('0123', 'REYES', 'JOSE', 'REYES, JOSE')", "('0007', 'ABAD', 'LINA', 'ABAD, LINA')"})
            d().execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, "
                                       "MonthRate, SalarySchemeCode, ReportGroupCode, DepartmentCode) VALUES ") +
                        QString::fromLatin1(values).replace(u')', QStringLiteral(", '1', 26100, 'M', 'R', 'NUR')")));
    }

    void cleanup() { m_db.reset(); }

    // A saved row comes back with its id; saved again by that id it stays one row; data entry's row
    // of the same code is neither shown nor touched; removal by id takes the row, a row never
    // stored removes nothing.
    void workPayRowsByTheirId()
    {
        call(QStringLiteral("sp_SaveWorkPay"), {QStringLiteral("0123"), QStringLiteral("001"), "5", "0", "0", kSheetsInput,
                                                QStringLiteral("1")});
        const qint64 id = call(QStringLiteral("sp_SaveEmployeeWorkPay_Buffer"), workDays("0123", 0)).integer(0, 0);
        QVERIFY(id > 0);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(call(QStringLiteral("sp_SaveEmployeeWorkPay_Buffer"), workDays("0123", id, "3")).integer(0, 0), id);
        call(QStringLiteral("sp_SaveEmployeeWorkPay_Buffer"), workDays("0007", 0));

        const Rowset sheet = call(QStringLiteral("sp_GetWorkPayBuffer"), {kApplicable, kSheetsInput, QStringLiteral("001")});
        QCOMPARE(sheet.size(), 2);
        QCOMPARE(sheet.text(0, 0), QStringLiteral("0007")); // by name
        QCOMPARE(sheet.text(1, 1), QStringLiteral("REYES, JOSE"));
        QCOMPARE(sheet.amount(1, 3), Decimal::fromInt(3));
        QCOMPARE(sheet.amount(1, 5), Decimal::fromInt(30));
        QCOMPARE(sheet.date(1, 7), kApplicable);
        QCOMPARE(sheet.integer(1, 9), id);
        QCOMPARE(call(QStringLiteral("sp_GetWorkPayBuffer"), {kApplicable, kSheetsInput, QStringLiteral("010")}).size(), 0);
        QCOMPARE(call(QStringLiteral("sp_GetWorkPayBuffer"), {QDate(2025, 2, 28), kSheetsInput}).size(), 0);

        try {
            call(QStringLiteral("sp_SaveEmployeeWorkPay_Buffer"),
                 {QStringLiteral("0123"), QStringLiteral("080"), 1, "0", "1", "0", "0", "0", kApplicable, "1", kSheetsInput, 0});
            QFAIL("another code was kept");
        } catch (const Refusal &r) {
            QCOMPARE(r.text(), QStringLiteral("Pay code 080 is not kept by the work-pay sheets."));
        }

        // A row typed since the load (no id, no date): nothing; the stored row by its id.
        call(QStringLiteral("sp_DeleteEmployeeWorkPay_Buffer"),
             {QStringLiteral("0123"), QStringLiteral("001"), "3", "0", "30", QString(), QStringLiteral("1"), 0});
        QCOMPARE(count("SELECT COUNT(*) FROM tbpWorkpay_Buffer"), 3);
        call(QStringLiteral("sp_DeleteEmployeeWorkPay_Buffer"),
             {QStringLiteral("0123"), QStringLiteral("001"), "3", "0", "30", kApplicable, QStringLiteral("1"), id});
        QCOMPARE(count("SELECT COUNT(*) FROM tbpWorkpay_Buffer WHERE Empnum = '0123'"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM tbpWorkpay_Buffer WHERE Source = 'E'"), 1);
    }

    // The overtime, night-differential and absence sheets: their columns, the id last, the date
    // filters, and no data-entry row.
    void sheetLoads()
    {
        const qint64 overtime =
            call(QStringLiteral("sp_SaveEmployeeOvertime_Buffer"), timeRow("0123", "008", "S", kApplicable)).integer(0, 0);
        db::Values earlier = timeRow("0123", "008", "F", QDate(2025, 2, 28));
        earlier[4] = QStringLiteral("16"); // the next day: no two overtimes at one time
        call(QStringLiteral("sp_SaveEmployeeOvertime_Buffer"), earlier);
        call(QStringLiteral("sp_SaveDataEntryOvertime"),
             {QStringLiteral("0123"), QStringLiteral("006"), 0, "", "", "1", "0", "0", "0", "", "", "", kSheetsInput, "26100",
              "100", "1"});
        const Rowset ot = call(QStringLiteral("sp_GetOvertimeBuffer"), {kApplicable, kSheetsInput});
        QCOMPARE(ot.size(), 1);
        QCOMPARE(ot.columns().size(), 18);
        QCOMPARE(ot.text(0, 5), QStringLiteral("17:00"));
        QCOMPARE(ot.amount(0, 7), Decimal::fromInt(2));
        QCOMPARE(ot.text(0, 11), QStringLiteral("008"));
        QCOMPARE(ot.amount(0, 12), Decimal::fromInt(375));
        QCOMPARE(ot.date(0, 14), kApplicable);
        QCOMPARE(ot.integer(0, 16), overtime);
        // Without an applicable date every date of the input date.
        QCOMPARE(call(QStringLiteral("sp_GetOvertimeBuffer"), {QDate(), kSheetsInput}).size(), 2);

        const qint64 night =
            call(QStringLiteral("sp_SaveEmployeeNightDiff_Buffer"), timeRow("0007", "005", "S", kApplicable)).integer(0, 0);
        const Rowset nd = call(QStringLiteral("sp_GetNightDiffBuffer"), {kApplicable, kSheetsInput});
        QCOMPARE(nd.size(), 1);
        QCOMPARE(nd.date(0, 15), kSheetsInput);
        QCOMPARE(nd.integer(0, 16), night);

        const qint64 absence = call(QStringLiteral("sp_SaveEmployeeAttendance_Buffer"),
                                    {QStringLiteral("0123"), kApplicable, 0, "3", "4", "0", "0", "0", "1", "0", "0",
                                     "26100.00", "1200.00", "0.00", "1200.00", "150.00", "0", "1500", "2000", "0", "0",
                                     "0", "1", kSheetsInput, "0", "0", "0", "0", 0, QStringLiteral("S")})
                                   .integer(0, 0);
        const Rowset att = call(QStringLiteral("sp_GetAttendanceBuffer"), {kApplicable, kSheetsInput});
        QCOMPARE(att.size(), 1);
        QCOMPARE(att.columns().size(), 29);
        QCOMPARE(att.text(0, 1), QStringLiteral("REYES, JOSE"));
        QCOMPARE(att.amount(0, 5), Decimal::fromInt(1));
        QCOMPARE(att.amount(0, 15), Decimal::fromInt(1200));
        QCOMPARE(att.integer(0, 27), absence);
    }

    // The workload window's rows: the statement removes the employee's other-department rows of the
    // date only; data entry's row of the same code stays.
    void otherDepartmentWorkload()
    {
        d().execute("INSERT INTO tbcDepartment (Code, Description) VALUES ('LAB', 'Laboratory')");
        const QVariant date(kSheetsInput);
        call(QStringLiteral("sp_SaveWorkPay"), {QStringLiteral("0123"), QStringLiteral("001"), "5", "0", "0", date,
                                                QStringLiteral("1")});
        call(QStringLiteral("sp_SaveWorkPay"), {QStringLiteral("0123"), QStringLiteral("001"), "2", "4", "0", date,
                                                QStringLiteral("1"), QStringLiteral("LAB")});
        call(QStringLiteral("sp_SaveWorkPay"), {QStringLiteral("0007"), QStringLiteral("001"), "1", "0", "0", date,
                                                QStringLiteral("1"), QStringLiteral("LAB")});
        const Rowset rows = call(QStringLiteral("sp_GetEmployeeOtherDepartmentWorkload_Buffer"), {date, QStringLiteral("0123")});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.text(0, 0), QStringLiteral("LAB"));
        QCOMPARE(rows.text(0, 1), QStringLiteral("Laboratory"));
        QCOMPARE(rows.amount(0, 5), Decimal::fromInt(4));

        call(QStringLiteral("sp_DeleteOtherDepartmentWorkload"),
             {QStringLiteral("0123"), date, QStringLiteral("LAB"), QStringLiteral("001"), rows.integer(0, 7)});
        QCOMPARE(count("SELECT COUNT(*) FROM tbpWorkpay_Buffer WHERE Empnum = '0123'"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM tbpWorkpay_Buffer WHERE Empnum = '0123' AND Source = 'E'"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM tbpWorkpay_Buffer WHERE Empnum = '0007'"), 1);
    }
};

QTEST_MAIN(TimekeepingSheetsTest)
#include "timekeepingsheets_dbtest.moc"
