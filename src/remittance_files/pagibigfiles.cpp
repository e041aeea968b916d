/*
 * Lays database rows out as Pag-IBIG records, either in a .DBF file or as lines of text.
 * pagibigLayout picks the description of a file kind, and pagibigTable matches the columns to its
 * fields by name, sorts the rows and fills a table. writePagibigFile settles the folder and name
 * and writes that table, while pagibigFileLines returns its lines, so both outputs share one order
 * and the same refusals.
 */
#include "remittance_files/pagibigfiles.h"

#include "platform/db/connectionsettings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <numeric>

namespace remittance {

using files::DbaseField;
using Kind = files::DbaseField::Kind;

namespace {

DbaseField text(const char *name, int width)
{
    return DbaseField{QString::fromLatin1(name), Kind::Text, width, 0};
}

// In dBase the width includes the decimal point and the two decimals, so a width of 13 leaves ten
// places before the point.
DbaseField number(const char *name, int width)
{
    return DbaseField{QString::fromLatin1(name), Kind::Number, width, 2};
}

// dBase keeps a date as eight characters, YYYYMMDD, so the width is fixed.
DbaseField date(const char *name)
{
    return DbaseField{QString::fromLatin1(name), Kind::Date, 8, 0};
}

// The entries must follow the order of the PagibigFile values, because pagibigLayout picks them by
// position. Each gives the kind, the default file name, the last name column, the fields in file
// order and the names passed to setUncut.
QList<PagibigLayout> makeLayouts()
{
    // Also used by the monthly contribution layout; each layout that uses the list has all four
    // fields.
    const QStringList loanUncut{QStringLiteral("HDMFID"), QStringLiteral("PERCOV"), QStringLiteral("BDAY"), QStringLiteral("TIN")};
    return {
        {PagibigFile::MemberList, QStringLiteral("PAGIBIG"), QStringLiteral("LName"),
         {text("LName", 17), text("FName", 17), text("Midname", 17), text("TIN", 20), date("Birthdate"), text("BIR_ER_No", 20)},
         {QStringLiteral("TIN"), QStringLiteral("BIR_ER_No")}},
        {PagibigFile::MonthlyContribution, QStringLiteral("PAGIBIGFUND"), QStringLiteral("LNAME"),
         {text("HDMFID", 12), text("LNAME", 17), text("FNAME", 17), text("MID", 17), text("PERCOV", 6), number("EE", 13),
          number("ER", 13), text("BDAY", 8), text("TIN", 20)},
         loanUncut},
        {PagibigFile::FundAndLoan, QStringLiteral("PAGIBIGFUND"), QStringLiteral("LNAME"),
         {text("EYEEID", 10), text("LNAME", 17), text("FNAME", 17), text("MID", 17), number("EE", 8), number("ER", 8),
          number("AMORT", 10)},
         {QStringLiteral("EYEEID")}},
        {PagibigFile::MultiPurposeLoan, QStringLiteral("PAGIBIGLOAN"), QStringLiteral("LNAME"),
         {text("HDMFID", 12), text("LNAME", 17), text("FNAME", 17), text("MID", 17), text("PERCOV", 6),
          number("AMORTIZATION", 13), text("BDAY", 8), text("TIN", 20)},
         loanUncut},
        {PagibigFile::HousingLoan, QStringLiteral("PAGIBIGLOAN"), QStringLiteral("LNAME"),
         {text("HDMFID", 12), text("LNAME", 17), text("FNAME", 17), text("MID", 17), text("PERCOV", 6),
          number("HLAMORTIZATION", 13), text("BDAY", 8), text("TIN", 20)},
         loanUncut},
    };
}

QString chopSeparator(QString folder)
{
    folder = folder.trimmed();
    if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

const PagibigLayout &pagibigLayout(PagibigFile file)
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<PagibigLayout> layouts = makeLayouts();
    return layouts.at(static_cast<int>(file));
}

QString userOutputFolder()
{
    const QString own = QDir(db::sessionFilesFolder()).filePath(QStringLiteral("Output"));
    // mkpath also succeeds when the folder is already there, so this can run on each call.
    if (!QDir().mkpath(own))
        throw std::runtime_error(QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(own)).toStdString());
    return own;
}

namespace {

// The rows in the layout's table, sorted by last name without regard to case (ties keep the rows'
// order); a source column the layout lacks refuses the file naming it.
files::DbaseTable pagibigTable(const PagibigLayout &layout, const db::Rowset &rows)
{
    // Source columns to layout fields.
    QList<int> sourceOf(layout.fields.size(), -1);
    files::FileProblems problems;
    for (int c = 0; c < rows.columnCount(); ++c) {
        const QString name = rows.columns().at(c).label;
        int found = -1;
        for (qsizetype f = 0; f < layout.fields.size(); ++f) {
            // Case is ignored, so a column LName fits the field LNAME. If two columns fit one
            // field, the later one is used.
            if (layout.fields.at(f).name.compare(name, Qt::CaseInsensitive) == 0)
                found = static_cast<int>(f);
        }
        if (found < 0)
            problems.add(QString(), QStringLiteral("Column %1").arg(name), QStringLiteral("is not a column of the file"));
        else
            sourceOf[found] = c;
    }
    // Stands after the loop, so that one refusal can name each unknown column.
    problems.throwIfAny();

    const int lastName = rows.columnIndex(layout.lastNameColumn);
    // Row numbers are sorted and the rows stay where they are; an order of 2, 0, 1 writes row 2
    // first. Without a last name column the order stays 0, 1, 2.
    QList<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    if (lastName >= 0) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return rows.text(a, lastName).trimmed().compare(rows.text(b, lastName).trimmed(), Qt::CaseInsensitive) < 0;
        });
    }
    files::DbaseTable table(layout.fields);
    table.setUncut(layout.uncut);
    const int firstName = rows.columnIndex(QStringLiteral("FNAME"));
    for (const int r : std::as_const(order)) {
        QList<QVariant> values;
        for (qsizetype f = 0; f < layout.fields.size(); ++f) {
            const int c = sourceOf.at(f);
            // Keeps one value per field in layout order; a field without a source column gets a
            // null value.
            values << (c < 0 ? QVariant() : rows.value(r, c));
        }
        // Labels the row for addRow as last name, comma, first name; a missing column adds
        // nothing.
        const QString who = (lastName >= 0 ? rows.text(r, lastName).trimmed() : QString())
                            + (firstName >= 0 ? QStringLiteral(", ") + rows.text(r, firstName).trimmed() : QString());
        table.addRow(who, values);
    }
    return table;
}

} // namespace

// folder and fileName are changed in place and return what was used, the name without its
// extension.
void writePagibigFile(const PagibigLayout &layout, const db::Rowset &rows, QString &folder, QString &fileName,
                      const QDate &headerDate)
{
    folder = chopSeparator(folder);
    // A blank folder means the user's Output folder, created when needed; a given folder must
    // already exist, as checked below.
    folder = folder.isEmpty() ? userOutputFolder() : db::sessionPath(folder);
    if (fileName.trimmed().isEmpty())
        fileName = layout.defaultName;
    const QFileInfo dir(folder);
    if (!dir.exists() || !dir.isDir())
        throw std::runtime_error(QStringLiteral("The folder %1 does not exist or is not a folder.").arg(folder).toStdString());
    // Unknown columns throw here, before anything is written.
    files::DbaseTable table = pagibigTable(layout, rows);
    table.setHeaderDate(headerDate);
    // The extension is added here, so fileName must come without it. A blank name gives
    // PAGIBIGLOAN.DBF for both loan kinds.
    table.write(QDir(dir.absoluteFilePath()).filePath(fileName + QStringLiteral(".DBF")));
}

// Needs no folder or header date, but throws for unknown columns just as writing the file does.
QStringList pagibigFileLines(const PagibigLayout &layout, const db::Rowset &rows)
{
    return pagibigTable(layout, rows).recordLines();
}

} // namespace remittance
