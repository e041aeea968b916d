// The folders of src/ are libraries in one order of use (CMakeLists.txt, payroll_add_library): a
// folder may use the folders it links, and what they link, never one after it. The platform in
// particular needs no control and no window of a subsystem. The rule is read from the build itself,
// and every source of every library folder is held to it by what it includes.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <map>
#include <set>

namespace {

// Library folder -> the library folders it links directly.
using FolderLinks = std::map<QString, QStringList>;

FolderLinks linksOfTheBuild(const QString &cmakeText)
{
    FolderLinks links;
    static const QRegularExpression library(QStringLiteral("payroll_add_library\\((\\w+)([^)]*)\\)"));
    auto it = library.globalMatch(cmakeText);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QStringList used;
        for (const QString &word : m.captured(2).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            if (word.startsWith(QLatin1String("payroll_")))
                used << word.mid(8);
        links[m.captured(1)] = used;
    }
    return links;
}

std::set<QString> usableFrom(const FolderLinks &links, const QString &folder)
{
    std::set<QString> usable{folder};
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const QString next = pending.takeLast();
        const auto found = links.find(next);
        if (found == links.end())
            continue;
        for (const QString &used : found->second)
            if (usable.insert(used).second)
                pending << used;
    }
    return usable;
}

// The includes of one source that reach a library folder the source's own folder may not use.
QStringList includesAgainstTheOrder(const FolderLinks &links, const QString &folder, const QString &text)
{
    const std::set<QString> usable = usableFrom(links, folder);
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([a-z_]+)/([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QStringList wrong;
    auto it = include.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString target = m.captured(1);
        if (links.count(target) && !usable.count(target))
            wrong << QStringLiteral("%1/%2").arg(target, m.captured(2));
    }
    return wrong;
}

QString layeredSourceText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

class LayeringTest : public QObject
{
    Q_OBJECT

private slots:
    // The rule on small cases, so that a reading that lets everything through fails here.
    void theOrderOfUse_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("wrong");
        QTest::newRow("platform uses a control") << "platform" << "#include \"controls/pawayusabox.h\"\n"
                                                 << QStringList{QStringLiteral("controls/pawayusabox.h")};
        QTest::newRow("platform uses core") << "platform" << "#include \"core/decimal.h\"\n" << QStringList();
        QTest::newRow("a window uses the platform through a link of a link")
            << "employees" << "#  include \"platform/ui/form.h\"\n" << QStringList();
        QTest::newRow("a control uses a window")
            << "controls" << "#include \"controls/a.h\"\n#include \"employees/frmemployeefile.h\"\n"
            << QStringList{QStringLiteral("employees/frmemployeefile.h")};
        QTest::newRow("a system header is no folder") << "core" << "#include <QString>\n#include \"moc_x.cpp\"\n"
                                                      << QStringList();
    }

    void theOrderOfUse()
    {
        QFETCH(QString, folder);
        QFETCH(QString, source);
        QFETCH(QStringList, wrong);
        const FolderLinks links = linksOfTheBuild(QStringLiteral(
            "payroll_add_library(core Qt6::Core)\n"
            "payroll_add_library(platform payroll_core Qt6::Gui payroll::sodium)\n"
            "payroll_add_library(session payroll_platform)\n"
            "payroll_add_library(controls payroll_platform)\n"
            "payroll_add_library(employees payroll_session payroll_controls)\n"));
        QCOMPARE(includesAgainstTheOrder(links, folder, source), wrong);
    }

    // Every source of every library folder, as the build declares the folders.
    void everySourceKeepsTheOrder()
    {
        const QString root = QStringLiteral(PAYROLL_SOURCE_DIR);
        const FolderLinks links = linksOfTheBuild(layeredSourceText(root + QStringLiteral("/CMakeLists.txt")));
        QVERIFY2(links.count(QStringLiteral("platform")) && links.count(QStringLiteral("controls")),
                 "the build's libraries were not read");
        QStringList failures;
        for (const auto &[folder, used] : links) {
            const QString dir = root + QStringLiteral("/src/") + folder;
            QVERIFY2(QDir(dir).exists(), qPrintable(dir));
            QDirIterator it(dir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                for (const QString &wrong : includesAgainstTheOrder(links, folder, layeredSourceText(path)))
                    failures << QStringLiteral("%1 includes %2").arg(QDir(root).relativeFilePath(path), wrong);
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(LayeringTest)
#include "layering_test.moc"
