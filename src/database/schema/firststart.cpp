#include "database/schema/firststart.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "core/formats.h"
#include "database/payroll/periodcalendar.h"

namespace database {

db::Migration firstStartMigration(int number)
{
    db::Migration m;
    m.number = number;
    m.name = QStringLiteral("first_start");
    m.step = [](db::Db &db) { writeFirstStartRows(db, core::today()); };
    return m;
}

void writeFirstStartRows(db::Db &db, const QDate &today)
{
    const QDate first(today.year(), today.month(), 15);
    const QDate second(today.year(), today.month(), today.daysInMonth());
    const QDate previousMonth = today.addMonths(-1);
    const QDate previousFirst(previousMonth.year(), previousMonth.month(), 15);
    const QDate previousSecond(previousMonth.year(), previousMonth.month(), previousMonth.daysInMonth());
    const QDate yearStart(today.year(), 1, 1);
    const QDate yearEnd(today.year(), 12, 31);
    const QDate bonusDate(today.year(), 12, 15);

    const bool hasCompany = !db.query(QStringLiteral("SELECT Code FROM tbcCompanySetup")).isEmpty();
    if (!hasCompany) {
        db.execute(QStringLiteral(
                       "INSERT INTO tbcCompanySetup (Code, CompanyName, PayrollDate, PayrollDate2, PreviousDate, "
                       "PreviousDate2, AttendanceDate, AnnualYear, AnnualStart, AnnualEnd, IsFirstHalf, IsSameHalf, "
                       "DataEntryStatus, DataProcessStatus, AccumulationStatus, DataEntryStatus2, DataProcessStatus2, "
                       "AccumulationStatus2, YearEndStatus, YearDays, DayHours, MonthDays, YearDays2, DayHours2, "
                       "MonthDays2, TaxCycle, GSISCycle, PagibigCycle, BonusCycle, BonusMonths, ProcessBonus, "
                       "BonusFirstDate, BonusSecondDate, MasteralRate, Country, RowVersion) "
                       "VALUES ('01', '', ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0, 0, 0, 0, 0, 0, 0, ?, ?, ?, ?, ?, ?, "
                       "'S', 'S', 'S', 'A', ?, 0, ?, ?, ?, 'Philippines', 1)"),
                   {first, second, previousFirst, previousSecond, first, first, yearStart, yearEnd,
                    core::Decimal::fromInt(261), core::Decimal::fromInt(8), core::Decimal::fromInt(22),
                    core::Decimal::fromInt(313), core::Decimal::fromInt(8), core::Decimal::fromInt(26),
                    core::Decimal::fromInt(1), yearStart, bonusDate, *core::Decimal::parse(u"0.10")});
    }
    db.execute(QStringLiteral("INSERT INTO tbcTimekeepingSettings (CompanyCode, PayrollDate, PeriodStart, PeriodEnd, "
                              "IsUploaded) VALUES ('', ?, ?, ?, 'N') ON CONFLICT DO NOTHING"),
               {first, QDate(today.year(), today.month(), 1), first});
    const payroll::RemainingYear rest = payroll::remainingYear(first);
    db.execute(QStringLiteral("INSERT INTO tbpProjectedTaxSettings (SettingsKey, PeriodsLeft_Monthly, PeriodsLeft_Semi, "
                              "Payrolldate, ReportGroup, CurrentHalf) VALUES (1, ?, ?, ?, 'R', '1') "
                              "ON CONFLICT DO NOTHING"),
               {core::Decimal::fromInt(rest.months), core::Decimal::fromInt(rest.halves), first});
}

void grantAllRights(db::Db &db, const QString &userCode)
{
    const QString user = core::codeKey(userCode);
    db::Transaction tx(db);
    db.execute(QStringLiteral("INSERT INTO tbpPayrollUserSettings (UserID, Code, Status, UpdatedBy) "
                              "SELECT ?, Code, '1', ? FROM tbcPayrollMenu WHERE 1 = 1 "
                              "ON CONFLICT (UserID, Code) DO UPDATE SET Status = '1'"),
               {user, user});
    db.execute(QStringLiteral("INSERT INTO tbpPayrollUserRights (UserID, DeptCode, ReportGroupCode, Status) "
                              "VALUES (?, '*', '*', '1') ON CONFLICT (UserID, DeptCode, ReportGroupCode) "
                              "DO UPDATE SET Status = '1'"),
               {user});
    tx.commit();
}

} // namespace database
