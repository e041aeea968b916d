#include "payroll_run/payrollrunengine.h"

#include "core/flags.h"
#include "core/runsettings.h"
#include "platform/db/calls.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/periodlock.h"
#include "session/sessionstate.h"

RunSettings RunSettings::fromSession(const QString &groupText, bool reapply)
{
    const clsCompanySetup &p = *gCompanySetup;
    const clsPayrollSetup &o = *gPayrollSetup;
    // The profile's settings and the site's options the run is paid by are inputs of its list (a
    // change of them marks the half it reaches): one the list does not name is refused.
    const auto option = [](const char *property, const QString &value) {
        core::requireRunOption(QLatin1String(property));
        return value;
    };
    RunSettings s;
    s.halfDate = p.GetCurrentPayrollDateByPass();
    s.periodDate = p.GetCurrentPayrollDate();
    s.firstHalf = p.firstHalfActive();
    s.monthlyPeriod = p.monthlyPeriod();
    core::setSentProfileSettings(s, [&p](const QString &column) { return p.textOf(column); });
    s.reapplyAdjustments = reapply;
    s.user = gUserCode;
    s.multipleCompany = o.IsMultipleCompany() == u"1";
    s.company = gCompanyCode;
    s.variant7 = option("CLIENTTYPE", o.ClientType()) == u"7";
    s.viewHierarchy = option("VIEWHIERARCHY", o.ViewHierarchy()) == u"1";
    // ProcessOnce 0: the group typed in the box; any other number: everyone at once.
    s.groupRun = core::flagNumberEquals(o.ProcessOnce(), 0);
    s.group = s.groupRun ? groupText : QString();
    s.accumulatedSeen = p.Accumulated();
    return s;
}

bool ClerkAdjustmentsHeld()
{
    try {
        const db::Rowset held = db::calls().call(QStringLiteral("adjustments.held"),
                                                 {gCompanySetup->GetCurrentPayrollDateByPass()});
        return !held.isEmpty() && held.integer(0, 0) > 0;
    } catch (const std::exception &) {
        return false;
    }
}

db::Values processArguments(const clsProcessEmployee &e, const RunSettings &s)
{
    return core::runArguments(e.values(core::runEmployeeAttributes()), s);
}

namespace {

// Processed, and no longer accumulated; a monthly period marks both halves and keeps its
// accumulated flags. Not while employees whose pay changed after the half was processed are still
// to be processed again (a run of a group or of a few employees): those are returned, and the half
// stays entered and not processed.
ChangedPay markProcessed(const RunSettings &s)
{
    const QString company = s.multipleCompany ? s.company : QString();
    ChangedPay still = ChangedSinceRun(company);
    if (!still.isEmpty())
        return still;
    const QString half = s.monthlyPeriod ? QStringLiteral("B") : (s.firstHalf ? QStringLiteral("F") : QStringLiteral("S"));
    db::calls().exec(QStringLiteral("sp_SavePeriodFlags"),
                     {company, half, QString(), QStringLiteral("1"), s.monthlyPeriod ? QString() : QStringLiteral("0")});
    return {};
}

// The scope arguments of the run's calls: the group typed (ProcessOnce 0), and on a site of several
// companies the session's company, for a group's run as well.
db::Values scopeArguments(const RunSettings &s)
{
    db::Values v;
    if (s.groupRun || s.multipleCompany)
        v << (s.groupRun ? s.group : QString());
    if (s.multipleCompany)
        v << s.company;
    return v;
}

} // namespace

// The few employees of an individual run: each one's negative net pays absorbed by the hierarchy.
ChangedPay absorbAndMarkProcessed(const RunSettings &s, const QStringList &employees)
{
    if (s.viewHierarchy) {
        for (const QString &empnum : employees) {
            const db::Rowset negative =
                db::calls().call(QStringLiteral("sp_GetEmployeeNegativeNetPayByEmpnum"), {s.halfDate, empnum});
            for (int r = 0; r < negative.size(); ++r)
                db::calls().exec(QStringLiteral("sp_Payroll_AutoAdjustNegativeNetPay"), {negative.text(r, 0), s.halfDate});
        }
    }
    return markProcessed(s);
}

PayrollRunEngine::PayrollRunEngine(RunSettings settings) : m_settings(std::move(settings)) {}

PayrollRunEngine::~PayrollRunEngine()
{
    abort();
}

int PayrollRunEngine::load()
{
    // A group's run is of the session's company too: a site of several companies never runs them all.
    const QString company = m_settings.multipleCompany ? m_settings.company : QString();
    const db::Rowset list = db::calls().call(QStringLiteral("sp_GetProcessEmployees"),
                                             {m_settings.group.toUpper(), company});
    m_employees = clsProcessCollection::fromList(list);
    m_next = 0;
    return count();
}

void PayrollRunEngine::begin()
{
    beginTransaction(QStringLiteral("RUN"), QStringLiteral("Payroll run"));
    try {
        const QString company = m_settings.multipleCompany ? m_settings.company : QString();
        db::calls().exec(QStringLiteral("sp_ProcessPayrollData_Initialize"),
                         {m_settings.halfDate, m_settings.groupRun ? m_settings.group : QString(), company,
                          core::BoolToFlag(m_settings.accumulatedSeen)});
    } catch (...) {
        abort();
        throw;
    }
    m_next = 0;
}

bool PayrollRunEngine::step()
{
    if (m_next >= count())
        return false;
    const clsProcessEmployee &e = m_employees.Item(m_next++);
    if (!core::runProcesses(m_settings, e.text(QStringLiteral("ReportGroupCode"))))
        return true;
    try {
        db::calls().exec(QStringLiteral("sp_ProcessPayrollData"), processArguments(e, m_settings));
    } catch (...) {
        abort();
        rethrowNamingEmployee(e.EmpNum());
    }
    return true;
}

void PayrollRunEngine::finish()
{
    try {
        const db::Values scope = scopeArguments(m_settings);
        db::calls().exec(QStringLiteral("sp_ProcessPayrollData_Finalize"),
                         db::Values{m_settings.firstHalf ? QStringLiteral("F") : QStringLiteral("S"), m_settings.halfDate}
                             + scope);
        // The negative net pays of the run's employees, absorbed by the hierarchy in one call.
        if (m_settings.viewHierarchy)
            db::calls().exec(QStringLiteral("sp_Payroll_AutoAdjustNegativeNetPays"), db::Values{m_settings.halfDate} + scope);
        m_stillChanged = markProcessed(m_settings);
        commitTransaction();
    } catch (...) {
        abort();
        throw;
    }
}

void PayrollRunEngine::abort()
{
    endTransaction();
}
