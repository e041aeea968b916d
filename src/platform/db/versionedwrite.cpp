/*
 * Builds a single UPDATE that tests the version, compares new values with stored ones and writes,
 * so no other write can slip between check and change. Only when it touches no row is the stored
 * version read, to tell why. The refusal text for a stale record is worded here too.
 */
#include "platform/db/versionedwrite.h"

#include "core/formats.h"

#include <stdexcept>

namespace db {

WriteOutcome writeVersioned(Calls &calls, const VersionedWrite &w)
{
    QStringList differs;
    for (const QString &assignment : w.assignments) {
        // Splits at the first "=" only, so an expression may hold more of them.
        const qsizetype at = assignment.indexOf(QLatin1Char('='));
        if (at <= 0)
            throw std::logic_error(("not an assignment: " + assignment).toStdString());
        // "Rate = ?" gives "Rate IS DISTINCT FROM (?)", which, unlike <>, also sees a change to or
        // from NULL.
        differs << QStringLiteral("%1 IS DISTINCT FROM (%2)").arg(assignment.left(at).trimmed(), assignment.mid(at + 1).trimmed());
    }
    if (differs.isEmpty())
        return WriteOutcome::Unchanged;
    // The values the assignments take and the writer, then those of the rows' condition (and the
    // version read), then the same values again for the comparison with what is stored.
    Values params = w.values;
    params << core::codeKey(calls.context().userCode);
    params += w.whereValues;
    QString atVersion;
    if (w.version > 0) {
        atVersion = QStringLiteral(" AND RowVersion = ?");
        params << w.version;
    }
    params += w.values;
    const Rowset written =
        calls.query(QStringLiteral("UPDATE %1 SET %2, RowVersion = RowVersion + 1, %3 = ?, %4 = CURRENT_TIMESTAMP WHERE "
                                   "(%5)%6 AND (%7) RETURNING 1")
                        .arg(w.table, w.assignments.join(QStringLiteral(", ")), w.writerColumn, w.atColumn, w.where,
                             atVersion, differs.join(QStringLiteral(" OR "))),
                    params, {col(QStringLiteral("x"), ColumnType::Integer)});
    // RETURNING yields a row per row updated, so none means nothing matched.
    if (!written.isEmpty())
        return WriteOutcome::Written;
    const qint64 stored = storedVersion(calls, w.table, w.where, w.whereValues);
    if (stored == 0)
        return WriteOutcome::Missing;
    // Read at 3 and now at 4 is Stale, even if the values agree; without a version read, it is
    // Unchanged.
    return w.version > 0 && stored != w.version ? WriteOutcome::Stale : WriteOutcome::Unchanged;
}

qint64 storedVersion(Calls &calls, const QString &table, const QString &where, const Values &whereValues)
{
    const Rowset r = calls.query(QStringLiteral("SELECT RowVersion FROM %1 WHERE %2").arg(table, where), whereValues,
                                 {col(QStringLiteral("RowVersion"), ColumnType::Integer)});
    // Callers take 0 as no row, so stored versions must start above it.
    return r.isEmpty() ? 0 : r.integer(0, 0);
}

QString changedSinceShownText(const QString &what, const QString &writer)
{
    return QStringLiteral("%1 was changed by %2 after it was shown. Nothing was saved: refresh the list to see the "
                          "change, then enter yours again.")
        .arg(what, writer);
}

} // namespace db
