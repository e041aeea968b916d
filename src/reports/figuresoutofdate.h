#pragma once

#include "platform/db/calls.h"
#include "platform/db/rowset.h"
#include "platform/reporting/reportdocument.h"

#include <QString>

// A report never prints a figure computed apart from the run (the 13th month and its projection, the
// longevity pay, the CBA retro pay, the projected tax) that the program holds out of date: it is not
// made, and the refusal names the employees and the command that computes their figure again, as
// the files that pay those figures do.
//
// A report prints an out-of-date row of a figure (sp_GetFiguresOutOfDate) when one of its rows is
// that employee's and agrees with the figure's row on what both tell (pay code, date, half; the
// amount where the query reads pay codes of several roles and the row has no code), and either its
// query reads the table the figure is kept in (picking codes by role, the figure's among them), or
// its row carries the figure's own pay code at or after its date (the payslips, made from the
// figure's rows into the reports' work table and dated at the range's end).

// The refusal ("" none) of `report` against the rows of sp_GetFiguresOutOfDate.
QString figuresOutOfDateRefusal(const reporting::ReportDocument &report, const db::Rowset &outOfDate);

// The same, reading the figures out of date of the company (its key) on `calls`.
QString figuresOutOfDateRefusal(db::Calls &calls, const reporting::ReportDocument &report, const QString &companyKey);
