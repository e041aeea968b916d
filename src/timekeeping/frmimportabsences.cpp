/*
 * Brings a worksheet into the time-keeping buffer in two steps: a read that fills a preview table,
 * and an upload that sends the rows kept from that read. m_sheet carries the data between them, so
 * the upload does not open the file again. The buttons keep the order: a successful read turns the
 * upload on, and browsing for a file turns it off. formLoad has to run first, because it sets the
 * dates, the heading and the first button states. An exception in either step ends in a message
 * box.
 */
#include "timekeeping/frmimportabsences.h"

#include "platform/db/calls.h"
#include "platform/ui/datebox.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/formerrors.h"
#include "timekeeping/periodsave.h"
#include "timekeeping/worksheetupload.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kVantorinProgram = QStringLiteral("Vantorin Program");
const QString kHeader = QStringLiteral(" Import Data from Excel File");
const QString kNote = QStringLiteral(
    "This part of the system enables you to import / pick-up data from an excel file. Please enter the file to import "
    "data from. (NOTE: This portion is exclusively programmed to read data from an excel file with the specified "
    "format for Dravelund.)");

void showError(const QString &text)
{
    ui::ShowMessage(QStringLiteral("ERROR: ") + text, ui::vbOKOnly, kVantorinProgram);
}

} // namespace

void frmImportAbsences::registerWith(ui::FormHost &host)
{
    host.registerForm<frmImportAbsences>(QStringLiteral("frmImportAbsences"), ui::FormKind::MdiChild);
}

// The widgets start without a parent. Adding them to the layout built on this form makes the form
// their parent, and it then deletes them, so nothing here is freed by hand.
frmImportAbsences::frmImportAbsences(QWidget *parent)
    : ui::Form(parent),
      m_xxxListHeader(new QLabel(kHeader)),
      m_dtpPayrolldate(new ui::DateBox),
      m_dtpInputDate(new ui::DateBox),
      m_txtFilename(new QLineEdit),
      m_cmdBrowse(new QPushButton(QStringLiteral("..."))),
      m_cmdImport(new QPushButton(QStringLiteral("Import File"))),
      m_cmdUpdate(new QPushButton(QStringLiteral("Upload to Payroll File"))),
      m_cmdExit(new QPushButton(QStringLiteral("Exit"))),
      m_mshPreview(new QTableWidget),
      m_lblStatus(new QLabel(QStringLiteral("Status"))),
      m_prbImport(new QProgressBar)
{
    ui::closeOnEscape(this);
    setWindowTitle(QStringLiteral("Import External Data"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_xxxListHeader->setObjectName(QStringLiteral("xxxListHeader"));
    m_xxxListHeader->setStyleSheet(QStringLiteral("background-color: #7DADE1; font-family: Tahoma; font-size: 14pt;"));
    m_dtpPayrolldate->setObjectName(QStringLiteral("dtpPayrolldate"));
    m_dtpInputDate->setObjectName(QStringLiteral("dtpInputDate"));
    m_txtFilename->setObjectName(QStringLiteral("txtFilename"));
    QFont bold = m_txtFilename->font();
    bold.setBold(true);
    m_txtFilename->setFont(bold);
    m_cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    m_cmdImport->setObjectName(QStringLiteral("cmdImport"));
    m_cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    m_cmdExit->setObjectName(QStringLiteral("cmdExit"));
    m_mshPreview->setObjectName(QStringLiteral("mshPreview"));
    m_mshPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One stop of the Tab order: Tab goes on from the preview to the window's buttons.
    m_mshPreview->setTabKeyNavigation(false);
    m_mshPreview->horizontalHeader()->setVisible(false);
    m_mshPreview->verticalHeader()->setVisible(false);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setAlignment(Qt::AlignCenter);
    QFont big = m_lblStatus->font();
    big.setPointSize(24);
    big.setBold(true);
    m_lblStatus->setFont(big);
    m_lblStatus->setWordWrap(true);
    m_lblStatus->hide();
    m_prbImport->setObjectName(QStringLiteral("prbImport"));
    m_prbImport->hide();

    auto *note = new QLabel(kNote);
    note->setWordWrap(true);
    auto *dates = new QFormLayout;
    dates->addRow(QStringLiteral("Applicable Payroll Date :"), m_dtpPayrolldate);
    dates->addRow(QStringLiteral("Input Payroll Date :"), m_dtpInputDate);
    auto *file = new QHBoxLayout;
    file->addWidget(new QLabel(QStringLiteral("Imported Data Filename :")));
    file->addWidget(m_txtFilename, 1);
    file->addWidget(m_cmdBrowse);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_cmdImport);
    buttons->addWidget(m_cmdUpdate);
    buttons->addWidget(m_cmdExit);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(dates, 1);
    top->addLayout(buttons);
    auto *preview = new QLabel(QStringLiteral("Preview of Imported Data"));
    preview->setStyleSheet(QStringLiteral("background-color: #7DADE1; border: 1px solid gray;"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_xxxListHeader);
    layout->addWidget(note);
    layout->addLayout(top);
    layout->addLayout(file);
    layout->addWidget(preview);
    layout->addWidget(m_mshPreview, 1);
    layout->addWidget(m_lblStatus);
    layout->addWidget(m_prbImport);
    resize(720, 560);

    // In a dialog, an auto-default button answers Enter pressed in a text box. With the setting
    // off, Enter in the filename box cannot start an import or an upload.
    for (QPushButton *b : {m_cmdBrowse, m_cmdImport, m_cmdUpdate, m_cmdExit})
        b->setAutoDefault(false);
    connect(m_cmdBrowse, &QPushButton::clicked, this, &frmImportAbsences::cmdBrowse_Click);
    connect(m_cmdImport, &QPushButton::clicked, this, &frmImportAbsences::cmdImport_Click);
    connect(m_cmdUpdate, &QPushButton::clicked, this, &frmImportAbsences::cmdUpdate_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, &frmImportAbsences::cmdExit_Click);
    // Qt sends textChanged for a real change of text and not when the same text is set again, so
    // formLoad and cmdBrowse_Click also set the button themselves.
    connect(m_txtFilename, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_cmdImport->setEnabled(!text.isEmpty()); });
}

// The property belongs to the host's side of the form, so a form without a host gets an empty type
// instead of reading properties that are not there.
QString frmImportAbsences::formType() const
{
    return host() ? properties().text(QStringLiteral("FormType")) : QString();
}

QString frmImportAbsences::header() const
{
    return m_xxxListHeader->text();
}

// The heading is finished here and not in the constructor, because its suffix depends on
// formType(), which needs the host. Both dates start at the current payroll date, and the clerk
// can change each one before the upload.
void frmImportAbsences::formLoad()
{
    m_txtFilename->clear();
    m_cmdImport->setEnabled(false);
    m_cmdUpdate->setEnabled(false);
    const QString date = gCompanySetup->GetCurrentPayrollDateByPass();
    m_dtpPayrolldate->setText(date);
    m_dtpInputDate->setText(date);
    m_xxxListHeader->setText(kHeader + timekeeping::WorksheetUpload::headerSuffix(formType()));
    showEmptyPreview();
    centreForm();
}

// Drops the kept sheet together with the table's contents, so the preview and the data to upload
// agree. With m_sheet empty, cmdUpdate_Click returns at once.
void frmImportAbsences::showEmptyPreview()
{
    m_sheet.reset();
    m_mshPreview->clear();
    m_mshPreview->setRowCount(2);
    m_mshPreview->setColumnCount(1);
    m_mshPreview->setItem(0, 0, new QTableWidgetItem(QStringLiteral("No items to display.")));
    m_mshPreview->horizontalHeader()->setStretchLastSection(true);
}

void frmImportAbsences::cmdBrowse_Click()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), m_txtFilename->text(),
                                                        files::WorksheetReader::fileFilter());
    if (!chosen.isEmpty())
        m_txtFilename->setText(chosen);
    // The sheet still held came from an earlier read, so Upload waits for a new one. Import is
    // turned on explicitly because a read leaves it off, and choosing the same file again sends no
    // textChanged.
    m_cmdUpdate->setEnabled(false);
    m_cmdImport->setEnabled(true);
}

// Swaps the preview for the status text and bar while a step runs, and swaps them back when the
// text is empty. The maximum is raised to at least 1, since a QProgressBar with the range 0 to 0
// shows an endless busy animation. Events are processed once so that the change is painted before
// the blocking work begins; user input is held back so that a click cannot start a second step
// inside the first.
void frmImportAbsences::showProgress(const QString &status, int maximum)
{
    const bool busy = !status.isEmpty();
    m_lblStatus->setText(status);
    m_lblStatus->setVisible(busy);
    m_mshPreview->setVisible(!busy);
    m_prbImport->setRange(0, std::max(maximum, 1));
    m_prbImport->setValue(0);
    m_prbImport->setVisible(busy);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Row 0 takes the headings and column 0 the record numbers, so record r goes to row r + 1 and
// field c to column c + 1. A sheet of 3 records and 4 headings gives a table of 8 rows and 5
// columns, the last four rows blank. Painting is off during the fill and has to be turned on again
// at the end.
void frmImportAbsences::showSheet(const files::Worksheet &sheet)
{
    const int columns = static_cast<int>(sheet.headings.size());
    const int records = static_cast<int>(sheet.records.size());
    m_mshPreview->setUpdatesEnabled(false);
    m_mshPreview->clear();
    m_mshPreview->horizontalHeader()->setStretchLastSection(false);
    m_mshPreview->setColumnCount(columns + 1);
    m_mshPreview->setRowCount(records + 5);
    for (int c = 0; c < columns; ++c)
        m_mshPreview->setItem(0, c + 1, new QTableWidgetItem(sheet.headings.at(c)));
    for (int r = 0; r < records; ++r) {
        m_mshPreview->setItem(r + 1, 0, new QTableWidgetItem(QString::number(r + 1) + u' '));
        m_prbImport->setValue(r + 1);
        const QStringList &record = sheet.records.at(r);
        // A record shorter than the headings leaves its last cells empty, and fields beyond the
        // last heading are not shown. The second test also keeps at() inside the record.
        for (int c = 0; c < columns && c < record.size(); ++c)
            m_mshPreview->setItem(r + 1, c + 1, new QTableWidgetItem(record.at(c)));
    }
    m_mshPreview->resizeColumnsToContents();
    m_mshPreview->setUpdatesEnabled(true);
}

// Import stays off after the read, whatever the result, until the filename changes or the clerk
// browses again. Upload comes on when the sheet has at least one record.
void frmImportAbsences::cmdImport_Click()
{
    m_cmdImport->setEnabled(false);
    m_cmdUpdate->setEnabled(false);
    try {
        showProgress(QStringLiteral("Loading... please wait."), 0);
        // Brings the preview back on every way out, including the early return for an empty sheet.
        // When the read throws, the guard runs before the handler, so the error box appears over a
        // restored form.
        const auto done = qScopeGuard([this] { showProgress(QString(), 0); });
        const files::Worksheet sheet = files::WorksheetReader::read(m_txtFilename->text().trimmed());
        if (sheet.records.isEmpty())
            return;
        m_prbImport->setRange(0, static_cast<int>(sheet.records.size()));
        showSheet(sheet);
        // Kept after the preview has been filled, so an exception while showing the sheet does not
        // replace the one held before.
        m_sheet = sheet;
        m_cmdUpdate->setEnabled(true);
        // The guard would do this too, but not until the message box below is closed. Ending the
        // progress here lets the clerk see the imported rows behind the count.
        showProgress(QString(), 0);
        ui::ShowMessage(QStringLiteral("%1 records has been imported.").arg(sheet.records.size()), ui::vbOKOnly,
                        kVantorinProgram);
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

// Sends the kept sheet with the two dates on the form. Both dates must be valid before anything is
// prepared.
void frmImportAbsences::cmdUpdate_Click()
{
    if (!m_sheet)
        return;
    const QDate applicable = m_dtpPayrolldate->date();
    const QDate input = m_dtpInputDate->date();
    if (!applicable.isValid() || !input.isValid()) {
        showError(QStringLiteral("Please enter the applicable and the input payroll dates."));
        return;
    }
    // The question comes after the period guard's refusal or processed warning (as in the
    // one-employee forms), so the clerk answers it knowing the period's state; No sends nothing.
    const auto sure = [&applicable] {
        return ui::ShowMessage(QStringLiteral("The data you are uploading will be effective on %1\r\nAre you sure?")
                                   .arg(applicable.toString(QStringLiteral("MM/dd/yyyy"))),
                               ui::vbYesNo + ui::vbCritical, QStringLiteral("Warning!")) == ui::vbYes;
    };
    const bool importEnabled = m_cmdImport->isEnabled();
    m_cmdImport->setEnabled(false);
    m_cmdUpdate->setEnabled(false);
    try {
        // The whole sheet is turned into a plan before anything is sent. A plan that is not ok
        // shows its report, and Upload comes back on with the sheet still held.
        const timekeeping::UploadPlan plan = timekeeping::WorksheetUpload::prepare(
            formType(), *m_sheet, applicable, input, db::calls(), timekeeping::pricingDayOf(*gCompanySetup));
        if (!plan.ok()) {
            ui::ShowMessage(plan.report(), ui::vbOKOnly + ui::vbExclamation, QStringLiteral("Warning!"));
            m_cmdUpdate->setEnabled(true);
            return;
        }
        const auto done = qScopeGuard([this] { showProgress(QString(), 0); });
        const int sent = timekeeping::WorksheetUpload::upload(
            plan, formType(), applicable, input, *gCompanySetup,
            [this](int n) {
                m_prbImport->setValue(n);
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            },
            [this, &sure, &plan] {
                // The progress display starts after the Yes, so the preview stays visible while
                // the question is open. Its maximum is the number of planned calls.
                if (!sure())
                    return false;
                showProgress(QStringLiteral("Uploading imported data... please wait."),
                             static_cast<int>(plan.calls.size()));
                return true;
            });
        if (sent < 0) {
            // Answered No or refused by the period: the buttons stay as they were.
            m_cmdImport->setEnabled(importEnabled);
            m_cmdUpdate->setEnabled(true);
            return;
        }
        // After a successful upload the Upload button stays off, so a second click cannot send the
        // same sheet again.
        showProgress(QString(), 0);
        ui::ShowMessage(QStringLiteral("%1 records has been successfully uploaded.").arg(sent), ui::vbOKOnly,
                        QStringLiteral("Message"));
    } catch (const std::exception &e) {
        // The kept sheet survives a failure, so turning Upload on again allows another try without
        // a new import.
        showError(QString::fromUtf8(e.what()));
        m_cmdUpdate->setEnabled(true);
    }
}

void frmImportAbsences::cmdExit_Click()
{
    unloadForm();
}
