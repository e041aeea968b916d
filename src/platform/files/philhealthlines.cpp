#include "platform/files/philhealthlines.h"

namespace files {

using core::Decimal;

FixedLine &hundredths(FixedLine &line, const QString &field, Decimal value, int width)
{
    QString text = value.rounded(2).toString(2);
    // No digit before the point below one: ".50", "-.50", ".00".
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    const QString justified = text.rightJustified(width + 1, u' ');
    if (text.size() > width + 1)
        return line.text(field, text, width); // refused: longer than its field
    return line.literal(QString(justified).remove(QLatin1Char('.')));
}

QString phicMonthlyMemberLine(const PhicMember &member, FileProblems &problems)
{
    const QString who = member.lastname.trimmed() + QStringLiteral(", ") + member.firstname.trimmed();
    QString id = QString(member.phicNumber).remove(QLatin1Char('-')).trimmed();
    if (id.isEmpty())
        id = digitsOf(member.sssNumber);
    FixedLine line(problems, who);
    line.text(id == digitsOf(member.sssNumber) && !id.isEmpty() ? QStringLiteral("SSS number")
                                                                : QStringLiteral("PhilHealth number"),
              id, 12)
        .name(QStringLiteral("Last name"), member.lastname, 30)
        .name(QStringLiteral("First name"), member.firstname, 30)
        .name(QStringLiteral("Middle name"), member.middlename, 1);
    hundredths(line, QStringLiteral("Basic pay"), member.basic, 7);
    hundredths(line, QStringLiteral("Personal share"), member.personal, 5);
    hundredths(line, QStringLiteral("Employer share"), member.employer, 5);
    line.blanks(15);
    if (!isLatin1(member.remarks))
        problems.add(who, QStringLiteral("Remarks"), QStringLiteral("\"%1\" holds a character that the file cannot carry").arg(member.remarks));
    return line.str() + member.remarks;
}

QStringList phicMonthlyLines(const PhicMonthlyHeader &header, const QList<PhicMember> &members,
                             const PhicMonthlySummary &summary, const QString &orNumber, const QDate &remittanceDate,
                             FileProblems &problems)
{
    QStringList lines{QStringLiteral("REMITTANCE REPORT")};
    FixedLine company(problems, QStringLiteral("Header"));
    company.name(QStringLiteral("Company name"), header.companyName, 60);
    FixedLine address(problems, QStringLiteral("Header"));
    address.name(QStringLiteral("Company address"), QString(header.companyAddress).remove(QLatin1Char(',')), 100);
    FixedLine employer(problems, QStringLiteral("Header"));
    employer.text(QStringLiteral("Employer PhilHealth number"), QString(header.employerPhic).remove(QLatin1Char('-')), 12)
        .zeroFilled(QStringLiteral("Year"), QString::number(header.year), 4)
        .literal(QStringLiteral("R"));
    lines << company.str() << address.str() << employer.str() << QStringLiteral("MEMBERS");
    for (const PhicMember &m : members) {
        if (m.personal.isZero() && m.employer.isZero())
            continue;
        lines << phicMonthlyMemberLine(m, problems);
    }
    FixedLine grand(problems, QStringLiteral("Totals"));
    grand.literal(QStringLiteral("GRAND TOTAL"));
    if (summary.present) {
        const Decimal total = summary.employer + summary.personal;
        FixedLine month(problems, QStringLiteral("Totals"));
        month.literal(QStringLiteral("1"));
        hundredths(month, QStringLiteral("Month total"), total, 7);
        month.name(QStringLiteral("O.R. number"), orNumber, 15)
            .text(QStringLiteral("Remittance date"),
                  remittanceDate.isValid() ? remittanceDate.toString(QStringLiteral("MMddyyyy")) : QString(), 8)
            .text(QStringLiteral("Members"), QString::number(summary.members), 3);
        lines << QStringLiteral("M5-SUMMARY") << month.str();
        hundredths(grand, QStringLiteral("Grand total"), total, 14);
    }
    lines << grand.str() << QStringLiteral("[ADDTL]");
    return lines;
}

} // namespace files
