/*
 * Lets a clerk keep the official receipt number and remittance date of a remittance code for one
 * report date, with the receipts on file listed underneath. A code typed, picked or taken from a
 * clicked row fills the boxes; codeLeft and LoadReportDate offer its report dates. Save and Delete
 * send what the boxes hold to a stored procedure through m_set, then refresh reads the list again.
 * m_typed remembers edits that would be lost, and m_filling marks changes made by the code itself.
 * m_clickedRow and m_loadedCode tell which record the boxes show; ClearDataEntry resets both.
 */
#include "receivables/frmremittanceentry.h"

#include "core/dates.h"
#include "employees/clsemployeeprofile.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/boxleft.h"
#include "platform/ui/datebox.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/entrystyle.h"
#include "platform/ui/hints.h"
#include "platform/ui/formproperties.h"
#include "platform/ui/formhost.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/gridmodel.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/formerrors.h"
#include "session/sessionstate.h"
#include "platform/ui/textboxes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kProgram = QStringLiteral("Vantorin Program");
const QString kEntryTitle = QStringLiteral("Remittance Date and Official Receipt Entry");

} // namespace

void frmRemittanceEntry::registerWith(ui::FormHost &host)
{
    host.registerForm<frmRemittanceEntry>(QStringLiteral("frmRemittanceEntry"), ui::FormKind::MdiChild);
}

QSize frmRemittanceEntry::sizeHint() const
{
    // The larger value wins in each direction: a base hint of 800 by 400 gives 800 by 520.
    return QSize(720, 520).expandedTo(ui::Form::sizeHint());
}

// The widgets are created without a parent and get one when they are placed in the form's layouts.
// A widget added to the members has to be placed as well, or the form will not delete it.
frmRemittanceEntry::frmRemittanceEntry(QWidget *parent)
    : ui::Form(parent),
      m_code(new QLineEdit),
      m_cmdCodeList(new QPushButton(QStringLiteral("..."))),
      m_description(new QLineEdit),
      m_reportDate(new QComboBox),
      m_orNumber(new QLineEdit),
      m_remittanceDate(new ui::DateBox),
      m_cmdCalendar(new QPushButton),
      m_list(new QTableView),
      m_cmdNew(new QPushButton(QStringLiteral("New"))),
      m_cmdDelete(new QPushButton(QStringLiteral("Delete"))),
      m_cmdSave(new QPushButton(QStringLiteral("Save"))),
      m_cmdExit(new QPushButton(QStringLiteral("Close")))
{
    setWindowTitle(kEntryTitle);
    m_description->setReadOnly(true);
    setStyleSheet(ui::entryFieldStyle());
    m_code->setObjectName(QStringLiteral("txtFileValue_0"));
    m_description->setObjectName(QStringLiteral("txtFileValue_1"));
    m_orNumber->setObjectName(QStringLiteral("txtFileValue_2"));
    ui::holdColumnLength(m_code, QStringLiteral("tbpRemittance"), QStringLiteral("Code"));
    ui::holdColumnLength(m_orNumber, QStringLiteral("tbpRemittance"), QStringLiteral("ORNum"));
    m_cmdCalendar->setObjectName(QStringLiteral("cmdShowList2"));
    m_cmdCalendar->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_cmdCalendar->setAutoDefault(false);
    for (QLineEdit *box : {m_code, m_description, m_orNumber, m_remittanceDate->lineEdit()}) {
        box->installEventFilter(this);
        ui::selectAllOnFocus(box);
    }
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *layout = new QVBoxLayout(this);
    auto *details = new QGroupBox(QStringLiteral("Details"));
    auto *form = new QFormLayout(details);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(m_code);
    codeRow->addWidget(m_cmdCodeList);
    form->addRow(QStringLiteral(" Code"), codeRow);
    form->addRow(QStringLiteral(" Description"), m_description);
    form->addRow(QStringLiteral(" Report Date"), m_reportDate);
    form->addRow(QStringLiteral(" Official Receipt"), m_orNumber);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(m_remittanceDate);
    dateRow->addWidget(m_cmdCalendar);
    dateRow->addStretch();
    form->addRow(QStringLiteral(" Remittance Date"), dateRow);
    layout->addWidget(details);
    auto *transactions = new QGroupBox(QStringLiteral("Transactions"));
    (new QVBoxLayout(transactions))->addWidget(m_list);
    layout->addWidget(transactions);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_cmdNew, m_cmdDelete, m_cmdSave, m_cmdExit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(ui::keyStatusBar({QStringLiteral("ADD - Ctrl+A"), QStringLiteral("DEL - Ctrl+R"),
                                        QStringLiteral("SAVE - Ctrl+S"), QStringLiteral("CLOSE - Esc")}));

    // textEdited comes from typing, not from setText, so filling these two boxes from a row or a
    // pick leaves m_typed alone.
    for (QLineEdit *box : {m_code, m_orNumber}) {
        connect(box, &QLineEdit::textEdited, this, [this] {
            m_cmdSave->setEnabled(true);
            m_typed = true;
        });
    }
    // textChanged is not limited to typing, so m_filling tells a fill from an entry. Save is
    // enabled in both cases; only m_typed depends on m_filling.
    connect(m_remittanceDate, &ui::DateBox::textChanged, this, [this] {
        m_cmdSave->setEnabled(true);
        if (!m_filling)
            m_typed = true;
    });
    ui::whenBoxLeft(m_code, [this] { codeLeft(); });
    connect(m_cmdCodeList, &QPushButton::clicked, this, &frmRemittanceEntry::cmdShowList_Click);
    connect(m_cmdCalendar, &QPushButton::clicked, this, &frmRemittanceEntry::pickRemittanceDate);
    connect(m_list, &QTableView::clicked, this, [this](const QModelIndex &i) { clickRow(i.row()); });
    connect(m_cmdNew, &QPushButton::clicked, this, &frmRemittanceEntry::cmdNew_Click);
    connect(m_cmdDelete, &QPushButton::clicked, this, &frmRemittanceEntry::cmdDelete_Click);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmRemittanceEntry::cmdSave_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, [this] { unloadForm(); });
    // The shortcuts call the button methods directly and do not look at whether the button is
    // enabled, so a method has to check for itself that it can act.
    ui::EntryKeyHandlers keys;
    keys.keys = {{QKeyCombination(Qt::ControlModifier, Qt::Key_A), [this] { cmdNew_Click(); }},
                 {QKeyCombination(Qt::ControlModifier, Qt::Key_R), [this] { cmdDelete_Click(); }},
                 {QKeyCombination(Qt::ControlModifier, Qt::Key_S), [this] { cmdSave_Click(); }}};
    ui::installEntryKeys(this, keys);
}

// The buttons are set after the clearing, because a change of the date box runs the handler that
// enables Save.
void frmRemittanceEntry::formLoad()
{
    ClearDataEntry();
    fillList();
    m_cmdSave->setEnabled(false);
    m_cmdDelete->setEnabled(false);
    m_typed = false;
}

QString frmRemittanceEntry::companyArgument() const
{
    return sessionCompanyKey();
}

// Reads the list and then, in the same try, the version that later saves claim; if the list cannot
// be read, the version is not loaded either. The clicked row is forgotten in both cases, as its
// number may mean another record among newly read rows.
void frmRemittanceEntry::fillList()
{
    try {
        clsEmployeeProfile profile;
        ui::FillGrid(m_list, profile.GetRemitLoans(), QStringLiteral("(1)(2)(3)(4)(5)(6)"), QString());
        m_set.load(db::calls(), companyArgument());
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    m_clickedRow = -1;
}

// Empties the boxes under m_filling, so the date box's signal does not count as typing; the guard
// restores the flag when the block ends. m_typed is left as it stands, and the callers reset it
// themselves.
void frmRemittanceEntry::ClearDataEntry()
{
    {
        const QScopedValueRollback fillingGuard(m_filling, true);
        m_code->clear();
        m_description->clear();
        m_orNumber->clear();
        m_reportDate->clear();
        m_remittanceDate->clear();
    }
    m_loadedCode.clear();
    m_clickedRow = -1;
}

// Adds the report dates of the code in the box and selects the first. It only appends, so a caller
// empties the combo box beforehand, or the former code's dates stay in it. A code without dates is
// removed together with its description.
void frmRemittanceEntry::LoadReportDate()
{
    db::Rowset dates;
    try {
        dates = db::calls().call(QStringLiteral("sp_GetRemitDate"), {m_code->text()});
    } catch (const std::exception &error) {
        ShowCallError(error);
        return;
    }
    if (dates.isEmpty()) {
        ui::ShowMessage(QStringLiteral("No Data reported for this code. Try another one."), ui::vbOKOnly, kProgram);
        m_code->clear();
        m_description->clear();
        m_loadedCode.clear();
        return;
    }
    // Each entry carries the QDate as its data beside the shown text. Checking and saving use the
    // data, so the display format is not parsed back there.
    for (int i = 0; i < dates.size(); ++i)
        m_reportDate->addItem(core::formatDate(dates.date(i, 0)), dates.date(i, 0));
    m_reportDate->setCurrentIndex(0);
    // Set only once the dates are in, because codeLeft takes an equal code as loaded and does
    // nothing.
    m_loadedCode = m_code->text();
}

void frmRemittanceEntry::cmdShowList_Click()
{
    if (gPayrollBuild && gPayrollBuild->objRemitCode().ShowList(m_code->text(), true)) {
        const QString code = gPayrollBuild->objRemitCode().Code();
        m_code->setText(code);
        m_description->setText(gPayrollBuild->objRemitCode().GetItem(code));
        // setText raises no textEdited, so the pick enables Save itself. The old dates go before
        // LoadReportDate appends the new ones.
        m_reportDate->clear();
        m_cmdSave->setEnabled(true);
        LoadReportDate();
    }
    m_code->setFocus();
}

// A code typed by hand: its description and report dates, as a pick gives them.
void frmRemittanceEntry::codeLeft()
{
    const QString code = m_code->text().trimmed();
    // An unchanged code keeps the report date already chosen. With "A1" loaded, " A1" is trimmed
    // and left alone, while "a1" differs and is loaded again.
    if (code == m_loadedCode)
        return;
    m_reportDate->clear();
    m_description->clear();
    // Forgotten before the load, so a code whose load fails is tried again the next time the box
    // is left.
    m_loadedCode.clear();
    if (code.isEmpty() || !gPayrollBuild)
        return;
    m_description->setText(gPayrollBuild->objRemitCode().GetItem(code));
    LoadReportDate();
}

// Whether typed edits that are not saved may go (asked only when there are some).
bool frmRemittanceEntry::typedEditsMayGo()
{
    return !m_typed
           || ui::ShowMessage(QStringLiteral("Data has NOT yet saved. Disregard changes?"), ui::vbYesNo | ui::vbQuestion,
                              kEntryTitle)
                  == ui::vbYes;
}

// Fills the boxes from list columns 0 to 4: code, description, report date, receipt number,
// remittance date. Unsaved typing is asked about first; a No leaves the boxes and m_clickedRow as
// they were.
void frmRemittanceEntry::clickRow(int row)
{
    const auto *model = qobject_cast<const ui::GridModel *>(m_list->model());
    if (!model || !m_list->isEnabled() || row < 0 || row >= model->rowCount())
        return;
    if (!typedEditsMayGo())
        return;
    {
        const QScopedValueRollback fillingGuard(m_filling, true);
        m_code->setText(model->text(row, 0));
        m_description->setText(model->text(row, 1));
        m_reportDate->clear();
        const QString report = model->text(row, 2);
        // The row's report date becomes the only entry. Text that does not parse gives an invalid
        // QDate, which ValidateEntry refuses.
        m_reportDate->addItem(report, core::parseDateText(report).value_or(QDate()));
        m_reportDate->setCurrentIndex(0);
        m_orNumber->setText(model->text(row, 3));
        m_remittanceDate->setText(model->text(row, 4));
    }
    // Marks the code as loaded, so that codeLeft does not replace this one report date with the
    // code's list of dates.
    m_loadedCode = m_code->text();
    m_clickedRow = row;
    m_typed = false;
    m_cmdSave->setEnabled(true);
    m_cmdDelete->setEnabled(true);
}

// m_typed can be reset because there were no edits or the clerk agreed to lose them. Delete is
// disabled since no row is clicked any more.
void frmRemittanceEntry::cmdNew_Click()
{
    if (!typedEditsMayGo())
        return;
    ClearDataEntry();
    m_typed = false;
    m_code->setFocus();
    m_cmdDelete->setEnabled(false);
}

// Stops at the first failing check, shows its message and puts the focus on that box. An empty
// remittance date passes; a filled one has to be valid. The report date is judged by the entry's
// data, so an empty combo box fails too.
bool frmRemittanceEntry::ValidateEntry()
{
    if (!m_remittanceDate->isEmpty() && !m_remittanceDate->date().isValid()) {
        ui::ShowMessage(QStringLiteral("Invalid Date. Please check."), ui::vbOKOnly | ui::vbInformation, kEntryTitle);
        m_remittanceDate->setFocus();
        return false;
    }
    if (m_orNumber->text().trimmed().isEmpty()) {
        ui::ShowMessage(QStringLiteral("Invalid Official Receipt Number."), ui::vbOKOnly | ui::vbInformation, kEntryTitle);
        m_orNumber->setFocus();
        return false;
    }
    if (m_code->text().trimmed().isEmpty()) {
        ui::ShowMessage(QStringLiteral("Please enter the Code."), ui::vbOKOnly | ui::vbInformation, kEntryTitle);
        m_code->setFocus();
        return false;
    }
    if (!m_reportDate->currentData().toDate().isValid()) {
        ui::ShowMessage(QStringLiteral("Please select the Report Date."), ui::vbOKOnly | ui::vbInformation, kEntryTitle);
        m_reportDate->setFocus();
        return false;
    }
    return true;
}

void frmRemittanceEntry::cmdSave_Click()
{
    // Ctrl+S can arrive while the code box still has the focus, so the code is settled first. One
    // without report dates is emptied here and then stopped by ValidateEntry.
    codeLeft();
    if (!ValidateEntry())
        return;
    // Another receipt of the code and report date is replaced only when the clerk says so.
    const QString code = m_code->text().trimmed().toUpper();
    const QDate report = m_reportDate->currentData().toDate();
    const auto *model = qobject_cast<const ui::GridModel *>(m_list->model());
    int onFile = -1;
    if (model && m_list->isEnabled()) {
        // Codes are compared trimmed and in capitals, dates as dates. A list date that does not
        // parse matches nothing, since the report date is known to be valid by now.
        for (int row = 0; row < model->rowCount() && onFile < 0; ++row) {
            if (model->text(row, 0).trimmed().toUpper() == code && core::parseDateText(model->text(row, 2)) == report)
                onFile = row;
        }
    }
    // Saving the clicked row over itself is an ordinary change. With row 3 clicked, a match at 3
    // brings the plain question; a match at 5, or one at 3 for a new entry where m_clickedRow is
    // -1, asks about replacing.
    if (onFile >= 0 && onFile != m_clickedRow) {
        if (ui::ShowMessage(QStringLiteral("The remittance of %1 for %2 is already on file with Official Receipt %3. Do you "
                                           "want to replace it?")
                                .arg(code, core::formatDate(report), model->text(onFile, 3).trimmed()),
                            ui::vbYesNo | ui::vbQuestion, kProgram)
            != ui::vbYes)
            return;
    } else if (ui::ShowMessage(QStringLiteral("Are you sure you want to save the changes?"), ui::vbYesNo, kProgram)
               != ui::vbYes) {
        return;
    }
    try {
        m_set.save(db::calls(), [&] {
            db::calls().exec(QStringLiteral("sp_SaveRemittance"),
                             {m_code->text().trimmed(), m_reportDate->currentData().toDate(), m_orNumber->text(),
                              m_remittanceDate->date(), companyArgument()});
        });
    } catch (const std::exception &error) {
        // The boxes and m_typed stay as they are after a failure, so the clerk can try again
        // without retyping.
        ShowSaveError(error);
        return;
    }
    ui::ShowMessage(QStringLiteral("Remittance File has been successfully saved."), ui::vbOKOnly | ui::vbInformation,
                    kEntryTitle);
    refresh();
}

void frmRemittanceEntry::cmdDelete_Click()
{
    // Ctrl+R gets here even while the button is disabled; without a clicked row there is no record
    // to delete.
    if (m_clickedRow < 0)
        return;
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to delete this record?"), ui::vbYesNo, kProgram) != ui::vbYes)
        return;
    try {
        m_set.save(db::calls(), [&] {
            db::calls().exec(QStringLiteral("sp_DeleteRemittance"),
                             {m_code->text().trimmed(), m_reportDate->currentData().toDate(), m_orNumber->text(),
                              m_remittanceDate->date(), companyArgument()});
        });
    } catch (const std::exception &error) {
        ShowCallError(error);
        return;
    }
    ui::ShowMessage(QStringLiteral("Remittance File has been successfully deleted."), ui::vbOKOnly | ui::vbInformation,
                    kEntryTitle);
    refresh();
}

// Runs after a successful save or delete. fillList also renews the version in m_set, which the
// next save works from.
void frmRemittanceEntry::refresh()
{
    m_cmdSave->setEnabled(false);
    m_cmdDelete->setEnabled(false);
    fillList();
    ClearDataEntry();
    m_typed = false;
    m_code->setFocus();
}

// The unload mode is ignored and m_typed alone decides whether to ask. True lets the window go.
bool frmRemittanceEntry::queryUnload(ui::UnloadMode)
{
    if (!m_typed)
        return true;
    return ui::ShowMessage(QStringLiteral("File has not been saved. Do you wish to exit?"), ui::vbYesNo | ui::vbQuestion,
                           kProgram)
           == ui::vbYes;
}

// The remittance date from the payroll-date calendar, preset to the open half's date; closing the
// calendar without a pick puts the preset in.
void frmRemittanceEntry::pickRemittanceDate()
{
    if (!host() || !host()->isRegistered(QStringLiteral("frmDateList")))
        return;
    ui::FormProperties &calendar = host()->properties(QStringLiteral("frmDateList"));
    // The PayrollDate property carries the preset in and the result back, so it is read only after
    // showModal has returned.
    calendar.set(QStringLiteral("PayrollDate"), gCompanySetup->IsFirstHalf == u"True"
                                                    ? gCompanySetup->GetCurrentPayrollDate()
                                                    : gCompanySetup->PayrollDate2);
    host()->showModal(QStringLiteral("frmDateList"));
    // Not done under m_filling, so a date changed from here counts as an unsaved edit.
    m_remittanceDate->setText(calendar.text(QStringLiteral("PayrollDate")));
    m_remittanceDate->setFocus();
}

bool frmRemittanceEntry::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && event->type() == QEvent::KeyPress && box != m_remittanceDate->lineEdit()) {
        // The text boxes take no apostrophe and one decimal point.
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        // Returning true drops the key. With "12.5" in the box a second point is refused, while
        // the first one in "12" goes through.
        if (typed == u"'" || (typed == u"." && box->text().contains(QLatin1Char('.'))))
            return true;
    }
    return ui::Form::eventFilter(watched, event);
}
