#pragma once

// The input of a golden remittance-file case: input.txt holds "key=value" lines, then a "|"-separated
// header of column names ("name:n" a number, "name:d" a date "MM/dd/yyyy", "name:t" text; without a
// suffix the SSS names are recognised) and one line per row.

#include "core/dates.h"
#include "core/decimal.h"
#include "platform/db/rowset.h"
#include "platform/db/signature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

struct FixtureCase {
    QHash<QString, QString> params;
    db::Rowset rows;
};

inline QString remittanceFixtures()
{
    return QStringLiteral(PAYROLL_FIXTURES_DIR "/remittance_files");
}

inline QByteArray readFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing " + path.toUtf8() + ">");
}

// The golden bytes of a written file: PAYROLL_UPDATE_GOLDEN=1 writes them (and their folder) from the
// actual bytes instead of reading them.
inline QByteArray goldenBytes(const QByteArray &actual, const QString &path)
{
    if (qEnvironmentVariableIsSet("PAYROLL_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(actual);
    }
    return readFileBytes(path);
}

inline FixtureCase readFixtureCase(const QString &folder)
{
    const QStringList lines = QString::fromUtf8(readFileBytes(QDir(folder).filePath(QStringLiteral("input.txt"))))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    FixtureCase c;
    int i = 0;
    for (; i < lines.size() && !lines.at(i).contains(QLatin1Char('|')); ++i)
        c.params.insert(lines.at(i).section(QLatin1Char('='), 0, 0), lines.at(i).section(QLatin1Char('='), 1));
    QList<db::Column> columns;
    for (const QString &spec : lines.value(i).split(QLatin1Char('|'))) {
        const QString name = spec.section(QLatin1Char(':'), 0, 0);
        QString kind = spec.section(QLatin1Char(':'), 1);
        if (kind.isEmpty()) {
            kind = name == QLatin1String("DateHired") ? QStringLiteral("d")
                   : name.endsWith(QLatin1String("name")) || name == QLatin1String("SSSNumber") ? QStringLiteral("t")
                                                                                                : QStringLiteral("n");
        }
        columns << db::col(name, kind == QLatin1String("n")   ? db::ColumnType::Numeric
                                 : kind == QLatin1String("d") ? db::ColumnType::Date
                                                              : db::ColumnType::Text);
    }
    c.rows = db::Rowset(columns);
    for (++i; i < lines.size(); ++i) {
        const QStringList values = lines.at(i).split(QLatin1Char('|'));
        QVariantList row;
        for (qsizetype k = 0; k < columns.size(); ++k) {
            const QString v = values.value(k);
            if (v.trimmed().isEmpty())
                row << QVariant(); // a Null
            else if (columns.at(k).type == db::ColumnType::Numeric)
                row << QVariant::fromValue(core::Decimal::parse(v).value_or(core::Decimal()));
            else if (columns.at(k).type == db::ColumnType::Date)
                row << core::parseDateText(v).value_or(QDate());
            else
                row << v;
        }
        c.rows.appendRow(row);
    }
    return c;
}
