/*
 * Takes a remittance already in the disk text from viewer to saved file. The lines are read once
 * before the viewer opens, and that snapshot is what the clerk agrees to. After his answer the
 * text is made again and compared twice: in a transaction that is dropped, then in the one that
 * exports and commits. The report and export calls go through one shared set of routines, which
 * has to be filled before a command runs.
 */
#include "remittance_files/philhealthdiskette.h"

#include "core/typedtext.h"
#include "platform/db/calls.h"
#include "platform/db/connectionsettings.h"
#include "platform/files/fixedline.h"
#include "platform/ui/messages.h"
#include "remittance_files/clsdiskette.h"
#include "remittance_files/pagibigfiles.h"
#include "session/clscompanysetup.h"
#include "session/components.h"

#include <QDir>
#include <QFileInfo>

PhilHealthRoutines &philHealthRoutines()
{
    // One instance handed out by reference, so routines assigned through it are seen by later
    // calls; until then both functions are empty.
    static PhilHealthRoutines r;
    return r;
}

bool openPhilHealthReport(const QString &templateFile, const QStringList &values, const QString &caption)
{
    const PhilHealthRoutines &r = philHealthRoutines();
    // An unset openAndShow counts as a failed report, so the caller stops there.
    return r.openAndShow && r.openAndShow(QDir(r.reportFolder).filePath(templateFile), values, caption);
}

void showAndSavePhilHealthFile(const QStringList &values, const QString &company, const QString &nameRest,
                               const QString &finish, const std::function<void()> &makeAgain)
{
    const QStringList shown = clsDiskette(db::calls()).lines();
    // The file made again in the caller's transaction: its refusal, or empty when it is the one shown.
    const auto changed = [&] {
        // Tested before makeAgain, so a guard's refusal leaves the disk text as it was.
        if (const QString guards = clsDiskette::guardsRefusal(); !guards.isEmpty())
            return guards;
        // Rewrites the disk text, so the lines are read again only after it.
        makeAgain();
        const QStringList now = clsDiskette(db::calls()).lines();
        return now == shown ? QString() : clsDiskette::changedFileRefusal(shown, now, QStringLiteral("Diskette"));
    };
    if (!openPhilHealthReport(QStringLiteral("DiskStringReport.RPT"), values, QStringLiteral("PHIC Diskette Remittance")))
        return;
    // A folder that does not exist is refused before the clerk is asked to save.
    const QString safeCompany = core::fileNamePart(company);
    QString folder = gCompanySetup->R3DiskPath.trimmed();
    if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    try {
        folder = folder.isEmpty() ? remittance::userOutputFolder() : db::sessionPath(folder);
        // Thrown to the handler just below, so a missing folder and a failed lookup end in the
        // same message.
        if (!QFileInfo(folder).isDir())
            throw std::runtime_error(
                QStringLiteral("The folder %1 (R3DiskPath of the company profile) does not exist or is not a folder.")
                    .arg(folder)
                    .toStdString());
    } catch (const std::exception &e) {
        ui::ShowMessage(QString::fromUtf8(e.what()), ui::vbExclamation, QStringLiteral("Payroll Message"));
        return;
    }
    if (ui::ShowMessage(QStringLiteral("Do you wish to save this to the DISK now?"), ui::vbYesNo,
                        QStringLiteral("Employee Loans"))
        != ui::vbYes)
        return;
    try {
        // What changed while the question was open refuses the file before the clerk is sent for a diskette.
        QString refusal;
        {
            // Not committed: the remade text is given up at the end of the block and only the
            // refusal is kept.
            db::Transaction tx(db::calls());
            refusal = changed();
        }
        if (!refusal.isEmpty()) {
            ui::ShowMessage(refusal, ui::vbExclamation, QStringLiteral("Payroll Message"));
            return;
        }
        ui::ShowMessage(QStringLiteral("Please insert a diskette for the DISKETTE remittance!"), ui::vbOKOnly,
                        QStringLiteral("Malvery"));
        const QString file = QDir(folder).filePath(safeCompany + nameRest);
        // Asked outside a transaction, so none is held open while the clerk decides; a No ends the
        // command with nothing written.
        if (!ui::MayReplaceFile(file))
            return;
        {
            // Compared again because two more dialogs have been open since the first check. An
            // export that throws skips the commit.
            db::Transaction tx(db::calls());
            refusal = changed();
            if (refusal.isEmpty()) {
                if (philHealthRoutines().exportText)
                    philHealthRoutines().exportText(file);
                tx.commit();
            }
        }
        if (!refusal.isEmpty()) {
            ui::ShowMessage(refusal, ui::vbExclamation, QStringLiteral("Payroll Message"));
            return;
        }
        ui::ShowMessage(finish + QDir::toNativeSeparators(file), ui::vbInformation, QStringLiteral("Payroll Message"));
    } catch (const files::FileRefused &e) {
        ui::ShowMessage(e.message(), ui::vbExclamation, QStringLiteral("Payroll Message"));
    } catch (const std::exception &e) {
        ui::ShowMessage(QString::fromUtf8(e.what()), ui::vbExclamation, QStringLiteral("Payroll Message"));
    }
}
