/*
 * Drives the look-up component, mostly through clsPayrollBuild, against one migrated and seeded
 * database that the test functions share. A transaction opened before each test and rolled back
 * after it keeps one test's rows out of the next. Modal windows block their caller, so a test
 * registers an onModal handler first, then makes the call that opens the window, and the handler
 * types, checks and closes it. Message boxes work likewise: the expected text, buttons and answer
 * are queued in FakeMessages before the step that raises them. Results are then checked through
 * GetItem, the member's chosen row, or a direct query.
 */
#include "platform/db/db.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/lookup/codeeditdialog.h"
#include "platform/lookup/codelist.h"
#include "platform/lookup/codetable.h"
#include "platform/lookup/memberdefinition.h"
#include "platform/lookup/picklistdialog.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/textboxes.h"
#include "platform/ui/windowsinview.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QTableView>
#include <QtTest>

#include <optional>


using lookup::PickListDialog;

namespace {

// The caption that the message boxes expected in these tests must carry.
const QString kLookupTitle = QStringLiteral("Quorvel");
// What GetItem answers for a code it cannot find. everyMemberReadsItsTable also uses it as a
// marker: a row expecting this text expects ShowList to find nothing.
const QString Unknown = QStringLiteral("UNKNOWN");

using modal::destroyFromOutside;
using modal::onModal;

// Types `text` key by key, letters beyond ASCII ("ñ") included.
void typeText(QWidget *widget, const QString &text)
{
    // Qt numbers its Latin-1 letter keys by the capital's code point, so the key comes from the
    // upper-cased character: "ñ" (U+00F1) becomes U+00D1, which is Qt::Key_Ntilde. The text sent
    // along keeps the case as typed, and no Shift is reported even for a capital.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// Reads the rows left after filtering, in the order they are listed, so comparing the result with
// a list checks the sorting as well as the contents.
QStringList shownCodes(PickListDialog *d)
{
    QStringList codes;
    for (int i = 0; i < d->model()->rowCount(); ++i)
        codes << d->model()->shownRow(i).code;
    return codes;
}

// Judges by the presence of the New button alone: a pick list without maintenance is expected not
// to have that child, rather than to have it disabled.
bool hasMaintenance(PickListDialog *d)
{
    return d->findChild<QPushButton *>(QStringLiteral("cmdNew")) != nullptr;
}

// Employees, scopes, companies, tax codes and one row of our own in every code table, so that no
// check leans on the first-start rows (but "Active" -> "1", which the program relies on).
void seed(db::Db &db)
{
    const QString employee = QStringLiteral(
        "INSERT INTO tbcMaster (Empnum, Lastname, Firstname, Middlename, DepartmentCode, ReportGroupCode, CompanyCode, "
        "EmployeeStatusCode, SortName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The values follow the column order of the statement above. The last one is the status: "1"
    // is active, "2" is the resigned E005, and E006 has a blank status, which the lists still
    // offer. E004 is the one employee of company C2.
    const QList<QStringList> employees = {
        {"E001", "Peña", "Ana", "Cruz", "NUR", "R", "C1", "1"},   {"E002", "Abad", "Ben", "", "NUR", "C", "C1", "1"},
        {"E003", "Bautista", "Carla", "Diaz", "LAB", "R", "C1", "1"}, {"E004", "Castro", "Dan", "", "NUR", "R", "C2", "1"},
        {"E005", "Reyes", "Eva", "", "NUR", "R", "C1", "2"},      {"E006", "Uy", "Fe", "", "LAB", "O", "C1", ""},
    };
    for (const QStringList &e : employees) {
        // Built the way the list sorts, surname first and in capitals: E001 gives "PEÑA, ANA
        // CRUZ". E002 has no middle name, so the joining blank would be left at the end; trimmed()
        // removes it and leaves "ABAD, BEN".
        const QString sortName = (e[1] + QStringLiteral(", ") + e[2] + u' ' + e[3]).trimmed().toUpper();
        db.execute(employee, {e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], sortName});
    }
    // Each row lets a user see a department and a report group, with "*" standing for any. U1 sees
    // NUR in any group, U2 sees group R in any department, U4 sees everything. U3's row has Status
    // 0 and must therefore grant nothing.
    const QString right = QStringLiteral(
        "INSERT INTO tbpPayrollUserRights (UserID, DeptCode, ReportGroupCode, Status) VALUES (?, ?, ?, ?)");
    db.execute(right, {"U1", "NUR", "*", "1"});
    db.execute(right, {"U2", "*", "R", "1"});
    db.execute(right, {"U3", "LAB", "O", "0"});
    db.execute(right, {"U4", "*", "*", "1"});

    db.execute(QStringLiteral("INSERT INTO tbcDepartment (Code, Description) VALUES ('NUR', 'Nursing'), "
                              "('LAB', 'Laboratory')"));
    // Gives each code table a row ZQ described by its member's caption, such as "Genders test". A
    // member added to the definitions with this source is thus covered without a change here. The
    // table name is put in with arg() because SQL cannot bind an identifier as a parameter.
    for (const lookup::MemberDefinition &d : lookup::memberDefinitions()) {
        if (d.source != lookup::Source::CodeTable)
            continue;
        db.execute(QStringLiteral("INSERT INTO %1 (Code, Description) VALUES ('ZQ', ?)").arg(d.table),
                   {d.caption + QStringLiteral(" test")});
    }
    // Needs the ZQ row from the loop above, so it must stay after it. The member shows the
    // province behind the description, giving "ZIP Codes test, Metro Manila".
    db.execute(QStringLiteral("UPDATE tbcZipCode SET Province = 'Metro Manila' WHERE Code = 'ZQ'"));
    // Status 0 makes this code inactive: the plain pick list must leave it out, while GetItem and
    // the maintenance list must still find it.
    db.execute(QStringLiteral("INSERT INTO tbcGender (Code, Description, Status) VALUES ('ZX', 'Old gender', 0)"));

    const QString payCode =
        QStringLiteral("INSERT INTO tbpBuildPayroll (Code, Description, ClassType, Status) VALUES (?, ?, ?, ?)");
    // One active code for each class letter, so that a member bound to one class can be shown a
    // code of another. Z09 is a second loan, but inactive: found by code, not offered in the list.
    const QList<QStringList> payCodes = {{"Z01", "Test loan", "L", "1"},      {"Z02", "Test insurance", "I", "1"},
                                         {"Z03", "Test earning", "E", "1"},   {"Z04", "Test deduction", "D", "1"},
                                         {"Z05", "Test allowance", "A", "1"}, {"Z06", "Test basic deduction", "B", "1"},
                                         {"Z07", "Test work load", "W", "1"}, {"Z08", "Test other", "X", "1"},
                                         {"Z09", "Old loan", "L", "0"}};
    for (const QStringList &p : payCodes)
        db.execute(payCode, {p[0], p[1], p[2], p[3]});

    // The tax cycle decides which tax codes a company sees. The tests run as company C1, whose
    // cycle is M, so TQ is found and TS, which belongs to cycle S, is not.
    db.execute(QStringLiteral("INSERT INTO tbcCompanySetup (Code, CompanyName, TaxCycle) VALUES "
                              "('C1', 'First Hospital', 'M'), ('C2', 'Second Hospital', 'S')"));
    const QString tax = QStringLiteral(
        "INSERT INTO tbcTaxTable (PayCycle, Code, SchedDate, Description) VALUES (?, ?, ?, ?)");
    // The same code is stored under two dates, and the later one must win: looking up TQ has to
    // give "New text", not "Old text".
    db.execute(tax, {"M", "TQ", QDate(2020, 1, 1), "Old text"});
    db.execute(tax, {"M", "TQ", QDate(2024, 1, 1), "New text"});
    db.execute(tax, {"S", "TS", QDate(2024, 1, 1), "Semi-monthly only"});
}

// A known code of each member, with its description.
QHash<QString, QPair<QString, QString>> knownCodes()
{
    QHash<QString, QPair<QString, QString>> known;
    for (const lookup::MemberDefinition &d : lookup::memberDefinitions()) {
        if (d.source == lookup::Source::CodeTable)
            known.insert(d.name, {QStringLiteral("ZQ"), d.caption + QStringLiteral(" test")});
    }
    // Has to follow the loop: QHash::insert replaces a value already stored under the key, and the
    // plain "ZIP Codes test" would lack the province.
    known.insert(QStringLiteral("objzipcode"), {QStringLiteral("ZQ"), QStringLiteral("ZIP Codes test, Metro Manila")});
    // The shown name cuts the middle name to an initial, so "Cruz" becomes "C.".
    known.insert(QStringLiteral("objEmployee"), {QStringLiteral("E001"), QStringLiteral("Peña, Ana C.")});
    known.insert(QStringLiteral("objBuildPayroll"), {QStringLiteral("Z08"), QStringLiteral("Test other")});
    known.insert(QStringLiteral("objLoanCode"), {QStringLiteral("Z01"), QStringLiteral("Test loan")});
    known.insert(QStringLiteral("objInsureCode"), {QStringLiteral("Z02"), QStringLiteral("Test insurance")});
    known.insert(QStringLiteral("objEarningCode"), {QStringLiteral("Z03"), QStringLiteral("Test earning")});
    known.insert(QStringLiteral("objDeductCode"), {QStringLiteral("Z04"), QStringLiteral("Test deduction")});
    known.insert(QStringLiteral("objAllowCode"), {QStringLiteral("Z05"), QStringLiteral("Test allowance")});
    // Z06 is of class B. This member takes loans too, which everyMemberReadsItsTable_data checks
    // with Z01.
    known.insert(QStringLiteral("objRemitCode"), {QStringLiteral("Z06"), QStringLiteral("Test basic deduction")});
    known.insert(QStringLiteral("objworkingcode"), {QStringLiteral("Z07"), QStringLiteral("Test work load")});
    known.insert(QStringLiteral("objCompany"), {QStringLiteral("C2"), QStringLiteral("Second Hospital")});
    // The description of the 2024 row, as the 2020 row of the same code is out of date.
    known.insert(QStringLiteral("objTaxCode"), {QStringLiteral("TQ"), QStringLiteral("New text")});
    return known;
}

} // namespace

// The look-up component on both databases: every member's table, every ShowList form, GetItem,
// the employee list's scope and company, the pick list's typing, and the code-table maintenance.
class LookupTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_data;
    // Made after the database is migrated and seeded, and released before the database is.
    std::unique_ptr<clsPayrollBuild> m_build;

    // Valid only between initTestCase and cleanupTestCase, as it dereferences m_data without a
    // check.
    db::Db &db() { return m_data->db(); }

private slots:
    // Runs once for the whole class. The order matters: the tables must exist before seed() fills
    // them, and the context is set before the component is created.
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_data = std::make_unique<TestDatabase>();
        m_data->migrate();
        seed(db());
        // Both values come back in later checks: CLERK1 is expected as UpdatedBy on an edited
        // department, and C1 supplies the tax cycle M that decides which tax codes are found.
        db().setContext({QStringLiteral("CLERK1"), QStringLiteral("C1")});
        m_build = std::make_unique<clsPayrollBuild>();
        QString connection = QStringLiteral("provider=...;");
        m_build->InitConnection(connection);
        m_build->SetOptions(0, 0, 1);
    }

    void cleanupTestCase()
    {
        // The component goes first, so that it never outlives the database it was tested on.
        m_build.reset();
        m_data.reset();
    }

    // Each test on the seeded rows: what it adds, edits or deletes is rolled back after it.
    void init() { db().begin(); }
    // Qt Test calls init and cleanup around each data row, not just each function. That is why two
    // tests can both add the department ICU without meeting the other's row.
    void cleanup() { db().rollback(); }

    // Builds two rows for each member, one with its known code and one with a code that does not
    // exist, then adds the cases where a filter decides. Qt Test runs this before init(), so it is
    // outside the per-test transaction.
    void everyMemberReadsItsTable_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("description");
        const auto known = knownCodes();
        for (const QString &name : clsPayrollBuild::memberNames()) {
            // Stops the data from being built when knownCodes() has no entry for a member, naming
            // that member, instead of testing it with empty strings.
            QVERIFY2(known.contains(name), qPrintable(name));
            QTest::addRow("%s", qPrintable(name)) << name << known.value(name).first << known.value(name).second;
            QTest::addRow("%s unknown", qPrintable(name)) << name << QStringLiteral("NO-SUCH") << Unknown;
        }
        // Each class list offers its own classes only.
        QTest::newRow("objLoanCode: an earning") << "objLoanCode" << "Z03" << Unknown;
        // Loans are accepted here besides class B, whereas the earning in the next row is not.
        QTest::newRow("objRemitCode: a loan") << "objRemitCode" << "Z01" << "Test loan";
        QTest::newRow("objRemitCode: an earning") << "objRemitCode" << "Z03" << Unknown;
        QTest::newRow("objworkingcode: a loan") << "objworkingcode" << "Z01" << Unknown;
        // This member is not held to one class: it finds the loan Z01 as well as Z08 of class X,
        // its known code.
        QTest::newRow("objBuildPayroll: a loan") << "objBuildPayroll" << "Z01" << "Test loan";
        // Tax codes of the company's tax cycle only.
        QTest::newRow("objTaxCode: other cycle") << "objTaxCode" << "TS" << Unknown;
        // Inactive codes keep their descriptions for old rows.
        QTest::newRow("objGender: inactive") << "objGender" << "ZX" << "Old gender";
        // Z09 has Status 0, yet a record that already holds it must still show its text.
        // showListForms checks the other half, that the list does not offer it.
        QTest::newRow("objLoanCode: inactive") << "objLoanCode" << "Z09" << "Old loan";
        // Without a middle name the text ends after the first name, with no initial and no
        // trailing blank.
        QTest::newRow("objEmployee: resigned") << "objEmployee" << "E005" << "Reyes, Eva";
        // An empty code gives the same answer as an unknown one, not an empty text.
        QTest::newRow("empty code") << "objdepartment" << "" << Unknown;
    }

    // Takes one code through the ways of looking it up without a window: GetItem with the code as
    // stored, GetItem with altered case and blanks, ShowList with False, and GetItem from
    // description back to code.
    void everyMemberReadsItsTable()
    {
        QFETCH(QString, member);
        QFETCH(QString, code);
        QFETCH(QString, description);
        // Taken by reference, because ShowList stores the chosen row in the member and the checks
        // below read it from there.
        lookup::LookupMember &m = m_build->member(member);
        QCOMPARE(m.GetItem(code), description);
        // Codes are found whatever the letter case and blanks they are typed with.
        QCOMPARE(m.GetItem(QStringLiteral(" ") + code.toLower() + QStringLiteral(" "), QStringLiteral("1")), description);
        // Derived from the expected text, so the data needs no extra column. For the empty code,
        // the call above looks up two blanks, which must count as unknown too.
        const bool exists = description != Unknown;
        // With False as second argument ShowList opens no window: it looks the code up, reports
        // whether it was found, and on success fills Code and Name. No modal handler is registered
        // here, so a list that opened would have nobody to close it.
        QCOMPARE(m.ShowList(code.toLower(), false), exists);
        if (exists) {
            // Code() must return the stored spelling, although the look-up was made in lower case.
            QCOMPARE(m.Code(), code);
            QCOMPARE(m.Name(), description);
            // A second argument of 2 turns the look-up round: "TEST LOAN" has to give Z01. This
            // holds for inactive codes as well, as with "OLD GENDER" and ZX.
            QCOMPARE(m.GetItem(description.toUpper(), 2), code);
        }
    }

    // Covers the reverse look-up. Its failures differ from those of the look-up by code: an
    // unknown or empty description gives an empty string, not UNKNOWN.
    void descriptionToCode_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("code");
        // Relies on a row that seed() does not add. New employees get their status through this
        // text, so it must lead to "1".
        QTest::newRow("a new employee's status") << "objEmployeeStatus" << "Active" << "1";
        QTest::newRow("letter case and blanks") << "objEmployeeStatus" << "  aCTIVE " << "1";
        // The description is the name as shown, with the middle initial, and Ñ has to match ñ just
        // as A matches a.
        QTest::newRow("Ñ folds") << "objEmployee" << "PEÑA, ana c." << "E001";
        // The province is part of the text to match, because it is part of the text the member
        // shows.
        QTest::newRow("ZIP code with its province") << "objzipcode" << "zip codes test, metro manila" << "ZQ";
        QTest::newRow("unknown description") << "objdepartment" << "No such department" << "";
        QTest::newRow("empty description") << "objdepartment" << "" << "";
    }

    void descriptionToCode()
    {
        QFETCH(QString, member);
        QFETCH(QString, description);
        QFETCH(QString, code);
        QCOMPARE(m_build->member(member).GetItem(description, 2), code);
    }

    // The expected codes are in the order of the names, not of the codes, which is why E002 (Abad)
    // comes before E001 (Peña).
    void employeeListScopeAndCompany_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("byScope");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QStringList>("offered");
        // By name: Abad, Bautista, Castro, Peña, (Reyes resigned), Uy.
        QTest::newRow("department scope, company C1") << "U1" << true << "C1" << QStringList{"E002", "E001"};
        QTest::newRow("department scope, code in lower case") << "u1" << true << "c1" << QStringList{"E002", "E001"};
        // An empty company means no company filter, so Castro (E004) of C2 joins the two from C1
        // and stands between them by name.
        QTest::newRow("department scope, single company") << "U1" << true << "" << QStringList{"E002", "E004", "E001"};
        // Group R in any department: Bautista from LAB and Peña from NUR. Castro is also in R but
        // belongs to C2, and Reyes has resigned.
        QTest::newRow("report-group scope") << "U2" << true << "C1" << QStringList{"E003", "E001"};
        QTest::newRow("inactive scope row") << "U3" << true << "C1" << QStringList{};
        // Uy (E006) is offered although the status is blank, so a blank status counts as active.
        QTest::newRow("everything") << "U4" << true << "C1" << QStringList{"E002", "E003", "E001", "E006"};
        QTest::newRow("user without scope") << "NOBODY" << true << "C1" << QStringList{};
        // With the scope switched off the user's rights are ignored: U1, otherwise limited to NUR,
        // gets the same four employees as U4.
        QTest::newRow("scope not asked") << "U1" << false << "C1" << QStringList{"E002", "E003", "E001", "E006"};
    }

    void employeeListScopeAndCompany()
    {
        QFETCH(QString, user);
        QFETCH(bool, byScope);
        QFETCH(QString, company);
        QFETCH(QStringList, offered);
        QStringList shown;
        // Starts at the value that fails. Where no employee is expected, an empty `shown` would
        // also match if the handler had never run, and this flag is what tells the two apart.
        bool maintenance = true;
        // Registered before ShowList, because that call returns only once the list is closed.
        // Captures by reference work, since the handler runs while this function is still waiting.
        onModal<PickListDialog>(this, [&](PickListDialog *d) {
            shown = shownCodes(d);
            maintenance = hasMaintenance(d);
            QTest::keyClick(d->searchBox(), Qt::Key_Escape);
        });
        // Esc picks nothing, so ShowList must answer false even when rows were offered.
        QVERIFY(!m_build->objEmployee().ShowList(QString(), true, QString(), 0, user, byScope, company));
        QCOMPARE(shown, offered);
        QVERIFY(!maintenance);
    }

    // Each row names the call form, the text to open on, what the list must and must not contain,
    // and what Enter then picks. `offered` need not be complete: further rows in the list do not
    // fail the test.
    void showListForms_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("form"); // 0 none, 1 (text, True), 2 (text, True, flag True), 3 (text, True, False)
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("maintenance");
        QTest::addColumn<QStringList>("offered");    // among the rows shown
        QTest::addColumn<QStringList>("notOffered"); // not shown
        QTest::addColumn<QString>("picked");         // the row Enter picks; "" cancels with Esc
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("firstname");
        QTest::addColumn<QString>("middlename");
        const QStringList departments = {"LAB", "NUR", "ZQ"};
        // With no text to stand on, Enter must take GEN. seed() does not insert that department,
        // so it has to be in the table before seed() runs.
        QTest::newRow("maintenance command") << "objdepartment" << 0 << "" << true << departments << QStringList{}
                                             << "GEN" << "General" << "" << "";
        QTest::newRow("pick list on a code") << "objdepartment" << 1 << "nur" << false << departments << QStringList{}
                                             << "NUR" << "Nursing" << "" << "";
        // The beginning of a description is enough, whatever its case: "labor" stands on
        // Laboratory.
        QTest::newRow("pick list on a description") << "objdepartment" << 1 << "labor" << false << departments
                                                    << QStringList{} << "LAB" << "Laboratory" << "" << "";
        QTest::newRow("full-rights flag") << "objdepartment" << 2 << "" << true << departments << QStringList{} << "GEN"
                                          << "General" << "" << "";
        // An empty `picked` makes the handler press Esc, so the name columns are not looked at for
        // this row.
        QTest::newRow("flag False, cancelled") << "objdepartment" << 3 << "" << false << departments << QStringList{}
                                               << "" << "" << "" << "";
        QTest::newRow("inactive codes not offered") << "objGender" << 1 << "zq" << false << QStringList{"F", "M", "ZQ"}
                                                    << QStringList{"ZX"} << "ZQ" << "Genders test" << "" << "";
        // The same table as in the row before, but the full-rights flag opens it for maintenance.
        // ZX is now listed, and the list can even open on it.
        QTest::newRow("inactive codes kept in the maintenance list")
            << "objGender" << 2 << "zx" << true << QStringList{"F", "M", "ZQ", "ZX"} << QStringList{} << "ZX"
            << "Old gender" << "" << "";
        // Z02 and Z03 are left out for their class, Z09 for being inactive although it is a loan.
        QTest::newRow("pay codes of one class") << "objLoanCode" << 1 << "z01" << false << QStringList{"Z01"}
                                                << QStringList{"Z02", "Z03", "Z09"} << "Z01" << "Test loan" << ""
                                                << "";
        QTest::newRow("remitted pay codes") << "objRemitCode" << 1 << "Z06" << false << QStringList{"Z01", "Z06"}
                                            << QStringList{"Z03", "Z07"} << "Z06" << "Test basic deduction" << ""
                                            << "";
        QTest::newRow("allowance name") << "objAllowCode" << 3 << "test allowance" << false << QStringList{"Z05"}
                                        << QStringList{"Z01"} << "Z05" << "Test allowance" << "" << "";
        QTest::newRow("employees: every active one") << "objEmployee" << 0 << "" << false
                                                     << QStringList{"E002", "E003", "E004", "E001", "E006"}
                                                     << QStringList{"E005"} << "E002" << "Abad, Ben" << "Ben" << "";
        // Name carries the initial, "Peña, Ana C.", while Middlename gives the whole "Cruz".
        QTest::newRow("employee name parts") << "objEmployee" << 1 << "e001" << false << QStringList{"E001"}
                                             << QStringList{"E005"} << "E001" << "Peña, Ana C." << "Ana" << "Cruz";
        // The full-rights flag is not enough by itself: companies, and the tax codes below, must
        // come up without the New button even when it is set.
        QTest::newRow("companies: no maintenance here") << "objCompany" << 2 << "c1" << false
                                                        << QStringList{"C1", "C2"} << QStringList{} << "C1"
                                                        << "First Hospital" << "" << "";
        QTest::newRow("tax codes: no maintenance here") << "objTaxCode" << 2 << "tq" << false << QStringList{"TQ"}
                                                        << QStringList{"TS"} << "TQ" << "New text" << "" << "";
    }

    // Chooses a known code first, opens the list in the form the row asks for, then checks the
    // outcome after a pick or a cancel.
    void showListForms()
    {
        QFETCH(QString, member);
        QFETCH(int, form);
        QFETCH(QString, text);
        QFETCH(bool, maintenance);
        QFETCH(QStringList, offered);
        QFETCH(QStringList, notOffered);
        QFETCH(QString, picked);
        QFETCH(QString, name);
        QFETCH(QString, firstname);
        QFETCH(QString, middlename);
        lookup::LookupMember &m = m_build->member(member);
        // A code chosen before: a cancelled list leaves it.
        const QString before = knownCodes().value(member).first;
        // Puts the member in a known state. For objdepartment that is ZQ, which the cancelled row
        // must still find in Code() afterwards.
        QVERIFY(m.ShowList(before, false));

        QStringList shown;
        // Starts as the opposite of what is expected, so the comparison below fails if the handler
        // never ran.
        bool hadMaintenance = !maintenance;
        onModal<PickListDialog>(this, [&](PickListDialog *d) {
            hadMaintenance = hasMaintenance(d);
            // The whole list, standing on the row of the text; the search box is the user's.
            QVERIFY(d->searchBox()->text().isEmpty());
            // No focus widget at all is accepted too, for a run in which the window system gives
            // the test window no focus.
            QVERIFY(d->searchBox()->hasFocus() || !QApplication::focusWidget());
            // Copied out here, since the list is finished with by the time ShowList returns and
            // the checks run.
            shown = shownCodes(d);
            if (picked.isEmpty()) {
                QTest::keyClick(d->searchBox(), Qt::Key_Escape);
                return;
            }
            // The list must stand on the right row as it opens. Checked before Enter, it separates
            // a wrong start from a wrong pick.
            QCOMPARE(d->currentCode(), picked);
            // Sent to the grid here; typingFiltersAndEnterPicks sends Enter to the search box, so
            // both ways of picking are covered.
            QTest::keyClick(d->grid(), Qt::Key_Return);
        });
        bool result = false;
        // The calls are written out one by one because each has its own argument list, and leaving
        // an argument out is part of what is tested.
        switch (form) {
        case 0:
            result = m.ShowList();
            break;
        case 1:
            result = m.ShowList(text, true);
            break;
        case 2:
            result = m.ShowList(text, true, true);
            break;
        default:
            result = m.ShowList(text, true, false);
            break;
        }
        QCOMPARE(hadMaintenance, maintenance);
        for (const QString &code : offered)
            QVERIFY2(shown.contains(code), qPrintable(code));
        for (const QString &code : notOffered)
            QVERIFY2(!shown.contains(code), qPrintable(code));
        QCOMPARE(result, !picked.isEmpty());
        // After a cancel the former code has to stand, and the name columns of the row are empty,
        // so the check ends here.
        if (picked.isEmpty()) {
            QCOMPARE(m.Code(), before);
            return;
        }
        QCOMPARE(m.Code(), picked);
        QCOMPARE(m.Name(), name);
        QCOMPARE(m.Firstname(), firstname);
        QCOMPARE(m.Middlename(), middlename);
    }

    // Works on the four employees that U4 sees in C1, listed as E002, E003, E001, E006. The row
    // reached by the arrows, not the first one, is what Enter must return.
    void typingFiltersAndEnterPicks()
    {
        onModal<PickListDialog>(this, [](PickListDialog *d) {
            typeText(d->searchBox(), QStringLiteral("peÑa"));
            QCOMPARE(shownCodes(d), QStringList{QStringLiteral("E001")});
            // Two Backspaces leave "pe", and the typing below makes it "peña ana". That must still
            // find "Peña, Ana C.", so the comma in the name need not be typed.
            QTest::keyClick(d->searchBox(), Qt::Key_Backspace);
            QTest::keyClick(d->searchBox(), Qt::Key_Backspace);
            typeText(d->searchBox(), QStringLiteral("ña ana"));
            QCOMPARE(shownCodes(d), QStringList{QStringLiteral("E001")});
            d->searchBox()->clear();
            // This matches the codes, not the names. All four employees fit, so the list stands on
            // the first by name, E002.
            typeText(d->searchBox(), QStringLiteral("e00"));
            QCOMPARE(d->currentCode(), QStringLiteral("E002"));
            // The arrows move in the grid while the typing stays in the search box.
            QTest::keyClick(d->searchBox(), Qt::Key_Down);
            QCOMPARE(d->currentCode(), QStringLiteral("E003"));
            // Down moves from E003 to E001 and Up returns to E003, which shows that both keys sent
            // to the search box reach the grid's selection.
            QTest::keyClick(d->searchBox(), Qt::Key_Down);
            QTest::keyClick(d->searchBox(), Qt::Key_Up);
            QCOMPARE(d->currentCode(), QStringLiteral("E003"));
            QVERIFY(d->searchBox()->hasFocus() || !QApplication::focusWidget());
            QTest::keyClick(d->searchBox(), Qt::Key_Return);
        });
        QVERIFY(m_build->objEmployee().ShowList(QString(), true, QString(), 0, QStringLiteral("U4"), true,
                                                QStringLiteral("C1")));
        QCOMPARE(m_build->objEmployee().Code(), QStringLiteral("E003"));
        QCOMPARE(m_build->objEmployee().Name(), QStringLiteral("Bautista, Carla D."));
    }

    // Runs a whole maintenance session in one list: a refused and a successful New, an Edit, a
    // refused and a successful Delete. The messages are queued in the order in which these steps
    // raise them.
    void maintenanceListAddsEditsAndDeletes()
    {
        FakeMessages messages;
        messages.expect(QStringLiteral("The code LAB exists already (Laboratory)."), ui::vbExclamation, kLookupTitle);
        // vbDefaultButton2 makes No the default, so a stray Enter does not delete. The answer
        // given here is Yes, and the refusal queued next appears after it.
        messages.expect(QStringLiteral("Delete the code NUR (Nursing)?"), ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2,
                        kLookupTitle, ui::vbYes);
        // The seeded employees hold NUR as their department, which is why this deletion has to be
        // refused.
        messages.expect(QStringLiteral("The code NUR cannot be deleted: it is used in the employee file (tbcMaster)."),
                        ui::vbExclamation, kLookupTitle);
        messages.expect(QStringLiteral("Delete the code ICU (Intensive Care)?"),
                        ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, kLookupTitle, ui::vbYes);
        onModal<PickListDialog>(this, [this](PickListDialog *d) {
            // New: a code typed in lower case with blanks; first a code that exists.
            onModal<lookup::CodeEditDialog>(this, [](lookup::CodeEditDialog *edit) {
                // Finds the existing LAB despite the lower case. The refusal must leave the editor
                // open, so that the code can be corrected in the same window.
                edit->codeBox()->setText(QStringLiteral("lab"));
                edit->descriptionBox()->setText(QStringLiteral("Intensive Care"));
                QTest::keyClick(edit->descriptionBox(), Qt::Key_Return);
                QVERIFY(edit->isVisible());
                edit->codeBox()->setText(QStringLiteral(" icu "));
                // The dialog offers a department's company as an extra field, found by its column
                // name. It is typed in lower case on purpose: codeTableRows shows "c2" being
                // stored as "C2".
                qobject_cast<QLineEdit *>(edit->field(QStringLiteral("CompanyCode")))->setText(QStringLiteral("c1"));
                QTest::keyClick(edit->descriptionBox(), Qt::Key_Return);
            });
            // The click does not return until the editor closes, so the editor's handler has to be
            // registered before it.
            d->findChild<QPushButton *>(QStringLiteral("cmdNew"))->click();
            // " icu " was stored trimmed and in capitals, and the list has moved to the new row.
            QCOMPARE(d->currentCode(), QStringLiteral("ICU"));

            // Edit the description of LAB.
            d->openOn(QStringLiteral("LAB"));
            QCOMPARE(d->currentCode(), QStringLiteral("LAB"));
            onModal<lookup::CodeEditDialog>(this, [](lookup::CodeEditDialog *edit) {
                // The code is the key that other tables refer to, so an edit may change the
                // description but not the code.
                QVERIFY(edit->codeBox()->isReadOnly());
                edit->descriptionBox()->setText(QStringLiteral("Clinical Laboratory"));
                QTest::keyClick(edit->descriptionBox(), Qt::Key_Return);
            });
            d->findChild<QPushButton *>(QStringLiteral("cmdEdit"))->click();

            // NUR is in use: refused. ICU is not: gone.
            d->openOn(QStringLiteral("NUR"));
            // The Delete key in the grid takes the same path as the button used for ICU below:
            // question first, then the check for use.
            QTest::keyClick(d->grid(), Qt::Key_Delete);
            QCOMPARE(d->currentCode(), QStringLiteral("NUR"));
            d->openOn(QStringLiteral("ICU"));
            d->findChild<QPushButton *>(QStringLiteral("cmdDelete"))->click();
            // shownRowOf gives -1 for a code that is not among the rows shown.
            QCOMPARE(d->model()->shownRowOf(QStringLiteral("ICU")), -1);
            QTest::keyClick(d->searchBox(), Qt::Key_Escape);
        });
        // False because the list was left with Esc. The changes made inside it are kept all the
        // same, as the checks below prove: each is saved when it is made, not when a row is
        // picked.
        QVERIFY(!m_build->objdepartment().ShowList());

        QCOMPARE(m_build->objdepartment().GetItem(QStringLiteral("LAB")), QStringLiteral("Clinical Laboratory"));
        QCOMPARE(m_build->objdepartment().GetItem(QStringLiteral("NUR")), QStringLiteral("Nursing"));
        QCOMPARE(m_build->objdepartment().GetItem(QStringLiteral("ICU")), Unknown);
        // Asks the table itself, since the member does not show who changed a row. The name
        // expected is the user set in initTestCase.
        const db::Rowset lab = db().query(
            QStringLiteral("SELECT UpdatedBy FROM tbcDepartment WHERE Code = 'LAB'"), {},
            {{QStringLiteral("UpdatedBy"), db::ColumnType::Text}});
        QCOMPARE(lab.text(0, 0), QStringLiteral("CLERK1"));
    }

    // A description pasted from another program brings none of its control characters (bell,
    // escape, line break, TAB) into the Departments list and no more than the column holds; one
    // longer than that reaching the save another way is refused, and the dialog stays open on it.
    void aPastedDescriptionKeepsToWhatTheListHolds()
    {
        ui::installTextRules(); // as the program does at its start
        FakeMessages messages;
        messages.expect(QStringLiteral("Description is longer than 60 characters. Nothing was saved."), ui::vbExclamation,
                        kLookupTitle);
        onModal<PickListDialog>(this, [this](PickListDialog *d) {
            onModal<lookup::CodeEditDialog>(this, [](lookup::CodeEditDialog *edit) {
                QLineEdit *description = edit->descriptionBox();
                // Goes through the clipboard and Ctrl+V, because setText would not take the path
                // of a paste. Selecting everything first makes the paste replace the old text
                // instead of adding to it.
                const auto paste = [description](const QString &text) {
                    QGuiApplication::clipboard()->setText(text);
                    description->selectAll();
                    QTest::keyClick(description, Qt::Key_V, Qt::ControlModifier);
                };
                edit->codeBox()->setText(QStringLiteral("icu"));
                // 100 characters are pasted into a box for 60: the surplus is cut and the first 60
                // stay.
                paste(QString(100, u'X'));
                QCOMPARE(description->text(), QString(60, u'X'));
                // Lifts the box's own limit to the default of QLineEdit, so that 61 characters can
                // reach the save and its length check is tested by itself.
                description->setMaxLength(32767);
                description->setText(QString(61, u'X'));
                QTest::keyClick(description, Qt::Key_Return);
                QVERIFY(edit->isVisible());
                // The bell sits inside the text and the other control characters at its end.
                // Dropping them must leave the blank between the words and nothing after "Care".
                paste(QStringLiteral("Intensive\a Care\x1b\r\n\t"));
                QCOMPARE(description->text(), QStringLiteral("Intensive Care"));
                QTest::keyClick(description, Qt::Key_Return);
            });
            d->findChild<QPushButton *>(QStringLiteral("cmdNew"))->click();
            QCOMPARE(d->currentCode(), QStringLiteral("ICU"));
            QTest::keyClick(d->searchBox(), Qt::Key_Escape);
        });
        QVERIFY(!m_build->objdepartment().ShowList());
        // Reads the stored value, which shows that the 61-character text was never written and
        // that the cleaned one was.
        const db::Rowset icu = db().query(QStringLiteral("SELECT Description FROM tbcDepartment WHERE Code = 'ICU'"), {},
                                          {{QStringLiteral("Description"), db::ColumnType::Text}});
        QCOMPARE(icu.text(0, 0), QStringLiteral("Intensive Care"));
    }

    // "Periods a year" is a whole number: "1,200" and an emptied box are read, never stored as 0.
    void periodsAYearIsReadAsAWholeNumber()
    {
        // The pay-cycle table has the whole-number column PeriodsPerYear, which makes its editor
        // suitable for this test.
        const lookup::MemberDefinition &cycles = *lookup::findMember(QStringLiteral("objPayCycle"));
        // Each case gives the text typed, the number to be saved or -1, and the refusal. Most
        // refusals share the default message; numbers too large or negative have their own.
        const struct {
            const char *typed;
            qint64 stored; // -1: refused
            const char *refusal = "Enter periods a year as a whole number.";
        } cases[] = {{"24", 24},
                     {" 12 ", 12},
                     {"1,200", 1200},
                     {"", -1},
                     {"2.5", -1},
                     // What its INTEGER column holds on PostgreSQL, and no count below 0.
                     {"99999999999", -1, "Periods a year is too large: 99999999999. The most it can hold is 2,147,483,647."},
                     {"-5", -1, "Periods a year is negative: -5"}};
        for (const auto &c : cases) {
            // Stays empty unless the editor calls its save function. A refusal can so be told from
            // a saved 0, which is the mix-up this test is after.
            std::optional<qint64> saved;
            lookup::PickRow start;
            start.code = QStringLiteral("W");
            start.description = QStringLiteral("Weekly");
            // The save function stands in for the table: it notes the number and returns the code,
            // so nothing reaches the database.
            lookup::CodeEditDialog edit(cycles, start, true, [&](const lookup::PickRow &row) {
                saved = row.extras.value(QStringLiteral("PeriodsPerYear")).toLongLong();
                return row.code;
            });
            qobject_cast<QLineEdit *>(edit.field(QStringLiteral("PeriodsPerYear")))->setText(QString::fromLatin1(c.typed));
            FakeMessages messages;
            // A message is queued for refused cases only; " 12 " and "1,200" have to go through
            // without one.
            if (c.stored < 0)
                messages.expect(QString::fromLatin1(c.refusal), ui::vbExclamation, kLookupTitle);
            // Called directly, without showing the dialog, because accept() is where the boxes are
            // read and the save is made or refused.
            edit.accept();
            QCOMPARE(saved.has_value(), c.stored >= 0);
            if (saved)
                QCOMPARE(*saved, c.stored);
        }
    }

    // A whole-number box of a code's editor is a figure box as every other: a paste that is no
    // figure or is too long leaves the box as it was and says so at the box; a figure pasted goes in.
    void aCodesNumberBoxTakesAPasteWholeOrSaysSo()
    {
        for (const lookup::MemberDefinition &member : lookup::memberDefinitions()) {
            for (const lookup::ExtraField &f : member.extras) {
                // Takes whole-number fields of tables that can be maintained, since the others
                // have no editor to paste into. Fields added to the definitions later are covered
                // without a change here.
                if (f.kind != lookup::ExtraField::Kind::Integer || !member.maintainable())
                    continue;
                // No save function is given, as this editor is never accepted.
                lookup::CodeEditDialog edit(member, lookup::PickRow{}, true, {});
                edit.show();
                // The window must really be up before the pastes, because the notice to be checked
                // is a tooltip on the screen.
                QVERIFY(QTest::qWaitForWindowExposed(&edit));
                auto *box = qobject_cast<QLineEdit *>(edit.field(f.column));
                QVERIFY2(box, qPrintable(member.table + QStringLiteral(".") + f.column));
                box->setFocus();
                // A value that neither bad paste contains, so finding it afterwards shows that the
                // paste was refused whole and not cut to fit.
                box->setText(QStringLiteral("52"));
                // The first paste is all digits but one longer than a figure may be. The second
                // holds no digit: 50 emoji, each stored as two UTF-16 units, 100 in all.
                for (const QString &paste : {QString(ui::FigureLength + 1, u'9'), QString::fromUtf8("\U0001F600").repeated(50)}) {
                    // Dismisses the notice of the paste before, as the check below is meant for
                    // the one this paste raises.
                    QToolTip::hideText();
                    box->selectAll();
                    QGuiApplication::clipboard()->setText(paste);
                    QTest::keySequence(box, QKeySequence::Paste);
                    QCOMPARE(box->text(), QStringLiteral("52"));
                    QTRY_VERIFY(QToolTip::isVisible());
                    // Compares just the beginning, so the wording of the limit that follows can
                    // change without breaking this test.
                    QVERIFY2(QToolTip::text().startsWith(QStringLiteral("This box holds a figure of up to")),
                             qPrintable(QToolTip::text()));
                }
                box->selectAll();
                QGuiApplication::clipboard()->setText(QStringLiteral("24"));
                QTest::keySequence(box, QKeySequence::Paste);
                QCOMPARE(box->text(), QStringLiteral("24"));
            }
        }
    }

    // Cancel, Esc and the close box drop an edited code only when the user says so.
    void anEditedCodeIsNotDroppedWithoutAsking()
    {
        // Tries the ways out in turn: Esc on an unchanged editor, then Esc, close() and reject()
        // on a changed one.
        const lookup::MemberDefinition &cycles = *lookup::findMember(QStringLiteral("objPayCycle"));
        lookup::PickRow start;
        start.code = QStringLiteral("W");
        start.description = QStringLiteral("Weekly");
        start.active = true;
        start.extras[QStringLiteral("PeriodsPerYear")] = 52;
        const QString ask = QStringLiteral("Do you want to discard your changes?");
        FakeMessages messages;

        // Nothing is saved in this test, so both editors are made without a save function.
        lookup::CodeEditDialog untouched(cycles, start, false, {});
        untouched.show();
        // Sent to the text box, which leaves Esc to the dialog. No question is queued, because an
        // editor without changes has to close silently.
        QTest::keyClick(untouched.descriptionBox(), Qt::Key_Escape);
        QVERIFY(!untouched.isVisible());

        lookup::CodeEditDialog edit(cycles, start, false, {});
        edit.show();
        // Changing 52 to 53 in an extra field has to count as an edit just as a change of
        // description does.
        qobject_cast<QLineEdit *>(edit.field(QStringLiteral("PeriodsPerYear")))->setText(QStringLiteral("53"));
        messages.expect(ask, ui::vbYesNo + ui::vbQuestion, kLookupTitle, ui::vbNo);
        QTest::keyClick(edit.descriptionBox(), Qt::Key_Escape);
        QVERIFY(edit.isVisible());
        // Queued again for each attempt: the No given to Esc must not carry over to the next way
        // of closing.
        messages.expect(ask, ui::vbYesNo + ui::vbQuestion, kLookupTitle, ui::vbNo);
        edit.close();
        QVERIFY(edit.isVisible());
        messages.expect(ask, ui::vbYesNo + ui::vbQuestion, kLookupTitle, ui::vbYes);
        // Yes lets the dialog go, and its result must be Rejected, so that a caller does not take
        // the dropped change for a saved one.
        edit.reject();
        QVERIFY(!edit.isVisible());
        QCOMPARE(edit.result(), int(QDialog::Rejected));
        // Nothing left in the queue means the question was asked all three times.
        QCOMPARE(messages.pending(), 0);
    }

    // Every code table's edit dialog is a fixed dialog (no maximise, no resize, no blank strip under
    // its buttons) at a size that shows its texts whole: a text box shows the most its column holds
    // of the widest letter.
    void everyCodeEditDialogIsFixedAndShowsItsTextsWhole()
    {
        for (const lookup::MemberDefinition &member : lookup::memberDefinitions()) {
            if (!member.maintainable())
                continue;
            // A real row is used, as the maintenance list's Edit would have. Each code table has
            // at least the ZQ row from seed().
            const QList<lookup::PickRow> rows = lookup::CodeTable(member, db()).rows();
            QVERIFY2(!rows.isEmpty(), qPrintable(member.table));
            lookup::CodeEditDialog edit(member, rows.first(), false, {});
            edit.show();
            QVERIFY(QTest::qWaitForWindowExposed(&edit));
            // Equal minimum and maximum sizes are what makes a window fixed in Qt.
            QCOMPARE(edit.minimumSize(), edit.maximumSize());
            // The size hint is the room the layout asks for, so a taller window would leave the
            // blank strip under the buttons.
            QCOMPARE(edit.size(), edit.sizeHint());
            QVERIFY(!(edit.windowFlags() & Qt::WindowMaximizeButtonHint));
            QVERIFY(!(edit.windowFlags() & Qt::WindowMinimizeButtonHint));
            for (QLineEdit *box : edit.findChildren<QLineEdit *>()) {
                // Boxes without a length limit cannot be measured, and those for more than 100
                // characters are not required to show everything at once.
                const int length = ui::heldTextLength(box);
                if (length <= 0 || length > 100)
                    continue;
                // W is taken as the widest letter. A box for 60 characters must be at least as
                // wide inside its frame as 60 of them.
                const int text = box->fontMetrics().horizontalAdvance(QString(length, u'W'));
                QVERIFY2(box->contentsRect().width() >= text,
                         qPrintable(QStringLiteral("%1 %2: %3 < %4").arg(member.table, box->objectName())
                                        .arg(box->contentsRect().width())
                                        .arg(text)));
            }
        }
    }

    // Every code table's edit dialog (the window asks before it drops an edit) closed from outside
    // the program (its native window destroyed, as xdotool's windowclose does): the question is
    // asked, and on No the dialog stays up with the clerk's change, still waited on; the edit is then
    // saved or dropped as ever.
    void everyCodeEditDialogClosedFromOutsideKeepsItsChange()
    {
        ui::installWindowsInView();
        const QString ask = QStringLiteral("Do you want to discard your changes?");
        // Counts the tables tried, so that the test cannot pass by skipping every member.
        int tables = 0;
        for (const lookup::MemberDefinition &member : lookup::memberDefinitions()) {
            if (!member.maintainable())
                continue;
            const QList<lookup::PickRow> rows = lookup::CodeTable(member, db()).rows();
            QVERIFY2(!rows.isEmpty(), qPrintable(member.table));
            ++tables;
            FakeMessages messages;
            // No answers the close from outside and Yes the later reject(). The order in the queue
            // is the order in which they are asked.
            messages.expect(ask, ui::vbYesNo + ui::vbQuestion, kLookupTitle, ui::vbNo);
            messages.expect(ask, ui::vbYesNo + ui::vbQuestion, kLookupTitle, ui::vbYes);
            bool stayed = false;
            onModal<lookup::CodeEditDialog>(this, [&](lookup::CodeEditDialog *edit) {
                // Becomes null if the dialog is deleted, so the later check can fail cleanly where
                // a plain pointer would dangle.
                QPointer<lookup::CodeEditDialog> dialog(edit);
                edit->descriptionBox()->setText(QStringLiteral("Changed"));
                // internalWinId() reports the native window without creating one, unlike winId().
                // It must be non-zero here, or there would be nothing to destroy.
                const WId before = edit->internalWinId();
                QVERIFY(before);
                destroyFromOutside(edit);
                // One question left of two means the first has been asked and answered with No.
                QTRY_COMPARE(messages.pending(), 1);
                // Back in the dialog's own wait, a while later: still up, with the change.
                QTimer::singleShot(100, edit, [&, dialog, before] {
                    QVERIFY2(dialog && dialog->isVisible(), qPrintable(member.table));
                    // Being visible is not enough: the dialog must still be the active modal
                    // window, so that the rest of the program stays blocked behind it.
                    QCOMPARE(QApplication::activeModalWidget(), dialog.data());
                    QCOMPARE(dialog->descriptionBox()->text(), QStringLiteral("Changed"));
                    // The old native window is gone, so a dialog that is up again must have a new
                    // one.
                    QVERIFY(dialog->internalWinId() != before);
                    // Reached only when the checks above have passed, as a failed one leaves the
                    // function early. Setting it before reject() lets the test tell a dialog that
                    // stayed from one that closed at once.
                    stayed = true;
                    dialog->reject();
                });
            });
            // Shown and waited on as the maintenance list's Edit does.
            lookup::CodeTable table(member, db());
            // The save function keeps a reference to `table`, which is therefore declared before
            // the dialog and outlives it.
            lookup::CodeEditDialog edit(member, rows.first(), false, [&table](const lookup::PickRow &changed) {
                table.update(changed);
                return changed.code;
            });
            // Blocks until the handler above has closed the dialog, then returns the result that a
            // caller would act on.
            const int result = edit.exec();
            QVERIFY2(stayed, qPrintable(member.table));
            QCOMPARE(result, int(QDialog::Rejected));
            QCOMPARE(messages.pending(), 0);
        }
        QVERIFY(tables > 0);
    }

    // Tests the table class without a window: what it derives and tidies on saving, and the exact
    // text with which it refuses a bad row.
    void codeTableRows()
    {
        const lookup::MemberDefinition &holidays = *lookup::findMember(QStringLiteral("objHoliday"));
        lookup::CodeTable table(holidays, db());
        // No code is set, because a holiday gets its code from its date: 9 April 2026 becomes
        // "20260409". The kind "l" is stored as the capital "L".
        lookup::PickRow row;
        row.description = QStringLiteral("Araw ng Kagitingan");
        row.extras[QStringLiteral("HolidayDate")] = QDate(2026, 4, 9);
        row.extras[QStringLiteral("HolidayType")] = QStringLiteral("l");
        QCOMPARE(table.insert(row), QStringLiteral("20260409"));
        const auto stored = table.row(QStringLiteral("20260409"));
        QVERIFY(stored);
        QCOMPARE(stored->extras.value(QStringLiteral("HolidayDate")).toDate(), QDate(2026, 4, 9));
        QCOMPARE(stored->extras.value(QStringLiteral("HolidayType")).toString(), QStringLiteral("L"));

        // Runs a change that must throw CodeTableError and compares its text. A change that goes
        // through is a failure of its own, and an exception of another type is not caught here.
        auto refused = [](const std::function<void()> &change, const QString &text) {
            try {
                change();
            } catch (const lookup::CodeTableError &e) {
                QCOMPARE(e.text(), text);
                return;
            }
            QFAIL(qPrintable(QStringLiteral("not refused: ") + text));
        };
        // The same date gives the same code, so a second insert of the unchanged row collides with
        // the first.
        refused([&] { table.insert(row); }, QStringLiteral("The code 20260409 exists already (Araw ng Kagitingan)."));
        row.extras[QStringLiteral("HolidayDate")] = QDate();
        refused([&] { table.insert(row); }, QStringLiteral("Enter the date of the holiday."));
        // A date not used before, so the refusal that follows can come from the kind X alone and
        // not from a duplicate code.
        row.extras[QStringLiteral("HolidayDate")] = QDate(2026, 6, 12);
        row.extras[QStringLiteral("HolidayType")] = QStringLiteral("X");
        refused([&] { table.insert(row); }, QStringLiteral("Kind is not one of the choices."));

        lookup::CodeTable cycles(*lookup::findMember(QStringLiteral("objPayCycle")), db());
        // "m" is matched as M, which both keeps the code in use and appears in capitals in the
        // message: the seeded company C1 has it as its tax cycle.
        refused([&] { cycles.remove(QStringLiteral("m")); },
                QStringLiteral("The code M cannot be deleted: it is used in the company profile (tbcCompanySetup)."));
        lookup::PickRow blank;
        blank.code = QStringLiteral("QQ");
        refused([&] { cycles.insert(blank); }, QStringLiteral("Enter the description."));

        // A department's company and a section's department name stored codes.
        lookup::CodeTable departments(*lookup::findMember(QStringLiteral("objdepartment")), db());
        lookup::PickRow department;
        department.code = QStringLiteral("zzd");
        department.description = QStringLiteral("Dialysis");
        department.extras[QStringLiteral("CompanyCode")] = QStringLiteral("C9");
        refused([&] { departments.insert(department); }, QStringLiteral("Company C9 does not exist."));
        // A refused insert must leave nothing behind, not even a department without a company.
        QVERIFY(!departments.row(QStringLiteral("ZZD")));
        department.extras[QStringLiteral("CompanyCode")] = QStringLiteral("c2");
        departments.insert(department);
        QCOMPARE(departments.row(QStringLiteral("ZZD"))->extras.value(QStringLiteral("CompanyCode")).toString(),
                 QStringLiteral("C2"));
        // The department now exists with C2, and changing it to an unknown company must be refused
        // just as on insert.
        department.extras[QStringLiteral("CompanyCode")] = QStringLiteral("C9");
        refused([&] { departments.update(department); }, QStringLiteral("Company C9 does not exist."));
        lookup::CodeTable sections(*lookup::findMember(QStringLiteral("objSectionCode")), db());
        lookup::PickRow section;
        section.code = QStringLiteral("ZZS");
        section.description = QStringLiteral("Night shift");
        section.extras[QStringLiteral("DepartmentCode")] = QStringLiteral("NOPE");
        refused([&] { sections.insert(section); }, QStringLiteral("Department NOPE does not exist."));

        // Every place a code can be used is asked (a wrong table or column name would fail here).
        for (const lookup::MemberDefinition &d : lookup::memberDefinitions()) {
            // An empty answer means the code is used nowhere. NO-SUCH matches no row, so the
            // search cannot stop at a first hit and has to go through each place.
            if (d.maintainable())
                QCOMPARE(lookup::CodeTable(d, db()).whereUsed(QStringLiteral("NO-SUCH")), QString());
        }
    }

    // Typing filters a list of 10,000 employees and Backspace brings them all back (how fast a
    // keystroke is: bench/lookup_bench).
    void typingFiltersTenThousandEmployees()
    {
        // Counts from 1 to 10,000 in the database and adds P1 to P10000 in one statement. SortName
        // is written in capitals, in the same form as seed() builds it. The rollback after the
        // test removes them again.
        db().execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
            "INSERT INTO tbcMaster (Empnum, Lastname, Firstname, DepartmentCode, ReportGroupCode, CompanyCode, "
            "EmployeeStatusCode, SortName) SELECT 'P' || CAST(i AS TEXT), 'Dela Cruz ' || CAST(i AS TEXT), 'Juan', "
            "'NUR', 'R', 'C1', '1', 'DELA CRUZ ' || CAST(i AS TEXT) || ', JUAN' FROM n"));
        onModal<PickListDialog>(this, [&](PickListDialog *d) {
            // The seeded employees of C1 are listed too, four for U4, so the count is above
            // 10,000.
            QVERIFY(d->model()->rowCount() > 10000);
            for (const QChar c : QStringLiteral("cruz 9876")) {
                // One character at a time, with events processed in between, so the list filters
                // on each step as it would for a person typing.
                typeText(d->searchBox(), QString(c));
                QCoreApplication::processEvents();
            }
            // The numbers end at 10,000, so no longer number contains 9876 and one employee
            // remains.
            QCOMPARE(shownCodes(d), QStringList{QStringLiteral("P9876")});
            // Takes back "9876" and leaves "cruz ", which has to match the 10,000 added names and
            // no other. Ana Peña, whose middle name is Cruz but is shown as "C.", must not be
            // among them.
            for (int i = 0; i < 4; ++i) {
                QTest::keyClick(d->searchBox(), Qt::Key_Backspace);
                QCoreApplication::processEvents();
            }
            QCOMPARE(d->model()->rowCount(), 10000);
            QTest::keyClick(d->searchBox(), Qt::Key_Escape);
        });
        m_build->objEmployee().ShowList(QString(), true, QString(), 0, QStringLiteral("U4"), true, QStringLiteral("C1"));
    }
};

// Supplies main() with a QApplication, which the windows need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(LookupTest)
#include "lookup_dbtest.moc"
