// The claim of a sheet's row at the version the sheet loaded, shared by every sheet that loads many
// rows into a grid and writes them back: the loans, insurances and other earnings or deductions
// sheet, and the absence, overtime, night-differential and work-pay sheets; and of the record a
// single-record window shows (a standing item, an allowance grant, a processed line of the month).

#include "database/procedures/rowversions.h"

#include "database/procedures/period_support.h"
#include "database/procedures/subsystems.h"
#include "platform/db/calls.h"

#include <QStringList>

#include <array>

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

} // namespace

QString changedText(const QString &empnum, const QString &name, bool record)
{
    const QString employee = name.trimmed().isEmpty() || name.trimmed() == u","
                                 ? empnum
                                 : QStringLiteral("%1 (%2)").arg(empnum, name);
    if (record)
        return QStringLiteral("This entry of employee # %1 was changed by another workstation after it was shown. "
                              "Nothing was saved: refresh the list to see the change, then enter yours again.")
            .arg(employee);
    return QStringLiteral("The row of employee # %1 was changed by another workstation after this sheet was loaded. "
                          "Nothing was saved: reload the sheet to see the change, then enter yours again.")
        .arg(employee);
}

void claim(const ProcedureContext &c, const QString &table, const QString &keyColumn, qint64 key, qint64 version,
           bool record)
{
    if (key <= 0)
        c.refuse(kRecordNotFound, kTitle);
    const int changed =
        c.execute(QStringLiteral("UPDATE %1 SET RowVersion = RowVersion + 1 WHERE %2 = ? AND RowVersion = ?")
                      .arg(table, keyColumn),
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
    c.refuse(changedText(row.text(0, 0), row.text(0, 1), record), kTitle);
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

void refuseChanged(const ProcedureContext &c, const RowKey &key)
{
    QString empnum;
    for (const KeyColumn &k : key)
        if (k.column.compare(QLatin1String("Empnum"), Qt::CaseInsensitive) == 0)
            empnum = k.value.toString();
    const Rowset name = c.query(QStringLiteral("SELECT COALESCE(Lastname, '') || ', ' || COALESCE(Firstname, '') FROM "
                                               "tbcMaster WHERE Empnum = ?"),
                                {empnum}, {col("Name")});
    c.refuse(changedText(empnum, name.isEmpty() ? QString() : name.text(0, 0)), kTitle);
}

void claim(const ProcedureContext &c, const QString &table, const RowKey &key, qint64 version)
{
    const QString where = keyCondition(key);
    if (version <= 0) {
        if (!c.query(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, where), keyValues(key)).isEmpty())
            refuseChanged(c, key);
        return;
    }
    const int changed =
        c.execute(QStringLiteral("UPDATE %1 SET RowVersion = RowVersion + 1 WHERE %2 AND RowVersion = ?").arg(table, where),
                  keyValues(key) << version);
    if (changed != 1)
        refuseChanged(c, key);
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
}

} // namespace database
