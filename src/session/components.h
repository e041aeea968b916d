#pragma once

#include <memory>

class clsCurrentUser;
class clsPayrollBuild;

// The two components of the run: the login (created first at start-up) and the look-up lists
// (created once the user is in). Both are released when the main window unloads.
extern std::unique_ptr<clsCurrentUser> gCurrentUser;
extern std::unique_ptr<clsPayrollBuild> gPayrollBuild;

// Releases the session: the look-up lists, the login with its connection (an open transaction
// rolled back, a data folder let go), and the company profile.
void ReleaseComponents();

// From now on the session is released also when the program is ended from inside by exit() (the
// window system's connection broken: a desktop logout, a dropped remote session, the display gone):
// before the libraries' own globals go, while the database driver is still there, and not by the
// globals' destructors after it. Once the login has opened the connection; calling it again does
// nothing more.
void ReleaseComponentsAtExit();
