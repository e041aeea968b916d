#include "session/periodguard.h"

#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"

#include <QCoreApplication>
#include <QThread>

bool CheckPayrollStatus(bool needEntry, bool needProcessing, bool needAccumulation)
{
    const clsCompanySetup &c = *gCompanySetup;
    const bool first = c.firstHalfActive();
    const bool entered = c.DataEntered();
    const bool processed = c.Processed();
    const bool accumulated = c.Accumulated();

    QString warning;
    if (needEntry && !entered)
        warning = QStringLiteral("WARNING! Please Enter your Data before proceeding.");
    else if (needProcessing && !processed)
        warning = QStringLiteral("WARNING! Payroll Processing is not yet done. Please process your data first.");
    else if (needAccumulation && !accumulated)
        warning = first ? QStringLiteral("WARNING! Please accumulate your payroll data before doing this option.")
                        : QStringLiteral("WARNING! Please accumulate your payroll data before before doing this option.");
    if (warning.isEmpty())
        return false;
    ui::ShowMessage(warning, ui::vbCritical, QStringLiteral("Malvery"));
    return true;
}

bool CheckStoredPayrollStatus(bool needEntry, bool needProcessing, bool needAccumulation)
{
    ReloadPayrollStatus();
    return CheckPayrollStatus(needEntry, needProcessing, needAccumulation);
}

void ReloadPayrollStatus()
{
    gCompanySetup->RefreshCompany();
}

bool DeclineRerunOfAccumulatedHalf(const QString &title)
{
    ReloadPayrollStatus();
    if (!gCompanySetup->Accumulated())
        return false;
    return ui::ShowMessage(QStringLiteral("WARNING! Data has already been accumulated. Do you wish to overwrite all the "
                                          "accumulated data for the current period?"),
                           ui::vbYesNo + ui::vbCritical, title)
           != ui::vbYes;
}

void ShowPeriodNotices(const QList<db::Notice> &notices)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(app, [notices] { ShowPeriodNotices(notices); }, Qt::QueuedConnection);
        return;
    }
    // The status bar shows the half as it now stands while the clerk reads why.
    ReloadPayrollStatus();
    for (const db::Notice &notice : notices)
        ui::ShowMessage(notice.text, ui::vbExclamation, notice.title);
}

void InstallPeriodNotices()
{
    db::setNoticeObserver(&ShowPeriodNotices);
}
