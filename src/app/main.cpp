/*
 * Starts the payroll program and chooses between two ways of running it. The command line is
 * turned into Options first, and a refused or purely informative one ends the program there.
 * Otherwise main() builds the application object and goes either to initOnly(), which prepares the
 * databases and reports on the terminal, or to runProgram(), which opens the main window. Both use
 * the work built by preparer(): the first calls it at once, the second hands it to Main() inside
 * StartupOptions. Exceptions from either way end up in main(), which shows them and exits with 1.
 */
#include "core/numbers.h"
#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "database/schema/firststart.h"
#include "database/schema/migrationlist.h"
#include "main_window/frmmainmdipersonnel.h"
#include "main_window/monencryption.h"
#include "main_window/startup.h"
#include "platform/db/connectionsettings.h"
#include "platform/db/db.h"
#include "platform/db/migrations.h"
#include "platform/ui/application.h"
#include "platform/ui/icons.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <limits>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace {

struct Options {
    db::ConnectionSettings settings;
    bool demo = false;
    // Used when --demo comes without a count; kHelp quotes the same number in its text.
    int demoEmployees = 300;
};

// Ends with a line break because the refusal message prints its "Try ..." sentence directly after
// it.
const char kUsage[] = "Usage: quorvel [options]\n";

const char kHelp[] =
    "Usage: quorvel [options]\n"
    "The payroll program of the hospital: employees, time-keeping, the payroll run, reports and the\n"
    "remittance files.\n"
    "\n"
    "Options:\n"
    "  -h, --help                Shows this help and exits.\n"
    "  -v, --version             Shows the version and exits.\n"
    "  --data-dir <folder>       Keeps the data in SQLite files in this folder.\n"
    "  --server <address>        Keeps the data on a PostgreSQL server:\n"
    "                            postgresql://user@host:port/database (the password comes from\n"
    "                            PGPASSWORD, ~/.pgpass or a prompt).\n"
    "  --init-only               Creates or upgrades the databases, prints what was applied and exits.\n"
    "  --demo                    A database nobody has worked in yet gets the demo hospital.\n"
    "  --demo-employees <count>  With --demo: how many employees the demo hospital has (300).\n";

// Complete only when readCommandLine() returns no exit code; a refusal can leave it half filled.
struct CommandLine {
    Options options;
    bool initOnly = false;
};

// Reads the command line before anything else happens: --help and --version print and end the
// program (exit code 0), anything that is not understood is refused with the usage line (exit code
// 2). Every value is checked here, before a window opens or a database is touched. Returns the exit
// code of a program that ends here, or nothing to go on.
std::optional<int> readCommandLine(const QStringList &arguments, CommandLine *line)
{
    QCommandLineParser parser;
    // The options carry no descriptions because the help is the handwritten kHelp. A new option
    // has to be added to addOptions() below and to that text.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QString(), QStringLiteral("folder"));
    const QCommandLineOption server(QStringLiteral("server"), QString(), QStringLiteral("address"));
    const QCommandLineOption initOnly(QStringLiteral("init-only"), QString());
    const QCommandLineOption demo(QStringLiteral("demo"), QString());
    const QCommandLineOption demoEmployees(QStringLiteral("demo-employees"), QString(), QStringLiteral("count"));
    parser.addOptions({help, version, dataDir, server, initOnly, demo, demoEmployees});
    const auto refuse = [](const QString &why) {
        std::fprintf(stderr, "quorvel: %s\n%sTry 'quorvel --help' for more.\n", qPrintable(why), kUsage);
        return 2;
    };
    // parse() only reports an error, where process() would end the program by itself with its own
    // message and exit code.
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
    // Help wins over version, and both win over the value checks below: "--help --demo-employees
    // x" still prints the help and exits with 0. An unknown option or a stray argument has been
    // refused before this point.
    if (parser.isSet(help)) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("Quorvel %s\n", PROJECT_VERSION_TEXT);
        return 0;
    }
    Options &o = line->options;
    o.demo = parser.isSet(demo);
    if (parser.isSet(demoEmployees)) {
        if (!o.demo)
            return refuse(QStringLiteral("--demo-employees goes with --demo."));
        const auto size = core::readInteger(parser.value(demoEmployees));
        // The range is tested on the value as read, before it is narrowed to int. An unreadable
        // number and one out of range get the same refusal, which quotes the text as typed.
        if (!size || *size < database::DemoMinimumEmployees || *size > database::DemoMaximumEmployees)
            return refuse(QStringLiteral("--demo-employees takes a whole number from %1 to %2, not '%3'.")
                              .arg(database::DemoMinimumEmployees)
                              .arg(database::DemoMaximumEmployees)
                              .arg(parser.value(demoEmployees)));
        o.demoEmployees = static_cast<int>(*size);
    }
    if (parser.isSet(dataDir) && parser.isSet(server))
        return refuse(QStringLiteral("--data-dir and --server name two places for the data; give one."));
    // Rebuilds a short argument list holding only the program name and the place of the data, so
    // fromArguments() never meets the other options. From "quorvel --demo --data-dir /x" it gets
    // "quorvel --data-dir /x".
    QStringList connection{arguments.value(0)};
    if (parser.isSet(dataDir))
        connection << QStringLiteral("--data-dir") << parser.value(dataDir);
    if (parser.isSet(server))
        connection << QStringLiteral("--server") << parser.value(server);
    QString error;
    const auto settings = db::ConnectionSettings::fromArguments(connection, db::ConnectionSettings::load(), &error);
    if (!settings)
        return refuse(error);
    o.settings = *settings;
    line->initOnly = parser.isSet(initOnly);
    return std::nullopt;
}

// Creates or upgrades the databases; a database nobody has worked in yet (no employees, no users)
// gets the demo hospital when it was asked for (`demoSkipped` tells when it was asked for but the
// database is in use). Returns what the start did, the demo with it.
std::function<db::MigrationReport(db::Db &)> preparer(const Options &o, bool *demoSkipped)
{
    // The options are copied into the callable, so it may run after the caller's Options are gone.
    // demoSkipped is a bare pointer: it must be null or still point to a living bool when the
    // callable runs.
    return [o, demoSkipped](db::Db &d) {
        db::MigrationReport report = database::prepareDatabases(d);
        // Old passwords kept scrambled are recognised (once, then hashed) at the login itself.
        installLegacyScrambler(d);
        // Tested after the databases are prepared, so the question whether they are unused is put
        // to an up-to-date schema. A read-only database returns here without setting demoSkipped.
        if (!o.demo || d.readOnly())
            return report;
        if (!database::isUnusedDatabase(d)) {
            if (demoSkipped)
                *demoSkipped = true;
            return report;
        }
        const database::DemoReport demo = database::createDemoHospital(d, o.demoEmployees);
        report.made << QStringLiteral("made the demo hospital with %1 employees").arg(demo.employees);
        return report;
    };
}

// The PostgreSQL password typed at the terminal, without echo (--init-only).
QString promptOnTerminal(const db::ConnectionSettings &settings)
{
    // The prompt goes to stderr, which keeps stdout for the report alone.
    std::fprintf(stderr, "Password for %s: ", qPrintable(settings.describe()));
    std::fflush(stderr);
    termios old {};
    // Piped input is no terminal: the echo is then left alone and the password is read as a plain
    // line. `old` holds usable settings only when this is true.
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios silent = old;
        // Only the echo is cleared, so the terminal still delivers whole lines and Backspace works
        // while typing.
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    std::string line;
    std::getline(std::cin, line);
    if (tty)
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
    // The Enter key was not echoed either, so the cursor is moved to a new line here.
    std::fprintf(stderr, "\n");
    return QString::fromStdString(line);
}

// Takes its own copy of the options because a typed password is written into it. The first
// connection is tried as configured; the terminal is asked at most once, and a second failure goes
// on to main().
int initOnly(Options o)
{
    std::unique_ptr<db::Db> database;
    try {
        database = std::make_unique<db::Db>(o.settings);
    } catch (const db::DbError &e) {
        const bool wantsPassword = QString::fromStdString(e.what()).contains(QStringLiteral("password"), Qt::CaseInsensitive);
        // Asking helps only when a PostgreSQL server missed a password that was not given.
        // Everything else is rethrown unchanged, including the rejection of a password that was
        // supplied.
        if (o.settings.backend != db::Backend::PostgreSQL || !o.settings.password.isEmpty() || !wantsPassword)
            throw;
        o.settings.password = promptOnTerminal(o.settings);
        database = std::make_unique<db::Db>(o.settings);
    }
    bool demoSkipped = false;
    const db::MigrationReport report = preparer(o, &demoSkipped)(*database);
    QTextStream out(stdout);
    out << "Databases: " << o.settings.describe() << "\n";
    for (const QString &line : report.applied)
        out << "applied " << line << "\n";
    // What else the start made or moved, as it says it.
    for (const QString &line : report.made)
        out << line << "\n";
    if (report.isEmpty())
        out << "The databases are up to date.\n";
    if (demoSkipped)
        out << "The demo hospital was not made: the databases have employees or users already.\n";
    return 0;
}

int runProgram(const Options &o)
{
    ui::initResources();
    StartupOptions startup;
    startup.settings = o.settings;
    startup.prepareDatabases = preparer(o, nullptr);
    startup.firstAdministratorCreated = database::grantAllRights;
    auto window = Main(startup);
    if (!window)
        return 0;
    // Queued, so quit() runs from the event loop after the window's own handler has returned. A
    // signal sent before exec() starts is also kept until the loop runs, where a direct quit()
    // would have no effect.
    QObject::connect(window.get(), &frmMainMDIPersonnel::unloaded, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // Read before any application object exists: --help and --version need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Qt builds its default settings and data locations from these names, so they are set before
    // readCommandLine() loads the stored connection settings.
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_TEXT));
    CommandLine line;
    if (const auto exitCode = readCommandLine(arguments, &line))
        return *exitCode;

    // Declared outside the try block so that it still exists when the catch block opens a message
    // box. A plain QCoreApplication lets --init-only run without a display.
    std::unique_ptr<QCoreApplication> app;
    if (line.initOnly)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<ui::Application>(argc, argv);

    try {
        database::registerAll();
        return line.initOnly ? initOnly(line.options) : runProgram(line.options);
    } catch (const std::exception &e) {
        const QString message = QString::fromStdString(e.what());
        // Widgets need a GUI application object, which --init-only does not create, so its errors
        // go to stderr.
        if (line.initOnly)
            std::fprintf(stderr, "quorvel: %s\n", qPrintable(message));
        else
            QMessageBox::critical(nullptr, QStringLiteral("Quorvel"), message);
        return 1;
    }
}
