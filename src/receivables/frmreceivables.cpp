/*
 * Shows the receivables of one payroll date in a grid, takes the amounts to deduct, and saves or
 * deletes rows against the versions they were loaded with. LoadList fills the grid's model and
 * m_stored together. A typed amount goes from the cell editor through takeEditorText into the
 * model, and cmdSave_Click finds the rows to write by comparing the model with m_stored. m_changed
 * tells the closing, New and date checks that there are amounts to ask about. New, Delete and Save
 * call followPayrollDate before they act, since a reload there replaces the rows they would work
 * on.
 */
#include "receivables/frmreceivables.h"

#include "core/dates.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "platform/db/calls.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "platform/ui/messages.h"
#include "platform/ui/workarea.h"
#include "session/clscompanysetup.h"
#include "session/formerrors.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral(" Message");
// These numbers follow the order of the model's headers and of the cells LoadList puts in a row;
// change the three together.
constexpr int kEmpnum = 0;
constexpr int kName = 1;
constexpr int kReceivable = 2;
constexpr int kAmount = 3;

// Gives an invalid date when the text cannot be read, which followPayrollDate treats as no change.
QDate currentPayrollDate()
{
    return core::parseDateText(gCompanySetup->GetCurrentPayrollDate()).value_or(QDate());
}

} // namespace

void frmReceivables::registerWith(ui::FormHost &host)
{
    host.registerForm<frmReceivables>(QStringLiteral("frmReceivables"), ui::FormKind::MdiChild);
}

frmReceivables::frmReceivables(QWidget *parent)
    : ui::Form(parent),
      m_dateLabel(new QLabel),
      m_search(new QLineEdit),
      m_grid(new QTableView),
      m_model(new ui::EditGridModel({QStringLiteral("Empnum"), QStringLiteral("Employee Name"),
                                     QStringLiteral("Receivables"), QStringLiteral("Amount")},
                                    this)),
      m_editor(nullptr),
      m_cmdNew(new QPushButton(QStringLiteral("&New"))),
      m_cmdDelete(new QPushButton(QStringLiteral("&Delete"))),
      m_cmdSave(new QPushButton(QStringLiteral("&Save"))),
      m_cmdClose(new QPushButton(QStringLiteral("&Close")))
{
    // Esc closes the window, as Close does.
    ui::closeOnEscape(this);
    setWindowTitle(QStringLiteral(" Post Salary Deduction"));
    m_grid->setObjectName(QStringLiteral("mshList"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view's own editing is off, so an amount is typed through m_editor and has to pass the
    // checks in takeEditorText.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model->setRightAligned({kReceivable, kAmount});
    m_model->setShading(QColor(224, 224, 224), 0);
    m_grid->setColumnWidth(kEmpnum, ui::twipsToPixels(1300, this));
    m_grid->setColumnWidth(kName, ui::twipsToPixels(4000, this));
    m_grid->setColumnWidth(kReceivable, ui::twipsToPixels(1600, this));
    m_grid->setColumnWidth(kAmount, ui::twipsToPixels(1600, this));
    for (int column : {kReceivable, kAmount})
        ui::setWidestFigure(m_grid, column, ui::widestAmount());
    ui::keepFiguresWhole(m_grid);
    m_editor = new ui::GridCellEditor(m_grid);
    m_editor->setObjectName(QStringLiteral("txtEntry"));
    m_editor->setAlignment(Qt::AlignRight);
    m_editor->setCharFilter([](QChar c) { return c == u'\'' ? QChar(u'`') : c.toUpper(); });

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Search")));
    top->addWidget(m_search);
    top->addStretch();
    top->addWidget(m_dateLabel);
    layout->addLayout(top);
    layout->addWidget(m_grid);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_cmdNew, m_cmdDelete, m_cmdSave, m_cmdClose}) {
        // In a dialog an auto-default button can take Enter, the key that here moves on from an
        // amount.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    showColumns();

    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &i) { clickCell(i.row(), i.column()); });
    // The keyboard's way into an Amount cell, as the click is the mouse's; Tab leaves the list.
    m_editor->openByKeys([this](int row, int column, bool) { clickCell(row, column); });
    connect(m_editor, &ui::GridCellEditor::enterPressed, this, &frmReceivables::onEnter);
    connect(m_editor, &ui::GridCellEditor::movePressed, this, &frmReceivables::onMove);
    connect(m_cmdNew, &QPushButton::clicked, this, &frmReceivables::cmdNew_Click);
    connect(m_cmdDelete, &QPushButton::clicked, this, &frmReceivables::cmdDelete_Click);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmReceivables::cmdSave_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmReceivables::cmdClose_Click);
}

void frmReceivables::formLoad()
{
    if (frame())
        frame()->move(0, 0);
    // LoadList asks for the rows of m_date and leaves m_changed as it is, so the date is set
    // before the call and the mark cleared after it.
    m_date = currentPayrollDate();
    LoadList();
    m_changed = false;
}

void frmReceivables::LoadList()
{
    // The editor stands on a row of the old list, so it is closed before the rows are replaced.
    m_editor->closeEditor();
    m_dateLabel->setText(QStringLiteral("Payroll Date: ") + core::formatDate(m_date));
    // frmReceivablesList reads this property when it loads, so that the picker works on the date
    // shown here.
    if (host())
        host()->properties(formName()).set(QStringLiteral("PayrollDate"), core::formatDate(m_date));
    QList<QStringList> rows;
    // Emptied before the call: if the call fails, hasRows is false, the grid gets its blank row
    // and no amount can be opened.
    m_stored.clear();
    try {
        const db::Rowset list = db::calls().call(QStringLiteral("sp_LoadEmployeeReceivables_New"), {m_date});
        const int version = list.columnIndex(QStringLiteral("RowVersion"));
        for (int i = 0; i < list.size(); ++i) {
            rows << QStringList{list.text(i, 0), list.text(i, 1), list.text(i, 2), list.text(i, 3)};
            // The key is the trimmed employee number, and Delete and Save trim theirs the same way
            // to find it. The amount is kept as plain text, the form in which Save compares it.
            // Without a RowVersion column the version is 0.
            m_stored.remember(list.text(i, 0).trimmed(), version >= 0 ? list.integer(i, version) : 0,
                              {list.amount(i, 3).toPlainText()});
        }
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    // An empty result still shows one blank row.
    if (rows.isEmpty())
        rows << QStringList{QString(), QString(), QString(), QString()};
    m_grid->setUpdatesEnabled(false);
    m_model->setRows(rows);
    showColumns();
    m_grid->setUpdatesEnabled(true);
    // The row number belonged to the old list; kept, it could make Delete act on a different
    // employee.
    m_selectedRow = -1;
    m_grid->clearSelection();
}

// Asks m_stored and not the model, because the model holds a blank row even when nothing was
// loaded.
bool frmReceivables::hasRows() const
{
    return !m_stored.keys().isEmpty();
}

QString frmReceivables::employeeOf(int row) const
{
    return m_model->text(row, kEmpnum) + QLatin1Char(' ') + m_model->text(row, kName);
}

void frmReceivables::clickCell(int row, int column)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Remembered whichever column was clicked, since Delete works on this row; the editor opens in
    // the Amount column alone.
    m_selectedRow = row;
    m_grid->setCurrentIndex(m_model->index(row, column));
    if (column != kAmount || !hasRows()) {
        m_editor->closeEditor();
        return;
    }
    m_editor->openAt(row, kAmount, m_model->text(row, kAmount));
}

// Checks the open editor's text in two steps, first as a figure and then against the row's
// receivable, and writes it to the model if both pass. With no editor open there is nothing to
// refuse and the answer is true. A refusal leaves the cell as it was and puts the focus back in
// the editor, so callers must stop on false.
bool frmReceivables::takeEditorText()
{
    if (!m_editor->isOpen())
        return true;
    const int row = m_editor->row();
    QString typed = m_editor->text().trimmed();
    // An amount wiped out counts as zero and not as a mistake.
    if (typed.isEmpty())
        typed = QStringLiteral("0");
    // Read as every amount box reads (to the centavo it is stored to), refused with the range it holds.
    const ui::BoxFigure figure = ui::readBoxFigure(typed, QStringLiteral("Amount"));
    const std::optional<core::Decimal> amount = figure.ok() ? std::optional<core::Decimal>(figure.value) : std::nullopt;
    if (!amount) {
        // A figure past the centavo is refused as such: it is stored as typed or not at all.
        const QString refusal =
            figure.fault == core::FigureFault::TooManyDecimals
                ? core::figureRefusal(core::Figure::Amount, figure.fault,
                                      QStringLiteral("The amount for %1").arg(employeeOf(row)), typed)
                      + QStringLiteral(" Please check.")
                : QStringLiteral("The amount for %1 is not a valid amount: %2. An amount is %3. Please check.")
                      .arg(employeeOf(row), typed, ui::amountRangeText());
        ui::ShowMessage(refusal, ui::vbOKOnly | ui::vbExclamation, kTitle);
        m_editor->setFocus();
        return false;
    }
    // The full receivable may be deducted: against 500.00, an entry of 500 passes and 500.01 is
    // refused. A receivable that cannot be read counts as zero, so an amount above zero is then
    // refused.
    const core::Decimal receivable = core::Decimal::parse(m_model->text(row, kReceivable)).value_or(core::Decimal());
    if (*amount > receivable) {
        ui::ShowMessage(QStringLiteral("Amount is greater than the receivable. Please check."),
                        ui::vbOKOnly | ui::vbExclamation, kTitle);
        m_editor->setFocus();
        return false;
    }
    // Read before setText overwrites it. Typing the same figure again leaves m_changed as it was,
    // and a different one sets it.
    const core::Decimal before = core::Decimal::parse(m_model->text(row, kAmount)).value_or(core::Decimal());
    m_model->setText(row, kAmount, core::formatAmountNoLeadingZero(*amount));
    if (*amount != before)
        m_changed = true;
    return true;
}

void frmReceivables::onEnter()
{
    if (!takeEditorText())
        return;
    // Enter goes on as the Right key does, once the amount has been accepted.
    onMove(Qt::Key_Right);
}

void frmReceivables::moveToRow(int row)
{
    clickCell(row, kAmount);
}

// Moves the editor through the Amount column row by row; Left and Right therefore act as up and
// down. At the ends they differ: in a list of 3 rows, Right on row 2 closes the editor and goes to
// Save, while Down on row 2 and Up on row 0 open the same row again.
void frmReceivables::onMove(int key)
{
    const int row = m_editor->row();
    const int last = m_model->rowCount() - 1;
    switch (key) {
    case Qt::Key_Right:
        if (row < last) {
            moveToRow(row + 1);
        } else {
            m_editor->closeEditor();
            m_cmdSave->setFocus();
        }
        break;
    case Qt::Key_Down:
        moveToRow(row < last ? row + 1 : row);
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        moveToRow(row > 0 ? row - 1 : row);
        break;
    default:
        break;
    }
}

// Compares the payroll date now set with the one the rows were loaded for. It answers true when
// the date is the same or unreadable, or when the clerk keeps the unsaved amounts.
bool frmReceivables::followPayrollDate()
{
    const QDate now = currentPayrollDate();
    if (!now.isValid() || now == m_date)
        return true;
    if (m_changed
        && ui::ShowMessage(QStringLiteral("Data has NOT yet saved. Disregard changes?"), ui::vbYesNo | ui::vbQuestion,
                           kTitle)
               != ui::vbYes)
        return true; // kept: the window goes on with the date it shows
    m_date = now;
    LoadList();
    m_changed = false;
    // The rows, the selection and the typed amounts the caller was about to use were replaced by
    // the reload, so it must not go on.
    return false;
}

void frmReceivables::cmdNew_Click()
{
    if (!followPayrollDate())
        return;
    if (m_changed
        && ui::ShowMessage(QStringLiteral("Data has NOT yet saved. Disregard changes?"), ui::vbYesNo | ui::vbQuestion,
                           kTitle)
               != ui::vbYes)
        return;
    if (!host())
        return;
    host()->properties(formName()).set(QStringLiteral("PayrollDate"), core::formatDate(m_date));
    // Hidden and not unloaded: when the picker closes, it calls LoadList on this window and shows
    // it again.
    hideForm();
    // Unloaded before show, so that a picker left from earlier does not come back with its old
    // date and ticks.
    host()->unload(QStringLiteral("frmReceivablesList"));
    host()->show(QStringLiteral("frmReceivablesList"));
}

void frmReceivables::cmdDelete_Click()
{
    if (!followPayrollDate())
        return;
    // The blank row of an empty list can be selected too, hence the second test.
    if (m_selectedRow < 0 || !hasRows()) {
        ui::ShowMessage(QStringLiteral("Please select the record to delete."), ui::vbOKOnly | ui::vbExclamation, kTitle);
        return;
    }
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to delete the selected record?"),
                        ui::vbYesNo | ui::vbQuestion, kTitle)
        != ui::vbYes)
        return;
    try {
        const QString empnum = m_model->text(m_selectedRow, kEmpnum).trimmed();
        // The version goes along so that the delete is tied to the row as it was loaded.
        db::calls().exec(QStringLiteral("sp_DeleteReceivables"), {empnum, m_date, m_stored.version(empnum)});
    } catch (const std::exception &error) {
        ShowCallError(error);
        return;
    }
    // Done after a successful delete alone; on an error the list stays as it is on view.
    LoadList();
    ui::ShowMessage(QStringLiteral("Data has been successfully deleted"), ui::vbOKOnly | ui::vbInformation, kTitle);
}

void frmReceivables::cmdSave_Click()
{
    // Comes before followPayrollDate, so that an amount still in the editor already counts in
    // m_changed when that asks about unsaved data.
    if (!takeEditorText())
        return;
    if (!followPayrollDate())
        return;
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to save?"), ui::vbYesNo | ui::vbQuestion, kTitle)
        != ui::vbYes)
        return;
    m_editor->closeEditor();
    // New versions are gathered in a copy. If a row fails, m_stored still holds the loaded
    // versions and amounts, and the next Save finds the same rows changed.
    db::LoadedRows saved = m_stored;
    bool wrote = false;
    try {
        // Each employee at the version loaded: rows another workstation changed since refuse the
        // whole save, and the amounts typed stay.
        db::Transaction tx(db::calls());
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const QString empnum = m_model->text(row, kEmpnum).trimmed();
            const core::Decimal amount =
                core::Decimal::parse(m_model->text(row, kAmount)).value_or(core::Decimal());
            // Skips the blank row, whose number was not loaded, and rows still at their stored
            // amount. With 100 and 200 loaded and the second changed to 250, one call is made.
            // Both sides are written by toPlainText, so a change of form here needs the same
            // change in LoadList.
            if (!m_stored.contains(empnum) || !m_stored.changed(empnum, {amount.toPlainText()}))
                continue;
            const db::Rowset result = db::calls().call(QStringLiteral("sp_SaveReceivables"),
                                                       {empnum, m_date, QVariant::fromValue(amount),
                                                        m_stored.version(empnum)});
            // The first cell of the answer is kept as the row's version for a second Save or a
            // Delete without a reload; an empty answer gives 0.
            saved.remember(empnum, result.isEmpty() ? 0 : result.integer(0, 0), {amount.toPlainText()});
            wrote = true;
        }
        tx.commit();
    } catch (const std::exception &error) {
        ShowSaveError(error);
        return;
    }
    // Taken over after the commit, when the new versions really stand in the database.
    m_stored = saved;
    ui::ShowMessage(wrote ? QStringLiteral("Data has been succefully saved.") : QStringLiteral("There are no changes to save."),
                    ui::vbOKOnly | ui::vbInformation, kTitle);
    // Cleared even when nothing was written: an amount changed from 200 to 250 and back sets
    // m_changed, yet leaves no row to save.
    m_changed = false;
}

void frmReceivables::cmdClose_Click()
{
    unloadForm();
}

bool frmReceivables::queryUnload(ui::UnloadMode mode)
{
    // Closing every window (the program's exit) lets the list go unasked only when nothing is
    // changed: an amount still in the editor is a change too.
    if (mode == ui::UnloadMode::AllForms && !m_changed && !m_editor->edited())
        return true;
    // The editor's text is taken before m_changed is looked at, so a last amount is asked about
    // too. A refused amount keeps the window open.
    if (m_editor->edited() && !takeEditorText())
        return false;
    if (!m_changed)
        return true;
    // Yes means the changes may be lost, and lets the window close.
    return ui::ShowMessage(QStringLiteral("Data has NOT yet saved. Disregard changes?"), ui::vbYesNo | ui::vbQuestion,
                           kTitle)
           == ui::vbYes;
}

// The window shows every column of the list, the amounts whole, and is never smaller than its design.
void frmReceivables::showColumns()
{
    // Asks for 12 rows and leaves 60 by 200 pixels of the work area to the rest of the window. The
    // least size of 9000 by 4500 twips is 600 by 300 pixels at 96 dpi. LoadList calls this again
    // once the new rows are in the model.
    ui::showListColumns(m_grid, 12, QSize(60, 200), QSize(ui::twipsToPixels(9000, this), ui::twipsToPixels(4500, this)));
}
