#include "remittance_files/clsdiskette.h"

#include "core/dates.h"
#include "platform/db/calls.h"
#include "platform/files/fixedline.h"
#include "platform/ui/messages.h"
#include "remittance_files/pagibigfiles.h"
#include "remittance_files/sssfiles.h"

#include <QStringList>

namespace {

const QString kNoEmployee = QStringLiteral("No employee(s) were processed.");

QDate dateOf(const QString &text)
{
    return core::parseDateText(text.trimmed()).value_or(QDate());
}

} // namespace

void clsDiskette::putLines(const QStringList &lines)
{
    db::Transaction tx(m_calls);
    m_calls.exec(QStringLiteral("disk.clear"));
    for (const QString &line : lines)
        m_calls.exec(QStringLiteral("sp_InsertDiskText"), {line});
    tx.commit();
}

db::Rowset clsDiskette::quarterRows(int quarter, const QString &employee, const QString &status, const QString &department,
                                    const QString &group, const QString &dateFrom, const QString &dateTo,
                                    const QString &company)
{
    db::Values args(30, QString());
    args[3] = QString::number(quarter);
    args[10] = employee;
    args[11] = status;
    args[12] = department;
    args[13] = group;
    args[14] = dateFrom;
    args[15] = dateTo;
    args[29] = company;
    return m_calls.call(QStringLiteral("sp_Report_SSSQuarterDisk"), args);
}

bool clsDiskette::GenerateR3Disk(int quarter, const QString &employee, const QString &status, const QString &department,
                                 const QString &group, const QString &dateFrom, const QString &dateTo,
                                 const DisketteCompany &company)
{
    const db::Rowset rows = quarterRows(quarter, employee, status, department, group, dateFrom, dateTo, QString());
    if (rows.isEmpty()) {
        ui::ShowMessage(kNoEmployee, ui::vbOKOnly, QString());
        return false;
    }
    // The year of the quarter reported: the start date's, else the payroll date's.
    QDate year = dateOf(dateFrom);
    if (!year.isValid())
        year = dateOf(company.payrollDate);
    files::FileProblems problems;
    const QStringList lines =
        remittance::r3Lines(quarter, year.year(), {company.companyName, company.gsis}, rows, problems);
    problems.throwIfAny();
    putLines(lines);
    return true;
}

bool clsDiskette::GenerateSSSDisk(int quarter, const QString &employee, const QString &status, const QString &department,
                                  const QString &group, const QString &dateFrom, const QString &dateTo,
                                  const DisketteCompany &company)
{
    const db::Rowset rows = quarterRows(quarter, employee, status, department, group, dateFrom, dateTo,
                                        company.multipleCompany ? company.companyCode : QString());
    if (rows.isEmpty()) {
        ui::ShowMessage(kNoEmployee, ui::vbOKOnly, QString());
        return false;
    }
    files::FileProblems problems;
    const QStringList lines =
        remittance::sssSecondLayoutLines(dateOf(dateFrom), {company.companyName, company.gsis}, rows, problems);
    problems.throwIfAny();
    putLines(lines);
    return true;
}

void clsDiskette::GenerateAlphalistDisk(const QString &tin, const QString &year)
{
    m_calls.exec(QStringLiteral("sp_Report_1604_CF_Diskette"), {tin, year});
}

void clsDiskette::NewPagibigFormat(const db::Rowset &rows, QString &folder, QString &fileName)
{
    remittance::writePagibigFile(remittance::pagibigLayout(remittance::PagibigFile::MemberList), rows, folder, fileName,
                                 m_headerDate);
}

void clsDiskette::GeneratePagibigDisk_New2008(const db::Rowset &rows, QString &folder, QString &fileName)
{
    remittance::writePagibigFile(remittance::pagibigLayout(remittance::PagibigFile::MonthlyContribution), rows, folder,
                                 fileName, m_headerDate);
}

void clsDiskette::GeneratePagibigDiskFundPML(const db::Rowset &rows, QString &folder, QString &fileName)
{
    remittance::writePagibigFile(remittance::pagibigLayout(remittance::PagibigFile::FundAndLoan), rows, folder, fileName,
                                 m_headerDate);
}

void clsDiskette::GeneratePagibigLoanDisk2008(const db::Rowset &rows, QString &folder, QString &fileName)
{
    remittance::writePagibigFile(remittance::pagibigLayout(remittance::PagibigFile::MultiPurposeLoan), rows, folder,
                                 fileName, m_headerDate);
}

void clsDiskette::GeneratePagibigHousingLoanDisk2008(const db::Rowset &rows, QString &folder, QString &fileName)
{
    remittance::writePagibigFile(remittance::pagibigLayout(remittance::PagibigFile::HousingLoan), rows, folder, fileName,
                                 m_headerDate);
}
