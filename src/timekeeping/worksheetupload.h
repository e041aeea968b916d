#pragma once

#include <functional>

#include "core/timekeepingformulas.h"
#include "platform/db/calls.h"
#include "platform/files/worksheetreader.h"

#include <QDate>
#include <QList>
#include <QString>

class clsCompanySetup;

namespace timekeeping {

// A row of the worksheet that cannot be sent: its record number as the preview numbers it (the
// first record below the headings is 1), the sheet column (from 1) and why.
struct RefusedRow {
    int sheetRow = 0;
    int column = 0;
    QString reason;
};

// One buffer call of the upload.
struct BufferCall {
    QString procedure;
    db::Values args;
};

// What an upload of a sheet would send, checked whole before anything is sent.
struct UploadPlan {
    QString refusal;             // the sheet as a whole is refused (too few columns)
    QList<RefusedRow> refused;   // rows that are wrong
    QList<BufferCall> calls;     // the rows to send, the first record included, in sheet order
    bool ok() const { return refusal.isEmpty() && refused.isEmpty(); }
    // The list of refused rows for the user, one line per row.
    QString report() const;
};

// The worksheet import of absences ("1"), overtime ("2") and night differential ("3"): the columns
// each kind reads, the checks of every row, and the upload of all rows or none.
class WorksheetUpload {
public:
    // The columns a sheet of the kind must have: 20, 16, 8; 0 for another kind.
    static int columnsNeeded(const QString &formType);
    // " ( Absences )", " ( Overtime )", " ( Night Differential )"; "" for another kind.
    static QString headerSuffix(const QString &formType);

    // Checks every row and builds the calls. Reads the employees (and for absences their rates and
    // allowances) through `calls`, prices an absence row's day's and hour's rates at `pricingDay` (the
    // company profile's as the window loaded it), and sends that day with every row; sends nothing.
    static UploadPlan prepare(const QString &formType, const files::Worksheet &sheet, const QDate &applicable,
                              const QDate &input, db::Calls &calls, const core::PricingDay &pricingDay);

    // Sends a checked plan under the period guard: the kind's earlier import rows of the two dates
    // and of the plan's employees are cleared and every row stored, in one transaction. Returns the
    // number of rows sent, or -1 when the guard refused (its message shown). A failure rolls
    // everything back and is thrown on. `progress`, when given, hears the number of rows sent so far
    // after each row. `confirm`, when given, is the upload's question, asked after the guard's
    // refusal or processed warning; false sends nothing and returns -1.
    static int upload(const UploadPlan &plan, const QString &formType, const QDate &applicable, const QDate &input,
                      clsCompanySetup &profile, const std::function<void(int sent)> &progress = {},
                      const std::function<bool()> &confirm = {});
};

} // namespace timekeeping
