#include "core/dates.h"

#include <QLocale>

namespace core {

std::optional<QDate> parseDateText(QStringView text)
{
    const QStringView s = text.trimmed();
    // The widest part a date has: four digits of the year. A longer run of digits is refused as it
    // is read, before it is added up, so no text of any length can overflow the parts.
    constexpr int kMaxDigits = 4;
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int part = 0;
    for (QChar c : s) {
        if (c == u'/') {
            if (++part > 2)
                return std::nullopt;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (++digits[part] > kMaxDigits)
            return std::nullopt;
        parts[part] = parts[part] * 10 + (c.unicode() - u'0');
    }
    if (part != 2)
        return std::nullopt;
    if (digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 2 || digits[2] != 4)
        return std::nullopt;
    const QDate date(parts[2], parts[0], parts[1]);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool isValidDateText(QStringView text)
{
    return parseDateText(text).has_value();
}

QString formatDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

QString normalDateText(const QString &text)
{
    const auto date = parseDateText(text);
    return date ? formatDate(*date) : text;
}

QString formatLongDate(const QDate &date)
{
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("MMMM dd, yyyy")) : QString();
}

QVariant SqlDateLiteral(QStringView value)
{
    if (const auto date = parseDateText(value))
        return QVariant(*date);
    return QVariant(QMetaType::fromType<QDate>());
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool isHalfDate(const QDate &date)
{
    return date.isValid() && (date.day() == 15 || date.day() == date.daysInMonth());
}

QDate monthEnd(const QDate &date)
{
    return QDate(date.year(), date.month(), date.daysInMonth());
}

QTimeZone hospitalTimeZone()
{
    // Without the zone database the same fixed offset: the Philippines keep no summer time.
    static const QTimeZone zone = [] {
        const QTimeZone named{QByteArray(HospitalTimeZoneId)};
        return named.isValid() ? named : QTimeZone(8 * 3600);
    }();
    return zone;
}

QDateTime hospitalTime(const QDateTime &instant)
{
    return instant.isValid() ? instant.toTimeZone(hospitalTimeZone()) : instant;
}

QDate today()
{
    return hospitalTime(QDateTime::currentDateTimeUtc()).date();
}

QString formatInstant(const QDateTime &instant)
{
    if (!instant.isValid())
        return {};
    return QLocale::c().toString(hospitalTime(instant), QStringLiteral("MM/dd/yyyy hh:mm AP"));
}

} // namespace core
