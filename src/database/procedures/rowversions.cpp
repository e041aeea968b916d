// The claim of a sheet's row at the version the sheet loaded, shared by every sheet that loads many
// rows into a grid and writes them back: the loans, insurances and other earnings or deductions
// sheet, and the absence, overtime, night-differential and work-pay sheets; and of the record a
// single-record window shows (a standing item, an allowance grant, a processed line of the month).

#include "database/procedures/rowversions.h"

#include "core/dates.h"
#include "database/procedures/period_support.h"
#include "database/procedures/subsystems.h"
#include "database/schema/editedsets.h"
#include "database/schema/editedsetwrites.h"
#include "platform/db/calls.h"
#include "platform/db/db.h"
#include "platform/db/versionedwrite.h"

#include <QStringList>

#include <array>
#include <stdexcept>

namespace database {

using namespace db;

namespace rowversions {

namespace {

const QString kTitle = QStringLiteral("Warning!");

struct SheetTable {
    const char *sheet;
    const char *table;
    const char *keyColumn;
    // The period actions write the table: its rows are claimed under the period's lock, so that a
    // save during another workstation's accumulation is told so at once, before any row is claimed.
    bool periodLock;
    // One record shown in a window rather than rows of a sheet (the refusal's wording).
    bool record;
};

// The tables a sheet may claim rows of, by the name the sheets send.
constexpr std::array<SheetTable, 8> kSheetTables{{
    {"STORE", "tbpEmployeeStore", "SequenceNum", true, false},
    {"STOREENTRY", "tbpEmployeeStore", "SequenceNum", true, true},
    {"ATTENDANCE", "tbpAttendance_Buffer", "BufferId", false, false},
    {"OVERTIME", "tbpOvertime_Buffer", "BufferId", false, false},
    {"NIGHTDIFF", "tbpNightDiff_Buffer", "BufferId", false, false},
    {"WORKPAY", "tbpWorkpay_Buffer", "BufferId", false, false},
    {"ALLOWANCE", "tbpEmployeeAllowance", "AllowanceId", true, false},
    {"PROCESSED", "tbpDataMonth", "LineId", false, false},
}};

Rowset claimSheetRow(ProcedureContext &c)
{
    const QString sheet = c.text(0);
    for (const SheetTable &t : kSheetTables) {
        if (sheet == QLatin1String(t.sheet)) {
            if (t.periodLock)
                period::lockPeriodForSave(c, kTitle);
            claim(c, QString::fromLatin1(t.table), QString::fromLatin1(t.keyColumn), c.integer(1), c.integer(2),
                  t.record);
            return {};
        }
    }
    c.refuse(QStringLiteral("There is no sheet named '%1'.").arg(sheet), kTitle);
}

// Who changed a record last and when, for the windows that refuse a save from a record shown
// earlier themselves (the employee file, the company profile and the payroll dates).
Rowset getLastWriter(ProcedureContext &c)
{
    const VersionedTable &t = versionedTable(c.text(0));
    if (!t.keyColumn)
        throw DbError(("sp_GetLastWriter: the rows of " + c.text(0) + " are not known by one column").toStdString());
    // The profile of a site of one company is known by '' (the one profile row); the rows of the
    // other tables by a code or by a number.
    const QLatin1String keyColumn(t.keyColumn);
    QVariant key = c.value(1);
    if (QLatin1String(t.table) == u"tbcCompanySetup")
        key = period::resolveCompany(c, c.text(1));
    else if (keyColumn != u"Empnum" && keyColumn != u"Code")
        key = c.text(1).toLongLong();
    Rowset result = c.result();
    result.appendRow({lastWriter(c, QLatin1String(t.table), QStringLiteral("%1 = ?").arg(keyColumn), {key})});
    return result;
}

// A claim raises the row's version; the trigger of the versioned tables records who made it and
// when (rowwriters.h), whatever the save writes after it: the refusal of a save from a window loaded
// earlier names them.
const QString kRaise = QStringLiteral("RowVersion = RowVersion + 1");

const database::EditedSet &editedSetNamed(ProcedureContext &c, const QString &table)
{
    const database::EditedSet *s = database::editedSet(table.toLatin1().constData());
    if (!s)
        c.refuse(QStringLiteral("The rows of %1 are no set a window saves.").arg(table), kTitle);
    return *s;
}

// sp_GetSetVersion (TableName, SetKey): the version of the set as a window loads it; 0 while no
// window saved it yet.
Rowset getSetVersion(ProcedureContext &c)
{
    const database::EditedSet &s = editedSetNamed(c, c.text(0));
    const Rowset r = c.query(QStringLiteral("SELECT RowVersion FROM tbcEditedSet WHERE TableName = ? AND SetKey = ?"),
                             {QLatin1String(s.table), c.text(1)}, {col("RowVersion", ColumnType::Integer)});
    Rowset result = c.result();
    result.appendRow({r.isEmpty() ? 0 : r.integer(0, 0)});
    return result;
}

// sp_ClaimSet (TableName, SetKey, RowVersion): the save of the set from a window that read it at
// RowVersion raises its version, in the save's transaction (on PostgreSQL the set stays held until it
// ends); refused, naming who saved the set and when, where another save raised it since. Returns the
// set's version now.
Rowset claimSet(ProcedureContext &c)
{
    const database::EditedSet &s = editedSetNamed(c, c.text(0));
    const QString key = c.text(1);
    const qint64 version = c.integer(2);
    const QList<Column> shape{col("RowVersion", ColumnType::Integer)};
    // The claim keeps its transaction: the save's own writes of the set's rows that follow raise it no
    // further (editedsetwrites.h).
    const QString transaction = database::currentTransactionSql(c.db);
    const Rowset r = version <= 0
                         ? c.query(QStringLiteral("INSERT INTO tbcEditedSet (TableName, SetKey, RowVersion, UpdatedBy, "
                                                  "UpdatedAt, ClaimedIn) VALUES (?, ?, 1, ?, CURRENT_TIMESTAMP, %1) ON "
                                                  "CONFLICT (TableName, SetKey) DO NOTHING RETURNING RowVersion")
                                       .arg(transaction),
                                   {QLatin1String(s.table), key, period::userOf(c)}, shape)
                         : c.query(QStringLiteral("UPDATE tbcEditedSet SET %1, ClaimedIn = %2 WHERE TableName = ? AND "
                                                  "SetKey = ? AND RowVersion = ? RETURNING RowVersion")
                                       .arg(kRaise, transaction),
                                   {QLatin1String(s.table), key, version}, shape);
    if (r.isEmpty()) {
        const QString what = key.trimmed().isEmpty() ? QString::fromLatin1(s.what)
                                                     : QStringLiteral("%1 %2").arg(QLatin1String(s.what), key.trimmed());
        c.refuse(QStringLiteral("%1 was changed by %2 after this window showed it. Nothing was saved: close the window "
                                "and open it again to see the change, then enter yours again.")
                     .arg(what, lastWriter(c, QStringLiteral("tbcEditedSet"), QStringLiteral("TableName = ? AND SetKey = ?"),
                                           {QLatin1String(s.table), key})),
                 kTitle);
    }
    Rowset result = c.result();
    result.appendRow({r.integer(0, 0)});
    return result;
}


} // namespace

const VersionedTable &versionedTable(const QString &table)
{
    for (const VersionedTable &t : versionedTables())
        if (table.compare(QLatin1String(t.table), Qt::CaseInsensitive) == 0)
            return t;
    throw std::logic_error(("No version check is kept for the rows of " + table + ".").toStdString());
}

QString writerText(const ProcedureContext &c, const QString &user, const QDateTime &at)
{
    const QString code = user.trimmed();
    const QString when = at.isValid() ? QStringLiteral(" on %1").arg(core::formatInstant(at)) : QString();
    if (code.isEmpty())
        return QStringLiteral("another user") + when;
    const Rowset name = c.query(QStringLiteral("SELECT COALESCE(Lastname, '') || ', ' || COALESCE(Firstname, '') FROM "
                                               "password.tbPasswordMain WHERE EmployeeID = ?"),
                                {code}, {col("Name")});
    const QString full = name.isEmpty() ? QString() : name.text(0, 0).trimmed();
    return (full.isEmpty() || full == u"," ? code : QStringLiteral("%1 (%2)").arg(code, full)) + when;
}

QString lastWriter(const ProcedureContext &c, const QString &table, const QString &where, const Values &values)
{
    const VersionedTable &t = versionedTable(table);
    const Rowset row = c.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY CASE WHEN %2 IS NULL THEN 1 ELSE 0 "
                                              "END, %2 DESC LIMIT 1")
                                   .arg(QLatin1String(t.writerColumn), QLatin1String(t.atColumn), QLatin1String(t.table),
                                        where),
                               values, {col("Writer"), col("At", ColumnType::Timestamp)});
    if (row.isEmpty())
        return writerText(c, QString(), QDateTime());
    return writerText(c, row.text(0, 0), row.value(0, 1).toDateTime());
}

QString changedText(const QString &empnum, const QString &name, const QString &writer, bool record)
{
    const QString employee = name.trimmed().isEmpty() || name.trimmed() == u","
                                 ? empnum
                                 : QStringLiteral("%1 (%2)").arg(empnum, name);
    if (record)
        return QStringLiteral("This entry of employee # %1 was changed by %2 after it was shown. "
                              "Nothing was saved: refresh the list to see the change, then enter yours again.")
            .arg(employee, writer);
    return QStringLiteral("The row of employee # %1 was changed by %2 after this sheet was loaded. "
                          "Nothing was saved: reload the sheet to see the change, then enter yours again.")
        .arg(employee, writer);
}

void claim(const ProcedureContext &c, const QString &table, const QString &keyColumn, qint64 key, qint64 version,
           bool record)
{
    versionedTable(table); // a table whose writer is kept, or a fault of the program
    if (key <= 0)
        c.refuse(kRecordNotFound, kTitle);
    const int changed = c.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND RowVersion = ?")
                                      .arg(table, kRaise, keyColumn),
                                  {key, version});
    if (changed == 1)
        return;
    const Rowset row = c.query(QStringLiteral("SELECT t.Empnum, COALESCE(m.Lastname, '') || ', ' || "
                                              "COALESCE(m.Firstname, '') FROM %1 t LEFT JOIN tbcMaster m ON "
                                              "m.Empnum = t.Empnum WHERE t.%2 = ?")
                                   .arg(table, keyColumn),
                               {key}, {col("Empnum"), col("Name")});
    if (row.isEmpty())
        c.refuse(kRecordNotFound, kTitle);
    c.refuse(changedText(row.text(0, 0), row.text(0, 1),
                         lastWriter(c, table, QStringLiteral("%1 = ?").arg(keyColumn), {key}), record),
             kTitle);
}

int writeWhereChanged(const ProcedureContext &c, const QString &table, const QStringList &assignments,
                      const Values &values, const QString &where, const Values &whereValues)
{
    const VersionedTable &t = versionedTable(table);
    db::VersionedWrite w{QLatin1String(t.table), QLatin1String(t.writerColumn), QLatin1String(t.atColumn), assignments,
                         values, where, whereValues};
    return db::writeVersioned(c.db, w) == db::WriteOutcome::Written ? 1 : 0;
}

QString keyCondition(const RowKey &key)
{
    QStringList parts;
    for (const KeyColumn &k : key)
        parts << k.column + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(" AND "));
}

db::Values keyValues(const RowKey &key)
{
    db::Values values;
    for (const KeyColumn &k : key)
        values << k.value;
    return values;
}

void refuseChanged(const ProcedureContext &c, const QString &table, const RowKey &key)
{
    QString empnum;
    for (const KeyColumn &k : key)
        if (k.column.compare(QLatin1String("Empnum"), Qt::CaseInsensitive) == 0)
            empnum = k.value.toString();
    const Rowset name = c.query(QStringLiteral("SELECT COALESCE(Lastname, '') || ', ' || COALESCE(Firstname, '') FROM "
                                               "tbcMaster WHERE Empnum = ?"),
                                {empnum}, {col("Name")});
    c.refuse(changedText(empnum, name.isEmpty() ? QString() : name.text(0, 0),
                         lastWriter(c, table, keyCondition(key), keyValues(key))),
             kTitle);
}

void claim(const ProcedureContext &c, const QString &table, const RowKey &key, qint64 version)
{
    versionedTable(table); // a table whose writer is kept, or a fault of the program
    const QString where = keyCondition(key);
    if (version <= 0) {
        if (!c.query(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, where), keyValues(key)).isEmpty())
            refuseChanged(c, table, key);
        return;
    }
    const int changed = c.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 AND RowVersion = ?").arg(table, kRaise, where),
                                  keyValues(key) << version);
    if (changed != 1)
        refuseChanged(c, table, key);
}

} // namespace rowversions

void registerSheetRowProcedures(Registry &registry)
{
    // Claims one stored row of a sheet at the version the sheet loaded, before the sheet writes or
    // removes it, in the save's transaction.
    registry.addProcedure({QStringLiteral("sp_ClaimSheetRow"),
                           {K("Sheet"), I("Key"), I("RowVersion")},
                           {},
                           QStringLiteral("sheets")},
                          rowversions::claimSheetRow);
    registry.addProcedure({QStringLiteral("sp_GetLastWriter"), {T("Table"), T("Key")}, {col("ChangedBy")},
                           QStringLiteral("sheets")},
                          rowversions::getLastWriter);
    // The version of a set of rows a window shows and writes back whole, and its claim by a save.
    registry.addProcedure({QStringLiteral("sp_GetSetVersion"), {T("TableName"), opt(T("SetKey"), QString())},
                           {col("RowVersion", ColumnType::Integer)}, QStringLiteral("sheets")},
                          rowversions::getSetVersion);
    registry.addProcedure({QStringLiteral("sp_ClaimSet"), {T("TableName"), T("SetKey"), I("RowVersion")},
                           {col("RowVersion", ColumnType::Integer)}, QStringLiteral("sheets")},
                          rowversions::claimSet);
}

} // namespace database
