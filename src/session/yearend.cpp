/*
 * Rolls the payroll over into a new year, with the offer of a backup copy before it. RunYearEnd
 * drives the others: it asks, lets OfferYearEndBackup run to its end whatever comes of it, then
 * calls CloseYearAndOpenNext and turns an exception into a message and a result.
 * UnsettledWithholdingText stands apart: it reads the database and gives text that a caller can
 * put into the question.
 */
#include "session/yearend.h"

#include "core/decimal.h"
#include "platform/db/backup.h"
#include "platform/db/calls.h"
#include "platform/db/connectionsettings.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "session/clscompanysetup.h"
#include "session/formerrors.h"
#include "session/newperiod.h"
#include "session/periodlock.h"

#include <QFileDialog>

namespace {

const QString kProgressText =
    QStringLiteral("Please wait while backing up and initializing payroll for the coming year...");

// A static inside a function, so that the setter and chooseFolder reach the same object and it
// exists on first use.
BackupFolderChooser &folderChooser()
{
    static BackupFolderChooser chooser;
    return chooser;
}

QString chooseFolder(QWidget *parent)
{
    // The dialog opens on the data, not on whatever folder the program was started from.
    const QString proposed = db::sessionFilesFolder();
    // A std::function holding nothing tests as false, and the folder dialog is used then.
    if (folderChooser())
        return folderChooser()(parent, proposed);
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Folder for the backup copy"), proposed);
}

} // namespace

void CloseYearAndOpenNext(const QString &payrollDate, const QDate &newFirst, const QDate &newSecond)
{
    // Declared before the transaction and so destroyed after it: the lock is still held while a
    // failure rolls back.
    const auto lock = TakeActionLock(QStringLiteral("YEAREND"), QStringLiteral("Year-End procedure"));
    db::Transaction tx(db::calls());
    // The year end may run for long: no statement time-out on the server for this transaction.
    if (db::Db *database = RunDatabase(); database && database->isPostgres())
        database->execute(QStringLiteral("SET LOCAL statement_timeout = 0"));
    db::calls().exec(QStringLiteral("sp_SetPayrollDate"));
    // The year being closed comes in as an argument, and the new period is written last, after
    // both procedures have run.
    db::calls().exec(QStringLiteral("sp_YearEndProcedure"), {payrollDate});
    applyNewPeriod(newFirst, newSecond, true);
    tx.commit();
}

QString UnsettledWithholdingText(const QString &payrollDate)
{
    const db::Rowset r = db::calls().call(QStringLiteral("yearend.unsettledEmployees"), {payrollDate});
    if (r.isEmpty())
        return {};
    // With 18 employees the text lists 15 and ends in "... and 3 more.", while its heading still
    // counts 18.
    constexpr int kShown = 15;
    QStringList lines;
    for (int i = 0; i < r.size() && i < kShown; ++i) {
        const core::Decimal taxDue = r.amount(i, 2);
        const core::Decimal withheld = r.amount(i, 3);
        // All six texts go in through one arg call, so a percent sign in a name is not read as a
        // placeholder. Tax due 900.00 against 700.00 withheld gives "200.00 still due"; the other
        // way round it reads "overwithheld".
        lines << QStringLiteral("%1 %2: tax due %3, withheld %4 (%5 %6)")
                     .arg(r.text(i, 0), r.text(i, 1), taxDue.toString(2, true), withheld.toString(2, true),
                          (taxDue - withheld).abs().toString(2, true),
                          taxDue > withheld ? QStringLiteral("still due") : QStringLiteral("overwithheld"));
    }
    if (r.size() > kShown)
        lines << QStringLiteral("... and %1 more.").arg(r.size() - kShown);
    return QStringLiteral("The withholding of %1 employee(s) differs from their New tax due (Annual Tax Adjustment), "
                          "and no payroll settles it once the year is closed:\n%2")
        .arg(r.size())
        .arg(lines.join(QLatin1Char('\n')));
}

void setBackupFolderChooser(BackupFolderChooser chooser)
{
    folderChooser() = std::move(chooser);
}

void OfferYearEndBackup(QWidget *parent, const QString &title)
{
    db::Db *database = RunDatabase();
    if (!database)
        return;
    // Tested before the question, so that no copy is offered that cannot be made.
    if (!db::canBackUp(*database)) {
        ui::ShowMessage(QStringLiteral("No backup copy of the database can be made from this computer: pg_dump was "
                                       "not found."),
                        ui::vbOKOnly + ui::vbInformation, title);
        return;
    }
    if (ui::ShowMessage(QStringLiteral("Do you want to make a backup copy of the database before the Year-End "
                                       "procedure?"),
                        ui::vbYesNo + ui::vbQuestion, title)
        != ui::vbYes)
        return;
    const QString folder = chooseFolder(parent);
    if (folder.isEmpty())
        return;
    // An error of the copy ends here as a message and does not reach RunYearEnd, which goes on.
    try {
        const QStringList files = db::backUpDatabases(*database, folder);
        ui::ShowMessage(QStringLiteral("The database has been copied to:\n") + files.join(u'\n'),
                        ui::vbOKOnly + ui::vbInformation, title);
    } catch (const std::exception &error) {
        ui::ShowMessage(QStringLiteral("The backup copy could not be made:\n") + QString::fromStdString(error.what()),
                        ui::vbOKOnly + ui::vbCritical, title);
    }
}

YearEndResult RunYearEnd(const YearEndRequest &request)
{
    if (ui::ShowMessage(request.question, ui::vbYesNo, request.title) != ui::vbYes)
        return YearEndResult::Declined;
    OfferYearEndBackup(request.window, request.title);

    ui::ShowProgressWindow(request.window, kProgressText, true);
    try {
        CloseYearAndOpenNext(request.payrollDate, request.newFirst, request.newSecond);
    } catch (const std::exception &error) {
        // Rolled back: the record and the status bar go back to what is stored.
        try {
            // In a try of its own: a reload that fails too must not replace the first error or
            // leave the progress window standing.
            gCompanySetup->RefreshCompany();
        } catch (...) {
        }
        ui::HideProgressWindow(request.window, request.showWindowAfter);
        // The road's title applies to a refusal; other errors, and refusals without such a title,
        // go to ShowCallError.
        const auto *refusal = dynamic_cast<const db::Refusal *>(&error);
        if (refusal && !request.refusalTitle.isEmpty())
            ui::ShowMessage(refusal->text(), ui::vbOKOnly + ui::vbExclamation, request.refusalTitle);
        else
            ShowCallError(error);
        return YearEndResult::Failed;
    }
    ui::HideProgressWindow(request.window, request.showWindowAfter);
    return YearEndResult::Done;
}
