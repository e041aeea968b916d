// The accumulation refuses an employee whose pay was computed from inputs that changed since his run,
// with or without a mark of the change: every input of the run's list, column by column, changed for
// one employee (or for the company or the whole site) in a transaction that no mark followed, and the
// accumulation that comes next in it refuses naming him and accumulates nothing. The cases are the
// run's own list (runinputs.h): an input added to it later is changed here too, and a table of it
// that the demo holds no row of for the half fails until the fixture below gives it one.

#include "database/procedures/registerall.h"
#include "database/schema/runinputs.h"
#include "payroll_run/payrollhalf.h"
#include "platform/db/calls.h"
#include "platform/db/db.h"
#include "session/clscompanysetup.h"
#include "session/periodsteps.h"
#include "support/demosession.h"

#include <QtTest>

namespace {

using database::RunInput;

// The demo's year's last half: December 15 accumulated, December 31 entered.
const QDate kHalf(2026, 12, 31);

} // namespace

class RunInputDigestTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_database;

    db::Db &d() { return m_database->db(); }
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }
    qint64 integer(const QString &sql, const db::Values &values = {})
    {
        return d().query(sql, values, {db::col("n", db::ColumnType::Integer)}).integer(0, 0);
    }
    QString text(const QString &sql, const db::Values &values = {})
    {
        const db::Rowset r = d().query(sql, values, {db::col("t")});
        return r.isEmpty() ? QString() : r.text(0, 0);
    }

    // The arguments of Accumulate Data for the open half.
    db::Values accumulationArguments()
    {
        const clsCompanySetup &p = *gCompanySetup;
        return {p.GetCurrentPayrollDateByPass(), p.firstHalfActive() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                p.ProcessBonus, p.BonusSecondDate};
    }

    // The refusal of the accumulation in the open transaction ('' when it accumulates).
    QString accumulationRefusal()
    {
        try {
            db::calls().exec(QStringLiteral("sp_Accumulation"), accumulationArguments());
        } catch (const db::Refusal &refusal) {
            return refusal.text();
        }
        return {};
    }

    // What the demo's year's last half holds none of, for the first employee its first half paid:
    // one row of each input the run reads of the half. Its company computes its tax by the
    // projected-tax algorithm, so that the run reads the projected tax too.
    void addMissingRows()
    {
        const QString e = text(QStringLiteral("SELECT MIN(Empnum) FROM tbpRunInputDigest"));
        QVERIFY(!e.isEmpty());
        const db::Values half{e, kHalf, kHalf};
        exec(QStringLiteral("INSERT INTO tbpOvertime_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, Source, Code, "
                            "WPHours, WPMinutes, Amount) VALUES (?, ?, ?, 'E', '008', 2, 0, 0)"),
             half);
        exec(QStringLiteral("INSERT INTO tbpNightDiff_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, Source, Code, "
                            "WPHours, WPMinutes, Amount) VALUES (?, ?, ?, 'E', '005', 3, 0, 0)"),
             half);
        exec(QStringLiteral("INSERT INTO tbpAttendance_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, Source, WOPDays, "
                            "WOPHours, WOPMinutes, BasicAmount, AllowanceAmount) VALUES (?, ?, ?, 'E', 0, 1, 0, 0, 0)"),
             half);
        // Longevity pay of the half's days, not of its own date (which the longevity run would make).
        exec(QStringLiteral("INSERT INTO tbpLongevityPay (PayrollDate, Empnum, Amount) VALUES (?, ?, 100)"),
             {QDate(2026, 12, 20), e});
        exec(QStringLiteral("INSERT INTO tbhSalaryDeduction (EmpNum, HospNum, IDNum, RefNum, AccountNum, PayrollDate, "
                            "AmountToDeduct) VALUES (?, 'H1', 'I1', 'R1', 'A1', ?, 100)"),
             {e, kHalf});
        exec(QStringLiteral("INSERT INTO tbpSalaryDeductionPost (Empnum, HospNum, IDNum, PatientName, Receivable, PayrollDate, "
                            "Amount, AccountNum, Status, ItemId) VALUES (?, 'H1', 'I1', 'PATIENT', 900, ?, 300, 'A1', 1, 'X1')"),
             {e, kHalf});
        exec(QStringLiteral("INSERT INTO tbcHoldSalary (Empnum, PayrollDate, Status) VALUES (?, ?, 'H')"), {e, kHalf});
        for (const char *table : {"tbpDataYear_Cash", "tbpDataMonth_Cash"}) {
            const QDate date = QLatin1String(table) == u"tbpDataYear_Cash" ? QDate(2026, 11, 30) : kHalf;
            exec(QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, PeriodDate, Code, Amount, Active, Half, Source) VALUES "
                                "(?, ?, ?, '001', 500, 1, 'S', 'M')")
                     .arg(QLatin1String(table)),
                 {e, date, date});
        }
        // A manual line of the half, which the run carries.
        exec(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, Amount, Active, Half, Source) "
                            "VALUES (?, ?, ?, '019', 750, 1, 'S', 'M')"),
             half);
        exec(QStringLiteral("INSERT INTO tbpAnnualTax (Empnum, TaxYear, Kind, TaxableIncome, TaxJanNov) VALUES (?, 2026, 3, "
                            "1000, 100)"),
             {e});
        exec(QStringLiteral("UPDATE tbcCompanySetup SET IsProjectedTax = 1"));
        exec(QStringLiteral("INSERT INTO tbpProjectedTax (Payrolldate, Empnum, Half, TaxPerPeriod) VALUES (?, ?, 'S', 250)"),
             {kHalf, e});
    }

    // A row of `input` that the half's run read, as its key (SQLite's rowid, the server's ctid) and
    // its owner; the rows of an employee those of one the run processed.
    std::pair<QString, QString> rowRead(const RunInput &input)
    {
        const bool sqlite = !d().isPostgres();
        const auto ofRow = [](const QString &expression) {
            return expression.contains(QLatin1String("%1")) ? expression.arg(QStringLiteral("t")) : expression;
        };
        QStringList where{QStringLiteral("1 = 1")};
        db::Values values;
        if (!input.filter.isEmpty())
            where << ofRow(input.filter);
        if (!input.runRows.isEmpty())
            where << ofRow(input.runRows);
        if (!input.output.isEmpty())
            where << QStringLiteral("NOT (%1)").arg(ofRow(input.output));
        if (!input.units.isEmpty()) {
            QStringList none;
            for (const QString &column : input.units)
                none << QStringLiteral("COALESCE(t.%1, 0) = 0").arg(column);
            where << QStringLiteral("NOT (%1)").arg(none.join(QStringLiteral(" AND ")));
        }
        if (!input.keyColumn.isEmpty()) {
            where << QStringLiteral("UPPER(t.%1) IN (%2)")
                         .arg(input.keyColumn, QStringList(input.runKeys.size(), QStringLiteral("?")).join(u", "));
            for (const QString &key : input.runKeys)
                values << key.toUpper();
        }
        const QString owner = ofRow(input.owner);
        if (input.scope == 'C') {
            where << QStringLiteral("%1 = (SELECT MIN(Code) FROM tbcCompanySetup)").arg(owner);
        } else if (!input.companyWide()) {
            where << QStringLiteral("%1 IN (SELECT Empnum FROM tbpRunInputDigest WHERE PeriodDate = ?)").arg(owner);
            values << kHalf;
        }
        const QString date = input.date == u"@yearEnd" ? (sqlite ? QStringLiteral("(t.TaxYear || '-12-31')")
                                                                : QStringLiteral("make_date(t.TaxYear, 12, 31)"))
                                                       : ofRow(input.date);
        // The half's run reads the rows of its date, of its days, of its year, in force on its date,
        // or of no date.
        if (!date.isEmpty()) {
            switch (input.scope) {
            case 'H':
                where << QStringLiteral("%1 = ?").arg(date);
                values << kHalf;
                break;
            case 'W':
                where << QStringLiteral("%1 BETWEEN ? AND ?").arg(date);
                values << QDate(2026, 12, 16) << kHalf;
                break;
            case 'Y':
                where << QStringLiteral("%1 BETWEEN ? AND ?").arg(date);
                values << QDate(2026, 1, 1) << kHalf;
                break;
            case 'A':
                break;
            default:
                where << QStringLiteral("(%1 IS NULL OR %1 <= ?)").arg(date);
                values << kHalf;
            }
        }
        if (!input.until.isEmpty()) {
            where << QStringLiteral("(%1 IS NULL OR %1 >= ?)").arg(ofRow(input.until));
            values << kHalf;
        }
        if (!input.scheme.isEmpty())
            where << QStringLiteral("COALESCE(%1, '') <> 'F'").arg(ofRow(input.scheme));
        const db::Rowset r = d().query(QStringLiteral("SELECT %1, %2 FROM %3 t WHERE %4 ORDER BY 2 LIMIT 1")
                                           .arg(sqlite ? QStringLiteral("CAST(t.rowid AS TEXT)")
                                                       : QStringLiteral("CAST(t.ctid AS TEXT)"),
                                                input.companyWide() ? QStringLiteral("''") : owner, input.table,
                                                where.join(QStringLiteral(" AND "))),
                                       values, {db::col("Key"), db::col("Owner")});
        if (r.isEmpty())
            return {};
        return {r.text(0, 0), r.text(0, 1)};
    }

    // A statement that changes `column` of the row `key` of `table` to another value its constraints
    // admit: another row's value, or one made from its own; where none is admitted (a key, a range of
    // its own), the row goes. Each is tried and rolled back first. '' when nothing was admitted.
    QString admittedWrite(const QString &table, const QString &column, const QString &key)
    {
        const bool sqlite = !d().isPostgres();
        const QString row = sqlite ? QStringLiteral("rowid = CAST(? AS INTEGER)") : QStringLiteral("ctid = CAST(? AS tid)");
        const QString image = QStringLiteral("SELECT COALESCE(CAST(%1 AS TEXT), '~') FROM %2 WHERE %3").arg(column, table, row);
        const QString differs = sqlite ? QStringLiteral("x.%1 IS NOT %2.%1") : QStringLiteral("x.%1 IS DISTINCT FROM %2.%1");
        QStringList candidates{
            QStringLiteral("(SELECT x.%1 FROM %2 x WHERE x.%1 IS NOT NULL AND %3 ORDER BY 1 LIMIT 1)")
                .arg(column, table, differs.arg(column, table)),
            QStringLiteral("COALESCE(%1, 0) + 1").arg(column),
            sqlite ? QStringLiteral("date(COALESCE(%1, '2026-12-01'), '+1 day')").arg(column)
                   : QStringLiteral("COALESCE(%1, DATE '2026-12-01') + 1").arg(column),
            QStringLiteral("(SELECT MAX(x.%1) + 1 FROM %2 x)").arg(column, table),
            QStringLiteral("NULL"),
        };
        // A code of one letter or digit.
        for (const QChar letter : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
            candidates << QStringLiteral("'%1'").arg(letter);
        QStringList writes;
        for (const QString &value : std::as_const(candidates))
            writes << QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4").arg(table, column, value, row);
        writes << QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, row);
        // The row's value read back from the write itself: an update gives the server's row a new
        // place (its ctid).
        const QString before = text(image, {key});
        for (const QString &write : std::as_const(writes)) {
            bool admitted = false;
            db::Transaction tx(d());
            try {
                const bool update = write.startsWith(QLatin1String("UPDATE"));
                const db::Rowset after = d().query(
                    write + QStringLiteral(" RETURNING %1").arg(update ? QStringLiteral("COALESCE(CAST(%1 AS TEXT), '~')").arg(column)
                                                                       : QStringLiteral("'~'")),
                    {key}, {db::col("t")});
                admitted = after.size() == 1 && (!update || after.text(0, 0) != before);
            } catch (const std::exception &) {
            }
            tx.rollback();
            if (admitted)
                return write;
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        // December 15 processed and accumulated; December 31 entered, processed.
        m_database = openDemoSession(12, QDate(2026, 12, 28));
        RunActiveHalf();
        MoveToNextHalf();
        enterDailyPaidDays(d(), QDate(2026, 12, 15), kHalf, true);
        exec(QStringLiteral("UPDATE tbcCompanySetup SET DataEntryStatus2 = 1"));
        gCompanySetup->RefreshCompany();
        addMissingRows();
        QVERIFY(processOpenHalf() > 0);
    }

    void cleanup() { m_database.reset(); }

    // Every column of every input the run reads, changed behind the marks' back.
    void everyInputTheRunReadsIsCompared()
    {
        QCOMPARE(gCompanySetup->GetCurrentPayrollDateByPass(), QStringLiteral("12/31/2026"));
        {
            // As the run left it, the half accumulates.
            db::Transaction tx(d());
            QCOMPARE(accumulationRefusal(), QString());
            tx.rollback();
        }
        QStringList failures;
        for (const RunInput &input : database::runInputs()) {
            const auto [key, owner] = rowRead(input);
            if (key.isEmpty()) {
                failures << QStringLiteral("%1: no row of the half in the demo").arg(input.table);
                continue;
            }
            for (const QString &column : input.read + input.also + input.projectedTax) {
                const QString named = input.table + u'.' + column;
                const QString write = admittedWrite(input.table, column, key);
                if (write.isEmpty()) {
                    failures << named + QStringLiteral(": no other value admitted");
                    continue;
                }
                db::Transaction tx(d());
                exec(write, {key});
                // No mark of the change is left: as a writer that records nothing.
                exec(QStringLiteral("DELETE FROM tbhPayInputChange"));
                const QString refusal = accumulationRefusal();
                const QString expected = QStringLiteral("what the payroll is computed from changed for employee # %1")
                                             .arg(input.companyWide() ? QString() : owner + QStringLiteral(" after"));
                if (!refusal.contains(expected))
                    failures << named + QStringLiteral(": ") + (refusal.isEmpty() ? QStringLiteral("accumulated") : refusal);
                tx.rollback();
            }
        }
        for (const QString &failure : std::as_const(failures))
            qInfo().noquote() << failure;
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
    }

    // An employee's rate raised and committed with no mark left (a hole in the marks): the half stays
    // processed, and Accumulate Data refuses him by name, accumulating nothing, until the payroll is
    // processed again; an accumulation made again then compares with the half as the first left it.
    void aChangeWithoutAMarkIsRefusedUntilProcessedAgain()
    {
        const QString e = text(QStringLiteral("SELECT MAX(Empnum) FROM tbpRunInputDigest WHERE PeriodDate = ?"), {kHalf});
        QVERIFY(!e.isEmpty());
        {
            db::Transaction tx(d());
            exec(QStringLiteral("UPDATE tbcMaster SET MonthRate = MonthRate + 1000, DayRate = DayRate + 50 WHERE Empnum = ?"),
                 {e});
            exec(QStringLiteral("DELETE FROM tbhPayInputChange"));
            tx.commit();
        }
        gCompanySetup->RefreshCompany();
        QCOMPARE(text(QStringLiteral("SELECT CAST(DataProcessStatus2 AS TEXT) FROM tbcCompanySetup")), QStringLiteral("1"));
        try {
            AccumulateActiveHalf();
            QFAIL("accumulated a half whose pay no longer follows what it is computed from");
        } catch (const db::Refusal &refusal) {
            QVERIFY2(refusal.text().startsWith(QStringLiteral("The pay for 12/31/2026 is out of date: what the payroll is "
                                                              "computed from changed for employee # %1 after it was "
                                                              "processed. Process the payroll again first (Activities > "
                                                              "Process Payroll).")
                                                   .arg(e)),
                     qPrintable(refusal.text()));
        }
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbhPayrollPeriod WHERE PeriodDate = ? AND AccumulatedAt IS NOT NULL"), {kHalf}), 0);
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpDataYear WHERE PeriodDate = ?"), {kHalf}), 0);

        // Processed again, with the 13th month's difference the raise brings in the year's last half.
        QVERIFY(processOpenHalf() > 0);
        ProcessThirteenthMonthPay(true);
        QVERIFY(processOpenHalf() > 0);
        AccumulateActiveHalf();
        QCOMPARE(integer(QStringLiteral("SELECT AccumCount FROM tbhPayrollPeriod WHERE PeriodDate = ?"), {kHalf}), 1);
        AccumulateActiveHalf();
        QCOMPARE(integer(QStringLiteral("SELECT AccumCount FROM tbhPayrollPeriod WHERE PeriodDate = ?"), {kHalf}), 2);
    }

    // What a run read is told value by value: two rows whose values run into each other where an
    // image would join them (a code "001" and a department "A|B" against a code "001|A" and a
    // department "B") are two rows, and the change from one to the other behind the marks' back is
    // refused as any other; an input of the half and a year line of an earlier half alike.
    void valuesThatRunIntoEachOtherAreTwoRows_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QDate>("date");
        QTest::newRow("data entry of the half") << QStringLiteral("tbpWorkpay_Buffer") << kHalf;
        QTest::newRow("a year line of November") << QStringLiteral("tbpDataYear") << QDate(2026, 11, 15);
    }
    void valuesThatRunIntoEachOtherAreTwoRows()
    {
        QFETCH(QString, table);
        QFETCH(QDate, date);
        const QString e = text(QStringLiteral("SELECT MIN(Empnum) FROM tbpRunInputDigest WHERE PeriodDate = ?"), {kHalf});
        QVERIFY(!e.isEmpty());
        if (table == u"tbpWorkpay_Buffer")
            exec(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, Code, DepartmentCode, Source, Amount) VALUES "
                                "(?, ?, '001', 'A|B', 'E', 100)"),
                 {e, date});
        else
            exec(QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Source) "
                                "VALUES (?, ?, ?, '001', 'A|B', 100, 'R')"),
                 {e, date, date});
        QVERIFY(processOpenHalf() > 0);
        {
            db::Transaction tx(d());
            QCOMPARE(accumulationRefusal(), QString());
            tx.rollback();
        }
        db::Transaction tx(d());
        exec(QStringLiteral("UPDATE %1 SET Code = '001|A', DepartmentCode = 'B' WHERE Empnum = ? AND DepartmentCode = 'A|B'").arg(table),
             {e});
        exec(QStringLiteral("DELETE FROM tbhPayInputChange"));
        const QString refusal = accumulationRefusal();
        QVERIFY2(refusal.contains(QStringLiteral("changed for employee # %1 after").arg(e)), qPrintable(refusal));
        tx.rollback();
    }
};

QTEST_MAIN(RunInputDigestTest)
#include "runinputdigest_dbtest.moc"
