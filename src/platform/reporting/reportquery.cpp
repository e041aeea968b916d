/*
 * Turns a report template and its list of argument texts into one SQL statement with positional
 * "?" markers, and reads the rows it yields. The template's own select is rewritten first, its
 * bound names replaced by markers, and then wrapped as subquery q, on which the scope conditions
 * and the order are put. SQL text and bound values grow side by side, so a value must be appended
 * in the same order as its marker appears. When the template names a procedure, reading runs and
 * commits it before the select. Failures leave as ReportError.
 */
#include "platform/reporting/reportquery.h"

#include "core/dates.h"
#include "core/decimal.h"

namespace reporting {

namespace {

// A blank text takes the fallback, while a text that cannot be parsed gives an invalid date
// instead. The callers can so tell "not given" from "not a date".
QDate dateOf(const QString &text, const QDate &fallback)
{
    if (text.trimmed().isEmpty())
        return fallback;
    const auto d = core::parseDateText(text.trimmed());
    return d ? *d : QDate();
}

QDate quarterStart(const QDate &d)
{
    // Integer division finds the quarter: August gives ((8 - 1) / 3) * 3 + 1 = 7, so July 1st.
    return QDate(d.year(), ((d.month() - 1) / 3) * 3 + 1, 1);
}

QDate quarterEnd(const QDate &d)
{
    // The first day of the quarter's last month, needed only to ask for that month's length:
    // November gives (10 / 3) * 3 + 3 = 12, and so December 31st.
    const QDate last(d.year(), ((d.month() - 1) / 3) * 3 + 3, 1);
    return QDate(last.year(), last.month(), last.daysInMonth());
}

QVariant dateValue(const QDate &d)
{
    // An invalid date is bound as a null that still carries the date type.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// The value of a bound name of the select.
QVariant boundValue(const QString &name, const QStringList &values, const ReportContext &c, const ReportTemplate &t)
{
    // "P15" stands for argument 15. A name that starts with P but has no number from 1 to
    // kReportArguments after it falls through to the names below, and is refused at the end if
    // none matches.
    if (name.size() >= 2 && name.at(0) == QLatin1Char('P')) {
        bool ok = false;
        const int n = QStringView(name).mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= kReportArguments)
            return parameterValue(values, n);
    }
    // Arguments 15 and 16 are the two ends of the period, and each falls back to the current
    // payroll date by itself when blank. The month, quarter and year names widen them: the From
    // names use only the first, the To names only the second.
    const QDate from = dateOf(parameterValue(values, 15), c.currentPayrollDate);
    const QDate to = dateOf(parameterValue(values, 16), c.currentPayrollDate);
    if (name == QLatin1String("DateFrom"))
        return dateValue(from);
    if (name == QLatin1String("DateTo"))
        return dateValue(to);
    if (name == QLatin1String("MonthFrom"))
        return dateValue(from.isValid() ? QDate(from.year(), from.month(), 1) : QDate());
    if (name == QLatin1String("MonthTo"))
        return dateValue(to.isValid() ? core::monthEnd(to) : QDate());
    if (name == QLatin1String("QuarterFrom"))
        return dateValue(from.isValid() ? quarterStart(from) : QDate());
    if (name == QLatin1String("QuarterTo"))
        return dateValue(to.isValid() ? quarterEnd(to) : QDate());
    if (name == QLatin1String("YearFrom"))
        return dateValue(from.isValid() ? QDate(from.year(), 1, 1) : QDate());
    if (name == QLatin1String("YearTo"))
        return dateValue(to.isValid() ? QDate(to.year(), 12, 31) : QDate());
    if (name == QLatin1String("WorkKey"))
        return c.workKey;
    if (name == QLatin1String("UserCode"))
        return c.userCode;
    if (name == QLatin1String("CompanyCode"))
        return c.companyCode;
    throw ReportError(QStringLiteral("The report template %1 is not valid: its data source names the unknown value :%2.")
                          .arg(t.name, name));
}

// The select with its bound names turned into "?", their values appended in order. Quoted texts and
// PostgreSQL's "::" casts are left alone.
QString bindNames(const QString &select, const QStringList &values, const ReportContext &c, const ReportTemplate &t,
                  db::Values &bound)
{
    QString out;
    out.reserve(select.size());
    // A doubled quote inside a literal ('it''s') flips this twice, so the rest of the literal
    // still counts as quoted.
    bool quoted = false;
    for (qsizetype i = 0; i < select.size(); ++i) {
        const QChar ch = select.at(i);
        if (ch == QLatin1Char('\'')) {
            quoted = !quoted;
            out += ch;
            continue;
        }
        if (!quoted && ch == QLatin1Char(':')) {
            // Both colons are copied and skipped together; otherwise the second one would start a
            // name, and "::date" would be read as the bound name "date".
            if (i + 1 < select.size() && select.at(i + 1) == QLatin1Char(':')) {
                out += QLatin1String("::");
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < select.size() && (select.at(j).isLetterOrNumber() || select.at(j) == QLatin1Char('_')))
                ++j;
            // A colon with no name after it is copied as it stands.
            if (j > i + 1) {
                bound << boundValue(select.mid(i + 1, j - i - 1), values, c, t);
                out += QLatin1Char('?');
                // The loop's own increment then moves on to the first character after the name.
                i = j - 1;
                continue;
            }
        }
        out += ch;
    }
    return out;
}

db::ColumnType columnTypeOf(ColumnSpec::Type type)
{
    switch (type) {
    case ColumnSpec::Type::Amount:
        return db::ColumnType::Numeric;
    case ColumnSpec::Type::Number:
        return db::ColumnType::Integer;
    case ColumnSpec::Type::Date:
        return db::ColumnType::Date;
    case ColumnSpec::Type::Text:
        break;
    }
    return db::ColumnType::Text;
}

} // namespace

// Arguments are numbered from 1. A number outside the list gives an empty text, so callers may
// pass fewer values than the template knows.
QString parameterValue(const QStringList &values, int n)
{
    return n >= 1 && n <= values.size() ? values.at(n - 1) : QString();
}

PreparedQuery prepareQuery(const ReportTemplate &t, const QStringList &values, const ReportContext &context)
{
    PreparedQuery q;
    // Must come before any condition is added: the inner select stands ahead of the WHERE in the
    // finished text, so its values have to be the first in q.values.
    const QString inner = bindNames(t.source.select, values, context, t, q.values);
    QStringList cols;
    for (const ColumnSpec &c : t.source.columns) {
        cols << QStringLiteral("q.") + c.name;
        q.columns << db::Column{c.name, columnTypeOf(c.type)};
    }
    QStringList where;
    // Adds nothing when the argument is blank or the template has no such scope. A scope of two
    // columns A and B becomes (q.A = ? OR q.B = ?), with the same value bound twice; the
    // parentheses keep the OR apart from the ANDs that join the conditions.
    auto equals = [&](const QString &scope, int param) {
        const QString v = parameterValue(values, param).trimmed();
        if (v.isEmpty() || !t.source.scope.contains(scope))
            return;
        QStringList any;
        for (const QString &col : t.source.scope.value(scope)) {
            any << QStringLiteral("q.%1 = ?").arg(col);
            q.values << v;
        }
        where << QStringLiteral("(") + any.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    };
    equals(QStringLiteral("section"), 10);
    equals(QStringLiteral("employee"), 11);
    equals(QStringLiteral("status"), 12);
    equals(QStringLiteral("department"), 13);
    if (t.source.scope.contains(QStringLiteral("group"))) {
        const QString col = t.source.scope.value(QStringLiteral("group")).value(0);
        QString group = parameterValue(values, 14).trimmed();
        // The marker goes before the comparisons, so "*@" acts as "*", and "@" alone as blank,
        // which sets no group condition.
        if (group.endsWith(QLatin1Char('@')))
            group.chop(1); // the rights marker
        if (group == QLatin1String("*")) {
            where << QStringLiteral("q.%1 NOT IN (SELECT g.Code FROM tbcReportGroup g WHERE g.ExcludeTag <> '')").arg(col);
        } else if (!group.isEmpty()) {
            where << QStringLiteral("q.%1 = ?").arg(col);
            q.values << group;
        }
        // Comes on top of the group chosen above, not in place of it: a row must meet both
        // conditions.
        if (context.filterByUserSettings) {
            where << QStringLiteral("EXISTS (SELECT 1 FROM tbpPayrollUserRights r WHERE r.UserID = ? AND r.Status = '1'"
                                    " AND (r.ReportGroupCode = q.%1 OR r.ReportGroupCode = '*'))")
                         .arg(col);
            q.values << context.userCode;
        }
    }
    equals(QStringLiteral("payrollFile"), 17);
    if (t.source.scope.contains(QStringLiteral("remittance"))) {
        const QString mode = parameterValue(values, 28).trimmed();
        // Any other mode, blank included, leaves the rows unfiltered. The value is bound as a
        // whole number, unlike the texts of the other scopes.
        if (mode == QLatin1String("0") || mode == QLatin1String("1")) {
            where << QStringLiteral("q.%1 = ?").arg(t.source.scope.value(QStringLiteral("remittance")).value(0));
            q.values << mode.toInt();
        }
    }
    equals(QStringLiteral("company"), 30);

    // The columns are named in the template's order, the same order as q.columns, so a result
    // column's position is also its index in t.source.columns.
    q.sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + inner
            + QStringLiteral(") q");
    if (!where.isEmpty())
        q.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!t.source.orderBy.isEmpty()) {
        QStringList order;
        for (const QString &c : t.source.orderBy)
            order << QStringLiteral("q.") + c;
        q.sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    }
    return q;
}

db::Rowset readRows(db::Calls &calls, const ReportTemplate &t, const QStringList &values, const ReportContext &context)
{
    try {
        // The procedure gets all kReportArguments arguments, those not supplied as empty texts.
        // Its transaction is committed before the select below runs, and an exception from the
        // call skips the commit.
        if (!t.source.procedure.isEmpty()) {
            db::Values args;
            for (int n = 1; n <= kReportArguments; ++n)
                args << parameterValue(values, n);
            db::Transaction tx(calls);
            calls.exec(t.source.procedure, args);
            tx.commit();
        }
        const PreparedQuery q = prepareQuery(t, values, context);
        db::Rowset rows = calls.query(q.sql, q.values, q.columns);
        // Amounts at their column's scale (SQLite sums NUMERIC as binary numbers).
        QList<int> amountColumns;
        // These indexes serve for the rows as well, since the select lists its columns in the
        // template's order.
        for (int i = 0; i < t.source.columns.size(); ++i)
            if (t.source.columns.at(i).type == ColumnSpec::Type::Amount)
                amountColumns << i;
        if (amountColumns.isEmpty())
            return rows;
        db::Rowset scaled(rows.columns());
        // Each row is taken as a copy, its amounts are rounded there, and it is moved into a
        // second rowset with the same columns.
        for (QVariantList row : rows.rows()) {
            for (int i : std::as_const(amountColumns))
                row[i] = QVariant::fromValue(
                    core::Decimal::fromVariant(row.at(i)).rounded(t.source.columns.at(i).scale));
            scaled.appendRow(std::move(row));
        }
        return scaled;
    } catch (const ReportError &) {
        // Passed on as it is, so that a message already meant for the user, such as the one for an
        // unknown bound name, is not wrapped in the one below.
        throw;
    } catch (const std::exception &e) {
        throw ReportError(QStringLiteral("The data of the report %1 cannot be read: %2")
                              .arg(t.name, QString::fromUtf8(e.what())));
    }
}

} // namespace reporting
