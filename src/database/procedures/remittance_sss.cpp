// The SSS files: the quarterly contribution file and the monthly loan collection file with its
// transmittal rows.

#include "database/procedures/remittance_support.h"

#include "database/procedures/period_support.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "platform/files/fixedline.h"

#include <QHash>

namespace database::remittancefiles {

using namespace db;
using core::Decimal;

namespace {

// An SSS loan collection of a month, as the loan file and its transmittal list it.
struct SssLoanCollection {
    QString empnum, sssNumber, lastname, firstname, middlename, loanType;
    QDate loanDate, periodDate;
    Decimal principal, paid;
};

// The SSS loan collections of the month of P15 (else of the payroll date) in the scope of the report
// dialog: the posted collections of SSS loan codes whose period falls in the month and, for a half
// processed and not yet accumulated, that half's collections as the accumulation will post them (what
// its pay lines deducted). A collection of nothing is no collection.
QList<SssLoanCollection> sssLoanCollections(ProcedureContext &c, const period::Profile &profile)
{
    const QDate month = dateOrPayrollDate(c, 14);
    const QDate first(month.year(), month.month(), 1);
    const QDate last(month.year(), month.month(), month.daysInMonth());
    const QDate processed = profile.processedHalf();
    QHash<QString, period::PeriodCollection> aligned;
    Values values{first, last};
    QString status = QStringLiteral("p.Status = 'A'");
    if (processed.isValid()) {
        for (const period::PeriodCollection &p : period::periodCollections(c, remittanceCompany(c, 29), processed))
            aligned.insert(QString::number(p.sequenceNum) + QLatin1Char('|') + p.payrollDate.toString(Qt::ISODate), p);
        status = QStringLiteral("((p.Status = 'A' AND p.PeriodDate <> ?) OR (p.Status = 'P' AND p.PeriodDate = ?))");
        values << processed << processed;
    }
    const QString scope = remittanceScope(c, values, 29);
    const Rowset rows = c.query(
        QStringLiteral("SELECT m.Empnum, m.GSNumber, m.Lastname, m.Firstname, m.Middlename, s.DateGranted, s.DateStart,"
                       " s.LoanGranted, p.Amount, CASE WHEN EXISTS (SELECT 1 FROM tbcPayCodeRole k"
                       " WHERE k.Code = p.Code AND k.Role = 'SSS_CALAMITY') THEN 'C' ELSE 'S' END, p.SequenceNum,"
                       " p.PayrollDate, p.PeriodDate, p.Status FROM tbhStorePayment p"
                       " JOIN tbpEmployeeStore s ON s.SequenceNum = p.SequenceNum"
                       " JOIN tbcPayCodeRole r ON r.Code = p.Code AND r.Role = 'SSS_LOAN'"
                       " JOIN tbcMaster m ON m.Empnum = p.Empnum"
                       " WHERE p.PeriodDate BETWEEN ? AND ? AND ")
            + status + scope + QStringLiteral(" ORDER BY m.SortName, m.Empnum, p.PeriodDate, p.SequenceNum"),
        values,
        {col("Empnum"), col("GSNumber"), col("Lastname"), col("Firstname"), col("Middlename"),
         col("DateGranted", ColumnType::Date), col("DateStart", ColumnType::Date), col("LoanGranted", ColumnType::Numeric),
         col("Amount", ColumnType::Numeric), col("LoanType"), col("SequenceNum", ColumnType::Integer),
         col("PayrollDate", ColumnType::Date), col("PeriodDate", ColumnType::Date), col("Status")});
    QList<SssLoanCollection> out;
    for (int r = 0; r < rows.size(); ++r) {
        Decimal paid = rows.amount(r, 8);
        if (rows.text(r, 13) == u"P") {
            const period::PeriodCollection p =
                aligned.value(QString::number(rows.integer(r, 10)) + QLatin1Char('|') + rows.date(r, 11).toString(Qt::ISODate));
            paid = p.dropped ? Decimal() : p.amount;
        }
        paid = paid.rounded(2);
        if (paid.isZero())
            continue;
        // The loan's date: when it was granted, else when its collection started.
        const QDate granted = rows.date(r, 5).isValid() ? rows.date(r, 5) : rows.date(r, 6);
        out << SssLoanCollection{rows.text(r, 0), rows.text(r, 1), rows.text(r, 2), rows.text(r, 3), rows.text(r, 4),
                                 rows.text(r, 9), granted, rows.date(r, 12), rows.amount(r, 7), paid};
    }
    return out;
}

} // namespace

// sp_Report_SSSQuarterDisk: one row per employee with an SSS amount in the quarter (argument 4) of the
// year of P15 (else of the payroll date), the three months side by side; PhilHealth is remitted
// through its own files, so the Medicare columns are 0.
Rowset sssQuarterDisk(ProcedureContext &c)
{
    const int quarter = quarterOf(c, 3);
    const int year = dateOrPayrollDate(c, 14).year();
    const int first = quarter * 3 - 2;
    Values values{first, first + 1, first + 2, first, first + 1, first + 2, first, first + 1, first + 2,
                  year, first, first + 2};
    const QString scope = remittanceScope(c, values, 29);
    const QString month = QStringLiteral("SUM(CASE WHEN v.PayMonth = ? THEN %1 ELSE 0 END)");
    const QString sss = QStringLiteral("v.SSSPersonal + v.SSSPersonalMPF");
    const QString ssr = QStringLiteral("v.SSSEmployer + v.SSSEmployerMPF");
    const QString ecc = QStringLiteral("v.ECC");
    QString sql = QStringLiteral("SELECT m.Lastname, m.Firstname, m.Middlename, m.GSNumber, ");
    sql += month.arg(sss) + QStringLiteral(", ") + month.arg(sss) + QStringLiteral(", ") + month.arg(sss) + QStringLiteral(", ");
    // Employer shares and ECC bind the months again.
    sql += month.arg(ssr) + QStringLiteral(", ") + month.arg(ssr) + QStringLiteral(", ") + month.arg(ssr) + QStringLiteral(", ");
    sql += month.arg(ecc) + QStringLiteral(", ") + month.arg(ecc) + QStringLiteral(", ") + month.arg(ecc);
    sql += QStringLiteral(", m.DateEmployed, m.Empnum FROM vwContributionMonth v JOIN tbcMaster m ON m.Empnum = v.Empnum"
                          " WHERE v.PayYear = ? AND v.PayMonth BETWEEN ? AND ?")
           + scope
           + QStringLiteral(" GROUP BY m.Empnum, m.Lastname, m.Firstname, m.Middlename, m.GSNumber, m.DateEmployed, m.SortName"
                            " HAVING ROUND(SUM(v.SSSPersonal + v.SSSPersonalMPF + v.SSSEmployer + v.SSSEmployerMPF + v.ECC), 2) <> 0"
                            " ORDER BY m.SortName, m.Empnum");
    // The month placeholders come first in the text: personal (3), employer (3), ECC (3).
    Values bound;
    for (int i = 0; i < 9; ++i)
        bound << first + (i % 3);
    for (qsizetype i = 9; i < values.size(); ++i)
        bound << values.at(i);
    const Rowset rows = c.query(sql, bound,
                                {col("Lastname"), col("Firstname"), col("Middlename"), col("SSSNumber"),
                                 col("SSSPersonal1", ColumnType::Numeric), col("SSSPersonal2", ColumnType::Numeric),
                                 col("SSSPersonal3", ColumnType::Numeric), col("SSSEmployer1", ColumnType::Numeric),
                                 col("SSSEmployer2", ColumnType::Numeric), col("SSSEmployer3", ColumnType::Numeric),
                                 col("ECC1", ColumnType::Numeric), col("ECC2", ColumnType::Numeric),
                                 col("ECC3", ColumnType::Numeric), col("DateHired", ColumnType::Date), col("Empnum")});
    Rowset result = c.result();
    for (int r = 0; r < rows.size(); ++r) {
        QVariantList out;
        for (int i = 0; i < 4; ++i)
            out << rows.text(r, i);
        for (int m = 0; m < 3; ++m) {
            out << rows.amount(r, 4 + m) << rows.amount(r, 7 + m);
        }
        for (int m = 0; m < 3; ++m)
            out << Decimal() << Decimal();
        for (int m = 0; m < 3; ++m)
            out << rows.amount(r, 10 + m);
        out << rows.value(r, 13);
        result.appendRow(out);
    }
    return result;
}

// sp_Report_SSSMonthLoan_Disk: the SSS loan collection list of the month of P15 in the public layout
// of SSS's collection list: header "00", employer number (10, zero-filled), employer name (30), MM, YY;
// a line "10" per collection (sssLoanCollections): SS number (10), surname (15), given name (15),
// middle initial, loan type (a blank and "S" for a salary loan, "C" for a calamity loan), loan date
// yyMMdd, principal in pesos (8, zero-filled), amount paid in centavos (12); trailer "99", records (4),
// total in centavos (18). A member without an SSS number refuses the file, naming each one, and so does
// a company profile without the employer's.
Rowset sssLoanFile(ProcedureContext &c)
{
    const period::Profile profile = period::loadProfile(c, remittanceCompany(c, 29));
    const QDate month = dateOrPayrollDate(c, 14);
    const QList<SssLoanCollection> collections = sssLoanCollections(c, profile);
    // No collection: no file, not a header and trailer alone.
    if (collections.isEmpty()) {
        fillDiskText(c, {});
        return Rowset();
    }
    const Rowset employer = c.query(QStringLiteral("SELECT CompanyName, GSIS FROM tbcCompanySetup WHERE Code = ?"),
                                    {profile.code}, {col("CompanyName"), col("GSIS")});
    files::FileProblems problems;
    QStringList lines;
    files::FixedLine header(problems, QStringLiteral("Header"));
    header.literal(QStringLiteral("00"))
        .requiredDigits(QStringLiteral("Employer SSS number"), employer.isEmpty() ? QString() : employer.text(0, 1), 10)
        .name(QStringLiteral("Employer name"), employer.isEmpty() ? QString() : employer.text(0, 0), 30)
        .literal(month.toString(QStringLiteral("MMyy")));
    lines << header.str();
    Decimal total;
    for (const SssLoanCollection &l : collections) {
        const QString who = l.lastname.trimmed() + QStringLiteral(", ") + l.firstname.trimmed();
        files::FixedLine line(problems, who);
        line.literal(QStringLiteral("10"))
            .requiredDigits(QStringLiteral("SSS number"), l.sssNumber, 10)
            .name(QStringLiteral("Surname"), l.lastname, 15)
            .name(QStringLiteral("Given name"), l.firstname, 15)
            .name(QStringLiteral("Middle initial"), l.middlename, 1)
            .literal(QLatin1Char(' ') + l.loanType)
            .text(QStringLiteral("Loan date"), l.loanDate.isValid() ? l.loanDate.toString(QStringLiteral("yyMMdd")) : QString(), 6)
            .zeroFilled(QStringLiteral("Principal"), l.principal.rounded(0).toString(0), 8)
            .centavos(QStringLiteral("Amount paid"), l.paid, 12);
        lines << line.str();
        total += l.paid;
    }
    files::FixedLine trailer(problems, QStringLiteral("Totals"));
    trailer.literal(QStringLiteral("99"))
        .zeroFilled(QStringLiteral("Records"), QString::number(collections.size()), 4)
        .centavos(QStringLiteral("Total"), total, 18);
    lines << trailer.str();
    if (!problems.isEmpty())
        c.refuse(problems.message(), QStringLiteral("Message"));
    fillDiskText(c, lines);
    return Rowset();
}

// remittance.sssLoanRows (the 30 values of the report dialog): the collections of the SSS loan file
// (sssLoanCollections) into this program's rows of tbpReportWork, for its transmittal: PayrollDate the
// period, Code the loan type, Description the loan date (ISO), Rate the principal, Amount the amount
// paid, SortKey the file's order.
Rowset sssLoanRows(ProcedureContext &c)
{
    const QString key = workKey();
    c.execute(QStringLiteral("DELETE FROM tbpReportWork WHERE WorkKey = ?"), {key});
    const period::Profile profile = period::loadProfile(c, remittanceCompany(c, 29));
    int row = 0;
    for (const SssLoanCollection &l : sssLoanCollections(c, profile)) {
        ++row;
        c.execute(QStringLiteral("INSERT INTO tbpReportWork (WorkKey, RowNo, Empnum, PayrollDate, Code, Description, Rate,"
                                 " Amount, SortKey) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {key, row, l.empnum, l.periodDate, l.loanType,
                   l.loanDate.isValid() ? l.loanDate.toString(Qt::ISODate) : QString(), QVariant::fromValue(l.principal),
                   QVariant::fromValue(l.paid), QStringLiteral("%1").arg(row, 6, 10, QLatin1Char('0'))});
    }
    return Rowset();
}

} // namespace database::remittancefiles
