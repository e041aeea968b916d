/*
 * Computes an age by subtracting year, month and day separately, then borrowing until days and
 * months are no longer negative. ComputeAge must run first, as the other members read what it
 * remembered.
 */
#include "core/clsage.h"

#include "core/dates.h"
#include "core/formats.h"

#include <stdexcept>

namespace core {

QString clsAge::ComputeAge(QString &birthDate, QString &currentDate)
{
    if (currentDate.isEmpty())
        currentDate = formatDate(today());
    // The texts are kept before they are checked, so after a throw InDays gives none while the
    // three counts stay as they were.
    m_birth = birthDate;
    m_current = currentDate;
    const auto birth = parseDateText(birthDate);
    const auto current = parseDateText(currentDate);
    if (!birth || !current)
        throw std::invalid_argument("ComputeAge: not a date: '"
                                    + (!birth ? birthDate : currentDate).toStdString() + "'");

    int years = current->year() - birth->year();
    int months = current->month() - birth->month();
    int days = current->day() - birth->day();
    // Borrow the month before the current date's month, then the one before that, ...
    int borrowMonth = current->month();
    int borrowYear = current->year();
    // 01/31/2024 to 03/01/2024 starts at 2 months, -30 days; February's 29 leave -1, January's 31
    // then give 0 months, 30 days.
    while (days < 0) {
        if (--borrowMonth < 1) {
            borrowMonth = 12;
            --borrowYear;
        }
        --months;
        days += DaysInMonth(borrowMonth, borrowYear);
    }
    while (months < 0) {
        --years;
        months += 12;
    }
    m_years = years;
    m_months = months;
    m_days = days;
    return QString::number(years) + QStringLiteral("Y ") + QString::number(months) + QStringLiteral("M ")
           + QString::number(days) + QStringLiteral("D ");
}

std::optional<qint64> clsAge::InDays() const
{
    const auto birth = parseDateText(m_birth);
    const auto current = parseDateText(m_current);
    if (!birth || !current)
        return std::nullopt;
    return birth->daysTo(*current);
}

} // namespace core
