// Every table a window edits is held to what the window read: its rows carry a version (the
// versioned tables), or its window claims the set of rows it showed (the edited sets), or it is
// written only under another such claim, or each write is decided against what is stored then, or
// its rows are one workstation's own work rows. The tables are found from the sources: the names
// each window and class of the program sends to save, change or remove something, the statements
// and procedures the database layer registers under those names (their text and the functions of
// their file they reach), and the tables their SQL updates, deletes or writes over; and the code
// tables the look-up lists maintain. A period action (the run, the accumulation, a new payroll date,
// each refused beside another), which decides from the state stored under the company's lock, edits
// nothing a window showed.

#include "database/procedures/registerall.h"
#include "database/schema/editedsets.h"
#include "database/schema/rowwriters.h"
#include "platform/db/worktables.h"
#include "platform/lookup/memberdefinition.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <map>
#include <set>

namespace {

QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The names a client source sends: a procedure's own name anywhere, or the first argument of a call.
QStringList sentNames(const QString &text)
{
    static const QRegularExpression procedure(QStringLiteral("\"((?:sp|proc|usp|PAYROLL|SHAREDSP)_[A-Za-z0-9_]+)\""));
    static const QRegularExpression firstArgument(
        QStringLiteral("\\b(?:call|exec)\\(\\s*(?:QStringLiteral\\(|QString\\(|u)?\"([A-Za-z_][A-Za-z0-9_.]*)\""));
    QStringList out;
    for (const QRegularExpression *re : {&procedure, &firstArgument}) {
        auto it = re->globalMatch(text);
        while (it.hasNext())
            out << it.next().captured(1);
    }
    out.removeDuplicates();
    return out;
}

// A name that saves, changes or removes something (a read, a report or a computation does not).
bool editsSomething(const QString &name)
{
    static const QRegularExpression edit(
        QStringLiteral("save|delete|update|insert|clear|remove|^sp_set|\\.set|claim|confirm|rehash"),
        QRegularExpression::CaseInsensitiveOption);
    return edit.match(name).hasMatch();
}

// The tables an SQL text updates, deletes from, or writes over (an insert that updates on conflict).
std::set<QString> tablesWritten(const QString &text)
{
    static const QRegularExpression write(
        QStringLiteral("(?:UPDATE|DELETE FROM)\\s+([A-Za-z_][A-Za-z0-9_.]*)|INSERT INTO\\s+([A-Za-z_][A-Za-z0-9_.]*)"
                       "[^;]*?ON CONFLICT[^;]*?DO UPDATE"));
    std::set<QString> out;
    auto it = write.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString table = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        if (table.startsWith(QLatin1String("payroll.")))
            table = table.mid(8);
        if (table != u"SET")
            out.insert(table);
    }
    return out;
}

// One source file of the database layer: its functions' bodies by name, and its registrations' text
// by the name they register.
struct ProcedureFile {
    std::map<QString, QStringList> functions;
    std::map<QString, QString> registrations;

    explicit ProcedureFile(const QString &text)
    {
        static const QRegularExpression function(
            QStringLiteral("^[A-Za-z][\\w:<>, *&]*?\\b(\\w+)\\(([^;{]*?)\\)\\s*(?:const\\s*)?\\n\\{\\n(.*?)\\n\\}\\n"),
            QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);
        auto fn = function.globalMatch(text);
        while (fn.hasNext()) {
            const QRegularExpressionMatch m = fn.next();
            functions[m.captured(1)] << m.captured(3);
        }
        static const QRegularExpression registration(
            QStringLiteral("add(?:Procedure|Statement|DayPricedWriter)\\(\\s*(?:registry,\\s*)?\\{\\s*QStringLiteral\\(\"([^\"]+)\"\\)"));
        auto reg = registration.globalMatch(text);
        while (reg.hasNext()) {
            const QRegularExpressionMatch m = reg.next();
            // The registration's call, to its closing parenthesis.
            const qsizetype open = text.indexOf(QLatin1Char('('), m.capturedStart());
            int depth = 0;
            qsizetype at = open;
            for (; at < text.size(); ++at) {
                if (text.at(at) == u'(')
                    ++depth;
                else if (text.at(at) == u')' && --depth == 0)
                    break;
            }
            registrations[m.captured(1)] = text.mid(open, at - open + 1);
        }
    }

    // `text` and the bodies of the functions of this file it names, and theirs, once each.
    QString reach(const QString &text) const
    {
        QString out = text;
        QStringList queue{text};
        std::set<QString> seen;
        static const QRegularExpression word(QStringLiteral("\\b([A-Za-z_]\\w*)\\b"));
        while (!queue.isEmpty()) {
            auto it = word.globalMatch(queue.takeFirst());
            while (it.hasNext()) {
                const QString name = it.next().captured(1);
                const auto found = functions.find(name);
                if (found == functions.end() || !seen.insert(name).second)
                    continue;
                for (const QString &body : found->second) {
                    out += u'\n' + body;
                    queue << body;
                }
            }
        }
        return out;
    }
};

} // namespace

class EditedTablesTest : public QObject {
    Q_OBJECT

private slots:
    void everyTableAWindowEditsIsHeldToWhatItRead()
    {
        const QDir root(QStringLiteral(PAYROLL_SOURCE_DIR));
        // What each registered name writes, when it is no period action.
        std::map<QString, std::set<QString>> writes;
        QDirIterator procedures(root.filePath(QStringLiteral("src/database/procedures")), {QStringLiteral("*.cpp")},
                                QDir::Files);
        while (procedures.hasNext()) {
            const ProcedureFile file(readAll(procedures.next()));
            for (const auto &[name, registration] : file.registrations) {
                const QString reached = file.reach(registration);
                if (reached.contains(QLatin1String("refuseIfLocked(")))
                    continue;
                writes[name] = tablesWritten(reached);
            }
        }
        QVERIFY2(writes.count(QStringLiteral("sp_SaveBuildPayroll")) == 1, "the registrations were not found or not read");

        // The tables the windows edit, each with where from.
        std::map<QString, QStringList> edited;
        QDirIterator sources(root.filePath(QStringLiteral("src")), {QStringLiteral("*.cpp")}, QDir::Files,
                             QDirIterator::Subdirectories);
        while (sources.hasNext()) {
            const QString path = sources.next();
            const QString shown = root.relativeFilePath(path);
            if (shown.startsWith(QLatin1String("src/database/")) || shown.startsWith(QLatin1String("src/platform/db/")))
                continue;
            const QString text = readAll(path);
            for (const QString &name : sentNames(text)) {
                if (!editsSomething(name))
                    continue;
                const auto found = writes.find(name);
                if (found == writes.end())
                    continue;
                for (const QString &table : found->second)
                    edited[table] << QStringLiteral("%1 (%2)").arg(name, shown);
            }
            // What a window writes with SQL of its own.
            for (const QString &table : tablesWritten(text))
                edited[table] << shown;
        }
        for (const lookup::MemberDefinition &d : lookup::memberDefinitions())
            if (d.maintainable())
                edited[d.table] << QStringLiteral("the look-up list %1").arg(d.name);
        QVERIFY2(edited.count(QStringLiteral("tbpBuildPayroll")) == 1 && edited.count(QStringLiteral("tbcDepartment")) == 1,
                 "the windows' sources were not found or not read");

        // How each is held to what its window read.
        std::set<QString> versioned;
        for (const database::VersionedTable &t : database::versionedTables())
            versioned.insert(QString::fromLatin1(t.table));
        std::set<QString> sets;
        for (const database::EditedSet &s : database::editedSets())
            sets.insert(QString::fromLatin1(s.table));
        std::set<QString> guarded;
        for (const database::GuardedTable &g : database::guardedTables())
            guarded.insert(QString::fromLatin1(g.table));
        std::map<QString, QString> held;
        for (const database::HeldTable &h : database::heldTables())
            held[QString::fromLatin1(h.table)] = QString::fromLatin1(h.heldBy);
        std::set<QString> work;
        for (const QString &t : db::workTables())
            work.insert(t);
        const auto holds = [&](const QString &table) { return versioned.count(table) || sets.count(table); };

        QStringList loose;
        for (const auto &[table, from] : edited) {
            const auto holder = held.find(table);
            const bool ok = holds(table) || guarded.count(table) || work.count(table)
                            || (holder != held.end() && holds(holder->second));
            if (!ok)
                loose << QStringLiteral("%1 (written by %2)").arg(table, from.join(QStringLiteral(", ")));
        }
        QVERIFY2(loose.isEmpty(), qPrintable(QStringLiteral("Edited by a window and held to nothing it read: ")
                                             + loose.join(QStringLiteral("; "))));
        // A table the lists hold is one a window edits, or the lists keep a table nobody edits.
        for (const database::EditedSet &s : database::editedSets())
            QVERIFY2(edited.count(QString::fromLatin1(s.table)), s.table);
        for (const database::HeldTable &h : database::heldTables())
            QVERIFY2(edited.count(QString::fromLatin1(h.table)) && holds(QString::fromLatin1(h.heldBy)), h.table);
    }
};

QTEST_MAIN(EditedTablesTest)
#include "editedtables_test.moc"
