#include "database/payroll/earnedlines.h"

namespace payroll {

namespace {

QString keyOf(const StoredLine &l)
{
    return l.payrollDate.toString(Qt::ISODate) + QLatin1Char('|') + l.code + QLatin1Char('|') + l.departmentCode
           + (l.cash ? QStringLiteral("|C") : QStringLiteral("|P"));
}

} // namespace

QList<EarnedLine> selectEarnedLines(const QList<StoredLine> &lines, const QDate &currentPeriod,
                                    const QSet<QDate> &accumulatedPeriods)
{
    // Keys whose year line wins over the month line of Dc: manual year lines, and the lines of Dc's
    // copy that a special payroll or longevity posting joined (they hold the month line's amount too).
    QSet<QString> yearHeldKeys;
    for (const StoredLine &l : lines) {
        if (l.yearLine
            && (l.source == u'M' || (l.periodDate == currentPeriod && (l.source == u'S' || l.source == u'L'))))
            yearHeldKeys.insert(keyOf(l));
    }
    QList<EarnedLine> earned;
    for (const StoredLine &l : lines) {
        bool counts = false;
        if (l.yearLine)
            counts = l.periodDate != currentPeriod || l.source == u'M' || l.source == u'S' || l.source == u'L';
        else if (l.periodDate == currentPeriod)
            counts = yearHeldKeys.isEmpty() || !yearHeldKeys.contains(keyOf(l));
        else
            counts = !accumulatedPeriods.contains(l.periodDate);
        if (counts)
            earned.append({l.code, l.payrollDate, l.periodDate, l.amount});
    }
    return earned;
}

} // namespace payroll
