#pragma once

#include "platform/db/rowset.h"
#include "platform/files/fixedline.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The lines of the SSS contribution files, from the rows of sp_Report_SSSQuarterDisk.
namespace remittance {

struct SssHeader {
    QString companyName;
    QString employerNumber; // GSIS of the company profile, dashes allowed
};

// The R-3 file: header "00", company (30), the quarter's last month, the year of the quarter, the
// employer number; a 104-character detail per employee with an SSS amount in the quarter; trailer "99"
// with the totals of the details written. Problems (a value that does not fit) go to `problems`.
QStringList r3Lines(int quarter, int year, const SssHeader &header, const db::Rowset &rows, files::FileProblems &problems);

// The second layout: header with MMyyyy of the start date and 70 blanks; 118-character details ending
// "N" and the hiring date; trailer without separators.
QStringList sssSecondLayoutLines(const QDate &start, const SssHeader &header, const db::Rowset &rows,
                                 files::FileProblems &problems);

} // namespace remittance
