#pragma once

#include <QString>

namespace adjustments {

// Which statements a manual entry's save sends, by the two site options, the cash box and the
// choice of month or year data.
struct ManualSavePlan {
    QString deleteFrom; // the table emptied of the same employee, date and code first ("" = none)
    QString procedure;  // the save procedure
    bool orNumber = false;  // the O.R. number is sent (else "AUTO")
    bool cashFlag = false;  // a ninth argument, the cash flag
};

ManualSavePlan planManualSave(bool cashInMonthOption, bool cashEntryOption, bool cashTicked, bool yearData);

} // namespace adjustments
