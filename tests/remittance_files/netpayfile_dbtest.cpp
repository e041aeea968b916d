// The net-pay bank file of the regular payroll against a fresh computation of the half: on a demo
// hospital whose half is processed, the file computes again, in a savepoint rolled back, whoever is
// not shown to be as his run left him (what he is computed from, or his lines), and is refused,
// naming the employees, where what it would pay is not what the run processed; each employee is
// computed again as he was run (the clerk's adjustments re-applied or not), and the absorption of
// negative net pays too. Nothing of the computation stays.

#include "core/dates.h"
#include "core/formats.h"
#include "database/procedures/registerall.h"
#include "payroll_run/individualrun.h"
#include "payroll_run/payrollrunengine.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "platform/files/fixedline.h"
#include "remittance_files/clsdiskette.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/demosession.h"
#include "support/noticelog.h"
#include "support/testdatabase.h"

#include <QtTest>

using core::Decimal;
using db::Rowset;

namespace {

const QString kNetPayFile = QStringLiteral("sp_Report_BankRemittance_Disk");

// The notices told since the last look that speak of the net-pay bank file, and forgets them all.
QStringList bankFileNotices()
{
    QStringList out;
    for (const db::Notice &n : std::as_const(told()))
        if (n.text.contains(QStringLiteral("bank file")))
            out << n.text;
    told().clear();
    return out;
}

} // namespace

class NetPayFileTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    db::Db &d() { return m_db->db(); }
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }
    QDate half() const { return *core::parseDateText(gCompanySetup->GetCurrentPayrollDateByPass()); }

    // The regular run of everyone, or the individual run of `empnum`, with the re-apply switch.
    void run(bool reapply, const QString &empnum = QString())
    {
        const RunSettings settings = RunSettings::fromSession(QString(), reapply);
        std::unique_ptr<RunEngine> engine;
        if (empnum.isEmpty()) {
            engine = std::make_unique<PayrollRunEngine>(settings);
        } else {
            const Rowset list = d().call(QStringLiteral("sp_GetProcessEmployees_Individual"), {gUserCode});
            QList<int> rows;
            for (int r = 0; r < list.size(); ++r)
                if (list.text(r, QStringLiteral("EmpNum")) == empnum)
                    rows << r;
            QCOMPARE(rows.size(), 1);
            engine = std::make_unique<IndividualRunEngine>(settings, false, list, rows);
        }
        QVERIFY(engine->load() > 0);
        engine->begin();
        while (engine->step()) {
        }
        engine->finish();
        QVERIFY(engine->stillChanged().isEmpty());
        gCompanySetup->RefreshCompany();
    }

    // The file (of everyone unless told): its lines by employee number (account and amount), or the
    // refusal's text.
    struct File {
        QHash<QString, Decimal> amounts;
        QString refusal;
    };
    File file(const db::Values &args = db::Values(30, QString()))
    {
        File f;
        clsDiskette(d()).putLines({QStringLiteral("earlier")});
        try {
            d().exec(kNetPayFile, args);
        } catch (const db::Refusal &e) {
            f.refusal = e.text();
            return f;
        }
        const Rowset lines = d().query(QStringLiteral("SELECT LineText FROM tbcDiskTemp WHERE WorkKey = ? ORDER BY LineNo"),
                                       {db::workKey()}, {db::col("LineText")});
        const Rowset accounts = d().query(QStringLiteral("SELECT Empnum, BankAccount FROM tbcMaster"), {},
                                          {db::col("Empnum"), db::col("BankAccount")});
        QHash<QString, QString> empnumOf;
        for (int r = 0; r < accounts.size(); ++r)
            empnumOf.insert(files::digitsOf(accounts.text(r, 1)), accounts.text(r, 0));
        for (int r = 0; r < lines.size(); ++r) {
            const QString l = lines.text(r, 0);
            if (l.startsWith(u'D'))
                f.amounts.insert(empnumOf.value(l.mid(1, 16).trimmed()),
                                 Decimal::fromUnits(l.mid(17, 15).toLongLong() * (Decimal::Unit / 100)));
        }
        return f;
    }

    // What a run writes and what keeps a half's state, as text: the check leaves it as it was.
    QString state()
    {
        QStringList out;
        for (const char *sql :
             {"SELECT Empnum, PayrollDate, Code, DepartmentCode, Source, Amount, Adjustment FROM tbpDataMonth",
              "SELECT Empnum, PayrollDate, Code, Adjustment, Active, EncodedBy FROM tbpPayrollAdjustment",
              "SELECT SequenceNum, Empnum, Code, PayrollDate, Amount, Status FROM tbhStorePayment",
              "SELECT Code, DataEntryStatus, DataProcessStatus, AccumulationStatus, DataEntryStatus2, "
              "DataProcessStatus2, AccumulationStatus2 FROM tbcCompanySetup",
              "SELECT CompanyCode, PeriodDate, Empnum FROM tbhPayrollStale", "SELECT COUNT(*) FROM tbhPayInputChange",
              "SELECT PeriodDate, Empnum, Reapplied FROM tbpPayrollReapply", "SELECT COUNT(*) FROM tbcActionLock",
              "SELECT COUNT(*) FROM tbhAuditLog"}) {
            const Rowset r = d().query(QString::fromLatin1(sql));
            QStringList rows;
            for (int i = 0; i < r.size(); ++i) {
                QStringList v;
                for (int c = 0; c < r.columnCount(); ++c)
                    v << r.value(i, c).toString();
                rows << v.join(u'|');
            }
            rows.sort();
            out << QString::fromLatin1(sql) << rows;
        }
        return out.join(u'\n');
    }

    // An employee the file pays, with his name as a refusal gives it.
    QString paidEmployee(const File &f, QString *named = nullptr)
    {
        QStringList paid = f.amounts.keys();
        std::sort(paid.begin(), paid.end());
        if (paid.isEmpty())
            return {};
        const Rowset m = d().query(QStringLiteral("SELECT Lastname, Firstname, MI FROM tbcMaster WHERE Empnum = ?"),
                                   {paid.first()}, {db::col("Lastname"), db::col("Firstname"), db::col("MI")});
        if (named)
            *named = paid.first() + u' '
                     + core::FormatPersonName(1, m.text(0, 1).trimmed(), m.text(0, 2), m.text(0, 0).trimmed());
        return paid.first();
    }

    // A change written with its record of changes dropped: a hole in the marks.
    void unmarkedChange(const QString &sql, const db::Values &values)
    {
        db::Transaction tx(d());
        exec(sql, values);
        exec(QStringLiteral("DELETE FROM tbhPayInputChange"));
        tx.commit();
    }

    // The file written as the report dialog writes it: made, then named, in one transaction.
    File written(const QString &name)
    {
        db::Transaction tx(d());
        const File f = file();
        if (f.refusal.isEmpty())
            d().exec(QStringLiteral("sp_BankFileWritten"), {name});
        tx.commit();
        return f;
    }

    // A change of the employee's pay that the record of changes keeps, as a window's save writes it.
    void payChanged(const QString &empnum)
    {
        db::Transaction tx(d());
        exec(QStringLiteral("UPDATE tbcMaster SET MonthRate = MonthRate + 1000, DayRate = DayRate + 50 WHERE Empnum = ?"),
             {empnum});
        tx.commit();
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        m_db = openDemoSession(30, QDate(2026, 12, 10));
        told().clear();
        db::setNoticeObserver(&collectNotices);
    }
    void cleanup()
    {
        db::setNoticeObserver(nullptr);
        m_db.reset();
        resetSessionState();
    }

    // A pay input changed behind the marks' back (the change written, its record dropped) leaves the
    // half processed and its net pay stale, and so does a processed line of his changed behind them
    // (the run would write it as it was), also where what his run read is no longer kept: the file
    // is refused naming whoever it would pay another amount, writes nothing and leaves the lines, the
    // half's flags, the marks, the locks and the audit trail as they were. Processed again, it pays
    // the new net pay (for a changed line, the one processed first), and the others' as before.
    void netPayFileOfAHalfAFreshComputationChanges_data()
    {
        QTest::addColumn<QStringList>("changes"); // each `?` is his number, %1 the half's date
        QTest::addColumn<bool>("payMoves");
        const QString rate = QStringLiteral("UPDATE tbcMaster SET MonthRate = MonthRate + 1000, DayRate = DayRate + 50 "
                                            "WHERE Empnum = ?");
        QTest::newRow("his month rate") << QStringList{rate} << true;
        QTest::newRow("his tax switched off")
            << QStringList{QStringLiteral("UPDATE tbcMaster SET ComputeTax = 0, ComputeSSS = 0 WHERE Empnum = ?")} << true;
        QTest::newRow("his month rate, what his run read forgotten")
            << QStringList{rate, QStringLiteral("DELETE FROM tbpRunInputDigest WHERE Empnum = ?")} << true;
        QTest::newRow("his processed basic pay raised")
            << QStringList{QStringLiteral("UPDATE tbpDataMonth SET Amount = Amount + 100 WHERE Empnum = ? AND PayrollDate = "
                                          "'%1' AND Code = '001' AND Source = 'R'")}
            << false;
        QTest::newRow("his processed lines taken away")
            << QStringList{QStringLiteral("DELETE FROM tbpDataMonth WHERE Empnum = ? AND PayrollDate = '%1' AND Source = "
                                          "'R'")}
            << false;
    }
    void netPayFileOfAHalfAFreshComputationChanges()
    {
        QFETCH(QStringList, changes);
        QFETCH(bool, payMoves);
        run(false);
        const File processed = file();
        QVERIFY2(processed.refusal.isEmpty(), qPrintable(processed.refusal));
        QString named;
        const QString empnum = paidEmployee(processed, &named);
        QVERIFY(!empnum.isEmpty());

        {
            db::Transaction tx(d());
            for (const QString &change : std::as_const(changes)) {
                const QString sql = change.contains(u"%1") ? change.arg(half().toString(Qt::ISODate)) : change;
                QVERIFY(d().execute(sql, db::Values(sql.count(u'?'), empnum)) > 0);
            }
            exec(QStringLiteral("DELETE FROM tbhPayInputChange"));
            tx.commit();
        }
        QCOMPARE(d().query(QStringLiteral("SELECT COUNT(*) FROM tbhPayrollStale"), {},
                           {db::col("n", db::ColumnType::Integer)})
                     .integer(0, 0),
                 0);
        const QString before = state();
        const File stale = file();
        QVERIFY2(stale.refusal.startsWith(QStringLiteral("The bank file was not written. The net pay of these employees, "
                                                         "computed again from what the program holds now, is not what was "
                                                         "processed. Process the payroll again first (Activities > Process "
                                                         "Payroll):\n")),
                 qPrintable(stale.refusal));
        QVERIFY2(stale.refusal.endsWith(QStringLiteral(":\n") + named), qPrintable(stale.refusal));
        QCOMPARE(state(), before);
        QCOMPARE(d().query(QStringLiteral("SELECT LineText FROM tbcDiskTemp WHERE WorkKey = ?"), {db::workKey()},
                           {db::col("LineText")})
                     .text(0, 0),
                 QStringLiteral("earlier"));

        run(false);
        const File again = file();
        QVERIFY2(again.refusal.isEmpty(), qPrintable(again.refusal));
        QCOMPARE(again.amounts.value(empnum) != processed.amounts.value(empnum), payMoves);
        QHash<QString, Decimal> others = again.amounts;
        others.remove(empnum);
        QHash<QString, Decimal> othersBefore = processed.amounts;
        othersBefore.remove(empnum);
        QCOMPARE(others, othersBefore);
    }

    // A file made only to be shown (Print/View: its ShownOnly argument) leaves its fresh computation
    // to its writing, so a file made costs one: shown, it carries the net pay as processed even where
    // a change behind the marks' back makes it stale; made to be written (without the argument, or
    // told so), it is refused naming him.
    void aFileShownLeavesItsComputationToItsWriting()
    {
        run(false);
        const File processed = file();
        QVERIFY2(processed.refusal.isEmpty(), qPrintable(processed.refusal));
        QString named;
        const QString empnum = paidEmployee(processed, &named);
        unmarkedChange(QStringLiteral("UPDATE tbcMaster SET MonthRate = MonthRate + 1000, DayRate = DayRate + 50 WHERE "
                                      "Empnum = ?"),
                       {empnum});
        {
            db::Transaction tx(d());
            const File shown = file(db::Values(30, QString()) << true);
            QVERIFY2(shown.refusal.isEmpty(), qPrintable(shown.refusal));
            QCOMPARE(shown.amounts, processed.amounts);
            tx.commit();
        }
        const File written = file();
        QVERIFY2(written.refusal.endsWith(QStringLiteral(":\n") + named), qPrintable(written.refusal));
        const File afterAnother = file(db::Values(30, QString()) << false);
        QVERIFY2(afterAnother.refusal.endsWith(QStringLiteral(":\n") + named), qPrintable(afterAnother.refusal));
    }

    // The fresh computation runs everyone the half's run would, and both sides are compared in full:
    // an employee the file leaves out is computed again too. One whose processed earnings (his basic
    // pay among them) were set to nothing behind the marks' back (his net pay now below zero, so the
    // file leaves him out) would be paid by the half computed again: the file is refused naming him,
    // nothing is written and nothing of the computation stays. One whom the half's run itself leaves below zero (his rates nothing, an
    // earning of 100.00 entered; nothing absorbed) is left out by both sides: the file is written
    // without him.
    void netPayFileOfAnEmployeeItDoesNotPay_data()
    {
        QTest::addColumn<bool>("processedBasicChanged");
        QTest::newRow("his processed earnings set to nothing") << true;
        QTest::newRow("left below zero by the run") << false;
    }
    void netPayFileOfAnEmployeeItDoesNotPay()
    {
        QFETCH(bool, processedBasicChanged);
        run(false);
        const File first = file();
        QVERIFY2(first.refusal.isEmpty(), qPrintable(first.refusal));
        QString named;
        const QString empnum = paidEmployee(first, &named);
        if (processedBasicChanged) {
            unmarkedChange(QStringLiteral("UPDATE tbpDataMonth SET Amount = 0 WHERE Empnum = ? AND PayrollDate = ? AND Code IN "
                                          "(SELECT Code FROM tbpBuildPayroll WHERE PayType = 'E')"),
                           {empnum, half()});
        } else {
            const Rowset code = d().query(QStringLiteral("SELECT MIN(Code) FROM tbpBuildPayroll WHERE PayType = 'E' AND Code "
                                                         "NOT IN (SELECT Code FROM tbcPayCodeRole)"),
                                          {}, {db::col("Code")});
            const QString earning = code.text(0, 0);
            QVERIFY(!earning.isEmpty());
            exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '0' WHERE Property = 'VIEWHIERARCHY'"));
            gPayrollSetup->PayrollSetup();
            exec(QStringLiteral("UPDATE tbcMaster SET MonthRate = 0, DayRate = 0, HourRate = 0, MinuteRate = 0, ComputePERA = 0 "
                                "WHERE Empnum = ?"),
                 {empnum});
            d().call(QStringLiteral("sp_SavePayrollData"), {empnum, earning, Decimal::fromUnits(100 * Decimal::Unit), half(),
                                                            QString(), QString(), QStringLiteral("AUTO"), QString()});
            run(false);
            const Rowset kept = d().query(QStringLiteral("SELECT SUM(Amount) FROM tbpDataMonth WHERE Empnum = ? AND Code = ? "
                                                         "AND Source NOT IN ('R', 'A', 'X', 'Y')"),
                                          {empnum, earning}, {db::col("n", db::ColumnType::Numeric)});
            QCOMPARE(kept.amount(0, 0), Decimal::fromUnits(100 * Decimal::Unit));
        }
        const Rowset net = d().query(QStringLiteral("SELECT NetPay FROM vwBankNetPay WHERE Empnum = ?"), {empnum},
                                     {db::col("NetPay", db::ColumnType::Numeric)});
        QCOMPARE(net.size(), 1);
        QVERIFY2(net.amount(0, 0) < Decimal(), qPrintable(net.amount(0, 0).toString(2)));
        const QString before = state();
        const File f = file();
        QCOMPARE(state(), before);
        if (processedBasicChanged) {
            QVERIFY2(f.refusal.startsWith(QStringLiteral("The bank file was not written. The net pay of these employees, "
                                                         "computed again")),
                     qPrintable(f.refusal));
            QVERIFY2(f.refusal.endsWith(QStringLiteral(":\n") + named), qPrintable(f.refusal));
            QCOMPARE(d().query(QStringLiteral("SELECT LineText FROM tbcDiskTemp WHERE WorkKey = ?"), {db::workKey()},
                               {db::col("LineText")})
                         .text(0, 0),
                     QStringLiteral("earlier"));
            return;
        }
        QVERIFY2(f.refusal.isEmpty(), qPrintable(f.refusal));
        QVERIFY(!f.amounts.contains(empnum));
        QVERIFY(!f.amounts.isEmpty());
    }

    // A site that runs one report group at a time ("Process Once" 0): with the regular group run and
    // the others (officers, casuals, part-time) not yet, the file of everyone names those of them the
    // bank would pay as not processed and writes nothing; the file of the regular group is written; once the other
    // groups are run too, the file of everyone is written, paying the employees named then and the
    // regular group as its file did.
    void netPayFileOfASiteThatRunsAGroupAtATime()
    {
        exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '0' WHERE Property = 'PROCESSONCE'"));
        gPayrollSetup->PayrollSetup();
        const auto runGroup = [&](const QString &group) {
            PayrollRunEngine engine(RunSettings::fromSession(group, false));
            QVERIFY(engine.load() > 0);
            engine.begin();
            while (engine.step()) {
            }
            engine.finish();
            gCompanySetup->RefreshCompany();
        };
        runGroup(QStringLiteral("R"));

        const QString before = state();
        const File everyone = file();
        const QString notProcessed = QStringLiteral("The bank file was not written. The payroll of these employees is not "
                                                    "processed: their report group has not been run for this half. Process "
                                                    "it first (Activities > Process Payroll), or make the file for the "
                                                    "report groups processed:\n");
        QVERIFY2(everyone.refusal.startsWith(notProcessed), qPrintable(everyone.refusal));
        QStringList named;
        for (const QString &l : everyone.refusal.mid(notProcessed.size()).split(u'\n'))
            named << l.section(u' ', 0, 0);
        QCOMPARE(state(), before);

        db::Values regularOnly(30, QString());
        regularOnly[13] = QStringLiteral("R");
        const File regular = file(regularOnly);
        QVERIFY2(regular.refusal.isEmpty(), qPrintable(regular.refusal));
        QVERIFY(!regular.amounts.isEmpty());

        const Rowset groups = d().query(QStringLiteral("SELECT DISTINCT ReportGroupCode FROM tbcMaster WHERE ReportGroupCode "
                                                       "<> 'R'"),
                                        {}, {db::col("Code")});
        QVERIFY(!groups.isEmpty());
        for (int r = 0; r < groups.size(); ++r)
            runGroup(groups.text(r, 0));
        const File all = file();
        QVERIFY2(all.refusal.isEmpty(), qPrintable(all.refusal));
        QStringList others;
        for (auto it = all.amounts.cbegin(); it != all.amounts.cend(); ++it) {
            if (regular.amounts.contains(it.key()))
                QCOMPARE(it.value(), regular.amounts.value(it.key()));
            else
                others << it.key();
        }
        others.sort();
        QVERIFY(!others.isEmpty());
        QCOMPARE(named, others);
    }

    // A half already accumulated is not computed again: its lines are posted into the year (a run of
    // it would first take it back), and a change the marks missed since does not refuse its file.
    void netPayFileOfAnAccumulatedHalf()
    {
        run(false);
        const File processed = file();
        QVERIFY2(processed.refusal.isEmpty(), qPrintable(processed.refusal));
        const QString empnum = paidEmployee(processed);
        {
            const db::Values args{core::formatDate(half()), QStringLiteral("TRUE"), QStringLiteral("0"), QString()};
            db::Transaction tx(d());
            d().call(QStringLiteral("sp_Accumulation"), args);
            d().call(QStringLiteral("sp_Accumulation_Part3"), args);
            tx.commit();
        }
        gCompanySetup->RefreshCompany();
        unmarkedChange(QStringLiteral("UPDATE tbcMaster SET ComputeTax = 0, ComputeSSS = 0 WHERE Empnum = ?"), {empnum});
        const File f = file();
        QVERIFY2(f.refusal.isEmpty(), qPrintable(f.refusal));
        QCOMPARE(f.amounts, processed.amounts);
    }

    // A computation that stops (the withholding tax's pay code no longer has its role, changed behind
    // the marks' back) refuses the file with its own text: nothing is written and nothing of it
    // stays; once the role is given back the file pays as before.
    void netPayFileWhoseComputationStops()
    {
        run(false);
        const File processed = file();
        QVERIFY2(processed.refusal.isEmpty(), qPrintable(processed.refusal));
        unmarkedChange(QStringLiteral("UPDATE tbcPayCodeRole SET Role = 'WTAX_OFF' WHERE Role = ?"), {QStringLiteral("WTAX")});
        const QString before = state();
        clsDiskette(d()).putLines({QStringLiteral("earlier")});
        try {
            d().exec(kNetPayFile, db::Values(30, QString()));
            QFAIL("not refused");
        } catch (const std::exception &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("no pay code has the role WTAX")), e.what());
        }
        QCOMPARE(state(), before);
        QCOMPARE(d().query(QStringLiteral("SELECT LineText FROM tbcDiskTemp WHERE WorkKey = ?"), {db::workKey()},
                           {db::col("LineText")})
                     .text(0, 0),
                 QStringLiteral("earlier"));
        unmarkedChange(QStringLiteral("UPDATE tbcPayCodeRole SET Role = 'WTAX' WHERE Role = ?"), {QStringLiteral("WTAX_OFF")});
        const File again = file();
        QVERIFY2(again.refusal.isEmpty(), qPrintable(again.refusal));
        QCOMPARE(again.amounts, processed.amounts);
    }

    // The adjustment window's save of a processed line: the signed change recorded, the line's new
    // amount set in the processed data (the half stays processed).
    void adjustProcessedLine(const QString &empnum, const QString &code, const Decimal &change)
    {
        const Rowset line = d().query(QStringLiteral("SELECT Amount, DepartmentCode, SectionCode FROM tbpDataMonth WHERE "
                                                     "Empnum = ? AND PayrollDate = ? AND Code = ? AND Active = 1"),
                                      {empnum, half(), code},
                                      {db::col("Amount", db::ColumnType::Numeric), db::col("DepartmentCode"),
                                       db::col("SectionCode")});
        QCOMPARE(line.size(), 1);
        db::Transaction tx(d());
        d().call(QStringLiteral("sp_SaveAdjustment"), {empnum, code, change, half(), QStringLiteral("1")});
        d().call(QStringLiteral("sp_SavePayrollData"),
                 {empnum, code, line.amount(0, 0) + change, half(), line.text(0, 1), line.text(0, 2)});
        tx.commit();
    }

    // Each employee is computed again as he was last run: his clerk's adjustment re-applied by a
    // ticked run, left off by an unticked one (the regular run's or his individual run's); the file
    // is written and pays what the run left. An adjustment saved in the processed half after his run
    // keeps the half processed: on his withholding tax (nothing is derived from it) the file pays it;
    // on his basic pay, which his contributions and tax are computed from, the half computed again
    // pays another net pay, and the file is refused until the payroll is processed again.
    void netPayFileOfAnEmployeeRunAsHeWasRun_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("refused");
        QTest::newRow("re-applied by the run") << QStringLiteral("regular, ticked") << QString();
        QTest::newRow("left off by an unticked run") << QStringLiteral("regular, unticked") << QString();
        QTest::newRow("left off by his unticked individual run") << QStringLiteral("individual, unticked") << QString();
        QTest::newRow("his tax adjusted after the run") << QStringLiteral("tax after") << QString();
        QTest::newRow("his basic pay adjusted after the run")
            << QStringLiteral("basic after") << QStringLiteral("The bank file was not written. The net pay of these employees");
    }
    void netPayFileOfAnEmployeeRunAsHeWasRun()
    {
        QFETCH(QString, how);
        QFETCH(QString, refused);
        run(false);
        const File processed = file();
        QVERIFY2(processed.refusal.isEmpty(), qPrintable(processed.refusal));
        const QString empnum = paidEmployee(processed);
        QVERIFY(!empnum.isEmpty());
        const Decimal change = Decimal::fromUnits(-50 * Decimal::Unit);
        const QString tax = d().query(QStringLiteral("SELECT MIN(Code) FROM tbcPayCodeRole WHERE Role = 'WTAX'"), {},
                                      {db::col("Code")})
                                .text(0, 0);
        adjustProcessedLine(empnum, how == u"tax after" ? tax : QStringLiteral("001"), change);
        if (how == u"regular, ticked")
            run(true);
        else if (how == u"regular, unticked")
            run(false);
        else if (how == u"individual, unticked")
            run(false, empnum);
        const File f = file();
        if (!refused.isEmpty()) {
            QVERIFY2(f.refusal.startsWith(refused), qPrintable(f.refusal));
            QVERIFY2(f.refusal.contains(u'\n' + empnum + u' '), qPrintable(f.refusal));
            run(true);
            const File again = file();
            QVERIFY2(again.refusal.isEmpty(), qPrintable(again.refusal));
            return;
        }
        QVERIFY2(f.refusal.isEmpty(), qPrintable(f.refusal));
        if (how.endsWith(u"unticked"))
            QCOMPARE(f.amounts.value(empnum), processed.amounts.value(empnum));
        else if (how == u"tax after")
            QCOMPARE(f.amounts.value(empnum), processed.amounts.value(empnum) - change);
        else
            QVERIFY(f.amounts.value(empnum) < processed.amounts.value(empnum));
    }

    // Where the site absorbs negative net pays, the fresh computation absorbs them too: the file of a
    // half whose deduction the hierarchy reduced to the minimum net pay is written as processed.
    void netPayFileOfAnAbsorbedNegativeNetPay()
    {
        run(false);
        const File processed = file();
        QVERIFY2(processed.refusal.isEmpty(), qPrintable(processed.refusal));
        const QString empnum = paidEmployee(processed);
        const Rowset code = d().query(QStringLiteral("SELECT MIN(Code) FROM tbpBuildPayroll WHERE PayType = 'D' AND Code "
                                                     "NOT IN (SELECT Code FROM tbcPayCodeRole)"),
                                      {}, {db::col("Code")});
        const QString deduction = code.text(0, 0);
        QVERIFY(!deduction.isEmpty());
        exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'VIEWHIERARCHY'"));
        exec(QStringLiteral("DELETE FROM tbpNegativeNetpayHierarchy"));
        d().call(QStringLiteral("sp_Payroll_SaveNegativeNetpayHierarchy"), {deduction, 1});
        exec(QStringLiteral("UPDATE tbpBuildPayroll SET Minimum = 500 WHERE Code = '401'"));
        d().call(QStringLiteral("sp_SavePayrollData"),
                 {empnum, deduction, processed.amounts.value(empnum) + Decimal::fromUnits(1000 * Decimal::Unit),
                  half(), QString(), QString(), QStringLiteral("AUTO"), QString()});
        gPayrollSetup->PayrollSetup();
        run(false);
        const File f = file();
        QVERIFY2(f.refusal.isEmpty(), qPrintable(f.refusal));
        QCOMPARE(f.amounts.value(empnum), Decimal::fromUnits(500 * Decimal::Unit));
    }

    // The file written for a half is remembered by its name, with what it pays each employee. A save
    // that changes the pay of an employee it pays, on the processed half, says that the file already
    // written pays the old figures and names it; the run that processes the half again says so too,
    // with his figure in the file and now. A change of one the file does not pay says nothing of the
    // file, nor does a run after the file was written again under its name.
    void aFileWrittenBeforeTheHalfIsProcessedAgain()
    {
        // The last employee the file would pay is paid in cash: the file leaves him out.
        run(false);
        const File before = file();
        QStringList paid = before.amounts.keys();
        std::sort(paid.begin(), paid.end());
        QVERIFY(paid.size() >= 2);
        const QString cash = paid.takeLast();
        exec(QStringLiteral("UPDATE tbcMaster SET IsCash = 1 WHERE Empnum = ?"), {cash});
        run(false);
        const QString name = QStringLiteral("D:\\BANK\\ATM1231.TXT");
        const File inFile = written(name);
        QVERIFY2(inFile.refusal.isEmpty(), qPrintable(inFile.refusal));
        QVERIFY(!inFile.amounts.contains(cash));
        const QString empnum = paid.first();
        QVERIFY(inFile.amounts.contains(empnum));
        told().clear();

        payChanged(cash);
        QCOMPARE(bankFileNotices(), QStringList());
        run(false);
        QCOMPARE(bankFileNotices(), QStringList());

        payChanged(empnum);
        const QStringList saved = bankFileNotices();
        QCOMPARE(saved.size(), 1);
        QVERIFY2(saved.first().startsWith(QStringLiteral("WARNING! The net-pay bank file of %1 was already written: %2 (by ")
                                              .arg(core::formatLongDate(half()), name))
                     && saved.first().contains(QStringLiteral("It pays the old figures of employee # %1.").arg(empnum)),
                 qPrintable(saved.first()));

        run(false);
        const File now = file();
        QVERIFY2(now.refusal.isEmpty(), qPrintable(now.refusal));
        QVERIFY(now.amounts.value(empnum) != inFile.amounts.value(empnum));
        const QStringList processed = bankFileNotices();
        QCOMPARE(processed.size(), 1);
        QVERIFY2(processed.first().startsWith(QStringLiteral("WARNING! The net-pay bank file of %1 already written pays "
                                                             "the old figures: %2 (by ")
                                                  .arg(core::formatLongDate(half()), name))
                     && processed.first().contains(QStringLiteral("# %1: %2 in the file, %3 now")
                                                       .arg(empnum, inFile.amounts.value(empnum).toString(2, true),
                                                            now.amounts.value(empnum).toString(2, true))),
                 qPrintable(processed.first()));

        // Written again under its name: it pays what the half holds.
        QVERIFY(written(name).refusal.isEmpty());
        run(false);
        QCOMPARE(bankFileNotices(), QStringList());
    }
};

QTEST_MAIN(NetPayFileTest)
#include "netpayfile_dbtest.moc"
