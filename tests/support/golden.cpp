/*
 * Splits both texts at line feeds and compares them by index; with the update variable set, to
 * whatever value, it writes the file and compares nothing.
 */
#include "support/golden.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

void compareGolden(const QString &actual, const QString &expectedPath)
{
    if (qEnvironmentVariableIsSet("PAYROLL_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(expectedPath).path());
        QFile f(expectedPath);
        QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(expectedPath));
        f.write(actual.toUtf8());
        return;
    }
    QFile f(expectedPath);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(expectedPath));
    const QStringList e = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    const QStringList a = actual.split(QLatin1Char('\n'));
    for (int i = 0; i < std::max(a.size(), e.size()); ++i)
        if (a.value(i) != e.value(i))
            QFAIL(qPrintable(QStringLiteral("%1 line %2: got \"%3\", expected \"%4\"")
                                 .arg(QFileInfo(expectedPath).dir().dirName())
                                 .arg(i + 1)
                                 .arg(a.value(i), e.value(i))));
}
