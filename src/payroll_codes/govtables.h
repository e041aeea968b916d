#pragma once

#include "core/decimal.h"
#include "core/figurebounds.h"

#include <QDate>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

// The dated government tables that the editors save (SSS, PhilHealth, annual tax): how each is laid
// out in its grid, the check of a whole grid before anything is written, and the save of one
// schedule in one transaction.

enum class GovTable { SSS, Medicare, TaxAnnual };

struct GovTableLayout {
    GovTable table;
    QString dateKind;         // argument of sp_GetTableDates
    QString loadProcedure;    // sp_GetSSSTable, ...
    QString clearStatement;   // sss.clear, ...
    QString question;         // asked before the save
    QStringList columnNames;  // the grid's columns as the messages name them
    int writtenColumns = 0;   // the columns of the original row writer
    int bracketColumn = -1;   // -1: no bracket
    int fromColumn = 0;
    int toColumn = 1;
    QList<int> rateColumns;   // fractions from 0 to 1
};

const GovTableLayout &govTableLayout(GovTable table);

// A grid checked for saving: the rows to write (their values in column order, every column of the
// layout), the grid rows (1-based) left out for an empty first cell, or the reason it is refused.
struct GovTableCheck {
    QString error;
    int faultRow = -1;    // the grid cell the error names (0-based), -1 for none
    int faultColumn = -1;
    QList<int> removedRows;
    QList<QList<core::Decimal>> rows;
    bool ok() const { return error.isEmpty(); }
};

// Checks every row of `grid` (data rows, texts as shown): a row whose first cell is empty is left
// out; every other cell must read as a number with at most four decimals (empty reads as 0), held
// to the bound of what it means (core/figurebounds.h: shares, totals and ranges are amounts, none
// below 0 nor beyond what its column holds); brackets are whole and unique; rates are fractions from 0 to 1; the ranges run from 0.00
// upwards, each From not above its To and each starting at the previous To or one centavo above.
GovTableCheck checkGovTable(const GovTableLayout &layout, const QList<QStringList> &grid);

// Replaces the schedule `date` of the table with `rows` (as checked) in one transaction: the rows
// of that date are cleared and every row written; a failure leaves the table as it was (and throws).
void saveGovTable(const GovTableLayout &layout, const QList<QList<core::Decimal>> &rows, const QDate &date);

// A value shown in a table grid: thousands grouped when asked, two decimals, or up to four where the
// value has them ("5,000.00", "0.125").
QString tableNumberText(const core::Decimal &value, bool grouping);

// A cell read for saving: empty reads as 0; nullopt for a text that is not a number or has more than
// four decimals (`tooPrecise` tells which).
std::optional<core::Decimal> readTableCell(const QString &text, bool *tooPrecise = nullptr);

// A cell read for saving by the bound of `kind` (core/figurebounds.h): its value, or in `error` the
// refusal naming it by `name` ("Row 1, Employer is too large: ... The most it can hold is ...";
// "... has more than four decimals: ..."; "... is not a number: ...").
std::optional<core::Decimal> readBoundedCell(const QString &text, const QString &name, core::Figure kind,
                                             QString *error);

// The text a number cell shows once it is left: the figure as tableNumberText gives it, or the text
// as typed when it is a number beyond what the cell holds (the save then refuses it by its cell);
// nullopt for a text that is no number, or one with more than four decimals (`tooPrecise`).
std::optional<QString> tableCellText(const QString &text, bool *tooPrecise = nullptr);

// The salary-grade table as its editor's grid holds it: one row per grade, the grade and then the
// salaries of steps 1 to 8. The steps a save writes (a step of 0.00 is a step the grade does not
// have), the grid rows (1-based) left out for an empty grade or losing a step they were loaded
// with, or the reason the grid is refused.
struct SalaryStep {
    qint64 grade = 0;
    int step = 0;
    core::Decimal amount;
};
struct SalaryTableCheck {
    QString error;
    int faultRow = -1; // the grid cell the error names (0-based), -1 for none
    int faultColumn = -1;
    QList<int> removedRows;
    QList<SalaryStep> steps;
    bool ok() const { return error.isEmpty(); }
};
// Every cell is held to the bound of what it means (core/figurebounds.h): a grade is a count from 1
// that its INTEGER column holds, held by one row only; a salary is an amount (never negative, kept
// to the centavo, no more than its column holds); a grade has a salary in at least one step.
// `loaded` is the grid as it was loaded: a row whose step held a salary there and holds none now
// is among the removed rows too (its other steps are still written).
SalaryTableCheck checkSalaryTable(const QList<QStringList> &grid, const QList<QStringList> &loaded = {});
// Replaces the salary schedule of `date` with `steps` in one transaction; a failure leaves the table
// as it was (and throws).
void saveSalaryTable(const QList<SalaryStep> &steps, const QDate &date);

// The withholding-tax table of one pay cycle and schedule, as its editor's grid holds it: row 0 the
// range amounts, row 1 the range percentages, then one row per tax code; 16 cells each (pay cycle,
// code, groups 1 to 10, exemption, description, schedule date, status).
struct TaxTableCheck {
    QString error; // "Row 4, Group 3 is empty."
    int faultRow = -1; // the grid cell the error names (0-based), -1 for none
    int faultColumn = -1;
    bool ok() const { return error.isEmpty(); }
};
TaxTableCheck checkTaxTable(const QList<QStringList> &grid);
// Replaces the cycle's schedule with the grid in one transaction (8 ranges and every code row).
void saveTaxTable(const QList<QStringList> &grid, const QString &payCycle, const QDate &date);

// The schedule a table editor's save writes: the date in its box. Refused ("" date, "N-O-N-E", not a
// date) with the reason in `error`, and when the box names another listed schedule than the one the
// grid was loaded from (the grid would overwrite that schedule with the rows of another). A date
// that is not listed yet is a new schedule: the rows shown are saved under it.
std::optional<QDate> scheduleForSave(const QString &boxText, const QStringList &listedDates, const QString &loadedDate,
                                     QString *error);
