/*
 * Turns the quarter's contribution rows into the text lines of two SSS layouts. Both take the same
 * path: a header, then for each row its amounts, a detail line and an addition to the running
 * totals, and last the trailer made from those totals. The layouts share the first 103 positions
 * of a detail and differ in the header, the end of the detail and the trailer's widths. Values
 * that do not fit are collected in the caller's problem list, so it has to be looked at before the
 * lines are used.
 */
#include "remittance_files/sssfiles.h"

#include "core/decimal.h"

#include <array>

namespace remittance {

using core::Decimal;
using files::FixedLine;

namespace {

// Index 0 to 2 is the first to third month of the quarter. The same type holds one employee's
// amounts and the running totals.
struct Quarter {
    std::array<Decimal, 3> sss, med, ecc;
};

// Labels a detail line, so that a problem in it can be traced to the employee.
QString whoOf(const db::Rowset &rows, int r)
{
    return rows.text(r, QStringLiteral("Lastname")).trimmed() + QStringLiteral(", ")
           + rows.text(r, QStringLiteral("Firstname")).trimmed();
}

Quarter amountsOf(const db::Rowset &rows, int r)
{
    Quarter q;
    for (int m = 0; m < 3; ++m) {
        const QString n = QString::number(m + 1);
        // Columns count months from 1, the arrays from 0. Personal and employer shares go out as
        // one figure: 500.00 in SSSPersonal1 and 1000.00 in SSSEmployer1 give 1500.00 in sss[0].
        q.sss[m] = rows.amount(r, QStringLiteral("SSSPersonal") + n) + rows.amount(r, QStringLiteral("SSSEmployer") + n);
        q.med[m] = rows.amount(r, QStringLiteral("MedPersonal") + n) + rows.amount(r, QStringLiteral("MedEmployer") + n);
        q.ecc[m] = rows.amount(r, QStringLiteral("ECC") + n);
    }
    return q;
}

bool anySss(const Quarter &q)
{
    // Months are tested one by one, not summed, so 100, -100 and 0 still count. Medicare or ECC
    // amounts alone do not.
    return !q.sss[0].isZero() || !q.sss[1].isZero() || !q.sss[2].isZero();
}

// Positions 1-103 of a detail record, the same in both layouts.
FixedLine &detailFields(FixedLine &line, const db::Rowset &rows, int r, const Quarter &q)
{
    // The dashes go before the width of 10 applies: 12-3456789-0 has 12 characters, 1234567890
    // fits.
    line.literal(QStringLiteral("20"))
        .name(QStringLiteral("Last name"), rows.text(r, QStringLiteral("Lastname")), 15)
        .name(QStringLiteral("First name"), rows.text(r, QStringLiteral("Firstname")), 15)
        .name(QStringLiteral("Middle name"), rows.text(r, QStringLiteral("Middlename")), 1)
        .required(QStringLiteral("SSS number"), QString(rows.text(r, QStringLiteral("SSSNumber"))).remove(QLatin1Char('-')), 10);
    // 43 positions are filled here (2 + 15 + 15 + 1 + 10). SSS adds 3 x 8, Medicare and ECC 3 x 6
    // each, which makes 103.
    for (int m = 0; m < 3; ++m)
        line.blanks(1).amount(QStringLiteral("SSS month %1").arg(m + 1), q.sss[m], 7);
    for (int m = 0; m < 3; ++m)
        line.blanks(1).amount(QStringLiteral("Medicare month %1").arg(m + 1), q.med[m], 5);
    for (int m = 0; m < 3; ++m)
        line.blanks(1).amount(QStringLiteral("ECC month %1").arg(m + 1), q.ecc[m], 5);
    return line;
}

void addTo(Quarter &total, const Quarter &q)
{
    for (int m = 0; m < 3; ++m) {
        total.sss[m] += q.sss[m];
        total.med[m] += q.med[m];
        total.ecc[m] += q.ecc[m];
    }
}

// The trailer: "99" and the nine totals, each after a blank (`separated`) or not.
QString trailerLine(const Quarter &total, int sssWidth, int otherWidth, bool separated, files::FileProblems &problems)
{
    FixedLine trailer(problems, QStringLiteral("Totals"));
    trailer.literal(QStringLiteral("99"));
    // With a separator the widths passed are one smaller, so a total takes the same room in both
    // layouts: 1 + 11 or 12 for SSS, 1 + 9 or 10 for the others.
    const auto field = [&](const QString &name, Decimal value, int width) {
        if (separated)
            trailer.blanks(1);
        trailer.amount(name, value, width);
    };
    for (int m = 0; m < 3; ++m)
        field(QStringLiteral("SSS total month %1").arg(m + 1), total.sss[m], sssWidth);
    for (int m = 0; m < 3; ++m)
        field(QStringLiteral("Medicare total month %1").arg(m + 1), total.med[m], otherWidth);
    for (int m = 0; m < 3; ++m)
        field(QStringLiteral("ECC total month %1").arg(m + 1), total.ecc[m], otherWidth);
    if (!separated)
        trailer.blanks(1);
    return trailer.str();
}

// Returns the employer number instead of writing it, since the period has to come before it in the
// header.
QString headerStart(const SssHeader &header, FixedLine &line)
{
    line.literal(QStringLiteral("00")).name(QStringLiteral("Company name"), header.companyName, 30);
    return QString(header.employerNumber).remove(QLatin1Char('-')).trimmed();
}

} // namespace

QStringList r3Lines(int quarter, int year, const SssHeader &header, const db::Rowset &rows, files::FileProblems &problems)
{
    QStringList lines;
    FixedLine head(problems, QStringLiteral("Header"));
    const QString employer = headerStart(header, head);
    // The quarter's last month in two digits: quarter 1 gives 03, quarter 4 gives 12.
    head.zeroFilled(QStringLiteral("Month"), QString::number(quarter * 3), 2)
        .zeroFilled(QStringLiteral("Year"), QString::number(year), 4)
        .literal(employer);
    lines << head.str();
    Quarter total;
    for (int r = 0; r < rows.size(); ++r) {
        const Quarter q = amountsOf(rows, r);
        if (!anySss(q))
            continue;
        FixedLine line(problems, whoOf(rows, r));
        detailFields(line, rows, r, q).blanks(1);
        lines << line.str();
        // Reached only for rows written, so a skipped employee's Medicare and ECC stay out of the
        // trailer too.
        addTo(total, q);
    }
    // Written even when no row qualified, so the result has at least a header and a trailer and is
    // never an empty list.
    lines << trailerLine(total, 11, 9, true, problems);
    return lines;
}

QStringList sssSecondLayoutLines(const QDate &start, const SssHeader &header, const db::Rowset &rows,
                                 files::FileProblems &problems)
{
    QStringList lines;
    FixedLine head(problems, QStringLiteral("Header"));
    const QString employer = headerStart(header, head);
    // Month and year take six positions as in the R-3 header, so January 2020 is 012020 and the
    // employer number again follows position 38.
    head.literal(start.toString(QStringLiteral("MMyyyy"))).literal(employer).blanks(70);
    lines << head.str();
    Quarter total;
    for (int r = 0; r < rows.size(); ++r) {
        const Quarter q = amountsOf(rows, r);
        if (!anySss(q))
            continue;
        FixedLine line(problems, whoOf(rows, r));
        const QDate hired = rows.date(r, QStringLiteral("DateHired"));
        // The tail brings the shared 103 positions to 118: 6 blanks, the N and 8 for the date.
        // Without a valid hiring date the field gets an empty text.
        detailFields(line, rows, r, q)
            .blanks(6)
            .literal(QStringLiteral("N"))
            .text(QStringLiteral("Date hired"), hired.isValid() ? hired.toString(QStringLiteral("MMddyyyy")) : QString(), 8);
        lines << line.str();
        addTo(total, q);
    }
    lines << trailerLine(total, 12, 10, false, problems);
    return lines;
}

} // namespace remittance
