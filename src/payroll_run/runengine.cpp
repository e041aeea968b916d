/*
 * Holds what the payroll runs share: the lock and transaction around a run, the progress figures,
 * and the messages shown when a run fails, ends or leaves employees to be processed again. The
 * lock is taken before the transaction opens and released after it has ended, so the two are
 * always handled as a pair. ShowRunDone() and LeftOutWithInputText() query the database themselves
 * and turn a failed read into text, so that a finished run is still reported. ChangedSinceRun()
 * gathers the employees and causes that the last two messages group into sentences.
 */
#include "payroll_run/runengine.h"

#include "core/dates.h"
#include "platform/db/calls.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/periodguard.h"
#include "session/periodlock.h"

#include <QHash>

#include <cmath>

// Defined here because the header only forward declares db::ActionLock and db::Transaction, and
// unique_ptr needs the complete types to destroy them. Members are destroyed in reverse order, so
// m_tx goes before m_lock.
RunEngine::~RunEngine() = default;

void RunEngine::beginTransaction(const QString &lockName, const QString &caption)
{
    // A refused lock throws before any transaction exists, so there is nothing to undo yet.
    m_lock = TakeActionLock(lockName, caption);
    try {
        m_tx = std::make_unique<db::Transaction>(db::calls());
        // SET LOCAL works only inside a transaction and ends with it, so it has to follow the
        // begin, and the connection's own time-out applies again after the run.
        if (db::Db *database = RunDatabase(); database && database->isPostgres())
            database->execute(QStringLiteral("SET LOCAL statement_timeout = 0"));
    } catch (...) {
        endTransaction();
        throw;
    }
}

void RunEngine::commitTransaction()
{
    // When commit() throws, both members are still held; the caller's handler has to release them
    // through endTransaction().
    m_tx->commit();
    m_tx.reset();
    m_lock.reset();
}

void RunEngine::endTransaction()
{
    // The rollback finishes while the lock is still held. Resetting an empty pointer does nothing,
    // so a second call, or one after a commit, is harmless.
    m_tx.reset(); // rolls back
    m_lock.reset();
}

void RunEngine::rethrowNamingEmployee(const QString &empNum)
{
    try {
        // Throws the exception now being handled again so that its type can be tested; called
        // outside a catch block, this would terminate the program. Only db::FigureRefusal is
        // reworded, and other types leave unchanged for ShowRunError() to sort out.
        throw;
    } catch (const db::FigureRefusal &refusal) {
        throw db::Refusal(QStringLiteral("Employee # %1: %2\r\nNothing of the run was saved.").arg(empNum, refusal.text()),
                          refusal.title());
    }
}

QString RunEngine::percentText() const
{
    // With 40 employees maximum() is 41.2, so 20 processed give 48.54, shown as "49%", and all 40
    // give 97.09, shown as "97%": the steps alone never reach 100. An empty list has a maximum of
    // 0 and shows "0%" instead of dividing by it.
    const double max = maximum();
    const double value = max > 0 ? m_next / max * 100.0 : 0.0;
    return QString::number(static_cast<long long>(std::nearbyint(value))) + u'%';
}

QString RunEngine::countText() const
{
    return QStringLiteral("%1/%2").arg(m_next).arg(count());
}

QStringList RunEngine::employeeNumbers() const
{
    QStringList numbers;
    for (int i = 0; i < count(); ++i)
        numbers << m_employees.Item(i).EmpNum();
    return numbers;
}

void ShowRunError(const std::exception &error)
{
    if (const auto *refusal = dynamic_cast<const db::Refusal *>(&error)) {
        ui::ShowMessage(refusal->text(), ui::vbExclamation, refusal->title());
        return;
    }
    if (db::Db::isLost(error)) {
        // Said as the run's other refusals say it: what the clerk's action did not do.
        ui::ShowMessage(db::withOutcome(QStringLiteral("The connection to the database server was lost during the run; "
                                                       "start the run again once the server answers."),
                                        db::nothingDone(QStringLiteral("RUN"))),
                        ui::vbOKOnly + ui::vbExclamation, QStringLiteral("Vantorin Program"));
        return;
    }
    ui::ShowMessage(QStringLiteral("ERROR: ") + QString::fromUtf8(error.what()), ui::vbOKOnly,
                    QStringLiteral("Vantorin Program"));
}

void ShowRunDone(const QString &done, int buttons, const QString &title)
{
    db::Rowset r;
    QString negative;
    // The run itself is over by now, so a failed read only becomes a note under `done`; r stays
    // empty and the list below is skipped.
    try {
        r = db::calls().call(QStringLiteral("payroll.negativeNetPays"));
    } catch (const std::exception &error) {
        negative = QStringLiteral("The net pays below the minimum could not be read: %1")
                       .arg(QString::fromStdString(error.what()));
    }
    if (!r.isEmpty()) {
        // With 18 rows the text names 15 and ends in "and 3 more", while the count at its start
        // still says 18.
        constexpr int kShown = 15;
        QStringList named;
        for (int i = 0; i < r.size() && i < kShown; ++i)
            named << QStringLiteral("%1 (%2)").arg(r.text(i, 0), r.amount(i, 1).toString(2, true));
        if (r.size() > kShown)
            named << QStringLiteral("and %1 more").arg(r.size() - kShown);
        // The joined names go in with the last arg(), so a "%1" inside them is not taken for a
        // place marker.
        negative = QStringLiteral("%1 employee(s) have a net pay below the minimum: %2. Please adjust them before "
                                  "accumulating (Activities > View Negative Netpays...).")
                       .arg(r.size())
                       .arg(named.join(QStringLiteral(", ")));
    }
    QStringList notes;
    if (!negative.isEmpty())
        notes << negative;
    if (const QString leftOut = LeftOutWithInputText(); !leftOut.isEmpty())
        notes << leftOut;
    // The icon shares one number with the button choice, so the information bit is cleared before
    // the exclamation is set; the buttons asked for stay as they were.
    if (notes.isEmpty())
        ui::ShowMessage(done, buttons, title);
    else
        ui::ShowMessage(done + QStringLiteral("\n\n") + notes.join(QStringLiteral("\n\n")),
                        (buttons & ~ui::vbInformation) | ui::vbExclamation, title);
}

QString LeftOutWithInputText()
{
    db::Rowset r;
    try {
        r = db::calls().call(QStringLiteral("payroll.leftOutWithInput"), {sessionCompanyKey()});
    } catch (const std::exception &error) {
        return QStringLiteral("The employees with entries for this half that the run leaves out could not be read: %1")
            .arg(QString::fromStdString(error.what()));
    }
    if (r.isEmpty())
        return {};
    constexpr int kShown = 15;
    QStringList named;
    for (int i = 0; i < r.size() && i < kShown; ++i) {
        // Without a valid date the brackets hold the third column alone.
        const QDate resigned = r.date(i, 3);
        named << QStringLiteral("# %1 %2 (%3%4)")
                     .arg(r.text(i, 0), r.text(i, 1).trimmed(), r.text(i, 2).trimmed(),
                          resigned.isValid() ? QStringLiteral(", date of resignation %1").arg(core::formatDate(resigned))
                                             : QString());
    }
    if (r.size() > kShown)
        named << QStringLiteral("and %1 more").arg(r.size() - kShown);
    return QStringLiteral("%1 employee(s) have time-keeping or entries for this half but were not run for it: they are "
                          "not active, and none of them resigned on or after its first day. %2. Where one of them is to "
                          "be paid for this half, correct his status or date of resignation in the Employee File and "
                          "process again.")
        .arg(r.size())
        .arg(named.join(QStringLiteral("; ")));
}

ChangedPay ChangedSinceRun(const QString &companyKey)
{
    const db::Rowset changed = db::calls().call(QStringLiteral("sp_GetChangedSinceRun"), {companyKey});
    ChangedPay out;
    for (int i = 0; i < changed.size(); ++i) {
        out.empnums << changed.text(i, 0);
        // A result of one column carries no causes; an empty one is added per row so that both
        // lists keep the same length and match by index.
        out.causes << (changed.columnCount() > 1 ? changed.text(i, 1) : QString());
    }
    return out;
}

namespace {

// What changed of the employees' pay: a sentence per setting of the whole company or site whose
// change reached everyone's ("The order of deductions for negative net pays changed after this half
// was processed: the pay of employees # ... follows it"), and one for those whose own pay changed.
QString changedPayText(const ChangedPay &changed, const QString &ownTail, const QString &settingTail)
{
    // QHash has no order, so `causes` remembers the order in which each cause first appears.
    // Employees 1, 2 and 3 with the causes "", "x" and "" give the groups 1, 3 and 2, and so two
    // sentences, the one for own pay first.
    QStringList causes;
    QHash<QString, QStringList> byCause;
    for (int i = 0; i < changed.empnums.size(); ++i) {
        // value() gives "" past the end of the list, so an employee without a cause counts as one
        // whose own pay changed.
        const QString cause = changed.causes.value(i);
        if (!byCause.contains(cause))
            causes << cause;
        byCause[cause] << changed.empnums.at(i);
    }
    QStringList sentences;
    for (const QString &cause : std::as_const(causes)) {
        // value() returns a copy, which the const reference keeps alive for this pass of the loop.
        const QStringList &empnums = byCause.value(cause);
        if (cause.isEmpty()) {
            sentences << QStringLiteral("The pay %1 changed after this half was processed%2.").arg(WhosePay(empnums), ownTail);
            continue;
        }
        // The empty cause was dealt with above, so there is a first character to raise.
        QString setting = cause;
        setting[0] = setting.at(0).toUpper();
        sentences << QStringLiteral("%1 changed after this half was processed: the pay %2 follows it%3.")
                         .arg(setting, WhosePay(empnums), settingTail);
    }
    return sentences.join(u' ');
}

} // namespace

void ShowStillChanged(const ChangedPay &changed)
{
    if (changed.isEmpty())
        return;
    // The tails bring their own leading space or comma, because changedPayText() sets them
    // directly before the full stop.
    ui::ShowMessage(changedPayText(changed, QStringLiteral(" and was not processed again by this run"),
                                   QStringLiteral(", and this run did not process it again"))
                        + QStringLiteral(" The half stays entered and not processed: process it too, or the payroll of "
                                         "everyone, before printing payslips, reports or files."),
                    ui::vbExclamation, QStringLiteral("Quorvel"));
}

void ShowHalfToProcessAgain(const ChangedPay &changed)
{
    if (changed.isEmpty())
        return;
    ui::ShowMessage(changedPayText(changed, QString(), QString())
                        + QStringLiteral(" The half is entered and not processed: process the payroll again (Activities > "
                                         "Process Payroll) before printing payslips, reports or files."),
                    ui::vbExclamation, QStringLiteral("Quorvel"));
}
