/*
 * Gives a procedure body typed access to its arguments and runs its statements on the call's
 * connection. A name is turned into a position through the signature and then read from the
 * argument list, so the two lists must run in the same order.
 */
#include "platform/db/procedurecontext.h"

#include "platform/db/db.h"

namespace db {

QString ProcedureContext::text(int index) const
{
    return args.at(index).toString();
}

QDate ProcedureContext::date(int index) const
{
    return args.at(index).toDate();
}

core::Decimal ProcedureContext::amount(int index) const
{
    return core::Decimal::fromVariant(args.at(index));
}

qint64 ProcedureContext::integer(int index) const
{
    return args.at(index).toLongLong();
}

int ProcedureContext::flag(int index) const
{
    return args.at(index).toInt();
}

// An unknown name throws instead of giving -1, because the named overloads pass the result
// straight on as an index.
int ProcedureContext::indexOf(const QString &name) const
{
    for (int i = 0; i < signature.args.size(); ++i) {
        if (signature.args.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw DbError(signature.name.toStdString() + ": no argument named " + name.toStdString());
}

QString ProcedureContext::company(const QString &argumentName) const
{
    for (int i = 0; i < signature.args.size(); ++i) {
        if (signature.args.at(i).name.compare(argumentName, Qt::CaseInsensitive) == 0) {
            const QString value = args.at(i).toString();
            // An empty argument counts as not sent, and a signature without this argument is no
            // error here, unlike in indexOf.
            if (!value.isEmpty())
                return value;
        }
    }
    return context.companyCode;
}

Rowset ProcedureContext::query(const QString &sql, const Values &params) const
{
    return db.query(sql, params, signature.outputs);
}

Rowset ProcedureContext::query(const QString &sql, const Values &params, const QList<Column> &columns) const
{
    return db.query(sql, params, columns);
}

int ProcedureContext::execute(const QString &sql, const Values &params) const
{
    return db.execute(sql, params);
}

int ProcedureContext::executeOne(const QString &sql, const Values &params, const QString &nothingText,
                                 const QString &title) const
{
    const int changed = execute(sql, params);
    // Only zero rows are refused; a statement that changes three returns 3.
    if (changed == 0)
        refuse(nothingText, title);
    return changed;
}

} // namespace db
