#include "reports/figuresoutofdate.h"

#include "core/formats.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// The roles of the figures kept in the special payroll, as a query that picks its codes by role
// names them.
const QStringList kSpecialPayrollRoles = {QStringLiteral("THIRTEENTH"), QStringLiteral("RETRO_CBA")};

bool namesWord(const QString &text, const QString &word)
{
    return text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word)),
                                            QRegularExpression::CaseInsensitiveOption));
}

// How the report's query reads the figure of the out-of-date row `m`.
enum class Reading {
    No,        // not at all
    Yes,       // its table, and its role where the query picks codes by role
    SomeRoles, // its table, with codes of several roles the figure's is among (a row tells them apart)
};

Reading readsTheFigure(const QString &select, const db::Rowset &outOfDate, int m)
{
    if (!namesWord(select, outOfDate.text(m, QStringLiteral("FigureTable"))))
        return Reading::No;
    const QString role = outOfDate.text(m, QStringLiteral("Figure"));
    if (!kSpecialPayrollRoles.contains(role))
        return Reading::Yes;
    int named = 0;
    for (const QString &r : kSpecialPayrollRoles)
        named += select.contains(QLatin1Char('\'') + r + QLatin1Char('\'')) ? 1 : 0;
    if (named == 0)
        return Reading::SomeRoles;
    if (!select.contains(QLatin1Char('\'') + role + QLatin1Char('\'')))
        return Reading::No;
    return named == 1 ? Reading::Yes : Reading::SomeRoles;
}

// Whether the report's row `r` prints the out-of-date row `m`, the query reading it as `reading`.
bool printsTheFigure(const db::Rowset &rows, int r, const db::Rowset &outOfDate, int m, Reading reading)
{
    const int empnum = rows.columnIndex(QStringLiteral("Empnum"));
    if (empnum >= 0 && rows.text(r, empnum).trimmed() != outOfDate.text(m, QStringLiteral("Empnum")))
        return false;
    const int half = rows.columnIndex(QStringLiteral("Half"));
    const QString figureHalf = outOfDate.text(m, QStringLiteral("Half"));
    if (half >= 0 && !figureHalf.isEmpty() && rows.text(r, half).trimmed() != figureHalf)
        return false;
    // The pay code and the date, where both tell them.
    const int code = rows.columnIndex(QStringLiteral("Code"));
    const QString figureCode = outOfDate.text(m, QStringLiteral("Code"));
    const bool codeTold = code >= 0 && !figureCode.isEmpty();
    if (codeTold && rows.text(r, code).trimmed() != figureCode)
        return false;
    const int date = rows.columnIndex(QStringLiteral("PayrollDate"));
    const QDate figureDate = outOfDate.date(m, QStringLiteral("PayrollDate"));
    const QDate rowDate = date >= 0 ? rows.date(r, date) : QDate();
    const bool dateTold = rowDate.isValid() && figureDate.isValid();
    if (reading == Reading::No)
        // A row made from the figure's rows (a payslip of a range) carries its code, dated at the
        // range's end.
        return empnum >= 0 && codeTold && dateTold && rowDate >= figureDate;
    if (dateTold && rowDate != figureDate)
        return false;
    if (reading == Reading::SomeRoles && !codeTold) {
        // Without a code, the row's amount tells which role's pay it is.
        const int amount = rows.columnIndex(QStringLiteral("Amount"));
        if (amount >= 0 && rows.amount(r, amount) != outOfDate.amount(m, QStringLiteral("Amount")))
            return false;
    }
    return true;
}

QString namedList(const QStringList &names)
{
    constexpr qsizetype kNamed = 20;
    QStringList shown = names.mid(0, kNamed);
    if (names.size() > kNamed)
        shown << QStringLiteral("and %1 more").arg(names.size() - kNamed);
    return shown.join(QLatin1Char('\n'));
}

} // namespace

QString figuresOutOfDateRefusal(const reporting::ReportDocument &report, const db::Rowset &outOfDate)
{
    if (outOfDate.isEmpty())
        return {};
    const QString &select = report.reportTemplate().source.select;
    const db::Rowset &rows = report.rows();
    // By figure, in the order the program lists them: the employees printed, once each.
    QStringList figures;
    QHash<QString, QStringList> names;
    QHash<QString, QString> menus;
    QSet<QString> named;
    for (int m = 0; m < outOfDate.size(); ++m) {
        const QString what = outOfDate.text(m, QStringLiteral("What"));
        const QString empnum = outOfDate.text(m, QStringLiteral("Empnum"));
        if (named.contains(what + QLatin1Char('\n') + empnum))
            continue;
        const Reading reading = readsTheFigure(select, outOfDate, m);
        bool printed = false;
        for (int r = 0; r < rows.size() && !printed; ++r)
            printed = printsTheFigure(rows, r, outOfDate, m, reading);
        if (!printed)
            continue;
        named.insert(what + QLatin1Char('\n') + empnum);
        if (!figures.contains(what))
            figures << what;
        menus.insert(what, outOfDate.text(m, QStringLiteral("Menu")));
        names[what] << empnum + QStringLiteral(" ")
                           + core::FormatPersonName(1, outOfDate.text(m, QStringLiteral("Firstname")).trimmed(),
                                                    outOfDate.text(m, QStringLiteral("MI")),
                                                    outOfDate.text(m, QStringLiteral("Lastname")).trimmed());
    }
    QStringList parts;
    for (const QString &what : std::as_const(figures))
        parts << QStringLiteral("The %1 of these employees is out of date: what it is computed from changed after it "
                                "was processed. Process it again first (%2):\n%3")
                     .arg(what, menus.value(what), namedList(names.value(what)));
    if (parts.isEmpty())
        return {};
    return QStringLiteral("The report was not made. ") + parts.join(QStringLiteral("\n\n"));
}

QString figuresOutOfDateRefusal(db::Calls &calls, const reporting::ReportDocument &report, const QString &companyKey)
{
    return figuresOutOfDateRefusal(report, calls.call(QStringLiteral("sp_GetFiguresOutOfDate"), {companyKey}));
}
