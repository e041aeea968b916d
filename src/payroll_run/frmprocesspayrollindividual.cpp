/*
 * Runs the payroll of the current half for the employees ticked in a list. formLoad fills
 * m_selection from the database; ticks and filter boxes change that object first, and refreshRows
 * then copies its state to the table, row for row. cmdDone_Click hands the ticked rows to an
 * engine, calls begin() and starts m_steps, whose ticks call runStep to drive step() until
 * finish() or abort(). m_state decides what the button, the ticks and the close box do: Idle,
 * Running, and Cancelling after a cancel. endRun brings it back to Idle.
 */
#include "payroll_run/frmprocesspayrollindividual.h"

#include "payroll_run/payrollrunengine.h"
#include "payroll_run/runengine.h"
#include "platform/db/calls.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/periodguard.h"
#include "session/sessionstate.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// These are captions only: cmdDone_Click decides by m_state, so a caption can change without
// changing what a click does.
const QString kIndividualStart = QStringLiteral("Start");
const QString kIndividualCancel = QStringLiteral("Cancel");
const QString kIndividualCancelling = QStringLiteral("Cancelling...");
const QString kIndividualEmpty = QStringLiteral("There are no items in this view.");
} // namespace

void frmProcessPayrollIndividual::registerWith(ui::FormHost &host)
{
    host.registerForm<frmProcessPayrollIndividual>(QStringLiteral("frmProcessPayrollIndividual"), ui::FormKind::Dialog);
}

frmProcessPayrollIndividual::frmProcessPayrollIndividual(QWidget *parent)
    : ui::Form(parent),
      m_txtSearch(new QLineEdit),
      m_mshList(new QTableWidget),
      m_chkReapply(new QCheckBox(QStringLiteral("Re-apply Previous Adjustments"))),
      m_chkNegative(new QCheckBox(QStringLiteral(" Select negative net pay"))),
      m_chkCasual(new QCheckBox(QStringLiteral("Select casual employees only"))),
      m_chkSelectedOnly(new QCheckBox(QStringLiteral(" Selected employee only"))),
      m_cmdDone(new QPushButton(kIndividualStart)),
      m_lblInfo(new QLabel(QStringLiteral("Please wait while processing..."))),
      m_timer1(new QTimer(this)),
      m_steps(new QTimer(this))
{
    setWindowTitle(QStringLiteral(" Process Payroll (Individual)"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_txtSearch->setObjectName(QStringLiteral("txtSearch"));
    m_txtSearch->setStyleSheet(QStringLiteral("background-color: rgb(242, 240, 255);"));
    m_mshList->setObjectName(QStringLiteral("mshList"));
    m_chkReapply->setObjectName(QStringLiteral("chkFileValue_2"));
    m_chkNegative->setObjectName(QStringLiteral("chkFileValue_0"));
    m_chkCasual->setObjectName(QStringLiteral("chkFileValue_4"));
    m_chkSelectedOnly->setObjectName(QStringLiteral("chkFileValue_1"));
    m_cmdDone->setObjectName(QStringLiteral("cmdDone"));
    // Without this, Enter in the search box could press the button in a dialog and start a run.
    m_cmdDone->setAutoDefault(false);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    QFont bold = m_lblInfo->font();
    bold.setBold(true);
    bold.setPointSizeF(9.75);
    m_lblInfo->setFont(bold);
    m_lblInfo->hide();

    m_mshList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_mshList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_mshList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_mshList->verticalHeader()->hide();
    m_mshList->setMinimumSize(370, 360);

    auto *searchRow = new QHBoxLayout;
    auto *searchLabel = new QLabel(QStringLiteral("Search "));
    searchLabel->setFont(bold);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_txtSearch, 1);
    auto *boxes = new QGridLayout;
    boxes->addWidget(m_chkReapply, 0, 0);
    boxes->addWidget(m_chkNegative, 0, 1);
    boxes->addWidget(m_chkCasual, 1, 0);
    boxes->addWidget(m_chkSelectedOnly, 1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_lblInfo, 1);
    bottom->addStretch();
    bottom->addWidget(m_cmdDone);
    // The widgets made without a parent become children of the form through this layout, which
    // gives the form their ownership.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(m_mshList, 1);
    layout->addLayout(boxes);
    layout->addLayout(bottom);

    // Only column 0 holds the ticks; a click on a name just selects its row.
    connect(m_mshList, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 0)
            tickClicked(row);
    });
    // The boxes are wired to clicked, which setChecked() does not emit, so setting a box from code
    // does not come back here as a filter change.
    connect(m_chkNegative, &QCheckBox::clicked, this, [this](bool on) {
        m_selection.setNegative(on);
        refreshRows();
    });
    connect(m_chkSelectedOnly, &QCheckBox::clicked, this, [this](bool on) {
        m_selection.setSelectedOnly(on);
        refreshRows();
    });
    connect(m_chkCasual, &QCheckBox::clicked, this, [this](bool on) {
        m_selection.setCasualOnly(on);
        // The casual filter is set in m_selection first, then the "Selected employee only" box is
        // read back from there, so that box shows what the selection holds.
        syncBoxes();
        refreshRows();
    });
    // Upper case; an apostrophe becomes a back-quote.
    connect(m_txtSearch, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Typing "o'neil" gives "O`NEIL". setText() does not emit textEdited, so the correction
        // does not call this handler again, but it moves the cursor to the end; hence the saved
        // position, which keeps typing in mid-word possible.
        const QString typed = text.toUpper().replace(u'\'', u'`');
        if (typed != text) {
            const int at = m_txtSearch->cursorPosition();
            m_txtSearch->setText(typed);
            m_txtSearch->setCursorPosition(at);
        }
        search(typed);
    });
    connect(m_cmdDone, &QPushButton::clicked, this, &frmProcessPayrollIndividual::cmdDone_Click);
    m_timer1->setInterval(50);
    connect(m_timer1, &QTimer::timeout, this, &frmProcessPayrollIndividual::colourStep);
    // An interval of 0 fires each time the event loop has dealt with its waiting events, so the
    // window can repaint and take a Cancel click between two employees.
    m_steps->setInterval(0);
    connect(m_steps, &QTimer::timeout, this, &frmProcessPayrollIndividual::runStep);
}

frmProcessPayrollIndividual::~frmProcessPayrollIndividual() = default;

void frmProcessPayrollIndividual::formLoad()
{
    m_state = State::Idle;
    m_chkReapply->setChecked(ClerkAdjustmentsHeld());
    // The procedure gets the user code alone, or user code and company code when the setup has
    // several companies.
    db::Values args{gUserCode};
    if (gPayrollSetup->IsMultipleCompany() == u"1")
        args << gCompanyCode;
    m_selection = IndividualSelection(db::calls().call(QStringLiteral("sp_GetProcessEmployees_Individual"), args));
    m_mshList->clear();
    // With nobody to list, the table shows one column headed by the empty text, the inputs are
    // disabled and Start is hidden, so no run can be started from the window.
    if (m_selection.rowCount() == 0) {
        m_mshList->setColumnCount(1);
        m_mshList->setRowCount(0);
        m_mshList->setHorizontalHeaderLabels({kIndividualEmpty});
        m_mshList->horizontalHeader()->setStretchLastSection(true);
        for (QWidget *w : std::initializer_list<QWidget *>{m_mshList, m_txtSearch, m_chkReapply, m_chkNegative, m_chkCasual,
                                                           m_chkSelectedOnly})
            w->setEnabled(false);
        m_cmdDone->hide();
        centreForm();
        return;
    }
    const db::Rowset &list = m_selection.list();
    m_mshList->setColumnCount(3);
    m_mshList->setHorizontalHeaderLabels({QString(), QString(), list.columns().value(2).label});
    // Column 1 stays hidden and gets no items; the ticks are in column 0 and the names in column
    // 2.
    m_mshList->setColumnHidden(1, true);
    // Table row r is row r of m_selection. Clicks, hiding and search pass row numbers straight
    // across, so sorting the table or inserting rows would tick the wrong employee.
    m_mshList->setRowCount(m_selection.rowCount());
    const QColor shade(224, 224, 224);
    for (int r = 0; r < m_selection.rowCount(); ++r) {
        auto *tick = new QTableWidgetItem;
        // Leaving out ItemIsUserCheckable keeps Qt from flipping the box itself. The tick changes
        // only through tickClicked and refreshRows, so table and selection cannot drift apart.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_mshList->setItem(r, 0, tick);
        auto *name = new QTableWidgetItem(m_selection.name(r));
        // Every other row shaded, the first data row included.
        if (r % 2 == 0)
            name->setBackground(shade);
        m_mshList->setItem(r, 2, name);
    }
    m_mshList->setColumnWidth(0, 33);
    m_mshList->setColumnWidth(2, 313);
    refreshRows();
    centreForm();
}

// Redraws all ticks and hidden rows from m_selection instead of just the changed one, since one
// filter click can affect many rows. It has to follow each change of the selection.
void frmProcessPayrollIndividual::refreshRows()
{
    for (int r = 0; r < m_selection.rowCount(); ++r) {
        if (QTableWidgetItem *tick = m_mshList->item(r, 0))
            tick->setData(Qt::CheckStateRole, m_selection.ticked(r) ? Qt::Checked : Qt::Unchecked);
        m_mshList->setRowHidden(r, m_selection.hidden(r));
    }
}

void frmProcessPayrollIndividual::syncBoxes()
{
    const QSignalBlocker block(m_chkSelectedOnly);
    m_chkSelectedOnly->setChecked(m_selection.selectedOnly());
}

void frmProcessPayrollIndividual::tickClicked(int row)
{
    // The rows were handed to the engine at the start, so a tick changed during a run would show
    // something other than what is processed.
    if (m_state != State::Idle)
        return;
    m_selection.toggle(row);
    refreshRows();
}

void frmProcessPayrollIndividual::search(const QString &text)
{
    // A negative row means no match; the current row then stays where it is.
    const int row = m_selection.find(text);
    if (row < 0)
        return;
    m_mshList->setCurrentCell(row, 2);
    m_mshList->scrollToItem(m_mshList->item(row, 2), QAbstractItemView::PositionAtTop);
}

// One button, three cases: Idle starts a run, Running asks for a cancel, Cancelling does nothing
// more. The cancel is only noted here; the next runStep carries it out.
void frmProcessPayrollIndividual::cmdDone_Click()
{
    if (m_state == State::Running) {
        // The employee under way finishes first; then everything is rolled back.
        m_state = State::Cancelling;
        m_cmdDone->setText(kIndividualCancelling);
        m_cmdDone->setEnabled(false);
        return;
    }
    if (m_state != State::Idle)
        return;
    // The rows are fixed here, before any question or reload, and the engine works from this list.
    const QList<int> rows = m_selection.tickedRows();
    if (rows.isEmpty()) {
        ui::ShowMessage(QStringLiteral("Please tick the employees to process."), ui::vbExclamation);
        return;
    }
    try {
        // The run takes the half back from the year data: a half accumulated meanwhile, here or on
        // another workstation, is run again only when the clerk says so. The run's settings are
        // those of the reloaded profile.
        if (DeclineRerunOfAccumulatedHalf(QStringLiteral("Quorvel")))
            return;
        // The reload has to come before RunSettings::fromSession() and ClientType(), or the run
        // would be built from the older profile.
        gPayrollSetup->PayrollSetup();
        m_engine = std::make_unique<IndividualRunEngine>(RunSettings::fromSession(QString(), m_chkReapply->isChecked()),
                                                         gPayrollSetup->ClientType() == u"2", m_selection.list(), rows);
        m_colourStep = 0;
        m_timer1->start();
        m_engine->begin();
    } catch (const std::exception &error) {
        // begin() failed before m_state became Running and before m_steps started. endRun still
        // has to stop the colour timer, which is already going.
        m_engine.reset();
        endRun();
        ShowRunError(error);
        return;
    }
    m_state = State::Running;
    m_underWay.emplace();
    m_cmdDone->setText(kIndividualCancel);
    m_lblInfo->show();
    // The list and the filters are locked while the engine works on its rows; the search box stays
    // usable.
    for (QWidget *w : std::initializer_list<QWidget *>{m_mshList, m_chkNegative, m_chkCasual, m_chkSelectedOnly,
                                                       m_chkReapply})
        w->setEnabled(false);
    m_steps->start();
}

// One tick does one thing: carry out a cancel, process one employee, or finish the run. Each call
// to step() returns before the next tick, so a cancel takes effect between employees.
void frmProcessPayrollIndividual::runStep()
{
    if (!m_engine || m_unloading) {
        m_steps->stop();
        return;
    }
    try {
        if (m_state == State::Cancelling) {
            m_engine->abort();
            m_engine.reset();
            // Engine and timers are put away before the message appears, so no tick can find a run
            // while it is open.
            endRun();
            ui::ShowMessage(QStringLiteral("Processing has been cancelled."), ui::vbOKOnly);
            return;
        }
        // True means there is more to do, and the timer calls again. Only a false result leads on
        // to finish().
        if (m_engine->step())
            return;
        m_engine->finish();
        // Taken while the engine still exists, because the next line destroys it; it is shown only
        // after the message that the run is done.
        const ChangedPay stillChanged = m_engine->stillChangedPay();
        m_engine.reset();
        gCompanySetup->RefreshCompany();
        endRun();
        ShowRunDone(QStringLiteral("Processing done."), ui::vbOKOnly, QString());
        ShowStillChanged(stillChanged);
    } catch (const std::exception &error) {
        // The engine is already gone when the error comes from RefreshCompany() or later. The
        // finished run is then not aborted, only the error is shown.
        if (m_engine)
            m_engine->abort();
        m_engine.reset();
        endRun();
        ShowRunError(error);
    }
}

// The common end of a run, whether finished, cancelled, failed or not properly begun. Stopping a
// timer that is not running does nothing, so it can be called from each of these points.
void frmProcessPayrollIndividual::endRun()
{
    m_steps->stop();
    m_timer1->stop();
    m_lblInfo->hide();
    m_state = State::Idle;
    m_underWay.reset();
    m_cmdDone->setText(kIndividualStart);
    m_cmdDone->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{m_mshList, m_chkNegative, m_chkCasual, m_chkSelectedOnly,
                                                       m_chkReapply})
        w->setEnabled(true);
}

void frmProcessPayrollIndividual::colourStep()
{
    static const QColor colours[] = {QColor(255, 255, 0), QColor(255, 0, 0), QColor(255, 128, 0)};
    QPalette palette = m_lblInfo->palette();
    palette.setColor(QPalette::WindowText, colours[m_colourStep]);
    m_lblInfo->setPalette(palette);
    // Steps 0, 1, 2 and back to 0: (2 + 1) % 3 = 0, which keeps the index inside the three
    // colours. At 50 ms a step, a full round takes 150 ms.
    m_colourStep = (m_colourStep + 1) % 3;
}

// Returns false while a run is on, so the window stays open and has to be closed again once the
// cancel is through. A second close while Cancelling asks for nothing more. AllForms is let
// through, and formUnload then aborts the run.
bool frmProcessPayrollIndividual::queryUnload(ui::UnloadMode mode)
{
    // The close box during a run asks for a cancel.
    if (m_state != State::Idle && mode != ui::UnloadMode::AllForms) {
        if (m_state == State::Running)
            cmdDone_Click();
        return false;
    }
    return true;
}

void frmProcessPayrollIndividual::formUnload()
{
    // Set first, so that a runStep arriving during the unload stops at its first check instead of
    // touching the engine.
    m_unloading = true;
    m_steps->stop();
    m_timer1->stop();
    if (m_engine) {
        m_engine->abort();
        m_engine.reset();
    }
    m_underWay.reset();
}
