/*
 * Lays out the PhilHealth remittance report as text lines, for one month or for a quarter. Both
 * layouts run in the same order: header lines, member lines, month totals when the summary is
 * present, the grand total and a closing line. They share the helpers for the header, the member
 * ID, the amounts and the totals. The functions return lines and add to the caller's problem list
 * without throwing for a value that does not fit, so the caller must check that list before using
 * the lines.
 */
#include "platform/files/philhealthlines.h"

namespace files {

using core::Decimal;

FixedLine &hundredths(FixedLine &line, const QString &field, Decimal value, int width)
{
    // Rounded first, so the tests below see the text that will be printed.
    QString text = value.rounded(2).toString(2);
    // No digit before the point below one: ".50", "-.50", ".00".
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    // One place more than the width makes room for the point that is taken out below: 1234.50 in
    // width 7 is padded to " 1234.50" and ends as " 123450", seven characters.
    const QString justified = text.rightJustified(width + 1, u' ');
    // 99999.99 has eight characters with its point and just fits width 7. Anything longer is also
    // longer than `width`, so text() records the problem and adds the blanks.
    if (text.size() > width + 1)
        return line.text(field, text, width); // refused: longer than its field
    return line.literal(QString(justified).remove(QLatin1Char('.')));
}

namespace {

// Today's premiums outgrow the layout's widths (a share of 1,000.00, a basic pay or a month total of
// 100,000.00, a thousand members): the amount and count fields are widened so that a hospital of any
// size can file; every field keeps its place in the order of the line.
constexpr int kShareWidth = 7;       // up to 99,999.99
// The amount widths count digits without the point, here seven before it and two after; a minus
// sign takes one of these places.
constexpr int kBasicWidth = 9;       // up to 9,999,999.99
constexpr int kMonthTotalWidth = 12; // up to 9,999,999,999.99
constexpr int kMembersWidth = 6;     // up to 999,999 members
// Two digits more than a month total: up to 999,999,999,999.99.
constexpr int kGrandTotalWidth = 14;

// The member ID: the PhilHealth number without dashes, else the SSS number's digits.
FixedLine &memberId(FixedLine &line, const QString &phicNumber, const QString &sssNumber)
{
    // Only dashes and outer blanks are taken from the PhilHealth number; other characters stay and
    // count toward the twelve. When both numbers are empty the column is blank and no problem is
    // recorded.
    QString id = QString(phicNumber).remove(QLatin1Char('-')).trimmed();
    const bool bySss = id.isEmpty();
    if (bySss)
        id = digitsOf(sssNumber);
    // The field name follows the number that was used, so a problem points to the right one.
    return line.text(bySss ? QStringLiteral("SSS number") : QStringLiteral("PhilHealth number"), id, 12);
}

// Lines 1 to 5.
QStringList headerLines(const QString &companyName, const QString &address, const QString &employerPhic,
                        const QString &quarterDigit, int year, FileProblems &problems)
{
    // Company name and address are cut to their widths without a problem, while an employer number
    // of more than twelve characters is refused.
    FixedLine company(problems, QStringLiteral("Header"));
    company.name(QStringLiteral("Company name"), companyName, 60);
    FixedLine place(problems, QStringLiteral("Header"));
    place.name(QStringLiteral("Company address"), address, 100);
    FixedLine employer(problems, QStringLiteral("Header"));
    // Number, quarter digit, year and "R" make 18 characters. The monthly file passes an empty
    // quarter digit, so the year follows the number directly and the line has 17.
    employer.text(QStringLiteral("Employer PhilHealth number"), QString(employerPhic).remove(QLatin1Char('-')), 12)
        .literal(quarterDigit)
        .zeroFilled(QStringLiteral("Year"), QString::number(year), 4)
        .literal(QStringLiteral("R"));
    return {QStringLiteral("REMITTANCE REPORT"), company.str(), place.str(), employer.str(), QStringLiteral("MEMBERS")};
}

// A month line of the summary.
QString monthLine(int month, Decimal total, const QString &orNumber, const QDate &date, int members, FileProblems &problems)
{
    // One digit for the month, then 12, 15, 8 and 6 characters: 42 in all. `month` must stay a
    // single digit or the later columns shift.
    FixedLine line(problems, QStringLiteral("Totals"));
    line.literal(QString::number(month));
    hundredths(line, QStringLiteral("Month %1 total").arg(month), total, kMonthTotalWidth);
    // An O.R. number over 15 characters is cut, and an invalid date leaves eight blanks; neither
    // is a problem.
    line.name(QStringLiteral("O.R. number"), orNumber, 15)
        .text(QStringLiteral("Date"), date.isValid() ? date.toString(QStringLiteral("MMddyyyy")) : QString(), 8)
        .text(QStringLiteral("Members"), QString::number(members), kMembersWidth);
    return line.str();
}

// Without a summary the line is the bare words, with no amount column behind them.
QString grandTotalLine(bool present, Decimal total, FileProblems &problems)
{
    FixedLine grand(problems, QStringLiteral("Totals"));
    grand.literal(QStringLiteral("GRAND TOTAL"));
    if (present)
        hundredths(grand, QStringLiteral("Grand total"), total, kGrandTotalWidth);
    return grand.str();
}

} // namespace

// The fixed part adds up as 12 + 30 + 30 + 1 + 9 + 7 + 7 + 15 = 111 characters.
QString phicMonthlyMemberLine(const PhicMember &member, FileProblems &problems)
{
    const QString who = member.lastname.trimmed() + QStringLiteral(", ") + member.firstname.trimmed();
    FixedLine line(problems, who);
    memberId(line, member.phicNumber, member.sssNumber)
        .name(QStringLiteral("Last name"), member.lastname, 30)
        .name(QStringLiteral("First name"), member.firstname, 30)
        .name(QStringLiteral("Middle name"), member.middlename, 1);
    hundredths(line, QStringLiteral("Basic pay"), member.basic, kBasicWidth);
    hundredths(line, QStringLiteral("Personal share"), member.personal, kShareWidth);
    hundredths(line, QStringLiteral("Employer share"), member.employer, kShareWidth);
    line.blanks(15);
    // The remarks are appended outside FixedLine, so their characters have to be checked here.
    // Being last in the line, they are not padded, trimmed or cut.
    if (!isLatin1(member.remarks))
        problems.add(who, QStringLiteral("Remarks"), QStringLiteral("\"%1\" holds a character that the file cannot carry").arg(member.remarks));
    return line.str() + member.remarks;
}

QStringList phicMonthlyLines(const PhicMonthlyHeader &header, const QList<PhicMember> &members,
                             const PhicMonthlySummary &summary, const QString &orNumber, const QDate &remittanceDate,
                             FileProblems &problems)
{
    QStringList lines = headerLines(header.companyName, QString(header.companyAddress).remove(QLatin1Char(',')),
                                    header.employerPhic, QString(), header.year, problems);
    for (const PhicMember &m : members) {
        // A member without either share gets no line, even with a basic pay.
        if (m.personal.isZero() && m.employer.isZero())
            continue;
        lines << phicMonthlyMemberLine(m, problems);
    }
    // The totals and the member count come from the summary, not from the member lines above;
    // nothing here compares the two.
    const Decimal total = summary.employer + summary.personal;
    // The month line is numbered 1 because this file holds a single month, whichever month of the
    // year it is.
    if (summary.present)
        lines << QStringLiteral("M5-SUMMARY") << monthLine(1, total, orNumber, remittanceDate, summary.members, problems);
    lines << grandTotalLine(summary.present, total, problems) << QStringLiteral("[ADDTL]");
    return lines;
}

// Both arrays are read at 0 to 2 when the summary is present, so the caller must pass three
// entries in month order.
QStringList phicQuarterLines(const PhicQuarterHeader &header, const QList<PhicQuarterMember> &members,
                             const PhicQuarterSummary &summary, const QString orNumbers[3], const QDate reportDates[3],
                             FileProblems &problems)
{
    QStringList lines = headerLines(header.companyName, header.companyAddress, header.employerPhic,
                                    QString::number(header.quarter), header.year, problems);
    for (const PhicQuarterMember &m : members) {
        // One share other than zero in any of the three months is enough to list the member.
        bool anyShare = false;
        for (int i = 0; i < 3; ++i)
            anyShare = anyShare || !m.personal[i].isZero() || !m.employer[i].isZero();
        if (!anyShare)
            continue;
        const QString who = m.lastname.trimmed() + QStringLiteral(", ") + m.firstname.trimmed();
        FixedLine line(problems, who);
        memberId(line, m.phicNumber, m.sssNumber)
            .name(QStringLiteral("Last name"), m.lastname, 30)
            .name(QStringLiteral("First name"), m.firstname, 30)
            .name(QStringLiteral("Middle name"), m.middlename, 1);
        // The divisor stays 3 even when a month has no pay: 30,000, 30,000 and 0 give 20,000.00,
        // written as "  2000000".
        hundredths(line, QStringLiteral("Average basic pay"),
                   Decimal::div(m.basic[0] + m.basic[1] + m.basic[2], Decimal::fromInt(3), 2), kBasicWidth);
        // The shares run month by month, personal before employer, and not as three personal
        // shares followed by three employer shares. These six columns bring the fixed part to 73 +
        // 9 + 42 + 15 = 139 characters.
        for (int i = 0; i < 3; ++i) {
            hundredths(line, QStringLiteral("Personal share month %1").arg(i + 1), m.personal[i], kShareWidth);
            hundredths(line, QStringLiteral("Employer share month %1").arg(i + 1), m.employer[i], kShareWidth);
        }
        line.blanks(15);
        // Joined without a separator, so any blank between two months' remarks has to be in the
        // remarks themselves.
        const QString remarks = m.remarks[0] + m.remarks[1] + m.remarks[2];
        if (!isLatin1(remarks))
            problems.add(who, QStringLiteral("Remarks"),
                         QStringLiteral("\"%1\" holds a character that the file cannot carry").arg(remarks));
        lines << line.str() + remarks;
    }
    Decimal grand;
    if (summary.present) {
        lines << QStringLiteral("M5-SUMMARY");
        for (int i = 0; i < 3; ++i) {
            const Decimal total = summary.employer[i] + summary.personal[i];
            // Adds the month total as computed, before hundredths() rounds it for its own line.
            grand += total;
            lines << monthLine(i + 1, total, orNumbers[i], reportDates[i], summary.members[i], problems);
        }
    }
    lines << grandTotalLine(summary.present, grand, problems);
    // The flag alone chooses the closing line: with it set, an empty signatory still gives 40
    // blanks and then the title, 60 characters in all.
    if (header.signatoryClosing) {
        FixedLine closing(problems, QStringLiteral("Signatory"));
        closing.name(QStringLiteral("Signatory"), header.closingSignatory, 40)
            .name(QStringLiteral("Title"), QStringLiteral("Chief Accountant"), 20);
        lines << closing.str();
    } else {
        lines << QStringLiteral("[ADDTL]");
    }
    return lines;
}

} // namespace files
