#pragma once

#include "main_window/frmmainmdipersonnel.h"
#include "support/fakelookup.h"
#include "support/testdatabase.h"

#include <memory>

// The tests of the program's real main window over a demo session (openDemoSession), its look-ups
// answered by a FakeLookup.
namespace mainwindow {

// Once per test program: the procedures registered, the icons loaded, no splash before the window.
void prepare();

// Makes `window` the program's main window as the clerk has it (1366 x 768, on view) and `lookup`
// the look-ups its windows pick from (gPayrollBuild); false when the window does not come on view.
bool show(std::unique_ptr<frmMainMDIPersonnel> &window, std::unique_ptr<FakeLookup> &lookup);

// Ends what show() and the demo session began, in the order the program ends them: the main
// window and what its closing left to delete, the look-ups, the session's components, the database.
void close(std::unique_ptr<frmMainMDIPersonnel> &window, std::unique_ptr<FakeLookup> &lookup,
           std::unique_ptr<TestDatabase> &database);

} // namespace mainwindow
