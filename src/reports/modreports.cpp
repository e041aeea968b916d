/*
 * Opens a report from a template, holds it in gCurrentReport and shows it in a viewer window.
 * OpenReport builds the context from the session, opens the document and keeps it only when the
 * check for outdated figures raises no refusal; ShowReportViewer then hands that document to a new
 * viewer. Both work through gCurrentReport, so the viewer has to be asked for after a successful
 * open and before the next open replaces the report. The profile and the context are read from the
 * session at each call.
 */
#include "reports/modreports.h"

#include "core/dates.h"
#include "core/flags.h"
#include "platform/db/calls.h"
#include "platform/db/worktables.h"
#include "platform/reporting/frmreportviewer.h"
#include "platform/ui/messages.h"
#include "reports/figuresoutofdate.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

std::shared_ptr<reporting::ReportDocument> gCurrentReport;

namespace {

// The QPointer turns null by itself when the owner widget is destroyed, so a later viewer is
// created without a parent instead of with a dangling one.
QPointer<QWidget> &viewerOwner()
{
    static QPointer<QWidget> owner;
    return owner;
}

} // namespace

void setReportViewerOwner(QWidget *owner)
{
    viewerOwner() = owner;
}

QString ReportFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("REPORTS"));
}

// Dereferences gCompanySetup and gPayrollSetup without a test, so both must be set before the
// call.
ReportProfile currentReportProfile()
{
    clsCompanySetup &c = *gCompanySetup;
    ReportProfile p;
    p.companyName = c.CompanyName;
    p.companyAddress = c.GetCompanyAddress();
    p.tin = c.TIN;
    p.gsis = c.GSIS;
    p.pagibig = c.Pagibig;
    p.phic = c.PHIC;
    p.contactNumber1 = c.ContactNumber1;
    // The order matters: fillDefaults copies this list by position into P21 to P27. Signatory 9
    // travels apart, into P29.
    p.signatories = {c.ReportSignatory1, c.ReportSignatory2, c.ReportSignatory3, c.ReportSignatory4,
                     c.ReportSignatory5, c.ReportSignatory6, c.ReportSignatory7};
    p.signatory9 = c.ReportSignatory9;
    p.payrollDate = c.GetCurrentPayrollDateByPass();
    p.isFirstHalf = c.IsFirstHalf;
    p.processBonus = c.ProcessBonus;
    p.bonusSecondDate = c.BonusSecondDate;
    p.annualYear = c.AnnualYear;
    p.r3DiskPath = c.R3DiskPath;
    p.pagibigDiskPath = c.PagibigDiskPath;
    p.alphalistDiskPath = c.AlphalistDiskPath;
    p.sssLoanDiskPath = c.SSSLoanDiskPath;
    p.atmDiskPath = c.ATMDiskPath;
    p.others = c.Others;
    p.bankCode = c.BankCode;
    p.bankAccount = c.BankAccount;
    p.companyCode = gCompanyCode;
    p.clientType = gPayrollSetup->ClientType();
    p.isMultipleCompany = gPayrollSetup->IsMultipleCompany();
    p.viewUcpbBankReport = gPayrollSetup->ViewUCPBBankReport();
    return p;
}

reporting::ReportContext currentReportContext()
{
    reporting::ReportContext c;
    c.companyName = gCompanySetup->CompanyName;
    c.companyAddress = gCompanySetup->GetCompanyAddress();
    // A payroll date that cannot be parsed becomes a null QDate rather than an error.
    c.currentPayrollDate = core::parseDateText(gCompanySetup->GetCurrentPayrollDateByPass()).value_or(QDate());
    c.workKey = db::workKey();
    c.userCode = gUserCode;
    c.companyCode = gCompanyCode;
    c.filterByUserSettings = core::flagIsOne(gPayrollSetup->FilterReportByUserSettings());
    c.printDate = core::today();
    return c;
}

bool OpenReport(const QString &path, const QStringList &values)
{
    try {
        // The company name and address are read first, then the template.
        const reporting::ReportContext context = currentReportContext();
        // Held in a local until the check below passes, so a refused report does not become the
        // waiting one.
        std::shared_ptr<reporting::ReportDocument> report =
            reporting::ReportDocument::open(db::calls(), path, values, context);
        // A figure the program holds out of date is not printed: the clerk computes it again first.
        if (const QString refusal = figuresOutOfDateRefusal(db::calls(), *report, sessionCompanyKey()); !refusal.isEmpty()) {
            // The report opened before is dropped too; otherwise ShowReportViewer would show that
            // older one after this refusal.
            gCurrentReport.reset();
            ui::ShowMessage(refusal, ui::vbExclamation, QStringLiteral("Message"));
            return false;
        }
        gCurrentReport = std::move(report);
        return true;
    } catch (const reporting::ReportError &e) {
        gCurrentReport.reset();
        ui::ShowMessage(e.text(), ui::vbExclamation, QStringLiteral("Payroll Message"));
    } catch (const std::exception &e) {
        gCurrentReport.reset();
        ui::ShowMessage(QStringLiteral("The report %1 cannot be opened: %2")
                            .arg(QFileInfo(path).fileName(), QString::fromUtf8(e.what())),
                        ui::vbExclamation, QStringLiteral("Payroll Message"));
    }
    return false;
}

// The returned pointer is valid only while the window exists: the viewer deletes itself when it is
// closed, or goes with its owner.
reporting::frmReportViewer *ShowReportViewer(bool showGroupTree, const QString &caption, bool directPrint)
{
    if (!gCurrentReport)
        return nullptr;
    auto *viewer = new reporting::frmReportViewer(gCurrentReport, viewerOwner());
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    // A viewer that closes lets go of the waiting report only when it is its own.
    QObject::connect(viewer, &QObject::destroyed, [document = std::weak_ptr(gCurrentReport)] {
        // The weak pointer does not keep the document alive. If another report has been opened
        // meanwhile, the two pointers differ and the newer report stays.
        if (gCurrentReport && gCurrentReport == document.lock())
            gCurrentReport.reset();
    });
    viewer->setShowGroupTree(showGroupTree);
    viewer->setWindowTitle(caption);
    viewer->setDirectPrint(directPrint);
    viewer->resize(1000, 700);
    viewer->showMaximized();
    // In front of every window of the program, the one it was asked from included.
    viewer->raise();
    viewer->activateWindow();
    // The questions that follow (the disk file's, say) are asked over it: the clerk may look at the
    // report before answering, and answering leaves it in front.
    ui::askOver(viewer);
    return viewer;
}
