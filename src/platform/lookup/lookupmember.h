#pragma once

#include <QString>

namespace lookup {

// One look-up list of clsPayrollBuild (objEmployee, objdepartment, ...): the pick list of a code
// table, whether a code exists, and the description of a code. The real lists read the database
// through db::calls(); tests put scripted ones in their place (tests/support/fakelookup.h).
class LookupMember {
public:
    virtual ~LookupMember() = default;

    // ---- ShowList: True when an item is chosen; Code() then gives it ----
    // The whole list. Opened this way (a maintenance command) the list also adds, edits and
    // deletes the codes of its table.
    virtual bool ShowList() = 0;
    // showList True: the pick list, opened on `text`. showList False: no list; True when the code
    // `text` exists (Code() is then that code).
    virtual bool ShowList(const QString &text, bool showList) = 0;
    // As above; `fullRights` True lets the list also maintain the codes of its table.
    virtual bool ShowList(const QString &text, bool showList, bool fullRights) = 0;
    // The employee pick list of the entry forms: ("", True, "", 0, gUserCode, True, gCompanyCode).
    // With `byUserScope` only the employees in the scope of `userCode` (department and report group,
    // tbpPayrollUserRights) are offered; with a `companyCode` only that company's. `filter` and
    // `filterMode` are taken as the callers pass them and change nothing.
    virtual bool ShowList(const QString &text, bool showList, const QString &filter, int filterMode,
                          const QString &userCode, bool byUserScope, const QString &companyCode) = 0;
    // The employee pick list as above, for a form that can also open with no employee (the employee
    // file, where the first employee is added): where the list offers no employee at all it says
    // `emptyNote`, and its OK chooses no one (True, with Code() "").
    virtual bool ShowListOrNone(const QString &userCode, bool byUserScope, const QString &companyCode,
                                const QString &emptyNote) = 0;

    // The chosen item's code (of the last ShowList that returned True).
    virtual QString Code() const = 0;

    // The description of a code, or "UNKNOWN" when the list has no such code.
    virtual QString GetItem(const QString &code) = 0;
    // GetItem(code, "1"): the same look-up.
    virtual QString GetItem(const QString &code, const QString &mode) = 0;
    // GetItem(description, 2): the code of a description (letter case ignored); "" when no code has
    // it. Any other mode is the code's description, as GetItem(code).
    virtual QString GetItem(const QString &text, int mode) = 0;

    // After a pick: the item's name. Employees: "Lastname, Firstname M.", and the parts Firstname
    // and Middlename; the other lists: the description.
    virtual QString Name() const = 0;
    virtual QString Firstname() const = 0;
    virtual QString Middlename() const = 0;
};

} // namespace lookup
