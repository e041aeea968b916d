#pragma once

namespace ui {
class FormHost;
}

// Registers in `host`, under the name of every form the program registers and `host` does not know
// yet, a stand-in of the same kind (MDI child or dialog): an empty window that loads, shows and
// unloads and keeps the properties it was given, as every form does. A test of one window, or of
// the commands, opens the other windows through them without their data. A command that opens a
// form the program does not register still fails: the host knows no such name.
void registerStandIns(ui::FormHost &host);
