/*
 * Runs a dialog that gathers a date and an O.R. number for each month of one quarter and turns
 * them into PhilHealth reports or a diskette file. formLoad derives the quarter and its months
 * from the Parameter properties, and setting a date triggers lookUpReceipt, which fills the O.R.
 * number and remembers the remittance date. The report buttons go through openReport, which writes
 * the entries back into the properties before it opens a template. The Diskette button runs
 * GenerateDisk, which reads the database, has the lines built and checked, and stores them; the
 * result is then shown and saved.
 */
#include "remittance_files/frmpbrdateentry.h"

#include "core/dates.h"
#include "core/flags.h"
#include "platform/db/calls.h"
#include "platform/files/fixedline.h"
#include "platform/files/philhealthlines.h"
#include "platform/reporting/reportquery.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "remittance_files/clsdiskette.h"
#include "remittance_files/philhealthdiskette.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "platform/ui/textboxes.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kQuarterlyForm = QStringLiteral("frmPBRDateEntry");

} // namespace

void frmPBRDateEntry::registerWith(ui::FormHost &host)
{
    host.registerForm<frmPBRDateEntry>(kQuarterlyForm, ui::FormKind::Dialog);
}

// Builds the window in code. The widgets start without a parent and get one when their layout is
// attached to the form or to the group box, so the form owns them and no destructor has to delete
// them.
frmPBRDateEntry::frmPBRDateEntry(QWidget *parent)
    : ui::Form(parent), m_txtQuarter(new QLineEdit), m_optPhic(new QRadioButton(QStringLiteral("PHIC Number"))),
      m_optSss(new QRadioButton(QStringLiteral("SSS Number"))), m_cmdDiskette(new QPushButton(QStringLiteral("Diskette"))),
      m_cmdM5Summary(new QPushButton(QStringLiteral("M-5 Summary"))),
      m_cmdTransmittal(new QPushButton(QStringLiteral("Transmittal"))),
      m_cmdRF1(new QPushButton(QStringLiteral("RF-1 Report"))), m_cmdClose(new QPushButton(QStringLiteral("Close")))
{
    setWindowTitle(QStringLiteral("PBR Date and Number Entry"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    setFixedSize(560, 330);
    auto *layout = new QVBoxLayout(this);
    auto *banner = new QLabel(QStringLiteral("PhilHealth Reports"));
    banner->setAlignment(Qt::AlignCenter);
    banner->setStyleSheet(QStringLiteral("background: #008000; color: yellow; font-size: 24pt; font-weight: bold;"));
    layout->addWidget(banner);
    auto *fields = new QGroupBox;
    auto *grid = new QGridLayout(fields);
    // The quarter comes from Parameter4 and is display only; GenerateDisk reads it back from this
    // box, so the clerk must not be able to edit it.
    m_txtQuarter->setReadOnly(true);
    grid->addWidget(m_txtQuarter, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Report Date")), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("O.R. Number")), 1, 2);
    // The index m ties a row together: the label, date box and O.R. box here and the entry in
    // m_remittanceDate all belong to the same month of the quarter.
    for (int m = 0; m < 3; ++m) {
        m_lblMonth[m] = new QLabel;
        m_dtpFileValue[m] = new ui::DateBox;
        m_txtFileValue[m] = new QLineEdit;
        m_txtFileValue[m]->setObjectName(QStringLiteral("txtFileValue_%1").arg(m));
        ui::holdColumnLength(m_txtFileValue[m], QStringLiteral("ORNum"));
        m_dtpFileValue[m]->setObjectName(QStringLiteral("dtpFileValue_%1").arg(m));
        grid->addWidget(m_lblMonth[m], 2 + m, 0);
        grid->addWidget(m_dtpFileValue[m], 2 + m, 1);
        grid->addWidget(m_txtFileValue[m], 2 + m, 2);
        // m is captured by value because the loop variable is gone when the signal fires. The
        // connection follows the text, so a date that is not valid also runs the lookup and
        // empties the row.
        connect(m_dtpFileValue[m], &ui::DateBox::textChanged, this, [this, m] { lookUpReceipt(m); });
    }
    auto *ids = new QHBoxLayout;
    ids->addWidget(m_optPhic);
    ids->addWidget(m_optSss);
    grid->addLayout(ids, 5, 0, 1, 3);
    // Both buttons share the group box as parent, so Qt keeps them exclusive. Checking one here
    // gives idType a definite choice from the start.
    m_optPhic->setChecked(true);
    layout->addWidget(fields);
    auto *note = new QLabel(QStringLiteral("Please choose the report you want to generate by clicking the buttons on the "
                                           "lower-left portion of the window."));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_cmdDiskette, m_cmdM5Summary, m_cmdTransmittal, m_cmdRF1, m_cmdClose})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(m_cmdDiskette, &QPushButton::clicked, this, &frmPBRDateEntry::cmdDiskette_Click);
    connect(m_cmdM5Summary, &QPushButton::clicked, this, &frmPBRDateEntry::cmdM5Summary_Click);
    connect(m_cmdTransmittal, &QPushButton::clicked, this, &frmPBRDateEntry::cmdTransmittal_Click);
    connect(m_cmdRF1, &QPushButton::clicked, this, &frmPBRDateEntry::cmdRF1_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmPBRDateEntry::cmdClose_Click);
}

// Parameters count from 1, so parameter(4) reads the property Parameter4.
QString frmPBRDateEntry::parameter(int n) const
{
    return properties().text(QStringLiteral("Parameter%1").arg(n));
}

// Takes a snapshot in which list index n - 1 holds Parameter n. Values set afterwards do not reach
// it, so openReport stores its entries before calling this.
QStringList frmPBRDateEntry::parameters() const
{
    QStringList values;
    for (int n = 1; n <= reporting::kReportValues; ++n)
        values << parameter(n);
    return values;
}

QString frmPBRDateEntry::quarterText() const
{
    return m_txtQuarter->text();
}

// Tests the SSS button alone, so the PhilHealth number is also the fallback.
QString frmPBRDateEntry::idType() const
{
    return m_optSss->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
}

// Fills the window from the properties. A blank or non-numeric Parameter4 gives quarter 0; any
// quarter outside 1 to 4 leaves the suffix and month names empty and the date boxes untouched.
void frmPBRDateEntry::formLoad()
{
    centreForm();
    const int quarter = parameter(4).trimmed().toInt();
    properties().set(QStringLiteral("Quarter"), quarter);
    static const char *const suffixes[] = {"st ", "nd ", "rd ", "th "};
    const QString suffix = quarter >= 1 && quarter <= 4 ? QString::fromLatin1(suffixes[quarter - 1]) : QString();
    // The year of the start date, else of the payroll date.
    QDate from = core::parseDateText(parameter(15).trimmed()).value_or(QDate());
    // A start date that cannot be read gives way to the payroll date, and an unreadable payroll
    // date to today.
    if (!from.isValid())
        from = core::parseDateText(gCompanySetup->GetCurrentPayrollDate()).value_or(core::today());
    for (int m = 0; m < 3; ++m) {
        // The first month of a quarter is 3 * quarter - 2, so quarter 2 gives months 4, 5 and 6
        // for m = 0, 1 and 2.
        const int month = 3 * quarter - 2 + m;
        const bool valid = month >= 1 && month <= 12;
        m_lblMonth[m]->setText(QStringLiteral("For ") + (valid ? QLocale::c().monthName(month, QLocale::LongFormat) : QString()));
        if (valid) {
            // Day 1 exists in every month, so daysInMonth can be asked on it; for February 2024 it
            // returns 29 and the box gets February 29.
            const QDate first(from.year(), month, 1);
            m_dtpFileValue[m]->setDate(QDate(from.year(), month, first.daysInMonth())); // looks up its receipt
        }
    }
    // Quarter 2 reads "2nd Quarter". The digit has to stay in front, because GenerateDisk takes
    // the first character of this text as the quarter.
    m_txtQuarter->setText(QString::number(quarter) + suffix + QStringLiteral(" Quarter"));
    const bool diskette = properties().value(QStringLiteral("Mode")).toInt() == 1;
    m_cmdDiskette->setEnabled(diskette);
    m_cmdM5Summary->setEnabled(!diskette);
    m_cmdTransmittal->setEnabled(!diskette);
    m_cmdRF1->setEnabled(!diskette);
}

// Fills one row from the receipt of its month. The argument is the row index 0 to 2, not a
// calendar month.
void frmPBRDateEntry::lookUpReceipt(int month)
{
    const QDate date = m_dtpFileValue[month]->date();
    // Both values are emptied before any return, so an invalid date, a month without a receipt or
    // a failed call leaves nothing of the previous receipt behind. An O.R. number typed by hand
    // goes too when the date changes.
    m_txtFileValue[month]->clear();
    m_remittanceDate[month].clear();
    if (!date.isValid())
        return;
    try {
        const db::Rowset r = db::calls().call(QStringLiteral("remittance.orOfMonth"), {date, gCompanyCode});
        if (r.isEmpty())
            return;
        // Just the first row is used, even if the call returns more.
        m_txtFileValue[month]->setText(r.text(0, QStringLiteral("ORNum")));
        const QDate remitted = r.date(0, QStringLiteral("RemittanceDate"));
        // Empty text means that no remittance date is known, and openReport then falls back on the
        // date box.
        m_remittanceDate[month] = remitted.isValid() ? core::formatDate(remitted) : QString();
    } catch (const std::exception &e) {
        // The error ends here because this runs from a signal, and Qt does not support exceptions
        // that leave a slot.
        ui::ShowMessage(QString::fromUtf8(e.what()), ui::vbExclamation, QStringLiteral("Payroll Message"));
    }
}

// Stores the clerk's current entries and opens the template with the full parameter list. They are
// stored anew on each call, so a change made between two reports is picked up.
void frmPBRDateEntry::openReport(const QString &templateFile, const QString &caption)
{
    ui::FormProperties &p = properties();
    p.set(QStringLiteral("Parameter24"), idType());
    for (int m = 0; m < 3; ++m) {
        // Row m goes to Parameter 25 + m for the O.R. number and 28 + m for the date, so the third
        // month (m = 2) lands in Parameter27 and Parameter30.
        p.set(QStringLiteral("Parameter%1").arg(25 + m), m_txtFileValue[m]->text());
        const QDate reportDate = m_dtpFileValue[m]->date();
        // The remittance date found with the receipt wins over the date box. An invalid box date
        // gives empty text, which overwrites a value left by an earlier report.
        p.set(QStringLiteral("Parameter%1").arg(28 + m),
              !m_remittanceDate[m].isEmpty() ? m_remittanceDate[m]
                                             : (reportDate.isValid() ? core::formatDate(reportDate) : QString()));
    }
    openPhilHealthReport(templateFile, parameters(), caption);
}

void frmPBRDateEntry::cmdM5Summary_Click()
{
    openReport(QStringLiteral("MedicareM5Summary.RPT"), QStringLiteral("Medicare M5-Summary Report"));
}

void frmPBRDateEntry::cmdRF1_Click()
{
    openReport(QStringLiteral("MedicareQuarterlyReport.RPT"), QStringLiteral("Medicare RF-1 Report"));
}

void frmPBRDateEntry::cmdTransmittal_Click()
{
    openReport(QStringLiteral("MedicareTransmittalLetter.RPT"), QStringLiteral("Medicare Transmittal Report"));
}

void frmPBRDateEntry::cmdClose_Click()
{
    // -1 lies outside the quarters 1 to 4, so the number stored by formLoad no longer reads as a
    // chosen quarter. It is set while the form is still loaded.
    properties().set(QStringLiteral("Quarter"), -1);
    unloadForm();
}

// Copies the members and the quarter totals from the database into the structures phicQuarterLines
// takes, then stores the lines it returns. Failures leave as exceptions, which cmdDiskette_Click
// turns into messages.
void frmPBRDateEntry::GenerateDisk(const QString &employee, const QString &status, const QString &department,
                                   const QString &group)
{
    const QString quarter = quarterText().left(1);
    const bool multi = core::flagIsOne(gPayrollSetup->IsMultipleCompany());
    // Both reads receive the period reported (the start and end dates with the quarter) and the scope,
    // so that the month lines total the members listed.
    db::Values detail = clsDiskette::scopeArguments(employee, status, department, group, parameter(15), parameter(16));
    // Indexes count from 0, so this is the fourth argument. scopeArguments has to supply at least
    // 30 values, because index 29 is written below in either case.
    detail[3] = quarter;
    if (multi) {
        // Parameter n fills index n - 1. The two loops leave out 4, 15, 16 and 29: 4 keeps the
        // quarter set above, 15 and 16 keep what scopeArguments put there, and 29 takes the ID
        // type.
        for (int n : {1, 2, 3, 5, 6, 7, 8, 9, 10, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 30})
            detail[n - 1] = parameter(n);
        for (int n = 11; n <= 14; ++n)
            detail[n - 1] = parameter(n);
        detail[28] = idType();
    } else {
        detail[29] = idType();
    }
    const db::Rowset rows = db::calls().call(QStringLiteral("sp_Report_MedicareQuarterDisk"), detail);
    // With several companies the totals procedure takes the same long list as the detail; with one
    // company it takes seven values, whose order matters because they are passed by position.
    const db::Rowset sum = multi ? db::calls().call(QStringLiteral("sp_Report_MedicareQuarterSum"), detail)
                                 : db::calls().call(QStringLiteral("sp_Report_MedicareQuarterSumNew"),
                                                    {quarter, parameter(15), parameter(16), employee, status,
                                                     department, group});
    QList<files::PhicQuarterMember> members;
    for (int r = 0; r < rows.size(); ++r) {
        files::PhicQuarterMember m;
        m.phicNumber = rows.text(r, QStringLiteral("PHICNumber"));
        m.sssNumber = rows.text(r, QStringLiteral("SSSNumber"));
        m.lastname = rows.text(r, QStringLiteral("Lastname"));
        m.firstname = rows.text(r, QStringLiteral("Firstname"));
        m.middlename = rows.text(r, QStringLiteral("Middlename"));
        for (int i = 0; i < 3; ++i) {
            // The columns count from 1 and the arrays from 0, so i = 0 reads Basic1, MedPersonal1,
            // MedEmployer1 and Remarks1.
            const QString n = QString::number(i + 1);
            m.basic[i] = rows.amount(r, QStringLiteral("Basic") + n);
            m.personal[i] = rows.amount(r, QStringLiteral("MedPersonal") + n);
            m.employer[i] = rows.amount(r, QStringLiteral("MedEmployer") + n);
            m.remarks[i] = rows.text(r, QStringLiteral("Remarks") + n);
        }
        members << m;
    }
    files::PhicQuarterSummary summary;
    // present is raised just when a totals row came back, which lets the line builder tell real
    // zero totals from none.
    if (!sum.isEmpty()) {
        summary.present = true;
        for (int i = 0; i < 3; ++i) {
            const QString n = QString::number(i + 1);
            summary.employer[i] = sum.amount(0, QStringLiteral("MedEmployer") + n);
            summary.personal[i] = sum.amount(0, QStringLiteral("MedPersonal") + n);
            summary.members[i] = static_cast<int>(sum.integer(0, QStringLiteral("TotalEmp") + n));
        }
    }
    files::PhicQuarterHeader header;
    header.companyName = gCompanySetup->CompanyName;
    header.companyAddress = gCompanySetup->GetCompanyAddress();
    header.employerPhic = gCompanySetup->PHIC;
    header.quarter = quarter.toInt();
    // The year follows the first month's date box, so changing that date changes the year in the
    // file. An invalid date gives 0.
    header.year = m_dtpFileValue[0]->date().isValid() ? m_dtpFileValue[0]->date().year() : 0;
    header.signatoryClosing = gPayrollSetup->ClientType() == QLatin1String("7");
    header.closingSignatory = gCompanySetup->ReportSignatory4;
    QString orNumbers[3];
    QDate dates[3];
    for (int i = 0; i < 3; ++i) {
        orNumbers[i] = m_txtFileValue[i]->text();
        // The file takes the dates as they stand in the boxes, whereas openReport prefers the
        // remittance date from the receipt.
        dates[i] = m_dtpFileValue[i]->date();
    }
    files::FileProblems problems;
    const QStringList lines = files::phicQuarterLines(header, members, summary, orNumbers, dates, problems);
    // Must stand before putLines, so that lines with a recorded problem do not reach the disk
    // text.
    problems.throwIfAny();
    clsDiskette(db::calls()).putLines(lines);
}

// Generates once while the form is still visible, so that errors are met before anything is
// hidden, and then hands over the same generation as a callback.
void frmPBRDateEntry::cmdDiskette_Click()
{
    try {
        GenerateDisk(parameter(11), parameter(12), parameter(13), parameter(14));
    } catch (const files::FileRefused &e) {
        // The form stays as the clerk filled it in (the O.R. numbers, the dates), to mend what the
        // refusal lists and try again.
        ui::ShowMessage(e.message(), ui::vbExclamation, QStringLiteral("Payroll Message"));
        return;
    } catch (const std::exception &e) {
        ui::ShowMessage(QString::fromUtf8(e.what()), ui::vbExclamation, QStringLiteral("Payroll Message"));
        return;
    }
    // The form is hidden but not yet unloaded, because the file name and the callback below still
    // read its boxes and properties.
    hideForm();
    // The company + "_Q" + quarter + "Y" + year of the quarter reported + "R.TXT".
    const int year = m_dtpFileValue[0]->date().isValid() ? m_dtpFileValue[0]->date().year() : 0;
    // Quarter 2 of 2024 gives a name ending in _Q2Y2024R.TXT.
    showAndSavePhilHealthFile(parameters(), gCompanySetup->CompanyName,
                              QStringLiteral("_Q") + parameter(4).trimmed() + QLatin1Char('Y') + QString::number(year)
                                  + QStringLiteral("R.TXT"),
                              QStringLiteral("Finish Exporting PHIC Diskette Remittance to "),
                              [this] { GenerateDisk(parameter(11), parameter(12), parameter(13), parameter(14)); });
    // Comes last because the callback captures this form.
    unloadForm();
}
