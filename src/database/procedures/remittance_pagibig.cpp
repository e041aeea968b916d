// The Pag-IBIG files: the monthly contributions, the fund and member lists of the new format, and
// the loan collections (multi-purpose and housing).

#include "database/procedures/remittance_support.h"

#include "database/procedures/period_support.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "platform/db/db.h"

namespace database::remittancefiles {

using namespace db;
using core::Decimal;

namespace {

// The Pag-IBIG monthly contribution rows of a month (year and company given), by last name; the
// Pag-IBIG number without its dashes, as the file's 12 places hold it.
Rowset pagibigMonthRows(ProcedureContext &c, int year, int month, Values values, const QString &scope)
{
    Values bound{year, month};
    bound << values;
    return c.query(QStringLiteral("SELECT REPLACE(m.PagNumber, '-', ''), m.Lastname, m.Firstname, m.Middlename, ?, SUM(v.PagPersonal),"
                                  " SUM(v.PagEmployer), m.BirthDate, m.TIN FROM vwContributionMonth v"
                                  " JOIN tbcMaster m ON m.Empnum = v.Empnum WHERE v.PayYear = ? AND v.PayMonth = ?")
                       + scope
                       + QStringLiteral(" GROUP BY m.Empnum, m.PagNumber, m.Lastname, m.Firstname, m.Middlename,"
                                        " m.BirthDate, m.TIN, m.SortName HAVING ROUND(SUM(v.PagPersonal + v.PagEmployer), 2) > 0"
                                        " ORDER BY m.SortName, m.Empnum"),
                   Values{QStringLiteral("%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'))} + bound,
                   {col("HDMFID"), col("LNAME"), col("FNAME"), col("MID"), col("PERCOV"), col("EE", ColumnType::Numeric),
                    col("ER", ColumnType::Numeric), col("BDAY", ColumnType::Date), col("TIN")});
}

Rowset withBirthText(ProcedureContext &c, const Rowset &rows, int birthColumn)
{
    Rowset result = c.result();
    for (int r = 0; r < rows.size(); ++r) {
        QVariantList out = rows.row(r);
        const QDate birth = rows.date(r, birthColumn);
        out[birthColumn] = birth.isValid() ? birth.toString(QStringLiteral("MMddyyyy")) : QString();
        result.appendRow(out);
    }
    return result;
}

// Whether every argument from `from` on is empty.
bool restEmpty(ProcedureContext &c, int from)
{
    for (int i = from; i < static_cast<int>(c.args.size()); ++i) {
        if (!c.text(i).isEmpty())
            return false;
    }
    return true;
}

// The Pag-IBIG loan collections (multi-purpose loans, or housing loans) of each employee and month
// from P15 to P16: the thirty values on a multi-company site, the two dates alone otherwise. A
// processed half is read from its month lines until it is accumulated, as the loan reports read it.
Rowset pagibigLoanRows(ProcedureContext &c, const QString &column)
{
    const bool twoDates = restEmpty(c, 2) && core::parseDateText(c.text(0).trimmed()).has_value();
    Values values;
    QString scope;
    QDate from;
    QDate to;
    if (twoDates) {
        from = *core::parseDateText(c.text(0).trimmed());
        const auto end = core::parseDateText(c.text(1).trimmed());
        to = end ? *end : from;
        scope = remittanceScope(c, values, -1);
    } else {
        from = dateOrPayrollDate(c, 14);
        const QString end = c.text(15).trimmed();
        to = end.isEmpty() ? from : dateOrPayrollDate(c, 15);
        scope = remittanceScope(c, values, 29);
    }
    const int first = from.year() * 12 + from.month();
    const int last = to.year() * 12 + to.month();
    Values bound{first, last};
    bound << values;
    const Rowset rows = c.query(
        QStringLiteral("SELECT REPLACE(m.PagNumber, '-', ''), m.Lastname, m.Firstname, m.Middlename, v.PayYear, v.PayMonth, SUM(v.%1),"
                       " m.BirthDate, m.TIN FROM vwContributionMonthProcessed v JOIN tbcMaster m ON m.Empnum = v.Empnum"
                       " WHERE v.PayYear * 12 + v.PayMonth BETWEEN ? AND ?")
                .arg(column)
            + scope
            + QStringLiteral(" GROUP BY m.Empnum, m.PagNumber, m.Lastname, m.Firstname, m.Middlename, m.BirthDate, m.TIN,"
                             " m.SortName, v.PayYear, v.PayMonth HAVING ROUND(SUM(v.%1), 2) > 0"
                             " ORDER BY m.SortName, m.Empnum, v.PayYear, v.PayMonth")
                  .arg(column),
        bound,
        {col("HDMFID"), col("LNAME"), col("FNAME"), col("MID"), col("PayYear", ColumnType::Integer),
         col("PayMonth", ColumnType::Integer), col("Amount", ColumnType::Numeric), col("BDAY", ColumnType::Date), col("TIN")});
    Rowset result = c.result();
    for (int r = 0; r < rows.size(); ++r) {
        const QDate birth = rows.date(r, 7);
        result.appendRow({rows.text(r, 0), rows.text(r, 1), rows.text(r, 2), rows.text(r, 3),
                          QStringLiteral("%1%2").arg(rows.integer(r, 4), 4, 10, QLatin1Char('0')).arg(rows.integer(r, 5), 2, 10, QLatin1Char('0')),
                          QVariant::fromValue(rows.amount(r, 6)),
                          birth.isValid() ? birth.toString(QStringLiteral("MMddyyyy")) : QString(), rows.text(r, 8)});
    }
    return result;
}

} // namespace

// sp_Report_PagIbigMonthDisk_New: with the 30 values, the month of P15 for the scope and the company
// P30; with the month number alone (a single-company site), the last such month up to the payroll
// date's: that month of the payroll date's year, or of the year before for a month after the payroll
// date's (December's file, made in January after the year end, is last year's December).
Rowset pagibigMonthDisk(ProcedureContext &c)
{
    bool monthOnly = true;
    for (int i = 1; i < 30 && monthOnly; ++i)
        monthOnly = c.text(i).isEmpty();
    const QString first = c.text(0).trimmed();
    bool isNumber = false;
    const int givenMonth = first.toInt(&isNumber);
    monthOnly = monthOnly && isNumber && first.size() <= 2;
    Values values;
    QString scope;
    int year = 0;
    int month = 0;
    if (monthOnly) {
        if (givenMonth < 1 || givenMonth > 12)
            c.refuse(QStringLiteral("sp_Report_PagIbigMonthDisk_New: the month is not 1 to 12: '%1'").arg(first), QString());
        const QDate active = period::loadProfile(c, period::companyOf(c)).activeHalfDate();
        year = givenMonth > active.month() ? active.year() - 1 : active.year();
        month = givenMonth;
        scope = remittanceScope(c, values, -1);
    } else {
        const QDate d = dateOrPayrollDate(c, 14);
        year = d.year();
        month = d.month();
        scope = remittanceScope(c, values, 29);
    }
    return withBirthText(c, pagibigMonthRows(c, year, month, values, scope), 7);
}

// sp_Report_PagibigNewFormatFund: P8 "1" prepares (no rows), "0" lists the month of P15: the fund
// shares and the month's multi-purpose loan amortisation of each employee of the scope.
Rowset pagibigFundRows(ProcedureContext &c)
{
    if (c.text(7).trimmed() == QLatin1String("1"))
        return c.result();
    const QDate d = dateOrPayrollDate(c, 14);
    Values values{d.year(), d.month()};
    const QString scope = remittanceScope(c, values, 29);
    return c.query(QStringLiteral("SELECT m.Empnum, m.Lastname, m.Firstname, m.Middlename, SUM(v.PagPersonal),"
                                  " SUM(v.PagEmployer), SUM(v.PagMPL) FROM vwContributionMonth v"
                                  " JOIN tbcMaster m ON m.Empnum = v.Empnum WHERE v.PayYear = ? AND v.PayMonth = ?")
                       + scope
                       + QStringLiteral(" GROUP BY m.Empnum, m.Lastname, m.Firstname, m.Middlename, m.SortName"
                                        " HAVING ROUND(SUM(v.PagPersonal + v.PagEmployer + v.PagMPL), 2) > 0"
                                        " ORDER BY m.SortName, m.Empnum"),
                   values);
}

// sp_Report_PagibigNewFormat: the member list (employees of the scope with a Pag-IBIG number) with
// TIN and birth date. The first call of a pair prepares and lists nothing: P29 "1" (a multi-company
// site) or the 30th value "1" alone (a single-company site).
Rowset pagibigMemberRows(ProcedureContext &c)
{
    const bool singleSwitch = c.text(29).trimmed() == QLatin1String("1");
    bool othersEmpty = true;
    for (int i = 0; i < 29 && othersEmpty; ++i)
        othersEmpty = c.text(i).isEmpty();
    if (c.text(28).trimmed() == QLatin1String("1") || (singleSwitch && othersEmpty))
        return c.result();
    Values values;
    const QString scope = remittanceScope(c, values, 29);
    Values bound{remittanceCompany(c, 29)};
    bound << values;
    return c.query(QStringLiteral("SELECT m.Lastname, m.Firstname, m.Middlename, m.TIN, m.BirthDate,"
                                  " COALESCE((SELECT s.TIN FROM tbcCompanySetup s WHERE s.Code ="
                                  " COALESCE(NULLIF(?, ''), (SELECT MIN(Code) FROM tbcCompanySetup))), '')"
                                  " FROM tbcMaster m WHERE TRIM(m.PagNumber) <> ''")
                       + scope + QStringLiteral(" ORDER BY m.SortName, m.Empnum"),
                   bound);
}

Rowset pagibigMplRows(ProcedureContext &c)
{
    return pagibigLoanRows(c, QStringLiteral("PagMPL"));
}

Rowset pagibigHousingRows(ProcedureContext &c)
{
    return pagibigLoanRows(c, QStringLiteral("PagHousing"));
}

} // namespace database::remittancefiles
