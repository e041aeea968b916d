/*
 * Runs the payroll from a dialog in small steps driven by a timer, so that the window can paint
 * and take clicks between employees. cmdDone_Click checks the group, the clerk's rights and a
 * repeated half, makes the engine for the mode and starts the timer; runStep then loads, begins
 * and steps the engine until it has no more to do, and completeRun finishes it. The buttons, the
 * timer and the closing of the window share m_engine, m_state, m_phase and m_cancel. Errors of a
 * run end in fail, which aborts the engine and makes the window ready again.
 */
#include "payroll_run/frmprocesspayroll.h"

#include "core/flags.h"
#include "payroll_run/payrollrunengine.h"
#include "payroll_run/periodrunengine.h"
#include "payroll_run/runengine.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/clsusersettings.h"
#include "session/components.h"
#include "session/periodguard.h"
#include "session/sessionstate.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kMessageTitle = QStringLiteral(" Message");
const QString kProcessingTitle = QStringLiteral("Processing...");
// The captions of the two buttons double as their state: cmdDone_Click and cmdDetails_Click
// compare the button's text with these constants to choose what a click does. A caption set from
// another text would fall through to the wrong branch.
const QString kStart = QStringLiteral("Start");
const QString kCancel = QStringLiteral("Cancel");
const QString kClose = QStringLiteral("Close");
const QString kShowDetails = QStringLiteral("Show Details...");
const QString kHideDetails = QStringLiteral("Hide Details...");
const QString kNegative = QStringLiteral("Negative Netpays...");
const QString kProgressStatus = QStringLiteral("Progress status...");
const QString kEmployeeCaption = QStringLiteral("Employee #");
const QString kEmployeeNameCaption = QStringLiteral("Employee Name");
const QString kCounterCaption = QStringLiteral("Counter");
// The display is repainted at most this often during a run.
constexpr qint64 kPaintMilliseconds = 50;
} // namespace

void frmProcessPayroll::registerWith(ui::FormHost &host)
{
    host.registerForm<frmProcessPayroll>(QStringLiteral("frmProcessPayroll"), ui::FormKind::Dialog);
}

frmProcessPayroll::frmProcessPayroll(QWidget *parent)
    : ui::Form(parent),
      m_txtGroup(new QLineEdit),
      m_lblDescription(new QLineEdit),
      m_cmdShowList(new QPushButton(QStringLiteral("..."))),
      m_lblGroupCaption(new QLabel(QStringLiteral(" Report Group"))),
      m_chkReapply(new QCheckBox(QStringLiteral("Re-apply Previous Adjustments"))),
      m_prbProcess(new QProgressBar),
      m_lblStatusText(new QLabel(kProgressStatus)),
      m_lblPercent(new QLabel),
      m_cmdDetails(new QPushButton(kShowDetails)),
      m_cmdDone(new QPushButton(kStart)),
      m_frameDetails(new QGroupBox(QStringLiteral(" Employee Details "))),
      m_lblEmpnum(new QLabel(kEmployeeCaption)),
      m_lblEmployeeName(new QLabel(kEmployeeNameCaption)),
      m_lblCount(new QLabel(kCounterCaption)),
      m_timer(new QTimer(this))
{
    // The caption is set here, before the host puts the form in its window: the dialog is made
    // afresh for each opening, and the date cannot change while it is up.
    setWindowTitle(runCaption());
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_txtGroup->setObjectName(QStringLiteral("txtFileValue_0"));
    m_lblDescription->setObjectName(QStringLiteral("lblDescription_0"));
    m_lblDescription->setReadOnly(true);
    m_cmdShowList->setObjectName(QStringLiteral("cmdShowList_0"));
    m_chkReapply->setObjectName(QStringLiteral("chkFileValue_1"));
    m_prbProcess->setObjectName(QStringLiteral("prbProcess"));
    m_prbProcess->setTextVisible(false);
    m_lblStatusText->setObjectName(QStringLiteral("lblStatusText"));
    m_lblPercent->setObjectName(QStringLiteral("lblPercent"));
    m_lblPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_cmdDetails->setObjectName(QStringLiteral("cmdDetails"));
    m_cmdDone->setObjectName(QStringLiteral("cmdDone"));
    m_lblEmpnum->setObjectName(QStringLiteral("lblEmpnum"));
    m_lblEmployeeName->setObjectName(QStringLiteral("lblEmployeeName"));
    m_lblCount->setObjectName(QStringLiteral("lblCount"));
    m_lblCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // In a dialog, Enter typed in another control can press an auto-default button; without this,
    // Enter in the group box could start a run.
    for (QPushButton *b : {m_cmdShowList, m_cmdDetails, m_cmdDone})
        b->setAutoDefault(false);

    auto *header = new QLabel(QStringLiteral("<b>Data Processing</b><br>Click Start to begin processing the selected "
                                             "activity."));
    header->setObjectName(QStringLiteral("Label1"));

    auto *options = new QGroupBox(QStringLiteral(" Process Options "));
    auto *optionRow = new QHBoxLayout(options);
    optionRow->addWidget(m_chkReapply);
    optionRow->addStretch();
    optionRow->addWidget(m_lblGroupCaption);
    optionRow->addWidget(m_txtGroup);
    optionRow->addWidget(m_cmdShowList);
    optionRow->addWidget(m_lblDescription);
    m_txtGroup->setMaximumWidth(50);

    auto *progress = new QGroupBox;
    auto *progressLayout = new QVBoxLayout(progress);
    progressLayout->addWidget(m_prbProcess);
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(m_lblStatusText, 1);
    statusRow->addWidget(m_lblPercent);
    progressLayout->addLayout(statusRow);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdDetails);
    buttons->addStretch();
    buttons->addWidget(m_cmdDone);

    auto *details = new QHBoxLayout(m_frameDetails);
    auto *who = new QVBoxLayout;
    who->addWidget(m_lblEmpnum);
    who->addWidget(m_lblEmployeeName);
    details->addLayout(who, 1);
    details->addWidget(m_lblCount);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(options);
    layout->addWidget(progress);
    layout->addLayout(buttons);
    layout->addWidget(m_frameDetails);
    setMinimumWidth(450);

    // A typed apostrophe becomes a back-quote.
    connect(m_txtGroup, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text.contains(u'\'')) {
            // setText moves the cursor to the end, so its place is kept and put back; one
            // character replaces one, so the position still fits. setText does not emit
            // textEdited, so this handler does not call itself.
            const int at = m_txtGroup->cursorPosition();
            m_txtGroup->setText(QString(text).replace(u'\'', u'`'));
            m_txtGroup->setCursorPosition(at);
        }
    });
    // Enter in the box or leaving it looks up the description, so that a typed code shows one as a
    // picked code does.
    connect(m_txtGroup, &QLineEdit::editingFinished, this, [this] {
        if (gPayrollBuild)
            m_lblDescription->setText(gPayrollBuild->objRepGroup().GetItem(m_txtGroup->text()));
    });
    connect(m_cmdShowList, &QPushButton::clicked, this, &frmProcessPayroll::cmdShowList_Click);
    connect(m_cmdDetails, &QPushButton::clicked, this, &frmProcessPayroll::cmdDetails_Click);
    connect(m_cmdDone, &QPushButton::clicked, this, &frmProcessPayroll::cmdDone_Click);
    // The filter sees the mouse events of this button before the button does; eventFilter needs
    // their times to tell a double click on Start from a click on Cancel.
    m_cmdDone->installEventFilter(this);
    // An interval of 0 fires whenever the event loop has dealt with the events that wait, so
    // clicks and repaints get their turn between two steps.
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &frmProcessPayroll::runStep);
}

// Defined here because deleting m_engine needs the complete RunEngine type.
frmProcessPayroll::~frmProcessPayroll() = default;

// The constructor already calls this, so gCompanySetup has to exist before the form is made.
QString frmProcessPayroll::runCaption()
{
    return QStringLiteral("Data processing for %1...").arg(gCompanySetup->GetCurrentPayrollDateByPass());
}

// 2 is the projected tax run and 3 the retro run; other values give the regular run in makeEngine.
// Text that is not a number reads as 0 and so means the regular run.
int frmProcessPayroll::mode() const
{
    return properties().text(QStringLiteral("Mode")).toInt();
}

void frmProcessPayroll::formLoad()
{
    // During a run m_cancel is a request to stop; at the closing of the window it decides whether
    // formUnload reports a cancelled processing. It starts as true, so closing the window without
    // a run gives that message.
    m_cancel = true;
    setReady();
    m_chkReapply->setChecked(ClerkAdjustmentsHeld());
    QString preset;
    if (gHasReportGroupO)
        preset = QStringLiteral("O");
    else if (gHasReportGroup3)
        preset = QStringLiteral("3");
    // "O" goes before "3" when both groups exist, and with neither the box is left as it is.
    // Setting the text from code does not emit editingFinished, so the description is looked up
    // here as well.
    if (!preset.isEmpty()) {
        m_txtGroup->setText(preset);
        if (gPayrollBuild)
            m_lblDescription->setText(gPayrollBuild->objRepGroup().GetItem(preset));
    }
    centreForm();
}

// Puts the window back to the state before a run. It leaves m_engine and m_cancel alone: a caller
// that ends a run has to drop the engine itself.
void frmProcessPayroll::setReady()
{
    m_state = State::Ready;
    // m_underWay holds a value from Start until the run ends. Each way out of a run resets it:
    // here, at a confirmed cancel, in completeRun and in formUnload.
    m_underWay.reset();
    m_prbProcess->setRange(0, 100);
    m_prbProcess->setValue(0);
    if (windowTitle() != runCaption())
        setWindowTitle(runCaption());
    // Nothing of an earlier run, finished or stopped, stays beside the empty bar.
    m_lblPercent->hide();
    m_lblPercent->setText(QStringLiteral("0%"));
    m_lblStatusText->setText(kProgressStatus);
    m_lblEmpnum->setText(kEmployeeCaption);
    m_lblEmployeeName->setText(kEmployeeNameCaption);
    m_lblCount->setText(kCounterCaption);
    m_cmdDone->setText(kStart);
    m_cmdDetails->setText(kShowDetails);
    m_cmdDetails->setEnabled(false);
    m_frameDetails->hide();
    adjustSize();
}

// Takes the four report group controls off the window together; AdjustLocation shows them again.
// cmdDone_Click looks whether the box is visible before it gives it the focus after a refusal of
// rights.
void frmProcessPayroll::OriginalLocation()
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_lblGroupCaption, m_txtGroup, m_cmdShowList, m_lblDescription})
        w->hide();
}

void frmProcessPayroll::AdjustLocation()
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_lblGroupCaption, m_txtGroup, m_cmdShowList, m_lblDescription})
        w->show();
}

void frmProcessPayroll::cmdShowList_Click()
{
    // A pick during a run is refused because setReady below would mark the window ready while the
    // engine is still at work.
    if (!gPayrollBuild || m_state == State::Running)
        return;
    lookup::LookupMember &list = gPayrollBuild->objRepGroup();
    if (list.ShowList(m_txtGroup->text(), true)) {
        m_txtGroup->setText(list.Code());
        m_lblDescription->setText(list.GetItem(list.Code()));
        // After a finished run this turns Close back into Start, so another group can be processed
        // in the same window.
        m_cancel = true;
        setReady();
    }
}

void frmProcessPayroll::cmdDetails_Click()
{
    const QString caption = m_cmdDetails->text();
    if (caption == kShowDetails) {
        m_cmdDetails->setText(kHideDetails);
        m_frameDetails->show();
    } else if (caption == kHideDetails) {
        m_cmdDetails->setText(kShowDetails);
        m_frameDetails->hide();
    } else if (caption == kNegative) {
        // The host is fetched while the form is still up. m_cancel is false after a completed run,
        // so the unloading below shows no message of a cancel.
        ui::FormHost *h = host();
        hideForm();
        if (h)
            h->show(QStringLiteral("frmNegativeNetPay"));
        unloadForm();
        return;
    }
    adjustSize();
}

void frmProcessPayroll::cmdDone_Click()
{
    const QString caption = m_cmdDone->text();
    if (caption == kClose) {
        m_cancel = false;
        unloadForm();
        return;
    }
    if (caption == kCancel) {
        // The click leaves a request and nothing more; runStep asks for confirmation before its
        // next employee, so no employee is broken off halfway.
        m_cancel = true;
        return;
    }
    // Start.
    try {
        gPayrollSetup->PayrollSetup();
        const bool groupRun = core::flagNumberEquals(gPayrollSetup->ProcessOnce(), 0);
        const QString group = m_txtGroup->text();
        const QString description = m_lblDescription->text();
        const int runMode = mode();
        // The retro and projected-tax runs choose their own groups; the box is the regular run's.
        if (runMode == 0 && groupRun && group.isEmpty() && (description.isEmpty() || description == u"UNKNOWN")) {
            ui::ShowMessage(QStringLiteral("Report Group do not exist."), ui::vbExclamation, kMessageTitle);
            m_txtGroup->setFocus();
            return;
        }
        QString rightsGroup;
        // The engine stays local until the checks have passed: a refusal below destroys it and
        // leaves m_engine and m_state as they were. makeEngine also fills rightsGroup, so it has
        // to come before the check of rights.
        std::unique_ptr<RunEngine> engine = makeEngine(group, rightsGroup);
        // The rights are checked against what the run processes: a run of everyone needs the
        // scope of every group.
        if (core::flagIsOne(gPayrollSetup->FilterReportByUserSettings()) && !gUserSettings->blnCanProcess(rightsGroup)) {
            ui::ShowMessage(QStringLiteral("You do not have rights to process the selected report group."),
                            ui::vbExclamation, kMessageTitle);
            if (m_txtGroup->isVisible())
                m_txtGroup->setFocus();
            return;
        }
        // A half another workstation accumulated since the dialog opened is run again only when the
        // clerk says so: the run takes the half back from the accumulated data.
        if (runMode == 0 && DeclineRerunOfAccumulatedHalf(kMessageTitle))
            return;
        // The regular run's engine alone takes this value. It is read after the question above, so
        // it is the state that held once the clerk had answered.
        if (auto *run = dynamic_cast<PayrollRunEngine *>(engine.get()))
            run->setAccumulatedSeen(gCompanySetup->Accumulated());
        m_engine = std::move(engine);
        m_state = State::Running;
        m_underWay.emplace();
        m_phase = Phase::Load;
        m_cmdDetails->setEnabled(true);
        m_cmdDone->setText(kCancel);
        // The filter stored the release of this very click before the button turned it into a
        // click, so the time is that of the click on Start.
        m_startClickedAt = m_lastReleaseAt;
        // formLoad leaves the flag true; uncleared, the run would ask about a cancel before its
        // first employee.
        m_cancel = false;
        const QString date = gCompanySetup->GetCurrentPayrollDateByPass();
        const QString title = runMode == 2   ? QStringLiteral("Projected Tax processing for %1...").arg(date)
                              : runMode == 3 ? QStringLiteral("Retro processing for %1...").arg(date)
                                             : runCaption();
        if (windowTitle() != title)
            setWindowTitle(title);
        m_lblPercent->show();
        m_lblStatusText->setText(QStringLiteral("Initializing process procedures..."));
        // The clerk sees the run begin before any of its work: reading a large hospital's employees
        // and beginning its run take seconds, during which the window cannot paint. A click given
        // before this shows was not given to Cancel: it is dropped.
        if (QWidget *window = frame(); window && window->isVisible())
            ui::paintOnScreen(window);
        // formUnload sets m_unloading and drops the engine. If the window was closed during the
        // painting, the timer must not start.
        if (m_unloading || !m_engine)
            return;
        // An invalid clock makes the first paintProgress of this run paint at once, whatever an
        // earlier run left in it.
        m_lastPaint.invalidate();
        m_timer->start();
    } catch (const std::exception &error) {
        fail(error);
    }
}

// Makes the engine for the mode and tells through rightsGroup which group's rights the run needs.
// The typed group counts for the regular run alone: projected tax gets an empty group and asks for
// the rights to "R", and retro names its own group.
std::unique_ptr<RunEngine> frmProcessPayroll::makeEngine(const QString &group, QString &rightsGroup) const
{
    switch (mode()) {
    case 2:
        rightsGroup = QStringLiteral("R");
        return std::make_unique<ProjectedTaxRunEngine>(RunSettings::fromSession(QString(), m_chkReapply->isChecked()));
    case 3: {
        auto retro = std::make_unique<RetroRunEngine>();
        rightsGroup = retro->group();
        return retro;
    }
    default: {
        auto run = std::make_unique<PayrollRunEngine>(RunSettings::fromSession(group, m_chkReapply->isChecked()));
        rightsGroup = run->settings().groupRun ? group : QStringLiteral("*");
        return run;
    }
    }
}

// Does one stage of the preparation per call and returns false from each, so that runStep gives
// the tick back. The first tick loads, the second begins and the third takes the first employee; a
// cancel clicked before then waits for that third tick.
bool frmProcessPayroll::startStep()
{
    if (m_phase == Phase::Load) {
        // An empty list ends the regular run here, before begin, so the engine is dropped without
        // an abort. The other modes go on to begin even with nobody loaded.
        if (m_engine->load() == 0 && mode() == 0) {
            // The message below runs an event loop of its own, in which a running timer would call
            // runStep again.
            stopTimer();
            m_engine.reset();
            m_cancel = true;
            ui::ShowMessage(QStringLiteral("There are no employee to process."), ui::vbInformation, kMessageTitle);
            setReady();
            return false;
        }
        // The bar counts in thousandths of the run, the scale that paintProgress multiplies by.
        m_prbProcess->setRange(0, 1000);
        m_prbProcess->setValue(0);
        m_phase = Phase::Begin;
        return false;
    }
    m_engine->begin();
    m_phase = Phase::Employees;
    const auto *period = dynamic_cast<const PeriodRunEngine *>(m_engine.get());
    m_lblStatusText->setText(period ? period->processingText() : QStringLiteral("Processing..."));
    return false;
}

void frmProcessPayroll::runStep()
{
    // Covers a tick that arrives after the engine is gone or while the window is closing.
    if (!m_engine || m_unloading)
        return stopTimer();
    try {
        // The employees are read, and the run begun, each in a step of its own: the window paints
        // and answers between them.
        if (m_phase != Phase::Employees && !startStep())
            return;
        if (m_cancel) {
            // Asked between employees: the timer waits while the question is open.
            stopTimer();
            if (ui::ShowMessage(QStringLiteral("Are you sure you want to cancel?"), ui::vbYesNo,
                                QStringLiteral("Processing Payroll data...")) == ui::vbYes) {
                // Abort comes before the engine is destroyed. With m_engine empty, formUnload does
                // not abort a second time, and m_cancel, still true, makes it report the cancel.
                m_engine->abort();
                m_engine.reset();
                m_state = State::Ready;
                m_underWay.reset();
                unloadForm();
                return;
            }
            // After a No the request is cleared, or the next tick would ask again; this same tick
            // goes on with the next employee.
            m_cancel = false;
            m_timer->start();
        }
        // True means that there is more to do and the timer calls again; false ends the run.
        if (m_engine->step()) {
            paintProgress(false);
            return;
        }
        stopTimer();
        completeRun();
    } catch (const std::exception &error) {
        fail(error);
    }
}

// Repaints when forced or when 50 ms have passed since the last time. At 5 ms an employee that is
// about one repaint for ten employees, so the display does not slow a long run.
void frmProcessPayroll::paintProgress(bool force)
{
    if (!force && m_lastPaint.isValid() && m_lastPaint.elapsed() < kPaintMilliseconds)
        return;
    m_lastPaint.restart();
    const RunEngine &e = *m_engine;
    const double max = e.maximum();
    // With 37 of 250 processed this gives 37 / 250 * 1000 = 148 on the scale of 1000. A maximum of
    // 0 shows an empty bar instead of dividing by zero.
    m_prbProcess->setValue(max > 0 ? static_cast<int>(e.processed() / max * 1000.0) : 0);
    m_lblPercent->setText(e.percentText());
    m_lblCount->setText(e.countText());
    // Without a current employee the labels keep the last name shown.
    if (const clsProcessEmployee *who = e.current()) {
        m_lblEmpnum->setText(who->EmpNum());
        m_lblEmployeeName->setText(who->DisplayName());
    }
}

void frmProcessPayroll::completeRun()
{
    paintProgress(true);
    const auto *period = dynamic_cast<const PeriodRunEngine *>(m_engine.get());
    m_lblStatusText->setText(period ? period->finalizingText() : QStringLiteral("Finalizing process procedures..."));
    // If this throws, runStep passes the error to fail, which aborts the engine; the window has
    // not yet said that the run is done.
    m_engine->finish();
    QString warning;
    if (const auto *retro = dynamic_cast<const RetroRunEngine *>(m_engine.get()))
        warning = retro->warning();
    const ChangedPay stillChanged = m_engine->stillChangedPay();
    // The kind of run is kept in plain flags because period points into the engine and is no
    // longer valid after the reset below. The warning and the changed pay are copied out for the
    // same reason.
    const bool periodRun = period != nullptr;
    const bool payrollRun = dynamic_cast<const PayrollRunEngine *>(m_engine.get()) != nullptr;
    // From here an error that reaches fail finds no engine, so a finished run is not aborted.
    m_engine.reset();
    m_prbProcess->setValue(m_prbProcess->maximum());
    m_lblPercent->setText(QStringLiteral("100%"));
    gCompanySetup->RefreshCompany();
    m_state = State::Completed;
    m_underWay.reset();
    // Closing the window after a finished run must not report a cancel.
    m_cancel = false;
    m_cmdDone->setText(kClose);
    // The details button now leads to the list of negative net pays; cmdDetails_Click recognises
    // this caption.
    m_cmdDetails->setText(kNegative);
    m_lblStatusText->setText(QStringLiteral("Processing done."));
    m_frameDetails->hide();
    m_lblPercent->hide();
    adjustSize();
    if (!warning.isEmpty())
        ui::ShowMessage(warning, ui::vbExclamation, QStringLiteral("Malvery"));
    // The run is never said done over a net pay below the minimum without naming who has one.
    if (payrollRun)
        ShowRunDone(QStringLiteral("Processing is done."), ui::vbInformation, kProcessingTitle);
    else
        ui::ShowMessage(QStringLiteral("Processing is done."), ui::vbInformation, kProcessingTitle);
    if (periodRun)
        ShowHalfToProcessAgain(stillChanged);
    else
        ShowStillChanged(stillChanged);
}

// Ends a run after an error from cmdDone_Click or runStep. The timer stops first, so no tick comes
// while the error is shown, and the message comes last, over a window that is ready again. The
// engine can be missing when the error came before Start had stored it.
void frmProcessPayroll::fail(const std::exception &error)
{
    stopTimer();
    if (m_engine)
        m_engine->abort();
    m_engine.reset();
    // Nothing of the run stays: neither does its progress on the window.
    setReady();
    ShowRunError(error);
}

void frmProcessPayroll::stopTimer()
{
    m_timer->stop();
}

bool frmProcessPayroll::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_cmdDone) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            // This is the event's own time, not the time of its handling: a click can wait in the
            // queue while the employees are loaded.
            m_lastReleaseAt = static_cast<QMouseEvent *>(event)->timestamp();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // The second click of a double-click on Start: part of Start.
            const quint64 at = static_cast<QMouseEvent *>(event)->timestamp();
            // With a double-click interval of 400 ms and Start released at 10000, a press at 10250
            // is swallowed and one at 10600 reaches Cancel. The test of at against the start keeps
            // the unsigned subtraction from wrapping round.
            if (m_state == State::Running && m_startClickedAt && at >= *m_startClickedAt
                && at - *m_startClickedAt <= static_cast<quint64>(QApplication::doubleClickInterval()))
                return true;
            // A press that gets this far is meant for the button as it stands, so later presses
            // are no longer measured against Start.
            m_startClickedAt.reset();
            break;
        }
        default:
            break;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

bool frmProcessPayroll::queryUnload(ui::UnloadMode mode)
{
    // The close box during a run asks for a cancel; the run asks it between employees.
    if (m_state == State::Running && m_engine && mode == ui::UnloadMode::ControlBox) {
        // The window stays open and runStep puts the question at its next tick. Other ways of
        // unloading are let through, and formUnload then aborts the run.
        m_cancel = true;
        return false;
    }
    return true;
}

void frmProcessPayroll::formUnload()
{
    // Set before anything else, so that a runStep or cmdDone_Click that gets control later sees
    // that the window is going.
    m_unloading = true;
    stopTimer();
    // An engine is still held here when the run was neither finished, failed nor cancelled by the
    // clerk; it is aborted before it is destroyed.
    if (m_engine) {
        m_engine->abort();
        m_engine.reset();
    }
    m_underWay.reset();
    // True when no run was started or the clerk confirmed the cancel, false after a finished run.
    if (m_cancel)
        ui::ShowMessage(QStringLiteral("Processing has been cancelled."), ui::vbInformation, kProcessingTitle);
}
