#pragma once

#include "platform/db/calls.h"
#include "platform/reporting/reporttemplate.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace reporting {

// What the engine knows of the session: the values it binds beside the parameters, and the document
// fields. No server, user password or connection text: the engine runs on the program's connection.
struct ReportContext {
    QDate currentPayrollDate; // the active half's payroll date: P15/P16 "" mean this date
    QString workKey;
    QString userCode;
    QString companyCode;
    bool filterByUserSettings = false; // FilterReportByUserSettings is "1"
    QString companyName;
    QString companyAddress;
    QDate printDate;
};

// The statement that reads a template's rows: the select as a sub-query, the scope predicates and the
// order, with every value bound in `values` ("?" in order).
struct PreparedQuery {
    QString sql;
    db::Values values;
    QList<db::Column> columns;
};

// A caller's values of a template. P1..P30 are what a template's procedure receives and its select binds
// (:P1..:P30); the scope filters read P10 (section), P11 (employee), P12 (status), P13 (department), P14
// (group), P17 (payroll file), P28 (remittance mode) and P30 (company), and nothing else may be put in them
// for a template with that scope. The values after P30 are printed only; a template names them in its
// parameters like the others.
inline constexpr int kReportArguments = 30;
// The employer's PhilHealth number as the forms print it.
inline constexpr int kEmployerPhilHealthValue = 31;
// How many values the report dialog and the PhilHealth forms hand a template.
inline constexpr int kReportValues = 31;

// The value of parameter n (1-based) of a caller's list: "" beyond the list.
QString parameterValue(const QStringList &values, int n);

PreparedQuery prepareQuery(const ReportTemplate &t, const QStringList &values, const ReportContext &context);

// Runs the template's procedure (when it has one, committed before the select) and its select.
// Amounts come back as core::Decimal rounded to their column's scale. Throws ReportError naming the
// template when the database refuses.
db::Rowset readRows(db::Calls &calls, const ReportTemplate &t, const QStringList &values, const ReportContext &context);

} // namespace reporting
