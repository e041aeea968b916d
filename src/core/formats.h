#pragma once

#include <QString>

#include <functional>

namespace core {

class Decimal;

// An amount text in one of three forms: mode 1 "0.00", mode 2 "#,##0.00", mode 3 "#,##0.0000".
// An empty text gives "0.00" and the caller's variable becomes "0"; a text that is not numeric
// gives "0.00" whatever the mode; any other mode gives "". Rounded half away from zero on the
// decimal text itself (2.675 gives 2.68, 0.125 gives 0.13).
QString FormatAmount(QString &text, int mode);
QString FormatAmount(const QString &text, int mode);

// A number in a picture of '#', '0', ',' and '.': "###,###.00", "#,##0.00", "0.0000". The places
// after the point are the picture's (rounded half away from zero); ',' groups thousands; the integer
// part has at least as many digits as the picture has '0's before the point, so "###,###.00" shows
// zero as ".00" and 1234.5 as "1,234.50". A text that is not numeric is formatted as 0.
QString FormatNumberPattern(const QString &number, const QString &pattern);
// An amount as the entry grids' "###,####,####.00" pattern shows it: thousands grouped by commas,
// exactly two decimals (rounded half away from zero), and no leading zero below one: 0.5 gives
// ".50", 1234.5 gives "1,234.50", -5 gives "-5.00", -0.5 gives "-.50", 0 gives ".00".
QString formatAmountNoLeadingZero(const Decimal &value);
// A rate as a percent, exactly and for any rate an amount can hold (the decimal point moved two
// places, not a multiplication that could pass the amount's range): 1.25 gives "125", 0.0125 gives
// "1.25", -0.5 gives "-50", 0 gives "0", 99999999999999.9999 gives "9999999999999999.99".
QString PercentText(const Decimal &rate);

// An employee's name as every list, label and file shows it: mode 1 "LAST, FIRST M.", mode 2
// "FIRST M. LAST", any other mode "". The initial is the middle name's first letter after any
// blanks; without a middle name there is no initial and no point ("LAST, FIRST"). Nothing else is
// trimmed or changed in case.
QString FormatPersonName(int mode, const QString &first, const QString &middle, const QString &last);

// An address as the company profile's reports carry it: "Street, Barangay, ZIP description", the
// barangay's comma only with a barangay, and the ZIP description left out when it is "UNKNOWN" (the
// lookup's text for a code it does not know).
QString composeAddress(const QString &street, const QString &barangay, const QString &zipDescription);

// A code as the database keeps it (the case rule: codes are stored trimmed and upper-case, and
// compared exactly): " nur " -> "NUR".
QString codeKey(const QString &code);

// The folded key that employee names are searched and ordered by (tbcMaster.SortName):
// "LASTNAME, FIRSTNAME MIDDLENAME", upper-cased with full Unicode folding (so "ñ" sorts as "Ñ").
QString SortNameOf(const QString &last, const QString &first, const QString &middle);

// Days in a month (Gregorian); 0 for a month outside 1..12.
int DaysInMonth(int month, int year);

// Days in a month where the year arrives as text: a four-digit year or a whole "MM/dd/yyyy"
// date (which counts by its year). An empty year text is first replaced, in the caller's variable
// too, by the year of `payrollDate()`, or without it of the active half's payroll date (see
// SetActivePayrollDateSource). Throws std::invalid_argument when the year text is neither (only
// February needs it, but a wrong argument is a wrong call).
int GetMonthDays(int month, QString &year, const std::function<QString()> &payrollDate = {});

// Where GetMonthDays reads the active half's payroll date ("MM/dd/yyyy") when its caller gives no
// date function: the session installs its company profile here. Empty: no default.
void SetActivePayrollDateSource(std::function<QString()> source);

// 1..4 for months 1..12, 0 otherwise.
int QuarterOfMonth(int month);

// Whether an entry exists at the trimmed path. `attributes` 0 asks for ordinary files only;
// 16 (directory) also accepts folders. Wildcards * and ? in the last part are matched.
// A blank path is false without touching the file system; errors give false.
bool PathExists(const QString &path, long attributes = 0);

} // namespace core
