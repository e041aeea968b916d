#include "database/schema/migrationlist.h"

#include "core/dates.h"
#include "database/schema/companymode.h"
#include "database/schema/firststart.h"
#include "database/schema/payinputchanges.h"
#include "database/schema/schemaguards.h"
#include "database/schema/schemaobjects.h"
#include "database/schema/textlengthchecks.h"
#include "database/schema/yearlinetotals.h"
#include "platform/db/worktables.h"

#include <algorithm>

static void initSchemaResources()
{
    Q_INIT_RESOURCE(schema);
}

namespace database {

namespace {
// The rows that depend on the day the database is made, right after the seeded data.
constexpr int kFirstStartStep = 20;
// The year lines' totals kept by triggers.
constexpr int kYearLineTotalsStep = 108;
// The record of what each transaction changed of the run's figures, kept by triggers.
constexpr int kPayInputChangesStep = 175;
// The employees whose computed 13th month a change has reached since.
constexpr int kThirteenthMonthStaleStep = 227;
// The triggers of that record, made from the run's list of inputs by these steps once; now at every
// start after the last step (syncPayInputTriggers), and the steps make nothing.
constexpr int kPayInputTriggersStep = 231;
// SQLite's update triggers name the columns they watch; the projected-tax rows and settings are
// watched only where the company computes its tax by them.
constexpr int kPayInputTriggersByColumnStep = 232;
// Every text column refuses a text longer than its declared length: made by this step once, and
// at every start where the list or the tables changed since (syncTextLengthChecks).
constexpr int kTextLengthChecksStep = 237;
// The marks of a computed 13th month become those of every computed figure (longevity, CBA retro).
constexpr int kComputedPayStaleStep = 238;
// The year lines' totals keyed by the tax year first; SQLite keeps them in their key's order.
constexpr int kYearLineTotalsByKeyStep = 253;
// The digest of the year lines, kept by the same triggers as their totals.
constexpr int kYearLineDigestStep = 294;
// The record of changes read by the columns' names, and the events of a save beside it.
constexpr int kPayInputChangesByColumnStep = 328;
// Room in the pages of the rows every half writes again (server only).
constexpr int kRowsRewrittenEachHalfStep = 334;

// The year totals, the digest of the year lines and the annual tax are written again every half:
// the accumulation adds the half's lines to each employee's rows. The server writes a row's new
// version beside the old one: where the page has room, the table's index is left as it is and the
// old version is cleared from the page when it is next read; on a full page the new version goes
// to another page and into the index again, and the year's totals and their index grew by a copy
// per half until the server's cleaning passed (the accumulation of a late half took twice as long
// to add its lines to them). Half of each page is kept free for them; a database made before
// writes its rows into such pages at its next half. SQLite writes a row in place: no change.
db::Migration rowsRewrittenEachHalfMigration(int number)
{
    db::Migration m;
    m.number = number;
    m.name = QStringLiteral("room_for_rows_rewritten_each_half");
    m.step = [](db::Db &db) {
        if (!db.isPostgres())
            return;
        for (const char *table : {"tbpYearLineTotals", "tbpYearLineDigest", "tbpAnnualTax"})
            db.execute(QStringLiteral("ALTER TABLE %1 SET (fillfactor = 50)").arg(QLatin1String(table)));
    };
    return m;
}
} // namespace

QList<db::Migration> payrollMigrations()
{
    initSchemaResources();
    QList<db::Migration> list = db::migrationsFromResources(QStringLiteral("schema/payroll"));
    // Steps written in C++ keep their numbers for good; no .sql file may take them.
    const QList<db::Migration> steps{firstStartMigration(kFirstStartStep), yearLineTotalsMigration(kYearLineTotalsStep),
                                     payInputChangesMigration(kPayInputChangesStep),
                                     thirteenthMonthStaleMigration(kThirteenthMonthStaleStep),
                                     rebuildPayInputTriggers(kPayInputTriggersStep),
                                     rebuildPayInputTriggers(kPayInputTriggersByColumnStep),
                                     textLengthChecksMigration(kTextLengthChecksStep),
                                     computedPayStaleMigration(kComputedPayStaleStep),
                                     yearLineTotalsByKeyMigration(kYearLineTotalsByKeyStep),
                                     yearLineDigestMigration(kYearLineDigestStep),
                                     payInputChangesByColumnMigration(kPayInputChangesByColumnStep),
                                     rowsRewrittenEachHalfMigration(kRowsRewrittenEachHalfStep)};
    for (const db::Migration &step : steps) {
        for (const db::Migration &m : list) {
            if (m.number == step.number)
                throw db::DbError("Migration number " + std::to_string(step.number) + " is taken by a C++ step.");
        }
    }
    list += steps;
    std::sort(list.begin(), list.end(), [](const db::Migration &a, const db::Migration &b) { return a.number < b.number; });
    return list;
}

QList<db::Migration> passwordMigrations()
{
    initSchemaResources();
    return db::migrationsFromResources(QStringLiteral("schema/password"));
}

db::MigrationReport prepareDatabases(db::Db &db)
{
    // A setting of the server that switches a guard off for the other sessions refuses the start.
    refuseSettingsThatSwitchGuardsOff(db);
    db::MigrationReport report;
    report.created = db::appliedVersion(db, db::Target::Payroll) == 0;
    report.applied = db::applyMigrations(db, db::Target::Password, passwordMigrations()).applied;
    report.applied += db::applyMigrations(db, db::Target::Payroll, payrollMigrations()).applied;
    // What a start makes again of the schema, moves or completes is said as the migrations are
    // (a database made now gets its triggers and checks as part of it).
    const QStringList remade = syncSchemaObjects(db);
    if (!report.created)
        report.made += remade;
    report.made += moveSingleCompanyRows(db);
    report.made += completeNewCompanies(db, core::today());
    db::purgeStaleRows(db);
    // What the postings compare the guards with (requireGuardsAsStarted).
    rememberGuards(db);
    return report;
}

} // namespace database
