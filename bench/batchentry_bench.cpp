// The batch entries of standing items on a hospital of 10,000 employees (or the number the first
// argument gives): the tabular sheet of a code with 2,000 entries opened (rows and both totals), a
// save of a sheet of 1,000 complete rows (one transaction), and the batch entry of one amount to all
// 10,000 employees. Prints the figures for SQLite and, when PAYROLL_TEST_PG names a server, for
// PostgreSQL.

#include "benchargs.h"
#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "platform/ui/messages.h"
#include "recurring_items/frmearndeducttabularentry.h"
#include "recurring_items/frmotherearndeductentry.h"
#include "recurring_items/tabularentry.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

// The number of employees: 10,000 unless the first argument says otherwise; a fifth of them have
// the canteen entry of the sheet opened, a tenth that of the sheet saved.
int gEmployees = 10000;

// Flushes after each line so that a figure shows as soon as it is measured, even when the output
// goes to a pipe or a file, where it would otherwise wait in the buffer.
void line(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

// Yes to every question, OK to every message; the messages are counted, not shown.
class AnswerYes final : public ui::MessageService {
public:
    // The prompts in the order they came; runOn takes the last one as the outcome of the step just
    // run.
    QStringList shown;
    int showMessage(const QString &prompt, int buttons, const QString &) override
    {
        shown << prompt;
        // Only a plain yes/no question gets vbYes; a box with another button set is answered vbOK.
        return ui::messageStyle(buttons).buttonSet == ui::vbYesNo ? ui::vbYes : ui::vbOK;
    }
};

// Runs as one transaction on the migrated tables: with 10,000 employees it inserts 13,001 rows
// (10,000 employees, 2,000 and 1,000 entries, one right), and a commit for each would make the
// filling far slower.
void fill(db::Db &d)
{
    db::Transaction tx(d);
    db::Statement employee = d.prepare(QStringLiteral(
        "INSERT INTO tbcMaster (Empnum, Lastname, Firstname, Middlename, SortName, DepartmentCode, ReportGroupCode, "
        "EmploymentTypeCode, EmployeeStatusCode) VALUES (?, ?, 'ANA', 'S', ?, ?, 'R', 'V', '1')"));
    // The amounts agree with each other: 4 payments of 300 make up the 1200 granted, and nothing
    // is paid yet.
    db::Statement entry = d.prepare(QStringLiteral(
        "INSERT INTO tbpEmployeeStore (Empnum, Code, ClassType, DateStart, DateEnd, DateGranted, AmountGranted, "
        "Payments, Amortization, Remarks, RefNum, Status, PDateStart, AmountPaid, OpeningPaid, LoanGranted) "
        "VALUES (?, ?, 'D', ?, ?, ?, 1200, 4, 300, 'canteen', '', 1, ?, 0, 0, 0)"));
    // The entries start on the first payroll date that runOn sets (06/15/2025) and end after its
    // second one (06/30/2025). Move the two together.
    const QDate start(2025, 6, 15);
    const QDate end(2025, 7, 31);
    for (int i = 1; i <= gEmployees; ++i) {
        // Padded with zeros to six digits (7 becomes 000007), so that sorting the numbers as text
        // keeps them in numeric order up to 999,999.
        const QString empnum = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        const QString last = QStringLiteral("NAME%1").arg(i, 6, 10, QLatin1Char('0'));
        // The remainder spreads the employees over twenty departments, D0 to D19: employee 20
        // falls in D0, employee 21 in D1.
        employee.execute({empnum, last, last + QStringLiteral(", ANA S"), QStringLiteral("D%1").arg(i % 20)});
        // Whole-number division: of 10,000 employees the first 2,000 get code 404 and the first
        // 1,000 of these get 405 as well.
        if (i <= gEmployees / 5)
            entry.execute({empnum, QStringLiteral("404"), start, end, start, start});
        if (i <= gEmployees / 10)
            entry.execute({empnum, QStringLiteral("405"), start, end, start, start});
    }
    // The right belongs to BENCH, the same user that runOn puts into the database context and into
    // gUserCode.
    d.execute(QStringLiteral("INSERT INTO tbpPayrollUserRights (UserID, DeptCode, ReportGroupCode, Status) VALUES "
                             "('BENCH', '*', '*', '1')"));
    tx.commit();
}

void runOn(const char *backend)
{
    // The backend is chosen through the environment, so the variable has to be set before
    // TestDatabase is first asked anything.
    qputenv("PAYROLL_TEST_BACKEND", backend);
    // A backend that is not available is no failure: the run is skipped with a message and the
    // program still ends with 0.
    if (!TestDatabase::available()) {
        line(QStringLiteral("%1: no server (PAYROLL_TEST_PG is not set), skipped").arg(QLatin1StringView(backend)));
        return;
    }
    TestDatabase t(true);
    db::Db &d = t.db();
    t.migrate();
    d.setContext({QStringLiteral("BENCH"), QString()});
    fill(d);

    gUserCode = QStringLiteral("BENCH");
    gPayrollBuild = std::make_unique<clsPayrollBuild>();
    // The fields are set after the release and not before it, since the release gives up the
    // object that held them.
    gCompanySetup.release();
    gCompanySetup->PayrollDate = QStringLiteral("06/15/2025");
    gCompanySetup->PayrollDate2 = QStringLiteral("06/30/2025");
    gCompanySetup->IsFirstHalf = QStringLiteral("True");
    gPayrollSetup.release();
    AnswerYes answers;
    // The service in force is kept to be put back at the end of the run, because `answers` is a
    // local. A real message box would wait for a click that nobody makes here.
    ui::MessageService *previous = ui::setMessageService(&answers);
    {
        // The inner block ends the forms' life early: the host goes before the area it was given,
        // and both go before the message service is put back and the database closed.
        QMdiArea area;
        area.show();
        ui::FormHost host(&area);
        frmEarnDeductTabularEntry::registerWith(host);
        frmOtherEarnDeductEntry::registerWith(host);
        const QString sheet = QStringLiteral("frmEarnDeductTabularEntry");
        // Opens the sheet on one code. The properties are set before the form is shown, so they
        // are in place when it loads; the caller unloads the sheet before opening the next.
        auto open = [&](const QString &code) {
            ui::FormProperties &p = host.properties(sheet);
            p.set(QStringLiteral("FormType"), QStringLiteral("D"));
            p.set(QStringLiteral("Code"), code);
            p.set(QStringLiteral("Description"), QStringLiteral("Canteen"));
            return qobject_cast<frmEarnDeductTabularEntry *>(host.show(sheet));
        };

        QElapsedTimer timer;
        timer.start();
        frmEarnDeductTabularEntry *f = open(QStringLiteral("404"));
        // Nanoseconds to milliseconds: 2,500,000 becomes 2.5. The time is taken before the text is
        // put together, so formatting and printing are not in the figure.
        const double load = timer.nsecsElapsed() / 1e6;
        line(QStringLiteral("%1: sheet of %2 rows opened with totals %3 / %4: %5 ms")
                 .arg(QLatin1StringView(backend))
                 .arg(f->model()->rowCount())
                 .arg(f->txtTotal(0)->text(), f->txtTotal(1)->text())
                 .arg(load, 0, 'f', 1));
        host.unload(sheet);

        // Every row's remarks typed over, so that the save writes each of them.
        f = open(QStringLiteral("405"));
        // Rows without an employee number are passed over. The new text differs from the stored
        // 'canteen' in every row, and the row number makes each one different from the others.
        for (int r = 0; r < f->model()->rowCount(); ++r)
            if (!f->model()->text(r, tabular::EmpNo).trimmed().isEmpty())
                f->model()->setText(r, tabular::Remarks, QStringLiteral("CANTEEN ") + QString::number(r));
        // Restarted only now, so that typing over the remarks is not counted as part of the save.
        timer.restart();
        f->cmdFileValue_Click(1);
        const double save = timer.nsecsElapsed() / 1e6;
        line(QStringLiteral("%1: save of %2 complete rows (and the reload): %3 ms, \"%4\"")
                 .arg(QLatin1StringView(backend))
                 .arg(f->model()->rowCount())
                 .arg(save, 0, 'f', 1)
                 .arg(answers.shown.value(answers.shown.size() - 1)));
        // The last message is what tells a save from a refusal, and a refused save would give a
        // fast but meaningless time. With no message at all, value() returns an empty text for
        // index -1 and the run stops too. A change of the form's wording has to be followed here.
        if (answers.shown.value(answers.shown.size() - 1) != u"Data files are successfully updated!")
            throw std::runtime_error("the sheet's rows were not saved");
        host.unload(sheet);

        auto *batch = qobject_cast<frmOtherEarnDeductEntry *>(host.show(QStringLiteral("frmOtherEarnDeductEntry")));
        // Code 103 is the one the query below counts; fill() writes only 404 and 405, so its
        // entries do not add to the count.
        batch->txtFileValue(4)->setText(QStringLiteral("103"));
        batch->txtAmount()->setText(QStringLiteral("100"));
        timer.restart();
        batch->cmdFileValue_Click();
        const double posting = timer.nsecsElapsed() / 1e6;
        const db::Rowset n = d.query(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Code = '103'"), {},
                                     {{QStringLiteral("n"), db::ColumnType::Integer}});
        // The number of rows is printed but not checked: compare it with the number of employees
        // to see whether the batch reached them all.
        line(QStringLiteral("%1: batch entry to %2 employees: %3 ms, \"%4\"")
                 .arg(QLatin1StringView(backend))
                 .arg(n.integer(0, 0))
                 .arg(posting, 0, 'f', 1)
                 .arg(answers.shown.value(answers.shown.size() - 1)));
        host.unload(QStringLiteral("frmOtherEarnDeductEntry"));
    }
    ui::setMessageService(previous);
    gPayrollBuild.reset();
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform when constructed. A platform
    // already set is kept, so the windows can be watched on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Arguments args(QStringLiteral("Times the batch entries of standing items: a tabular sheet of a code opened, "
                                         "a save of a sheet of complete rows, and the batch entry of one amount to "
                                         "every employee; on SQLite, and on PostgreSQL when PAYROLL_TEST_PG names a "
                                         "server."),
                          {bench::numberOption(QStringLiteral("EMPLOYEES"), QString(),
                                               QStringLiteral("employees of the hospital (10,000 unless given; at least 10)"))});
    if (const auto exit = args.parse(app.arguments()))
        return *exit;
    // Ten is the smallest number that still gives one employee the 405 entry (10 / 10 = 1); with
    // nine the sheet to be saved would have no entries from fill().
    gEmployees = std::max(10, args.number(QStringLiteral("EMPLOYEES"), gEmployees));
    database::registerAll();
    runOn("sqlite");
    runOn("pg");
    return 0;
}
