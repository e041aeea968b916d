#pragma once

namespace db {
class Db;
}

namespace database {

// A site set for several companies (the option ISMULTIPLECOMPANY "1") while it holds rows stored in
// its single-company days, under the empty company key: at the start those rows are moved to the
// company the site worked in (the company profile with the lowest code, the one a single-company
// site reads), the employees' rows to their employees' companies, in one transaction. Where a
// company row of the same period, year or remittance stands already, nothing is moved and the start
// is refused (DbError) with the step to take. Nothing happens on a site of one company, on a site
// without rows under the empty key, or on a connection that only reads.
void moveSingleCompanyRows(db::Db &db);

} // namespace database
