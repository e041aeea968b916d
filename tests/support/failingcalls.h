#pragma once

#include "platform/db/calls.h"
#include "platform/db/db.h"

#include <QString>

// Calls that pass everything to the real connection but fail one procedure or statement: its
// `failAt`-th call (counted from 1) throws a database error, as a full disk would. Installed as
// db::calls() of the thread while it lives.
class FailingCalls : public db::Calls {
public:
    FailingCalls(db::Calls &inner, QString failing, int failAt = 1)
        : m_inner(inner), m_failing(std::move(failing)), m_failAt(failAt)
    {
        m_previous = db::installCalls(this);
    }
    ~FailingCalls() override { db::installCalls(m_previous); }
    FailingCalls(const FailingCalls &) = delete;
    FailingCalls &operator=(const FailingCalls &) = delete;

    db::Rowset call(const QString &name, const db::Values &args) override
    {
        check(name);
        return m_inner.call(name, args);
    }
    int exec(const QString &name, const db::Values &args) override
    {
        check(name);
        return m_inner.exec(name, args);
    }
    db::Rowset query(const QString &sql, const db::Values &params, const QList<db::Column> &columns) override
    {
        return m_inner.query(sql, params, columns);
    }
    void begin() override { m_inner.begin(); }
    void commit() override { m_inner.commit(); }
    void rollback() override { m_inner.rollback(); }
    int transactionDepth() const override { return m_inner.transactionDepth(); }
    db::CallContext context() const override { return m_inner.context(); }
    void setContext(const db::CallContext &context) override { m_inner.setContext(context); }

private:
    void check(const QString &name)
    {
        if (name == m_failing && ++m_seen == m_failAt)
            throw db::DbError("the disk is full");
    }

    db::Calls &m_inner;
    QString m_failing;
    int m_failAt;
    int m_seen = 0;
    db::Calls *m_previous = nullptr;
};
