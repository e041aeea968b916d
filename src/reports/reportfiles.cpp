#include "reports/reportfiles.h"

#include "core/dates.h"
#include "platform/db/calls.h"
#include "platform/reporting/reportdocument.h"
#include "remittance_files/pagibigfiles.h"

#include <stdexcept>

namespace {

db::Values theValues(const ReportParameters &p)
{
    return db::Values(p.values.begin(), p.values.end());
}

QString procedureOf(const FileMaking &making)
{
    return making.row->file.procedure.toString();
}

// The lines the disk text holds now.
bool diskLines(QStringList &lines)
{
    lines = clsDiskette(db::calls()).lines();
    return true;
}

// A Pag-IBIG file's rows, kept for its write, as the records it writes.
bool pagibigLines(FileMaking &making, db::Rowset rows, QStringList &lines)
{
    making.rows = std::move(rows);
    const auto layout = static_cast<remittance::PagibigFile>(making.row->file.variant);
    lines = remittance::pagibigFileLines(remittance::pagibigLayout(layout), making.rows);
    return true;
}

} // namespace

QStringList reportRowLines(const db::Rowset &rows)
{
    QStringList lines;
    for (int r = 0; r < rows.size(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows.columnCount(); ++c)
            cells << rows.text(r, c);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines;
}

bool sssR3File(FileMaking &making, bool, QStringList &lines)
{
    const ReportParameters &p = making.p;
    if (!clsDiskette(db::calls())
             .GenerateR3Disk(making.row->file.variant, p[11], p[12], p[13], p[14], p[15], p[16], making.company))
        return false;
    return diskLines(lines);
}

bool sssSecondLayoutFile(FileMaking &making, bool, QStringList &lines)
{
    const ReportParameters &p = making.p;
    const QDate from = core::parseDateText(p[15].trimmed()).value_or(QDate());
    if (!from.isValid())
        throw std::runtime_error("Please enter the date range.");
    const int quarter = (from.month() + 2) / 3;
    if (!clsDiskette(db::calls()).GenerateSSSDisk(quarter, p[11], p[12], p[13], p[14], p[15], p[16], making.company))
        return false;
    return diskLines(lines);
}

bool procedureLines(FileMaking &making, bool, QStringList &lines)
{
    db::calls().exec(procedureOf(making), theValues(making.p));
    return diskLines(lines);
}

bool bankFileLines(FileMaking &making, bool shownOnly, QStringList &lines)
{
    db::Values values = theValues(making.p);
    values << shownOnly;
    db::calls().exec(procedureOf(making), values);
    return diskLines(lines);
}

bool alphalistLines(FileMaking &making, bool, QStringList &lines)
{
    db::calls().exec(procedureOf(making), {making.tin, alphalistYear(making.p)});
    return diskLines(lines);
}

bool philHealthMonthLines(FileMaking &making, bool, QStringList &lines)
{
    const ReportParameters &p = making.p;
    db::Values values{p[11], p[12], p[13], p[14], p[15], p[16]};
    if (making.company.multipleCompany)
        values << making.company.companyCode;
    db::calls().exec(procedureOf(making), values);
    return diskLines(lines);
}

// The month and year of the start date, on a site of one company as of several (the month alone would
// be taken in the payroll date's year); without a date, the payroll date's month.
bool pagibigRowsOfTheValues(FileMaking &making, bool, QStringList &lines)
{
    return pagibigLines(making, db::calls().call(procedureOf(making), theValues(making.p)), lines);
}

// The first call with P8 "1", the file's rows from the second with P8 "0".
bool pagibigFundRows(FileMaking &making, bool, QStringList &lines)
{
    ReportParameters p = making.p;
    p[8] = QStringLiteral("1");
    db::calls().call(procedureOf(making), theValues(p));
    p[8] = QStringLiteral("0");
    return pagibigLines(making, db::calls().call(procedureOf(making), theValues(p)), lines);
}

// On a site of several companies the values with P29 "1", then empty; on a site of one, 30 fixed values
// with the 30th "1", then 30 empty ones. The file's rows are the second call's.
bool pagibigMemberRows(FileMaking &making, bool, QStringList &lines)
{
    const QString name = procedureOf(making);
    if (making.company.multipleCompany) {
        ReportParameters p = making.p;
        p[29] = QStringLiteral("1");
        db::calls().call(name, theValues(p));
        p[29].clear();
        return pagibigLines(making, db::calls().call(name, theValues(p)), lines);
    }
    db::Values fixed(30, QString());
    fixed[29] = QStringLiteral("1");
    db::calls().call(name, fixed);
    return pagibigLines(making, db::calls().call(name, db::Values(30, QString())), lines);
}

// The loan files: on a site of several companies with the 30 values, else with the dates alone.
bool pagibigLoanRows(FileMaking &making, bool, QStringList &lines)
{
    const ReportParameters &p = making.p;
    const db::Values values = making.company.multipleCompany ? theValues(p) : db::Values{p[15], p[16]};
    return pagibigLines(making, db::calls().call(procedureOf(making), values), lines);
}

bool listingLines(FileMaking &making, bool, QStringList &lines)
{
    lines.clear();
    if (!making.makeReport)
        return true;
    const std::shared_ptr<reporting::ReportDocument> again = making.makeReport(making.templatePath, making.reportValues);
    if (again)
        lines = reportRowLines(again->rows());
    return true;
}
