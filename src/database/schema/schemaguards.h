#pragma once

#include "platform/db/db.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace database {

// What the database holds beside the schema's list of guards (schemaobjects.h), and what could switch
// them off for the other sessions of a server.

// PostgreSQL: TRUNCATE empties a table without running its delete triggers, so that the record of
// changes and the year lines' totals would keep rows that are gone. Every table whose deletes a
// trigger of the program keeps refuses it (a BEFORE TRUNCATE trigger of each, running
// truncate_refused()): its rows are deleted as rows. Compared and made again at every start as the
// other families of the list; SQLite has no TRUNCATE.
QStringList syncTruncateGuards(db::Db &db);
QStringList listedTruncateGuards(db::Db &db);

// The objects the database holds on the program's tables (schemaobjects.h, heldObjects: triggers,
// functions, rules, row security policies, row security switched on) that the list (`listed`, the
// keys of listedSchemaObjects) does not make: removed at the start, each named. Where one was on the
// year lines or their totals, the totals are counted again from the lines. A function something else
// depends on refuses the start, naming it.
QStringList removeUnknownObjects(db::Db &db, const QStringList &listed);

// PostgreSQL: the settings the server gives the sessions of a role or of this database (ALTER ROLE /
// ALTER DATABASE ... SET) that switch a guard off for them: session_replication_role other than
// origin (no trigger runs), and any setting of the program's own (quorvel.clerk would stamp every
// change an outside session makes with a clerk who made none). One text per setting, naming it and
// how it is removed; none on SQLite. A role counts where it logs in and may write a table of the
// program's (a superuser may write them all).
QStringList settingsThatSwitchGuardsOff(db::Db &db);
// The same as a refusal of the start (db::DbError) when there is any.
void refuseSettingsThatSwitchGuardsOff(db::Db &db);

// A cheap stamp of everything the guards are made of: SQLite the schema's version of both databases;
// PostgreSQL each trigger, function, check, rule and policy of the program's schemas and the role and
// database settings by their catalogue rows' identities and versions. Any change of them changes it.
QString guardsStamp(db::Db &db);

// The start left the guards as the list makes them: its stamp is remembered for the connection.
void rememberGuards(db::Db &db);

// Before a posting (the accumulation, the year end, a file's write): where the stamp is no longer the
// one remembered, the guards are compared again with the list, changing nothing; any that differs
// (or a setting that switches one off) refuses the posting, naming them (db::Refusal). Where none
// differs the new stamp is remembered.
void requireGuardsAsStarted(db::Db &db);

// The guards that differ from the list now, by the names a start gives them, and the settings that
// switch one off; nothing is changed.
QStringList guardsDiffering(db::Db &db);

} // namespace database
