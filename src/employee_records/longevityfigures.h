#pragma once

#include <QString>

namespace records {

// The percentage box of a longevity fraction as the database gives it: rounded to two places, a half
// to the even digit, times 100 ("0.125" gives "12", "0.15" gives "15"); "" for no fraction.
QString LongevityPercentageText(const QString &fraction);

// The amount of a rate at a percentage (rate x percentage / 100), each read as FormatAmount mode 1
// reads it (empty or not a number counts as 0), shown "#,##0.00".
QString LongevityAmountText(const QString &rate, const QString &percentage);

} // namespace records
