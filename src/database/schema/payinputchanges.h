#pragma once

#include "platform/db/migrations.h"

namespace database {

// tbhPayInputChange: what a transaction changed of the figures the payroll run reads for an
// employee (time-keeping and data entry, standing items and their delays, allowances, the service
// record, the salary deduction, the salary hold, typed special payrolls, the clerk's annual tax
// adjustment, and the pay fields of the employee record), kept by triggers on those tables so that
// every writer records its changes without knowing. Each row is one row image of a table (the
// columns that matter to the pay, as text) counted in (+1) or out (-1): a row deleted and written
// again as it was, or updated to what it held, adds up to nothing. The commit check reads and
// empties it before each commit (payinputcheck.h).
//
// tbhPayrollStale: the employees whose pay changed after their half was processed, per company and
// period, until a run processes them again.
//
// A migration step (the triggers differ per database).
db::Migration payInputChangesMigration(int number);

// A later step: the same record kept of what the longevity and projected-tax runs write (the payroll
// run pays it), and tbhThirteenthMonthStale, the employees whose computed 13th month a change has
// reached since.
db::Migration runOutputChangesMigration(int number);

} // namespace database
