#pragma once

#include "main_window/menucatalogue.h"
#include "session/clspayrollsetup.h"
#include "session/clsusersettings.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

// What the menu build reads: the site options and the user's rights as last loaded. A copy, so
// that the model is built from one consistent snapshot and tests can build it without a database.
struct MenuInputs {
    clsPayrollSetup options;
    clsUserSettings rights;
};

// The options and rights as gPayrollSetup and gUserSettings hold them now (nothing is reloaded).
MenuInputs menuInputsFromSession();

// One item of a built menu.
struct MenuItem {
    QString parentKey; // "" for a top-level menu
    QString key;       // "" for a separator
    QString caption;   // "&" marks the access letter
    MenuKind kind = MenuKind::Command;
    bool enabled = true;
    bool visible = true;
    // Whether the item hangs in the menu tree: a top-level menu, or an item whose parent this build
    // added and which hangs in the tree itself. An item that does not is still part of the build
    // (its key can be looked up and dispatched) but no menu shows it.
    bool attached = true;
    QKeySequence shortcut;
};

// The menu of one build: the items in the order of adding (every attached item after its parent;
// the items of one parent in display order). Each key appears at most once.
struct MenuModel {
    QList<MenuItem> items;

    // The item of `key`, or nullptr.
    const MenuItem *find(const QString &key) const;
    // The items under `parentKey` ("" for the top-level menus), separators included, in order.
    QList<MenuItem> children(const QString &parentKey) const;
    // Every key of the build, in order (separators left out).
    QStringList keys() const;

    bool operator==(const MenuModel &other) const;
};

bool operator==(const MenuItem &a, const MenuItem &b);

// The menu for these options and rights: each catalogue row whose added-condition holds, with its
// enabled and visible state. Pure: reads nothing else, changes nothing.
MenuModel buildMenuModel(const MenuInputs &inputs);
