#pragma once

#include <QString>

#include <optional>

namespace core {

// The difference of two dates in whole years, months and days, as an age or a length of service
// is told. Remembers its last computation.
class clsAge {
public:
    int Years() const { return m_years; }
    int Months() const { return m_months; }
    int Days() const { return m_days; }

    // "33Y 7M 21D " for birth 05/20/1990 and current 01/10/2024. An empty current date becomes
    // today ("MM/dd/yyyy"), in the caller's variable too. Days borrow the length of the month
    // before the current date's month; when the birth day is past that month's length the borrow
    // goes on to the month before, so days are never negative (01/31 to 03/01/2024: 0M 30D).
    // Throws std::invalid_argument when a text is not a date.
    QString ComputeAge(QString &birthDate, QString &currentDate);

    // Years x 12 + Months of the last computation.
    int InMonths() const { return m_years * 12 + m_months; }
    // Days from the remembered birth date to the remembered current date; none when either text
    // is not a date.
    std::optional<qint64> InDays() const;

private:
    int m_years = 0;
    int m_months = 0;
    int m_days = 0;
    QString m_birth;
    QString m_current;
};

} // namespace core
