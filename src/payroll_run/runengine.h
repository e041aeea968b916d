#pragma once

#include "payroll_run/clsprocessemployee.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <memory>

namespace db {
class ActionLock;
class Transaction;
} // namespace db

// The employees whose pay changed after the current half was processed and whom no run processed
// since (sp_GetChangedSinceRun), in number order, each with what changed ("" his own pay).
struct ChangedPay {
    QStringList empnums;
    QStringList causes;
    bool isEmpty() const { return empnums.isEmpty(); }
};
// Read for the company ('' on a site of one company).
ChangedPay ChangedSinceRun(const QString &companyKey);

// A run over the employees of a list, one employee per step, driven by the run dialog between
// window events (and by the tests): load the list, begin (the lock and the transaction), step per
// employee, finish (commit) or abort (roll back).
class RunEngine {
public:
    virtual ~RunEngine();

    // Reads the employees of the run; the number found.
    virtual int load() = 0;
    // Takes the lock, begins the transaction and initialises. Throws (the lock's refusal included).
    virtual void begin() = 0;
    // Processes the next employee; false when every employee has been processed.
    virtual bool step() = 0;
    // Finalises and commits.
    virtual void finish() = 0;
    // Rolls back and lets the lock go (a cancel, an error).
    virtual void abort() = 0;
    bool running() const { return static_cast<bool>(m_tx); }

    int count() const { return m_employees.Count(); }
    int processed() const { return m_next; }
    const clsProcessEmployee *current() const { return m_next > 0 ? &m_employees.Item(m_next - 1) : nullptr; }
    // The progress bar: from 0 to n + 3 % of n.
    double maximum() const { return count() + count() * 0.03; }
    // "97%" (halves to even) and "3/40".
    QString percentText() const;
    QString countText() const;
    // The employee numbers of the run, in its order.
    QStringList employeeNumbers() const;
    // After finish(): the employees whose pay changed after the half was processed and whom this run
    // left out (the retro and projected-tax runs: whom the half has to process again); while there
    // are any the half stays entered and not processed.
    const QStringList &stillChanged() const { return m_stillChanged.empnums; }
    // What changed for each of them, in the same order: "" his own pay, else what the clerk calls
    // the settings of the whole company or site whose change reached everyone's pay.
    const QStringList &stillChangedCauses() const { return m_stillChanged.causes; }
    const ChangedPay &stillChangedPay() const { return m_stillChanged; }

protected:
    // Takes the run's lock, then begins its transaction, with no statement time-out on the server
    // (a run may take long). Throws the lock's refusal.
    void beginTransaction(const QString &lockName, const QString &caption);
    // Commits, or rolls back (when still open); either lets the lock go.
    void commitTransaction();
    void endTransaction();
    // Rethrows the error that stopped the run at `empNum`: a figure of the employee refused where
    // its call binds it is told naming the employee (the run stored nothing).
    [[noreturn]] static void rethrowNamingEmployee(const QString &empNum);

    clsProcessCollection m_employees;
    int m_next = 0;
    ChangedPay m_stillChanged;

private:
    std::unique_ptr<db::ActionLock> m_lock;
    std::unique_ptr<db::Transaction> m_tx;
};

// What the run windows show when a run stops on an error: a refusal with its own text and title; a
// lost server as a run to start again (the run's transaction, and everything it wrote, is gone); any
// other error as "ERROR: " and its description.
void ShowRunError(const std::exception &error);

// What the run windows say when a run of the current half is done: `done`, and after it the
// employees whose net pay is below the minimum net pay, each with his net pay, and what to do (with
// the exclamation icon then): a run is never said done over a negative net pay without naming it.
void ShowRunDone(const QString &done, int buttons, const QString &title);

// The employees with input for the current half (time-keeping, entries) whom the run does not take
// (not active, and resigned before the half began), named, and what to do; "" when there are none.
// ShowRunDone adds it.
QString LeftOutWithInputText();

// What the run windows say after a run that left out employees whose pay changed after the half
// was processed (RunEngine::stillChanged); nothing when there are none.
void ShowStillChanged(const ChangedPay &changed);

// What the run windows say after a run of the period (retro, projected tax) when the half has
// employees to process again, its own changes or earlier ones; nothing when there are none.
void ShowHalfToProcessAgain(const ChangedPay &changed);
