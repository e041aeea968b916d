// Every procedure or named statement that the program's windows and classes call is one the database
// layer registers: a name the client sends and nobody answers fails only when a clerk opens that
// window ("No such procedure or statement: ..."). The names are read from the sources of the client
// subsystems and from the report templates, as the build ships them.

#include "database/procedures/registerall.h"
#include "platform/db/registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <map>

namespace {

// Name -> the first place it is sent from.
using Sent = std::map<QString, QString>;

void collectFromSource(const QString &path, const QString &shown, Sent &sent)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QString text = QString::fromUtf8(file.readAll());
    // A procedure's own name anywhere: the original's prefixes.
    static const QRegularExpression procedure(QStringLiteral("\"((?:sp|proc|usp|PAYROLL)_[A-Za-z0-9_%]+)\""));
    // Any name given as the first argument of a call (the named statements: "remarks.get").
    static const QRegularExpression firstArgument(
        QStringLiteral("\\b(?:call|exec)\\(\\s*(?:QStringLiteral\\(|QString\\(|u)?\"([A-Za-z_][A-Za-z0-9_.%]*)\""));
    for (const QRegularExpression *re : {&procedure, &firstArgument}) {
        auto it = re->globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const int line = static_cast<int>(text.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1;
            sent.emplace(m.captured(1), QStringLiteral("%1:%2").arg(shown).arg(line));
        }
    }
}

void collectFromTemplate(const QString &path, const QString &shown, Sent &sent)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QJsonObject source = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("source")).toObject();
    const QString name = source.value(QStringLiteral("procedure")).toString();
    if (!name.isEmpty())
        sent.emplace(name, shown);
}

// Whether `name` is registered; a name built with "%1" is answered when some registered name fits it.
bool registered(const QString &name, const QStringList &all)
{
    if (!name.contains(QLatin1Char('%')))
        return db::Registry::instance().find(name) != nullptr;
    QStringList pieces;
    for (const QString &piece : name.split(QRegularExpression(QStringLiteral("%\\d"))))
        pieces << QRegularExpression::escape(piece);
    const QString pattern = pieces.join(QStringLiteral("[A-Za-z0-9_]+"));
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    for (const QString &candidate : all)
        if (re.match(candidate).hasMatch())
            return true;
    return false;
}

} // namespace

class ClientCallsTest : public QObject {
    Q_OBJECT

private slots:
    void everyNameTheClientSendsIsRegistered()
    {
        database::registerAll();
        const QDir root(QStringLiteral(PAYROLL_SOURCE_DIR));
        Sent sent;
        QDirIterator sources(root.filePath(QStringLiteral("src")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                             QDir::Files, QDirIterator::Subdirectories);
        while (sources.hasNext()) {
            const QString path = sources.next();
            const QString shown = root.relativeFilePath(path);
            // The database layer registers the names; the program's main() wires things up.
            if (shown.startsWith(QLatin1String("src/database/")) || shown.startsWith(QLatin1String("src/platform/db/")))
                continue;
            collectFromSource(path, shown, sent);
        }
        QDirIterator templates(root.filePath(QStringLiteral("reports")), QDir::Files);
        while (templates.hasNext()) {
            const QString path = templates.next();
            collectFromTemplate(path, root.relativeFilePath(path), sent);
        }
        QVERIFY2(sent.count(QStringLiteral("sp_CheckComputationStatus")) == 1, "the sources were not found or not read");

        const QStringList all = db::Registry::instance().names();
        QStringList missing;
        for (const auto &[name, where] : sent) {
            if (!registered(name, all))
                missing << QStringLiteral("%1 (sent from %2)").arg(name, where);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("Not registered: ") + missing.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(ClientCallsTest)
#include "clientcalls_test.moc"
