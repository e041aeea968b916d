/*
 * Builds a tax year for the year-end tests in steps that rest on each other: January to November
 * are written straight into the tables, then a December half is made active, run and accumulated.
 * The run takes its settings from the session, so setDecemberHalf must come before runActiveHalf,
 * and accumulateHalf follows for the same half.
 */
#include "support/decemberyear.h"

#include "core/dates.h"
#include "payroll_run/payrollrunengine.h"
#include "platform/db/batchinsert.h"
#include "session/clscompanysetup.h"
#include "session/sessionstate.h"

#include <QtTest>

namespace decemberyear {

void addAccumulatedHalves(db::Db &db, int year, const QList<Lines> &lines)
{
    db::BatchInsert periods(QStringLiteral("INSERT INTO tbhPayrollPeriod (CompanyCode, PeriodDate, Half, OpenedAt, "
                                           "AccumulatedAt, AccumulatedBy, AccumCount) VALUES "),
                            QStringLiteral("('', ?, ?, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, 'CLERK', 1)"), 2, 100);
    db::BatchInsert rows(QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, "
                                        "Amount, Half, Source, ORNum, IsCash) VALUES "),
                         QStringLiteral("(?, ?, ?, ?, 'NUR', ?, ?, 'R', 'AUTO', 0)"), 6, 500);
    // Steps from the 15th to the month end, then 15 days on to the next 15th: January 15, January
    // 31, February 15. November 30 leads to December 15, which ends the loop.
    for (QDate half(year, 1, 15); half < QDate(year, 12, 1);
         half = half.day() == 15 ? QDate(year, half.month(), half.daysInMonth()) : half.addDays(15)) {
        const QString h = half.day() == 15 ? QStringLiteral("F") : QStringLiteral("S");
        periods.add({half, h});
        for (const Lines &l : lines) {
            // Works on a copy, so the extra lines added for one half do not carry over into the
            // next.
            QList<std::pair<const char *, const char *>> amounts = l.everyHalf;
            // An unset extraHalf equals no valid date, so the extra lines are then left out.
            if (half == l.extraHalf)
                amounts += l.extra;
            // Each amount must be text that Decimal::parse accepts, as the result is used without
            // a check.
            for (const auto &[code, amount] : amounts)
                rows.add({l.empnum, half, half, QString::fromLatin1(code), *core::Decimal::parse(QString::fromLatin1(amount)),
                          h});
        }
    }
    // The add calls get no connection, so the rows still waiting reach the database only through
    // these flushes.
    periods.flush(db);
    rows.flush(db);
}

void setDecemberHalf(db::Db &db, int year, bool first)
{
    db.execute(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = ?, IsSameHalf = 0, "
                              "AnnualYear = ?, TaxCycle = 'S', GSISCycle = 'S', PagibigCycle = 'S', YearDays = 261, "
                              "DayHours = 8, IsPagComputed = 1, DataEntryStatus = 1, DataEntryStatus2 = 1, "
                              "DataProcessStatus = 0, DataProcessStatus2 = 0"),
               {QDate(year, 12, 15), QDate(year, 12, 31), first ? 1 : 0, QDate(year, 12, 15)});
    // The update went straight to the table, so the session's profile must be read again before a
    // run uses it.
    gCompanySetup->RefreshCompany();
}

void runActiveHalf()
{
    gCompanySetup->RefreshCompany();
    PayrollRunEngine engine(RunSettings::fromSession(QString(), false));
    // A failed check leaves only this helper; the calling test goes on, with nothing run.
    QVERIFY(engine.load() > 0);
    engine.begin();
    // The work is done by step in the condition; the loop ends when it returns false.
    while (engine.step()) {
    }
    engine.finish();
}

void accumulateHalf(db::Db &db, const QDate &half)
{
    const db::Values args{core::formatDate(half), half.day() == 15 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                          QStringLiteral("0"), core::formatDate(half)};
    // The commit comes after both parts, so a failure in the second does not leave the first
    // committed alone.
    db::Transaction tx(db);
    db.exec(QStringLiteral("sp_Accumulation"), args);
    db.exec(QStringLiteral("sp_Accumulation_Part3"), args);
    tx.commit();
}

} // namespace decemberyear
