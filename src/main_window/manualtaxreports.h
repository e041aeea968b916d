#pragma once

#include <QString>
#include <QStringList>

// The four manual annual tax forms of site variant 8 ("W2 Form" and the alphalist schedules 7.1,
// 7.3 and 7.5): a report template opened with three parameters and shown in a viewer window.
//
//   keyTaxReportsManualW2        "W2 Form"                 "W2Form_Manual.rpt"     ""
//   keyTaxReportsManualResigned  "Alphalist Schedule 7.1"  "AlphaList_Report.rpt"  "7.1"
//   keyTaxReportsManualRegular   "Alphalist Schedule 7.3"  "AlphaList_Report.rpt"  "7.3"
//   keyTaxReportsManualMinWage   "Alphalist Schedule 7.5"  "AlphaList_Report.rpt"  "7.5"

// What the viewer is given: its caption, the template's path and the parameter values in order.
struct ManualTaxReport {
    QString title;
    QString templatePath;
    QStringList parameters;
};

// The report of a manual tax form: the template in REPORTS beside the program, and the parameters
//   1 the employer's identifier, nine digits: the digits of the site option MANUALTAXTIN, or, when
//     it is empty, of the company profile's TIN (the first nine);
//   2 the year, four digits: the site option MANUALTAXYEAR, or, when it is not a year, the year of
//     the company profile's annual year (the current year when that is no date either);
//   3 the schedule, as given ("" for the W2 form).
// Reads the options through db::calls() and the profile as gCompanySetup holds it.
ManualTaxReport prepareManualTaxReport(const QString &title, const QString &templateFile, const QString &schedule);

// The command: prepares the report and shows it in a viewer window (a missing template is a message
// naming it).
void RunManualTaxReport(const QString &title, const QString &templateFile, const QString &schedule);
