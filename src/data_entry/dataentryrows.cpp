/*
 * Holds the fixed table of pay code rows behind the payroll data entry tabs and answers questions
 * about it. layoutFor turns the option texts into flags for the tabs, the rows and the other
 * parts, while rowsInSaveOrder and rowOf hand out pointers into the table. nextTab and
 * defaultRegularDays work from their arguments alone, the latter through halfMonthDays. Nothing
 * here changes after start-up, so the functions may be called in any order.
 */
#include "data_entry/dataentryrows.h"

#include "core/flags.h"

#include <algorithm>
#include <cmath>

namespace dataentry {

namespace {

using B = Boxes;
using W = Writer;
using S = Shown;

constexpr B DHM = B::DayHourMin;
constexpr B dHM = B::HiddenDayHourMin;
constexpr B HM = B::HourMin;

// A row's position here is also its index in Layout::rowShown, and its first figure is its place
// in kTabCaptions. Captions repeat ("Lecture " stands on two tabs), so the pay code is what tells
// rows apart, and each code stands once. Fewer entries than kRowCount would still compile and
// leave default rows at the end.
const std::array<Row, kRowCount> kRows{{
    // Work Load
    {0, "Regular ", "001", DHM, W::WorkPay, S::Always, true, 1, 4, false},
    {0, "Rest Day ", "034", DHM, W::WorkPay, S::Always, true, 2, 8, false},
    {0, "Legal Hol ", "022", DHM, W::WorkPay, S::Always, true, 3, 6, false},
    {0, "Special Hol ", "023", DHM, W::WorkPay, S::Always, true, 4, 7, false},
    {0, "Legal + RD ", "030", DHM, W::WorkPay, S::Always, true, 5, 9, false},
    {0, "Special+RD ", "031", DHM, W::WorkPay, S::Always, true, 6, 10, false},
    {0, "Absences ", "002", DHM, W::WorkPay, S::Always, false, 7, 1, false},
    {0, "Tardiness ", "010", dHM, W::WorkPay, S::Always, false, 8, 2, false},
    {0, "Undertime ", "012", dHM, W::WorkPay, S::Always, false, 9, 3, false},
    {0, "Sick Leave ", "800", DHM, W::WorkPay, S::Always, false, 10, 11, false},
    {0, "Vacation Leave ", "801", DHM, W::WorkPay, S::Always, false, 11, 13, false},
    {0, "SLeave Taxable ", "803", DHM, W::WorkPay, S::Always, false, 12, 12, false},
    {0, "VLeave Taxable ", "802", DHM, W::WorkPay, S::Always, false, 13, 14, false},
    {0, "Clinic ", "021", DHM, W::WorkPay, S::Never, false, 0, 5, false},
    // Overtime
    {1, "Night Differential ", "005", HM, W::NightDiff, S::Always, false, 14, 15, false},
    {1, "Regular Day ", "008", HM, W::Overtime, S::Always, true, 15, 16, false},
    {1, "Rest Day ", "006", HM, W::Overtime, S::Always, true, 16, 19, false},
    {1, "Legal Holiday ", "026", HM, W::Overtime, S::Always, true, 17, 17, false},
    {1, "Special Holiday ", "024", HM, W::Overtime, S::Always, true, 18, 18, false},
    {1, "Legal + RD ", "007", HM, W::Overtime, S::Always, true, 19, 20, false},
    {1, "Special + RD ", "028", HM, W::Overtime, S::Always, true, 20, 21, false},
    {1, "Lecture ", "036", HM, W::Overtime, S::LectureRatesNotLmc, false, 21, 22, false},
    {1, "Laboratory ", "037", HM, W::Overtime, S::LectureRatesNotLmc, false, 22, 23, false},
    {1, "R L E ", "039", HM, W::Overtime, S::LectureRatesNotLmc, false, 23, 24, false},
    {1, "Pass Slip ", "060", HM, W::WorkPayHours, S::PassSlip, false, 24, 48, false},
    {1, "Regular Day (100%)", "080", HM, W::WorkPayHours, S::ClientType2, false, 0, 49, false},
    // Other Work Load
    {2, "Lecture ", "019", DHM, W::WorkPay, S::LectureRates, false, 25, 25, false},
    {2, "LEC Absences ", "040", DHM, W::WorkPay, S::Always, false, 26, 26, false},
    {2, "LEC Tardiness ", "041", dHM, W::WorkPay, S::Always, false, 27, 27, false},
    {2, "Laboratory ", "020", DHM, W::WorkPay, S::LectureRates, false, 28, 28, false},
    {2, "LAB Absences ", "042", DHM, W::WorkPay, S::Always, false, 29, 29, false},
    {2, "LAB Tardiness ", "043", dHM, W::WorkPay, S::Always, false, 30, 30, false},
    {2, "R L E ", "038", DHM, W::WorkPay, S::LectureRates, false, 31, 31, false},
    {2, "R L E Absences ", "044", DHM, W::WorkPay, S::Always, false, 32, 32, false},
    {2, "R L E Tardiness ", "045", dHM, W::WorkPay, S::Always, false, 33, 33, false},
    {2, "Lecture ", "046", DHM, W::WorkPay, S::Always, false, 34, 34, true},
    {2, "Laboratory ", "047", DHM, W::WorkPay, S::Always, false, 35, 35, true},
    {2, "R L E ", "048", DHM, W::WorkPay, S::Always, false, 36, 36, true},
    // Overtime Excess
    {3, "Night Differential ", "049", HM, W::NightDiff, S::Always, false, 37, 37, false},
    {3, "Regular Day ", "050", HM, W::Overtime, S::Always, false, 38, 38, false},
    {3, "Rest Day ", "051", HM, W::Overtime, S::Always, false, 39, 41, false},
    {3, "Legal Holiday ", "052", HM, W::Overtime, S::Always, false, 40, 39, false},
    {3, "Special Holiday ", "053", HM, W::Overtime, S::Always, false, 41, 40, false},
    {3, "Legal + RD ", "054", HM, W::Overtime, S::Always, false, 42, 42, false},
    {3, "Special + RD ", "055", HM, W::Overtime, S::Always, false, 43, 43, false},
    // Others
    {4, "6th Day Duty for HW ", "058", HM, W::WorkPayHours, S::Always, false, 44, 44, false},
    {4, "Less than 16 hrs Rest ", "059", HM, W::WorkPayHours, S::Always, false, 45, 45, false},
    {4, "Special Holiday NDP ", "056", HM, W::WorkPayHours, S::Always, false, 46, 46, false},
    {4, "Legal Holiday NDP ", "057", HM, W::WorkPayHours, S::Always, false, 47, 47, false},
}};

// Blanks around the "1" are allowed here, as for the optional tabs; the other switches in
// layoutFor compare the text exactly, so "1 " does not turn those on.
bool trimmedOne(const QString &option)
{
    return option.trimmed() == u"1";
}

} // namespace

const char *const kTabCaptions[kTabCount] = {"Work Load", "Overtime", "Other Work Load", "Overtime Excess", "Others"};

const std::array<Row, kRowCount> &rows()
{
    return kRows;
}

// The pointers lead into the constant table, which lives as long as the program, so the caller
// frees nothing. std::sort does not keep the order of equals, so the save order is fixed only
// while no two rows share a saveOrder.
QList<const Row *> rowsInSaveOrder()
{
    QList<const Row *> list;
    for (const Row &r : kRows)
        list << &r;
    std::sort(list.begin(), list.end(), [](const Row *a, const Row *b) { return a->saveOrder < b->saveOrder; });
    return list;
}

// The code must match in full, leading zeros included: "001" is found, "1" gives nullptr. Callers
// must expect nullptr for a code that has no row.
const Row *rowOf(const QString &code)
{
    for (const Row &r : kRows) {
        if (code == QLatin1StringView(r.code))
            return &r;
    }
    return nullptr;
}

Layout layoutFor(const Options &o)
{
    Layout l;
    // The first two tabs are shown whatever the options say. A row's own flag below does not look
    // at its tab, so a row can be marked shown on a tab that is not.
    l.tabShown = {true, true, trimmedOne(o.ViewOtherWorkload), trimmedOne(o.ViewExcess),
                  trimmedOne(o.ViewOthersTabInPayrollDataEntry)};
    // An empty option counts as on here, since only "0" hides the part; the switches that ask for
    // "1" count an empty option as off.
    l.unionShown = o.ViewUnionDues != u"0";
    l.holdShown = o.ViewHoldSalary == u"1";
    l.remarksShown = o.WithRemarksInPayrollDataEntry == u"1";
    l.otherDepartmentShown = o.ViewOtherDepartmentWorkloadEntry == u"1";
    l.peraCaption = o.ClientType == u"6" ? QStringLiteral("Bereavement") : QStringLiteral("PERAA");
    // One "0" is enough to hide the lecture, laboratory and R L E rows together, whichever of the
    // two rates it is set for.
    const bool lectureRates = o.ViewLecRate != u"0" && o.ViewLabRate != u"0";
    const bool passSlip = o.ViewUploadPassSliptoPayroll == u"1";
    const bool clientType2 = o.ClientType == u"2";
    // The line belongs to the two optional overtime rows, codes "060" and "080", and appears when
    // either of them does.
    l.overtimeLineShown = passSlip || clientType2;
    for (int i = 0; i < kRowCount; ++i) {
        switch (kRows[i].shown) {
        case Shown::Always:
            l.rowShown[i] = true;
            break;
        case Shown::Never:
            l.rowShown[i] = false;
            break;
        case Shown::LectureRates:
            l.rowShown[i] = lectureRates;
            break;
        case Shown::LectureRatesNotLmc:
            // Client type "8" loses only the overtime rows of this kind; the lecture rows of Other
            // Work Load follow the rates alone.
            l.rowShown[i] = lectureRates && o.ClientType != u"8";
            break;
        case Shown::PassSlip:
            l.rowShown[i] = passSlip;
            break;
        case Shown::ClientType2:
            l.rowShown[i] = clientType2;
            break;
        }
    }
    return l;
}

// Tab 3 follows tab 1 only when tab 2 is switched off. From tab 2 onward the way leads back to 0.
int nextTab(int current, const Options &o)
{
    if (current == 0)
        return 1;
    if (current == 1) {
        if (trimmedOne(o.ViewOtherWorkload))
            return 2;
        if (trimmedOne(o.ViewExcess))
            return 3;
    }
    return 0;
}

int halfMonthDays(int yearDays)
{
    // yearDays / 12 / 2 with exact halves to the even neighbour: whole twenty-fourths decide.
    const int quotient = yearDays / 24;
    const int remainder = yearDays % 24;
    int days = quotient;
    // Doubling the remainder compares it with one half without fractions. 261 days are 10
    // remainder 21, so 11; 252 are 10 remainder 12, an exact half that stays at the even 10; 276
    // are 11 remainder 12, which goes up to 12.
    if (remainder * 2 > 24 || (remainder * 2 == 24 && quotient % 2 == 1))
        ++days;
    return days;
}

std::optional<QString> defaultRegularDays(const QString &payCycleDescription, bool monthlyPeriod,
                                          const QString &clientType, int yearDays)
{
    // An empty description gives a null character, which matches neither letter and so ends in no
    // default.
    const QChar initial = payCycleDescription.isEmpty() ? QChar() : payCycleDescription.at(0).toUpper();
    if (!monthlyPeriod) {
        if (initial != u'M' && initial != u'S')
            return std::nullopt;
        // For a half-month period the figure follows the year days: 261 gives "11".
        return QString::number(halfMonthDays(yearDays));
    }
    // For a monthly period the default is a flat 30 and the year days play no part. A description
    // starting with S gets it only for client type "7"; no value means that there is no default to
    // offer.
    if (initial == u'M' || (initial == u'S' && clientType == u"7"))
        return QStringLiteral("30");
    return std::nullopt;
}

} // namespace dataentry
