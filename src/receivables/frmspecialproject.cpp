#include "receivables/frmspecialproject.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "core/formats.h"
#include "employees/clsemployeeprofile.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/datebox.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/messages.h"
#include "receivables/sheetfilters.h"
#include "session/clscompanysetup.h"
#include "session/components.h"
#include "session/formerrors.h"
#include "session/sessionstate.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

using core::Decimal;

namespace {

const QString kSheetTitle = QStringLiteral("Message");
const QString kSheetDiscard = QStringLiteral("Data has NOT yet saved. Disregard changes?");
const QString kAmountPattern = QStringLiteral("###,###,###.00");
constexpr int kDefaultDayWidth = 1000; // twips
constexpr int kTypedLength = 7;        // characters a cell takes

using F = frmSpecialProject;

// A cell read as a number: thousands separators accepted, anything else (a blank included) 0.
Decimal cellValue(const QString &text)
{
    return Decimal::parse(text.trimmed()).value_or(Decimal());
}

QString amountText(const Decimal &value)
{
    return core::FormatNumberPattern(value.toPlainText(), kAmountPattern);
}

// What a loaded value shows: entered cells as typed amounts (a zero as an empty cell, as before it
// was typed), the number of days as plain text, the totals always.
QString loadedText(int column, const Decimal &value)
{
    if (column == F::kRate)
        return core::FormatNumberPattern(value.toPlainText(), QStringLiteral("###,###.00"));
    if (column == F::kDays)
        return value.toPlainText();
    if (column >= F::kGross)
        return amountText(value);
    return value == Decimal() ? QString() : amountText(value);
}

QStringList defaultHeaders()
{
    QStringList headers{QStringLiteral("Empnum"), QStringLiteral("Employee Name"), QStringLiteral("Daily Rate")};
    for (int day = 1; day <= F::kLastDay - F::kFirstDay + 1; ++day)
        headers << QStringLiteral("Days%1").arg(day);
    headers << QStringLiteral("No. of Days") << QStringLiteral("Other Earnings") << QStringLiteral("Hospital Acct.")
            << QStringLiteral("ZEM Canteen") << QStringLiteral("PHILAM") << QStringLiteral("Other Ded.")
            << QStringLiteral("Grosspay") << QStringLiteral("Total Deductions") << QStringLiteral("Netpay");
    return headers;
}

QStringList blankRow()
{
    QStringList row;
    for (int i = 0; i < F::kColumns; ++i)
        row << QString();
    return row;
}

// The fixed widths of the columns that are not day columns, in twips.
int fixedWidth(int column)
{
    switch (column) {
    case F::kEmpnum: return 800;
    case F::kName: return 3000;
    case F::kRate: return 900;
    case F::kDays: return 950;
    case F::kOtherEarnings: return 1200;
    case F::kHospital: return 1100;
    case F::kCanteen: return 1100;
    case F::kPhilam: return 900;
    case F::kOtherDeductions: return 1000;
    case F::kGross: return 1100;
    case F::kDeductions: return 1300;
    case F::kNet: return 1000;
    default: return kDefaultDayWidth;
    }
}

bool editable(int column)
{
    return column == F::kEmpnum || (column >= F::kFirstDay && column <= F::kOtherDeductions && column != F::kDays);
}

} // namespace

void frmSpecialProject::registerWith(ui::FormHost &host)
{
    host.registerForm<frmSpecialProject>(QStringLiteral("frmSpecialProject"), ui::FormKind::MdiChild);
}

frmSpecialProject::frmSpecialProject(QWidget *parent)
    : ui::Form(parent),
      m_date(new ui::DateBox),
      m_cmdShow(new QPushButton),
      m_datePanel(new QWidget),
      m_dates(new QTableView),
      m_grid(new QTableView),
      m_model(new ui::EditGridModel(defaultHeaders(), this)),
      m_editor(nullptr),
      m_cmdJournal(new QPushButton(QStringLiteral("Print Journal"))),
      m_cmdPayslip(new QPushButton(QStringLiteral("Print Payslip"))),
      m_cmdSave(new QPushButton(QStringLiteral("Save"))),
      m_cmdClose(new QPushButton(QStringLiteral("Close")))
{
    setWindowTitle(QStringLiteral(" Special Project"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_date->setObjectName(QStringLiteral("dtpFileValue"));
    m_cmdShow->setObjectName(QStringLiteral("cmdShow"));
    m_cmdShow->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_cmdShow->setToolTip(QStringLiteral("Load the sheet of this payroll date"));
    m_cmdShow->setAutoDefault(false);

    m_grid->setObjectName(QStringLiteral("mshList"));
    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    QSet<int> right;
    for (int column = kRate; column < kColumns; ++column)
        right << column;
    m_model->setRightAligned(right);
    m_editor = new ui::GridCellEditor(m_grid);
    m_editor->setObjectName(QStringLiteral("txtEntry"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    m_editor->setFont(font);
    m_editor->setAlignment(Qt::AlignCenter);
    m_editor->setStyleSheet(QStringLiteral("background-color: rgb(105, 214, 250); border: none;"));
    m_editor->setCharFilter([this](QChar c) {
        return m_editor->column() == kEmpnum ? receivables::upperOnePointNoApostrophe(*m_editor, c)
                                             : receivables::digitsOnePoint(*m_editor, c);
    });
    m_editor->installEventFilter(this);

    m_dates->setObjectName(QStringLiteral("mshDates"));
    m_dates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dates->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *hide = new QPushButton(QStringLiteral("Close"));
    hide->setObjectName(QStringLiteral("cmdHide"));
    hide->setAutoDefault(false);
    auto *panel = new QVBoxLayout(m_datePanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(m_dates);
    panel->addWidget(hide, 0, Qt::AlignRight);
    m_datePanel->setObjectName(QStringLiteral("picPayrollDate"));
    m_datePanel->setMaximumHeight(ui::twipsToPixels(2600, this));
    m_datePanel->setMaximumWidth(ui::twipsToPixels(3200, this));
    m_datePanel->hide();

    auto *layout = new QVBoxLayout(this);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Payroll Date:")));
    dateRow->addWidget(m_date);
    dateRow->addWidget(m_cmdShow);
    dateRow->addStretch();
    layout->addLayout(dateRow);
    layout->addWidget(m_datePanel);
    layout->addWidget(m_grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_cmdJournal, m_cmdPayslip, m_cmdSave, m_cmdClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    m_grid->setMinimumSize(ui::twipsToPixels(14000, this), ui::twipsToPixels(6000, this));
    // The widest figures: seven typed characters in the day cells (a month's days), the largest
    // amount in the earnings and deduction cells and the totals, the days of fifty day cells and
    // the rate's "###,###.00".
    for (int column = kFirstDay; column <= kLastDay; ++column)
        ui::setWidestFigure(m_grid, column, ui::widestTypedFigure(kTypedLength));
    for (int column = kOtherEarnings; column <= kOtherDeductions; ++column)
        ui::setWidestFigure(m_grid, column, ui::widestAmount());
    ui::setWidestFigure(m_grid, kDays, QStringLiteral("999999999.99"));
    ui::setWidestFigure(m_grid, kRate, QStringLiteral("999,999.99"));
    for (int column : {kGross, kDeductions})
        ui::setWidestFigure(m_grid, column, ui::widestAmount());
    ui::setWidestFigure(m_grid, kNet, ui::widestAmount(true));

    connect(m_cmdShow, &QPushButton::clicked, this, &frmSpecialProject::cmdShow_Click);
    connect(hide, &QPushButton::clicked, m_datePanel, &QWidget::hide);
    connect(m_dates, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { pickDate(i.row()); });
    connect(m_cmdSave, &QPushButton::clicked, this, &frmSpecialProject::cmdSave_Click);
    connect(m_cmdPayslip, &QPushButton::clicked, this, [this] { cmdPrint_Click(120); });
    connect(m_cmdJournal, &QPushButton::clicked, this, [this] { cmdPrint_Click(121); });
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { unloadForm(); });
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &i) { clickCell(i.row(), i.column()); });
    // The keyboard's way into a cell, as the click is the mouse's (Enter on an employee cell goes on
    // to the employee list, as Enter in its editor does); Tab leaves the grid for the buttons.
    m_editor->openByKeys([this](int row, int column, bool enter) {
        clickCell(row, column);
        if (enter && column == kEmpnum && m_editor->isOpen())
            onEnter();
    });
    connect(m_editor, &ui::GridCellEditor::enterPressed, this, &frmSpecialProject::onEnter);
    connect(m_editor, &ui::GridCellEditor::movePressed, this, &frmSpecialProject::onMove);
    connect(m_editor, &QLineEdit::textEdited, this, [this] { m_changed = true; });
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, m_editor, &ui::GridCellEditor::closeEditor);
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, m_editor, &ui::GridCellEditor::closeEditor);
    connect(m_date, &ui::DateBox::textChanged, this, &frmSpecialProject::onDateChanged);
}

bool frmSpecialProject::eventFilter(QObject *watched, QEvent *event)
{
    // Del empties the cell under the editor (the totals wait for the next Enter); the editor then
    // deletes its selected text as a text box does.
    if (watched == m_editor && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete && m_editor->isOpen()) {
        if (m_model->setText(m_editor->row(), m_editor->column(), QString()))
            m_changed = true;
    }
    return ui::Form::eventFilter(watched, event);
}

void frmSpecialProject::formLoad()
{
    // The sheet opens on the latest special payroll's date (the workers of a special project are paid
    // with it); without special payrolls, on the open half's date.
    QString date;
    try {
        const db::Rowset latest = db::calls().call(QStringLiteral("specialProject.defaultDate"), {});
        if (!latest.isEmpty() && latest.date(0, 0).isValid())
            date = core::formatDate(latest.date(0, 0));
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    if (date.isEmpty())
        date = gCompanySetup->GetCurrentPayrollDateByPass();
    setDateText(date);
    m_model->setRows({blankRow()});
    InitSpecialProjectGrid();
    m_shownDate = m_date->text();
    // The empty sheet belongs to the date in the box: rows typed before a load can be saved.
    m_cmdSave->setEnabled(true);
}

void frmSpecialProject::setDateText(const QString &text)
{
    const QScopedValueRollback settingDateGuard(m_settingDate, true);
    m_date->setText(text);
}

bool frmSpecialProject::columnShown(int column) const
{
    return column >= 0 && column < kColumns && !m_grid->isColumnHidden(column) && m_grid->columnWidth(column) > 0;
}

void frmSpecialProject::InitSpecialProjectGrid()
{
    m_grid->setUpdatesEnabled(false);
    QStringList headers = defaultHeaders();
    for (int column = 0; column < kColumns; ++column) {
        m_grid->setColumnHidden(column, false);
        m_grid->setColumnWidth(column, ui::twipsToPixels(fixedWidth(column), this));
    }
    try {
        const db::Rowset columns = db::calls().call(QStringLiteral("specialProject.columns"), {});
        for (int i = 0; i < columns.size(); ++i) {
            const qint64 code = columns.integer(i, 0);
            if (code < 1 || code > kLastDay - kFirstDay + 1)
                continue;
            const int column = static_cast<int>(code) + kFirstDay - 1;
            const QString description = columns.text(i, 1);
            if (columns.integer(i, 2) != 1) {
                m_grid->setColumnHidden(column, true);
            } else if (!description.isEmpty()) {
                headers[column] = description;
                m_grid->setColumnWidth(column, 10 * static_cast<int>(description.size()));
            }
        }
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    m_model->setHeaders(headers);
    ui::keepFiguresWhole(m_grid);
    m_grid->setUpdatesEnabled(true);
}

bool frmSpecialProject::askToDiscard()
{
    if (!m_changed && !m_editor->edited())
        return true;
    return ui::ShowMessage(kSheetDiscard, ui::vbYesNo | ui::vbQuestion, kSheetTitle) == ui::vbYes;
}

// A new date in the box: the grid of the old date is no longer the sheet shown (asking first when it
// holds changes); it empties until the new date is loaded.
void frmSpecialProject::onDateChanged()
{
    if (m_settingDate || m_date->text() == m_shownDate)
        return;
    if (!askToDiscard()) {
        setDateText(m_shownDate);
        return;
    }
    m_editor->closeEditor();
    m_model->setRows({blankRow()});
    m_stored.clear();
    m_loadedDate = QDate();
    m_shownDate = m_date->text();
    m_changed = false;
}

QDate frmSpecialProject::boxDate()
{
    const QDate date = m_date->date();
    if (!date.isValid()) {
        ui::ShowMessage(QStringLiteral("Payroll Date is not a valid date. Please check."),
                        ui::vbOKOnly | ui::vbExclamation, kSheetTitle);
        m_date->setFocus();
    }
    return date;
}

void frmSpecialProject::cmdShow_Click()
{
    const QDate date = boxDate();
    if (!date.isValid())
        return;
    // Rows typed on the sheet shown (loaded, or typed before any load) are not thrown away unasked.
    if (!askToDiscard())
        return;
    m_loadedDate = date;
    loadSheet();
}

void frmSpecialProject::loadSheet()
{
    m_editor->closeEditor();
    QList<QStringList> rows;
    QList<qint64> versions;
    try {
        const db::Rowset sheet = db::calls().call(QStringLiteral("sp_GetSpecialProject"), {m_loadedDate});
        const int version = sheet.columnIndex(QStringLiteral("RowVersion"));
        rows.reserve(sheet.size());
        for (int i = 0; i < sheet.size(); ++i) {
            QStringList row{sheet.text(i, kEmpnum), sheet.text(i, kName)};
            for (int column = kRate; column < kColumns; ++column)
                row << loadedText(column, sheet.amount(i, column));
            rows << row;
            versions << (version >= 0 ? sheet.integer(i, version) : 0);
        }
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    const bool found = !rows.isEmpty();
    if (!found)
        rows << blankRow();
    m_grid->setUpdatesEnabled(false);
    m_model->setRows(rows);
    m_grid->setUpdatesEnabled(true);
    m_stored.clear();
    for (int row = 0; row < versions.size(); ++row)
        m_stored.remember(m_model->text(row, kEmpnum).trimmed(), versions.at(row), savedCells(row));
    InitSpecialProjectGrid();
    m_shownDate = m_date->text();
    m_changed = false;
    m_cmdSave->setEnabled(true);
    if (found) {
        m_datePanel->hide();
        m_grid->setFocus();
    } else {
        // A date without a sheet: the dates that have one are offered, and the empty sheet stays
        // open for a new one.
        loadDates();
        m_datePanel->show();
    }
}

void frmSpecialProject::loadDates()
{
    auto *model = new QStandardItemModel(0, 1, m_dates);
    model->setHorizontalHeaderLabels({QStringLiteral("PAYROLL DATES")});
    try {
        const db::Rowset dates = db::calls().call(QStringLiteral("specialProject.dates"), {});
        for (int i = 0; i < dates.size(); ++i) {
            auto *item = new QStandardItem(core::formatDate(dates.date(i, 0)));
            item->setTextAlignment(Qt::AlignCenter);
            model->appendRow(item);
        }
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    QAbstractItemModel *old = m_dates->model();
    m_dates->setModel(model);
    delete old;
}

void frmSpecialProject::pickDate(int row)
{
    const QAbstractItemModel *model = m_dates->model();
    if (!model || row < 0 || row >= model->rowCount())
        return;
    const QString text = model->index(row, 0).data().toString();
    if (text != m_date->text()) {
        m_date->setText(text); // asks about changes of the old date's grid
        if (m_date->text() != text)
            return;
    } else if (!askToDiscard()) {
        return;
    }
    m_datePanel->hide();
    m_loadedDate = m_date->date();
    if (m_loadedDate.isValid())
        loadSheet();
}

void frmSpecialProject::clickCell(int row, int column)
{
    if (row < 0 || row >= m_model->rowCount() || !columnShown(column))
        return;
    if (column == kDays)
        column = kOtherEarnings;
    m_grid->setCurrentIndex(m_model->index(row, column));
    if (!editable(column)) {
        m_editor->closeEditor();
        return;
    }
    const QString text = m_model->text(row, column);
    // An employee number searched for takes seven characters. A figure takes what is typed, all of
    // it: one its cell cannot hold is refused at Enter, never cut short.
    m_editor->setMaxLength(column == kEmpnum ? qMax(kTypedLength, static_cast<int>(text.size())) : 32767);
    m_editor->openAt(row, column, text);
}

void frmSpecialProject::ComputeSpecialProjectRow(int row)
{
    Decimal days;
    for (int column = kFirstDay; column <= kLastDay; ++column)
        days += cellValue(m_model->text(row, column));
    m_model->setText(row, kDays, days.toPlainText());
    const Decimal gross = Decimal::mul(cellValue(m_model->text(row, kRate)), days, 2)
                          + cellValue(m_model->text(row, kOtherEarnings));
    const Decimal deductions = cellValue(m_model->text(row, kHospital)) + cellValue(m_model->text(row, kCanteen))
                               + cellValue(m_model->text(row, kPhilam))
                               + cellValue(m_model->text(row, kOtherDeductions));
    m_model->setText(row, kGross, amountText(gross));
    m_model->setText(row, kDeductions, amountText(deductions));
    // The net pay is what the two shown totals give.
    m_model->setText(row, kNet,
                     amountText(cellValue(m_model->text(row, kGross)) - cellValue(m_model->text(row, kDeductions))));
}

bool frmSpecialProject::IsEmployeeUnique(const QString &empnum) const
{
    int count = 0;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->text(row, kEmpnum) == empnum)
            ++count;
    }
    return count <= 1;
}

void frmSpecialProject::pickEmployee()
{
    const int row = m_editor->row();
    QString search = m_editor->text();
    while (gPayrollBuild) {
        lookup::LookupMember &employees = gPayrollBuild->objEmployee();
        if (!employees.ShowList(search, true, QString(), 0, gUserCode, true, gCompanyCode))
            return;
        const QString empnum = employees.Code();
        m_model->setText(row, kEmpnum, empnum);
        m_changed = true;
        if (IsEmployeeUnique(empnum)) {
            clsEmployeeProfile profile;
            try {
                profile.GetEmployeeProfile(empnum);
            } catch (const std::exception &error) {
                ShowCallError(error);
            }
            m_model->setText(row, kName,
                             core::FormatPersonName(1, profile.Firstname(), profile.Middlename(), profile.Lastname()));
            m_model->setText(row, kRate, core::FormatNumberPattern(profile.DayRate(), QStringLiteral("###,###.00")));
            ComputeSpecialProjectRow(row);
            // On to the first shown day column.
            int column = kFirstDay;
            while (column < kOtherDeductions && !columnShown(column))
                ++column;
            clickCell(row, column);
            return;
        }
        ui::ShowMessage(QStringLiteral("Employee already exists."), ui::vbOKOnly | ui::vbExclamation, kSheetTitle);
        m_editor->clear();
        m_model->setText(row, kEmpnum, QString());
        search.clear();
    }
}

void frmSpecialProject::onEnter()
{
    if (m_editor->column() == kEmpnum) {
        pickEmployee();
        return;
    }
    if (!takeTypedFigure())
        return;
    move(Qt::Key_Right);
}

bool frmSpecialProject::takeTypedFigure()
{
    if (!m_editor->isOpen() || m_editor->column() == kEmpnum)
        return true;
    const int row = m_editor->row();
    const int column = m_editor->column();
    const QString typed = m_editor->text().trimmed();
    // The figure is held to what its cell stands for, as its save holds it: a column headed by one
    // date to a day, any other day column to a month's days, the row's days together to the days of
    // the sheet's period, an amount to the largest amount. The editor stays open on a figure past
    // its bound, for the correction.
    const QString caption = m_model->headerData(column, Qt::Horizontal).toString().trimmed();
    const bool dayColumn = column >= kFirstDay && column <= kLastDay;
    const core::Figure kind = !dayColumn                   ? core::Figure::Amount
                              : core::namesOneDate(caption) ? core::Figure::DaysOfDate
                                                            : core::Figure::DaysOfMonth;
    const ui::BoxFigure figure = ui::readBoxFigure(typed, caption, kind);
    QString refusal = figure.refusal;
    if (refusal.isEmpty() && dayColumn) {
        Decimal days = figure.value;
        for (int other = kFirstDay; other <= kLastDay; ++other)
            if (other != column)
                days += cellValue(m_model->text(row, other));
        const QDate date = m_loadedDate.isValid() ? m_loadedDate : m_date->date();
        const core::PayPeriod period = core::payPeriodOf(date, gCompanySetup->monthlyPeriod());
        // Without a date yet, the save holds the days to the date it is given.
        if (period.first.isValid())
            refusal = core::periodCountRefusal(core::Figure::Days, days, period.days(), QStringLiteral("No. of Days"));
        if (!refusal.isEmpty())
            refusal += QStringLiteral(" (%1 to %2).").arg(core::formatDate(period.first), core::formatDate(period.last));
    }
    if (!refusal.isEmpty()) {
        ui::ShowMessage(refusal, ui::vbOKOnly | ui::vbExclamation, kSheetTitle);
        m_editor->setFocus();
        m_editor->selectAll();
        return false;
    }
    const QString text = typed.isEmpty() ? QString() : core::FormatNumberPattern(typed, kAmountPattern);
    if (m_model->setText(row, column, text))
        m_changed = true;
    ComputeSpecialProjectRow(row);
    return true;
}

void frmSpecialProject::onMove(int key)
{
    move(key);
}

// The moves of the sheet: Enter and Right go on to the next column and from "Other Ded." to the
// next row (a new one after the last); Left goes back from the amounts and from column 0 to the
// previous row's end; Up and Down change the row. A step onto a hidden day column takes another.
void frmSpecialProject::move(int key)
{
    QModelIndex at = m_grid->currentIndex();
    if (m_editor->isOpen())
        at = m_model->index(m_editor->row(), m_editor->column());
    if (!at.isValid())
        return;
    int row = at.row();
    int column = at.column();
    const auto stepRight = [&]() -> bool {
        if (column + 1 < kGross) {
            ++column;
        } else if (column == kOtherDeductions) {
            if (row + 1 >= m_model->rowCount())
                m_model->appendRow(blankRow());
            ++row;
            column = kEmpnum;
        } else {
            return false;
        }
        return true;
    };
    const auto stepLeft = [&]() -> bool {
        if (column >= kOtherEarnings) {
            --column;
        } else if (column == kEmpnum && row > 0) {
            --row;
            column = kNet - 1;
        } else {
            return false;
        }
        return true;
    };
    switch (key) {
    case Qt::Key_Right:
        if (!stepRight())
            return;
        while (!columnShown(column) && stepRight()) {
        }
        break;
    case Qt::Key_Left:
        if (!stepLeft())
            return;
        while (!columnShown(column) && stepLeft()) {
        }
        break;
    case Qt::Key_Down:
        if (row + 1 >= m_model->rowCount())
            return;
        ++row;
        break;
    case Qt::Key_Up:
        if (row == 0)
            return;
        --row;
        break;
    default:
        return;
    }
    m_editor->closeEditor();
    m_grid->setCurrentIndex(m_model->index(row, column));
    clickCell(row, column);
}

void frmSpecialProject::cmdSave_Click()
{
    // Rows typed before any load belong to the date in the box.
    const bool neverLoaded = !m_loadedDate.isValid();
    if (neverLoaded) {
        m_loadedDate = boxDate();
        if (!m_loadedDate.isValid())
            return;
    }
    // The figure shown in the open editor is the figure saved (it was dropped when Save was
    // clicked without Enter).
    if (m_editor->edited()) {
        if (!takeTypedFigure())
            return;
        m_editor->closeEditor();
    }
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to save changes?"), ui::vbYesNo | ui::vbQuestion, kSheetTitle)
        != ui::vbYes) {
        m_cmdClose->setFocus();
        return;
    }
    m_editor->closeEditor();
    // The rows as they are now, by employee; a row without an employee or gross pay keeps nothing.
    QMap<QString, int> shown;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QString empnum = m_model->text(row, kEmpnum).trimmed();
        if (!empnum.isEmpty() && cellValue(m_model->text(row, kGross)) > Decimal())
            shown.insert(empnum, row);
    }
    QStringList removed;
    for (const QString &empnum : m_stored.keys())
        if (!shown.contains(empnum))
            removed << empnum;
    removed.sort();
    QList<int> written;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        if (m_stored.changed(it.key(), savedCells(it.value())))
            written << it.value();
    // A sheet typed before any load holds no stored row: an employee the date's sheet already holds
    // is refused by name, and the clerk loads the sheet to change that row.
    if (neverLoaded && !written.isEmpty()) {
        QStringList stored;
        try {
            const db::Rowset sheet = db::calls().call(QStringLiteral("sp_GetSpecialProject"), {m_loadedDate});
            for (int i = 0; i < sheet.size(); ++i)
                stored << sheet.text(i, kEmpnum).trimmed();
        } catch (const std::exception &error) {
            m_loadedDate = QDate();
            ShowSaveError(error);
            return;
        }
        for (int row : std::as_const(written)) {
            const QString empnum = m_model->text(row, kEmpnum).trimmed();
            if (!stored.contains(empnum))
                continue;
            const QDate date = std::exchange(m_loadedDate, QDate());
            ui::ShowMessage(QStringLiteral("Employee # %1 already has a row on the sheet of %2. Nothing was saved: "
                                           "load the sheet of that date to change the row.")
                                .arg(empnum, core::formatDate(date)),
                            ui::vbOKOnly | ui::vbExclamation, kSheetTitle);
            m_cmdClose->setFocus();
            return;
        }
    }
    if (removed.isEmpty() && written.isEmpty()) {
        m_changed = false;
        ui::ShowMessage(QStringLiteral("There are no changes to save."), ui::vbOKOnly | ui::vbInformation, kSheetTitle);
        m_cmdClose->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Each row at the version it was loaded at: one changed, added or removed by another
        // workstation since refuses the whole save, and what was typed stays on the sheet.
        db::Transaction tx(db::calls());
        for (const QString &empnum : std::as_const(removed))
            db::calls().exec(QStringLiteral("sp_Delete_SpecialProjects"),
                             {empnum, m_loadedDate, m_stored.version(empnum)});
        for (int row : std::as_const(written)) {
            const QString empnum = m_model->text(row, kEmpnum).trimmed();
            db::Values args{empnum, m_loadedDate};
            for (int column = kRate; column <= kOtherDeductions; ++column)
                args << QVariant::fromValue(cellValue(m_model->text(row, column)));
            args << m_stored.version(empnum);
            db::calls().exec(QStringLiteral("sp_Save_SpecialProjects"), args);
        }
        tx.commit();
    } catch (const std::exception &error) {
        QApplication::restoreOverrideCursor();
        ShowSaveError(error);
        return;
    }
    QApplication::restoreOverrideCursor();
    ui::ShowMessage(QStringLiteral("Data has been successfully saved."), ui::vbOKOnly | ui::vbInformation, kSheetTitle);
    loadSheet();
    m_cmdClose->setFocus();
}

void frmSpecialProject::cmdPrint_Click(int reportCode)
{
    const QDate date = m_loadedDate.isValid() ? m_loadedDate : m_date->date();
    if (!date.isValid()) {
        ui::ShowMessage(QStringLiteral("Payroll Date is not a valid date. Please check."),
                        ui::vbOKOnly | ui::vbExclamation, kSheetTitle);
        return;
    }
    if (!host() || !askToDiscard())
        return;
    ui::FormProperties &p = host()->properties(QStringLiteral("frmReportOption"));
    p.set(QStringLiteral("ReportCode"), reportCode);
    p.set(QStringLiteral("DateFrom"), core::formatDate(date));
    p.set(QStringLiteral("DateTo"), core::formatDate(date));
    host()->show(QStringLiteral("frmReportOption"));
}

// The values of a row that a save stores, as compared with the row as loaded.
QStringList frmSpecialProject::savedCells(int row) const
{
    QStringList cells;
    for (int column = kRate; column <= kOtherDeductions; ++column)
        cells << cellValue(m_model->text(row, column)).toPlainText();
    return cells;
}

bool frmSpecialProject::queryUnload(ui::UnloadMode)
{
    return askToDiscard();
}
