#include "database/procedures/registerall.h"
#include "database/schema/migrationlist.h"
#include "platform/db/connectionsettings.h"
#include "platform/db/db.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace {

bool hasArgument(int argc, char *argv[], const char *name)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], name) == 0)
            return true;
    }
    return false;
}

// The PostgreSQL password typed at the terminal, without echo.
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

// Opens the databases; asks for the server password once when the server wants one and neither
// PGPASSWORD nor ~/.pgpass gave it.
std::unique_ptr<db::Db> openDatabases(db::ConnectionSettings settings, bool gui)
{
    try {
        return db::openForThisThread(settings);
    } catch (const db::DbError &e) {
        const QString reason = QString::fromStdString(e.what());
        const bool wantsPassword = reason.contains(QStringLiteral("password"), Qt::CaseInsensitive);
        if (settings.backend != db::Backend::PostgreSQL || !settings.password.isEmpty() || !wantsPassword)
            throw;
    }
    if (gui) {
        bool ok = false;
        settings.password = QInputDialog::getText(nullptr, QStringLiteral("Quorvel"),
                                                  QStringLiteral("Password for %1:").arg(settings.describe()),
                                                  QLineEdit::Password, QString(), &ok);
        if (!ok)
            throw db::DbError("No password was given for the database server.");
    } else {
        settings.password = promptOnTerminal(settings);
    }
    return db::openForThisThread(settings);
}

int run(int argc, char *argv[], bool initOnly)
{
    const QStringList arguments = QCoreApplication::arguments();
    QString error;
    const auto settings = db::ConnectionSettings::fromArguments(arguments, db::ConnectionSettings::load(), &error);
    if (!settings)
        throw db::DbError(error.toStdString());

    database::registerAll();
    auto database = openDatabases(*settings, !initOnly);
    const db::MigrationReport report = database::prepareDatabases(*database);

    if (initOnly) {
        QTextStream out(stdout);
        out << "Databases: " << settings->describe() << "\n";
        for (const QString &line : report.applied)
            out << "applied " << line << "\n";
        if (report.applied.isEmpty())
            out << "The databases are up to date.\n";
        return 0;
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvel"));
    window.resize(1024, 700);
    window.show();
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    const bool initOnly = hasArgument(argc, argv, "--init-only");
    std::unique_ptr<QCoreApplication> app;
    if (initOnly)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_TEXT));

    try {
        return run(argc, argv, initOnly);
    } catch (const std::exception &e) {
        const QString message = QString::fromStdString(e.what());
        if (initOnly) {
            std::fprintf(stderr, "quorvel: %s\n", qPrintable(message));
        } else {
            QMessageBox::critical(nullptr, QStringLiteral("Quorvel"), message);
        }
        return 1;
    }
}
