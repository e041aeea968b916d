#pragma once

#include "platform/db/signature.h"

#include <QHash>
#include <QString>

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
        bool isProcedure() const { return static_cast<bool>(body); }
    };

    static Registry &instance();

    // Registering a name twice is a programming error and throws.
    void addProcedure(Signature signature, ProcedureBody body);
    void addStatement(Signature signature, const QString &sql);
    // Replaces a registration (tests, and the bodies that arrive after their placeholders).
    void replaceProcedure(Signature signature, ProcedureBody body);

    const Entry *find(const QString &name) const;

private:
    QHash<QString, Entry> m_entries;
};

} // namespace db
