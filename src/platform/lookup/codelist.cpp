/*
 * Answers code and name look-ups for one member definition: a pick list, a check that a code
 * exists, and the way from code to description or back. The definition's source selects the query;
 * allRows gives the rows unfiltered and offeredRows the ones a user may pick. Each ShowList
 * overload ends in openList, which runs the dialog, or in findRow, which opens no window, and a
 * row found either way goes to choose, which sets what Code() and Name() return. A cancelled or
 * failed call leaves the previous choice in place. When the list may be maintained, this object
 * also serves the dialog as its PickListMaintenance and passes adds, edits and deletes on to
 * CodeTable.
 */
#include "platform/lookup/codelist.h"

#include "core/formats.h"
#include "platform/db/calls.h"
#include "platform/lookup/codeeditdialog.h"
#include "platform/lookup/codetable.h"
#include "platform/ui/messages.h"

#include <QApplication>

namespace lookup {

namespace {

using db::Column;
using db::ColumnType;

const QString Title = QStringLiteral("Quorvel");
const QString Unknown = QStringLiteral("UNKNOWN");

// Same order as the columns of employeeSelect, since employeeRow reads by position. Active has to
// stay last: findRow passes only the first four columns for its shorter query.
const QList<Column> employeeColumns = {
    {QStringLiteral("Empnum"), ColumnType::Text},    {QStringLiteral("Lastname"), ColumnType::Text},
    {QStringLiteral("Firstname"), ColumnType::Text}, {QStringLiteral("Middlename"), ColumnType::Text},
    {QStringLiteral("Active"), ColumnType::Integer},
};

// The LEFT JOIN keeps an employee whose status code has no row in tbcEmployeeStatus, and COALESCE
// counts that employee as active. There is no WHERE here, so employeeRows can add its own
// conditions.
const QString employeeSelect = QStringLiteral(
    "SELECT m.Empnum, m.Lastname, m.Firstname, m.Middlename, COALESCE(s.IsActive, 1) FROM tbcMaster m "
    "LEFT JOIN tbcEmployeeStatus s ON s.Code = m.EmployeeStatusCode");

// Starts with AND, so it can only follow a WHERE, and it takes one bound value, the user.
// Department and report group must both match within the same rights row: a row with DeptCode 10
// and ReportGroupCode * opens every report group of department 10, but no other department. EXISTS
// lists an employee once even when several rights rows match.
const QString employeeInScope = QStringLiteral(
    " AND EXISTS (SELECT 1 FROM tbpPayrollUserRights r WHERE r.UserID = ? AND r.Status = '1' "
    "AND (r.DeptCode = '*' OR r.DeptCode = m.DepartmentCode) "
    "AND (r.ReportGroupCode = '*' OR r.ReportGroupCode = m.ReportGroupCode))");

PickRow employeeRow(const db::Rowset &set, int i)
{
    PickRow r;
    r.code = set.text(i, 0);
    r.lastname = set.text(i, 1);
    r.firstname = set.text(i, 2);
    r.middlename = set.text(i, 3);
    r.description = personName(r.lastname, r.firstname, r.middlename);
    // findRow selects only four columns, and a row read without the fifth counts as active.
    r.active = set.columnCount() < 5 || set.integer(i, 4) != 0;
    return r;
}

// Serves queries of code and description, with a status as an optional third column. Where the
// query has no status, as for companies and tax codes, each row counts as active.
QList<PickRow> twoColumnRows(const db::Rowset &set)
{
    QList<PickRow> list;
    list.reserve(set.size());
    for (int i = 0; i < set.size(); ++i) {
        PickRow r;
        r.code = set.text(i, 0);
        r.description = set.text(i, 1);
        r.active = set.columnCount() < 3 || set.text(i, 2) == u"1";
        list << r;
    }
    return list;
}

// A pick list stands over the window a message box would (never over a window hidden as its form
// was unloaded, which is destroyed once its form's work is over and would take the list with it).
QWidget *dialogParent()
{
    return ui::messageOwner();
}

} // namespace

QString personName(const QString &lastname, const QString &firstname, const QString &middlename)
{
    const QString last = lastname.trimmed();
    const QString first = firstname.trimmed();
    const QString middle = middlename.trimmed();
    // Without a first name the middle name is dropped too, so no comma is left standing after the
    // last name.
    if (first.isEmpty())
        return last;
    if (middle.isEmpty())
        return last + QStringLiteral(", ") + first;
    return core::FormatPersonName(1, first, middle, last);
}

CodeList::CodeList(const MemberDefinition &definition) : m_definition(definition) {}

// ---- rows ----

QString CodeList::classFilter() const
{
    // An empty result tells the callers to leave the condition out altogether; an IN with no marks
    // would not be valid SQL.
    if (m_definition.classTypes.isEmpty())
        return {};
    QStringList marks;
    for (qsizetype i = 0; i < m_definition.classTypes.size(); ++i)
        marks << QStringLiteral("?");
    // Two class types give "ClassType IN (?, ?)". The caller must bind the class types itself, at
    // the place where this text stands in its statement.
    return QStringLiteral("ClassType IN (%1)").arg(marks.join(QStringLiteral(", ")));
}

// A null scope means every employee, inactive ones included. With a scope only active employees
// come back, narrowed further by company and user rights. Each value is added to params right
// after the text holding its mark, because marks and values are matched by position.
QList<PickRow> CodeList::employeeRows(const EmployeeScope *scope)
{
    QString sql = employeeSelect;
    db::Values params;
    if (scope) {
        // This condition is added whenever there is a scope, so the company and rights conditions
        // below can both begin with AND.
        sql += QStringLiteral(" WHERE COALESCE(s.IsActive, 1) = 1");
        if (!core::codeKey(scope->companyCode).isEmpty()) {
            sql += QStringLiteral(" AND m.CompanyCode = ?");
            params << core::codeKey(scope->companyCode);
        }
        if (scope->byUserScope) {
            sql += employeeInScope;
            params << core::codeKey(scope->userCode);
        }
    }
    // Empnum settles the order of employees with the same SortName, so the list does not shuffle
    // between openings.
    sql += QStringLiteral(" ORDER BY m.SortName, m.Empnum");
    const db::Rowset set = db::calls().query(sql, params, employeeColumns);
    QList<PickRow> list;
    list.reserve(set.size());
    for (int i = 0; i < set.size(); ++i)
        list << employeeRow(set, i);
    return list;
}

QList<PickRow> CodeList::payCodeRows()
{
    const QString where = classFilter();
    // With no class types the %1 becomes nothing and all payroll codes are read, with nothing to
    // bind in the loop below.
    const QString sql = QStringLiteral("SELECT Code, Description, Status FROM tbpBuildPayroll%1 ORDER BY Code")
                            .arg(where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    db::Values params;
    for (const QString &c : m_definition.classTypes)
        params << c;
    return twoColumnRows(db::calls().query(sql, params,
                                           {{QStringLiteral("Code"), ColumnType::Text},
                                            {QStringLiteral("Description"), ColumnType::Text},
                                            {QStringLiteral("Status"), ColumnType::Flag}}));
}

QList<PickRow> CodeList::companyRows()
{
    return twoColumnRows(db::calls().query(
        QStringLiteral("SELECT Code, CompanyName FROM tbcCompanySetup ORDER BY Code"), {},
        {{QStringLiteral("Code"), ColumnType::Text}, {QStringLiteral("CompanyName"), ColumnType::Text}}));
}

QList<PickRow> CodeList::taxCodeRows()
{
    // The tax codes of the company's tax cycle; each code once, with the description of its newest
    // schedule.
    const QString company = core::codeKey(db::calls().context().companyCode);
    const QList<Column> cycleColumn = {{QStringLiteral("TaxCycle"), ColumnType::Text}};
    // Without a company in the call context, the tax cycle is that of the first company by code.
    const db::Rowset profile =
        company.isEmpty()
            ? db::calls().query(QStringLiteral("SELECT TaxCycle FROM tbcCompanySetup ORDER BY Code LIMIT 1"), {},
                                cycleColumn)
            : db::calls().query(QStringLiteral("SELECT TaxCycle FROM tbcCompanySetup WHERE Code = ?"), {company},
                                cycleColumn);
    // An empty cycle, from a missing company row or a blank field, makes the next query read the
    // tax codes of all cycles.
    const QString cycle = profile.isEmpty() ? QString() : core::codeKey(profile.text(0, 0));
    const QList<Column> columns = {{QStringLiteral("Code"), ColumnType::Text},
                                   {QStringLiteral("Description"), ColumnType::Text}};
    const db::Rowset set =
        cycle.isEmpty()
            ? db::calls().query(
                  QStringLiteral("SELECT Code, Description FROM tbcTaxTable ORDER BY Code, SchedDate DESC"), {}, columns)
            : db::calls().query(QStringLiteral("SELECT Code, Description FROM tbcTaxTable WHERE PayCycle = ? "
                                               "ORDER BY Code, SchedDate DESC"),
                                {cycle}, columns);
    QList<PickRow> list;
    // The query sorts by code and then by newest SchedDate, so the first row of each code is the
    // one to keep, and comparing with the last kept row is enough. Rows A 2024, A 2020, B 2021
    // leave A 2024 and B 2021. Another ORDER BY would break this.
    for (const PickRow &r : twoColumnRows(set)) {
        if (list.isEmpty() || list.last().code != r.code)
            list << r;
    }
    return list;
}

QList<PickRow> CodeList::allRows()
{
    switch (m_definition.source) {
    case Source::CodeTable:
        return CodeTable(m_definition, db::calls()).rows();
    case Source::PayCode:
        return payCodeRows();
    case Source::Employee:
        return employeeRows(nullptr);
    case Source::Company:
        return companyRows();
    case Source::TaxCode:
        return taxCodeRows();
    }
    return {};
}

QList<PickRow> CodeList::offeredRows(const EmployeeScope &scope)
{
    // Employees are filtered by the query itself. The other sources have no use for the scope and
    // only lose their inactive rows below.
    if (m_definition.source == Source::Employee)
        return employeeRows(&scope);
    QList<PickRow> rows = allRows();
    rows.removeIf([](const PickRow &r) { return !r.active; });
    return rows;
}

// Looks up one exact code, without regard to its status. None of the queries used here selects the
// status, so do not read `active` from the result; use allRows where it matters.
std::optional<PickRow> CodeList::findRow(const QString &code)
{
    const QString wanted = core::codeKey(code);
    if (wanted.isEmpty())
        return std::nullopt;
    db::Rowset set;
    switch (m_definition.source) {
    case Source::Employee:
        set = db::calls().query(
            QStringLiteral("SELECT Empnum, Lastname, Firstname, Middlename FROM tbcMaster WHERE Empnum = ?"), {wanted},
            employeeColumns.mid(0, 4));
        if (set.isEmpty())
            return std::nullopt;
        return employeeRow(set, 0);
    case Source::CodeTable: {
        const QString suffix = m_definition.descriptionSuffix;
        // A definition without a suffix column gets a constant in its place, so the query has
        // three columns either way. Table and column names cannot be bound as values and come from
        // the definition.
        set = db::calls().query(QStringLiteral("SELECT Code, Description, %1 FROM %2 WHERE Code = ?")
                                    .arg(suffix.isEmpty() ? QStringLiteral("''") : suffix, m_definition.table),
                                {wanted},
                                {{QStringLiteral("Code"), ColumnType::Text},
                                 {QStringLiteral("Description"), ColumnType::Text},
                                 {QStringLiteral("Suffix"), ColumnType::Text}});
        if (set.isEmpty())
            return std::nullopt;
        PickRow r;
        r.code = set.text(0, 0);
        r.description = set.text(0, 1);
        // Builds the description as CodeTable::rows does, so a code reads the same here as in the
        // pick list.
        if (!set.text(0, 2).trimmed().isEmpty())
            r.description += QStringLiteral(", ") + set.text(0, 2).trimmed();
        return r;
    }
    case Source::PayCode: {
        const QString where = classFilter();
        // The code is bound first because "Code = ?" stands before the marks of the class filter.
        db::Values params{wanted};
        for (const QString &c : m_definition.classTypes)
            params << c;
        set = db::calls().query(QStringLiteral("SELECT Code, Description FROM tbpBuildPayroll WHERE Code = ?%1")
                                    .arg(where.isEmpty() ? QString() : QStringLiteral(" AND ") + where),
                                params,
                                {{QStringLiteral("Code"), ColumnType::Text},
                                 {QStringLiteral("Description"), ColumnType::Text}});
        if (set.isEmpty())
            return std::nullopt;
        return twoColumnRows(set).constFirst();
    }
    case Source::Company:
        set = db::calls().query(QStringLiteral("SELECT Code, CompanyName FROM tbcCompanySetup WHERE Code = ?"), {wanted},
                                {{QStringLiteral("Code"), ColumnType::Text},
                                 {QStringLiteral("CompanyName"), ColumnType::Text}});
        if (set.isEmpty())
            return std::nullopt;
        return twoColumnRows(set).constFirst();
    case Source::TaxCode:
        // Goes through the list rather than a query of its own, so that a code gets the
        // description of its newest schedule and is found only within the company's tax cycle.
        for (const PickRow &r : taxCodeRows()) {
            if (r.code == wanted)
                return r;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// ---- the operations ----

void CodeList::choose(const PickRow &row)
{
    // All four fields are replaced together, so a name never stays beside the code of another row.
    m_code = row.code;
    m_name = row.description;
    m_firstname = row.firstname;
    m_middlename = row.middlename;
}

bool CodeList::openList(const QString &text, bool maintenance, const EmployeeScope &scope, const QString &noneNote)
{
    // The caller must ask for maintenance and the definition must allow it. A list under
    // maintenance shows all rows, so that inactive codes can be edited too, and takes no account
    // of the scope.
    const bool maintain = maintenance && m_definition.maintainable();
    PickListDialog dialog(m_definition.caption, m_definition.headers(), maintain ? allRows() : offeredRows(scope),
                          maintain ? static_cast<PickListMaintenance *>(this) : nullptr, dialogParent());
    // Only ShowListOrNone brings a note of its own; passing true with it is what sets apart the
    // list that may choose no one.
    if (noneNote.isEmpty())
        dialog.setEmptyNote(m_definition.emptyListNote(maintain));
    else
        dialog.setEmptyNote(noneNote, true);
    dialog.openOn(text);
    // An accepted dialog that has no picked row counts as a cancel.
    if (dialog.exec() != QDialog::Accepted || !dialog.picked())
        return false;
    choose(*dialog.picked());
    return true;
}

bool CodeList::ShowList()
{
    return openList(QString(), true, {});
}

bool CodeList::ShowList(const QString &text, bool showList)
{
    if (showList)
        return openList(text, false, {});
    // No window opens here: the text must be a whole code, and finding it makes it the current
    // choice just as a pick would.
    const auto row = findRow(text);
    if (!row)
        return false;
    choose(*row);
    return true;
}

bool CodeList::ShowList(const QString &text, bool showList, bool fullRights)
{
    // Rights to maintain matter only when a list is shown, so the plain check ignores them.
    if (!showList)
        return ShowList(text, false);
    return openList(text, fullRights, {});
}

bool CodeList::ShowList(const QString &text, bool showList, const QString &filter, int filterMode,
                        const QString &userCode, bool byUserScope, const QString &companyCode)
{
    Q_UNUSED(filter);
    Q_UNUSED(filterMode);
    if (!showList)
        return ShowList(text, false);
    // Maintenance is off, which makes openList use offeredRows, the path that applies the scope.
    return openList(text, false, EmployeeScope{byUserScope, userCode, companyCode});
}

bool CodeList::ShowListOrNone(const QString &userCode, bool byUserScope, const QString &companyCode,
                              const QString &emptyNote)
{
    // openList recognises this case by the note alone; with an empty emptyNote it behaves as an
    // ordinary pick list.
    return openList(QString(), false, EmployeeScope{byUserScope, userCode, companyCode}, emptyNote);
}

QString CodeList::GetItem(const QString &code)
{
    const auto row = findRow(code);
    // An empty code gives the same answer as one that is not stored, since findRow returns nothing
    // for both.
    return row ? row->description : Unknown;
}

QString CodeList::GetItem(const QString &code, const QString &mode)
{
    Q_UNUSED(mode);
    return GetItem(code);
}

QString CodeList::GetItem(const QString &text, int mode)
{
    // Only mode 2 searches by description; the rest treat the text as a code.
    if (mode != 2)
        return GetItem(text);
    const QString wanted = searchKey(text.trimmed());
    if (wanted.isEmpty())
        return {};
    // An active row wins at once, while the first inactive match is kept as a fallback. If
    // inactive A1 and active B2 share a description the result is B2; with A1 alone it is A1.
    QString inactiveMatch;
    for (const PickRow &r : allRows()) {
        if (searchKey(r.description.trimmed()) != wanted)
            continue;
        if (r.active)
            return r.code;
        if (inactiveMatch.isEmpty())
            inactiveMatch = r.code;
    }
    return inactiveMatch;
}

// ---- maintenance ----

std::optional<QString> CodeList::addItem(QWidget *parent)
{
    // The dialog's save function holds a reference to this table, so the table must be declared
    // first and outlive the dialog.
    CodeTable table(m_definition, db::calls());
    CodeEditDialog dialog(m_definition, PickRow{}, true, [&table](const PickRow &row) { return table.insert(row); },
                          parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.savedCode();
}

// The result has three meanings: no value when the edit was cancelled or the row could not be
// read, an empty string when the code is gone, and otherwise the code that was saved.
std::optional<QString> CodeList::editItem(QWidget *parent, const QString &code)
{
    CodeTable table(m_definition, db::calls());
    std::optional<PickRow> row;
    try {
        // The row is read again instead of being taken from the open list. Its version is the one
        // update compares with, so changes made before this point are already in the window.
        row = table.row(code);
    } catch (const std::exception &e) {
        ui::ShowMessage(QString::fromStdString(e.what()), ui::vbCritical, Title);
        return std::nullopt;
    }
    if (!row) {
        ui::ShowMessage(QStringLiteral("The code %1 does not exist any more.").arg(core::codeKey(code)), ui::vbExclamation,
                        Title);
        return QString();
    }
    CodeEditDialog dialog(
        m_definition, *row, false,
        [&table](const PickRow &changed) {
            // update returns nothing and an edit does not change the code, so the save function
            // hands the code back itself.
            table.update(changed);
            return changed.code;
        },
        parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.savedCode();
}

bool CodeList::deleteItem(QWidget *parent, const QString &code, qint64 version)
{
    Q_UNUSED(parent);
    const QString description = GetItem(code);
    // The second button, No, is the default, so pressing Enter by habit deletes nothing.
    if (ui::ShowMessage(QStringLiteral("Delete the code %1 (%2)?").arg(core::codeKey(code), description),
                        ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, Title)
        != ui::vbYes)
        return false;
    try {
        // CodeTableError derives from std::runtime_error and must be caught before std::exception.
        // In the other order a refusal, such as a code still in use, would be shown as a critical
        // error.
        CodeTable(m_definition, db::calls()).remove(code, version);
    } catch (const CodeTableError &e) {
        ui::ShowMessage(e.text(), ui::vbExclamation, Title);
        return false;
    } catch (const std::exception &e) {
        ui::ShowMessage(QString::fromStdString(e.what()), ui::vbCritical, Title);
        return false;
    }
    return true;
}

QList<PickRow> CodeList::reloadRows()
{
    // A failed read ends in a message and an empty list; the exception does not travel on into the
    // dialog that asked for the rows.
    try {
        return allRows();
    } catch (const std::exception &e) {
        ui::ShowMessage(QString::fromStdString(e.what()), ui::vbCritical, Title);
        return {};
    }
}

} // namespace lookup
