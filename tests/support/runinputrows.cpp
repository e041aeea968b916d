/*
 * Prepares and probes the rows that a payroll run reads, on SQLite or PostgreSQL. The first
 * function adds sample rows to a half that has already been processed, since it takes its employee
 * from the run's digest. The second turns the description of an input into a query and returns the
 * key of one matching row. That key goes to the third, which tries out changes to one column and
 * returns the first statement the database accepts, leaving the row as it was for the caller to
 * change.
 */
#include "support/runinputrows.h"

#include <QStringList>

namespace {

// Gives the first column of the first row, or an empty string when the query returns no row.
QString firstText(db::Db &db, const QString &sql, const db::Values &values = {})
{
    const db::Rowset r = db.query(sql, values, {db::col("t")});
    return r.isEmpty() ? QString() : r.text(0, 0);
}

} // namespace

void addMissingRunInputRows(db::Db &db, const QDate &half)
{
    // The lowest number makes the choice repeatable, and runInputRowRead accepts employees from
    // this same table, so the rows added here can be found there.
    const QString e = firstText(db, QStringLiteral("SELECT MIN(Empnum) FROM tbpRunInputDigest"));
    if (e.isEmpty())
        throw std::runtime_error("no employee of the half was processed");
    const db::Values ofHalf{e, half, half};
    db.execute(QStringLiteral("INSERT INTO tbpOvertime_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, Source, Code, "
                              "WPHours, WPMinutes, Amount) VALUES (?, ?, ?, 'E', '008', 2, 0, 0)"),
               ofHalf);
    db.execute(QStringLiteral("INSERT INTO tbpNightDiff_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, Source, Code, "
                              "WPHours, WPMinutes, Amount) VALUES (?, ?, ?, 'E', '005', 3, 0, 0)"),
               ofHalf);
    db.execute(QStringLiteral("INSERT INTO tbpAttendance_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, Source, WOPDays, "
                              "WOPHours, WOPMinutes, BasicAmount, AllowanceAmount) VALUES (?, ?, ?, 'E', 0, 1, 0, 0, 0)"),
               ofHalf);
    // Longevity pay of the half's days, not of its own date (which the longevity run would make).
    db.execute(QStringLiteral("INSERT INTO tbpLongevityPay (PayrollDate, Empnum, Amount) VALUES (?, ?, 100)"),
               {half.addDays(-11), e});
    db.execute(QStringLiteral("INSERT INTO tbhSalaryDeduction (EmpNum, HospNum, IDNum, RefNum, AccountNum, PayrollDate, "
                              "AmountToDeduct) VALUES (?, 'H1', 'I1', 'R1', 'A1', ?, 100)"),
               {e, half});
    db.execute(QStringLiteral("INSERT INTO tbpSalaryDeductionPost (Empnum, HospNum, IDNum, PatientName, Receivable, PayrollDate, "
                              "Amount, AccountNum, Status, ItemId) VALUES (?, 'H1', 'I1', 'PATIENT', 900, ?, 300, 'A1', 1, 'X1')"),
               {e, half});
    db.execute(QStringLiteral("INSERT INTO tbcHoldSalary (Empnum, PayrollDate, Status) VALUES (?, ?, 'H')"), {e, half});
    // A cash line of the month before (accumulated) and one of the half (manual entry's): before the
    // year's last half the run reads the cash lines of the other benefits alone.
    const QDate monthBefore = QDate(half.year(), half.month(), 1).addDays(-1);
    // True only for a half dated 31 December; 15 December still counts as an ordinary half.
    const bool lastHalf = half.month() == 12 && half.day() == half.daysInMonth();
    const QString benefit =
        lastHalf ? QStringLiteral("001")
                 : firstText(db, QStringLiteral("SELECT MIN(Code) FROM tbpBuildPayroll WHERE ReportType = 'O' AND PayType = 'E'"));
    // For the half of 15 March, the year table gets a line dated the last of February with Half
    // 'S', and the month table one dated 15 March with Half 'F'.
    for (const char *table : {"tbpDataYear_Cash", "tbpDataMonth_Cash"}) {
        const bool year = QLatin1String(table) == u"tbpDataYear_Cash";
        const QDate date = year ? monthBefore : half;
        db.execute(QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, PeriodDate, Code, Amount, Active, Half, Source) VALUES "
                                  "(?, ?, ?, ?, 500, 1, ?, 'M')")
                       .arg(QLatin1String(table)),
                   {e, date, date, year ? QStringLiteral("001") : benefit,
                    date.day() == 15 ? QStringLiteral("F") : QStringLiteral("S")});
    }
    // A skip from the half on of a standing item the half collects, where no delay reaches it.
    const QString otherHalf = half.day() > 15 ? QStringLiteral("F") : QStringLiteral("S");
    // A delay without a resume date counts as still running. When no active delay covers the half,
    // the insert copies the first active standing item of a processed employee, leaving out codes
    // paid only in the other half: for the 31st those with scheme 'F'. A code without a scheme
    // qualifies, and where no item does, nothing is inserted.
    if (firstText(db, QStringLiteral("SELECT MIN(Empnum) FROM tbpEmployeeDelay WHERE Active = 1 AND SkipDate <= ? AND "
                                     "(ResumeDate IS NULL OR ResumeDate >= ?)"),
                  {half, half})
            .isEmpty())
        db.execute(QStringLiteral("INSERT INTO tbpEmployeeDelay (SequenceNum, Empnum, Code, SkipDate, ResumeDate, DelayType, "
                                  "Active) SELECT s.SequenceNum, s.Empnum, s.Code, ?, NULL, 'S', 1 FROM tbpEmployeeStore s "
                                  "WHERE s.Status = 1 AND s.Empnum IN (SELECT Empnum FROM tbpRunInputDigest) AND "
                                  "COALESCE((SELECT b.PayScheme FROM tbpBuildPayroll b WHERE b.Code = s.Code), '') <> ? ORDER "
                                  "BY s.SequenceNum LIMIT 1"),
                   {half, otherHalf});
    // A manual line of the half, which the run carries.
    db.execute(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, Amount, Active, Half, Source) "
                              "VALUES (?, ?, ?, '019', 750, 1, ?, 'M')"),
               {e, half, half, half.day() == 15 ? QStringLiteral("F") : QStringLiteral("S")});
    db.execute(QStringLiteral("INSERT INTO tbpAnnualTax (Empnum, TaxYear, Kind, TaxableIncome, TaxJanNov) VALUES (?, ?, 3, "
                              "1000, 100)"),
               {e, half.year()});
    // Without a WHERE this sets the flag for every company, so it holds whichever one the employee
    // belongs to.
    db.execute(QStringLiteral("UPDATE tbcCompanySetup SET IsProjectedTax = 1"));
    db.execute(QStringLiteral("INSERT INTO tbpProjectedTax (Payrolldate, Empnum, Half, TaxPerPeriod) VALUES (?, ?, ?, 250)"),
               {half, e, half.day() == 15 ? QStringLiteral("F") : QStringLiteral("S")});
}

// Collects conditions in `where` and their arguments in `values`. The placeholders are positional,
// so a condition with a question mark must add its values in the same order as it joins the list.
std::pair<QString, QString> runInputRowRead(db::Db &db, const database::RunInput &input, const QDate &half)
{
    const bool sqlite = !db.isPostgres();
    // Puts the table alias `t` into an expression that has a place for it. Others pass through
    // unchanged, because QString::arg warns when there is no marker to replace.
    const auto ofRow = [](const QString &expression) {
        return expression.contains(QLatin1String("%1")) ? expression.arg(QStringLiteral("t")) : expression;
    };
    // The constant condition keeps the WHERE clause valid when the input adds none of its own.
    QStringList where{QStringLiteral("1 = 1")};
    db::Values values;
    if (!input.filter.isEmpty())
        where << ofRow(input.filter);
    if (!input.runRows.isEmpty())
        where << ofRow(input.runRows);
    if (!input.output.isEmpty())
        where << QStringLiteral("NOT (%1)").arg(ofRow(input.output));
    // Keeps a row when at least one unit column is nonzero: 0 and null drop it, 0 and 30 keep it.
    if (!input.units.isEmpty()) {
        QStringList none;
        for (const QString &column : input.units)
            none << QStringLiteral("COALESCE(t.%1, 0) = 0").arg(column);
        where << QStringLiteral("NOT (%1)").arg(none.join(QStringLiteral(" AND ")));
    }
    if (!input.keyColumn.isEmpty()) {
        where << QStringLiteral("UPPER(t.%1) IN (%2)")
                     .arg(input.keyColumn, QStringList(input.runKeys.size(), QStringLiteral("?")).join(u", "));
        // Both sides are put in upper case, so the match ignores case. Three keys make three
        // question marks and three values.
        for (const QString &key : input.runKeys)
            values << key.toUpper();
    }
    const QString owner = ofRow(input.owner);
    // A company's row must belong to the company with the lowest code, while an employee's row
    // must belong to someone in the digest of this very half.
    if (input.scope == 'C') {
        where << QStringLiteral("%1 = (SELECT MIN(Code) FROM tbcCompanySetup)").arg(owner);
    } else if (!input.companyWide()) {
        where << QStringLiteral("%1 IN (SELECT Empnum FROM tbpRunInputDigest WHERE PeriodDate = ?)").arg(owner);
        values << half;
    }
    // An input dated by year end has only a tax year, so the date is built from it: 2026 becomes
    // 2026-12-31, as text in SQLite and as a real date on the server.
    const QString date = input.date == u"@yearEnd" ? (sqlite ? QStringLiteral("(t.TaxYear || '-12-31')")
                                                            : QStringLiteral("make_date(t.TaxYear, 12, 31)"))
                                                   : ofRow(input.date);
    // The half's run reads the rows of its date, of its days, of its year, in force on its date,
    // or of no date.
    if (!date.isEmpty()) {
        // For the half of 30 June, 'H' takes that day alone, 'W' 16 to 30 June, 'Y' 1 January to
        // 30 June, and the default any date up to 30 June or none. For 15 June, 'W' starts on the
        // 1st.
        switch (input.scope) {
        case 'H':
            where << QStringLiteral("%1 = ?").arg(date);
            values << half;
            break;
        case 'W':
            where << QStringLiteral("%1 BETWEEN ? AND ?").arg(date);
            values << QDate(half.year(), half.month(), half.day() > 15 ? 16 : 1) << half;
            break;
        case 'Y':
            where << QStringLiteral("%1 BETWEEN ? AND ?").arg(date);
            values << QDate(half.year(), 1, 1) << half;
            break;
        // This scope sets no limit on the date, so rows of any date qualify.
        case 'A':
            break;
        default:
            where << QStringLiteral("(%1 IS NULL OR %1 <= ?)").arg(date);
            values << half;
        }
    }
    if (!input.until.isEmpty()) {
        where << QStringLiteral("(%1 IS NULL OR %1 >= ?)").arg(ofRow(input.until));
        // One value is enough: the column name is filled in twice, but the condition has a single
        // question mark.
        values << half;
    }
    // A row of a code paid in the half's half of the month (or in both).
    if (!input.scheme.isEmpty())
        where << QStringLiteral("COALESCE(%1, '') <> '%2'")
                     .arg(ofRow(input.scheme), half.day() > 15 ? QStringLiteral("F") : QStringLiteral("S"));
    // Sorting by the second column picks the lowest owner. The row's key is cast to text so that
    // both databases return it in the same form.
    const db::Rowset r = db.query(QStringLiteral("SELECT %1, %2 FROM %3 t WHERE %4 ORDER BY 2 LIMIT 1")
                                      .arg(sqlite ? QStringLiteral("CAST(t.rowid AS TEXT)") : QStringLiteral("CAST(t.ctid AS TEXT)"),
                                           input.companyWide() ? QStringLiteral("''") : owner, input.table,
                                           where.join(QStringLiteral(" AND "))),
                                  values, {db::col("Key"), db::col("Owner")});
    if (r.isEmpty())
        return {};
    return {r.text(0, 0), r.text(0, 1)};
}

// Builds the candidate statements first, then tries them in order, each in its own transaction.
// The order matters, since the first one admitted is returned.
QString admittedRunInputWrite(db::Db &db, const QString &table, const QString &column, const QString &key)
{
    const bool sqlite = !db.isPostgres();
    // The key arrives as text and is cast back to the type of the row's address, in the trials and
    // in the returned statement alike.
    const QString row = sqlite ? QStringLiteral("rowid = CAST(? AS INTEGER)") : QStringLiteral("ctid = CAST(? AS tid)");
    // Null is read as '~', so a change between null and a value shows up as a difference in the
    // text.
    const QString image = QStringLiteral("SELECT COALESCE(CAST(%1 AS TEXT), '~') FROM %2 WHERE %3").arg(column, table, row);
    // These comparisons treat null as a value. With a plain <> a row whose column is null would
    // never find a differing one.
    const QString differs = sqlite ? QStringLiteral("x.%1 IS NOT %2.%1") : QStringLiteral("x.%1 IS DISTINCT FROM %2.%1");
    // Later candidates cover what earlier ones cannot. In a unique column holding 1, 2 and 3,
    // another row's value collides and 1 + 1 does too, but the maximum plus one gives 4.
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
    // Deleting comes last, so it is reached only when no update was admitted.
    writes << QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, row);
    // The row's value read back from the write itself: an update gives the server's row a new
    // place (its ctid).
    const QString before = firstText(db, image, {key});
    for (const QString &write : std::as_const(writes)) {
        bool admitted = false;
        // A transaction for each trial keeps a refused statement from affecting the next:
        // PostgreSQL accepts no further statements in a transaction after an error until it is
        // rolled back.
        db::Transaction tx(db);
        try {
            const bool update = write.startsWith(QLatin1String("UPDATE"));
            const db::Rowset after = db.query(
                write + QStringLiteral(" RETURNING %1").arg(update ? QStringLiteral("COALESCE(CAST(%1 AS TEXT), '~')").arg(column)
                                                                   : QStringLiteral("'~'")),
                {key}, {db::col("t")});
            // An update must return exactly one row and a changed value; one that writes the same
            // value back does not count. A delete has only to return its row.
            admitted = after.size() == 1 && (!update || after.text(0, 0) != before);
        } catch (const std::exception &) {
        }
        // Reached after a refusal as well as a success. Undoing an admitted update also leaves the
        // row at its old ctid, so `key` still fits the returned statement.
        tx.rollback();
        if (admitted)
            return write;
    }
    return {};
}
