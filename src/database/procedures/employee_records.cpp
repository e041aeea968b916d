// The writes of the service record, the allowance grants and the longevity steps, and the reads of
// the longevity-steps window. The service-record and grant lists themselves are reads of the employee
// record (employees.cpp).

#include "database/procedures/subsystems.h"

#include "core/dates.h"
#include "database/procedures/longevity_support.h"
#include "database/procedures/period_support.h"
#include "platform/db/binder.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"

namespace database {

using namespace db;
using core::Figure;

namespace employee_records {

namespace {

const QString kServiceTitle = QStringLiteral("Employee Service Record");
const QString kAllowanceTitle = QStringLiteral("Employee Allowance");
const QString kLongevityTitle = QStringLiteral("Longevity Steps");

void refuseUnknownEmployee(const ProcedureContext &c, const QString &empnum, const QString &title)
{
    if (c.query(QStringLiteral("SELECT 1 FROM tbcMaster WHERE Empnum = ?"), {empnum}, {col("x", ColumnType::Integer)})
            .isEmpty())
        c.refuse(QStringLiteral("Employee %1 does not exist.").arg(empnum), title);
}

// One character of a flag text: the character at `index`, "0" when the text is shorter; refused
// when it is neither "0" nor "1" (and, for the scope of a grant, "3").
QChar flagAt(const ProcedureContext &c, const QString &flags, int index, const QString &allowed, const QString &title)
{
    const QChar ch = index < flags.size() ? flags.at(index) : QLatin1Char('0');
    if (!allowed.contains(ch))
        c.refuse(QStringLiteral("Invalid flags: '%1'.").arg(flags), title);
    return ch;
}

// The condition on DateGranted: equal to the date, or NULL for none (a NULL parameter cannot be
// compared portably, so the two forms are two statements).
QString dateGrantedClause(const QDate &date, Values &values)
{
    if (!date.isValid())
        return QStringLiteral("DateGranted IS NULL");
    values << date;
    return QStringLiteral("DateGranted = ?");
}

// The active employees of the call's company, by number.
QStringList activeEmployees(ProcedureContext &c)
{
    const QString company = period::companyOf(c);
    Values values;
    QString where = period::companyClause(company, QStringLiteral("m.CompanyCode"));
    period::bindCompany(values, company);
    const Rowset r = c.query(QStringLiteral("SELECT m.Empnum FROM tbcMaster m LEFT JOIN tbcEmployeeStatus s ON s.Code = "
                                            "m.EmployeeStatusCode WHERE COALESCE(s.IsActive, 0) = 1%1 ORDER BY m.Empnum")
                                 .arg(where),
                             values, {col("Empnum")});
    return period::empnumsOf(r);
}

// ---------------------------------------------------------------------------------------------
// Service record

// sp_DeleteEmployeeServiceRecord (Empnum, DateStart, AnnualRate): the row of the employee and start
// date whose annual rate is the argument at two decimals. The open row deleted, the row its save
// had closed (ended the day before it started) is the open one again, so that the employee keeps
// an open row (the run reads the PERA from it). Refused when no row matches.
Rowset deleteServiceRecord(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    const QDate start = c.date(1);
    if (!start.isValid())
        c.refuse(QStringLiteral("Invalid Date. Please check."), kServiceTitle);
    const core::Decimal rate = c.amount(2).rounded(2);
    const Rowset rows = c.query(QStringLiteral("SELECT ServiceId, AnnualRate, DateEnd FROM tbpServiceRecord WHERE Empnum = ? "
                                               "AND DateStart = ?"),
                                {empnum, start},
                                {col("ServiceId", ColumnType::Integer), col("AnnualRate", ColumnType::Numeric),
                                 col("DateEnd", ColumnType::Date)});
    int deleted = 0;
    bool openDeleted = false;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.amount(i, 1).rounded(2) != rate)
            continue;
        deleted += c.execute(QStringLiteral("DELETE FROM tbpServiceRecord WHERE ServiceId = ?"), {rows.integer(i, 0)});
        openDeleted = openDeleted || !rows.date(i, 2).isValid();
    }
    if (deleted == 0)
        c.refuse(QStringLiteral("The service record of %1 starting %2 is no longer on file. Please refresh the list.")
                     .arg(empnum, core::formatDate(start)),
                 kServiceTitle);
    const bool stillOpen = !c.query(QStringLiteral("SELECT 1 FROM tbpServiceRecord WHERE Empnum = ? AND DateEnd IS NULL"),
                                    {empnum}, {col("x", ColumnType::Integer)})
                                .isEmpty();
    if (openDeleted && !stillOpen) {
        const Rowset closed = c.query(QStringLiteral("SELECT ServiceId FROM tbpServiceRecord WHERE Empnum = ? AND DateEnd = ? "
                                                     "AND DateStart < ? ORDER BY DateStart DESC"),
                                      {empnum, start.addDays(-1), start}, {col("ServiceId", ColumnType::Integer)});
        if (!closed.isEmpty())
            c.execute(QStringLiteral("UPDATE tbpServiceRecord SET DateEnd = NULL WHERE ServiceId = ?"), {closed.integer(0, 0)});
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Allowance grants

// An employee is paid one active grant of a code: the active grants of the code on file, by id and
// date, to find the one a save would pay beside the grant it writes.
struct HeldGrant {
    qint64 id = 0;
    QDate granted;
};

QList<HeldGrant> activeGrants(ProcedureContext &c, const QString &empnum, const QString &code)
{
    const Rowset r = c.query(QStringLiteral("SELECT AllowanceId, DateGranted FROM tbpEmployeeAllowance WHERE Empnum = ? AND "
                                            "AllowCode = ? AND Status = 1 ORDER BY AllowanceId"),
                             {empnum, code}, {col("AllowanceId", ColumnType::Integer), col("DateGranted", ColumnType::Date)});
    QList<HeldGrant> held;
    for (int i = 0; i < r.size(); ++i)
        held.append({r.integer(i, 0), r.date(i, 1)});
    return held;
}

[[noreturn]] void refuseSecondGrant(const ProcedureContext &c, const QString &code, const HeldGrant &held)
{
    c.refuse(QStringLiteral("This employee already has an active grant of allowance %1 granted on %2. Please change that "
                            "grant instead, or make it inactive first.")
                 .arg(code, held.granted.isValid() ? core::formatDate(held.granted) : QStringLiteral("no date")),
             kAllowanceTitle);
}

// Writes the employee's grant of the code and date: the grant of that date is changed, else one is
// added. An active grant of this employee alone is refused while another active grant of the code
// (another date) is on file; for all employees (`replace`, asked before) that other grant is made
// inactive, so that each employee keeps one active grant of the code.
void upsertGrant(ProcedureContext &c, const QString &empnum, const QString &code, const core::Decimal &amount,
                 const QDate &granted, int isPercent, int status, const QString &user, bool replace)
{
    const QList<HeldGrant> held = status == 1 ? activeGrants(c, empnum, code) : QList<HeldGrant>{};
    QList<qint64> others;
    for (const HeldGrant &g : held) {
        if (g.granted == granted)
            continue;
        if (!replace)
            refuseSecondGrant(c, code, g);
        others << g.id;
    }
    Values key{empnum, code};
    const QString dateClause = dateGrantedClause(granted, key);
    Values update{QVariant(amount), isPercent, status, user};
    update << key;
    if (c.execute(QStringLiteral("UPDATE tbpEmployeeAllowance SET Amount = ?, IsPercent = ?, Status = ?, EncodedBy = ?, "
                                 "EncodedAt = CURRENT_TIMESTAMP, RowVersion = RowVersion + 1 WHERE Empnum = ? AND AllowCode = ? AND %1")
                      .arg(dateClause),
                  update)
        == 0)
        c.execute(QStringLiteral("INSERT INTO tbpEmployeeAllowance (Empnum, AllowCode, DateGranted, Amount, IsPercent, "
                                 "Status, EncodedBy) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {empnum, code, granted.isValid() ? QVariant(granted) : nullDate(), QVariant(amount), isPercent, status,
                   user});
    for (const qint64 id : others)
        c.execute(QStringLiteral("UPDATE tbpEmployeeAllowance SET Status = 0, EncodedBy = ?, EncodedAt = CURRENT_TIMESTAMP, "
                                 "RowVersion = RowVersion + 1 WHERE AllowanceId = ?"),
                  {user, id});
}

// The grant an edit changes, by its id, with its new date: it stays the employee's one grant of the
// code for that date. Refused when it is gone, when another grant of the code has the new date, or
// when it is made active while another grant of the code is active.
void changeGrant(ProcedureContext &c, qint64 id, const QString &empnum, const QString &code, const core::Decimal &amount,
                 const QDate &granted, int isPercent, int status, const QString &user)
{
    Values other{empnum, code};
    const QString dateClause = dateGrantedClause(granted, other);
    other << id;
    if (!c.query(QStringLiteral("SELECT 1 FROM tbpEmployeeAllowance WHERE Empnum = ? AND AllowCode = ? AND %1 AND "
                                "AllowanceId <> ?")
                     .arg(dateClause),
                 other, {col("x", ColumnType::Integer)})
             .isEmpty())
        c.refuse(QStringLiteral("This employee already has allowance %1 granted on %2. Please change that grant instead.")
                     .arg(code, granted.isValid() ? core::formatDate(granted) : QStringLiteral("no date")),
                 kAllowanceTitle);
    if (status == 1) {
        for (const HeldGrant &g : activeGrants(c, empnum, code)) {
            if (g.id != id)
                refuseSecondGrant(c, code, g);
        }
    }
    if (c.execute(QStringLiteral("UPDATE tbpEmployeeAllowance SET DateGranted = ?, Amount = ?, IsPercent = ?, Status = ?, "
                                 "EncodedBy = ?, EncodedAt = CURRENT_TIMESTAMP, RowVersion = RowVersion + 1 WHERE "
                                 "AllowanceId = ? AND Empnum = ? AND "
                                 "AllowCode = ?"),
                  {granted.isValid() ? QVariant(granted) : nullDate(), QVariant(amount), isPercent, status, user, id, empnum,
                   code})
        == 0)
        c.refuse(QStringLiteral("The allowance grant is no longer on file. Please refresh the list."), kAllowanceTitle);
}

// sp_SaveEmployeeAllowance (Flags, Empnum, AllowCode, Amount, DateGranted, AllowanceId). Flags: scope
// ('1' this employee with the date; '3' every active employee with his date of employment; '0' every
// active employee with the date), calculation ('1' a percentage of the monthly rate), active. An id
// (this employee only) is the grant being edited: it is changed, date included; without one the
// grant of the code and date is written. One active grant of a code per employee (upsertGrant).
Rowset saveAllowance(ProcedureContext &c)
{
    const QString flags = c.text(0).trimmed();
    if (flags.size() != 3)
        c.refuse(QStringLiteral("Invalid flags: '%1'.").arg(flags), kAllowanceTitle);
    const QChar scope = flagAt(c, flags, 0, QStringLiteral("130"), kAllowanceTitle);
    const int isPercent = flagAt(c, flags, 1, QStringLiteral("01"), kAllowanceTitle) == u'1' ? 1 : 0;
    const int status = flagAt(c, flags, 2, QStringLiteral("01"), kAllowanceTitle) == u'1' ? 1 : 0;
    const QString empnum = c.text(1);
    const QString code = c.text(2);
    const core::Decimal amount = c.amount(3);
    const QDate granted = c.date(4);
    if (code.isEmpty()
        || c.query(QStringLiteral("SELECT 1 FROM tbpBuildPayroll WHERE Code = ?"), {code}, {col("x", ColumnType::Integer)})
               .isEmpty())
        c.refuse(QStringLiteral("Invalid Allowance Code: '%1'.").arg(code), kAllowanceTitle);
    const QString user = period::userOf(c);
    if (scope == u'1') {
        refuseUnknownEmployee(c, empnum, kAllowanceTitle);
        if (const qint64 id = c.integer(5); id > 0)
            changeGrant(c, id, empnum, code, amount, granted, isPercent, status, user);
        else
            upsertGrant(c, empnum, code, amount, granted, isPercent, status, user, false);
        return {};
    }
    for (const QString &each : activeEmployees(c)) {
        QDate date = granted;
        if (scope == u'3') {
            const Rowset employed = c.query(QStringLiteral("SELECT DateEmployed FROM tbcMaster WHERE Empnum = ?"), {each},
                                            {col("DateEmployed", ColumnType::Date)});
            date = employed.isEmpty() ? QDate() : employed.date(0, 0);
        }
        upsertGrant(c, each, code, amount, date, isPercent, status, user, true);
    }
    return {};
}

// sp_GetAllowanceScopeCount () -> Count: how many employees a save for all employees writes (the
// active employees of the call's company), for the question before it.
Rowset allowanceScopeCount(ProcedureContext &c)
{
    Rowset r = c.result();
    r.appendRow({static_cast<qint64>(activeEmployees(c).size())});
    return r;
}

// sp_DeleteEmployeeAllowance (Flags, Empnum, AllowCode, DateGranted, Status, AllowanceId). Flags:
// scope ('1' this employee, '0' every employee), the date must match, the status must match. An id
// (this employee only) deletes that grant alone, whatever the matches say. A call that deletes no
// grant is refused.
Rowset deleteAllowance(ProcedureContext &c)
{
    const QString flags = c.text(0).trimmed();
    if (flags.isEmpty() || flags.size() > 3)
        c.refuse(QStringLiteral("Invalid flags: '%1'.").arg(flags), kAllowanceTitle);
    const bool oneEmployee = flagAt(c, flags, 0, QStringLiteral("01"), kAllowanceTitle) == u'1';
    const bool dateMatch = flagAt(c, flags, 1, QStringLiteral("01"), kAllowanceTitle) == u'1';
    const bool statusMatch = flagAt(c, flags, 2, QStringLiteral("01"), kAllowanceTitle) == u'1';
    if (const qint64 id = c.integer(5); oneEmployee && id > 0) {
        if (c.execute(QStringLiteral("DELETE FROM tbpEmployeeAllowance WHERE AllowanceId = ? AND Empnum = ? AND AllowCode = ?"),
                      {id, c.text(1), c.text(2)})
            == 0)
            c.refuse(QStringLiteral("The allowance grant is no longer on file. Please refresh the list."), kAllowanceTitle);
        return {};
    }
    Values values{c.text(2)};
    QString where = QStringLiteral("AllowCode = ?");
    if (oneEmployee) {
        where += QStringLiteral(" AND Empnum = ?");
        values << c.text(1);
    } else {
        const QString company = period::companyOf(c);
        where += period::employeeClause(company, QStringLiteral("Empnum"));
        period::bindCompany(values, company);
    }
    if (dateMatch)
        where += QStringLiteral(" AND ") + dateGrantedClause(c.date(3), values);
    if (statusMatch) {
        const QString status = c.text(4).trimmed().left(1);
        if (status != u"0" && status != u"1")
            c.refuse(QStringLiteral("Invalid status: '%1'.").arg(c.text(4)), kAllowanceTitle);
        where += QStringLiteral(" AND Status = ?");
        values << status.toInt();
    }
    // A match that finds no grant (a date or status that differs from the stored one) deletes
    // nothing, and the clerk is told so instead of being told it was done.
    c.executeOne(QStringLiteral("DELETE FROM tbpEmployeeAllowance WHERE %1").arg(where), values,
                 QStringLiteral("No allowance grant matches the date and status given: nothing was deleted."),
                 kAllowanceTitle);
    return {};
}

// ---------------------------------------------------------------------------------------------
// Longevity steps

QDate stepDate(const ProcedureContext &c, int index)
{
    const QDate date = c.date(index);
    if (!date.isValid())
        c.refuse(QStringLiteral("Invalid effectivity date: '%1'.").arg(c.value(index).toString()), kLongevityTitle);
    return date;
}

// sp_SaveEmployeeLongevityStep (Empnum, EffectivityDate, Active, Remarks, Rate): upsert; a step saved
// again is no longer deleted, and one the longevity run made becomes the clerk's own: it stays at
// its date whatever the service start.
Rowset saveLongevityStep(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    const QDate date = stepDate(c, 1);
    refuseUnknownEmployee(c, empnum, kLongevityTitle);
    const Values values{c.flag(2), c.text(3), QVariant(c.amount(4)), empnum, date};
    if (c.execute(QStringLiteral("UPDATE tbpLongevityStep SET Active = ?, Remarks = ?, Rate = ?, IsDeleted = 0, AutoYears = 0 "
                                 "WHERE Empnum = ? AND EffectivityDate = ?"),
                  values)
        == 0)
        c.execute(QStringLiteral("INSERT INTO tbpLongevityStep (Active, Remarks, Rate, Empnum, EffectivityDate, IsDeleted) "
                                 "VALUES (?, ?, ?, ?, ?, 0)"),
                  values);
    return {};
}

// sp_SetActiveLongevityDate (Empnum, Active, EffectivityDate, Mode): mode '0' sets the flag, mode '1'
// deletes the step softly (the longevity run never creates it again).
Rowset setActiveLongevityDate(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    const QDate date = stepDate(c, 2);
    const QString mode = c.text(3).trimmed();
    const QString missing = QStringLiteral("Employee # %1 has no longevity step effective %2: nothing was changed.")
                                .arg(empnum, date.toString(QStringLiteral("MM/dd/yyyy")));
    if (mode == u"1")
        c.executeOne(QStringLiteral("UPDATE tbpLongevityStep SET IsDeleted = 1, Active = 0 WHERE Empnum = ? AND "
                                    "EffectivityDate = ?"),
                     {empnum, date}, missing, kLongevityTitle);
    else if (mode == u"0")
        c.executeOne(QStringLiteral("UPDATE tbpLongevityStep SET Active = ? WHERE Empnum = ? AND EffectivityDate = ?"),
                     {c.flag(1), empnum, date}, missing, kLongevityTitle);
    else
        c.refuse(QStringLiteral("Invalid mode: '%1'.").arg(mode), kLongevityTitle);
    return {};
}

// sp_DeleteEmployeeLongevityStep (Empnum, EffectivityDate): the row itself.
Rowset deleteLongevityStep(ProcedureContext &c)
{
    const QDate date = stepDate(c, 1);
    c.executeOne(QStringLiteral("DELETE FROM tbpLongevityStep WHERE Empnum = ? AND EffectivityDate = ?"), {c.text(0), date},
                 QStringLiteral("Employee # %1 has no longevity step effective %2: nothing was deleted.")
                     .arg(c.text(0), date.toString(QStringLiteral("MM/dd/yyyy"))),
                 kLongevityTitle);
    return {};
}

Rowset getLongevityStepRemarks(ProcedureContext &c)
{
    return c.query(QStringLiteral("SELECT Remarks FROM tbpLongevityStep WHERE Empnum = ? AND EffectivityDate = ? AND "
                                  "IsDeleted = 0"),
                   {c.text(0), stepDate(c, 1)});
}

// sp_GetEmployeeLongevityPercentage (Empnum): the fraction of the steps in force on the current
// payroll date, as the longevity run reckons it (NULL when the employee has no step), beside the
// monthly rate the run takes for a step without a rate of its own. No row for an unknown employee.
Rowset getLongevityPercentage(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    const period::Profile p = period::loadProfile(c, period::companyOf(c));
    const period::EmployeeLongevity l = period::employeeLongevity(c, empnum, p.activeHalfDate());
    Rowset result = c.result();
    if (!l.found)
        return result;
    const bool hasSteps = !c.query(QStringLiteral("SELECT 1 FROM tbpLongevityStep WHERE Empnum = ? AND IsDeleted = 0"),
                                   {empnum}, {col("x", ColumnType::Integer)})
                               .isEmpty();
    QVariant percentage;
    QVariant base = QVariant(l.monthlyRate);
    if (l.pay) {
        percentage = QVariant(l.pay->percentage);
        base = QVariant(l.pay->baseRate);
    } else if (hasSteps) {
        percentage = QVariant(core::Decimal());
    }
    result.appendRow({percentage, QVariant(l.monthlyRate), base});
    return result;
}

} // namespace

} // namespace employee_records

void registerEmployeeRecordProcedures(db::Registry &registry)
{
    using namespace employee_records;
    const QString owner = QStringLiteral("employee_records");
    registry.addProcedure({QStringLiteral("sp_DeleteEmployeeServiceRecord"),
                           {K(QStringLiteral("Empnum")), D(QStringLiteral("DateStart")),
                            N(QStringLiteral("AnnualRate"), Figure::Stored)},
                           {},
                           owner},
                          deleteServiceRecord);
    registry.addProcedure({QStringLiteral("sp_SaveEmployeeAllowance"),
                           {T(QStringLiteral("Flags")), K(QStringLiteral("Empnum")), K(QStringLiteral("AllowCode")),
                            N(QStringLiteral("Amount"), Figure::Amount), D(QStringLiteral("DateGranted")),
                            opt(I(QStringLiteral("AllowanceId")), 0)},
                           {},
                           QStringLiteral("recurring_items")},
                          period::underThePeriodLock(saveAllowance, kAllowanceTitle));
    registry.addProcedure({QStringLiteral("sp_GetAllowanceScopeCount"), {}, {col(QStringLiteral("Count"), ColumnType::Integer)},
                           QStringLiteral("recurring_items")},
                          allowanceScopeCount);
    registry.addProcedure({QStringLiteral("sp_DeleteEmployeeAllowance"),
                           {T(QStringLiteral("Flags")), K(QStringLiteral("Empnum")), K(QStringLiteral("AllowCode")),
                            D(QStringLiteral("DateGranted")), T(QStringLiteral("Status")),
                            opt(I(QStringLiteral("AllowanceId")), 0)},
                           {},
                           QStringLiteral("recurring_items")},
                          period::underThePeriodLock(deleteAllowance, kAllowanceTitle));
    registry.addProcedure({QStringLiteral("sp_SaveEmployeeLongevityStep"),
                           {K(QStringLiteral("Empnum")), D(QStringLiteral("EffectivityDate")), F(QStringLiteral("Active")),
                            T(QStringLiteral("Remarks")), N(QStringLiteral("Rate"), Figure::Rate)},
                           {},
                           owner},
                          saveLongevityStep);
    registry.addProcedure({QStringLiteral("sp_SetActiveLongevityDate"),
                           {K(QStringLiteral("Empnum")), F(QStringLiteral("Active")), D(QStringLiteral("EffectivityDate")),
                            T(QStringLiteral("Mode"))},
                           {},
                           owner},
                          setActiveLongevityDate);
    registry.addProcedure({QStringLiteral("sp_DeleteEmployeeLongevityStep"),
                           {K(QStringLiteral("Empnum")), D(QStringLiteral("EffectivityDate"))},
                           {},
                           owner},
                          deleteLongevityStep);
    registry.addProcedure({QStringLiteral("sp_GetEmployeeLongevityStepRemarks"),
                           {K(QStringLiteral("Empnum")), D(QStringLiteral("EffectivityDate"))},
                           {col(QStringLiteral("Remarks"))},
                           owner},
                          getLongevityStepRemarks);
    registry.addProcedure({QStringLiteral("sp_GetEmployeeLongevityPercentage"),
                           {K(QStringLiteral("Empnum"))},
                           {col(QStringLiteral("Percentage"), ColumnType::Numeric),
                            col(QStringLiteral("MonthlyRate"), ColumnType::Numeric),
                            col(QStringLiteral("BaseRate"), ColumnType::Numeric)},
                           owner},
                          getLongevityPercentage);
}

} // namespace database
