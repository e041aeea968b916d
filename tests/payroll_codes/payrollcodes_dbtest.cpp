// The build file and the government tables on a real database: the listing's sort modes, the save
// (upsert, insert-only, Journal Group default), the projected-tax marks, the delete's refusals, the
// next free code, the catalogue's reload, and the save of one schedule of each government table
// (other schedules and cycles untouched, a failure half-way leaving the table as it was, bad tables
// refused with nothing written).

#include "database/procedures/registerall.h"
#include "payroll_codes/buildcodes.h"
#include "payroll_codes/clsbuildpayrollcollection.h"
#include "payroll_codes/govtables.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"
#include "session/clscompanysetup.h"
#include "session/sessionstate.h"
#include "support/testdatabase.h"

#include <QtTest>

using core::Decimal;
using db::Refusal;
using db::Rowset;

namespace {

// Qt Test cases that run the registered payroll procedures, and the grid checks of the editors,
// against a freshly migrated database. A government-table test loads a schedule into a grid of
// text, changes a cell, checks the grid, saves it, and compares the stored rows with a text
// picture taken beforehand. The helpers at the top of the class make those pictures and grids.
// Tests share the global catalogue and company setup, which are reset around each test, and the
// procedure registry, which is not: a test that swaps a procedure has to put the real one back.
const QString kBuildTitle = QStringLiteral("Employee Builds");

// Arguments of sp_SaveBuildPayroll for a plain code.
db::Values buildArgs(const QString &code, const QString &description, const QVariant &rate,
                     const QString &journalGroup = QString())
{
    // Position carries the meaning here. Counted from 0, the rate is 6, the employer rate 7, the
    // maximum 8 and the journal group 15, as the save test reads them back. These 29 values make
    // an ordinary save, which inserts or overwrites. A caller appends a 30th value, 1, to ask for
    // a new code only, so adding or dropping a value in this list would shift that flag.
    return {code,  description, QStringLiteral("SHORT"), QStringLiteral("E"), QStringLiteral("T"), QStringLiteral("E"),
            rate,  QStringLiteral("0.0725"), QStringLiteral("1500"), QStringLiteral("1"), QStringLiteral("X"),
            QStringLiteral("B"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("X"), journalGroup,
            QString(), QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("0"),
            QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data feeds
// the slot of the same name, one run per row. No test may count on the rows of another: 992 is
// saved in one test and reported as not stored in a later one.
class PayrollCodesDbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    // Usable only between init() and cleanup(); outside them m_db holds no database.
    db::Db &d() { return m_db->db(); }

    // Every row of a table, as text, in a fixed order.
    QString rowsOf(const QString &table)
    {
        // The table name is pasted into the text because SQL cannot bind a name as a parameter.
        // Sorting by the first three columns lets two pictures be compared as plain strings.
        // Values are not normalised, which suits a before-and-after check where nothing at all may
        // have been written.
        const Rowset r = d().query(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3").arg(table));
        QStringList out;
        for (int i = 0; i < r.size(); ++i) {
            QStringList values;
            for (int c = 0; c < r.columnCount(); ++c)
                values << Rowset::textOf(r.value(i, c));
            out << values.join(u'|');
        }
        return out.join(u'\n');
    }

    QString rowsOfSchedule(const QString &table, const QDate &date)
    {
        // The date is the only filter, so for the withholding-tax tables the picture holds the
        // rows of every cycle stored under that date, not just the cycle being saved.
        const Rowset r = d().query(QStringLiteral("SELECT * FROM %1 WHERE SchedDate = ? ORDER BY 1, 2, 3").arg(table),
                                   {date});
        QStringList out;
        for (int i = 0; i < r.size(); ++i) {
            QStringList values;
            for (int c = 0; c < r.columnCount(); ++c) {
                // The date is the same in all the rows picked, so it would add nothing to the
                // picture.
                if (r.columns().at(c).label.compare(QStringLiteral("SchedDate"), Qt::CaseInsensitive) == 0)
                    continue;
                // Numbers by value: a seeded 250.00 and a written 250.0000 are one amount.
                const QString text = Rowset::textOf(r.value(i, c));
                // Text that does not parse as a number gives no value here and is kept as it
                // stands.
                const auto number = Decimal::parse(text);
                values << (number ? number->toPlainText() : text);
            }
            out << values.join(u'|');
        }
        return out.join(u'\n');
    }

    // The grid of a government table as the editor shows it after loading a schedule.
    QList<QStringList> loadedGrid(const GovTableLayout &layout, const QString &date)
    {
        // Cells are kept as text so that a test can overwrite one with what a user would type and
        // hand the grid to checkGovTable(). The layout names the procedure, which lets one helper
        // serve the SSS, Medicare and annual tax tables. The withholding-tax table is loaded
        // separately, because its procedure also takes a cycle.
        const Rowset r = d().call(layout.loadProcedure, {date});
        QList<QStringList> grid;
        for (int i = 0; i < r.size(); ++i) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c)
                cells << r.text(i, c);
            grid << cells;
        }
        return grid;
    }

    void expectRefusal(const QString &name, const db::Values &args, const QString &text)
    {
        // Taken before the call, so that a refusal raised after a partial write fails the last
        // comparison even when its message is right.
        const QString before = rowsOf(QStringLiteral("tbpBuildPayroll"));
        try {
            d().call(name, args);
            // Reached only when the call returned normally. QFAIL returns from this helper, not
            // from the test that called it, so that test goes on to its next step although it is
            // already marked as failed.
            QFAIL(qPrintable(name + " was not refused: expected \"" + text + "\""));
        } catch (const Refusal &r) {
            QCOMPARE(r.text(), text);
            QCOMPARE(r.title(), kBuildTitle);
        }
        QCOMPARE(rowsOf(QStringLiteral("tbpBuildPayroll")), before);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        // Procedures are found by name in the registry, so they must be there before the first
        // call. This runs once for the whole program and init() does not repeat it.
        database::registerAll();
    }

    void init()
    {
        // Runs before each test and, for a data-driven test, before each data row, so every row
        // starts from the seeded tables alone. The globals are let go before the new database is
        // made, so that nothing read from the previous one carries over.
        resetSessionState();
        gCompanySetup.release();
        gBuildPayrollCollection.release();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        // The user named here is the one a save records: the save test reads CLERK back from
        // UpdatedBy. The context is set on the Db object, so each new TestDatabase needs it again.
        d().setContext({QStringLiteral("CLERK"), QString()});
    }

    void cleanup()
    {
        // Qt Test calls this after a failed test too. The database goes last, so that no global
        // outlives the database it was filled from.
        gCompanySetup.release();
        gBuildPayrollCollection.release();
        m_db.reset();
    }

    void listingSortsByEachMode_data()
    {
        // In these rows the mode is the number of the column it sorts by, counted from 0. The
        // numeric flag says whether that column must run by amount or by text.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("numeric");
        QTest::newRow("code") << "0" << 0 << false;
        // Blanks around the mode are ignored: this must sort exactly as mode 1.
        QTest::newRow("description") << " 1 " << 1 << false;
        QTest::newRow("class type") << "3" << 3 << false;
        QTest::newRow("rate") << "6" << 6 << true;
        QTest::newRow("maximum") << "8" << 8 << true;
        QTest::newRow("minimum") << "13" << 13 << true;
        QTest::newRow("journal group") << "15" << 15 << false;
    }

    void listingSortsByEachMode()
    {
        QFETCH(QString, mode);
        QFETCH(int, column);
        QFETCH(bool, numeric);
        // A rate of 10 sorts after 9.5 as a number (as text it would come first).
        d().call(QStringLiteral("sp_SaveBuildPayroll"), buildArgs(QStringLiteral("950"), QStringLiteral("Ten"), 10));
        d().call(QStringLiteral("sp_SaveBuildPayroll"), buildArgs(QStringLiteral("951"), QStringLiteral("Nine"), "9.5"));
        const Rowset r = GetBuildList(mode);
        QCOMPARE(r.columnCount(), 30);
        QCOMPARE(r.labels().mid(0, 3), QStringList({"Code", "Description", "ShortName"}));
        QCOMPARE(r.labels().at(15), QString("JournalGroup"));
        QCOMPARE(r.labels().at(28), QString("InRetroComputation"));
        QCOMPARE(r.labels().at(29), QString("RowVersion"));
        // The 102 seeded codes plus the two saved above.
        QCOMPARE(r.size(), 104);
        for (int i = 1; i < r.size(); ++i) {
            const QString prevCode = r.text(i - 1, 0);
            const QString code = r.text(i, 0);
            // Negative, zero or positive, as QString::compare gives it. That comparison goes by
            // character code and minds case, so the listing has to sort text the same way and not
            // by the rules of a language.
            int order = 0;
            if (numeric)
                order = r.amount(i - 1, column) < r.amount(i, column) ? -1 : (r.amount(i - 1, column) == r.amount(i, column) ? 0 : 1);
            else
                order = QString::compare(r.text(i - 1, column), r.text(i, column));
            // Rows with equal values must fall back to ascending code: of two codes at rate 1.25,
            // the lower code comes first. Because the comparison is strict, a code listed twice in
            // a row fails as well.
            QVERIFY2(order < 0 || (order == 0 && prevCode < code),
                     qPrintable(QStringLiteral("row %1: %2 before %3").arg(i).arg(prevCode, code)));
        }
        // The two codes were chosen against their rates: 950 has 10 and 951 has 9.5. An order by
        // code, or by the rate as text, would put 950 first, so only a numeric sort passes.
        if (numeric && column == 6) {
            const QStringList codes = [&r] {
                QStringList c;
                for (int i = 0; i < r.size(); ++i)
                    c << r.text(i, 0);
                return c;
            }();
            QVERIFY(codes.indexOf("951") < codes.indexOf("950"));
        }
    }

    void listingRefusesAModeOutsideTheSixteen()
    {
        // Modes run from 0 to 15, so 16 is the first number past the end. Text that is no number
        // must throw too, not fall back to some default order.
        QVERIFY_THROWS_EXCEPTION(db::DbError, GetBuildList(QStringLiteral("16")));
        QVERIFY_THROWS_EXCEPTION(db::DbError, GetBuildList(QStringLiteral("x")));
    }

    void saveInsertsUpdatesAndKeepsItsMark()
    {
        // New code: empty Journal Group takes the code, four decimals kept.
        d().call(QStringLiteral("sp_SaveBuildPayroll"), buildArgs(QStringLiteral("992"), QStringLiteral("Rice"), "1.2345") << 1);
        Rowset r = d().query(QStringLiteral("SELECT Rate, JournalGroup, Maximum, EmployerRate, UpdatedBy FROM tbpBuildPayroll "
                                            "WHERE Code = '992'"),
                             {}, {{"Rate", db::ColumnType::Numeric}, {"JournalGroup", db::ColumnType::Text},
                                  {"Maximum", db::ColumnType::Numeric}, {"EmployerRate", db::ColumnType::Numeric},
                                  {"UpdatedBy", db::ColumnType::Text}});
        QCOMPARE(r.text(0, 0), QString("1.2345"));
        QCOMPARE(r.text(0, 1), QString("992"));
        QCOMPARE(r.text(0, 2), QString("1500"));
        // 1500 and 0.0725 are the fixed values from buildArgs(). Reading both back shows that the
        // maximum and the employer rate reached their own columns.
        QCOMPARE(r.text(0, 3), QString("0.0725"));
        QCOMPARE(r.text(0, 4), QString("CLERK"));

        // Marked for the projected tax, then saved over: the mark stays, the fields change.
        d().call(QStringLiteral("PAYROLL_Codes_ProjectedTax_Update"), {"992", "1"});
        // Without the 30th value the stored 992 is overwritten. A journal group is given this
        // time, so 403 must be kept and not replaced by the code.
        d().call(QStringLiteral("sp_SaveBuildPayroll"),
                 buildArgs(QStringLiteral("992"), QStringLiteral("Rice Subsidy"), "2", QStringLiteral("403")));
        r = d().query(QStringLiteral("SELECT Description, Rate, JournalGroup, InProjectedTax FROM tbpBuildPayroll WHERE Code = '992'"),
                      {}, {{"Description", db::ColumnType::Text}, {"Rate", db::ColumnType::Numeric},
                           {"JournalGroup", db::ColumnType::Text}, {"InProjectedTax", db::ColumnType::Integer}});
        QCOMPARE(r.text(0, 0), QString("Rice Subsidy"));
        QCOMPARE(r.text(0, 1), QString("2"));
        QCOMPARE(r.text(0, 2), QString("403"));
        QCOMPARE(r.integer(0, 3), qint64(1));

        // Saved as new again (another user's New gave the same number): refused, nothing changed.
        expectRefusal(QStringLiteral("sp_SaveBuildPayroll"),
                      buildArgs(QStringLiteral("992"), QStringLiteral("Other"), "1") << 1,
                      QStringLiteral("Code 992 has been added by another user. Press New for the next free code."));
        // An empty code is refused in an ordinary save too, with no insert-only flag set.
        expectRefusal(QStringLiteral("sp_SaveBuildPayroll"), buildArgs(QString(), QStringLiteral("Nothing"), "1"),
                      QStringLiteral("The Code is empty; nothing was saved."));
    }

    void projectedTaxMarks()
    {
        QVERIFY(d().call(QStringLiteral("PAYROLL_Codes_ProjectedTax_List")).isEmpty());
        // Marked in the order 008, 001, so that the listing below has to show its own order, which
        // is by code and not by time of marking.
        d().call(QStringLiteral("PAYROLL_Codes_ProjectedTax_Update"), {"008", "1"});
        d().call(QStringLiteral("PAYROLL_Codes_ProjectedTax_Update"), {"001", "1"});
        Rowset r = d().call(QStringLiteral("PAYROLL_Codes_ProjectedTax_List"));
        QCOMPARE(r.size(), 2);
        // Column 0 joins code and description for display; column 1 is the bare code, the form in
        // which the update procedure takes it.
        QCOMPARE(r.text(0, 0), QString("001 - Regular"));
        QCOMPARE(r.text(0, 1), QString("001"));
        QCOMPARE(r.text(1, 0), QString("008 - Overtime Regular Day"));
        d().call(QStringLiteral("PAYROLL_Codes_ProjectedTax_Update"), {"001", "0"});
        r = d().call(QStringLiteral("PAYROLL_Codes_ProjectedTax_List"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.text(0, 1), QString("008"));
    }

    void deleteRefusesCodesInUseAndCodesNotStored()
    {
        // 001 plays a role of the computation.
        expectRefusal(QStringLiteral("sp_DeleteBuildFile"), {"tbpBuildPayroll", "001"}, QStringLiteral("Code is in use."));
        // A code with a standing item of an employee.
        d().call(QStringLiteral("sp_SaveBuildPayroll"), buildArgs(QStringLiteral("993"), QStringLiteral("Loan"), "0"));
        // This row gives 993 a use outside the build table, and the delete has to look there.
        // Without it, 993 would be deleted just as 994 is below.
        d().execute(QStringLiteral("INSERT INTO tbcPayslipFileRights (Empnum, DepartmentCode, ReportGroupCode, PayslipFile) "
                                   "VALUES ('CLERK', '*', '*', '993')"));
        expectRefusal(QStringLiteral("sp_DeleteBuildFile"), {"tbpBuildPayroll", "993"}, QStringLiteral("Code is in use."));
        expectRefusal(QStringLiteral("sp_DeleteBuildFile"), {"tbpBuildPayroll", "992"},
                      QStringLiteral("Code 992 is not stored; nothing was deleted."));
        // The table name is an argument of the procedure, so any other table has to be turned down
        // by name, even though 993 itself is a stored code.
        QVERIFY_THROWS_EXCEPTION(db::DbError, d().call(QStringLiteral("sp_DeleteBuildFile"), {"tbcMaster", "993"}));

        d().call(QStringLiteral("sp_SaveBuildPayroll"), buildArgs(QStringLiteral("994"), QStringLiteral("Unused"), "0"));
        // The table name is matched without regard to case, so this spelling still deletes from
        // the build table.
        d().call(QStringLiteral("sp_DeleteBuildFile"), {"TBPBUILDPAYROLL", "994"});
        QVERIFY(d().query(QStringLiteral("SELECT Code FROM tbpBuildPayroll WHERE Code = '994'")).isEmpty());
    }

    void nextCodeCountsOnlyDigitCodes_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("next");
        QTest::newRow("none") << QStringList() << "001";
        // The result is the highest all-digit code plus one, padded to three digits: from 001, 041
        // and A99 it is 41 + 1, so 042. The hole at 002 is not filled.
        QTest::newRow("041") << QStringList({"001", "041", "A99"}) << "042";
        // Three digits is a minimum width: after 999 the code grows to 1000 and does not wrap.
        QTest::newRow("999") << QStringList({"999", "12X"}) << "1000";
        QTest::newRow("letters only") << QStringList({"ABC", "X1"}) << "001";
    }

    void nextCodeCountsOnlyDigitCodes()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, next);
        QCOMPARE(NextBuildCode(codes), next);
    }

    void nextCodeOfTheStoredBuildFile()
    {
        d().execute(QStringLiteral("INSERT INTO tbpBuildPayroll (Code, Description) VALUES ('A999', 'Letters'), ('9X9', 'Mixed')"));
        // Without a list the function reads the codes from the table. The highest all-digit code
        // of the seed is 991, hence 992. Had the digits of A999 been counted, the answer would be
        // 1000.
        QCOMPARE(NextBuildCode(), QString("992"));
    }

    void catalogueReloadsWholeOrNotAtAll()
    {
        clsBuildPayrollCollection &catalogue = *gBuildPayrollCollection;
        catalogue.Reload(d());
        QCOMPARE(catalogue.count(), 102);
        QVERIFY(catalogue.Item(QStringLiteral("008")));
        QCOMPARE(catalogue.Item(QStringLiteral("008"))->Rate, QString("1.25"));
        QCOMPARE(catalogue.Item(QStringLiteral("008"))->ClassType, QString("X"));
        QVERIFY(!catalogue.Item(QStringLiteral("992")));
        // Item() looks up a text by code and an int by position. Positions start at 1, so 0 and
        // 103, one past the 102 entries, both give null.
        QVERIFY(!catalogue.Item(0));
        QVERIFY(!catalogue.Item(103));
        // Listed by description: the first entry is the first description.
        QCOMPARE(catalogue.Item(1)->Description, GetBuildList(QStringLiteral("1")).text(0, 1));

        // A read that fails leaves the catalogue as it was.
        const db::Registry::Entry *listing = db::Registry::instance().find(QStringLiteral("sp_GetPayrollBuild"));
        // Signature and body are copied out before the swap, so that the real listing can be
        // registered again afterwards.
        const db::Signature signature = listing->signature;
        const db::ProcedureBody body = listing->body;
        db::Registry::instance().replaceProcedure(signature, [](db::ProcedureContext &) -> Rowset {
            throw db::DbError("connection lost");
        });
        QVERIFY_THROWS_EXCEPTION(db::DbError, catalogue.Reload(d()));
        db::Registry::instance().replaceProcedure(signature, body);
        // Both values come from the first Reload(). A reload that emptied the catalogue before its
        // read had succeeded would fail here.
        QCOMPARE(catalogue.count(), 102);
        QCOMPARE(catalogue.Item(QStringLiteral("008"))->Rate, QString("1.25"));
    }

    void tableDatesAndLoads()
    {
        // The argument is the kind of table, the value a layout carries as dateKind. Row 0 holds
        // the newest date: once the save test has stored an SSS schedule for 2027, the same call
        // gives 01/01/2027.
        QCOMPARE(d().call(QStringLiteral("sp_GetTableDates"), {"C"}).text(0, 0), QString("01/01/2025"));
        QCOMPARE(d().call(QStringLiteral("sp_GetTableDates"), {"A"}).text(0, 0), QString("01/01/2023"));
        const Rowset sss = d().call(QStringLiteral("sp_GetSSSTable"), {""});
        QCOMPARE(sss.size(), 61);
        QCOMPARE(sss.columnCount(), 11);
        QCOMPARE(sss.text(60, 7), QString("750"));
        QCOMPARE(sss.text(60, 9), QString("35000"));
        // N-O-N-E is no date, yet the load still returns the three stored ranges. A proper date
        // without a schedule, such as 01/01/2020 below, gives an empty result and no exception.
        const Rowset phic = d().call(QStringLiteral("sp_GetMedicareTable"), {"N-O-N-E"});
        QCOMPARE(phic.size(), 3);
        QCOMPARE(phic.text(1, 6), QString("0.05"));
        QVERIFY(d().call(QStringLiteral("sp_GetSSSTable"), {"01/01/2020"}).isEmpty());

        // The salary schedule, one column per step (a missing step 0).
        d().execute(QStringLiteral("INSERT INTO tbcSalaryTable (SchedDate, Grade, Step, Amount) VALUES "
                                   "('2026-01-01', 1, 1, 15500), ('2026-01-01', 1, 2, 15733), ('2026-01-01', 2, 1, 17050)"));
        const Rowset salary = d().call(QStringLiteral("sp_GetSalaryTable"), {"01/01/2026"});
        // Grade plus steps 1 to 8 makes nine columns, whichever steps are stored, so a step's
        // number is also its column. Grade 1 shows 15733 in column 2; grade 2 has no step 2 and
        // shows 0 there.
        QCOMPARE(salary.columnCount(), 9);
        QCOMPARE(salary.size(), 2);
        QCOMPARE(salary.text(0, 2), QString("15733"));
        QCOMPARE(salary.text(1, 2), QString("0"));
        QCOMPARE(salary.labels().at(8), QString("Step 8"));
    }

    void taxTableOfACycleWithoutSchedule()
    {
        const Rowset s = d().call(QStringLiteral("sp_GetTaxTableNew"));
        QCOMPARE(s.columnCount(), 16);
        QCOMPARE(s.text(0, 1), QString("AMOUNT"));
        QCOMPARE(s.text(1, 1), QString("PERCENTAGE"));
        QCOMPARE(s.text(1, 3), QString("0.15"));
        // Two heading rows, AMOUNT and PERCENTAGE, and then one row for each of 12 codes.
        QCOMPARE(s.size(), 2 + 12);
        const Rowset w = d().call(QStringLiteral("sp_GetTaxTableNew"), {"W", ""});
        // Cycle W has no schedule: the heading rows still come, with the cycle filled in, but no
        // code rows follow.
        QCOMPARE(w.size(), 2);
        QCOMPARE(w.text(0, 0), QString("W"));
        QCOMPARE(w.text(0, 14), QString());
    }

    // Each editor's save replaces one schedule: the other schedules (and for the tax table the other
    // cycle) stay row for row as they were; the columns the original never wrote go round trip.
    void saveReplacesOneScheduleOnly()
    {
        // The seed has SSS and Medicare schedules for 2025 and none for 2027. Saving to next
        // therefore adds a schedule, and saving to seeded replaces one.
        const QDate seeded(2025, 1, 1);
        const QDate next(2027, 1, 1);
        const GovTableLayout &sss = govTableLayout(GovTable::SSS);
        QList<QStringList> grid = loadedGrid(sss, QStringLiteral("01/01/2025"));
        // Column 3 is the personal share. It is no limit of a range, so the check that
        // neighbouring ranges meet still passes.
        grid[1][3] = QStringLiteral("280.00");
        const GovTableCheck check = checkGovTable(sss, grid);
        QVERIFY2(check.ok(), qPrintable(check.error));
        const QString before = rowsOfSchedule(QStringLiteral("tbcSSSTable"), seeded);
        // The save takes the rows built by the check, not the grid, which is why ok() is asserted
        // first.
        saveGovTable(sss, check.rows, next);
        QCOMPARE(rowsOfSchedule(QStringLiteral("tbcSSSTable"), seeded), before);
        const QList<QStringList> saved = loadedGrid(sss, QStringLiteral("01/01/2027"));
        QCOMPARE(saved.size(), 61);
        QCOMPARE(saved.at(1).at(3), QString("280"));
        QCOMPARE(saved.at(60).mid(7), QStringList({"750", "1500", "35000", "15000"}));
        QCOMPARE(d().call(QStringLiteral("sp_GetTableDates"), {"C"}).text(0, 0), QString("01/01/2027"));

        // Rewriting the 2025 schedule as loaded keeps it row for row (MPF and the salary credits).
        const GovTableCheck same = checkGovTable(sss, loadedGrid(sss, QStringLiteral("01/01/2025")));
        // Saving onto a stored date has to clear its old rows first; merely adding the new ones
        // would repeat the schedule or clash with it.
        saveGovTable(sss, same.rows, seeded);
        QCOMPARE(rowsOfSchedule(QStringLiteral("tbcSSSTable"), seeded), before);

        const GovTableLayout &phic = govTableLayout(GovTable::Medicare);
        const QString phicBefore = rowsOfSchedule(QStringLiteral("tbcMedicareTable"), seeded);
        saveGovTable(phic, checkGovTable(phic, loadedGrid(phic, QStringLiteral("01/01/2025"))).rows, seeded);
        QCOMPARE(rowsOfSchedule(QStringLiteral("tbcMedicareTable"), seeded), phicBefore);
        QCOMPARE(loadedGrid(phic, QStringLiteral("01/01/2025")).at(1).at(6), QString("0.05"));

        const GovTableLayout &annual = govTableLayout(GovTable::TaxAnnual);
        const QString annualBefore = rowsOfSchedule(QStringLiteral("tbcTaxTableAnnual"), QDate(2023, 1, 1));
        QList<QStringList> annualGrid = loadedGrid(annual, QStringLiteral("01/01/2023"));
        // Typed with padding, the rate reads back as 0.16, since loaded text carries no trailing
        // zeros. The seeded schedule of this table is dated 2023, unlike the two above.
        annualGrid[1][2] = QStringLiteral("0.1600");
        saveGovTable(annual, checkGovTable(annual, annualGrid).rows, next);
        QCOMPARE(rowsOfSchedule(QStringLiteral("tbcTaxTableAnnual"), QDate(2023, 1, 1)), annualBefore);
        QCOMPARE(loadedGrid(annual, QStringLiteral("01/01/2027")).at(1).at(2), QString("0.16"));
        QCOMPARE(loadedGrid(annual, QStringLiteral("01/01/2027")).size(), 6);

        // The withholding-tax table: cycle S, a new schedule; the 2023 schedule of S and cycle M stay.
        const QString rangesBefore = rowsOfSchedule(QStringLiteral("tbcTaxRange"), QDate(2023, 1, 1));
        // One withholding-tax schedule is spread over two tables, so a picture of each is needed
        // to show that 2023 was left alone.
        const QString codesBefore = rowsOfSchedule(QStringLiteral("tbcTaxTable"), QDate(2023, 1, 1));
        const Rowset loaded = d().call(QStringLiteral("sp_GetTaxTableNew"), {"S", "01/01/2023"});
        QList<QStringList> taxGrid;
        for (int i = 0; i < loaded.size(); ++i) {
            QStringList cells;
            for (int c = 0; c < loaded.columnCount(); ++c)
                cells << loaded.text(i, c);
            taxGrid << cells;
        }
        // Thousands separators are accepted: 1,000.00 must be stored as the number and read back
        // as 1000.
        taxGrid[0][4] = QStringLiteral("1,000.00");
        const TaxTableCheck taxCheck = checkTaxTable(taxGrid);
        QVERIFY2(taxCheck.ok(), qPrintable(taxCheck.error));
        // Unlike saveGovTable(), this takes the grid itself, together with the cycle it belongs
        // to.
        saveTaxTable(taxGrid, QStringLiteral("S"), next);
        QCOMPARE(rowsOfSchedule(QStringLiteral("tbcTaxRange"), QDate(2023, 1, 1)), rangesBefore);
        QCOMPARE(rowsOfSchedule(QStringLiteral("tbcTaxTable"), QDate(2023, 1, 1)), codesBefore);
        const Rowset saved2027 = d().call(QStringLiteral("sp_GetTaxTableNew"), {"S", "01/01/2027"});
        QCOMPARE(saved2027.size(), loaded.size());
        QCOMPARE(saved2027.text(0, 4), QString("1000"));
        QCOMPARE(saved2027.text(5, 3), loaded.text(5, 3));
        // The 2027 schedule belongs to cycle S alone. If M picked up that date, it would show only
        // its two heading rows and none of its 12 codes.
        QCOMPARE(d().call(QStringLiteral("sp_GetTaxTableNew"), {"M", ""}).size(), 14);
    }

    void failureAfterTheClearLeavesTheTableAsItWas()
    {
        const GovTableLayout &sss = govTableLayout(GovTable::SSS);
        // The whole table is pictured, not just 2025, because an undone save must leave every date
        // as it was.
        const QString before = rowsOf(QStringLiteral("tbcSSSTable"));
        const GovTableCheck check = checkGovTable(sss, loadedGrid(sss, QStringLiteral("01/01/2025")));
        QVERIFY(check.ok());

        const db::Registry::Entry *writer = db::Registry::instance().find(QStringLiteral("sp_SaveSSSEntry"));
        const db::Signature signature = writer->signature;
        const db::ProcedureBody body = writer->body;
        int calls = 0;
        // The first two rows go through the real writer and the third throws, so the save breaks
        // off with part of the schedule already written. The counter is captured by reference so
        // that it can be read after the throw.
        db::Registry::instance().replaceProcedure(signature, [body, &calls](db::ProcedureContext &c) -> Rowset {
            if (++calls == 3)
                throw db::DbError("disk full");
            return body(c);
        });
        QVERIFY_THROWS_EXCEPTION(db::DbError, saveGovTable(sss, check.rows, QDate(2025, 1, 1)));
        db::Registry::instance().replaceProcedure(signature, body);
        // Exactly 3 shows that the save got far enough to have something to undo, and that it
        // stopped at the first failure instead of going on with the remaining rows.
        QCOMPARE(calls, 3);
        // This holds only if the clear and all the row writes share one transaction.
        QCOMPARE(rowsOf(QStringLiteral("tbcSSSTable")), before);
    }

    void badTablesAreRefused_data()
    {
        // Row and column index the grid from 0, while the messages count rows from 1: row 1,
        // column 1 of the SSS table is the start of the range in row 2.
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        const int sss = static_cast<int>(GovTable::SSS);
        const int annual = static_cast<int>(GovTable::TaxAnnual);
        const int phic = static_cast<int>(GovTable::Medicare);
        // Row 1 ends at 5,249.99. A start at 5,250.01 leaves 5,250.00 in no range, and the
        // 5,249.98 of the next case reaches back into row 1.
        QTest::newRow("gap") << sss << 1 << 1 << "5250.01" << "Rows 1 and 2 leave a gap between 5,249.99 and 5,250.01.";
        QTest::newRow("overlap") << sss << 1 << 1 << "5249.98" << "Rows 1 and 2 overlap: 5,249.98 starts below 5,249.99.";
        // The cell holds a 3 and two letters O, not zeros.
        QTest::newRow("text cell") << sss << 2 << 3 << "3OO" << "Row 3, Personal is not a number: 3OO";
        // Four decimals are the limit, and a fifth is refused, not rounded away.
        QTest::newRow("five decimals") << phic << 1 << 6 << "0.05001" << "Row 2, Premium Rate has more than four decimals: 0.05001";
        // Rates are fractions, so twenty percent has to be typed as 0.20.
        QTest::newRow("rate above one") << annual << 2 << 2 << "20" << "Row 3, Rate must be a fraction from 0 to 1: 20";
        QTest::newRow("from above to") << annual << 1 << 1 << "1" << "Row 2: Range From 250,000.00 is above Range To 1.00.";
        QTest::newRow("negative personal share") << sss << 0 << 3 << "-250" << "Row 1, Personal is negative: -250";
        QTest::newRow("negative employer share") << phic << 1 << 4 << "-0.50" << "Row 2, Employer is negative: -0.50";
        QTest::newRow("negative annual amount") << annual << 2 << 3 << "-1" << "Row 3, Amount is negative: -1";
        // The first range starts at zero, so a Range To of -1 also lies below its own Range From.
        // The sign of the cell is reported before the order of the two limits.
        QTest::newRow("negative range to") << annual << 0 << 1 << "-1" << "Row 1, Range To is negative: -1";
        // A share or a range its column cannot hold (SSS: it was stored, the total left at 760).
        QTest::newRow("employer share no column holds") << sss << 0 << 4 << "900000000000000"
                                                        << "Row 1, Employer is too large: 900000000000000. The most it "
                                                           "can hold is 9,999,999,999.99.";
        QTest::newRow("premium no column holds") << phic << 1 << 3 << "999999999999999"
                                                 << "Row 2, Personal is too large: 999999999999999. The most it can "
                                                    "hold is 9,999,999,999.99.";
        // The message repeats the text as it was typed, separators included.
        QTest::newRow("annual amount no column holds") << annual << 2 << 3 << "100,000,000,000,000"
                                                       << "Row 3, Amount is too large: 100,000,000,000,000. The most it "
                                                          "can hold is 9,999,999,999.99.";
        QTest::newRow("first not from zero") << sss << 0 << 1 << "1" << "Row 1: the first range must start at 0.00, not 1.00.";
        QTest::newRow("bracket not whole") << sss << 4 << 0 << "4.5" << "Row 5, Bracket must be a whole number: 4.5";
        // Grid row 4 is row 5 to the user. Row 4 already has bracket 4, and the message names both
        // rows.
        QTest::newRow("bracket twice") << sss << 4 << 0 << "4" << "Rows 4 and 5 have the same bracket 4.";
        // The row of an empty first cell is left out: the rows around it no longer meet.
        QTest::newRow("empty first cell") << sss << 1 << 0 << "" << "Rows 1 and 3 leave a gap between 5,249.99 and 5,750.00.";
    }

    void badTablesAreRefused()
    {
        QFETCH(int, table);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, error);
        const GovTableLayout &layout = govTableLayout(static_cast<GovTable>(table));
        // The date is looked up by the layout's kind because the seeded schedules differ: 2023 for
        // the annual tax table, 2025 for SSS.
        const QString date = d().call(QStringLiteral("sp_GetTableDates"), {layout.dateKind}).text(0, 0);
        QList<QStringList> grid = loadedGrid(layout, date);
        grid[row][column] = text;
        const GovTableCheck check = checkGovTable(layout, grid);
        QCOMPARE(check.error, error);
        // A failed check is allowed to still hold rows, so a caller must ask ok() before saving
        // them and not judge by whether there are any.
        QVERIFY(check.rows.isEmpty() || !check.ok());
        // A cell's own fault names the cell it is in, for the window to bring forward.
        if (error.startsWith(QStringLiteral("Row %1, ").arg(row + 1))) {
            // The comma marks a fault of one cell, as in "Row 3, Personal is not a number". Faults
            // of a whole row ("Row 2: Range From...") or of two rows ("Rows 1 and 2...") do not
            // match the prefix, and no position is required of them.
            QCOMPARE(check.faultRow, row);
            QCOMPARE(check.faultColumn, column);
        }
    }

    void noRowsAndNoDateAreRefused()
    {
        const GovTableLayout &sss = govTableLayout(GovTable::SSS);
        QCOMPARE(checkGovTable(sss, {}).error, QString("The table has no rows to save."));
        QCOMPARE(checkGovTable(sss, {{"", "1", "2"}}).error, QString("The table has no rows to save."));
        // Rows left out are reported counting from 1, as in the messages: the only row, index 0 in
        // the grid, is listed as 1.
        QCOMPARE(checkGovTable(sss, {{"", "1", "2"}}).removedRows, QList<int>({1}));

        const QStringList listed{"01/01/2025", "01/01/2024"};
        QString error;
        QVERIFY(!scheduleForSave("N-O-N-E", listed, "01/01/2025", &error));
        QCOMPARE(error, QString("Please choose or type the date of the table (MM/DD/YYYY) before saving."));
        QVERIFY(!scheduleForSave("", listed, "01/01/2025", &error));
        // The grid holds the 2025 schedule, so saving it under 2024, a date that is already
        // listed, would overwrite that schedule with the wrong rows. It has to be loaded first.
        QVERIFY(!scheduleForSave("01/01/2024", listed, "01/01/2025", &error));
        QCOMPARE(error, QString("The table shown is the schedule of 01/01/2025. Press Refresh to load 01/01/2024 before saving."));
        QCOMPARE(scheduleForSave("01/01/2025", listed, "01/01/2025", &error), std::optional<QDate>(QDate(2025, 1, 1)));
        // A date not in the list has no schedule to overwrite, so the rows shown may be saved
        // under it as a new one.
        QCOMPARE(scheduleForSave("01/01/2027", listed, "01/01/2025", &error), std::optional<QDate>(QDate(2027, 1, 1)));
    }

    void badTaxTablesAreRefused_data()
    {
        // Rows 0 and 1 of the grid are the amounts and percentages, and the codes start at row 2.
        // Column 1 is the code, Group n stands in column n + 1, and the exemption is in column 12.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("range blank") << 0 << 3 << "" << "Row 1, Group 2 is empty.";
        QTest::newRow("percentage as whole") << 1 << 3 << "15" << "Row 2, Group 2 must be a fraction from 0 to 1: 15";
        // A code made only of blanks counts as empty.
        QTest::newRow("code empty") << 3 << 1 << " " << "Row 4, Code is empty.";
        // Codes are compared without regard to case: me in row 4 clashes with the ME of row 3, and
        // the message shows it in capitals.
        QTest::newRow("code twice") << 3 << 1 << "me" << "Rows 3 and 4 have the same code ME.";
        QTest::newRow("level blank") << 4 << 5 << "" << "Row 5, Group 4 is empty.";
        QTest::newRow("level text") << 4 << 5 << "abc" << "Row 5, Group 4 is not a number: abc";
        QTest::newRow("level no column holds") << 4 << 5 << "900000000000000"
                                               << "Row 5, Group 4 is too large: 900000000000000. The most it can hold "
                                                  "is 9,999,999,999.99.";
        QTest::newRow("negative exemption") << 4 << 12 << "-1" << "Row 5, Exemption is negative: -1";
        // Levels must rise from group to group. With 40,000 typed into Group 3, the 33,333 of
        // Group 4 is no longer above it, so the message names Group 4 although the edit was made
        // in Group 3.
        QTest::newRow("levels falling") << 4 << 4 << "40000"
                                        << "Row 5: the level of Group 4 (33,333.00) must be above that of Group 3 (40,000.00).";
    }

    void badTaxTablesAreRefused()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, error);
        // Cycle and date are fixed because the expected messages quote figures of this schedule,
        // such as 33,333.00.
        const Rowset loaded = d().call(QStringLiteral("sp_GetTaxTableNew"), {"S", "01/01/2023"});
        QList<QStringList> grid;
        for (int i = 0; i < loaded.size(); ++i) {
            QStringList cells;
            for (int c = 0; c < loaded.columnCount(); ++c)
                cells << loaded.text(i, c);
            grid << cells;
        }
        // The grid must pass before the edit, so that the error found afterwards can only come
        // from the changed cell.
        QVERIFY(checkTaxTable(grid).ok());
        grid[row][column] = text;
        const TaxTableCheck check = checkTaxTable(grid);
        QCOMPARE(check.error, error);
        // A figure's own fault names the cell it is in, for the window to bring forward.
        if (error.startsWith(QStringLiteral("Row %1, ").arg(row + 1)) && column != 1) {
            // The code column is exempt: "Row 4, Code is empty." starts like the fault of a
            // figure, but no position is checked for it.
            QCOMPARE(check.faultRow, row);
            QCOMPARE(check.faultColumn, column);
        }
    }
};

// QTEST_MAIN supplies main(), which runs the slots of the class. The .moc file has to be included
// after it because a class with Q_OBJECT is defined in this .cpp and not in a header; without it
// the program does not link.
QTEST_MAIN(PayrollCodesDbTest)
#include "payrollcodes_dbtest.moc"
