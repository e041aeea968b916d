// The period procedures of the payroll database: accumulation of a half into the year data, the
// close of a payroll month and of a payroll year, the half switch, the restore of the current
// year's tax data and the period update of the company profile. The 13th month, the projected 13th
// month and longevity are in period_bonus.cpp.
//
// Every procedure runs in one transaction, the caller's when it holds one (the commands run
// accumulation parts 1 and 3, or set date + year end + period update, in one), so that a refusal or
// a failure anywhere leaves the database as it was. Long actions: the command takes its own
// tbcActionLock row (db::ActionLock) before it begins the transaction; the procedures refuse when
// another workstation holds a lock that conflicts with them (refuseIfLocked).

#include "database/procedures/payinputs.h"
#include "database/procedures/period_support.h"
#include "database/procedures/recomputedpay.h"
#include "database/procedures/rowversions.h"
#include "database/procedures/subsystems.h"
#include "database/procedures/yearsettlement.h"
#include "database/schema/schemaguards.h"
#include "database/schema/yearlinetotals.h"

#include "core/dates.h"
#include "core/flags.h"
#include "database/payroll/periodcalendar.h"
#include "database/payroll/storepostings.h"
#include "platform/db/batchinsert.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <optional>

namespace database {

void registerPeriodBonusProcedures(db::Registry &registry);

namespace period {

namespace {

using core::Decimal;
using db::Arg;
using db::col;
using db::ColumnType;
using db::Rowset;

const QString kQuorvel = QStringLiteral("Quorvel");

const QString kPayrollDateTitle = QStringLiteral("Payroll Date");

// The columns of a pay line, copied whole from the month tables into the year tables.
const QString kLineColumns = QStringLiteral(
    "Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, SectionCode, Amount, Adjustment, Active, Days, Hours, "
    "Minutes, Rate, Half, Source, ORNum, IsCash, ReportGroupCode, CompanyCode, EncodedBy, EncodedAt");

// The date a message names: the date as "MM/dd/yyyy", or the text as sent when it is none.
QString shownDate(ProcedureContext &c, int index, const QDate &date)
{
    return date.isValid() ? core::formatDate(date) : c.value(index).toString();
}

Decimal minimumNetPay(ProcedureContext &c)
{
    const Rowset r = c.query(QStringLiteral("SELECT Minimum FROM tbpBuildPayroll WHERE Code = '401'"), {},
                             {col("Minimum", ColumnType::Numeric)});
    return r.isEmpty() ? Decimal() : r.amount(0, 0);
}

// The period a payroll date of the accumulation names: a monthly period keeps its lines
// under the first-half date, whichever half date the client sends.
struct PeriodResolution {
    QDate periodDate;
    bool current = false;
};

PeriodResolution resolvePeriod(const Profile &p, const QDate &d)
{
    PeriodResolution r;
    if (!d.isValid())
        return r;
    if (p.sameHalf) {
        r.current = d == p.payrollDate || d == p.payrollDate2;
        r.periodDate = r.current ? p.payrollDate : d;
    } else {
        r.periodDate = d;
        r.current = d == p.activeHalfDate();
    }
    return r;
}

// SQLite evaluates every CHECK clause of a year table again for each line the copy writes: most of
// the copy's time. The month tables carry the same clauses on the same columns (the schema test
// keeps them so), and the copy writes their lines column for column, so no copied line can break
// one: the copy runs without them, and every other statement with them. The switch makes SQLite
// prepare the connection's statements again at their next run, so none keeps the copy's state;
// PostgreSQL has no such switch and checks as it always does.
class CopyWithoutRecheck {
public:
    explicit CopyWithoutRecheck(db::Db &db)
        : m_db(db.isPostgres() ? nullptr : &db)
    {
        if (m_db)
            m_db->execute(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    }
    ~CopyWithoutRecheck()
    {
        if (!m_db)
            return;
        try {
            m_db->execute(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
        } catch (...) {
            // Only a connection that is gone fails here: it checks nothing any more either.
        }
    }
    CopyWithoutRecheck(const CopyWithoutRecheck &) = delete;
    CopyWithoutRecheck &operator=(const CopyWithoutRecheck &) = delete;

private:
    db::Db *m_db;
};

// The employees with year lines of the period (active or not), in number order.
QStringList employeesOfPeriod(ProcedureContext &c, const QString &company, const QDate &periodDate)
{
    db::Values scope{periodDate};
    bindCompany(scope, company);
    return empnumsOf(c.query(QStringLiteral("SELECT Empnum FROM tbpDataYear WHERE PeriodDate = ?%1 UNION SELECT Empnum FROM "
                                            "tbpDataYear_Cash WHERE PeriodDate = ?%1 ORDER BY Empnum")
                                 .arg(companyClause(company, QStringLiteral("CompanyCode"))),
                             scope + scope, {col("Empnum")}));
}

bool periodAccumulated(ProcedureContext &c, const QString &company, const QDate &periodDate)
{
    return !c.query(QStringLiteral("SELECT 1 FROM tbhPayrollPeriod WHERE CompanyCode = ? AND PeriodDate = ? AND "
                                   "AccumulatedAt IS NOT NULL"),
                    {company, periodDate}, {col("x", ColumnType::Integer)})
                .isEmpty();
}

// ---------------------------------------------------------------------------------------------
// sp_CheckIfDateAccumulated (PayrollDate [, CompanyCode])

Rowset checkIfDateAccumulated(ProcedureContext &c)
{
    const QString company = companyOf(c);
    const Profile p = loadProfile(c, company);
    const QDate d = dateArgument(c, 0);
    if (!d.isValid())
        refuseInvalidDate(c, 0, kQuorvel);
    const QDate periodDate = resolvePeriod(p, d).periodDate;
    return c.query(QStringLiteral("SELECT PeriodDate, AccumulatedAt, AccumulatedBy, LinesCopied FROM tbhPayrollPeriod "
                                  "WHERE CompanyCode = ? AND PeriodDate = ? AND AccumulatedAt IS NOT NULL"),
                   {company, periodDate});
}

// ---------------------------------------------------------------------------------------------
// sp_Accumulation (PayrollDate, IsFirstHalf, ProcessBonus, BonusSecondDate [, CompanyCode])

struct StorePostingResult {
    int posted = 0;
    int closed = 0;
};

// The standing items whose collections the period posts, as they stand before the posting: each
// entry with the version it was read at and its name for a refusal.
struct StoreEntriesBefore {
    QHash<qint64, payroll::StoreEntry> entries;
    QHash<qint64, qint64> versions;
    QHash<qint64, QString> names;
};

StoreEntriesBefore storeEntriesBefore(ProcedureContext &c, const QString &company, const QDate &periodDate)
{
    db::Values scope{periodDate};
    bindCompany(scope, company);
    StoreEntriesBefore before;
    const Rowset entryRows = c.query(
        QStringLiteral("SELECT SequenceNum, AmountGranted, OpeningPaid, OpeningPayments, Status, DateEnd, RowVersion, "
                       "Empnum, Code FROM tbpEmployeeStore WHERE SequenceNum IN (SELECT SequenceNum FROM tbhStorePayment "
                       "WHERE PeriodDate = ?%1)")
            .arg(employeeClause(company, QStringLiteral("Empnum"))),
        scope,
        {col("SequenceNum", ColumnType::Integer), col("AmountGranted", ColumnType::Numeric),
         col("OpeningPaid", ColumnType::Numeric), col("OpeningPayments", ColumnType::Integer),
         col("Status", ColumnType::Integer), col("DateEnd", ColumnType::Date), col("RowVersion", ColumnType::Integer),
         col("Empnum"), col("Code")});
    for (int i = 0; i < entryRows.size(); ++i) {
        const qint64 key = entryRows.integer(i, 0);
        before.entries.insert(key, {entryRows.amount(i, 1), entryRows.amount(i, 2),
                                    static_cast<int>(entryRows.integer(i, 3)), static_cast<int>(entryRows.integer(i, 4)),
                                    entryRows.date(i, 5)});
        before.versions.insert(key, entryRows.integer(i, 6));
        before.names.insert(key,
                            QStringLiteral("standing item %1 of employee # %2").arg(entryRows.text(i, 8), entryRows.text(i, 7)));
    }
    return before;
}

// On the server each statement is a round trip, and a half posts a collection for most of its
// employees: there the collections and the entries are written a hundred to a statement, each row's
// key and figures a row of a list of values joined to the table by its key (the server plans that
// join at once, where a CASE and an OR of a hundred keys each took it longer to plan than to run).
// SQLite, in the program's own process, writes them one by one through statements prepared once,
// which costs it less than statements of a hundred rows would. Each value is cast: the server
// cannot tell a list's types from a column.
constexpr qsizetype kStoreRowsAtOnce = 100;

// "VALUES (<row>), ..." for `rows` rows of `row`.
QString valuesList(const QString &row, qsizetype rows)
{
    return QStringLiteral("VALUES ") + QStringList(rows, QStringLiteral("(%1)").arg(row)).join(QStringLiteral(", "));
}

// The period's collections posted at what the lines deducted, those the lines no longer deduct
// taken away; the number posted.
int postCollections(ProcedureContext &c, const QList<PeriodCollection> &collections)
{
    QList<const PeriodCollection *> posted;
    QList<const PeriodCollection *> dropped;
    for (const PeriodCollection &p : collections)
        (p.dropped ? dropped : posted).append(&p);
    if (!c.db.isPostgres()) {
        db::Statement post = c.db.prepare(QStringLiteral(
            "UPDATE tbhStorePayment SET Amount = ?, Status = 'A' WHERE SequenceNum = ? AND PayrollDate = ?"));
        db::Statement drop =
            c.db.prepare(QStringLiteral("DELETE FROM tbhStorePayment WHERE SequenceNum = ? AND PayrollDate = ?"));
        for (const PeriodCollection *p : std::as_const(posted))
            post.execute({QVariant(p->amount), p->sequenceNum, p->payrollDate});
        for (const PeriodCollection *p : std::as_const(dropped))
            drop.execute({p->sequenceNum, p->payrollDate});
        return static_cast<int>(posted.size());
    }
    // A collection is a row of its own (its key is the table's): each is joined to one row of the list.
    for (qsizetype start = 0; start < posted.size(); start += kStoreRowsAtOnce) {
        const QList<const PeriodCollection *> chunk = posted.mid(start, kStoreRowsAtOnce);
        db::Values values;
        for (const PeriodCollection *p : chunk)
            values << p->sequenceNum << p->payrollDate << QVariant(p->amount);
        c.execute(QStringLiteral("UPDATE tbhStorePayment AS s SET Amount = v.Amount, Status = 'A' FROM (%1) AS v (SequenceNum, "
                                 "PayrollDate, Amount) WHERE s.SequenceNum = v.SequenceNum AND s.PayrollDate = v.PayrollDate")
                      .arg(valuesList(QStringLiteral("CAST(? AS BIGINT), CAST(? AS DATE), CAST(? AS NUMERIC(18,4))"),
                                      chunk.size())),
                  values);
    }
    for (qsizetype start = 0; start < dropped.size(); start += kStoreRowsAtOnce) {
        QStringList keys;
        db::Values keyValues;
        for (const PeriodCollection *p : dropped.mid(start, kStoreRowsAtOnce)) {
            keys << QStringLiteral("(SequenceNum = ? AND PayrollDate = ?)");
            keyValues << p->sequenceNum << p->payrollDate;
        }
        c.execute(QStringLiteral("DELETE FROM tbhStorePayment WHERE %1").arg(keys.join(QStringLiteral(" OR "))), keyValues);
    }
    return static_cast<int>(posted.size());
}

// The posted collections of the entries the period posts, read at once rather than one read per
// entry.
QHash<qint64, QList<payroll::PostedCollection>> postedCollectionsOfEntries(ProcedureContext &c, const QString &company,
                                                                          const QDate &periodDate)
{
    db::Values scope{periodDate};
    bindCompany(scope, company);
    QHash<qint64, QList<payroll::PostedCollection>> postedOf;
    const Rowset postedRows = c.query(
        QStringLiteral("SELECT SequenceNum, PayrollDate, Amount FROM tbhStorePayment WHERE Status = 'A' AND SequenceNum IN "
                       "(SELECT SequenceNum FROM tbhStorePayment WHERE PeriodDate = ?%1)")
            .arg(employeeClause(company, QStringLiteral("Empnum"))),
        scope,
        {col("SequenceNum", ColumnType::Integer), col("PayrollDate", ColumnType::Date), col("Amount", ColumnType::Numeric)});
    for (int i = 0; i < postedRows.size(); ++i)
        postedOf[postedRows.integer(i, 0)].append({postedRows.date(i, 1), postedRows.amount(i, 2)});
    return postedOf;
}

// An entry's figures reckoned again from all its posted collections.
struct EntryWrite {
    qint64 sequenceNum = 0;
    payroll::StoreEntryState state;
};

// Each entry the collections touch (in the order first touched), reckoned again from its posted
// collections; `closed` counts those the posting closes.
QList<EntryWrite> entriesReckonedAgain(const QList<PeriodCollection> &collections, const StoreEntriesBefore &before,
                                       const QHash<qint64, QList<payroll::PostedCollection>> &postedOf, int &closed)
{
    QList<EntryWrite> writes;
    QSet<qint64> seen;
    for (const PeriodCollection &p : collections) {
        if (seen.contains(p.sequenceNum))
            continue;
        seen.insert(p.sequenceNum);
        const auto entry = before.entries.constFind(p.sequenceNum);
        if (entry == before.entries.cend())
            continue;
        const payroll::StoreEntryState state = payroll::recomputeStoreEntry(*entry, postedOf.value(p.sequenceNum));
        if (entry->status != 0 && state.status == 0)
            ++closed;
        writes.append({p.sequenceNum, state});
    }
    return writes;
}

// The entries written at the version read before the posting: an entry saved on another workstation
// since (its amount granted or end date changed) is never overwritten with figures reckoned from what
// it was; the accumulation is refused whole instead, naming the first such entry.
void writeEntries(ProcedureContext &c, const QList<EntryWrite> &writes, const StoreEntriesBefore &before)
{
    const auto refuseChanged = [&](qint64 sequenceNum) {
        c.refuse(QStringLiteral("The %1 was changed on another workstation by %2 during the accumulation. Nothing was "
                                "accumulated: please accumulate again.")
                     .arg(before.names.value(sequenceNum),
                          rowversions::lastWriter(c, QStringLiteral("tbpEmployeeStore"), QStringLiteral("SequenceNum = ?"),
                                                  {sequenceNum})),
                 kQuorvel);
    };
    if (!c.db.isPostgres()) {
        db::Statement update = c.db.prepare(QStringLiteral(
            "UPDATE tbpEmployeeStore SET AmountPaid = ?, PaymentsMade = ?, Status = ?, DateEnd = ?, "
            "RowVersion = RowVersion + 1, UpdatedAt = CURRENT_TIMESTAMP WHERE SequenceNum = ? AND RowVersion = ?"));
        for (const EntryWrite &w : writes) {
            if (update.execute({QVariant(w.state.amountPaid), w.state.paymentsMade, w.state.status, w.state.dateEnd,
                                w.sequenceNum, before.versions.value(w.sequenceNum)})
                != 1)
                refuseChanged(w.sequenceNum);
        }
        return;
    }
    // An entry is written once (entriesReckonedAgain): each is joined to one row of the list.
    for (qsizetype start = 0; start < writes.size(); start += kStoreRowsAtOnce) {
        const QList<EntryWrite> chunk = writes.mid(start, kStoreRowsAtOnce);
        db::Values values;
        for (const EntryWrite &w : chunk)
            values << w.sequenceNum << before.versions.value(w.sequenceNum) << QVariant(w.state.amountPaid)
                   << w.state.paymentsMade << w.state.status << w.state.dateEnd;
        const Rowset written = c.query(
            QStringLiteral("UPDATE tbpEmployeeStore AS e SET AmountPaid = v.AmountPaid, PaymentsMade = v.PaymentsMade, Status = "
                           "v.Status, DateEnd = v.DateEnd, RowVersion = e.RowVersion + 1, UpdatedAt = CURRENT_TIMESTAMP FROM "
                           "(%1) AS v (SequenceNum, RowVersion, AmountPaid, PaymentsMade, Status, DateEnd) WHERE e.SequenceNum "
                           "= v.SequenceNum AND e.RowVersion = v.RowVersion RETURNING e.SequenceNum")
                .arg(valuesList(QStringLiteral("CAST(? AS BIGINT), CAST(? AS BIGINT), CAST(? AS NUMERIC(18,4)), CAST(? AS "
                                               "INTEGER), CAST(? AS INTEGER), CAST(? AS DATE)"),
                                chunk.size())),
            values, {col("SequenceNum", ColumnType::Integer)});
        if (written.size() == chunk.size())
            continue;
        QSet<qint64> done;
        for (int i = 0; i < written.size(); ++i)
            done.insert(written.integer(i, 0));
        for (const EntryWrite &w : chunk) {
            if (!done.contains(w.sequenceNum))
                refuseChanged(w.sequenceNum);
        }
    }
}

// 8.4: the period's collections aligned with what the lines deducted, posted, and the entries
// recomputed from all their posted collections.
StorePostingResult postStandingItems(ProcedureContext &c, const QString &company, const QDate &periodDate)
{
    StorePostingResult result;
    const QList<PeriodCollection> collections = periodCollections(c, company, periodDate);
    if (collections.isEmpty())
        return result;
    const StoreEntriesBefore before = storeEntriesBefore(c, company, periodDate);
    result.posted = postCollections(c, collections);
    const QList<EntryWrite> writes =
        entriesReckonedAgain(collections, before, postedCollectionsOfEntries(c, company, periodDate), result.closed);
    writeEntries(c, writes, before);
    return result;
}

struct SpecialPostingResult {
    int posted = 0;
    // Year lines stored before the postings that a posting joined.
    int joined = 0;
    // The employees of the lines posted, new or joined.
    QSet<QString> employees;
};

// The special payrolls and longevity pay not yet posted, dated from `yearStart` through `through`,
// each with its employee's place: Code, PayrollDate, Empnum, Amount, TaxWithheld, IsCash,
// DepartmentCode, SectionCode, ReportGroupCode, CompanyCode (a longevity row has no code of its own, a
// special payroll is never cash).
struct UnpostedPay {
    Rowset specials;
    Rowset longevity;
};

UnpostedPay unpostedPay(ProcedureContext &c, const QString &company, const QDate &yearStart, const QDate &through)
{
    db::Values scope{yearStart, through};
    bindCompany(scope, company);
    const QString masterScope = companyClause(company, QStringLiteral("m.CompanyCode"));
    const QList<db::Column> columns{col("Code"),           col("PayrollDate", ColumnType::Date),
                                    col("Empnum"),         col("Amount", ColumnType::Numeric),
                                    col("TaxWithheld", ColumnType::Numeric), col("IsCash", ColumnType::Integer),
                                    col("DepartmentCode"), col("SectionCode"),
                                    col("ReportGroupCode"), col("CompanyCode")};
    UnpostedPay pay;
    pay.specials = c.query(
        QStringLiteral("SELECT s.Code, s.PayrollDate, s.Empnum, s.Amount, s.TaxWithheld, 0, m.DepartmentCode, "
                       "m.SectionCode, m.ReportGroupCode, m.CompanyCode FROM tbpSpecialPayroll s JOIN tbcMaster m ON "
                       "m.Empnum = s.Empnum WHERE s.PostedPeriodDate IS NULL AND s.Amount <> 0 AND s.PayrollDate "
                       "BETWEEN ? AND ?%1 ORDER BY s.Empnum, s.PayrollDate, s.Code")
            .arg(masterScope),
        scope, columns);
    pay.longevity = c.query(
        QStringLiteral("SELECT '', l.PayrollDate, l.Empnum, l.Amount, 0, l.IsCash, m.DepartmentCode, m.SectionCode, "
                       "m.ReportGroupCode, m.CompanyCode FROM tbpLongevityPay l JOIN tbcMaster m ON m.Empnum = l.Empnum "
                       "WHERE l.PostedPeriodDate IS NULL AND l.Amount <> 0 AND l.PayrollDate BETWEEN ? AND ?%1 "
                       "ORDER BY l.Empnum, l.PayrollDate")
            .arg(masterScope),
        scope, columns);
    return pay;
}

// The first pay code that plays `role`; a site without one cannot post.
QString firstCodeOf(const ProcedureContext &c, const payroll::CodeCatalogue &codes, const QString &role)
{
    const QStringList found = codes.codesOf(role);
    if (found.isEmpty())
        throw db::DbError(QStringLiteral("%1: no pay code plays the role %2.").arg(c.signature.name, role).toStdString());
    return found.front();
}

QString yearLineKey(const QDate &payrollDate, const QString &empnum, const QString &code, const QString &department)
{
    return payrollDate.toString(Qt::ISODate) + QLatin1Char('|') + empnum + QLatin1Char('|') + code + QLatin1Char('|')
           + department;
}

// A year line that postings may join, as it stands while they are reckoned.
struct HeldLine {
    QDate periodDate;
    QString source;
    Decimal amount;
    // The line's place among the new lines; -1 for a line stored before the postings.
    qsizetype newAt = -1;
    bool merged = false;
};

// The year lines the postings may join, read at once: those on the postings' dates with their codes
// (a read per posting made the 13th month of a large hospital slow), by yearLineKey.
QHash<QString, HeldLine> linesPostingsMayJoin(ProcedureContext &c, const QDate &periodDate, const UnpostedPay &pay,
                                              const payroll::CodeCatalogue &codes)
{
    QSet<QDate> dates{periodDate};
    QSet<QString> postedCodes;
    for (int i = 0; i < pay.specials.size(); ++i) {
        dates.insert(pay.specials.date(i, 1));
        postedCodes.insert(pay.specials.text(i, 0));
        if (pay.specials.amount(i, 4) > Decimal())
            postedCodes.insert(firstCodeOf(c, codes, payroll::roles::WithholdingTax));
    }
    for (int i = 0; i < pay.longevity.size(); ++i)
        dates.insert(pay.longevity.date(i, 1));
    if (!pay.longevity.isEmpty())
        postedCodes.insert(firstCodeOf(c, codes, payroll::roles::Longevity));
    db::Values values;
    for (const QDate &d : std::as_const(dates))
        values << d;
    for (const QString &code : std::as_const(postedCodes))
        values << code;
    const Rowset rows = c.query(
        QStringLiteral("SELECT PayrollDate, Empnum, Code, DepartmentCode, PeriodDate, Source, Amount FROM tbpDataYear "
                       "WHERE PayrollDate IN (%1) AND Code IN (%2)")
            .arg(QStringList(dates.size(), QStringLiteral("?")).join(QStringLiteral(", ")),
                 QStringList(postedCodes.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
        values,
        {col("PayrollDate", ColumnType::Date), col("Empnum"), col("Code"), col("DepartmentCode"),
         col("PeriodDate", ColumnType::Date), col("Source"), col("Amount", ColumnType::Numeric)});
    QHash<QString, HeldLine> held;
    for (int i = 0; i < rows.size(); ++i)
        held.insert(yearLineKey(rows.date(i, 0), rows.text(i, 1), rows.text(i, 2), rows.text(i, 3)),
                    {rows.date(i, 4), rows.text(i, 5), rows.amount(i, 6)});
    return held;
}

// The year lines of the postings, reckoned before any is written: the lines the postings may join,
// kept up to date as they are reckoned; the new lines in the order first posted, and the stored lines
// the postings joined, each with its key's parts.
struct PostedLines {
    struct NewLine {
        QString empnum;
        QDate payrollDate;
        QString code;
        QString department;
        QString section;
        qint64 isCash = 0;
        QString reportGroup;
        QString companyCode;
    };
    struct MergedLine {
        QString key;
        QDate payrollDate;
        QString empnum;
        QString code;
        QString department;
    };
    QHash<QString, HeldLine> held;
    QList<NewLine> added;
    QList<MergedLine> merged;
};

// One posting of row `i` of `rows` (an UnpostedPay's): a new year line of the period, or added to the
// year line of its key when that line belongs to this period's copy. The two amounts add up (in
// Decimal) and the line takes the posting's kind, so that the earned-lines reader counts the merged
// line instead of the month line (earnedlines.h). A key that a manual year line or a line of another
// period holds is refused rather than left unposted.
void postLine(ProcedureContext &c, PostedLines &lines, const QDate &periodDate, const Rowset &rows, int i,
              const QDate &payrollDate, const QString &code, const Decimal &amount, const QString &source, qint64 isCash)
{
    const QString empnum = rows.text(i, 2);
    const QString department = rows.text(i, 6);
    const QString key = yearLineKey(payrollDate, empnum, code, department);
    const auto line = lines.held.find(key);
    if (line == lines.held.end()) {
        lines.held.insert(key, {periodDate, source, amount, lines.added.size()});
        lines.added.append(
            {empnum, payrollDate, code, department, rows.text(i, 7), isCash, rows.text(i, 8), rows.text(i, 9)});
        return;
    }
    if (line->periodDate != periodDate || line->source == u"M")
        c.refuse(QStringLiteral("The %1 of %2 dated %3 cannot be posted: the year line of code %4 for %5 was typed by "
                                "manual entry or belongs to another period.")
                     .arg(source == u"L" ? QStringLiteral("longevity pay") : QStringLiteral("special payroll"), empnum,
                          core::formatDate(rows.date(i, 1)), code, core::formatDate(payrollDate)),
                 kQuorvel);
    line->amount += amount;
    line->source = source;
    if (line->newAt < 0 && !line->merged) {
        line->merged = true;
        lines.merged.append({key, payrollDate, empnum, code, department});
    }
}

// Every row of `rows` posted under its own code, or `longevityCode` when one is given. Tax withheld on
// a special payroll joins the WTAX line of this period, whatever the special's own date: the period
// that paid it withheld it. Returns the rows posted.
int postRows(ProcedureContext &c, PostedLines &lines, const QDate &periodDate, const payroll::CodeCatalogue &codes,
             const Rowset &rows, const QString &longevityCode, const QString &source)
{
    for (int i = 0; i < rows.size(); ++i) {
        const QString code = longevityCode.isEmpty() ? rows.text(i, 0) : longevityCode;
        postLine(c, lines, periodDate, rows, i, rows.date(i, 1), code, rows.amount(i, 3), source, rows.integer(i, 5));
        if (rows.amount(i, 4) > Decimal())
            postLine(c, lines, periodDate, rows, i, periodDate, firstCodeOf(c, codes, payroll::roles::WithholdingTax),
                     rows.amount(i, 4), source, 0);
    }
    return static_cast<int>(rows.size());
}

// The lines reckoned written: the new ones many to a statement (on SQLite a statement that follows the
// copy in this savepoint costs as much as the copy's journal is long, so a 13th month of a thousand
// employees written a line at a time took longer than the copy), then the joined ones.
void writePostedLines(ProcedureContext &c, const PostedLines &lines, const QDate &periodDate, const QString &half,
                      SpecialPostingResult &result)
{
    const QString user = userOf(c);
    constexpr int kLinesAtOnce = 500;
    db::BatchInsert insert(
        QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, SectionCode, Amount, "
                       "Half, Source, IsCash, ReportGroupCode, CompanyCode, EncodedBy) VALUES "),
        QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), 13, kLinesAtOnce);
    db::Statement merge = c.db.prepare(QStringLiteral(
        "UPDATE tbpDataYear SET Amount = ?, Source = ? WHERE PayrollDate = ? AND Empnum = ? AND Code = ? AND "
        "DepartmentCode = ?"));
    for (const PostedLines::NewLine &l : lines.added) {
        result.employees.insert(l.empnum);
        const HeldLine line = lines.held.value(yearLineKey(l.payrollDate, l.empnum, l.code, l.department));
        insert.add({l.empnum, l.payrollDate, periodDate, l.code, l.department, l.section, QVariant(line.amount), half,
                    line.source, l.isCash, l.reportGroup, l.companyCode, user});
        insert.flush(c.db, false);
    }
    insert.flush(c.db);
    for (const PostedLines::MergedLine &l : lines.merged) {
        result.employees.insert(l.empnum);
        const HeldLine line = lines.held.value(l.key);
        merge.execute({QVariant(line.amount), line.source, l.payrollDate, l.empnum, l.code, l.department});
    }
    result.joined = static_cast<int>(lines.merged.size());
}

// The special payrolls and longevity pay of the year through `through`, not yet posted, marked posted
// in the period.
void markPayPosted(ProcedureContext &c, const QString &company, const QDate &periodDate, const QDate &yearStart,
                   const QDate &through)
{
    db::Values mark{periodDate, yearStart, through};
    bindCompany(mark, company);
    const QString employees = employeeClause(company, QStringLiteral("Empnum"));
    c.execute(QStringLiteral("UPDATE tbpSpecialPayroll SET PostedPeriodDate = ?, RowVersion = RowVersion + 1 WHERE "
                             "PostedPeriodDate IS NULL AND Amount <> 0 AND PayrollDate BETWEEN ? AND ?%1")
                  .arg(employees),
              mark);
    c.execute(QStringLiteral("UPDATE tbpLongevityPay SET PostedPeriodDate = ? WHERE PostedPeriodDate IS NULL AND "
                             "Amount <> 0 AND PayrollDate BETWEEN ? AND ?%1")
                  .arg(employees),
              mark);
}

// The special payrolls and longevity pay of the period's window, not yet posted, become year lines of
// the period: each joins the year line of its key when the period's copy holds one.
SpecialPostingResult postSpecialPayrolls(ProcedureContext &c, const QString &company, const QDate &periodDate,
                                         const payroll::DateWindow &window, const QString &half)
{
    SpecialPostingResult result;
    const QDate yearStart(periodDate.year(), 1, 1);
    const UnpostedPay pay = unpostedPay(c, company, yearStart, window.through);
    if (pay.specials.isEmpty() && pay.longevity.isEmpty())
        return result;
    const payroll::CodeCatalogue codes = loadCodeCatalogue(c);
    PostedLines lines;
    lines.held = linesPostingsMayJoin(c, periodDate, pay, codes);
    result.posted += postRows(c, lines, periodDate, codes, pay.specials, QString(), QStringLiteral("S"));
    if (!pay.longevity.isEmpty())
        result.posted += postRows(c, lines, periodDate, codes, pay.longevity,
                                  firstCodeOf(c, codes, payroll::roles::Longevity), QStringLiteral("L"));
    writePostedLines(c, lines, periodDate, half, result);
    markPayPosted(c, company, periodDate, yearStart, window.through);
    return result;
}

// The active lines of a period in a month table, counted and summed per employee and date: what
// the accumulation copies when no year line holds one of their keys.
struct PeriodLines {
    QList<QDate> dates;
    QSet<QString> employees;
    int count = 0;
    Decimal amount;
    // Those typed by manual entry or posted ('M', 'S', 'L').
    int kept = 0;
    // Asked for: each employee's net pay per date of the lines (earnings less deductions), as the
    // lines counted give it.
    QList<std::pair<QString, Decimal>> netPays;
};

PeriodLines periodLines(ProcedureContext &c, const QString &table, const QString &lineScope, const db::Values &scope,
                        bool withNetPays = false)
{
    // In ten-thousandths of a peso, as the year totals keep them: the sums are exact on both databases.
    const QString units = amountUnitsOf(!c.db.isPostgres(), QStringLiteral("m.Amount"));
    const QString netPay = withNetPays ? QStringLiteral(", SUM(CASE WHEN b.PayType = 'E' THEN %1 WHEN b.PayType = 'D' THEN -%1 "
                                                        "ELSE 0 END), COUNT(b.Code)")
                                             .arg(units)
                                       : QString();
    const QString codes = withNetPays ? QStringLiteral(" LEFT JOIN tbpBuildPayroll b ON b.Code = m.Code") : QString();
    QList<db::Column> columns{col("Empnum"), col("PayrollDate", ColumnType::Date), col("Lines", ColumnType::Integer),
                              col("Units", ColumnType::Integer), col("Kept", ColumnType::Integer)};
    if (withNetPays)
        columns << col("NetPay", ColumnType::Integer) << col("Coded", ColumnType::Integer);
    const Rowset rows = c.query(QStringLiteral("SELECT m.Empnum, m.PayrollDate, COUNT(*), SUM(%1), SUM(CASE WHEN m.Source IN "
                                               "('M', 'S', 'L') THEN 1 ELSE 0 END)%4 FROM %2 m%5 WHERE m.PeriodDate = ? AND "
                                               "m.Active = 1%3 GROUP BY m.Empnum, m.PayrollDate")
                                    .arg(units, table, lineScope, netPay, codes),
                                scope, columns);
    PeriodLines lines;
    std::int64_t total = 0;
    for (int i = 0; i < rows.size(); ++i) {
        lines.employees.insert(rows.text(i, 0));
        const QDate date = rows.date(i, 1);
        if (!lines.dates.contains(date))
            lines.dates.append(date);
        lines.count += static_cast<int>(rows.integer(i, 2));
        total += rows.integer(i, 3);
        lines.kept += static_cast<int>(rows.integer(i, 4));
        // A date whose lines are all of codes the code table no longer has pays no net pay (the view over
        // the lines has no row for it).
        if (withNetPays && rows.integer(i, 6) > 0)
            lines.netPays.append({rows.text(i, 0), Decimal::fromUnits(rows.integer(i, 5))});
    }
    lines.amount = Decimal::fromUnits(total);
    return lines;
}

// The copy of the period's active month lines (`monthLines` the plain table's, as counted) into
// the year tables; a key a manual year line holds keeps that line.
struct LinesCopy {
    int linesInScope = 0;
    int linesCopied = 0;
    // Those typed by manual entry or posted ('M', 'S', 'L').
    int keptLines = 0;
    Decimal amountCopied;
    QSet<QString> employeesCopied;
    // The year tables with a year line on the dates of the half's lines.
    QSet<QString> yearLinesOnDates;
    // On the whole site: the employees of the year lines of the period its earlier copy left.
    QStringList leftEmployees;
};

// The copy counted before it is made: what each month table's lines of the period copy, and which
// year tables hold a line on their dates.
LinesCopy countLinesToCopy(ProcedureContext &c, const PeriodLines &monthLines, const QString &lineScope,
                           const db::Values &scope)
{
    const QString heldByYearLine = QStringLiteral(
        "CASE WHEN EXISTS (SELECT 1 FROM %1 y WHERE y.PayrollDate = m.PayrollDate AND y.Empnum = m.Empnum AND "
        "y.Code = m.Code AND y.DepartmentCode = m.DepartmentCode) THEN 1 ELSE 0 END");
    const QList<db::Column> scopeColumns{col("Empnum"), col("Amount", ColumnType::Numeric),
                                         col("Held", ColumnType::Integer)};
    LinesCopy copy;
    const QString monthTables[] = {QStringLiteral("tbpDataMonth"), QStringLiteral("tbpDataMonth_Cash")};
    for (const auto &[from, to] : {std::pair{monthTables[0], QStringLiteral("tbpDataYear")},
                                   std::pair{monthTables[1], QStringLiteral("tbpDataYear_Cash")}}) {
        // A year line holds a key only on one of the dates of the half's lines: when none lies on them
        // (the usual half, its earlier copy undone first), every line is copied, and the lines are
        // counted per employee and date instead of one by one.
        const PeriodLines lines = from == monthTables[0] ? monthLines : periodLines(c, from, lineScope, scope);
        copy.keptLines += lines.kept;
        // Only the dates up to the year table's last one are looked up, which its index by date gives
        // at once: the usual half's dates come after it. (The server keeps one plan of the look for
        // every half, made for any date; it expects a line there soon and reads the year table from
        // its start for it, through the whole year where none lies on the dates.)
        const QDate lastYearLine = c.query(QStringLiteral("SELECT MAX(PayrollDate) FROM %1").arg(to), {},
                                           {col("PayrollDate", ColumnType::Date)})
                                       .date(0, 0);
        db::Values linesDates;
        for (const QDate &date : lines.dates)
            if (lastYearLine.isValid() && date <= lastYearLine)
                linesDates << date;
        const bool yearLineOnDates =
            !linesDates.isEmpty()
            && !c.query(QStringLiteral("SELECT 1 FROM %1 WHERE PayrollDate IN (%2) LIMIT 1")
                            .arg(to, QStringList(linesDates.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                        linesDates, {col("x", ColumnType::Integer)})
                 .isEmpty();
        if (!yearLineOnDates) {
            copy.linesInScope += lines.count;
            copy.linesCopied += lines.count;
            copy.amountCopied += lines.amount;
            copy.employeesCopied.unite(lines.employees);
            continue;
        }
        copy.yearLinesOnDates.insert(to);
        const Rowset rows = c.query(QStringLiteral("SELECT m.Empnum, m.Amount, %1 FROM %2 m WHERE m.PeriodDate = ? AND "
                                                   "m.Active = 1%3")
                                        .arg(heldByYearLine.arg(to), from, lineScope),
                                    scope, scopeColumns);
        for (int i = 0; i < rows.size(); ++i) {
            ++copy.linesInScope;
            copy.employeesCopied.insert(rows.text(i, 0));
            if (rows.integer(i, 2) == 0) {
                ++copy.linesCopied;
                copy.amountCopied += rows.amount(i, 1);
            }
        }
    }
    return copy;
}

// The month lines of the period written into the year tables; where a year table holds a line on
// their dates (`yearLinesOnDates`), but for the keys its lines hold.
void writeCopies(ProcedureContext &c, const QSet<QString> &yearLinesOnDates, const QString &lineScope,
                 const db::Values &scope)
{
    const CopyWithoutRecheck checked(c.db);
    for (const auto &tables : {std::pair{QStringLiteral("tbpDataMonth"), QStringLiteral("tbpDataYear")},
                               std::pair{QStringLiteral("tbpDataMonth_Cash"), QStringLiteral("tbpDataYear_Cash")}}) {
        const QString &from = tables.first;
        const QString &to = tables.second;
        // No line is looked up either where no year line lies on the half's dates.
        const QString unheld = yearLinesOnDates.contains(to)
                                   ? QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 y WHERE y.PayrollDate = "
                                                    "m.PayrollDate AND y.Empnum = m.Empnum AND y.Code = m.Code AND "
                                                    "y.DepartmentCode = m.DepartmentCode)")
                                         .arg(to)
                                   : QString();
        // SQLite writes the copies employee by employee, as the month lines' index by period and
        // employee gives them (no sort): the year's index by employee and the year totals (whose key
        // starts with him) then take each employee's lines on one page, one after the other,
        // instead of a pass over every employee's page for each code. The server gains nothing by it.
        const QString inEmployeeOrder = c.db.isPostgres() ? QString() : QStringLiteral(" ORDER BY m.Empnum");
        // The year totals and the digest take the copy's lines per employee and code in one pass.
        writeYearLinesInBulk(c.db, to, [&] {
            c.execute(QStringLiteral("INSERT INTO %2 (%3) SELECT %3 FROM %1 m WHERE m.PeriodDate = ? AND m.Active = 1%4%5%6")
                          .arg(from, to, kLineColumns, lineScope, unheld, inEmployeeOrder),
                      scope);
        });
    }
}

LinesCopy copyPeriodLines(ProcedureContext &c, const QString &company, const QDate &periodDate, const PeriodLines &monthLines,
                          const QString &lineScope, const db::Values &scope)
{
    LinesCopy copy = countLinesToCopy(c, monthLines, lineScope, scope);
    // The year lines of the period its earlier copy left (typed by manual entry), whose employees the
    // refresh that follows counts with those of the copies and the postings.
    if (company.isEmpty())
        copy.leftEmployees = employeesOfPeriod(c, company, periodDate);
    writeCopies(c, copy.yearLinesOnDates, lineScope, scope);
    return copy;
}

// The employees whose net pay is below the minimum on the dates of the period's lines (the plain
// month table's, `monthLines`): on each date, every line of the employee's on it. Where every month
// line on those dates is one of the period's (a line of the half dated in an earlier half is not) and
// the whole site is accumulated, those are the lines counted, and their net pays were summed in the
// same read; else the net pays are summed on those dates (named, so that the view sums no other date
// of the year's month lines). In number order.
QStringList employeesBelowMinimum(ProcedureContext &c, const QString &company, const QDate &periodDate,
                                  const PeriodLines &monthLines, const QString &lineScope, const db::Values &scope)
{
    const Decimal minimum = minimumNetPay(c);
    db::Values dateValues;
    for (const QDate &date : monthLines.dates)
        dateValues << date;
    const QString onDates = QStringList(dateValues.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    bool periodAlone = false;
    if (company.isEmpty() && !dateValues.isEmpty()) {
        // The lines on the dates, and the period's on them: active or not, each counted in an index.
        const Rowset counts = c.query(QStringLiteral("SELECT (SELECT COUNT(*) FROM tbpDataMonth WHERE PayrollDate IN (%1)), "
                                                     "(SELECT COUNT(*) FROM tbpDataMonth WHERE PeriodDate = ? AND PayrollDate "
                                                     "IN (%1))")
                                          .arg(onDates),
                                      dateValues + db::Values{periodDate} + dateValues,
                                      {col("OnDates", ColumnType::Integer), col("OfPeriod", ColumnType::Integer)});
        periodAlone = counts.integer(0, 0) == counts.integer(0, 1);
    }
    QSet<QString> below;
    if (periodAlone) {
        for (const auto &[empnum, netPay] : monthLines.netPays)
            if (netPay < minimum)
                below.insert(empnum);
    } else if (!dateValues.isEmpty()) {
        const db::Values netPayValues = dateValues + scope;
        const Rowset netPays =
            c.query(QStringLiteral("SELECT n.Empnum, n.NetPay FROM vwNetPay n WHERE n.PayrollDate IN (%1) AND EXISTS "
                                   "(SELECT 1 FROM tbpDataMonth m WHERE m.Empnum = n.Empnum AND m.PayrollDate = "
                                   "n.PayrollDate AND m.PeriodDate = ? AND m.Active = 1%2)")
                        .arg(onDates, lineScope),
                    netPayValues, {col("Empnum"), col("NetPay", ColumnType::Numeric)});
        for (int i = 0; i < netPays.size(); ++i)
            if (netPays.amount(i, 1) < minimum)
                below.insert(netPays.text(i, 0));
    }
    QStringList negative(below.cbegin(), below.cend());
    negative.sort();
    return negative;
}

// The figures computed apart from the run (13th month, longevity, CBA retro) that a later change
// marked out of date: one computed before a change that reached what it is computed from (the clerk
// processed it, then changed and ran the payroll again) is marked so. And the year's last half with a
// 13th month paid earlier on a projected basic that the halves since then did not pay as projected:
// processing it again for this date pays the difference.
void refuseMarkedOutOfDate(ProcedureContext &c, const Profile &p, const QString &company, const QDate &periodDate,
                           const QString &shown)
{
    if (const QStringList outOfDate = computedPayOutOfDate(c, payroll::roles::Thirteenth, company, periodDate); !outOfDate.isEmpty()) {
        c.refuse(QStringLiteral("The 13th month pay for %1 is out of date: the pay of employee # %2 changed after it was "
                                "processed. Process it again first (Reports > 13th Month Reports > Process/Export "
                                "Computed Data).")
                     .arg(shown, namedEmployees(outOfDate)),
                 kQuorvel);
    }
    for (const QString &role : {payroll::roles::Longevity, payroll::roles::RetroCba}) {
        if (const QStringList outOfDate = computedPayOutOfDate(c, role, company, periodDate); !outOfDate.isEmpty()) {
            const ComputedPayName name = computedPayName(role);
            c.refuse(QStringLiteral("The %1 for %2 is out of date: what it is computed from changed for employee # %3 "
                                    "after it was processed. Process it again first (%4).")
                         .arg(name.what, shown, namedEmployees(outOfDate), name.menu),
                     kQuorvel);
        }
    }

    // A 13th month processed for this date is computed again below and must be the one stored; one
    // that is pays the year's basic as paid, short for no one. The year is read for what is short
    // only where none was processed for the date.
    if (c.flag(2) == 1 && computedDate(c, payroll::roles::Thirteenth, company, periodDate, periodDate) != periodDate) {
        if (const QStringList unsettled = thirteenthMonthUnsettled(c, p, company); !unsettled.isEmpty()) {
            c.refuse(QStringLiteral("The 13th month pay of %1 is short of the year's basic pay as paid for employee # %2. "
                                    "Process it again for %3 first to pay the difference (Reports > 13th Month Reports > "
                                    "Process/Export Computed Data).")
                         .arg(QString::number(periodDate.year()), namedEmployees(unsettled), shown),
                     kQuorvel);
        }
    }
}

// The figures the accumulation posts as they stand now: the fresh computation of each figure the
// bank files make (recomputedpay.h) catches what a mark missed. The net pay of an employee whose
// processed lines the clerk adjusted is computed again as the net-pay bank file computes it: a basic
// pay set anew leaves the tax and the contributions computed from the old one. Posting either would
// pay the old figure.
void refuseRecomputedOutOfDate(ProcedureContext &c, const QString &company, const QDate &periodDate,
                               const payroll::DateWindow &window, const QString &shown, const QStringList &adjusted)
{
    // Each figure is computed again once, for the rows the accumulation posts (those of the year not
    // yet posted, through the period's window), and compared with them: amount and tax withheld.
    const QDate yearStart(periodDate.year(), 1, 1);
    for (const QString &role : {payroll::roles::Thirteenth, payroll::roles::Longevity, payroll::roles::RetroCba}) {
        const ComputedPayName name = computedPayName(role);
        const auto refuse = [&](const QStringList &changed) {
            c.refuse(QStringLiteral("The %1 for %2 is out of date: computed again from what the program holds now, it is "
                                    "not what was processed for employee # %3. Process it again first (%4).")
                         .arg(name.what, shown, namedEmployees(changed), name.menu),
                     kQuorvel);
        };
        const FiguresToPost before = figuresToPost(c, role, company, yearStart, window.through);
        std::optional<PaidAmounts> taxesAfter;
        const auto paid = [&] {
            FiguresToPost after = figuresToPost(c, role, company, yearStart, window.through);
            taxesAfter = std::move(after.taxes);
            return after.amounts;
        };
        refuseRecomputedDifferences(c, role, company, yearStart, window.through, before.amounts, paid, refuse);
        if (taxesAfter) {
            if (const QStringList changed = differences(before.taxes, *taxesAfter); !changed.isEmpty())
                refuse(changed);
        }
    }

    if (const QStringList changed = netPayComputedAgainDiffers(c, company, adjusted);
        !changed.isEmpty()) {
        c.refuse(QStringLiteral("The pay for %1 is out of date: the net pay of employee # %2, computed again from what the "
                                "program holds now, is not what was processed. Process the payroll again first "
                                "(Activities > Process Payroll).")
                     .arg(shown, namedEmployees(changed)),
                 kQuorvel);
    }
}

// The employees among `earlier` (those with year lines of the period before its copy was undone)
// that the new copy and postings left without any: the annual tax refresh that follows the
// accumulation is of the employees of the period as it stands, so theirs is refreshed here, or
// their stored annual tax would still count the lines taken away.
void refreshAnnualTaxOfEmployeesTakenAway(ProcedureContext &c, const Profile &p, const QString &company,
                                          const QDate &periodDate, const QStringList &earlier)
{
    if (earlier.isEmpty())
        return;
    const QStringList now = employeesOfPeriod(c, company, periodDate);
    const QSet<QString> remaining(now.cbegin(), now.cend());
    QStringList takenAway;
    for (const QString &empnum : earlier)
        if (!remaining.contains(empnum))
            takenAway << empnum;
    followYearLines(c, p, company, periodDate.year(), takenAway);
}

// The half an accumulation works on, once it is found ready.
struct HalfToAccumulate {
    QString company;
    QDate periodDate;
    // The date as the message names it.
    QString shown;
    payroll::DateWindow window;
    // The company's month lines of the period: the condition on their CompanyCode (`m`) and its values.
    QString lineScope;
    db::Values scope;
};

// The half the clerk accumulates is the current one, entered and processed, after its first half,
// of a year not closed, and no other long action runs.
HalfToAccumulate readyHalf(ProcedureContext &c, const Profile &p, const QString &company)
{
    // The current period, and the half the client believes is active.
    const QDate d = dateArgument(c, 0);
    const QString shown = shownDate(c, 0, d);
    const auto half = core::flagToBit(c.text(1).trimmed());
    const PeriodResolution period = resolvePeriod(p, d);
    if (!period.current || !half || (*half == 1) != p.firstHalf)
        c.refuse(QStringLiteral("Data for %1 cannot be accumulated: it is not the current payroll period.").arg(shown),
                 kQuorvel);
    const QDate periodDate = period.periodDate;

    // Entered and processed (a monthly period: the first half's flags).
    const bool useFirst = p.sameHalf || p.firstHalf;
    const int entered = useFirst ? p.dataEntry : p.dataEntry2;
    const int processed = useFirst ? p.dataProcess : p.dataProcess2;
    if (entered != 1 || processed != 1)
        c.refuse(QStringLiteral("Data for %1 cannot be accumulated: the payroll is not yet processed.%2")
                     .arg(shown, processed == 1 ? QString() : halfOpenedAgainText(c, p)),
                 kQuorvel);
    if (!p.firstHalf && !p.sameHalf && p.accumulation != 1)
        c.refuse(QStringLiteral("Please accumulate data for the 1st half before accumulating the 2nd half."), kQuorvel);
    refuseIfYearClosed(c, company, periodDate.year(), kQuorvel);
    refuseIfLocked(c, company, kPeriodLocks, kQuorvel);

    db::Values scope{periodDate};
    bindCompany(scope, company);
    return {company, periodDate, shown, payroll::periodWindow(periodDate, p.sameHalf),
            companyClause(company, QStringLiteral("m.CompanyCode")), scope};
}

// Every employee's inputs are compared with what his run read, which tells a change that no mark
// followed, before anything is judged from the lines it left; those whose processed lines the clerk
// adjusted since are computed again whole with the out-of-date figures. A half accumulated and not
// run since is closed to changes, and the accumulation's own postings are among what it read: an
// accumulation made again is not compared.
void refuseInputsChangedSinceRun(ProcedureContext &c, const Profile &p, const HalfToAccumulate &h,
                                 const QStringList &adjusted)
{
    if (p.activeHalfAccumulated())
        return;
    if (const QStringList changed = runInputsChangedSinceRun(c, h.company, adjusted);
        !changed.isEmpty()) {
        c.refuse(QStringLiteral("The pay for %1 is out of date: what the payroll is computed from changed for employee # %2 "
                                "after it was processed. Process the payroll again first (Activities > Process Payroll).")
                     .arg(h.shown, namedEmployees(changed)),
                 kQuorvel);
    }
}

// No employee's net pay is below the minimum. An employee under it with no earnings in the period
// was paid nothing: his days are missing, and no adjustment of his deductions mends that.
void refuseNetPaysBelowMinimum(ProcedureContext &c, const HalfToAccumulate &h, const PeriodLines &monthLines)
{
    const QStringList below = employeesBelowMinimum(c, h.company, h.periodDate, monthLines, h.lineScope, h.scope);
    if (below.isEmpty())
        return;
    QSet<QString> paid;
    const Rowset earning = c.query(QStringLiteral("SELECT DISTINCT m.Empnum FROM tbpDataMonth m JOIN tbpBuildPayroll b ON "
                                                  "b.Code = m.Code WHERE m.PeriodDate = ? AND m.Active = 1 AND "
                                                  "b.PayType = 'E' AND m.Amount <> 0%1")
                                       .arg(h.lineScope),
                                   h.scope, {col("Empnum")});
    for (int i = 0; i < earning.size(); ++i)
        paid.insert(earning.text(i, 0));
    QStringList unpaid, belowMinimum;
    for (const QString &empnum : below)
        (paid.contains(empnum) ? belowMinimum : unpaid) << empnum;
    QStringList reasons;
    if (!unpaid.isEmpty())
        reasons << QStringLiteral("%1 employee(s) have no pay for %2: their days are not entered. Please enter them "
                                  "(Activities > Payroll Data Entry) and process the payroll again before "
                                  "accumulating: employee # %3.")
                       .arg(unpaid.size())
                       .arg(h.shown, namedEmployees(unpaid));
    // Below the minimum, not necessarily below zero: what the hierarchy absorbs.
    if (!belowMinimum.isEmpty())
        reasons << QStringLiteral("%1 employee(s) have a net pay below the minimum net pay for %2. Please adjust them "
                                  "before accumulating: employee # %3 (Activities > View Negative Netpays...).")
                       .arg(belowMinimum.size())
                       .arg(h.shown, namedEmployees(belowMinimum));
    c.refuse(reasons.join(u' '), kQuorvel);
}

// The half that holds the bonus date, when the clerk asks for the bonus, has its 13th month processed.
void refuseBonusHalfWithoutThirteenth(ProcedureContext &c, const HalfToAccumulate &h)
{
    const QDate bonusDate = dateArgument(c, 3);
    if (c.flag(2) != 1 || !h.window.contains(bonusDate))
        return;
    db::Values bonusScope{h.window.after, h.window.through};
    bindCompany(bonusScope, h.company);
    const bool processedBonus =
        !c.query(QStringLiteral("SELECT 1 FROM tbpSpecialPayroll s WHERE s.Code IN (SELECT Code FROM tbcPayCodeRole "
                                "WHERE Role = 'THIRTEENTH') AND s.PayrollDate > ? AND s.PayrollDate <= ?%1 LIMIT 1")
                     .arg(employeeClause(h.company, QStringLiteral("s.Empnum"))),
                 bonusScope, {col("x", ColumnType::Integer)})
             .isEmpty();
    if (!processedBonus)
        c.refuse(QStringLiteral("The 13th month pay for %1 has not been processed: process it first (Reports > 13th "
                                "Month Reports > Process/Export Computed Data).")
                     .arg(core::formatDate(bonusDate)),
                 kQuorvel);
}

// A previous copy of the period undone. Lines typed into the year data by manual entry ('M') stay;
// a manual line of the month table was copied with its 'M' too, and goes like the others. Returns
// the employees the earlier copy gave year lines of the period, for their annual tax.
QStringList undoEarlierCopy(ProcedureContext &c, const HalfToAccumulate &h)
{
    const QStringList earlierEmployees =
        periodAccumulated(c, h.company, h.periodDate) ? employeesOfPeriod(c, h.company, h.periodDate) : QStringList();
    const QString yearScope = companyClause(h.company, QStringLiteral("y.CompanyCode"));
    for (const auto &[month, year] : {std::pair{QStringLiteral("tbpDataMonth"), QStringLiteral("tbpDataYear")},
                                      std::pair{QStringLiteral("tbpDataMonth_Cash"), QStringLiteral("tbpDataYear_Cash")}}) {
        c.execute(QStringLiteral("DELETE FROM %2 AS y WHERE y.PeriodDate = ?%3 AND (y.Source <> 'M' OR EXISTS (SELECT 1 FROM "
                                 "%1 m WHERE m.PeriodDate = y.PeriodDate AND m.PayrollDate = y.PayrollDate AND m.Empnum = "
                                 "y.Empnum AND m.Code = y.Code AND m.DepartmentCode = y.DepartmentCode AND m.Source = 'M' "
                                 "AND m.Active = 1))")
                      .arg(month, year, yearScope),
                  h.scope);
    }
    const QString employees = employeeClause(h.company, QStringLiteral("Empnum"));
    c.execute(QStringLiteral("UPDATE tbpSpecialPayroll SET PostedPeriodDate = NULL, RowVersion = RowVersion + 1 WHERE "
                             "PostedPeriodDate = ?%1").arg(employees),
              h.scope);
    c.execute(QStringLiteral("UPDATE tbpLongevityPay SET PostedPeriodDate = NULL WHERE PostedPeriodDate = ?%1").arg(employees),
              h.scope);
    return earlierEmployees;
}

// The lines copied into the year tables; a key a manual year line holds keeps that line.
LinesCopy copyHalfLines(ProcedureContext &c, const HalfToAccumulate &h, const PeriodLines &monthLines)
{
    const LinesCopy copy = copyPeriodLines(c, h.company, h.periodDate, monthLines, h.lineScope, h.scope);
    // The server plans the reads of the year (the 13th month's, the annual tax's) by what it last
    // sampled of the year's lines: the half just copied lies beyond that range until the table is
    // sampled again, and those reads then take the wrong index (the 13th month of a 2,000-employee
    // hospital ran two and a half times as long). The lines' periods are sampled again with each half:
    // that column alone, a third of the time of the whole table's; the other columns' figures do not
    // move as the year's lines grow, and the server's own sampling keeps them. A twentieth of the
    // server's usual sample (1,500 lines, each period a few dozen of them) is enough: its figures give
    // the half just copied its share of the lines as the whole sample does, the rest of the periods as
    // much between them, and the range of the dates. It takes under half the time of a quarter's
    // sample (24 ms against 53-66 ms at 1,000 employees).
    if (c.db.isPostgres())
        analyseOnServerSampled(c, QStringLiteral("tbpDataYear (PeriodDate)"), 5);
    return copy;
}

// The period log: who accumulated the half, when, how often, and what its copy held.
void logAccumulatedPeriod(ProcedureContext &c, const Profile &p, const HalfToAccumulate &h, const QString &halfCode,
                          const LinesCopy &copy)
{
    c.execute(QStringLiteral("INSERT INTO tbhPayrollPeriod (CompanyCode, PeriodDate, Half, AccumulatedAt, AccumulatedBy, "
                             "AccumCount, LinesCopied, AmountCopied) VALUES (?, ?, ?, CURRENT_TIMESTAMP, ?, 1, ?, ?) "
                             "ON CONFLICT (CompanyCode, PeriodDate) DO UPDATE SET Half = excluded.Half, AccumulatedAt = "
                             "excluded.AccumulatedAt, AccumulatedBy = excluded.AccumulatedBy, AccumCount = "
                             "tbhPayrollPeriod.AccumCount + 1, LinesCopied = excluded.LinesCopied, AmountCopied = "
                             "excluded.AmountCopied"),
              {h.company, h.periodDate, p.sameHalf ? QStringLiteral("M") : halfCode, userOf(c), copy.linesCopied,
               QVariant(copy.amountCopied)});
}

// The accumulated flag of the half (both halves of a monthly period).
void markHalfAccumulated(ProcedureContext &c, const Profile &p)
{
    QStringList flags;
    if (p.sameHalf || p.firstHalf)
        flags << QStringLiteral("AccumulationStatus = 1");
    if (p.sameHalf || !p.firstHalf)
        flags << QStringLiteral("AccumulationStatus2 = 1");
    rowversions::writeWhereChanged(c, QStringLiteral("tbcCompanySetup"), flags, {}, QStringLiteral("Code = ?"), {p.code});
}

// Every line of the whole site's period copied as it stands, and no posting joined a copy: the
// annual tax refresh that follows need not check the copies line by line. Called last, so that no
// write of the accumulation comes after the note.
void noteWholeCopy(ProcedureContext &c, const HalfToAccumulate &h, const LinesCopy &copy,
                   const SpecialPostingResult &specials)
{
    if (!h.company.isEmpty() || !copy.yearLinesOnDates.isEmpty() || copy.keptLines != 0 || specials.joined != 0)
        return;
    QSet<QString> ofPeriod = copy.employeesCopied;
    ofPeriod.unite(specials.employees);
    for (const QString &empnum : copy.leftEmployees)
        ofPeriod.insert(empnum);
    QStringList employeesInOrder(ofPeriod.cbegin(), ofPeriod.cend());
    employeesInOrder.sort();
    notePeriodCopiedWhole(c, h.periodDate, std::move(employeesInOrder));
}

// The active half's lines become year data: the checks that refuse a half not ready or a figure out
// of date first, then the writes, each a step of its own in the order it runs.
Rowset accumulation(ProcedureContext &c)
{
    // What it posts is kept by the guards: they are as the start left them, or nothing is posted.
    requireGuardsAsStarted(c.db);
    const QString company = companyOf(c);
    const Profile p = loadLockedProfile(c, company);
    const HalfToAccumulate h = readyHalf(c, p, company);
    if (!anyProcessedLine(c, h.company, h.periodDate, h.periodDate, LineState::Active))
        c.refuse(QStringLiteral("There is no processed payroll data for %1.").arg(h.shown), kQuorvel);
    const QStringList adjusted = adjustedSinceRun(c, h.company, h.periodDate);
    refuseInputsChangedSinceRun(c, p, h, adjusted);
    const PeriodLines monthLines = periodLines(c, QStringLiteral("tbpDataMonth"), h.lineScope, h.scope, h.company.isEmpty());
    refuseNetPaysBelowMinimum(c, h, monthLines);
    refuseBonusHalfWithoutThirteenth(c, h);
    refuseMarkedOutOfDate(c, p, h.company, h.periodDate, h.shown);
    refuseRecomputedOutOfDate(c, h.company, h.periodDate, h.window, h.shown, adjusted);

    // Standing items are posted before the lines are copied: on SQLite every write that follows the
    // copy in this procedure's savepoint goes through the savepoint's journal of the pages the copy
    // changed, which makes each of the hundreds of small postings cost as much as the journal is long.
    // The postings read the month lines and the entries, nothing the copy writes.
    const StorePostingResult store = postStandingItems(c, h.company, h.periodDate);
    const QStringList earlierEmployees = undoEarlierCopy(c, h);
    const LinesCopy copy = copyHalfLines(c, h, monthLines);
    const int conflicts = copy.linesInScope - copy.linesCopied;
    const QString halfCode = p.firstHalf ? QStringLiteral("F") : QStringLiteral("S");
    const SpecialPostingResult specials = postSpecialPayrolls(c, h.company, h.periodDate, h.window, halfCode);
    logAccumulatedPeriod(c, p, h, halfCode, copy);
    refreshAnnualTaxOfEmployeesTakenAway(c, p, h.company, h.periodDate, earlierEmployees);
    audit(c, c.signature.name, QStringLiteral("Company=%1;PeriodDate=%2").arg(h.company, h.periodDate.toString(Qt::ISODate)),
          QStringLiteral("lines=%1; conflicts=%2; specials=%3; collections=%4; closed=%5; amount=%6")
              .arg(copy.linesCopied)
              .arg(conflicts)
              .arg(specials.posted)
              .arg(store.posted)
              .arg(store.closed)
              .arg(copy.amountCopied.toString(2)));
    markHalfAccumulated(c, p);
    // The entries it closed and the collections it posted are the accumulation's, no change of pay;
    // the year lines it wrote are the settlement's own.
    forgetPayInputChanges(c);
    forgetYearLineChanges(c);
    noteWholeCopy(c, h, copy, specials);

    Rowset result = c.result();
    result.appendRow({qint64(copy.linesCopied), qint64(copy.employeesCopied.size()), qint64(conflicts), qint64(store.posted),
                      qint64(store.closed)});
    return result;
}

// ---------------------------------------------------------------------------------------------
// sp_Accumulation_Part3 (PayrollDate, IsFirstHalf, ProcessBonus, BonusSecondDate [, CompanyCode])

Rowset followYearLinesOfPeriod(ProcedureContext &c)
{
    const QString company = companyOf(c);
    const Profile p = loadProfile(c, company);
    const QDate d = dateArgument(c, 0);
    const QDate periodDate = resolvePeriod(p, d).periodDate;
    if (!d.isValid() || !periodAccumulated(c, company, periodDate))
        c.refuse(QStringLiteral("Data for %1 is not yet accumulated.").arg(shownDate(c, 0, d)), kQuorvel);
    refuseIfYearClosed(c, company, periodDate.year(), kQuorvel);

    // The employees of the period: as the accumulation that has just copied it knows them, else read.
    const std::optional<QStringList> noted = company.isEmpty() ? notedEmployeesOfPeriod(c, periodDate) : std::nullopt;
    const QStringList empnums = noted ? *noted : employeesOfPeriod(c, company, periodDate);
    followYearLines(c, p, company, periodDate.year(), empnums);
    return {};
}

// ---------------------------------------------------------------------------------------------
// sp_SetPayrollDate ()

Rowset setPayrollDate(ProcedureContext &c)
{
    const QString company = companyOf(c);
    const Profile p = loadLockedProfile(c, company);
    refuseIfLocked(c, company, kPeriodLocks, kPayrollDateTitle);
    if (!p.payrollDate.isValid())
        throw db::DbError("sp_SetPayrollDate: the company profile has no payroll date.");
    // The month moves on from its second half only, as the flags stand under the lock (another
    // workstation may have switched the half since the window was loaded).
    if (p.firstHalf && p.payrollDate2 != p.payrollDate)
        c.refuse(QStringLiteral("You are only allowed to SET a date during the seond half."), kPayrollDateTitle);

    const QDate monthStart(p.payrollDate.year(), p.payrollDate.month(), 1);
    const QDate monthEnd = core::monthEnd(p.payrollDate);
    db::Values month{monthStart, monthEnd};
    bindCompany(month, company);
    if (anyProcessedLine(c, company, monthStart, monthEnd, LineState::Any)) {
        bool complete = p.sameHalf ? p.accumulation == 1 : p.accumulation2 == 1;
        complete = complete && periodAccumulated(c, company, p.payrollDate);
        if (!p.sameHalf)
            complete = complete && periodAccumulated(c, company, p.payrollDate2);
        if (!complete)
            c.refuse(QStringLiteral("The payroll month of %1 is not fully accumulated.")
                         .arg(QLocale::c().toString(p.payrollDate, QStringLiteral("MMMM yyyy"))),
                     kPayrollDateTitle);
    }
    const Rowset open = c.query(QStringLiteral("SELECT MIN(PeriodDate) FROM tbhStorePayment WHERE Status = 'P' AND PeriodDate "
                                               "BETWEEN ? AND ?%1")
                                    .arg(employeeClause(company, QStringLiteral("Empnum"))),
                                month, {col("PeriodDate", ColumnType::Date)});
    if (!open.isEmpty() && open.date(0, 0).isValid())
        c.refuse(QStringLiteral("Standing-item collections of %1 are not posted. Please accumulate again.")
                     .arg(core::formatDate(open.date(0, 0))),
                 kPayrollDateTitle);

    const int closed = c.execute(QStringLiteral("UPDATE tbhPayrollPeriod SET ClosedAt = CURRENT_TIMESTAMP, ClosedBy = ? "
                                                "WHERE CompanyCode = ? AND PeriodDate BETWEEN ? AND ?"),
                                 {userOf(c), company, monthStart, monthEnd});
    const int switches = resetPerDateSwitches(c, company);
    db::purgeStaleRows(c.db, 2);
    audit(c, c.signature.name, QStringLiteral("Company=%1;Month=%2").arg(company, monthStart.toString(QStringLiteral("yyyy-MM"))),
          QStringLiteral("periods closed=%1; switches reset=%2").arg(closed).arg(switches));
    return {};
}

// ---------------------------------------------------------------------------------------------
// sp_YearEndProcedure (PayrollDate)

// The first date of the year's special payrolls and longevity pay that no accumulation has posted
// (invalid when every one is posted): they would never reach the year data once the year is closed.
QDate firstUnpostedPay(ProcedureContext &c, const QString &company, int year)
{
    db::Values dates{QDate(year, 1, 1), QDate(year, 12, 31)};
    bindCompany(dates, company);
    const QString employees = employeeClause(company, QStringLiteral("Empnum"));
    const Rowset unposted = c.query(QStringLiteral("SELECT MIN(PayrollDate) FROM tbpSpecialPayroll WHERE PostedPeriodDate IS "
                                                   "NULL AND Amount <> 0 AND PayrollDate BETWEEN ? AND ?%1 UNION ALL SELECT "
                                                   "MIN(PayrollDate) FROM tbpLongevityPay WHERE PostedPeriodDate IS NULL AND "
                                                   "Amount <> 0 AND PayrollDate BETWEEN ? AND ?%1")
                                        .arg(employees),
                                    dates + dates, {col("PayrollDate", ColumnType::Date)});
    QDate firstUnposted;
    for (int i = 0; i < unposted.size(); ++i) {
        const QDate found = unposted.date(i, 0);
        if (found.isValid() && (!firstUnposted.isValid() || found < firstUnposted))
            firstUnposted = found;
    }
    return firstUnposted;
}

// The year the clerk closes is ready: both halves of December accumulated (December in a monthly
// period), every period of the year with processed lines accumulated, every special payroll and
// longevity pay of it posted, and no other long action runs.
void refuseUnlessYearReady(ProcedureContext &c, const Profile &p, const QString &company, int year)
{
    QList<QDate> december{QDate(year, 12, 15)};
    if (!p.sameHalf)
        december << QDate(year, 12, 31);
    for (const QDate &half : december) {
        if (!periodAccumulated(c, company, half))
            c.refuse(QStringLiteral("Please accumulate both halves of December %1 before the Year-End procedure.").arg(year),
                     kQuorvel);
    }
    db::Values yearScope{QDate(year, 1, 1), QDate(year, 12, 31)};
    bindCompany(yearScope, company);
    const Rowset periods = c.query(QStringLiteral("SELECT PeriodDate FROM tbpDataMonth WHERE PeriodDate BETWEEN ? AND ?%1 "
                                                  "UNION SELECT PeriodDate FROM tbpDataMonth_Cash WHERE PeriodDate BETWEEN "
                                                  "? AND ?%1 ORDER BY PeriodDate")
                                       .arg(companyClause(company, QStringLiteral("CompanyCode"))),
                                   yearScope + yearScope, {col("PeriodDate", ColumnType::Date)});
    const QSet<QDate> accumulated = accumulatedPeriods(c, company);
    for (int i = 0; i < periods.size(); ++i) {
        if (!accumulated.contains(periods.date(i, 0)))
            c.refuse(QStringLiteral("Payroll data of %1 is not accumulated.").arg(core::formatDate(periods.date(i, 0))), kQuorvel);
    }
    if (const QDate firstUnposted = firstUnpostedPay(c, company, year); firstUnposted.isValid())
        c.refuse(QStringLiteral("Payroll data of %1 is not accumulated.").arg(core::formatDate(firstUnposted)), kQuorvel);
    refuseIfLocked(c, company, kPeriodLocks, kQuorvel);
}

// The year's month lines go (they live on in the year tables), and with an employee's lines how his
// run of those periods treated the clerk's adjustments and what it read. Returns the lines purged.
int purgeMonthLinesOfYear(ProcedureContext &c, const QString &company, int year)
{
    const QDate first(year, 1, 1);
    const QDate last(year, 12, 31);
    db::Values yearScope{first, last};
    bindCompany(yearScope, company);
    const QString lineScope = companyClause(company, QStringLiteral("CompanyCode"));
    int purged = c.execute(QStringLiteral("DELETE FROM tbpDataMonth WHERE PeriodDate BETWEEN ? AND ?%1").arg(lineScope),
                           yearScope);
    purged += c.execute(QStringLiteral("DELETE FROM tbpDataMonth_Cash WHERE PeriodDate BETWEEN ? AND ?%1").arg(lineScope),
                        yearScope);
    c.execute(QStringLiteral("DELETE FROM tbpPayrollReapply WHERE PeriodDate BETWEEN ? AND ? AND NOT EXISTS (SELECT 1 FROM "
                             "tbpDataMonth m WHERE m.PeriodDate = tbpPayrollReapply.PeriodDate AND m.Empnum = "
                             "tbpPayrollReapply.Empnum)"),
              {first, last});
    for (const QString &table : {QStringLiteral("tbpRunInputDigest"), QStringLiteral("tbpRunNetPay")})
        c.execute(QStringLiteral("DELETE FROM %1 WHERE PeriodDate BETWEEN ? AND ? AND NOT EXISTS (SELECT 1 FROM tbpDataMonth m "
                                 "WHERE m.PeriodDate = %1.PeriodDate AND m.Empnum = %1.Empnum)")
                      .arg(table),
                  {first, last});
    return purged;
}

Rowset yearEndProcedure(ProcedureContext &c)
{
    requireGuardsAsStarted(c.db);
    const QString company = companyOf(c);
    const QDate d = dateArgument(c, 0);
    if (!d.isValid())
        refuseInvalidDate(c, 0, kQuorvel);
    if (d.month() != 12)
        c.refuse(QStringLiteral("The Year-End procedure can only be run for December."), kQuorvel);
    const int year = d.year();
    const Profile p = loadLockedProfile(c, company);
    if (yearClosed(c, company, year))
        return {}; // closed already: nothing changes
    refuseUnlessYearReady(c, p, company, year);

    // 1. The year's annual tax, kind 1 frozen.
    const QStringList empnums = employeesWithLinesInYear(c, company, year);
    const AnnualTotals totals = followYearLines(c, p, company, year, empnums, true);

    // 2. The year's month lines go.
    const int purged = purgeMonthLinesOfYear(c, company, year);

    // 3. The company's projected-tax settings start the new year.
    c.execute(QStringLiteral("INSERT INTO tbpProjectedTaxSettings (CompanyCode, PeriodsLeft_Monthly, PeriodsLeft_Semi, "
                             "Payrolldate, ReportGroup, CurrentHalf, UpdatedBy, UpdatedAt) VALUES (?, ?, ?, ?, 'R', '1', ?, "
                             "CURRENT_TIMESTAMP) ON CONFLICT (CompanyCode) DO UPDATE SET PeriodsLeft_Monthly = "
                             "excluded.PeriodsLeft_Monthly, PeriodsLeft_Semi = excluded.PeriodsLeft_Semi, Payrolldate = "
                             "excluded.Payrolldate, CurrentHalf = '1', UpdatedBy = excluded.UpdatedBy, UpdatedAt = "
                             "excluded.UpdatedAt"),
              {company, QVariant(Decimal::fromInt(12)), QVariant(Decimal::fromInt(24)), QDate(year + 1, 1, 15), userOf(c)});

    // 4. Work rows of more than a day.
    db::purgeStaleRows(c.db, 1);

    // 5. The year's record.
    c.execute(QStringLiteral("INSERT INTO tbhYearEnd (CompanyCode, TaxYear, ClosedAt, ClosedBy, Employees, GrossComp, "
                             "TaxWithheld, LinesPurged) VALUES (?, ?, CURRENT_TIMESTAMP, ?, ?, ?, ?, ?)"),
              {company, year, userOf(c), totals.employees, QVariant(totals.grossCompensation),
               QVariant(totals.taxWithheld), purged});

    // 6. Audit.
    audit(c, c.signature.name, QStringLiteral("Company=%1;TaxYear=%2").arg(company).arg(year),
          QStringLiteral("employees=%1; gross=%2; tax withheld=%3; month lines purged=%4")
              .arg(totals.employees)
              .arg(totals.grossCompensation.toString(2), totals.taxWithheld.toString(2))
              .arg(purged));
    return {};
}

// ---------------------------------------------------------------------------------------------
// yearend.unsettledEmployees (PayrollDate): before the year of PayrollDate is closed, the company's
// employees whose withholding for the year differs from their New tax due, as the annual forms carry
// the two (vwAnnualTaxSettled): an adjustment saved after the year's last payroll, or a refund that
// this employer could not make. No payroll settles the difference once the year is closed.

Rowset unsettledEmployees(ProcedureContext &c)
{
    const QString company = companyOf(c);
    const QDate d = dateArgument(c, 0);
    if (!d.isValid())
        refuseInvalidDate(c, 0, kQuorvel);
    db::Values values{d.year()};
    bindCompany(values, company);
    const Rowset r = c.query(QStringLiteral("SELECT s.Empnum, COALESCE(m.Lastname, '') || ', ' || COALESCE(m.Firstname, "
                                            "''), s.TaxDue, s.Withheld FROM vwAnnualTaxSettled s JOIN tbcMaster m ON "
                                            "m.Empnum = s.Empnum WHERE s.TaxYear = ?%1 ORDER BY s.Empnum")
                                 .arg(companyClause(company, QStringLiteral("m.CompanyCode"))),
                             values,
                             {col("Empnum"), col("EmployeeName"), col("TaxDue", ColumnType::Numeric),
                              col("Withheld", ColumnType::Numeric)});
    Rowset out = c.result();
    for (int i = 0; i < r.size(); ++i) {
        // Compared to the centavo, as the forms print them.
        if (r.amount(i, 2).rounded(2) == r.amount(i, 3).rounded(2))
            continue;
        out.appendRow({r.text(i, 0), r.text(i, 1).trimmed(), QVariant(r.amount(i, 2)), QVariant(r.amount(i, 3))});
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// sp_UpdateComputeStatus (FirstHalf)

Rowset updateComputeStatus(ProcedureContext &c)
{
    const QString company = companyOf(c);
    const Profile p = loadLockedProfile(c, company);
    // A switch of the half during another workstation's run or accumulation would move the period
    // under it, also before that action has locked the company row.
    refuseIfLocked(c, company, kPeriodLocks, kQuorvel);
    const bool firstHalf = c.integer(0) == 1;
    if (!firstHalf && !p.sameHalf && p.accumulation != 1)
        c.refuse(QStringLiteral("Please accumulate data for the 1st half before proceeding to 2nd Half."),
                 QStringLiteral("Vantorin Program"));
    QDate active = firstHalf ? p.payrollDate : p.payrollDate2;
    QString half = firstHalf ? QStringLiteral("F") : QStringLiteral("S");
    if (p.sameHalf) {
        active = p.payrollDate;
        half = QStringLiteral("M");
    }
    // The per-date switches are those of the half made active last (after a move to a new month,
    // which started them afresh, its first half's): the half already active keeps them. Where no
    // half was numbered yet (the demo's periods), the latest period stands for it.
    const Rowset last = c.query(QStringLiteral("SELECT PeriodDate FROM tbhPayrollPeriod WHERE CompanyCode = ? ORDER BY "
                                               "ActiveSeq DESC, PeriodDate DESC LIMIT 1"),
                                {company}, {col("PeriodDate", ColumnType::Date)});
    QDate switchesDate = last.isEmpty() ? QDate() : last.date(0, 0);
    if (switchesDate.isValid() && p.payrollDate.isValid()
        && switchesDate < QDate(p.payrollDate.year(), p.payrollDate.month(), 1))
        switchesDate = p.payrollDate;
    const bool sameHalf = active.isValid() && switchesDate == active;
    const int switches = sameHalf ? 0 : resetPerDateSwitches(c, company);
    if (active.isValid()) {
        c.execute(QStringLiteral("INSERT INTO tbhPayrollPeriod (CompanyCode, PeriodDate, Half, OpenedAt) VALUES (?, ?, ?, "
                                 "CURRENT_TIMESTAMP) ON CONFLICT (CompanyCode, PeriodDate) DO NOTHING"),
                  {company, active, half});
        if (last.isEmpty() || last.date(0, 0) != active)
            c.execute(QStringLiteral("UPDATE tbhPayrollPeriod SET ActiveSeq = (SELECT COALESCE(MAX(o.ActiveSeq), 0) + 1 "
                                     "FROM tbhPayrollPeriod o WHERE o.CompanyCode = ?) WHERE CompanyCode = ? AND "
                                     "PeriodDate = ?"),
                      {company, company, active});
    }
    audit(c, c.signature.name, QStringLiteral("Company=%1;PeriodDate=%2").arg(company, active.toString(Qt::ISODate)),
          QStringLiteral("switches reset=%1").arg(switches));
    return {};
}

// ---------------------------------------------------------------------------------------------
// sp_RestoreCurrentTaxData ()

Rowset restoreCurrentTaxData(ProcedureContext &c)
{
    const QString company = companyOf(c);
    const Profile p = loadLockedProfile(c, company);
    if (!p.payrollDate.isValid())
        throw db::DbError("sp_RestoreCurrentTaxData: the company profile has no payroll date.");
    const int year = p.payrollDate.year();
    refuseIfYearClosed(c, company, year, kQuorvel);
    const QStringList empnums = employeesWithLinesInYear(c, company, year);
    const AnnualTotals totals = followYearLines(c, p, company, year, empnums);
    rowversions::writeWhereChanged(c, QStringLiteral("tbcCompanySetup"), {QStringLiteral("AnnualYear = PayrollDate")}, {},
                                   QStringLiteral("Code = ?"), {p.code});
    audit(c, c.signature.name, QStringLiteral("Company=%1;TaxYear=%2").arg(company).arg(year),
          QStringLiteral("employees=%1").arg(totals.employees));
    return {};
}

} // namespace

} // namespace period

void registerPeriodProcedures(db::Registry &registry)
{
    using namespace db;
    using namespace period;
    const QString mainWindow = QStringLiteral("main_window");
    const QString session = QStringLiteral("session");

    registry.addProcedure({QStringLiteral("sp_CheckIfDateAccumulated"),
                           {T(QStringLiteral("PayrollDate")), opt(K(QStringLiteral("CompanyCode")), QString())},
                           {col(QStringLiteral("PayrollDate"), ColumnType::Date),
                            col(QStringLiteral("AccumulatedAt"), ColumnType::Timestamp),
                            col(QStringLiteral("AccumulatedBy")), col(QStringLiteral("LinesCopied"), ColumnType::Integer)},
                           mainWindow},
                          checkIfDateAccumulated);

    const QList<Arg> accumulationArgs{T(QStringLiteral("PayrollDate")), T(QStringLiteral("IsFirstHalf")),
                                      F(QStringLiteral("ProcessBonus")), T(QStringLiteral("BonusSecondDate")),
                                      opt(K(QStringLiteral("CompanyCode")), QString())};
    registry.addProcedure({QStringLiteral("sp_Accumulation"), accumulationArgs,
                           {col(QStringLiteral("LinesCopied"), ColumnType::Integer),
                            col(QStringLiteral("Employees"), ColumnType::Integer),
                            col(QStringLiteral("Conflicts"), ColumnType::Integer),
                            col(QStringLiteral("PostingsPosted"), ColumnType::Integer),
                            col(QStringLiteral("EntriesClosed"), ColumnType::Integer)},
                           mainWindow},
                          accumulation);
    registry.addProcedure({QStringLiteral("sp_Accumulation_Part3"), accumulationArgs, {}, mainWindow}, followYearLinesOfPeriod);

    registry.addProcedure({QStringLiteral("sp_SetPayrollDate"), {}, {}, session}, setPayrollDate);
    // Before a file is written: the guards of the data it is made from are as the start left them.
    registry.addProcedure({QStringLiteral("sp_RequireGuardsAsStarted"), {}, {}, mainWindow}, [](ProcedureContext &c) {
        requireGuardsAsStarted(c.db);
        return Rowset();
    });
    registry.addProcedure({QStringLiteral("sp_YearEndProcedure"), {T(QStringLiteral("PayrollDate"))}, {}, session},
                          yearEndProcedure);
    registry.addProcedure({QStringLiteral("yearend.unsettledEmployees"), {T(QStringLiteral("PayrollDate"))},
                           {col(QStringLiteral("Empnum")), col(QStringLiteral("EmployeeName")),
                            col(QStringLiteral("TaxDue"), ColumnType::Numeric),
                            col(QStringLiteral("Withheld"), ColumnType::Numeric)},
                           session},
                          unsettledEmployees);
    registry.addProcedure({QStringLiteral("sp_UpdateComputeStatus"), {I(QStringLiteral("FirstHalf"))}, {}, session},
                          updateComputeStatus);
    registry.addProcedure({QStringLiteral("sp_RestoreCurrentTaxData"), {}, {}, session}, restoreCurrentTaxData);

    // The period part of the profile when the company moves to a new payroll month (a new payroll
    // date or a year end, which also carries the 13th-month dates into the new year), in the
    // transaction of sp_SetPayrollDate / sp_YearEndProcedure. Checked
    // against the row version the profile was loaded with: no row changed means another
    // workstation saved the profile meanwhile (the caller refuses). '' is the single company.
    registry.addStatement(
        {QStringLiteral("company.savePeriodState"),
         {D(QStringLiteral("PreviousDate")), D(QStringLiteral("PreviousDate2")), D(QStringLiteral("PayrollDate")),
          D(QStringLiteral("PayrollDate2")), D(QStringLiteral("AttendanceDate")), F(QStringLiteral("YearEndStatus")),
          D(QStringLiteral("AnnualYear")), D(QStringLiteral("AnnualStart")), D(QStringLiteral("AnnualEnd")),
          D(QStringLiteral("BonusFirstDate")), D(QStringLiteral("BonusSecondDate")), K(QStringLiteral("CompanyCode")),
          I(QStringLiteral("RowVersion"))},
         {},
         session},
        QStringLiteral("UPDATE tbcCompanySetup SET PreviousDate = ?, PreviousDate2 = ?, PayrollDate = ?, PayrollDate2 = ?, "
                       "AttendanceDate = ?, IsFirstHalf = 1, DataEntryStatus = 0, DataProcessStatus = 0, "
                       "AccumulationStatus = 0, DataEntryStatus2 = 0, DataProcessStatus2 = 0, AccumulationStatus2 = 0, "
                       "YearEndStatus = ?, AnnualYear = ?, AnnualStart = ?, AnnualEnd = ?, BonusFirstDate = ?, BonusSecondDate = ?, "
                       "RowVersion = RowVersion + 1, "
                       "UpdatedBy = '', UpdatedAt = CURRENT_TIMESTAMP WHERE Code = COALESCE(NULLIF(CAST(? AS TEXT), ''), "
                       "(SELECT MIN(Code) FROM tbcCompanySetup)) AND RowVersion = ?"));

    registerPeriodBonusProcedures(registry);
}

} // namespace database
