#include "database/procedures/payinputs.h"
#include "database/procedures/yearsettlement.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "core/formats.h"
#include "database/payroll/periodcalendar.h"
#include "database/procedures/bankfileswritten.h"
#include "database/procedures/payroll_run.h"
#include "database/procedures/period_support.h"
#include "database/procedures/timekeeping_bounds.h"
#include "database/procedures/recomputedpay.h"
#include "database/procedures/rowversions.h"
#include "database/schema/payinputchanges.h"
#include "database/schema/runinputs.h"
#include "database/schema/yearlinetotals.h"
#include "platform/db/batchinsert.h"
#include "platform/db/db.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <optional>

namespace database::period {

using db::col;
using db::ColumnType;
using db::Rowset;

namespace {

const QString kPayChangeTitle = QStringLiteral("Quorvel");

// The connections whose database keeps the record of changes as it is read now, with the events of a
// save beside it (a database before that step has none).
bool payChangeRecordKept(db::Db &db)
{
    thread_local QSet<QString> kept;
    if (kept.contains(db.connectionName()))
        return true;
    const Rowset r = db.isPostgres()
                         ? db.query(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = "
                                                   "current_schema() AND table_name = 'tbhpaysaveevent'"))
                         : db.query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = "
                                                   "'tbhPaySaveEvent'"));
    if (r.isEmpty())
        return false;
    kept.insert(db.connectionName());
    return true;
}

// One change as the commit leaves it: an employee's, or every employee's of the company (scope C,
// or G for the whole site, with no employee).
struct PayChange {
    QString empnum;
    QDate date; // invalid: no date of its own
    QChar scope;
    QDate until;    // scope R: the last date it can be paid on (invalid: none)
    QString scheme; // scope R: the pay scheme of its code ('' any half)
    QString table;  // the input the row is of
    QJsonObject values; // the row's watched columns by name, as recorded (a null as null)
    int runReads = -1;  // where the run reads some rows of the input only: whether it reads this one (0, 1)
    int sign = 0;       // +1 the row as it is now, -1 as it was

    bool companyWide() const { return scope == u'C' || scope == u'G'; }
};

// Whether a row paid from `change.date` to `change.until` on the dates of its scheme is paid in the
// period of `p`: a half pays on its date, a monthly period on both dates of its month whatever the
// scheme (dates and scheme unknown count as reaching).
bool payableInPeriod(const PayChange &change, const Profile &p)
{
    const QDate half = p.activeHalfDate();
    const QDate first = p.sameHalf ? QDate(half.year(), half.month(), 1) : half;
    const QDate last = p.sameHalf ? QDate(half.year(), half.month(), half.daysInMonth()) : half;
    if (change.date.isValid() && change.date > last)
        return false;
    if (change.until.isValid() && change.until < first)
        return false;
    if (p.sameHalf)
        return true;
    const bool fifteenth = half.day() == 15;
    return !((change.scheme == u"F" && !fifteenth) || (change.scheme == u"S" && fifteenth));
}

// The last day of the period's active half (a monthly period: the month's last payroll date).
QDate payChangeLastDay(const Profile &p)
{
    const QDate half = p.activeHalfDate();
    return p.sameHalf && p.payrollDate2.isValid() ? std::max(half, p.payrollDate2) : half;
}

// Whether a change reaches the period of `p`: the half of its date (both dates of a monthly period),
// the half whose days hold its date, the halves of its year from its date on, the halves it is paid
// in, or any half; a company-wide change the halves from its date on (a table's schedule in force by
// then), any half without one.
bool payChangeReaches(const PayChange &change, const Profile &p)
{
    const QDate half = p.activeHalfDate();
    if (change.scope == u'A')
        return true;
    if (change.scope == u'R')
        return payableInPeriod(change, p);
    if (change.companyWide())
        return !change.date.isValid() || change.date <= payChangeLastDay(p);
    if (change.scope == u'Y')
        return change.date.isValid() && change.date.year() == half.year() && change.date <= half;
    if (change.scope == u'W') {
        const QDate last = payChangeLastDay(p);
        const QDate first = p.sameHalf || last.day() <= 15 ? QDate(last.year(), last.month(), 1)
                                                           : QDate(last.year(), last.month(), 16);
        return change.date.isValid() && change.date >= first && change.date <= last;
    }
    return change.date == half || change.date == p.currentPeriod() || (p.sameHalf && change.date == p.payrollDate2);
}

bool activeHalfProcessed(const Profile &p)
{
    if (p.sameHalf)
        return p.dataProcess == 1 || p.dataProcess2 == 1;
    return (p.firstHalf ? p.dataProcess : p.dataProcess2) == 1;
}

QString changedEmployeesText(const QStringList &empnums)
{
    if (empnums.size() == 1)
        return QStringLiteral("employee # %1").arg(empnums.first());
    if (empnums.size() <= 5)
        return QStringLiteral("employees # %1").arg(empnums.join(QStringLiteral(", ")));
    return QStringLiteral("%1 employees").arg(empnums.size());
}

// What the record of the program's actions keeps of a half opened again, and its key.
const QString kHalfOpenedAgain = QStringLiteral("HalfOpenedAgain");

QString halfKeyText(const Profile &p)
{
    return QStringLiteral("Company=%1;PeriodDate=%2").arg(p.code, p.currentPeriod().toString(Qt::ISODate));
}

// The half of `p` opened again by a change of `what` ("employee # 0001"): entered, not processed
// (both halves of a monthly period); the accumulated flags stay. Who opened it and when is kept.
void reopenProcessedHalf(db::ProcedureContext &c, const Profile &p, const QString &what)
{
    lockCompany(c, p.code, kPayChangeTitle);
    QStringList flags;
    if (p.sameHalf || p.firstHalf)
        flags << QStringLiteral("DataEntryStatus = 1") << QStringLiteral("DataProcessStatus = 0");
    if (p.sameHalf || !p.firstHalf)
        flags << QStringLiteral("DataEntryStatus2 = 1") << QStringLiteral("DataProcessStatus2 = 0");
    if (rowversions::writeWhereChanged(c, QStringLiteral("tbcCompanySetup"), flags, {}, QStringLiteral("Code = ?"), {p.code}))
        noteHalfOpenedAgain(c, p, what);
}

// A figure computed apart from the run (payinputs.h): the unposted rows that hold it and whom it is
// computed for; what it reads is its declaration among the run's inputs (database::figureInputs).
struct ComputedFigure {
    QString role;
    QString rows; // a SELECT of its rows dated after ? through ?, unposted; %1 the employee clause
    QString who;  // a condition on tbcMaster m: whom it is computed for (who has it, or may be owed it)
};

const QList<ComputedFigure> &computedFigures()
{
    static const QString specialRows = QStringLiteral(
        "SELECT 1 FROM tbpSpecialPayroll WHERE Source = 'C' AND PostedPeriodDate IS NULL AND PayrollDate > ? AND "
        "PayrollDate <= ? AND Code IN (SELECT Code FROM tbcPayCodeRole WHERE Role = '%2')%1");
    static const QList<ComputedFigure> figures{
        // Whom it is computed for: the employees flagged for it, and those its rows not yet posted pay
        // (a switch turned off does not stop a row computed before from being paid).
        {payroll::roles::Thirteenth, specialRows.arg(QStringLiteral("%1"), payroll::roles::Thirteenth),
         QStringLiteral("(m.Compute13thMonth = 1 OR EXISTS (SELECT 1 FROM tbpSpecialPayroll s WHERE s.Empnum = m.Empnum AND "
                        "s.Source = 'C' AND s.PostedPeriodDate IS NULL AND s.Code IN (SELECT Code FROM tbcPayCodeRole WHERE "
                        "Role = 'THIRTEENTH')))")},
        {payroll::roles::Longevity,
         QStringLiteral("SELECT 1 FROM tbpLongevityPay WHERE PostedPeriodDate IS NULL AND PayrollDate > ? AND "
                        "PayrollDate <= ?%1"),
         QStringLiteral("(m.ComputeLongevity = 1 OR EXISTS (SELECT 1 FROM tbpLongevityPay l WHERE l.Empnum = m.Empnum AND "
                        "l.PostedPeriodDate IS NULL))")},
        {payroll::roles::RetroCba, specialRows.arg(QStringLiteral("%1"), payroll::roles::RetroCba),
         QStringLiteral("EXISTS (SELECT 1 FROM tbpSpecialPayroll s WHERE s.Empnum = m.Empnum AND s.Source = 'C' AND "
                        "s.PostedPeriodDate IS NULL AND s.Code IN (SELECT Code FROM tbcPayCodeRole WHERE Role = "
                        "'RETRO_CBA'))")},
    };
    return figures;
}

const ComputedFigure &computedFigure(const QString &role)
{
    for (const ComputedFigure &f : computedFigures())
        if (f.role == role)
            return f;
    throw db::DbError(QStringLiteral("%1 is not a computed figure.").arg(role).toStdString());
}

// Whether the figure of the period of `p` was computed for the company and not yet posted.
bool figureComputed(db::ProcedureContext &c, const ComputedFigure &figure, const QString &key, const Profile &p)
{
    const payroll::DateWindow window = payroll::periodWindow(p.currentPeriod(), p.sameHalf);
    db::Values values{window.after, window.through};
    bindCompany(values, key);
    return !c.query(figure.rows.arg(employeeClause(key, QStringLiteral("Empnum"))) + QStringLiteral(" LIMIT 1"), values,
                    {col("x", ColumnType::Integer)})
                .isEmpty();
}

// Whether an employee's change can alter the 13th month: a row of a pay code that neither counts
// toward it nor shares its ceiling of benefits (a deduction, an allowance outside the basic pay)
// changes the half's pay and leaves the 13th month as computed; a row without a code of its own
// (absences, the employee's rates, the service record) may change it. The code is read from the
// row's image, where the input watches it.
bool reachesThirteenthMonth(const PayChange &change, const payroll::CodeCatalogue &codes)
{
    // The longevity pay and its steps reach the half's lines by the codes of its role.
    if (change.table == u"tbpLongevityPay" || change.table == u"tbpLongevityStep") {
        const QStringList longevity = codes.codesOf(payroll::roles::Longevity);
        return std::any_of(longevity.cbegin(), longevity.cend(), [&](const QString &code) {
            const payroll::PayCode *known = codes.find(code);
            return !known || known->in13thMonth || codes.isBucket(code);
        });
    }
    const QJsonValue recorded = change.values.contains(QLatin1String("Code")) ? change.values.value(QLatin1String("Code"))
                                                                               : change.values.value(QLatin1String("AllowCode"));
    if (!recorded.isString())
        return true;
    const QString code = recorded.toString();
    const payroll::PayCode *known = codes.find(code);
    return !known || known->in13thMonth || codes.isBucket(code);
}

// The watched columns of one owner's row of a table (an employee's, a company's) that the changes of
// the transaction altered: those where the row as it was and as it is differ; every one for a row
// written or deleted whole, or where the owner's rows of the table are more than one.
using ChangedColumns = QHash<QString, QSet<QString>>; // by owner and table

QString changedColumnsKey(const PayChange &change)
{
    return change.empnum + u'\n' + change.table;
}

ChangedColumns changedColumns(const QList<PayChange> &changes)
{
    QHash<QString, QList<const PayChange *>> byRow;
    for (const PayChange &change : changes)
        byRow[changedColumnsKey(change)].append(&change);
    ChangedColumns out;
    for (auto it = byRow.cbegin(); it != byRow.cend(); ++it) {
        const QStringList watched = runInput(it.value().first()->table).watched();
        QSet<QString> &columns = out[it.key()];
        const PayChange *was = nullptr;
        const PayChange *is = nullptr;
        for (const PayChange *change : it.value())
            (change->sign < 0 ? was : is) = change;
        if (it.value().size() != 2 || !was || !is) {
            columns = QSet<QString>(watched.cbegin(), watched.cend());
            continue;
        }
        for (const QString &column : watched)
            if (!was->values.contains(column) || !is->values.contains(column)
                || was->values.value(column) != is->values.value(column))
                columns.insert(column);
    }
    return out;
}

// Whether a change altered one of `columns` of its row.
bool changedOneOf(const PayChange &change, const ChangedColumns &changed, const QStringList &columns)
{
    const QSet<QString> altered = changed.value(changedColumnsKey(change));
    return std::any_of(columns.cbegin(), columns.cend(), [&](const QString &c) { return altered.contains(c); });
}

// The value of `column` as recorded (a null QString where it was null or the input does not watch it).
QString recordedValue(const PayChange &change, const QString &column)
{
    const QJsonValue value = change.values.value(column);
    return value.isString() ? value.toString() : QString();
}

// Whether a change is of a row of units of work without any (RunInput::units): the run makes no
// line of it, so it stands for no row. A row whose units were all cleared is then the row as it
// was, removed; a row of nothing written where there was none (data entry's first save of an
// employee writes one for every code of its grid) changes nothing.
bool rowOfNothing(const PayChange &change)
{
    const QStringList &units = runInput(change.table).units;
    if (units.isEmpty())
        return false;
    return std::all_of(units.cbegin(), units.cend(), [&](const QString &column) {
        const QString value = recordedValue(change, column);
        if (value.isEmpty())
            return true;
        const std::optional<core::Decimal> figure = core::Decimal::parse(value);
        return figure && figure->isZero();
    });
}

// Whether a change reaches what the run reads (a company-wide one: everyone's) of a company that
// computes its tax by the projected-tax algorithm or not.
bool reachesRun(const PayChange &change, const ChangedColumns &changed, bool projectedTax)
{
    const RunInput &input = runInput(change.table);
    if (!input.keyColumn.isEmpty() && !input.runKeys.contains(recordedValue(change, input.keyColumn), Qt::CaseInsensitive))
        return false;
    if (!input.runRows.isEmpty() && change.runReads != 1)
        return false;
    return changedOneOf(change, changed, projectedTax ? input.runWatched() : input.read + input.also);
}

// Whether a change reaches what the figure reads (a company-wide one: everyone's); the 13th month
// reads an employee's line only where its code counts toward it, and through the run a build file's
// row prices the lines of its own code alone.
bool reachesFigure(const ComputedFigure &figure, const PayChange &change, const ChangedColumns &changed,
                   const payroll::CodeCatalogue &codes)
{
    const FigureInput &input = figureInput(figure.role);
    const auto read = input.reads.constFind(change.table);
    const QString &keyColumn = runInput(change.table).keyColumn;
    const bool direct = read != input.reads.constEnd()
                        && (keyColumn.isEmpty() || input.keys.contains(recordedValue(change, keyColumn), Qt::CaseInsensitive))
                        && changedOneOf(change, changed, read->isEmpty() ? runInput(change.table).watched() : *read);
    // Through the lines the run leaves, the earned ones alone: a contribution table, a tax table or a
    // receivable changes deductions and tax, which count toward no figure.
    if (!direct
        && !(input.followsTheRun && reachesRun(change, changed, false)
             && changedOneOf(change, changed, runInput(change.table).earningsWatched())))
        return false;
    if (figure.role != payroll::roles::Thirteenth)
        return true;
    if (change.companyWide() && (direct || change.table != u"tbpBuildPayroll"))
        return true;
    return reachesThirteenthMonth(change, codes);
}

// The employees whose figure a save marked out of date (not those marked before): how many, and
// their numbers where they were marked one by one.
struct NewMarks {
    qint64 count = 0;
    QStringList empnums;
    qint64 byRun = 0; // of them, those a run marked where it moved the figure
};

// The figure of the period computed before these changes is out of date for the employees it is
// computed for whose input they reached. Returns those it marked.
NewMarks markFigure(db::ProcedureContext &c, const ComputedFigure &figure, const QString &key, const Profile &p,
                    const QStringList &reached)
{
    NewMarks marked;
    if (reached.isEmpty() || !figureComputed(c, figure, key, p))
        return marked;
    for (const QString &empnum : reached) {
        if (c.execute(QStringLiteral("INSERT INTO tbhComputedPayStale (CompanyCode, PeriodDate, Role, Empnum) SELECT ?, ?, ?, "
                                     "m.Empnum FROM tbcMaster m WHERE m.Empnum = ? AND %1 ON CONFLICT (CompanyCode, "
                                     "PeriodDate, Role, Empnum) DO NOTHING")
                          .arg(figure.who),
                      {key.isEmpty() ? QStringLiteral("") : key, p.currentPeriod(), figure.role, empnum})
            > 0) {
            ++marked.count;
            marked.empnums << empnum;
        }
    }
    return marked;
}

// The figures a save marked out of date, by company key and role.
using NewMarksByCompany = QMap<QString, QMap<QString, NewMarks>>;

void addMarks(NewMarksByCompany &all, const QString &key, const QString &role, const NewMarks &marked)
{
    if (marked.count == 0)
        return;
    NewMarks &to = all[key][role];
    to.count += marked.count;
    to.empnums += marked.empnums;
    to.byRun += marked.byRun;
}

// The one warning of every save that makes a computed figure out of date, whatever window made it:
// the figure, its period and how many employees it is out of date for, and the command that
// computes it again.
void noticeMarks(db::ProcedureContext &c, const NewMarksByCompany &all, bool several, QList<db::Notice> &notices)
{
    for (auto company = all.cbegin(); company != all.cend(); ++company) {
        const Profile p = loadProfile(c, company.key());
        for (const ComputedFigure &figure : computedFigures()) {
            const auto it = company.value().constFind(figure.role);
            if (it == company.value().cend())
                continue;
            QStringList empnums = it->empnums;
            std::sort(empnums.begin(), empnums.end());
            const bool named = empnums.size() == it->count && it->count <= 5;
            const QString whom = it->count == 1
                                     ? (named ? QStringLiteral("1 employee (# %1)").arg(empnums.first())
                                              : QStringLiteral("1 employee"))
                                     : (named ? QStringLiteral("%1 employees (# %2)")
                                                    .arg(it->count)
                                                    .arg(empnums.join(QStringLiteral(", ")))
                                              : QStringLiteral("%1 employees").arg(it->count));
            const ComputedPayName name = computedPayName(figure.role);
            // A run that moved it says so: it changed nothing the clerk typed.
            const QString cause = it->byRun == it->count ? QStringLiteral("The payroll processed now moves it")
                                                         : QStringLiteral("This change makes it out of date");
            notices.append({QStringLiteral("WARNING! The %1%2 of %3 had already been computed. %4 for %5: compute it again "
                                           "(%6) before its reports or files are made.")
                                .arg(name.what, several ? QStringLiteral(" of company %1").arg(p.code) : QString(),
                                     core::formatLongDate(p.currentPeriod()), cause, whom, name.menu),
                            kPayChangeTitle});
        }
    }
}

// The company key of an employee's pay ('' on a site of one company); nullopt for an employee of no
// company on a site of several.
std::optional<QString> employeeCompanyKey(db::ProcedureContext &c, const QString &empnum)
{
    if (!multipleCompanies(c))
        return QString();
    const Rowset company =
        c.query(QStringLiteral("SELECT CompanyCode FROM tbcMaster WHERE Empnum = ?"), {empnum}, {col("CompanyCode")});
    const QString key = company.isEmpty() ? QString() : core::codeKey(company.text(0, 0));
    if (key.isEmpty())
        return std::nullopt;
    return key;
}

// The rules of an employee's time over every row of time-keeping the transaction left written (the
// images counted in), whichever procedure, sheet, import or statement wrote it, one look per
// employee and date: the half's day rule over the rows of days, the rule of the dates over the rows
// of dated time (timekeeping_bounds.h); then, once per employee and period, what the save owes the
// clerk of them (a row of nothing, which the run makes no line of, owes nothing).
void holdWrittenTimeToTheirPeriods(db::ProcedureContext &c, const QList<PayChange> &changes, QList<db::Notice> &notices)
{
    // What was written of each employee and date: rows of days, of dated time, of pay (not of nothing).
    struct Written {
        QString empnum;
        QDate date;
        bool days = false;
        bool dated = false;
        bool pay = false;     // a row the run makes a line of
        bool basic = false;   // of the days and amounts that the basic pay and time not worked are made of
    };
    QList<Written> written;
    QHash<QString, qsizetype> at;
    for (const PayChange &change : changes) {
        const bool days = change.table == u"tbpWorkpay_Buffer" || change.table == u"tbpAttendance_Buffer";
        const bool dated = change.table == u"tbpAttendance_Buffer" || change.table == u"tbpOvertime_Buffer"
                           || change.table == u"tbpNightDiff_Buffer";
        if (change.sign <= 0 || (!days && !dated) || change.empnum.isEmpty() || !change.date.isValid())
            continue;
        const QString key = change.empnum + u'\n' + change.date.toString(Qt::ISODate);
        if (!at.contains(key)) {
            at.insert(key, written.size());
            written.append({change.empnum, change.date});
        }
        Written &w = written[at.value(key)];
        w.days = w.days || days;
        w.dated = w.dated || dated;
        if (!rowOfNothing(change)) {
            w.pay = true;
            w.basic = w.basic || days;
        }
    }
    std::optional<payroll::CodeCatalogue> codes;
    for (const Written &w : std::as_const(written)) {
        if (w.days)
            refuseDaysPastThePeriod(c, w.empnum, w.date, QStringLiteral("Warning!"));
        if (w.dated)
            refuseDatesPastADay(c, w.empnum, w.date, QStringLiteral("Warning!"));
        if (!w.pay)
            continue;
        if (!codes && w.basic)
            codes = payrollrun::loadRunCodes(c.db);
        noticeTimekeepingOfPeriod(c, w.basic ? &*codes : nullptr, w.empnum, w.date, notices);
    }
}

// A change as the record of changes holds it, with the company of its employee as stored.
struct RecordedChange {
    PayChange change;
    QString employeeCompany;
};

// What the record of changes holds once the rows written back as they were cancel out, with the
// employee's company; the record is emptied.
QList<RecordedChange> takeNetPayInputChanges(db::ProcedureContext &c)
{
    const Rowset rows = c.query(
        QStringLiteral("SELECT ch.Empnum, ch.PayrollDate, ch.Scope, COALESCE(m.CompanyCode, ''), ch.UntilDate, "
                       "COALESCE(ch.PayScheme, ''), ch.TableName, ch.Image, COALESCE(ch.RunReads, -1), ch.Sign FROM "
                       "(SELECT Empnum, PayrollDate, Scope, UntilDate, PayScheme, TableName, Image, RunReads, SUM(Sign) AS "
                       "Sign FROM tbhPayInputChange GROUP BY Empnum, PayrollDate, Scope, TableName, Image, RunReads, "
                       "UntilDate, PayScheme HAVING SUM(Sign) <> 0) ch LEFT JOIN tbcMaster m ON m.Empnum = ch.Empnum "
                       "ORDER BY ch.Empnum"),
        {}, {col("Empnum"), col("PayrollDate", ColumnType::Date), col("Scope"), col("CompanyCode"),
             col("UntilDate", ColumnType::Date), col("PayScheme"), col("TableName"), col("Image"),
             col("RunReads", ColumnType::Integer), col("Sign", ColumnType::Integer)});
    c.execute(QStringLiteral("DELETE FROM tbhPayInputChange"));
    QList<RecordedChange> changes;
    changes.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject values = QJsonDocument::fromJson(rows.text(i, 7).toUtf8()).object();
        changes.append({{rows.text(i, 0), rows.date(i, 1), rows.text(i, 2).at(0), rows.date(i, 4), rows.text(i, 5),
                         rows.text(i, 6), values, static_cast<int>(rows.integer(i, 8)), static_cast<int>(rows.integer(i, 9))},
                        rows.text(i, 3)});
    }
    return changes;
}

// The company keys with a profile (a database without one yet has no half to mark).
QStringList companiesWithProfile(db::ProcedureContext &c, bool several)
{
    QStringList companies;
    const Rowset codes = c.query(QStringLiteral("SELECT Code FROM tbcCompanySetup ORDER BY Code"), {}, {col("Code")});
    for (int i = 0; i < codes.size(); ++i)
        companies << (several ? core::codeKey(codes.text(i, 0)) : QString());
    if (!several && companies.size() > 1)
        companies = QStringList{QString()};
    return companies;
}

// The changes of a save, sorted out.
struct SortedChanges {
    // By company key: the changes of what its half reads (a change of the whole site is every company's).
    QMap<QString, QList<PayChange>> byCompany;
    // The figures computed in this transaction, by role: the employees whose figure read the changes.
    QHash<QString, QSet<QString>> computedNow;
    // The figures this transaction marked out of date, said once it is settled.
    NewMarksByCompany marks;
    // The companies whose half a run of this transaction processed.
    QSet<QString> runsEnded;
};

SortedChanges sortPayChanges(db::ProcedureContext &c, const QList<RecordedChange> &changes, bool several)
{
    const QStringList companies = companiesWithProfile(c, several);
    SortedChanges sorted;
    for (const auto &[change, employeeCompany] : changes) {
        if (rowOfNothing(change))
            continue;
        if (change.scope == u'G') {
            for (const QString &key : companies)
                sorted.byCompany[key].append(change);
            continue;
        }
        // A company's own row names the company where an employee's names the employee.
        const QString company = change.scope == u'C' ? change.empnum : employeeCompany;
        const QString key = several ? core::codeKey(company) : QString();
        // On a site of several companies, an employee of no company (one just deleted from the file)
        // is in no company's half: '' would name the first company's.
        if (several && key.isEmpty())
            continue;
        sorted.byCompany[key].append(change);
    }
    return sorted;
}

// What the transaction's procedures told the commit check (tbhPaySaveEvent), each once, into
// `sorted`; the events are emptied.
void takeSaveEvents(db::ProcedureContext &c, SortedChanges &sorted, bool several)
{
    const Rowset events = c.query(
        QStringLiteral("SELECT DISTINCT e.Event, e.Empnum, e.CompanyKey, e.Role, COALESCE(m.CompanyCode, '') FROM "
                       "tbhPaySaveEvent e LEFT JOIN tbcMaster m ON m.Empnum = e.Empnum"),
        {}, {col("Event"), col("Empnum"), col("CompanyKey"), col("Role"), col("EmployeeCompany")});
    c.execute(QStringLiteral("DELETE FROM tbhPaySaveEvent"));
    for (int i = 0; i < events.size(); ++i) {
        const QString event = events.text(i, 0);
        if (event == u"FIGURE_COMPUTED")
            sorted.computedNow[events.text(i, 3)].insert(events.text(i, 1));
        else if (event == u"FIGURE_MARKED" || event == u"FIGURE_MOVED_BY_RUN")
            addMarks(sorted.marks, several ? core::codeKey(events.text(i, 4)) : QString(), events.text(i, 3),
                     {1, {events.text(i, 1)}, event == u"FIGURE_MOVED_BY_RUN" ? 1 : 0});
        else if (event == u"HALF_PROCESSED")
            sorted.runsEnded.insert(events.text(i, 2));
    }
}

// Whom a company's changes reach in its period.
struct ChangesReach {
    // The run's input: every employee's, or those listed, in the order first reached.
    bool everyone = false;
    // The inputs of a whole company or site whose change reached everyone's (their tables).
    QStringList everyoneBy;
    QStringList reached;
    QSet<QString> seen;
    // By figure's role: the employees whose input of the figure the changes reached, or everyone's.
    QHash<QString, QSet<QString>> figureReached;
    QSet<QString> figureEveryone;

    void add(const QString &empnum)
    {
        if (!seen.contains(empnum)) {
            seen.insert(empnum);
            reached << empnum;
        }
    }
};

ChangesReach reachOfChanges(const QList<PayChange> &changes, const Profile &p, bool projectedTax,
                            const payroll::CodeCatalogue &catalogue)
{
    const ChangedColumns changed = changedColumns(changes);
    ChangesReach reach;
    for (const PayChange &change : changes) {
        if (!payChangeReaches(change, p))
            continue;
        for (const ComputedFigure &figure : computedFigures()) {
            if (!reachesFigure(figure, change, changed, catalogue))
                continue;
            if (change.companyWide())
                reach.figureEveryone.insert(figure.role);
            else
                reach.figureReached[figure.role].insert(change.empnum);
        }
        if (!reachesRun(change, changed, projectedTax))
            continue;
        if (change.companyWide()) {
            reach.everyone = true;
            if (!reach.everyoneBy.contains(change.table))
                reach.everyoneBy << change.table;
        } else {
            reach.add(change.empnum);
        }
    }
    return reach;
}

// The employees of a company (its key) of `sql`, a SELECT of their numbers with %1 the company's
// clause on m.Empnum and `values` before the company's key.
QSet<QString> employeesOf(db::ProcedureContext &c, const QString &sql, const QString &key, db::Values values = {})
{
    bindCompany(values, key);
    const Rowset r = c.query(sql.arg(employeeClause(key, QStringLiteral("m.Empnum"))), values, {col("Empnum")});
    QSet<QString> empnums;
    for (int i = 0; i < r.size(); ++i)
        empnums.insert(r.text(i, 0));
    return empnums;
}

// Marks the figure of the period out of date for `empnums` (those marked already aside): returns
// those it marked.
NewMarks markEmployees(db::ProcedureContext &c, const ComputedFigure &figure, const QString &key, const Profile &p,
                       const QSet<QString> &empnums)
{
    const QString stored = key.isEmpty() ? QStringLiteral("") : key;
    const QSet<QString> marked =
        employeesOf(c,
                    QStringLiteral("SELECT m.Empnum FROM tbhComputedPayStale m WHERE m.CompanyCode = ? AND m.PeriodDate = ? "
                                   "AND m.Role = ?%1"),
                    QString(), {stored, p.currentPeriod(), figure.role});
    NewMarks fresh;
    for (const QString &empnum : empnums)
        if (!marked.contains(empnum))
            fresh.empnums << empnum;
    std::sort(fresh.empnums.begin(), fresh.empnums.end());
    fresh.count = fresh.empnums.size();
    db::BatchInsert rows(QStringLiteral("INSERT INTO tbhComputedPayStale (CompanyCode, PeriodDate, Role, Empnum) VALUES "),
                         QStringLiteral("(?, ?, ?, ?)"), 4, 200);
    for (const QString &empnum : std::as_const(fresh.empnums))
        rows.add({stored, p.currentPeriod(), figure.role, empnum});
    rows.flush(c.db);
    return fresh;
}

// A figure not yet posted is paid by its files whatever the half's state: where its own reads
// changed (but for those it was computed for in this transaction) it is computed again, rolled back,
// and marked for those whose figure that moves, newly owed or no longer owed among them. The 13th
// month reads the half's lines as the run left them: for an employee the run is still to process
// again, what it will read is not there yet, and he is marked as the change reached him; his run
// forgets the mark where the figure stays (settleThirteenthMonthAfterRun). A figure that cannot be
// computed again (not computed for the date, rows of it already posted, a computation that
// refuses) is marked for all the change reached.
void markComputedFigures(db::ProcedureContext &c, const QString &key, const Profile &p, const ChangesReach &reach,
                         const QHash<QString, QSet<QString>> &computedNow, NewMarksByCompany &marks)
{
    for (const ComputedFigure &figure : computedFigures()) {
        const bool everyone = reach.figureEveryone.contains(figure.role);
        const QSet<QString> now = computedNow.value(figure.role);
        QSet<QString> listed = reach.figureReached.value(figure.role);
        listed.subtract(now);
        if ((!everyone && listed.isEmpty()) || !figureComputed(c, figure, key, p))
            continue;
        // Whom it is computed for, of those reached: as it stands, before the change is priced.
        QSet<QString> reached = employeesOf(
            c, QStringLiteral("SELECT m.Empnum FROM tbcMaster m WHERE %1%2").arg(figure.who, QStringLiteral("%1")), key);
        if (everyone)
            reached.subtract(now);
        else
            reached.intersect(listed);
        QSet<QString> toRunAgain;
        if (figureInput(figure.role).followsTheRun)
            toRunAgain = employeesOf(c,
                                     QStringLiteral("SELECT m.Empnum FROM tbhPayrollStale m WHERE m.CompanyCode = ? AND "
                                                    "m.PeriodDate = ?%1"),
                                     key, {key.isEmpty() ? QStringLiteral("") : key, p.currentPeriod()});
        QSet<QString> priced = everyone ? reached : listed;
        priced.subtract(toRunAgain);
        std::optional<QStringList> moved = QStringList();
        if (!priced.isEmpty() || (everyone && toRunAgain.isEmpty())) {
            QStringList among(priced.cbegin(), priced.cend());
            std::sort(among.begin(), among.end());
            moved = figuresComputedAgainDiffer(c, figure.role, key, among, everyone);
        }
        if (!moved) {
            addMarks(marks, key, figure.role, markEmployees(c, figure, key, p, reached));
            continue;
        }
        QSet<QString> marked(moved->cbegin(), moved->cend());
        marked.subtract(now);
        if (!everyone)
            marked.intersect(listed);
        reached.intersect(toRunAgain);
        marked.unite(reached);
        addMarks(marks, key, figure.role, markEmployees(c, figure, key, p, marked));
    }
}

// The employees of the half's period who hold lines of it (`stored` the company's key as stored),
// in number order.
QStringList employeesWithLinesOfHalf(db::ProcedureContext &c, const QString &stored, const QDate &period)
{
    const Rowset all = c.query(QStringLiteral("SELECT DISTINCT d.Empnum FROM tbpDataMonth d JOIN tbcMaster m ON "
                                              "m.Empnum = d.Empnum WHERE d.PeriodDate = ? AND (? = '' OR "
                                              "m.CompanyCode = ?) ORDER BY d.Empnum"),
                               {period, stored, stored}, {col("Empnum")});
    QStringList empnums;
    for (int i = 0; i < all.size(); ++i)
        empnums << all.text(i, 0);
    return empnums;
}

// The employees the changes reached in the company's open half are marked to be run again where the
// half pays them; a processed half is opened again, and a notice says so.
void markHalfToRunAgain(db::ProcedureContext &c, const QString &key, const Profile &p, ChangesReach &reach, bool several,
                        QList<db::Notice> &notices)
{
    // An accumulated half is closed: what its writers may still touch is no longer paid by it.
    if (p.activeHalfAccumulated())
        return;
    if (!reach.everyone && reach.reached.isEmpty())
        return;
    const QDate period = p.currentPeriod();
    const bool processed = activeHalfProcessed(p);
    const QString stored = key.isEmpty() ? QStringLiteral("") : key;
    if (reach.everyone) {
        // Everyone the half pays: the company's employees who hold lines of the period.
        for (const QString &empnum : employeesWithLinesOfHalf(c, stored, period))
            reach.add(empnum);
        std::sort(reach.reached.begin(), reach.reached.end());
    }
    // A half not processed: the employees who hold lines in it, read once for all (a save of
    // every employee's days changes a thousand). The retro's own line ('T') is what the run will
    // carry, no pay processed before.
    QSet<QString> withLines;
    if (!processed) {
        const Rowset lines = c.query(QStringLiteral("SELECT DISTINCT Empnum FROM tbpDataMonth WHERE PeriodDate = ? "
                                                    "AND Source <> 'T'"),
                                     {period}, {col("Empnum")});
        for (int i = 0; i < lines.size(); ++i)
            withLines.insert(lines.text(i, 0));
    }
    // Marked for a change of everyone's pay, an employee keeps it as his cause (the run that leaves
    // him out names it); marked for his own, none.
    const QString cause = reach.everyone ? reach.everyoneBy.join(u',') : QString();
    for (const QString &empnum : std::as_const(reach.reached)) {
        if (processed || withLines.contains(empnum))
            c.execute(QStringLiteral("INSERT INTO tbhPayrollStale (CompanyCode, PeriodDate, Empnum, Cause) VALUES (?, ?, ?, ?) "
                                     "ON CONFLICT (CompanyCode, PeriodDate, Empnum) DO UPDATE SET Cause = excluded.Cause "
                                     "WHERE tbhPayrollStale.Cause = ''"),
                      {stored, period, empnum, cause});
    }
    if (!processed)
        return;
    const QString what = reach.everyone ? QStringLiteral("all employees") : changedEmployeesText(reach.reached);
    reopenProcessedHalf(c, p, what);
    const QString company = several ? QStringLiteral(" of company %1").arg(p.code) : QString();
    notices.append({QStringLiteral("WARNING! The payroll%1 of %2 had already been processed. This change (%3) is not in "
                                   "it: the half is now marked entered and not processed. Please process your payroll "
                                   "data again before printing payslips, reports or files.")
                        .arg(company, core::formatLongDate(p.activeHalfDate()), what),
                    kPayChangeTitle});
    noticeBankFilesOfChangedHalf(c, key, p.activeHalfDate(), reach.reached, reach.everyone, notices);
}

// One company's share of the changes: the figures computed before them and its half marked out of
// date where they reach them. The code catalogue is read once, by the first company that needs it.
void settleCompanyChanges(db::ProcedureContext &c, const QString &key, const QList<PayChange> &changes,
                          SortedChanges &sorted, std::optional<payroll::CodeCatalogue> &catalogue, bool several,
                          QList<db::Notice> &notices)
{
    const Profile p = loadProfile(c, key);
    // A company without a period yet (one just added) has no half to mark.
    if (!p.currentPeriod().isValid())
        return;
    const bool projectedTax = !c.query(QStringLiteral("SELECT 1 FROM tbcCompanySetup WHERE Code = ? AND IsProjectedTax = 1"),
                                       {p.code})
                                   .isEmpty();
    if (!catalogue)
        catalogue = loadCodeCatalogue(c);
    ChangesReach reach = reachOfChanges(changes, p, projectedTax, *catalogue);
    // The half first: who is to be run again tells whose 13th month can be computed again now.
    markHalfToRunAgain(c, key, p, reach, several, notices);
    markComputedFigures(c, key, p, reach, sorted.computedNow, sorted.marks);
}

} // namespace

void settlePayInputChanges(db::Db &db, bool act, QList<db::Notice> &notices)
{
    // The year's lines changed after its last payroll: no payroll settles them any more.
    settleYearLineChanges(db, act, notices);
    if (!payChangeRecordKept(db))
        return;
    if (db.query(QStringLiteral("SELECT 1 FROM tbhPayInputChange UNION ALL SELECT 1 FROM tbhPaySaveEvent LIMIT 1")).isEmpty())
        return;
    if (!act) {
        db.execute(QStringLiteral("DELETE FROM tbhPayInputChange"));
        db.execute(QStringLiteral("DELETE FROM tbhPaySaveEvent"));
        return;
    }
    static const db::Signature signature{QStringLiteral("the changes of a save"), {}, {}, QStringLiteral("period")};
    const QVariantList none;
    db::ProcedureContext c{db, signature, none, db.context()};

    const QList<RecordedChange> recorded = takeNetPayInputChanges(c);
    const bool several = multipleCompanies(c);
    SortedChanges sorted = sortPayChanges(c, recorded, several);
    takeSaveEvents(c, sorted, several);
    if (recorded.isEmpty() && sorted.marks.isEmpty() && sorted.runsEnded.isEmpty())
        return;
    QList<PayChange> changes;
    changes.reserve(recorded.size());
    for (const RecordedChange &r : recorded)
        changes.append(r.change);
    holdWrittenTimeToTheirPeriods(c, changes, notices);
    std::optional<payroll::CodeCatalogue> catalogue;
    for (auto it = sorted.byCompany.cbegin(); it != sorted.byCompany.cend(); ++it)
        settleCompanyChanges(c, it.key(), it.value(), sorted, catalogue, several, notices);
    noticeMarks(c, sorted.marks, several, notices);
    for (auto company = sorted.marks.cbegin(); company != sorted.marks.cend(); ++company)
        for (auto role = company.value().cbegin(); role != company.value().cend(); ++role)
            noticeFigureFilesOfMarks(c, company.key(), role.key(), role.value().empnums, notices);
    for (const QString &company : std::as_const(sorted.runsEnded))
        noticeBankFilesAfterRun(c, company, notices);
}

void forgetPayInputChanges(db::ProcedureContext &c)
{
    if (!payChangeRecordKept(c.db))
        return;
    c.execute(QStringLiteral("DELETE FROM tbhPayInputChange"));
    c.execute(QStringLiteral("DELETE FROM tbhPaySaveEvent"));
}

void recordPayInputRows(db::ProcedureContext &c, const QString &table, const QString &where, const db::Values &values,
                        int sign)
{
    if (!payChangeRecordKept(c.db))
        return;
    c.execute(payInputRowsInsert(runInput(table), QStringLiteral("r"), sign, !c.db.isPostgres()) + QStringLiteral(" AND ")
                  + where,
              values);
}

namespace {

// A mark made by a procedure before the commit check (`byRun`: a run that moved the figure), said
// by it with the marks of the save.
void sayMarkAtCommit(db::ProcedureContext &c, const QString &empnum, const QString &role, bool byRun = false)
{
    if (payChangeRecordKept(c.db))
        c.execute(QStringLiteral("INSERT INTO tbhPaySaveEvent (Event, Empnum, Role) VALUES (?, ?, ?)"),
                  {byRun ? QStringLiteral("FIGURE_MOVED_BY_RUN") : QStringLiteral("FIGURE_MARKED"), empnum, role});
}

} // namespace

void markThirteenthMonthLine(db::ProcedureContext &c, const QString &empnum, const QString &code)
{
    if (c.query(QStringLiteral("SELECT 1 FROM tbpBuildPayroll WHERE Code = ? AND In13thMonth = '1'"), {code},
                {col("x", ColumnType::Integer)})
            .isEmpty())
        return;
    const std::optional<QString> key = employeeCompanyKey(c, empnum);
    if (!key)
        return;
    const Profile p = loadProfile(c, *key);
    if (!p.currentPeriod().isValid())
        return;
    if (markFigure(c, computedFigure(payroll::roles::Thirteenth), *key, p, {empnum}).count > 0)
        sayMarkAtCommit(c, empnum, payroll::roles::Thirteenth);
}

void markComputedPayMoved(db::ProcedureContext &c, const QString &role, const QString &companyKey, const QDate &periodDate,
                          const QStringList &empnums)
{
    computedFigure(role);
    for (const QString &empnum : empnums) {
        if (c.execute(QStringLiteral("INSERT INTO tbhComputedPayStale (CompanyCode, PeriodDate, Role, Empnum) VALUES (?, ?, ?, "
                                     "?) ON CONFLICT (CompanyCode, PeriodDate, Role, Empnum) DO NOTHING"),
                      {companyKey.isEmpty() ? QStringLiteral("") : companyKey, periodDate, role, empnum})
            > 0)
            sayMarkAtCommit(c, empnum, role, true);
    }
}

ComputedPayName computedPayName(const QString &role)
{
    if (role == payroll::roles::Longevity)
        return {QStringLiteral("longevity pay"), QStringLiteral("Reports > Longevity Report > Process/Export Longevity")};
    if (role == payroll::roles::RetroCba)
        return {QStringLiteral("CBA retro pay"), QStringLiteral("Activities > Process Retro")};
    return {QStringLiteral("13th month pay"), QStringLiteral("Reports > 13th Month Reports > Process/Export Computed Data")};
}

QStringList computedPayOutOfDate(db::ProcedureContext &c, const QString &role, const QString &companyKey,
                                 const QDate &periodDate)
{
    return empnumsOf(c.query(QStringLiteral("SELECT Empnum FROM tbhComputedPayStale WHERE CompanyCode = ? AND PeriodDate = ? "
                                            "AND Role = ? ORDER BY Empnum"),
                             {companyKey.isEmpty() ? QStringLiteral("") : companyKey, periodDate, role}, {col("Empnum")}));
}

void clearComputedPayOutOfDate(db::ProcedureContext &c, const QString &role, const QString &companyKey,
                               const QDate &periodDate)
{
    c.execute(QStringLiteral("DELETE FROM tbhComputedPayStale WHERE CompanyCode = ? AND PeriodDate = ? AND Role = ?"),
              {companyKey.isEmpty() ? QStringLiteral("") : companyKey, periodDate, role});
}

void computedPayWritten(db::ProcedureContext &c, const QString &role, const QString &empnum)
{
    computedFigure(role);
    const std::optional<QString> key = employeeCompanyKey(c, empnum);
    if (key) {
        const Profile p = loadProfile(c, *key);
        if (p.currentPeriod().isValid())
            c.execute(QStringLiteral("DELETE FROM tbhComputedPayStale WHERE CompanyCode = ? AND PeriodDate = ? AND Role = ? "
                                     "AND Empnum = ?"),
                      {key->isEmpty() ? QStringLiteral("") : *key, p.currentPeriod(), role, empnum});
    }
    computedPayWrittenInRun(c, role, {empnum});
}

void computedPayWrittenInRun(db::ProcedureContext &c, const QString &role, const QStringList &empnums)
{
    computedFigure(role);
    if (empnums.isEmpty() || !payChangeRecordKept(c.db))
        return;
    // What this transaction changed before was read by the figures just written.
    db::BatchInsert rows(QStringLiteral("INSERT INTO tbhPaySaveEvent (Event, Empnum, Role) VALUES "),
                         QStringLiteral("('FIGURE_COMPUTED', ?, ?)"), 2, 200);
    for (const QString &empnum : empnums)
        rows.add({empnum, role});
    rows.flush(c.db);
}

void clearThirteenthMonthOutOfDate(db::ProcedureContext &c, const QString &companyKey, const QDate &periodDate)
{
    // An employee still to be run again is marked, whether he was before or not: the 13th month just
    // computed read his old lines.
    const QString key = companyKey.isEmpty() ? QStringLiteral("") : companyKey;
    c.execute(QStringLiteral("DELETE FROM tbhComputedPayStale WHERE CompanyCode = ? AND PeriodDate = ? AND Role = ? AND "
                             "Empnum NOT IN (SELECT Empnum FROM tbhPayrollStale WHERE CompanyCode = ? AND PeriodDate = ?)"),
              {key, periodDate, payroll::roles::Thirteenth, key, periodDate});
    c.execute(QStringLiteral("INSERT INTO tbhComputedPayStale (CompanyCode, PeriodDate, Role, Empnum) SELECT s.CompanyCode, "
                             "s.PeriodDate, ?, s.Empnum FROM tbhPayrollStale s JOIN tbcMaster m ON m.Empnum = s.Empnum WHERE "
                             "s.CompanyCode = ? AND s.PeriodDate = ? AND %1 ON CONFLICT (CompanyCode, PeriodDate, Role, "
                             "Empnum) DO NOTHING")
                  .arg(computedFigure(payroll::roles::Thirteenth).who),
              {payroll::roles::Thirteenth, key, periodDate});
}

void keepChangedSinceRun(db::ProcedureContext &c, const QString &companyKey, const QDate &periodDate,
                         const QStringList &empnums)
{
    for (const QString &empnum : empnums)
        c.execute(QStringLiteral("INSERT INTO tbhPayrollStale (CompanyCode, PeriodDate, Empnum) VALUES (?, ?, ?) ON CONFLICT "
                                 "(CompanyCode, PeriodDate, Empnum) DO NOTHING"),
                  {companyKey.isEmpty() ? QStringLiteral("") : companyKey, periodDate, empnum});
}

QStringList changedSinceRun(db::ProcedureContext &c, const QString &companyKey, const QDate &periodDate)
{
    return empnumsOf(c.query(QStringLiteral("SELECT Empnum FROM tbhPayrollStale WHERE CompanyCode = ? AND PeriodDate = ? "
                                            "ORDER BY Empnum"),
                             {companyKey.isEmpty() ? QStringLiteral("") : companyKey, periodDate}, {col("Empnum")}));
}

void clearChangedSinceRun(db::ProcedureContext &c, const QString &companyKey, const QDate &periodDate,
                          const QString &empnumClause, const db::Values &values)
{
    c.execute(QStringLiteral("DELETE FROM tbhPayrollStale WHERE CompanyCode = ? AND PeriodDate = ?%1").arg(empnumClause),
              db::Values{companyKey.isEmpty() ? QStringLiteral("") : companyKey, periodDate} + values);
}

// ---------------------------------------------------------------------------------------------
// What a run read (keepRunInputDigests).

namespace {

// The rows of one owner's input, each row's digest added up in two halves: the same rows give the
// same sums in whatever order they are read.
struct RowSums {
    quint64 low = 0;
    quint64 high = 0;
    qint64 rows = 0;

    // Each row's text hashed (FNV-1a over its UTF-16 units), then spread over two words (the
    // finalizer of splitmix64). The year's rows come summed by the database (row_hash_sums), each
    // employee's sums of an input as one row.
    void add(QStringView image)
    {
        quint64 h = 14695981039346656037ULL;
        for (const QChar ch : image)
            h = (h ^ ch.unicode()) * 1099511628211ULL;
        low += spread(h);
        high += spread(h ^ 0x9E3779B97F4A7C15ULL);
        ++rows;
    }

    static quint64 spread(quint64 x)
    {
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
        return x ^ (x >> 31);
    }
};

// By input, in the order of the run's list.
using InputSums = std::vector<RowSums>;

void addSums(QCryptographicHash &hash, const InputSums &sums)
{
    const QList<RunInput> &inputs = runInputs();
    for (std::size_t i = 0; i < sums.size(); ++i) {
        if (sums[i].rows == 0)
            continue;
        hash.addData(inputs.at(static_cast<qsizetype>(i)).table.toUtf8());
        for (const quint64 part : {static_cast<quint64>(sums[i].rows), sums[i].low, sums[i].high}) {
            char bytes[8];
            qToLittleEndian(part, bytes);
            hash.addData(QByteArrayView(bytes, 8));
        }
    }
}

// Above this many employees the rows are read for the whole company and the others' left aside.
constexpr qsizetype kNamedEmployees = 50;

// The employees whose digests are made, each with no rows yet: those of `empnums`, or every
// employee of the company when `everyone`.
QHash<QString, InputSums> digestEmployees(db::ProcedureContext &c, const QString &company, const QStringList &empnums,
                                          bool everyone)
{
    QHash<QString, InputSums> byEmployee;
    const std::size_t count = static_cast<std::size_t>(runInputs().size());
    if (everyone) {
        db::Values values;
        bindCompany(values, company);
        const Rowset r = c.query(QStringLiteral("SELECT Empnum FROM tbcMaster WHERE 1 = 1%1")
                                     .arg(employeeClause(company, QStringLiteral("Empnum"))),
                                 values, {col("Empnum")});
        byEmployee.reserve(r.size());
        for (int i = 0; i < r.size(); ++i)
            byEmployee.insert(r.text(i, 0), InputSums(count));
    } else {
        for (const QString &empnum : empnums)
            byEmployee.insert(empnum, InputSums(count));
    }
    return byEmployee;
}

// What the digest's reads of one company's half share: its dates, whether the company computes its
// tax by projection, the database, and whether the employees are named in the reads.
struct DigestReads {
    const QString &company;
    const Profile &p;
    const QStringList &empnums;
    bool named;
    bool sqlite;
    bool projectedTax;
    QDate half, last, monthStart, yearStart;
};

// The statement that reads one input's rows of the half (`summed`: the year's rows, summed by
// employee), its values appended to `values`.
QString inputDigestQuery(const RunInput &input, const DigestReads &reads, db::Values &values)
{
    const bool sqlite = reads.sqlite;
    // The columns the run reads of the rows (those of the projected-tax run where the company
    // computes its tax by it), as reachesRun tells a change of them.
    QStringList columns = input.read + input.also;
    if (reads.projectedTax)
        columns += input.projectedTax;
    // The year's rows are most of all the run reads: the database sums them by employee.
    // The year lines come summed by their triggers, a row per employee and half (yearlinetotals.h).
    const bool summed = input.scope == 'Y';
    const QString kept = summed ? yearLineDigestSummed(input, columns, QStringLiteral("t"), sqlite) : QString();
    QString sql = !kept.isEmpty() ? kept
                  : summed        ? payInputRowsSummed(input, columns, QStringLiteral("t"), sqlite)
                                  : payInputRowsRead(input, columns, QStringLiteral("t"), sqlite);
    if (!input.runRows.isEmpty())
        sql += QStringLiteral(" AND (%1)").arg(input.runRows.arg(QStringLiteral("t")));
    if (!input.output.isEmpty())
        sql += QStringLiteral(" AND NOT (%1)").arg(input.output.arg(QStringLiteral("t")));
    if (!input.units.isEmpty()) {
        QStringList none;
        for (const QString &column : input.units)
            none << QStringLiteral("COALESCE(t.%1, 0) = 0").arg(column);
        sql += QStringLiteral(" AND NOT (%1)").arg(none.join(QStringLiteral(" AND ")));
    }
    if (!input.keyColumn.isEmpty()) {
        sql += QStringLiteral(" AND UPPER(t.%1) IN (%2)")
                   .arg(input.keyColumn, QStringList(input.runKeys.size(), QStringLiteral("?")).join(u", "));
        for (const QString &key : input.runKeys)
            values << key.toUpper();
    }
    const QString owner = input.owner.contains(QLatin1String("%1")) ? input.owner.arg(QStringLiteral("t")) : input.owner;
    if (input.scope == 'C') {
        sql += QStringLiteral(" AND %1 = ?").arg(owner);
        values << reads.p.code;
    } else if (!input.companyWide()) {
        if (reads.named) {
            sql += QStringLiteral(" AND %1 IN (%2)").arg(owner, QStringList(reads.empnums.size(), QStringLiteral("?")).join(u", "));
            for (const QString &empnum : reads.empnums)
                values << empnum;
        } else {
            sql += employeeClause(reads.company, owner);
            bindCompany(values, reads.company);
        }
    }
    // The rows of dates the half may reach, read by the database's indexes; which of them reach
    // it is told below, row by row, as the record of changes tells it.
    if (!input.date.isEmpty()) {
        const QString date = QStringLiteral("(%1)").arg(
            input.date == u"@yearEnd" ? (sqlite ? QStringLiteral("(t.TaxYear || '-12-31')")
                                                : QStringLiteral("make_date(t.TaxYear, 12, 31)"))
                                      : input.date.arg(QStringLiteral("t")));
        if (input.scope == 'H' || input.scope == 'W') {
            sql += QStringLiteral(" AND %1 BETWEEN ? AND ?").arg(date);
            values << reads.monthStart << reads.last;
        } else if (input.scope == 'Y') {
            // Most of the year's rows of every employee: SQLite reads them in the table's order,
            // which costs a fraction of looking each up by the index of its date.
            sql += QStringLiteral(" AND %1%2 BETWEEN ? AND ?").arg(sqlite && !reads.named && kept.isEmpty() ? QStringLiteral("+") : QString(), date);
            values << reads.yearStart << reads.half;
        } else if (input.scope != 'A') {
            sql += QStringLiteral(" AND (%1 IS NULL OR %1 <= ?)").arg(date);
            values << reads.last;
        }
    }
    return sql;
}

// One input's rows of the half added to the sums at `at`: an employee's to his own, a company-wide
// input's to the company's. The rows are read as kept (Db::queryKept): the accumulation's comparison
// that follows a run reads again only the inputs written since the run read them.
void addInputRows(db::ProcedureContext &c, const RunInput &input, std::size_t at, const QString &sql,
                  const db::Values &values, const Profile &p, QHash<QString, InputSums> &byEmployee, InputSums &ofCompany)
{
    if (input.scope == 'Y') {
        // The rows of the year up to the half (what the condition of the statement reads is what
        // reaches it).
        const Rowset r = c.db.queryKept(sql + QStringLiteral(" GROUP BY 1"), values, {col("Owner"), col("Sums")});
        for (int row = 0; row < r.size(); ++row) {
            const auto it = byEmployee.find(r.text(row, 0));
            if (it != byEmployee.end())
                (*it)[at].add(r.text(row, 1));
        }
        return;
    }
    const Rowset r = c.db.queryKept(sql, values,
                                    {col("Owner"), col("RowDate", ColumnType::Date), col("UntilDate", ColumnType::Date),
                                     col("PayScheme"), col("Image")});
    for (int row = 0; row < r.size(); ++row) {
        const PayChange change{r.text(row, 0), r.date(row, 1), QChar::fromLatin1(input.scope), r.date(row, 2),
                               r.text(row, 3), input.table, {}, -1, 1};
        if (!payChangeReaches(change, p))
            continue;
        if (input.companyWide()) {
            ofCompany[at].add(r.text(row, 4));
            continue;
        }
        const auto it = byEmployee.find(change.empnum);
        if (it != byEmployee.end())
            (*it)[at].add(r.text(row, 4));
    }
}

// Each employee's digest: the company's sums hashed, then his own.
QHash<QString, QString> digestsOfSums(const QHash<QString, InputSums> &byEmployee, const InputSums &ofCompany)
{
    QCryptographicHash companyHash(QCryptographicHash::Sha256);
    addSums(companyHash, ofCompany);
    const QByteArray companyDigest = companyHash.result();
    QHash<QString, QString> digests;
    digests.reserve(byEmployee.size());
    for (auto it = byEmployee.cbegin(); it != byEmployee.cend(); ++it) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(companyDigest);
        addSums(hash, it.value());
        digests.insert(it.key(), QString::fromLatin1(hash.result().toHex()));
    }
    return digests;
}

// The digest of what the run reads of the company's active half, for each employee of `empnums`
// (all of the company's when `everyone`): every input of the run's list (runinputs.h), the rows of it
// that reach the half as the record of changes tells them (payChangeReaches), each row with the
// columns the run reads of it; an employee's own rows and those of his company (its profile, the
// site's build file, tables and options) together. The run's own output is no input.
QHash<QString, QString> runInputDigests(db::ProcedureContext &c, const QString &company, const Profile &p,
                                        const QStringList &empnums, bool everyone)
{
    QHash<QString, InputSums> byEmployee = digestEmployees(c, company, empnums, everyone);
    if (byEmployee.isEmpty())
        return {};
    const bool sqlite = !c.db.isPostgres();
    // The employees named in number order: the same employees make the same reads, which the
    // comparison after the run then finds as the run made them (Db::queryKept).
    QStringList named = empnums;
    std::sort(named.begin(), named.end());
    // The server compiles a statement whose estimate is high (the conditions of the lines the pay is
    // derived from, the year's rows) before it runs it, which costs it several times the reads: the
    // digest's reads are run without, and the setting the transaction had is given back after them.
    QString jit;
    if (!sqlite)
        jit = c.query(QStringLiteral("SELECT current_setting('jit'), set_config('jit', 'off', true)"), {},
                      {col("Before"), col("Now")})
                  .text(0, 0);
    const QDate half = p.activeHalfDate();
    const bool projectedTax =
        !c.query(QStringLiteral("SELECT 1 FROM tbcCompanySetup WHERE Code = ? AND IsProjectedTax = 1"), {p.code},
                 {col("x", ColumnType::Integer)})
             .isEmpty();
    const DigestReads reads{company,
                            p,
                            named,
                            !everyone && named.size() <= kNamedEmployees,
                            sqlite,
                            projectedTax,
                            half,
                            payChangeLastDay(p),
                            QDate(half.year(), half.month(), 1),
                            QDate(half.year(), 1, 1)};
    InputSums ofCompany(static_cast<std::size_t>(runInputs().size()));
    const QList<RunInput> &inputs = runInputs();
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        db::Values values;
        const QString sql = inputDigestQuery(inputs.at(i), reads, values);
        addInputRows(c, inputs.at(i), static_cast<std::size_t>(i), sql, values, p, byEmployee, ofCompany);
    }
    if (!sqlite)
        c.query(QStringLiteral("SELECT set_config('jit', ?, true)"), {jit}, {col("Now")});
    return digestsOfSums(byEmployee, ofCompany);
}

// The digests kept of the company's active half, by employee.
QHash<QString, QString> keptRunInputDigests(db::ProcedureContext &c, const QString &company, const Profile &p)
{
    db::Values values{p.currentPeriod()};
    bindCompany(values, company);
    const Rowset r = c.query(QStringLiteral("SELECT Empnum, Digest FROM tbpRunInputDigest WHERE PeriodDate = ?%1")
                                 .arg(employeeClause(company, QStringLiteral("Empnum"))),
                             values, {col("Empnum"), col("Digest")});
    QHash<QString, QString> kept;
    kept.reserve(r.size());
    for (int i = 0; i < r.size(); ++i)
        kept.insert(r.text(i, 0), r.text(i, 1));
    return kept;
}

void storeRunInputDigests(db::ProcedureContext &c, const QDate &periodDate, const QHash<QString, QString> &digests)
{
    if (digests.isEmpty())
        return;
    QStringList empnums(digests.keyBegin(), digests.keyEnd());
    std::sort(empnums.begin(), empnums.end());
    db::BatchInsert upsert(QStringLiteral("INSERT INTO tbpRunInputDigest (PeriodDate, Empnum, Digest) VALUES "),
                           QStringLiteral("(?, ?, ?)"), 3, 200,
                           QStringLiteral(" ON CONFLICT (PeriodDate, Empnum) DO UPDATE SET Digest = excluded.Digest"));
    for (const QString &empnum : std::as_const(empnums)) {
        upsert.addRow(periodDate, empnum, digests.value(empnum));
        upsert.flush(c.db, false);
    }
    upsert.flush(c.db);
}

} // namespace

void keepRunInputDigests(db::ProcedureContext &c, const QString &company, const QStringList &empnums)
{
    if (empnums.isEmpty())
        return;
    const Profile p = loadProfile(c, company);
    if (!p.currentPeriod().isValid())
        return;
    QHash<QString, QString> digests = runInputDigests(c, company, p, empnums, empnums.size() > kNamedEmployees);
    if (empnums.size() > kNamedEmployees) {
        const QSet<QString> wanted(empnums.cbegin(), empnums.cend());
        for (auto it = digests.begin(); it != digests.end();)
            it = wanted.contains(it.key()) ? std::next(it) : digests.erase(it);
    }
    storeRunInputDigests(c, p.currentPeriod(), digests);
}

void keepRunInputDigestsAgain(db::ProcedureContext &c, const QString &company, const QStringList &empnums)
{
    const Profile p = loadProfile(c, company);
    if (!p.currentPeriod().isValid())
        return;
    QHash<QString, QString> kept = keptRunInputDigests(c, company, p);
    if (!empnums.isEmpty()) {
        const QSet<QString> named(empnums.cbegin(), empnums.cend());
        for (auto it = kept.begin(); it != kept.end();)
            it = named.contains(it.key()) ? std::next(it) : kept.erase(it);
    }
    if (kept.isEmpty())
        return;
    QHash<QString, QString> now = runInputDigests(c, company, p, QStringList(kept.keyBegin(), kept.keyEnd()),
                                                  kept.size() > kNamedEmployees);
    for (auto it = now.begin(); it != now.end();)
        it = !kept.contains(it.key()) || kept.value(it.key()) == it.value() ? now.erase(it) : std::next(it);
    storeRunInputDigests(c, p.currentPeriod(), now);
}

void forgetRunInputDigests(db::ProcedureContext &c, const QDate &periodDate, const QString &empnumClause,
                           const db::Values &values)
{
    c.execute(QStringLiteral("DELETE FROM tbpRunInputDigest WHERE PeriodDate = ?%1").arg(empnumClause),
              db::Values{periodDate} + values);
}

QStringList runInputsChangedSinceRun(db::ProcedureContext &c, const QString &company, const QStringList &leftOut)
{
    const Profile p = loadProfile(c, company);
    if (!p.currentPeriod().isValid())
        return {};
    QHash<QString, QString> kept = keptRunInputDigests(c, company, p);
    for (const QString &empnum : leftOut)
        kept.remove(empnum);
    if (kept.isEmpty())
        return {};
    const QHash<QString, QString> now = runInputDigests(c, company, p, QStringList(kept.keyBegin(), kept.keyEnd()),
                                                        kept.size() > kNamedEmployees);
    QStringList changed;
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        if (now.value(it.key()) != it.value())
            changed << it.key();
    std::sort(changed.begin(), changed.end());
    return changed;
}

void noteHalfOpenedAgain(const db::ProcedureContext &c, const Profile &p, const QString &what)
{
    audit(c, kHalfOpenedAgain, halfKeyText(p), what);
}

QString halfOpenedAgainText(db::ProcedureContext &c, const Profile &p)
{
    const Rowset r = c.query(QStringLiteral("SELECT UserID, At, Detail FROM tbhAuditLog WHERE Action = ? AND KeyText = ? "
                                            "ORDER BY At DESC, AuditId DESC LIMIT 1"),
                             {kHalfOpenedAgain, halfKeyText(p)},
                             {col("UserID"), col("At", ColumnType::Timestamp), col("Detail")});
    if (r.isEmpty())
        return {};
    // What changed: as the change said it, else the employees whose pay changed since the run.
    QString what = r.text(0, 2).trimmed();
    if (what.isEmpty()) {
        const QStringList changed =
            changedSinceRun(c, companyKey(c, p.code), p.currentPeriod());
        if (!changed.isEmpty())
            what = changedEmployeesText(changed);
    }
    return QStringLiteral(" It was processed, then opened again by %1%2.")
        .arg(rowversions::writerText(c, r.text(0, 0), r.value(0, 1).toDateTime()),
             what.isEmpty() ? QString() : QStringLiteral(" by a change of the pay of %1").arg(what));
}

} // namespace database::period
