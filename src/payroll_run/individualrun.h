#pragma once

#include "payroll_run/payrollrunengine.h"
#include "payroll_run/runengine.h"
#include "platform/db/rowset.h"

#include <QList>
#include <QString>
#include <QVector>

// The employee list of the individual run (sp_GetProcessEmployees_Individual) with its ticks and
// hidden rows, and the selection rules of its boxes. Column 1 holds the tick ("1" ticked), column 2
// the name, column 3 the negative mark, column 26 the report group.
class IndividualSelection {
public:
    IndividualSelection() = default;
    explicit IndividualSelection(db::Rowset list);

    const db::Rowset &list() const { return m_list; }
    int rowCount() const { return m_list.size(); }
    bool ticked(int row) const { return m_ticked.at(row); }
    bool hidden(int row) const { return m_hidden.at(row); }
    QString name(int row) const { return m_list.text(row, 2); }
    QList<int> tickedRows() const;

    // A click on the tick cell: ticks an unticked row; unticks a ticked one, which then goes out of
    // sight while only the selected employees are shown.
    void toggle(int row);
    // " Select negative net pay": ticks (and shows) the employees marked negative, or unticks them.
    void setNegative(bool on);
    // " Selected employee only": hides the rows not ticked, or shows them again.
    void setSelectedOnly(bool on);
    bool selectedOnly() const { return m_selectedOnly; }
    // "Select casual employees only": first shows the selected employees only, then ticks (and
    // shows) the casual employees, or unticks them.
    void setCasualOnly(bool on);

    // The first row whose name begins with `text` (compared in upper case), hidden rows included;
    // the first row for an empty text; -1 when none.
    int find(const QString &text) const;

private:
    void hideUnticked();
    void setTicks(const QString &mark, int column, bool on);

    db::Rowset m_list;
    QVector<bool> m_ticked;
    QVector<bool> m_hidden;
    bool m_selectedOnly = false;
};

// The individual run: the ticked employees of the list, each with the regular run's call made from
// the row's columns, the recompute of SSS and tax at a site of client type "2", and the run's
// initialise and finalise of one employee; then the absorption of negative net pays and the period
// flags as after a regular run. The whole run is one transaction under the "RUN" lock.
class IndividualRunEngine : public RunEngine {
public:
    IndividualRunEngine(RunSettings settings, bool recompute, const db::Rowset &list, const QList<int> &rows);
    ~IndividualRunEngine() override;

    int load() override { return count(); }
    void begin() override;
    bool step() override;
    void finish() override;
    void abort() override;

    // The regular run's arguments of a row of the list.
    static db::Values processArgumentsOf(const db::Rowset &list, int row, const RunSettings &settings);

private:
    RunSettings m_settings;
    bool m_recompute = false;
    QList<QString> m_taxStatus;
};
