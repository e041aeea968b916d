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
#include "platform/ui/icons.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <limits>
#include <termios.h>
#include <unistd.h>

namespace {

struct Options {
    db::ConnectionSettings settings;
    bool demo = false;
    int demoEmployees = 300;
};

bool hasArgument(int argc, char *argv[], const char *name)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], name) == 0)
            return true;
    }
    return false;
}

Options readOptions()
{
    const QStringList arguments = QCoreApplication::arguments();
    QString error;
    const auto settings = db::ConnectionSettings::fromArguments(arguments, db::ConnectionSettings::load(), &error);
    if (!settings)
        throw db::DbError(error.toStdString());
    Options o;
    o.settings = *settings;
    o.demo = arguments.contains(QStringLiteral("--demo"));
    const int sizeAt = static_cast<int>(arguments.indexOf(QStringLiteral("--demo-employees")));
    if (sizeAt >= 0) {
        const auto size = core::readInteger(arguments.value(sizeAt + 1));
        if (!size || *size < 0 || *size > std::numeric_limits<int>::max())
            throw db::DbError("--demo-employees needs a number.");
        o.demoEmployees = static_cast<int>(*size);
    }
    return o;
}

// Creates or upgrades the databases; a database nobody has worked in yet (no employees, no users)
// gets the demo hospital when it was asked for (`demoSkipped` tells when it was asked for but the
// database is in use).
std::function<void(db::Db &)> preparer(const Options &o, QStringList *applied, bool *demoSkipped)
{
    return [o, applied, demoSkipped](db::Db &d) {
        const db::MigrationReport report = database::prepareDatabases(d);
        if (applied)
            *applied += report.applied;
        // Old passwords kept scrambled are recognised (once, then hashed) at the login itself.
        installLegacyScrambler(d);
        if (!o.demo)
            return;
        if (!database::isUnusedDatabase(d)) {
            if (demoSkipped)
                *demoSkipped = true;
            return;
        }
        const database::DemoReport demo = database::createDemoHospital(d, o.demoEmployees);
        if (applied)
            *applied << QStringLiteral("demo hospital with %1 employees").arg(demo.employees);
    };
}

// The PostgreSQL password typed at the terminal, without echo (--init-only).
QString promptOnTerminal(const db::ConnectionSettings &settings)
{
    std::fprintf(stderr, "Password for %s: ", qPrintable(settings.describe()));
    std::fflush(stderr);
    termios old {};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios silent = old;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    std::string line;
    std::getline(std::cin, line);
    if (tty)
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
    std::fprintf(stderr, "\n");
    return QString::fromStdString(line);
}

int initOnly(Options o)
{
    std::unique_ptr<db::Db> database;
    try {
        database = std::make_unique<db::Db>(o.settings);
    } catch (const db::DbError &e) {
        const bool wantsPassword = QString::fromStdString(e.what()).contains(QStringLiteral("password"), Qt::CaseInsensitive);
        if (o.settings.backend != db::Backend::PostgreSQL || !o.settings.password.isEmpty() || !wantsPassword)
            throw;
        o.settings.password = promptOnTerminal(o.settings);
        database = std::make_unique<db::Db>(o.settings);
    }
    QStringList applied;
    bool demoSkipped = false;
    preparer(o, &applied, &demoSkipped)(*database);
    QTextStream out(stdout);
    out << "Databases: " << o.settings.describe() << "\n";
    for (const QString &line : applied)
        out << "applied " << line << "\n";
    if (applied.isEmpty())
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
    startup.prepareDatabases = preparer(o, nullptr, nullptr);
    startup.firstAdministratorCreated = database::grantAllRights;
    auto window = Main(startup);
    if (!window)
        return 0;
    QObject::connect(window.get(), &frmMainMDIPersonnel::unloaded, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    const bool initOnlyRun = hasArgument(argc, argv, "--init-only");
    std::unique_ptr<QCoreApplication> app;
    if (initOnlyRun)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_TEXT));

    try {
        database::registerAll();
        const Options options = readOptions();
        return initOnlyRun ? initOnly(options) : runProgram(options);
    } catch (const std::exception &e) {
        const QString message = QString::fromStdString(e.what());
        if (initOnlyRun)
            std::fprintf(stderr, "quorvel: %s\n", qPrintable(message));
        else
            QMessageBox::critical(nullptr, QStringLiteral("Quorvel"), message);
        return 1;
    }
}
