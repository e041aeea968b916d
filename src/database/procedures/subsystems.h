#pragma once

#include "platform/db/registry.h"

namespace database {

// One registration function per owning subsystem (procedures/<subsystem>.cpp).
void registerSessionProcedures(db::Registry &registry);      // company profile, period, table rows
void registerSessionListProcedures(db::Registry &registry);  // options, rights, employee lists, amortization
void registerMainWindowProcedures(db::Registry &registry);   // password locks and menu password, users, rights writes
void registerPeriodProcedures(db::Registry &registry);       // accumulation, payroll date, year end, 13th month, longevity
void registerPayrollCodesProcedures(db::Registry &registry); // build file, tax table, government-table loads

void registerEmployeeReadProcedures(db::Registry &registry);  // employee record, detail lists, selection, merge list
void registerEmployeeWriteProcedures(db::Registry &registry); // employee file saves, state, delete, merge, details
void registerReportProcedures(db::Registry &registry);       // report data preparation
void registerEmployeeRecordProcedures(db::Registry &registry); // service-record delete, allowance grants, longevity steps
void registerDataEntryProcedures(db::Registry &registry);      // entered amounts, switches, save check, payslip-file locks
void registerStandingItemProcedures(db::Registry &registry);  // store entry and delay saves and deletes
void registerBatchEntryProcedures(db::Registry &registry);    // the tabular sheet's list, the batch entry's scope, lock state

void registerEmployeeStoreProcedures(db::Registry &registry); // standing items a date collects, negative net pays
void registerPayrollRunProcedures(db::Registry &registry);    // the half-month run and the absorption of negative net pays
void registerPayrollRetroProcedures(db::Registry &registry);  // the retro run
void registerProjectedTaxProcedures(db::Registry &registry);  // the projected-tax settings and run
void registerIndividualRunProcedures(db::Registry &registry); // the individual run and the recompute of SSS and tax
void registerTimekeepingProcedures(db::Registry &registry);   // absence, overtime, night-differential buffers, import
void registerTimekeepingSheetProcedures(db::Registry &registry); // the sheets' loads and work-pay rows, workload
void registerSheetRowProcedures(db::Registry &registry);        // the claim of a sheet's row at its loaded version

void registerReceivablesProcedures(db::Registry &registry); // receivables, remittance receipts, special payrolls, projects
void registerAdjustmentProcedures(db::Registry &registry);  // payslip lines, adjustments, manual lines, annual tax
void registerRemittanceFileProcedures(db::Registry &registry); // disk text, SSS quarter rows, Pag-IBIG file rows
void registerBankFileProcedures(db::Registry &registry);       // the net-pay bank files written

} // namespace database
