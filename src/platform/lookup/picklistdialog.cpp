/*
 * Shows a modal list to pick one row from, narrowed by a search box, with adding, editing and
 * deleting when a maintenance object is supplied. Typing sets the model's filter and moves to the
 * best row; such moves go through standOn, which ends in updateButtons, so buttons, count and
 * empty note follow the grid. Accepting copies the current row into m_picked before the dialog
 * closes. After a change by the maintenance object the rows are fetched again in full and a row is
 * chosen anew.
 */
#include "platform/lookup/picklistdialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace lookup {

// `maintenance` may be null; it is not owned here and must outlive the dialog, because the button
// and key handlers call it. The first standOn has to come after the widgets are made, as it
// reaches updateButtons, which uses m_cmdOK and both labels.
PickListDialog::PickListDialog(const QString &title, const QStringList &headers, QList<PickRow> rows,
                               PickListMaintenance *maintenance, QWidget *parent)
    : QDialog(parent), m_maintenance(maintenance)
{
    setObjectName(QStringLiteral("frmPickList"));
    setWindowTitle(title);
    setModal(true);

    m_model = new PickListModel(headers, this);
    m_model->setShowActive(maintenance != nullptr);
    m_model->setRows(std::move(rows));

    m_txtSearch = new QLineEdit(this);
    m_txtSearch->setObjectName(QStringLiteral("txtSearch"));
    m_txtSearch->setPlaceholderText(QStringLiteral("Search code or description"));
    m_txtSearch->setClearButtonEnabled(true);
    m_txtSearch->installEventFilter(this);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdList"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets Tab leave the grid for the buttons instead of walking from cell to cell.
    m_grid->setTabKeyNavigation(false);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    // Fixed row heights and column widths: a grid of ten thousand rows is not measured row by row.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(0, m_grid->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 9);
    // Counts only when a further column follows: the last column is stretched whatever its width.
    m_grid->setColumnWidth(1, m_grid->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 24);
    m_grid->installEventFilter(this);

    m_lblCount = new QLabel(this);
    m_lblCount->setObjectName(QStringLiteral("lblCount"));
    m_lblEmpty = new QLabel(this);
    m_lblEmpty->setObjectName(QStringLiteral("lblEmpty"));
    m_lblEmpty->setWordWrap(true);
    m_lblEmpty->setVisible(false);

    // The buttons are made in the order they stand, which is the order Tab takes them in. Each stays
    // auto-default: Enter on a focused button presses that button, and Enter anywhere else (the
    // search box, the list) presses OK.
    auto *buttons = new QHBoxLayout;
    if (m_maintenance) {
        auto *cmdNew = new QPushButton(QStringLiteral("&New"), this);
        cmdNew->setObjectName(QStringLiteral("cmdNew"));
        m_cmdEdit = new QPushButton(QStringLiteral("&Edit"), this);
        m_cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
        m_cmdDelete = new QPushButton(QStringLiteral("&Delete"), this);
        m_cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
        for (QPushButton *b : {cmdNew, m_cmdEdit, m_cmdDelete})
            buttons->addWidget(b);
        connect(cmdNew, &QPushButton::clicked, this, &PickListDialog::addItem);
        connect(m_cmdEdit, &QPushButton::clicked, this, &PickListDialog::editItem);
        connect(m_cmdDelete, &QPushButton::clicked, this, &PickListDialog::deleteItem);
    }
    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    auto *cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    // The stretch gives the count all the spare width, which keeps OK and Cancel at the right
    // edge.
    buttons->addWidget(m_lblCount, 1);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(cmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_txtSearch);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_lblEmpty);
    layout->addLayout(buttons);
    // A fixed dialog: one size for the window manager too, which then offers no maximise.
    setFixedSize(560, 480);

    connect(m_txtSearch, &QLineEdit::textChanged, this, &PickListDialog::searchChanged);
    // The clicked index is dropped, since accept works from the current row, which the press has
    // already set.
    connect(m_grid, &QTableView::doubleClicked, this, [this] { accept(); });
    connect(m_cmdOK, &QPushButton::clicked, this, &PickListDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The selection model exists only from setModel on, and another setModel would replace it and
    // lose this connection.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &PickListDialog::updateButtons);
    // A reset clears the current index without currentRowChanged being sent, so the buttons need
    // this signal as well.
    connect(m_model, &QAbstractItemModel::modelReset, this, &PickListDialog::updateButtons);

    standOn(m_model->rowCount() > 0 ? 0 : -1);
    m_txtSearch->setFocus();
}

void PickListDialog::setEmptyNote(const QString &note, bool okChoosesNone)
{
    m_lblEmpty->setText(note);
    m_okChoosesNone = okChoosesNone;
    updateButtons();
}

// Clearing the box would send textChanged and run searchChanged for the empty text first; the
// blocker leaves the filter and the move to the two calls below.
void PickListDialog::openOn(const QString &text)
{
    {
        const QSignalBlocker blocker(m_txtSearch);
        m_txtSearch->clear();
    }
    m_model->setFilter(QString());
    standOn(m_model->bestRow(text));
}

// The filter comes first because row numbers count the shown rows: a row asked for earlier would
// point into the old selection.
void PickListDialog::searchChanged(const QString &text)
{
    m_model->setFilter(text);
    standOn(m_model->bestRow(text));
}

// Takes a row number among the shown rows; one out of range, such as -1, leaves no current row.
void PickListDialog::standOn(int row)
{
    if (row < 0 || row >= m_model->rowCount()) {
        m_grid->setCurrentIndex(QModelIndex());
    } else {
        const QModelIndex index = m_model->index(row, 0);
        m_grid->setCurrentIndex(index);
        m_grid->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_grid->scrollTo(index);
    }
    // Called directly because setting the same index again sends no signal, though the counts may
    // have changed: row 0 can stay current while the filter cuts the list from 120 rows to 5.
    updateButtons();
}

// Gives "" when there is no current row, which editItem and deleteItem take as nothing to do.
QString PickListDialog::currentCode() const
{
    const QModelIndex index = m_grid->currentIndex();
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return {};
    return m_model->shownRow(index.row()).code;
}

void PickListDialog::updateButtons()
{
    const bool onRow = m_grid->currentIndex().isValid();
    const bool empty = m_model->totalRows() == 0;
    // totalRows ignores the filter, so a search without a hit does not count as an empty list: OK
    // is then disabled even with m_okChoosesNone.
    m_cmdOK->setEnabled(onRow || (empty && m_okChoosesNone));
    m_lblEmpty->setVisible(empty && !m_lblEmpty->text().isEmpty());
    if (m_cmdEdit)
        m_cmdEdit->setEnabled(onRow);
    if (m_cmdDelete)
        m_cmdDelete->setEnabled(onRow);
    const int total = m_model->totalRows();
    const QString items = total == 1 ? QStringLiteral("item") : QStringLiteral("items");
    // Examples: "1 item", "120 items", "5 of 120 items" while filtered, and "0 items" for an empty
    // list.
    m_lblCount->setText(m_model->rowCount() == total
                            ? QStringLiteral("%1 %2").arg(total).arg(items)
                            : QStringLiteral("%1 of %2 %3").arg(m_model->rowCount()).arg(total).arg(items));
}

// Without a current row the call returns and the dialog stays open, unless the list is empty and
// choosing none is allowed; m_picked then holds a default PickRow, so it has a value all the same.
void PickListDialog::accept()
{
    if (m_okChoosesNone && m_model->totalRows() == 0) {
        m_picked = PickRow{};
        QDialog::accept();
        return;
    }
    const QModelIndex index = m_grid->currentIndex();
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return;
    m_picked = m_model->shownRow(index.row());
    QDialog::accept();
}

// The type check must come before the cast, which is valid for key events only. Returning true
// stops the key from reaching the watched widget.
bool PickListDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_txtSearch) {
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // The grid moves; the typing stays in the search box.
            QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            // The copy passes this filter again with m_grid as the watched object; being neither
            // Delete nor Insert, it goes on to the grid.
            QApplication::sendEvent(m_grid, &copy);
            return true;
        }
        default:
            break;
        }
    } else if (watched == m_grid && m_maintenance) {
        // Only on the grid: in the search box Delete still edits the text.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            deleteItem();
            return true;
        }
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            addItem();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Looks for the code under the current search first and drops the search only if the code is
// hidden by it. With the search "man", a new code that does not match would otherwise be added out
// of sight.
void PickListDialog::reload(const QString &standOnCode)
{
    m_model->setRows(m_maintenance->reloadRows());
    int row = m_model->shownRowOf(standOnCode);
    if (row < 0 && !standOnCode.isEmpty()) {
        // The code is left out by the search text: show every row again.
        const QSignalBlocker blocker(m_txtSearch);
        m_txtSearch->clear();
        m_model->setFilter(QString());
        row = m_model->shownRowOf(standOnCode);
    }
    // If the code is not found at all, the best row for the remaining search text is taken; after
    // the clearing above, that text is empty.
    standOn(row >= 0 ? row : m_model->bestRow(m_txtSearch->text()));
}

// Reachable only with maintenance: the buttons are made, and the grid's keys handled, under that
// condition. An empty optional means no change, so the rows are not read again.
void PickListDialog::addItem()
{
    if (const auto code = m_maintenance->addItem(this))
        reload(*code);
    m_grid->setFocus();
}

void PickListDialog::editItem()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    if (const auto changed = m_maintenance->editItem(this, code))
        reload(*changed);
    m_grid->setFocus();
}

void PickListDialog::deleteItem()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    // Row and version are read before the rows are replaced, as the old row number is needed
    // afterwards.
    const int row = m_grid->currentIndex().row();
    if (m_maintenance->deleteItem(this, code, m_model->shownRow(row).version)) {
        m_model->setRows(m_maintenance->reloadRows());
        // The same number now stands for the row that followed. Deleting the last of ten gives
        // qMin(9, 8) = 8, the new last row; deleting the only one gives -1, no current row.
        standOn(qMin(row, m_model->rowCount() - 1));
    }
    m_grid->setFocus();
}

} // namespace lookup
