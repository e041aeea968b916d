#pragma once

namespace ui {
class FormHost;
}

// Registers every form of the program with the main window's form host, by its name.
void registerForms(ui::FormHost &host);
