/*
 * Lets the clerk check and save the settings of the projected-tax computation, then opens the run
 * dialog for it. formLoad fills the boxes from the stored row and has m_set note what was read.
 * cmdProceed_Click checks the entries, claims and saves the settings in one transaction, and only
 * after the commit sets the run dialog's mode and shows it. m_dirty records edits not yet saved
 * and makes queryUnload ask before closing; m_loading keeps the filling of the boxes from counting
 * as an edit.
 */
#include "payroll_run/frmprojectedtaxsettings.h"

#include "session/clscompanysetup.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/datebox.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "platform/ui/messages.h"
#include "session/components.h"
#include "session/formerrors.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {
const QString kSettingsTitle = QStringLiteral("Projected Tax");
// Has to be the exact name under which the run dialog is registered, since its properties, the
// search for an open one and the showing all go by it.
const QString kSettingsRunDialog = QStringLiteral("frmProcessPayroll");

// A number typed in a box, within [0, maximum]; nullopt when it is none.
std::optional<core::Decimal> settingsCountIn(const QString &text, int maximum)
{
    // Both bounds are included: with a maximum of 12, "0" and "12" pass, while "-1" and "13" give
    // nullopt, just as text that does not parse does. Surrounding blanks are ignored. Nothing here
    // asks for a whole number.
    const std::optional<core::Decimal> value = core::Decimal::parse(text.trimmed());
    if (!value || *value < core::Decimal() || *value > core::Decimal::fromInt(maximum))
        return std::nullopt;
    return value;
}
} // namespace

void frmProjectedTaxSettings::registerWith(ui::FormHost &host)
{
    host.registerForm<frmProjectedTaxSettings>(QStringLiteral("frmProjectedTaxSettings"), ui::FormKind::Dialog);
}

frmProjectedTaxSettings::frmProjectedTaxSettings(QWidget *parent)
    : ui::Form(parent),
      m_txtRegular(new QLineEdit),
      m_txtJobOrder(new QLineEdit),
      m_dtpPayrolldate(new ui::DateBox),
      m_txtReportGroup(new QLineEdit),
      m_cmdReportGroup(new QPushButton(QStringLiteral("..."))),
      m_optFirst(new QRadioButton(QStringLiteral("1st"))),
      m_optSecond(new QRadioButton(QStringLiteral("2nd"))),
      m_cmdProceed(new QPushButton(QStringLiteral("&Proceed"))),
      m_cmdExit(new QPushButton(QStringLiteral("E&xit")))
{
    setWindowTitle(kSettingsTitle);
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_txtRegular->setObjectName(QStringLiteral("txtRegular"));
    m_txtJobOrder->setObjectName(QStringLiteral("txtJobOrder"));
    ui::holdFigureLength(m_txtRegular);
    ui::holdFigureLength(m_txtJobOrder);
    m_dtpPayrolldate->setObjectName(QStringLiteral("dtpPayrolldate"));
    m_txtReportGroup->setObjectName(QStringLiteral("txtReportGroup"));
    // The group can be changed only through the pick button, so a typed code that is not in the
    // list cannot get in.
    m_txtReportGroup->setReadOnly(true);
    m_cmdReportGroup->setObjectName(QStringLiteral("cmdReportGroup"));
    m_optFirst->setObjectName(QStringLiteral("optHalf_1"));
    m_optSecond->setObjectName(QStringLiteral("optHalf_2"));
    m_cmdProceed->setObjectName(QStringLiteral("cmdProceed"));
    m_cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // Keeps Enter in one of the boxes from pressing a button in a dialog, which could save and go
    // on to the run by accident.
    for (QPushButton *b : {m_cmdReportGroup, m_cmdProceed, m_cmdExit})
        b->setAutoDefault(false);
    // The group makes the two halves exclusive: checking one clears the other.
    auto *halves = new QButtonGroup(this);
    halves->addButton(m_optFirst);
    halves->addButton(m_optSecond);

    auto *header = new QLabel(QStringLiteral("<b>Settings for Projected Tax Computation</b><br>Please verify the "
                                             "following settings and click Proceed."));
    header->setObjectName(QStringLiteral("lblHeader"));

    auto *regular = new QGroupBox(QStringLiteral(" Regular Employees "));
    auto *regularLayout = new QFormLayout(regular);
    regularLayout->addRow(QStringLiteral("Remaining Months:"), m_txtRegular);
    auto *casual = new QGroupBox(QStringLiteral(" Casual / TAVLIN Employees "));
    auto *casualLayout = new QFormLayout(casual);
    casualLayout->addRow(QStringLiteral("Remaining Periods:"), m_txtJobOrder);
    auto *details = new QGroupBox(QStringLiteral(" Projection Details "));
    auto *detailsLayout = new QFormLayout(details);
    detailsLayout->addRow(QStringLiteral("Payroll Date:"), m_dtpPayrolldate);
    auto *group = new QHBoxLayout;
    group->addWidget(m_txtReportGroup);
    group->addWidget(m_cmdReportGroup);
    detailsLayout->addRow(QStringLiteral("Payroll Group:"), group);
    auto *half = new QHBoxLayout;
    half->addWidget(m_optFirst);
    half->addWidget(m_optSecond);
    half->addStretch();
    detailsLayout->addRow(QStringLiteral("Current Half:"), half);

    auto *rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdProceed);
    buttons->addWidget(m_cmdExit);

    // The widgets and inner layouts made without a parent pass to the form through this layout and
    // are destroyed with it.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(regular);
    layout->addWidget(casual);
    layout->addWidget(details);
    layout->addWidget(rule);
    layout->addLayout(buttons);

    // The check of m_loading matters for the date box and the radio button, whose signals also
    // come when code sets them. textEdited comes only from the user's typing.
    auto edited = [this] {
        if (!m_loading)
            m_dirty = true;
    };
    connect(m_txtRegular, &QLineEdit::textEdited, this, edited);
    connect(m_txtJobOrder, &QLineEdit::textEdited, this, edited);
    connect(m_dtpPayrolldate, &ui::DateBox::textChanged, this, edited);
    // One connection is enough for both halves, because choosing the 2nd switches the 1st off and
    // so toggles it too.
    connect(m_optFirst, &QRadioButton::toggled, this, edited);
    connect(m_cmdReportGroup, &QPushButton::clicked, this, &frmProjectedTaxSettings::cmdReportGroup_Click);
    connect(m_cmdProceed, &QPushButton::clicked, this, &frmProjectedTaxSettings::cmdProceed_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, &frmProjectedTaxSettings::cmdExit_Click);
}

void frmProjectedTaxSettings::formLoad()
{
    {
        // Restores m_loading at the end of this inner block, after an exception as well, so later
        // edits are counted again. Moving the filling of the boxes out of the block would mark the
        // form as changed.
        const QScopedValueRollback loadingGuard(m_loading, true);
        try {
            // The row of the settings; the database makes it afresh from the current period when it is
            // missing.
            const db::Rowset r = db::calls().call(QStringLiteral("PAYROLL_ProjectedTax_Settings_Get"), {1});
            // An empty result leaves the boxes as they were built. In a row that was read, a half
            // of "1" checks the 1st button and any other text the 2nd.
            if (!r.isEmpty()) {
                m_txtRegular->setText(r.amount(0, QStringLiteral("PeriodsLeft_Monthly")).toPlainText());
                m_txtJobOrder->setText(r.amount(0, QStringLiteral("PeriodsLeft_Semi")).toPlainText());
                m_dtpPayrolldate->setDate(r.date(0, QStringLiteral("Payrolldate")));
                m_txtReportGroup->setText(r.text(0, QStringLiteral("ReportGroup")));
                (r.text(0, QStringLiteral("CurrentHalf")) == u"1" ? m_optFirst : m_optSecond)->setChecked(true);
            }
            // Notes the state of the settings at loading time, which claim() in cmdProceed_Click
            // relies on. A failed read above skips this step.
            m_set.load(db::calls(), sessionCompanyKey());
        } catch (const std::exception &error) {
            ShowCallError(error);
        }
    }
    // The form starts without unsaved edits, also when the loading failed and the error was shown.
    m_dirty = false;
    centreForm();
}

// Picks the payroll group from the lookup list. Nothing happens without the lookup object, on a
// cancelled list or when the same group is picked again, so m_dirty is set only by a real change.
// It is set by hand here because the text box has no connection to the edited handler.
void frmProjectedTaxSettings::cmdReportGroup_Click()
{
    if (!gPayrollBuild)
        return;
    lookup::LookupMember &list = gPayrollBuild->objRepGroup();
    if (list.ShowList(QString(), true) && list.Code() != m_txtReportGroup->text()) {
        m_txtReportGroup->setText(list.Code());
        m_dirty = true;
    }
}

// Goes from checks to save to run dialog, and each failure ends it with the window still open and
// the entries kept. The checks come before the transaction, so a wrong entry does not reach the
// database.
void frmProjectedTaxSettings::cmdProceed_Click()
{
    // The limits are 12 months for regular employees and 24 periods for casual ones. With "7" and
    // "25", months has a value and periods has none, so the focus goes to the periods box; when
    // both are wrong it goes to the months box first.
    const std::optional<core::Decimal> months = settingsCountIn(m_txtRegular->text(), 12);
    const std::optional<core::Decimal> periods = settingsCountIn(m_txtJobOrder->text(), 24);
    if (!months || !periods) {
        ui::ShowMessage(QStringLiteral("Invalid remaining months or periods."), ui::vbExclamation, kSettingsTitle);
        (months ? m_txtJobOrder : m_txtRegular)->setFocus();
        return;
    }
    const QDate date = m_dtpPayrolldate->date();
    if (!date.isValid()) {
        ui::ShowMessage(QStringLiteral("Payroll Date is not a valid date."), ui::vbExclamation, kSettingsTitle);
        m_dtpPayrolldate->setFocus();
        return;
    }
    try {
        // The settings as this window read them: another clerk's save since refuses this one.
        db::Transaction tx(db::calls());
        // Comes before the save and inside the same transaction, so that check and write belong
        // together. Its result is not looked at: a refusal has to arrive as an exception, which
        // skips the save and the commit.
        m_set.claim(db::calls());
        // The values go by position, so their order must match the procedure's parameters. The
        // date is passed as text, and the half as "1" or "2", the form in which formLoad reads it.
        db::calls().exec(QStringLiteral("PAYROLL_ProjectedTax_Settings_Save"),
                         {1, *months, *periods, core::formatDate(date), m_txtReportGroup->text(),
                          m_optFirst->isChecked() ? QStringLiteral("1") : QStringLiteral("2")});
        tx.commit();
        // Only after the commit: if commit() throws, m_set must not take the settings as saved.
        m_set.saved();
    } catch (const std::exception &error) {
        ShowCallError(error);
        return;
    }
    // Cleared before the run dialog opens, so that closing this window afterwards does not ask
    // about edits already stored.
    m_dirty = false;
    ui::FormHost *h = host();
    if (!h)
        return;
    // Mode 2 is the projected-tax run. It is set before the dialog is shown, so the dialog can
    // find it when it loads.
    h->properties(kSettingsRunDialog).set(QStringLiteral("Mode"), 2);
    // A run dialog that is already visible is not shown a second time. One that is loaded but has
    // no frame, or a hidden one, still goes to showModal().
    const ui::Form *open = h->form(kSettingsRunDialog);
    if (!(open && open->frame() && open->frame()->isVisible()))
        h->showModal(kSettingsRunDialog);
}

// Asks nothing itself; the question about unsaved edits is in queryUnload.
void frmProjectedTaxSettings::cmdExit_Click()
{
    unloadForm();
}

bool frmProjectedTaxSettings::queryUnload(ui::UnloadMode)
{
    // Closing every window (the program's exit, a switch of company) asks too: the edits would be lost.
    if (!m_dirty)
        return true;
    // Only Yes lets the window close and drops the edits; any other answer keeps it open with
    // them.
    return ui::ShowMessage(QStringLiteral("Do you want to discard your changes?"), ui::vbYesNo + ui::vbQuestion, kSettingsTitle)
           == ui::vbYes;
}
