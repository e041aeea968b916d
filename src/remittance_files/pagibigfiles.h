#pragma once

#include "platform/db/rowset.h"
#include "platform/files/dbasetable.h"

#include <QDate>
#include <QList>
#include <QString>

// The five Pag-IBIG dBase IV files: one layout table each, and the writer they share.
namespace remittance {

enum class PagibigFile { MemberList, MonthlyContribution, FundAndLoan, MultiPurposeLoan, HousingLoan };

struct PagibigLayout {
    PagibigFile file;
    QString defaultName;  // without ".DBF"
    QString lastNameColumn;
    QList<files::DbaseField> fields;
    QStringList uncut;    // identifiers and amounts refused rather than cut
};

const PagibigLayout &pagibigLayout(PagibigFile file);

// Writes the rows into folder/fileName.DBF in the layout, sorted by last name without regard to case
// (ties keep the rows' order). Source columns are matched to the layout's without regard to case; a
// source column the layout lacks refuses the file naming it; a missing column or a Null is blank.
// An empty folder is the per-user output folder and an empty name the layout's default: both are
// handed back, the folder without one trailing separator. The folder must exist. `headerDate` fixes
// the header's date (today when invalid). Throws files::FileRefused or std::runtime_error.
void writePagibigFile(const PagibigLayout &layout, const db::Rowset &rows, QString &folder, QString &fileName,
                      const QDate &headerDate = QDate());

// The records of that file as text, a line of the field names first (what the viewer shows of it,
// and what its write compares with what was shown).
QStringList pagibigFileLines(const PagibigLayout &layout, const db::Rowset &rows);

// The per-user output folder, created when missing.
QString userOutputFolder();

} // namespace remittance
