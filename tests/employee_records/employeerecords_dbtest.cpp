// The service-record, allowance-grant and longevity-step procedures on a real database: the save
// that closes the open row, the delete by key and rate, a moved start date, the rate history's
// order, the grant scopes and the removal matches, and the longevity writes with the percentage the
// longevity run computes.

#include "core/decimal.h"
#include "database/procedures/registerall.h"
#include "platform/db/calls.h"
#include "platform/db/db.h"
#include "support/testdatabase.h"
#include "support/testvalues.h"

#include <QtTest>

#include <utility>

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Rowset;

namespace {

// The 22 arguments of a service-record save with a start date, an annual rate and a monthly rate.
db::Values serviceRow(const QString &empnum, const QString &start, const QString &end, const char *annual,
                      const char *monthly)
{
    // The positions matter more than the values: index 4 is the annual rate, 9 the picked company,
    // 11 the monthly rate. The seven amounts from index 12 on all differ (1.00 to 7.00), so a
    // procedure that stores two of them in each other's columns fails a check. Index 14 is the
    // PERA, here 3.00, which the reopening test relies on being above zero. Adding or dropping an
    // entry shifts all that follow.
    return {empnum, start, end, "", QString::fromLatin1(annual), "A", "0.00", "M", "", "", "", QString::fromLatin1(monthly),
            "1.00", "2.00", "3.00", "4.00", "5.00", "6.00", "7.00", "S", "ENC01", "NUR"};
}

} // namespace

// Each test function, and each row of a data-driven one, runs on a database of its own: init()
// makes and migrates it, cleanup() drops it. A test therefore adds the employees it needs and may
// change settings freely. Procedures are reached by name with text arguments, and their effect is
// checked either through another procedure or by direct SQL.
class EmployeeRecordsProceduresTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    // Usable only between init() and cleanup(); outside them m_db is null and this would
    // dereference it.
    db::Db &d() { return m_db->db(); }
    Rowset call(const QString &name, const db::Values &args = {}) { return d().call(name, args); }
    // Direct SQL for set-up, which goes past the procedures under test and whatever they would
    // refuse.
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }
    // For queries of one number. No row at all gives -1, which cannot be taken for a COUNT(*) of
    // zero; the queries do not name their column v, the value is simply read at position 0.
    qint64 integer(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v", ColumnType::Integer)});
        return r.isEmpty() ? -1 : r.integer(0, 0);
    }

    // The defaults describe an active, monthly-paid employee with no day rate. YearDays is stored
    // as 0, so a test that needs a daily-paid employee's monthly equivalent has to set it
    // afterwards.
    void addEmployee(const QString &empnum, const char *monthRate, const QDate &employed, const QString &status = "1",
                     const QString &scheme = "M", const char *dayRate = "0")
    {
        // Eight placeholders for twelve columns: the first name, report group, department and year
        // days are literals, so the value list must follow the order of the question marks and not
        // that of the column list.
        exec(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate, "
                            "DayRate, SalarySchemeCode, DateEmployed, ReportGroupCode, DepartmentCode, YearDays) VALUES (?, "
                            "?, 'JUAN', ?, ?, ?, ?, ?, ?, 'R', 'NUR', 0)"),
             {empnum, QStringLiteral("EMPLOYEE ") + empnum, QStringLiteral("EMPLOYEE ") + empnum, status, dec(monthRate),
              dec(dayRate), scheme, employed});
    }

    // The employee's grants of a code: "date:amount:percent:status" in date order.
    QStringList grants(const QString &empnum, const QString &code = QStringLiteral("204"))
    {
        // Amounts are written with two decimals and dates as MM/dd/yyyy, so a grant of 1500 on 5
        // January 2015, not a percentage and active, reads "01/05/2015:1500.00:0:1". The date
        // order makes whole lists comparable with QCOMPARE.
        const Rowset r = d().query(QStringLiteral("SELECT DateGranted, Amount, IsPercent, Status FROM tbpEmployeeAllowance "
                                                  "WHERE Empnum = ? AND AllowCode = ? ORDER BY DateGranted"),
                                   {empnum, code},
                                   {col("d", ColumnType::Date), col("a", ColumnType::Numeric), col("p", ColumnType::Integer),
                                    col("s", ColumnType::Integer)});
        QStringList out;
        for (int i = 0; i < r.size(); ++i)
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(r.text(i, 0), r.amount(i, 1).toString(2))
                       .arg(r.integer(i, 2))
                       .arg(r.integer(i, 3));
        return out;
    }

private slots:
    // The procedures are registered once for the whole run, while the databases come and go with
    // each test.
    void initTestCase() { REQUIRE_TEST_DATABASE(); database::registerAll(); }

    // Qt Test calls this before every data row too, so the rows of a data-driven test cannot see
    // each other's grants or settings.
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        // A user with an empty company, as on a site of one company. The test for several
        // companies sets the context again with a company code.
        d().setContext({QStringLiteral("CLERK"), QString()});
        // Fixed payroll dates keep the results independent of the day the tests run. The update
        // has no WHERE, so it covers whatever company rows the migration has put there.
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1, IsSameHalf = 0"),
             {date(2025, 3, 15), date(2025, 3, 31)});
    }

    void cleanup() { m_db.reset(); }

    // A later row closes the open one; a delete takes the row of the key whose rate matches at two
    // decimals; a start date moved (delete and save in one transaction) leaves one row; the rate
    // history lists newest first with the picker's columns.
    void serviceRecordSaveDeleteMoveAndHistory()
    {
        addEmployee(QStringLiteral("S001"), "20000", date(2015, 1, 5));
        // Both rows are saved without an end date. The first is open until the second save, whose
        // later start closes it.
        call(QStringLiteral("sp_SaveEmployeeServiceRecord"), serviceRow("S001", "01/05/2015", "", "240000.00", "20000.00"));
        call(QStringLiteral("sp_SaveEmployeeServiceRecord"), serviceRow("S001", "01/01/2020", "", "300000.00", "25000.00"));
        Rowset list = call(QStringLiteral("sp_GetEmployeeServiceRecord"), {QStringLiteral("S001")});
        QCOMPARE(list.size(), 2);
        // The list runs oldest first, with the end date in column 2. The end given to the first
        // row is the day before the next start: 01/01/2020 less one day is 12/31/2019.
        QCOMPARE(list.text(0, 2), QStringLiteral("12/31/2019"));
        QCOMPARE(list.text(1, 2), QString());

        const Rowset history = call(QStringLiteral("sp_GetEmployeeRateHistory"), {QStringLiteral("S001")});
        QCOMPARE(history.size(), 2);
        // The history runs the other way round from the list, so index 0 is now the 2020 row, and
        // an open end is shown as PRESENT.
        QCOMPARE(history.text(0, 0), QStringLiteral("01/01/2020 - PRESENT"));
        // Column 1 is the monthly rate of 25,000, not the annual 300,000 that the delete below
        // matches on.
        QCOMPARE(history.amount(0, 1), dec("25000"));
        QCOMPARE(history.amount(0, 6), dec("5"));  // laundry
        QCOMPARE(history.amount(0, 7), dec("6"));  // subsistence
        QCOMPARE(history.amount(1, 1), dec("20000"));

        // A rate that does not match keeps the row, and the delete says so; the matching one goes.
        QVERIFY_THROWS_EXCEPTION(db::Refusal, call(QStringLiteral("sp_DeleteEmployeeServiceRecord"),
                                                   {QStringLiteral("S001"), QStringLiteral("01/05/2015"),
                                                    QStringLiteral("240000.01")}));
        // The refused rate was a single hundredth off, 240000.01 against 240000.00, which shows
        // that the comparison goes down to the second decimal.
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpServiceRecord WHERE Empnum = 'S001'")), 2);
        call(QStringLiteral("sp_DeleteEmployeeServiceRecord"), {QStringLiteral("S001"), QStringLiteral("01/05/2015"), QStringLiteral("240000.00")});
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpServiceRecord WHERE Empnum = 'S001'")), 1);

        // The 2020 row moved to 02/01/2020, its amounts kept.
        {
            // The start date is part of the key, so a moved date is a delete followed by a save.
            // The transaction keeps the two together: a save that failed after the delete would
            // otherwise lose the record. The amounts are kept because the caller passes them
            // again.
            db::Transaction tx(d());
            d().call(QStringLiteral("sp_DeleteEmployeeServiceRecord"), {QStringLiteral("S001"), QStringLiteral("01/01/2020"), QStringLiteral("300000.00")});
            d().call(QStringLiteral("sp_SaveEmployeeServiceRecord"), serviceRow("S001", "02/01/2020", "", "300000.00", "25000.00"));
            tx.commit();
        }
        list = call(QStringLiteral("sp_GetEmployeeServiceRecord"), {QStringLiteral("S001")});
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.text(0, 1), QStringLiteral("02/01/2020"));
        // Column 11 is the monthly rate and column 19 the last of the seven amounts of
        // serviceRow(), so both ends of the amount columns are checked after the move.
        QCOMPARE(list.amount(0, 11), dec("25000"));
        QCOMPARE(list.amount(0, 19), dec("7"));
    }

    // The company a service record names is the record's own, apart from the site's key of the row
    // ('' on a site of one company, the employee's company on a site of several): the list shows the
    // company picked (the entry opened again from the list finds its code by that name), and a save
    // of another company replaces it.
    void serviceRecordKeepsItsCompany_data()
    {
        // Only the kind of site varies; the expected company names and codes are the same in both
        // rows, and the test derives the expected key from this flag.
        QTest::addColumn<bool>("severalCompanies");
        QTest::newRow("one company") << false;
        QTest::newRow("several companies") << true;
    }

    void serviceRecordKeepsItsCompany()
    {
        QFETCH(bool, severalCompanies);
        // Company 01 is updated, not inserted, so the migrated database has to hold it already;
        // only 02 is new.
        exec(QStringLiteral("UPDATE tbcCompanySetup SET CompanyName = 'MAIN HOSPITAL' WHERE Code = '01'"));
        exec(QStringLiteral("INSERT INTO tbcCompanySetup (Code, CompanyName) VALUES ('02', 'ANNEX CLINIC')"));
        addEmployee(QStringLiteral("S010"), "20000", date(2015, 1, 5));
        // A site of several companies takes three changes that belong together: the payroll
        // setting, the employee's own company, and the company in the user's context.
        if (severalCompanies) {
            exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'"));
            exec(QStringLiteral("UPDATE tbcMaster SET CompanyCode = '01' WHERE Empnum = 'S010'"));
            d().setContext({QStringLiteral("CLERK"), QStringLiteral("01")});
        }
        const QString key = severalCompanies ? QStringLiteral("01") : QString();
        // The annex comes first so that on a site of several companies the picked code 02 differs
        // from the key 01, and a mix-up of the two columns shows. The second pass saves the same
        // employee and start date with 01, which has to replace the first pass's company.
        for (const auto &[picked, name] : {std::pair{"02", "ANNEX CLINIC"}, std::pair{"01", "MAIN HOSPITAL"}}) {
            db::Values row = serviceRow("S010", "01/05/2015", "", "240000.00", "20000.00");
            // Index 9 is the company argument, left empty by serviceRow().
            row[9] = QString::fromLatin1(picked);
            call(QStringLiteral("sp_SaveEmployeeServiceRecord"), row);
            const Rowset list = call(QStringLiteral("sp_GetEmployeeServiceRecord"), {QStringLiteral("S010")});
            // Still one row on the second pass: another company does not make another record.
            QCOMPARE(list.size(), 1);
            QCOMPARE(list.text(0, 9), QString::fromLatin1(name));
            // The list gives the company's name, so the two stored codes are read from the table
            // itself. The key must stay the same in both passes while the record's own company
            // follows the pick.
            const Rowset stored = d().query(QStringLiteral("SELECT CompanyCode, ServiceCompanyCode FROM tbpServiceRecord WHERE "
                                                           "Empnum = 'S010'"),
                                            {}, {col("key"), col("company")});
            QCOMPARE(stored.text(0, 0), key);
            QCOMPARE(stored.text(0, 1), QString::fromLatin1(picked));
        }
    }

    // The newest (open) row deleted: the row its save closed is open again, with its PERA for the
    // run; an older row deleted leaves the open row as it is.
    void deletingTheNewestRowReopensTheOneItClosed()
    {
        addEmployee(QStringLiteral("S002"), "20000", date(2015, 1, 5));
        // Saved in date order, each row closes the one before: the 2015 row ends on 12/31/2019,
        // the 2020 row on 12/31/2023, and only the 2024 row is left open.
        for (const auto &[start, annual, monthly] : {std::tuple{"01/05/2015", "240000.00", "20000.00"},
                                                     std::tuple{"01/01/2020", "300000.00", "25000.00"},
                                                     std::tuple{"01/01/2024", "360000.00", "30000.00"}})
            call(QStringLiteral("sp_SaveEmployeeServiceRecord"), serviceRow("S002", start, "", annual, monthly));
        // Returns all open rows and not just a date, so the size checks below catch both no open
        // row and two of them.
        const auto openStart = [&] {
            return d().query(QStringLiteral("SELECT DateStart FROM tbpServiceRecord WHERE Empnum = 'S002' AND DateEnd IS NULL"),
                             {}, {db::col("DateStart", db::ColumnType::Date)});
        };
        // With the 2024 row gone, the 2020 row must lose its 12/31/2023 end; otherwise the
        // employee would have no current record.
        call(QStringLiteral("sp_DeleteEmployeeServiceRecord"), {QStringLiteral("S002"), QStringLiteral("01/01/2024"),
                                                                 QStringLiteral("360000.00")});
        Rowset open = openStart();
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.date(0, 0), date(2020, 1, 1));
        // A row can be open and still have lost its amount, so the PERA is checked together with
        // the missing end date.
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpServiceRecord WHERE Empnum = 'S002' AND PERA > 0 AND "
                                        "DateEnd IS NULL")),
                 1);
        // This row ended before the open one began. Its delete must neither close the 2020 row nor
        // open another.
        call(QStringLiteral("sp_DeleteEmployeeServiceRecord"), {QStringLiteral("S002"), QStringLiteral("01/05/2015"),
                                                                 QStringLiteral("240000.00")});
        open = openStart();
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.date(0, 0), date(2020, 1, 1));
    }

    // Scope 1 upserts the employee's grant of the date; scope 3 gives every active employee his date
    // of employment; scope 0 the date given. An inactive employee gets nothing.
    void allowanceSaveScopes()
    {
        // The third employee has status 2 and stands for the inactive ones, who must be passed
        // over by the scopes that reach several employees.
        addEmployee(QStringLiteral("A001"), "20000", date(2015, 1, 5));
        addEmployee(QStringLiteral("A002"), "20000", date(2018, 6, 1));
        addEmployee(QStringLiteral("A003"), "20000", date(2019, 6, 1), QStringLiteral("2"));
        // The flags are three digits: the scope, whether the amount is a percentage, and the
        // grant's status. "010" thus means scope 0, a percentage, status 0.
        const auto save = [this](const char *flags, const char *empnum, const char *amount, const char *granted) {
            call(QStringLiteral("sp_SaveEmployeeAllowance"), {QString::fromLatin1(flags), QString::fromLatin1(empnum),
                                                              QStringLiteral("204"), QString::fromLatin1(amount),
                                                              QString::fromLatin1(granted)});
        };
        save("101", "A001", "1500.00", "01/05/2015");
        save("111", "A001", "10.00", "01/05/2015"); // the same grant becomes a percentage
        QCOMPARE(grants(QStringLiteral("A001")), QStringList{QStringLiteral("01/05/2015:10.00:1:1")});
        // An empty date is not the same grant as the one of 01/05/2015, so this save adds a second
        // grant and leaves the first.
        save("100", "A001", "500.00", "");
        QCOMPARE(grants(QStringLiteral("A001")).size(), 2);

        // Scope 3 takes no date from the caller: A001 was employed on 01/05/2015, the date of his
        // earlier grant, so that one is overwritten with 2000.00 as a plain amount, while A002
        // gets a new grant on 06/01/2018.
        save("301", "A001", "2000.00", "");
        // Looked up with contains because A001 also holds the grant saved with an empty date.
        QVERIFY(grants(QStringLiteral("A001")).contains(QStringLiteral("01/05/2015:2000.00:0:1")));
        QCOMPARE(grants(QStringLiteral("A002")), QStringList{QStringLiteral("06/01/2018:2000.00:0:1")});
        QVERIFY(grants(QStringLiteral("A003")).isEmpty());

        // The employee number is passed but does not narrow scope 0, which is why the grant is
        // looked for on A002.
        save("010", "A001", "300.00", "03/01/2025");
        QVERIFY(grants(QStringLiteral("A002")).contains(QStringLiteral("03/01/2025:300.00:1:0")));
        QVERIFY(grants(QStringLiteral("A003")).isEmpty());

        // Refused, nothing written: an unknown code, bad flags, an unknown employee.
        const qint64 before = integer(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeAllowance"));
        // Each set spoils one argument and leaves the others valid, so a refusal can be put down
        // to that argument: "21" is a digit short and "1X1" has a letter in it.
        const QList<db::Values> refused{{"101", "A001", "ZZZ", "1", ""},
                                        {"21", "A001", "204", "1", ""},
                                        {"1X1", "A001", "204", "1", ""},
                                        {"101", "NOBODY", "204", "1", ""}};
        for (const db::Values &args : refused)
            QVERIFY_THROWS_EXCEPTION(db::Refusal, call(QStringLiteral("sp_SaveEmployeeAllowance"), args));
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeAllowance")), before);
    }

    // Removal: scope, and the date and status matched only when asked.
    void allowanceRemovalMatches_data()
    {
        // The first digit of the flags picks this employee (1) or all (0), the second asks for the
        // date to match, the third for the status. The other columns are the arguments passed with
        // them and the grants expected to remain.
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("dateGranted");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("leftA001");
        QTest::addColumn<QStringList>("leftA002");
        // A001 has an active grant and a later inactive one; A002 has a single grant equal to the
        // first. Since g1 and h1 read the same, only the employee number can tell them apart.
        const QString g1 = QStringLiteral("01/05/2015:100.00:0:1");
        const QString g2 = QStringLiteral("03/01/2025:200.00:0:0");
        const QString h1 = QStringLiteral("01/05/2015:100.00:0:1");
        // A date and a status are passed although neither flag asks for them. The 2025 grant
        // matches neither and still goes, which proves that they are ignored.
        QTest::newRow("this employee, every grant") << "100" << "01/05/2015" << "1" << false << QStringList{}
                                                    << QStringList{h1};
        QTest::newRow("this employee, date") << "110" << "01/05/2015" << "1" << false << QStringList{g2}
                                             << QStringList{h1};
        QTest::newRow("this employee, status 0") << "101" << "" << "0" << false << QStringList{g1} << QStringList{h1};
        // Status 0 is passed but not asked for; the grants of 01/05/2015 have status 1 and are
        // removed from both employees all the same.
        QTest::newRow("all employees, date") << "010" << "01/05/2015" << "0" << false << QStringList{g2}
                                             << QStringList{};
        QTest::newRow("all employees, status 1") << "001" << "03/01/2025" << "1" << false << QStringList{g2}
                                                 << QStringList{};
        // No grant matches: refused with nothing deleted (it deleted nothing and was reported done).
        QTest::newRow("this employee, date and status mismatch") << "111" << "01/05/2015" << "0" << true
                                                                 << QStringList{g1, g2} << QStringList{h1};
        // With 100, 101, 110 and 111 all covered for one employee, the two conditions are shown to
        // work singly and together; where both are asked for, one grant has to meet both.
        QTest::newRow("this employee, date mismatch") << "110" << "02/05/2015" << "1" << true << QStringList{g1, g2}
                                                      << QStringList{h1};
        QTest::newRow("all employees, no grant of the date") << "010" << "02/05/2015" << "0" << true
                                                             << QStringList{g1, g2} << QStringList{h1};
    }

    void allowanceRemovalMatches()
    {
        QFETCH(QString, flags);
        QFETCH(QString, dateGranted);
        QFETCH(QString, status);
        QFETCH(bool, refused);
        QFETCH(QStringList, leftA001);
        QFETCH(QStringList, leftA002);
        addEmployee(QStringLiteral("A001"), "20000", date(2015, 1, 5));
        addEmployee(QStringLiteral("A002"), "20000", date(2015, 1, 5));
        // These saves build g1, g2 and h1. The middle digit here means a percentage, whereas in
        // the removal flags it means the date; the 200.00 grant gets status 0 from its last digit.
        call(QStringLiteral("sp_SaveEmployeeAllowance"), {"101", "A001", "204", "100", "01/05/2015"});
        call(QStringLiteral("sp_SaveEmployeeAllowance"), {"100", "A001", "204", "200", "03/01/2025"});
        call(QStringLiteral("sp_SaveEmployeeAllowance"), {"101", "A002", "204", "100", "01/05/2015"});
        const db::Values args{flags, "A001", "204", dateGranted, status};
        if (refused)
            QVERIFY_THROWS_EXCEPTION(db::Refusal, call(QStringLiteral("sp_DeleteEmployeeAllowance"), args));
        else
            call(QStringLiteral("sp_DeleteEmployeeAllowance"), args);
        // Both employees are compared in every case, refused ones included, so a removal that
        // reaches too far or leaves half its work behind is noticed.
        QCOMPARE(grants(QStringLiteral("A001")), leftA001);
        QCOMPARE(grants(QStringLiteral("A002")), leftA002);
    }

    // Save, switch, soft delete (the run does not create the step again), save again (back), hard
    // delete; the remarks read; the percentage and base equal what the longevity run stores, with
    // LONGEVITYMAXSTEPS.
    void longevityStepsAndPercentage()
    {
        addEmployee(QStringLiteral("L001"), "40000", date(2009, 6, 1));
        // The steps count from the longevity date, not from the employment in 2009: five-year
        // marks from 03/01/2010 fall on 03/01/2015, 03/01/2020 and 03/01/2025, the dates used
        // below.
        exec(QStringLiteral("UPDATE tbcMaster SET LongevityDate = ?, ComputeLongevity = 1 WHERE Empnum = 'L001'"),
             {date(2010, 3, 1)});
        const auto save = [this](const char *d, const char *active, const char *remarks, const char *rate) {
            call(QStringLiteral("sp_SaveEmployeeLongevityStep"), {QStringLiteral("L001"), QString::fromLatin1(d),
                                                                  QString::fromLatin1(active), QString::fromUtf8(remarks),
                                                                  QString::fromLatin1(rate)});
        };
        // One row per employee: column 0 is the percentage, null without steps, column 1 the
        // fallback rate, and column 2 the base rate taken from the steps.
        const auto percentage = [this] { return call(QStringLiteral("sp_GetEmployeeLongevityPercentage"), {QStringLiteral("L001")}); };
        Rowset p = percentage();
        QCOMPARE(p.size(), 1);
        QVERIFY(p.value(0, 0).isNull()); // no step yet
        QCOMPARE(p.amount(0, 1), dec("40000"));

        // The second step is saved inactive, so only the first counts: 0.05, on its own rate of
        // 30,000 and not on the 35,000 of the later date.
        save("03/01/2015", "1", "first step", "30000");
        save("03/01/2020", "0", "O'Neil's step", "35000");
        // The apostrophe has to come back as typed, neither doubled nor cutting the text short.
        QCOMPARE(call(QStringLiteral("sp_GetEmployeeLongevityStepRemarks"), {QStringLiteral("L001"), QStringLiteral("03/01/2020")})
                     .text(0, 0),
                 QStringLiteral("O'Neil's step"));
        p = percentage();
        QCOMPARE(p.amount(0, 0), dec("0.05"));
        QCOMPARE(p.amount(0, 2), dec("30000"));

        // The last argument picks what is switched: 0 the step's active flag, 1 its deletion.
        // Making the 2020 step active gives two steps at 0.05 each, 0.10.
        call(QStringLiteral("sp_SetActiveLongevityDate"), {QStringLiteral("L001"), QStringLiteral("1"), QStringLiteral("03/01/2020"), QStringLiteral("0")});
        QCOMPARE(percentage().amount(0, 0), dec("0.10"));
        // Limited to one step, the same two active steps give 0.05. The limit is changed back
        // before the run, which is to be compared with more than one step.
        exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'LONGEVITYMAXSTEPS'"));
        QCOMPARE(percentage().amount(0, 0), dec("0.05"));
        exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '0' WHERE Property = 'LONGEVITYMAXSTEPS'"));

        // Soft delete: gone from the list, not counted, and not made again by the run.
        call(QStringLiteral("sp_SetActiveLongevityDate"), {QStringLiteral("L001"), QStringLiteral("0"), QStringLiteral("03/01/2015"), QStringLiteral("1")});
        Rowset steps = call(QStringLiteral("sp_GetEmployeeLongevitySteps"), {QStringLiteral("L001")});
        QCOMPARE(steps.size(), 1);
        QCOMPARE(steps.text(0, 1), QStringLiteral("03/01/2020"));
        // The initialising call comes before the employee's own, both for 03/15/2025, two weeks
        // past the third five-year mark, so the run has a new step to make.
        call(QStringLiteral("sp_ProcessLongevity_Initialize"), {QStringLiteral("03/15/2025")});
        call(QStringLiteral("sp_ProcessLongevity"), {QStringLiteral("L001"), QString(), QStringLiteral("06/01/2009"),
                                                     QStringLiteral("1"), QStringLiteral("R"), QStringLiteral("03/01/2010"),
                                                     QStringLiteral("1"), QStringLiteral("03/15/2025")});
        // One row means the run neither removed the marked step nor added a second of the same
        // date. The next check shows that it did not clear the mark either.
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpLongevityStep WHERE Empnum = 'L001' AND EffectivityDate = ?"),
                         {date(2015, 3, 1)}),
                 1);
        QCOMPARE(integer(QStringLiteral("SELECT IsDeleted FROM tbpLongevityStep WHERE Empnum = 'L001' AND EffectivityDate = ?"),
                         {date(2015, 3, 1)}),
                 1);
        // The window's figures are the run's: 2020 and the automatic 2025 step.
        p = percentage();
        const Rowset pay = d().query(QStringLiteral("SELECT Percentage, BaseRate FROM tbpLongevityPay WHERE Empnum = 'L001'"), {},
                                     {col("p", ColumnType::Numeric), col("b", ColumnType::Numeric)});
        QCOMPARE(pay.size(), 1);
        // Percentage and base are compared with what the run stored and not with fixed numbers, so
        // the two calculations cannot drift apart unnoticed.
        QCOMPARE(p.amount(0, 0), pay.amount(0, 0));
        QCOMPARE(p.amount(0, 2), pay.amount(0, 1));

        // Saved again, a soft-deleted date is back.
        save("03/01/2015", "1", "", "30000");
        // Three steps: the restored one of 2015, the one of 2020, and the one of 2025 made by the
        // run.
        QCOMPARE(call(QStringLiteral("sp_GetEmployeeLongevitySteps"), {QStringLiteral("L001")}).size(), 3);
        // Hard delete.
        call(QStringLiteral("sp_DeleteEmployeeLongevityStep"), {QStringLiteral("L001"), QStringLiteral("03/01/2020")});
        // Zero rows, where the soft delete above left one: this procedure really removes the step.
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpLongevityStep WHERE Empnum = 'L001' AND EffectivityDate = ?"),
                         {date(2020, 3, 1)}),
                 0);
        QVERIFY_THROWS_EXCEPTION(db::Refusal, call(QStringLiteral("sp_DeleteEmployeeLongevityStep"),
                                                   {QStringLiteral("L001"), QStringLiteral("03/01/2020")}));
        // With the row gone, neither switching it active nor undoing a deletion has anything to
        // act on, so both modes refuse instead of passing silently.
        for (const QString &mode : {QStringLiteral("0"), QStringLiteral("1")})
            QVERIFY_THROWS_EXCEPTION(db::Refusal, call(QStringLiteral("sp_SetActiveLongevityDate"),
                                                       {QStringLiteral("L001"), QStringLiteral("1"),
                                                        QStringLiteral("03/01/2020"), mode}));
        // A step is identified by its date, so a save without one is refused.
        QVERIFY_THROWS_EXCEPTION(db::Refusal, call(QStringLiteral("sp_SaveEmployeeLongevityStep"),
                                                   {QStringLiteral("L001"), QString(), QStringLiteral("1"), QString(), QStringLiteral("1")}));
    }

    // A daily-paid employee's fallback rate is the monthly equivalent the run uses, not his day rate.
    void longevityBaseOfDailyPaid()
    {
        // The month rate is 0, so an answer taken from that column would be 0, and one taken from
        // the day rate 800; only the conversion gives the expected figure.
        addEmployee(QStringLiteral("D001"), "0", date(2009, 6, 1), QStringLiteral("1"), QStringLiteral("D"), "800");
        exec(QStringLiteral("UPDATE tbcMaster SET YearDays = 261 WHERE Empnum = 'D001'"));
        const Rowset p = call(QStringLiteral("sp_GetEmployeeLongevityPercentage"), {QStringLiteral("D001")});
        QCOMPARE(p.amount(0, 1), dec("17400")); // 800 x 261 / 12
        // An unknown employee gives no row, unlike an employee without steps, who gives one row
        // with a null percentage.
        QVERIFY(call(QStringLiteral("sp_GetEmployeeLongevityPercentage"), {QStringLiteral("NOBODY")}).isEmpty());
    }
};

// Nothing here needs a window or an image, so the test runs on a core application without a
// display. The moc include below is needed because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(EmployeeRecordsProceduresTest)
#include "employeerecords_dbtest.moc"
