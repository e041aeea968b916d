#include "core/textlengths.h"

#include <QList>

namespace core {

namespace {

const QList<TextLength> &lengths()
{
    static const QList<TextLength> list{
        {QStringLiteral("Empnum"), QStringLiteral("Employee #"), 10},
        {QStringLiteral("Lastname"), QStringLiteral("Lastname"), 30},
        {QStringLiteral("Firstname"), QStringLiteral("Firstname"), 30},
        {QStringLiteral("Middlename"), QStringLiteral("Middlename"), 30},
        {QStringLiteral("MaidenName"), QStringLiteral("Maiden Name"), 30},
        {QStringLiteral("PositionTitle"), QStringLiteral("Title"), 30},
        // The family on the Other Details page: a whole name, an occupation.
        {QStringLiteral("SpouseName"), QStringLiteral("Spouse's Name"), 60},
        {QStringLiteral("SpouseJob"), QStringLiteral("Occupation"), 40},
        {QStringLiteral("FatherName"), QStringLiteral("Father's Name"), 60},
        {QStringLiteral("FatherJob"), QStringLiteral("Occupation"), 40},
        {QStringLiteral("MotherName"), QStringLiteral("Mother's Name"), 60},
        {QStringLiteral("MotherJob"), QStringLiteral("Occupation"), 40},
        // The description of a code of the code tables (departments, positions, ...) as their pick
        // lists and reports show it, and the company name that heads every report.
        {QStringLiteral("Description"), QStringLiteral("Description"), 60},
        {QStringLiteral("CompanyName"), QStringLiteral("Name"), 60},
        // The government numbers as typed with their dashes: the agencies' files take the digits
        // (the alphalist a TIN of 9 to 13, the SSS file 10, PhilHealth's member lines 12, the
        // Pag-IBIG files 12) and the dashes make "###-###-###-####", "##-#######-#",
        // "##-#########-#" and "####-####-####".
        {QStringLiteral("TIN"), QStringLiteral("TIN"), 16},
        {QStringLiteral("GSNumber"), QStringLiteral("SSS #"), 12},
        {QStringLiteral("PHICNumber"), QStringLiteral("PHIC #"), 14},
        {QStringLiteral("PagNumber"), QStringLiteral("Pag-ibig #"), 14},
    };
    return list;
}

} // namespace

std::optional<TextLength> textLengthOf(QStringView column)
{
    for (const TextLength &l : lengths()) {
        if (column.compare(l.column, Qt::CaseInsensitive) == 0)
            return l;
    }
    return std::nullopt;
}

QString textLengthRefusal(QStringView column, const QString &text)
{
    const std::optional<TextLength> limit = textLengthOf(column);
    if (!limit || text.size() <= limit->length)
        return {};
    return QStringLiteral("%1 is longer than %2 characters.").arg(limit->caption).arg(limit->length);
}

} // namespace core
