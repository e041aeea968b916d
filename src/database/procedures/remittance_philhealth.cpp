// The PhilHealth files and reports: the monthly RF-1 file and its sums, the quarterly files and
// sums, and the rows the printed forms read.

#include "database/procedures/remittance_support.h"

#include "database/procedures/period_support.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "core/formats.h"
#include "platform/db/db.h"
#include "platform/files/fixedline.h"
#include "platform/files/philhealthlines.h"

#include <QSet>

namespace database::remittancefiles {

using namespace db;
using core::Decimal;

namespace {

// The PhilHealth members of `months` months from `firstMonth` of `year`, in name order: per employee
// of the scope (and of `company` when given) the month's salary (the premium's base), the two shares and
// the remarks: "NH" hired or "SP" separated in the month, else "NE" for an employee in service who has
// neither earnings nor a premium in a month whose premiums have been accumulated; each with its date
// (NE: the month's first day). An employee is listed who has a premium in one of the months or is "NE"
// in one of them.
struct PhicMonth {
    Decimal basic, personal, employer;
    QString remarks;
};

struct PhicMember {
    QString empnum, phicNumber, sssNumber, lastname, firstname, middlename;
    QList<PhicMonth> months;
};

// The months of the year data a PhilHealth output reads: the quarter's files and reports (guarded by the
// accumulation) the accumulated months; a month's (guarded by the processing) also a processed half that
// is not yet accumulated, from its month lines.
enum class PhicData { Accumulated, Processed };

QList<PhicMember> phicMembers(ProcedureContext &c, int year, int firstMonth, int months, int scopeCompanyIndex,
                              PhicData data)
{
    Values values;
    QStringList sums;
    // The shares, the earnings and the salary beside the premium (one salary for an employee who moved
    // between companies within the month) of each month.
    const std::pair<const char *, const char *> reads[] = {
        {"SUM", "MedPersonal"}, {"SUM", "MedEmployer"}, {"SUM", "GrossComp"}, {"MAX", "PhicSalary"}};
    for (const auto &[aggregate, column] : reads) {
        for (int m = 0; m < months; ++m) {
            sums << QStringLiteral("%1(CASE WHEN v.PayMonth = ? THEN v.%2 ELSE 0 END)")
                        .arg(QString::fromLatin1(aggregate), QString::fromLatin1(column));
            values << firstMonth + m;
        }
    }
    values << year << firstMonth << firstMonth + months - 1;
    const QString scope = remittanceScope(c, values, scopeCompanyIndex);
    QList<Column> columns{col("Empnum"), col("PHICNumber"), col("GSNumber"), col("Lastname"), col("Firstname"),
                          col("Middlename"), col("DateEmployed", ColumnType::Date), col("DateResigned", ColumnType::Date)};
    for (int i = 0; i < sums.size(); ++i)
        columns << col(QStringLiteral("A%1").arg(i), ColumnType::Numeric);
    const Rowset rows = c.query(
        QStringLiteral("SELECT m.Empnum, m.PHICNumber, m.GSNumber, m.Lastname, m.Firstname, m.Middlename, m.DateEmployed,"
                       " m.DateResigned, ")
            + sums.join(QStringLiteral(", "))
            + QStringLiteral(" FROM tbcMaster m LEFT JOIN %1 v ON v.Empnum = m.Empnum AND v.PayYear = ?")
                  .arg(data == PhicData::Processed ? QStringLiteral("vwContributionMonthProcessed")
                                                   : QStringLiteral("vwContributionMonth"))
            + QStringLiteral(
                             " AND v.PayMonth BETWEEN ? AND ? WHERE 1 = 1")
            + scope
            + QStringLiteral(" GROUP BY m.Empnum, m.PHICNumber, m.GSNumber, m.Lastname, m.Firstname, m.Middlename,"
                             " m.DateEmployed, m.DateResigned, m.SortName ORDER BY m.SortName, m.Empnum"),
        values, columns);
    // The months whose premiums have been accumulated (for the company reported, on a site of several):
    // no one is "NE" in a month not yet remitted.
    QSet<int> accumulated;
    Values doneValues{year, firstMonth, firstMonth + months - 1};
    const QString doneCompany = remittanceCompany(c, scopeCompanyIndex);
    QString ofCompany;
    if (!doneCompany.isEmpty()) {
        ofCompany = QStringLiteral(" AND EXISTS (SELECT 1 FROM tbcMaster cm WHERE cm.Empnum = v.Empnum AND cm.CompanyCode = ?)");
        doneValues << doneCompany;
    }
    const Rowset done = c.query(QStringLiteral("SELECT v.PayMonth FROM vwContributionMonth v WHERE v.PayYear = ? AND"
                                               " v.PayMonth BETWEEN ? AND ? AND (v.MedPersonal <> 0 OR v.MedEmployer <> 0)")
                                    + ofCompany + QStringLiteral(" GROUP BY v.PayMonth"),
                                doneValues, {col("PayMonth", ColumnType::Integer)});
    for (int r = 0; r < done.size(); ++r)
        accumulated.insert(static_cast<int>(done.integer(r, 0)));
    QList<PhicMember> out;
    for (int r = 0; r < rows.size(); ++r) {
        PhicMember member{rows.text(r, 0), rows.text(r, 1), rows.text(r, 2), rows.text(r, 3), rows.text(r, 4),
                          rows.text(r, 5), {}};
        const QDate hired = rows.date(r, 6);
        const QDate left = rows.date(r, 7);
        bool listed = false;
        for (int m = 0; m < months; ++m) {
            const QDate start(year, firstMonth + m, 1);
            const QDate end(year, firstMonth + m, start.daysInMonth());
            PhicMonth month{rows.amount(r, 8 + 3 * months + m), rows.amount(r, 8 + m), rows.amount(r, 8 + months + m), {}};
            const bool premium = !month.personal.isZero() || !month.employer.isZero();
            const bool inService = (!hired.isValid() || hired <= end) && (!left.isValid() || left > end);
            if (hired.isValid() && hired >= start && hired <= end) {
                month.remarks = QStringLiteral("NH ") + hired.toString(QStringLiteral("MM/dd/yyyy"));
            } else if (left.isValid() && left >= start && left <= end) {
                month.remarks = QStringLiteral("SP ") + left.toString(QStringLiteral("MM/dd/yyyy"));
            } else if (inService && !premium && rows.amount(r, 8 + 2 * months + m).isZero()
                       && accumulated.contains(firstMonth + m)) {
                month.remarks = QStringLiteral("NE ") + start.toString(QStringLiteral("MM/dd/yyyy"));
                listed = true;
            }
            listed = listed || premium;
            member.months << month;
        }
        if (listed)
            out << member;
    }
    return out;
}

bool hasShare(const PhicMonth &m)
{
    return !m.personal.isZero() || !m.employer.isZero();
}

// The PhilHealth members of a month as the monthly reads return them.
Rowset phicMonthRows(ProcedureContext &c, const QDate &month, int scopeCompanyIndex)
{
    Rowset result(QList<Column>{col("SSSNumber"), col("PHICNumber"), col("Lastname"), col("Firstname"), col("Middlename"),
                                col("Basic", ColumnType::Numeric), col("MedPersonal", ColumnType::Numeric),
                                col("MedEmployer", ColumnType::Numeric), col("Remarks")});
    for (const PhicMember &m : phicMembers(c, month.year(), month.month(), 1, scopeCompanyIndex, PhicData::Processed)) {
        const PhicMonth &f = m.months.at(0);
        result.appendRow({m.sssNumber, m.phicNumber, m.lastname, m.firstname, m.middlename, QVariant::fromValue(f.basic),
                          QVariant::fromValue(f.personal), QVariant::fromValue(f.employer), f.remarks});
    }
    return result;
}

// The PhilHealth members of a quarter of a year, the months side by side. `bySss` leaves the
// PhilHealth number out, so that the files identify the members by their SSS number.
Rowset phicQuarterRows(ProcedureContext &c, int quarter, int year, int companyIndex, bool bySss)
{
    Rowset result(QList<Column>{col("PHICNumber"), col("SSSNumber"), col("Lastname"), col("Firstname"), col("Middlename"),
                                col("Basic1", ColumnType::Numeric), col("Basic2", ColumnType::Numeric),
                                col("Basic3", ColumnType::Numeric), col("MedPersonal1", ColumnType::Numeric),
                                col("MedPersonal2", ColumnType::Numeric), col("MedPersonal3", ColumnType::Numeric),
                                col("MedEmployer1", ColumnType::Numeric), col("MedEmployer2", ColumnType::Numeric),
                                col("MedEmployer3", ColumnType::Numeric), col("Remarks1"), col("Remarks2"), col("Remarks3")});
    for (const PhicMember &m : phicMembers(c, year, quarter * 3 - 2, 3, companyIndex, PhicData::Accumulated)) {
        QVariantList out{bySss ? QString() : m.phicNumber, m.sssNumber, m.lastname, m.firstname, m.middlename};
        for (int i = 0; i < 3; ++i)
            out << QVariant::fromValue(m.months.at(i).basic);
        for (int i = 0; i < 3; ++i)
            out << QVariant::fromValue(m.months.at(i).personal);
        for (int i = 0; i < 3; ++i)
            out << QVariant::fromValue(m.months.at(i).employer);
        for (int i = 0; i < 3; ++i)
            out << m.months.at(i).remarks;
        result.appendRow(out);
    }
    return result;
}

// The quarter (argument 4) and the year of P15, else of the payroll date; the ID type and the company
// by the kind of call: a multi-company call has the ID type in 29 and the company in 30, a
// single-company call the ID type in 30.
struct QuarterCall {
    int quarter = 0;
    int year = 0;
    bool bySss = false;
    int companyIndex = -1;
};

QuarterCall quarterCall(ProcedureContext &c)
{
    QuarterCall q;
    q.quarter = quarterOf(c, 3);
    q.year = dateOrPayrollDate(c, 14).year();
    const bool multiCompany = period::multipleCompanies(c);
    q.bySss = (multiCompany ? c.text(28) : c.text(29)).trimmed() == QLatin1String("2");
    q.companyIndex = 29;
    return q;
}

Rowset phicQuarterSumOf(ProcedureContext &c, const Rowset &rows)
{
    Decimal employer[3], personal[3];
    int members[3] = {0, 0, 0};
    for (int r = 0; r < rows.size(); ++r) {
        for (int m = 0; m < 3; ++m) {
            const Decimal p = rows.amount(r, 8 + m);
            const Decimal e = rows.amount(r, 11 + m);
            personal[m] += p;
            employer[m] += e;
            if (!p.isZero() || !e.isZero())
                ++members[m];
        }
    }
    Rowset result = c.result();
    result.appendRow({QVariant::fromValue(employer[0]), QVariant::fromValue(employer[1]), QVariant::fromValue(employer[2]),
                      QVariant::fromValue(personal[0]), QVariant::fromValue(personal[1]), QVariant::fromValue(personal[2]),
                      members[0], members[1], members[2]});
    return result;
}

} // namespace

Rowset phicMonthDisk(ProcedureContext &c)
{
    return phicMonthRows(c, dateOrPayrollDate(c, 14), 29);
}

Rowset phicMonthSum(ProcedureContext &c)
{
    const QDate month = dateOrPayrollDate(c, 14);
    Decimal employer, personal;
    int members = 0;
    for (const PhicMember &m : phicMembers(c, month.year(), month.month(), 1, 29, PhicData::Processed)) {
        personal += m.months.at(0).personal;
        employer += m.months.at(0).employer;
        members += hasShare(m.months.at(0)) ? 1 : 0;
    }
    Rowset result = c.result();
    result.appendRow({QVariant::fromValue(employer), QVariant::fromValue(personal), members});
    return result;
}

// sp_Report_MedicareMonth_Diskette (P11..P16, the company): the monthly RF-1 file of the month of P15
// into this program's disk text, with the month's "302" receipt, through the monthly form's line builder.
Rowset phicMonthDiskette(ProcedureContext &c)
{
    // The arguments are P11..P16 and the company: shift them into the places of the scope.
    const QString companyKey = remittanceCompany(c, 6);
    const period::Profile profile = period::loadProfile(c, companyKey);
    const QDate month = [&] {
        const QString text = c.text(4).trimmed();
        if (text.isEmpty())
            return profile.activeHalfDate();
        const auto d = core::parseDateText(text);
        if (!d)
            c.refuse(QStringLiteral("sp_Report_MedicareMonth_Diskette: P15 is not a date: '%1'").arg(text), QString());
        return *d;
    }();
    QVariantList shifted(30, QString());
    for (int i = 0; i < 6; ++i)
        shifted[10 + i] = c.text(i);
    shifted[29] = companyKey;
    ProcedureContext scoped{c.db, c.signature, shifted, c.context};
    const Rowset rows = phicMonthRows(scoped, month, 29);
    QList<files::PhicMember> members;
    files::PhicMonthlySummary summary;
    summary.present = true;
    for (int r = 0; r < rows.size(); ++r) {
        files::PhicMember m{rows.text(r, 0), rows.text(r, 1), rows.text(r, 2), rows.text(r, 3), rows.text(r, 4),
                            rows.text(r, 8), rows.amount(r, 5), rows.amount(r, 6), rows.amount(r, 7)};
        summary.personal += m.personal;
        summary.employer += m.employer;
        summary.members += m.personal.isZero() && m.employer.isZero() ? 0 : 1;
        members << m;
    }
    // The ZIP code's town and province, as the look-up describes it.
    const Rowset company = c.query(QStringLiteral("SELECT s.CompanyName, s.Street, s.Barangay, s.PHIC, COALESCE(z.Description"
                                                  " || CASE WHEN TRIM(z.Province) <> '' THEN ', ' || TRIM(z.Province) ELSE ''"
                                                  " END, 'UNKNOWN') FROM tbcCompanySetup s"
                                                  " LEFT JOIN tbcZipCode z ON z.Code = s.ZIPCode WHERE s.Code = ?"),
                                   {profile.code},
                                   {col("CompanyName"), col("Street"), col("Barangay"), col("PHIC"), col("ZipDescription")});
    const Rowset receipt = c.query(QStringLiteral("SELECT ORNum, RemittanceDate FROM tbpRemittance WHERE ReportDate = ? AND"
                                                  " Code = '302' AND CompanyCode = ?"),
                                   {QDate(month.year(), month.month(), month.daysInMonth()), companyKey},
                                   {col("ORNum"), col("RemittanceDate", ColumnType::Date)});
    files::PhicMonthlyHeader header;
    if (!company.isEmpty()) {
        header.companyName = company.text(0, 0);
        // The monthly form's address: street, barangay and the ZIP's town and province.
        header.companyAddress = core::composeAddress(company.text(0, 1), company.text(0, 2), company.text(0, 4));
        header.employerPhic = company.text(0, 3);
    }
    header.year = month.year();
    files::FileProblems problems;
    const QStringList lines = files::phicMonthlyLines(header, members, summary, receipt.isEmpty() ? QString() : receipt.text(0, 0),
                                                      receipt.isEmpty() ? QDate() : receipt.date(0, 1), problems);
    if (!problems.isEmpty())
        c.refuse(problems.message(), QStringLiteral("Message"));
    fillDiskText(c, lines);
    return Rowset();
}

// remittance.phicReportRows (the 30 values of the PhilHealth forms' reports): the members of the
// quarter in P4 of the year of P15 (P4 empty: of the month of P15), else of the payroll date, of the
// call's company, into this program's rows of tbpReportWork: one row per member and month (Days the
// month of the period, 1 to 3; Rate the basic, Amount the personal share, YearToDate the employer's
// share, Description the remarks), SortKey in the members' order. The printed reports read these rows,
// so they list what the files are made of.
Rowset phicReportRows(ProcedureContext &c)
{
    const QString quarterText = c.text(3).trimmed();
    const QDate date = dateOrPayrollDate(c, 14);
    int first = date.month();
    int months = 1;
    if (!quarterText.isEmpty()) {
        const int quarter = quarterOf(c, 3);
        first = quarter * 3 - 2;
        months = 3;
    }
    const QString key = workKey();
    c.execute(QStringLiteral("DELETE FROM tbpReportWork WHERE WorkKey = ?"), {key});
    int row = 0;
    int order = 0;
    for (const PhicMember &m : phicMembers(c, date.year(), first, months, -1,
                                           quarterText.isEmpty() ? PhicData::Processed : PhicData::Accumulated)) {
        ++order;
        for (int i = 0; i < months; ++i) {
            const PhicMonth &f = m.months.at(i);
            c.execute(QStringLiteral("INSERT INTO tbpReportWork (WorkKey, RowNo, Empnum, PayrollDate, Description, Days, Rate,"
                                     " Amount, YearToDate, SortKey) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {key, ++row, m.empnum, QDate(date.year(), first + i, 1), f.remarks, i + 1, QVariant::fromValue(f.basic),
                       QVariant::fromValue(f.personal),
                       QVariant::fromValue(f.employer), QStringLiteral("%1").arg(order, 6, 10, QLatin1Char('0'))});
        }
    }
    return Rowset();
}

Rowset phicQuarterDisk(ProcedureContext &c)
{
    const QuarterCall q = quarterCall(c);
    return phicQuarterRows(c, q.quarter, q.year, q.companyIndex, q.bySss);
}

Rowset phicQuarterSum(ProcedureContext &c)
{
    const QuarterCall q = quarterCall(c);
    return phicQuarterSumOf(c, phicQuarterRows(c, q.quarter, q.year, q.companyIndex, false));
}

// sp_Report_MedicareQuarterSumNew (quarter, P15, P16, and the file's employee, status, department
// and group when it sends them): the single company's sums of the members the file lists.
Rowset phicQuarterSumNew(ProcedureContext &c)
{
    QVariantList shifted(30, QString());
    shifted[3] = c.text(0);
    shifted[14] = c.text(1);
    shifted[15] = c.text(2);
    for (int i = 0; i < 4; ++i)
        shifted[10 + i] = c.text(3 + i);
    ProcedureContext scoped{c.db, c.signature, shifted, c.context};
    const int quarter = quarterOf(c, 0);
    return phicQuarterSumOf(c, phicQuarterRows(scoped, quarter, dateOrPayrollDate(scoped, 14).year(), -1, false));
}

} // namespace database::remittancefiles
