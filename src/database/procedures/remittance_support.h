#pragma once

// What the remittance file procedures share: the employee scope and the dates that the report
// dialog's thirty values name, and this program's disk text, which every file is written into. Each
// family of files has its own source beside this header (remittance_sss.cpp, remittance_pagibig.cpp,
// remittance_philhealth.cpp, remittance_bank.cpp, remittance_alphalist.cpp); remittance_files.cpp
// registers them all.

#include "platform/db/procedurecontext.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace database::remittancefiles {

// The company key of a remittance call: the company in argument `companyIndex` (when the caller
// sends one there), else the call's; '' on a site of one company, whatever the argument holds.
QString remittanceCompany(const db::ProcedureContext &c, int companyIndex);
// The employee scope of a remittance preparation over the master `m`, its values appended to `values`:
// " AND ..." or ''.
QString remittanceScope(db::ProcedureContext &c, db::Values &values, int companyIndex);
// The date of a report argument, else the active half's payroll date.
QDate dateOrPayrollDate(db::ProcedureContext &c, int index);
// The quarter (1 to 4) in argument `index`; anything else is refused, naming the procedure.
int quarterOf(db::ProcedureContext &c, int index);
// Writes the lines as this program's disk text, in place of what it held.
void fillDiskText(db::ProcedureContext &c, const QStringList &lines);

// SSS: the quarterly contributions, the month's loan collection file and its transmittal rows.
db::Rowset sssQuarterDisk(db::ProcedureContext &c);
db::Rowset sssLoanFile(db::ProcedureContext &c);
db::Rowset sssLoanRows(db::ProcedureContext &c);

// Pag-IBIG: the month's contributions, the new format's fund and member lists, the loan collections.
db::Rowset pagibigMonthDisk(db::ProcedureContext &c);
db::Rowset pagibigFundRows(db::ProcedureContext &c);
db::Rowset pagibigMemberRows(db::ProcedureContext &c);
db::Rowset pagibigMplRows(db::ProcedureContext &c);
db::Rowset pagibigHousingRows(db::ProcedureContext &c);

// The bank files, one per kind of pay.
db::Rowset bankNetPay(db::ProcedureContext &c);
db::Rowset bankThirteenth(db::ProcedureContext &c);
db::Rowset bankSpecial(db::ProcedureContext &c);
db::Rowset bankPosted(db::ProcedureContext &c);
db::Rowset bankLongevity(db::ProcedureContext &c);
db::Rowset bankCbaRetro(db::ProcedureContext &c);

// PhilHealth: the month's file and sums, the quarter's file and sums, the rows of the printed forms.
db::Rowset phicMonthDisk(db::ProcedureContext &c);
db::Rowset phicMonthSum(db::ProcedureContext &c);
db::Rowset phicMonthDiskette(db::ProcedureContext &c);
db::Rowset phicQuarterDisk(db::ProcedureContext &c);
db::Rowset phicQuarterSum(db::ProcedureContext &c);
db::Rowset phicQuarterSumNew(db::ProcedureContext &c);
db::Rowset phicReportRows(db::ProcedureContext &c);

// BIR: the 1604-C alphalist data file of a tax year.
db::Rowset alphalistFile(db::ProcedureContext &c);
// The fields of one record of that file ("D1", "C1", "D2" or "C2"; "H" the header), in file order:
// a constant as the record writes it ("D1"), any other by its name ("TaxDue"); a control record's
// amounts are named as the detail fields they sum. Empty for a record the file has not.
QStringList alphalistRecordFields(const QString &record);

} // namespace database::remittancefiles
