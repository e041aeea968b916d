#pragma once

#include "platform/db/signature.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace db {

struct ProcedureContext;
using ProcedureBody = std::function<Rowset(ProcedureContext &)>;

// Every procedure and named statement the program may call, by name. Filled once at start-up
// (database::registerAll) before any call; read-only afterwards.
class Registry {
public:
    struct Entry {
        Signature signature;
        ProcedureBody body; // a procedure ...
        QString sql;        // ... or a named statement
        // Inside a caller's transaction the procedure runs without a savepoint of its own: a
        // failure leaves that transaction for the caller to roll back. For calls made by the
        // thousand within one transaction that is rolled back whole on any error (the payroll run).
        bool joinsCallerTransaction = false;
        bool isProcedure() const { return static_cast<bool>(body); }
    };

    static Registry &instance();

    // Registering a name twice is a programming error and throws.
    void addProcedure(Signature signature, ProcedureBody body);
    void addStatement(Signature signature, const QString &sql);
    // Replaces a registration (tests, and the bodies that arrive after their placeholders).
    void replaceProcedure(Signature signature, ProcedureBody body);
    // Marks a registered procedure as joining its caller's transaction (see Entry).
    void joinCallerTransaction(const QString &name);

    const Entry *find(const QString &name) const;
    // Every registered name, in no particular order.
    QStringList names() const { return m_entries.keys(); }

private:
    QHash<QString, Entry> m_entries;
};

} // namespace db
