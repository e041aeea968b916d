#pragma once

#include "platform/reporting/reportdocument.h"
#include "reports/reportparameters.h"

#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace reporting {
class frmReportViewer;
}

// The report routines every caller uses, in this order:
//   OpenReport(path, values);                      // the template, its rows, its pages
//   ShowReportViewer(showGroupTree, caption, false);
// OpenReport makes the report it opened gCurrentReport, the report waiting for its viewer;
// ShowReportViewer gives it to a new viewer window, which owns it from then on (so several viewers
// each show, keep and export their own report).

// The report that OpenReport opened last (null after a failed open).
extern std::shared_ptr<reporting::ReportDocument> gCurrentReport;

// Opens the template at `path` (found without regard to case) with the company name and address of the
// profile and the parameter values in order (a shorter list fills the first fields, surplus values are
// ignored), on the program's open connection. A missing template or a failing query shows a message
// naming the template and returns false, leaving no report for the viewer.
bool OpenReport(const QString &path, const QStringList &values);

// A new viewer window on gCurrentReport: a window of its own (not inside the main window), opened
// maximised and in front, over the window it was asked from (a ledger, the report dialog). Every
// caller's viewer opens so. Returns the viewer, or nullptr when no report is open.
reporting::frmReportViewer *ShowReportViewer(bool showGroupTree, const QString &caption, bool directPrint);

// The main window, which owns the viewer windows (they close with it): set by the main window.
void setReportViewerOwner(QWidget *owner);

// The folder of the templates: REPORTS beside the executable.
QString ReportFolder();

// What the engine binds beside the parameters: the active half's payroll date, the work key, the user,
// the company and its name and address, the report-group rights switch.
reporting::ReportContext currentReportContext();

// The company profile and site options of the session as the report dialog hands them to the
// preparation of a report (gCompanySetup, gPayrollSetup, gCompanyCode).
ReportProfile currentReportProfile();
