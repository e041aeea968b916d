#pragma once

#include "platform/db/calls.h"
#include "platform/db/connectionsettings.h"
#include "platform/db/keptreads.h"
#include "platform/db/registry.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QLockFile;
#include <vector>

namespace core {
class Decimal;
}

namespace db {

class LogCheckpoints;

class Db;

struct NativeStatement;

// Run on every connection just before its outermost transaction commits: the database layer's look
// at what the transaction wrote. `act` false (while migrations run) only tidies what it keeps. It
// may write, give notices for the clerk (told once the commit succeeded), or throw, which leaves
// the transaction to roll back. Installed once at start-up; nullptr removes it.
using CommitCheck = void (*)(Db &db, bool act, QList<Notice> &notices);
void setCommitCheck(CommitCheck check);

// Values turned once into what a Statement binds: texts, amounts (their storage text) and dates of
// the years 1 to 9999 (ISO) as UTF-8, whole numbers as numbers, a missing date as NULL; any other
// value kept as it is and bound as Db::query binds it. Rows written many at a time are kept so
// (BatchInsert) instead of as variants.
class BoundValues {
public:
    qsizetype size() const { return static_cast<qsizetype>(m_values.size()); }
    void append(const QVariant &value);
    void append(QStringView text); // a null text is the empty text, as Db::query binds it
    void append(const QString &text) { append(QStringView(text)); }
    void append(const QDate &date);
    void append(const core::Decimal &amount);
    void append(int number) { appendNumber(number); }
    void append(qint64 number) { appendNumber(number); }
    // The UTF-8 text of value `i` ("" for a value that is not bound as text).
    std::string_view text(qsizetype i) const;
    // Keeps the rows of `width` values that `rows` names (by their index), in that order.
    void keepRows(const std::vector<qsizetype> &rows, int width);
    // Drops the first `count` values.
    void removeFirst(qsizetype count);
    // Keeps the first `count` values (a row refused half-way leaves none of its values behind).
    void truncate(qsizetype count) { m_values.resize(static_cast<std::size_t>(std::clamp<qsizetype>(count, 0, size()))); }

private:
    friend class Statement;
    enum class Kind : quint8 { Text, Null, Number, Other };
    struct Value {
        Kind kind = Kind::Null;
        int length = 0;     // Text: its bytes in m_text (followed by a zero byte)
        qint64 number = 0;  // Text: where it starts in m_text; Number: the number; Other: its index in m_others
    };
    void appendNumber(qint64 number);
    void appendText(const char *bytes, std::size_t length);
    std::string m_text;
    std::vector<Value> m_values;
    std::vector<Value> m_spare; // keepRows' room, kept with its size for the next rows
    std::vector<QVariant> m_others;
    // The last date written and its text: the rows of a batch mostly repeat their dates.
    QDate m_lastDate;
    char m_lastDateText[10] = {};
};

// A statement prepared once and run many times with new values (bulk writes: the demo data, the
// run's lines). Values are bound as by Db::query. It is prepared and bound through the database's
// client library itself (the driver's binding costs more than the insert it feeds).
class Statement {
public:
    int execute(const Values &params);
    // With `count` values of `values` from `first` on, encoded beforehand.
    int execute(const BoundValues &values, qsizetype first, qsizetype count);

    Statement(Statement &&) noexcept;
    Statement &operator=(Statement &&) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement();

private:
    friend class Db;
    Statement(Db &db, const QString &sql);
    int executePostgres(const BoundValues &values, qsizetype first, qsizetype count);
    Db *m_db;
    QSqlQuery m_query;
    QString m_sql;
    std::shared_ptr<NativeStatement> m_native;
};

// One open connection to the two databases ("PAYROLL" and the login database "PASSWORD"), on the
// thread that opened it. Runs registered procedures and named statements (each in one transaction,
// or inside the caller's), and prepared statements with bound values.
class Db : public Calls {
public:
    // Opens the databases the settings name: SQLite files in the data folder (created when missing;
    // the login file attached as "password"), an in-memory SQLite pair when dataDir is ":memory:",
    // or a PostgreSQL database (schemas "payroll" and "password"). Throws DbError when it cannot.
    explicit Db(const ConnectionSettings &settings);
    ~Db() override;
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    Backend backend() const { return m_settings.backend; }
    bool isPostgres() const { return m_settings.backend == Backend::PostgreSQL; }
    const ConnectionSettings &settings() const { return m_settings; }
    // Whether another connection can reach the same data (false for an in-memory SQLite database).
    bool isShared() const;
    // A second connection to the same databases (for writes that must commit on their own, such as
    // action locks); nullptr when the data is private to this connection. It reads only when this
    // one does.
    std::unique_ptr<Db> openSibling() const;
    // The second connection an action lock writes through: a SQLite one, for a lock taken or let go
    // of inside a transaction of this one (ActionLock::lockConnection), is opened once and kept
    // (opening reads the whole schema again); a server's is a session of the lock's own (`owned`),
    // so that each lock held has its session and ends with it: one an earlier lock gave back, else a
    // new one. nullptr as for openSibling().
    Db *lockConnection(std::unique_ptr<Db> &owned);
    // A server lock's session given back once its lock ended cleanly (its row removed, its advisory
    // lock let go, no transaction open): the next lock takes it in place of opening a connection,
    // which costs a server a tenth of a second and more. A few are kept; one not taken back closes.
    void keepLockSession(std::unique_ptr<Db> session);

    // Calls
    Rowset call(const QString &name, const Values &args = {}) override;
    int exec(const QString &name, const Values &args = {}) override;
    Rowset query(const QString &sql, const Values &params = {}, const QList<Column> &columns = {}) override;
    // The same read, its rows kept for the next time the same statement is asked with the same values
    // (SQLite): given back from what is kept while no row of a table it reads was written by this
    // program, no other connection committed, the schema stayed and no rollback took anything back.
    // A read of stored rows alone: its statement names no value of the moment (the time, a random
    // number, the clerk). The server's reads are made each time.
    Rowset queryKept(const QString &sql, const Values &params, const QList<Column> &columns);
    // How many reads queryKept gave back from what it kept, since the connection opened.
    quint64 keptReadsGivenBack() const { return m_keptReadsGivenBack; }
    void begin() override;
    void commit() override;
    void rollback() override;
    int transactionDepth() const override { return m_depth; }
    // Which outermost transaction is open: a number that changes with every BEGIN (0 outside one).
    // State kept for the length of one transaction compares it to know it still belongs there.
    quint64 transactionSerial() const { return m_depth > 0 ? m_serial : 0; }
    // A number that grows with every statement that can write which this connection sends (not the
    // opening and ending of a transaction or savepoint) and with every rollback: what this connection
    // read is still what it holds while the number has not moved. A read (a statement that starts
    // with SELECT) leaves it; one run through a prepared Statement moves it too, which only makes it
    // stricter.
    quint64 statementSerial() const { return m_statements; }
    CallContext context() const override { return m_context; }
    void setContext(const CallContext &context) override;
    // The clerk the database's own steps name as the writer of a row (the triggers that stamp who
    // raised a row's version): the context's user as a code is kept. SQLite asks the connection for it
    // (current_clerk()); the server keeps it as a setting of the session (quorvel.clerk), told again
    // before a transaction begins whenever the user changed or the session is a new one.
    QString clerk() const;

    // A check of what the whole transaction leaves, asked for by a write inside it: a rule over
    // several rows that no one write can judge alone (an employee's days of a half, written code by
    // code). Run once per `key`, in the order first asked, just before the outermost transaction
    // commits and before the commit check; a refusal it throws leaves the transaction to roll back.
    // Outside a transaction it runs at once. A transaction rolled back forgets what it asked.
    void checkBeforeCommit(const QString &key, std::function<void(Db &)> check);

    // A notice for the clerk from a write inside the open transaction, told with the commit check's
    // once the outermost transaction committed; one given inside a savepoint rolled back goes with
    // it, and outside a transaction there is nothing to tell it after (dropped).
    void noticeAtCommit(const Notice &notice);

    // A statement that returns no rows; gives the number of rows it changed.
    int execute(const QString &sql, const Values &params = {});
    // A statement to run many times (see Statement).
    Statement prepare(const QString &sql);

    // Locks the company row for the rest of the transaction (PostgreSQL: SELECT ... FOR UPDATE;
    // SQLite's write transactions are exclusive already).
    void lockCompanyRow(const QString &companyCode);
    // The same without waiting: false when another transaction holds the row (PostgreSQL), the
    // transaction still usable. A row that does not exist needs no lock.
    bool tryLockCompanyRow(const QString &companyCode);

private:
    friend class Statement;
    Rowset runStatement(const Registry::Entry &entry, const QVariantList &bound, int *affected);
    std::shared_ptr<QSqlQuery> prepareAndRun(const QString &sql, const Values &params, const QString &what);
    std::shared_ptr<QSqlQuery> prepareAndRunOnce(const QString &sql, const Values &params, const QString &what);
    std::shared_ptr<QSqlQuery> preparedQuery(const QString &sql, const QString &what, bool &prepared);
    QVariant toDriver(const QVariant &value) const;
    QVariant fromDriver(const QVariant &value, ColumnType type) const;
    // SQLite: a read run by the library itself, its values as the driver would hand them over;
    // false where the driver is to run it (what it cannot bind as the driver would, any failure:
    // the driver then runs it and tells its own error).
    bool readNatively(const QString &sql, const Values &params, QList<Column> &columns, Rowset &out);
    void run(const QString &sql);
    void runReconnecting(const QString &sql);
    void forgetConnection();
    void openPostgres();
    // A statement of the program's own written outside any transaction (a test's fixture, the
    // program's housekeeping) is no clerk's save: the commit check only tidies after it.
    void afterRawStatement(const QString &sql);

    // A PostgreSQL connection found closed (a server restarted, a network gone) is opened again
    // with what it already holds. Outside a transaction the failed statement runs once more on the
    // new connection; inside one, the transaction is lost with the old connection: the work fails
    // with lostText(), the caller's transactions unwind, and nothing more runs until they have.
    template <class Work>
    auto reconnecting(Work work) -> decltype(work());
    bool connectionLost();
    void reopen();

public:
    static const char *lostText();
    // Whether `error` is the lost server's (lostText): what a save tells the clerk, which a long
    // action (a run) tells in its own words.
    static bool isLost(const std::exception &error);
    // What a write is told on a connection opened read-only (setReadOnly).
    static const char *readOnlyText();

    // One program at a time works in a SQLite data folder: the program that opens it first keeps a
    // lock file in it for as long as this connection lives. False when another live program holds
    // it (`holder` then names the program, its workstation and its process). Nothing to claim on a
    // server, or in memory. Only the program's own login claims; other connections share the data.
    bool claimDataFolder(QString *holder = nullptr);
    // From now on this connection reads only: every write is refused with readOnlyText().
    void setReadOnly();
    bool readOnly() const { return m_readOnly; }

    // The name that tells this connection from every other of the process.
    const QString &connectionName() const { return m_connectionName; }
    // The copies of the data file's log into the file (none: not a SQLite data file).
    const LogCheckpoints *logCheckpoints() const { return m_logCheckpoints.get(); }
    // While one lives, the commit check only tidies (the schema's own steps are no clerk's writes);
    // on PostgreSQL a transaction begun meanwhile holds the temporary table kQuietStepsMarker
    // (quietmarker.h) for its length, which no setting of a role or of the database can make.
    class QuietCommits {
    public:
        explicit QuietCommits(Db &db) : m_db(db) { ++m_db.m_quietCommits; }
        ~QuietCommits() { --m_db.m_quietCommits; }
        QuietCommits(const QuietCommits &) = delete;
        QuietCommits &operator=(const QuietCommits &) = delete;

    private:
        Db &m_db;
    };

private:

    ConnectionSettings m_settings;
    QSqlDatabase m_db;
    QString m_connectionName;
    CallContext m_context;
    // The clerk the server's session was last told (none told yet on this session).
    std::optional<QString> m_serverClerk;
    void tellServerTheClerk();
    int m_depth = 0;
    quint64 m_serial = 0;
    quint64 m_statements = 0;
    bool m_lost = false; // the open transaction went with a lost connection
    bool m_readOnly = false;
    int m_quietCommits = 0;
    bool m_checking = false; // the commit check is running
    // What the writes and the commit check of the open transaction had to tell, and how many of
    // them stood when each open savepoint began.
    QList<Notice> m_notices;
    QList<qsizetype> m_noticesAtSavepoint;
    // The checks the open transaction's writes asked for (checkBeforeCommit), by key.
    QList<std::pair<QString, std::function<void(Db &)>>> m_pendingChecks;
    std::unique_ptr<QLockFile> m_folderClaim;
    // The SQLite action locks' connection, once opened (lockConnection).
    std::unique_ptr<Db> m_lockSibling;
    // The copies of a data file's log into the file, on a thread of their own (SQLite's own file only).
    std::unique_ptr<LogCheckpoints> m_logCheckpoints;
    // SQLite: the tables this program's connections to the file wrote (shared with the lock
    // connection), the reads kept against them, and the tables each kept statement reads.
    std::shared_ptr<TableWrites> m_tableWrites;
    KeptReads m_keptReads;
    quint64 m_keptReadsGivenBack = 0;
    QHash<QString, std::vector<TableRead>> m_tablesRead;
    // The tables and indexes of the file's schemas, as of the schemas' versions `m_storedObjectsOf`.
    StoredObjects m_storedObjects;
    QByteArray m_storedObjectsOf;
    // The file's data version (another connection committed) and its schemas' versions.
    struct FileVersions {
        qint64 data = 0;
        QByteArray schema;
    };
    FileVersions fileVersions();
    // What `sql` reads of each table under the schemas of versions `schema`; nothing where it cannot
    // be told.
    std::optional<std::vector<TableRead>> tablesRead(const QString &sql, const QByteArray &schema);
    // A server's lock sessions given back by locks that ended (keepLockSession).
    std::vector<std::unique_ptr<Db>> m_idleLockSessions;
    // Statements prepared through the client libraries: SQLite's are finalised before the connection
    // closes, PostgreSQL's are forgotten with their connection (and prepared again on the next).
    std::vector<std::weak_ptr<NativeStatement>> m_native;
    void finalizeNative();
    // The statements of the program's reads and writes, prepared once per connection and run again
    // with new values (SQLite compiles a table's triggers at each prepare; a server answers each
    // prepare, run and release apart).
    QHash<QString, std::shared_ptr<QSqlQuery>> m_prepared;
    // SQLite: the reads run by the library itself, kept prepared by their text.
    QHash<QString, std::shared_ptr<NativeStatement>> m_nativeReads;
};

// What keeps a data folder from holding the SQLite databases, as one sentence naming the folder or
// file and the cause (missing and not makeable, read-only, no permission); "" when nothing does.
QString dataFolderProblem(const QString &dataDir);

// Opens the databases of `settings` for this thread and installs the connection as calls() of the
// thread; the returned object owns it (closing it uninstalls it).
std::unique_ptr<Db> openForThisThread(const ConnectionSettings &settings);

} // namespace db
