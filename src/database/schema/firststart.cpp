/*
 * Writes the first rows of a new payroll database and grants a user full rights. The migration
 * step passes the current day to writeFirstStartRows, which takes the company's settings from
 * firstStartProfile and adds the time-keeping period. The day is a parameter throughout, so the
 * same day gives the same values. grantAllRights stands apart from the step and copies the menu as
 * it is when called, so the menu rows must be there before it.
 */
#include "database/schema/firststart.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "core/formats.h"

namespace database {

db::Migration firstStartMigration(int number)
{
    db::Migration m;
    m.number = number;
    m.name = QStringLiteral("first_start");
    // The day is read when the step runs, not when the list of migrations is built.
    m.step = [](db::Db &db) { writeFirstStartRows(db, core::today()); };
    return m;
}

QList<QPair<QString, QVariant>> firstStartProfile(const QDate &today)
{
    const QDate first(today.year(), today.month(), 15);
    const QDate second(today.year(), today.month(), today.daysInMonth());
    // addMonths stops at the end of a shorter month: March 31, 2024 gives February 29, so the
    // previous dates are February 15 and 29. In January the year goes back too, which is why both
    // dates take their year from previousMonth.
    const QDate previousMonth = today.addMonths(-1);
    const QDate previousFirst(previousMonth.year(), previousMonth.month(), 15);
    const QDate previousSecond(previousMonth.year(), previousMonth.month(), previousMonth.daysInMonth());
    const QDate yearStart(today.year(), 1, 1);
    const auto number = [](int n) { return QVariant::fromValue(core::Decimal::fromInt(n)); };
    // Each name goes into the INSERT as it stands, so it must be a column of tbcCompanySetup.
    return {
        {QStringLiteral("PayrollDate"), first},
        {QStringLiteral("PayrollDate2"), second},
        {QStringLiteral("PreviousDate"), previousFirst},
        {QStringLiteral("PreviousDate2"), previousSecond},
        {QStringLiteral("AttendanceDate"), first},
        {QStringLiteral("AnnualYear"), first},
        {QStringLiteral("AnnualStart"), yearStart},
        {QStringLiteral("AnnualEnd"), QDate(today.year(), 12, 31)},
        {QStringLiteral("IsFirstHalf"), 1},
        {QStringLiteral("IsSameHalf"), 0},
        {QStringLiteral("YearDays"), number(261)},
        {QStringLiteral("DayHours"), number(8)},
        {QStringLiteral("MonthDays"), number(22)},
        {QStringLiteral("YearDays2"), number(313)},
        {QStringLiteral("DayHours2"), number(8)},
        {QStringLiteral("MonthDays2"), number(26)},
        {QStringLiteral("TaxCycle"), QStringLiteral("S")},
        {QStringLiteral("GSISCycle"), QStringLiteral("S")},
        {QStringLiteral("PagibigCycle"), QStringLiteral("S")},
        {QStringLiteral("BonusCycle"), QStringLiteral("A")},
        {QStringLiteral("BonusMonths"), number(1)},
        {QStringLiteral("ProcessBonus"), 1},
        {QStringLiteral("BonusFirstDate"), yearStart},
        {QStringLiteral("BonusSecondDate"), QDate(today.year(), 12, 15)},
        {QStringLiteral("MasteralRate"), QVariant::fromValue(*core::Decimal::parse(u"0.10"))},
        {QStringLiteral("Country"), QStringLiteral("Philippines")},
    };
}

void writeFirstStartRows(db::Db &db, const QDate &today)
{
    const QDate first(today.year(), today.month(), 15);
    // A company row with any code counts, so an existing profile is neither changed nor joined by
    // a second one.
    const bool hasCompany = !db.query(QStringLiteral("SELECT Code FROM tbcCompanySetup")).isEmpty();
    if (!hasCompany) {
        QStringList columns;
        QStringList marks;
        QVariantList values;
        // The three lists grow together, which keeps each placeholder in step with its column and
        // value.
        for (const auto &[column, value] : firstStartProfile(today)) {
            columns << column;
            marks << QStringLiteral("?");
            values << value;
        }
        db.execute(QStringLiteral("INSERT INTO tbcCompanySetup (Code, CompanyName, %1, RowVersion) VALUES ('01', '', %2, 1)")
                       .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                   values);
    }
    // The period is the month's first half whatever the day: March 20 gives March 1 to 15, with
    // March 15 as the payroll date. A row already there is kept as it is.
    db.execute(QStringLiteral("INSERT INTO tbcTimekeepingSettings (CompanyCode, PayrollDate, PeriodStart, PeriodEnd, "
                              "IsUploaded) VALUES ('', ?, ?, ?, 'N') ON CONFLICT DO NOTHING"),
               {first, QDate(today.year(), today.month(), 1), first});
    // The projected-tax settings are each company's own: the first opening of the window makes the
    // company's row from its current period.
}

void grantAllRights(db::Db &db, const QString &userCode)
{
    const QString user = core::codeKey(userCode);
    // Both grants are committed together, so a failure of the second does not leave the menu
    // rights without the scope.
    db::Transaction tx(db);
    // WHERE 1 = 1 is there for SQLite, which would otherwise read the ON of ON CONFLICT as a join
    // condition of the SELECT. A right the user already has is only switched on; its UpdatedBy
    // stays. Menu entries added later are not covered until this runs again.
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
