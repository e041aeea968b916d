#include "payroll_codes/frmgovtable.h"

#include "core/dates.h"

#include "payroll_codes/govtables.h"
#include "platform/db/calls.h"
#include "platform/ui/formhost.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/workarea.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/formerrors.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

const QString kNone = QStringLiteral("N-O-N-E");
const QString kNotSaved = QStringLiteral("Record is not yet saved. Do you wish to continue?");

const GovTableLayout *layoutOf(int table)
{
    return table < 0 ? nullptr : &govTableLayout(static_cast<GovTable>(table));
}

// The table of the schedules the window edits (`tableIndex` as the constructor takes it).
QString govTableName(int tableIndex)
{
    if (tableIndex < 0)
        return QStringLiteral("tbcSalaryTable");
    switch (static_cast<GovTable>(tableIndex)) {
    case GovTable::SSS:
        return QStringLiteral("tbcSSSTable");
    case GovTable::Medicare:
        return QStringLiteral("tbcMedicareTable");
    case GovTable::TaxAnnual:
        return QStringLiteral("tbcTaxTableAnnual");
    }
    return {};
}

// A schedule as the sets of the tables know it.
QString scheduleKey(const QDate &date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

} // namespace

GovTableForm::GovTableForm(int tableIndex, const QString &caption, const QString &gridName, QWidget *parent)
    : ui::Form(parent),
      m_table(tableIndex),
      m_grid(new QTableWidget(this)),
      m_cmbSchedDate(new QComboBox(this)),
      m_cmdReload(new QPushButton(QStringLiteral("Refresh"), this)),
      m_cmdSave(new QPushButton(QStringLiteral("Save     "), this)),
      m_cmdExit(new QPushButton(QStringLiteral("        Exit"), this)),
      m_fmeButton(new QFrame(this)),
      m_set(govTableName(tableIndex))
{
    setWindowTitle(caption);
    // A window of fixed size with a close box only: no minimise, no maximise.
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_grid->setObjectName(gridName);
    m_cmbSchedDate->setObjectName(QStringLiteral("cmbSchedDate"));
    m_cmdReload->setObjectName(QStringLiteral("cmdReload"));
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdExit->setObjectName(QStringLiteral("cmdExit"));
    m_fmeButton->setObjectName(QStringLiteral("fmeButton"));
    m_cmdReload->setToolTip(QStringLiteral("Refresh table"));
    m_cmdSave->setToolTip(QStringLiteral("Save changes to table"));
    m_cmdExit->setToolTip(QStringLiteral("Exit this window"));
    for (QPushButton *b : {m_cmdReload, m_cmdSave, m_cmdExit})
        b->setAutoDefault(false);
    // The editors take a typed date: a date not listed yet is a new schedule (the picker's is chosen
    // from the list only; formLoad).
    m_cmbSchedDate->setEditable(true);
    m_cmbSchedDate->setInsertPolicy(QComboBox::NoInsert);
    m_cmbSchedDate->setMinimumContentsLength(10);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The arrows walk the cells; Tab goes on to the date, Refresh, Save and Exit.
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->installEventFilter(this);
    // A figure typed wider than its column widens the column: the cell shows it whole.
    ui::keepFiguresWhole(m_grid);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Date of TABLE "), this));
    bottom->addWidget(m_cmbSchedDate);
    bottom->addWidget(m_cmdReload);
    bottom->addStretch();
    auto *saveFrame = new QHBoxLayout(m_fmeButton);
    saveFrame->setContentsMargins(0, 0, 0, 0);
    saveFrame->addWidget(m_cmdSave);
    bottom->addWidget(m_fmeButton);
    bottom->addWidget(m_cmdExit);
    layout->addLayout(bottom);
    resize(isSalaryTable() ? 820 : 760, 480);

    connect(m_cmdReload, &QPushButton::clicked, this, &GovTableForm::cmdReload_Click);
    connect(m_cmdSave, &QPushButton::clicked, this, &GovTableForm::cmdSave_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, &GovTableForm::cmdExit_Click);
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_loading)
            return;
        m_dirty = true;
        m_cmdSave->setEnabled(true);
        // A grade typed into the salary table's empty last row gets the next empty row below it.
        if (isSalaryTable() && item && item->row() == m_grid->rowCount() - 1 && !item->text().trimmed().isEmpty())
            addEntryRow();
    });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (pickMode())
            pick(row, column);
    });
    // A date typed that is not listed yet is a new schedule to record: the rows shown can be saved
    // under it as they are.
    connect(m_cmbSchedDate, &QComboBox::editTextChanged, this, [this](const QString &text) {
        const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("MM/dd/yyyy"));
        if (!m_loading && !pickMode() && date.isValid() && !m_listedDates.contains(text.trimmed()))
            m_cmdSave->setEnabled(true);
    });
    connect(m_cmbSchedDate, &QComboBox::activated, this, [this](int) {
        const QString chosen = m_cmbSchedDate->currentText();
        if (chosen != m_shownDate && !continueOverEdits()) {
            m_cmbSchedDate->setEditText(m_shownDate);
            if (!m_cmbSchedDate->isEditable())
                m_cmbSchedDate->setCurrentIndex(m_cmbSchedDate->findText(m_shownDate));
            return;
        }
        m_shownDate = chosen;
    });
}

bool GovTableForm::pickMode() const
{
    return isSalaryTable() && properties().text(QStringLiteral("Mode")) == u"1";
}

void GovTableForm::formLoad()
{
    m_cmdSave->setEnabled(false);
    // The salary table is edited and stored from the menu too (each new salary tranche is a new
    // schedule); the picker only chooses from it.
    const bool editable = !pickMode();
    m_cmbSchedDate->setEditable(editable);
    m_grid->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
    m_fmeButton->setVisible(editable);
    if (pickMode()) {
        for (const char *name : {"Value", "Grade", "Step", "SalStepDate"})
            properties().set(QLatin1StringView(name), QString());
    }
    try {
        fillDates();
        QString shown = m_listedDates.isEmpty() ? kNone : m_listedDates.first();
        if (isSalaryTable())
            shown = gCompanySetup->GetSalaryDate();
        if (m_cmbSchedDate->isEditable())
            m_cmbSchedDate->setEditText(shown);
        else {
            const int index = m_cmbSchedDate->findText(shown);
            if (index < 0)
                m_cmbSchedDate->addItem(shown);
            m_cmbSchedDate->setCurrentIndex(m_cmbSchedDate->findText(shown));
        }
        m_shownDate = shown;
        loadGrid(shown);
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    m_cmdSave->setEnabled(false);
    centreForm();
}

void GovTableForm::fillDates()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    const auto restore = qScopeGuard([this, wasLoading] { m_loading = wasLoading; });
    const db::Rowset r = db::calls().call(QStringLiteral("sp_GetTableDates"),
                                          {isSalaryTable() ? QStringLiteral("S") : layoutOf(m_table)->dateKind});
    m_listedDates.clear();
    for (int i = 0; i < r.size(); ++i)
        m_listedDates << r.text(i, 0);
    m_cmbSchedDate->clear();
    m_cmbSchedDate->addItems(m_listedDates);
}

void GovTableForm::loadGrid(const QString &date)
{
    const QString procedure = isSalaryTable() ? QStringLiteral("sp_GetSalaryTable") : layoutOf(m_table)->loadProcedure;
    const QString argument = date == kNone ? QString() : date;
    const db::Rowset r = db::calls().call(procedure, {argument});
    {
        const QScopedValueRollback loadingGuard(m_loading, true);
        m_grid->clear();
        m_grid->setColumnCount(r.columnCount());
        m_grid->setRowCount(r.size());
        m_grid->setHorizontalHeaderLabels(r.labels());
        for (int i = 0; i < r.size(); ++i) {
            for (int c = 0; c < r.columnCount(); ++c) {
                const db::ColumnType type = r.columns().at(c).type;
                QString text = r.text(i, c);
                // A step the grade has no row for (the schedule gives it as 0, a salary no step is
                // stored with) stays empty, as the save reads it.
                if (type == db::ColumnType::Numeric && isSalaryTable() && r.amount(i, c).isZero())
                    text.clear();
                else if (type == db::ColumnType::Numeric)
                    text = isSalaryTable() ? r.amount(i, c).toString(2, true) : tableNumberText(r.amount(i, c), true);
                auto *item = new QTableWidgetItem(text);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m_grid->setItem(i, c, item);
            }
        }
        if (isSalaryTable() && !pickMode())
            addEntryRow();
        m_loadedTexts = gridTexts();
        m_grid->resizeColumnsToContents();
        // The window opens wide enough for every column (within the screen, less its frame and buttons).
        ui::showGridColumns(m_grid, 15, ui::workAreaOf(this) - QSize(80, 260));
    }
    if (r.size() > 0)
        m_grid->setCurrentCell(0, isSalaryTable() ? 1 : 0);
    // Only a date of the list names a stored schedule; "N-O-N-E" loads nothing in particular.
    m_loadedDate = (argument.isEmpty() || r.isEmpty()) && !m_listedDates.contains(argument) ? QString() : argument;
    m_set.load(db::calls(), scheduleKey(core::parseDateText(m_loadedDate).value_or(QDate())));
    m_dirty = false;
}

QList<QStringList> GovTableForm::gridTexts() const
{
    QList<QStringList> rows;
    for (int i = 0; i < m_grid->rowCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            const QTableWidgetItem *item = m_grid->item(i, c);
            cells << (item ? item->text() : QString());
        }
        rows << cells;
    }
    return rows;
}

bool GovTableForm::continueOverEdits()
{
    if (!m_dirty)
        return true;
    return ui::ShowMessage(kNotSaved, ui::vbYesNo + ui::vbQuestion, windowTitle()) == ui::vbYes;
}

void GovTableForm::cmdReload_Click()
{
    if (!continueOverEdits())
        return;
    const QString date = m_cmbSchedDate->currentText().trimmed();
    try {
        loadGrid(date);
        m_shownDate = date;
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
}

void GovTableForm::addEntryRow()
{
    const QScopedValueRollback loadingGuard(m_loading, true);
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        auto *item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(row, c, item);
    }
}

void GovTableForm::showSaved(const QDate &date)
{
    try {
        const QString saved = date.toString(QStringLiteral("MM/dd/yyyy"));
        fillDates();
        m_cmbSchedDate->setEditText(saved);
        m_shownDate = saved;
        loadGrid(saved);
        m_cmdSave->setEnabled(false);
    } catch (const std::exception &e) {
        ShowCallError(e);
        m_cmdSave->setEnabled(true);
    }
}

void GovTableForm::cmdSave_Click()
{
    const GovTableLayout *layout = layoutOf(m_table);
    if (pickMode() || (!layout && !isSalaryTable()))
        return;
    // Off while the clerk is asked; a No leaves it as it was, the edits still there to save.
    const bool saveWasOn = m_cmdSave->isEnabled();
    m_cmdSave->setEnabled(false);
    const QString question = layout ? layout->question
                                    : QStringLiteral("Are you sure you want to update the Salary Grade table?");
    if (ui::ShowMessage(question, ui::vbYesNo, QString()) != ui::vbYes) {
        m_cmdSave->setEnabled(saveWasOn);
        return;
    }
    const auto refuse = [this](const QString &text) {
        ui::ShowMessage(text, ui::vbOKOnly + ui::vbExclamation, windowTitle());
        m_cmdSave->setEnabled(true);
    };
    QString error;
    const auto date = scheduleForSave(m_cmbSchedDate->currentText(), m_listedDates, m_loadedDate, &error);
    if (!date) {
        refuse(error);
        return;
    }
    // The grid checked whole before anything is written: the rows left out, or what refuses it.
    QList<int> removedRows;
    int faultRow = -1;
    int faultColumn = -1;
    std::function<void()> write;
    if (layout) {
        const GovTableCheck check = checkGovTable(*layout, gridTexts());
        removedRows = check.removedRows;
        error = check.error;
        faultRow = check.faultRow;
        faultColumn = check.faultColumn;
        write = [layout, rows = check.rows, when = *date] { saveGovTable(*layout, rows, when); };
    } else {
        // The empty row below the grades is where a new grade is typed, not a row left out.
        QList<QStringList> rows = gridTexts();
        if (!rows.isEmpty() && rows.constLast().join(QString()).trimmed().isEmpty())
            rows.removeLast();
        const SalaryTableCheck check = checkSalaryTable(rows, m_loadedTexts);
        removedRows = check.removedRows;
        error = check.error;
        faultRow = check.faultRow;
        faultColumn = check.faultColumn;
        write = [steps = check.steps, when = *date] { saveSalaryTable(steps, when); };
    }
    for (int row : removedRows)
        ui::ShowMessage(QStringLiteral("ALERT! Row entry #%1 will be removed.").arg(row), ui::vbOKOnly, QString());
    if (!error.isEmpty()) {
        refuse(error);
        // The cell it names comes forward, to be typed over.
        if (faultRow >= 0) {
            m_grid->setCurrentCell(faultRow, faultColumn);
            m_grid->scrollToItem(m_grid->item(faultRow, faultColumn));
            m_grid->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    try {
        // Written only as shown: a schedule another clerk saved since refuses the save.
        if (m_set.key() != scheduleKey(*date))
            m_set.startNew(scheduleKey(*date));
        db::Transaction tx(db::calls());
        m_set.claim(db::calls());
        write();
        tx.commit();
        m_set.saved();
    } catch (const std::exception &e) {
        ShowSaveError(e);
        m_cmdSave->setEnabled(true);
        return;
    }
    showSaved(*date);
}

void GovTableForm::cmdExit_Click()
{
    if (pickMode()) {
        const QModelIndex current = m_grid->currentIndex();
        if (current.isValid())
            pick(current.row(), current.column(), true);
        else
            unloadForm();
        return;
    }
    unloadForm();
}

bool GovTableForm::queryUnload(ui::UnloadMode)
{
    // Closing every window (the program's exit, a switch of company) asks too: the edits would be lost.
    if (pickMode())
        return true;
    if (!continueOverEdits())
        return false;
    m_dirty = false;
    return true;
}

void GovTableForm::pick(int row, int column, bool fromExit)
{
    if (!pickMode())
        return;
    // The grade column is not a salary: nothing is picked there (Exit still closes).
    if (column >= 1 && row >= 0 && row < m_grid->rowCount()) {
        const QTableWidgetItem *cell = m_grid->item(row, column);
        const QTableWidgetItem *grade = m_grid->item(row, 0);
        properties().set(QStringLiteral("Value"), cell ? cell->text() : QString());
        properties().set(QStringLiteral("Grade"), grade ? QString::number(grade->text().toLongLong()) : QString());
        properties().set(QStringLiteral("Step"), QString::number(column));
        properties().set(QStringLiteral("SalStepDate"), m_loadedDate);
    } else if (!fromExit) {
        return;
    }
    unloadForm();
}

bool GovTableForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress && pickMode()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const QModelIndex current = m_grid->currentIndex();
            if (current.isValid())
                pick(current.row(), current.column());
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

void frmSSSTable::registerWith(ui::FormHost &host)
{
    host.registerForm<frmSSSTable>(QStringLiteral("frmSSSTable"), ui::FormKind::MdiChild);
}

frmSSSTable::frmSSSTable(QWidget *parent)
    : GovTableForm(static_cast<int>(GovTable::SSS), QStringLiteral("SSS Table"), QStringLiteral("grdTaxTable"), parent)
{
}

void frmMedicareTable::registerWith(ui::FormHost &host)
{
    host.registerForm<frmMedicareTable>(QStringLiteral("frmMedicareTable"), ui::FormKind::Dialog);
}

frmMedicareTable::frmMedicareTable(QWidget *parent)
    : GovTableForm(static_cast<int>(GovTable::Medicare), QStringLiteral("Medicare (PHIC) Table"),
                   QStringLiteral("grdTaxTable"), parent)
{
}

void frmTaxTableAnnual::registerWith(ui::FormHost &host)
{
    host.registerForm<frmTaxTableAnnual>(QStringLiteral("frmTaxTableAnnual"), ui::FormKind::Dialog);
}

frmTaxTableAnnual::frmTaxTableAnnual(QWidget *parent)
    : GovTableForm(static_cast<int>(GovTable::TaxAnnual), QStringLiteral("Annual Tax Table"),
                   QStringLiteral("grdTaxTable"), parent)
{
}

void frmSalaryTable::registerWith(ui::FormHost &host)
{
    host.registerForm<frmSalaryTable>(QStringLiteral("frmSalaryTable"), ui::FormKind::Dialog);
}

frmSalaryTable::frmSalaryTable(QWidget *parent)
    : GovTableForm(-1, QStringLiteral("Salary Grade Table"), QStringLiteral("grdSalaryTable"), parent)
{
}

bool frmSalaryTable::PickSalary(ui::FormHost &host)
{
    const QString name = QStringLiteral("frmSalaryTable");
    // The menu's window is shown without waiting; the picker is the same window shown modally.
    if (host.isLoaded(name) && !host.unload(name))
        return false;
    host.properties(name).set(QStringLiteral("Mode"), 1);
    host.showModal(name);
    return !host.properties(name).text(QStringLiteral("Value")).isEmpty();
}
