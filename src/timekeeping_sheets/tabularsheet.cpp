#include "timekeeping_sheets/tabularsheet.h"

#include "core/dates.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "core/timekeepingformulas.h"
#include "platform/db/calls.h"
#include "platform/db/loadedrows.h"
#include "platform/ui/busyguard.h"
#include "platform/ui/datebox.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/messages.h"
#include "platform/ui/frmprogresswait.h"
#include "platform/ui/progress.h"
#include "reports/modreports.h"
#include "session/clscompanysetup.h"
#include "session/formerrors.h"
#include "timekeeping/periodsave.h"
#include "platform/ui/textboxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace timekeeping_sheets {

namespace {

const QString kDateFormat = QStringLiteral("MM/dd/yyyy");

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(kDateFormat) : QString();
}

} // namespace

bool blankOrNumeric(const QString &text)
{
    return text.trimmed().isEmpty() || core::isNumeric(text);
}

// ---------------------------------------------------------------------------------------------
// The grid

void SheetView::keyPressEvent(QKeyEvent *event)
{
    if (keyHook && keyHook(event))
        return;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (beforeMove && !beforeMove())
            return;
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void SheetView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex target = indexAt(event->position().toPoint());
    if (target.isValid() && target != currentIndex() && beforeMove && !beforeMove())
        return;
    QTableView::mousePressEvent(event);
}

void SheetView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Opening the edit box is the sheet's (F2); the view's own editor is never used.
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    if (indexAt(event->position().toPoint()) == currentIndex() && keyHook)
        keyHook(&f2);
}

// ---------------------------------------------------------------------------------------------
// The window

TabularSheet::TabularSheet(SheetSpec spec, QWidget *parent)
    : ui::Form(parent),
      m_spec(std::move(spec)),
      m_clock([] { return QDateTime::currentDateTime(); }),
      m_stored(m_spec.claimSheet)
{
    setWindowTitle(m_spec.caption);
    buildWindow();
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        autoSaveTick();
        scheduleAutoSave();
    });
}

void TabularSheet::buildWindow()
{
    buildModel();
    QFrame *strip = buildTitleStrip();
    buildGrid();
    QGroupBox *filters = buildFilters();
    QGroupBox *tipFrame = buildTipFrame();
    QGroupBox *options = buildOptions();
    auto *middle = new QVBoxLayout;
    middle->addWidget(tipFrame);
    middle->addWidget(options);
    QVBoxLayout *buttons = buildButtons();

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(filters);
    bottom->addLayout(middle, 1);
    bottom->addLayout(buttons);
    buildGridStack();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(strip);
    layout->addWidget(m_gridStack, 1);
    layout->addLayout(bottom);

    m_controls = {m_grid, filters, tipFrame, options, m_print, m_save, m_close};
    wireEditBox();
}

void TabularSheet::buildModel()
{
    QStringList headers;
    for (int c = 0; c < sheetColumns() + 2; ++c)
        headers << QString();
    m_model = new ui::EditGridModel(headers, this);
    QSet<int> right;
    for (int c = 0; c < sheetColumns(); ++c)
        if (m_spec.columns.at(c).amount)
            right << c;
    m_model->setRightAligned(right);
}

QFrame *TabularSheet::buildTitleStrip()
{
    // The sheet's title, its two switches, the edit box and the computed amount on one strip.
    auto *strip = new QFrame;
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, QColor(0xEC, 0xBD, 0x7D));
    strip->setPalette(palette);
    auto *stripLayout = new QHBoxLayout(strip);
    auto *title = new QLabel(m_spec.title);
    QFont titleFont(QStringLiteral("Arial Black"));
    titleFont.setPointSizeF(20.25);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: #8B0000;"));
    auto *checks = new QVBoxLayout;
    m_jobOrder = new QCheckBox(QStringLiteral("Job Order Attendance Entry"));
    m_cellMovement = new QCheckBox(QStringLiteral("Validate on cell movement"));
    checks->addWidget(m_jobOrder);
    checks->addWidget(m_cellMovement);
    QWidget *editPanel = buildEditPanel();
    QGroupBox *totalFrame = buildTotalFrame();
    stripLayout->addWidget(title);
    stripLayout->addLayout(checks);
    stripLayout->addStretch();
    stripLayout->addWidget(editPanel);
    stripLayout->addWidget(totalFrame);
    return strip;
}

QWidget *TabularSheet::buildEditPanel()
{
    m_editPanel = new QWidget;
    auto *editLayout = new QVBoxLayout(m_editPanel);
    editLayout->setContentsMargins(0, 0, 0, 0);
    editLayout->addWidget(new QLabel(QStringLiteral("EDIT BOX")));
    m_edit = new QLineEdit;
    QFont editFont = m_edit->font();
    editFont.setBold(true);
    m_edit->setFont(editFont);
    editLayout->addWidget(m_edit);
    m_editPanel->setVisible(false);
    return m_editPanel;
}

QGroupBox *TabularSheet::buildTotalFrame()
{
    auto *totalFrame = new QGroupBox(QStringLiteral(" Computed Amount "));
    m_totalFrame = totalFrame;
    totalFrame->setVisible(m_spec.showTotal);
    auto *totalLayout = new QHBoxLayout(totalFrame);
    m_total = new QLineEdit;
    m_total->setReadOnly(true);
    m_total->setAlignment(Qt::AlignRight);
    totalLayout->addWidget(m_total);
    return totalFrame;
}

void TabularSheet::buildGrid()
{
    m_grid = new SheetView;
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setColumnHidden(idColumn(), true);
    m_grid->setColumnHidden(ownerColumn(), true);
    for (int c = 0; c < sheetColumns(); ++c) {
        m_grid->setColumnWidth(c, ui::twipsToPixels(m_spec.columns.at(c).width, m_grid));
        if (m_spec.columns.at(c).amount)
            ui::setWidestFigure(m_grid, c, ui::widestAmount());
    }
    ui::keepFiguresWhole(m_grid);
    m_grid->beforeMove = [this] { return leaveCell(); };
    m_grid->keyHook = [this](QKeyEvent *event) { return gridKey(event); };
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        m_overwrite = true;
        m_cellChanged = false;
        m_typedEdit = false;
        updatePosition();
        updateTip();
        if (m_spec.showTotal && row() >= 0)
            showTotal(rowTotal(row()));
    });
}

QGroupBox *TabularSheet::buildFilters()
{
    // The two payroll dates with their GO, the direction Enter moves in, the check before saving.
    auto *filters = new QGroupBox(QStringLiteral(" Sheet Filters "));
    auto *filterGrid = new QGridLayout(filters);
    m_applicable = new ui::DateBox;
    m_input = new ui::DateBox;
    auto *go0 = new QPushButton(QStringLiteral("GO"));
    auto *go1 = new QPushButton(QStringLiteral("GO"));
    filterGrid->addWidget(new QLabel(QStringLiteral("Applicable Payroll Date :")), 0, 0);
    filterGrid->addWidget(m_applicable, 0, 1);
    filterGrid->addWidget(go0, 0, 2);
    filterGrid->addWidget(new QLabel(QStringLiteral("Input Payroll Date :")), 1, 0);
    filterGrid->addWidget(m_input, 1, 1);
    filterGrid->addWidget(go1, 1, 2);
    m_right = new QRadioButton(QStringLiteral("&Right"));
    m_down = new QRadioButton(QStringLiteral("&Down"));
    m_down->setChecked(true);
    // Choosing a direction in the middle of an edit goes back to the edit.
    for (QRadioButton *option : {m_right, m_down})
        connect(option, &QRadioButton::clicked, this, [this] {
            if (!m_editPanel->isHidden())
                m_edit->setFocus();
        });
    auto *direction = new QHBoxLayout;
    direction->addWidget(new QLabel(QStringLiteral("Direction :")));
    direction->addWidget(m_right);
    direction->addWidget(m_down);
    filterGrid->addLayout(direction, 2, 0, 1, 3);
    m_validate = new QCheckBox(QStringLiteral("Validate all records before saving."));
    m_validate->setChecked(true);
    filterGrid->addWidget(m_validate, 3, 0, 1, 3);
    for (QPushButton *go : {go0, go1})
        connect(go, &QPushButton::clicked, this, &TabularSheet::goClicked);
    for (ui::DateBox *box : {m_applicable, m_input})
        connect(box->lineEdit(), &QLineEdit::returnPressed, this, &TabularSheet::goClicked);
    connect(m_applicable, &ui::DateBox::textChanged, this, [this] {
        if (m_loaded && !m_filling) {
            m_datesHeld = true;
            m_save->setEnabled(false);
            m_print->setEnabled(false);
        }
    });
    return filters;
}

QGroupBox *TabularSheet::buildTipFrame()
{
    auto *tipFrame = new QGroupBox(QStringLiteral(" Quick Tip "));
    auto *tipLayout = new QVBoxLayout(tipFrame);
    m_tip = new QLabel(kDefaultTip);
    m_tip->setWordWrap(true);
    tipLayout->addWidget(m_tip);
    return tipFrame;
}

QGroupBox *TabularSheet::buildOptions()
{
    // Rows added by a count, and where the cursor stands.
    auto *options = new QGroupBox(QStringLiteral(" Options/Tools "));
    auto *optionsLayout = new QHBoxLayout(options);
    m_addRows = new QLineEdit;
    m_addRows->setAlignment(Qt::AlignCenter);
    // Digits only; a count the sheet has no room for is refused when it is added.
    m_addRows->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), m_addRows));
    m_addRows->setMaxLength(9);
    ui::holdFigureLength(m_addRows);
    auto *add = new QPushButton(QStringLiteral("Add Rows"));
    m_position = new QLineEdit;
    m_position->setReadOnly(true);
    m_position->setAlignment(Qt::AlignCenter);
    optionsLayout->addWidget(m_addRows);
    optionsLayout->addWidget(add);
    optionsLayout->addWidget(new QLabel(QStringLiteral("Position :")));
    optionsLayout->addWidget(m_position);
    // The box is emptied and the grid takes the keys again: the next number typed is an employee's.
    const auto addTyped = [this] {
        const int count = m_addRows->text().toInt();
        m_addRows->clear();
        addRows(count);
        m_grid->setFocus();
    };
    connect(add, &QPushButton::clicked, this, addTyped);
    connect(m_addRows, &QLineEdit::returnPressed, this, addTyped);
    return options;
}

QVBoxLayout *TabularSheet::buildButtons()
{
    m_print = new QPushButton(QStringLiteral("Print/View"));
    m_save = new QPushButton(QStringLiteral("[Ctrl-S]   Save"));
    m_close = new QPushButton(QStringLiteral("[Esc]  Close"));
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_print);
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    connect(m_print, &QPushButton::clicked, this, &TabularSheet::printSheet);
    connect(m_save, &QPushButton::clicked, this, [this] { saveSheet(); });
    connect(m_close, &QPushButton::clicked, this, [this] { unloadForm(); });
    return buttons;
}

void TabularSheet::buildGridStack()
{
    // Behind the grid, seen while a load hides it.
    m_banner = new QLabel(QStringLiteral("Loading list..."));
    m_banner->setAlignment(Qt::AlignCenter);
    QFont bannerFont(QStringLiteral("Arial Black"));
    bannerFont.setPointSize(30);
    bannerFont.setBold(true);
    m_banner->setFont(bannerFont);
    m_gridStack = new QStackedWidget;
    m_gridStack->addWidget(m_grid);
    m_gridStack->addWidget(m_banner);
}

void TabularSheet::wireEditBox()
{
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The edit box mirrors into its cell.
        if (m_filling || m_editPanel->isHidden())
            return;
        m_changed = true;
        m_cellChanged = true;
        m_model->setText(row(), column(), text);
    });
    connect(m_edit, &QLineEdit::returnPressed, this, &TabularSheet::confirmEditBox);
    m_edit->installEventFilter(this);
}

void TabularSheet::formLoad()
{
    m_day = timekeeping::pricingDayOf(*gCompanySetup);
    // Both payroll dates start on the date time-keeping applies to (the current half when none is set).
    const QString current = gCompanySetup->AttendanceDate.isEmpty() ? gCompanySetup->GetCurrentPayrollDateByPass()
                                                                     : gCompanySetup->AttendanceDate;
    const QScopedValueRollback fillingGuard(m_filling, true);
    m_applicable->setText(current);
    m_input->setText(current);
}

void TabularSheet::formShown()
{
    if (QWidget *window = frame())
        window->showMaximized();
    if (!m_loaded) {
        RefreshSheet(m_applicable->date(), m_input->date());
        if (m_spec.jobOrderOnOpen)
            m_jobOrder->setChecked(true);
        scheduleAutoSave();
    }
}

bool TabularSheet::queryUnload(ui::UnloadMode)
{
    leaveCell();
    return askDiscard(kChangedQuestion);
}

bool TabularSheet::askDiscard(const QString &question)
{
    if (!m_changed)
        return true;
    return ui::ShowMessage(question, ui::vbYesNo, kProgramTitle) == ui::vbYes;
}

void TabularSheet::goClicked()
{
    if (!askDiscard(kReloadQuestion))
        return;
    RefreshSheet(m_applicable->date(), m_input->date());
}

// The report of the rows as stored (the sheet's unsaved rows are not in it): the company, the
// title and the two dates as the report prints them; the dates again where the report's query
// reads them (an empty date takes every date, as the load does).
void TabularSheet::printSheet()
{
    if (m_spec.reportTemplate.isEmpty()) {
        ui::ShowMessage(QStringLiteral("This window is not available yet."), ui::vbOKOnly + ui::vbInformation,
                        kProgramTitle);
        return;
    }
    if (OpenReport(QDir(ReportFolder()).filePath(m_spec.reportTemplate), reportValues()))
        ShowReportViewer(false, m_spec.reportTitle, false);
}

QStringList TabularSheet::reportValues() const
{
    const QString applicable = core::formatDate(m_applicable->date());
    const QString input = core::formatDate(m_input->date());
    QStringList values(16);
    values[0] = gCompanySetup->CompanyName;
    values[1] = gCompanySetup->GetCompanyAddress();
    values[2] = m_spec.reportTitle;
    values[3] = applicable;
    values[4] = input;
    values[14] = applicable;
    values[15] = input;
    return values;
}

// ---------------------------------------------------------------------------------------------
// Loading

void TabularSheet::RefreshSheet(const QDate &applicable, const QDate &input)
{
    m_day = timekeeping::pricingDayOf(*gCompanySetup);
    hideEditBox();
    m_gridStack->setCurrentWidget(m_banner);
    m_banner->repaint();
    const auto showGrid = qScopeGuard([this] { m_gridStack->setCurrentWidget(m_grid); });
    db::Rowset rows;
    try {
        db::Values args{dateText(applicable), dateText(input)};
        for (const QString &argument : std::as_const(m_spec.loadArguments))
            args << argument;
        rows = db::calls().call(m_spec.loadProcedure, args);
    } catch (const std::exception &e) {
        ShowCallError(e);
        return;
    }
    QStringList headers;
    for (int c = 0; c < sheetColumns() && c < rows.columns().size(); ++c)
        headers << rows.columns().at(c).label;
    headers << QStringLiteral("Id") << QStringLiteral("Owner");
    m_model->setHeaders(headers);
    QList<QStringList> cells;
    cells.reserve(std::max<qsizetype>(rows.size(), kEmptyRows));
    const QString blank;
    for (int r = 0; r < rows.size(); ++r) {
        QStringList line;
        line.reserve(sheetColumns() + 2);
        for (int c = 0; c < sheetColumns(); ++c) {
            const QString text = rows.text(r, c);
            line << (m_spec.columns.at(c).amount && !text.isEmpty() ? core::FormatAmount(text, 2) : text);
        }
        line << rows.text(r, sheetColumns()) << rows.text(r, 0);
        cells << line;
    }
    if (cells.isEmpty())
        for (int r = 0; r < kEmptyRows; ++r)
            cells << QStringList(sheetColumns() + 2, blank);
    m_model->setRows(std::move(cells));
    if (!rows.isEmpty())
        sheetLoaded();
    // What each stored row holds as shown (after the sheet's own rewriting of its codes).
    const int versionColumn = sheetColumns() + 1;
    m_stored.clear();
    for (int r = 0; r < rows.size(); ++r)
        m_stored.remember(recordId(r), versionColumn < rows.columnCount() ? rows.integer(r, versionColumn) : 0,
                          shownCells(r));
    m_employees.clear();
    m_changed = false;
    m_datesHeld = false;
    m_loaded = true;
    m_loadedApplicable = applicable;
    m_loadedInput = input;
    enableControls(true);
    setCurrent(0, 0);
    m_grid->setFocus();
}

void TabularSheet::refreshKeepingEdits(const std::optional<core::PricingDay> &newDay)
{
    const QList<QStringList> mine = m_model->rows();
    const bool changed = m_changed;
    const bool held = m_datesHeld;
    const db::LoadedRows before = m_stored;
    // The rows kept were priced at the sheet's day: it stays the day the save sends.
    const core::PricingDay day = m_day;
    RefreshSheet(m_loadedApplicable, m_loadedInput);
    m_day = day;
    const QList<QStringList> stored = m_model->rows();
    QHash<qint64, QStringList> storedRows;
    for (const QStringList &line : stored)
        if (const qint64 id = line.at(idColumn()).toLongLong(); id > 0)
            storedRows.insert(id, line);
    const db::LoadedRows fresh = m_stored;
    QList<QStringList> merged;
    QSet<qint64> kept;
    for (const QStringList &line : mine) {
        const qint64 id = line.at(idColumn()).toLongLong();
        if (id > 0) {
            if (!storedRows.contains(id))
                continue;
            kept.insert(id);
            if (newDay && line.mid(0, sheetColumns()) == before.cells(id)) {
                // A row the clerk left as loaded shows what is stored now (at the new day).
                merged << storedRows.value(id);
                continue;
            }
            // The row stays as the clerk has it, and so does the version it was loaded at: a record
            // changed elsewhere meanwhile is still refused, not overwritten. A record that the new
            // day alone changed (the profile save priced it again) is taken as it is stored now.
            m_stored.keepFrom(before, id);
            if (newDay && pricedAsStored(before.cells(id), storedRows.value(id), *newDay))
                m_stored.keepFrom(fresh, id);
        }
        merged << line;
    }
    // Records stored elsewhere since go after the last filled row, before the empty ones.
    qsizetype at = merged.size();
    while (at > 0 && merged.at(at - 1).at(0).trimmed().isEmpty() && merged.at(at - 1).at(idColumn()).toLongLong() <= 0)
        --at;
    for (const QStringList &line : stored)
        if (const qint64 id = line.at(idColumn()).toLongLong(); id > 0 && !kept.contains(id))
            merged.insert(at++, line);
    if (merged.isEmpty())
        for (int r = 0; r < kEmptyRows; ++r)
            merged << QStringList(sheetColumns() + 2, QString());
    m_model->setRows(std::move(merged));
    // Unsaved are only the edits still on the sheet: those of a record removed elsewhere went
    // with it.
    bool unsaved = false;
    for (int r = 0; r < sheetRows() && changed && !unsaved; ++r)
        unsaved = rowToWrite(r);
    m_changed = unsaved;
    m_datesHeld = held;
    enableControls(true);
    setCurrent(0, 0);
}

bool TabularSheet::pricedAsStored(const QStringList &loaded, const QStringList &stored, const core::PricingDay &day)
{
    if (loaded.isEmpty() || stored.isEmpty())
        return false;
    // The row as it was loaded, priced at the new day, in a row of its own after the others.
    QStringList line = loaded;
    while (line.size() < sheetColumns() + 2)
        line << QString();
    m_model->appendRow(line);
    const int scratch = sheetRows() - 1;
    const QStringList priced = cellsPricedAt(scratch, day);
    m_model->removeRowAt(scratch);
    // Cell by cell as the clerk reads them: a figure by its value (an empty one is 0: a typed row
    // shows "" where a loaded one shows "0"); the columns the sheet fills itself (names, dates) do
    // not tell.
    for (int c = 0; c < sheetColumns(); ++c) {
        const SheetColumn &column = m_spec.columns.at(c);
        const QString expected = priced.value(c).trimmed();
        const QString now = stored.value(c).trimmed();
        if (column.isFigure()) {
            if (core::AmountTextValue(expected) != core::AmountTextValue(now))
                return false;
        } else if (!column.readOnly && expected != now) {
            return false;
        }
    }
    return true;
}

QStringList TabularSheet::cellsPricedAt(int r, const core::PricingDay &day)
{
    const QStringList row = m_model->rows().value(r);
    const core::PricingDay sheetDay = m_day;
    const QString total = m_total->text();
    const QString tip = m_tip->text();
    m_day = day;
    priceRow(r);
    const QStringList priced = shownCells(r);
    m_day = sheetDay;
    for (int c = 0; c < row.size(); ++c)
        m_model->setText(r, c, row.at(c));
    m_total->setText(total);
    m_tip->setText(tip);
    return priced;
}

bool TabularSheet::dayMoved()
{
    try {
        gCompanySetup->RefreshCompany();
    } catch (const std::exception &) {
        return false;
    }
    return timekeeping::pricingDayOf(*gCompanySetup).text() != m_day.text();
}

QString TabularSheet::dayChangeText()
{
    const core::PricingDay now = timekeeping::pricingDayOf(*gCompanySetup);
    const auto figure = [](const QString &text) { return core::AmountTextValue(text).toPlainText(); };
    QStringList what;
    const auto compare = [&](const char *name, const QString &was, const QString &is) {
        if (figure(was) != figure(is))
            what << QStringLiteral("the %1 are now %2 (were %3)").arg(QLatin1String(name), figure(is), figure(was));
    };
    compare("hours per day", m_day.dayHours, now.dayHours);
    compare("hours per day of the probationary", m_day.dayHours2, now.dayHours2);
    compare("days per year", m_day.yearDays, now.yearDays);
    compare("days per year of the probationary", m_day.yearDays2, now.yearDays2);
    compare("days per month", m_day.monthDays, now.monthDays);
    QString writer;
    try {
        writer = db::lastWriter(db::calls(), QStringLiteral("tbcCompanySetup"), gCompanySetup->Code);
    } catch (const std::exception &) {
        writer = QStringLiteral("another user");
    }
    return QStringLiteral("The company profile was saved by %1 after this sheet priced its rows at its day: %2.")
        .arg(writer, what.join(QStringLiteral(", ")));
}

QString TabularSheet::keepRowsAtTheNewDay()
{
    const core::PricingDay old = m_day;
    try {
        gCompanySetup->RefreshCompany();
    } catch (const std::exception &) {
        // The day stays the sheet's: the next save is refused again and says so.
    }
    const core::PricingDay now = timekeeping::pricingDayOf(*gCompanySetup);
    refreshKeepingEdits(now);
    // The rows to write are priced at the new day where they hold the old day's price.
    int priced = 0;
    for (int r = 0; r < sheetRows(); ++r) {
        if (rowIsBlank(r) || !rowToWrite(r))
            continue;
        if (cellsPricedAt(r, old) != shownCells(r))
            continue; // an amount typed over keeps it
        const QStringList atTheNewDay = cellsPricedAt(r, now);
        for (int c = 0; c < atTheNewDay.size(); ++c)
            m_model->setText(r, c, atTheNewDay.at(c));
        ++priced;
    }
    m_day = now;
    if (priced > 0)
        m_changed = true;
    setCurrent(0, 0);
    return QStringLiteral("The sheet keeps the rows you typed and prices them at the new day now: check them and save "
                          "again.");
}

// ---------------------------------------------------------------------------------------------
// Cells and moves

int TabularSheet::sheetRows() const
{
    return m_model->rowCount();
}

QString TabularSheet::cell(int r, int c) const
{
    return m_model->text(r, c);
}

const TabularSheet::EmployeeFacts &TabularSheet::employeeFacts(const QString &empNum)
{
    const QString key = empNum.trimmed();
    const auto known = m_employees.constFind(key);
    if (known != m_employees.cend())
        return *known;
    EmployeeFacts facts;
    if (!key.isEmpty()) {
        const db::Rowset profile =
            db::calls().call(QStringLiteral("sp_GetEmployeeAllFields"), {key, QStringLiteral("0")});
        if (!profile.isEmpty())
            facts = {true, profile.text(0, "YearDays"), profile.text(0, "SalarySchemeCode"),
                     profile.text(0, "ReportGroupCode")};
    }
    return *m_employees.insert(key, facts);
}

int TabularSheet::yearDaysOf(int r)
{
    QString own;
    QString group;
    try {
        const EmployeeFacts &facts = employeeFacts(cell(r, 0));
        own = facts.yearDays;
        group = facts.reportGroup;
    } catch (const std::exception &) {
        own.clear();
    }
    return m_day.employeeYearDays(own, group);
}

core::Decimal TabularSheet::dayHoursOf(int r)
{
    QString group;
    try {
        group = employeeFacts(cell(r, 0)).reportGroup;
    } catch (const std::exception &) {
        group.clear();
    }
    return m_day.employeeDayHours(group);
}

void TabularSheet::setCell(int r, int c, const QString &text)
{
    m_model->setText(r, c, text);
}

qint64 TabularSheet::recordId(int r) const
{
    return m_model->text(r, idColumn()).toLongLong();
}

int TabularSheet::row() const
{
    return m_grid->currentIndex().row();
}

int TabularSheet::column() const
{
    return m_grid->currentIndex().column();
}

void TabularSheet::setCurrent(int r, int c)
{
    if (r < 0 || r >= sheetRows())
        return;
    m_grid->setCurrentIndex(m_model->index(r, c));
    m_grid->scrollTo(m_model->index(r, c));
    m_overwrite = true;
    m_cellChanged = false;
    updatePosition();
    updateTip();
}

void TabularSheet::updatePosition()
{
    m_position->setText(QStringLiteral("%1 of %2").arg(std::max(row(), 0) + 1).arg(sheetRows()));
}

void TabularSheet::updateTip()
{
    const int c = column();
    if (m_editPanel->isHidden() && c >= 0 && c < sheetColumns())
        m_tip->setText(m_spec.columns.at(c).tip.isEmpty() ? kDefaultTip : m_spec.columns.at(c).tip);
}

void TabularSheet::refuseAt(int r, int c, const QString &message)
{
    if (!message.isEmpty())
        ui::ShowMessage(message, ui::vbInformation, kProgramTitle);
    setCurrent(r, c);
}

void TabularSheet::showTotal(const QString &text)
{
    m_total->setText(text);
}

bool TabularSheet::leaveCell()
{
    if (!m_cellChanged)
        return true;
    const int r = row();
    const int c = column();
    if (!CellValidated(r, c)) {
        setCurrent(r, c);
        m_cellChanged = true;
        return false;
    }
    showAsAmount(r, c);
    hideEditBox();
    m_cellChanged = false;
    return true;
}

void TabularSheet::showAsAmount(int r, int c)
{
    // A figure typed into an amount column shows as the column's loaded figures do ("500.00").
    if (c < 0 || c >= sheetColumns() || !m_spec.columns.at(c).amount)
        return;
    const QString text = cell(r, c).trimmed();
    if (!text.isEmpty() && core::isNumeric(text))
        setCell(r, c, core::FormatAmount(text, 2));
}

void TabularSheet::moveRight()
{
    int r = row();
    int c = column();
    do {
        ++c;
        if (c >= sheetColumns()) {
            c = 0;
            ++r;
            if (r >= sheetRows()) {
                if (sheetRows() >= kMaxRows)
                    return;
                m_model->appendRow(QStringList(sheetColumns() + 2, QString()));
            }
        }
    } while (m_spec.columns.at(c).readOnly);
    setCurrent(r, c);
}

void TabularSheet::moveDown()
{
    if (row() + 1 < sheetRows())
        setCurrent(row() + 1, column());
}

void TabularSheet::moveSmart()
{
    hideEditBox();
    m_cellChanged = false;
    if (m_down->isChecked())
        moveDown();
    else
        moveRight();
    m_grid->setFocus();
}

void TabularSheet::showEditBox(bool focus)
{
    const int c = column();
    if (c < 0 || m_spec.columns.at(c).readOnly)
        return;
    {
        const QScopedValueRollback fillingGuard(m_filling, true);
        // A figure cell's box (a time's too) is a figure box; a text cell's holds its column's length.
        const SheetColumn &shown = m_spec.columns.at(c);
        const bool figure = shown.isFigure() || m_spec.timeColumns.contains(c);
        ui::holdFigureLength(m_edit, figure);
        if (!figure && shown.column.isEmpty())
            ui::releaseTextLength(m_edit);
        else if (!figure)
            ui::holdColumnLength(m_edit, shown.column);
        m_edit->setText(cell(row(), c));
    }
    m_typedEdit = false;
    m_editPanel->setVisible(true);
    if (focus)
        m_edit->setFocus();
    m_edit->selectAll();
    updatePosition();
}

void TabularSheet::hideEditBox()
{
    m_grid->setEnabled(true);
    m_tip->setText(kDefaultTip);
    m_editPanel->setVisible(false);
}

void TabularSheet::confirmEditBox()
{
    const int r = row();
    const int c = column();
    setCell(r, c, m_edit->text());
    if (!CellValidated(r, c)) {
        // The refused text stays, and so does the check before the cursor may leave.
        setCurrent(r, c);
        m_cellChanged = true;
        m_edit->setFocus();
        return;
    }
    showAsAmount(r, c);
    moveSmart();
}

void TabularSheet::typeCharacter(const QString &text)
{
    const int c = column();
    if (c < 0 || m_spec.columns.at(c).readOnly)
        return;
    const QString upper = text.toUpper();
    if (!m_spec.pattern.match(upper).hasMatch())
        return;
    const QString current = m_overwrite ? QString() : cell(row(), c);
    m_overwrite = false;
    m_changed = true;
    m_cellChanged = true;
    QString typed = current + upper;
    if (m_spec.timeColumns.contains(c) && typed.size() == 2)
        typed += QLatin1Char(':');
    setCell(row(), c, typed);
    // The edit box follows the cell; further typing goes on in the box, and the arrow keys still
    // move the cursor as on the grid.
    showEditBox(true);
    m_typedEdit = true;
    m_edit->deselect();
    m_edit->end(false);
}

void TabularSheet::enterOnGrid()
{
    const QModelIndexList selected = m_grid->selectionModel()->selectedIndexes();
    int first = row();
    int last = row();
    for (const QModelIndex &index : selected) {
        first = std::min(first, index.row());
        last = std::max(last, index.row());
    }
    const int c = column();
    for (int r = first; r <= last; ++r) {
        setCurrent(r, c);
        if (!CellValidated(r, c)) {
            setCurrent(r, c);
            m_cellChanged = true;
            return;
        }
    }
    moveSmart();
}

bool TabularSheet::gridKey(QKeyEvent *event)
{
    const bool ctrlOnly = (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    if (event->isAutoRepeat() && ctrlOnly)
        return true;
    const int key = event->key();
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        // Ctrl alone; with Shift or Alt held too these keys do nothing.
        if (!ctrlOnly)
            return key == Qt::Key_S || key == Qt::Key_D || key == Qt::Key_I;
        switch (key) {
        case Qt::Key_S:
            if (!m_datesHeld)
                saveSheet();
            return true;
        case Qt::Key_D:
            deleteRows();
            return true;
        case Qt::Key_I:
            insertRow();
            return true;
        default:
            return false;
        }
    }
    switch (key) {
    case Qt::Key_Escape:
        if (!m_editPanel->isHidden())
            hideEditBox();
        else
            unloadForm();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enterOnGrid();
        return true;
    case Qt::Key_F2:
        showEditBox(true);
        return true;
    case Qt::Key_Delete:
        if (column() >= 0 && !m_spec.columns.at(column()).readOnly) {
            setCell(row(), column(), QString());
            m_changed = true;
            UpdateComputation(row());
        }
        return true;
    case Qt::Key_F1:
        ui::ShowMessage(QString::number(row() + 1), ui::vbOKOnly, QString());
        return true;
    case Qt::Key_F12:
        if (m_spec.widthsOnF12) {
            QString widths;
            for (const SheetColumn &c : std::as_const(m_spec.columns))
                widths += QString::number(c.width) + QStringLiteral(", ");
            ui::ShowMessage(widths, ui::vbOKOnly, QString());
        }
        return true;
    case Qt::Key_Backspace:
        return true;
    default:
        break;
    }
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isPrint()) {
        typeCharacter(text);
        return true;
    }
    return false;
}

void TabularSheet::keyPressEvent(QKeyEvent *event)
{
    // The keys of the window, for a control that leaves them alone (a check box, a date, a button).
    const bool ctrlOnly = (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    if (ctrlOnly && event->key() == Qt::Key_S) {
        if (!event->isAutoRepeat() && m_save->isEnabled())
            saveSheet();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_close->isEnabled())
            unloadForm();
        return;
    }
    ui::Form::keyPressEvent(event);
}

bool TabularSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            hideEditBox();
            m_grid->setFocus();
            return true;
        }
        // Ctrl+S, Ctrl+D and Ctrl+I are the edit box's own keys: nothing is saved, deleted or inserted.
        if (key->modifiers() & Qt::ControlModifier &&
            (key->key() == Qt::Key_S || key->key() == Qt::Key_D || key->key() == Qt::Key_I))
            return true;
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (m_typedEdit && key->modifiers() == Qt::NoModifier) {
                // The cell is checked (and its row recomputed) on the way out, as on the grid.
                QKeyEvent forward(QEvent::KeyPress, key->key(), key->modifiers());
                m_grid->setFocus();
                QCoreApplication::sendEvent(m_grid, &forward);
                if (!m_editPanel->isHidden())
                    m_edit->setFocus(); // refused: the edit goes on
                return true;
            }
            break;
        default:
            break;
        }
        // The edit box takes any character (the grid only the sheet's own), upper-cased; a key with
        // Ctrl (a paste, a copy) is the box's own.
        const QString text = key->text();
        if (text.size() == 1 && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
            const QString upper = text.toUpper();
            if (m_spec.timeColumns.contains(column())) {
                m_edit->insert(upper);
                if (m_edit->text().size() == 2 && m_edit->cursorPosition() == 2)
                    m_edit->insert(QStringLiteral(":"));
                return true;
            }
            if (upper != text) {
                m_edit->insert(upper);
                return true;
            }
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Row commands

void TabularSheet::ClearRow(int r)
{
    for (int c = 0; c < sheetColumns(); ++c)
        m_model->setText(r, c, QString());
    showTotal(QString());
}

void TabularSheet::addRows(int count)
{
    if (count <= 0)
        return;
    const int room = kMaxRows - sheetRows();
    if (count > room) {
        ui::ShowMessage(QStringLiteral("A sheet holds at most %1 rows; %2 more can be added.")
                            .arg(core::FormatNumberPattern(QString::number(kMaxRows), QStringLiteral("#,##0")),
                                 core::FormatNumberPattern(QString::number(std::max(room, 0)), QStringLiteral("#,##0"))),
                        ui::vbOKOnly + ui::vbExclamation, kProgramTitle);
        return;
    }
    QList<QStringList> rows = m_model->rows();
    for (int i = 0; i < count; ++i)
        rows << QStringList(sheetColumns() + 2, QString());
    const int r = row();
    const int c = column();
    m_model->setRows(std::move(rows));
    setCurrent(std::max(r, 0), std::max(c, 0));
}

void TabularSheet::insertRow()
{
    if (sheetRows() >= kMaxRows || !leaveCell())
        return;
    const int r = std::max(row(), 0);
    QList<QStringList> rows = m_model->rows();
    rows.insert(r, QStringList(sheetColumns() + 2, QString()));
    m_model->setRows(std::move(rows));
    setCurrent(r, 0);
}

void TabularSheet::deleteRows()
{
    hideEditBox();
    int first = row();
    int last = row();
    for (const QModelIndex &index : m_grid->selectionModel()->selectedIndexes()) {
        first = std::min(first, index.row());
        last = std::max(last, index.row());
    }
    if (first < 0)
        return;
    bool anyFilled = false;
    bool anyStored = false;
    for (int r = first; r <= last; ++r) {
        anyFilled = anyFilled || !cell(r, 0).trimmed().isEmpty() || recordId(r) > 0;
        anyStored = anyStored || recordId(r) > 0;
    }
    if (anyFilled && ui::ShowMessage(QStringLiteral("Are you sure you want to delete this record??"), ui::vbYesNo,
                                     deleteQuestionTitle()) != ui::vbYes)
        return;
    try {
        db::Transaction tx(db::calls());
        for (int r = first; r <= last; ++r) {
            if (recordId(r) > 0) {
                // A record changed elsewhere since it was loaded is not removed unseen.
                m_stored.claim(db::calls(), recordId(r));
                deleteRecord(r, cell(r, ownerColumn()), recordId(r));
            }
        }
        tx.commit();
        for (int r = first; r <= last; ++r)
            m_stored.forget(recordId(r));
    } catch (const std::exception &e) {
        ShowCallError(e);
        if (db::isRecordNotFound(e))
            refreshKeepingEdits();
        return;
    }
    // The rows leave the grid, except its last row, which is emptied: the grid keeps a row.
    QList<QStringList> rows = m_model->rows();
    const bool lastRow = last == rows.size() - 1;
    if (lastRow)
        rows.last() = QStringList(sheetColumns() + 2, QString());
    for (int r = lastRow ? last - 1 : last; r >= first; --r)
        rows.removeAt(r);
    m_model->setRows(std::move(rows));
    setCurrent(std::min(first, sheetRows() - 1), 0);
    if (anyStored)
        ui::ShowMessage(deletedText(), ui::vbOKOnly, deleteQuestionTitle());
}

// ---------------------------------------------------------------------------------------------
// Checking and saving

void TabularSheet::enableControls(bool on)
{
    // While its controls are off the sheet itself keeps the focus: disabled, they would pass it on
    // to nothing, and the window activated again after a message (a save's, a refusal) would give
    // it to the first box of another open window, which then comes over the sheet.
    const QWidget *focus = window()->focusWidget();
    if (!on && focus && isAncestorOf(focus))
        setFocus();
    for (QWidget *control : std::as_const(m_controls))
        control->setEnabled(on);
    if (on && m_datesHeld) {
        m_save->setEnabled(false);
        m_print->setEnabled(false);
    }
    if (on && window()->focusWidget() == this)
        m_grid->setFocus();
}

bool TabularSheet::allRecordsValidated()
{
    enableControls(false);
    m_tip->setText(QStringLiteral("Please wait while validating all records..."));
    const auto restore = qScopeGuard([this] {
        enableControls(true);
        m_tip->setText(kDefaultTip);
    });
    for (int r = 0; r < sheetRows(); ++r) {
        if (rowIsBlank(r))
            continue;
        const RecordFailure failure = checkRecord(r);
        if (failure.column < 0)
            continue;
        ui::ShowMessage(failure.message + QString::number(r + 1) + QStringLiteral("."), ui::vbOKOnly, kProgramTitle);
        enableControls(true);
        setCurrent(r, failure.column);
        m_grid->setFocus();
        return false;
    }
    return true;
}

bool TabularSheet::saveSheet()
{
    // Rows typed under the old applicable date are never stored under a new one before GO.
    if (m_saving || m_datesHeld)
        return false;
    if (!leaveCell())
        return false;
    if (m_applicable->isEmpty() || m_input->isEmpty() || !m_applicable->date().isValid() ||
        !m_input->date().isValid()) {
        ui::ShowMessage(kMissingDates, ui::vbOKOnly, QString());
        return false;
    }
    m_saving = true;
    m_timer->stop();
    const auto restore = qScopeGuard([this] {
        m_saving = false;
        enableControls(true);
        scheduleAutoSave();
    });
    if (m_validate->isChecked() && !allRecordsValidated())
        return false;
    enableControls(false);
    const QDate applicable = m_applicable->date();
    const QDate input = m_input->date();
    SheetWrites writes;
    // The progress window, from the first statement until the save has ended either way.
    bool progress = false;
    const auto closeProgress = qScopeGuard([this, &progress] {
        if (progress)
            ui::HideProgressWindow(this, false);
    });
    try {
        const bool saved = timekeeping::SaveWithPeriodGuard(*gCompanySetup, timekeeping::EnteredFlag::Mark, input, [&] {
            writes.stored.clear();
            writes.dropped.clear();
            QString opening = m_spec.savingText;
            if (opening.endsWith(QStringLiteral("...")))
                opening.chop(3); // the window adds them
            ui::ShowProgressWindow(this, opening, false);
            progress = true;
            for (int r : claimRowsToWrite(writes))
                writeSheetRow(r, applicable, input, writes);
        });
        if (!saved)
            return false;
    } catch (const std::exception &e) {
        if (progress) {
            ui::HideProgressWindow(this, false);
            progress = false;
        }
        tellSaveRefused(e, writes.recordGone);
        return false;
    }
    takeWrittenRows(writes);
    m_changed = false;
    // The progress window is gone before the message, not left behind it.
    if (progress) {
        ui::HideProgressWindow(this, false);
        progress = false;
    }
    ui::ShowMessage(m_spec.savedText, ui::vbOKOnly, kProgramTitle);
    sheetSaved();
    return true;
}

QList<int> TabularSheet::claimRowsToWrite(SheetWrites &writes)
{
    // The rows to write: typed ones, and stored ones that differ from what was loaded. Each stored
    // one is claimed first, at the version loaded, so that a record changed or removed elsewhere
    // since refuses the save before anything is written.
    QList<int> rows;
    for (int r = 0; r < sheetRows(); ++r) {
        if (!rowToWrite(r))
            continue;
        const qint64 id = recordId(r);
        if (id > 0) {
            try {
                m_stored.claim(db::calls(), id);
            } catch (const std::exception &e) {
                writes.recordGone = db::isRecordNotFound(e);
                if (!writes.recordGone)
                    throw; // changed elsewhere: the refusal names the employee
                throw std::runtime_error(
                    QStringLiteral("Record #%1: %2").arg(r + 1).arg(QString::fromUtf8(e.what())).toStdString());
            }
        }
        rows << r;
    }
    return rows;
}

void TabularSheet::writeSheetRow(int r, const QDate &applicable, const QDate &input, SheetWrites &writes)
{
    qint64 id = recordId(r);
    const bool blank = cell(r, 0).trimmed().isEmpty();
    try {
        if (blank) {
            // A stored row that was cleared or whose employee was blanked: its record goes.
            deleteRecord(r, cell(r, ownerColumn()), id);
            writes.dropped << r;
            return;
        }
        const QString owner = cell(r, ownerColumn());
        if (id > 0 && owner.trimmed() != cell(r, 0).trimmed()) {
            // Given to another employee: the first one's record goes, the row is stored anew.
            deleteRecord(r, owner, id);
            writes.dropped << r;
            id = 0;
        }
        db::Values args = saveArguments(r, applicable, input);
        args << id << QStringLiteral("S") << m_day.text();
        const db::Rowset result = db::calls().call(saveProcedure(), args);
        writes.stored << StoredRow{r, result.isEmpty() ? id : result.integer(0, 0),
                                   result.columnCount() > 1 && !result.isEmpty() ? result.integer(0, 1) : 0};
        showSavingRecord(r);
    } catch (const std::exception &e) {
        writes.recordGone = db::isRecordNotFound(e);
        throw std::runtime_error(
            QStringLiteral("Record #%1: %2").arg(r + 1).arg(QString::fromUtf8(e.what())).toStdString());
    }
}

void TabularSheet::tellSaveRefused(const std::exception &e, bool recordGone)
{
    // The company profile's day changed since the rows were priced (the refusal says so, or a
    // stored row the sheet changed was priced again by the profile save): they stay, at the new day.
    QString told = QString::fromUtf8(e.what());
    if (told.contains(core::kOpenAgainAtTheNewDay)) {
        told.replace(core::kOpenAgainAtTheNewDay, keepRowsAtTheNewDay());
        ui::ShowMessage(told, ui::vbOKOnly + ui::vbExclamation, QStringLiteral("Warning!"));
        return;
    }
    if (!recordGone && dayMoved()) {
        const QString changed = dayChangeText();
        told = changed + QStringLiteral(" Nothing was saved. ") + keepRowsAtTheNewDay();
        ui::ShowMessage(told, ui::vbOKOnly + ui::vbExclamation, QStringLiteral("Warning!"));
        return;
    }
    ShowSaveError(e);
    if (recordGone)
        refreshKeepingEdits();
}

void TabularSheet::takeWrittenRows(const SheetWrites &writes)
{
    // The rows now stand for what was stored: their ids, owners and the versions to claim next.
    for (int r : std::as_const(writes.dropped)) {
        m_stored.forget(recordId(r));
        m_model->setText(r, idColumn(), QString());
        m_model->setText(r, ownerColumn(), QString());
    }
    for (const StoredRow &s : std::as_const(writes.stored)) {
        m_model->setText(s.row, idColumn(), QString::number(s.id));
        m_model->setText(s.row, ownerColumn(), cell(s.row, 0));
        m_stored.remember(s.id, s.version, shownCells(s.row));
    }
}

bool TabularSheet::rowToWrite(int r) const
{
    const qint64 id = recordId(r);
    if (cell(r, 0).trimmed().isEmpty())
        return id > 0;
    return m_stored.changed(id, shownCells(r));
}

QStringList TabularSheet::shownCells(int row) const
{
    return m_model->rows().value(row).mid(0, sheetColumns());
}

void TabularSheet::showSavingRecord(int r)
{
    ui::frmProgressWait *window = ui::progressWindow();
    if (!window)
        return;
    window->setDisplayText(QStringLiteral("Saving record #%1").arg(r + 1));
    // The window is repainted now and then; the grid and the buttons are off meanwhile.
    if (r % 100 == 0)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---------------------------------------------------------------------------------------------
// Auto-save at each full and half hour

void TabularSheet::scheduleAutoSave()
{
    const QDateTime now = m_clock();
    const QTime t = now.time();
    const int secondsIntoSlot = (t.minute() % 30) * 60 + t.second();
    const qint64 wait = (30 * 60 - secondsIntoSlot) * 1000LL - t.msec();
    m_timer->start(static_cast<int>(std::max<qint64>(wait, 1)));
}

void TabularSheet::autoSaveTick()
{
    // Due in the first minute of a full or half hour, once per slot.
    const QDateTime now = m_clock();
    const QTime t = now.time();
    const QDateTime slot(now.date(), QTime(t.hour(), t.minute() - t.minute() % 30));
    if (slot.secsTo(now) >= 60 || slot == m_lastSlot)
        return;
    if (!m_changed || m_saving || m_datesHeld || QApplication::activeModalWidget() || ui::BusyGuard::isBusy())
        return;
    m_lastSlot = slot;
    saveSheet();
}

} // namespace timekeeping_sheets
