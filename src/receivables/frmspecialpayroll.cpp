#include "receivables/frmspecialpayroll.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/datebox.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/formhost.h"
#include "platform/ui/hints.h"
#include "platform/ui/formproperties.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/messages.h"
#include "platform/ui/workarea.h"
#include "session/clscompanysetup.h"
#include "session/components.h"
#include "session/formerrors.h"
#include "session/sessionstate.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString kSpecialTitle = QStringLiteral("Message");
constexpr int kSpecialEmpnum = 1;
constexpr int kSpecialName = 2;
constexpr int kSpecialAmount = 3;

QStringList blankSpecialRow()
{
    return {QString(), QString(), QString(), QString()};
}

// The amount of a row as compared with what was loaded: "" for none (a blank, zero or unreadable
// amount keeps no row).
QString savedAmount(const QString &cell)
{
    if (!core::isNumeric(cell))
        return QString();
    const core::Decimal amount = core::Decimal::parse(cell).value_or(core::Decimal());
    return amount == core::Decimal() ? QString() : amount.toPlainText();
}

} // namespace

void frmSpecialPayroll::registerWith(ui::FormHost &host)
{
    host.registerForm<frmSpecialPayroll>(QStringLiteral("frmSpecialPayroll"), ui::FormKind::MdiChild);
}

frmSpecialPayroll::frmSpecialPayroll(QWidget *parent)
    : ui::Form(parent),
      m_header(new QLabel),
      m_date(new ui::DateBox),
      m_cmdShow(new QPushButton(QStringLiteral("Search"))),
      m_grid(new QTableView),
      m_model(new ui::EditGridModel({QStringLiteral("   "), QStringLiteral("Empnum"), QStringLiteral("Employee Name"),
                                     QStringLiteral("Amount")},
                                    this)),
      m_editor(nullptr),
      m_total(new QLineEdit),
      m_cmdRefresh(new QPushButton(QStringLiteral("Refresh"))),
      m_cmdSave(new QPushButton(QStringLiteral("Save"))),
      m_cmdClose(new QPushButton(QStringLiteral("Close"))),
      m_help(new QLabel)
{
    setWindowTitle(QStringLiteral("Special Payroll"));
    QFont big = m_header->font();
    big.setPointSizeF(14.25);
    m_header->setFont(big);
    m_grid->setObjectName(QStringLiteral("mshList"));
    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model->setRightAligned({kSpecialAmount});
    m_grid->setColumnWidth(0, ui::twipsToPixels(300, this));
    m_grid->setColumnWidth(kSpecialEmpnum, ui::twipsToPixels(1500, this));
    m_grid->setColumnWidth(kSpecialName, ui::twipsToPixels(5500, this));
    m_grid->setColumnWidth(kSpecialAmount, ui::twipsToPixels(2000, this));
    // The row numbers take the room of four digits whatever the rows now; the window opens as wide
    // as the columns, the row numbers and the scroll bar of the list the search fills, within the
    // work area (formLoad).
    m_grid->verticalHeader()->setMinimumWidth(m_grid->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    ui::setWidestFigure(m_grid, kSpecialAmount, ui::widestAmount());
    ui::keepFiguresWhole(m_grid);
    m_editor = new ui::GridCellEditor(m_grid);
    m_editor->setObjectName(QStringLiteral("txtEntry"));
    m_editor->setCharFilter([this](QChar c) -> QChar {
        if (c == u'\'')
            return QChar();
        if (c == u'.' && m_editor->text().contains(QLatin1Char('.')))
            return QChar();
        return c.toUpper();
    });
    m_total->setReadOnly(true);
    // Tab goes from the list to its buttons; the total is read, not typed.
    m_total->setFocusPolicy(Qt::ClickFocus);
    m_total->setAlignment(Qt::AlignRight);
    m_total->setObjectName(QStringLiteral("txtGrandTotal"));
    m_date->setObjectName(QStringLiteral("dtpFileValue_0"));
    m_cmdShow->setObjectName(QStringLiteral("cmdShow"));
    m_cmdClose->setObjectName(QStringLiteral("cmdFileValue_0"));
    m_cmdRefresh->setObjectName(QStringLiteral("cmdFileValue_1"));
    m_cmdSave->setObjectName(QStringLiteral("cmdFileValue_2"));
    m_help->setObjectName(QStringLiteral("lblHelp"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_header);
    auto *dateFrame = new QGroupBox(QStringLiteral(" Payroll Date "));
    auto *dateRow = new QHBoxLayout(dateFrame);
    dateRow->addWidget(m_date);
    dateRow->addWidget(m_cmdShow);
    dateRow->addStretch();
    layout->addWidget(dateFrame);
    auto *listFrame = new QGroupBox(QStringLiteral(" List of Employees"));
    auto *list = new QVBoxLayout(listFrame);
    list->addWidget(m_grid);
    auto *totalRow = new QHBoxLayout;
    totalRow->addStretch();
    totalRow->addWidget(new QLabel(QStringLiteral("Grand Total :")));
    totalRow->addWidget(m_total);
    list->addLayout(totalRow);
    layout->addWidget(listFrame);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_cmdRefresh, m_cmdSave, m_cmdClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    auto *helpFrame = new QGroupBox(QStringLiteral(" Help Tip "));
    (new QHBoxLayout(helpFrame))->addWidget(m_help);
    layout->addWidget(helpFrame);

    const QList<std::pair<QWidget *, QString>> tips{
        {m_date, QStringLiteral(" Enter applicable payroll date and click Search button.")},
        {m_cmdShow, QStringLiteral(" Click to load data in the list with the specified parameters entered.")},
        {m_grid, QStringLiteral(" Click under Empnum column and press ENTER key to show employee list.")},
        {m_cmdClose, QStringLiteral(" Click this button to close this window.")},
        {m_cmdRefresh,
         QStringLiteral(" Click this button to refresh the list. Be sure to save first before doing this option.")},
        {m_cmdSave, QStringLiteral(" Click this button to save any changes done in the list.")}};
    for (const auto &[control, tip] : tips)
        ui::showTipOnFocus(m_help, control, tip);

    connect(m_cmdShow, &QPushButton::clicked, this, &frmSpecialPayroll::cmdShow_Click);
    connect(m_cmdRefresh, &QPushButton::clicked, this, &frmSpecialPayroll::cmdRefresh_Click);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmSpecialPayroll::cmdSave_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmSpecialPayroll::cmdClose_Click);
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &i) { clickCell(i.row(), i.column()); });
    connect(m_editor, &ui::GridCellEditor::enterPressed, this, &frmSpecialPayroll::onEnter);
    m_editor->installEventFilter(this);
    // From the keyboard: Enter on an Empnum cell shows the employee list at once, as the grid's tip
    // says; Enter, F2 or a typed figure opens an Amount cell.
    m_editor->openByKeys([this](int row, int column, bool enter) {
        clickCell(row, column);
        if (enter && column == kSpecialEmpnum && m_editor->isOpen())
            onEnter();
    });
    connect(m_editor, &QLineEdit::textEdited, this, [this] { m_changed = true; });
    connect(m_date, &ui::DateBox::textChanged, this, &frmSpecialPayroll::onDateChanged);
}

// The editor hides when the focus leaves it for another control of the window (Tab to the buttons,
// a click on Save): an amount typed there goes into its cell first, as Save takes it. A message
// or the employee list over the window is no leaving.
bool frmSpecialPayroll::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && event->type() == QEvent::FocusOut && m_editor->isOpen()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (m_editor->edited())
                takeTypedAmount();
            m_editor->closeEditor();
        }
    }
    return ui::Form::eventFilter(watched, event);
}

void frmSpecialPayroll::formLoad()
{
    m_code = properties().text(QStringLiteral("FormCode"));
    m_header->setText(QLatin1Char(' ') + properties().text(QStringLiteral("formTitle")));
    QString date;
    try {
        const db::Rowset dates = db::calls().call(QStringLiteral("sp_GetSpecialPayroll_Dates"), {m_code});
        if (!dates.isEmpty())
            date = core::formatDate(dates.date(0, 0));
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    if (date.isEmpty())
        date = gCompanySetup->GetCurrentPayrollDateByPass();
    {
        const QScopedValueRollback settingDateGuard(m_settingDate, true);
        m_date->setText(date);
    }
    showEmpty();
    showColumns();
}

// The window as wide as the list's columns, within the work area it opens in (the main window's,
// once the form is in it); a load that widened a column widens the window.
void frmSpecialPayroll::showColumns()
{
    // The list takes what the work area leaves beside the rest of the window (its heading, date,
    // total, buttons, tip and title bar), never more: a list as high as twelve rows in a lower work
    // area laid the Grand Total over its foot.
    const int list = std::max(m_grid->minimumHeight(), m_grid->minimumSizeHint().height());
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight)
                         + 2 * style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const int besides = layout() ? layout()->totalMinimumSize().height() - list + titleBar : 260;
    ui::showGridColumns(m_grid, 12, ui::workAreaOf(this) - QSize(80, std::max(besides, 260)), true);
    if (frame() && frame()->isVisible())
        ui::growIntoWorkArea(this);
}

void frmSpecialPayroll::showEmpty()
{
    m_editor->closeEditor();
    m_model->setRows({blankSpecialRow()});
    m_posted = {false};
    m_stored.clear();
    m_loadedDate = QDate();
    m_shownDate = m_date->text();
    m_changed = false;
    m_cmdSave->setEnabled(false);
    m_cmdRefresh->setEnabled(false);
    computeGrandTotal();
}

bool frmSpecialPayroll::posted(int row) const
{
    return row >= 0 && row < m_posted.size() && m_posted[row];
}

void frmSpecialPayroll::onDateChanged()
{
    if (m_settingDate || m_date->text() == m_shownDate)
        return;
    if (m_changed
        && ui::ShowMessage(QStringLiteral("Data has NOT yet saved. Disregard changes?"), ui::vbYesNo | ui::vbQuestion,
                           kSpecialTitle)
               != ui::vbYes) {
        {
            const QScopedValueRollback settingDateGuard(m_settingDate, true);
            m_date->setText(m_shownDate);
        }
        return;
    }
    showEmpty();
}

void frmSpecialPayroll::cmdShow_Click()
{
    const QDate date = m_date->date();
    if (!date.isValid()) {
        ui::ShowMessage(QStringLiteral("Payroll Date is not a valid date. Please check."), ui::vbOKOnly | ui::vbExclamation,
                        kSpecialTitle);
        return;
    }
    if (m_changed && date == m_loadedDate
        && ui::ShowMessage(QStringLiteral("Data has NOT yet saved. Disregard changes?"), ui::vbYesNo | ui::vbQuestion,
                           kSpecialTitle)
               != ui::vbYes)
        return;
    m_loadedDate = date;
    loadList();
}

void frmSpecialPayroll::loadList()
{
    m_editor->closeEditor();
    QList<QStringList> rows;
    QList<bool> postedRows;
    db::LoadedRows stored;
    try {
        const db::Rowset list = db::calls().call(QStringLiteral("sp_GetSpecialPayroll"), {m_code, m_loadedDate});
        const int version = list.columnIndex(QStringLiteral("RowVersion"));
        for (int i = 0; i < list.size(); ++i) {
            rows << QStringList{list.text(i, 0), list.text(i, 1), list.text(i, 2), list.text(i, 3)};
            postedRows << list.date(i, 5).isValid();
            if (!postedRows.last())
                stored.remember(list.text(i, 1).trimmed(), version >= 0 ? list.integer(i, version) : 0,
                                {savedAmount(list.text(i, 3))});
        }
    } catch (const std::exception &error) {
        ShowCallError(error);
        showEmpty();
        return;
    }
    if (rows.isEmpty()) {
        rows << blankSpecialRow();
        postedRows << false;
    }
    m_grid->setUpdatesEnabled(false);
    m_model->setRows(rows);
    for (int i = 0; i < postedRows.size(); ++i)
        m_model->setRowGreyed(i, postedRows[i]);
    m_grid->setUpdatesEnabled(true);
    showColumns();
    m_posted = postedRows;
    m_stored = std::move(stored);
    m_shownDate = m_date->text();
    m_changed = false;
    m_cmdSave->setEnabled(true);
    m_cmdRefresh->setEnabled(true);
    m_grid->setFocus();
    computeGrandTotal();
}

void frmSpecialPayroll::computeGrandTotal()
{
    core::Decimal total;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QString cell = m_model->text(row, kSpecialAmount);
        if (core::isNumeric(cell))
            total += core::Decimal::parse(cell).value_or(core::Decimal());
    }
    // Plain form: no separators, no trailing zeros.
    m_total->setText(total.toPlainText());
}

void frmSpecialPayroll::clickCell(int row, int column)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (column != kSpecialEmpnum && column != kSpecialAmount)
        return;
    if (posted(row)) {
        m_editor->closeEditor();
        ui::ShowMessage(QStringLiteral("This amount has already been posted to the payroll and can no longer be changed."),
                        ui::vbOKOnly | ui::vbInformation, kSpecialTitle);
        return;
    }
    m_grid->setCurrentIndex(m_model->index(row, column));
    QString text = m_model->text(row, column);
    if (column == kSpecialAmount) {
        m_editor->setAlignment(Qt::AlignRight);
        if (!text.isEmpty() && core::isNumeric(text))
            text = core::formatAmountNoLeadingZero(core::Decimal::parse(text).value_or(core::Decimal()));
        m_help->setText(QStringLiteral(" Type the amount."));
    } else {
        m_editor->setAlignment(Qt::AlignLeft);
        m_help->setText(QStringLiteral(" Type lastname or press ENTER to show employee list."));
    }
    m_editor->openAt(row, column, text);
}

bool frmSpecialPayroll::isEmployeeUnique(const QString &empnum) const
{
    int count = 0;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->text(row, kSpecialEmpnum) == empnum)
            ++count;
    }
    return count <= 1;
}

void frmSpecialPayroll::pickEmployee()
{
    const int row = m_editor->row();
    QString search = m_editor->text();
    while (true) {
        if (!gPayrollBuild)
            return;
        lookup::LookupMember &employees = gPayrollBuild->objEmployee();
        if (!employees.ShowList(search, true, QString(), 0, gUserCode, true, gCompanyCode))
            return;
        const QString empnum = employees.Code();
        m_model->setText(row, kSpecialEmpnum, empnum);
        m_changed = true;
        if (isEmployeeUnique(empnum)) {
            m_model->setText(row, kSpecialName, employees.Name());
            clickCell(row, kSpecialAmount);
            return;
        }
        ui::ShowMessage(QStringLiteral("Employee already exists."), ui::vbOKOnly | ui::vbExclamation, kSpecialTitle);
        m_editor->clear();
        m_model->setText(row, kSpecialEmpnum, QString());
        search.clear();
    }
}

void frmSpecialPayroll::onEnter()
{
    const int row = m_editor->row();
    if (m_editor->column() == kSpecialEmpnum) {
        pickEmployee();
    } else {
        takeTypedAmount();
        if (row == m_model->rowCount() - 1) {
            m_model->appendRow(blankSpecialRow());
            m_posted << false;
        }
        computeGrandTotal();
        int next = row + 1;
        while (posted(next))
            ++next;
        if (next >= m_model->rowCount()) {
            m_model->appendRow(blankSpecialRow());
            m_posted << false;
        }
        clickCell(next, kSpecialEmpnum);
    }
}

void frmSpecialPayroll::takeTypedAmount()
{
    if (!m_editor->isOpen() || m_editor->column() != kSpecialAmount)
        return;
    QString text = m_editor->text().trimmed();
    // A number more than the cell holds stays as typed, for the save to refuse by its cell: read as
    // no number it would become .00, and the save would remove the employee's stored amount.
    const bool tooLarge = ui::readBoxFigure(text, QString(), core::Figure::SignedAmount).tooLarge;
    if (!tooLarge && !core::isNumeric(text))
        text = QStringLiteral("0.00");
    if (m_model->setText(m_editor->row(), kSpecialAmount,
                         tooLarge ? text
                                  : core::formatAmountNoLeadingZero(core::Decimal::parse(text).value_or(core::Decimal()))))
        m_changed = true;
    computeGrandTotal();
}

// Every amount of an employee's row by the bound of a stored amount: a figure more than its column
// holds is refused naming the employee's Amount cell, which comes forward with its figure selected;
// nothing is saved. A negative amount is kept (it takes back what an earlier special payroll paid).
// An amount that is no number is zero and removes the row, as before.
bool frmSpecialPayroll::amountsAcceptable()
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QString empnum = m_model->text(row, kSpecialEmpnum).trimmed();
        const QString cell = m_model->text(row, kSpecialAmount);
        if (posted(row) || empnum.isEmpty() || cell.trimmed().isEmpty())
            continue;
        const ui::BoxFigure figure =
            ui::readBoxFigure(cell, QStringLiteral("Amount of %1").arg(empnum), core::Figure::SignedAmount);
        if (figure.ok() || figure.fault == core::FigureFault::NotANumber)
            continue;
        ui::ShowMessage(figure.refusal, ui::vbOKOnly | ui::vbExclamation, kSpecialTitle);
        m_grid->scrollTo(m_model->index(row, kSpecialAmount));
        clickCell(row, kSpecialAmount);
        return false;
    }
    return true;
}

void frmSpecialPayroll::cmdSave_Click()
{
    if (!m_loadedDate.isValid())
        return;
    // The amount shown in the open editor is the amount saved (it was dropped when Save was
    // clicked without Enter), and the question comes with the grand total that includes it.
    if (m_editor->edited()) {
        takeTypedAmount();
        m_editor->closeEditor();
    }
    if (!amountsAcceptable())
        return;
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to save changes?"), ui::vbYesNo | ui::vbQuestion,
                        kSpecialTitle)
        != ui::vbYes) {
        m_cmdClose->setFocus();
        return;
    }
    m_editor->closeEditor();
    // The rows as they are now, by employee; a row with no employee or no amount keeps nothing.
    QMap<QString, QString> shown;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (posted(row))
            continue;
        const QString empnum = m_model->text(row, kSpecialEmpnum).trimmed();
        const QString amount = savedAmount(m_model->text(row, kSpecialAmount));
        if (!empnum.isEmpty() && !amount.isEmpty())
            shown.insert(empnum, amount);
    }
    QStringList removed;
    for (const QString &empnum : m_stored.keys())
        if (!shown.contains(empnum))
            removed << empnum;
    removed.sort();
    QStringList written;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        if (m_stored.changed(it.key(), {it.value()}))
            written << it.key();
    if (removed.isEmpty() && written.isEmpty()) {
        m_changed = false;
        ui::ShowMessage(QStringLiteral("There are no changes to save."), ui::vbOKOnly | ui::vbInformation, kSpecialTitle);
        m_cmdClose->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Each row at the version it was loaded at: one changed, added or removed by another
        // workstation since refuses the whole save, and the amounts typed stay on the sheet.
        db::Transaction tx(db::calls());
        for (const QString &empnum : std::as_const(removed))
            db::calls().exec(QStringLiteral("sp_Delete_SpecialPayroll"),
                             {m_code, m_loadedDate, empnum, m_stored.version(empnum)});
        for (const QString &empnum : std::as_const(written))
            db::calls().exec(QStringLiteral("sp_Save_SpecialPayroll"),
                             {m_code, m_loadedDate, empnum,
                              QVariant::fromValue(core::Decimal::parse(shown.value(empnum)).value_or(core::Decimal())),
                              gUserCode, m_stored.version(empnum)});
        tx.commit();
    } catch (const std::exception &error) {
        QApplication::restoreOverrideCursor();
        ShowSaveError(error);
        return;
    }
    QApplication::restoreOverrideCursor();
    ui::ShowMessage(QStringLiteral("Data has been successfully saved."), ui::vbOKOnly | ui::vbInformation, kSpecialTitle);
    loadList();
    m_cmdClose->setFocus();
}

void frmSpecialPayroll::cmdRefresh_Click()
{
    if (ui::ShowMessage(QStringLiteral("Any changes done will be discarded without saving the data.\r\nClick SAVE first to "
                                       "update changes. Are you sure?"),
                        ui::vbYesNo | ui::vbQuestion, QStringLiteral("Warning!"))
        == ui::vbYes)
        loadList();
}

void frmSpecialPayroll::cmdClose_Click()
{
    unloadForm();
}

bool frmSpecialPayroll::queryUnload(ui::UnloadMode)
{
    if (!m_changed)
        return true;
    return ui::ShowMessage(QStringLiteral("Data has NOT yet saved. Disregard changes?"), ui::vbYesNo | ui::vbQuestion,
                           kSpecialTitle)
           == ui::vbYes;
}
