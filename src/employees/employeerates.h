#pragma once

#include "core/decimal.h"

#include <QString>

#include <optional>

// The rate arithmetic of the employee file: the four basic rates converted into each other, the
// masteral share added to and taken from the monthly rate, the salary-table pick, and the rates of a
// service-record row. Exact decimals, rounded once at the end; no widget, no database.
namespace employeerates {

// Days of a year and hours of a day that the conversions use.
struct Basis {
    core::Decimal yearDays;
    core::Decimal dayHours; // core::EffectiveDayHours: 8.5 stays 8.5
};

// The message when the company profile gives no usable days or hours.
QString basisMessage();

// The basis for an employee of the report group: exactly "P" takes the second pair. The day hours
// are made a whole number (halves to the even number: 7.5 and 8.5 give 8). Empty when either value
// is empty, no number, zero or below.
std::optional<Basis> basisFor(const QString &reportGroup, const QString &yearDays, const QString &dayHours,
                              const QString &yearDays2, const QString &dayHours2);

// The amount a rate box holds, as the conversions read it: the number it begins with (thousands
// separators allowed), rounded to centavos; 0 when it begins with none.
core::Decimal amountOf(const QString &text);

// Kinds of a rate: the mode numbers of the conversions.
enum Kind { Monthly = 1, Daily = 2, Hourly = 3, Minutely = 4 };

// The rate of kind `target` for `amount` of kind `mode`: "0.00" form, no grouping; "" when the
// amount is not above 0 or the mode is not 1 to 4.
QString convert(int target, const QString &amount, int mode, const Basis &basis);

// The monthly rate with the masteral share r added (M + round(r x M), halves to even) or removed
// (round(M / (1 + r))), as "#,##0.00".
QString addMasteral(const QString &monthly, const core::Decimal &rate);
QString removeMasteral(const QString &monthly, const core::Decimal &rate);

// "#,##0.00" of a value.
QString grouped(const core::Decimal &value);

// A pick from the salary table: the monthly rate it gives ("#,##0.00"; half of the value for the
// employment mode exactly "P") and the next and previous rates after it.
struct SalaryPick {
    QString monthly;
    QString nextRate;
    QString prevRate;
};
// `nextRate`, `prevRate`: the boxes as they stand; `loadedNext`, `loadedPrev`: what the display put
// there (picking back the displayed rate restores its previous rate).
SalaryPick pickSalary(const QString &value, const QString &employmentMode, const QString &nextRate,
                      const QString &prevRate, const QString &loadedNext, const QString &loadedPrev);

// The monthly rate of a service-record row: the Monthly box for monthly-paid staff; for the daily-
// paid (scheme "D", the box holds the day rate) the day rate x Y / 12; for the hourly-paid ("H", the
// box holds the hour rate) the day rate round(hour x H) x Y / 12. Centavos.
core::Decimal serviceMonthlyRate(const QString &monthlyBox, const QString &salaryScheme, const Basis &basis);

} // namespace employeerates
