/*
 * Replaces the installed database calls with a scripted fake while the object lives. Procedure
 * calls, executes and queries all pass through answer(), which logs the call, then throws the
 * failure set for that name or returns its scripted rows.
 */
#include "support/recordingcalls.h"

RecordingCalls::RecordingCalls()
{
    m_previous = db::installCalls(this);
}

RecordingCalls::~RecordingCalls()
{
    // If another instance has been installed since, it stays in place.
    if (db::installedCalls() == this)
        db::installCalls(m_previous);
}

void RecordingCalls::script(const QString &name, const db::Rowset &rows)
{
    m_scripts[name].append(rows);
}

void RecordingCalls::fail(const QString &name, const QString &message, const QString &title)
{
    m_failures.insert(name, {message, title});
}

void RecordingCalls::clearFailure(const QString &name)
{
    m_failures.remove(name);
}

QList<RecordingCalls::Call> RecordingCalls::callsOf(const QString &name) const
{
    QList<Call> result;
    for (const Call &c : m_log) {
        if (c.name == name)
            result << c;
    }
    return result;
}

QStringList RecordingCalls::names() const
{
    QStringList result;
    for (const Call &c : m_log)
        result << c.name;
    return result;
}

db::Rowset RecordingCalls::answer(const QString &name, const db::Values &args)
{
    // Logged before a failure is thrown, so failed calls appear in the log too.
    m_log.append({name, args});
    const auto failure = m_failures.constFind(name);
    // A failure comes before the scripts and uses none of them up.
    if (failure != m_failures.cend()) {
        if (!failure->second.isEmpty())
            throw db::Refusal(failure->first, failure->second);
        throw db::DbError(failure->first.toStdString());
    }
    auto it = m_scripts.find(name);
    if (it == m_scripts.end() || it->isEmpty())
        return {};
    // With A and B queued, the calls get A, B, B and so on.
    if (it->size() > 1)
        return it->takeFirst();
    return it->first();
}

db::Rowset RecordingCalls::call(const QString &name, const db::Values &args)
{
    return answer(name, args);
}

int RecordingCalls::exec(const QString &name, const db::Values &args)
{
    // The affected count is the number of scripted rows, 0 when nothing is scripted.
    return answer(name, args).size();
}

db::Rowset RecordingCalls::query(const QString &sql, const db::Values &params, const QList<db::Column> &)
{
    // Scripts and failures for a query are keyed by its exact SQL text.
    return answer(sql, params);
}

void RecordingCalls::begin()
{
    ++m_depth;
    m_transactions << QStringLiteral("begin");
}

void RecordingCalls::commit()
{
    --m_depth;
    m_transactions << QStringLiteral("commit");
}

void RecordingCalls::rollback()
{
    --m_depth;
    m_transactions << QStringLiteral("rollback");
}
