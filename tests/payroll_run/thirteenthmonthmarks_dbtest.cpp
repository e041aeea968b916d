// The 13th month computed apart from the run follows the run, whatever the order of the clerk's
// steps, on the demo hospital's December 15. Processed before its half is run, it counts the half as
// it counts the halves to come; the run then marks it for those whose half paid otherwise than
// projected, and no one else, and names its bank file already written with the figure in the file
// and the figure now. Processed after the run, it is marked by a change of what it reads: every
// input of the run's list (runinputs.h) is changed in its turn, the half run again and the 13th
// month computed again. An input that prices deductions and tax alone moves no 13th month and marks
// none; whatever moves a 13th month marked it.

#include "core/decimal.h"
#include "database/procedures/payinputs.h"
#include "database/procedures/registerall.h"
#include "database/schema/runinputs.h"
#include "payroll_run/clsprocessemployee.h"
#include "payroll_run/payrollrunengine.h"
#include "platform/db/calls.h"
#include "platform/db/db.h"
#include "session/clscompanysetup.h"
#include "session/periodsteps.h"
#include "support/demosession.h"
#include "support/noticelog.h"
#include "support/runinputrows.h"

#include <QtTest>

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Rowset;

namespace {

const QDate kMade(2026, 12, 10);
const QDate kMarksHalf(2026, 12, 15);
const QString kHalfText = QStringLiteral("12/15/2026");

} // namespace

class ThirteenthMonthMarksTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    db::Db &d() { return m_db->db(); }
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }
    QString text(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("t")});
        return r.isEmpty() ? QString() : r.text(0, 0);
    }

    // Each employee's 13th month of the half as stored (what it pays, its basis and its taxable
    // part), with the taxable parts it gave his other special payrolls not yet posted.
    QMap<QString, QString> thirteenth()
    {
        const Rowset r = d().query(QStringLiteral("SELECT s.Empnum, CASE WHEN s.PayrollDate = ? AND s.Source = 'C' AND s.Code IN "
                                                  "(SELECT Code FROM tbcPayCodeRole WHERE Role = 'THIRTEENTH') THEN 1 ELSE 0 "
                                                  "END, s.Amount, s.BasisAmount, s.TaxableAmount FROM tbpSpecialPayroll s WHERE "
                                                  "s.PostedPeriodDate IS NULL AND s.PayrollDate BETWEEN ? AND ? ORDER BY 1, 2 DESC, 5"),
                                   {kMarksHalf, QDate(2026, 1, 1), QDate(2026, 12, 31)},
                                   {col("Empnum"), col("Own", ColumnType::Integer), col("Amount", ColumnType::Numeric),
                                    col("Basis", ColumnType::Numeric), col("Taxable", ColumnType::Numeric)});
        QMap<QString, QString> figures;
        for (int i = 0; i < r.size(); ++i) {
            QString &figure = figures[r.text(i, 0)];
            if (r.integer(i, 1) == 1)
                figure = QStringList{r.amount(i, 2).toString(2), r.amount(i, 3).toString(2), r.amount(i, 4).toString(2),
                                     figure}
                             .join(u' ');
            else
                figure += QStringLiteral(" +") + r.amount(i, 4).toString(2);
        }
        return figures;
    }

    // The employees whose 13th month is marked out of date.
    QStringList marked()
    {
        const Rowset r = d().query(QStringLiteral("SELECT Empnum FROM tbhComputedPayStale WHERE Role = 'THIRTEENTH' ORDER BY "
                                                  "Empnum"),
                                   {}, {col("Empnum")});
        QStringList empnums;
        for (int i = 0; i < r.size(); ++i)
            empnums << r.text(i, 0);
        return empnums;
    }

    // The 13th month processed again now, in a transaction rolled back.
    QMap<QString, QString> thirteenthComputedAgain()
    {
        db::Transaction tx(d());
        d().call(QStringLiteral("sp_Process13thMonth"), {kHalfText});
        const QMap<QString, QString> figures = thirteenth();
        tx.rollback();
        return figures;
    }

    static QStringList differing(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
    {
        QSet<QString> empnums(before.keyBegin(), before.keyEnd());
        empnums.unite(QSet<QString>(after.keyBegin(), after.keyEnd()));
        QStringList out;
        for (const QString &empnum : std::as_const(empnums))
            if (before.value(empnum) != after.value(empnum))
                out << empnum;
        out.sort();
        return out;
    }

    // The 13th month's bank file of the half, as the report dialog writes it: what it pays each is
    // kept under its name.
    void writeTheBankFile()
    {
        db::Transaction tx(d());
        db::Values args(30, QString());
        args[14] = kHalfText;
        args[15] = kHalfText;
        d().call(QStringLiteral("sp_Report_BankRemittanceBonus_Disk"), args);
        d().call(QStringLiteral("sp_BankFileWritten"), {QStringLiteral("BONUS1215.TXT")});
        tx.commit();
    }

    // The half run again for everyone, as the run makes it, in the caller's transaction.
    void runTheHalfAgain()
    {
        const RunSettings s = RunSettings::fromSession(QString(), false);
        const clsProcessCollection list = clsProcessCollection::fromList(
            d().call(QStringLiteral("sp_GetProcessEmployees"), {QString(), QString()}));
        d().call(QStringLiteral("sp_ProcessPayrollData_Initialize"), {kHalfText, QString(), QString(), QStringLiteral("0")});
        for (int i = 0; i < list.Count(); ++i)
            d().call(QStringLiteral("sp_ProcessPayrollData"), processArguments(list.Item(i), s));
        d().call(QStringLiteral("sp_ProcessPayrollData_Finalize"), {QStringLiteral("F"), kHalfText});
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        db::setNoticeObserver(&collectNotices);
    }
    void cleanupTestCase() { db::setNoticeObserver(nullptr); }
    void cleanup()
    {
        m_db.reset();
        told().clear();
    }

    // The clerk's order of the issue: the 13th month and its bank file first, then the half's run. One
    // monthly-paid employee loses a day of the half; his 13th month moves with his half's pay. The
    // monthly-paid whose half pays what was projected keep theirs: before the run it counted the
    // half at their rate, as it counts December 31.
    void processedBeforeItsHalfIsRun()
    {
        m_db = openDemoSession(12, kMade);
        const QString absent = text(QStringLiteral("SELECT MIN(m.Empnum) FROM tbcMaster m WHERE m.SalarySchemeCode = 'M' AND "
                                                   "m.Compute13thMonth = 1 AND m.IsCash = 0 AND m.BankAccount <> '' AND "
                                                   "m.EmployeeStatusCode = '1' AND m.ReportGroupCode = 'R' AND NOT EXISTS "
                                                   "(SELECT 1 FROM tbpAttendance_Buffer a WHERE a.Empnum = m.Empnum AND "
                                                   "a.PayrollDate = ?)"),
                                    {kMarksHalf});
        QVERIFY(!absent.isEmpty());
        exec(QStringLiteral("INSERT INTO tbpAttendance_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, Source, WOPDays, "
                            "WOPHours, WOPMinutes, BasicAmount, AllowanceAmount) VALUES (?, ?, ?, 'E', 1, 0, 0, 0, 0)"),
             {absent, kMarksHalf, kMarksHalf});

        ProcessThirteenthMonthPay(true);
        const QMap<QString, QString> before = thirteenth();
        QVERIFY(before.contains(absent));
        writeTheBankFile();
        QVERIFY(marked().isEmpty());
        told().clear();

        QVERIFY(processOpenHalf() > 0);
        const QMap<QString, QString> now = thirteenthComputedAgain();
        const QStringList moved = differing(before, now);
        QVERIFY(moved.contains(absent));
        QCOMPARE(marked(), moved);
        // A monthly-paid employee whose half's basic is half his month keeps his 13th month.
        const Rowset asProjected = d().query(
            QStringLiteral("SELECT m.Empnum FROM tbcMaster m WHERE m.SalarySchemeCode = 'M' AND m.MonthRate = 2 * (SELECT "
                           "SUM(CASE WHEN b.PayType = 'D' THEN -x.Amount ELSE x.Amount END) FROM tbpDataMonth x JOIN "
                           "tbpBuildPayroll b ON b.Code = x.Code AND b.In13thMonth = '1' WHERE x.Empnum = m.Empnum AND "
                           "x.PeriodDate = ? AND x.Active = 1) ORDER BY m.Empnum"),
            {kMarksHalf}, {col("Empnum")});
        QVERIFY(!asProjected.isEmpty());
        for (int i = 0; i < asProjected.size(); ++i)
            QVERIFY2(!moved.contains(asProjected.text(i, 0)), qPrintable(asProjected.text(i, 0)));

        // The run said so, naming the file with what it pays him and what the 13th month pays now.
        const QString paidBefore = before.value(absent).section(u' ', 0, 0);
        const QString paidNow = now.value(absent).section(u' ', 0, 0);
        const auto format = [](const QString &amount) { return Decimal::parse(amount)->toString(2, true); };
        const QString named = QStringLiteral("# %1: %2 in the file, %3 now").arg(absent, format(paidBefore), format(paidNow));
        const bool fileNamed = std::any_of(told().cbegin(), told().cend(), [&](const db::Notice &n) {
            return n.text.startsWith(QStringLiteral("WARNING! The 13th month pay bank file of December 15, 2026 already written "
                                                    "pays the old figures: BONUS1215.TXT"))
                   && n.text.contains(named);
        });
        const bool markSaid = std::any_of(told().cbegin(), told().cend(), [&](const db::Notice &n) {
            return n.text.startsWith(QStringLiteral("WARNING! The 13th month pay of December 15, 2026 had already been computed. "
                                                    "The payroll processed now moves it for"));
        });
        QStringList texts;
        for (const db::Notice &n : std::as_const(told()))
            texts << n.text;
        QVERIFY2(fileNamed && markSaid, qPrintable(texts.join(QStringLiteral("\n"))));

        // Processed again, it pays what it computes now, and the marks go; the processing names the
        // file written before, which still pays the old figure.
        const auto filesNamed = [] {
            QStringList notices;
            for (const db::Notice &n : std::as_const(told()))
                if (n.text.startsWith(QStringLiteral("WARNING! The 13th month pay bank file of December 15, 2026 already "
                                                     "written pays the old figures:")))
                    notices << n.text;
            return notices;
        };
        told().clear();
        ProcessThirteenthMonthPay(true);
        QCOMPARE(thirteenth(), now);
        QVERIFY(marked().isEmpty());
        const QStringList namedAfterProcessing = filesNamed();
        QCOMPARE(namedAfterProcessing.size(), 1);
        QVERIFY2(namedAfterProcessing.first().contains(QStringLiteral("BONUS1215.TXT")) && namedAfterProcessing.first().contains(named)
                     && namedAfterProcessing.first().endsWith(QStringLiteral("Write its bank file again and give the bank the "
                                                                              "new one.")),
                 qPrintable(namedAfterProcessing.first()));

        // Its file written again pays what the 13th month pays: processed again, there is no file to name.
        writeTheBankFile();
        told().clear();
        ProcessThirteenthMonthPay(true);
        QCOMPARE(thirteenth(), now);
        QVERIFY2(filesNamed().isEmpty(), qPrintable(filesNamed().join(QStringLiteral("\n"))));
    }

    // Every input of the run's list, its columns that price deductions and tax alone apart from the
    // others, changed for the first employee the half's run processed (or for the company, or the
    // whole site) after the half and its 13th month were processed: whatever moves a 13th month, once
    // the half is run again and the 13th month computed again, marked it at the change, and the run
    // leaves marked those whose 13th month it moves; the deductions and tax alone move none and mark
    // none.
    void everyInputOfTheRunMarksWhatItMoves()
    {
        m_db = openDemoSession(12, kMade);
        QVERIFY(processOpenHalf() > 0);
        addMissingRunInputRows(d(), kMarksHalf);
        QVERIFY(processOpenHalf() > 0);
        ProcessThirteenthMonthPay(true);
        const QMap<QString, QString> stored = thirteenth();
        QVERIFY(!stored.isEmpty());
        QVERIFY(marked().isEmpty());

        QStringList failures;
        for (const database::RunInput &input : database::runInputs()) {
            const QString key = runInputRowRead(d(), input, kMarksHalf).first;
            // The annual figures as adjusted are read in the year's last half alone.
            if (key.isEmpty() && input.date == u"@yearEnd")
                continue;
            if (key.isEmpty()) {
                failures << QStringLiteral("%1: no row of the half in the demo").arg(input.table);
                continue;
            }
            const QStringList earnings = input.earningsWatched();
            for (const bool alone : {true, false}) {
                const QStringList columns = alone ? input.deductionsAlone : earnings;
                if (columns.isEmpty())
                    continue;
                QString named = input.table + (alone ? QStringLiteral(" (deductions and tax alone)") : QString());
                db::Transaction tx(d());
                // A writer of a table the run writes itself records what it changes.
                const auto record = [&](int sign) {
                    if (!input.byWriters)
                        return;
                    static const db::Signature signature{QStringLiteral("a writer"), {}, {}, QStringLiteral("period")};
                    const QVariantList none;
                    db::ProcedureContext c{d(), signature, none, d().context()};
                    database::period::recordPayInputRows(c, input.table,
                                                         d().isPostgres() ? QStringLiteral("r.ctid = CAST(? AS tid)")
                                                                          : QStringLiteral("r.rowid = CAST(? AS INTEGER)"),
                                                         {key}, sign);
                };
                QString rowKey = key;
                QStringList unwritten;
                QStringList writes;
                for (const QString &column : columns) {
                    const QString write = admittedRunInputWrite(d(), input.table, column, rowKey);
                    if (write.isEmpty()) {
                        unwritten << column;
                        continue;
                    }
                    record(-1);
                    writes << write.section(QStringLiteral(" WHERE "), 0, 0);
                    if (write.startsWith(QLatin1String("DELETE"))) {
                        d().execute(write, {rowKey});
                        break;
                    }
                    // The server gives the row written a new place.
                    const Rowset at = d().query(write + (d().isPostgres() ? QStringLiteral(" RETURNING CAST(ctid AS TEXT)")
                                                                          : QStringLiteral(" RETURNING CAST(rowid AS TEXT)")),
                                                {rowKey}, {col("Key")});
                    rowKey = at.text(0, 0);
                    record(1);
                }
                if (unwritten.size() == columns.size()) {
                    failures << named + QStringLiteral(": no other value admitted");
                    tx.rollback();
                    continue;
                }
                if (qEnvironmentVariableIsSet("DEBUG_WRITES"))
                    named += QStringLiteral(" [") + writes.join(QStringLiteral("; ")) + u']';
                // The save's commit check, as its commit runs it.
                QList<db::Notice> notices;
                database::period::settlePayInputChanges(d(), true, notices);
                const QStringList markedAtTheChange = marked();
                // A change the run cannot price (a pay code's role taken away) leaves the half as it was.
                bool ran = true;
                try {
                    db::Transaction run(d());
                    runTheHalfAgain();
                    run.commit();
                } catch (const db::DbError &) {
                    ran = false;
                }
                database::period::settlePayInputChanges(d(), true, notices);
                const QStringList markedAfterTheRun = marked();
                // What processing it again writes otherwise than it holds (the rows a change wrote
                // itself aside). A change of its settings or of a table it needs may stop it: it then
                // pays no one.
                const QMap<QString, QString> held = thirteenth();
                QMap<QString, QString> after;
                try {
                    d().call(QStringLiteral("sp_Process13thMonth"), {kHalfText});
                    after = thirteenth();
                } catch (const db::DbError &) {
                }
                const QStringList moved = differing(held, after);
                tx.rollback();
                gCompanySetup->RefreshCompany();

                if (alone && !(moved.isEmpty() && markedAtTheChange.isEmpty()))
                    failures << named + QStringLiteral(": moved %1, marked %2")
                                            .arg(moved.join(u','), markedAtTheChange.join(u','));
                QStringList escaped;
                for (const QString &empnum : moved)
                    if (!markedAtTheChange.contains(empnum))
                        escaped << empnum;
                if (!escaped.isEmpty())
                    failures << named + QStringLiteral(": moved unmarked for ") + escaped.join(u',');
                if (ran && markedAfterTheRun != moved)
                    failures << named + QStringLiteral(": after the run marked %1, moved %2")
                                            .arg(markedAfterTheRun.join(u','), moved.join(u','));
            }
        }
        for (const QString &failure : std::as_const(failures))
            qInfo().noquote() << failure;
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(ThirteenthMonthMarksTest)
#include "thirteenthmonthmarks_dbtest.moc"
