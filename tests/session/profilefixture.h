#pragma once

// Shared by the tests of the session windows: a company profile as sp_GetCompanyProfile gives it,
// and the recording fake of the call interface noting the transaction depth of every call.

#include "session/clscompanysetup.h"
#include "support/recordingcalls.h"

#include <QHash>
#include <QStringList>

// One profile row: every property "" (numbers 0) unless given, and the row version.
inline db::Rowset profileRow(const QHash<QString, QString> &values, qint64 rowVersion = 7)
{
    QList<db::Column> columns;
    QVariantList row;
    for (const clsCompanySetup::Property &p : clsCompanySetup::properties()) {
        const QString name = QLatin1String(p.name);
        columns << db::Column{name, db::ColumnType::Raw};
        row << values.value(name, p.text ? QString() : QStringLiteral("0"));
    }
    columns << db::Column{QStringLiteral("RowVersion"), db::ColumnType::Integer};
    row << rowVersion;
    return db::Rowset(columns, {row});
}

// The position of a property among the arguments of sp_SaveCompanyProfile.
inline int saveArgument(const char *property)
{
    int i = 0;
    for (const clsCompanySetup::Property &p : clsCompanySetup::properties()) {
        if (qstrcmp(p.name, property) == 0)
            return i;
        ++i;
    }
    return -1;
}

// RecordingCalls that also keeps one trail of calls and transaction events, each call with the
// depth of transactions it ran in: "begin", "sp_SetPayrollDate@1", "commit".
class TrailCalls : public RecordingCalls {
public:
    QStringList trail;

    db::Rowset call(const QString &name, const db::Values &args = {}) override
    {
        trail << name + QStringLiteral("@") + QString::number(transactionDepth());
        return RecordingCalls::call(name, args);
    }
    int exec(const QString &name, const db::Values &args = {}) override
    {
        trail << name + QStringLiteral("@") + QString::number(transactionDepth());
        return RecordingCalls::exec(name, args);
    }
    void begin() override
    {
        trail << QStringLiteral("begin");
        RecordingCalls::begin();
    }
    void commit() override
    {
        trail << QStringLiteral("commit");
        RecordingCalls::commit();
    }
    void rollback() override
    {
        trail << QStringLiteral("rollback");
        RecordingCalls::rollback();
    }
};

// A statement's answer of "one row changed".
inline db::Rowset oneRowChanged()
{
    return db::Rowset({db::Column{QStringLiteral("n"), db::ColumnType::Integer}}, {{1}});
}
