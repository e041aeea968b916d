#pragma once

namespace ui {
class Form;
class FormHost;
}

// Registers every form of the program with the main window's form host, by its name.
void registerForms(ui::FormHost &host);

// Places a loaded form's window, sized to its contents, over the main window: across its middle,
// the window's top at (main height - window height) / topDivisor (2: centred). Nothing happens
// for a form outside a host with an MDI area.
void placeOverMainWindow(ui::Form &form, int topDivisor = 2);
