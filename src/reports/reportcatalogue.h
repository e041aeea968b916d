#pragma once

#include <QList>
#include <QStringList>
#include <QStringView>

// The report codes of the report options dialog: per code its title, its template in REPORTS, the
// period state it expects, the preparation family of its OK command, whether the viewer shows the
// group tree, and, for a code that writes a file, everything about that file (ReportFile): what it
// writes, its name, its folder, its clean-up and its maker. The dialog reads the row; a code added
// later needs its row and nothing else.

enum class Guard {
    None, // no period check
    EP,   // entered and processed
    EPA,  // entered, processed and accumulated
};

enum class Family {
    None,            // straight to the common stage
    Journal,         // journals, payslips, payroll data
    BankCash,        // bank and cash reports
    ByPayrollFile,   // monthly and special payroll reports by payroll file
    Breakdown,       // payroll breakdown
    Listing,         // employee listings
    Monthly,         // government monthly reports
    WithholdingTax,  // withholding tax reports
    Pagibig,         // Pag-IBIG reports
    SssQuarterly,    // SSS quarterly reports
    PhilHealth,      // handed over to the PhilHealth forms
    RemittanceFiles, // remittance files prepared by their writers
    SemiMonthly,     // semi-monthly reports
    Certificate,     // certificate
    OvertimeSummary, // overtime summary
    TabularLoan,     // tabular loan report
    AnnualBir,       // annual BIR forms
    PayrollSchedule, // payroll schedule
};

// What a file-writing code writes.
enum class FileKind {
    None,       // a report only
    DiskText,   // the disk text (the lines its maker leaves) as a text file
    Bank,       // the disk text as a bank file: named, and cleaned up, by the site option ATMFormat
    Dbase,      // a Pag-IBIG dBase IV table, written from the rows its maker read
    Workbook,   // the report's rows as a workbook
    HandedOver, // written by the PhilHealth form the code hands over to
};

// What is done to a text file after its export.
enum class FileCleanup {
    None,         // the lines as the export gives them
    Plain,        // CleanExportFile
    Fixed,        // CleanExportFileFixed (records of 128 characters)
    ByBankFormat, // the one its name goes with (bankFileName)
};

// What a file with nothing in it says, before the clerk is asked to save it.
enum class EmptyFile {
    NoData,           // "There is no data to save!"
    NoRecord,         // "No record found!"
    NoRecordNoViewer, // "No record found!" before the viewer opens
    NoLoanRow,        // "No record found!" on a site of several companies, else "There is no data to save!"
};

struct FileName;
struct FileNaming;
struct FileMaking;

// A name made from the profile and the report values (a fixed name is the row's `name`).
using FileNamer = FileName (*)(const FileNaming &naming);
// The file's content as lines: what the viewer shows of it and what its write compares with what was
// shown. False when there is no file to make (the maker has said why). `shownOnly`: made to be shown;
// the figures a bank file pays are computed again only when it is written, after the clerk's answer.
using FileMaker = bool (*)(FileMaking &making, bool shownOnly, QStringList &lines);

struct ReportFile {
    FileKind writes = FileKind::None;
    QStringView folderField = {}; // the company-profile field of its folder (R3DiskPath, ...)
    QStringView name = {};        // its name, when fixed ("" with `namer`, or the dBase writer's own name)
    FileNamer namer = nullptr; // its name made from the profile and the values
    FileCleanup cleanup = FileCleanup::None;
    FileMaker maker = nullptr; // how it is made, at Print/View and again at its write
    QStringView procedure = {};   // the procedure its maker runs
    int variant = 0;           // for its maker: the quarter of an R-3; the Pag-IBIG layout (remittance::PagibigFile)
    EmptyFile empty = EmptyFile::NoData;
    // Bank files: P9 under the site option ViewUCPBBankReport ("" leaves it); "@" appended to P14 for
    // a user with rights to report group "O", before the procedure runs; a wait window while it is
    // made.
    QStringView bankFlag = {};
    bool groupMarker = false;
    bool waits = false;
    // The net pay of the active half: the dialog offers no other dates.
    bool netPayOfTheHalf = false;
    // The file written is recorded with what it pays each employee (the net pay of the half, the
    // 13th month): a change or a run that moves it afterwards names the file.
    bool recordsWhatItPays = false;
};

struct ReportCatalogueRow {
    int code;
    QStringView title;
    QStringView templateFile;
    Guard guard;
    Family family;
    bool groupTree;
    ReportFile file = {}; // what the code writes (FileKind::None: a report only)

    bool writesFile() const { return file.writes != FileKind::None; }
};

// Every row, in the order of the codes.
const QList<ReportCatalogueRow> &reportCatalogue();
// The row of a code, or nullptr for a code without a row.
const ReportCatalogueRow *catalogueRow(int code);
// The period guard of a code: its row's, E and P for a code without a row.
Guard guardOf(int code);
