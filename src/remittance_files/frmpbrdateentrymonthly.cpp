/*
 * Runs a dialog that takes one remittance date and one O.R. number and produces PhilHealth reports
 * or a diskette file for a single month. formLoad sets the date from Parameter15 and enables
 * either the Diskette button or the report buttons. A report goes through openReport, which stores
 * both entries as properties and passes on the whole parameter list. The diskette goes through
 * Generate_PHICMonthlyDisk, which queries members and totals, has the lines built and checked, and
 * stores them before the file is shown and saved.
 */
#include "remittance_files/frmpbrdateentrymonthly.h"

#include "core/dates.h"
#include "core/flags.h"
#include "platform/db/calls.h"
#include "platform/files/fixedline.h"
#include "platform/files/philhealthlines.h"
#include "platform/reporting/reportquery.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "remittance_files/clsdiskette.h"
#include "remittance_files/pagibigfiles.h"
#include "session/clscompanysetup.h"
#include "session/components.h"
#include "platform/ui/textboxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kMonthlyForm = QStringLiteral("frmPBRDateEntry_Monthly");

// Gives the month name in capitals for the file name. The C locale keeps it English whatever the
// user's settings are; a date in March gives MARCH and an invalid date gives empty text.
QString upperMonthName(const QDate &d)
{
    return d.isValid() ? QLocale::c().monthName(d.month(), QLocale::LongFormat).toUpper() : QString();
}

} // namespace

void frmPBRDateEntry_Monthly::registerWith(ui::FormHost &host)
{
    host.registerForm<frmPBRDateEntry_Monthly>(kMonthlyForm, ui::FormKind::Dialog);
}

// The routines are shared rather than held by a form, so they can be set before one exists, and a
// later call replaces the earlier set.
void frmPBRDateEntry_Monthly::setRoutines(const PhilHealthRoutines &routines)
{
    philHealthRoutines() = routines;
}

// The widgets made in the initialiser list have no parent until a layout takes them, so a new one
// must also be added to a layout below, or it is neither shown in the window nor deleted with it.
frmPBRDateEntry_Monthly::frmPBRDateEntry_Monthly(QWidget *parent)
    : ui::Form(parent), m_dtpFileValue(new ui::DateBox), m_txtFileValue(new QLineEdit),
      m_cmdDiskette(new QPushButton(QStringLiteral("Diskette"))),
      m_cmdM5Summary(new QPushButton(QStringLiteral("M-5 Summary"))),
      m_cmdTransmittal(new QPushButton(QStringLiteral("Transmittal"))),
      m_cmdRF1(new QPushButton(QStringLiteral("RF-1 Report"))), m_cmdClose(new QPushButton(QStringLiteral("Close")))
{
    setWindowTitle(QStringLiteral("PBR Date & Number Entry"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    ui::holdColumnLength(m_txtFileValue, QStringLiteral("ORNum"));
    // Both divisions come out even and give a window of 501 by 206 pixels.
    setFixedSize(7515 / 15, 3090 / 15);
    auto *layout = new QVBoxLayout(this);
    auto *banner = new QLabel(QStringLiteral("PhilHealth Reports"));
    banner->setAlignment(Qt::AlignCenter);
    banner->setStyleSheet(QStringLiteral("background: #008000; color: yellow; font-size: 24pt; font-weight: bold;"));
    layout->addWidget(banner);
    auto *fields = new QGroupBox;
    auto *grid = new QGridLayout(fields);
    grid->addWidget(new QLabel(QStringLiteral("Remittance Date")), 0, 0);
    grid->addWidget(m_dtpFileValue, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("O.R. Number")), 1, 0);
    m_txtFileValue->setStyleSheet(QStringLiteral("color: navy; background: #f0f8ff;"));
    grid->addWidget(m_txtFileValue, 1, 1);
    layout->addWidget(fields);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_cmdDiskette, m_cmdM5Summary, m_cmdTransmittal, m_cmdRF1, m_cmdClose})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(m_cmdDiskette, &QPushButton::clicked, this, &frmPBRDateEntry_Monthly::cmdDiskette_Click);
    connect(m_cmdM5Summary, &QPushButton::clicked, this, &frmPBRDateEntry_Monthly::cmdM5Summary_Click);
    connect(m_cmdTransmittal, &QPushButton::clicked, this, &frmPBRDateEntry_Monthly::cmdTransmittal_Click);
    connect(m_cmdRF1, &QPushButton::clicked, this, &frmPBRDateEntry_Monthly::cmdRF1_Click);
    // Closing just unloads the form; it writes neither the date nor the O.R. number to the
    // properties.
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { unloadForm(); });
}

QString frmPBRDateEntry_Monthly::parameter(int n) const
{
    return properties().text(QStringLiteral("Parameter%1").arg(n));
}

// Collects Parameter1 up to Parameter kReportValues in number order. Receivers go by position, so
// an empty parameter still takes its place in the list.
QStringList frmPBRDateEntry_Monthly::parameters() const
{
    QStringList values;
    for (int n = 1; n <= reporting::kReportValues; ++n)
        values << parameter(n);
    return values;
}

void frmPBRDateEntry_Monthly::formLoad()
{
    // Centred on the main window.
    if (host() && host()->mdiArea() && frame()) {
        const QWidget *main = host()->mdiArea()->window();
        // Half the frame's size is taken off the centre point so that the frame's middle lands
        // there and not its corner; a frame of 500 by 200 starts 250 left of the centre and 100
        // above it.
        frame()->move(main->geometry().center() - QPoint(frame()->width() / 2, frame()->height() / 2));
    }
    // An unreadable start date is passed on as an invalid date; the payroll date does not step in
    // here, as it does for the year in the file header.
    m_dtpFileValue->setDate(core::parseDateText(parameter(15).trimmed()).value_or(QDate()));
    const bool diskette = properties().value(QStringLiteral("Mode")).toInt() == 1;
    // The three report buttons take the negated value, so they are never enabled together with
    // Diskette.
    m_cmdDiskette->setEnabled(diskette);
    m_cmdM5Summary->setEnabled(!diskette);
    m_cmdTransmittal->setEnabled(!diskette);
    m_cmdRF1->setEnabled(!diskette);
    // The O.R. number is not looked up for a single month, so it starts empty and the clerk types
    // it.
    m_txtFileValue->clear();
}

// Both properties have to be set before parameters() runs, since that call copies them into the
// list the template receives.
void frmPBRDateEntry_Monthly::openReport(const QString &templateFile, const QString &caption)
{
    properties().set(QStringLiteral("Parameter25"), m_txtFileValue->text());
    const QDate remitted = m_dtpFileValue->date();
    // An invalid date is stored as empty text, so that a date left by an earlier report does not
    // stay in the property.
    properties().set(QStringLiteral("Parameter28"), remitted.isValid() ? core::formatDate(remitted) : QString());
    openPhilHealthReport(templateFile, parameters(), caption);
}

void frmPBRDateEntry_Monthly::cmdM5Summary_Click()
{
    openReport(QStringLiteral("MedicareM5Summary_Monthly.RPT"), QStringLiteral("Medicare M5-Summary Report"));
}

void frmPBRDateEntry_Monthly::cmdRF1_Click()
{
    openReport(QStringLiteral("MedicareMonthlyReport_New.RPT"), QStringLiteral("Medicare RF-1 Report"));
}

void frmPBRDateEntry_Monthly::cmdTransmittal_Click()
{
    openReport(QStringLiteral("MedicareTransmittalLetter_Monthly.RPT"), QStringLiteral("Medicare Transmittal Report"));
}

// Asks for the members and their totals with one and the same argument list, so both reads cover
// the same scope and dates. It throws when a read fails or the file is refused, and
// cmdDiskette_Click shows the message.
void frmPBRDateEntry_Monthly::Generate_PHICMonthlyDisk(const QString &employee, const QString &status,
                                                       const QString &department, const QString &group,
                                                       const QString &dateFrom, const QString &dateTo)
{
    const db::Values args = clsDiskette::scopeArguments(employee, status, department, group, dateFrom, dateTo);
    const db::Rowset rows = db::calls().call(QStringLiteral("sp_Report_MedicareMonthDisk_New"), args);
    const db::Rowset sum = db::calls().call(QStringLiteral("sp_Report_MedicareMonthlySum_New"), args);
    QList<files::PhicMember> members;
    // The values are matched by position, with the SSS number ahead of the PhilHealth number and
    // the amounts in the order basic, personal, employer. Two swapped texts would still compile,
    // so keep the order in step with PhicMember.
    for (int r = 0; r < rows.size(); ++r)
        members << files::PhicMember{rows.text(r, QStringLiteral("SSSNumber")), rows.text(r, QStringLiteral("PHICNumber")),
                                     rows.text(r, QStringLiteral("Lastname")), rows.text(r, QStringLiteral("Firstname")),
                                     rows.text(r, QStringLiteral("Middlename")), rows.text(r, QStringLiteral("Remarks")),
                                     rows.amount(r, QStringLiteral("Basic")), rows.amount(r, QStringLiteral("MedPersonal")),
                                     rows.amount(r, QStringLiteral("MedEmployer"))};
    files::PhicMonthlySummary summary;
    // Without a row the totals are not filled and present is not raised; with one, just row 0 is
    // read.
    if (!sum.isEmpty()) {
        summary.present = true;
        summary.employer = sum.amount(0, QStringLiteral("MedEmployer"));
        summary.personal = sum.amount(0, QStringLiteral("MedPersonal"));
        summary.members = static_cast<int>(sum.integer(0, QStringLiteral("TotalEmp")));
    }
    // The year of the month reported (the start date's), else of the payroll date.
    QDate month = core::parseDateText(dateFrom.trimmed()).value_or(QDate());
    if (!month.isValid())
        month = core::parseDateText(gCompanySetup->GetCurrentPayrollDate()).value_or(QDate());
    // An invalid QDate reports year 0, so the header carries 0 when neither the start date nor the
    // payroll date can be read.
    const files::PhicMonthlyHeader header{gCompanySetup->CompanyName, gCompanySetup->GetCompanyAddress(),
                                          gCompanySetup->PHIC, month.year()};
    files::FileProblems problems;
    // The O.R. number and the date come from the boxes and not from the arguments, so the form
    // must still exist with its entries whenever this method runs, also when it is called from the
    // callback in cmdDiskette_Click.
    const QStringList lines =
        files::phicMonthlyLines(header, members, summary, m_txtFileValue->text(), m_dtpFileValue->date(), problems);
    // Throws ahead of putLines, so a refused file does not replace the disk text.
    problems.throwIfAny();
    clsDiskette(db::calls()).putLines(lines);
}

// Generates the file under a progress window, then hides the form and has the file shown and
// saved. Both handlers and the normal path take the progress window down.
void frmPBRDateEntry_Monthly::cmdDiskette_Click()
{
    const QString options = QStringLiteral("frmReportOption");
    // The options dialog may be absent, so the host is asked for it just when it is registered and
    // loaded; otherwise the progress calls receive a null pointer.
    QWidget *dialog = host() && host()->isRegistered(options) && host()->isLoaded(options)
                          ? host()->form(options)
                          : nullptr;
    // The HideProgressWindow calls below pass the same dialog and flag, so that they undo this
    // one.
    ui::ShowProgressWindow(dialog, QStringLiteral("Please wait while processing PHIC Monthly Diskette..."), true);
    try {
        Generate_PHICMonthlyDisk(parameter(11), parameter(12), parameter(13), parameter(14), parameter(15), parameter(16));
    } catch (const files::FileRefused &e) {
        // The form stays as the clerk filled it in, to mend what the refusal lists and try again.
        ui::HideProgressWindow(dialog, true);
        ui::ShowMessage(e.message(), ui::vbExclamation, QStringLiteral("Payroll Message"));
        return;
    } catch (const std::exception &e) {
        ui::HideProgressWindow(dialog, true);
        ui::ShowMessage(QString::fromUtf8(e.what()), ui::vbExclamation, QStringLiteral("Payroll Message"));
        return;
    }
    ui::HideProgressWindow(dialog, true);
    // Hidden and not unloaded, because the callback below still needs the form's boxes and
    // parameters.
    hideForm();
    // The company + "_" + MONTH + "_" + year + "_R.TXT", month and year of the month reported.
    const QDate month = core::parseDateText(parameter(15).trimmed()).value_or(QDate());
    // A start date in March 2024 gives the ending _MARCH_2024_R.TXT. An unreadable one leaves both
    // parts empty, and the ending is ___R.TXT.
    showAndSavePhilHealthFile(parameters(), gCompanySetup->CompanyName,
                              QLatin1Char('_') + upperMonthName(month) + QLatin1Char('_')
                                  + (month.isValid() ? QString::number(month.year()) : QString()) + QStringLiteral("_R.TXT"),
                              QStringLiteral("Finish Exporting PHIC Diskette Remittance. to "), [this] {
                                  Generate_PHICMonthlyDisk(parameter(11), parameter(12), parameter(13), parameter(14),
                                                           parameter(15), parameter(16));
                              });
    // Waits until the file has been shown and saved, since the callback holds a pointer to this
    // form.
    unloadForm();
}
