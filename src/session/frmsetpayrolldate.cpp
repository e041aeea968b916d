/*
 * Runs the dialog that moves payroll to a new month. The constructor builds the boxes, loadPeriod
 * fills them from the shared company profile, and cmdAccept_Click checks the dates typed and has
 * them stored. Loading has to come first, because Accept measures against the current dates shown
 * in the boxes and hands the year end the PayrollDate text kept at load. RunYearEnd takes a change
 * into another year while YearEndStatus is not 1; setNewPeriod takes the others. A refusal before
 * either call leaves the database as it was.
 */
#include "session/frmsetpayrolldate.h"

#include "core/clsage.h"
#include "core/dates.h"
#include "core/flags.h"
#include "core/formats.h"
#include "platform/db/calls.h"
#include "platform/ui/datebox.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/formerrors.h"
#include "session/newperiod.h"
#include "session/periodsteps.h"
#include "session/yearend.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>
#include <stdexcept>

namespace {

const QString kTitle = QStringLiteral("Payroll Date");

// The box belongs to its Qt parent, which deletes it. The layouts in the constructor later move it
// from the form into its group box.
ui::DateBox *dateBox(const QString &name, QWidget *parent)
{
    auto *box = new ui::DateBox(parent);
    box->setObjectName(name);
    return box;
}

} // namespace

void frmSetPayrollDate::registerWith(ui::FormHost &host)
{
    host.registerForm<frmSetPayrollDate>(QStringLiteral("frmSetPayrollDate"), ui::FormKind::Dialog);
}

QDate frmSetPayrollDate::proposedFirstHalf(const QDate &currentFirstHalf)
{
    if (!currentFirstHalf.isValid())
        return {};
    // addMonths shortens a day that the next month lacks, and the fixed 15 then replaces it:
    // 01/31/2026 becomes 02/28/2026 and then 02/15/2026.
    const QDate next = currentFirstHalf.addMonths(1);
    return QDate(next.year(), next.month(), 15);
}

// Starts from the first-half date as well, so both proposals fall in the same month: 01/15/2026
// gives 02/28/2026 and 12/15/2026 gives 01/31/2027.
QDate frmSetPayrollDate::proposedSecondHalf(const QDate &currentFirstHalf)
{
    if (!currentFirstHalf.isValid())
        return {};
    return core::monthEnd(currentFirstHalf.addMonths(1));
}

frmSetPayrollDate::frmSetPayrollDate(QWidget *parent)
    : ui::Form(parent),
      m_currentFirstHalf(dateBox(QStringLiteral("dtpFileValue_3"), this)),
      m_currentSecondHalf(dateBox(QStringLiteral("dtpFileValue_2"), this)),
      m_optFirstHalf(new QRadioButton(QStringLiteral("First Half of the Month"), this)),
      m_optSecondHalf(new QRadioButton(QStringLiteral("Second Half of the Month"), this)),
      m_fmeDates(new QGroupBox(QStringLiteral(" New Payroll Settings "), this)),
      m_newFirstHalf(dateBox(QStringLiteral("dpFileValue_0"), this)),
      m_newSecondHalf(dateBox(QStringLiteral("dpFileValue_1"), this)),
      m_cmdRefresh(new QPushButton(QStringLiteral("Refresh"), this)),
      m_cmdAccept(new QPushButton(QStringLiteral("Accept"), this))
{
    setWindowTitle(QStringLiteral("Set Payroll Date"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_optFirstHalf->setObjectName(QStringLiteral("OptFileValue_0"));
    m_optSecondHalf->setObjectName(QStringLiteral("OptFileValue_1"));
    m_fmeDates->setObjectName(QStringLiteral("fmeDates"));
    m_cmdRefresh->setObjectName(QStringLiteral("cmdFileValue_0"));
    m_cmdAccept->setObjectName(QStringLiteral("cmdFileValue_3"));
    // Qt makes push buttons in a QDialog auto-default, which lets Enter typed in another field
    // press one. With this off, Enter in a date box does not set off Refresh or Accept that way.
    m_cmdRefresh->setAutoDefault(false);
    m_cmdAccept->setAutoDefault(false);

    // " Current Payroll Status ": read-only.
    auto *status = new QGroupBox(QStringLiteral(" Current Payroll Status "), this);
    // Disabling the group also disables what the layout puts into it, the two date boxes and seven
    // check boxes included. loadPeriod can still set their values from code.
    status->setEnabled(false);
    auto *statusGrid = new QGridLayout(status);
    statusGrid->addWidget(new QLabel(QStringLiteral("Current 1st Half Date "), status), 0, 0);
    statusGrid->addWidget(m_currentFirstHalf, 0, 1);
    statusGrid->addWidget(new QLabel(QStringLiteral("Current 2nd Half Date "), status), 0, 2);
    statusGrid->addWidget(m_currentSecondHalf, 0, 3);
    const char *captions[] = {" Payroll Data Entry", " Payroll Data Processing", " Data Accumulation"};
    // Index 3 is the year-end box, 0 to 2 belong to the first half and 4 to 6 to the second. The
    // second half reuses the three captions through i - 4: i = 5 takes captions[1].
    for (int i = 0; i < 7; ++i) {
        const QString caption = i == 3 ? QStringLiteral(" Year-end Procedures and Setup")
                                       : QString::fromLatin1(captions[i < 3 ? i : i - 4]);
        m_chkFileValue[i] = new QCheckBox(caption, status);
        m_chkFileValue[i]->setObjectName(QStringLiteral("chkFileValue_%1").arg(i));
    }
    // Boxes i and i + 4 are the same step in the two halves and share grid row i + 1, so 1 and 5
    // both sit in row 2. Row 4 is left for the year-end box.
    for (int i = 0; i < 3; ++i) {
        statusGrid->addWidget(m_chkFileValue[i], i + 1, 0, 1, 2);     // first half
        statusGrid->addWidget(m_chkFileValue[i + 4], i + 1, 2, 1, 2); // second half
    }
    statusGrid->addWidget(m_chkFileValue[3], 4, 0, 1, 4);

    // " Active Period ": read-only.
    auto *period = new QGroupBox(QStringLiteral(" Active Period "), this);
    period->setEnabled(false);
    auto *periodLayout = new QHBoxLayout(period);
    periodLayout->addWidget(m_optFirstHalf);
    periodLayout->addWidget(m_optSecondHalf);

    auto *datesGrid = new QGridLayout(m_fmeDates);
    datesGrid->addWidget(new QLabel(QStringLiteral("New 1st Half Date "), m_fmeDates), 0, 0);
    datesGrid->addWidget(m_newFirstHalf, 0, 1);
    datesGrid->addWidget(new QLabel(QStringLiteral("New 2nd Half Date "), m_fmeDates), 0, 2);
    datesGrid->addWidget(m_newSecondHalf, 0, 3);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(status);
    layout->addWidget(period);
    layout->addWidget(m_fmeDates);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdRefresh);
    buttons->addWidget(m_cmdAccept);
    layout->addLayout(buttons);

    connect(m_newFirstHalf, &ui::DateBox::textChanged, this, &frmSetPayrollDate::newFirstHalfChanged);
    connect(m_cmdRefresh, &QPushButton::clicked, this, &frmSetPayrollDate::cmdRefresh_Click);
    connect(m_cmdAccept, &QPushButton::clicked, this, &frmSetPayrollDate::cmdAccept_Click);
}

// An error from loadPeriod is not caught here, unlike in cmdRefresh_Click; it passes to the code
// that loads the form.
void frmSetPayrollDate::formLoad()
{
    loadPeriod();
    centreForm();
}

// Drops dates the clerk has typed and puts the proposals back. The error is caught because an
// exception must not leave a slot called from Qt's event loop. If RefreshCompany throws, the boxes
// keep what they showed, as loadPeriod reads the profile before it fills them.
void frmSetPayrollDate::cmdRefresh_Click()
{
    try {
        loadPeriod();
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
}

void frmSetPayrollDate::loadPeriod()
{
    clsCompanySetup &profile = *gCompanySetup;
    profile.RefreshCompany();
    // Kept as the profile holds it, before normalDateText formats it for the box, and passed on
    // unchanged in the year-end request.
    m_loadedPayrollDate = profile.PayrollDate;

    const QString first = core::normalDateText(profile.PayrollDate);
    const QString second = core::normalDateText(profile.PayrollDate2);
    m_currentFirstHalf->setText(first);
    m_currentSecondHalf->setText(second);

    // The order must match the indexes of m_chkFileValue as the constructor lays them out;
    // swapping two entries would tick the wrong step or the wrong half.
    const QString *flags[7] = {&profile.DataEntryStatus,  &profile.DataProcessStatus,  &profile.AccumulationStatus,
                               &profile.YearEndStatus,    &profile.DataEntryStatus2,   &profile.DataProcessStatus2,
                               &profile.AccumulationStatus2};
    for (int i = 0; i < 7; ++i)
        m_chkFileValue[i]->setChecked(core::flagNumberEquals(*flags[i], 1));

    // Both buttons have the same group box as parent, so Qt clears one when the other is checked.
    if (profile.firstHalfActive())
        m_optFirstHalf->setChecked(true);
    else
        m_optSecondHalf->setChecked(true);

    // The first-half proposal first: its change proposes a second half that the next line replaces.
    const QDate current = core::parseDateText(profile.PayrollDate).value_or(QDate());
    // If PayrollDate cannot be parsed, current is an invalid date and both proposals come out
    // invalid too.
    m_newFirstHalf->setDate(proposedFirstHalf(current));
    m_newSecondHalf->setDate(proposedSecondHalf(current));

    // Closed only when the first half is active and the two current dates differ. If both read
    // 05/15/2026, the change is allowed even in the first half. Refresh evaluates this again, so
    // it can open or close the frame and Accept together.
    const bool allowed = !(profile.firstHalfActive() && second != first);
    m_fmeDates->setEnabled(allowed);
    m_cmdAccept->setEnabled(allowed);
    if (!allowed)
        ui::ShowMessage(QStringLiteral("You are only allowed to SET a date during the seond half."), ui::vbOKOnly,
                        kTitle);
}

// Replaces the second date whenever the first box holds a valid date, even a second date the clerk
// typed. It counts 15 days instead of going to the month's end: 04/15/2026 gives 04/30/2026, and
// 05/15/2026 gives 05/30/2026. While the first date is half typed, the second stays as it is.
void frmSetPayrollDate::newFirstHalfChanged()
{
    const QDate first = m_newFirstHalf->date();
    if (first.isValid())
        m_newSecondHalf->setDate(first.addDays(15));
}

// The checks go from valid dates to their distance, order and year, and a failed one returns with
// the window still open for correction. Only then is anything stored, either by the year end or by
// setNewPeriod.
void frmSetPayrollDate::cmdAccept_Click()
{
    // An impossible or half-typed date is refused as such, naming its box.
    if (!m_newFirstHalf->date().isValid()) {
        ui::ShowMessage(QStringLiteral("The New 1st Half Date is not a valid date."), ui::vbInformation, kTitle);
        ui::ShowMessage(QStringLiteral("Failed to update new payroll date."), ui::vbInformation, kTitle);
        return;
    }
    QString currentFirst = m_currentFirstHalf->text();
    QString newFirst = m_newFirstHalf->text();

    // Days from the current to the new first-half date; none when either is no date.
    std::optional<qint64> days;
    // An invalid_argument from clsAge leaves days empty, and the next test then refuses the change
    // just as it does a zero or negative count. An unreadable current date therefore blocks the
    // change as well.
    try {
        core::clsAge age;
        age.ComputeAge(currentFirst, newFirst);
        days = age.InDays();
    } catch (const std::invalid_argument &) {
    }
    // The same date is refused too: 05/15/2026 to 05/15/2026 is 0 days. One day later gives 1 and
    // passes.
    if (!days || *days <= 0) {
        ui::ShowMessage(QStringLiteral("Sorry, you are not allowed to set to a previous date.\n"
                                       "Please contact Vantorin for more information."),
                        ui::vbInformation, kTitle);
        ui::ShowMessage(QStringLiteral("Failed to update new payroll date."), ui::vbInformation, kTitle);
        return;
    }
    // A normal step of one month stays below the limit: 01/15/2026 to 02/15/2026 is 31 days.
    // Skipping a month, to 03/15/2026, makes 59 days and asks. Any answer but Yes stops here
    // without a further message.
    if (*days >= 40
        && ui::ShowMessage(QStringLiteral("WARNING! The date you set is too far.\n"
                                          "Do you wish to continue setting to this date?"),
                           ui::vbYesNo, kTitle)
               != ui::vbYes)
        return;

    const QDate current = m_currentFirstHalf->date();
    const QDate first = m_newFirstHalf->date();
    const QDate second = m_newSecondHalf->date();
    if (!second.isValid()) {
        ui::ShowMessage(QStringLiteral("The New 2nd Half Date is not a valid date."), ui::vbInformation, kTitle);
        ui::ShowMessage(QStringLiteral("Failed to update new payroll date."), ui::vbInformation, kTitle);
        return;
    }
    // The second half ends after the first, never before it.
    if (second < first) {
        ui::ShowMessage(QStringLiteral("The New 2nd Half Date %1 is before the New 1st Half Date %2.")
                            .arg(m_newSecondHalf->text(), newFirst),
                        ui::vbInformation, kTitle);
        ui::ShowMessage(QStringLiteral("Failed to update new payroll date."), ui::vbInformation, kTitle);
        ui::focusBoxAtFault(m_newSecondHalf);
        return;
    }
    // applyNewPeriod refuses this as well; testing it here tells the clerk before a year end or a
    // transaction has begun.
    if (skipsPayrollYear(*gCompanySetup, first)) {
        ui::ShowMessage(QStringLiteral("A payroll year cannot be skipped."), ui::vbInformation, kTitle);
        return;
    }

    // Going from 12/15/2026 to 01/15/2027 changes the year, so the year end runs first unless
    // YearEndStatus is already 1. With 1, the change is stored like that of an ordinary month. The
    // new date is known to be later by now, so another year means a later one.
    const bool yearEnd = first.year() != current.year() && !core::flagIsOne(gCompanySetup->YearEndStatus);
    if (yearEnd) {
        YearEndRequest request;
        request.window = this;
        // This handler unloads the window whatever RunYearEnd returns, so it need not be shown
        // again after the run.
        request.showWindowAfter = false;
        request.question = QStringLiteral("Please RUN the Year-End Procedures before entering a new PAYROLL YEAR. \n"
                                          "Do you wish to run Year-End Procedures now?");
        request.title = kTitle;
        request.payrollDate = m_loadedPayrollDate;
        // The new dates travel with the request because setNewPeriod is not called on this path.
        request.newFirst = first;
        request.newSecond = second;
        if (RunYearEnd(request) != YearEndResult::Done) {
            // Declined, or failed (then hidden for the progress window, the window has left its
            // modal show): it closes.
            unloadForm();
            return;
        }
        ui::ShowMessage(QStringLiteral("Year-End procedure is done."), ui::vbInformation, kTitle);
    } else if (!setNewPeriod(first, second)) {
        // setNewPeriod has already shown the error; the window stays open for another try.
        return;
    }

    ui::ShowMessage(QStringLiteral("New payroll date has been successfully updated."), ui::vbInformation, kTitle);
    hideForm();
    unloadForm();
}

// Turns an exception into a result, so that it does not leave the slot that calls this.
// SaveNewPayrollDate has rolled back and reloaded before it rethrows, which leaves only the
// message to show here.
bool frmSetPayrollDate::setNewPeriod(const QDate &newFirst, const QDate &newSecond)
{
    try {
        SaveNewPayrollDate(newFirst, newSecond);
        return true;
    } catch (const std::exception &error) {
        // Rolled back: nothing changed; the record and the status bar are reloaded as stored.
        ShowCallError(error);
        return false;
    }
}
