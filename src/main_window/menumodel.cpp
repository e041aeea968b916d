/*
 * Turns the menu catalogue into a flat list of items for one set of options and rights.
 * buildMenuModel walks the rows once, drops those whose added-condition fails and works out the
 * state of the rest. The tree exists only as parent keys, so find, children and keys scan the list
 * in its order.
 */
#include "main_window/menumodel.h"

#include <QHash>

MenuInputs menuInputsFromSession()
{
    return MenuInputs{gPayrollSetup.get(), gUserSettings.get()};
}

const MenuItem *MenuModel::find(const QString &key) const
{
    // Separators carry an empty key too, so without this test an empty key would find the first of
    // them.
    if (key.isEmpty())
        return nullptr;
    for (const MenuItem &item : items)
        if (item.key == key)
            return &item;
    return nullptr;
}

QList<MenuItem> MenuModel::children(const QString &parentKey) const
{
    QList<MenuItem> result;
    for (const MenuItem &item : items)
        if (item.parentKey == parentKey)
            result.append(item);
    return result;
}

QStringList MenuModel::keys() const
{
    QStringList result;
    for (const MenuItem &item : items)
        if (!item.key.isEmpty())
            result.append(item.key);
    return result;
}

bool operator==(const MenuItem &a, const MenuItem &b)
{
    // A field added to MenuItem must be compared here as well, or models differing only in it
    // would count as equal.
    return a.parentKey == b.parentKey && a.key == b.key && a.caption == b.caption && a.kind == b.kind
           && a.enabled == b.enabled && a.visible == b.visible && a.attached == b.attached
           && a.shortcut == b.shortcut;
}

bool MenuModel::operator==(const MenuModel &other) const
{
    return items == other.items;
}

MenuModel buildMenuModel(const MenuInputs &inputs)
{
    MenuModel model;
    // The keys added so far that hang in the tree: an item hangs there when its parent does.
    QHash<QString, bool> attachedKeys;
    for (const MenuRow &row : menuCatalogue()) {
        if (!row.added.holds(inputs.options))
            continue;
        MenuItem item;
        item.parentKey = QString::fromLatin1(row.parent);
        item.key = QString::fromLatin1(row.key);
        item.caption = QString::fromLatin1(row.caption);
        item.kind = row.kind;
        item.enabled = row.enabled.holds(inputs.rights);
        item.visible = row.visible.holds(inputs.options);
        // This needs each parent's row to stand before its children. A parent that was skipped
        // reads as false, and that false passes on: its submenu is unattached, and so are the
        // items below that submenu.
        item.attached = item.parentKey.isEmpty() || attachedKeys.value(item.parentKey, false);
        if (row.shortcut != 0)
            item.shortcut = QKeySequence(QKeyCombination::fromCombined(row.shortcut));
        if (!item.key.isEmpty())
            attachedKeys.insert(item.key, item.attached);
        model.items.append(item);
    }
    return model;
}
