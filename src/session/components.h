#pragma once

#include <memory>

class clsCurrentUser;
class clsPayrollBuild;

// The two components of the run: the login (created first at start-up) and the look-up lists
// (created once the user is in). Both are released when the main window unloads.
extern std::unique_ptr<clsCurrentUser> gCurrentUser;
extern std::unique_ptr<clsPayrollBuild> gPayrollBuild;
