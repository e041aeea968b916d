/*
 * Drives a run over a list of employees as an initialising call, one database call per employee
 * and a finalising call, all inside one transaction under a lock. The base class owns the sequence
 * and rolls everything back when a step throws; the derived runs supply the lock's name, the calls
 * and their arguments. load() fills the list, and step() walks it with m_next until finish()
 * commits or abort() undoes the run.
 */
#include "payroll_run/periodrunengine.h"

#include "core/flags.h"
#include "platform/db/calls.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/periodlock.h"
#include "session/sessionstate.h"

PeriodRunEngine::~PeriodRunEngine()
{
    // In a destructor this resolves to this class's own abort(), never to an override further
    // down; after a commit there is nothing left to roll back.
    abort();
}

int PeriodRunEngine::loadList(const QString &group, const QString &company)
{
    const db::Rowset list = db::calls().call(QStringLiteral("sp_GetProcessEmployees"), {group, company});
    m_employees = clsProcessCollection::fromList(list);
    m_next = 0;
    return count();
}

void PeriodRunEngine::begin()
{
    // Stands outside the try because beginTransaction() lets go of what it took when it throws.
    beginTransaction(lockName(), lockCaption());
    try {
        initialize();
    } catch (...) {
        abort();
        throw;
    }
    m_next = 0;
}

bool PeriodRunEngine::step()
{
    if (m_next >= count())
        return false;
    // m_next moves on before the call, so current() and countText() already stand at this employee
    // while he is processed, and at the failing one after an error.
    const clsProcessEmployee &e = m_employees.Item(m_next++);
    try {
        process(e);
    } catch (...) {
        // The exception is still being handled after the rollback, which is what the bare throw in
        // rethrowNamingEmployee() needs.
        abort();
        rethrowNamingEmployee(e.EmpNum());
    }
    return true;
}

void PeriodRunEngine::finish()
{
    try {
        finalize();
        commitTransaction();
    } catch (...) {
        abort();
        throw;
    }
    // Read after the commit and outside the try: an error here reaches the caller, but the run is
    // already stored.
    m_stillChanged = ChangedSinceRun(companyKey());
}

void PeriodRunEngine::abort()
{
    endTransaction();
}

// ---- Retro ----

RetroRunEngine::RetroRunEngine()
{
    gPayrollSetup->PayrollSetup();
    m_retroApply = gCompanySetup->RetroApply;
    m_halfDate = gCompanySetup->GetCurrentPayrollDateByPass();
    m_allGroups = core::flagNumberEquals(gPayrollSetup->ProcessOnce(), 1);
    m_company = sessionCompanyKey();
}

RetroRunEngine::RetroRunEngine(QString retroApply, QString halfDate, bool allGroups, QString company)
    : m_retroApply(std::move(retroApply)), m_halfDate(std::move(halfDate)), m_allGroups(allGroups),
      m_company(std::move(company))
{
}

int RetroRunEngine::load()
{
    return loadList(m_allGroups ? QString() : QStringLiteral("R"), m_company);
}

void RetroRunEngine::initialize()
{
    m_warning.clear();
    db::calls().exec(QStringLiteral("sp_ProcessRetro_Initialize"), {m_retroApply});
}

void RetroRunEngine::process(const clsProcessEmployee &employee)
{
    db::calls().exec(QStringLiteral("sp_ProcessRetro"), {employee.EmpNum(), m_retroApply});
}

void RetroRunEngine::finalize()
{
    const db::Rowset r = db::calls().call(QStringLiteral("sp_ProcessRetro_Finalize"), {m_halfDate});
    // The warning is the fourth column of the first row; a result without it leaves m_warning as
    // initialize() cleared it.
    if (!r.isEmpty() && r.columnCount() > 3)
        m_warning = r.text(0, 3);
}

// ---- Projected tax ----

ProjectedTaxRunEngine::ProjectedTaxRunEngine(RunSettings settings) : m_settings(std::move(settings))
{
    // Every employee is processed, with the period date; the company only chooses the list.
    m_settings.variant7 = false;
    if (!m_settings.multipleCompany)
        m_settings.company.clear();
}

int ProjectedTaxRunEngine::load()
{
    return loadList(QStringLiteral("R"), m_settings.company);
}

db::Values ProjectedTaxRunEngine::taxArguments(const clsProcessEmployee &employee) const
{
    // Cuts the last 8 of 62 values, or 9 of 63, so a change to the order in processArguments()
    // changes this call too.
    return processArguments(employee, m_settings).mid(0, 54);
}

void ProjectedTaxRunEngine::initialize()
{
    db::calls().exec(QStringLiteral("sp_ProcessPayrollData_Tax_Initialize"), {m_settings.halfDate});
}

void ProjectedTaxRunEngine::process(const clsProcessEmployee &employee)
{
    db::calls().exec(QStringLiteral("sp_ProcessPayrollData_Tax"), taxArguments(employee));
}

void ProjectedTaxRunEngine::finalize()
{
    db::calls().exec(QStringLiteral("sp_ProcessPayrollData_Tax_Finalize"),
                     {m_settings.firstHalf ? QStringLiteral("F") : QStringLiteral("S"), m_settings.halfDate});
}
