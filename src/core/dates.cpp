/*
 * Reads and writes date texts, works out pay periods and tells the hospital's time. The functions
 * that take a date text accept it only through parseDateText, so they agree on what a date is. The
 * current date and shown instants pass through hospitalTime, which uses one zone object built on
 * first use. namesOneDate stands apart: it judges the wording of a heading with its own patterns
 * and yields no date.
 */
#include "core/dates.h"

#include <QLocale>
#include <QRegularExpression>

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
        // Blanks were trimmed from the ends only, so one inside, as in "3/ 5/2024", is refused
        // here.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (++digits[part] > kMaxDigits)
            return std::nullopt;
        parts[part] = parts[part] * 10 + (c.unicode() - u'0');
    }
    if (part != 2)
        return std::nullopt;
    // An empty part would otherwise read as 0, and a short year as an ancient one: "3/5/24" is
    // refused, not taken as the year 24.
    if (digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 2 || digits[2] != 4)
        return std::nullopt;
    // The text runs month, day, year, but QDate takes year, month, day. Its validity test catches
    // days the month does not have.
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
    // The null keeps the date type, so a bound parameter is still typed when there is no date.
    return QVariant(QMetaType::fromType<QDate>());
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool isHalfDate(const QDate &date)
{
    // In February 2024 the half dates are the 15th and the 29th.
    return date.isValid() && (date.day() == 15 || date.day() == date.daysInMonth());
}

QDate monthEnd(const QDate &date)
{
    return QDate(date.year(), date.month(), date.daysInMonth());
}

PayPeriod payPeriodOf(const QDate &date, bool monthlyPeriod)
{
    if (!date.isValid())
        return {};
    // 03/20/2024 gives 03/16 to 03/31 by halves and 03/01 to 03/31 by the month; 03/15 still
    // belongs to the first half.
    const QDate first(date.year(), date.month(), monthlyPeriod || date.day() <= 15 ? 1 : 16);
    const QDate last = !monthlyPeriod && date.day() <= 15 ? QDate(date.year(), date.month(), 15) : monthEnd(date);
    return {first, last};
}

namespace {

// The month a word names (its English name, or the name's first three letters or more), 0 for none.
int monthNamed(QStringView word)
{
    static const char *const names[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                        "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
    // Three letters are the fewest that tell the months apart (JUN and JUL, MAR and MAY). The name
    // must start with the word, so "SEPT" matches while "DECS" does not.
    if (word.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m)
        if (QLatin1StringView(names[m]).startsWith(word, Qt::CaseInsensitive))
            return m + 1;
    return 0;
}

bool namesAWeekday(QStringView word)
{
    static const char *const names[] = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"};
    // Two letters already separate the weekdays, as in TU and TH or SA and SU.
    if (word.size() < 2)
        return false;
    for (const char *name : names)
        if (QLatin1StringView(name).startsWith(word, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

bool namesOneDate(QStringView heading)
{
    static const QRegularExpression numeric(QStringLiteral("^\\s*(\\d{1,2})\\s*[/-]\\s*(\\d{1,2})(\\s*[/-]\\s*\\d{2,4})?\\s*$"));
    if (const QRegularExpressionMatch m = numeric.match(heading.toString()); m.hasMatch()) {
        const int month = m.capturedView(1).toInt();
        const int day = m.capturedView(2).toInt();
        // The first number is the month, so "13/01" names no date.
        return month >= 1 && month <= 12 && day >= 1 && day <= 31;
    }
    // Words and numbers: one month name and one day, a year and a weekday allowed, nothing else.
    static const QRegularExpression token(QStringLiteral("[A-Za-z]+|\\d+"));
    // Each kind of word may occur once. "DEC 1 TUE" ends with month 12, one day and one weekday
    // and passes; a second month or day, or an unknown word such as "WEEK", ends the search at
    // once.
    int month = 0;
    int days = 0;
    int years = 0;
    int weekdays = 0;
    qsizetype end = 0;
    const QString text = heading.toString();
    for (QRegularExpressionMatchIterator it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Between the words only blanks, commas and full stops.
        for (QChar c : heading.mid(end, m.capturedStart() - end))
            if (c != u' ' && c != u',' && c != u'.')
                return false;
        end = m.capturedEnd();
        const QStringView word = m.capturedView();
        if (word.front().isDigit()) {
            const int n = word.toInt();
            // A four-digit year counts only after the day: "DEC 1, 2026" passes, "2026 DEC 1" does
            // not.
            if (word.size() <= 2 && n >= 1 && n <= 31 && days == 0)
                ++days;
            else if (word.size() == 4 && years == 0 && days == 1)
                ++years;
            else
                return false;
        } else if (const int named = monthNamed(word); named > 0 && month == 0) {
            month = named;
        } else if (namesAWeekday(word) && weekdays == 0) {
            ++weekdays;
        } else {
            return false;
        }
    }
    // The loop checks only what stands before each word, so the text after the last one is checked
    // here.
    for (QChar c : heading.mid(end))
        if (c != u' ' && c != u',' && c != u'.')
            return false;
    return month > 0 && days == 1;
}

QTimeZone hospitalTimeZone()
{
    // Without the zone database the same fixed offset: the Philippines keep no summer time.
    static const QTimeZone zone = [] {
        const QTimeZone named{QByteArray(HospitalTimeZoneId)};
        // QTimeZone takes its offset in seconds: 8 hours are 28800.
        return named.isValid() ? named : QTimeZone(8 * 3600);
    }();
    return zone;
}

QDateTime hospitalTime(const QDateTime &instant)
{
    // The instant stays the same and only its reading changes: 20:00 UTC on January 1 reads 04:00
    // on January 2.
    return instant.isValid() ? instant.toTimeZone(hospitalTimeZone()) : instant;
}

QDate today()
{
    // Starting from UTC keeps the workstation's own zone out of the date.
    return hospitalTime(QDateTime::currentDateTimeUtc()).date();
}

QString formatInstant(const QDateTime &instant)
{
    if (!instant.isValid())
        return {};
    return QLocale::c().toString(hospitalTime(instant), QStringLiteral("MM/dd/yyyy hh:mm AP"));
}

} // namespace core
