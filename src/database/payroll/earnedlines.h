#pragma once

#include "core/decimal.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

namespace payroll {

// An active pay line as stored, of one employee: a month line (tbpDataMonth and its cash table) or
// a year line (tbpDataYear and its cash table).
struct StoredLine {
    QDate payrollDate;
    QDate periodDate;
    QString code;
    QString departmentCode;
    core::Decimal amount;
    QChar source;          // 'R', 'M', 'S', 'L', ...
    bool yearLine = false; // from the year tables
    bool cash = false;     // from a _Cash table
};

// A line the year's figures count.
struct EarnedLine {
    QString code;
    QDate payrollDate;
    QDate periodDate;
    core::Decimal amount;
};

// The earned lines of an employee: every amount once, whether it still sits in the month tables,
// has been accumulated into the year tables, or both. With Dc the company's current period date:
//   - year lines of another period than Dc;
//   - year lines of Dc that only the year tables hold: typed by manual entry ('M'), or special
//     payrolls ('S') and longevity pay ('L') posted by the accumulation of Dc;
//   - month lines of Dc, unless a manual year line, or a special ('S') or longevity ('L') year line
//     of Dc, holds the same key (date, code, department): the accumulation joins a posting to the
//     line of its key copied from the month, so that year line holds the month line's amount too;
//   - month lines of another period that is not accumulated.
// For the current period the month lines are the truth (a re-run after accumulation is seen at
// once); for closed periods the year lines are. Plain and cash lines are taken alike.
QList<EarnedLine> selectEarnedLines(const QList<StoredLine> &lines, const QDate &currentPeriod,
                                    const QSet<QDate> &accumulatedPeriods);

} // namespace payroll
