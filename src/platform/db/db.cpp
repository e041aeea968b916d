#include "platform/db/db.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "core/formats.h"
#include "core/textlengths.h"
#include "platform/db/binder.h"
#include "platform/db/logcheckpoints.h"
#include "platform/db/procedurecontext.h"
#include "platform/db/quietmarker.h"
#include "platform/db/sqlitememory.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QLockFile>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QRandomGenerator>
#include <QThread>
#include <QTimeZone>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace db {

namespace {

// PostgreSQL: a statement that failed inside a transaction leaves the transaction aborted, and the
// server takes no other command (the statement's own DEALLOCATE included) until the rollback. The
// failed statement is kept here, by its connection, and let go after the rollback: nothing is left
// to the server's refusal, nor written to the terminal.
// (A worker thread's connection is another connection: one lock for all.)
std::mutex g_failedLock;
QHash<const void *, QList<std::shared_ptr<QSqlQuery>>> g_failed;

void keepFailedStatement(const void *connection, std::shared_ptr<QSqlQuery> statement)
{
    const std::lock_guard lock(g_failedLock);
    g_failed[connection] << std::move(statement);
}

void releaseFailedStatements(const void *connection)
{
    QList<std::shared_ptr<QSqlQuery>> statements;
    {
        const std::lock_guard lock(g_failedLock);
        statements = g_failed.take(connection);
    }
}

std::atomic<CallObserver> g_callObserver{nullptr};
std::atomic<NoticeObserver> g_noticeObserver{nullptr};
std::atomic<CommitCheck> g_commitCheck{nullptr};
thread_local int t_callDepth = 0;
// The notices of the transactions this thread committed, told when its outermost call ends.
thread_local QList<Notice> t_committedNotices;

// A text longer than its column, refused by the database's checks (textlengthchecks.h: the message
// carries "TEXTLENGTH table.column"), is told as the clerk's refusal naming the box.
void throwTextLengthRefusal(const DbError &error)
{
    static const QRegularExpression marker(QStringLiteral("TEXTLENGTH (\\w+)\\.(\\w+)"));
    const QRegularExpressionMatch m = marker.match(QString::fromUtf8(error.what()));
    if (m.hasMatch())
        throw Refusal(core::textLengthRefusalOf(m.captured(1), m.captured(2)), QStringLiteral("Message"));
}

// Runs one call of a connection; the outermost call of the thread tells the observer how long it
// took, whether it returned or failed (after it has ended, so that what the observer runs may call
// again).
template <class Work>
auto timedCall(Work &&work) -> decltype(work())
{
    const bool outermost = t_callDepth == 0;
    QElapsedTimer clock;
    clock.start();
    struct Depth {
        Depth() { ++t_callDepth; }
        ~Depth() { --t_callDepth; }
    };
    const auto ended = [&] {
        if (!outermost)
            return;
        if (const CallObserver observer = g_callObserver.load())
            observer(clock.elapsed());
        if (!t_committedNotices.isEmpty()) {
            const QList<Notice> notices = std::exchange(t_committedNotices, {});
            if (const NoticeObserver observer = g_noticeObserver.load())
                observer(notices);
        }
    };
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            {
                const Depth depth;
                work();
            }
            ended();
        } else {
            auto result = [&] {
                const Depth depth;
                return work();
            }();
            ended();
            return result;
        }
    } catch (const Refusal &) {
        ended();
        throw;
    } catch (const DbError &e) {
        ended();
        throwTextLengthRefusal(e);
        throw;
    } catch (...) {
        ended();
        throw;
    }
}

QAtomicInt connectionCounter;

// SQLite's refusal of a write on a connection opened read-only, told as the clerk needs it.
QString sqliteText(const QString &text)
{
    if (text.contains(QStringLiteral("attempt to write a readonly database")))
        return QString::fromUtf8(Db::readOnlyText());
    return text;
}

// A failure named by what failed; what the clerk is told (a read-only refusal, a lost server) as it
// stands, without the name of a statement or procedure.
QString failureOf(const QString &what, const QString &text)
{
    if (text == QString::fromUtf8(Db::readOnlyText()) || text == QString::fromUtf8(Db::lostText()))
        return text;
    return what + QStringLiteral(": ") + text;
}

QString statementError(const QString &text)
{
    return failureOf(QStringLiteral("statement"), text);
}

QString sqlError(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return sqliteText(text);
}

// Library-wide SQLite settings, made once before the first connection opens (SQLite takes them only
// then), so that a payroll run's hundred thousand inserted lines do not spend their time in the
// process heap's free lists. Small allocations go through a per-thread cache of their own
// (sqlitememory.h says why); pages get one slab of their own, sized to one connection's cache
// (cache_size below) with room for the attached login database and the lock connection;
// allocations skip the statistics counter and its lock. Once the slab is used up SQLite no longer
// grows a cache whose pages fit it (each keeps and reuses the pages it has); larger pages come from
// the heap. SQLite keeps its defaults when something initialised it first.
void configureSqliteLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) != SQLITE_OK)
            return;
        sqlitememory::install();
        int header = 0;
        if (sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &header) != SQLITE_OK)
            return;
        constexpr int kPageSize = 4096;
        constexpr int kPages = 65536 * 1024 / kPageSize + 2048;
        const std::size_t slot = static_cast<std::size_t>(kPageSize + header);
        // Kept for the life of the process, as SQLite requires; SQLite links its slots when it takes
        // the slab, so all of it is resident from the first connection on.
        static void *slab = std::malloc(slot * kPages);
        if (slab)
            sqlite3_config(SQLITE_CONFIG_PAGECACHE, slab, static_cast<int>(slot), kPages);
    });
}

// Whether a statement's text is a write (what the commit check looks after).
bool isWriteStatement(const QString &sql)
{
    const QStringView text = QStringView(sql).trimmed();
    return text.startsWith(u"INSERT", Qt::CaseInsensitive) || text.startsWith(u"UPDATE", Qt::CaseInsensitive)
           || text.startsWith(u"DELETE", Qt::CaseInsensitive);
}

// The time zone of every PostgreSQL session: timestamps travel in it.
const char *const kSessionZone = core::HospitalTimeZoneId;

bool isMemory(const ConnectionSettings &settings)
{
    return settings.backend == Backend::SQLite && settings.dataDir == u":memory:";
}

// Why a folder or file cannot be written: the disk, or the rights.
QString writeCause(const QString &path)
{
    const QStorageInfo storage(QFileInfo(path).absoluteFilePath());
    if (storage.isValid() && storage.isReadOnly())
        return QStringLiteral("the disk is read-only");
    return QStringLiteral("no permission to write there");
}

} // namespace

QString dataFolderProblem(const QString &dataDir)
{
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(QDir(dataDir).absolutePath()));
    const QFileInfo info(dataDir);
    if (!info.exists()) {
        // The nearest part of the path that is there tells why the folder could not be made.
        QFileInfo existing(QFileInfo(info.absoluteFilePath()).absolutePath());
        while (!existing.exists() && existing.absoluteFilePath() != existing.absolutePath())
            existing = QFileInfo(existing.absolutePath());
        const QString there = QDir::toNativeSeparators(existing.absoluteFilePath());
        if (existing.exists() && !existing.isDir())
            return QStringLiteral("The data folder %1 cannot be made: %2 is a file, not a folder.").arg(folder, there);
        return QStringLiteral("The data folder %1 cannot be made in %2: %3.").arg(folder, there, writeCause(there));
    }
    if (!info.isDir())
        return QStringLiteral("The data folder %1 is a file, not a folder.").arg(folder);
    if (!info.isWritable())
        return QStringLiteral("The data folder %1 cannot be written: %2.").arg(folder, writeCause(folder));
    for (const char *name : {"payroll.sqlite", "password.sqlite"}) {
        const QFileInfo file(QDir(dataDir).filePath(QString::fromLatin1(name)));
        if (file.exists() && !file.isWritable()) {
            const QString cause = file.permissions() & QFileDevice::WriteOwner ? writeCause(file.filePath())
                                                                               : QStringLiteral("the file is read-only");
            return QStringLiteral("The data file %1 cannot be written: %2.")
                .arg(QDir::toNativeSeparators(file.absoluteFilePath()), cause);
        }
    }
    return {};
}

void setCallObserver(CallObserver observer)
{
    g_callObserver.store(observer);
}

void setNoticeObserver(NoticeObserver observer)
{
    g_noticeObserver.store(observer);
}

void setCommitCheck(CommitCheck check)
{
    g_commitCheck.store(check);
}

namespace {
sqlite3 *sqliteHandle(const QSqlDatabase &database);
// wrapping_sum(x): the sum of the integers modulo 2^64, as a signed 64-bit integer (SQL's SUM refuses
// a sum past the integers' range).
void wrappingSumStep(sqlite3_context *context, int, sqlite3_value **argv)
{
    auto *sum = static_cast<quint64 *>(sqlite3_aggregate_context(context, sizeof(quint64)));
    if (sum)
        *sum += static_cast<quint64>(sqlite3_value_int64(argv[0]));
}

void wrappingSumFinal(sqlite3_context *context)
{
    const auto *sum = static_cast<quint64 *>(sqlite3_aggregate_context(context, 0));
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(sum ? *sum : 0));
}

void registerSqliteFunctions(sqlite3 *handle);

// current_clerk(): the clerk of the connection (Db::clerk), '' when none is signed in.
void currentClerkFunction(sqlite3_context *context, int, sqlite3_value **)
{
    const QByteArray clerk = static_cast<const Db *>(sqlite3_user_data(context))->clerk().toUtf8();
    sqlite3_result_text(context, clerk.constData(), static_cast<int>(clerk.size()), SQLITE_TRANSIENT);
}

// current_transaction(): the outermost transaction open on the connection, as a text no other
// transaction of any program on the same files has (the process's own random number and the
// transaction's serial); NULL outside a transaction.
void currentTransactionFunction(sqlite3_context *context, int, sqlite3_value **)
{
    static const quint64 process = QRandomGenerator::system()->generate64();
    const quint64 serial = static_cast<const Db *>(sqlite3_user_data(context))->transactionSerial();
    if (serial == 0) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray text = QByteArray::number(process, 16) + '-' + QByteArray::number(serial);
    sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}
} // namespace

Db::Db(const ConnectionSettings &settings) : m_settings(settings)
{
    m_connectionName = QStringLiteral("quorvel-%1-%2")
                           .arg(reinterpret_cast<quintptr>(QThread::currentThreadId()))
                           .arg(connectionCounter.fetchAndAddRelaxed(1));
    if (settings.backend == Backend::SQLite) {
        QString payrollFile = QStringLiteral(":memory:");
        QString passwordFile = QStringLiteral(":memory:");
        if (!isMemory(settings)) {
            if (settings.dataDir.trimmed().isEmpty())
                throw DbError("No data folder is set.");
            QDir dir(settings.dataDir);
            dir.mkpath(QStringLiteral("."));
            if (const QString problem = dataFolderProblem(settings.dataDir); !problem.isEmpty())
                throw DbError(problem.toStdString());
            payrollFile = dir.filePath(QStringLiteral("payroll.sqlite"));
            passwordFile = dir.filePath(QStringLiteral("password.sqlite"));
        }
        configureSqliteLibrary();
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        try {
            m_db.setDatabaseName(payrollFile);
            m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
            if (!m_db.open())
                throw DbError("Cannot open the payroll database " + QDir::toNativeSeparators(payrollFile).toStdString()
                              + ": " + sqlError(m_db.lastError()).toStdString());
            run(QStringLiteral("PRAGMA foreign_keys = ON"));
            if (!isMemory(settings)) {
                run(QStringLiteral("PRAGMA journal_mode = WAL"));
                run(QStringLiteral("PRAGMA synchronous = NORMAL"));
                m_logCheckpoints = std::make_unique<LogCheckpoints>(sqliteHandle(m_db), payrollFile);
            }
            run(QStringLiteral("PRAGMA case_sensitive_like = OFF"));
            registerSqliteFunctions(sqliteHandle(m_db));
            m_tableWrites = std::make_shared<TableWrites>();
            if (!TableWrites::follow(sqliteHandle(m_db), m_tableWrites))
                m_tableWrites.reset(); // no read is kept
            if (sqlite3_create_function_v2(sqliteHandle(m_db), "current_clerk", 0, SQLITE_UTF8, this, currentClerkFunction,
                                           nullptr, nullptr, nullptr)
                != SQLITE_OK)
                throw DbError("Cannot register the function current_clerk: "
                              + std::string(sqlite3_errmsg(sqliteHandle(m_db))));
            if (sqlite3_create_function_v2(sqliteHandle(m_db), "current_transaction", 0, SQLITE_UTF8, this,
                                           currentTransactionFunction, nullptr, nullptr, nullptr)
                != SQLITE_OK)
                throw DbError("Cannot register the function current_transaction: "
                              + std::string(sqlite3_errmsg(sqliteHandle(m_db))));
            // Savepoint journals and sorts stay in memory, and a long transaction (a payroll run
            // writes a few hundred thousand index entries) keeps its pages cached instead of
            // spilling them to the log before the commit.
            run(QStringLiteral("PRAGMA temp_store = MEMORY"));
            run(QStringLiteral("PRAGMA cache_size = -65536"));
            prepareAndRun(QStringLiteral("ATTACH DATABASE ? AS password"), {passwordFile}, QStringLiteral("attach"));
            if (!isMemory(settings)) {
                run(QStringLiteral("PRAGMA password.journal_mode = WAL"));
                run(QStringLiteral("PRAGMA password.synchronous = NORMAL"));
            }
        } catch (...) {
            forgetConnection();
            throw;
        }
    } else {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        try {
            m_db.setHostName(settings.host);
            m_db.setPort(settings.port);
            m_db.setUserName(settings.user);
            m_db.setDatabaseName(settings.database);
            if (!settings.password.isEmpty())
                m_db.setPassword(settings.password);
            openPostgres();
        } catch (...) {
            forgetConnection();
            throw;
        }
    }
}

namespace {

// The session runs its triggers and foreign keys (session_replication_role = origin), or the
// connection is refused naming the setting.
void requireOriginReplication(QSqlDatabase &connection)
{
    QSqlQuery q(connection);
    if (!q.exec(QStringLiteral("SELECT current_setting('session_replication_role')")) || !q.next())
        throw DbError("Cannot read the session's replication role: " + sqlError(q.lastError()).toStdString());
    if (q.value(0).toString() == u"origin")
        return;
    QSqlQuery set(connection);
    if (set.exec(QStringLiteral("SET session_replication_role = origin")))
        return;
    throw DbError(QStringLiteral("The database server runs this program's sessions with session_replication_role = %1, "
                                 "which switches off the triggers and checks that guard the payroll, and this login may "
                                 "not set it back (%2). Ask the server's administrator to remove the setting "
                                 "(ALTER ROLE ... RESET session_replication_role, or ALTER DATABASE ... RESET "
                                 "session_replication_role), then start the program again.")
                      .arg(q.value(0).toString(), sqlError(set.lastError()))
                      .toStdString());
}

} // namespace

void Db::openPostgres()
{
    if (!m_db.open())
        throw DbError("Cannot connect to " + m_settings.describe().toStdString() + ": "
                      + sqlError(m_db.lastError()).toStdString());
    run(QStringLiteral("SET client_min_messages = warning"));
    // A session in replica mode runs no trigger and no foreign key: every guard of the data is off.
    // A setting of the role or of the database may ask for it; the program's sessions never run so.
    requireOriginReplication(m_db);
    run(QStringLiteral("SET search_path = payroll, password"));
    run(QStringLiteral("SET TIME ZONE '%1'").arg(QLatin1String(kSessionZone)));
    run(QStringLiteral("SET DateStyle = ISO, MDY"));
    // The server compiles a statement it expects to be long before it runs it: a guess from its
    // estimates, which for a correlated check over a period's lines (a fraction of a second of
    // work) cost more than a second of compiling. The payroll's statements read and write a period
    // or a year of lines at most, which the server runs faster than it compiles.
    run(QStringLiteral("SET jit = off"));
}


bool Db::connectionLost()
{
    if (m_settings.backend != Backend::PostgreSQL)
        return false;
    QSqlQuery probe(m_db);
    if (probe.exec(QStringLiteral("SELECT 1")))
        return false;
    // A server that answers has a state for every error (25P02: in a failed transaction); an error
    // without one comes from the client library itself: no server at the other end. Class 08 is a
    // connection failure, 57P01-57P03 a server that shut down.
    const QString state = probe.lastError().nativeErrorCode();
    return state.isEmpty() || state.startsWith(u"08") || state.startsWith(u"57P");
}

const char *Db::lostText()
{
    return "The connection to the database server was lost; nothing was saved. What you typed is still on the "
           "screen: save it again once the server answers.";
}

bool Db::isLost(const std::exception &error)
{
    return qstrcmp(error.what(), lostText()) == 0;
}

const char *Db::readOnlyText()
{
    return "The data folder is open read-only in this program, because another program is working in it; "
           "nothing was saved.";
}

bool Db::claimDataFolder(QString *holder)
{
    if (m_settings.backend != Backend::SQLite || isMemory(m_settings) || m_folderClaim)
        return true;
    auto claim = std::make_unique<QLockFile>(QDir(m_settings.dataDir).filePath(QStringLiteral("quorvel.lock")));
    // Only a live holder keeps the folder: a lock left by a program that ended without removing it
    // (on this workstation) is taken over, however old or new it is.
    claim->setStaleLockTime(0);
    if (claim->tryLock(0)) {
        m_folderClaim = std::move(claim);
        return true;
    }
    if (holder) {
        qint64 pid = 0;
        QString host;
        QString program;
        if (claim->getLockInfo(&pid, &host, &program))
            *holder = QStringLiteral("%1 on %2, process %3").arg(program.isEmpty() ? QStringLiteral("a program") : program,
                                                                  host.isEmpty() ? QStringLiteral("an unknown workstation") : host)
                          .arg(pid);
        else
            *holder = QStringLiteral("a program that cannot be named");
    }
    return false;
}

void Db::setReadOnly()
{
    if (m_settings.backend == Backend::SQLite)
        run(QStringLiteral("PRAGMA query_only = ON"));
    m_readOnly = true;
    m_lockSibling.reset(); // opened again, reading only, when asked
}

void Db::reopen()
{
    finalizeNative();
    m_db.close();
    m_serverClerk.reset(); // a new session knows no clerk
    openPostgres();
}

void Db::setContext(const CallContext &context)
{
    // The server is told at the next transaction's start (tellServerTheClerk): a setting made inside
    // one would go with its rollback.
    m_context = context;
}

QString Db::clerk() const
{
    return core::codeKey(m_context.userCode);
}

void Db::tellServerTheClerk()
{
    if (m_settings.backend != Backend::PostgreSQL || (m_serverClerk && *m_serverClerk == clerk()))
        return;
    const QString told = clerk();
    prepareAndRun(QStringLiteral("SELECT set_config('quorvel.clerk', ?, false)"), {told}, QStringLiteral("clerk"))->finish();
    m_serverClerk = told;
}

template <class Work>
auto Db::reconnecting(Work work) -> decltype(work())
{
    if (m_lost)
        throw DbError(lostText()); // the transaction went with the old connection
    try {
        return work();
    } catch (const Refusal &) {
        throw;
    } catch (const DbError &) {
        if (!connectionLost())
            throw;
        if (m_depth == 0) {
            // Nothing was under way: the same statement again on a new connection, if the server
            // answers; if it does not, the clerk is told that nothing was saved.
            try {
                reopen();
            } catch (const DbError &) {
                m_db.close();
                throw DbError(lostText());
            }
            return work();
        }
        // The open transaction is gone, and all it wrote: the caller's transactions unwind
        // (rollback does nothing more), and the next action finds a working connection.
        m_lost = true;
        try {
            reopen();
        } catch (...) {
        }
        throw DbError(lostText());
    }
}

// The destructor does not run for a half-made object: close and forget the connection here.
void Db::forgetConnection()
{
    finalizeNative();
    m_logCheckpoints.reset();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

Db::~Db()
{
    if (installedCalls() == this)
        installCalls(nullptr);
    m_lockSibling.reset();
    finalizeNative();
    // Its copy under way ends before the connection closes: the last connection's close copies the
    // rest and removes the log.
    m_logCheckpoints.reset();
    if (m_db.isOpen()) {
        if (m_depth > 0) {
            QSqlQuery q(m_db);
            q.exec(QStringLiteral("ROLLBACK"));
        }
        releaseFailedStatements(this);
        m_db.close();
    }
    releaseFailedStatements(this);
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool Db::isShared() const
{
    return !isMemory(m_settings);
}

std::unique_ptr<Db> Db::openSibling() const
{
    if (!isShared())
        return nullptr;
    auto sibling = std::make_unique<Db>(m_settings);
    sibling->setContext(m_context);
    // Its writes are this program's too: a read kept by this connection sees them.
    if (m_tableWrites) {
        sibling->m_tableWrites = m_tableWrites;
        TableWrites::follow(sqliteHandle(sibling->m_db), m_tableWrites);
    }
    if (m_readOnly)
        sibling->setReadOnly(); // a program that only reads writes through none of its connections
    return sibling;
}

Db *Db::lockConnection(std::unique_ptr<Db> &owned)
{
    if (isPostgres()) {
        if (!m_idleLockSessions.empty()) {
            owned = std::move(m_idleLockSessions.back());
            m_idleLockSessions.pop_back();
            owned->setContext(m_context);
        } else {
            owned = openSibling();
        }
        return owned.get();
    }
    if (!m_lockSibling)
        m_lockSibling = openSibling();
    if (m_lockSibling)
        m_lockSibling->setContext(m_context);
    return m_lockSibling.get();
}

void Db::keepLockSession(std::unique_ptr<Db> session)
{
    constexpr std::size_t kKept = 2;
    if (session && isPostgres() && session->transactionDepth() == 0 && !session->m_lost
        && m_idleLockSessions.size() < kKept)
        m_idleLockSessions.push_back(std::move(session));
}

void Db::run(const QString &sql)
{
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        throw DbError(sqlError(q.lastError()).toStdString() + " [" + sql.toStdString() + "]");
}

void Db::runReconnecting(const QString &sql)
{
    reconnecting([&] {
        run(sql);
        return 0;
    });
}

// PostgreSQL stores no NUL in a text and its client would end the text there; SQLite would keep it
// and give back a cut text. Neither sees it: a text holding one is refused, whichever way it is bound.
static void refuseNul(QStringView text)
{
    if (text.contains(QChar(0)))
        throw DbError(QStringLiteral("A text holds a NUL character, which cannot be stored: '%1'")
                          .arg(text.toString().replace(QChar(0), QStringLiteral("\\0")))
                          .toStdString());
}

QVariant Db::toDriver(const QVariant &value) const
{
    const bool sqlite = m_settings.backend == Backend::SQLite;
    if (!value.isValid())
        return QVariant(QMetaType::fromType<QString>());
    if (value.typeId() == qMetaTypeId<core::Decimal>())
        return QVariant(value.value<core::Decimal>().toStorageText());
    switch (value.typeId()) {
    case QMetaType::QString: {
        // A text that was never set is the empty text, not NULL: "" is the stored "none".
        const QString text = value.toString();
        refuseNul(text);
        return text.isNull() ? QVariant(QStringLiteral("")) : value;
    }
    case QMetaType::QDate:
        if (value.isNull() || !value.toDate().isValid())
            return sqlite ? QVariant(QMetaType::fromType<QString>()) : QVariant(QMetaType::fromType<QDate>());
        return sqlite ? QVariant(value.toDate().toString(Qt::ISODate)) : value;
    case QMetaType::QDateTime:
        if (value.isNull() || !value.toDateTime().isValid())
            return sqlite ? QVariant(QMetaType::fromType<QString>()) : QVariant(QMetaType::fromType<QDateTime>());
        return sqlite ? QVariant(value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                      : QVariant(value.toDateTime().toUTC());
    case QMetaType::Bool:
        return QVariant(value.toBool() ? 1 : 0);
    default:
        return value;
    }
}

QVariant Db::fromDriver(const QVariant &value, ColumnType type) const
{
    const bool null = !value.isValid() || value.isNull();
    switch (type) {
    case ColumnType::Raw:
        return value;
    case ColumnType::Text:
        if (null)
            return QVariant(QString());
        if (value.typeId() == QMetaType::QDate)
            return QVariant(value.toDate().toString(Qt::ISODate));
        return QVariant(value.toString());
    case ColumnType::Date: {
        if (null)
            return QVariant(QDate());
        if (value.typeId() == QMetaType::QDate)
            return value;
        if (value.typeId() == QMetaType::QDateTime)
            return QVariant(value.toDateTime().date());
        const QDate d = QDate::fromString(value.toString().left(10), Qt::ISODate);
        return QVariant(d);
    }
    case ColumnType::Numeric:
        return QVariant::fromValue(null ? core::Decimal() : core::Decimal::fromVariant(value));
    case ColumnType::Integer: {
        if (null)
            return QVariant(qint64(0));
        bool ok = false;
        const qint64 v = value.toLongLong(&ok);
        if (ok)
            return QVariant(v);
        return QVariant(static_cast<qint64>(core::Decimal::fromVariant(value).rounded(0).units() / core::Decimal::Unit));
    }
    case ColumnType::Flag:
    case ColumnType::Bool: {
        bool on = false;
        if (!null) {
            bool ok = false;
            const qint64 v = value.toLongLong(&ok);
            on = ok ? v != 0 : (value.toString() == u"True" || value.toString() == u"true" || value.toString() == u"t");
        }
        if (type == ColumnType::Flag)
            return QVariant(on ? QStringLiteral("1") : QStringLiteral("0"));
        return QVariant(on ? QStringLiteral("True") : QStringLiteral("False"));
    }
    case ColumnType::Timestamp: {
        if (null)
            return QVariant(QDateTime());
        if (value.typeId() == QMetaType::QDateTime)
            return QVariant(value.toDateTime().toUTC());
        QDateTime t = QDateTime::fromString(value.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        t.setTimeZone(QTimeZone::utc());
        return QVariant(t);
    }
    case ColumnType::Bytes:
        return QVariant(null ? QByteArray() : value.toByteArray());
    }
    return value;
}

std::shared_ptr<QSqlQuery> Db::prepareAndRun(const QString &sql, const Values &params, const QString &what)
{
    return reconnecting([&] { return prepareAndRunOnce(sql, params, what); });
}

namespace {

// How many prepared statements a connection keeps: more than the year's runs use.
constexpr qsizetype kPreparedKept = 512;

// A read or a write (what SQLite can keep prepared; the schema's steps, pragmas and transaction
// control are run as they come).
bool keepsPrepared(const QString &sql)
{
    const QStringView text = QStringView(sql).trimmed();
    return isWriteStatement(sql) || text.startsWith(u"SELECT", Qt::CaseInsensitive)
           || text.startsWith(u"WITH", Qt::CaseInsensitive);
}

bool changesSchema(const QString &sql)
{
    const QStringView text = QStringView(sql).trimmed();
    return text.startsWith(u"CREATE", Qt::CaseInsensitive) || text.startsWith(u"ALTER", Qt::CaseInsensitive)
           || text.startsWith(u"DROP", Qt::CaseInsensitive);
}

} // namespace

std::shared_ptr<QSqlQuery> Db::preparedQuery(const QString &sql, const QString &what, bool &prepared)
{
    prepared = false;
    const auto fresh = [&] {
        auto q = std::make_shared<QSqlQuery>(m_db);
        q->setForwardOnly(true);
        q->setNumericalPrecisionPolicy(QSql::HighPrecision);
        return q;
    };
    // Both databases keep the program's reads and writes prepared and run them again with new values:
    // SQLite compiled the pay-change triggers at each prepare, and on a server a statement prepared
    // once costs one round trip a run where a fresh one costs three (prepare, run, let go).
    if (!keepsPrepared(sql))
        return fresh();
    if (const auto it = m_prepared.constFind(sql); it != m_prepared.cend()) {
        // One still in use (its rows being read by a caller) is left to it.
        if (it->use_count() == 1) {
            prepared = true;
            return *it;
        }
        return fresh();
    }
    if (m_prepared.size() >= kPreparedKept)
        m_prepared.clear();
    auto q = fresh();
    // A statement that does not prepare is told at once: a second prepare on a server would only say
    // that the transaction is aborted.
    if (!q->prepare(sql))
        throw DbError(failureOf(what, sqlError(q->lastError())).toStdString());
    m_prepared.insert(sql, q);
    prepared = true;
    return q;
}

std::shared_ptr<QSqlQuery> Db::prepareAndRunOnce(const QString &sql, const Values &params, const QString &what)
{
    // A read leaves what the connection holds as it was, on a server as on SQLite: state noted for
    // the rest of a transaction (the copies an accumulation has just made) outlives the reads of
    // the profile that the next call of the transaction makes first.
    if (!QStringView(sql).trimmed().startsWith(u"SELECT", Qt::CaseInsensitive))
        ++m_statements;
    bool prepared = false;
    const std::shared_ptr<QSqlQuery> q = preparedQuery(sql, what, prepared);
    if (params.isEmpty() && !prepared) {
        // Without values there is nothing to bind: run the text as it is (PostgreSQL cannot prepare
        // DDL or transaction control).
        if (!q->exec(sql))
            throw DbError(failureOf(what, sqlError(q->lastError())).toStdString());
        // A server keeps a prepared statement's plan with the shape of its rows: after a change of the
        // schema they are prepared again.
        if (m_settings.backend == Backend::PostgreSQL && changesSchema(sql))
            m_prepared.clear();
        return q;
    }
    if (!prepared && !q->prepare(sql))
        throw DbError(failureOf(what, sqlError(q->lastError())).toStdString());
    for (const QVariant &p : params)
        q->addBindValue(toDriver(p));
    if (!q->exec()) {
        const DbError error(failureOf(what, sqlError(q->lastError())).toStdString());
        m_prepared.remove(sql);
        if (m_settings.backend == Backend::PostgreSQL && m_depth > 0)
            keepFailedStatement(this, q);
        throw error;
    }
    return q;
}

Rowset Db::query(const QString &sql, const Values &params, const QList<Column> &columns)
{
    const auto read = [&]() -> Rowset {
        if (m_settings.backend == Backend::SQLite) {
            QList<Column> cols = columns;
            Rowset result;
            if (readNatively(sql, params, cols, result)) {
                afterRawStatement(sql);
                return result;
            }
        }
        const std::shared_ptr<QSqlQuery> kept = prepareAndRunOnce(sql, params, QStringLiteral("query"));
        QSqlQuery &q = *kept;
        // Done with, the statement lets go of what it read (SQLite keeps it prepared for the next run).
        const auto finished = qScopeGuard([&q] { q.finish(); });
        afterRawStatement(sql);
        QList<Column> cols = columns;
        const QSqlRecord record = q.record();
        if (cols.isEmpty()) {
            for (int i = 0; i < record.count(); ++i)
                cols << Column{record.fieldName(i), ColumnType::Raw};
        } else if (record.count() < cols.size()) {
            throw DbError(QStringLiteral("query: %1 result columns declared, the statement gives %2")
                              .arg(cols.size())
                              .arg(record.count())
                              .toStdString());
        }
        Rowset result(cols);
        const int n = static_cast<int>(cols.size());
        while (q.next()) {
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row << fromDriver(q.value(i), cols.at(i).type);
            result.appendRow(std::move(row));
        }
        if (q.lastError().isValid())
            throw DbError(("query: " + sqlError(q.lastError())).toStdString());
        return result;
    };
    // The rows are read inside the reconnecting work too: PostgreSQL hands a result over row by
    // row, and a server that goes away in the middle of it is a lost server, not a failed query.
    return timedCall([&]() -> Rowset { return reconnecting(read); });
}

Rowset Db::queryKept(const QString &sql, const Values &params, const QList<Column> &columns)
{
    if (!m_tableWrites)
        return query(sql, params, columns);
    QString statement = sql;
    for (const Column &c : columns)
        statement += QStringLiteral("\x1e%1:%2").arg(c.label).arg(static_cast<int>(c.type));
    const QString values = KeptReads::valuesKey(params);
    const FileVersions versions = fileVersions();
    if (const KeptReads::Read *kept = m_keptReads.find(statement, values);
        kept && kept->dataVersion == versions.data && kept->schemaVersions == versions.schema
        && std::all_of(kept->tables.cbegin(), kept->tables.cend(),
                       [&](const TableRead &table) { return m_tableWrites->lastSeenBy(table) <= kept->writtenBefore; })) {
        ++m_keptReadsGivenBack;
        return kept->rows;
    }
    KeptReads::Read read;
    read.values = values;
    read.dataVersion = versions.data;
    read.schemaVersions = versions.schema;
    // The columns read are watched before the read: every update after it is told by them.
    const std::optional<std::vector<TableRead>> tables = tablesRead(sql, versions.schema);
    if (tables)
        for (const TableRead &table : *tables)
            m_tableWrites->watch(table);
    read.writtenBefore = m_tableWrites->last();
    read.rows = query(sql, params, columns);
    if (tables) {
        read.tables = *tables;
        m_keptReads.keep(statement, read);
    }
    return read.rows;
}

namespace {

QByteArray quotedName(const QByteArray &name)
{
    return '"' + QByteArray(name).replace('"', "\"\"") + '"';
}

// The rows of `sql` (a pragma or a read of the schema), each handed to `row`.
void eachRow(sqlite3 *handle, const QByteArray &sql, const std::function<void(sqlite3_stmt *)> &row)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), static_cast<int>(sql.size()), &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            row(st);
    sqlite3_finalize(st);
}

// A pragma's number (-1 where it gives none).
qint64 pragmaNumber(sqlite3 *handle, const QByteArray &pragma)
{
    qint64 value = -1;
    eachRow(handle, pragma, [&](sqlite3_stmt *st) { value = sqlite3_column_int64(st, 0); });
    return value;
}

QByteArray textOf(sqlite3_stmt *st, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, column));
    return text ? QByteArray(text) : QByteArray();
}

// The tables and indexes of the attached schemas by the schema's number in a statement's program and
// their root pages.
StoredObjects storedObjects(sqlite3 *handle)
{
    QList<std::pair<int, QByteArray>> schemas;
    eachRow(handle, "PRAGMA database_list", [&](sqlite3_stmt *st) { schemas.append({sqlite3_column_int(st, 0), textOf(st, 1)}); });
    StoredObjects out;
    for (const auto &[number, name] : std::as_const(schemas)) {
        const QByteArray schema = quotedName(name);
        struct Listed {
            QByteArray type, name, table, sql;
            int root;
        };
        QList<Listed> listed;
        eachRow(handle, "SELECT type, name, tbl_name, rootpage, sql FROM " + schema + ".sqlite_schema WHERE rootpage > 0",
                [&](sqlite3_stmt *st) {
                    listed.append({textOf(st, 0), textOf(st, 1), textOf(st, 2), textOf(st, 4), sqlite3_column_int(st, 3)});
                });
        // The tables whose columns a read is not told by their places, and the partial indexes.
        QSet<QByteArray> wholeTables;
        QSet<QByteArray> partialIndexes;
        for (const Listed &l : std::as_const(listed)) {
            if (l.type != "table")
                continue;
            bool whole = l.sql.toUpper().contains("WITHOUT ROWID");
            eachRow(handle, "PRAGMA " + schema + ".table_xinfo(" + quotedName(l.name) + ")",
                    [&](sqlite3_stmt *st) { whole = whole || sqlite3_column_int(st, 6) != 0; });
            if (whole)
                wholeTables.insert(l.name.toLower());
            eachRow(handle, "PRAGMA " + schema + ".index_list(" + quotedName(l.name) + ")", [&](sqlite3_stmt *st) {
                if (sqlite3_column_int(st, 4) != 0)
                    partialIndexes.insert(textOf(st, 1).toLower());
            });
        }
        for (const Listed &l : std::as_const(listed)) {
            StoredObject object{l.table.toLower()};
            object.whole = wholeTables.contains(object.table);
            if (l.type == "index") {
                object.index = true;
                object.whole = object.whole || partialIndexes.contains(l.name.toLower());
                eachRow(handle, "PRAGMA " + schema + ".index_xinfo(" + quotedName(l.name) + ")", [&](sqlite3_stmt *st) {
                    const int column = sqlite3_column_int(st, 1);
                    if (column == -2 || column >= 64)
                        object.whole = true; // an expression, or a column past the first 64
                    else if (column >= 0)
                        object.columns |= quint64(1) << column;
                });
            } else if (l.type != "table") {
                object.whole = true;
            }
            out[number].insert(l.root, object);
        }
    }
    return out;
}

} // namespace

Db::FileVersions Db::fileVersions()
{
    // Asked each time: a statement of any kind of this connection may change the schema.
    sqlite3 *handle = sqliteHandle(m_db);
    return {pragmaNumber(handle, "PRAGMA data_version"),
            QByteArray::number(pragmaNumber(handle, "PRAGMA main.schema_version")) + ':'
                + QByteArray::number(pragmaNumber(handle, "PRAGMA password.schema_version"))};
}

std::optional<std::vector<TableRead>> Db::tablesRead(const QString &sql, const QByteArray &schema)
{
    // Known by the statement's program: the tables and indexes it opens to read, by their root pages,
    // and the columns it reads of each table by their places.
    const QString key = QString::fromLatin1(schema) + u'\x1f' + sql;
    if (const auto it = m_tablesRead.constFind(key); it != m_tablesRead.cend())
        return *it;
    sqlite3 *handle = sqliteHandle(m_db);
    const QByteArray text = "EXPLAIN " + sql.toUtf8();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), static_cast<int>(text.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return std::nullopt;
    }
    if (m_storedObjectsOf != schema || m_storedObjects.isEmpty()) {
        m_storedObjects = storedObjects(handle);
        m_storedObjectsOf = schema;
    }
    // By cursor: what it opens to read, the columns read through it, whether a read takes its whole
    // row, and whether it is opened on something else too (a sorter, a temporary table).
    QHash<int, QList<const StoredObject *>> opened;
    QHash<int, quint64> columnsRead;
    QSet<int> wholeRows;
    QSet<int> openedOtherwise;
    bool known = true;
    while (known && sqlite3_step(st) == SQLITE_ROW) {
        const QByteArray opcode(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        const int cursor = sqlite3_column_int(st, 2);
        if (opcode == "OpenRead" || opcode == "ReopenIdx") {
            const auto ofSchema = m_storedObjects.constFind(sqlite3_column_int(st, 4));
            const int root = sqlite3_column_int(st, 3);
            // The schema's objects by their root pages.
            const QHash<int, StoredObject> *byRoot = ofSchema == m_storedObjects.cend() ? nullptr : &*ofSchema;
            if (!byRoot || !byRoot->contains(root)) {
                known = false; // a root page no schema names
                break;
            }
            opened[cursor].append(&*byRoot->constFind(root));
        } else if (opcode == "OpenWrite" || opcode == "VOpen") {
            known = false; // a statement that writes, or reads what no table holds
        } else if (opcode == "Column") {
            const int column = sqlite3_column_int(st, 3);
            if (column >= 0 && column < 64)
                columnsRead[cursor] |= quint64(1) << column;
            else
                wholeRows.insert(cursor);
        } else if (opcode == "RowData" || opcode == "RowCell") {
            wholeRows.insert(cursor);
        } else if (opcode.startsWith("Open") || opcode == "SorterOpen") {
            openedOtherwise.insert(cursor);
        }
    }
    sqlite3_finalize(st);
    if (!known)
        return std::nullopt;
    std::vector<TableRead> tables;
    for (auto it = opened.cbegin(); it != opened.cend(); ++it) {
        const int cursor = it.key();
        // A cursor that stands for one table or index alone is told by its columns.
        bool alone = !openedOtherwise.contains(cursor) && !wholeRows.contains(cursor);
        for (const StoredObject *object : it.value())
            alone = alone && object == it.value().first();
        for (const StoredObject *object : it.value()) {
            TableRead read{object->table};
            read.whole = !alone || object->whole;
            if (!read.whole)
                read.columns = object->index ? object->columns : columnsRead.value(cursor);
            const auto same = std::find_if(tables.begin(), tables.end(),
                                           [&](const TableRead &t) { return t.table == read.table; });
            if (same == tables.end()) {
                tables.push_back(read);
            } else {
                same->whole = same->whole || read.whole;
                same->columns = same->whole ? 0 : same->columns | read.columns;
            }
        }
    }
    if (m_tablesRead.size() > 512)
        m_tablesRead.clear();
    m_tablesRead.insert(key, tables);
    return tables;
}

int Db::execute(const QString &sql, const Values &params)
{
    return timedCall([&]() -> int {
        const std::shared_ptr<QSqlQuery> q = prepareAndRun(sql, params, QStringLiteral("statement"));
        const int affected = q->numRowsAffected();
        q->finish();
        afterRawStatement(sql);
        return affected;
    });
}

void Db::afterRawStatement(const QString &sql)
{
    if (m_depth != 0 || m_readOnly || m_checking)
        return;
    const CommitCheck check = g_commitCheck.load();
    if (!isWriteStatement(sql) || !check)
        return;
    m_checking = true;
    const auto done = qScopeGuard([this] { m_checking = false; });
    QList<Notice> none;
    check(*this, false, none);
}

Rowset Db::runStatement(const Registry::Entry &entry, const QVariantList &bound, int *affected)
{
    // A statement that writes, called outside a transaction, commits in one of its own, so that the
    // commit check sees what it wrote.
    if (m_depth == 0 && !m_readOnly && isWriteStatement(entry.sql)) {
        Transaction tx(*this);
        Rowset rows = runStatement(entry, bound, affected);
        tx.commit();
        return rows;
    }
    try {
        if (!entry.signature.outputs.isEmpty()) {
            Rowset rows = query(entry.sql, bound, entry.signature.outputs);
            if (affected)
                *affected = rows.size();
            return rows;
        }
        const std::shared_ptr<QSqlQuery> q = prepareAndRun(entry.sql, bound, entry.signature.name);
        if (affected)
            *affected = q->numRowsAffected();
        q->finish();
        return {};
    } catch (const Refusal &) {
        throw;
    } catch (const DbError &e) {
        throw DbError(failureOf(entry.signature.name, QString::fromUtf8(e.what())).toStdString());
    }
}

Rowset Db::call(const QString &name, const Values &args)
{
    return timedCall([&]() -> Rowset {
        const Registry::Entry *entry = Registry::instance().find(name);
        if (!entry)
            throw DbError("No such procedure or statement: " + name.toStdString());
        const QVariantList bound = bindArguments(entry->signature, args);
        if (!entry->isProcedure())
            return runStatement(*entry, bound, nullptr);

        std::optional<Transaction> tx;
        if (m_depth == 0 || !entry->joinsCallerTransaction)
            tx.emplace(*this);
        ProcedureContext context{*this, entry->signature, bound, m_context};
        Rowset result;
        try {
            result = entry->body(context);
        } catch (const DbError &) {
            throw;
        } catch (const std::exception &e) {
            throw DbError(failureOf(name, QString::fromUtf8(e.what())).toStdString());
        }
        if (tx)
            tx->commit();
        return result;
    });
}

int Db::exec(const QString &name, const Values &args)
{
    return timedCall([&]() -> int {
        const Registry::Entry *entry = Registry::instance().find(name);
        if (!entry)
            throw DbError("No such procedure or statement: " + name.toStdString());
        if (entry->isProcedure()) {
            call(name, args);
            return 0;
        }
        int affected = 0;
        runStatement(*entry, bindArguments(entry->signature, args), &affected);
        return affected;
    });
}

void Db::begin()
{
    timedCall([&]() -> void {
        if (m_depth == 0) {
            tellServerTheClerk();
            // SQLite: a writer takes the database at once, so that two never deadlock on an upgrade;
            // a read-only connection reads in a plain transaction and is refused at its first write.
            runReconnecting(m_settings.backend == Backend::SQLite && !m_readOnly ? QStringLiteral("BEGIN IMMEDIATE")
                                                                                 : QStringLiteral("BEGIN"));
            // Unique in the process: a connection opened later at the same address never repeats it.
            static std::atomic<quint64> serials{0};
            m_serial = ++serials;
            // The server is told too, so that what keeps a record of writes for the commit check
            // keeps none of the program's own steps.
            if (m_quietCommits > 0 && m_settings.backend == Backend::PostgreSQL)
                runReconnecting(QStringLiteral("CREATE TEMPORARY TABLE %1 () ON COMMIT DROP").arg(QLatin1String(kQuietStepsMarker)));
        } else {
            runReconnecting(QStringLiteral("SAVEPOINT quorvel_%1").arg(m_depth));
            m_noticesAtSavepoint.append(m_notices.size());
        }
        ++m_depth;
    });
}

void Db::commit()
{
    timedCall([&]() -> void {
        if (m_depth <= 0)
            throw DbError("commit without a transaction");
        if (m_depth == 1) {
            // The checks the writes asked for, then the commit check: one that throws leaves the
            // transaction open for its owner to roll back. A check may ask for another.
            while (!m_pendingChecks.isEmpty()) {
                const auto checks = std::exchange(m_pendingChecks, {});
                for (const auto &check : checks)
                    check.second(*this);
            }
            if (const CommitCheck check = g_commitCheck.load(); check && !m_readOnly && !m_lost && !m_checking) {
                m_checking = true;
                const auto done = qScopeGuard([this] { m_checking = false; });
                // What the check tells is its own, whatever it tried in a savepoint and took back.
                QList<Notice> told;
                check(*this, m_quietCommits == 0, told);
                m_notices += told;
            }
            try {
                runReconnecting(QStringLiteral("COMMIT"));
            } catch (...) {
                m_notices.clear();
                throw;
            }
            t_committedNotices += std::exchange(m_notices, {});
            // What the commit check ran in a savepoint it rolled back may have asked for checks of
            // its own: they went with it.
            m_pendingChecks.clear();
        } else {
            runReconnecting(QStringLiteral("RELEASE SAVEPOINT quorvel_%1").arg(m_depth - 1));
            if (!m_noticesAtSavepoint.isEmpty())
                m_noticesAtSavepoint.removeLast();
        }
        --m_depth;
    });
}

void Db::checkBeforeCommit(const QString &key, std::function<void(Db &)> check)
{
    if (m_depth == 0) {
        check(*this);
        return;
    }
    for (const auto &pending : std::as_const(m_pendingChecks))
        if (pending.first == key)
            return;
    m_pendingChecks.append({key, std::move(check)});
}

void Db::noticeAtCommit(const Notice &notice)
{
    if (m_depth > 0)
        m_notices.append(notice);
}

void Db::rollback()
{
    if (m_depth <= 0)
        throw DbError("rollback without a transaction");
    --m_depth;
    // What was read in it may have seen what goes back.
    m_keptReads.clear();
    if (m_depth == 0) {
        m_notices.clear();
        m_noticesAtSavepoint.clear();
        m_pendingChecks.clear();
    } else if (!m_noticesAtSavepoint.isEmpty()) {
        m_notices.resize(std::min(m_notices.size(), m_noticesAtSavepoint.takeLast()));
    }
    ++m_statements; // what was read may be taken back
    if (m_lost) {
        // The transaction ended with the lost connection; the new one has none to roll back.
        if (m_depth == 0)
            m_lost = false;
        releaseFailedStatements(this);
        return;
    }
    if (m_depth == 0) {
        run(QStringLiteral("ROLLBACK"));
    } else {
        run(QStringLiteral("ROLLBACK TO SAVEPOINT quorvel_%1").arg(m_depth));
        run(QStringLiteral("RELEASE SAVEPOINT quorvel_%1").arg(m_depth));
    }
    releaseFailedStatements(this);
}

void Db::lockCompanyRow(const QString &companyCode)
{
    if (m_settings.backend == Backend::PostgreSQL)
        query(QStringLiteral("SELECT Code FROM tbcCompanySetup WHERE Code = ? FOR UPDATE"), {companyCode});
}

bool Db::tryLockCompanyRow(const QString &companyCode)
{
    if (m_settings.backend != Backend::PostgreSQL)
        return true;
    // SKIP LOCKED passes over a row another transaction holds instead of waiting or failing.
    if (!query(QStringLiteral("SELECT Code FROM tbcCompanySetup WHERE Code = ? FOR UPDATE SKIP LOCKED"), {companyCode})
             .isEmpty())
        return true;
    return query(QStringLiteral("SELECT Code FROM tbcCompanySetup WHERE Code = ?"), {companyCode}).isEmpty();
}

struct NativeStatement {
    sqlite3_stmt *statement = nullptr;
    // PostgreSQL: the text with numbered parameters, prepared on the server under `pgName` the first
    // time it runs on a connection (`preparedOn`, forgotten when that connection closes).
    QByteArray pgText;
    QByteArray pgName;
    int pgParameters = 0;
    PGconn *preparedOn = nullptr;
    ~NativeStatement() { finalize(); }
    void finalize()
    {
        if (statement)
            sqlite3_finalize(statement);
        statement = nullptr;
        preparedOn = nullptr;
    }
};

namespace {

sqlite3 *sqliteHandle(const QSqlDatabase &database)
{
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// row_hash_sums(value, ...): the rows of a group told by their values, whatever their order: their
// count and two sums (wrapping) of each row's hash, as "count:sum:sum". A row's hash is FNV-1a over
// each value's type and its value as stored (a number's 8 bytes, a text's length and bytes), spread
// over two words by the finalizer of splitmix64. PostgreSQL computes the same kind of figure with its
// own hash (hashtextextended); each database compares only its own.
struct RowHashSums {
    quint64 rows = 0;
    quint64 low = 0;
    quint64 high = 0;
};

quint64 spreadRowHash(quint64 x)
{
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// A row's hash: FNV-1a over each value's type and its value as stored.
quint64 rowHash(int argc, sqlite3_value **argv)
{
    quint64 h = 14695981039346656037ULL;
    const auto add = [&h](const unsigned char *bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            h = (h ^ bytes[i]) * 1099511628211ULL;
    };
    for (int a = 0; a < argc; ++a) {
        const int type = sqlite3_value_type(argv[a]);
        const auto tag = static_cast<unsigned char>(type);
        add(&tag, 1);
        if (type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_value_int64(argv[a]);
            add(reinterpret_cast<const unsigned char *>(&v), sizeof v);
        } else if (type == SQLITE_FLOAT) {
            const double v = sqlite3_value_double(argv[a]);
            add(reinterpret_cast<const unsigned char *>(&v), sizeof v);
        } else if (type != SQLITE_NULL) {
            const void *bytes = type == SQLITE_BLOB ? sqlite3_value_blob(argv[a]) : sqlite3_value_text(argv[a]);
            const int size = sqlite3_value_bytes(argv[a]);
            add(reinterpret_cast<const unsigned char *>(&size), sizeof size);
            if (bytes)
                add(static_cast<const unsigned char *>(bytes), static_cast<std::size_t>(size));
        }
    }
    return h;
}

// The two words a row adds to the sums: its hash spread, and spread again apart.
quint64 rowHashWord(quint64 h, int word)
{
    return spreadRowHash(word == 0 ? h : h ^ 0x9E3779B97F4A7C15ULL);
}

void rowHashSumsStep(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    auto *sums = static_cast<RowHashSums *>(sqlite3_aggregate_context(context, sizeof(RowHashSums)));
    if (!sums)
        return;
    const quint64 h = rowHash(argc, argv);
    sums->low += rowHashWord(h, 0);
    sums->high += rowHashWord(h, 1);
    ++sums->rows;
}

// row_hash_word(word, value, ...): the word (0 or 1) that row_hash_sums adds for a row of these
// values, as a signed 64-bit integer; what a trigger keeps of the rows it sees (hash_sums_of).
void rowHashWordFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc < 1) {
        sqlite3_result_error(context, "row_hash_word needs the word", -1);
        return;
    }
    const quint64 word = rowHashWord(rowHash(argc - 1, argv + 1), sqlite3_value_int(argv[0]));
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(word));
}

// wrapping_add(a, b, sign): a + sign * b modulo 2^64 (sign 1 or -1), where SQL's own + would turn a
// sum past the integers' range into an inexact real.
void wrappingAddFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const auto a = static_cast<quint64>(sqlite3_value_int64(argv[0]));
    const auto b = static_cast<quint64>(sqlite3_value_int64(argv[1]));
    const quint64 sum = sqlite3_value_int(argv[2]) < 0 ? a - b : a + b;
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(sum));
}

// hash_sums_of(rows, low, high): the sums of row_hash_sums put together from parts kept apart (each
// part's row count and two words), as row_hash_sums writes them: the same rows give the same text.
void hashSumsOfStep(sqlite3_context *context, int, sqlite3_value **argv)
{
    auto *sums = static_cast<RowHashSums *>(sqlite3_aggregate_context(context, sizeof(RowHashSums)));
    if (!sums)
        return;
    sums->rows += static_cast<quint64>(sqlite3_value_int64(argv[0]));
    sums->low += static_cast<quint64>(sqlite3_value_int64(argv[1]));
    sums->high += static_cast<quint64>(sqlite3_value_int64(argv[2]));
}

void rowHashSumsFinal(sqlite3_context *context)
{
    auto *sums = static_cast<RowHashSums *>(sqlite3_aggregate_context(context, 0));
    const std::string text = sums ? std::to_string(sums->rows) + ':' + std::to_string(sums->low) + ':'
                                        + std::to_string(sums->high)
                                  : std::string("0:0:0");
    sqlite3_result_text(context, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void registerSqliteFunctions(sqlite3 *handle)
{
    if (!handle)
        return;
    if (sqlite3_create_function_v2(handle, "row_hash_sums", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                   rowHashSumsStep, rowHashSumsFinal, nullptr)
        != SQLITE_OK)
        throw DbError("Cannot register the function row_hash_sums: " + std::string(sqlite3_errmsg(handle)));
    const struct {
        const char *name;
        int arguments;
        void (*scalar)(sqlite3_context *, int, sqlite3_value **);
        void (*step)(sqlite3_context *, int, sqlite3_value **);
        void (*final)(sqlite3_context *);
    } functions[] = {{"row_hash_word", -1, rowHashWordFunction, nullptr, nullptr},
                     {"wrapping_add", 3, wrappingAddFunction, nullptr, nullptr},
                     {"wrapping_sum", 1, nullptr, wrappingSumStep, wrappingSumFinal},
                     {"hash_sums_of", 3, nullptr, hashSumsOfStep, rowHashSumsFinal}};
    for (const auto &f : functions) {
        if (sqlite3_create_function_v2(handle, f.name, f.arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f.scalar,
                                       f.step, f.final, nullptr)
            != SQLITE_OK)
            throw DbError("Cannot register the function " + std::string(f.name) + ": " + std::string(sqlite3_errmsg(handle)));
    }
}

PGconn *postgresHandle(const QSqlDatabase &database)
{
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    // The driver names the client library's type by its structure's name.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// The statement with PostgreSQL's numbered parameters ($1, $2, ...) for its question marks; marks
// inside quoted texts, quoted names and comments stay as they are.
QString numberedParameters(const QString &sql, int *count)
{
    QString out;
    out.reserve(sql.size() + sql.size() / 4);
    int n = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar ch = sql.at(i);
        if (ch == u'\'' || ch == u'"') {
            const qsizetype end = sql.indexOf(ch, i + 1);
            const qsizetype to = end < 0 ? sql.size() : end + 1;
            out += QStringView(sql).mid(i, to - i);
            i = to - 1; // a doubled quote inside is read as two quoted pieces
            continue;
        }
        if (ch == u'-' && i + 1 < sql.size() && sql.at(i + 1) == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype to = end < 0 ? sql.size() : end;
            out += QStringView(sql).mid(i, to - i);
            i = to - 1;
            continue;
        }
        if (ch == u'?')
            out += u'$' + QString::number(++n);
        else
            out += ch;
    }
    *count = n;
    return out;
}

std::atomic<quint64> postgresStatementCounter{0};

// SQLite copies the value before the call returns (SQLITE_TRANSIENT, spelled without its C cast).
const sqlite3_destructor_type kCopyValue = reinterpret_cast<sqlite3_destructor_type>(static_cast<std::intptr_t>(-1));

// An amount as its four-decimal storage text ("-1234.5000"), written into `out`; its length.
int storageText(const core::Decimal &amount, char *out)
{
    const std::int64_t units = amount.units();
    std::uint64_t magnitude = units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    char reversed[24];
    int n = 0;
    for (int digit = 0; digit < core::Decimal::Scale || magnitude > 0 || digit <= core::Decimal::Scale; ++digit) {
        if (digit == core::Decimal::Scale)
            reversed[n++] = '.';
        reversed[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    int length = 0;
    if (units < 0)
        out[length++] = '-';
    while (n > 0)
        out[length++] = reversed[--n];
    return length;
}

// A date of the years 1 to 9999 as "yyyy-MM-dd" written into `out`; -1 for no date (bound as
// NULL, as Db::query does).
int isoDateText(const QDate &date, char *out)
{
    if (!date.isValid())
        return -1;
    int parts[3] = {};
    date.getDate(&parts[0], &parts[1], &parts[2]);
    const int widths[3] = {4, 2, 2};
    int length = 0;
    for (int k = 0; k < 3; ++k) {
        if (k > 0)
            out[length++] = '-';
        for (int w = widths[k] - 1, v = parts[k]; w >= 0; --w, v /= 10)
            out[length + w] = static_cast<char>('0' + v % 10);
        length += widths[k];
    }
    return length;
}

// A text column's value as the driver reads it: SQLite's translation into UTF-16. A text of ASCII
// alone, nearly every one, is taken as it is stored, without the translation.
QString columnText(sqlite3_stmt *statement, int column)
{
    const auto *stored = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    const int bytes = sqlite3_column_bytes(statement, column);
    const auto ascii = [](char ch) { return static_cast<unsigned char>(ch) < 0x80; };
    if (stored && bytes > 0 && std::all_of(stored, stored + bytes, ascii))
        return QString::fromLatin1(stored, bytes);
    return QString(reinterpret_cast<const QChar *>(sqlite3_column_text16(statement, column)),
                   sqlite3_column_bytes16(statement, column) / static_cast<int>(sizeof(QChar)));
}

QString nativeError(sqlite3 *handle)
{
    return statementError(sqliteText(QString::fromUtf8(sqlite3_errmsg(handle))));
}

} // namespace

void BoundValues::appendText(const char *bytes, std::size_t length)
{
    Value v;
    v.kind = Kind::Text;
    v.number = static_cast<qint64>(m_text.size());
    v.length = static_cast<int>(length);
    m_text.append(bytes, length);
    m_text.push_back('\0'); // the client library of PostgreSQL reads each value up to its zero byte
    m_values.push_back(v);
}

void BoundValues::appendNumber(qint64 number)
{
    Value v;
    v.kind = Kind::Number;
    v.number = number;
    m_values.push_back(v);
}

void BoundValues::append(QStringView text)
{
    refuseNul(text);
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() < 0x80; });
    if (!ascii) {
        const QByteArray utf8 = text.toUtf8();
        appendText(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        return;
    }
    Value v;
    v.kind = Kind::Text;
    v.number = static_cast<qint64>(m_text.size());
    v.length = static_cast<int>(text.size());
    for (QChar ch : text)
        m_text.push_back(static_cast<char>(ch.unicode()));
    m_text.push_back('\0');
    m_values.push_back(v);
}

void BoundValues::append(const QDate &date)
{
    if (!date.isValid()) {
        m_values.push_back(Value{});
        return;
    }
    if (date != m_lastDate) {
        if (date.year() < 1 || date.year() > 9999) {
            Value v;
            v.kind = Kind::Other;
            v.number = static_cast<qint64>(m_others.size());
            m_others.push_back(QVariant(date));
            m_values.push_back(v);
            return;
        }
        isoDateText(date, m_lastDateText);
        m_lastDate = date;
    }
    appendText(m_lastDateText, sizeof m_lastDateText);
}

void BoundValues::append(const core::Decimal &amount)
{
    char buffer[32];
    appendText(buffer, static_cast<std::size_t>(storageText(amount, buffer)));
}

void BoundValues::append(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        append(QStringView(*static_cast<const QString *>(value.constData())));
        return;
    case QMetaType::QDate:
        append(*static_cast<const QDate *>(value.constData()));
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
        appendNumber(value.toLongLong());
        return;
    default:
        if (value.typeId() == qMetaTypeId<core::Decimal>()) {
            append(*static_cast<const core::Decimal *>(value.constData()));
            return;
        }
        break;
    }
    Value v;
    v.kind = Kind::Other;
    v.number = static_cast<qint64>(m_others.size());
    m_others.push_back(value);
    m_values.push_back(v);
}

std::string_view BoundValues::text(qsizetype i) const
{
    const Value &v = m_values.at(static_cast<std::size_t>(i));
    if (v.kind != Kind::Text)
        return {};
    return std::string_view(m_text.data() + v.number, static_cast<std::size_t>(v.length));
}

void BoundValues::keepRows(const std::vector<qsizetype> &rows, int width)
{
    m_spare.clear();
    m_spare.reserve(rows.size() * static_cast<std::size_t>(width));
    for (const qsizetype row : rows)
        for (int k = 0; k < width; ++k)
            m_spare.push_back(m_values.at(static_cast<std::size_t>(row * width + k)));
    std::swap(m_values, m_spare);
}

void BoundValues::removeFirst(qsizetype count)
{
    if (count <= 0)
        return;
    if (count >= size()) {
        m_text.clear();
        m_values.clear();
        m_others.clear();
        return;
    }
    BoundValues rest;
    for (auto v = m_values.cbegin() + count; v != m_values.cend(); ++v) {
        switch (v->kind) {
        case Kind::Text:
            rest.appendText(m_text.data() + v->number, static_cast<std::size_t>(v->length));
            break;
        case Kind::Other:
            rest.append(m_others.at(static_cast<std::size_t>(v->number)));
            break;
        default:
            rest.m_values.push_back(*v);
            break;
        }
    }
    *this = std::move(rest);
}

Statement::Statement(Db &db, const QString &sql) : m_db(&db), m_query(db.m_db), m_sql(sql)
{
    if (db.backend() == Backend::SQLite) {
        if (sqlite3 *handle = sqliteHandle(db.m_db)) {
            auto native = std::make_shared<NativeStatement>();
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(handle, text.constData(), static_cast<int>(text.size()), &native->statement, nullptr)
                != SQLITE_OK)
                throw DbError(nativeError(handle).toStdString());
            std::erase_if(db.m_native, [](const std::weak_ptr<NativeStatement> &w) { return w.expired(); });
            db.m_native.push_back(native);
            m_native = std::move(native);
            return;
        }
    }
    if (db.backend() == Backend::PostgreSQL && postgresHandle(db.m_db)) {
        // Prepared and run through the client library with the values as separate parameters: the
        // driver writes every value into the statement text as a literal, which costs the program
        // and the server more than the insert itself on a payroll run's batches.
        auto native = std::make_shared<NativeStatement>();
        native->pgText = numberedParameters(sql, &native->pgParameters).toUtf8();
        native->pgName = "quorvel_statement_" + QByteArray::number(++postgresStatementCounter);
        m_native = std::move(native);
        return;
    }
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql))
        throw DbError(statementError(sqlError(m_query.lastError())).toStdString());
}

Statement::Statement(Statement &&) noexcept = default;
Statement &Statement::operator=(Statement &&) noexcept = default;
Statement::~Statement()
{
    // A server-side statement goes with its object, unless the transaction it ran in has failed
    // (the server refuses every command then; the connection's end removes it).
    if (!m_native || !m_native->preparedOn)
        return;
    PGconn *connection = m_native->preparedOn;
    const PGTransactionStatusType state = PQtransactionStatus(connection);
    if (state != PQTRANS_IDLE && state != PQTRANS_INTRANS)
        return;
    PQclear(PQexec(connection, ("DEALLOCATE " + m_native->pgName).constData()));
}

int Statement::execute(const Values &params)
{
    if (!m_native) {
        ++m_db->m_statements;
        return m_db->reconnecting([&] {
            for (int i = 0; i < params.size(); ++i)
                m_query.bindValue(i, m_db->toDriver(params.at(i)));
            if (!m_query.exec())
                throw DbError(statementError(sqlError(m_query.lastError())).toStdString());
            return m_query.numRowsAffected();
        });
    }
    BoundValues bound;
    for (const QVariant &value : params)
        bound.append(value);
    return execute(bound, 0, bound.size());
}

int Statement::execute(const BoundValues &values, qsizetype first, qsizetype count)
{
    ++m_db->m_statements;
    if (first < 0 || count < 0 || first + count > values.size())
        throw DbError("statement: values asked beyond those given");
    if (!m_native) {
        // Through the driver (no client library at hand): the values as variants again.
        Values params;
        for (qsizetype i = first; i < first + count; ++i) {
            const BoundValues::Value &v = values.m_values[static_cast<std::size_t>(i)];
            switch (v.kind) {
            case BoundValues::Kind::Text:
                params << QString::fromUtf8(values.text(i));
                break;
            case BoundValues::Kind::Number:
                params << v.number;
                break;
            case BoundValues::Kind::Other:
                params << values.m_others.at(static_cast<std::size_t>(v.number));
                break;
            case BoundValues::Kind::Null:
                params << QVariant(QDate());
                break;
            }
        }
        return execute(params);
    }
    if (m_db->backend() == Backend::SQLite) {
        sqlite3_stmt *st = m_native->statement;
        if (!st)
            throw DbError("statement: the connection is closed");
        sqlite3 *handle = sqlite3_db_handle(st);
        sqlite3_reset(st);
        const int parameters = sqlite3_bind_parameter_count(st);
        if (count != parameters)
            throw DbError(QStringLiteral("statement: %1 values for %2 parameters").arg(count).arg(parameters).toStdString());
        // The same values Db::query binds: amounts and dates as text, empty text for a text never set.
        // The texts, the bulk of what is bound, are read where they are kept, which outlives the
        // statement's run: SQLite neither copies nor translates them.
        for (int i = 0; i < parameters; ++i) {
            const BoundValues::Value &given = values.m_values[static_cast<std::size_t>(first + i)];
            int rc = SQLITE_OK;
            switch (given.kind) {
            case BoundValues::Kind::Text:
                rc = sqlite3_bind_text(st, i + 1, values.m_text.data() + given.number, given.length, nullptr);
                break;
            case BoundValues::Kind::Null:
                rc = sqlite3_bind_null(st, i + 1);
                break;
            case BoundValues::Kind::Number:
                rc = sqlite3_bind_int64(st, i + 1, given.number);
                break;
            case BoundValues::Kind::Other: {
                const QVariant v = m_db->toDriver(values.m_others.at(static_cast<std::size_t>(given.number)));
                if (v.isNull()) {
                    rc = sqlite3_bind_null(st, i + 1);
                    break;
                }
                switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                case QMetaType::Short:
                case QMetaType::UShort:
                case QMetaType::Char:
                case QMetaType::UChar:
                    rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    rc = sqlite3_bind_double(st, i + 1, v.toDouble());
                    break;
                case QMetaType::QByteArray: {
                    const QByteArray bytes = v.toByteArray();
                    rc = sqlite3_bind_blob(st, i + 1, bytes.constData(), static_cast<int>(bytes.size()), kCopyValue);
                    break;
                }
                default: {
                    const QString text = v.toString();
                    rc = sqlite3_bind_text16(st, i + 1, text.utf16(), static_cast<int>(text.size() * 2), kCopyValue);
                    break;
                }
                }
                break;
            }
            }
            if (rc != SQLITE_OK)
                throw DbError(nativeError(handle).toStdString());
        }
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(st);
        const int changed = sqlite3_changes(handle);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_DONE)
            throw DbError(nativeError(handle).toStdString());
        return changed;
    }
    return m_db->reconnecting([&] { return executePostgres(values, first, count); });
}

int Statement::executePostgres(const BoundValues &bound, qsizetype first, qsizetype count)
{
    NativeStatement &native = *m_native;
    PGconn *connection = postgresHandle(m_db->m_db);
    if (!connection)
        throw DbError("statement: the connection is closed");
    if (count != native.pgParameters)
        throw DbError(QStringLiteral("statement: %1 values for %2 parameters")
                          .arg(count)
                          .arg(native.pgParameters)
                          .toStdString());
    const auto failure = [connection](PGresult *result) {
        const QString text = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection)).trimmed();
        PQclear(result);
        return DbError(("statement: " + text).toStdString());
    };
    if (native.preparedOn != connection) {
        PGresult *made = PQprepare(connection, native.pgName.constData(), native.pgText.constData(), native.pgParameters,
                                   nullptr);
        if (PQresultStatus(made) != PGRES_COMMAND_OK)
            throw failure(made);
        PQclear(made);
        native.preparedOn = connection;
        std::erase_if(m_db->m_native, [](const std::weak_ptr<NativeStatement> &w) { return w.expired(); });
        m_db->m_native.push_back(m_native);
    }
    // The values as texts, the server reading each by its column's type: amounts in their storage
    // text, dates as ISO dates, a missing date or an unset value as NULL, bytes in binary. Texts,
    // amounts and dates are read where they are kept, each ended by a zero byte; whole numbers are
    // written into one buffer.
    const auto n = static_cast<std::size_t>(count);
    std::string digits;
    std::vector<std::size_t> at(n, std::string::npos);
    std::vector<QByteArray> texts(n);
    std::vector<const char *> values(n, nullptr);
    std::vector<int> lengths(n, 0);
    std::vector<int> formats(n, 0);
    for (std::size_t k = 0; k < n; ++k) {
        const BoundValues::Value &given = bound.m_values[static_cast<std::size_t>(first) + k];
        switch (given.kind) {
        case BoundValues::Kind::Text:
            values[k] = bound.m_text.data() + given.number;
            lengths[k] = given.length;
            continue;
        case BoundValues::Kind::Null:
            continue;
        case BoundValues::Kind::Number: {
            char text[24];
            const auto end = std::to_chars(text, text + sizeof text, given.number).ptr;
            at[k] = digits.size();
            lengths[k] = static_cast<int>(end - text);
            digits.append(text, static_cast<std::size_t>(end - text));
            digits.push_back('\0');
            continue;
        }
        case BoundValues::Kind::Other:
            break;
        }
        const QVariant v = m_db->toDriver(bound.m_others.at(static_cast<std::size_t>(given.number)));
        if (v.isNull())
            continue;
        QByteArray &text = texts[k];
        switch (v.typeId()) {
        case QMetaType::QDate:
            text = v.toDate().toString(Qt::ISODate).toLatin1();
            break;
        case QMetaType::QDateTime:
            // In the session's zone with its offset, as a timestamp with time zone is read.
            text = v.toDateTime().toTimeZone(QTimeZone(kSessionZone)).toString(Qt::ISODateWithMs).toLatin1();
            break;
        case QMetaType::QByteArray:
            text = v.toByteArray();
            formats[k] = 1;
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            text = QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
            break;
        default:
            text = v.toString().toUtf8();
            break;
        }
        values[k] = text.constData();
        lengths[k] = static_cast<int>(text.size());
    }
    for (std::size_t k = 0; k < n; ++k)
        if (at[k] != std::string::npos)
            values[k] = digits.data() + at[k];
    PGresult *result = PQexecPrepared(connection, native.pgName.constData(), static_cast<int>(count), values.data(),
                                      lengths.data(), formats.data(), 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw failure(result);
    const int changed = QByteArray(PQcmdTuples(result)).toInt();
    PQclear(result);
    return changed;
}

bool Db::readNatively(const QString &sql, const Values &params, QList<Column> &columns, Rowset &out)
{
    // Reads alone: a write goes through the driver, which the commit check follows.
    if (!QStringView(sql).trimmed().startsWith(u"SELECT", Qt::CaseInsensitive))
        return false;
    sqlite3 *handle = sqliteHandle(m_db);
    if (!handle)
        return false;
    std::shared_ptr<NativeStatement> native = m_nativeReads.value(sql);
    if (!native || !native->statement) {
        native = std::make_shared<NativeStatement>();
        const QByteArray text = sql.toUtf8();
        const char *tail = nullptr;
        if (sqlite3_prepare_v3(handle, text.constData(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                               &native->statement, &tail)
                != SQLITE_OK
            || !native->statement || (tail && !QByteArrayView(tail).trimmed().isEmpty()))
            return false;
        if (m_nativeReads.size() >= kPreparedKept)
            m_nativeReads.clear();
        m_nativeReads.insert(sql, native);
        std::erase_if(m_native, [](const std::weak_ptr<NativeStatement> &w) { return w.expired(); });
        m_native.push_back(native);
    }
    sqlite3_stmt *st = native->statement;
    const int count = sqlite3_bind_parameter_count(st);
    if (count != params.size())
        return false;
    // The values as the driver binds them: its null, texts as UTF-16, whole numbers, doubles, bytes;
    // anything else is left to it.
    QVariantList bound;
    bound.reserve(count);
    for (const QVariant &p : params)
        bound << toDriver(p);
    const auto done = qScopeGuard([st] {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    });
    for (int i = 0; i < count; ++i) {
        const QVariant &v = bound.at(i);
        int rc = SQLITE_OK;
        // The driver binds NULL for a null variant and for a null text or byte array inside one.
        const bool null = v.isNull()
                          || (v.typeId() == QMetaType::QString && static_cast<const QString *>(v.constData())->isNull())
                          || (v.typeId() == QMetaType::QByteArray
                              && static_cast<const QByteArray *>(v.constData())->isNull());
        if (null) {
            rc = sqlite3_bind_null(st, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::QString: {
                const QString *text = static_cast<const QString *>(v.constData());
                rc = sqlite3_bind_text16(st, i + 1, text->utf16(), static_cast<int>(text->size() * 2), SQLITE_STATIC);
                break;
            }
            case QMetaType::Int:
            case QMetaType::Bool:
                rc = sqlite3_bind_int(st, i + 1, v.toInt());
                break;
            case QMetaType::UInt:
            case QMetaType::LongLong:
                rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(st, i + 1, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray *bytes = static_cast<const QByteArray *>(v.constData());
                rc = sqlite3_bind_blob(st, i + 1, bytes->constData(), static_cast<int>(bytes->size()), SQLITE_STATIC);
                break;
            }
            default:
                return false;
            }
        }
        if (rc != SQLITE_OK)
            return false;
    }
    // The first step comes before the columns are looked at: a kept statement whose tables changed
    // shape since it was prepared is prepared again by that step, and tells its new columns after it.
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return false;
    const int n = sqlite3_column_count(st);
    if (columns.isEmpty()) {
        for (int i = 0; i < n; ++i)
            columns << Column{QString(reinterpret_cast<const QChar *>(sqlite3_column_name16(st, i))).remove(u'"'),
                              ColumnType::Raw};
    } else if (n < columns.size()) {
        return false;
    }
    Rowset result(columns);
    const int wanted = static_cast<int>(columns.size());
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
        QVariantList row;
        row.reserve(wanted);
        for (int i = 0; i < wanted; ++i) {
            const int stored = sqlite3_column_type(st, i);
            const ColumnType type = columns.at(i).type;
            // A text read as text, the bulk of a read, goes straight to the value fromDriver makes of it.
            if (type == ColumnType::Text && (stored == SQLITE_TEXT || stored == SQLITE_NULL)) {
                if (stored == SQLITE_NULL)
                    row.emplace_back(QString());
                else
                    row.emplace_back(columnText(st, i));
                continue;
            }
            QVariant value;
            switch (stored) {
            case SQLITE_INTEGER:
                value = QVariant(static_cast<qint64>(sqlite3_column_int64(st, i)));
                break;
            case SQLITE_FLOAT:
                value = QVariant(sqlite3_column_double(st, i));
                break;
            case SQLITE_NULL:
                value = QVariant(QMetaType::fromType<QString>());
                break;
            case SQLITE_BLOB:
                value = QVariant(
                    QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
                break;
            default:
                value = QVariant(columnText(st, i));
                break;
            }
            if (type == ColumnType::Raw)
                row << std::move(value);
            else
                row << fromDriver(value, type);
        }
        result.appendRow(std::move(row));
    }
    if (rc != SQLITE_DONE)
        return false;
    out = std::move(result);
    return true;
}

void Db::finalizeNative()
{
    if (m_settings.backend == Backend::PostgreSQL && !m_prepared.isEmpty()) {
        // A statement let go asks the server to forget it: on a connection that is gone it cannot,
        // and the server forgot it with the connection. Those are kept unreleased (a few objects for
        // the program's life, once per lost connection) rather than each asking a dead connection.
        const PGconn *connection = postgresHandle(m_db);
        if (!connection || PQstatus(connection) != CONNECTION_OK) {
            static auto *forgotten = new QList<std::shared_ptr<QSqlQuery>>;
            for (const std::shared_ptr<QSqlQuery> &q : std::as_const(m_prepared))
                forgotten->append(q);
        }
    }
    m_prepared.clear();
    m_nativeReads.clear();
    for (const std::weak_ptr<NativeStatement> &weak : m_native)
        if (const std::shared_ptr<NativeStatement> native = weak.lock())
            native->finalize();
    m_native.clear();
}

Statement Db::prepare(const QString &sql)
{
    return Statement(*this, sql);
}

std::unique_ptr<Db> openForThisThread(const ConnectionSettings &settings)
{
    auto db = std::make_unique<Db>(settings);
    installCalls(db.get());
    return db;
}

} // namespace db
