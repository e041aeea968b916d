#pragma once

#include "platform/db/rowset.h"
#include "remittance_files/clsdiskette.h"
#include "reports/reportcatalogue.h"
#include "reports/reportparameters.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace reporting {
class ReportDocument;
}

// What the maker of a code's file (its catalogue row's) is given, and what it leaves for the write.
struct FileMaking {
    const ReportCatalogueRow *row = nullptr;
    ReportParameters p;      // the report values the file is made with
    DisketteCompany company; // what the SSS writers put into their files; the site kind
    QString tin;             // the company TIN (the alphalist)
    // A listing's report made again, not shown: its template, the values it was shown with (the rights
    // marker of P14 among them) and how it is opened.
    QString templatePath;
    QStringList reportValues;
    std::function<std::shared_ptr<reporting::ReportDocument>(const QString &path, const QStringList &values)> makeReport;
    db::Rowset rows;         // a dBase file's rows, read by its maker, written by its write
};

// The makers of the catalogue's rows (FileMaker). Each leaves the lines in `lines`; the disk-text
// makers leave them in the disk text too, where the viewer's template reads them.

// The R-3 of the row's quarter, and the second SSS layout of the quarter of P15: false when no
// employee came (the writer has said so).
bool sssR3File(FileMaking &making, bool shownOnly, QStringList &lines);
bool sssSecondLayoutFile(FileMaking &making, bool shownOnly, QStringList &lines);
// A procedure's disk text from the 30 values (the SSS loans).
bool procedureLines(FileMaking &making, bool shownOnly, QStringList &lines);
// A bank file's procedure from the 30 values, told whether the file is only shown.
bool bankFileLines(FileMaking &making, bool shownOnly, QStringList &lines);
// The alphalist of the year of P16 for the company TIN.
bool alphalistLines(FileMaking &making, bool shownOnly, QStringList &lines);
// The PhilHealth month from the scope P11..P16 (and the company on a site of several).
bool philHealthMonthLines(FileMaking &making, bool shownOnly, QStringList &lines);
// The Pag-IBIG dBase files: their rows (kept in `making.rows`) as the records they write.
bool pagibigRowsOfTheValues(FileMaking &making, bool shownOnly, QStringList &lines);
bool pagibigFundRows(FileMaking &making, bool shownOnly, QStringList &lines);
bool pagibigMemberRows(FileMaking &making, bool shownOnly, QStringList &lines);
bool pagibigLoanRows(FileMaking &making, bool shownOnly, QStringList &lines);
// A listing's workbook: the report's rows, a line a row, its cells joined by tabs.
bool listingLines(FileMaking &making, bool shownOnly, QStringList &lines);

// A report's rows as text, a line a row: what a listing's workbook holds.
QStringList reportRowLines(const db::Rowset &rows);
