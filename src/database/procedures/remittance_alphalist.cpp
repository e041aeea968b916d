// BIR's 1604-C alphalist data file of a tax year.

#include "database/procedures/remittance_support.h"

#include "database/procedures/period_support.h"

#include "core/decimal.h"
#include "platform/db/db.h"
#include "platform/files/fixedline.h"

#include <QHash>

#include <algorithm>

namespace database::remittancefiles {

using namespace db;
using core::Decimal;

namespace {

// The 1604-C alphalist data file: comma-separated, names in double quotes and ASCII (BIR's module reads
// names without accents: Ñ is written N), dates MM/DD/YYYY, amounts with two decimals and no
// separators. The record layouts, one table per version of BIR's file structure, name the fields of
// each record in order; a record is built from the values of an employee by those names.
struct AlphalistLayout {
    QString version;
    QStringList header, schedule1, control1, schedule2, control2;
};

const AlphalistLayout &alphalistLayout()
{
    // Today's structure (RMC 7-2021).
    static const QStringList previous{"PrevGross", "PrevNtBasic", "PrevNt13th", "PrevNtDeMinimis", "PrevNtContributions",
                                      "PrevNtOther", "PrevNtTotal", "PrevTxBasic", "PrevTx13th", "PrevTxOther", "PrevTxTotal"};
    static const QStringList present{"Gross", "NtBasic", "Nt13th", "NtDeMinimis", "NtContributions",
                                     "NtOther", "NtTotal", "TxBasic", "Tx13th", "TxOther", "TxTotal"};
    static const QStringList mwePresent{"Gross", "NtBasic", "NtHoliday", "NtOvertime", "NtNightDiff", "Nt13th",
                                        "NtDeMinimis", "NtContributions", "NtOther", "NtTotal", "TxTotal"};
    static const QStringList figures{"TotalGross", "NetTaxable", "TaxDue", "PrevWithheld", "WithheldJanNov",
                                     "DecemberAdjustment", "Refund", "WithheldAdjusted"};
    static const AlphalistLayout layout = [] {
        AlphalistLayout l;
        l.version = QStringLiteral("1604C-2021");
        l.header = {"=H1604C", "EmployerTin", "EmployerBranch", "PeriodEnd"};
        const QStringList lead{"EmployerTin", "EmployerBranch", "PeriodEnd", "Sequence", "EmployeeTin", "EmployeeBranch",
                               "\"Surname", "\"FirstName", "\"MiddleName", "Region"};
        const QStringList tail{"Nationality", "EmploymentStatus", "SeparationReason", "SubstitutedFiling", "PeraCredit"};
        l.schedule1 = QStringList{"=D1", "=1604C"} + lead + previous + QStringList{"EmployedFrom", "EmployedTo"} + present
                      + figures + tail;
        l.schedule2 = QStringList{"=D2", "=1604C"} + lead + QStringList{"EmployedFrom", "EmployedTo"} + previous + mwePresent
                      + figures + tail;
        l.control1 = QStringList{"=C1", "=1604C", "EmployerTin", "EmployerBranch", "PeriodEnd"};
        l.control2 = l.control1;
        l.control2[0] = QStringLiteral("=C2");
        return l;
    }();
    return layout;
}

// Whether a field of a detail record is an amount (summed by the control record).
bool alphalistAmount(const QString &field)
{
    static const QStringList texts{"EmployerTin", "EmployerBranch", "PeriodEnd", "Sequence", "EmployeeTin",
                                   "EmployeeBranch", "Region", "EmployedFrom", "EmployedTo", "Nationality",
                                   "EmploymentStatus", "SeparationReason", "SubstitutedFiling"};
    return !field.startsWith(QLatin1Char('=')) && !field.startsWith(QLatin1Char('"')) && !texts.contains(field);
}

// A name as BIR's module reads it: ASCII letters (accents dropped, Ñ as N), no double quote.
QString alphalistName(const QString &text)
{
    QString out;
    for (const QChar ch : text.normalized(QString::NormalizationForm_D)) {
        if (ch.category() == QChar::Mark_NonSpacing || ch == QLatin1Char('"'))
            continue;
        out += ch.unicode() < 0x80 ? ch : QLatin1Char(' ');
    }
    return out.simplified().toUpper();
}

// Whether BIR's module can read the name: every character an ASCII one once its accent is dropped (a
// curly apostrophe, say, is not, and is refused rather than written as a blank).
bool alphalistNameFits(const QString &text)
{
    for (const QChar ch : text.normalized(QString::NormalizationForm_D)) {
        if (ch.category() != QChar::Mark_NonSpacing && ch.unicode() >= 0x80)
            return false;
    }
    return true;
}

// The parts of a total that the file lists apart (the non-taxable salaries of items 5: the minimum wage
// earner's basic, overtime and night differential, the de minimis and the rest), fitted to the total
// the annual forms carry: none below zero, their sum the total. A part the lines make negative counts
// none, and what the parts then hold beyond the total (the clerk's downward correction of the item) is
// taken off them in the order given, the first first.
void alphalistPartsFitted(QList<Decimal *> parts, const Decimal &total)
{
    Decimal sum;
    for (Decimal *part : parts) {
        *part = std::max(*part, Decimal());
        sum += *part;
    }
    for (Decimal *part : parts) {
        if (sum <= total)
            break;
        const Decimal taken = std::min(*part, sum - total);
        *part -= taken;
        sum -= taken;
    }
}

QString alphalistRecord(const QStringList &fields, const QHash<QString, QString> &values)
{
    QStringList out;
    for (const QString &f : fields) {
        if (f.startsWith(QLatin1Char('=')))
            out << f.mid(1);
        else if (f.startsWith(QLatin1Char('"')))
            out << QLatin1Char('"') + alphalistName(values.value(f.mid(1))) + QLatin1Char('"');
        else
            out << values.value(f, alphalistAmount(f) ? QStringLiteral("0.00") : QString());
    }
    return out.join(QLatin1Char(','));
}

} // namespace

QStringList alphalistRecordFields(const QString &record)
{
    const AlphalistLayout &layout = alphalistLayout();
    const auto names = [](const QStringList &fields) {
        QStringList out;
        for (const QString &f : fields)
            out << (f.startsWith(QLatin1Char('=')) || f.startsWith(QLatin1Char('"')) ? f.mid(1) : f);
        return out;
    };
    const auto control = [&](const QStringList &controlFields, const QStringList &detailFields) {
        QStringList out = names(controlFields);
        for (const QString &f : detailFields) {
            if (alphalistAmount(f))
                out << f;
        }
        return out;
    };
    if (record == u"H")
        return names(layout.header);
    if (record == u"D1")
        return names(layout.schedule1);
    if (record == u"D2")
        return names(layout.schedule2);
    if (record == u"C1")
        return control(layout.control1, layout.schedule1);
    if (record == u"C2")
        return control(layout.control2, layout.schedule2);
    return {};
}

namespace {

// The rows of a query by its employee number (the first column).
QHash<QString, int> rowOfEmployee(const Rowset &rows)
{
    QHash<QString, int> rowOf;
    for (int r = 0; r < rows.size(); ++r)
        rowOf.insert(rows.text(r, 0), r);
    return rowOf;
}

QString alphalistMoney(const Decimal &d)
{
    return d.rounded(2).toString(2);
}

QString alphalistDate(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

// The TIN and its branch as the file carries them: nine digits, then the branch in four.
QString tinOfFile(const QString &digits)
{
    return digits.left(9);
}

QString tinBranchOfFile(const QString &digits)
{
    return digits.mid(9).rightJustified(4, QLatin1Char('0')).right(4);
}

// The employer's fields that every record carries (its TIN, branch, the year's end and its region),
// what is wrong with them added to `problems`.
QHash<QString, QString> alphalistEmployerFields(ProcedureContext &c, const QString &company, const QString &tinText,
                                                int year, files::FileProblems &problems)
{
    const QString tinDigits = files::digitsOf(tinText);
    // The region of the company the file is made for (the TIN is that company's).
    const Rowset employer = c.query(QStringLiteral("SELECT Region FROM tbcCompanySetup WHERE Code = ?"),
                                    {period::loadProfile(c, company).code}, {col("Region")});
    const QString region = employer.isEmpty() ? QString() : employer.text(0, 0).trimmed().toUpper();
    QHash<QString, QString> common;
    common.insert(QStringLiteral("EmployerTin"), tinOfFile(tinDigits));
    common.insert(QStringLiteral("EmployerBranch"), tinBranchOfFile(tinDigits));
    common.insert(QStringLiteral("PeriodEnd"), QStringLiteral("12/31/%1").arg(year));
    if (tinDigits.size() < 9 || tinDigits.size() > 13)
        problems.add(QStringLiteral("Employer"), QStringLiteral("TIN"), QStringLiteral("%1 is not a TIN of 9 to 13 digits").arg(tinText));
    if (region.isEmpty())
        problems.add(QStringLiteral("Employer"), QStringLiteral("Region"), QStringLiteral("is missing (company profile)"));
    else if (!alphalistNameFits(region) || region.contains(QLatin1Char(',')) || region.contains(QLatin1Char('"')))
        problems.add(QStringLiteral("Employer"), QStringLiteral("Region"),
                     QStringLiteral("\"%1\" holds a character that the file cannot carry").arg(region));
    common.insert(QStringLiteral("Region"), region);
    return common;
}

// The year's figures the file lists, read once for every employee.
class AlphalistYear {
public:
    AlphalistYear(ProcedureContext &c, int year);

    // Items 1 to 5 as the annual forms carry them (vwAnnualTaxOnForms, by column).
    Decimal onForm(const QString &emp, int column) const { return amountOf(m_onForms, m_onFormsRow, emp, column); }
    // The tax due and the withholding as settled (vwAnnualTaxSettled, by column).
    Decimal settled(const QString &emp, int column) const { return amountOf(m_settled, m_settledRow, emp, column); }
    // The year's lines by role: 1 de minimis, 2 its excess, 3 basic, 4 overtime, 5 night differential.
    Decimal byRole(const QString &emp, int column) const { return amountOf(m_byRole, m_roleRow, emp, column); }
    // The contributions of the year's computed figures (kind 2).
    Decimal computedContributions(const QString &emp) const { return m_computedContributions.value(emp); }

private:
    static Decimal amountOf(const Rowset &rows, const QHash<QString, int> &rowOf, const QString &emp, int column)
    {
        const int r = rowOf.value(emp, -1);
        return r < 0 ? Decimal() : rows.amount(r, column);
    }

    Rowset m_onForms, m_settled, m_byRole;
    QHash<QString, int> m_onFormsRow, m_settledRow, m_roleRow;
    QHash<QString, Decimal> m_computedContributions;
};

AlphalistYear::AlphalistYear(ProcedureContext &c, int year)
{
    // Items 1 to 5 as every annual form carries them: this employer's with the clerk's downward
    // corrections of them, a previous employer's the clerk's upward adjustments, never negative.
    m_onForms = c.query(QStringLiteral("SELECT Empnum, NonTax13th, Taxable13th, Contributions, TaxableBasic,"
                                       " NonTaxOther, PrevNonTax13th, PrevTaxable13th, PrevContributions,"
                                       " PrevTaxableBasic, PrevNonTaxOther FROM vwAnnualTaxOnForms WHERE TaxYear = ?"),
                        {year}, {col("Empnum"), col("NonTax13th", ColumnType::Numeric),
                                 col("Taxable13th", ColumnType::Numeric), col("Contributions", ColumnType::Numeric),
                                 col("TaxableBasic", ColumnType::Numeric), col("NonTaxOther", ColumnType::Numeric),
                                 col("PrevNonTax13th", ColumnType::Numeric), col("PrevTaxable13th", ColumnType::Numeric),
                                 col("PrevContributions", ColumnType::Numeric),
                                 col("PrevTaxableBasic", ColumnType::Numeric),
                                 col("PrevNonTaxOther", ColumnType::Numeric)});
    m_onFormsRow = rowOfEmployee(m_onForms);
    // The contributions of the year's lines (kind 2): the minimum wage earner's item 5 is his exempt pay
    // net of them, whatever correction of item 3 the clerk made.
    const Rowset computedRows = c.query(QStringLiteral("SELECT Empnum, BasicDeds FROM tbpAnnualTax WHERE TaxYear = ? AND Kind = 2"),
                                        {year}, {col("Empnum"), col("BasicDeds", ColumnType::Numeric)});
    for (int r = 0; r < computedRows.size(); ++r)
        m_computedContributions.insert(computedRows.text(r, 0), computedRows.amount(r, 1));
    // The tax due as the annual adjustment window's New column shows it, the total withheld and its
    // parts as the lines hold them, with the previous employer's.
    m_settled = c.query(QStringLiteral("SELECT Empnum, TaxDue, Withheld, PrevWithheld, WithheldJanNov,"
                                       " WithheldDec, Refund FROM vwAnnualTaxSettled WHERE TaxYear = ?"),
                        {year}, {col("Empnum"), col("TaxDue", ColumnType::Numeric), col("Withheld", ColumnType::Numeric),
                                 col("PrevWithheld", ColumnType::Numeric), col("WithheldJanNov", ColumnType::Numeric),
                                 col("WithheldDec", ColumnType::Numeric), col("Refund", ColumnType::Numeric)});
    m_settledRow = rowOfEmployee(m_settled);
    // De minimis and the minimum wage earner's pay by kind, from the year's lines.
    m_byRole = c.query(
        QStringLiteral("SELECT l.Empnum,"
                       " SUM(CASE WHEN b.PayType = 'E' AND b.TaxType = 'N' AND b.Maximum > 0 THEN l.Amount ELSE 0 END),"
                       " SUM(CASE WHEN r.Role = 'DEMINIMIS_EXCESS' THEN l.Amount ELSE 0 END),"
                       " SUM(CASE WHEN r.Role = 'BASIC' AND b.PayType = 'E' THEN l.Amount WHEN r.Role IN ('ABSENCE',"
                       " 'TARDINESS', 'UNDERTIME') AND b.PayType = 'D' THEN -l.Amount ELSE 0 END),"
                       " SUM(CASE WHEN r.Role LIKE 'OT~_%' ESCAPE '~' AND b.PayType = 'E' THEN l.Amount ELSE 0 END),"
                       " SUM(CASE WHEN r.Role = 'ND' AND b.PayType = 'E' THEN l.Amount ELSE 0 END)"
                       " FROM (SELECT Empnum, Code, Amount, PeriodDate FROM tbpDataYear WHERE Active = 1 UNION ALL"
                       " SELECT Empnum, Code, Amount, PeriodDate FROM tbpDataYear_Cash WHERE Active = 1) l"
                       " JOIN tbpBuildPayroll b ON b.Code = l.Code"
                       " LEFT JOIN (SELECT Code, MAX(Role) AS Role FROM tbcPayCodeRole WHERE Role IN ('DEMINIMIS_EXCESS',"
                       " 'BASIC', 'ABSENCE', 'TARDINESS', 'UNDERTIME', 'ND') OR Role LIKE 'OT~_%' ESCAPE '~' GROUP BY Code) r"
                       " ON r.Code = l.Code WHERE l.PeriodDate BETWEEN ? AND ? GROUP BY l.Empnum"),
        {QDate(year, 1, 1), QDate(year, 12, 31)},
        {col("Empnum"), col("DeMinimis", ColumnType::Numeric), col("Excess", ColumnType::Numeric),
         col("Basic", ColumnType::Numeric), col("Overtime", ColumnType::Numeric), col("NightDiff", ColumnType::Numeric)});
    m_roleRow = rowOfEmployee(m_byRole);
}

// The employees of the company with the year's computed annual tax, in the file's order.
struct AlphalistPerson {
    enum Column { Empnum, Lastname, Firstname, Middlename, Tin, TaxStatus, DateEmployed, DateResigned, Nationality,
                  EmploymentType, BirStatus };
};

Rowset alphalistPeople(ProcedureContext &c, const QString &company, int year)
{
    Values ofCompany{year};
    period::bindCompany(ofCompany, company);
    return c.query(
        QStringLiteral("SELECT m.Empnum, m.Lastname, m.Firstname, m.Middlename, m.TIN, m.TaxStatus, m.DateEmployed,"
                       " m.DateResigned, COALESCE(n.Description, ''), m.EmploymentTypeCode, COALESCE(t.BirStatus, '')"
                       " FROM tbcMaster m LEFT JOIN tbcNationality n ON n.Code = m.NationalityCode"
                       " LEFT JOIN tbcEmploymentType t ON t.Code = m.EmploymentTypeCode"
                       " WHERE EXISTS (SELECT 1 FROM tbpAnnualTax t WHERE t.Empnum = m.Empnum AND t.TaxYear = ? AND t.Kind = 2)%1"
                       " ORDER BY m.SortName, m.Empnum")
            .arg(period::companyClause(company, QStringLiteral("m.CompanyCode"))),
        ofCompany,
        {col("Empnum"), col("Lastname"), col("Firstname"), col("Middlename"), col("TIN"), col("TaxStatus"),
         col("DateEmployed", ColumnType::Date), col("DateResigned", ColumnType::Date), col("Nationality"),
         col("EmploymentType"), col("BirStatus")});
}

// The amounts of an employee's detail record, by field name: the previous employer's (the clerk's
// upward adjustments), this employer's items 1-5 (the year's own data, with the clerk's corrections
// of it) with the non-taxable salaries (item 5) listed by kind and fitted to the item as the forms
// carry it, and the tax as settled.
QHash<QString, Decimal> alphalistAmounts(const AlphalistYear &figures, const QString &emp, bool mwe)
{
    QHash<QString, Decimal> a;
    const auto onForm = [&](int column) { return figures.onForm(emp, column); };
    const auto role = [&](int column) { return figures.byRole(emp, column); };
    const auto settled = [&](int column) { return figures.settled(emp, column); };
    // The previous employer (the clerk's upward adjustments).
    a[QStringLiteral("PrevNt13th")] = onForm(6);
    a[QStringLiteral("PrevNtContributions")] = onForm(8);
    a[QStringLiteral("PrevNtOther")] = onForm(10);
    a[QStringLiteral("PrevNtTotal")] = onForm(6) + onForm(8) + onForm(10);
    a[QStringLiteral("PrevTxBasic")] = onForm(9);
    a[QStringLiteral("PrevTx13th")] = onForm(7);
    a[QStringLiteral("PrevTxTotal")] = onForm(9) + onForm(7);
    a[QStringLiteral("PrevGross")] = a[QStringLiteral("PrevNtTotal")] + a[QStringLiteral("PrevTxTotal")];
    // This employer (items 1-5: the year's own data, with the clerk's corrections of it). The
    // non-taxable salaries (item 5) are listed by kind, fitted to the item as the forms carry it.
    const Decimal nt13 = onForm(1);
    const Decimal contributions = onForm(3);
    const Decimal nonTaxableSalaries = onForm(5);
    Decimal deMinimis = role(1) - role(2);
    Decimal basic, overtime, nightDiff;
    if (mwe) {
        // The minimum wage net of the contributions (listed apart), as the annual tax holds it.
        basic = role(3) - figures.computedContributions(emp);
        overtime = role(4);
        nightDiff = role(5);
    }
    Decimal otherNt = nonTaxableSalaries - deMinimis - basic - overtime - nightDiff;
    alphalistPartsFitted({&otherNt, &deMinimis, &nightDiff, &overtime, &basic}, nonTaxableSalaries);
    a[QStringLiteral("Nt13th")] = nt13;
    a[QStringLiteral("NtDeMinimis")] = deMinimis;
    a[QStringLiteral("NtContributions")] = contributions;
    if (mwe) {
        a[QStringLiteral("NtBasic")] = basic;
        a[QStringLiteral("NtOvertime")] = overtime;
        a[QStringLiteral("NtNightDiff")] = nightDiff;
    }
    a[QStringLiteral("NtOther")] = otherNt;
    a[QStringLiteral("NtTotal")] = nt13 + contributions + otherNt + deMinimis + basic + overtime + nightDiff;
    a[QStringLiteral("TxBasic")] = onForm(4);
    a[QStringLiteral("Tx13th")] = onForm(2);
    a[QStringLiteral("TxTotal")] = a[QStringLiteral("TxBasic")] + a[QStringLiteral("Tx13th")];
    a[QStringLiteral("Gross")] = a[QStringLiteral("NtTotal")] + a[QStringLiteral("TxTotal")];
    a[QStringLiteral("TotalGross")] = a[QStringLiteral("Gross")] + a[QStringLiteral("PrevGross")];
    a[QStringLiteral("NetTaxable")] = a[QStringLiteral("TxTotal")] + a[QStringLiteral("PrevTxTotal")];
    a[QStringLiteral("TaxDue")] = settled(1);
    a[QStringLiteral("PrevWithheld")] = settled(3);
    a[QStringLiteral("WithheldJanNov")] = settled(4);
    a[QStringLiteral("DecemberAdjustment")] = settled(5);
    a[QStringLiteral("Refund")] = settled(6);
    // As adjusted, as the certificate of the employee carries it: this employer's withholding after the
    // year-end adjustment and the previous employer's.
    a[QStringLiteral("WithheldAdjusted")] = settled(2);
    a[QStringLiteral("PeraCredit")] = Decimal();
    return a;
}

// The amounts as the record writes them into `v`; no amount of the file is below zero (BIR's module
// reads none) nor longer than its field: a figure of the year that makes one is named.
void alphalistAmountFields(const QHash<QString, Decimal> &a, const QString &who, QHash<QString, QString> &v,
                           files::FileProblems &problems)
{
    for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
        const QString text = alphalistMoney(*it);
        if (it->rounded(2) < Decimal())
            problems.add(who, it.key(), QStringLiteral("%1 is below zero").arg(text));
        if (text.size() > 15)
            problems.add(who, it.key(), QStringLiteral("%1 is longer than 15 characters").arg(text));
        v.insert(it.key(), text);
    }
}

// The employee's own fields (TIN, names, employment dates, nationality, BIR status, separation and
// substituted filing) into `v`, what the file cannot carry named in `problems`.
void alphalistPersonFields(const Rowset &people, int p, int year, const QHash<QString, Decimal> &a, const QString &who,
                           QHash<QString, QString> &v, files::FileProblems &problems)
{
    using P = AlphalistPerson;
    const QString tin = files::digitsOf(people.text(p, P::Tin));
    if (tin.isEmpty())
        problems.add(who, QStringLiteral("TIN"), QStringLiteral("is missing"));
    else if (tin.size() < 9 || tin.size() > 13)
        problems.add(who, QStringLiteral("TIN"),
                     QStringLiteral("%1 is not a TIN of 9 to 13 digits").arg(people.text(p, P::Tin)));
    for (const auto &[field, column] :
         {std::pair{"Last name", P::Lastname}, {"First name", P::Firstname}, {"Middle name", P::Middlename}}) {
        if (!alphalistNameFits(people.text(p, column)))
            problems.add(who, QString::fromLatin1(field),
                         QStringLiteral("\"%1\" holds a character that the file cannot carry").arg(people.text(p, column)));
    }
    v.insert(QStringLiteral("EmployeeTin"), tinOfFile(tin));
    v.insert(QStringLiteral("EmployeeBranch"), tin.isEmpty() ? QString() : tinBranchOfFile(tin));
    v.insert(QStringLiteral("Surname"), people.text(p, P::Lastname));
    v.insert(QStringLiteral("FirstName"), people.text(p, P::Firstname));
    v.insert(QStringLiteral("MiddleName"), people.text(p, P::Middlename));
    const QDate employed = people.date(p, P::DateEmployed);
    const QDate resigned = people.date(p, P::DateResigned);
    const QDate from = employed.isValid() && employed.year() == year ? employed : QDate(year, 1, 1);
    const QDate to = resigned.isValid() && resigned.year() == year ? resigned : QDate(year, 12, 31);
    v.insert(QStringLiteral("EmployedFrom"), alphalistDate(from));
    v.insert(QStringLiteral("EmployedTo"), alphalistDate(to));
    const QString nationality = people.text(p, P::Nationality);
    v.insert(QStringLiteral("Nationality"), alphalistName(nationality.isEmpty() ? QStringLiteral("FILIPINO") : nationality));
    // BIR's status code of the employee's employment type, as the site maps it.
    if (people.text(p, P::BirStatus).isEmpty())
        problems.add(who, QStringLiteral("Employment status"),
                     QStringLiteral("the employment type \"%1\" has no BIR employment status (Employment Types)")
                         .arg(people.text(p, P::EmploymentType)));
    v.insert(QStringLiteral("EmploymentStatus"), people.text(p, P::BirStatus));
    v.insert(QStringLiteral("SeparationReason"), resigned.isValid() && resigned.year() == year ? QStringLiteral("T") : QString());
    const bool wholeYear = from == QDate(year, 1, 1) && to == QDate(year, 12, 31);
    // Substituted filing: a whole year with this employer alone, the tax due withheld in full. The
    // figures are kept to four places but a tax is centavos, so they are compared to the centavo, as
    // the joint certificate and the alphalists decide it (SubstitutedFiling in
    // scripts/reports/families2.py, the templates' select): the file and the certificate name the same
    // employees.
    const bool substituted = wholeYear && a[QStringLiteral("PrevGross")].rounded(2).isZero()
                             && (a[QStringLiteral("TaxDue")] - a[QStringLiteral("WithheldAdjusted")]).rounded(2).isZero();
    v.insert(QStringLiteral("SubstitutedFiling"), substituted ? QStringLiteral("Y") : QStringLiteral("N"));
}

// One schedule of the file: its detail records and the sums of their amounts, which its control
// record carries.
struct AlphalistSchedule {
    QStringList records;
    QHash<QString, Decimal> sums;

    void add(const QStringList &fields, QHash<QString, QString> v, const QHash<QString, Decimal> &a)
    {
        v.insert(QStringLiteral("Sequence"), QString::number(records.size() + 1));
        records << alphalistRecord(fields, v);
        for (auto it = a.constBegin(); it != a.constEnd(); ++it)
            sums[it.key()] += *it;
    }

    QString control(const QStringList &controlFields, const QStringList &detailFields,
                    const QHash<QString, QString> &common) const
    {
        QString line = alphalistRecord(controlFields, common);
        for (const QString &f : detailFields) {
            if (alphalistAmount(f))
                line += QLatin1Char(',') + alphalistMoney(sums.value(f));
        }
        return line;
    }
};

} // namespace

// sp_Report_1604_CF_Diskette: the whole alphalist file of the tax year into this program's disk text,
// from the annual tax figures (kind 2 the year's computed figures, kind 3 the previous employer's; the
// New tax due of the annual adjustment window and the withholding as the lines hold it with the
// previous employer's, vwAnnualTaxSettled) and, for
// what those figures do not hold (de minimis, the minimum wage earner's
// basic, overtime and night differential), the year's lines by role.
Rowset alphalistFile(ProcedureContext &c)
{
    const QString tinText = c.text(0);
    bool yearOk = false;
    const int year = c.text(1).trimmed().toInt(&yearOk);
    if (!yearOk || year < 1900)
        c.refuse(QStringLiteral("Please enter the date range."), QStringLiteral("Message"));
    const AlphalistLayout &layout = alphalistLayout();
    // The employees of the company the file is made for (the TIN is that company's).
    const QString company = period::companyOf(c);
    files::FileProblems problems;
    const QHash<QString, QString> common = alphalistEmployerFields(c, company, tinText, year, problems);
    const AlphalistYear figures(c, year);
    const Rowset people = alphalistPeople(c, company, year);

    // A year without employees has no file: nothing is written, and the clerk is told so.
    if (people.isEmpty())
        c.refuse(QStringLiteral("No employee has annual tax figures for %1: the alphalist file was not written.").arg(year),
                 QStringLiteral("Message"));

    using P = AlphalistPerson;
    AlphalistSchedule schedule1, schedule2;
    for (int p = 0; p < people.size(); ++p) {
        const QString emp = people.text(p, P::Empnum);
        const QString who = people.text(p, P::Lastname).trimmed() + QStringLiteral(", ") + people.text(p, P::Firstname).trimmed();
        const bool mwe = people.text(p, P::TaxStatus).trimmed().toUpper() == QLatin1String("MWE");
        const QHash<QString, Decimal> a = alphalistAmounts(figures, emp, mwe);
        QHash<QString, QString> v = common;
        alphalistAmountFields(a, who, v, problems);
        alphalistPersonFields(people, p, year, a, who, v, problems);
        if (mwe)
            schedule2.add(layout.schedule2, v, a);
        else
            schedule1.add(layout.schedule1, v, a);
    }
    if (!problems.isEmpty())
        c.refuse(problems.message(), QStringLiteral("Message"));
    QStringList lines{alphalistRecord(layout.header, common)};
    lines << schedule1.records << schedule1.control(layout.control1, layout.schedule1, common);
    if (!schedule2.records.isEmpty())
        lines << schedule2.records << schedule2.control(layout.control2, layout.schedule2, common);
    fillDiskText(c, lines);
    return Rowset();
}

} // namespace database::remittancefiles
