#pragma once

#include "platform/db/calls.h"
#include "platform/db/rowset.h"

#include <QDate>
#include <QString>

namespace db {
class Calls;
}

// The company values the writers put into their files.
struct DisketteCompany {
    QString companyName;
    QString gsis;        // the employer's SSS number
    QString payrollDate; // the active half's payroll date, "MM/dd/yyyy"
    QString companyCode; // sent as argument 30 on a multi-company site
    bool multipleCompany = false;
};

// The remittance-file writer: the SSS and BIR files into this program's disk text (cleared and filled
// in one transaction, after every line has been checked), the Pag-IBIG files as dBase IV tables.
// A file whose values do not fit is refused with files::FileRefused before anything changes.
class clsDiskette {
public:
    explicit clsDiskette(db::Calls &calls) : m_calls(calls) {}

    // Member list with TIN and birth date (code 57): the default name "PAGIBIG".
    void NewPagibigFormat(const db::Rowset &rows, QString &folder, QString &fileName);
    // The R-3 file of the quarter; false (after "No employee(s) were processed.") when no employee came.
    bool GenerateR3Disk(int quarter, const QString &employee, const QString &status, const QString &department,
                        const QString &group, const QString &dateFrom, const QString &dateTo,
                        const DisketteCompany &company);
    void GeneratePagibigDisk_New2008(const db::Rowset &rows, QString &folder, QString &fileName);
    void GeneratePagibigDiskFundPML(const db::Rowset &rows, QString &folder, QString &fileName);
    // The second SSS layout; false when no employee came (the message has been shown).
    bool GenerateSSSDisk(int quarter, const QString &employee, const QString &status, const QString &department,
                         const QString &group, const QString &dateFrom, const QString &dateTo,
                         const DisketteCompany &company);
    // The BIR alphalist of the year: the database writes every line of the file into the disk text.
    void GenerateAlphalistDisk(const QString &tin, const QString &year);
    void GeneratePagibigLoanDisk2008(const db::Rowset &rows, QString &folder, QString &fileName);
    void GeneratePagibigHousingLoanDisk2008(const db::Rowset &rows, QString &folder, QString &fileName);

    // The header date of the dBase files (tests fix it; today by default).
    void setHeaderDate(const QDate &date) { m_headerDate = date; }

    // Replaces this program's disk text with the lines, in one transaction.
    void putLines(const QStringList &lines);
    // This program's disk text, in order.
    QStringList lines();
    // The refusal of a file made again at its write whose lines are no longer those shown: the
    // `command` that shows it as it stands now, then the lines shown that it no longer holds and the
    // lines it holds instead (a few of each).
    static QString changedFileRefusal(const QStringList &shown, const QStringList &now, const QString &command);
    // In the transaction that writes a file: the refusal of the write when the guards of the data it
    // is made from are no longer as the program's start left them; empty when they are.
    static QString guardsRefusal();

    // The 30 values of a remittance read with the scope in P11..P16, the rest empty.
    static db::Values scopeArguments(const QString &employee, const QString &status, const QString &department,
                                     const QString &group, const QString &dateFrom, const QString &dateTo);

private:
    void writePagibig(int file, const db::Rowset &rows, QString &folder, QString &fileName);
    db::Rowset quarterRows(int quarter, const QString &employee, const QString &status, const QString &department,
                           const QString &group, const QString &dateFrom, const QString &dateTo, const QString &company);

    db::Calls &m_calls;
    QDate m_headerDate;
};
