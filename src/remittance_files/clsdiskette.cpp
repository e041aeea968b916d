/*
 * Produces remittance files along two routes. The SSS generators read rows, build and check all
 * lines, and only then replace the disk text through putLines; the alphalist leaves that work to a
 * stored procedure. The Pag-IBIG functions take rows already read and write a file directly
 * through writePagibig. The text helpers at the top let a caller read the disk text back, compare
 * it with what was shown and word a refusal.
 */
#include "remittance_files/clsdiskette.h"

#include "core/dates.h"
#include "platform/db/calls.h"
#include "platform/files/fixedline.h"
#include "platform/ui/messages.h"
#include "remittance_files/pagibigfiles.h"
#include "remittance_files/sssfiles.h"

#include <QHash>
#include <QStringList>

namespace {

const QString kNoEmployee = QStringLiteral("No employee(s) were processed.");

// Text that is no date becomes an invalid QDate, which callers can test with isValid.
QDate dateOf(const QString &text)
{
    return core::parseDateText(text.trimmed()).value_or(QDate());
}

} // namespace

void clsDiskette::putLines(const QStringList &lines)
{
    // The clear and the inserts belong together: commit is reached only after the last line is in,
    // so an insert that throws does not commit an emptied or half-filled text.
    db::Transaction tx(m_calls);
    m_calls.exec(QStringLiteral("disk.clear"));
    for (const QString &line : lines)
        m_calls.exec(QStringLiteral("sp_InsertDiskText"), {line});
    tx.commit();
}

QStringList clsDiskette::lines()
{
    const db::Rowset rows = m_calls.call(QStringLiteral("disk.lines"));
    QStringList out;
    for (int r = 0; r < rows.size(); ++r)
        out << rows.text(r, 0);
    return out;
}

// Only a db::Refusal is turned into text; any other exception goes on to the caller and must not
// be taken for an empty answer.
QString clsDiskette::guardsRefusal()
{
    try {
        db::calls().exec(QStringLiteral("sp_RequireGuardsAsStarted"));
    } catch (const db::Refusal &refusal) {
        return refusal.text();
    }
    return QString();
}

// Compares the two versions as counted lines, not by position. Shown A, A, B against now A, B, C
// lists A under "As shown" and C under "As it stands now". If only the order changed, both lists
// are empty and the opening sentence stands alone.
QString clsDiskette::changedFileRefusal(const QStringList &shown, const QStringList &now, const QString &command)
{
    const auto missingFrom = [](const QStringList &lines, const QStringList &other) {
        QHash<QString, int> left;
        for (const QString &line : other)
            ++left[line];
        QStringList missing;
        for (const QString &line : lines) {
            // Each match uses up one occurrence, so a repeated line that now occurs fewer times is
            // still reported. value gives 0 for a line the hash does not hold.
            if (left.value(line) > 0)
                --left[line];
            else
                missing << line;
        }
        return missing;
    };
    QString text = QStringLiteral("The file was not written: what it holds changed after it was shown. Press %1 to see "
                                  "it as it stands now.")
                       .arg(command);
    const auto list = [&text](const QString &title, const QStringList &lines) {
        constexpr int kListed = 5;
        // Leaves out the title too, so no heading appears without lines under it.
        if (lines.isEmpty())
            return;
        text += QStringLiteral("\n\n") + title;
        for (qsizetype i = 0; i < std::min<qsizetype>(lines.size(), kListed); ++i)
            text += QStringLiteral("\n") + lines.at(i).trimmed();
        // Seven differing lines show five and then "(and 2 more)".
        if (lines.size() > kListed)
            text += QStringLiteral("\n(and %1 more)").arg(lines.size() - kListed);
    };
    list(QStringLiteral("As shown:"), missingFrom(shown, now));
    list(QStringLiteral("As it stands now:"), missingFrom(now, shown));
    return text;
}

db::Values clsDiskette::scopeArguments(const QString &employee, const QString &status, const QString &department,
                                       const QString &group, const QString &dateFrom, const QString &dateTo)
{
    // Every position is filled with an empty string first, so callers set only the ones they need.
    // Indexes are zero-based, so args[10] is P11.
    db::Values args(30, QString());
    args[10] = employee;
    args[11] = status;
    args[12] = department;
    args[13] = group;
    args[14] = dateFrom;
    args[15] = dateTo;
    return args;
}

db::Rowset clsDiskette::quarterRows(int quarter, const QString &employee, const QString &status, const QString &department,
                                    const QString &group, const QString &dateFrom, const QString &dateTo,
                                    const QString &company)
{
    db::Values args = scopeArguments(employee, status, department, group, dateFrom, dateTo);
    // The quarter goes out as the fourth argument and the company as the thirtieth; an empty
    // company is what a single-company site sends.
    args[3] = QString::number(quarter);
    args[29] = company;
    return m_calls.call(QStringLiteral("sp_Report_SSSQuarterDisk"), args);
}

bool clsDiskette::GenerateR3Disk(int quarter, const QString &employee, const QString &status, const QString &department,
                                 const QString &group, const QString &dateFrom, const QString &dateTo,
                                 const DisketteCompany &company)
{
    // On a multi-company site the file holds the selected company's employees only: it goes out under
    // that company's name and SSS number.
    const db::Rowset rows = quarterRows(quarter, employee, status, department, group, dateFrom, dateTo,
                                        company.multipleCompany ? company.companyCode : QString());
    // Returns before putLines, so the disk text of an earlier file stays as it was.
    if (rows.isEmpty()) {
        ui::ShowMessage(kNoEmployee, ui::vbOKOnly, QString());
        return false;
    }
    // The year of the quarter reported: the start date's, else the payroll date's.
    QDate year = dateOf(dateFrom);
    // The payroll date is used only when the start date is empty or does not parse.
    if (!year.isValid())
        year = dateOf(company.payrollDate);
    files::FileProblems problems;
    const QStringList lines =
        remittance::r3Lines(quarter, year.year(), {company.companyName, company.gsis}, rows, problems);
    // Throws if r3Lines recorded a problem. It has to stay ahead of putLines, or a refused file
    // would already have replaced the disk text.
    problems.throwIfAny();
    putLines(lines);
    return true;
}

bool clsDiskette::GenerateSSSDisk(int quarter, const QString &employee, const QString &status, const QString &department,
                                  const QString &group, const QString &dateFrom, const QString &dateTo,
                                  const DisketteCompany &company)
{
    // The quarter only selects the rows here; the layout itself is given the start date instead of
    // a quarter and year.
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
    // The procedure fills the disk text itself, so no rows come back and putLines is not called.
    m_calls.exec(QStringLiteral("sp_Report_1604_CF_Diskette"), {tin, year});
}

// The cast is unchecked, so the number has to come from a PagibigFile value, as it does in the
// five callers below. Folder and file name are passed on by reference, so the caller's strings may
// be changed by the write.
void clsDiskette::writePagibig(int file, const db::Rowset &rows, QString &folder, QString &fileName)
{
    remittance::writePagibigFile(remittance::pagibigLayout(static_cast<remittance::PagibigFile>(file)), rows, folder, fileName,
                                 m_headerDate);
}

// This and the four functions after it differ only in the layout they pick; anything common to the
// Pag-IBIG files belongs in writePagibig.
void clsDiskette::NewPagibigFormat(const db::Rowset &rows, QString &folder, QString &fileName)
{
    writePagibig(static_cast<int>(remittance::PagibigFile::MemberList), rows, folder, fileName);
}

void clsDiskette::GeneratePagibigDisk_New2008(const db::Rowset &rows, QString &folder, QString &fileName)
{
    writePagibig(static_cast<int>(remittance::PagibigFile::MonthlyContribution), rows, folder, fileName);
}

void clsDiskette::GeneratePagibigDiskFundPML(const db::Rowset &rows, QString &folder, QString &fileName)
{
    writePagibig(static_cast<int>(remittance::PagibigFile::FundAndLoan), rows, folder, fileName);
}

void clsDiskette::GeneratePagibigLoanDisk2008(const db::Rowset &rows, QString &folder, QString &fileName)
{
    writePagibig(static_cast<int>(remittance::PagibigFile::MultiPurposeLoan), rows, folder, fileName);
}

void clsDiskette::GeneratePagibigHousingLoanDisk2008(const db::Rowset &rows, QString &folder, QString &fileName)
{
    writePagibig(static_cast<int>(remittance::PagibigFile::HousingLoan), rows, folder, fileName);
}
