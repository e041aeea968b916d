// Receivables deducted from salary, remittance receipts, special payrolls and the special-project
// sheet on a real database: the spread and the cap of a deduction over payroll dates, two clerks
// deducting one balance, posted special-payroll rows surviving a save, and the sheet's totals.

#include "database/procedures/period_support.h"
#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "support/lockwait.h"
#include "support/testdatabase.h"
#include "support/testvalues.h"

#include <QScopeGuard>
#include <QtTest>

#include <functional>

#include <future>
#include <thread>

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Refusal;
using db::Rowset;

namespace {

const QDate kFirstPayDate(2025, 3, 15);
const QDate kSecond(2025, 3, 31);

void addEmployee(db::Db &d, const QString &empnum, const QString &last, const QString &first)
{
    d.execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, Middlename, SortName) VALUES (?, ?, ?, '', ?)"),
              {empnum, last, first, last + QStringLiteral(", ") + first});
}

void addReceivable(db::Db &d, const QString &empnum, const QString &hosp, const QString &ref, const Decimal &balance,
                   const QDate &dcr, const QString &item = QString())
{
    d.execute(QStringLiteral("INSERT INTO tbpHospitalReceivable (Empnum, HospNum, IDNum, RefNum, PatientName, AccountNum, "
                             "DcrDate, ItemId, Balance, RevenueId) VALUES (?, ?, 'A1', ?, 'PATIENT', 'ACC', ?, ?, ?, 'PY')"),
              {empnum, hosp, ref, dcr, item, QVariant::fromValue(balance)});
}

// The amounts to deduct of an employee's rows of a date, oldest discharge first.
QList<Decimal> spread(db::Db &d, const QString &empnum, const QDate &date)
{
    const Rowset r = d.query(QStringLiteral("SELECT AmountToDeduct FROM tbhSalaryDeduction WHERE EmpNum = ? AND "
                                            "PayrollDate = ? ORDER BY DcrDate"),
                             {empnum, date}, {col("AmountToDeduct", ColumnType::Numeric)});
    QList<Decimal> amounts;
    for (int i = 0; i < r.size(); ++i)
        amounts << r.amount(i, 0);
    return amounts;
}

QString refusalOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Refusal &r) {
        return r.text();
    }
    return QString();
}

} // namespace

class ReceivablesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    db::Db &d() { return m_db->db(); }

    // E1 owes two receivables (1,000.00 discharged in January, 500.00 in February); E2 one
    // receivable kept as three item rows of one account.
    void fixture()
    {
        addEmployee(d(), "E1", "SANTOS", "ANA");
        addEmployee(d(), "E2", "REYES", "BEN");
        addReceivable(d(), "E1", "H1", "R1", dec("1000"), QDate(2025, 1, 10));
        addReceivable(d(), "E1", "H2", "R2", dec("500"), QDate(2025, 2, 10));
        for (const char *item : {"LAB", "XRAY", "MED"})
            addReceivable(d(), "E2", "H9", "R9", dec("100.25"), QDate(2025, 1, 5), QString::fromLatin1(item));
    }

private slots:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void init()
    {
        database::registerAll();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
        fixture();
    }

    void cleanup() { m_db.reset(); }

    // The amount is spread oldest discharge first; a second payroll date may deduct only what the
    // first one does not hold yet, until the first one is handed over.
    void spreadAndCapOverTwoDates()
    {
        d().call("salded.copyFromReceivables", {kFirstPayDate, "E1"});
        d().call("sp_SaveReceivables", {"E1", kFirstPayDate, "1200"});
        QCOMPARE(spread(d(), "E1", kFirstPayDate), (QList<Decimal>{dec("1000"), dec("200")}));

        d().call("salded.copyFromReceivables", {kSecond, "E1"});
        Rowset list = d().call("sp_LoadEmployeeReceivables_New", {kSecond});
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.text(0, 1), QStringLiteral("SANTOS, ANA"));
        QCOMPARE(list.amount(0, 2), dec("300"));

        const QString refused = refusalOf([&] { d().call("sp_SaveReceivables", {"E1", kSecond, "300.01"}); });
        QVERIFY2(refused.contains("E1 SANTOS, ANA"), qPrintable(refused));
        QCOMPARE(spread(d(), "E1", kSecond), (QList<Decimal>{Decimal(), Decimal()}));

        d().call("sp_SaveReceivables", {"E1", kSecond, "300"});
        QCOMPARE(spread(d(), "E1", kSecond), (QList<Decimal>{Decimal(), dec("300")}));

        // The first date handed over: its rows no longer hold the balance, which went down instead.
        d().execute("INSERT INTO tbhSalaryDeductionUpload (PayrollDate, Empnum, HospNum, IDNum, RefNum, AccountNum, Amount) "
                    "VALUES (?, 'E1', 'H1', 'A1', 'R1', 'ACC', 1000), (?, 'E1', 'H2', 'A1', 'R2', 'ACC', 200)",
                    {kFirstPayDate, kFirstPayDate});
        d().execute("UPDATE tbpHospitalReceivable SET Balance = Balance - 1000 WHERE HospNum = 'H1'");
        d().execute("UPDATE tbpHospitalReceivable SET Balance = Balance - 200 WHERE HospNum = 'H2'");
        list = d().call("sp_LoadEmployeeReceivables_New", {kSecond});
        QCOMPARE(list.amount(0, 2), dec("300"));
        QCOMPARE(list.amount(0, 3), dec("300"));

        // Negative amounts are refused; zero clears the employee's deduction.
        QVERIFY(!refusalOf([&] { d().call("sp_SaveReceivables", {"E1", kSecond, "-5"}); }).isEmpty());
        d().call("sp_SaveReceivables", {"E1", kSecond, "0"});
        QCOMPARE(spread(d(), "E1", kSecond), (QList<Decimal>{Decimal(), Decimal()}));
    }

    // An employee's rows are written or removed only at the version the window loaded them at: a
    // save or a new copied row since refuses, naming the employee, with nothing written.
    void staleVersionRefusesSaveAndDelete()
    {
        d().call("salded.copyFromReceivables", {kFirstPayDate, "E1"});
        const qint64 loaded = d().call("sp_LoadEmployeeReceivables_New", {kFirstPayDate}).integer(0, 4);
        const qint64 saved = d().call("sp_SaveReceivables", {"E1", kFirstPayDate, "100", loaded}).integer(0, 0);
        QVERIFY(saved != loaded);
        QCOMPARE(d().call("sp_LoadEmployeeReceivables_New", {kFirstPayDate}).integer(0, 4), saved);
        for (const auto &stale : std::initializer_list<std::function<void()>>{
                 [&] { d().call("sp_SaveReceivables", {"E1", kFirstPayDate, "200", loaded}); },
                 [&] { d().call("sp_DeleteReceivables", {"E1", kFirstPayDate, loaded}); }}) {
            const QString refused = refusalOf(stale);
            QVERIFY2(refused.contains("E1 (SANTOS, ANA) was changed by CLERK on "), qPrintable(refused));
            QCOMPARE(spread(d(), "E1", kFirstPayDate), (QList<Decimal>{dec("100"), Decimal()}));
        }
        d().call("sp_DeleteReceivables", {"E1", kFirstPayDate, saved});
        QVERIFY(spread(d(), "E1", kFirstPayDate).isEmpty());
        QVERIFY(!refusalOf([&] { d().call("sp_DeleteReceivables", {"E1", kFirstPayDate, 0}); }).isEmpty());
    }

    // One receivable kept as several item rows is taken over as one deduction row of their sum.
    void itemRowsOfOneAccountAreOneDeduction()
    {
        d().call("salded.copyFromReceivables", {kFirstPayDate, ""});
        const Rowset rows = d().query("SELECT EmpNum, Receivable FROM tbhSalaryDeduction WHERE EmpNum = 'E2'", {},
                                      {col("EmpNum"), col("Receivable", ColumnType::Numeric)});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.amount(0, 1), dec("300.75"));
        const Rowset list = d().call("sp_LoadEmployeeReceivables_New", {kFirstPayDate});
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.text(0, 0), QStringLiteral("E2")); // REYES before SANTOS
        QCOMPARE(list.amount(0, 2), dec("300.75"));

        const Rowset picker = d().call("receivables.list");
        QCOMPARE(picker.size(), 2);
    }

    // The hand-off lowers a receivable kept as three item rows once, by what was collected, and a
    // repeated hand-off gives it back first: never once per item row.
    void handOffLowersAnAccountOfItemRowsOnce()
    {
        d().call("salded.copyFromReceivables", {kFirstPayDate, "E2"});
        d().call("sp_SaveReceivables", {"E2", kFirstPayDate, "250"});
        const QString code = d().query("SELECT Code FROM tbcPayCodeRole WHERE Role = 'RECEIVABLES' ORDER BY Code").text(0, 0);
        QVERIFY(!code.isEmpty());
        d().execute("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, Amount) VALUES ('E2', ?, ?, ?, 250)",
                    {kFirstPayDate, kFirstPayDate, code});
        const auto balances = [&] {
            const Rowset r = d().query("SELECT Balance FROM tbpHospitalReceivable WHERE Empnum = 'E2' ORDER BY ReceivableId",
                                       {}, {col("Balance", ColumnType::Numeric)});
            QList<Decimal> list;
            for (int i = 0; i < r.size(); ++i)
                list << r.amount(i, 0);
            return list;
        };
        for (int upload = 0; upload < 2; ++upload) {
            d().call("sp_LoadSalaryDeductionToTOVIK", {kFirstPayDate, "CLERK"});
            QCOMPARE(balances(), (QList<Decimal>{Decimal(), Decimal(), dec("50.75")}));
        }
        // Handed over: the next date may deduct what is left.
        d().call("salded.copyFromReceivables", {kSecond, "E2"});
        QCOMPARE(d().call("sp_LoadEmployeeReceivables_New", {kSecond}).amount(0, 2), dec("50.75"));
    }

    // Patient-account deductions: each item at most its balance less what other dates hold; the
    // ledger takes a class-Z receipt once, marks the rows and lowers the item balances exactly.
    void patientAccountsAndLedger()
    {
        const auto post = [&](const QDate &date, const char *item, const char *amount) {
            d().call("sp_SaveEmployeeSalaryDeductionPost", {"E2", "H9", "A1", "PATIENT", "100.25", date, amount, "ACC", "1",
                                                            "PY", QString::fromLatin1(item)});
        };
        QCOMPARE(d().call("sp_LoadEmployeeReceivables", {"REY"}).size(), 3);
        post(kFirstPayDate, "LAB", "60");
        QVERIFY(refusalOf([&] { post(kSecond, "LAB", "40.26"); }).contains("E2 REYES, BEN"));
        QVERIFY(!refusalOf([&] { post(kSecond, "LAB", "0"); }).isEmpty());
        post(kSecond, "XRAY", "10");
        QCOMPARE(d().call("sp_GetEmployeeSalaryDeductionPost", {kFirstPayDate, "PY"}).size(), 1);
        QVERIFY(d().call("sp_GetEmployeeSalaryDeductionPost", {kFirstPayDate, "FP"}).isEmpty());

        d().execute("INSERT INTO tbpOfficialReceipt (ORNum, Class, Amount) VALUES ('OR-1', 'Z', 60), ('OR-2', 'A', 60)");
        QCOMPARE(d().call("sp_SearchORNumber", {" OR-2 "}).text(0, "Class"), QStringLiteral("A"));
        QVERIFY(!refusalOf([&] { d().call("sp_PostToReceivableLedger", {kFirstPayDate, "H9", "A1", "ACC", "OR-2", "CLERK"}); })
                     .isEmpty());
        d().call("sp_PostToReceivableLedger", {kFirstPayDate, "H9", "A1", "ACC", "OR-1", "CLERK"});
        const Rowset ledger = d().query("SELECT Amount FROM tbpReceivableLedger WHERE ORNum = 'OR-1'", {},
                                        {col("Amount", ColumnType::Numeric)});
        QCOMPARE(ledger.amount(0, 0), dec("60"));
        QCOMPARE(d().query("SELECT Balance FROM tbpHospitalReceivable WHERE ItemId = 'LAB'", {},
                           {col("Balance", ColumnType::Numeric)})
                     .amount(0, 0),
                 dec("40.25"));
        QVERIFY(!refusalOf([&] { post(kFirstPayDate, "LAB", "1"); }).isEmpty()); // on the ledger: not changed
        QVERIFY(d().call("sp_LoadSalaryDeduction", {kFirstPayDate}).isEmpty());
        QCOMPARE(d().call("sp_LoadSalaryDeduction", {kSecond}).amount(0, 5), dec("10"));
        QVERIFY(refusalOf([&] { d().call("sp_PostToReceivableLedger", {kSecond, "H9", "A1", "ACC", "OR-1", "CLERK"}); })
                    .contains("already been used"));
        QCOMPARE(d().query("SELECT Balance FROM tbpHospitalReceivable WHERE ItemId = 'XRAY'", {},
                           {col("Balance", ColumnType::Numeric)})
                     .amount(0, 0),
                 dec("100.25"));
    }

    // One patient account paid by two employees: the upload lists each employee's share as a row of
    // its own, and posting one employee's row posts that share alone (its items' balances lowered, its
    // rows marked); the other share stays to be posted. Posting it under the same receipt adds it to
    // the account's ledger line.
    void sharedAccountPostsEachEmployeesShare()
    {
        addEmployee(d(), "E3", "CRUZ", "DINA");
        d().execute("INSERT INTO tbpHospitalReceivable (Empnum, HospNum, IDNum, PatientName, AccountNum, ItemId, Balance, "
                    "RevenueId) VALUES ('E1', 'HS', 'AS', 'PATIENT', 'SHARED', '', 1000, 'PY'), ('E3', 'HS', 'AS', "
                    "'PATIENT', 'SHARED', '', 1850, 'PY')");
        for (const auto &[empnum, amount] : {std::pair{"E1", "300"}, std::pair{"E3", "1000"}})
            d().call("sp_SaveEmployeeSalaryDeductionPost",
                     {empnum, "HS", "AS", "PATIENT", "0", kFirstPayDate, amount, "SHARED", "1", "PY", ""});
        d().execute("INSERT INTO tbpOfficialReceipt (ORNum, Class, Amount) VALUES ('OR-7', 'Z', 1300)");
        const auto balance = [&](const char *empnum) {
            return d().query("SELECT Balance FROM tbpHospitalReceivable WHERE Empnum = ? AND AccountNum = 'SHARED'", {empnum},
                             {col("Balance", ColumnType::Numeric)})
                .amount(0, 0);
        };
        const auto ledger = [&] {
            return d().query("SELECT Amount FROM tbpReceivableLedger WHERE ORNum = 'OR-7'", {},
                             {col("Amount", ColumnType::Numeric)});
        };

        Rowset rows = d().call("sp_LoadSalaryDeduction", {kFirstPayDate});
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.text(0, "Empnum"), QStringLiteral("E3")); // CRUZ before SANTOS
        QCOMPARE(rows.amount(0, "Amount"), dec("1000"));
        QCOMPARE(rows.text(1, "Empnum"), QStringLiteral("E1"));

        d().call("sp_PostToReceivableLedger", {kFirstPayDate, "HS", "AS", "SHARED", "OR-7", "CLERK", "E1"});
        QCOMPARE(ledger().size(), 1);
        QCOMPARE(ledger().amount(0, 0), dec("300"));
        QCOMPARE(balance("E1"), dec("700"));
        QCOMPARE(balance("E3"), dec("1850"));
        rows = d().call("sp_LoadSalaryDeduction", {kFirstPayDate});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.text(0, "Empnum"), QStringLiteral("E3"));

        d().call("sp_PostToReceivableLedger", {kFirstPayDate, "HS", "AS", "SHARED", "OR-7", "CLERK", "E3"});
        QCOMPARE(ledger().size(), 1);
        QCOMPARE(ledger().amount(0, 0), dec("1300"));
        QCOMPARE(balance("E3"), dec("850"));
        QVERIFY(d().call("sp_LoadSalaryDeduction", {kFirstPayDate}).isEmpty());
        QVERIFY(refusalOf([&] { d().call("sp_PostToReceivableLedger", {kFirstPayDate, "HS", "AS", "SHARED", "OR-7", "CLERK", "E3"}); })
                    .contains("nothing to post"));
    }

    // The picker's delete and copy run in one transaction: a failure after them leaves the amounts
    // that were set before.
    void failedSelectKeepsTheDeductions()
    {
        d().call("salded.copyFromReceivables", {kFirstPayDate, "E1"});
        d().call("sp_SaveReceivables", {"E1", kFirstPayDate, "700"});
        try {
            db::Transaction tx(d());
            d().exec("salded.deleteEmpDate", {"E1", kFirstPayDate});
            d().call("salded.copyFromReceivables", {kFirstPayDate, "E1"});
            d().call("sp_SaveReceivables", {"E1", kFirstPayDate, "99999"}); // refused: the injected failure
            tx.commit();
            QFAIL("the save above the receivable was not refused");
        } catch (const Refusal &) {
        }
        QCOMPARE(spread(d(), "E1", kFirstPayDate), (QList<Decimal>{dec("700"), Decimal()}));
    }

    // PostgreSQL: two clerks deduct from one balance on two dates at the same moment; the second
    // waits for the first and sees what it holds, so together they never exceed the balance.
    void twoClerksNeverExceedTheBalance()
    {
        TestDatabase shared(true);
        if (!shared.db().isPostgres())
            QSKIP("SQLite takes the whole database for a write");
        shared.migrate();
        db::Db &a = shared.db();
        a.setContext({QStringLiteral("CLERK"), QString()});
        addEmployee(a, "E1", "SANTOS", "ANA");
        addReceivable(a, "E1", "H1", "R1", dec("1000"), QDate(2025, 1, 10));
        a.call("salded.copyFromReceivables", {kFirstPayDate, "E1"});
        a.call("salded.copyFromReceivables", {kSecond, "E1"});

        const db::ConnectionSettings settings = shared.settings();
        const LockWaitWatch watch(a);
        // However long the machine keeps the other clerk from the commit.
        const qint64 wait = database::period::setCompanyRowWaitMs(600000);
        const auto restore = qScopeGuard([wait] { database::period::setCompanyRowWaitMs(wait); });
        std::promise<void> saved;
        bool seenWaiting = false;
        std::thread other([&] {
            db::Db second(settings);
            second.setContext({QStringLiteral("OTHER"), QString()});
            db::Transaction tx(second);
            second.call("sp_SaveReceivables", {"E1", kSecond, "800"});
            saved.set_value();
            seenWaiting = watch.seenWaiting(second);
            tx.commit();
        });
        saved.get_future().wait();
        const QString refused = refusalOf([&] { a.call("sp_SaveReceivables", {"E1", kFirstPayDate, "800"}); });
        other.join();
        QVERIFY2(seenWaiting, "the second save did not wait for the first");
        QVERIFY2(refused.contains("E1"), qPrintable(refused));
        const Rowset total = a.query("SELECT SUM(AmountToDeduct) FROM tbhSalaryDeduction", {},
                                     {col("Total", ColumnType::Numeric)});
        QCOMPARE(total.amount(0, 0), dec("800"));
    }

    // Save, list and delete of remittance receipts, with and without a company; the dates offered
    // for a code are the month ends of its year lines and the dates already kept.
    void remittanceReceipts()
    {
        d().execute("UPDATE tbpBuildPayroll SET Description = 'PHILHEALTH' WHERE Code = '302'");
        d().execute("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, Amount) VALUES "
                    "('E1', '2025-02-15', '2025-02-15', '302', 100), ('E1', '2025-03-15', '2025-03-15', '302', 100)");
        const Rowset dates = d().call("sp_GetRemitDate", {"302"});
        QCOMPARE(dates.size(), 2);
        QCOMPARE(dates.date(0, 0), QDate(2025, 3, 31));
        QCOMPARE(dates.date(1, 0), QDate(2025, 2, 28));

        // Receipts are kept per company: a site of several companies here.
        d().execute("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'");
        d().call("sp_SaveRemittance", {"302", dates.date(0, 0), " OR-1 ", "04/10/2025"});
        d().call("sp_SaveRemittance", {"302", dates.date(0, 0), "OR-2", "04/11/2025", "02"});
        d().call("sp_SaveRemittance", {"302", dates.date(0, 0), "OR-1b", "04/12/2025"}); // replaces OR-1

        Rowset list = d().call("sp_GetRemittanceEntry");
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.text(0, 1), QStringLiteral("PHILHEALTH"));
        QCOMPARE(list.text(0, 3), QStringLiteral("OR-1b"));
        QCOMPARE(list.date(0, 4), QDate(2025, 4, 12));
        QCOMPARE(d().call("sp_GetRemittanceEntry", {"02"}).text(0, 3), QStringLiteral("OR-2"));
        QCOMPARE(d().call("remittance.orOfMonth", {QDate(2025, 3, 31), "02"}).text(0, 0), QStringLiteral("OR-2"));

        // An O.R. number used for another month is refused, naming where; the same month (another
        // code) takes it, and another company's numbers are its own.
        d().call("sp_SaveRemittance", {"302", dates.date(1, 0), "OR-FEB", "03/10/2025"});
        QCOMPARE(refusalOf([&] { d().call("sp_SaveRemittance", {"302", dates.date(0, 0), " or-feb ", "04/12/2025"}); }),
                 QStringLiteral("Official Receipt or-feb is already used for 302 of 02/28/2025. Please check."));
        QCOMPARE(d().call("sp_GetRemittanceEntry").size(), 2);
        QCOMPARE(d().call("sp_GetRemittanceEntry").text(0, 3), QStringLiteral("OR-1b"));
        d().call("sp_SaveRemittance", {"301", dates.date(1, 0), "OR-FEB", "03/10/2025"});
        d().call("sp_SaveRemittance", {"302", dates.date(0, 0), "OR-FEB", "04/11/2025", "02"});
        d().call("sp_DeleteRemittance", {"301", dates.date(1, 0), "", ""});
        d().call("sp_DeleteRemittance", {"302", dates.date(1, 0), "", ""});
        d().call("sp_SaveRemittance", {"302", dates.date(0, 0), "OR-2", "04/11/2025", "02"});

        QVERIFY(!refusalOf([&] { d().call("sp_SaveRemittance", {"", QDate(2025, 3, 31), "X", ""}); }).isEmpty());
        QVERIFY(!refusalOf([&] { d().call("sp_SaveRemittance", {"302", "", "X", ""}); }).isEmpty());

        d().call("sp_DeleteRemittance", {"302", QDate(2025, 3, 31), "", "", "02"});
        QVERIFY(d().call("sp_GetRemittanceEntry", {"02"}).isEmpty());
        QCOMPARE(d().call("sp_GetRemittanceEntry").size(), 1);
        d().call("sp_DeleteRemittance", {"302", QDate(2025, 3, 31), "", ""});
        QVERIFY(d().call("sp_GetRemittanceEntry").isEmpty());
        // A delete that matches nothing says so; it never reads as a success.
        QCOMPARE(refusalOf([&] { d().call("sp_DeleteRemittance", {"302", QDate(2025, 3, 31), "", ""}); }),
                 QStringLiteral("No remittance of code 302 for 03/31/2025 is on file: nothing was deleted."));
        d().execute("UPDATE tbcPayrollSetup SET Value = '0' WHERE Property = 'ISMULTIPLECOMPANY'");
    }

    // A save of a special payroll row, at the version it was loaded at: a posted row stays as it was
    // and cannot be rewritten or removed; a computed row saved at its amount keeps its parts, another
    // amount makes it a manual one; a stale version, or a new row where one is stored, is refused.
    void specialPayrollSaveKeepsPostedAndComputedRows()
    {
        const QDate date(2025, 12, 15);
        d().execute("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, Source, BasisAmount, TaxableAmount, "
                    "NetAmount, Instalment, PostedPeriodDate) VALUES ('505', ?, 'E1', 5000, 'C', 60000, 0, 5000, 1, ?), "
                    "('505', ?, 'E2', 4000, 'C', 48000, 0, 4000, 2, NULL)",
                    {date, date, date});
        const Rowset list = d().call("sp_GetSpecialPayroll", {"505", date});
        QCOMPARE(list.size(), 2);
        QVERIFY(list.date(1, 5).isValid()); // SANTOS (E1) posted
        const qint64 version = list.integer(0, 6);
        QCOMPARE(list.text(0, 1), QStringLiteral("E2"));

        d().call("sp_Save_SpecialPayroll", {"505", date, "E2", "4000", "CLERK", version});
        const auto row = [&](const char *empnum) {
            return d().query("SELECT Amount, Source, BasisAmount, Instalment, PostedPeriodDate FROM tbpSpecialPayroll "
                             "WHERE Code = '505' AND PayrollDate = ? AND Empnum = ?",
                             {date, QString::fromLatin1(empnum)},
                             {col("Amount", ColumnType::Numeric), col("Source"), col("BasisAmount", ColumnType::Numeric),
                              col("Instalment", ColumnType::Integer), col("PostedPeriodDate", ColumnType::Date)});
        };
        QCOMPARE(row("E1").amount(0, 0), dec("5000"));
        QVERIFY(row("E1").date(0, 4).isValid());
        QCOMPARE(row("E2").text(0, 1), QStringLiteral("C"));
        QCOMPARE(row("E2").amount(0, 2), dec("48000"));
        QCOMPARE(row("E2").integer(0, 3), 2);

        QVERIFY(!refusalOf([&] { d().call("sp_Save_SpecialPayroll", {"505", date, "E1", "1", "CLERK", 1}); }).isEmpty());
        QVERIFY(!refusalOf([&] { d().call("sp_Delete_SpecialPayroll", {"505", date, "E1", 1}); }).isEmpty());
        QVERIFY(row("E1").date(0, 4).isValid());
        // The version loaded before the last save is stale; so is a new row where one is stored.
        QVERIFY(!refusalOf([&] { d().call("sp_Save_SpecialPayroll", {"505", date, "E2", "4100", "CLERK", version}); })
                     .isEmpty());
        QVERIFY(!refusalOf([&] { d().call("sp_Save_SpecialPayroll", {"505", date, "E2", "4100", "CLERK", 0}); }).isEmpty());
        QCOMPARE(row("E2").amount(0, 0), dec("4000"));
        d().call("sp_Save_SpecialPayroll", {"505", date, "E2", "4100", "CLERK", version + 1});
        QCOMPARE(row("E2").text(0, 1), QStringLiteral("M"));
        QCOMPARE(row("E2").amount(0, 2), Decimal());
        QCOMPARE(d().call("sp_GetSpecialPayroll_Dates", {"505"}).date(0, 0), date);
        d().call("sp_Delete_SpecialPayroll", {"505", date, "E2", version + 2});
        QVERIFY(row("E2").isEmpty());
    }

    // The sheet's totals are computed by the save in decimal; rows without gross pay are not listed.
    void specialProjectTotals()
    {
        const QDate date(2025, 3, 20);
        db::Values row{"E1", date, "350.00", "1.00", ".50"};
        for (int i = 3; i <= 50; ++i)
            row << "0";
        row << "99" << "100.00" << "700.00" << "0" << "0" << "0" << 0;
        d().call("sp_Save_SpecialProjects", row);
        db::Values empty{"E2", date, "350"};
        for (int i = 1; i <= 56; ++i)
            empty << "0";
        empty << 0;
        d().call("sp_Save_SpecialProjects", empty);

        const Rowset sheet = d().call("sp_GetSpecialProject", {date});
        QCOMPARE(sheet.size(), 1);
        QCOMPARE(sheet.columnCount(), 63); // the last, the row's version
        QCOMPARE(sheet.amount(0, 53), dec("1.5"));
        QCOMPARE(sheet.amount(0, 59), dec("625"));
        QCOMPARE(sheet.amount(0, 60), dec("700"));
        QCOMPARE(sheet.amount(0, 61), dec("-75"));
        // The sheet's default date is the latest special payroll's, not the latest sheet's.
        const QDate special(2031, 1, 15);
        d().execute(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount) VALUES "
                                   "('505', ?, 'E1', 100)"),
                    {special});
        QCOMPARE(d().call("specialProject.defaultDate").date(0, 0), special);
        d().execute(QStringLiteral("DELETE FROM tbpSpecialPayroll WHERE PayrollDate = ?"), {special});

        // A row the sheet could not show (no gross pay) is replaced by a new one of the employee; a
        // listed one is not, and is written only at the version it was loaded at.
        empty[3] = "2";
        d().call("sp_Save_SpecialProjects", empty);
        QCOMPARE(d().call("sp_GetSpecialProject", {date}).size(), 2);
        QVERIFY(!refusalOf([&] { d().call("sp_Save_SpecialProjects", row); }).isEmpty());
        row.last() = sheet.integer(0, 62) + 1;
        QVERIFY(!refusalOf([&] { d().call("sp_Save_SpecialProjects", row); }).isEmpty());
        QVERIFY(!refusalOf([&] { d().call("sp_Delete_SpecialProjects", {"E1", date, sheet.integer(0, 62) + 1}); })
                     .isEmpty());
        row.last() = sheet.integer(0, 62);
        d().call("sp_Save_SpecialProjects", row);
        d().call("sp_Delete_SpecialProjects", {"E1", date, d().call("sp_GetSpecialProject", {date}).integer(1, 62)});
        QCOMPARE(d().call("sp_GetSpecialProject", {date}).size(), 1);
    }

    // The sheet's gross and net pay are amounts the save works out: past an amount they are refused
    // naming the employee and the boxes they come from, and nothing is stored. A day column holds the
    // days of a month, one headed by a date a day, and a row's days together the days of the sheet's
    // half (03/16 to 03/31: 16 days).
    void specialProjectFiguresPastTheirBounds_data()
    {
        QTest::addColumn<QString>("heading"); // of day column 1
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("days1");
        QTest::addColumn<QString>("days2");
        QTest::addColumn<QString>("deductions");
        QTest::addColumn<QString>("refusal"); // "" = saved
        QTest::newRow("gross past an amount")
            << "" << "9,999,999,999.99" << "1" << "1" << "0"
            << "Employee E1: Check Daily Rate, the days and Other Earnings: the Grosspay it gives is too large: "
               "19999999999.98. The most it can hold is 9,999,999,999.99.";
        QTest::newRow("deductions past an amount")
            << "" << "1.00" << "1" << "0" << "9,999,999,999.99"
            << "Employee E1: Check the deductions: the Total Deductions it gives is too large: 39999999999.96. The "
               "most it can hold is 9,999,999,999.99.";
        QTest::newRow("days past a month") << "" << "350" << "9,999,999" << "0" << "0"
                                           << "Days 1 is too large: 9,999,999. A month has at most 31 days.";
        QTest::newRow("a month's days in a column, past the half")
            << "" << "740" << "31" << "12" << "0"
            << "Employee E1: No. of Days is more than the 16 days of the period: 43.00 (03/16/2025 to 03/31/2025).";
        QTest::newRow("the half's days") << "" << "740" << "15" << "1" << "0" << "";
        QTest::newRow("a column headed by a date")
            << "MAR 16 SUN" << "740" << "2" << "0" << "0"
            << "Employee E1: MAR 16 SUN is too large: 2.00. A date has at most 1 day.";
        QTest::newRow("a date's day") << "03/16" << "740" << "1" << "15" << "0" << "";
        QTest::newRow("a heading that names no date") << "WEEK 1" << "740" << "7" << "0" << "0" << "";
    }
    void specialProjectFiguresPastTheirBounds()
    {
        QFETCH(QString, heading);
        QFETCH(QString, rate);
        QFETCH(QString, days1);
        QFETCH(QString, days2);
        QFETCH(QString, deductions);
        QFETCH(QString, refusal);
        d().execute(QStringLiteral("UPDATE tbpSpecialProjectMaintenance SET Description = ? WHERE Code = 1"), {heading});
        const QDate date(2025, 3, 20);
        db::Values row{"E1", date, rate, days1, days2};
        for (int i = 3; i <= 50; ++i)
            row << "0";
        row << "0" << "0" << deductions << deductions << deductions << deductions << 0;
        QCOMPARE(refusalOf([&] { d().call("sp_Save_SpecialProjects", row); }), refusal);
        QCOMPARE(d().call("sp_GetSpecialProject", {date}).size(), refusal.isEmpty() ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(ReceivablesTest)
#include "receivables_dbtest.moc"
