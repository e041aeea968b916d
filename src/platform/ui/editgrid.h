#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

class QTableView;

namespace ui {

// The cells of an entry grid as texts: one model for the whole grid (no widget per cell), row
// numbers "1", "2", ... in the vertical header, every second data row shaded from a first column
// on, a check column and right-aligned columns on request. Cells change only through setText
// and setRows; the in-place editor (GridCellEditor) writes through the form.
class EditGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit EditGridModel(QStringList headers, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Replaces every row at once (one reset, so a view redraws once).
    void setRows(QList<QStringList> rows);
    void appendRow(const QStringList &cells);
    void removeRowAt(int row);
    const QList<QStringList> &rows() const { return m_rows; }

    // "" outside the grid.
    QString text(int row, int column) const;
    // Returns whether the text changed (a write of the same text is no change).
    bool setText(int row, int column, const QString &text);
    void setHeaders(const QStringList &headers);
    QString headerText(int column) const;

    void setRightAligned(const QSet<int> &columns) { m_rightAligned = columns; }
    // Rows 2, 4, 6, ... (counted from 1) get `colour` in the columns from `firstColumn` on.
    void setShading(const QColor &colour, int firstColumn);
    // The column whose "1" text shows as a ticked box (and any other text as an empty one).
    void setCheckColumn(int column) { m_checkColumn = column; }
    // Columns that are shown greyed: read-only rows keep their look (a posted row, say).
    void setRowGreyed(int row, bool greyed);
    bool rowGreyed(int row) const { return m_greyed.contains(row); }

private:
    QStringList m_headers;
    QList<QStringList> m_rows;
    QSet<int> m_rightAligned;
    QColor m_shade;
    int m_shadeFrom = -1;
    int m_checkColumn = -1;
    QSet<int> m_greyed;
};

// The in-place editor of an entry grid: a borderless text box laid over the current cell of a
// table view, given the cell's size, loaded with the cell's text. Enter and the four arrow keys
// are the form's moves (signals); every typed character passes the form's filter first.
class GridCellEditor : public QLineEdit {
    Q_OBJECT

public:
    explicit GridCellEditor(QTableView *view);

    // What a typed character becomes; a null QChar refuses it. Unset: every character as typed.
    void setCharFilter(std::function<QChar(QChar)> filter) { m_filter = std::move(filter); }

    // The stored text column a grid column's cells hold: the editor opened there takes no more
    // characters than the column may (holdColumnLength); elsewhere it takes any length.
    void holdColumn(int column, const QString &table, const QString &name);
    // A grid column of figures: the editor opened there is a figure box (holdFigureLength), a paste
    // it cannot take leaving the cell's figure as it was; elsewhere it is a text box. A column the
    // grid aligns right (EditGridModel::setRightAligned) is one without being named.
    void holdFigures(int column) { m_figures.insert(column); }
    bool holdsFigures(int column) const;

    // Opens the editor over the cell, loaded with `text`, all of it selected, with the focus.
    void openAt(int row, int column, const QString &text);
    // Hides the editor and empties it.
    void closeEditor();
    bool isOpen() const { return isVisible() && m_row >= 0; }
    int row() const { return m_row; }
    int column() const { return m_column; }
    // The text typed differs from the text the editor was loaded with.
    bool edited() const { return isOpen() && text() != m_loaded; }

    // Keeps the editor over its cell when the view scrolls or resizes.
    void reposition();

    // The keyboard's way into the cells, as a click is the mouse's: on the grid (no editor open),
    // Enter, F2 and a typed character call `open` with the current cell (`enter` tells Enter from the
    // others); a typed character then goes into the editor `open` opened there, through the filter,
    // in place of the cell's text. Tab and Shift+Tab leave the grid rather than walk its cells.
    void openByKeys(std::function<void(int row, int column, bool enter)> open);

signals:
    void enterPressed();
    // Qt::Key_Left, Key_Right, Key_Up or Key_Down.
    void movePressed(int key);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTableView *m_view;
    std::function<QChar(QChar)> m_filter;
    QString m_loaded;
    QHash<int, std::pair<QString, QString>> m_held;
    QSet<int> m_figures;
    int m_row = -1;
    int m_column = -1;
};

// The editor of a grid that edits its cells in place (a table's own editing): over a figure cell (one
// the grid aligns right, or every cell when `allFigures`) it is a figure box (holdFigureLength), a
// paste it cannot take leaving the cell's figure as it was. Every grid of the program that keeps the
// plain editor gets this one (installTextRules).
class FigureDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit FigureDelegate(QObject *parent = nullptr, bool allFigures = false)
        : QStyledItemDelegate(parent), m_allFigures(allFigures)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Whether the cell holds a figure.
    bool holdsFigure(const QModelIndex &index) const;

private:
    bool m_allFigures;
};

// The same keyboard way into the cells for a grid with an editor of its own kind (a text box the
// window lays over the current cell): on the grid, Enter, F2 and a typed character call `open` with
// the current cell; a typed character then goes into `editor` (through its own filters) when `open`
// gave it the focus. Tab and Shift+Tab leave the grid.
void openCellsByKeys(QTableView *view, QLineEdit *editor, std::function<void(int row, int column, bool enter)> open);

// A width in twips (1/1440 inch) as pixels at the screen's resolution.
int twipsToPixels(int twips, const QWidget *widget);

} // namespace ui
