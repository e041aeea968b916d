/*
 * Finds the changes made to a year's pay lines after its last payroll was accumulated, and tells
 * whom they leave with tax due and withholding apart. At commit, settleYearLineChanges takes the
 * recorded changes from tbhYearLineChange, groups them by company and year and asks
 * yearNoLongerSettled whether a payroll is still to settle them. Where none is, the annual figures
 * of an open year are brought up to date first, and only then does settlementOfEmployee read them
 * for the notice. The recorded rows are deleted on each path that finds them, so a later commit
 * does not report them again.
 */
#include "database/procedures/yearsettlement.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "core/formats.h"
#include "database/procedures/period_support.h"
#include "platform/db/db.h"

#include <QMap>
#include <QSet>

namespace database::period {

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Rowset;

namespace {

const QString kYearSettlementTitle = QStringLiteral("Quorvel");

// The connections whose database keeps the record of changed year lines (one made before it has none).
bool yearLineChangesKept(db::Db &db)
{
    // Only a found table is remembered, by connection name and for this thread. A database without
    // it is asked again each time.
    thread_local QSet<QString> kept;
    if (kept.contains(db.connectionName()))
        return true;
    // PostgreSQL folds unquoted names to small letters, while SQLite keeps the table's name as it
    // was created, hence the two spellings.
    const Rowset r = db.isPostgres()
                         ? db.query(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = "
                                                   "current_schema() AND table_name = 'tbhyearlinechange'"))
                         : db.query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = "
                                                   "'tbhYearLineChange'"));
    if (r.isEmpty())
        return false;
    kept.insert(db.connectionName());
    return true;
}

QString shownAmount(const Decimal &value)
{
    return value.toString(2, true);
}

} // namespace

QString yearNoLongerSettled(db::ProcedureContext &c, const QString &company, int year)
{
    if (yearClosed(c, company, year))
        return QStringLiteral("The payroll year %1 is already closed").arg(year);
    const Profile p = loadProfile(c, company);
    // In a monthly period December is accumulated under the 15th, so that is the date looked for,
    // though the text below still names December 31.
    const QDate last = p.sameHalf ? QDate(year, 12, 15) : QDate(year, 12, 31);
    if (!accumulatedPeriods(c, company).contains(last))
        return {};
    return QStringLiteral("The year's last payroll, %1, is already accumulated")
        .arg(core::formatLongDate(p.sameHalf ? QDate(year, 12, 31) : last));
}

QString settlementOfEmployee(db::ProcedureContext &c, const QString &empnum, int year, bool unsettledOnly)
{
    const Rowset settled = c.query(QStringLiteral("SELECT TaxDue, Withheld FROM vwAnnualTaxSettled WHERE Empnum = ? AND "
                                                  "TaxYear = ?"),
                                   {empnum, year}, {col("TaxDue", ColumnType::Numeric), col("Withheld", ColumnType::Numeric)});
    if (settled.isEmpty())
        return {};
    // Compared to the centavo, as the forms print them and the year end compares them.
    const Decimal taxDue = settled.amount(0, 0).rounded(2);
    // With both rounded, a due of 100.004 against 100.00 withheld counts as settled.
    const Decimal withheld = settled.amount(0, 1).rounded(2);
    if (unsettledOnly && taxDue == withheld)
        return {};
    QString text = QStringLiteral("Employee # %1's New tax due is %2 and %3 is withheld for the year")
                       .arg(empnum, shownAmount(taxDue), shownAmount(withheld));
    // The difference is shown without its sign and the words tell its direction: 1,200.00 due and
    // 1,500.00 withheld gives "the 300.00 overwithheld".
    if (taxDue != withheld)
        text += QStringLiteral(": the %1 %2 is settled by no payroll.")
                    .arg(shownAmount((taxDue - withheld).abs()),
                         taxDue > withheld ? QStringLiteral("still due") : QStringLiteral("overwithheld"));
    else
        text += QLatin1Char('.');
    return text;
}

void settleYearLineChanges(db::Db &db, bool act, QList<db::Notice> &notices)
{
    if (!yearLineChangesKept(db))
        return;
    if (db.query(QStringLiteral("SELECT 1 FROM tbhYearLineChange LIMIT 1")).isEmpty())
        return;
    if (!act) {
        db.execute(QStringLiteral("DELETE FROM tbhYearLineChange"));
        return;
    }
    // The period functions below take a procedure context, and a commit check runs outside any
    // call, so one is made here without arguments.
    static const db::Signature signature{QStringLiteral("the year lines of a save"), {}, {}, QStringLiteral("period")};
    const QVariantList none;
    db::ProcedureContext c{db, signature, none, db.context()};
    const Rowset rows = c.query(QStringLiteral("SELECT y.Empnum, y.TaxYear, COALESCE(m.CompanyCode, '') FROM tbhYearLineChange y "
                                               "LEFT JOIN tbcMaster m ON m.Empnum = y.Empnum ORDER BY y.TaxYear, y.Empnum"),
                                {}, {col("Empnum"), col("TaxYear", ColumnType::Integer), col("CompanyCode")});
    c.execute(QStringLiteral("DELETE FROM tbhYearLineChange"));
    const bool several = multipleCompanies(c);
    // By company key and year, the employees in number order.
    QMap<QPair<QString, int>, QStringList> changed;
    for (int i = 0; i < rows.size(); ++i) {
        // On a site of one company the key is empty for everybody, so each year has a single
        // group.
        const QString key = several ? core::codeKey(rows.text(i, 2)) : QString();
        // On a site of several companies an employee of no company has no year of a company's.
        if (several && key.isEmpty())
            continue;
        changed[{key, static_cast<int>(rows.integer(i, 1))}] << rows.text(i, 0);
    }
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        const QString &company = it.key().first;
        const int year = it.key().second;
        // An empty state means the last payroll is still to come and will settle the change, so
        // neither the figures nor a notice are touched.
        const QString state = yearNoLongerSettled(c, company, year);
        if (state.isEmpty())
            continue;
        // The figures of an open year follow the lines at once, as the accumulation and manual entry
        // leave them; a closed year keeps those the year end froze.
        if (!yearClosed(c, company, year))
            followYearLines(c, loadProfile(c, company), company, year, it.value());
        QStringList unsettled;
        for (const QString &empnum : it.value()) {
            const QString figures = settlementOfEmployee(c, empnum, year, true);
            if (!figures.isEmpty())
                unsettled << figures;
        }
        if (unsettled.isEmpty())
            continue;
        constexpr qsizetype kNamed = 10;
        // With 13 employees `more` is 3: the first 10 are named and a last line counts the other
        // 3. With exactly 10 it is 0 and no line is added.
        const qsizetype more = unsettled.size() - kNamed;
        if (more > 0) {
            unsettled = unsettled.mid(0, kNamed);
            unsettled << QStringLiteral("And %1 more employee(s).").arg(more);
        }
        const QString whose = several ? QStringLiteral("Company %1: ").arg(company) : QString();
        // A notice, not a refusal: the change of the year lines still goes through.
        notices.append({QStringLiteral("WARNING! %1%2: the year's settlement (the withholding or refund of its last payroll) "
                                       "no longer follows this change of the year's pay lines.\n%3")
                            .arg(whose, state, unsettled.join(QLatin1Char('\n'))),
                        kYearSettlementTitle});
    }
}

void forgetYearLineChanges(db::ProcedureContext &c)
{
    // Without the table the DELETE would fail, so it is looked for first.
    if (yearLineChangesKept(c.db))
        c.execute(QStringLiteral("DELETE FROM tbhYearLineChange"));
}

} // namespace database::period
