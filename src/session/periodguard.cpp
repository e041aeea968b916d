/*
 * Tells whether the active payroll half has come far enough for a period action, and warns or asks
 * the clerk when it matters. CheckPayrollStatus uses the flags already in gCompanySetup, while
 * CheckStoredPayrollStatus and DeclineRerunOfAccumulatedHalf reload them first. From all three,
 * true means that the caller must stop. The reads that only add wording to a message swallow their
 * errors.
 */
#include "session/periodguard.h"

#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>

bool CheckPayrollStatus(bool needEntry, bool needProcessing, bool needAccumulation)
{
    const clsCompanySetup &c = *gCompanySetup;
    const bool first = c.firstHalfActive();
    const bool entered = c.DataEntered();
    const bool processed = c.Processed();
    const bool accumulated = c.Accumulated();

    // The chain stops at the first missing step: with entry and processing both needed and neither
    // done, only the entry warning appears. The database is asked why a half was opened again only
    // in the processing case.
    QString warning;
    if (needEntry && !entered)
        warning = QStringLiteral("WARNING! Please Enter your Data before proceeding.");
    else if (needProcessing && !processed)
        warning = QStringLiteral("WARNING! Payroll Processing is not yet done. Please process your data first.")
                  + HalfOpenedAgainText();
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

// A half that is not accumulated returns false without a question. Any answer other than Yes
// counts as declining.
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
    // Message boxes belong on the application's thread, so a call from another thread is queued
    // there and returns at once. The lambda holds its own copy of the list, because the caller's
    // may be gone when it runs.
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

QString HalfOpenedAgainText()
{
    try {
        const db::Rowset why = db::calls().call(QStringLiteral("sp_GetHalfOpenedAgain"), {sessionCompanyKey()});
        if (!why.isEmpty())
            return QStringLiteral("\n\n") + why.text(0, 0);
    } catch (const std::exception &) {
        // The warning stands without it.
    }
    return {};
}

QString WhosePay(const QStringList &empnums)
{
    // Twelve numbers give the first ten and " and 2 more"; two to ten are all named.
    constexpr qsizetype kNamed = 10;
    if (empnums.size() == 1)
        return QStringLiteral("of employee # %1").arg(empnums.first());
    QString named = empnums.mid(0, kNamed).join(QStringLiteral(", "));
    if (empnums.size() > kNamed)
        named += QStringLiteral(" and %1 more").arg(empnums.size() - kNamed);
    return QStringLiteral("of employees # %1").arg(named);
}

// A failed read returns the names gathered so far, usually none, so the result cannot tell failure
// from nobody being left. It suits the wording of a message; ProcessThirteenthMonthPay calls the
// procedure itself where a flag depends on the answer.
QStringList EmployeesToProcessAgain()
{
    QStringList empnums;
    try {
        const db::Rowset changed = db::calls().call(QStringLiteral("sp_GetChangedSinceRun"), {sessionCompanyKey()});
        for (int i = 0; i < changed.size(); ++i)
            empnums << changed.text(i, 0);
    } catch (const std::exception &) {
        // The names add to a message that stands without them.
    }
    return empnums;
}
