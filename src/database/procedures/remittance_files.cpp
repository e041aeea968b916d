#include "database/procedures/subsystems.h"

#include "database/procedures/connectioncache.h"

#include "database/procedures/payinputs.h"
#include "database/procedures/bankfileswritten.h"
#include "database/procedures/period_support.h"
#include "database/procedures/recomputedpay.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "core/flags.h"
#include "core/formats.h"
#include "platform/db/batchinsert.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"
#include "platform/db/worktables.h"
#include "platform/files/fixedline.h"
#include "platform/files/philhealthlines.h"

#include <QHash>
#include <QSet>

namespace database {

using namespace db;
using core::Decimal;

namespace {

const char *const kRemittanceOwner = "remittance_files";

// The company key of a remittance call: the company in argument `companyIndex` (when the caller
// sends one there), else the call's; '' on a site of one company, whatever the argument holds (other
// reports use the same place for a date or a switch there).
QString remittanceCompany(const ProcedureContext &c, int companyIndex)
{
    return period::companyKey(c, companyIndex >= 0 ? c.text(companyIndex) : QString());
}

// The employee scope of a remittance preparation over the master `m`: P11 employee, P12 status,
// P13 department, P14 report group ('' all, '*' all but the groups with an ExcludeTag, the client's
// trailing "@" stripped; a user limited by FilterReportByUserSettings sees only the groups held), and
// the company (remittanceCompany): a file of a site of several companies never holds another's.
QString remittanceScope(ProcedureContext &c, Values &values, int companyIndex)
{
    QStringList where;
    const auto equals = [&](int index, const char *expression) {
        const QString v = c.text(index).trimmed();
        if (v.isEmpty())
            return;
        where << QString::fromLatin1(expression);
        values << v.toUpper();
    };
    equals(10, "m.Empnum = ?");
    equals(11, "m.EmployeeStatusCode = ?");
    equals(12, "m.DepartmentCode = ?");
    QString group = c.text(13).trimmed().toUpper();
    while (group.endsWith(QLatin1Char('@')))
        group.chop(1);
    if (group == QLatin1String("*")) {
        where << QStringLiteral("m.ReportGroupCode NOT IN (SELECT g.Code FROM tbcReportGroup g WHERE g.ExcludeTag <> '')");
    } else if (!group.isEmpty()) {
        where << QStringLiteral("m.ReportGroupCode = ?");
        values << group;
    }
    if (core::flagIsOne(period::option(c, QStringLiteral("FilterReportByUserSettings")))) {
        where << QStringLiteral("EXISTS (SELECT 1 FROM tbpPayrollUserRights r WHERE r.UserID = ? AND r.Status = '1'"
                                " AND (r.ReportGroupCode = m.ReportGroupCode OR r.ReportGroupCode = '*'))");
        values << period::userOf(c);
    }
    const QString company = remittanceCompany(c, companyIndex);
    if (!company.isEmpty()) {
        where << QStringLiteral("m.CompanyCode = ?");
        values << company;
    }
    return where.isEmpty() ? QString() : QStringLiteral(" AND ") + where.join(QStringLiteral(" AND "));
}

// The date of a report argument, else the active half's payroll date.
QDate dateOrPayrollDate(ProcedureContext &c, int index)
{
    const QString text = c.text(index).trimmed();
    if (!text.isEmpty()) {
        const auto d = core::parseDateText(text);
        if (!d)
            c.refuse(QStringLiteral("%1: P%2 is not a date: '%3'").arg(c.signature.name).arg(index + 1).arg(text), QString());
        return *d;
    }
    return period::loadProfile(c, period::companyOf(c)).activeHalfDate();
}

Rowset clearDiskText(ProcedureContext &c)
{
    c.execute(QStringLiteral("DELETE FROM tbcDiskTemp WHERE WorkKey = ?"), {workKey()});
    return Rowset();
}

// A file made only to be shown (Print/View), in the transaction that said so: what it pays is
// computed again when it is written, after the clerk's answer, in the transaction that reads the
// lines it writes; the showing leaves that out, so a file made costs one computation of its figures.
struct ShownOnly {
    quint64 transaction = 0;
};

database::ConnectionCache<ShownOnly> &shownOnly()
{
    static database::ConnectionCache<ShownOnly> notes;
    return notes;
}

// disk.shown: the files made in this transaction are only shown.
Rowset diskTextShownOnly(ProcedureContext &c)
{
    auto note = std::make_shared<ShownOnly>();
    note->transaction = c.db.transactionSerial();
    shownOnly().set(c.db, note->transaction != 0 ? std::move(note) : nullptr);
    return Rowset();
}

// Whether the file being made is only shown (disk.shown in this transaction).
bool fileOnlyShown(ProcedureContext &c)
{
    const std::shared_ptr<ShownOnly> note = shownOnly().of(c.db);
    return note && note->transaction == c.db.transactionSerial();
}

// disk.lines: this program's lines, in order (what a file made from the disk text writes).
Rowset diskTextLines(ProcedureContext &c)
{
    return c.query(QStringLiteral("SELECT LineText FROM tbcDiskTemp WHERE WorkKey = ? ORDER BY LineNo"), {workKey()},
                   {col("LineText")});
}

// sp_InsertDiskText: the line after this program's last one, unchanged.
Rowset insertDiskText(ProcedureContext &c)
{
    const QString key = workKey();
    c.execute(QStringLiteral("INSERT INTO tbcDiskTemp (WorkKey, LineNo, LineText, UserID, Workstation)"
                             " SELECT ?, COALESCE(MAX(LineNo), 0) + 1, ?, ?, ? FROM tbcDiskTemp WHERE WorkKey = ?"),
              {key, c.text(0), period::userOf(c), workstationName(), key});
    return Rowset();
}

// The quarter (1 to 4) in argument `index`; anything else is refused, naming the procedure.
int quarterOf(ProcedureContext &c, int index)
{
    const int quarter = c.text(index).trimmed().toInt();
    if (quarter < 1 || quarter > 4)
        c.refuse(QStringLiteral("%1: the quarter is not 1 to 4: '%2'").arg(c.signature.name, c.text(index)), QString());
    return quarter;
}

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

// Whether every argument from `from` on is empty.
bool restEmpty(ProcedureContext &c, int from)
{
    for (int i = from; i < static_cast<int>(c.args.size()); ++i) {
        if (!c.text(i).isEmpty())
            return false;
    }
    return true;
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

Rowset pagibigMplRows(ProcedureContext &c)
{
    return pagibigLoanRows(c, QStringLiteral("PagMPL"));
}

Rowset pagibigHousingRows(ProcedureContext &c)
{
    return pagibigLoanRows(c, QStringLiteral("PagHousing"));
}

// Writes the lines as this program's disk text, in place of what it held: a hundred lines a
// statement (after the fresh computation of a big half rolled back, each statement costs more than
// the lines it writes).
void fillDiskText(ProcedureContext &c, const QStringList &lines)
{
    const QString key = workKey();
    c.execute(QStringLiteral("DELETE FROM tbcDiskTemp WHERE WorkKey = ?"), {key});
    db::BatchInsert insert(QStringLiteral("INSERT INTO tbcDiskTemp (WorkKey, LineNo, LineText, UserID, Workstation) VALUES "),
                           QStringLiteral("(?, ?, ?, ?, ?)"), 5, 100);
    const QString user = period::userOf(c);
    const QString station = workstationName();
    for (qsizetype i = 0; i < lines.size(); ++i)
        insert.add({key, static_cast<int>(i + 1), lines.at(i), user, station});
    insert.flush(c.db);
}

// The pay of a bank file: what each employee receives and where it comes from.
enum class BankPay { NetPay, Thirteenth, Special, Posted, Longevity, CbaRetro };

// The dates of the pay a bank file holds: the current period of the payroll, or a range of pay dates.
struct BankPayDates {
    bool currentPeriod = false;
    QDate from, to;
};

struct BankEmployee {
    QString empnum;
    QString name;     // "LAST, FIRST M."
    QString account;  // digits only
    Decimal amount;
};

// The layout of one bank's file. No bank has given its own yet: every format writes this one, a
// header "H" (company account, credit date, records, total in centavos) and a line "D" per employee
// (account, amount in centavos, name). Another bank's file format becomes a layout of its own here.
struct BankLayout {
    QString (*header)(files::FileProblems &, const QString &companyAccount, const QDate &credit, int records,
                      Decimal total);
    QString (*detail)(files::FileProblems &, const BankEmployee &);
};

QString standardBankHeader(files::FileProblems &problems, const QString &companyAccount, const QDate &credit, int records,
                           Decimal total)
{
    files::FixedLine line(problems, QStringLiteral("Header"));
    line.literal(QStringLiteral("H"))
        .text(QStringLiteral("Company account"), companyAccount, 16)
        .literal(credit.toString(QStringLiteral("MMddyyyy")))
        .zeroFilled(QStringLiteral("Records"), QString::number(records), 6)
        .centavos(QStringLiteral("Total"), total, 15);
    return line.str();
}

QString standardBankDetail(files::FileProblems &problems, const BankEmployee &e)
{
    files::FixedLine line(problems, e.name);
    line.literal(QStringLiteral("D"))
        .text(QStringLiteral("Account"), e.account, 16)
        .centavos(QStringLiteral("Amount"), e.amount, 15)
        .name(QStringLiteral("Name"), e.name, 40);
    return line.str();
}

const BankLayout &bankLayout(const QString &atmFormat)
{
    static const BankLayout standard{standardBankHeader, standardBankDetail};
    static const QHash<QString, BankLayout> layouts{{QStringLiteral("0"), standard}, {QStringLiteral("1"), standard},
                                                    {QStringLiteral("2"), standard}, {QStringLiteral("3"), standard},
                                                    {QStringLiteral("4"), standard}, {QStringLiteral("5"), standard}};
    const auto it = layouts.constFind(atmFormat.trimmed());
    return it == layouts.constEnd() ? standard : *it;
}

// The pay a bank file holds, by its kind: the regular payroll (codes 75 and 125) is the current period's,
// whatever dates the dialog holds (a From date kept from an earlier report would pay a half already
// paid); the regular payroll from accumulated data (147), the 13th month (100), a special payroll (119),
// the longevity (161) and the CBA retro pay (165) are the pay dated from P15 to P16 (no From: the active
// half's payroll date; no To: the From date). Each pays from its own source: the accumulated data's
// file the regular payroll of the accumulated halves alone (vwBankAccumulatedPay), never the special
// payrolls and longevity pay that the accumulation posted into the same year data, which their own
// files pay.
BankPayDates bankPayDates(BankPay pay, const QString &from, const QString &to, const QDate &activeHalf)
{
    BankPayDates d;
    if (pay == BankPay::NetPay) {
        d.currentPeriod = true;
        return d;
    }
    const auto dateOf = [](const QString &text, const QDate &none) {
        const QString t = text.trimmed();
        return t.isEmpty() ? none : core::parseDateText(t).value_or(QDate());
    };
    d.from = dateOf(from, activeHalf);
    d.to = dateOf(to, d.from);
    return d;
}

// Refuses a bank file with `refusal` followed by the employees of `rows` (Empnum, Lastname, Firstname,
// MI): 20 of them, then how many more.
[[noreturn]] void refuseNamingEmployees(ProcedureContext &c, const Rowset &rows, const QString &refusal)
{
    constexpr int kNamed = 20;
    QStringList names;
    for (int r = 0; r < rows.size() && r < kNamed; ++r)
        names << rows.text(r, 0) + QStringLiteral(" ")
                     + core::FormatPersonName(1, rows.text(r, 2).trimmed(), rows.text(r, 3), rows.text(r, 1).trimmed());
    if (rows.size() > kNamed)
        names << QStringLiteral("and %1 more").arg(rows.size() - kNamed);
    c.refuse(refusal + names.join(QLatin1Char('\n')), QStringLiteral("Message"));
}

// A bank file pays figures the program holds as out of date for some employees of its scope (paid
// by bank): the current period's net pay of those changed since the payroll was processed, and the
// 13th month, the longevity pay or the CBA retro pay computed for the current period of those whose
// input changed since it was. Every bank file asks here before it writes anything: those are named
// (20, then how many more), the file is refused and nothing is written. The special payrolls' file
// pays none of those figures (they have files of their own).
void refuseOutOfDatePay(ProcedureContext &c, BankPay pay, const period::Profile &profile, const BankPayDates &dates)
{
    const QString company = remittanceCompany(c, 29);
    // Refuses the file when employees of `outOfDate` in its scope are paid by bank and, where `paid`
    // is given, have the rows of the file that the marks are about (within its dates).
    const auto refuseFor = [&](const QStringList &outOfDate, const QString &paid, const QString &refusal) {
        if (outOfDate.isEmpty())
            return;
        Values values;
        QStringList marks;
        for (const QString &empnum : outOfDate) {
            values << empnum;
            marks << QStringLiteral("?");
        }
        if (!paid.isEmpty())
            values << dates.from << dates.to;
        const QString scope = remittanceScope(c, values, 29);
        const Rowset rows = c.query(QStringLiteral("SELECT m.Empnum, m.Lastname, m.Firstname, m.MI FROM tbcMaster m"
                                                   " WHERE m.IsCash = 0 AND m.Empnum IN (")
                                        + marks.join(QLatin1Char(',')) + QStringLiteral(")") + paid + scope
                                        + QStringLiteral(" ORDER BY m.Empnum"),
                                    values, {col("Empnum"), col("Lastname"), col("Firstname"), col("MI")});
        if (rows.isEmpty())
            return;
        refuseNamingEmployees(c, rows, refusal);
    };
    const auto figureRefusal = [](const QString &role) {
        const period::ComputedPayName name = period::computedPayName(role);
        return QStringLiteral("The bank file was not written. The %1 of these employees is out of date: what it is "
                              "computed from changed after it was processed. Process it again first (%2):\n")
            .arg(name.what, name.menu);
    };
    const auto outOfDateOf = [&](const QString &role) {
        return period::computedPayOutOfDate(c, role, company, profile.currentPeriod());
    };
    switch (pay) {
    case BankPay::NetPay:
        refuseFor(period::changedSinceRun(c, company, profile.currentPeriod()), QString(),
                  QStringLiteral("The bank file was not written. The pay of these employees changed after the payroll "
                                 "was processed; process the payroll again first:\n"));
        break;
    case BankPay::Thirteenth:
        // The 13th month rows of the company's employees dated within the file's dates: a mark names
        // whoever the figure is wrong for, one it now leaves out too (or newly owes).
        refuseFor(outOfDateOf(payroll::roles::Thirteenth),
                  QStringLiteral(" AND EXISTS (SELECT 1 FROM tbpSpecialPayroll s JOIN tbcPayCodeRole r ON r.Code = s.Code "
                                 "AND r.Role = 'THIRTEENTH' JOIN tbcMaster o ON o.Empnum = s.Empnum WHERE s.PostedPeriodDate "
                                 "IS NULL AND s.PayrollDate BETWEEN ? AND ? AND COALESCE(o.CompanyCode, '') = "
                                 "COALESCE(m.CompanyCode, ''))"),
                  QStringLiteral("The bank file was not written. The 13th month pay of these employees is out of date: "
                                 "their pay changed after it was processed. Process it again first (Reports > 13th Month "
                                 "Reports > Process/Export Computed Data):\n"));
        break;
    case BankPay::Longevity:
        refuseFor(outOfDateOf(payroll::roles::Longevity),
                  QStringLiteral(" AND EXISTS (SELECT 1 FROM tbpLongevityPay f JOIN tbcMaster o ON o.Empnum = f.Empnum "
                                 "WHERE f.PostedPeriodDate IS NULL AND f.PayrollDate BETWEEN ? AND ? AND "
                                 "COALESCE(o.CompanyCode, '') = COALESCE(m.CompanyCode, ''))"),
                  figureRefusal(payroll::roles::Longevity));
        break;
    case BankPay::CbaRetro:
        // The CBA retro rows of the company's employees dated within the file's dates: a mark names
        // whoever the figure is wrong for, one it now leaves out too.
        refuseFor(outOfDateOf(payroll::roles::RetroCba),
                  QStringLiteral(" AND EXISTS (SELECT 1 FROM tbpSpecialPayroll f JOIN tbcPayCodeRole r ON r.Code = f.Code "
                                 "AND r.Role = 'RETRO_CBA' JOIN tbcMaster o ON o.Empnum = f.Empnum WHERE f.Source = 'C' "
                                 "AND f.PostedPeriodDate IS NULL AND f.PayrollDate BETWEEN ? AND ? AND "
                                 "COALESCE(o.CompanyCode, '') = COALESCE(m.CompanyCode, ''))"),
                  figureRefusal(payroll::roles::RetroCba));
        break;
    case BankPay::Special:
    case BankPay::Posted:
        break;
    }
}

// The figures a bank file pays (the net pay of the current half, the 13th month, the longevity pay,
// the CBA retro pay) computed again from what the database holds now, in a savepoint rolled back:
// where what the file would pay changes, the file is refused, naming the employees. `fileRows` is the
// file's own query (Empnum, Lastname, Firstname, MI, BankAccount, Amount, PayDate), `rows` what it
// returns as the database stands (what the file pays when nothing is refused). The special
// payrolls' file pays none of those figures (they have files of their own), and the file from
// accumulated data pays lines posted into the year: nothing is computed again for them, nor for a
// file only shown (its writing computes them).
void refuseRecomputedPay(ProcedureContext &c, BankPay pay, const QString &company, const BankPayDates &dates,
                         const Rowset &rows, const std::function<Rowset()> &fileRows)
{
    if (fileOnlyShown(c))
        return;
    // Refuses the file naming the employees of `changed`, after `refusal`.
    const auto refuseNaming = [&c](const QStringList &changed, const QString &refusal) {
        Values values;
        QStringList marks;
        for (const QString &empnum : changed) {
            values << empnum;
            marks << QStringLiteral("?");
        }
        refuseNamingEmployees(c,
                              c.query(QStringLiteral("SELECT Empnum, Lastname, Firstname, MI FROM tbcMaster WHERE Empnum IN "
                                                     "(%1) ORDER BY Empnum")
                                          .arg(marks.join(QLatin1Char(','))),
                                      values, {col("Empnum"), col("Lastname"), col("Firstname"), col("MI")}),
                              refusal);
    };
    const auto amounts = [](const Rowset &paid) {
        period::PaidAmounts out;
        for (int r = 0; r < paid.size(); ++r)
            out.insert(paid.text(r, 0), paid.amount(r, 5).rounded(2));
        return out;
    };
    const period::PaidAmounts before = amounts(rows);
    const auto paid = [&] { return amounts(fileRows()); };
    QStringList roles;
    switch (pay) {
    case BankPay::NetPay:
        period::refuseRecomputedNetPay(
            c, company, before, paid,
            [&](const QStringList &changed) {
                refuseNaming(changed, QStringLiteral("The bank file was not written. The net pay of these employees, "
                                                     "computed again from what the program holds now, is not what was "
                                                     "processed. Process the payroll again first (Activities > Process "
                                                     "Payroll):\n"));
            },
            [&](const QStringList &notRun) {
                refuseNaming(notRun, QStringLiteral("The bank file was not written. The payroll of these employees is not "
                                                    "processed: their report group has not been run for this half. Process "
                                                    "it first (Activities > Process Payroll), or make the file for the "
                                                    "report groups processed:\n"));
            });
        return;
    case BankPay::Thirteenth:
        roles << payroll::roles::Thirteenth;
        break;
    case BankPay::Longevity:
        roles << payroll::roles::Longevity;
        break;
    case BankPay::CbaRetro:
        roles << payroll::roles::RetroCba;
        break;
    case BankPay::Special:
    case BankPay::Posted:
        break;
    }
    for (const QString &role : std::as_const(roles)) {
        const period::ComputedPayName name = period::computedPayName(role);
        period::refuseRecomputedDifferences(c, role, company, dates.from, dates.to, before, paid, [&](const QStringList &changed) {
            refuseNaming(changed, QStringLiteral("The bank file was not written. The %1 of these employees, computed again "
                                                 "from what the program holds now, is not what was processed. Process it "
                                                 "again first (%2):\n")
                                      .arg(name.what, name.menu));
        });
    }
}

// The bank-file procedures: one line per employee of the scope paid by bank (not cash, not held) with a
// positive amount, after the header. An employee paid by bank without an account number refuses the
// file, naming each one: the pay would be in no file.
Rowset bankFile(ProcedureContext &c, BankPay pay)
{
    const period::Profile profile = period::loadProfile(c, remittanceCompany(c, 29));
    const BankPayDates dates = bankPayDates(pay, c.text(14), c.text(15), profile.activeHalfDate());
    if (!dates.currentPeriod && (!dates.from.isValid() || !dates.to.isValid()))
        c.refuse(QStringLiteral("%1: P15 or P16 is not a date: '%2', '%3'").arg(c.signature.name, c.text(14), c.text(15)),
                 QString());
    // P17 a special payroll's file: one payroll code, or "All files" (empty).
    const QString fileCode = pay == BankPay::Special ? c.text(16).trimmed().toUpper() : QString();
    refuseOutOfDatePay(c, pay, profile, dates);
    Values values;
    if (!dates.currentPeriod)
        values << dates.from << dates.to;
    QString source;
    switch (pay) {
    case BankPay::NetPay:
        source = QStringLiteral("SELECT n.Empnum, n.NetPay AS Amount, n.PayrollDate AS PayDate FROM vwBankNetPay n");
        break;
    case BankPay::Thirteenth:
    case BankPay::CbaRetro:
        source = QStringLiteral("SELECT s.Empnum, s.NetAmount AS Amount, s.PayrollDate AS PayDate FROM tbpSpecialPayroll s"
                                " JOIN tbcPayCodeRole r"
                                " ON r.Code = s.Code AND r.Role = '%1' WHERE s.PayrollDate BETWEEN ? AND ?")
                     .arg(pay == BankPay::Thirteenth ? QStringLiteral("THIRTEENTH") : QStringLiteral("RETRO_CBA"));
        break;
    case BankPay::Special: {
        // The pay that has a bank file of its own (the 13th month, the CBA retro pay) is never in this
        // one, whatever code is asked for: a clerk who sent both would pay it twice.
        source = QStringLiteral("SELECT s.Empnum, s.NetAmount AS Amount, s.PayrollDate AS PayDate FROM tbpSpecialPayroll s"
                                " WHERE s.PayrollDate BETWEEN ? AND ? AND NOT EXISTS (SELECT 1 FROM tbcPayCodeRole r"
                                " WHERE r.Code = s.Code AND r.Role IN ('THIRTEENTH', 'RETRO_CBA'))");
        if (!fileCode.isEmpty()) {
            source += QStringLiteral(" AND s.Code = ?");
            values << fileCode;
        }
        break;
    }
    case BankPay::Posted:
        source = QStringLiteral("SELECT a.Empnum, a.Amount, a.PayrollDate AS PayDate FROM vwBankAccumulatedPay a"
                                " WHERE a.PayrollDate BETWEEN ? AND ?");
        break;
    case BankPay::Longevity:
        source = QStringLiteral("SELECT l.Empnum, l.Amount, l.PayrollDate AS PayDate FROM tbpLongevityPay l"
                                " WHERE l.PayrollDate BETWEEN ? AND ?"
                                " AND l.IsCash = 0");
        break;
    }
    const QString scope = remittanceScope(c, values, 29);
    const auto fileRows = [&] {
        return c.query(QStringLiteral("SELECT m.Empnum, m.Lastname, m.Firstname, m.MI, m.BankAccount, SUM(p.Amount),"
                                      " MAX(p.PayDate) FROM (")
                           + source + QStringLiteral(") p JOIN tbcMaster m ON m.Empnum = p.Empnum WHERE m.IsCash = 0") + scope
                           + QStringLiteral(" GROUP BY m.Empnum, m.Lastname, m.Firstname, m.MI, m.BankAccount,"
                                            " m.SortName HAVING ROUND(SUM(p.Amount), 2) > 0 ORDER BY m.SortName, m.Empnum"),
                       values,
                       {col("Empnum"), col("Lastname"), col("Firstname"), col("MI"), col("BankAccount"),
                        col("Amount", ColumnType::Numeric), col("PayDate", ColumnType::Date)});
    };
    // What the file pays: the same after the figures are computed again (rolled back), when they do
    // not refuse it.
    const Rowset rows = fileRows();
    refuseRecomputedPay(c, pay, remittanceCompany(c, 29), dates, rows, fileRows);
    QList<BankEmployee> employees;
    QStringList noAccount;
    Decimal total;
    QDate paid; // the last date of the pay the file carries
    for (int r = 0; r < rows.size(); ++r) {
        if (!paid.isValid() || rows.date(r, 6) > paid)
            paid = rows.date(r, 6);
        BankEmployee e;
        e.empnum = rows.text(r, 0);
        e.name = core::FormatPersonName(1, rows.text(r, 2).trimmed(), rows.text(r, 3), rows.text(r, 1).trimmed());
        e.account = files::digitsOf(rows.text(r, 4));
        e.amount = rows.amount(r, 5).rounded(2);
        if (e.account.isEmpty())
            noAccount << e.empnum + QStringLiteral(" ") + e.name;
        total += e.amount;
        employees << e;
    }
    if (!noAccount.isEmpty())
        c.refuse(QStringLiteral("The bank file was not written. These employees are paid by bank but have no account "
                                "number:\n")
                     + noAccount.join(QLatin1Char('\n')),
                 QStringLiteral("Message"));
    // Nobody to pay: no file, not a header alone (the dialog then has no data to save).
    if (employees.isEmpty()) {
        fillDiskText(c, {});
        return Rowset();
    }
    const Rowset account = c.query(QStringLiteral("SELECT BankAccount FROM tbcCompanySetup WHERE Code = ?"), {profile.code},
                                   {col("BankAccount")});
    const BankLayout &layout = bankLayout(period::option(c, QStringLiteral("ATMFormat")));
    files::FileProblems problems;
    QStringList lines;
    // The bank credits the pay on its own date: the net pay of the current period on the active half's
    // payroll date, the 13th month, a special payroll, the longevity or the CBA retro pay on the day it
    // is paid; a file from accumulated data on the active half's date.
    const bool ownDate = pay != BankPay::Posted && paid.isValid();
    lines << layout.header(problems, files::digitsOf(account.isEmpty() ? QString() : account.text(0, 0)),
                           ownDate ? paid : profile.activeHalfDate(), static_cast<int>(employees.size()), total);
    for (const BankEmployee &e : std::as_const(employees))
        lines << layout.detail(problems, e);
    if (!problems.isEmpty())
        c.refuse(problems.message(), QStringLiteral("Message"));
    fillDiskText(c, lines);
    if (pay == BankPay::NetPay && !fileOnlyShown(c)) {
        QHash<QString, Decimal> paysEach;
        for (const BankEmployee &e : std::as_const(employees))
            paysEach.insert(e.empnum, e.amount);
        period::keepWhatTheBankFilePays(c, remittanceCompany(c, 29), profile.activeHalfDate(), paysEach);
    }
    return Rowset();
}

Rowset bankNetPay(ProcedureContext &c) { return bankFile(c, BankPay::NetPay); }
Rowset bankThirteenth(ProcedureContext &c) { return bankFile(c, BankPay::Thirteenth); }
Rowset bankSpecial(ProcedureContext &c) { return bankFile(c, BankPay::Special); }
Rowset bankPosted(ProcedureContext &c) { return bankFile(c, BankPay::Posted); }
Rowset bankLongevity(ProcedureContext &c) { return bankFile(c, BankPay::Longevity); }
Rowset bankCbaRetro(ProcedureContext &c) { return bankFile(c, BankPay::CbaRetro); }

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
    const QString tinDigits = files::digitsOf(tinText);
    // The employees of the company the file is made for (the TIN is that company's), and its region.
    const QString company = period::companyOf(c);
    const Rowset employer = c.query(QStringLiteral("SELECT Region FROM tbcCompanySetup WHERE Code = ?"),
                                    {period::loadProfile(c, company).code}, {col("Region")});
    const QString region = employer.isEmpty() ? QString() : employer.text(0, 0).trimmed().toUpper();
    QHash<QString, QString> common;
    common.insert(QStringLiteral("EmployerTin"), tinDigits.left(9));
    common.insert(QStringLiteral("EmployerBranch"), tinDigits.mid(9).rightJustified(4, QLatin1Char('0')).right(4));
    common.insert(QStringLiteral("PeriodEnd"), QStringLiteral("12/31/%1").arg(year));
    files::FileProblems problems;
    if (tinDigits.size() < 9 || tinDigits.size() > 13)
        problems.add(QStringLiteral("Employer"), QStringLiteral("TIN"), QStringLiteral("%1 is not a TIN of 9 to 13 digits").arg(tinText));
    if (region.isEmpty())
        problems.add(QStringLiteral("Employer"), QStringLiteral("Region"), QStringLiteral("is missing (company profile)"));
    else if (!alphalistNameFits(region) || region.contains(QLatin1Char(',')) || region.contains(QLatin1Char('"')))
        problems.add(QStringLiteral("Employer"), QStringLiteral("Region"),
                     QStringLiteral("\"%1\" holds a character that the file cannot carry").arg(region));
    common.insert(QStringLiteral("Region"), region);
    Values ofCompany{year};
    period::bindCompany(ofCompany, company);

    // Items 1 to 5 as every annual form carries them: this employer's with the clerk's downward
    // corrections of them, a previous employer's the clerk's upward adjustments, never negative.
    const Rowset onForms = c.query(QStringLiteral("SELECT Empnum, NonTax13th, Taxable13th, Contributions, TaxableBasic,"
                                                  " NonTaxOther, PrevNonTax13th, PrevTaxable13th, PrevContributions,"
                                                  " PrevTaxableBasic, PrevNonTaxOther FROM vwAnnualTaxOnForms WHERE TaxYear = ?"),
                                   {year}, {col("Empnum"), col("NonTax13th", ColumnType::Numeric),
                                            col("Taxable13th", ColumnType::Numeric), col("Contributions", ColumnType::Numeric),
                                            col("TaxableBasic", ColumnType::Numeric), col("NonTaxOther", ColumnType::Numeric),
                                            col("PrevNonTax13th", ColumnType::Numeric),
                                            col("PrevTaxable13th", ColumnType::Numeric),
                                            col("PrevContributions", ColumnType::Numeric),
                                            col("PrevTaxableBasic", ColumnType::Numeric),
                                            col("PrevNonTaxOther", ColumnType::Numeric)});
    QHash<QString, int> onFormsRow;
    for (int r = 0; r < onForms.size(); ++r)
        onFormsRow.insert(onForms.text(r, 0), r);
    // The tax due as the annual adjustment window's New column shows it, the total withheld and its
    // parts as the lines hold them, with the previous employer's.
    const Rowset settledRows = c.query(QStringLiteral("SELECT Empnum, TaxDue, Withheld, PrevWithheld, WithheldJanNov,"
                                                      " WithheldDec, Refund FROM vwAnnualTaxSettled WHERE TaxYear = ?"),
                                       {year}, {col("Empnum"), col("TaxDue", ColumnType::Numeric),
                                                col("Withheld", ColumnType::Numeric), col("PrevWithheld", ColumnType::Numeric),
                                                col("WithheldJanNov", ColumnType::Numeric),
                                                col("WithheldDec", ColumnType::Numeric), col("Refund", ColumnType::Numeric)});
    QHash<QString, int> settledRow;
    for (int r = 0; r < settledRows.size(); ++r)
        settledRow.insert(settledRows.text(r, 0), r);
    // De minimis and the minimum wage earner's pay by kind, from the year's lines.
    const Rowset byRole = c.query(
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
    QHash<QString, int> roleRow;
    for (int r = 0; r < byRole.size(); ++r)
        roleRow.insert(byRole.text(r, 0), r);

    const Rowset people = c.query(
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

    // A year without employees has no file: nothing is written, and the clerk is told so.
    if (people.isEmpty())
        c.refuse(QStringLiteral("No employee has annual tax figures for %1: the alphalist file was not written.").arg(year),
                 QStringLiteral("Message"));

    const auto money = [](Decimal d) { return d.rounded(2).toString(2); };
    const auto mdy = [](const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString(); };
    QStringList schedule1, schedule2;
    QHash<QString, Decimal> sums1, sums2;
    for (int p = 0; p < people.size(); ++p) {
        const QString emp = people.text(p, 0);
        const QString who = people.text(p, 1).trimmed() + QStringLiteral(", ") + people.text(p, 2).trimmed();
        const bool mwe = people.text(p, 5).trimmed().toUpper() == QLatin1String("MWE");
        const int rr = roleRow.value(emp, -1);
        const auto role = [&](int column) { return rr < 0 ? Decimal() : byRole.amount(rr, column); };
        QHash<QString, QString> v = common;
        QHash<QString, Decimal> a;
        const int fr = onFormsRow.value(emp, -1);
        const auto onForm = [&](int column) { return fr < 0 ? Decimal() : onForms.amount(fr, column); };
        // The previous employer (the clerk's upward adjustments).
        a[QStringLiteral("PrevNt13th")] = onForm(6);
        a[QStringLiteral("PrevNtContributions")] = onForm(8);
        a[QStringLiteral("PrevNtOther")] = onForm(10);
        a[QStringLiteral("PrevNtTotal")] = onForm(6) + onForm(8) + onForm(10);
        a[QStringLiteral("PrevTxBasic")] = onForm(9);
        a[QStringLiteral("PrevTx13th")] = onForm(7);
        a[QStringLiteral("PrevTxTotal")] = onForm(9) + onForm(7);
        a[QStringLiteral("PrevGross")] = a[QStringLiteral("PrevNtTotal")] + a[QStringLiteral("PrevTxTotal")];
        // This employer (items 1-5: the year's own data, with the clerk's corrections of it).
        const Decimal nt13 = onForm(1);
        const Decimal contributions = onForm(3);
        const Decimal deMinimis = role(1) - role(2);
        Decimal otherNt = onForm(5) - deMinimis;
        a[QStringLiteral("Nt13th")] = nt13;
        a[QStringLiteral("NtDeMinimis")] = deMinimis;
        a[QStringLiteral("NtContributions")] = contributions;
        if (mwe) {
            // The minimum wage net of the contributions (listed apart), as the annual tax holds it.
            a[QStringLiteral("NtBasic")] = role(3) - contributions;
            a[QStringLiteral("NtOvertime")] = role(4);
            a[QStringLiteral("NtNightDiff")] = role(5);
            otherNt -= a.value(QStringLiteral("NtBasic")) + role(4) + role(5);
        }
        a[QStringLiteral("NtOther")] = otherNt;
        a[QStringLiteral("NtTotal")] = nt13 + deMinimis + contributions + otherNt + a.value(QStringLiteral("NtBasic"))
                                       + a.value(QStringLiteral("NtOvertime")) + a.value(QStringLiteral("NtNightDiff"));
        a[QStringLiteral("TxBasic")] = onForm(4);
        a[QStringLiteral("Tx13th")] = onForm(2);
        a[QStringLiteral("TxTotal")] = a[QStringLiteral("TxBasic")] + a[QStringLiteral("Tx13th")];
        a[QStringLiteral("Gross")] = a[QStringLiteral("NtTotal")] + a[QStringLiteral("TxTotal")];
        a[QStringLiteral("TotalGross")] = a[QStringLiteral("Gross")] + a[QStringLiteral("PrevGross")];
        a[QStringLiteral("NetTaxable")] = a[QStringLiteral("TxTotal")] + a[QStringLiteral("PrevTxTotal")];
        const int sr = settledRow.value(emp, -1);
        const auto settled = [&](int column) { return sr < 0 ? Decimal() : settledRows.amount(sr, column); };
        a[QStringLiteral("TaxDue")] = settled(1);
        a[QStringLiteral("PrevWithheld")] = settled(3);
        a[QStringLiteral("WithheldJanNov")] = settled(4);
        a[QStringLiteral("DecemberAdjustment")] = settled(5);
        a[QStringLiteral("Refund")] = settled(6);
        // As adjusted, as the certificate of the employee carries it: this employer's withholding after the
        // year-end adjustment and the previous employer's.
        a[QStringLiteral("WithheldAdjusted")] = settled(2);
        a[QStringLiteral("PeraCredit")] = Decimal();
        for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
            const QString text = money(*it);
            if (text.size() > 15)
                problems.add(who, it.key(), QStringLiteral("%1 is longer than 15 characters").arg(text));
            v.insert(it.key(), text);
        }
        const QString tin = files::digitsOf(people.text(p, 4));
        if (tin.isEmpty())
            problems.add(who, QStringLiteral("TIN"), QStringLiteral("is missing"));
        else if (tin.size() < 9 || tin.size() > 13)
            problems.add(who, QStringLiteral("TIN"), QStringLiteral("%1 is not a TIN of 9 to 13 digits").arg(people.text(p, 4)));
        for (const auto &[field, column] : {std::pair{"Last name", 1}, {"First name", 2}, {"Middle name", 3}}) {
            if (!alphalistNameFits(people.text(p, column)))
                problems.add(who, QString::fromLatin1(field),
                             QStringLiteral("\"%1\" holds a character that the file cannot carry").arg(people.text(p, column)));
        }
        v.insert(QStringLiteral("EmployeeTin"), tin.left(9));
        v.insert(QStringLiteral("EmployeeBranch"), tin.isEmpty() ? QString() : tin.mid(9).rightJustified(4, QLatin1Char('0')).right(4));
        v.insert(QStringLiteral("Surname"), people.text(p, 1));
        v.insert(QStringLiteral("FirstName"), people.text(p, 2));
        v.insert(QStringLiteral("MiddleName"), people.text(p, 3));
        const QDate employed = people.date(p, 6);
        const QDate resigned = people.date(p, 7);
        const QDate from = employed.isValid() && employed.year() == year ? employed : QDate(year, 1, 1);
        const QDate to = resigned.isValid() && resigned.year() == year ? resigned : QDate(year, 12, 31);
        v.insert(QStringLiteral("EmployedFrom"), mdy(from));
        v.insert(QStringLiteral("EmployedTo"), mdy(to));
        v.insert(QStringLiteral("Nationality"), alphalistName(people.text(p, 8).isEmpty() ? QStringLiteral("FILIPINO")
                                                                                           : people.text(p, 8)));
        // BIR's status code of the employee's employment type, as the site maps it.
        if (people.text(p, 10).isEmpty())
            problems.add(who, QStringLiteral("Employment status"),
                         QStringLiteral("the employment type \"%1\" has no BIR employment status (Employment Types)")
                             .arg(people.text(p, 9)));
        v.insert(QStringLiteral("EmploymentStatus"), people.text(p, 10));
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
        QStringList &target = mwe ? schedule2 : schedule1;
        v.insert(QStringLiteral("Sequence"), QString::number(target.size() + 1));
        target << alphalistRecord(mwe ? layout.schedule2 : layout.schedule1, v);
        QHash<QString, Decimal> &sums = mwe ? sums2 : sums1;
        for (auto it = a.constBegin(); it != a.constEnd(); ++it)
            sums[it.key()] += *it;
    }
    if (!problems.isEmpty())
        c.refuse(problems.message(), QStringLiteral("Message"));
    const auto control = [&](const QStringList &controlFields, const QStringList &detailFields,
                             const QHash<QString, Decimal> &sums) {
        QString line = alphalistRecord(controlFields, common);
        for (const QString &f : detailFields) {
            if (alphalistAmount(f))
                line += QLatin1Char(',') + money(sums.value(f));
        }
        return line;
    };
    QStringList lines{alphalistRecord(layout.header, common)};
    lines << schedule1 << control(layout.control1, layout.schedule1, sums1);
    if (!schedule2.isEmpty())
        lines << schedule2 << control(layout.control2, layout.schedule2, sums2);
    fillDiskText(c, lines);
    return Rowset();
}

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

Rowset phicQuarterDisk(ProcedureContext &c)
{
    const QuarterCall q = quarterCall(c);
    return phicQuarterRows(c, q.quarter, q.year, q.companyIndex, q.bySss);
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

} // namespace

void registerRemittanceFileProcedures(Registry &registry)
{
    registry.addProcedure({QStringLiteral("disk.clear"), {}, {}, kRemittanceOwner}, clearDiskText);
    registry.addProcedure({QStringLiteral("disk.lines"), {}, {col("LineText")}, kRemittanceOwner}, diskTextLines);
    registry.addProcedure({QStringLiteral("disk.shown"), {}, {}, kRemittanceOwner}, diskTextShownOnly);
    registry.addProcedure({QStringLiteral("sp_InsertDiskText"), {T(QStringLiteral("LineText"))}, {}, kRemittanceOwner},
                          insertDiskText);
    QList<Arg> thirty;
    for (int i = 1; i <= 30; ++i)
        thirty << T(QStringLiteral("P%1").arg(i));
    registry.addProcedure({QStringLiteral("sp_Report_SSSQuarterDisk"),
                           thirty,
                           {col("Lastname"), col("Firstname"), col("Middlename"), col("SSSNumber"),
                            col("SSSPersonal1", ColumnType::Numeric), col("SSSEmployer1", ColumnType::Numeric),
                            col("SSSPersonal2", ColumnType::Numeric), col("SSSEmployer2", ColumnType::Numeric),
                            col("SSSPersonal3", ColumnType::Numeric), col("SSSEmployer3", ColumnType::Numeric),
                            col("MedPersonal1", ColumnType::Numeric), col("MedEmployer1", ColumnType::Numeric),
                            col("MedPersonal2", ColumnType::Numeric), col("MedEmployer2", ColumnType::Numeric),
                            col("MedPersonal3", ColumnType::Numeric), col("MedEmployer3", ColumnType::Numeric),
                            col("ECC1", ColumnType::Numeric), col("ECC2", ColumnType::Numeric),
                            col("ECC3", ColumnType::Numeric), col("DateHired", ColumnType::Date)},
                           kRemittanceOwner},
                          sssQuarterDisk);
    QList<Arg> monthOrThirty{T(QStringLiteral("P1"))};
    for (int i = 2; i <= 30; ++i)
        monthOrThirty << opt(T(QStringLiteral("P%1").arg(i)), QString());
    registry.addProcedure({QStringLiteral("sp_Report_PagIbigMonthDisk_New"),
                           monthOrThirty,
                           {col("HDMFID"), col("LNAME"), col("FNAME"), col("MID"), col("PERCOV"),
                            col("EE", ColumnType::Numeric), col("ER", ColumnType::Numeric), col("BDAY"), col("TIN")},
                           kRemittanceOwner},
                          pagibigMonthDisk);
    registry.addProcedure({QStringLiteral("sp_Report_PagibigNewFormatFund"),
                           thirty,
                           {col("EYEEID"), col("LNAME"), col("FNAME"), col("MID"), col("EE", ColumnType::Numeric),
                            col("ER", ColumnType::Numeric), col("AMORT", ColumnType::Numeric)},
                           kRemittanceOwner},
                          pagibigFundRows);
    registry.addProcedure({QStringLiteral("sp_Report_PagibigNewFormat"),
                           thirty,
                           {col("LName"), col("FName"), col("Midname"), col("TIN"), col("Birthdate", ColumnType::Date),
                            col("BIR_ER_No")},
                           kRemittanceOwner},
                          pagibigMemberRows);
    QList<Arg> twoOrThirty{T(QStringLiteral("P1")), T(QStringLiteral("P2"))};
    for (int i = 3; i <= 30; ++i)
        twoOrThirty << opt(T(QStringLiteral("P%1").arg(i)), QString());
    const QList<Column> loanColumns{col("HDMFID"), col("LNAME"), col("FNAME"), col("MID"), col("PERCOV"),
                                    col("AMORTIZATION", ColumnType::Numeric), col("BDAY"), col("TIN")};
    registry.addProcedure({QStringLiteral("sp_Report_PagibigMonthLoan_Disk"), twoOrThirty, loanColumns, kRemittanceOwner},
                          pagibigMplRows);
    QList<Column> housingColumns = loanColumns;
    housingColumns[5] = col("HLAMORTIZATION", ColumnType::Numeric);
    registry.addProcedure(
        {QStringLiteral("sp_Report_PagibigMonthHousingLoan_Disk"), twoOrThirty, housingColumns, kRemittanceOwner},
        pagibigHousingRows);
    const struct {
        const char *name;
        ProcedureBody body;
    } bankProcedures[] = {{"sp_Report_BankRemittance_Disk", bankNetPay},
                          {"sp_Report_BankRemittanceBonus_Disk", bankThirteenth},
                          {"sp_Report_BankRemittanceSpecial_Disk", bankSpecial},
                          {"sp_Report_BankRemittance_Disk_Post", bankPosted},
                          {"sp_Report_BankRemittance_Longevity_Disk_New", bankLongevity},
                          {"sp_Report_BankRemittanceCBARetro_Disk", bankCbaRetro}};
    for (const auto &p : bankProcedures)
        registry.addProcedure({QString::fromLatin1(p.name), thirty, {}, "reports"}, p.body);
    registry.addProcedure({QStringLiteral("sp_Report_SSSMonthLoan_Disk"), thirty, {}, "reports"}, sssLoanFile);
    registry.addProcedure({QStringLiteral("remittance.sssLoanRows"), thirty, {}, kRemittanceOwner}, sssLoanRows);
    registry.addProcedure({QStringLiteral("sp_Report_MedicareMonthDisk_New"),
                           thirty,
                           {col("SSSNumber"), col("PHICNumber"), col("Lastname"), col("Firstname"), col("Middlename"),
                            col("Basic", ColumnType::Numeric), col("MedPersonal", ColumnType::Numeric),
                            col("MedEmployer", ColumnType::Numeric), col("Remarks")},
                           kRemittanceOwner},
                          phicMonthDisk);
    registry.addProcedure({QStringLiteral("sp_Report_MedicareMonthlySum_New"),
                           thirty,
                           {col("MedEmployer", ColumnType::Numeric), col("MedPersonal", ColumnType::Numeric),
                            col("TotalEmp", ColumnType::Integer)},
                           kRemittanceOwner},
                          phicMonthSum);
    registry.addProcedure({QStringLiteral("sp_Report_MedicareQuarterDisk"),
                           thirty,
                           {col("PHICNumber"), col("SSSNumber"), col("Lastname"), col("Firstname"), col("Middlename"),
                            col("Basic1", ColumnType::Numeric), col("Basic2", ColumnType::Numeric),
                            col("Basic3", ColumnType::Numeric), col("MedPersonal1", ColumnType::Numeric),
                            col("MedPersonal2", ColumnType::Numeric), col("MedPersonal3", ColumnType::Numeric),
                            col("MedEmployer1", ColumnType::Numeric), col("MedEmployer2", ColumnType::Numeric),
                            col("MedEmployer3", ColumnType::Numeric), col("Remarks1"), col("Remarks2"), col("Remarks3")},
                           kRemittanceOwner},
                          phicQuarterDisk);
    const QList<Column> quarterSums{col("MedEmployer1", ColumnType::Numeric), col("MedEmployer2", ColumnType::Numeric),
                                    col("MedEmployer3", ColumnType::Numeric), col("MedPersonal1", ColumnType::Numeric),
                                    col("MedPersonal2", ColumnType::Numeric), col("MedPersonal3", ColumnType::Numeric),
                                    col("TotalEmp1", ColumnType::Integer), col("TotalEmp2", ColumnType::Integer),
                                    col("TotalEmp3", ColumnType::Integer)};
    registry.addProcedure({QStringLiteral("remittance.phicReportRows"), thirty, {}, kRemittanceOwner}, phicReportRows);
    registry.addProcedure({QStringLiteral("sp_Report_MedicareQuarterSum"), thirty, quarterSums, kRemittanceOwner},
                          phicQuarterSum);
    registry.addProcedure({QStringLiteral("sp_Report_MedicareQuarterSumNew"),
                           {T(QStringLiteral("Quarter")), T(QStringLiteral("P15")), T(QStringLiteral("P16")),
                            opt(T(QStringLiteral("P11")), QString()), opt(T(QStringLiteral("P12")), QString()),
                            opt(T(QStringLiteral("P13")), QString()), opt(T(QStringLiteral("P14")), QString())},
                           quarterSums,
                           kRemittanceOwner},
                          phicQuarterSumNew);
    registry.addProcedure({QStringLiteral("sp_Report_MedicareMonth_Diskette"),
                           {T(QStringLiteral("P11")), T(QStringLiteral("P12")), T(QStringLiteral("P13")),
                            T(QStringLiteral("P14")), T(QStringLiteral("P15")), T(QStringLiteral("P16")),
                            opt(T(QStringLiteral("CompanyCode")), QString())},
                           {},
                           "reports"},
                          phicMonthDiskette);
    registry.addProcedure(
        {QStringLiteral("sp_Report_1604_CF_Diskette"), {T(QStringLiteral("TIN")), T(QStringLiteral("TaxYear"))}, {}, kRemittanceOwner},
        alphalistFile);
}

} // namespace database
