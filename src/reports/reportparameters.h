#pragma once

#include "platform/reporting/reportquery.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace reporting {
struct LaidReport;
}

// The report values that every template of the report dialog receives, in order: P1..P30 in `values`
// (the procedures' arguments, the slots that selects and scope filters read) and the printed-only values
// from P31 in `printed` (see reporting::kReportArguments).
struct ReportParameters {
    QStringList values = QStringList(reporting::kReportArguments);
    QStringList printed = QStringList(reporting::kReportValues - reporting::kReportArguments);

    // 1-based, as P1..P31.
    QString &operator[](int n)
    {
        return n <= reporting::kReportArguments ? values[n - 1] : printed[n - 1 - reporting::kReportArguments];
    }
    const QString &operator[](int n) const
    {
        return n <= reporting::kReportArguments ? values[n - 1] : printed[n - 1 - reporting::kReportArguments];
    }
    // All of them, as a template is opened with them.
    QStringList reportValues() const { return values + printed; }
    void clear() { *this = ReportParameters(); }
};

// What the dialog holds when OK is pressed.
struct DialogChoices {
    QString section, employee, status, department, group, payrollFile, remittance;
    QString groupDescription, payrollFileDescription;
    QString remittanceItem; // the text shown by the remittance list ("", "0 - Bank Remittance", ...)
    QString dateFrom, dateTo; // "MM/dd/yyyy", "" when the picker holds no date
};

// The company profile and site options as the parameters read them (texts as stored).
struct ReportProfile {
    QString companyName, companyAddress, tin, gsis, pagibig, phic, contactNumber1;
    QStringList signatories = QStringList(7); // ReportSignatory1..7
    QString signatory9;
    QString payrollDate; // GetCurrentPayrollDateByPass, "MM/dd/yyyy"
    QString isFirstHalf; // "True"/"1" or "False"/"0"
    QString processBonus, bonusSecondDate, annualYear;
    QString r3DiskPath, pagibigDiskPath, alphalistDiskPath, sssLoanDiskPath, atmDiskPath;
    QString others, bankCode, bankAccount; // the bank-file values of the profile
    QString companyCode; // gCompanyCode
    QString clientType, isMultipleCompany, viewUcpbBankReport;
};

// The defaults of every press of OK: P1..P3 and P9..P31 (P4..P8 keep what they held). P3 is the
// title line: the title, " for ", the group description or "ALL", " EMPLOYEES". P10 is the section
// chosen and P31 the employer's PhilHealth number.
void fillDefaults(ReportParameters &p, const QString &reportTitle, const DialogChoices &choices, const ReportProfile &profile);

// What a code's preparation decided beside the parameters.
struct Preparation {
    QString refusal;              // shown instead of running the report ("Please enter the date range.")
    bool generatePayrollData = false;
    QString reportFile;           // another template than the catalogue's ("" keeps it)
    QString handOverForm;         // the PhilHealth form that takes over ("" none)
    int handOverMode = 0;
};

// The preparation of a code: its family's period texts, switches and employer numbers (a pure
// function of the parameters, the dialog's choices and the profile).
Preparation prepareReport(int code, ReportParameters &p, const QString &reportTitle, const DialogChoices &choices,
                          const ReportProfile &profile);

// The rights marker: with FilterReportByUserSettings "1" and report group "O" held, P14 gets "@".
void applyRightsMarker(ReportParameters &p, bool filterByUserSettings, bool hasReportGroupO);

// English month name of month 1..12 ("" otherwise), whatever the machine's locale.
QString monthName(int month);

// The output folder of a writer: the profile's folder with one trailing "\" or "/" removed; an empty
// folder is the user's own output folder ("Output" in the program's data folder, created when missing). A named folder must exist and be a
// folder: otherwise `error` gets a message naming it and its profile field, and "" is returned.
QString resolveOutputFolder(const QString &folder, const QString &fieldName, QString *error);

// A name part from a profile text: only what every disk takes in a name, no dot at its start
// (core::fileNamePart).
QString safeNamePart(const QString &text);

// The file names of the remittance files (without the folder).
QString alphalistFileName(const QString &tin, const QString &annualYear);        // 54
QString sssLoanFileName(const QString &dateFrom);                                // 91: "SSS1" + yyMM
QString philHealthMonthlyFileName(const QString &clientType, const QString &companyName,
                                  const QString &dateFrom);                      // 142
QString pagibigFundFileName(const QString &dateFrom);                            // 56: "HDMF" + MM + yy
// The tax year of the alphalist (54): the year of the To date P16, as four digits; "" without a date.
// The file is made for that year and named after it.
QString alphalistYear(const ReportParameters &p);

// The name of a bank file (without the folder) by report code and the site option ATMFormat, and
// the clean-up its exported text gets. `group` is the dialog's report-group box (the rights marker
// never enters a name); `fileCode` and `fileSuffix` are the site options ATMFILECODE and ATMFILESUFFIX.
// A name that needs an empty value is refused: `refusal` names it. So is a code or suffix longer than
// its fixed length or holding what no file name holds (a path, a wildcard).
constexpr int kBankFileCodeLength = 6;
constexpr int kBankFileSuffixLength = 8;
struct FileName {
    enum class Cleanup { None, Plain, Fixed };
    QString name = {};
    Cleanup cleanup = Cleanup::None;
    QString refusal = {};
};
using BankFileName = FileName;
BankFileName bankFileName(int code, const QString &atmFormat, const ReportProfile &profile, const QString &group,
                          const QDate &today, const QString &fileCode, const QString &fileSuffix);

// What the name of a code's file is made from: the profile and the report values at OK, the dialog's
// report-group box (the rights marker never enters a name), today, and the bank files' site options.
struct FileNaming {
    int code = 0;
    ReportProfile profile = {};
    ReportParameters p = {};
    QString group = {};
    QDate today = {};
    QString atmFormat = {}, fileCode = {}, fileSuffix = {};
};
// The namers of the catalogue's rows.
FileName bankFileNamed(const FileNaming &n);
FileName alphalistFileNamed(const FileNaming &n);
FileName sssLoanFileNamed(const FileNaming &n);
FileName philHealthMonthlyFileNamed(const FileNaming &n);
FileName pagibigFundFileNamed(const FileNaming &n);
// The file of a code as its catalogue row names it (without the folder): its fixed name or its namer's,
// with the clean-up of its text. A code that writes no file has no name.
FileName fileNameOf(const FileNaming &n);
// The profile's folder of a field of the company profile that a file row names (R3DiskPath, ...).
QString profileFolder(const ReportProfile &profile, QStringView field);

// A disk text as it goes to disk, the one way every remittance and bank text file is made: the detail
// lines of the disk-text report, each after the blank that the text export puts in front of it, then
// the file's clean-up, which takes that blank off again (so a record that begins with a blank, such as
// an empty leading field, keeps it). Without a clean-up the lines go as the export gives them, without
// the blank.
QByteArray DiskTextBytes(const reporting::LaidReport &report, BankFileName::Cleanup cleanup);
// The same written to `path` in one piece through a temporary file and a rename, so that a failure
// leaves the file that was there whole. False with the reason in `error`.
bool WriteDiskText(const reporting::LaidReport &report, const QString &path, BankFileName::Cleanup cleanup,
                   QString *error);

// The clean-up of exported text files: empty lines dropped, one leading blank dropped from each line,
// the lines joined with CR LF and a final CR LF. The fixed variant brings every record (its CR LF
// counted) to 128 characters.
QByteArray CleanExportText(const QByteArray &exported);
QByteArray CleanExportTextFixed(const QByteArray &exported);
// The same over a file, rewritten through a save file; false with `error` set when it cannot.
bool CleanExportFile(const QString &path, QString *error);
bool CleanExportFileFixed(const QString &path, QString *error);
