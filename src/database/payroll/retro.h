#pragma once

#include "core/decimal.h"
#include "database/payroll/periodcalendar.h"
#include "database/payroll/ruletables.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

namespace payroll {

// The company's retro settings.
struct RetroSettings {
    QDate start;        // RetroStart
    QDate end;          // RetroEnd
    QDate apply;        // RetroApply: the payroll date that pays the retro
    int count = 0;      // RetroCount: at most this many half-periods (0: every one)
    bool asWhole = false;
    core::Decimal monthlyCba; // RetroMonthly: across-the-board monthly amount of a collective agreement
    core::Decimal dailyCba;   // RetroDaily: the same per day
    int yearDays = 261;       // the company's factor
};

// The employee's rate change.
struct RetroEmployee {
    core::Decimal prevRate;
    core::Decimal nextRate;
    QDate effectivity;      // invalid: from RetroStart
    bool dailyPaid = false; // scheme "D" (rates are daily)
    int yearDays = 0;       // the employee's own factor (0: the company's)
};

// An earned line of a past half-period, summed per code; `days` are the units of the line. A BASIC
// line carries the rate the half was paid at (its stored rate: the monthly rate, or for the
// daily-paid the day rate times the BASIC code's premium); 0 when the line holds none.
struct RetroLine {
    QDate periodDate;
    QString code;
    core::Decimal amount;
    core::Decimal days;
    core::Decimal rate;
};

struct RetroDetail {
    QChar kind; // 'R' rate retro, 'C' CBA retro
    QDate periodDate;
    QString code;
    core::Decimal oldRate;
    core::Decimal newRate;
    core::Decimal oldAmount;
    core::Decimal newAmount;
    core::Decimal difference;
    bool operator==(const RetroDetail &) const = default;
};

struct RetroResult {
    QList<RetroDetail> details;
    core::Decimal rateTotal; // paid as one RETRO line on the retro date (negative for a decrease)
    core::Decimal cbaTotal;  // paid as one special payroll row
};

// The part of the half window (the day after the half date before P, through P) that falls in
// [from, to]: days inside and days of the window.
struct HalfFraction {
    int inside = 0;
    int days = 0;
    bool whole() const { return inside == days; }
};
HalfFraction halfFraction(const QDate &halfDate, const QDate &from, const QDate &to);

// The retro of one employee over the past periods before the retro date in which he was paid a
// BASIC line: line by line at NextRate over the rate the period was paid at for the codes in
// `retroCodes`, or as a whole on the difference of those rates; a period already paid at NextRate
// has none. The paid rate is the period's BASIC line's, PrevRate where it holds none. And the CBA
// retro. Pure: the lines and settings are given.
RetroResult computeRetro(const RetroEmployee &employee, const RetroSettings &settings, const QList<RetroLine> &lines,
                         const CodeCatalogue &codes, const QSet<QString> &retroCodes);

// The codes whose lines computeRetro reads (the BASIC lines, those of `retroCodes`, and the
// absences, tardiness and undertime of the CBA retro by attendance): a retro is the same on the
// lines of these codes alone.
QStringList retroLineCodes(const CodeCatalogue &codes, const QSet<QString> &retroCodes);

} // namespace payroll
