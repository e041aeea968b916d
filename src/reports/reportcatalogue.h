#pragma once

#include <QList>
#include <QStringView>

// The report codes of the report options dialog: per code its title, its template in REPORTS, the
// period state it expects, the preparation family of its OK command, whether the viewer shows the
// group tree, whether it writes a remittance file (itself or through the form it hands over to), and
// the profile folder of its files.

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

struct ReportCatalogueRow {
    int code;
    QStringView title;
    QStringView templateFile;
    Guard guard;
    Family family;
    bool groupTree;
    bool diskCode;
    QStringView folderField; // the company profile field of the output folder ("" none)
};

// Every row, in the order of the codes.
const QList<ReportCatalogueRow> &reportCatalogue();
// The row of a code, or nullptr for a code without a row.
const ReportCatalogueRow *catalogueRow(int code);
// The period guard of a code: its row's, E and P for a code without a row.
Guard guardOf(int code);
