// The bank files: what each employee paid by bank receives, in the layout of the bank, after the
// figures the file pays are found up to date.

#include "database/procedures/remittance_support.h"

#include "database/procedures/bankfileswritten.h"
#include "database/procedures/payinputs.h"
#include "database/procedures/period_support.h"
#include "database/procedures/recomputedpay.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "core/formats.h"
#include "platform/db/db.h"
#include "platform/files/fixedline.h"

#include <QHash>

#include <functional>

namespace database::remittancefiles {

using namespace db;
using core::Decimal;

namespace {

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

// The employee numbers appended to `values`, for a list "IN (...)": its marks, "?,?,?".
QString boundEmployees(Values &values, const QStringList &empnums)
{
    for (const QString &empnum : empnums)
        values << empnum;
    return QStringList(empnums.size(), QStringLiteral("?")).join(QLatin1Char(','));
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

// The condition on the master `m` of a bank file of computed pay: the employee's company has rows of
// the file in `rows` (aliased f, `condition` on them, "... AND " or '') not yet posted, dated within
// the file's dates (two values).
QString unpostedRowsWithinDates(const QString &rows, const QString &condition)
{
    return QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 JOIN tbcMaster o ON o.Empnum = f.Empnum WHERE %2f.PostedPeriodDate "
                          "IS NULL AND f.PayrollDate BETWEEN ? AND ? AND COALESCE(o.CompanyCode, '') = "
                          "COALESCE(m.CompanyCode, ''))")
        .arg(rows, condition);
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
        const QString marks = boundEmployees(values, outOfDate);
        if (!paid.isEmpty())
            values << dates.from << dates.to;
        const QString scope = remittanceScope(c, values, 29);
        const Rowset rows = c.query(QStringLiteral("SELECT m.Empnum, m.Lastname, m.Firstname, m.MI FROM tbcMaster m"
                                                   " WHERE m.IsCash = 0 AND m.Empnum IN (")
                                        + marks + QStringLiteral(")") + paid + scope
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
                  unpostedRowsWithinDates(QStringLiteral("tbpSpecialPayroll f JOIN tbcPayCodeRole r ON r.Code = f.Code AND "
                                                         "r.Role = 'THIRTEENTH'"),
                                          QString()),
                  QStringLiteral("The bank file was not written. The 13th month pay of these employees is out of date: "
                                 "their pay changed after it was processed. Process it again first (Reports > 13th Month "
                                 "Reports > Process/Export Computed Data):\n"));
        break;
    case BankPay::Longevity:
        refuseFor(outOfDateOf(payroll::roles::Longevity),
                  unpostedRowsWithinDates(QStringLiteral("tbpLongevityPay f"), QString()),
                  figureRefusal(payroll::roles::Longevity));
        break;
    case BankPay::CbaRetro:
        // The CBA retro rows of the company's employees dated within the file's dates: a mark names
        // whoever the figure is wrong for, one it now leaves out too.
        refuseFor(outOfDateOf(payroll::roles::RetroCba),
                  unpostedRowsWithinDates(QStringLiteral("tbpSpecialPayroll f JOIN tbcPayCodeRole r ON r.Code = f.Code AND "
                                                         "r.Role = 'RETRO_CBA'"),
                                          QStringLiteral("f.Source = 'C' AND ")),
                  figureRefusal(payroll::roles::RetroCba));
        break;
    case BankPay::Special:
    case BankPay::Posted:
        break;
    }
}

// The figures a bank file pays (the net pay of the current half, the 13th month, the longevity pay,
// the CBA retro pay) computed again from what the database holds now, in a savepoint rolled back:
// where what the file would pay changes, the file is refused, naming the employees. Of the net pay,
// only that of the employees whose inputs or lines are not shown to be as their run left them
// (recomputedpay.h): a run now would write the others' lines as they stand. `fileRows` is the
// file's own query (Empnum, Lastname, Firstname, MI, BankAccount, Amount, PayDate), `rows` what it
// returns as the database stands (what the file pays when nothing is refused). The special
// payrolls' file pays none of those figures (they have files of their own), and the file from
// accumulated data pays lines posted into the year: nothing is computed again for them.
void refuseRecomputedPay(ProcedureContext &c, BankPay pay, const QString &company, const BankPayDates &dates,
                         const Rowset &rows, const std::function<Rowset()> &fileRows)
{
    // Refuses the file naming the employees of `changed`, after `refusal`.
    const auto refuseNaming = [&c](const QStringList &changed, const QString &refusal) {
        Values values;
        const QString marks = boundEmployees(values, changed);
        refuseNamingEmployees(c,
                              c.query(QStringLiteral("SELECT Empnum, Lastname, Firstname, MI FROM tbcMaster WHERE Empnum IN "
                                                     "(%1) ORDER BY Empnum")
                                          .arg(marks),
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
// file, naming each one: the pay would be in no file. A file made only to be shown (its argument
// ShownOnly, from Print/View) leaves the figures it pays as processed: they are computed again when it
// is written, after the clerk's answer, so a file made costs one computation of its figures.
Rowset bankFile(ProcedureContext &c, BankPay pay)
{
    const bool shownOnly = c.flag(QStringLiteral("ShownOnly")) == 1;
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
    if (!shownOnly)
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
    // The net-pay file and the 13th month's are kept with what they pay each: a change or a run that
    // moves what they pay after they were written names them.
    if ((pay == BankPay::NetPay || pay == BankPay::Thirteenth) && !shownOnly) {
        QHash<QString, Decimal> paysEach;
        for (const BankEmployee &e : std::as_const(employees))
            paysEach.insert(e.empnum, e.amount);
        if (pay == BankPay::NetPay)
            period::keepWhatTheBankFilePays(c, remittanceCompany(c, 29), profile.activeHalfDate(), paysEach);
        else
            period::keepWhatTheBankFilePays(c, remittanceCompany(c, 29), paid, paysEach, payroll::roles::Thirteenth);
    }
    return Rowset();
}

} // namespace

Rowset bankNetPay(ProcedureContext &c) { return bankFile(c, BankPay::NetPay); }
Rowset bankThirteenth(ProcedureContext &c) { return bankFile(c, BankPay::Thirteenth); }
Rowset bankSpecial(ProcedureContext &c) { return bankFile(c, BankPay::Special); }
Rowset bankPosted(ProcedureContext &c) { return bankFile(c, BankPay::Posted); }
Rowset bankLongevity(ProcedureContext &c) { return bankFile(c, BankPay::Longevity); }
Rowset bankCbaRetro(ProcedureContext &c) { return bankFile(c, BankPay::CbaRetro); }

} // namespace database::remittancefiles
