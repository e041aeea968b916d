#include "remittance_files/philhealthdiskette.h"

#include "core/typedtext.h"
#include "platform/db/connectionsettings.h"
#include "platform/ui/messages.h"
#include "remittance_files/pagibigfiles.h"
#include "session/clscompanysetup.h"
#include "session/components.h"

#include <QDir>
#include <QFileInfo>

PhilHealthRoutines &philHealthRoutines()
{
    static PhilHealthRoutines r;
    return r;
}

bool openPhilHealthReport(const QString &templateFile, const QStringList &values, const QString &caption)
{
    const PhilHealthRoutines &r = philHealthRoutines();
    return r.openAndShow && r.openAndShow(QDir(r.reportFolder).filePath(templateFile), values, caption);
}

void showAndSavePhilHealthFile(const QStringList &values, const QString &company, const QString &nameRest,
                               const QString &finish)
{
    if (!openPhilHealthReport(QStringLiteral("DiskStringReport.RPT"), values, QStringLiteral("PHIC Diskette Remittance")))
        return;
    // A folder that does not exist is refused before the clerk is asked to save.
    const QString safeCompany = core::fileNamePart(company);
    QString folder = gCompanySetup->R3DiskPath.trimmed();
    if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    try {
        folder = folder.isEmpty() ? remittance::userOutputFolder() : db::sessionPath(folder);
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
    ui::ShowMessage(QStringLiteral("Please insert a diskette for the DISKETTE remittance!"), ui::vbOKOnly,
                    QStringLiteral("Malvery"));
    try {
        const QString file = QDir(folder).filePath(safeCompany + nameRest);
        if (!ui::MayReplaceFile(file))
            return;
        if (philHealthRoutines().exportText)
            philHealthRoutines().exportText(file);
        ui::ShowMessage(finish + QDir::toNativeSeparators(file), ui::vbInformation, QStringLiteral("Payroll Message"));
    } catch (const std::exception &e) {
        ui::ShowMessage(QString::fromUtf8(e.what()), ui::vbExclamation, QStringLiteral("Payroll Message"));
    }
}
