#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace database {

// What the payroll run reads to price a half, table by table: the one list that the run's loader
// takes its columns from and that the record of changes (payinputchanges.h) watches, so that an
// input the run starts to read is watched by the same line that makes the run read it.
//
// The triggers follow the list by themselves: the program's start makes them again wherever they
// differ from what the list makes (syncPayInputTriggers), on databases made before a change too.
struct RunInput {
    QString table;
    // Whose pay the row is, as an expression of the row (%1 stands for the row): an employee's number
    // (scopes H, W, Y, A), a company's code (C), or '' (G: every company of the site).
    QString owner;
    // The date the row belongs to, as an expression of the row ("" none): the payroll date, a
    // schedule's effectivity date, "@yearEnd" for December 31 of the row's TaxYear.
    QString date;
    // 'H' the half of its date, 'W' the half whose days hold its date, 'Y' the halves of its year from
    // its date on, 'R' the halves it is paid in (until, scheme), 'A' any half of the employee; 'C'
    // every employee of the company in `owner`, 'G' every employee of every company (both: the halves
    // from the row's date on, any half without one).
    char scope = 'A';
    QStringList read; // the columns the run reads (the loader takes each by its name)
    QStringList also; // the columns that decide which rows count or tell one row from another
    QString filter;   // the rows that count, as a condition on the row ("" all)
    // Scope 'R', a row paid in the halves from its date (none: the first) to `until` that `scheme`
    // admits: the last date it can be paid on and the pay scheme of its code (B, F, S), as expressions
    // of the row ("" none: no end, any half).
    QString until;
    QString scheme;
    // Recorded by the procedures that write it (period::recordPayInputRows), not by triggers: a table
    // the run itself writes in bulk.
    bool byWriters = false;
    // Columns the run does not read that a figure computed apart from it reads (figureInputs): a
    // change of them marks that figure, never the half.
    QStringList figures = {};
    // Where the run reads fewer of the rows than the figures: the rows it reads, as a condition on
    // the row ("" all the recorded ones); kept in the row's image as its last part ('1' or '0').
    QString runRows = {};
    // Where rows of the table are read by the figures alone (a site option the run does not follow):
    // the column whose value names a row, and the values of the rows the run reads.
    QString keyColumn = {};
    QStringList runKeys = {};
    // Columns the run reads only for a company that computes its tax by the projected-tax algorithm
    // (its projected-tax run): a change of them marks the half of such a company alone.
    QStringList projectedTax = {};
    // Columns of time that the half's day rule (period::refuseDaysPastThePeriod) or the rule of the
    // dates (period::refuseDatesPastADay) counts and neither the run nor a figure reads: recorded, so
    // that every write of them is held to those rules where its transaction commits; a change of
    // them alone marks nothing.
    QStringList days = {};
    // The rows of it the run writes itself, as a condition on the row ("" none): what the run made of
    // its inputs, none of them. Left out of what a run is told to have read (payinputs.h,
    // keepRunInputDigests).
    QString output = {};

    // Columns the run prices no earning with, deductions, contributions and tax alone (the government
    // and tax tables, receivables, the contribution switches): a change of them alone leaves every
    // earned line of the half as it was, and what is computed from those lines.
    QStringList deductionsAlone = {};

    // Of a row of units of work (days, hours, minutes, an amount it keeps), those figures: the run
    // makes no line of a row whose figures are all 0 (or none), so such a row, written or removed
    // whole or on one side of a change, is the same to the run and to every figure as no row: it
    // marks nothing, and what a run read (keepRunInputDigests) leaves it out.
    QStringList units = {};

    // Of an input of a whole company or site (scope C or G), what the clerk calls it ("the order of
    // deductions for negative net pays"): what changed, when a change of it reaches everyone's pay.
    QString shownAs = {};

    // What of a row is watched: the run's columns, the figures' own and the day rule's.
    QStringList watched() const { return read + also + figures + projectedTax + days; }
    // What of a row the run reads.
    QStringList runWatched() const { return read + also + projectedTax; }
    // What of a row the run may price an earning with.
    QStringList earningsWatched() const
    {
        QStringList out;
        for (const QString &c : read + also)
            if (!deductionsAlone.contains(c))
                out << c;
        return out;
    }
    bool companyWide() const { return scope == 'C' || scope == 'G'; }
};

// Every input of the run.
const QList<RunInput> &runInputs();

// The input of `table` (throws for a table the run does not read).
const RunInput &runInput(const QString &table);

// The columns the run reads of `table`, each prefixed (an alias), joined for a SELECT list.
QString runInputColumns(const QString &table, const QString &prefix = QString());

// A figure computed apart from the run and paid by files of its own, named by the role of its pay
// code (the 13th month, the longevity pay, the CBA retro pay): what it reads of the run's inputs,
// table by table, each column one the list watches (for the run or, in `figures`, for the figures
// alone). A change of one of them marks the figure; a change of nothing it reads leaves it.
struct FigureInput {
    QString role;
    QHash<QString, QStringList> reads; // no columns: every watched column of the table
    // Of a table whose rows are named (RunInput::keyColumn), the rows it reads.
    QStringList keys = {};
    // The figure reads the half's own lines as the run left them: what changes the half's pay
    // changes it too.
    bool followsTheRun = false;
};

const QList<FigureInput> &figureInputs();

// The figure of `role` (throws for a role computed by the run itself).
const FigureInput &figureInput(const QString &role);


} // namespace database
