#pragma once

#include "platform/db/rowset.h"

#include <QString>
#include <QVariant>

#include <stdexcept>

namespace db {

// The arguments of a call, in the order the original passes them. Texts as the client holds them
// ("MM/dd/yyyy" dates, "1,234.50" amounts, "1"/"True" flags) or typed values (QDate, core::Decimal,
// int); the signature of the procedure or statement decides how each is bound.
using Values = QVariantList;

// A database failure, or a call that does not fit its signature.
class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A call refused by the database with a message for the user (a period action in the wrong state,
// an action lock held by another user, a stale save). Nothing was changed. The client shows the
// text with its title (OK, exclamation icon).
class Refusal : public DbError {
public:
    Refusal(const QString &text, const QString &title)
        : DbError(text.toStdString()), m_text(text), m_title(title)
    {
    }
    const QString &text() const { return m_text; }
    const QString &title() const { return m_title; }

private:
    QString m_text;
    QString m_title;
};

// A figure refused where a call binds it (its bound, core/figurebounds.h): the text names the argument
// as a clerk reads it ("Amount is too large: 900000000000000. The most it can hold is
// 99,999,999,999,999.99."). Nothing of the call ran. A window that knows the box the argument came
// from brings it forward.
class FigureRefusal : public Refusal {
public:
    FigureRefusal(const QString &text, const QString &argument)
        : Refusal(text, QStringLiteral("Message")), m_argument(argument)
    {
    }
    // The argument's declared name ("AmountGranted").
    const QString &argument() const { return m_argument; }

private:
    QString m_argument;
};

// The refusal of a save or a removal whose record is no longer stored (removed from another window
// or workstation since the list was loaded): the caller reloads its list.
inline const QString kRecordNotFound = QStringLiteral("The record was not found; the list has been refreshed.");

// Whether `e` is that refusal.
inline bool isRecordNotFound(const std::exception &e)
{
    const auto *refusal = dynamic_cast<const Refusal *>(&e);
    return refusal && refusal->text() == kRecordNotFound;
}

// Who calls: every call carries the user and the selected company ('' on a single-company site).
struct CallContext {
    QString userCode;
    QString companyCode;
};

// The one way the program reaches the database. The real connection (Db) and the recording fake
// of the tests both implement it.
class Calls {
public:
    virtual ~Calls() = default;

    // Runs a registered procedure or named statement and returns its rows.
    virtual Rowset call(const QString &name, const Values &args = {}) = 0;
    // The same, for calls whose rows nobody reads; returns the number of rows a statement changed
    // (0 for procedures).
    virtual int exec(const QString &name, const Values &args = {}) = 0;

    // A prepared statement whose text is a constant of the program (never made from a value), with
    // positional "?" parameters bound by their own types: QString text, QDate date, core::Decimal
    // amount, integers; a null QVariant binds NULL. `columns` types and labels the result; without
    // it, values come as the driver gives them.
    virtual Rowset query(const QString &sql, const Values &params = {}, const QList<Column> &columns = {}) = 0;

    // Transactions; nested ones are savepoints. Use Transaction below rather than these.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual int transactionDepth() const = 0;

    virtual CallContext context() const = 0;
    virtual void setContext(const CallContext &context) = 0;
};

// Commits on commit(), rolls back when it goes out of scope uncommitted.
class Transaction {
public:
    explicit Transaction(Calls &calls) : m_calls(calls) { m_calls.begin(); }
    ~Transaction()
    {
        if (!m_done) {
            try {
                m_calls.rollback();
            } catch (...) {
            }
        }
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit()
    {
        m_calls.commit();
        m_done = true;
    }
    void rollback()
    {
        m_calls.rollback();
        m_done = true;
    }

private:
    Calls &m_calls;
    bool m_done = false;
};

// The calls of this thread: the real connection, or a fake a test has installed.
Calls &calls();
// Installs `calls` for this thread (nullptr removes it); returns the one it replaces.
Calls *installCalls(Calls *calls);
// The installed calls of this thread, or nullptr.
Calls *installedCalls();

// Told after every outermost call of a connection (Db) how long it kept its thread, in
// milliseconds, whether it returned or failed. The window layer installs one for the program: a
// call that kept the user-interface thread waiting (on another workstation's lock, a long
// statement) drops the clicks and keys the clerk gave meanwhile. nullptr removes it.
using CallObserver = void (*)(qint64 elapsedMs);
void setCallObserver(CallObserver observer);

// What the database tells the clerk about a write that committed, besides the caller's own message
// (a processed half that a save opened again).
struct Notice {
    QString text;
    QString title;
};
// Told, after the outermost call of the thread, the notices of the transactions it committed. The
// window layer installs one for the program; nullptr removes it (the notices are then dropped).
using NoticeObserver = void (*)(const QList<Notice> &notices);
void setNoticeObserver(NoticeObserver observer);

} // namespace db
