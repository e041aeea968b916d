#pragma once

#include "main_window/menumodel.h"

#include <QString>

class CommandDispatcher;
class QAction;
class QMenuBar;
class QToolBar;

// The main window's menu and toolbar as Qt widgets. Every menu item and toolbar button carries its
// menu key (objectName) and hands it to CommandDispatcher::dispatch(). The command runs once the
// click has been handled (queued), so that a command may rebuild the menu it was chosen from.

// Clears what an earlier call built into `menuBar` and builds `model` into it: one QMenu per submenu,
// one QAction per command, the separators, each with its enabled and visible state, the pictures
// of the keys that the picture list holds, the one shortcut (Alt+Q, "E&xit") and the menu font.
// An item whose parent is not in the build gets an action that no menu shows; it can still be
// looked up by its key.
void materialiseMenu(QMenuBar *menuBar, const MenuModel &model, CommandDispatcher &dispatcher);

// The action of `key` in the menu last built into `menuBar` (for a submenu, its menu action), or
// nullptr when the build has no item of that key.
QAction *menuAction(QMenuBar *menuBar, const QString &key);

// Clears what an earlier call put into `toolBar` and fills it with the toolbar's buttons in order,
// separators included: picture, key, tooltip. A click acts as the menu item of the button's key: it
// dispatches the key when the menu last built into `menuBar` has an item of that key, and does
// nothing otherwise (the site has turned the command off).
void fillToolbar(QToolBar *toolBar, QMenuBar *menuBar, CommandDispatcher &dispatcher);

// The toolbar action of `key`, or nullptr.
QAction *toolbarAction(QToolBar *toolBar, const QString &key);

// Enables each rights-bound toolbar button exactly when its right is "1"; separators and the hidden
// service-record button keep their state.
void EnableToolbarByRights(QToolBar *toolBar, const clsUserSettings &rights);

// The whole menu build of the main window: reloads the site options (gPayrollSetup) and the
// logged-in user's rights (gUserSettings), rebuilds the menu from them, fills the toolbar and
// enables its buttons by the rights. A database failure while loading is thrown before anything
// is changed. `toolBar` may be null.
void BuildPayrollMenu(QMenuBar *menuBar, QToolBar *toolBar, CommandDispatcher &dispatcher);
