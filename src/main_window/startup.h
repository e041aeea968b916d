#pragma once

#include "platform/db/connectionsettings.h"
#include "platform/db/migrations.h"

#include <functional>
#include <memory>

namespace db {
class Db;
}
class frmMainMDIPersonnel;

// What start-up needs from the program around it: where the data is, and the two things only the
// payroll database side knows (preparing the databases once the user chose where they are, and the
// rights of the first administrator).
struct StartupOptions {
    db::ConnectionSettings settings;
    std::function<db::MigrationReport(db::Db &)> prepareDatabases;
    std::function<void(db::Db &, const QString &)> firstAdministratorCreated;
};

// The program's start, in the original's order: the login; the cancel and unauthorised refusals;
// the session globals; the look-up lists; the main window's load (menu, status bar, splash) and the
// first profile load; the options; the full-rights flag; the company list on a multi-company site;
// the main window shown. Returns the shown main window, or nullptr when the program ends here (the
// message, if any, has been shown).
std::unique_ptr<frmMainMDIPersonnel> Main(const StartupOptions &options);
