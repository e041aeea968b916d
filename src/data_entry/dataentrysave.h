#pragma once

#include "platform/db/calls.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>

// The writers of one employee's period data and the save that sends them together.
namespace dataentry {

// The texts of a row's DAY, HOUR and MIN boxes (DAY empty for the hour-and-minute rows).
struct RowAmounts {
    QString day;
    QString hour;
    QString minute;
};

// The arguments of the writers, as the procedures take them. Amounts go through FormatAmount mode 1
// ("" and text that is not a number become "0.00"); the date is the active half's own date.
db::Values workPayArgs(const QString &empNum, const QString &code, const QString &days, const QString &hours,
                       const QString &minutes, const QString &payrollDate);
db::Values overtimeArgs(const QString &empNum, const QString &code, const QString &hours, const QString &minutes,
                        const QString &monthRate, const QString &payrollDate);

// The twelve switches in the order of sp_SaveComputeStatus: tax, SSS, PHIC, Pag-IBIG, 13th month,
// union, PERA, skip, cash, longevity, retirement, agency union; each 0, 1 or 2 (grey: kept as stored).
using Switches = std::array<int, 12>;
db::Values computeStatusArgs(const QString &empNum, const Switches &switches);

// Everything one save writes.
struct SaveRequest {
    QString empNum;
    QString companyCode;     // '' on a single-company site
    QString loadedDate;      // the active half's date when the employee was loaded (the amounts' date)
    QString currentDate;     // the monthly-aware date of the load (remarks and hold)
    QString half;            // "F", "S" or "B" (a monthly period marks both halves)
    QString monthRate;
    QHash<QString, RowAmounts> amounts; // by pay code; a code without boxes is sent empty
    QStringList changedCodes;            // the pay codes whose amounts differ from those loaded
    // The version of every stored row loaded, by pay code (clsDataEntryCollection::Versions): a row
    // changed, added or removed elsewhere since refuses the save.
    QHash<QString, qint64> loadedVersions;
    // The version of the switches, the remarks and the hold loaded (entryVersion): changed elsewhere
    // since, they refuse the save too.
    qint64 entryVersion = 0;
    Switches switches{};
    bool saveRemarks = false;
    QString remarks;
    bool saveHold = false;
    bool hold = false;
};

// The first box that is not a number, is too large for its column, is negative, or counts more days,
// hours or minutes than the half holds (`maximumDays` days of 24 hours; 0 leaves them unchecked),
// named by tab, row and unit:
// "Overtime, Regular Day, HOUR is not a number: 2x"; "" when every box is fine. Empty boxes are 0.
// Then the days that each take a day of their own (core::daysOfTheirOwn: Regular among them for an
// employee `paidByTheDay`) together past the half's. `code` and `unit` (0 DAY, 1 HOUR, 2 MIN), when
// given, get the box refused.
QString invalidBox(const QHash<QString, RowAmounts> &amounts, int maximumDays = 0, QString *code = nullptr,
                   int *unit = nullptr, bool paidByTheDay = false);

// The pay codes whose amounts differ (as numbers) between two sets of boxes.
QStringList changedCodes(const QHash<QString, RowAmounts> &before, const QHash<QString, RowAmounts> &after);

// Sends the save in one transaction: the check (period, accumulation, payslip-file locks, rows, or
// the switches, remarks and hold, changed by another workstation since the load), the 49
// writers in their order, the switches, the remarks and the hold (each when the site keeps them) and
// the period flags (entered, not processed). A refusal or a failure leaves everything as it was.
// Returns the version of the switches, the remarks and the hold as this save left them, for the
// window's next save.
qint64 saveEmployeePeriodData(db::Calls &calls, const SaveRequest &request);

// The version of the employee's switches, remarks and hold as stored: read before them, it is what
// a save of them claims (0 when the employee is not on file).
qint64 entryVersion(db::Calls &calls, const QString &empNum);

} // namespace dataentry
