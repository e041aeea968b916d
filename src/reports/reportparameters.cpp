/*
 * Turns the choices of the report dialog and the company profile into the numbered report values,
 * and names, places and writes the files that some codes produce. fillDefaults must run first: it
 * sets the common values, and prepareReport then changes them by the family of the code and, for a
 * few codes, once more. A preparation that cannot go on leaves its message in the refusal of the
 * Preparation it returns. File names come from fileNameOf through the catalogue row, and the disk
 * text is cleaned in memory before it is saved.
 */
#include "reports/reportparameters.h"

#include "core/typedtext.h"

#include "core/dates.h"
#include "core/flags.h"
#include "platform/db/connectionsettings.h"
#include "platform/reporting/reportlayout.h"
#include "platform/reporting/reportoutput.h"
#include "reports/reportcatalogue.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace {

const QString kDateRange = QStringLiteral("Please enter the date range.");

QDate dateOf(const QString &text)
{
    return core::parseDateText(text.trimmed()).value_or(QDate());
}

QString yearText(const QDate &d)
{
    return d.isValid() ? QString::number(d.year()) : QString();
}

QString monthOf(const QDate &d)
{
    return d.isValid() ? monthName(d.month()) : QString();
}

// Same month: the same year and month (both dates given).
bool sameMonth(const QString &a, const QString &b)
{
    const QDate x = dateOf(a), y = dateOf(b);
    return x.isValid() && y.isValid() && x.year() == y.year() && x.month() == y.month();
}

// Tests only that both boxes hold text, not that the text is a date; the period titles quote it as
// typed.
bool hasBoth(const ReportParameters &p)
{
    return !p[15].trimmed().isEmpty() && !p[16].trimmed().isEmpty();
}

QString halfWord(const ReportProfile &profile)
{
    return core::flagIsTrue(profile.isFirstHalf) ? QStringLiteral("First") : QStringLiteral("Second");
}

// With a payroll date in March 2024 and the first half active this gives "First Half of March,
// 2024". The half comes from the profile's flag, not from the day of the date.
QString halfOfPayrollDate(const ReportProfile &profile)
{
    const QDate pd = dateOf(profile.payrollDate);
    return halfWord(profile) + QStringLiteral(" Half of ") + monthOf(pd) + QStringLiteral(", ") + yearText(pd);
}

// "For The Whole Year" without a start date, else "From <from> to <to>".
bool pickerPeriod(ReportParameters &p, Preparation &prep)
{
    // Only the start date decides: with From empty the whole year is meant, even when To is
    // filled.
    if (p[15].trimmed().isEmpty()) {
        p[4] = QStringLiteral("For The Whole Year");
        return true;
    }
    if (p[16].trimmed().isEmpty()) {
        prep.refusal = kDateRange;
        return false;
    }
    p[4] = QStringLiteral("From ") + p[15] + QStringLiteral(" to ") + p[16];
    return true;
}

// Unlike pickerPeriod, this needs both dates. On false the refusal is set and P4 is left as it
// was, so callers with further steps return at once.
bool fromTo(ReportParameters &p, Preparation &prep)
{
    if (!hasBoth(p)) {
        prep.refusal = kDateRange;
        return false;
    }
    p[4] = QStringLiteral("FROM ") + p[15] + QStringLiteral(" TO ") + p[16];
    return true;
}

// The employer's numbers that the government forms print. The PhilHealth number is P31 for every code
// (fillDefaults): P10 is the section chosen, which the forms' scope filters read.
void employerNumbers(ReportParameters &p, const ReportProfile &profile)
{
    p[6] = profile.contactNumber1;
    p[7] = profile.gsis;
    p[8] = profile.pagibig;
    p[9] = profile.tin;
}

using FamilyFunction = void (*)(int code, ReportParameters &p, const QString &title, const DialogChoices &choices,
                                const ReportProfile &profile, Preparation &prep);

// A period that is exactly the payroll date, compared as text, is titled by its half; another
// period needs both dates. On a refusal it returns before P5 and generatePayrollData are set.
void journal(int code, ReportParameters &p, const QString &, const DialogChoices &choices, const ReportProfile &profile,
             Preparation &prep)
{
    if (p[15] == profile.payrollDate && p[16] == p[15] && !p[15].isEmpty())
        p[4] = halfOfPayrollDate(profile);
    else if (!fromTo(p, prep))
        return;
    p[5] = profile.payrollDate;
    // The digits 0 and 1 are stripped from the item's text before it joins the title: an item
    // "Loan01" adds " LOAN".
    if (!choices.remittance.trimmed().isEmpty())
        p[3] += QLatin1Char(' ') + QString(choices.remittanceItem).remove(QLatin1Char('0')).remove(QLatin1Char('1')).toUpper();
    // Codes 17, 18 and 154 ask for generated payroll data only on sites of client type 2 or 6;
    // codes 35, 85, 90 and 155 ask for it whatever the client type.
    const bool siteVariant = profile.clientType == QLatin1String("6") || profile.clientType == QLatin1String("2");
    prep.generatePayrollData = code == 35 || code == 85 || code == 90 || code == 155
                               || (siteVariant && (code == 17 || code == 18 || code == 154));
}

// The period tests go from narrow to wide: one date, one month, then a range. Equal dates also
// pass sameMonth, so they must be tested before it. A From without a To matches none of them and
// is refused.
void bankCash(int code, ReportParameters &p, const QString &, const DialogChoices &, const ReportProfile &profile,
              Preparation &prep)
{
    if (p[15].trimmed().isEmpty()) {
        p[4] = halfOfPayrollDate(profile);
    } else if (p[15] == p[16]) {
        // Here the half follows the day itself, not the profile's flag: the 15th is still in the
        // First half, the 16th in the Second.
        const QDate d = dateOf(p[15]);
        p[4] = (d.day() <= 15 ? QStringLiteral("First") : QStringLiteral("Second")) + QStringLiteral(" Half of ")
               + monthOf(d) + QStringLiteral(", ") + yearText(d);
    } else if (sameMonth(p[15], p[16])) {
        const QDate d = dateOf(p[15]);
        p[4] = QStringLiteral("For the Month of ") + monthOf(d) + QLatin1Char(' ') + yearText(d);
    } else if (hasBoth(p)) {
        p[4] = QStringLiteral("From ") + p[15] + QStringLiteral(" To ") + p[16];
    } else {
        prep.refusal = kDateRange;
        return;
    }
    if (core::flagIsOne(profile.viewUcpbBankReport))
        p[9] = code == 123 || code == 124 ? QStringLiteral("2") : QStringLiteral("1");
    p[5] = profile.payrollDate;
    // P29 and P30 held signatory 9 and the company code from fillDefaults. P29 is replaced on
    // every site, P30 only on a site of one company, so a site of several keeps its company code
    // there.
    p[29] = profile.processBonus;
    if (!core::flagIsOne(profile.isMultipleCompany))
        p[30] = profile.bonusSecondDate;
}

void byPayrollFile(int code, ReportParameters &p, const QString &, const DialogChoices &choices, const ReportProfile &,
                   Preparation &prep)
{
    // P17 is the payroll file chosen, copied by fillDefaults. File 602 has its own title and names
    // a template in reportFile, one for code 39 and another for the other codes.
    if (choices.payrollFile.isEmpty()) {
        p[3] = QStringLiteral("ALL PAYROLL FILE REPORT");
    } else if (p[17] == QLatin1String("602")) {
        p[3] = QStringLiteral("STATEMENT OF PAYROLL DEDUCTION");
        prep.reportFile = code == 39 ? QStringLiteral("MonthlyReports_NHMFC.rpt") : QStringLiteral("MonthlyReportsA2Z_NHMFC.rpt");
    } else {
        p[3] = choices.payrollFileDescription + QStringLiteral(" REPORT");
    }
    pickerPeriod(p, prep);
}

void breakdown(int, ReportParameters &p, const QString &, const DialogChoices &, const ReportProfile &, Preparation &prep)
{
    pickerPeriod(p, prep);
}

// A listing takes no period, payroll file, employer numbers or signatories, so P15 to P27 are
// emptied. The scope in P10 to P14 and the values from P28 on stay.
void listing(int, ReportParameters &p, const QString &, const DialogChoices &, const ReportProfile &, Preparation &)
{
    for (int n = 15; n <= 27; ++n)
        p[n].clear();
}

void monthly(int, ReportParameters &p, const QString &, const DialogChoices &, const ReportProfile &profile,
             Preparation &prep)
{
    if (p[15].trimmed().isEmpty()) {
        const QDate pd = dateOf(profile.payrollDate);
        p[4] = QStringLiteral("For the Month of ") + monthOf(pd) + QStringLiteral(", ") + yearText(pd);
    } else if (sameMonth(p[15], p[16])) {
        // The month comes from the parsed date but the year is the last four characters of P15, so
        // the text must end in its year: "03/15/2024" gives "2024".
        p[4] = QStringLiteral("For the Month of ") + monthOf(dateOf(p[15])) + QStringLiteral(", ") + p[15].right(4);
    } else if (!fromTo(p, prep)) {
        return;
    }
    p[5] = profile.payrollDate;
}

void withholdingTax(int code, ReportParameters &p, const QString &, const DialogChoices &, const ReportProfile &profile,
                    Preparation &prep)
{
    if (p[15].trimmed().isEmpty()) {
        const QDate pd = dateOf(profile.payrollDate);
        p[4] = QStringLiteral("Deduction For the Month of ") + monthOf(pd) + QLatin1Char(' ') + yearText(pd);
    } else if (sameMonth(p[15], p[16])) {
        const QDate d = dateOf(p[15]);
        p[4] = QStringLiteral("Deduction For the Month of ") + monthOf(d) + QLatin1Char(' ') + yearText(d);
    } else if (hasBoth(p)) {
        p[4] = QStringLiteral("Deduction From ") + p[15] + QStringLiteral(" To ") + p[16];
    } else {
        prep.refusal = kDateRange;
        return;
    }
    p[5] = profile.payrollDate;
    // Code 31 passes "1", the family's other codes "2". The switch goes into P29 on a site of
    // several companies, where P30 keeps the company code, and into P30 on a site of one.
    const QString taxSwitch = code == 31 ? QStringLiteral("1") : QStringLiteral("2");
    if (core::flagIsOne(profile.isMultipleCompany))
        p[29] = taxSwitch;
    else
        p[30] = taxSwitch;
}

void pagibig(int, ReportParameters &p, const QString &, const DialogChoices &, const ReportProfile &profile,
             Preparation &prep)
{
    // Either box filled counts as a period, so a single date is refused; only two empty boxes fall
    // back to the month of the payroll date.
    if (!p[15].trimmed().isEmpty() || !p[16].trimmed().isEmpty()) {
        if (!hasBoth(p)) {
            prep.refusal = kDateRange;
            return;
        }
        if (sameMonth(p[15], p[16])) {
            const QDate d = dateOf(p[15]);
            p[4] = monthOf(d) + QLatin1Char(' ') + yearText(d);
        } else {
            p[4] = p[15] + QStringLiteral(" - ") + p[16];
        }
    } else {
        const QDate pd = dateOf(profile.payrollDate);
        p[4] = monthOf(pd) + QLatin1Char(' ') + yearText(pd);
    }
    p[5] = profile.payrollDate;
}

void sssQuarterly(int code, ReportParameters &p, const QString &, const DialogChoices &, const ReportProfile &profile,
                  Preparation &)
{
    p[4] = QString::number(code - 20);
    p[5] = profile.payrollDate;
    employerNumbers(p, profile);
}

void philHealth(int code, ReportParameters &p, const QString &, const DialogChoices &, const ReportProfile &profile,
                Preparation &prep)
{
    // Two runs of four codes map to 1 to 4: 27 gives "2", and so does 42. For a code outside both
    // runs P4 is not set here.
    if (code >= 26 && code <= 29)
        p[4] = QString::number(code - 25);
    else if (code >= 41 && code <= 44)
        p[4] = QString::number(code - 40);
    p[5] = profile.payrollDate;
    employerNumbers(p, profile);
    if (core::flagIsOne(profile.isMultipleCompany))
        p[23] = profile.companyCode;
    const bool monthlyForm = code == 168 || code == 169;
    // Codes 168 and 169 share the monthly form and differ by mode. Mode 1 is for 41 to 44 and 169,
    // mode 2 for the rest.
    prep.handOverForm = monthlyForm ? QStringLiteral("frmPBRDateEntry_Monthly") : QStringLiteral("frmPBRDateEntry");
    prep.handOverMode = (code >= 41 && code <= 44) || code == 169 ? 1 : 2;
}

void remittanceFiles(int, ReportParameters &, const QString &, const DialogChoices &, const ReportProfile &, Preparation &)
{
}

void semiMonthly(int, ReportParameters &p, const QString &, const DialogChoices &choices, const ReportProfile &,
                 Preparation &prep)
{
    p[3] = choices.payrollFile.isEmpty() ? QStringLiteral("ALL PAYROLL FILE REPORT")
                                         : choices.payrollFileDescription + QStringLiteral(" REPORT");
    pickerPeriod(p, prep);
}

void certificate(int, ReportParameters &p, const QString &, const DialogChoices &choices, const ReportProfile &,
                 Preparation &prep)
{
    p[3] = choices.payrollFile.isEmpty() ? QStringLiteral("ALL PAYROLL FILE") : choices.payrollFileDescription;
    pickerPeriod(p, prep);
}

void overtimeSummary(int, ReportParameters &p, const QString &, const DialogChoices &, const ReportProfile &,
                     Preparation &prep)
{
    p[3] = QStringLiteral("Overtime Summay Report");
    p[17] = QStringLiteral("403");
    pickerPeriod(p, prep);
}

void tabularLoan(int, ReportParameters &p, const QString &, const DialogChoices &, const ReportProfile &, Preparation &prep)
{
    fromTo(p, prep);
}

void annualBir(int, ReportParameters &p, const QString &title, const DialogChoices &, const ReportProfile &profile,
               Preparation &prep)
{
    // Only the end date is needed, and it must parse. Its year makes the title, and P5 gets this
    // date in place of the payroll date.
    const QDate to = dateOf(p[16]);
    if (!to.isValid()) {
        prep.refusal = kDateRange;
        return;
    }
    p[3] = title;
    p[4] = QStringLiteral("as of December, ") + yearText(to);
    p[5] = p[16];
    employerNumbers(p, profile);
}

void payrollSchedule(int, ReportParameters &p, const QString &, const DialogChoices &, const ReportProfile &profile,
                     Preparation &prep)
{
    if (p[15] == p[16] && p[15] == profile.payrollDate && !p[15].isEmpty())
        p[4] = halfOfPayrollDate(profile);
    else if (!fromTo(p, prep))
        return;
    p[5] = profile.payrollDate;
}

void none(int, ReportParameters &, const QString &, const DialogChoices &, const ReportProfile &, Preparation &)
{
}

QString longDate(const QDate &d)
{
    return d.isValid() ? monthName(d.month()) + d.toString(QStringLiteral(" dd, yyyy")) : QString();
}

// The bank transmittals (102, 140) and the payroll diskette control report (103) that go to the bank
// with the file.
void bankCompanion(int code, ReportParameters &p, const DialogChoices &choices, const ReportProfile &profile)
{
    const bool multi = core::flagIsOne(profile.isMultipleCompany);
    // The regular bank file credits the pay on the active half's payroll date; its control report says
    // when the pay is available by that date, whatever the From box holds.
    const QString credited = longDate(dateOf(profile.payrollDate));
    if (code == 103) {
        p[4] = QStringLiteral("AVAILABILITY OF PAYROLL: ") + credited;
        p[5] = profile.payrollDate;
    } else {
        p[4] = QStringLiteral("FOR THE PERIOD OF ") + credited;
        p[5] = profile.payrollDate;
        p[6] = profile.bankAccount;
        p[7].clear();
        p[8] = choices.groupDescription;
    }
    // On a site of one company P28 carries the half and P29 and P30 the bonus settings; for code
    // 103 on client type 3 "1" then replaces the date in P30. On a site of several companies the
    // three keep what the earlier steps put there.
    if (!multi) {
        p[28] = profile.isFirstHalf == QLatin1String("True") ? QStringLiteral("F") : QStringLiteral("S");
        p[29] = profile.processBonus;
        p[30] = profile.bonusSecondDate;
        if (code == 103 && profile.clientType == QLatin1String("3"))
            p[30] = QStringLiteral("1");
    }
}

FamilyFunction familyFunction(Family family)
{
    // A family added to the enum needs its case here; without one it would end at none and its
    // reports would keep the default values.
    switch (family) {
    case Family::Journal: return journal;
    case Family::BankCash: return bankCash;
    case Family::ByPayrollFile: return byPayrollFile;
    case Family::Breakdown: return breakdown;
    case Family::Listing: return listing;
    case Family::Monthly: return monthly;
    case Family::WithholdingTax: return withholdingTax;
    case Family::Pagibig: return pagibig;
    case Family::SssQuarterly: return sssQuarterly;
    case Family::PhilHealth: return philHealth;
    case Family::RemittanceFiles: return remittanceFiles;
    case Family::SemiMonthly: return semiMonthly;
    case Family::Certificate: return certificate;
    case Family::OvertimeSummary: return overtimeSummary;
    case Family::TabularLoan: return tabularLoan;
    case Family::AnnualBir: return annualBir;
    case Family::PayrollSchedule: return payrollSchedule;
    case Family::None: break;
    }
    return none;
}

// Rebuilds the text line by line: a trailing carriage return and one leading space are taken off,
// blank lines are dropped, and line ends are put between the lines and after the last. "
// A\r\n\r\nB\r\n" becomes "A\r\nB\r\n" when `fixed` is false. Empty input gives a single line end.
QByteArray cleanExport(const QByteArray &exported, bool fixed)
{
    QByteArray result;
    bool first = true;
    const QList<QByteArray> lines = exported.split('\n');
    // A text that ends with its line end has no further (empty) line after it.
    const qsizetype count = exported.endsWith('\n') ? lines.size() - 1 : lines.size();
    for (qsizetype i = 0; i < count; ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        // A blank line at the top still clears `first`, so the next line gets a line end before
        // it: a text that starts with blank lines keeps one of them.
        if (line.isEmpty()) {
            first = false;
            continue;
        }
        if (line.startsWith(' '))
            line.remove(0, 1);
        if (!first)
            line.prepend("\r\n");
        if (fixed) {
            if (line.size() > 128)
                line.truncate(128);
            else
                line.append(QByteArray(128 - line.size(), ' '));
        }
        result += line;
        first = false;
    }
    result += "\r\n";
    return result;
}

bool rewrite(const QString &path, bool fixed, QString *error)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The file %1 cannot be read: %2.").arg(QDir::toNativeSeparators(path), in.errorString());
        return false;
    }
    const QByteArray cleaned = cleanExport(in.readAll(), fixed);
    in.close();
    QSaveFile out(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves the old file as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(cleaned) != cleaned.size() || !out.commit()) {
        if (error)
            *error = QStringLiteral("The file %1 cannot be written: %2.").arg(QDir::toNativeSeparators(path), out.errorString());
        return false;
    }
    return true;
}

} // namespace

// Overwrites the values it sets, so it has to run before prepareReport and applyRightsMarker,
// which build on them. P4 to P8 are not touched here; the preparation fills those that a report
// uses.
void fillDefaults(ReportParameters &p, const QString &reportTitle, const DialogChoices &choices, const ReportProfile &profile)
{
    p[1] = profile.companyName;
    p[2] = profile.companyAddress;
    p[3] = reportTitle;
    p[9].clear();
    p[10] = choices.section;
    p[11] = choices.employee;
    p[12] = choices.status;
    p[13] = choices.department;
    p[14] = choices.group;
    p[15] = choices.dateFrom;
    p[16] = choices.dateTo;
    p[17] = choices.payrollFile;
    p[18] = profile.tin;
    p[19] = profile.gsis;
    p[20] = profile.pagibig;
    // Signatory 1 goes to P21 and signatory 7 to P27. Past the end of a shorter list value(i)
    // gives an empty string, so no old name is left behind.
    for (int i = 0; i < 7; ++i)
        p[21 + i] = profile.signatories.value(i);
    p[28] = choices.remittance;
    p[29] = profile.signatory9;
    p[30] = profile.companyCode;
    p[reporting::kEmployerPhilHealthValue] = profile.phic;
    // A title "Payslip" with no group chosen becomes "Payslip for ALL EMPLOYEES". Families that
    // assign P3 later replace the whole of it, while journal appends to it.
    p[3] = p[3] + QStringLiteral(" for ")
           + (choices.groupDescription.isEmpty() ? QStringLiteral("ALL") : choices.groupDescription)
           + QStringLiteral(" EMPLOYEES");
}

// Works on the values in place, so they may be partly changed when a refusal comes back; the
// caller must look at the refusal before using them. The family runs first and the blocks for
// single codes after it, so that their values win.
Preparation prepareReport(int code, ReportParameters &p, const QString &reportTitle, const DialogChoices &choices,
                          const ReportProfile &profile)
{
    Preparation prep;
    const ReportCatalogueRow *row = catalogueRow(code);
    familyFunction(row ? row->family : Family::None)(code, p, reportTitle, choices, profile, prep);
    if (code == 102 || code == 140 || code == 103)
        bankCompanion(code, p, choices, profile);
    if (code == 77) {
        // The SSS transmittal: the quarter of the start date's month.
        const QDate from = dateOf(p[15]);
        // May gives (5 + 2) / 3 = 2 in whole numbers; without a readable start date P4 is emptied.
        p[4] = from.isValid() ? QString::number((from.month() + 2) / 3) : QString();
        p[5] = profile.payrollDate;
    }
    if (code == 141) {
        p[5] = profile.payrollDate;
        p[6] = profile.contactNumber1;
        p[7] = profile.gsis;
        p[8] = profile.pagibig;
        // This code takes the TIN and the PhilHealth number without hyphens; P18 still holds the
        // TIN as the profile has it.
        p[9] = QString(profile.tin).remove(QLatin1Char('-'));
        p[reporting::kEmployerPhilHealthValue] = QString(profile.phic).remove(QLatin1Char('-'));
    }
    return prep;
}

void applyRightsMarker(ReportParameters &p, bool filterByUserSettings, bool hasReportGroupO)
{
    // Appends to what P14 holds, so it must follow fillDefaults and run once: a second call would
    // add a second marker.
    if (filterByUserSettings && hasReportGroupO)
        p[14] += QLatin1Char('@');
}

// Uses the C locale, so the names are English whatever the language of the machine. A month
// outside 1 to 12 gives an empty string.
QString monthName(int month)
{
    return month >= 1 && month <= 12 ? QLocale::c().monthName(month, QLocale::LongFormat) : QString();
}

// An empty result means failure, with the reason in `error` when the caller passed one. An empty
// profile field is no failure: it selects the folder Output among the session files, which is
// created if needed. A folder the profile names must already exist.
QString resolveOutputFolder(const QString &folder, const QString &fieldName, QString *error)
{
    QString f = folder.trimmed();
    if (f.endsWith(QLatin1Char('\\')) || f.endsWith(QLatin1Char('/')))
        f.chop(1);
    if (f.isEmpty()) {
        const QString own = QDir(db::sessionFilesFolder()).filePath(QStringLiteral("Output"));
        if (!QDir().mkpath(own)) {
            if (error)
                *error = QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(own));
            return QString();
        }
        return own;
    }
    const QFileInfo info(db::sessionPath(f));
    if (!info.exists() || !info.isDir()) {
        if (error)
            *error = QStringLiteral("The folder %1 (%2 of the company profile) does not exist or is not a folder.")
                         .arg(f, fieldName);
        return QString();
    }
    return info.absoluteFilePath();
}

QString safeNamePart(const QString &text)
{
    return core::fileNamePart(text);
}

QString alphalistFileName(const QString &tin, const QString &annualYear)
{
    QString part = QString(tin).remove(QLatin1Char('-'));
    part = safeNamePart(part);
    // A number of nine characters is filled up to twelve with "000"; one of another length goes in
    // as it is.
    if (part.size() == 9)
        part += QStringLiteral("000");
    const QDate year = dateOf(annualYear);
    return part + (year.isValid() ? year.toString(QStringLiteral("MMddyyyy")) : QString()) + QStringLiteral("1604CF.DAT");
}

// A start date in March 2024 gives SSS12403.TXT, the year before the month; without a date the
// name is SSS1.TXT.
QString sssLoanFileName(const QString &dateFrom)
{
    const QDate d = dateOf(dateFrom);
    return QStringLiteral("SSS1") + (d.isValid() ? d.toString(QStringLiteral("yyMM")) : QString()) + QStringLiteral(".TXT");
}

// The name ends in the year, a space and the first three letters of the month in capitals, as in
// "2024 MAR.TXT". For client type 7 a fixed word replaces both the company name and the " PH"
// after it.
QString philHealthMonthlyFileName(const QString &clientType, const QString &companyName, const QString &dateFrom)
{
    const QDate d = dateOf(dateFrom);
    const QString who = clientType == QLatin1String("7") ? QStringLiteral("BRISENDA")
                                                          : safeNamePart(companyName) + QStringLiteral(" PH");
    return who + yearText(d) + QLatin1Char(' ') + monthOf(d).left(3).toUpper() + QStringLiteral(".TXT");
}

QString pagibigFundFileName(const QString &dateFrom)
{
    const QDate d = dateOf(dateFrom);
    return QStringLiteral("HDMF") + (d.isValid() ? d.toString(QStringLiteral("MMyy")) : QString()) + QStringLiteral(".DBF");
}

// Gives an empty string when P16 is no date. The same year goes to the procedure that makes the
// alphalist and, through alphalistFileNamed, into the file's name, so the two agree.
QString alphalistYear(const ReportParameters &p)
{
    const QDate to = dateOf(p[16]);
    return to.isValid() ? QString::number(to.year()).rightJustified(4, QLatin1Char('0')) : QString();
}

FileName bankFileNamed(const FileNaming &n)
{
    return bankFileName(n.code, n.atmFormat, n.profile, n.group, n.today, n.fileCode, n.fileSuffix);
}

FileName alphalistFileNamed(const FileNaming &n)
{
    const QString year = alphalistYear(n.p);
    // The year is turned into its 31 December, so the name carries the year's end whatever day P16
    // holds.
    return {alphalistFileName(n.profile.tin, year.isEmpty() ? QString() : QStringLiteral("12/31/") + year)};
}

FileName sssLoanFileNamed(const FileNaming &n)
{
    return {sssLoanFileName(n.p[15])};
}

FileName philHealthMonthlyFileNamed(const FileNaming &n)
{
    return {philHealthMonthlyFileName(n.profile.clientType, n.profile.companyName, n.p[15])};
}

FileName pagibigFundFileNamed(const FileNaming &n)
{
    return {pagibigFundFileName(n.p[15])};
}

FileName fileNameOf(const FileNaming &n)
{
    const ReportCatalogueRow *row = catalogueRow(n.code);
    if (!row || !row->writesFile())
        return {};
    const ReportFile &file = row->file;
    FileName named = file.namer ? file.namer(n) : FileName{file.name.toString()};
    switch (file.cleanup) {
    case FileCleanup::None: named.cleanup = FileName::Cleanup::None; break;
    case FileCleanup::Plain: named.cleanup = FileName::Cleanup::Plain; break;
    case FileCleanup::Fixed: named.cleanup = FileName::Cleanup::Fixed; break;
    // The cleanup set by the namer stays, since it depends on the site's bank format; the other
    // cases overwrite it with the row's.
    case FileCleanup::ByBankFormat: break;
    }
    return named;
}

QString profileFolder(const ReportProfile &profile, QStringView field)
{
    const std::pair<QStringView, const QString *> folders[] = {{u"R3DiskPath", &profile.r3DiskPath},
                                                               {u"PagibigDiskPath", &profile.pagibigDiskPath},
                                                               {u"AlphalistDiskPath", &profile.alphalistDiskPath},
                                                               {u"SSSLoanDiskPath", &profile.sssLoanDiskPath},
                                                               {u"ATMDiskPath", &profile.atmDiskPath}};
    for (const auto &[name, folder] : folders)
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return *folder;
    // A field that matches none gives an empty path, which resolveOutputFolder would take as the
    // session's own Output folder.
    return QString();
}

// The code is tested before the site format: 125 has its name whatever the format, and 161 is
// named as format 4 is. A refusal met on the way clears the name at the end, so the result never
// carries both.
BankFileName bankFileName(int code, const QString &atmFormat, const ReportProfile &profile, const QString &group,
                          const QDate &today, const QString &fileCode, const QString &fileSuffix)
{
    using Cleanup = BankFileName::Cleanup;
    BankFileName f;
    const auto needs = [&f](const QString &value, const QString &what) {
        if (safeNamePart(value).isEmpty() && f.refusal.isEmpty())
            f.refusal = QStringLiteral("The bank file cannot be named: %1 is empty.").arg(what);
        return safeNamePart(value);
    };
    // The employer's code and suffix are written into the name as the site option holds them: an
    // option that a disk would not take in a name, or longer than its fixed length, names no file.
    const auto option = [&f, &needs](const QString &value, const QString &key, int length) {
        const QString v = value.trimmed();
        if (f.refusal.isEmpty() && !v.isEmpty()) {
            if (core::fileNamePart(v) != v)
                f.refusal = QStringLiteral("The bank file cannot be named: the site option %1 holds \"%2\", which is no part of "
                                           "a file name.")
                                .arg(key, v);
            else if (v.size() > length)
                f.refusal = QStringLiteral("The bank file cannot be named: the site option %1 holds \"%2\", longer than %3 "
                                           "characters.")
                                .arg(key, v)
                                .arg(length);
        }
        // An empty option passes the checks above and is refused here.
        return needs(v, QStringLiteral("the site option ") + key);
    };
    const QString payrollDate = dateOf(profile.payrollDate).toString(QStringLiteral("MMddyy"));
    const QString format = atmFormat.trimmed();
    if (code == 125) {
        f.name = QStringLiteral("CM.TXT");
    } else if (code == 161 || format == QLatin1String("4")) {
        f.name = needs(profile.others, QStringLiteral("Others of the company profile")) + payrollDate + QStringLiteral("01.txt");
        f.cleanup = Cleanup::Fixed;
    } else if (format == QLatin1String("0")) {
        f.name = today.toString(QStringLiteral("yyyyMMdd"))
                 + (group.trimmed() == QLatin1String("O") ? QStringLiteral(".CAP") : QStringLiteral(".SAP"));
    } else if (format == QLatin1String("1")) {
        f.name = QStringLiteral("TRANS.TXT");
    } else if (format == QLatin1String("2")) {
        f.name = needs(profile.bankCode, QStringLiteral("the bank code of the company profile"));
        f.cleanup = Cleanup::Fixed;
    } else if (format == QLatin1String("3")) {
        f.name = QStringLiteral("payroll.dat");
        f.cleanup = Cleanup::Plain;
    } else if (format == QLatin1String("5")) {
        f.name = today.toString(QStringLiteral("MMdd")) + option(fileSuffix, QStringLiteral("ATMFILESUFFIX"), kBankFileSuffixLength);
        f.cleanup = Cleanup::Plain;
    } else {
        static const QHash<QString, QString> extensions{{QStringLiteral("R"), QStringLiteral(".tx3")},
                                                        {QStringLiteral("P"), QStringLiteral(".tx4")},
                                                        {QStringLiteral("C"), QStringLiteral(".tx5")},
                                                        {QStringLiteral("O"), QStringLiteral(".tx6")}};
        // Other formats, an empty one too, end here. The day has no leading zero: code X on the
        // 7th for group P gives X7.tx4. A group outside the table adds no extension.
        f.name = option(fileCode, QStringLiteral("ATMFILECODE"), kBankFileCodeLength) + QString::number(today.day())
                 + extensions.value(group.trimmed());
    }
    if (!f.refusal.isEmpty())
        f.name.clear();
    return f;
}

QByteArray CleanExportText(const QByteArray &exported)
{
    return cleanExport(exported, false);
}

QByteArray CleanExportTextFixed(const QByteArray &exported)
{
    return cleanExport(exported, true);
}

QByteArray DiskTextBytes(const reporting::LaidReport &report, BankFileName::Cleanup cleanup)
{
    using Cleanup = BankFileName::Cleanup;
    if (cleanup == Cleanup::None)
        return reporting::textBytes(report);
    return cleanExport(reporting::textBytes(report, true), cleanup == Cleanup::Fixed);
}

bool WriteDiskText(const reporting::LaidReport &report, const QString &path, BankFileName::Cleanup cleanup,
                   QString *error)
{
    const QByteArray bytes = DiskTextBytes(report, cleanup);
    QSaveFile out(path);
    // As in rewrite, a file already at the path is replaced only once the whole text has been
    // written; on failure it stays and false comes back.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        if (error)
            *error = QStringLiteral("The file %1 cannot be written: %2.").arg(QDir::toNativeSeparators(path), out.errorString());
        return false;
    }
    return true;
}

// Cleans the file in place and is meant for one pass: a line that still begins with a space
// afterwards would lose another one in a second pass.
bool CleanExportFile(const QString &path, QString *error)
{
    return rewrite(path, false, error);
}

bool CleanExportFileFixed(const QString &path, QString *error)
{
    return rewrite(path, true, error);
}
