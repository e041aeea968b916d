#pragma once

// What the benchmarks share of their command line, their database and their figures.

#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "database/schema/migrationlist.h"
#include "platform/db/connectionsettings.h"
#include "platform/db/db.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

namespace bench {

// Says why the benchmark stops; its exit code.
inline int fail(const QString &text)
{
    std::cerr << text.toStdString() << std::endl;
    return 1;
}

// One option of a benchmark's command line: its name ("--employees"; a name without dashes is taken
// by position, "EMPLOYEES"), what it takes (a whole number of at least 1, a text, or nothing: a
// switch), the name of its value in the usage ("N") and what it does.
struct Option {
    enum class Kind { Number, Text, Switch };
    QString name;
    Kind kind = Kind::Text;
    QString value;
    QString help;

    bool positional() const { return !name.startsWith(u'-'); }
};

inline Option numberOption(const QString &name, const QString &value, const QString &help)
{
    return {name, Option::Kind::Number, value, help};
}
inline Option textOption(const QString &name, const QString &value, const QString &help)
{
    return {name, Option::Kind::Text, value, help};
}

// The options most benchmarks take.
inline Option employeesOption(int fallback)
{
    return numberOption(QStringLiteral("--employees"), QStringLiteral("N"),
                        QStringLiteral("employees of the demo hospital (%1 unless given)").arg(QLocale(QLocale::English).toString(fallback)));
}
inline Option roundsOption(int fallback)
{
    return numberOption(QStringLiteral("--rounds"), QStringLiteral("R"),
                        QStringLiteral("rounds timed, the median told (%1 unless given)").arg(fallback));
}
inline Option serverOption(const QString &help = QStringLiteral("an unused PostgreSQL database to fill, in place of a "
                                                                 "temporary SQLite folder"))
{
    return textOption(QStringLiteral("--server"), QStringLiteral("postgresql://user@host:port/db"), help);
}
inline Option dataDirOption(const QString &help = QStringLiteral("an existing SQLite data folder, taken as it stands "
                                                                  "(what the benchmark does to it stays)"))
{
    return textOption(QStringLiteral("--data-dir"), QStringLiteral("DIR"), help);
}

// A benchmark's command line, read against the options it declares: --help prints its usage and
// options; an option it does not declare, a value missing or not a whole number of at least 1 where
// one is asked for, or an argument too many is refused, naming it. Nothing is run then.
class Arguments {
public:
    Arguments(QString about, QList<Option> options) : m_about(std::move(about)), m_options(std::move(options))
    {
        m_options.append({QStringLiteral("--help"), Option::Kind::Switch, QString(), QStringLiteral("this text")});
    }

    // Reads `arguments` (the program first). An exit code when the program is to end at once: 0 after
    // --help (the text on the standard output), 2 after a refusal (on the error output); none to go on.
    std::optional<int> parse(const QStringList &arguments)
    {
        m_program = arguments.isEmpty() ? QStringLiteral("benchmark") : QFileInfo(arguments.first()).fileName();
        QList<const Option *> positions;
        for (const Option &o : std::as_const(m_options))
            if (o.positional())
                positions << &o;
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            const QString &a = arguments.at(i);
            if (a == u"--help" || a == u"-h") {
                std::cout << help().toStdString();
                return 0;
            }
            const Option *option = nullptr;
            QString value;
            if (a.startsWith(u'-')) {
                option = find(a);
                if (!option || option->positional())
                    return refuse(QStringLiteral("%1: unknown option %2 (--help lists the options)").arg(m_program, a));
                if (option->kind != Option::Kind::Switch) {
                    if (i + 1 >= arguments.size())
                        return refuse(QStringLiteral("%1: %2 needs a value: %3").arg(m_program, a, option->value));
                    value = arguments.at(++i);
                }
            } else {
                if (positions.isEmpty())
                    return refuse(QStringLiteral("%1: unexpected argument %2 (--help lists the options)").arg(m_program, a));
                option = positions.takeFirst();
                value = a;
            }
            if (option->kind == Option::Kind::Number) {
                bool ok = false;
                const int n = value.toInt(&ok);
                if (!ok || n < 1)
                    return refuse(QStringLiteral("%1: %2 needs a whole number of at least 1: %3")
                                      .arg(m_program, option->positional() ? option->name : a, value));
            }
            m_given.insert(option->name, value);
        }
        return std::nullopt;
    }

    bool has(const QString &name) const { return m_given.contains(name); }
    QString text(const QString &name, const QString &fallback = QString()) const { return m_given.value(name, fallback); }
    int number(const QString &name, int fallback) const { return has(name) ? m_given.value(name).toInt() : fallback; }

    // The connection the options name (--server, --data-dir), or SQLite in `folder`.
    db::ConnectionSettings connection(const QString &folder) const
    {
        db::ConnectionSettings base;
        base.backend = db::Backend::SQLite;
        base.dataDir = folder;
        QStringList given{m_program};
        for (const QString &name : {QStringLiteral("--data-dir"), QStringLiteral("--server")})
            if (has(name))
                given << name << text(name);
        QString error;
        const auto settings = db::ConnectionSettings::fromArguments(given, base, &error);
        if (!settings)
            throw std::runtime_error(error.toStdString());
        return *settings;
    }

    QString help() const
    {
        QStringList usage{QStringLiteral("usage: ") + m_program};
        QStringList lines;
        qsizetype width = 0;
        const auto shown = [](const Option &o) { return o.value.isEmpty() ? o.name : o.name + u' ' + o.value; };
        for (const Option &o : m_options)
            width = std::max(width, shown(o).size());
        for (const Option &o : m_options) {
            usage << (o.positional() ? QStringLiteral("[%1]").arg(o.name) : QStringLiteral("[%1]").arg(shown(o)));
            lines << QStringLiteral("  %1  %2").arg(shown(o).leftJustified(width), o.help);
        }
        return usage.join(u' ') + QStringLiteral("\n\n") + m_about + QStringLiteral("\n\noptions:\n") + lines.join(u'\n')
               + u'\n';
    }

private:
    const Option *find(const QString &name) const
    {
        for (const Option &o : m_options)
            if (o.name == name)
                return &o;
        return nullptr;
    }
    static int refuse(const QString &text)
    {
        std::cerr << text.toStdString() << std::endl;
        return 2;
    }

    QString m_about;
    QList<Option> m_options;
    QString m_program;
    QHash<QString, QString> m_given;
};

// The middle one of the times (the upper middle of an even number).
inline qint64 median(QList<qint64> times)
{
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// The database of a benchmark, its procedures registered and its migrations applied (told on the
// standard output where they bring named data up to date): with --data-dir where `existingAllowed`,
// that SQLite data folder as it stands; else an unused database (a SQLite one in `folder`, or the one
// --server names) filled with a demo hospital of `employees`, told on the standard output. Throws
// std::runtime_error saying what stops it.
inline std::unique_ptr<db::Db> openBenchDatabase(const Arguments &args, int employees, const QString &folder,
                                                 bool existingAllowed)
{
    const bool existing = args.has(QStringLiteral("--data-dir"));
    if (existing && !existingAllowed)
        throw std::runtime_error("this benchmark fills an unused database: --data-dir is not taken");
    std::unique_ptr<db::Db> d = db::openForThisThread(args.connection(folder));
    database::registerAll();
    const db::MigrationReport prepared = database::prepareDatabases(*d);
    if (existing) {
        for (const QString &step : prepared.applied)
            std::cout << "brought up to date: " << step.toStdString() << std::endl;
        return d;
    }
    if (!database::isUnusedDatabase(*d))
        throw std::runtime_error("The database is in use: the benchmark only fills an unused one.");
    QElapsedTimer made;
    made.start();
    const database::DemoReport report = database::createDemoHospital(*d, employees);
    std::cout << "demo hospital: " << report.employees << " employees in " << made.elapsed() << " ms"
              << (d->isPostgres() ? " (PostgreSQL)" : " (SQLite)") << std::endl;
    return d;
}

// The session a benchmark works in: the user BENCH on `company` ('' on a site of one company), the
// site options and the company profile loaded, as the program's start loads them.
inline void startSession(db::Db &d, const QString &company = QString())
{
    gUserCode = QStringLiteral("BENCH");
    gCompanyCode = company;
    d.setContext({gUserCode, gCompanyCode});
    gPayrollSetup->PayrollSetup();
    gCompanySetup->RefreshCompany();
}

} // namespace bench
