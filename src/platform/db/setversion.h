#pragma once

#include "platform/db/calls.h"

#include <QString>

#include <functional>

namespace db {

// The version of a set of rows a window shows and writes back whole (a government table of one
// schedule date, the menu rights of one user), as the window read it: its save claims the set at
// that version, in the save's transaction, and is refused, naming who saved the set since and
// when, where another save did (sp_ClaimSet). The sets' tables are the database's list of edited
// sets (database/schema/editedsets.h).
class SetVersion {
public:
    explicit SetVersion(QString table) : m_table(std::move(table)) {}

    // Reads the version of the set `key` as the window loads it (again after each save).
    void load(Calls &calls, const QString &key);
    // The set `key` at `version`, as another window read it for this one.
    void loaded(const QString &key, qint64 version)
    {
        m_key = key;
        m_version = version;
    }
    // A set the window starts that was not stored when it loaded (a new schedule date): its save is
    // refused where another save stored it meanwhile.
    void startNew(const QString &key)
    {
        m_key = key;
        m_version = 0;
    }
    // Claims the set loaded, inside the caller's transaction; throws the refusal of a set saved
    // elsewhere since it was loaded. Once the transaction committed, saved() takes the version the
    // save left (a save that failed keeps the one loaded).
    void claim(Calls &calls);
    void saved() { m_version = m_claimed; }
    // The save of the set: `write` in one transaction with the claim; throws (nothing written) what
    // either throws.
    void save(Calls &calls, const std::function<void()> &write);

    const QString &key() const { return m_key; }
    qint64 version() const { return m_version; }

private:
    QString m_table;
    QString m_key;
    qint64 m_version = 0;
    qint64 m_claimed = 0;
};

} // namespace db
