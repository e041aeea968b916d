#pragma once

#include <QSize>
#include <QString>

class QTableView;

namespace db {
class Rowset;
}

namespace ui {

// Column lists are texts of column numbers in parentheses, "(0)(1)(4)": a column is listed when the
// text holds "(" its number ")". Order and repetitions do not matter; "" lists nothing.
bool isColumnListed(const QString &columns, int column);

// Shows a result in a list grid. The grid gets a GridModel of its own (gridmodel.h) with the
// result's labels as headers; in the columns of `formattedColumns` a number shows as "#,##0.00" and
// a date as "MM/dd/yyyy" (empty cells and other texts as they are). Only the columns of
// `visibleColumns` show; they are sized to their texts (SizeGridColumns), and no cell wraps. The
// first row is made current and selected across all columns. A result without rows gives a disabled
// grid whose one column, shown whatever `visibleColumns` says, is headed "There are no items in this
// view.". The list takes one stop of the Tab order: Tab and Shift+Tab leave it.
void FillGrid(QTableView *grid, const db::Rowset &rowset, const QString &visibleColumns,
              const QString &formattedColumns);

// Hides the columns not in `visibleColumns` and sizes the others to their longest text, header
// included, by the grid's font metrics (a column that would be wider than 32000 twips gets 6000
// twips). When the columns together are wider than the grid, the last visible column takes the
// grid's whole width and both scroll bars are offered; otherwise only the vertical one.
void SizeGridColumns(QTableView *grid, const QString &visibleColumns);

// ---- The width rule of every grid ----
//
// A shown column is as wide as the widest of: the width it was given (its design), its header, the
// widest figure it can hold (setWidestFigure) and every text it shows (but a text column held at
// its width, holdTextColumns). No cell wraps its text onto a second line, and the rule never makes
// a column narrower.

// The widest figure of an amount column: the fourteen whole digits a stored amount has, grouped,
// with its centavos; with a minus sign for a column that may hold a negative amount.
QString widestAmount(bool negative = false);
// The widest figure of a column of up to `digits` typed characters shown as "#,##0.00" (a day
// count typed in a cell of seven characters shows as "9,999,999.00").
QString widestTypedFigure(int digits);

// Puts the grid under the rule for good: fitted now, and widened again whenever its rows are
// loaded or a cell changes. Call it after the grid has its model and its design widths.
void keepFiguresWhole(QTableView *grid);
// The widest figure `column` can hold: the column is at least that wide, also while it is empty.
void setWidestFigure(QTableView *grid, int column, const QString &figure);
// Applies the rule now: after a form has set the grid's widths anew (or replaced its model).
void fitColumns(QTableView *grid);
// The text `columns` (a description, remarks) keep the width they were given: a longer text shows
// cut, as in a cell of that width, and the columns beside stay in view. Their header and a widest
// figure still widen them. Call it after keepFiguresWhole, with the columns at their widths.
void holdTextColumns(QTableView *grid, const QList<int> &columns);

// Where the grid's columns together are wider than its view, the text `columns` (a name, remarks),
// in that order, give up the room of their design width that their texts and header do not need
// (a column held at its width, holdTextColumns: that its header does not need), so that every
// column shows without scrolling sideways. They take their design width back when the view grows.
// Kept from now on (the view sized, rows loaded, a cell changed); call it after keepFiguresWhole
// (and holdTextColumns), with the columns at their design widths.
void yieldRoomFromTextColumns(QTableView *grid, const QList<int> &columns);

// Gives the grid the minimum size that shows every visible column side by side and `rows` rows
// (headers, frame and scroll bars included), no larger than `limit` (a side of 0 or less: no
// bound): the window laid out around it opens showing its columns. Call it after the columns are
// sized. `listGrows`: the rows are filled later (or grow past `rows`), so the vertical scroll bar's
// width is counted whatever the rows now.
void showGridColumns(QTableView *grid, int rows, const QSize &limit, bool listGrows = false);

} // namespace ui
