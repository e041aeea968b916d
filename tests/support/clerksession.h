#pragma once

#include "support/testdatabase.h"

#include <memory>

// A fresh migrated database and the session on it as the clerk CLERK: the shared records emptied
// (the company and the payroll set-up released), the clerk the connection's context, then the site
// options loaded. The database is shared (another connection may reach it).
std::unique_ptr<TestDatabase> openClerkSession();
