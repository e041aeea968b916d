// The employee master file's procedures on a real database: what each write stores, the new-employee
// and stale-save refusals, the photo bytes, dependents of one name, leave usage with a half day, the
// service record's open row, the permanent deletion and the merge of personnel updates.

#include "core/dates.h"
#include "core/decimal.h"
#include "database/procedures/period_support.h"
#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "support/lockwait.h"
#include "support/testdatabase.h"
#include "support/testvalues.h"

#include <QScopeGuard>
#include <QtTest>

#include <future>
#include <thread>

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Refusal;
using db::Rowset;

namespace {

// The 23 identification arguments of a save, with the names and the mode given.
db::Values identification(const QString &empnum, const QString &last, const QString &first, const QString &middle,
                          const QString &mode, const QString &machine = QString())
{
    // The procedure takes its arguments by position, so the order here is the contract: the
    // machine number is the 20th value and the mode the 21st. The birth date goes as
    // month/day/year text. The other fixed values only fill their places, and inserting or
    // dropping one would shift everything behind it into the wrong column.
    return {empnum, last,   first, middle, QStringLiteral("ILOILO"), QStringLiteral("01/31/1980"),
            "FIL",  "RC",   "S",   "M",    "O",   "",   "",  "",  "5.6", "150", "",  "",
            "CLERK", machine, mode, "DR.", "NURSE II"};
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and they share one migrated
// database, except the two lock tests, which build their own. Rows are not removed between slots,
// so each test works on employee numbers with its own letter (R001, N001, M001 and so on). A new
// test needs an unused prefix and must not leave open personnel updates behind, because the merge
// test compares the whole pending list.
class EmployeesProceduresTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    // Valid only between initTestCase and cleanupTestCase, since it dereferences m_db without a
    // check.
    db::Db &d() { return m_db->db(); }
    Rowset call(const QString &name, const db::Values &args = {}) { return d().call(name, args); }

    QString text(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v")});
        return r.isEmpty() ? QStringLiteral("<none>") : r.text(0, 0);
    }
    // Returns -1 when the query gives no row, so a missing row cannot pass for a count or flag of
    // 0.
    qint64 integer(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v", ColumnType::Integer)});
        return r.isEmpty() ? -1 : r.integer(0, 0);
    }
    // Numeric counterpart of integer(), read as Decimal so that rates and half days compare
    // exactly rather than through floating point. Again -1 means no row.
    Decimal amount(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v", ColumnType::Numeric)});
        return r.isEmpty() ? Decimal::fromInt(-1) : r.amount(0, 0);
    }
    // The row version is 1 after the insert and goes up by one with a save, so tests compare it
    // with an earlier reading to prove that a write happened exactly once. An unknown number gives
    // -1.
    qint64 version(const QString &empnum)
    {
        return integer(QStringLiteral("SELECT RowVersion FROM tbcMaster WHERE Empnum = ?"), {empnum});
    }

    // Inserts through the real procedure in mode "1", so the number must not exist yet; a repeated
    // one raises a Refusal that ends the calling test. No machine number is sent, so many
    // employees share an empty one, and the uniqueness rule tested below concerns filled numbers.
    void addEmployee(const QString &empnum, const QString &last = QStringLiteral("SANTOS"),
                     const QString &first = QStringLiteral("ANA"), const QString &middle = QStringLiteral("REYES"))
    {
        call(QStringLiteral("sp_SaveEmployeeIdentification"), identification(empnum, last, first, middle, "1"));
    }

    // Passes only if the call throws a Refusal with exactly this text and title; an exception of
    // an unrelated type is not caught here and reaches the calling test. The Qt macros return from
    // this helper alone, so after a mismatch is recorded the calling test still runs its remaining
    // lines.
    void expectRefusal(const QString &name, const db::Values &args, const QString &message, const QString &title)
    {
        try {
            call(name, args);
            QFAIL(qPrintable(name + " was not refused"));
        } catch (const Refusal &r) {
            QCOMPARE(r.text(), message);
            QCOMPARE(r.title(), title);
        }
    }

private slots:
    // Qt Test calls this before the first test. The procedures are registered before anything is
    // called by name, and the context is set last because d() needs m_db to exist.
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
    }

    // Runs after the last test. Resetting an empty pointer does nothing, so this also holds when
    // m_db was never created.
    void cleanupTestCase() { m_db.reset(); }

    // One row with every column of the record and its row version, none of them NULL; none for an
    // unknown number.
    void recordRowHasEveryColumnAndNoNull()
    {
        addEmployee(QStringLiteral("R001"));
        // The lower-case "r001" must find R001: the lookup ignores the letter case of the number.
        // The second argument can be left out, as the lookup of NOBODY further down does.
        const Rowset r = call(QStringLiteral("sp_GetEmployeeAllFields"), {QStringLiteral("r001"), QStringLiteral("0")});
        QCOMPARE(r.size(), 1);
        // The column count is fixed on purpose: adding a column to the record or removing one must
        // be followed by a change here.
        QCOMPARE(r.columnCount(), 117);
        // Date columns are exempt from the null check, because an employee without such a date has
        // no value to return. A column of another type must come back filled, and its label is
        // printed if it does not.
        for (int c = 0; c < r.columnCount(); ++c)
            QVERIFY2(!r.value(0, c).isNull() || r.columns().at(c).type == ColumnType::Date,
                     qPrintable(r.columns().at(c).label));
        // Neither PeraaNumber nor RLEDayRate was sent by the insert, so these show the defaults a
        // reader gets: empty text for a text column and "0" for a rate.
        QCOMPARE(r.text(0, "PeraaNumber"), QString());
        QCOMPARE(r.text(0, "RLEDayRate"), QStringLiteral("0"));
        QCOMPARE(r.integer(0, "RowVersion"), 1);
        QCOMPARE(r.text(0, "BirthDate"), QStringLiteral("01/31/1980"));
        QVERIFY(call(QStringLiteral("sp_GetEmployeeAllFields"), {QStringLiteral("NOBODY")}).isEmpty());
    }

    // Mode "1" inserts only; an existing number is refused and left as it was. Names with an
    // apostrophe or Ñ are stored as typed and the sort name is folded.
    void newEmployeeInsertsOnlyAndKeepsNamesAsTyped()
    {
        // The sort name is built as "LAST, FIRST MIDDLE" in upper case while the name columns keep
        // their typed case. Folding changes case but keeps accents: "Seán" becomes "SEÁN" and
        // "dela Peña" becomes "DELA PEÑA".
        addEmployee(QStringLiteral("N001"), QStringLiteral("O'BRIEN"), QStringLiteral("Seán"), QStringLiteral("dela Peña"));
        QCOMPARE(text(QStringLiteral("SELECT Lastname FROM tbcMaster WHERE Empnum = 'N001'")), QStringLiteral("O'BRIEN"));
        QCOMPARE(text(QStringLiteral("SELECT Middlename FROM tbcMaster WHERE Empnum = 'N001'")), QStringLiteral("dela Peña"));
        QCOMPARE(text(QStringLiteral("SELECT SortName FROM tbcMaster WHERE Empnum = 'N001'")),
                 QStringLiteral("O'BRIEN, SEÁN DELA PEÑA"));
        QCOMPARE(text(QStringLiteral("SELECT EncodedBy FROM tbcMaster WHERE Empnum = 'N001'")), QStringLiteral("CLERK"));

        expectRefusal(QStringLiteral("sp_SaveEmployeeIdentification"),
                      identification(QStringLiteral("N001"), "PEÑA", "JUAN", "", "1"),
                      QStringLiteral("Employee Number is already in use.\nPlease use another number."),
                      QStringLiteral("Warning!"));
        // The refused save carried the last name PEÑA, so still finding O'BRIEN proves that
        // nothing was written before the refusal.
        QCOMPARE(text(QStringLiteral("SELECT Lastname FROM tbcMaster WHERE Empnum = 'N001'")), QStringLiteral("O'BRIEN"));

        // Mode "0" updates the number it names, and raises its version.
        const qint64 before = version(QStringLiteral("N001"));
        // With an empty middle name the sort name ends after the first name, "PEÑA, JOSÉ", with no
        // trailing space. The version was read after the refused insert, so the one step counted
        // below belongs to this update.
        call(QStringLiteral("sp_SaveEmployeeIdentification"), identification(QStringLiteral("N001"), "PEÑA", "José", "", "0"));
        QCOMPARE(text(QStringLiteral("SELECT Lastname FROM tbcMaster WHERE Empnum = 'N001'")), QStringLiteral("PEÑA"));
        QCOMPARE(text(QStringLiteral("SELECT SortName FROM tbcMaster WHERE Empnum = 'N001'")), QStringLiteral("PEÑA, JOSÉ"));
        QCOMPARE(version(QStringLiteral("N001")), before + 1);
    }

    void machineNumberOfAnotherEmployeeIsRefused()
    {
        // M001 takes machine number 77 at its insert. M002 exists without one and then asks for 77
        // in an update, so the refusal must come from the comparison with other employees and must
        // name the holder.
        call(QStringLiteral("sp_SaveEmployeeIdentification"), identification("M001", "CRUZ", "ANA", "", "1", "77"));
        addEmployee(QStringLiteral("M002"));
        expectRefusal(QStringLiteral("sp_SaveEmployeeIdentification"), identification("M002", "CRUZ", "BEN", "", "0", "77"),
                      QStringLiteral("Machine # 77 is already used by Employee #M001."), QStringLiteral("Warning!"));
        // Saving M001 again with its own number has to pass: the check leaves out the employee
        // being saved, otherwise nobody with a machine number could be edited.
        call(QStringLiteral("sp_SaveEmployeeIdentification"), identification("M001", "CRUZ", "ANA", "", "0", "77"));
        QCOMPARE(text(QStringLiteral("SELECT Empnum FROM tbcMaster WHERE MachineNum = '77'")), QStringLiteral("M001"));
        QCOMPARE(call(QStringLiteral("employee.byMachineNum"), {QStringLiteral("77")}).text(0, 0), QStringLiteral("M001"));
    }

    // Each section save stores its arguments in their columns: the contract dates at 17-18, the
    // rates, the masteral flag, the mask of an empty date as no date.
    void sectionSavesStoreTheirArguments()
    {
        addEmployee(QStringLiteral("S001"));
        // Counted from 1, the 20th argument is the PRC expiry date and the 23rd the regularization
        // date. The department is sent as "nur" and must be stored as "NUR". Both "--/--/----" and
        // empty text are sent for dates that are not known.
        call(QStringLiteral("sp_SaveEmployeeEmployment"),
             {"S001", "nur", "", "RN2", "P", "1", "R", "R", "06/01/2015", "--/--/----", "", "", "", "06/01/2015",
              "--/--/----", "", "07/01/2024", "06/30/2025", "0", "12/31/2026", "", "", "01/02/2016"});
        QCOMPARE(text(QStringLiteral("SELECT DepartmentCode FROM tbcMaster WHERE Empnum = 'S001'")), QStringLiteral("NUR"));
        // Asking for Date columns gives QDate values, so the checks do not depend on how either
        // database writes a date as text. The five columns are read in the order of the SELECT,
        // and a stored null arrives as an invalid QDate.
        const Rowset dates = d().query(QStringLiteral("SELECT ContractStart, ContractEnd, DateResigned, PRCExpiryDate, "
                                                      "RegularizationDate FROM tbcMaster WHERE Empnum = 'S001'"),
                                       {}, {col("a", ColumnType::Date), col("b", ColumnType::Date), col("c", ColumnType::Date),
                                            col("d", ColumnType::Date), col("e", ColumnType::Date)});
        QCOMPARE(dates.date(0, 0), QDate(2024, 7, 1));
        QCOMPARE(dates.date(0, 1), QDate(2025, 6, 30));
        QVERIFY(!dates.date(0, 2).isValid());
        QCOMPARE(dates.date(0, 3), QDate(2026, 12, 31));
        QCOMPARE(dates.date(0, 4), QDate(2016, 1, 2));

        // The rates fit together: 2.1625 x 60 = 129.75, x 8 = 1038.00, x 22 = 22836.00. The values
        // read back (22836, 23500, 1500) differ from one another, so an argument stored in a
        // neighbouring column would show. MonthRate is the 5th argument, NextRate the 19th,
        // MonthRate3 the 28th and Masteral the 29th.
        db::Values wage{"S001", "2.1625", "129.75", "1038.00", "22836.00", "11", "1", "M", "S", "33-1234567-8", "123-456",
                        "PH-1", "PRC-1", "PAG-1", "ACC-1", "2", "01/01/2025", "ITEM-9", "23500.00", "0", "0.00", "0.00",
                        "0.00", "0.00", "0.00", "0.00", "0.00", "1500.00", 1, "PERAA-7", "0"};
        call(QStringLiteral("sp_SaveEmployeeWageTax"), wage);
        QCOMPARE(amount(QStringLiteral("SELECT MonthRate FROM tbcMaster WHERE Empnum = 'S001'")), dec("22836"));
        QCOMPARE(amount(QStringLiteral("SELECT NextRate FROM tbcMaster WHERE Empnum = 'S001'")), dec("23500"));
        QCOMPARE(amount(QStringLiteral("SELECT MonthRate3 FROM tbcMaster WHERE Empnum = 'S001'")), dec("1500"));
        QCOMPARE(integer(QStringLiteral("SELECT Masteral FROM tbcMaster WHERE Empnum = 'S001'")), 1);
        QCOMPARE(text(QStringLiteral("SELECT PeraaNumber FROM tbcMaster WHERE Empnum = 'S001'")), QStringLiteral("PERAA-7"));
        QCOMPARE(text(QStringLiteral("SELECT Item FROM tbcMaster WHERE Empnum = 'S001'")), QStringLiteral("ITEM-9"));

        // The Ñ here and the apostrophe in the spouse's name below check that these saves keep
        // such text unchanged, as the identification save does.
        call(QStringLiteral("sp_SaveEmployeeContacts"), {"S001", "12 Rizal St.", "Bgy. Ñ", "5000", "033-1", "", "0917", "", "a@b.ph",
                                                         "", "", "MARIA", "0918", "0"});
        QCOMPARE(text(QStringLiteral("SELECT Barangay FROM tbcMaster WHERE Empnum = 'S001'")), QStringLiteral("Bgy. Ñ"));
        call(QStringLiteral("sp_SaveEmployeeOtherDetails"), {"S001", "JUAN O'NEIL", "2", "DRIVER", "", "", "", "", "", "", "",
                                                             "", "0"});
        QCOMPARE(text(QStringLiteral("SELECT SpouseName FROM tbcMaster WHERE Empnum = 'S001'")), QStringLiteral("JUAN O'NEIL"));

        // The two allotments differ, 15 and 7.5, so reading 7.5 from SickLeave shows both that the
        // third argument lands there and that the fraction survives.
        call(QStringLiteral("sp_SaveEmployeeAllotedLeave"), {"S001", dec("15"), dec("7.5"), 0});
        QCOMPARE(amount(QStringLiteral("SELECT SickLeave FROM tbcMaster WHERE Empnum = 'S001'")), dec("7.5"));
        QCOMPARE(version(QStringLiteral("S001")), 6); // five saves after the insert
    }

    // The claim of a save succeeds at the version read and fails once another save raised it.
    void staleClaimIsRefused()
    {
        addEmployee(QStringLiteral("C001"));
        const qint64 read = version(QStringLiteral("C001"));
        call(QStringLiteral("sp_SaveEmployeeAllotedLeave"), {"C001", dec("10"), dec("10"), 0}); // another clerk
        // exec returns the number of rows changed, and 0 is how a stale version is reported: no
        // exception is thrown, so the caller has to look at the count. Here the version read is 1
        // and the other save made it 2, so the claim at 1 changes nothing and the claim at 2
        // changes one row.
        QCOMPARE(d().exec(QStringLiteral("employee.claim"), {QStringLiteral("C001"), read}), 0);
        QCOMPARE(d().exec(QStringLiteral("employee.claim"), {QStringLiteral("C001"), read + 1}), 1);
        // A successful claim raises the version itself: 1 at the read, 2 after the other save, 3
        // after the claim. A second claim with the same version would therefore fail.
        QCOMPARE(version(QStringLiteral("C001")), read + 2);
    }

    // The bytes have to come back unchanged, whatever their values and in a length beyond 65,535.
    void photoRoundTripIsByteIdentical()
    {
        addEmployee(QStringLiteral("P001"));
        QByteArray bytes;
        // Because 37 is odd, i * 37 modulo 256 runs through all 256 byte values before it repeats
        // (0, 37, 74, ...). That includes zero bytes and bytes that are not valid text, so a
        // conversion to text or a stop at the first zero would change the result.
        for (int i = 0; i < 70000; ++i)
            bytes.append(static_cast<char>((i * 37) % 256));
        const qint64 before = version(QStringLiteral("P001"));
        // The photo is bound first and the employee number second, unlike the section saves, which
        // start with the number.
        QCOMPARE(d().exec(QStringLiteral("employee.savePhoto"), {bytes, QStringLiteral("P001")}), 1);
        QCOMPARE(call(QStringLiteral("sp_GetEmployeePhoto"), {"P001", "0"}).value(0, "Photo").toByteArray(), bytes);
        QCOMPARE(version(QStringLiteral("P001")), before + 1);
        // Saving a photo for an unknown number is not an error but changes 0 rows, so the caller
        // must check the count.
        QCOMPARE(d().exec(QStringLiteral("employee.savePhoto"), {bytes, QStringLiteral("NOBODY")}), 0);
        QVERIFY(call(QStringLiteral("sp_GetEmployeePhoto"), {"NOBODY", "0"}).isEmpty());
    }

    // Two dependents of one name stay two; the key edits and deletes the one meant.
    void dependentsOfOneNameAreKeptApart()
    {
        addEmployee(QStringLiteral("D001"));
        // The first MARIA has a birth date and age 0, the second no birth date and age 4. The
        // seventh argument comes back as column 5 of the list. Without an eighth argument, the
        // key, a save adds a row even if the name exists.
        call(QStringLiteral("sp_SaveEmployeeDependent"), {"D001", "MARIA", "02/14/2015", "S", "C", 0, 1});
        call(QStringLiteral("sp_SaveEmployeeDependent"), {"D001", "MARIA", "", "S", "C", 4, 0});
        Rowset list = call(QStringLiteral("sp_GetEmployeeDependents"), {QStringLiteral("D001")});
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.columns().at(6).label, QStringLiteral("DependentId"));
        QCOMPARE(list.text(1, 1), QStringLiteral("4")); // the age as sent when there is no birth date
        QCOMPARE(list.text(0, 5), QStringLiteral("1"));
        // The key is taken from the list, in column 6, since two rows with the same name cannot be
        // told apart by what the user typed.
        const qint64 second = list.integer(1, 6);
        // The second row is renamed by its key and the first deleted by its own. If the edit had
        // hit the wrong row or added a third one, the list would not end as the single MARIA
        // LUISA.
        call(QStringLiteral("sp_SaveEmployeeDependent"), {"D001", "MARIA LUISA", "", "S", "C", 5, 0, second});
        call(QStringLiteral("sp_DeleteEmployeeDependent"), {"D001", "MARIA", list.integer(0, 6)});
        list = call(QStringLiteral("sp_GetEmployeeDependents"), {QStringLiteral("D001")});
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.text(0, 0), QStringLiteral("MARIA LUISA"));
    }

    // Leaves with pay of the year by kind: a half day counts 0.5; leave rows of the work-pay buffer
    // count too; a leave without pay does not.
    void leaveUsageCountsHalfDays()
    {
        addEmployee(QStringLiteral("L001"));
        // The LeaveKind of the code, not the code itself, decides the total: 'S' is counted in
        // SLDays and 'V' in VLDays.
        d().execute(QStringLiteral("INSERT INTO tbcLeaveCode (Code, Description, LeaveKind) VALUES ('XS', 'Sick', 'S'), "
                                   "('XV', 'Vacation', 'V')"));
        // Usage is counted for one year, taken from the company's payroll date or from today when
        // none is set. The leaves below must fall in that same year, so the test works it out the
        // same way instead of fixing a year.
        const QDate payroll = d().query(QStringLiteral("SELECT PayrollDate FROM tbcCompanySetup WHERE Code = '01'"), {},
                                        {col("p", ColumnType::Date)})
                                  .date(0, 0);
        const int year = payroll.isValid() ? payroll.year() : core::today().year();
        const QString start = QDate(year, 3, 2).toString(QStringLiteral("MM/dd/yyyy"));
        // The last two arguments are the half-day flag and the without-pay flag. This sick leave
        // of one day is marked as a half day, so it counts 0.5.
        call(QStringLiteral("sp_SaveEmployeeLeave"), {"L001", "XS", start, start, "1", "fever", 1, 0});
        // April 6 to 8 counts both ends, so it gives 3 days, whatever weekdays they fall on in
        // that year.
        call(QStringLiteral("sp_SaveEmployeeLeave"), {"L001", "XV", QDate(year, 4, 6).toString("MM/dd/yyyy"),
                                                       QDate(year, 4, 8).toString("MM/dd/yyyy"), "1", "", 0, 0});
        // One vacation day with the without-pay flag set. If it were counted, the vacation total
        // below would be 6 instead of 5.
        call(QStringLiteral("sp_SaveEmployeeLeave"), {"L001", "XV", QDate(year, 5, 6).toString("MM/dd/yyyy"),
                                                       QDate(year, 5, 6).toString("MM/dd/yyyy"), "1", "", 0, 1});
        // The buffer row adds 2 vacation days to the 3 from April, which makes the 5 expected
        // below.
        d().execute(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, Code, AmountDay) VALUES ('L001', ?, "
                                   "'801', 2)"),
                    {QDate(year, 6, 15)});
        Rowset usage = call(QStringLiteral("sp_GetEmployeeLeaveUsage"), {QStringLiteral("L001")});
        QCOMPARE(usage.text(0, "SLDays"), QStringLiteral("0.5"));
        QCOMPARE(usage.text(0, "VLDays"), QStringLiteral("5"));

        // The leave list carries its key; an edit by key keeps one row.
        const Rowset leaves = call(QStringLiteral("sp_GetEmployeeLeave"), {QStringLiteral("L001")});
        QCOMPARE(leaves.size(), 3);
        QCOMPARE(leaves.text(0, 4), QStringLiteral("0.5"));
        QCOMPARE(leaves.text(0, 6), QStringLiteral("1"));
        // The key in column 8 makes this an edit, though the code and dates are those of the
        // stored row. It also turns the half day into a full one, so the 0 sick days after the
        // deletion show that the row itself is gone.
        call(QStringLiteral("sp_SaveEmployeeLeave"), {"L001", "XS", start, start, "1", "flu", 0, 0, leaves.integer(0, 8)});
        QCOMPARE(call(QStringLiteral("sp_GetEmployeeLeave"), {QStringLiteral("L001")}).size(), 3);
        call(QStringLiteral("sp_DeleteEmployeeLeave"), {"L001", "XS", start, start, leaves.integer(0, 8)});
        usage = call(QStringLiteral("sp_GetEmployeeLeaveUsage"), {QStringLiteral("L001")});
        QCOMPARE(usage.text(0, "SLDays"), QStringLiteral("0"));
    }

    // The person's first number: the smallest number with the same folded names, Ñ and case alike.
    void firstLinkNumberMatchesFoldedNames()
    {
        // K020 is added before K010, so returning K010 shows that the smallest number wins and not
        // the first one entered. K005 is smaller still but is spelled PENA: N and Ñ are different
        // letters here, so it is another person.
        addEmployee(QStringLiteral("K020"), QStringLiteral("PEÑA"), QStringLiteral("JUAN"), QStringLiteral("CRUZ"));
        addEmployee(QStringLiteral("K010"), QStringLiteral("Peña"), QStringLiteral("Juan"), QStringLiteral("Cruz"));
        addEmployee(QStringLiteral("K005"), QStringLiteral("PENA"), QStringLiteral("JUAN"), QStringLiteral("CRUZ"));
        const Rowset r = call(QStringLiteral("sp_GetEmployeeFirstLinkNum"), {"peña", "juan", "cruz"});
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.text(0, "Linknum"), QStringLiteral("K010"));
        QVERIFY(call(QStringLiteral("sp_GetEmployeeFirstLinkNum"), {"NOBODY", "AT", "ALL"}).isEmpty());
    }

    // A later row closes the open row the day before it starts; a save of the same start updates.
    void serviceRecordClosesTheOpenRow()
    {
        addEmployee(QStringLiteral("V001"));
        // Saves a row with an empty end date, which leaves it open. Only the start date and the
        // monthly rate vary; the rate is the 12th argument and is read back as column 11.
        auto save = [&](const char *start, const char *monthly) {
            call(QStringLiteral("sp_SaveEmployeeServiceRecord"),
                 {"V001", start, "", "RN2", "360000", "A", "0", "M", "P", "", "", dec(monthly), 0, 0, 0, 0, 0, 0, 0,
                  "S", "CLERK", "NUR"});
        };
        // The first save opens a row at 01/01/2024. The second starts on 07/01/2025 and closes it
        // at 06/30/2025. The third has the same start as the second, so it replaces 32000 by 32500
        // instead of adding a row, which leaves two.
        save("01/01/2024", "30000");
        save("07/01/2025", "32000");
        save("07/01/2025", "32500");
        const Rowset rows = call(QStringLiteral("sp_GetEmployeeServiceRecord"), {QStringLiteral("V001")});
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.date(0, 2), QDate(2025, 6, 30));
        QVERIFY(!rows.date(1, 2).isValid());
        QCOMPARE(rows.amount(1, 11), dec("32500"));
        QCOMPARE(rows.text(1, 21), QStringLiteral("CLERK"));
        // The rate history lists the newest row first, while the service record above lists the
        // oldest first. An open row is shown as ending in PRESENT.
        QCOMPARE(call(QStringLiteral("sp_GetEmployeeRateHistory"), {QStringLiteral("V001")}).text(0, 0),
                 QStringLiteral("07/01/2025 - PRESENT"));
    }

    // Refused for an employee with payroll lines or collections; otherwise the master row and every
    // row of the employee go, with an audit row.
    void deleteIsRefusedWithHistoryAndCascadesWithout()
    {
        addEmployee(QStringLiteral("X001"));
        // One payroll line is enough to block the deletion.
        d().execute(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, "
                                   "Rate, Half, Source) VALUES ('X001', ?, ?, '001', 'NUR', 100, 0, 'F', 'R')"),
                    {QDate(2025, 3, 15), QDate(2025, 3, 15)});
        expectRefusal(QStringLiteral("sp_DeleteEmployee"), {QStringLiteral("X001")},
                      QStringLiteral("Employee has payroll history; resign instead."), QStringLiteral("Employee Selection"));
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbcMaster WHERE Empnum = 'X001'")), 1);

        // X002 gets one row in each of the six related tables checked below, so a count of 0 there
        // means the row was deleted and not that it never existed.
        addEmployee(QStringLiteral("X002"));
        call(QStringLiteral("sp_SaveEmployeeDependent"), {"X002", "ANA", "", "S", "C", 3, 1});
        call(QStringLiteral("sp_SaveEmployeeSkill"), {"X002", "CPR"});
        call(QStringLiteral("sp_SaveEmployeeProvAddress"), {"X002", "Purok 3", "Bgy. Tabuc", "5000"});
        d().execute(QStringLiteral("INSERT INTO tbpEmployeeAllowance (Empnum, AllowCode, Amount) VALUES ('X002', '201', 2000)"));
        d().execute(QStringLiteral("INSERT INTO tbpEmployeeStore (Empnum, Code, ClassType, Amortization) VALUES "
                                   "('X002', '601', 'L', 500)"));
        d().execute(QStringLiteral("INSERT INTO tbpEmployeeUpdate (Empnum, FieldName, NewValue) VALUES ('X002', 'Street', 'x')"));
        call(QStringLiteral("sp_DeleteEmployee"), {QStringLiteral("X002")});
        // Deleted by another workstation meanwhile: the second delete is told, not reported done.
        QVERIFY_THROWS_EXCEPTION(db::Refusal, call(QStringLiteral("sp_DeleteEmployee"), {QStringLiteral("X002")}));
        // A table name cannot be a bound parameter, so it is put into the statement; the names
        // come from this fixed list. A related table added to the deletion should be added here
        // together with a row for X002 above.
        for (const char *table : {"tbcMaster", "tbpEmployeeDependent", "tbpEmployeeSkill", "tbpEmployeeProvAddress",
                                  "tbpEmployeeAllowance", "tbpEmployeeStore", "tbpEmployeeUpdate"})
            QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Empnum = 'X002'").arg(QLatin1StringView(table))),
                     0);
        // Exactly one audit row: the second, refused deletion must not log another.
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbhAuditLog WHERE Action = 'sp_DeleteEmployee' AND "
                                        "KeyText = 'Empnum=X002'")),
                 1);
    }

    void stateChangesSetStatusAndResignationDate()
    {
        addEmployee(QStringLiteral("T001"));
        // Resigning sets status 2 and dates the resignation today. Activating restores status 1
        // and must clear that date too, or an active employee would keep a resignation date. The
        // state word is accepted in either case, and an unknown one raises an error.
        call(QStringLiteral("sp_SetEmployeeState"), {"T001", "RESIGN"});
        QCOMPARE(text(QStringLiteral("SELECT EmployeeStatusCode FROM tbcMaster WHERE Empnum = 'T001'")), QStringLiteral("2"));
        QCOMPARE(d().query(QStringLiteral("SELECT DateResigned FROM tbcMaster WHERE Empnum = 'T001'"), {},
                           {col("d", ColumnType::Date)})
                     .date(0, 0),
                 core::today());
        call(QStringLiteral("sp_SetEmployeeState"), {"T001", "activate"});
        QCOMPARE(text(QStringLiteral("SELECT EmployeeStatusCode FROM tbcMaster WHERE Empnum = 'T001'")), QStringLiteral("1"));
        QCOMPARE(text(QStringLiteral("SELECT DateResigned FROM tbcMaster WHERE Empnum = 'T001'")), QString());
        QVERIFY_THROWS_EXCEPTION(db::DbError, call(QStringLiteral("sp_SetEmployeeState"), {"T001", "PROMOTE"}));
    }

    // "X" writes the pending updates into the master, converted to their columns; "R" marks them
    // rejected; an update of a field the employee file does not save, or a value that does not fit,
    // is refused naming the employee and the field, and nothing of that employee is merged.
    void mergeAppliesRejectsAndRefuses()
    {
        // The switch decides what sp_GetEmployeeMerge lists, so it has to be on before the pending
        // updates are read. This test leaves it off, and later slots run with it that way.
        d().execute(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ENABLECOMMUNICATIONFEATURE'"));
        addEmployee(QStringLiteral("G001"));
        addEmployee(QStringLiteral("G002"));
        addEmployee(QStringLiteral("G003"));
        // MergeStatus is not given, so a new row starts with an empty status, which means it is
        // still open.
        const QString update = QStringLiteral("INSERT INTO tbpEmployeeUpdate (Empnum, FieldName, OldValue, NewValue, ChangedBy) "
                                              "VALUES (?, ?, '', ?, 'HR')");
        d().execute(update, {"G001", "Lastname", "DE LOS SANTOS"});
        // New values are stored as text and converted only at the merge. The thousands separator
        // has to be accepted, so "25,000.50" becomes 25000.50, and the contract date on the next
        // line is in year-month-day form, unlike the dates sent by the saves.
        d().execute(update, {"G001", "MonthRate", "25,000.50"});
        d().execute(update, {"G001", "ContractEnd", "2026-06-30"});
        d().execute(update, {"G002", "Street", "7 Luna St."});
        // G003 has one update that could be merged and one that cannot, which is what lets the
        // test show that a refusal holds back the good one as well.
        d().execute(update, {"G003", "Street", "9 Mabini St."});
        d().execute(update, {"G003", "Photo", "x"});

        // The list has one row per employee with the changed fields joined in column 3, so the
        // three updates of G001 make a single entry. The comparison covers the whole table; the
        // open update of X002 in the deletion test went with that employee.
        Rowset list = call(QStringLiteral("sp_GetEmployeeMerge"));
        QStringList pending;
        for (int i = 0; i < list.size(); ++i)
            pending << list.text(i, 1);
        QCOMPARE(pending, (QStringList{"G001", "G002", "G003"}));
        QCOMPARE(list.text(0, 3), QStringLiteral("Lastname, MonthRate, ContractEnd"));

        const qint64 before = version(QStringLiteral("G001"));
        // The arguments are the employee, the person deciding and the decision. Three fields are
        // merged in one write, so the version rises by 1 and not by 3, and the sort name is
        // rebuilt from the new last name with the stored first and middle names.
        call(QStringLiteral("sp_SaveEmployeeHistory"), {"G001", "ADMIN", "X", "0"});
        QCOMPARE(text(QStringLiteral("SELECT Lastname FROM tbcMaster WHERE Empnum = 'G001'")), QStringLiteral("DE LOS SANTOS"));
        QCOMPARE(text(QStringLiteral("SELECT SortName FROM tbcMaster WHERE Empnum = 'G001'")),
                 QStringLiteral("DE LOS SANTOS, ANA REYES"));
        QCOMPARE(amount(QStringLiteral("SELECT MonthRate FROM tbcMaster WHERE Empnum = 'G001'")), dec("25000.50"));
        QCOMPARE(version(QStringLiteral("G001")), before + 1);
        // MIN proves that no row was missed: an empty status or an 'R' sorts before 'X', so a
        // single row left open or rejected would show up here.
        QCOMPARE(text(QStringLiteral("SELECT MIN(MergeStatus) FROM tbpEmployeeUpdate WHERE Empnum = 'G001'")), QStringLiteral("X"));
        QCOMPARE(text(QStringLiteral("SELECT MIN(DecidedBy) FROM tbpEmployeeUpdate WHERE Empnum = 'G001'")), QStringLiteral("ADMIN"));

        call(QStringLiteral("sp_SaveEmployeeHistory"), {"G002", "ADMIN", "R", "0"});
        QCOMPARE(text(QStringLiteral("SELECT Street FROM tbcMaster WHERE Empnum = 'G002'")), QString());
        QCOMPARE(text(QStringLiteral("SELECT MergeStatus FROM tbpEmployeeUpdate WHERE Empnum = 'G002'")), QStringLiteral("R"));

        expectRefusal(QStringLiteral("sp_SaveEmployeeHistory"), {"G003", "ADMIN", "X", "0"},
                      QStringLiteral("Employee #G003: the field Photo cannot be merged."), QStringLiteral("Vantorin Program"));
        // The street stays empty and both rows keep their empty status, so the updates can still
        // be decided later.
        QCOMPARE(text(QStringLiteral("SELECT Street FROM tbcMaster WHERE Empnum = 'G003'")), QString());
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeUpdate WHERE Empnum = 'G003' AND MergeStatus = ''")), 2);

        // The rejected street update of G002 stays decided; this new row alone makes the employee
        // pending again. "someday" is no date, and the refusal quotes the value so the clerk can
        // find it.
        d().execute(update, {"G002", "DateEmployed", "someday"});
        expectRefusal(QStringLiteral("sp_SaveEmployeeHistory"), {"G002", "ADMIN", "X", "0"},
                      QStringLiteral("Employee #G002: the new value of DateEmployed ('someday') is not a date."),
                      QStringLiteral("Vantorin Program"));

        list = call(QStringLiteral("sp_GetEmployeeMerge"));
        QCOMPARE(list.size(), 2); // G002's new update and G003
        // With the feature off, the list shows what was merged.
        d().execute(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '0' WHERE Property = 'ENABLECOMMUNICATIONFEATURE'"));
        // Only G001 was merged. G002 has a rejected update and a refused one, and G003 has none
        // merged, so neither may appear.
        list = call(QStringLiteral("sp_GetEmployeeMerge"));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.text(0, 1), QStringLiteral("G001"));
    }

    // The selection list: every employee by folded name, with status and department descriptions.
    void selectionListIsOrderedBySortName()
    {
        addEmployee(QStringLiteral("Q001"), QStringLiteral("ÑOÑO"), QStringLiteral("ANA"), QString());
        addEmployee(QStringLiteral("Q002"), QStringLiteral("de la cruz"), QStringLiteral("ben"), QString());
        addEmployee(QStringLiteral("Q003"), QStringLiteral("ABAD"), QStringLiteral("CARLA"), QStringLiteral("DIAZ"));
        addEmployee(QStringLiteral("Q004"), QStringLiteral("NUÑEZ"), QStringLiteral("DAN"), QString());
        addEmployee(QStringLiteral("Q005"), QStringLiteral("Abad"), QStringLiteral("Andres"), QString());
        addEmployee(QStringLiteral("Q006"), QStringLiteral("ZAMORA"), QStringLiteral("EVA"), QString());
        // The list also holds the employees of earlier tests, so its size is not fixed. The six
        // added here guarantee more than five rows.
        const Rowset list = call(QStringLiteral("sp_GetEmployeeSelectionList"));
        QVERIFY(list.size() > 5);
        QStringList sortKeys;
        // Checks the order of the whole list by comparing neighbours. QString compares by
        // character code and not by language rules, so the database has to sort the same way, on
        // PostgreSQL and SQLite alike.
        for (int i = 1; i < list.size(); ++i) {
            const QString a = text(QStringLiteral("SELECT SortName FROM tbcMaster WHERE Empnum = ?"), {list.text(i - 1, 0)});
            const QString b = text(QStringLiteral("SELECT SortName FROM tbcMaster WHERE Empnum = ?"), {list.text(i, 0)});
            QVERIFY2(a <= b, qPrintable(a + " > " + b));
        }
        QStringList ours; // letter case folded; Ñ after Z, as the sort name's text compares
        for (int i = 0; i < list.size(); ++i)
            if (list.text(i, 0).startsWith(u'Q'))
                ours << list.text(i, 0);
        // The sort names run ABAD, ANDRES; ABAD, CARLA DIAZ; DE LA CRUZ, BEN; NUÑEZ, DAN; ZAMORA,
        // EVA; ÑOÑO, ANA. Ñ has a higher character code than Z, so ÑOÑO comes last, while the
        // typed lower case of "de la cruz" makes no difference.
        QCOMPARE(ours, (QStringList{"Q005", "Q003", "Q002", "Q004", "Q006", "Q001"}));
        QCOMPARE(list.columnCount(), 6);
    }
    // PostgreSQL: another workstation inserts the same new number at the same moment; the save waits
    // for its commit and is then refused, leaving the other employee as stored.
    void newNumberInsertedMeanwhileIsRefused()
    {
        // A separate database that a second connection can open through its settings. The thread
        // below needs a connection of its own, because the wait being tested is between two
        // transactions.
        TestDatabase shared(true);
        if (!shared.db().isPostgres())
            QSKIP("SQLite takes the whole database for a write");
        shared.migrate();
        shared.db().setContext({QStringLiteral("CLERK"), QString()});
        const db::ConnectionSettings settings = shared.settings();
        const LockWaitWatch watch(shared.db());
        std::promise<void> inserted;
        bool seenWaiting = false;
        std::thread other([&] {
            db::Db second(settings);
            db::Transaction tx(second);
            second.execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname) VALUES ('W001', 'OTHER')"));
            // Signals after the insert but before the commit. The main thread starts its save only
            // then, so the other row is already in place though not yet visible to it.
            inserted.set_value();
            // The transaction stays open during this watch, so the save has a lock to wait for;
            // the commit comes afterwards and lets it go on.
            seenWaiting = watch.seenWaiting(second);
            tx.commit();
        });
        inserted.get_future().wait();
        QString refusal;
        try {
            // The refusal is kept in a variable and checked later, so the thread is joined first.
            shared.db().call(QStringLiteral("sp_SaveEmployeeIdentification"), identification("W001", "MINE", "A", "", "1"));
        } catch (const Refusal &r) {
            refusal = r.text();
        }
        // Must come before the checks: a failing check returns from the test, and destroying a
        // thread that was not joined ends the program. The join also makes seenWaiting, a plain
        // bool written by the other thread, readable here.
        other.join();
        QVERIFY2(seenWaiting, "the save did not wait for the other workstation's insert");
        QCOMPARE(refusal, QStringLiteral("Employee Number is already in use.\nPlease use another number."));
        QCOMPARE(shared.db().query(QStringLiteral("SELECT Lastname FROM tbcMaster WHERE Empnum = 'W001'")).text(0, 0),
                 QStringLiteral("OTHER"));
    }
    // PostgreSQL: the number is drawn under the company row's lock, so a workstation that draws it
    // while another one adds an employee in its transaction waits and gets the next number.
    void lastNumberWaitsForTheCompanyRow()
    {
        TestDatabase shared(true);
        if (!shared.db().isPostgres())
            QSKIP("SQLite takes the whole database for a write");
        shared.migrate();
        const db::ConnectionSettings settings = shared.settings();
        const LockWaitWatch watch(shared.db());
        // However long the machine keeps the other workstation from its commit.
        const qint64 wait = database::period::setCompanyRowWaitMs(600000);
        const auto restore = qScopeGuard([wait] { database::period::setCompanyRowWaitMs(wait); });
        std::promise<void> locked;
        bool seenWaiting = false;
        std::thread other([&] {
            db::Db second(settings);
            db::Transaction tx(second);
            // The lock is taken before the signal, so the main thread cannot draw a number ahead
            // of it. The insert of 0000050 follows under the same lock and becomes visible with
            // the commit.
            second.lockCompanyRow(QStringLiteral("01"));
            locked.set_value();
            seenWaiting = watch.seenWaiting(second);
            second.execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname) VALUES ('0000050', 'FIRST')"));
            tx.commit();
        });
        locked.get_future().wait();
        const Rowset number = shared.db().call(QStringLiteral("sp_GetLastNumber"), {QStringLiteral("001")});
        other.join();
        QVERIFY2(seenWaiting, "the number was drawn without waiting for the company row");
        // The highest stored number is 0000050, so the next is 50 + 1 = 51, returned without
        // leading zeros. A number drawn before the commit could not have taken that row into
        // account.
        QCOMPARE(number.text(0, 0), QStringLiteral("51"));
    }
    // A salary held on the date gives a row; a released one does not.
    void holdStatusReadsOpenHolds()
    {
        addEmployee(QStringLiteral("H001"));
        // Two rows for one employee, held on March 15 and released on March 31, so the status and
        // the date both have to be looked at. April 15 has no row and gives an empty result as
        // well.
        d().execute(QStringLiteral("INSERT INTO tbcHoldSalary (Empnum, PayrollDate, Status) VALUES ('H001', ?, 'H'), "
                                   "('H001', ?, 'R')"),
                    {QDate(2025, 3, 15), QDate(2025, 3, 31)});
        QCOMPARE(call(QStringLiteral("hold.get"), {"H001", "03/15/2025"}).size(), 1);
        QVERIFY(call(QStringLiteral("hold.get"), {"H001", "03/31/2025"}).isEmpty());
        QVERIFY(call(QStringLiteral("hold.get"), {"h001", "04/15/2025"}).isEmpty());
    }
};

// Builds a main function without a window system, so the test can run on a machine with no
// display. The moc include after it is needed because a class with Q_OBJECT is declared in this
// source file.
QTEST_GUILESS_MAIN(EmployeesProceduresTest)
#include "employees_dbtest.moc"
