// The special-project sheet with 500 workers (or the number the first argument gives) on SQLite (and
// PostgreSQL when PAYROLL_TEST_PG names a server): the load of a date into the grid, Enter in a day cell (the row worked out again and the
// editor moved on), and the save of the whole date. Runs the real window off screen.

#include "benchargs.h"
#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "platform/db/db.h"
#include "platform/ui/datebox.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "receivables/frmspecialproject.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

// The number of workers: 500 unless the first argument says otherwise.
int gRows = 500;

// The questions answered Yes, the notices taken as read.
class YesToEverything final : public ui::MessageService {
public:
    int showMessage(const QString &, int buttons, const QString &) override
    {
        // The low four bits name the set of buttons and the higher bits the icon, so a Yes/No
        // question with a question mark still matches. Any other set of buttons is answered with
        // vbOK.
        return (buttons & 0xF) == ui::vbYesNo ? ui::vbYes : ui::vbOK;
    }
};

void line(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    // Flushed at once, so that the first backend's result shows while the second is still running,
    // even when the output goes to a pipe.
    std::fflush(stdout);
}

// Keeps the fraction that elapsed() would cut off: 1,500,000 ns gives 1.5, which matters for Enter
// times of a few milliseconds.
double ms(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

void runOn(const char *backend)
{
    // Has to come before TestDatabase is asked anything: the environment is the only way the
    // choice of backend reaches it.
    qputenv("PAYROLL_TEST_BACKEND", backend);
    if (!TestDatabase::available()) {
        line(QStringLiteral("%1: no server (PAYROLL_TEST_PG is not set), skipped").arg(QLatin1StringView(backend)));
        return;
    }
    TestDatabase t(true);
    db::Db &d = t.db();
    t.migrate();
    // Fifty employees more than the sheet needs, so that the loop below does not run out of them.
    const database::DemoReport demo = database::createDemoHospital(d, gRows + 50, QDate(2025, 3, 10));
    d.setContext({QStringLiteral("BENCH"), QString()});
    // Project rows that came with the demo data would add to the row count, so the sheet starts
    // from none.
    d.execute(QStringLiteral("DELETE FROM tbpSpecialProjects"));
    const db::Rowset all = d.query(QStringLiteral("SELECT Empnum FROM tbcMaster ORDER BY Empnum"));
    for (int i = 0; i < gRows && i < all.size(); ++i) {
        // The procedure takes its arguments by position: employee, date, code, fifty days, six
        // further figures and the version, 60 in all. Days 1 to 15 hold 1 and the others 0, which
        // agrees with the 15 that follows the days.
        db::Values args{all.text(i, 0), demo.payrollDate, QStringLiteral("570")};
        for (int day = 1; day <= 50; ++day)
            args << (day <= 15 ? QStringLiteral("1") : QStringLiteral("0"));
        args << QStringLiteral("15") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("120")
             << QStringLiteral("0") << QStringLiteral("0");
        args << 0; // a new row: no version loaded
        d.call(QStringLiteral("sp_Save_SpecialProjects"), args);
    }

    resetSessionState();
    gUserCode = QStringLiteral("BENCH");
    // These globals outlive one pass. They are released and loaded again so that the second
    // backend does not work with setups read from the first one's database.
    gPayrollSetup.release();
    gCompanySetup.release();
    gPayrollSetup->PayrollSetup();
    gCompanySetup->RefreshCompany();
    QMdiArea area;
    area.resize(1400, 900);
    area.show();
    ui::FormHost host(&area);
    frmSpecialProject::registerWith(host);
    YesToEverything yes;
    // Installed before the form is shown, since a real message box would wait for an answer that
    // nobody gives off screen.
    ui::MessageService *previous = ui::setMessageService(&yes);
    auto *sheet = qobject_cast<frmSpecialProject *>(host.show(QStringLiteral("frmSpecialProject")));
    sheet->dateBox()->setDate(demo.payrollDate);

    QElapsedTimer load;
    load.start();
    sheet->cmdShow_Click();
    QApplication::processEvents();
    const double loadMs = ms(load);

    QList<double> enters;
    for (int row = 0; row < 200; ++row) {
        // Takes every second row, 0 to 398, in the column of the fourth day. That cell was stored
        // as 1, so .5 is a real change and the row has to be worked out again.
        sheet->clickCell(row * 2, frmSpecialProject::kFirstDay + 3);
        sheet->editor()->setText(QStringLiteral(".5"));
        QElapsedTimer enter;
        // Started after the text is set, so only Enter and the events it leaves behind are
        // measured.
        enter.start();
        QTest::keyClick(sheet->editor(), Qt::Key_Return);
        QApplication::processEvents();
        enters << ms(enter);
    }
    // Sorted so that the middle entry, number 100 of 0 to 199, serves as the median and the last
    // one as the slowest.
    std::sort(enters.begin(), enters.end());

    QElapsedTimer save;
    save.start();
    sheet->cmdSave_Click();
    const double saveMs = ms(save);
    line(QStringLiteral("%1: %2 rows: load %3 ms; Enter median %4 ms, slowest %5 ms; save %6 ms (targets 300, 20, 1000)")
             .arg(QLatin1StringView(backend))
             .arg(sheet->model()->rowCount())
             .arg(loadMs, 0, 'f', 1)
             .arg(enters.at(enters.size() / 2), 0, 'f', 2)
             .arg(enters.last(), 0, 'f', 2)
             .arg(saveMs, 0, 'f', 1));
    // The form goes while its database and the answering service still exist. The previous service
    // must then be put back, because the current one is a local of this function.
    host.unload(QStringLiteral("frmSpecialProject"));
    ui::setMessageService(previous);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bench::Arguments args(QStringLiteral("Times the special-project sheet with its workers: the load of a date into "
                                         "the grid, Enter in a day cell and the save of the whole date; on SQLite, and "
                                         "on PostgreSQL when PAYROLL_TEST_PG names a server."),
                          {bench::numberOption(QStringLiteral("WORKERS"), QString(),
                                               QStringLiteral("workers of the sheet (500 unless given)"))});
    if (const auto exit = args.parse(app.arguments()))
        return *exit;
    gRows = args.number(QStringLiteral("WORKERS"), gRows);
    database::registerAll();
    runOn("sqlite");
    // Without a server this pass prints that it was skipped and returns, and the program still
    // ends with 0.
    runOn("pg");
    return 0;
}
