#include "platform/ui/gridfill.h"

#include "core/dates.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "platform/db/rowset.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/gridmodel.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QScopeGuard>
#include <QStyle>
#include <QTableView>
#include <QTimer>

namespace ui {

namespace {

const QString NoItems = QStringLiteral("There are no items in this view.");

// The twips of the grid's widths: 1440 to the inch.
constexpr int MaxColumnTwips = 32000;
constexpr int WideColumnTwips = 6000;

QString formattedCell(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime stamp = value.toDateTime();
        return stamp.isValid() ? core::formatDate(core::hospitalTime(stamp).date()) : QString();
    }
    const QString text = db::Rowset::textOf(value);
    if (text.isEmpty())
        return text;
    if (core::isNumeric(text))
        return core::FormatAmount(text, 2);
    if (const auto date = core::parseDateText(text))
        return core::formatDate(*date);
    return text;
}

// The room a cell's text needs besides its own width: the item view's margins on both sides and a
// blank.
int cellPadding(const QTableView *grid)
{
    return 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1)
           + QFontMetrics(grid->font()).horizontalAdvance(u' ');
}

// The width a text takes in a font, every digit counted as the widest one (a figure typed later
// may hold any); the widest digit is measured once per font, not once per cell.
class TextMeasure {
public:
    explicit TextMeasure(const QFont &font) : m_metrics(font)
    {
        for (char digit = '0'; digit <= '9'; ++digit)
            m_widestDigit = qMax(m_widestDigit, m_metrics.horizontalAdvance(QLatin1Char(digit)));
    }

    int width(const QString &text) const
    {
        QString others;
        int digits = 0;
        for (const QChar c : text) {
            if (c.isDigit())
                ++digits;
            else
                others += c;
        }
        return m_metrics.horizontalAdvance(others) + digits * m_widestDigit;
    }

private:
    QFontMetrics m_metrics;
    int m_widestDigit = 0;
};

const char *const kFitterName = "ui_columnFitter";

// What a grid under the rule keeps: the widest figure of its columns; it widens the columns when
// its rows are loaded or a cell changes.
class ColumnFitter : public QObject {
public:
    explicit ColumnFitter(QTableView *grid) : QObject(grid) { setObjectName(QLatin1StringView(kFitterName)); }

    QHash<int, QString> widest;
    // Text columns held at the width they were given: their texts do not widen them.
    QSet<int> held;

    void watch(QAbstractItemModel *model)
    {
        if (model == m_model)
            return;
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        if (!model)
            return;
        const auto all = [this] {
            if (QTableView *grid = this->grid())
                fitColumns(grid);
        };
        connect(model, &QAbstractItemModel::modelReset, this, all);
        connect(model, &QAbstractItemModel::layoutChanged, this, all);
        connect(model, &QAbstractItemModel::headerDataChanged, this, all);
        connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            widen(first, last, 0, m_model->columnCount() - 1);
        });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &from, const QModelIndex &to) { widen(from.row(), to.row(), from.column(), to.column()); });
    }

private:
    // The grid; null once the grid is being destroyed (its model, a child, is reset then).
    QTableView *grid() const { return qobject_cast<QTableView *>(parent()); }

    void widen(int firstRow, int lastRow, int firstColumn, int lastColumn)
    {
        QTableView *grid = this->grid();
        if (!grid || !m_model)
            return;
        const TextMeasure measure(grid->font());
        const int padding = cellPadding(grid);
        for (int c = qMax(0, firstColumn); c <= lastColumn; ++c) {
            if (grid->isColumnHidden(c) || grid->columnWidth(c) <= 0 || held.contains(c))
                continue;
            int width = grid->columnWidth(c);
            for (int r = qMax(0, firstRow); r <= lastRow; ++r) {
                const QString text = m_model->index(r, c).data().toString();
                if (!text.isEmpty())
                    width = qMax(width, measure.width(text) + padding);
            }
            if (width > grid->columnWidth(c))
                grid->setColumnWidth(c, width);
        }
    }

    QPointer<QAbstractItemModel> m_model;
};

ColumnFitter *fitterOf(const QTableView *grid)
{
    return grid->findChild<ColumnFitter *>(QLatin1StringView(kFitterName), Qt::FindDirectChildrenOnly);
}

} // namespace

QString widestTypedFigure(int digits)
{
    return core::FormatAmount(QString(digits, u'9'), 2);
}

QString widestAmount(bool negative)
{
    return (negative ? QStringLiteral("-") : QString()) + widestTypedFigure(AmountIntegerDigits);
}

void keepFiguresWhole(QTableView *grid)
{
    grid->setWordWrap(false);
    ColumnFitter *fitter = fitterOf(grid);
    if (!fitter)
        fitter = new ColumnFitter(grid);
    fitter->watch(grid->model());
    fitColumns(grid);
}

namespace {

// The text columns of a grid that give up room for the others (yieldRoomFromTextColumns).
class RoomYielder : public QObject {
public:
    RoomYielder(QTableView *grid, const QList<int> &columns) : QObject(grid), m_grid(grid)
    {
        for (int c : columns)
            m_design.append({c, grid->columnWidth(c)});
        grid->viewport()->installEventFilter(this);
        watch();
        fit();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            later();
        return false;
    }

private:
    void watch()
    {
        QAbstractItemModel *model = m_grid->model();
        if (!model || model == m_model)
            return;
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        connect(model, &QAbstractItemModel::modelReset, this, &RoomYielder::later);
        connect(model, &QAbstractItemModel::layoutChanged, this, &RoomYielder::later);
        connect(model, &QAbstractItemModel::rowsInserted, this, &RoomYielder::later);
        connect(model, &QAbstractItemModel::dataChanged, this, &RoomYielder::later);
    }

    // After the rows' own widening (the fitter answers the same signals).
    void later()
    {
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            fit();
        });
    }

    bool held(int column) const
    {
        const ColumnFitter *fitter = fitterOf(m_grid);
        return fitter && fitter->held.contains(column);
    }

    // The narrowest a text column may be: its header and every text it shows, whole (a column held
    // at its width: its header).
    int least(int column) const
    {
        const QAbstractItemModel *model = m_grid->model();
        const TextMeasure measure(m_grid->font());
        const int padding = cellPadding(m_grid);
        int width = m_grid->horizontalHeader()->isHidden() ? 0 : m_grid->horizontalHeader()->sectionSizeHint(column);
        if (held(column))
            return width;
        for (int r = 0; r < model->rowCount(); ++r)
            width = qMax(width, measure.width(model->index(r, column).data().toString()) + padding);
        return width;
    }

    void fit()
    {
        watch();
        if (!m_grid->model())
            return;
        // Each text column at its design width, wider where a text needs it (not a column held at
        // its width)...
        for (const auto &[column, design] : std::as_const(m_design)) {
            if (!m_grid->isColumnHidden(column))
                m_grid->setColumnWidth(column, qMax(design, least(column)));
        }
        // ... then narrowed, in turn, as far as the view lacks room.
        int total = 0;
        for (int c = 0; c < m_grid->model()->columnCount(); ++c) {
            if (!m_grid->isColumnHidden(c))
                total += m_grid->columnWidth(c);
        }
        const int view = m_grid->viewport()->width();
        for (const auto &[column, design] : std::as_const(m_design)) {
            if (total <= view || m_grid->isColumnHidden(column))
                continue;
            const int give = qMin(total - view, m_grid->columnWidth(column) - least(column));
            if (give > 0) {
                m_grid->setColumnWidth(column, m_grid->columnWidth(column) - give);
                total -= give;
            }
        }
    }

    QTableView *m_grid;
    QPointer<QAbstractItemModel> m_model;
    QList<std::pair<int, int>> m_design;
    bool m_pending = false;
};

} // namespace

void yieldRoomFromTextColumns(QTableView *grid, const QList<int> &columns)
{
    new RoomYielder(grid, columns);
}

void holdTextColumns(QTableView *grid, const QList<int> &columns)
{
    ColumnFitter *fitter = fitterOf(grid);
    if (!fitter)
        fitter = new ColumnFitter(grid);
    for (int c : columns)
        fitter->held.insert(c);
}

void setWidestFigure(QTableView *grid, int column, const QString &figure)
{
    ColumnFitter *fitter = fitterOf(grid);
    if (!fitter)
        fitter = new ColumnFitter(grid);
    fitter->widest.insert(column, figure);
}

void fitColumns(QTableView *grid)
{
    const QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    ColumnFitter *fitter = fitterOf(grid);
    if (fitter)
        fitter->watch(grid->model());
    const TextMeasure measure(grid->font());
    const int padding = cellPadding(grid);
    const QHeaderView *header = grid->horizontalHeader();
    const int rows = model->rowCount();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (grid->isColumnHidden(c) || grid->columnWidth(c) <= 0)
            continue;
        int width = qMax(grid->columnWidth(c), header->isHidden() ? 0 : header->sectionSizeHint(c));
        if (fitter && !fitter->widest.value(c).isEmpty())
            width = qMax(width, measure.width(fitter->widest.value(c)) + padding);
        if (fitter && fitter->held.contains(c)) {
            if (width > grid->columnWidth(c))
                grid->setColumnWidth(c, width);
            continue;
        }
        // Only the longer texts are measured (a sheet can hold thousands of rows): a figure is as
        // wide as its characters, every digit counted as the widest; a name under half the length
        // of the longest one is taken to be narrower than it.
        int longest = 0;
        for (int r = 0; r < rows; ++r)
            longest = qMax(longest, static_cast<int>(model->index(r, c).data().toString().size()));
        for (int r = 0; r < rows && longest > 0; ++r) {
            const QString text = model->index(r, c).data().toString();
            if (text.size() * 2 >= longest)
                width = qMax(width, measure.width(text) + padding);
        }
        if (width > grid->columnWidth(c))
            grid->setColumnWidth(c, width);
    }
}

bool isColumnListed(const QString &columns, int column)
{
    return columns.contains(u'(' + QString::number(column) + u')');
}

void FillGrid(QTableView *grid, const db::Rowset &rowset, const QString &visibleColumns,
              const QString &formattedColumns)
{
    const bool updates = grid->updatesEnabled();
    grid->setUpdatesEnabled(false);
    const auto restore = qScopeGuard([grid, updates] { grid->setUpdatesEnabled(updates); });
    // A list is one stop of its window's Tab order: Tab goes on to the next control (the arrows walk
    // the rows), else the controls after a long list are out of the keyboard's reach.
    grid->setTabKeyNavigation(false);

    GridModel *model = nullptr;
    if (rowset.isEmpty()) {
        model = new GridModel({NoItems}, {}, grid);
    } else {
        const int columns = rowset.columnCount();
        QList<bool> formatted(columns);
        for (int c = 0; c < columns; ++c)
            formatted[c] = isColumnListed(formattedColumns, c);
        QList<QStringList> rows;
        rows.reserve(rowset.size());
        for (const QVariantList &values : rowset.rows()) {
            QStringList cells;
            cells.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                const QVariant &value = c < values.size() ? values[c] : QVariant();
                cells.append(formatted[c] ? formattedCell(value) : db::Rowset::textOf(value));
            }
            rows.append(std::move(cells));
        }
        model = new GridModel(rowset.labels(), std::move(rows), grid);
    }

    QAbstractItemModel *oldModel = grid->model();
    QItemSelectionModel *oldSelection = grid->selectionModel();
    grid->setModel(model);
    if (oldSelection && oldSelection->parent() == grid)
        oldSelection->deleteLater();
    if (qobject_cast<GridModel *>(oldModel) && oldModel->parent() == grid)
        oldModel->deleteLater();

    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6); // list rows, compact
    grid->horizontalHeader()->show();
    grid->horizontalHeader()->setStretchLastSection(false);

    // The message is the one column of an empty grid: shown whatever columns the rows would show.
    SizeGridColumns(grid, rowset.isEmpty() ? QStringLiteral("(0)") : visibleColumns);
    if (rowset.isEmpty()) {
        // The message shows whole, also in a grid narrower than it (or not laid out yet).
        grid->setColumnWidth(0, qMax(grid->columnWidth(0), grid->horizontalHeader()->sectionSizeHint(0)));
        grid->setEnabled(false);
        return;
    }
    grid->setEnabled(true);
    const QModelIndex first = model->index(0, 0);
    grid->setCurrentIndex(first);
    grid->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void SizeGridColumns(QTableView *grid, const QString &visibleColumns)
{
    const QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    QHeaderView *header = grid->horizontalHeader();
    const int columns = model->columnCount();
    const int rows = model->rowCount();
    const double twipsPerPixel = 1440.0 / qMax(1, grid->logicalDpiX());
    const int maxWidth = qRound(MaxColumnTwips / twipsPerPixel);
    const int wideWidth = qRound(WideColumnTwips / twipsPerPixel);

    const TextMeasure cellMeasure(grid->font());
    const int padding = cellPadding(grid);

    int total = 0;
    int lastVisible = -1;
    for (int c = 0; c < columns; ++c) {
        if (!isColumnListed(visibleColumns, c)) {
            grid->setColumnHidden(c, true);
            continue;
        }
        grid->setColumnHidden(c, false);
        // The header as the style draws it (some styles draw it bold).
        int width = header->sectionSizeHint(c);
        for (int r = 0; r < rows; ++r) {
            const QString text = model->index(r, c).data().toString();
            if (!text.isEmpty())
                width = qMax(width, cellMeasure.width(text) + padding);
        }
        if (width > maxWidth)
            width = wideWidth;
        grid->setColumnWidth(c, width);
        total += width;
        lastVisible = c;
    }

    const int gridWidth = grid->viewport()->width();
    if (lastVisible >= 0 && total > gridWidth) {
        grid->setColumnWidth(lastVisible, gridWidth);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void showGridColumns(QTableView *grid, int rows, const QSize &limit, bool listGrows)
{
    const int frame = 2 * grid->frameWidth();
    QHeaderView *top = grid->horizontalHeader();
    // A last column stretched over the narrower grid of before (SizeGridColumns) goes back to the
    // width of its texts.
    int last = -1;
    for (int visual = top->count() - 1; visual >= 0 && last < 0; --visual) {
        if (!top->isSectionHidden(top->logicalIndex(visual)))
            last = top->logicalIndex(visual);
    }
    if (last >= 0) {
        const int natural =
            qMax(top->sectionSizeHint(last), static_cast<const QAbstractItemView *>(grid)->sizeHintForColumn(last));
        if (top->sectionSize(last) > natural)
            top->resizeSection(last, natural);
        // ... no narrower than the width rule has it (the widest figure it can hold).
        fitColumns(grid);
    }
    const QHeaderView *left = grid->verticalHeader();
    int rowsHeight = 0;
    const int rowCount = grid->model() ? grid->model()->rowCount() : 0;
    for (int i = 0; i < rows; ++i)
        rowsHeight += i < rowCount ? grid->rowHeight(i) : left->defaultSectionSize();
    const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    int width = frame + top->length() + (left->isHidden() ? 0 : qMax(left->sizeHint().width(), left->minimumWidth()))
                + (listGrows || rowCount > rows ? scrollBar : 0);
    int height = frame + (top->isHidden() ? 0 : top->sizeHint().height()) + rowsHeight;
    // An area not laid out yet (empty) sets no bound.
    const int maxWidth = limit.width() > 0 ? limit.width() : width;
    const int maxHeight = limit.height() > 0 ? limit.height() : height;
    if (width > maxWidth)
        height += scrollBar;
    grid->setMinimumSize(qMin(width, maxWidth), qMin(height, maxHeight));
}

} // namespace ui
