// The demo hospital of 10,000 employees made into a database file (the time it takes), then the
// employee file on it: one employee's whole file read through the record (master row, dependents,
// leaves, offenses, skills, leave usage, photo, allowance amounts), the employee file editor moving
// to the next employee, the selection list loaded, and a search keystroke in it. Prints the figures
// for SQLite and, when PAYROLL_TEST_PG names a server, for PostgreSQL.

#include "benchargs.h"
#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "employees/clsemployeeprofile.h"
#include "employees/employeelistmodel.h"
#include "employees/frmemployeefile.h"
#include "employees/frmemployeelist.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "platform/db/db.h"
#include "platform/db/signature.h"
#include "support/testdatabase.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <QImage>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// Works on a copy, so the caller's list stays in the order measured. Of 40 values it returns the
// one at index 20, the upper middle; an empty list gives 0 instead of reading past its end.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Of 200 sorted values this is the one at index 180, so about nine tenths of the times are below
// it.
double percentile90(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() * 9 / 10);
}

// The flush brings each figure out at once, which matters in a run whose steps can take long.
void line(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

// The steps build on each other: the hospital is made first, the photos are stored before the
// files are read, and the list model loaded midway is searched again at the end.
void runOn(const char *backend, int employees)
{
    qputenv("PAYROLL_TEST_BACKEND", backend);
    if (!TestDatabase::available()) {
        line(QStringLiteral("%1: no server (PAYROLL_TEST_PG is not set), skipped").arg(QLatin1StringView(backend)));
        return;
    }
    TestDatabase t(true);
    db::Db &d = t.db();
    t.migrate();
    // Started after the migrations, so the figure covers the making of the hospital and not that
    // of the tables.
    QElapsedTimer made;
    made.start();
    const database::DemoReport demo = database::createDemoHospital(d, employees, QDate(2025, 3, 10));
    d.setContext({QStringLiteral("BENCH"), QString()});
    // Prints both the number of employees reported as made and the number asked for, so that a
    // difference shows.
    line(QStringLiteral("%1: demo hospital of %2 employees made in %3 s (%4 asked for)")
             .arg(QLatin1StringView(backend))
             .arg(demo.employees)
             .arg(made.elapsed() / 1000.0, 0, 'f', 1)
             .arg(employees));

    // Every fiftieth employee, with a photo of a few dozen kilobytes.
    QImage face(240, 300, QImage::Format_RGB32);
    // The colour changes from pixel to pixel, because a plain area would shrink to almost nothing
    // as a JPEG. Pixel (10, 20), for one, gets red 70, green 60 and blue 200.
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            face.setPixel(x, y, qRgb((x * 7) % 256, (y * 3) % 256, (x * y) % 256));
    QByteArray photo;
    // The buffer writes straight into `photo`, which holds the JPEG bytes once the image is saved.
    QBuffer buffer(&photo);
    buffer.open(QIODevice::WriteOnly);
    face.save(&buffer, "JPG", 85);
    const db::Rowset all = d.query(QStringLiteral("SELECT Empnum FROM tbcMaster ORDER BY Empnum"));
    QStringList sample;
    // Indexes 0, 50, 100 and so on: 10,000 employees give a sample of 200.
    for (int i = 0; i < all.size(); i += 50)
        sample << all.text(i, 0);
    // All the sampled employees get the same picture before any timing, so the photo step below
    // has something to read for each of them.
    for (const QString &e : sample)
        d.exec(QStringLiteral("employee.savePhoto"), {photo, e});

    clsEmployeeProfile record;
    QList<double> times;
    // The first round only warms up the caches and is not recorded; the second gives one time for
    // each sampled employee.
    for (int round = 0; round < 2; ++round) {
        for (const QString &e : sample) {
            QElapsedTimer timer;
            timer.start();
            record.GetEmployeeProfile(e);
            record.GetDependents(e);
            record.GetLeave(e);
            record.GetOffense(e);
            record.GetSkill(e);
            record.LoadLeaveUsage(e);
            QImage picture;
            record.GetPhoto(e, QStringLiteral("0"), picture);
            record.GetAttendanceData(e);
            if (round == 1)
                times << timer.nsecsElapsed() / 1e6;
        }
    }
    line(QStringLiteral("%1: one employee's whole file: median %2 ms, 90th percentile %3 ms (%4 employees, photo %5 KB)")
             .arg(QLatin1StringView(backend))
             .arg(median(times), 0, 'f', 2)
             .arg(percentile90(times), 0, 'f', 2)
             .arg(sample.size())
             .arg(photo.size() / 1024));

    // Each of the five times covers both the query and the filling of the model. The model keeps
    // the last load, which the search at the end runs on.
    QList<double> loads;
    EmployeeListModel model;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        model.load(d.call(QStringLiteral("sp_GetEmployeeSelectionList")));
        loads << timer.nsecsElapsed() / 1e6;
    }
    line(QStringLiteral("%1: selection list of %2 rows loaded: median %3 ms")
             .arg(QLatin1StringView(backend))
             .arg(model.rowCount())
             .arg(median(loads), 0, 'f', 1));

    // The window as the clerk sees it: filled, then a keystroke in its search box.
    frmEmployeeList window;
    // The window has to be shown, since a hidden one would not be painted and the times below
    // would leave the painting out.
    window.resize(900, 600);
    window.show();
    QList<double> fills;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        window.RefreshList();
        // Lets the waiting paint events run inside the timed stretch.
        QCoreApplication::processEvents();
        fills << timer.nsecsElapsed() / 1e6;
    }
    QElapsedTimer typing;
    typing.start();
    QTest::keyClicks(window.findChild<QLineEdit *>(QStringLiteral("txtSearch")), QStringLiteral("VIL"));
    QCoreApplication::processEvents();
    line(QStringLiteral("%1: selection window filled: median %2 ms; three search keystrokes with repaint: %3 ms")
             .arg(QLatin1StringView(backend))
             .arg(median(fills), 0, 'f', 1)
             .arg(typing.nsecsElapsed() / 1e6, 0, 'f', 1));

    // The employee file editor moving to the next employee: the record, its descriptions from the
    // look-up lists, the four lists, the leave usage and the photo, painted.
    {
        // The session objects are set up before the editor opens, because it takes its
        // descriptions from the look-up lists.
        gPayrollBuild = std::make_unique<clsPayrollBuild>();
        gCompanySetup->RefreshCompany();
        gPayrollSetup->PayrollSetup();
        const db::Rowset numbers =
            d.query(QStringLiteral("SELECT Empnum FROM tbcMaster ORDER BY Empnum"), {}, {db::col("Empnum")});
        QMdiArea area;
        area.resize(1200, 900);
        area.show();
        ui::FormHost host(&area);
        frmEmployeeFile::registerWith(host);
        // Both properties are set before the form is shown. It opens on the first employee, which
        // is why the timed loop starts at index 1: every display is a real move to another
        // employee.
        host.properties(QStringLiteral("frmEmployeeFile")).set(QStringLiteral("ViewMode"), QStringLiteral("0"));
        host.properties(QStringLiteral("frmEmployeeFile")).set(QStringLiteral("ModeKey"), numbers.text(0, 0));
        auto *editor = qobject_cast<frmEmployeeFile *>(host.show(QStringLiteral("frmEmployeeFile")));
        QList<double> displays;
        // At most 40 displays, spread over the list: 10,000 employees give a step of 250 and the
        // indexes 1, 251 and so on to 9751. With 79 the step is 1, and the second condition of the
        // loop ends it at 40.
        const int step = std::max(1, static_cast<int>(numbers.size()) / 40);
        for (int i = 1; i < numbers.size() && displays.size() < 40; i += step) {
            QElapsedTimer timer;
            timer.start();
            editor->DisplayProfile(numbers.text(i, 0));
            QCoreApplication::processEvents();
            // The time includes the painting, since the events are processed before it is read.
            displays << timer.nsecsElapsed() / 1e6;
        }
        line(QStringLiteral("%1: employee file editor, next employee displayed: median %2 ms, slowest %3 ms")
                 .arg(QLatin1StringView(backend))
                 .arg(median(displays), 0, 'f', 1)
                 .arg(*std::max_element(displays.cbegin(), displays.cend()), 0, 'f', 1));
        // The forms are unloaded while the host, the area and the look-up object still exist;
        // gPayrollBuild is dropped only after this block.
        host.unloadAll();
    }
    gPayrollBuild.reset();

    double slowest = 0;
    // Prefixes of one to five letters, one of them with a letter outside ASCII. Only the slowest
    // search is kept, as that is the wait a clerk would notice; what the search finds is not used.
    for (const QString &prefix : {QStringLiteral("A"), QStringLiteral("PEÑ"), QStringLiteral("SANT"), QStringLiteral("VILLA"),
                                  QStringLiteral("Z"), QStringLiteral("XYZZY")}) {
        QElapsedTimer timer;
        timer.start();
        model.findLastName(prefix);
        slowest = std::max(slowest, timer.nsecsElapsed() / 1e6);
    }
    line(QStringLiteral("%1: search keystroke: slowest %2 ms").arg(QLatin1StringView(backend)).arg(slowest, 0, 'f', 2));
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is constructed, which reads it then. Unlike a default, it replaces
    // whatever the caller had set, so this benchmark never opens windows on a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    database::registerAll();
    bench::Arguments args(QStringLiteral("Times the employee file on a demo hospital: one employee's whole file read, "
                                         "the move to the next one, the selection list loaded and a search keystroke "
                                         "in it; on SQLite, and on PostgreSQL when PAYROLL_TEST_PG names a server."),
                          {bench::numberOption(QStringLiteral("EMPLOYEES"), QString(),
                                               QStringLiteral("employees of the demo hospital (10,000 unless given)"))});
    // Comes before both runs, so that --help or a wrong argument ends the program before any
    // hospital is made.
    if (const auto exit = args.parse(app.arguments()))
        return *exit;
    const int employees = args.number(QStringLiteral("EMPLOYEES"), 10000);
    runOn("sqlite", employees);
    runOn("pg", employees);
    return 0;
}
