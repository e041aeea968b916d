/*
 * Reads flag texts by rules of differing strictness, from an exact match to a trimmed numeric
 * reading, and writes Booleans back as flag text.
 */
#include "core/flags.h"

#include "core/numbers.h"

namespace core {

bool flagIsOne(QStringView text)
{
    return text == u"1";
}

bool flagIsTrue(QStringView text)
{
    return text == u"True" || text == u"1";
}

bool flagNumberEquals(QStringView text, qint64 value)
{
    const auto number = Decimal::parse(text.trimmed());
    return number && *number == Decimal::fromInt(value);
}

std::optional<int> flagToBit(QStringView text, bool allowGrey)
{
    const QStringView s = text.trimmed();
    if (s.isEmpty() || s.compare(u"False", Qt::CaseInsensitive) == 0)
        return 0;
    if (s.compare(u"True", Qt::CaseInsensitive) == 0)
        return 1;
    const auto number = Decimal::parse(s);
    // A word other than True or False that is no number ends here, so "Y" gives no value rather
    // than 0.
    if (!number)
        return std::nullopt;
    if (*number == Decimal::fromInt(0))
        return 0;
    if (*number == Decimal::fromInt(1))
        return 1;
    // Without allowGrey a "2" falls through to no value, just as "3" does.
    if (allowGrey && *number == Decimal::fromInt(2))
        return 2;
    return std::nullopt;
}

QString BoolToFlag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace core
