#pragma once

#include "payroll_run/clsprocessemployee.h"

#include <QString>

// A run over the employees of a list, one employee per step, driven by the run dialog between
// window events (and by the tests): load the list, begin (the lock and the transaction), step per
// employee, finish (commit) or abort (roll back).
class RunEngine {
public:
    virtual ~RunEngine() = default;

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
    virtual bool running() const = 0;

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

protected:
    clsProcessCollection m_employees;
    int m_next = 0;
};
