/*
 * Keeps procedures and named statements in one table keyed by name, so the two kinds cannot share
 * a name. Lookup is case-sensitive.
 */
#include "platform/db/registry.h"

#include "platform/db/calls.h"

namespace db {

// Counting stops at the first optional argument: two required ones followed by an optional one
// give 2.
int Signature::minArity() const
{
    int count = 0;
    for (const Arg &a : args) {
        if (a.optional)
            break;
        ++count;
    }
    return count;
}

Registry &Registry::instance()
{
    static Registry registry;
    return registry;
}

void Registry::addProcedure(Signature signature, ProcedureBody body)
{
    if (m_entries.contains(signature.name))
        throw DbError("registered twice: " + signature.name.toStdString());
    // Copied first, because the signature is moved into the entry on the next line.
    const QString name = signature.name;
    m_entries.insert(name, Entry{std::move(signature), std::move(body), {}, false});
}

void Registry::addStatement(Signature signature, const QString &sql)
{
    if (m_entries.contains(signature.name))
        throw DbError("registered twice: " + signature.name.toStdString());
    const QString name = signature.name;
    m_entries.insert(name, Entry{std::move(signature), {}, sql, false});
}

void Registry::replaceProcedure(Signature signature, ProcedureBody body)
{
    const QString name = signature.name;
    // Overwrites the whole entry, including the joining flag, so joinCallerTransaction has to be
    // called after a replacement.
    m_entries.insert(name, Entry{std::move(signature), std::move(body), {}, false});
}

void Registry::joinCallerTransaction(const QString &name)
{
    const auto it = m_entries.find(name);
    if (it == m_entries.end() || !it->isProcedure())
        throw DbError("no such procedure: " + name.toStdString());
    it->joinsCallerTransaction = true;
}

const Registry::Entry *Registry::find(const QString &name) const
{
    // The pointer leads into the hash itself and holds only until the registry is next changed.
    const auto it = m_entries.constFind(name);
    return it == m_entries.cend() ? nullptr : &it.value();
}

} // namespace db
