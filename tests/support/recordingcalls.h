#pragma once

#include "platform/db/calls.h"

#include <QHash>
#include <QList>
#include <QString>

// The recording fake of the call interface for client tests: records every call (name and
// ordered values, as passed), returns scripted rowsets, and fails a named call on demand.
// Installed as db::calls() of the thread while it lives.
class RecordingCalls : public db::Calls {
public:
    struct Call {
        QString name; // procedure or statement name, or the SQL text of a query
        db::Values args;
    };

    RecordingCalls();
    ~RecordingCalls() override;

    // The next call of `name` returns `rows` (scripts queue up per name; the last one repeats).
    void script(const QString &name, const db::Rowset &rows);
    // Every call of `name` from now on returns `rows` (what was queued for it is dropped).
    void rescript(const QString &name, const db::Rowset &rows) { m_scripts[name] = {rows}; }
    // Calls of `name` throw: a DbError with `message`, or a Refusal when `title` is given.
    void fail(const QString &name, const QString &message, const QString &title = {});
    void clearFailure(const QString &name);

    const QList<Call> &log() const { return m_log; }
    QList<Call> callsOf(const QString &name) const;
    QStringList names() const;
    void clearLog() { m_log.clear(); }
    // The transaction events, in order: "begin", "commit", "rollback".
    const QStringList &transactions() const { return m_transactions; }

    db::Rowset call(const QString &name, const db::Values &args = {}) override;
    int exec(const QString &name, const db::Values &args = {}) override;
    db::Rowset query(const QString &sql, const db::Values &params = {},
                     const QList<db::Column> &columns = {}) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    int transactionDepth() const override { return m_depth; }
    db::CallContext context() const override { return m_context; }
    void setContext(const db::CallContext &context) override { m_context = context; }

private:
    db::Rowset answer(const QString &name, const db::Values &args);

    QList<Call> m_log;
    QHash<QString, QList<db::Rowset>> m_scripts;
    QHash<QString, QPair<QString, QString>> m_failures;
    QStringList m_transactions;
    db::CallContext m_context;
    db::Calls *m_previous = nullptr;
    int m_depth = 0;
};
