/*
 * Keeps the ticks and hidden rows of an employee list and runs the payroll for chosen rows of it.
 * The selection holds both states in vectors indexed by list row, so a row number means the same
 * employee in the list, the ticks and the engine's constructor. The engine is driven as begin,
 * then step until it returns false, then finish. One transaction spans these calls, and a failed
 * employee ends it for the whole run.
 */
#include "payroll_run/individualrun.h"

#include "platform/db/calls.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "session/periodlock.h"

namespace {
const QString kNegativeMark = QStringLiteral("NEGATIVE NETPAY");
constexpr int kListTickColumn = 1;
constexpr int kListMarkColumn = 3;
constexpr int kListGroupColumn = 26;
} // namespace

// The list member is declared before the two vectors, so it is already filled when they take their
// size from it; the order of the members matters here.
IndividualSelection::IndividualSelection(db::Rowset list)
    : m_list(std::move(list)), m_ticked(m_list.size(), false), m_hidden(m_list.size(), false)
{
    // The procedure's value decides how a row starts.
    for (int r = 0; r < m_list.size(); ++r)
        m_ticked[r] = m_list.text(r, kListTickColumn) == u"1";
}

QList<int> IndividualSelection::tickedRows() const
{
    QList<int> rows;
    for (int r = 0; r < rowCount(); ++r)
        if (m_ticked.at(r))
            rows << r;
    return rows;
}

void IndividualSelection::hideUnticked()
{
    for (int r = 0; r < rowCount(); ++r)
        if (!m_ticked.at(r))
            m_hidden[r] = true;
}

void IndividualSelection::toggle(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    m_ticked[row] = !m_ticked.at(row);
    if (!m_ticked.at(row) && m_selectedOnly)
        hideUnticked();
}

void IndividualSelection::setTicks(const QString &mark, int column, bool on)
{
    for (int r = 0; r < rowCount(); ++r) {
        // Only the list's text is put in upper case, so `mark` must be passed in upper case to
        // match.
        if (m_list.text(r, column).toUpper() != mark)
            continue;
        m_ticked[r] = on;
        if (on)
            m_hidden[r] = false;
    }
    // Rows just unticked would otherwise stay in view while only the selected ones are shown.
    if (!on && m_selectedOnly)
        hideUnticked();
}

void IndividualSelection::setNegative(bool on)
{
    setTicks(kNegativeMark, kListMarkColumn, on);
}

void IndividualSelection::setSelectedOnly(bool on)
{
    m_selectedOnly = on;
    if (on) {
        hideUnticked();
        return;
    }
    for (int r = 0; r < rowCount(); ++r)
        if (!m_ticked.at(r))
            m_hidden[r] = false;
}

void IndividualSelection::setCasualOnly(bool on)
{
    // This holds for unticking too: the mode is switched on first, so setTicks hides the casual
    // rows it unticks.
    if (!m_selectedOnly)
        setSelectedOnly(true);
    setTicks(QStringLiteral("C"), kListGroupColumn, on);
}

int IndividualSelection::find(const QString &text) const
{
    const QString wanted = text.toUpper();
    for (int r = 0; r < rowCount(); ++r)
        if (name(r).toUpper().startsWith(wanted))
            return r;
    return -1;
}

// ---- The run ----

IndividualRunEngine::IndividualRunEngine(RunSettings settings, bool recompute, const db::Rowset &list,
                                         const QList<int> &rows)
    : m_settings(std::move(settings)), m_recompute(recompute)
{
    // Both lists are filled in the same order, since step() reads the tax status by the employee's
    // index.
    for (int r : rows) {
        m_employees.Add(clsProcessEmployee::fromRow(list, r));
        m_taxStatus << list.text(r, QStringLiteral("TaxStatus"));
    }
}

IndividualRunEngine::~IndividualRunEngine()
{
    abort();
}

db::Values IndividualRunEngine::processArgumentsOf(const db::Rowset &list, int row, const RunSettings &settings)
{
    return processArguments(clsProcessEmployee::fromRow(list, row), settings);
}

void IndividualRunEngine::begin()
{
    beginTransaction(QStringLiteral("RUN"), QStringLiteral("Payroll run"));
    try {
        for (int i = 0; i < count(); ++i)
            db::calls().exec(QStringLiteral("sp_ProcessPayrollData_Initialize_Individual"),
                             {m_settings.halfDate, m_employees.Item(i).EmpNum()});
    } catch (...) {
        abort();
        throw;
    }
    m_next = 0;
}

bool IndividualRunEngine::step()
{
    if (m_next >= count())
        return false;
    // The index is kept because the employee and the tax status are both read with it after m_next
    // has moved on.
    const int i = m_next++;
    const clsProcessEmployee &e = m_employees.Item(i);
    const QString half = m_settings.firstHalf ? QStringLiteral("F") : QStringLiteral("S");
    try {
        // Every ticked employee is processed, also one the regular run leaves out.
        db::calls().exec(QStringLiteral("sp_ProcessPayrollData"), processArguments(e, m_settings));
        // The recompute comes after the employee's processing and before the finalise call, within
        // the same step.
        if (m_recompute)
            db::calls().exec(QStringLiteral("Payroll_RECOMPUTE_OTHERS"),
                             {e.EmpNum(), half, m_settings.periodDate, m_settings.user, e.value(QStringLiteral("ComputeSSS")),
                              e.value(QStringLiteral("ComputeTax")), m_taxStatus.at(i), m_settings.taxCycle});
        db::calls().exec(QStringLiteral("sp_ProcessPayrollData_Finalize_Individual"),
                         {half, m_settings.periodDate, e.EmpNum()});
    } catch (...) {
        abort();
        rethrowNamingEmployee(e.EmpNum());
    }
    return true;
}

void IndividualRunEngine::finish()
{
    try {
        // The flags are saved before the commit, so they and the pay are stored together. When
        // employees with changed pay remain, the half is not marked processed, yet the run is
        // still committed.
        m_stillChanged = absorbAndMarkProcessed(m_settings, employeeNumbers());
        commitTransaction();
    } catch (...) {
        abort();
        throw;
    }
}

void IndividualRunEngine::abort()
{
    endTransaction();
}
