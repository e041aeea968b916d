#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The pay-code rows of the data-entry window: one table drives the layout, the load and the save.
namespace dataentry {

enum class Writer {
    WorkPay,        // sp_SaveWorkPay with the DAY, HOUR and MIN boxes
    WorkPayHours,   // sp_SaveWorkPay with days "0", HOUR and MIN
    Overtime,       // sp_SaveDataEntryOvertime, HOUR, MIN and the month rate
    NightDiff,      // sp_SaveDataEntryNightDiff, the same
};

enum class Shown {
    Always,
    Never,              // the row "Clinic ": loaded and saved, never on view
    LectureRates,       // neither ViewLecRate nor ViewLabRate is "0"
    LectureRatesNotLmc, // the same, and ClientType is not "8"
    PassSlip,           // ViewUploadPassSliptoPayroll is "1"
    ClientType2,        // ClientType is "2"
};

// Unit boxes of a row: DAY, HOUR and MIN, or HOUR and MIN only. A DAY box may exist and stay hidden.
enum class Boxes { DayHourMin, HiddenDayHourMin, HourMin };

struct Row {
    int tab;          // 0 "Work Load" .. 4 "Others"
    const char *caption;
    const char *code;
    Boxes boxes;
    Writer writer;
    Shown shown;
    bool rate;        // the caption carries the code's rate as a percentage
    int entryOrder;   // 1..47 in the window's entry order; 0 for the rows outside it
    int saveOrder;    // 1..49, the order the save sends the rows
    bool overload;    // the "Over Load" rows of "Other Work Load"

    bool hasDay() const { return boxes != Boxes::HourMin; }
    QString codeText() const { return QString::fromLatin1(code); }
    QString captionText() const { return QString::fromLatin1(caption); }
};

inline constexpr int kRowCount = 49;
inline constexpr int kTabCount = 5;

// The rows in the window's order: tab by tab, top to bottom.
const std::array<Row, kRowCount> &rows();
// The rows in the order the save sends them.
QList<const Row *> rowsInSaveOrder();
// The row of a code, or nullptr.
const Row *rowOf(const QString &code);

extern const char *const kTabCaptions[kTabCount];

// The site options that arrange the window, as the options hold them.
struct Options {
    QString ViewUnionDues;
    QString ClientType;
    QString ViewOtherWorkload;
    QString ViewExcess;
    QString ViewOthersTabInPayrollDataEntry;
    QString ViewOtherDepartmentWorkloadEntry;
    QString ViewHoldSalary;
    QString WithRemarksInPayrollDataEntry;
    QString ViewUploadPassSliptoPayroll;
    QString ViewLecRate;
    QString ViewLabRate;
    QString WithOtherRatesInPayrollDataEntry;
    QString DataEntryPerReportGroupAndPayslipFile;
};

// What the options show. The union boxes and the lecture rows are hidden only by "0" (an empty
// option shows them); the tabs 2 to 4 show when their option trimmed is "1"; the remaining
// switches show only for exactly "1".
struct Layout {
    std::array<bool, kTabCount> tabShown{};
    bool unionShown = true;
    bool holdShown = false;
    bool remarksShown = false;
    bool otherDepartmentShown = false;
    bool overtimeLineShown = false; // the line above "Pass Slip " and "Regular Day (100%)"
    QString peraCaption;
    std::array<bool, kRowCount> rowShown{}; // by position in rows()
};
Layout layoutFor(const Options &options);

// The next tab of F6: Work Load -> Overtime -> Other Work Load (option on) or Overtime Excess
// (option on) or Work Load; from the others back to Work Load.
int nextTab(int current, const Options &options);

// The half-month share of a year's working days: yearDays / 24, exact halves to the even neighbour.
int halfMonthDays(int yearDays);

// The Regular day count that an employee without one gets: the half-month share of the working
// days in a period kept by half (pay cycles "M..." and "S..."), 30 in a monthly period for "M..."
// (and for "S..." where ClientType is "7"), nothing otherwise. Halves round to even.
std::optional<QString> defaultRegularDays(const QString &payCycleDescription, bool monthlyPeriod,
                                          const QString &clientType, int yearDays);

} // namespace dataentry
