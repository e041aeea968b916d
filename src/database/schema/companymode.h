#pragma once

#include <QDate>
#include <QStringList>

namespace db {
class Db;
}

namespace database {

// A site set for several companies (the option ISMULTIPLECOMPANY "1") while it holds rows stored in
// its single-company days, under the empty company key: at the start those rows are moved, in one
// transaction. The employees without a company go to the company the site worked in (the company
// profile with the lowest code, the one a single-company site reads), the employees' rows and marks
// to their employees' companies. A half, a closed year or a remittance was every company's: it goes
// to that first company and to each other company whose lines it covers, so that each company reads
// its year as the single-company site did; the projected-tax settings go to each company with
// employees. Where a company row of the same period, year or remittance stands already under a
// company a row goes to, or where an employee is given a company that has no profile (nobody would
// run it), nothing is moved and the start is refused (DbError) naming them, with the step to take.
// Nothing happens on a site of one company, on a site without rows under the empty key, or on a
// connection that only reads. Returns what it moved, as a start says it: the rows moved by table and
// by the company each went to (none when nothing moved).
QStringList moveSingleCompanyRows(db::Db &db);

// A company profile row that has no period yet (no payroll date: a row added by hand, as the README's
// INSERT adds the second company) takes the settings its periods need from the first company that
// has a period, or from the site's defaults (firstStartProfile) when none has: what it left empty of
// the dates, the pay cycles, the working-time factors, the 13th month and the annual scope, and the
// choices of the half, the tax basis and the Pag-IBIG computation. Its name, address, employer
// numbers, folders and signatories stay its own, its period flags 0. On a site of several companies
// it also gets that company's time-keeping period. Nothing happens on a connection that only reads.
// Returns what it completed, as a start says it, one line a company.
QStringList completeNewCompanies(db::Db &db, const QDate &today);

} // namespace database
