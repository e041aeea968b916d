#include "core/dates.h"
#include "core/decimal.h"
#include "core/exactamount.h"
#include "core/formats.h"
#include "database/payroll/longevity.h"
#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "payroll_run/payrollhalf.h"
#include "platform/db/backup.h"
#include "platform/db/connectionsettings.h"
#include "remittance_files/pagibigfiles.h"
#include "reports/reportparameters.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/testdatabase.h"
#include "support/testvalues.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <map>
#include <memory>

using core::Decimal;
using db::ColumnType;

namespace {

const QDate kDemoToday(2026, 3, 10); // the open half is March 1-15, 2026: 10 weekdays, 12 days Monday to Saturday

// The company row of the first start, when this build's migrations do not write it.
void ensureCompanyRow(db::Db &db)
{
    if (!db.query(QStringLiteral("SELECT Code FROM tbcCompanySetup WHERE Code = '01'")).isEmpty())
        return;
    db.execute(QStringLiteral("INSERT INTO tbcCompanySetup (Code, YearDays, DayHours, MonthDays, YearDays2, DayHours2, "
                              "MonthDays2) VALUES ('01', 261, 8, 22, 313, 8, 26)"));
}

std::unique_ptr<TestDatabase> demoDatabase(int employees, database::DemoReport *report = nullptr, bool shared = false)
{
    auto t = std::make_unique<TestDatabase>(shared);
    t->migrate();
    ensureCompanyRow(t->db());
    const database::DemoReport r = database::createDemoHospital(t->db(), employees, kDemoToday);
    if (report)
        *report = r;
    return t;
}

qint64 count(db::Db &db, const QString &sql, const db::Values &params = {})
{
    return db.query(sql, params, {{QStringLiteral("n"), ColumnType::Integer}}).integer(0, 0);
}

// Every row of a query as one line of text.
QStringList dump(db::Db &db, const QString &sql)
{
    const db::Rowset rows = db.query(sql);
    QStringList lines;
    for (int i = 0; i < rows.size(); ++i) {
        QStringList cells;
        for (int c = 0; c < rows.columnCount(); ++c)
            cells << rows.text(i, c);
        lines << cells.join(u'|');
    }
    return lines;
}

// The collection dates of a pay scheme ('F' the 15th, 'S' month ends, 'B' both) from `start` to `end`.
int slotsBetween(const QDate &start, const QDate &end, const QString &scheme)
{
    int n = 0;
    for (QDate d = start; d <= end; d = d.addDays(1)) {
        const bool mid = d.day() == 15, last = d.day() == d.daysInMonth();
        if ((mid && scheme != QLatin1String("S")) || (last && scheme != QLatin1String("F")))
            ++n;
    }
    return n;
}

// The clerk's session on a database, as the login leaves it: the options and the profile read.
class ClerkSession {
public:
    explicit ClerkSession(db::Db &db)
    {
        database::registerAll();
        resetSessionState();
        gUserCode = QStringLiteral("CLERK");
        gCompanyCode.clear();
        db.setContext({gUserCode, gCompanyCode});
        gPayrollSetup->PayrollSetup();
        gCompanySetup->RefreshCompany();
    }
    ~ClerkSession()
    {
        gCompanySetup.release();
        gPayrollSetup.release();
    }
    ClerkSession(const ClerkSession &) = delete;
    ClerkSession &operator=(const ClerkSession &) = delete;

    // Each of `halves` in turn run as the menu commands run it (processed, accumulated) and the next
    // half opened; false, the test failed, when one is refused or another half is open.
    bool runHalves(std::initializer_list<QDate> halves)
    {
        for (const QDate &half : halves) {
            try {
                const QDate ran = RunActiveHalf().payrollDate;
                if (ran != half) {
                    QTest::qFail(qPrintable(QStringLiteral("%1 ran where %2 was expected")
                                                .arg(ran.toString(Qt::ISODate), half.toString(Qt::ISODate))),
                                 __FILE__, __LINE__);
                    return false;
                }
                MoveToNextHalf();
            } catch (const db::Refusal &refusal) {
                QTest::qFail(qPrintable(QStringLiteral("%1 refused: %2").arg(half.toString(Qt::ISODate), refusal.text())),
                             __FILE__, __LINE__);
                return false;
            }
        }
        return true;
    }
};

// Per code, the amount and the rate of an employee's lines of a half in the year table.
std::map<QString, std::pair<Decimal, Decimal>> yearLinesOf(db::Db &db, const QString &empnum, const QDate &half)
{
    const db::Rowset rows = db.query(QStringLiteral("SELECT Code, SUM(Amount), MAX(Rate) FROM tbpDataYear WHERE Empnum = ? "
                                                    "AND PayrollDate = ? GROUP BY Code"),
                                     {empnum, half},
                                     {{"Code", ColumnType::Text}, {"Amount", ColumnType::Numeric}, {"Rate", ColumnType::Numeric}});
    std::map<QString, std::pair<Decimal, Decimal>> lines;
    for (int i = 0; i < rows.size(); ++i)
        lines[rows.text(i, 0)] = {rows.amount(i, 1), rows.amount(i, 2)};
    return lines;
}

} // namespace

class DemoDataTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_t;
    database::DemoReport m_report;
    std::unique_ptr<TestDatabase> m_december;

    db::Db &db() { return m_t->db(); }

    // A demo made in December, run to the new year as the menu commands run it: December 15 with its
    // 13th month, December 31 and the year end, which opens January 15. Made once; nullptr (the test
    // failed) when a half is refused.
    TestDatabase *december()
    {
        if (!m_december) {
            auto t = std::make_unique<TestDatabase>(true);
            t->migrate();
            ensureCompanyRow(t->db());
            database::createDemoHospital(t->db(), 50, QDate(2026, 12, 10));
            ClerkSession session(t->db());
            if (!session.runHalves({QDate(2026, 12, 15), QDate(2026, 12, 31)}))
                return nullptr;
            if (gCompanySetup->GetCurrentPayrollDateByPass() != core::formatDate(QDate(2027, 1, 15))) {
                QTest::qFail("the year end did not open January 15", __FILE__, __LINE__);
                return nullptr;
            }
            m_december = std::move(t);
        }
        return m_december.get();
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_t = demoDatabase(50, &m_report);
    }

    void contentsAndCounts()
    {
        QCOMPARE(m_report.employees, 50);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbcMaster")), 50);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbcMaster WHERE EmployeeStatusCode = '1'")),
                 m_report.activeEmployees);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore")), m_report.standingItems);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeAllowance")), m_report.allowanceGrants);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbcPosition")), m_report.positions);
        QCOMPARE(m_report.payrollDate, QDate(2026, 3, 15));
        const qint64 bufferRows =
            count(db(), QStringLiteral("SELECT (SELECT COUNT(*) FROM tbpWorkpay_Buffer) + (SELECT COUNT(*) FROM "
                                       "tbpOvertime_Buffer) + (SELECT COUNT(*) FROM tbpNightDiff_Buffer) + (SELECT "
                                       "COUNT(*) FROM tbpAttendance_Buffer)"));
        QCOMPARE(bufferRows, m_report.periodRows);

        for (const char *dept : {"ADM", "NUR", "MED", "LAB", "PHA", "RAD", "FIN", "DIE", "HK"})
            QVERIFY2(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbcDepartment WHERE Code = ?"), {QString::fromLatin1(dept)}) == 1, dept);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbcSalaryTable WHERE SchedDate = ?"), {QDate(2026, 1, 1)}),
                 15 * 8);
        // Last year's schedule, lower in every cell; the one in force is this year's.
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbcSalaryTable a JOIN tbcSalaryTable b ON b.Grade = a.Grade "
                                            "AND b.Step = a.Step AND b.SchedDate = ? WHERE a.SchedDate = ? AND a.Amount < b.Amount"),
                       {QDate(2026, 1, 1), QDate(2025, 1, 1)}),
                 15 * 8);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(DISTINCT SchedDate) FROM tbcSalaryTable")), 2);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbcSalaryTable WHERE SchedDate > ?"), {QDate(2026, 1, 1)}), 0);
        QVERIFY(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbcSection")) >= 20);
        QVERIFY(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbcSchool")) >= 3);
        QVERIFY(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbcSkill")) >= 3);
        // Holidays of 2026: Good Friday falls on April 3.
        const db::Rowset goodFriday = db().query(QStringLiteral("SELECT Code, HolidayType FROM tbcHoliday WHERE "
                                                                "HolidayDate = ?"),
                                                 {QDate(2026, 4, 3)},
                                                 {{"Code", ColumnType::Text}, {"HolidayType", ColumnType::Text}});
        QCOMPARE(goodFriday.size(), 1);
        QCOMPARE(goodFriday.text(0, 0), QString("20260403"));
        QCOMPARE(goodFriday.text(0, 1), QString("L"));
        QVERIFY(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbcHoliday WHERE HolidayType = 'S'")) >= 5);

        // Every kind of employee is there.
        struct Kind {
            const char *what;
            const char *where;
            qint64 atLeast;
        };
        const Kind kinds[] = {
            {"regular monthly-paid", "ReportGroupCode = 'R' AND SalarySchemeCode = 'M' AND EmploymentTypeCode = 'V'", 25},
            {"officers", "ReportGroupCode = 'O'", 1},
            {"daily-paid", "SalarySchemeCode = 'D' AND ReportGroupCode = 'R' AND TaxStatus <> 'MWE'", 2},
            {"minimum-wage earners", "TaxStatus = 'MWE' AND SalarySchemeCode = 'D' AND MonthRate = 695", 1},
            {"casuals", "ReportGroupCode = 'C' AND Empnum LIKE 'C%' AND EmploymentTypeCode = 'C'", 1},
            {"job orders", "ReportGroupCode = 'P' AND Empnum LIKE 'C%' AND EmploymentTypeCode = 'J'", 1},
            {"resigned", "EmployeeStatusCode = '2' AND DateResigned IS NOT NULL", 1},
            {"skipped by the run", "ComputeSkip = 1", 1},
            {"paid in cash", "IsCash = 1 AND BankAccount = ''", 1},
            {"with a photo", "Photo IS NOT NULL", 2},
            {"with an Ñ in the name", "SortName LIKE '%Ñ%'", 3},
            {"women", "GenderCode = 'F'", 10},
            {"men", "GenderCode = 'M'", 5},
        };
        for (const Kind &k : kinds)
            QVERIFY2(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbcMaster WHERE %1").arg(QString::fromUtf8(k.where)))
                         >= k.atLeast,
                     k.what);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbcMaster WHERE ComputeSkip = 1")), 1);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbcMaster WHERE Empnum = '0001'")), 1);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbcMaster WHERE Empnum = 'C000001'")), 1);
        QVERIFY(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbpLongevityStep")) > 0);
        // Service records: one current row per active employee, the rows of each one following each other.
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbpServiceRecord WHERE DateEnd IS NULL")),
                 m_report.activeEmployees);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbpServiceRecord r JOIN tbcMaster m ON m.Empnum = "
                                            "r.Empnum WHERE r.DateEnd IS NULL AND r.DateStart <> m.SalStepDate")),
                 0);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbpServiceRecord r WHERE r.DateEnd IS NOT NULL AND "
                                            "NOT EXISTS (SELECT 1 FROM tbpServiceRecord n WHERE n.Empnum = r.Empnum AND "
                                            "n.DateStart > r.DateEnd) AND NOT EXISTS (SELECT 1 FROM tbcMaster m WHERE "
                                            "m.Empnum = r.Empnum AND m.DateResigned = r.DateEnd)")),
                 0);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeDelay WHERE Code = '601'")), 1);
        QVERIFY(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbhSalaryDeduction WHERE PayrollDate = ?"),
                      {QDate(2026, 3, 15)})
                >= 2);
        for (const char *code : {"601", "701"})
            QVERIFY2(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Code = ?"),
                           {QString::fromLatin1(code)}) > 0,
                     code);
        for (const char *code : {"201", "205", "206"})
            QVERIFY2(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeAllowance WHERE AllowCode = ?"),
                           {QString::fromLatin1(code)}) > 0,
                     code);
    }

    void companyProfile()
    {
        const db::Rowset c = db().query(
            QStringLiteral("SELECT CompanyName, TIN, GSIS, PHIC, Pagibig, BankCode, PayrollDate, PayrollDate2, "
                           "PreviousDate, PreviousDate2, IsFirstHalf, DataEntryStatus, DataProcessStatus, ProcessBonus, "
                           "BonusSecondDate, DataEntryStatus2, DataProcessStatus2 FROM tbcCompanySetup"),
            {},
            {{"CompanyName", ColumnType::Text}, {"TIN", ColumnType::Text}, {"GSIS", ColumnType::Text},
             {"PHIC", ColumnType::Text}, {"Pagibig", ColumnType::Text}, {"BankCode", ColumnType::Text},
             {"PayrollDate", ColumnType::Date}, {"PayrollDate2", ColumnType::Date}, {"PreviousDate", ColumnType::Date},
             {"PreviousDate2", ColumnType::Date}, {"IsFirstHalf", ColumnType::Integer},
             {"DataEntryStatus", ColumnType::Integer}, {"DataProcessStatus", ColumnType::Integer},
             {"ProcessBonus", ColumnType::Integer}, {"BonusSecondDate", ColumnType::Date},
             {"DataEntryStatus2", ColumnType::Integer}, {"DataProcessStatus2", ColumnType::Integer}});
        QCOMPARE(c.size(), 1); // updated, not added
        QCOMPARE(c.text(0, "CompanyName"), QString("Demo Provincial Hospital"));
        QVERIFY(QRegularExpression("^\\d{3}-\\d{3}-\\d{3}-\\d{3}$").match(c.text(0, "TIN")).hasMatch());
        QVERIFY(QRegularExpression("^\\d{2}-\\d{7}-\\d$").match(c.text(0, "GSIS")).hasMatch());
        QVERIFY(QRegularExpression("^\\d{2}-\\d{9}-\\d$").match(c.text(0, "PHIC")).hasMatch());
        QVERIFY(QRegularExpression("^\\d{4}-\\d{4}-\\d{4}$").match(c.text(0, "Pagibig")).hasMatch());
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbcBank WHERE Code = ?"), {c.text(0, "BankCode")}), 1);
        QCOMPARE(c.date(0, "PayrollDate"), QDate(2026, 3, 15));
        QCOMPARE(c.date(0, "PayrollDate2"), QDate(2026, 3, 31));
        QCOMPARE(c.date(0, "PreviousDate"), QDate(2026, 2, 15));
        QCOMPARE(c.date(0, "PreviousDate2"), QDate(2026, 2, 28));
        QCOMPARE(c.integer(0, "IsFirstHalf"), 1);
        QCOMPARE(c.integer(0, "DataEntryStatus"), 1); // its data entered: ready to be processed
        QCOMPARE(c.integer(0, "DataProcessStatus"), 0);
        // The month's second half is entered too (its days are in): once the first is accumulated and
        // the half switched, Process Payroll runs it without asking for data entry.
        QCOMPARE(c.integer(0, "DataEntryStatus2"), 1);
        QCOMPARE(c.integer(0, "DataProcessStatus2"), 0);
        // The 13th month is paid: December's first half computes it, and its reports have rows.
        QCOMPARE(c.integer(0, "ProcessBonus"), 1);
        QCOMPARE(c.date(0, "BonusSecondDate"), QDate(2026, 12, 15));
        QCOMPARE(db().query(QStringLiteral("SELECT Minimum FROM tbpBuildPayroll WHERE Code = '401'"), {},
                            {{"Minimum", ColumnType::Numeric}})
                     .amount(0, 0),
                 Decimal::fromInt(5000));
        // The output folders of the remittance files name folders that exist under the data folder, one
        // per kind of file, stored relative to it.
        const db::Rowset folders = db().query(
            QStringLiteral("SELECT R3DiskPath, PagibigDiskPath, AlphalistDiskPath, SSSLoanDiskPath, ATMDiskPath FROM tbcCompanySetup"));
        QSet<QString> distinct;
        for (int i = 0; i < folders.columnCount(); ++i) {
            const QString folder = folders.text(0, i);
            QVERIFY2(QDir::isRelativePath(folder), qPrintable(folders.labels().at(i) + ": " + folder));
            QVERIFY2(QFileInfo(db::folderUnder(m_t->settings().filesFolder(), folder)).isDir(),
                     qPrintable(folders.labels().at(i) + ": " + folder));
            distinct.insert(folder);
        }
        QCOMPARE(distinct.size(), 5);
    }

    // Codes an employee or a period row names exist where the program looks them up.
    void everyCodeExists_data()
    {
        QTest::addColumn<QString>("sql");
        auto missing = [](const char *column, const char *table) {
            return QStringLiteral("SELECT COUNT(*) FROM tbcMaster m WHERE NOT EXISTS (SELECT 1 FROM %2 c WHERE c.Code = "
                                  "m.%1)")
                .arg(QLatin1String(column), QLatin1String(table));
        };
        QTest::newRow("department") << missing("DepartmentCode", "tbcDepartment");
        QTest::newRow("position") << missing("PositionCode", "tbcPosition");
        QTest::newRow("status") << missing("EmployeeStatusCode", "tbcEmployeeStatus");
        QTest::newRow("tax code") << missing("TaxStatus", "tbcTaxTable");
        QTest::newRow("report group") << missing("ReportGroupCode", "tbcReportGroup");
        QTest::newRow("employment type") << missing("EmploymentTypeCode", "tbcEmploymentType");
        QTest::newRow("employment mode") << missing("EmploymentMode", "tbcEmploymentMode");
        QTest::newRow("salary scheme") << missing("SalarySchemeCode", "tbcPayCycle");
        QTest::newRow("gender") << missing("GenderCode", "tbcGender");
        QTest::newRow("civil status") << missing("CivilStatusCode", "tbcCivilStatus");
        QTest::newRow("religion") << missing("ReligionCode", "tbcReligion");
        QTest::newRow("blood type") << missing("BloodTypeCode", "tbcBloodType");
        QTest::newRow("zip code") << missing("ZIPCode", "tbcZipCode");
        QTest::newRow("nature") << missing("NatureCode", "tbcServiceRemarks");
        QTest::newRow("section of the department")
            << QStringLiteral("SELECT COUNT(*) FROM tbcMaster m WHERE NOT EXISTS (SELECT 1 FROM tbcSection s WHERE "
                              "s.Code = m.SectionCode AND s.DepartmentCode = m.DepartmentCode)");
        QTest::newRow("grade of the position")
            << QStringLiteral("SELECT COUNT(*) FROM tbcMaster m JOIN tbcPosition p ON p.Code = m.PositionCode WHERE "
                              "p.SalaryGrade <> m.SalaryGrade");
        for (const char *table : {"tbpWorkpay_Buffer", "tbpOvertime_Buffer", "tbpNightDiff_Buffer"})
            QTest::newRow(table) << QStringLiteral("SELECT COUNT(*) FROM %1 b WHERE NOT EXISTS (SELECT 1 FROM "
                                                   "tbpBuildPayroll c WHERE c.Code = b.Code)")
                                        .arg(QLatin1String(table));
        for (const char *table : {"tbpWorkpay_Buffer", "tbpOvertime_Buffer", "tbpNightDiff_Buffer",
                                  "tbpAttendance_Buffer", "tbcHoldSalary", "tbpPayrollRemarks", "tbpEmployeeAllowance"})
            QTest::newRow(qPrintable(QStringLiteral("%1 employee").arg(QLatin1String(table))))
                << QStringLiteral("SELECT COUNT(*) FROM %1 b WHERE NOT EXISTS (SELECT 1 FROM tbcMaster m WHERE "
                                  "m.Empnum = b.Empnum AND m.EmployeeStatusCode = '1')")
                       .arg(QLatin1String(table));
        QTest::newRow("standing item class")
            << QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore s WHERE NOT EXISTS (SELECT 1 FROM tbpBuildPayroll "
                              "c WHERE c.Code = s.Code AND c.ClassType = s.ClassType)");
        QTest::newRow("allowance class")
            << QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeAllowance a WHERE NOT EXISTS (SELECT 1 FROM "
                              "tbpBuildPayroll c WHERE c.Code = a.AllowCode AND c.ClassType = 'A')");
        QTest::newRow("leave code") << QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeLeave l WHERE NOT EXISTS "
                                                      "(SELECT 1 FROM tbcLeaveCode c WHERE c.Code = l.LeaveCode)");
        QTest::newRow("skill") << QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeSkill s WHERE NOT EXISTS (SELECT 1 "
                                                 "FROM tbcSkill c WHERE c.Code = s.SkillCode)");
        QTest::newRow("period date") << QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM tbpWorkpay_Buffer WHERE PayrollDate NOT IN ('2026-03-15', '2026-03-31')) + "
            "(SELECT COUNT(*) "
            "FROM tbpOvertime_Buffer WHERE PayrollDate <> '2026-03-15') + (SELECT COUNT(*) FROM tbpNightDiff_Buffer "
            "WHERE PayrollDate <> '2026-03-15') + (SELECT COUNT(*) FROM tbpAttendance_Buffer WHERE PayrollDate <> "
            "'2026-03-15')");
    }

    void everyCodeExists()
    {
        QFETCH(QString, sql);
        QCOMPARE(count(db(), sql), 0);
    }

    // DayRate = round2(MonthRate x 12 / Y), HourRate = round2(... / H), MinuteRate = round2(... / H / 60); a
    // daily-paid employee's MonthRate is the daily rate. Monthly-paid regulars are paid their grade and step.
    void ratesAreConsistent()
    {
        const db::Rowset factors = db().query(
            QStringLiteral("SELECT YearDays, DayHours, YearDays2, DayHours2 FROM tbcCompanySetup WHERE Code = '01'"), {},
            {{"YearDays", ColumnType::Numeric}, {"DayHours", ColumnType::Numeric}, {"YearDays2", ColumnType::Numeric},
             {"DayHours2", ColumnType::Numeric}});
        std::map<std::pair<int, int>, Decimal> table;
        // The schedule in force (last year's stays beside it, lower).
        const db::Rowset grades = db().query(QStringLiteral("SELECT Grade, Step, Amount FROM tbcSalaryTable WHERE SchedDate = "
                                                            "(SELECT MAX(SchedDate) FROM tbcSalaryTable)"), {},
                                             {{"Grade", ColumnType::Integer}, {"Step", ColumnType::Integer},
                                              {"Amount", ColumnType::Numeric}});
        for (int i = 0; i < grades.size(); ++i)
            table[{int(grades.integer(i, 0)), int(grades.integer(i, 1))}] = grades.amount(i, 2);

        const db::Rowset e = db().query(
            QStringLiteral("SELECT Empnum, SalarySchemeCode, ReportGroupCode, YearDays, MonthRate, DayRate, HourRate, "
                           "MinuteRate, SalaryGrade, SalGradeStep, TaxStatus FROM tbcMaster"),
            {},
            {{"Empnum", ColumnType::Text}, {"Scheme", ColumnType::Text}, {"Group", ColumnType::Text},
             {"YearDays", ColumnType::Integer}, {"MonthRate", ColumnType::Numeric}, {"DayRate", ColumnType::Numeric},
             {"HourRate", ColumnType::Numeric}, {"MinuteRate", ColumnType::Numeric}, {"Grade", ColumnType::Text},
             {"Step", ColumnType::Text}, {"Tax", ColumnType::Text}});
        const Decimal minimumWage = dec("695.00");
        for (int i = 0; i < e.size(); ++i) {
            const QString who = e.text(i, "Empnum");
            const bool groupP = e.text(i, "Group") == "P";
            const Decimal y = e.integer(i, "YearDays") > 0 ? Decimal::fromInt(e.integer(i, "YearDays"))
                                                           : factors.amount(0, groupP ? 2 : 0);
            const Decimal h = factors.amount(0, groupP ? 3 : 1);
            const Decimal mo = e.amount(i, "MonthRate");
            QVERIFY2(mo >= minimumWage, qPrintable(who));
            if (e.text(i, "Scheme") == "D") {
                QCOMPARE(e.amount(i, "DayRate"), mo);
                QCOMPARE(e.amount(i, "HourRate"), Decimal::div(mo, h, 2));
                QCOMPARE(e.amount(i, "MinuteRate"), Decimal::div(mo, h * 60, 2));
            } else {
                QCOMPARE(e.text(i, "Scheme"), QString("M"));
                QCOMPARE(e.amount(i, "DayRate"), Decimal::mulDiv(mo, Decimal::fromInt(12), y, 2));
                QCOMPARE(e.amount(i, "HourRate"), Decimal::mulDiv(mo, Decimal::fromInt(12), Decimal::mul(y, h, 4), 2));
                QCOMPARE(e.amount(i, "MinuteRate"),
                         Decimal::mulDiv(mo, Decimal::fromInt(12), Decimal::mul(y, h, 4) * 60, 2));
                // A monthly-paid employee earns at least the minimum wage over the year.
                QVERIFY2(e.amount(i, "DayRate") >= minimumWage, qPrintable(who));
                if (e.text(i, "Group") == "R" || e.text(i, "Group") == "O")
                    QCOMPARE(mo, table.at({e.text(i, "Grade").toInt(), e.text(i, "Step").toInt()}));
            }
            if (e.text(i, "Tax") == "MWE") {
                QCOMPARE(e.text(i, "Scheme"), QString("D"));
                QCOMPARE(mo, minimumWage);
            }
        }
    }

    void namesAndNumbers()
    {
        const db::Rowset e = db().query(
            QStringLiteral("SELECT Empnum, Lastname, Firstname, Middlename, MI, SortName, GSNumber, PHICNumber, "
                           "PagNumber, TIN, BankAccount, IsCash, BirthDate, DateEmployed FROM tbcMaster ORDER BY "
                           "SortName, Empnum"),
            {},
            {{"Empnum", ColumnType::Text}, {"Lastname", ColumnType::Text}, {"Firstname", ColumnType::Text},
             {"Middlename", ColumnType::Text}, {"MI", ColumnType::Text}, {"SortName", ColumnType::Text},
             {"SSS", ColumnType::Text}, {"PHIC", ColumnType::Text}, {"Pagibig", ColumnType::Text},
             {"TIN", ColumnType::Text}, {"Bank", ColumnType::Text}, {"IsCash", ColumnType::Integer},
             {"BirthDate", ColumnType::Date}, {"DateEmployed", ColumnType::Date}});
        const QRegularExpression sss("^\\d{2}-\\d{7}-\\d$"), phic("^\\d{2}-\\d{9}-\\d$"),
            pagibig("^\\d{4}-\\d{4}-\\d{4}$"), tin("^\\d{3}-\\d{3}-\\d{3}-\\d{3}$"), bank("^\\d{10}$"),
            empnum("^(\\d{4}|C\\d{6})$");
        QStringList sortNames;
        for (int i = 0; i < e.size(); ++i) {
            const QString who = e.text(i, "Empnum");
            QVERIFY2(empnum.match(who).hasMatch(), qPrintable(who));
            QCOMPARE(e.text(i, "SortName"),
                     core::SortNameOf(e.text(i, "Lastname"), e.text(i, "Firstname"), e.text(i, "Middlename")));
            QCOMPARE(e.text(i, "MI"), e.text(i, "Middlename").left(1));
            QVERIFY2(!e.text(i, "SortName").contains(QString::fromUtf8("ñ")), qPrintable(who));
            QVERIFY2(sss.match(e.text(i, "SSS")).hasMatch(), qPrintable(who));
            QVERIFY2(phic.match(e.text(i, "PHIC")).hasMatch(), qPrintable(who));
            QVERIFY2(pagibig.match(e.text(i, "Pagibig")).hasMatch(), qPrintable(who));
            QVERIFY2(tin.match(e.text(i, "TIN")).hasMatch(), qPrintable(who));
            QVERIFY2(e.integer(i, "IsCash") == 1 ? e.text(i, "Bank").isEmpty() : bank.match(e.text(i, "Bank")).hasMatch(),
                     qPrintable(who));
            const QDate born = e.date(i, "BirthDate");
            QVERIFY2(born >= QDate(1965, 1, 1) && born <= QDate(2003, 12, 31), qPrintable(who));
            QVERIFY2(e.date(i, "DateEmployed") >= born.addYears(20) && e.date(i, "DateEmployed") < kDemoToday, qPrintable(who));
            sortNames << e.text(i, "SortName");
        }
        // Both databases order the folded names by their characters: an Ñ name sorts among the N's (after
        // every name of M, before every name of O), and the whole list as the program sorts it.
        QStringList sorted = sortNames;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sortNames, sorted);
        const QString enye = QString::fromUtf8("Ñ");
        int at = -1;
        for (int i = 0; i < sortNames.size() && at < 0; ++i)
            if (sortNames.at(i).startsWith(u'N') && sortNames.at(i).section(u',', 0, 0).contains(enye))
                at = i;
        QVERIFY2(at >= 0, "no surname of N with an Ñ");
        for (int i = 0; i < sortNames.size(); ++i) {
            if (sortNames.at(i).startsWith(u'M'))
                QVERIFY(i < at);
            if (sortNames.at(i).startsWith(u'O'))
                QVERIFY(i > at);
        }
    }

    // Amortization = amount / payments to the centavo; the payments fit between the start and end dates.
    void standingItemsCoverTheirAmounts()
    {
        const db::Rowset s = db().query(
            QStringLiteral("SELECT s.SequenceNum, s.Code, s.AmountGranted, s.Payments, s.Amortization, s.DateStart, "
                           "s.DateEnd, s.AmountPaid, s.OpeningPaid, s.PaymentsMade, c.PayScheme FROM tbpEmployeeStore s "
                           "JOIN tbpBuildPayroll c ON c.Code = s.Code ORDER BY s.SequenceNum"),
            {},
            {{"Seq", ColumnType::Integer}, {"Code", ColumnType::Text}, {"Granted", ColumnType::Numeric},
             {"Payments", ColumnType::Numeric}, {"Amortization", ColumnType::Numeric}, {"Start", ColumnType::Date},
             {"End", ColumnType::Date}, {"Paid", ColumnType::Numeric}, {"OpeningPaid", ColumnType::Numeric},
             {"Made", ColumnType::Integer}, {"Scheme", ColumnType::Text}});
        QVERIFY(s.size() > 0);
        int balanceDriven = 0;
        for (int i = 0; i < s.size(); ++i) {
            const QString what = s.text(i, "Code") + " #" + s.text(i, "Seq");
            const Decimal granted = s.amount(i, "Granted");
            const Decimal amortization = s.amount(i, "Amortization");
            QVERIFY2(amortization > Decimal(), qPrintable(what));
            QVERIFY2(amortization.rounded(2) == amortization, qPrintable(what));
            if (granted.isZero()) {
                QVERIFY2(!s.date(i, "End").isValid(), qPrintable(what)); // open-ended until cancelled
                continue;
            }
            ++balanceDriven;
            const qint64 payments = s.amount(i, "Payments").units() / Decimal::Unit;
            QVERIFY2(payments > 0, qPrintable(what));
            const Decimal gap = (amortization * payments - granted).abs();
            QVERIFY2(gap <= dec("0.01") * payments, qPrintable(what));
            QCOMPARE(slotsBetween(s.date(i, "Start"), s.date(i, "End"), s.text(i, "Scheme")), int(payments));
            // Still open: what was paid before is whole amortizations, less than the amount.
            QCOMPARE(s.amount(i, "Paid"), s.amount(i, "OpeningPaid"));
            QCOMPARE(s.amount(i, "Paid"), amortization * s.integer(i, "Made"));
            QVERIFY2(s.amount(i, "Paid") < granted, qPrintable(what));
        }
        QVERIFY(balanceDriven > 0);
    }

    // The open half: one Regular row for each active employee, whose days with the absences make the
    // half's working days; nothing for the resigned.
    void periodDataOfTheOpenHalf()
    {
        const db::Rowset rows = db().query(
            QStringLiteral(
                "SELECT m.Empnum, m.ReportGroupCode, m.EmployeeStatusCode, "
                "(SELECT COUNT(*) FROM tbpWorkpay_Buffer w WHERE w.Empnum = m.Empnum AND w.Code = '001' AND "
                "w.PayrollDate = ?), "
                "(SELECT COALESCE(SUM(w.AmountDay), 0) FROM tbpWorkpay_Buffer w WHERE w.Empnum = m.Empnum AND w.Code IN "
                "('001', '002') AND w.PayrollDate = ?), "
                "(SELECT COALESCE(SUM(a.WOPDays), 0) FROM tbpAttendance_Buffer a WHERE a.Empnum = m.Empnum), "
                "m.SalarySchemeCode, "
                "(SELECT COALESCE(SUM(w.AmountDay), 0) FROM tbpWorkpay_Buffer w WHERE w.Empnum = m.Empnum AND w.Code = "
                "'001' AND w.PayrollDate = ?), "
                "(SELECT COUNT(*) FROM tbpWorkpay_Buffer w WHERE w.Empnum = m.Empnum AND w.PayrollDate = ? AND w.Code <> "
                "'001') "
                "FROM tbcMaster m"),
            {QDate(2026, 3, 15), QDate(2026, 3, 15), QDate(2026, 3, 31), QDate(2026, 3, 31)},
            {{"Empnum", ColumnType::Text}, {"Group", ColumnType::Text}, {"Status", ColumnType::Text},
             {"Regular", ColumnType::Integer}, {"Days", ColumnType::Numeric}, {"Absent", ColumnType::Numeric},
             {"Scheme", ColumnType::Text}, {"SecondHalf", ColumnType::Numeric}, {"SecondOther", ColumnType::Integer}});
        int withoutRows = 0; // one active employee is left for the data entry to start
        for (int i = 0; i < rows.size(); ++i) {
            const QString who = rows.text(i, "Empnum");
            if (rows.text(i, "Status") != "1") {
                QCOMPARE(rows.integer(i, "Regular"), 0);
                continue;
            }
            if (rows.integer(i, "Regular") == 0 && rows.amount(i, "Days") == Decimal()) {
                ++withoutRows;
                continue;
            }
            QCOMPARE(rows.integer(i, "Regular"), 1);
            const int days = rows.text(i, "Group") == "P" ? 12 : 10;
            QVERIFY2(rows.amount(i, "Days") + rows.amount(i, "Absent") == Decimal::fromInt(days), qPrintable(who));
            // The month's time-keeping is in: the daily-paid have every working day of March 16-31
            // (12 weekdays, 14 days Monday to Saturday) as Regular days of the second half, and nobody
            // else has rows there.
            const int secondDays = rows.text(i, "Scheme") != "D" ? 0 : rows.text(i, "Group") == "P" ? 14 : 12;
            QVERIFY2(rows.amount(i, "SecondHalf") == Decimal::fromInt(secondDays), qPrintable(who));
            QCOMPARE(rows.integer(i, "SecondOther"), 0);
        }
        QCOMPARE(withoutRows, 1);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbcHoldSalary WHERE Status = 'H'")), 1);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbpPayrollRemarks")), 1);
        for (const char *code : {"002", "010"})
            QVERIFY2(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbpWorkpay_Buffer WHERE Code = ?"),
                           {QString::fromLatin1(code)}) > 0,
                     code);
        QVERIFY(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbpOvertime_Buffer WHERE Code = '008'")) > 0);
        QVERIFY(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbpNightDiff_Buffer WHERE Code = '005'")) > 0);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbpAttendance_Buffer WHERE Source = 'F'")), 1);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbpOvertime_Buffer WHERE Source = 'F'")), 2);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbpNightDiff_Buffer WHERE Source = 'F'")), 1);
    }

    // The year's earlier halves are accumulated: each monthly-paid employee has half the monthly rate
    // as basic pay for each of them, the contributions and tax beside it, and the stored annual tax
    // agrees with the year lines; the tax lists offer those employees.
    void yearDataOfTheEarlierHalves()
    {
        QVERIFY(m_report.yearLines > 0);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbhPayrollPeriod WHERE AccumulatedAt IS NOT NULL")), 4);
        const db::Rowset rows = db().query(
            QStringLiteral("SELECT m.Empnum, m.MonthRate, "
                           "(SELECT COUNT(*) FROM tbpDataYear y WHERE y.Empnum = m.Empnum AND y.Code = '001'), "
                           "(SELECT COALESCE(SUM(y.Amount), 0) FROM tbpDataYear y WHERE y.Empnum = m.Empnum AND y.Code = '001'), "
                           "(SELECT COALESCE(SUM(y.Amount), 0) FROM tbpDataYear y WHERE y.Empnum = m.Empnum AND y.Code = '304'), "
                           "(SELECT COALESCE(SUM(y.Amount), 0) FROM tbpDataYear y WHERE y.Empnum = m.Empnum AND y.Code IN "
                           "('301', '302', '303', '305')), "
                           "(SELECT COALESCE(SUM(y.Amount), 0) FROM tbpDataYear y WHERE y.Empnum = m.Empnum AND y.Code IN "
                           "('301', '305')), "
                           "(SELECT COALESCE(SUM(y.Amount), 0) FROM tbpDataYear y WHERE y.Empnum = m.Empnum AND y.Code IN "
                           "('351', '355')), "
                           "(SELECT COALESCE(SUM(y.Amount), 0) FROM tbpDataYear y WHERE y.Empnum = m.Empnum AND y.Code IN "
                           "('352', '353')), "
                           "(SELECT COALESCE(SUM(y.Amount), 0) FROM tbpDataYear y WHERE y.Empnum = m.Empnum AND y.Code IN "
                           "('302', '303')), "
                           "(SELECT COUNT(*) FROM tbpDataYear y WHERE y.Empnum = m.Empnum AND y.Code = '354'), "
                           "(SELECT a.TaxJanNov FROM tbpAnnualTax a WHERE a.Empnum = m.Empnum AND a.Kind = 1), "
                           "(SELECT a.BasicDeds FROM tbpAnnualTax a WHERE a.Empnum = m.Empnum AND a.Kind = 1), "
                           "(SELECT COUNT(*) FROM tbpPayrollRemarks r WHERE r.Empnum = m.Empnum) "
                           "FROM tbcMaster m WHERE m.SalarySchemeCode <> 'D' AND m.EmployeeStatusCode = '1' AND "
                           "m.Empnum NOT LIKE 'C%' AND m.DateEmployed < ?"),
            {QDate(2026, 1, 1)},
            {{"Empnum", ColumnType::Text}, {"Rate", ColumnType::Numeric}, {"Halves", ColumnType::Integer},
             {"Basic", ColumnType::Numeric}, {"Tax", ColumnType::Numeric}, {"Contributions", ColumnType::Numeric},
             {"Sss", ColumnType::Numeric}, {"SssEmployer", ColumnType::Numeric}, {"OtherEmployer", ColumnType::Numeric},
             {"OtherPersonal", ColumnType::Numeric}, {"Compensations", ColumnType::Integer},
             {"StoredTax", ColumnType::Numeric}, {"StoredDeds", ColumnType::Numeric}, {"Remarked", ColumnType::Integer}});
        QVERIFY(rows.size() > 10);
        for (int i = 0; i < rows.size(); ++i) {
            const QString who = rows.text(i, "Empnum");
            QCOMPARE(rows.integer(i, "Halves"), 4);
            // The step-increment employee (the remark) was paid last month at the old rate.
            if (rows.integer(i, "Remarked") == 0)
                QVERIFY2(rows.amount(i, "Basic") == Decimal::mul(rows.amount(i, "Rate"), Decimal::fromInt(2), 2),
                         qPrintable(who));
            QVERIFY2(rows.amount(i, "Contributions") > Decimal(), qPrintable(who));
            // The employer's shares are accumulated too, so the remittance files of those months carry them:
            // SSS twice the employee's (provident fund included), Pag-IBIG as much, PhilHealth the month's
            // premium less the employee's half (the employee's takes an odd centavo), the employees'
            // compensation each half.
            QCOMPARE(rows.amount(i, "SssEmployer"), Decimal::mul(rows.amount(i, "Sss"), Decimal::fromInt(2), 2));
            const Decimal gap = rows.amount(i, "OtherPersonal") - rows.amount(i, "OtherEmployer");
            QVERIFY2(gap >= Decimal() && gap <= dec("0.02"), qPrintable(who + QStringLiteral(": ") + gap.toString(2)));
            QCOMPARE(rows.integer(i, "Compensations"), 4);
            QCOMPARE(rows.amount(i, "StoredTax"), rows.amount(i, "Tax"));
            QCOMPARE(rows.amount(i, "StoredDeds"), rows.amount(i, "Contributions"));
        }
        QVERIFY(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbpDataMonth WHERE PeriodDate < ?"), {QDate(2026, 3, 15)})
                > 0);
    }

    // Every active employee has his halves of the year before the open one from his date employed
    // (the casuals too), and none of them has a net pay below zero in the month table: the step
    // increment's halves at the old rate are in both tables.
    void everyEmployeesHistoryIsPaid()
    {
        const QDate open(2026, 3, 15);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbcMaster m WHERE m.EmployeeStatusCode = '1' AND "
                                            "m.DateEmployed < ? AND (SELECT COUNT(*) FROM tbpDataYear y WHERE y.Empnum = "
                                            "m.Empnum AND y.Code = '001' AND y.PayrollDate < ?) <> 4"),
                       {QDate(2026, 1, 1), open}),
                 0);
        QVERIFY(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbpDataYear y JOIN tbcMaster m ON m.Empnum = y.Empnum "
                                           "WHERE m.ReportGroupCode = 'C' AND y.Code = '001'"))
                > 0);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM vwNetPay WHERE PayrollDate < ? AND NetPay < 0"), {open}), 0);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbpDataYear y WHERE y.PayrollDate < ? AND NOT EXISTS "
                                            "(SELECT 1 FROM tbpDataMonth m WHERE m.Empnum = y.Empnum AND m.PayrollDate = "
                                            "y.PayrollDate AND m.Code = y.Code)"),
                       {open}),
                 0);
    }

    // The daily-paid have their earlier halves too: the working days of each half at the day rate,
    // the contributions beside them (the minimum-wage earners without withholding).
    void dailyPaidYearData()
    {
        const db::Rowset rows = db().query(
            QStringLiteral("SELECT m.Empnum, m.ReportGroupCode, m.MonthRate, m.TaxStatus, y.PayrollDate, y.Days, y.Amount, "
                           "y.Rate, (SELECT COUNT(*) FROM tbpDataYear c WHERE c.Empnum = m.Empnum AND c.PayrollDate = "
                           "y.PayrollDate AND c.Code IN ('301', '302', '303')), (SELECT COUNT(*) FROM tbpDataYear c WHERE "
                           "c.Empnum = m.Empnum AND c.PayrollDate = y.PayrollDate AND c.Code = '304'), (SELECT COUNT(*) "
                           "FROM tbpDataMonth c WHERE c.Empnum = m.Empnum AND c.PayrollDate = y.PayrollDate AND c.Code = "
                           "'001') FROM tbcMaster m LEFT JOIN tbpDataYear y ON y.Empnum = m.Empnum AND y.Code = '001' "
                           "WHERE m.SalarySchemeCode = 'D' AND m.EmployeeStatusCode = '1' AND m.DateEmployed < ? ORDER BY "
                           "m.Empnum, y.PayrollDate"),
            {QDate(2026, 1, 1)},
            {{"Empnum", ColumnType::Text}, {"Group", ColumnType::Text}, {"Rate", ColumnType::Numeric},
             {"TaxStatus", ColumnType::Text}, {"Half", ColumnType::Date}, {"Days", ColumnType::Numeric},
             {"Amount", ColumnType::Numeric}, {"LineRate", ColumnType::Numeric}, {"Shares", ColumnType::Integer},
             {"Tax", ColumnType::Integer}, {"MonthLine", ColumnType::Integer}});
        // Working days of the halves before March 15, 2026 (New Year's Day off).
        const std::map<QDate, std::pair<int, int>> workingDays{{QDate(2026, 1, 15), {10, 12}},
                                                               {QDate(2026, 1, 31), {11, 14}},
                                                               {QDate(2026, 2, 15), {10, 12}},
                                                               {QDate(2026, 2, 28), {10, 12}}};
        std::map<QString, int> halves;
        for (int i = 0; i < rows.size(); ++i) {
            const QString who = rows.text(i, "Empnum") + u' ' + rows.date(i, "Half").toString(Qt::ISODate);
            QVERIFY2(rows.date(i, "Half").isValid(), qPrintable(who + QStringLiteral(": no year history")));
            ++halves[rows.text(i, "Empnum")];
            const auto days = workingDays.at(rows.date(i, "Half"));
            QVERIFY2(rows.amount(i, "Days") == Decimal::fromInt(rows.text(i, "Group") == "P" ? days.second : days.first),
                     qPrintable(who));
            QCOMPARE(rows.amount(i, "LineRate"), rows.amount(i, "Rate"));
            QCOMPARE(rows.amount(i, "Amount"), Decimal::mul(rows.amount(i, "Days"), rows.amount(i, "Rate"), 2));
            QCOMPARE(rows.integer(i, "Shares"), 3);
            QCOMPARE(rows.integer(i, "MonthLine"), 1);
            if (rows.text(i, "TaxStatus") == "MWE")
                QCOMPARE(rows.integer(i, "Tax"), 0);
        }
        QVERIFY(halves.size() >= 2);
        for (const auto &[empnum, count] : halves)
            QVERIFY2(count == 4, qPrintable(empnum));
    }

    // The year lines carry the units and rates a run writes, so that what reads them finds what a run's
    // lines give: the salary credit on the SSS lines, the premium base on PhilHealth's (a monthly-paid
    // employee's month rate the half paid), the fund salary on Pag-IBIG's, the taxable compensation on the
    // withholding; the quarter's PhilHealth read gives a monthly-paid employee his month rate as each
    // month's basic pay.
    void yearLinesCarryTheRatesARunWrites()
    {
        const db::Rowset lines = db().query(
            QStringLiteral("SELECT y.Empnum, y.Code, y.Rate, (SELECT b.Rate FROM tbpDataYear b WHERE b.Empnum = y.Empnum"
                           " AND b.PayrollDate = y.PayrollDate AND b.Code = '001'), m.SalarySchemeCode FROM tbpDataYear y"
                           " JOIN tbcMaster m ON m.Empnum = y.Empnum WHERE y.Code IN ('301', '302', '303', '304', '305',"
                           " '351', '352', '353', '354', '355') AND y.PeriodDate < ?"),
            {QDate(2026, 3, 15)},
            {{"Empnum", ColumnType::Text}, {"Code", ColumnType::Text}, {"Rate", ColumnType::Numeric},
             {"MonthRate", ColumnType::Numeric}, {"Scheme", ColumnType::Text}});
        QVERIFY(lines.size() > 100);
        for (int i = 0; i < lines.size(); ++i) {
            const QString who = lines.text(i, "Empnum") + u' ' + lines.text(i, "Code");
            const QString code = lines.text(i, "Code");
            const Decimal rate = lines.amount(i, "Rate");
            const bool monthly = lines.text(i, "Scheme") != QLatin1String("D");
            if (code == u"301" || code == u"305" || code == u"351" || code == u"354" || code == u"355") {
                QVERIFY2(rate >= dec("5000") && rate <= dec("35000") && Decimal::div(rate, dec("500"), 0) * 500 == rate,
                         qPrintable(who));
            } else if (code == u"302" || code == u"352") {
                QVERIFY2(monthly ? rate == lines.amount(i, "MonthRate") : rate > Decimal(), qPrintable(who));
            } else if (code == u"303" || code == u"353") {
                QVERIFY2(monthly ? rate == std::min(lines.amount(i, "MonthRate"), dec("10000")) : rate > Decimal(),
                         qPrintable(who));
            } else {
                QVERIFY2(rate > dec("10417"), qPrintable(who));
            }
        }
        db::Values quarter(30, QString());
        quarter[3] = QStringLiteral("1");
        quarter[14] = QStringLiteral("01/01/2026");
        quarter[29] = QStringLiteral("1");
        const db::Rowset members = db().call(QStringLiteral("sp_Report_MedicareQuarterDisk"), quarter);
        const db::Rowset rates = db().query(
            QStringLiteral("SELECT Lastname, Firstname, MonthRate FROM tbcMaster WHERE SalarySchemeCode <> 'D' AND"
                           " DateEmployed < ? AND DateResigned IS NULL AND Empnum NOT IN (SELECT Empnum FROM"
                           " tbpPayrollRemarks)"),
            {QDate(2026, 1, 1)}, {{"Lastname", ColumnType::Text}, {"Firstname", ColumnType::Text}, {"MonthRate", ColumnType::Numeric}});
        QHash<QString, Decimal> monthRate;
        for (int i = 0; i < rates.size(); ++i)
            monthRate.insert(rates.text(i, 0) + u'|' + rates.text(i, 1), rates.amount(i, 2));
        int checked = 0;
        for (int r = 0; r < members.size(); ++r) {
            const QString name = members.text(r, QStringLiteral("Lastname")) + u'|' + members.text(r, QStringLiteral("Firstname"));
            if (!monthRate.contains(name))
                continue;
            ++checked;
            QCOMPARE(members.amount(r, QStringLiteral("Basic1")), monthRate.value(name));
            QCOMPARE(members.amount(r, QStringLiteral("Basic2")), monthRate.value(name));
        }
        QVERIFY(checked > 10);
    }

    // An employee who left last month has the halves of the year up to the one of his leaving, and the
    // PhilHealth read marks his separation beside the shares of the month.
    void leaversHaveTheirHalves()
    {
        const db::Rowset leavers = db().query(
            QStringLiteral("SELECT m.Empnum, m.DateResigned, m.Lastname, (SELECT COUNT(*) FROM tbpDataYear y WHERE"
                           " y.Empnum = m.Empnum AND y.Code = '001') FROM tbcMaster m WHERE m.DateResigned IS NOT NULL"),
            {}, {{"Empnum", ColumnType::Text}, {"Resigned", ColumnType::Date}, {"Lastname", ColumnType::Text},
                 {"Halves", ColumnType::Integer}});
        QVERIFY(!leavers.isEmpty());
        db::Values quarter(30, QString());
        quarter[3] = QStringLiteral("1");
        quarter[14] = QStringLiteral("01/01/2026");
        quarter[29] = QStringLiteral("1");
        const db::Rowset members = db().call(QStringLiteral("sp_Report_MedicareQuarterDisk"), quarter);
        for (int i = 0; i < leavers.size(); ++i) {
            const QDate left = leavers.date(i, "Resigned");
            QCOMPARE(left.month(), 2);
            QCOMPARE(leavers.integer(i, "Halves"), left.day() <= 15 ? 3 : 4);
            int r = 0;
            while (r < members.size() && members.text(r, QStringLiteral("Lastname")) != leavers.text(i, "Lastname"))
                ++r;
            QVERIFY2(r < members.size(), qPrintable(leavers.text(i, "Empnum")));
            QCOMPARE(members.text(r, QStringLiteral("Remarks2")), QStringLiteral("SP ") + left.toString(QStringLiteral("MM/dd/yyyy")));
            QVERIFY(members.amount(r, QStringLiteral("MedPersonal2")) > Decimal());
        }
    }

    // The longevity steps follow the longevity date as the longevity run counts them: every step an
    // anniversary of it, and none left for the run to add.
    void longevityStepsFollowTheLongevityDate()
    {
        const db::Rowset employees = db().query(
            QStringLiteral("SELECT m.Empnum, COALESCE(m.LongevityDate, m.DateEmployed) FROM tbcMaster m WHERE EXISTS"
                           " (SELECT 1 FROM tbpLongevityStep s WHERE s.Empnum = m.Empnum)"),
            {}, {{"Empnum", ColumnType::Text}, {"From", ColumnType::Date}});
        QVERIFY(!employees.isEmpty());
        for (int i = 0; i < employees.size(); ++i) {
            const db::Rowset stored = db().query(
                QStringLiteral("SELECT EffectivityDate, Remarks FROM tbpLongevityStep WHERE Empnum = ? ORDER BY EffectivityDate"),
                {employees.text(i, 0)}, {{"Date", ColumnType::Date}, {"Remarks", ColumnType::Text}});
            QList<payroll::LongevityStep> steps;
            const QDate from = employees.date(i, 1);
            for (int s = 0; s < stored.size(); ++s) {
                const int years = from.daysTo(stored.date(s, 0)) / 365;
                QCOMPARE(stored.date(s, 0), from.addYears(5 * (s + 1)));
                QCOMPARE(stored.text(s, 1), QStringLiteral("AUTO %1 YEARS").arg(years));
                steps.append({stored.date(s, 0), true, false, Decimal()});
            }
            QVERIFY(payroll::automaticStepsDue(steps, from, kDemoToday, 5).isEmpty());
        }
    }

    // The half an employee leaves in settles his year as the run settles a leaver's: it withholds what
    // his year's tax due still asks, or refunds what was withheld over it (lines of source "Y"), so what
    // was withheld less what was refunded is his tax due, as his annual figures say once the year has
    // ended (the figures of his 2316 and the alphalist). The November leavers of the December demo.
    void aLeaversLastHalfSettlesHisYear()
    {
        TestDatabase *december = this->december();
        QVERIFY(december);
        const db::Rowset leavers = december->db().query(
            QStringLiteral("SELECT m.Empnum, m.DateResigned, a.TaxDue, a.WithHeldAdjust, (SELECT COALESCE(SUM(y.Amount),"
                           " 0) FROM tbpDataYear y WHERE y.Empnum = m.Empnum AND y.Code = '304'), (SELECT"
                           " COALESCE(SUM(y.Amount), 0) FROM tbpDataYear y WHERE y.Empnum = m.Empnum AND y.Code = '104'),"
                           " (SELECT MAX(y.PayrollDate) FROM tbpDataYear y WHERE y.Empnum = m.Empnum AND y.Code = '001'), (SELECT"
                           " MAX(y.PayrollDate) FROM tbpDataYear y WHERE y.Empnum = m.Empnum AND y.Source = 'Y') FROM"
                           " tbcMaster m JOIN tbpAnnualTax a ON a.Empnum = m.Empnum AND a.Kind = 1 AND a.TaxYear = 2026"
                           " WHERE m.DateResigned IS NOT NULL"),
            {},
            {{"Empnum", ColumnType::Text}, {"Resigned", ColumnType::Date}, {"TaxDue", ColumnType::Numeric},
             {"WithheldAdjusted", ColumnType::Numeric}, {"Withheld", ColumnType::Numeric},
             {"Refunded", ColumnType::Numeric}, {"LastHalf", ColumnType::Date}, {"Settled", ColumnType::Date}});
        QVERIFY(!leavers.isEmpty());
        int settled = 0;
        for (int i = 0; i < leavers.size(); ++i) {
            const QString who = leavers.text(i, "Empnum");
            const Decimal due = leavers.amount(i, "TaxDue");
            QVERIFY2(leavers.amount(i, "Withheld") - leavers.amount(i, "Refunded") == due,
                     qPrintable(QStringLiteral("%1: withheld %2, refunded %3, tax due %4")
                                    .arg(who, leavers.amount(i, "Withheld").toString(2),
                                         leavers.amount(i, "Refunded").toString(2), due.toString(2))));
            QCOMPARE(leavers.amount(i, "WithheldAdjusted"), due);
            const QDate left = leavers.date(i, "Resigned");
            QCOMPARE(leavers.date(i, "LastHalf"), left.day() <= 15 ? QDate(left.year(), left.month(), 15) : core::monthEnd(left));
            if (leavers.date(i, "Settled").isValid()) {
                QCOMPARE(leavers.date(i, "Settled"), leavers.date(i, "LastHalf"));
                ++settled;
            }
        }
        QVERIFY(settled > 0);
    }

    // The year's history is what the run pays. A monthly-paid employee whose March holds nothing but his
    // days (no absence, overtime, standing item, receivable, hold, special payroll or retro) is paid by
    // the runs of March, as the menu commands run them, the lines of February's halves code by code,
    // amount and rate: the history was written through the run's computation and tables. And the PERA
    // time-keeping lists for an employee (what it prices a day without pay with) is what the run pays
    // him, half of it each half: none where none is listed.
    void theHistoryIsWhatTheRunPays()
    {
        TestDatabase t(true);
        t.migrate();
        ensureCompanyRow(t.db());
        database::createDemoHospital(t.db(), 50, kDemoToday);
        const db::Rowset plain = t.db().query(
            QStringLiteral("SELECT m.Empnum FROM tbcMaster m WHERE m.SalarySchemeCode = 'M' AND m.EmployeeStatusCode = '1'"
                           " AND m.DateEmployed < ? AND m.ComputeSkip = 0 AND NOT EXISTS (SELECT 1 FROM tbpWorkpay_Buffer"
                           " b WHERE b.Empnum = m.Empnum AND b.Code <> '001') AND NOT EXISTS (SELECT 1 FROM"
                           " tbpOvertime_Buffer b WHERE b.Empnum = m.Empnum) AND NOT EXISTS (SELECT 1 FROM"
                           " tbpNightDiff_Buffer b WHERE b.Empnum = m.Empnum) AND NOT EXISTS (SELECT 1 FROM"
                           " tbpAttendance_Buffer b WHERE b.Empnum = m.Empnum) AND NOT EXISTS (SELECT 1 FROM"
                           " tbpEmployeeStore b WHERE b.Empnum = m.Empnum) AND NOT EXISTS (SELECT 1 FROM"
                           " tbhSalaryDeduction b WHERE b.EmpNum = m.Empnum) AND NOT EXISTS (SELECT 1 FROM"
                           " tbpSalaryDeductionPost b WHERE b.Empnum = m.Empnum) AND NOT EXISTS (SELECT 1 FROM"
                           " tbcHoldSalary b WHERE b.Empnum = m.Empnum) AND NOT EXISTS (SELECT 1 FROM tbpPayrollRemarks b"
                           " WHERE b.Empnum = m.Empnum) AND NOT EXISTS (SELECT 1 FROM tbpSpecialPayroll b WHERE b.Empnum"
                           " = m.Empnum) ORDER BY m.Empnum"),
            {QDate(2026, 1, 1)}, {{"Empnum", ColumnType::Text}});
        QVERIFY(plain.size() >= 3);
        ClerkSession session(t.db());
        const db::Rowset everyone =
            t.db().query(QStringLiteral("SELECT Empnum FROM tbcMaster ORDER BY Empnum"), {}, {{"Empnum", ColumnType::Text}});
        std::map<QString, Decimal> listedPera;
        for (int i = 0; i < everyone.size(); ++i) {
            const db::Rowset listed = t.db().call(QStringLiteral("sp_GetAttendanceData"), {everyone.text(i, 0)});
            listedPera[everyone.text(i, 0)] = listed.isEmpty() ? Decimal() : listed.amount(0, "PERA");
        }
        QVERIFY(session.runHalves({QDate(2026, 3, 15), QDate(2026, 3, 31)}));
        int paidPera = 0, paidNone = 0;
        for (const auto &[who, listed] : listedPera) {
            const auto lines = yearLinesOf(t.db(), who, QDate(2026, 3, 15));
            if (lines.empty())
                continue; // skipped by the run, or gone
            const auto pera = lines.find(QStringLiteral("201"));
            const Decimal paid = pera == lines.end() ? Decimal() : pera->second.first;
            QVERIFY2(paid * 2 == listed, qPrintable(QStringLiteral("%1: time-keeping lists PERA %2, the run pays %3")
                                                        .arg(who, listed.toString(2), paid.toString(2))));
            ++(paid.isZero() ? paidNone : paidPera);
        }
        QVERIFY(paidPera > 0);
        QVERIFY(paidNone > 0);
        for (int i = 0; i < plain.size(); ++i) {
            const QString who = plain.text(i, 0);
            for (const auto &[history, run] : {std::pair{QDate(2026, 2, 15), QDate(2026, 3, 15)},
                                               std::pair{QDate(2026, 2, 28), QDate(2026, 3, 31)}}) {
                const auto written = yearLinesOf(t.db(), who, history);
                const auto paid = yearLinesOf(t.db(), who, run);
                QVERIFY2(!paid.empty(), qPrintable(who));
                for (const auto &[code, line] : paid) {
                    const auto it = written.find(code);
                    const QString what = QStringLiteral("%1 %2 code %3").arg(who, history.toString(Qt::ISODate), code);
                    QVERIFY2(it != written.end(), qPrintable(what + QStringLiteral(": not in the history")));
                    QVERIFY2(it->second == line, qPrintable(QStringLiteral("%1: %2 at %3 where the run pays %4 at %5")
                                                                .arg(what, it->second.first.toString(2),
                                                                     it->second.second.toString(2), line.first.toString(2),
                                                                     line.second.toString(2))));
                }
                QCOMPARE(written.size(), paid.size());
            }
        }
    }

    // A demo made in December runs to the new year as the menu commands run it: December 15 with
    // its 13th month, December 31 (the daily-paid paid for their days, no negative net pay) and the
    // year end, which opens January 15. The 13th month is a year's basic pay over twelve, to the
    // centavo: a daily-paid employee employed all year has every half of days, the one who resigned in
    // November every half up to his leaving.
    void decemberRunsIntoTheNewYear()
    {
        TestDatabase *december = this->december();
        QVERIFY(december);
        TestDatabase &t = *december;
        // Per employee of the 13th month: its amount, the basic pay of the year's lines up to December
        // 15 (basic pay less absences, as the build file marks it), the halves of basic pay and the
        // absences' days, beside the employee's rates.
        const db::Rowset thirteenth = t.db().query(
            QStringLiteral("SELECT m.Empnum, m.SalarySchemeCode, m.MonthRate, m.DayRate, m.YearDays, m.DateEmployed,"
                           " m.DateResigned, s.Amount, (SELECT SUM(CASE WHEN b.PayType = 'E' THEN y.Amount ELSE -y.Amount"
                           " END) FROM tbpDataYear y JOIN tbpBuildPayroll b ON b.Code = y.Code WHERE y.Empnum = m.Empnum"
                           " AND b.In13thMonth = '1' AND y.PeriodDate BETWEEN ? AND ?), (SELECT COUNT(DISTINCT"
                           " y.PeriodDate) FROM tbpDataYear y WHERE y.Empnum = m.Empnum AND y.Code = '001' AND y.Amount > 0"
                           " AND y.PeriodDate BETWEEN ? AND ?), (SELECT COALESCE(SUM(y.Days), 0) FROM tbpDataYear y"
                           " WHERE y.Empnum = m.Empnum AND y.Code = '002' AND y.PeriodDate BETWEEN ? AND ?)"
                           " FROM tbcMaster m JOIN tbpSpecialPayroll s ON s.Empnum = m.Empnum AND s.PayrollDate = ? AND s.Code IN"
                           " (SELECT Code FROM tbcPayCodeRole WHERE Role = 'THIRTEENTH') WHERE m.DateEmployed < ? ORDER BY"
                           " m.Empnum"),
            {QDate(2026, 1, 1), QDate(2026, 12, 15), QDate(2026, 1, 1), QDate(2026, 12, 15), QDate(2026, 1, 1),
             QDate(2026, 12, 15), QDate(2026, 12, 15), QDate(2026, 1, 1)},
            {{"Empnum", ColumnType::Text}, {"Scheme", ColumnType::Text}, {"MonthRate", ColumnType::Numeric},
             {"DayRate", ColumnType::Numeric}, {"YearDays", ColumnType::Numeric}, {"Employed", ColumnType::Date},
             {"Resigned", ColumnType::Date}, {"Thirteenth", ColumnType::Numeric}, {"Basic", ColumnType::Numeric},
             {"Halves", ColumnType::Integer}, {"AbsentDays", ColumnType::Numeric}});
        int dailyPaid = 0, resigned = 0;
        for (int i = 0; i < thirteenth.size(); ++i) {
            const QString who = thirteenth.text(i, "Empnum");
            const Decimal basic = thirteenth.amount(i, "Basic");
            const QDate left = thirteenth.date(i, "Resigned");
            if (left.isValid()) {
                // Resigned in November: every half up to the one of his leaving, the days after it absent
                // (each at his month rate x 12 / his year days, the days' sum rounded once), and no half
                // projected.
                ++resigned;
                int halves = 0;
                for (QDate d(2026, 1, 15); QDate(d.year(), d.month(), d.day() == 15 ? 1 : 16) <= left;
                     d = d.day() == 15 ? core::monthEnd(d) : QDate(d.addDays(1).year(), d.addDays(1).month(), 15))
                    ++halves;
                QCOMPARE(thirteenth.integer(i, "Halves"), halves);
                const Decimal absent = core::ExactAmount::of(thirteenth.amount(i, "MonthRate"))
                                           .times(12)
                                           .dividedBy(thirteenth.amount(i, "YearDays"))
                                           .times(thirteenth.amount(i, "AbsentDays"))
                                           .rounded(2);
                QCOMPARE(basic, Decimal::div(thirteenth.amount(i, "MonthRate"), Decimal::fromInt(2), 2) * halves - absent);
                QVERIFY2(thirteenth.amount(i, "Thirteenth") == Decimal::div(basic, Decimal::fromInt(12), 2), qPrintable(who));
            } else if (thirteenth.text(i, "Scheme") == QLatin1String("D") && !who.startsWith(u'C')) {
                // A daily-paid employee employed all year: 23 halves of days (January 15 to December 15), and
                // December 31 projected at the current rate, half a month of his year days.
                ++dailyPaid;
                QVERIFY2(thirteenth.integer(i, "Halves") == 23, qPrintable(who));
                const Decimal projected = Decimal::mul(thirteenth.amount(i, "DayRate"), thirteenth.amount(i, "YearDays"), 2);
                QVERIFY2(thirteenth.amount(i, "Thirteenth")
                             == Decimal::mulDiv(basic * 24 + projected, Decimal::fromInt(1), Decimal::fromInt(288), 2),
                         qPrintable(who));
                // December 31 paid his days: the year's 13th month, its settlement of December 31 with it, is
                // the year's basic as paid over twelve; a December 31 below the projection takes nothing back.
                const db::Rowset year = t.db().query(
                    QStringLiteral("SELECT (SELECT SUM(s.Amount) FROM tbpSpecialPayroll s WHERE s.Empnum = ? AND s.Code IN"
                                   " (SELECT Code FROM tbcPayCodeRole WHERE Role = 'THIRTEENTH')), (SELECT SUM(CASE WHEN"
                                   " b.PayType = 'E' THEN y.Amount ELSE -y.Amount END) FROM tbpDataYear y JOIN"
                                   " tbpBuildPayroll b ON b.Code = y.Code WHERE y.Empnum = ? AND b.In13thMonth = '1' AND"
                                   " y.PeriodDate BETWEEN ? AND ?)"),
                    {who, who, QDate(2026, 1, 1), QDate(2026, 12, 31)},
                    {{"Paid", ColumnType::Numeric}, {"Basic", ColumnType::Numeric}});
                const Decimal owed = Decimal::div(year.amount(0, "Basic"), Decimal::fromInt(12), 2);
                QVERIFY2(year.amount(0, "Paid") == std::max(owed, thirteenth.amount(i, "Thirteenth")),
                         qPrintable(QStringLiteral("%1: 13th month %2, basic %3")
                                        .arg(who, year.amount(0, "Paid").toString(2), year.amount(0, "Basic").toString(2))));
            }
        }
        QVERIFY(dailyPaid >= 2);
        QVERIFY(resigned >= 1);
    }

    // The demo's output folders are stored relative to its data folder, so a copy of the data folder (a
    // second test hospital, a restore elsewhere) writes its files into its own tree and never into the
    // first one's. On a server the files go under the clerk's own files folder.
    void aCopiedDataFolderWritesIntoItsOwnTree()
    {
        TestDatabase t(true);
        t.migrate();
        ensureCompanyRow(t.db());
        database::createDemoHospital(t.db(), 20, kDemoToday);
        const QString first = t.settings().filesFolder();
        db::ConnectionSettings settings = t.settings();
        QTemporaryDir copied;
        std::unique_ptr<db::Db> copy;
        if (settings.backend == db::Backend::SQLite) {
            // The databases as the year end's backup copies them, under their own names, and the data
            // folder's Output tree beside them.
            for (const QString &file : db::backUpDatabases(t.db(), copied.path())) {
                const QString name = QFileInfo(file).fileName().section(u'-', 0, 0) + QStringLiteral(".sqlite");
                QVERIFY(QFile::rename(file, QDir(copied.path()).filePath(name)));
            }
            QDirIterator tree(QDir(first).filePath(QStringLiteral("Output")), QDir::Dirs | QDir::NoDotAndDotDot,
                              QDirIterator::Subdirectories);
            while (tree.hasNext())
                QVERIFY(QDir(copied.path()).mkpath(QDir(first).relativeFilePath(tree.next())));
            settings.dataDir = copied.path();
            copy = std::make_unique<db::Db>(settings);
        }
        db::Db &d = copy ? *copy : t.db();
        const QString files = settings.filesFolder();
        db::setSessionSettings(settings);
        const auto restore = qScopeGuard([] { db::setSessionSettings(db::ConnectionSettings::defaults()); });

        const db::Rowset folders = d.query(QStringLiteral("SELECT R3DiskPath, PagibigDiskPath, AlphalistDiskPath, "
                                                          "SSSLoanDiskPath, ATMDiskPath FROM tbcCompanySetup"));
        for (int i = 0; i < folders.columnCount(); ++i) {
            QString error;
            const QString written = resolveOutputFolder(folders.text(0, i), folders.labels().at(i), &error);
            QVERIFY2(written.startsWith(QDir(files).filePath(QStringLiteral("Output/"))), qPrintable(written + error));
        }
        QString folder = folders.text(0, 1);
        QString name;
        remittance::writePagibigFile(remittance::pagibigLayout(remittance::PagibigFile::MemberList), db::Rowset(), folder,
                                     name, kDemoToday);
        QVERIFY(QFile::exists(QDir(files).filePath(QStringLiteral("Output/PAGIBIG/%1.DBF").arg(name))));
        if (copy)
            QVERIFY(QDir(QDir(first).filePath(QStringLiteral("Output/PAGIBIG"))).isEmpty());
    }

    // The demo made on any day runs and accumulates both halves of its month as the menu commands do:
    // no employee of the halves it prepares falls under the minimum net pay (the half's absences and
    // lates of a daily-paid worker leave his pay above its contributions and the minimum). Made on
    // December 17, 2026 with 1,000 employees, a minimum-wage worker's December 15 fell under it.
    void everyDayCarriesItsHalves_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("employees");
        for (const QDate &day : {QDate(2026, 12, 17), QDate(2027, 11, 3), QDate(2026, 12, 1), QDate(2027, 12, 31),
                                 QDate(2028, 2, 29), QDate(2026, 4, 30), QDate(2027, 6, 16)})
            QTest::addRow("%s, 300", qPrintable(day.toString(Qt::ISODate))) << day << 300;
        for (const QDate &day : {QDate(2026, 12, 17), QDate(2027, 11, 3), QDate(2026, 4, 2)})
            QTest::addRow("%s, 1000", qPrintable(day.toString(Qt::ISODate))) << day << 1000;
    }

    void everyDayCarriesItsHalves()
    {
        QFETCH(QDate, day);
        QFETCH(int, employees);
        TestDatabase t(true);
        t.migrate();
        ensureCompanyRow(t.db());
        const database::DemoReport report = database::createDemoHospital(t.db(), employees, day);
        QCOMPARE(report.payrollDate, QDate(day.year(), day.month(), 15));
        ClerkSession session(t.db());
        QVERIFY(session.runHalves({report.payrollDate, core::monthEnd(day)}));
    }

    // A database with employees, or a size outside the limits, is refused and left as it was.
    void refusals_data()
    {
        QTest::addColumn<int>("employees");
        QTest::newRow("second run") << 50;
        QTest::newRow("too few") << database::DemoMinimumEmployees - 1;
        QTest::newRow("none") << 0;
        QTest::newRow("too many") << database::DemoMaximumEmployees + 1;
    }

    void refusals()
    {
        QFETCH(int, employees);
        const QStringList before = dump(db(), QStringLiteral("SELECT Empnum, SortName FROM tbcMaster ORDER BY Empnum"));
        const qint64 departments = count(db(), QStringLiteral("SELECT COUNT(*) FROM tbcDepartment"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, database::createDemoHospital(db(), employees, kDemoToday));
        QCOMPARE(db().transactionDepth(), 0);
        QCOMPARE(dump(db(), QStringLiteral("SELECT Empnum, SortName FROM tbcMaster ORDER BY Empnum")), before);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM tbcDepartment")), departments);
    }

    void refusesADatabaseWithoutItsCompany()
    {
        TestDatabase t;
        t.migrate();
        t.db().execute(QStringLiteral("DELETE FROM tbcCompanySetup"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, database::createDemoHospital(t.db(), 20, kDemoToday));
        QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM tbcMaster")), 0);
        QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM tbcPosition")), 0);
    }

    // A hospital that has only filled in its profile so far has a user already: no demo over it.
    void refusesADatabaseWithUsers()
    {
        TestDatabase t;
        t.migrate();
        QVERIFY(database::isUnusedDatabase(t.db()));
        t.db().execute(QStringLiteral("UPDATE tbcCompanySetup SET CompanyName = ?"), {QStringLiteral("Ospital ng Bayan")});
        t.db().execute(QStringLiteral("INSERT INTO password.tbPasswordMain (EmployeeID, Password) VALUES ('ADMIN', 'x')"));
        QVERIFY(!database::isUnusedDatabase(t.db()));
        QVERIFY_THROWS_EXCEPTION(db::DbError, database::createDemoHospital(t.db(), 20, kDemoToday));
        QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM tbcMaster")), 0);
        QCOMPARE(dump(t.db(), QStringLiteral("SELECT CompanyName FROM tbcCompanySetup")),
                 QStringList{QStringLiteral("Ospital ng Bayan")});
    }

    void sameSizeSameHospital()
    {
        auto again = demoDatabase(50);
        const QStringList queries = {
            "SELECT Empnum, SortName, BirthDate, DateEmployed, DepartmentCode, SectionCode, PositionCode, "
            "ReportGroupCode, SalarySchemeCode, TaxStatus, MonthRate, DayRate, GSNumber, TIN, BankAccount, "
            "EmployeeStatusCode, ComputeSkip, IsCash, Photo FROM tbcMaster ORDER BY Empnum",
            "SELECT SequenceNum, Empnum, Code, DateStart, DateEnd, AmountGranted, Payments, Amortization, AmountPaid "
            "FROM tbpEmployeeStore ORDER BY SequenceNum",
            "SELECT Empnum, AllowCode, DateGranted, Amount FROM tbpEmployeeAllowance ORDER BY AllowanceId",
            "SELECT Empnum, Code, AmountDay, AmountHour, AmountMinutes FROM tbpWorkpay_Buffer ORDER BY BufferId",
            "SELECT Empnum, Code, WPHours, Source FROM tbpOvertime_Buffer ORDER BY BufferId",
            "SELECT Empnum, Code, WPHours, Source FROM tbpNightDiff_Buffer ORDER BY BufferId",
            "SELECT Empnum, DependentName, BirthDate FROM tbpEmployeeDependent ORDER BY DependentId",
            "SELECT Empnum, DateStart, DateEnd, MonthlyRate FROM tbpServiceRecord ORDER BY ServiceId",
            "SELECT Empnum, Balance FROM tbpHospitalReceivable ORDER BY ReceivableId",
        };
        for (const QString &sql : queries) {
            const QStringList first = dump(db(), sql);
            QVERIFY(!first.isEmpty());
            QCOMPARE(dump(again->db(), sql), first);
        }
    }
};

QTEST_GUILESS_MAIN(DemoDataTest)
#include "demodata_dbtest.moc"
