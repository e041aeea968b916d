/*
 * Turns the menu model and the toolbar catalogue into Qt actions and sends their clicks to the
 * dispatcher. BuildPayrollMenu drives the whole: it reloads options and rights, builds the menu,
 * fills the toolbar, and then sets which buttons are enabled. Menu items and buttons are tied
 * together by their key, held as objectName. What a build creates directly under the menu bar or
 * toolbar is marked with a property, by which the next build finds and deletes it.
 */
#include "main_window/menubar.h"

#include "main_window/commanddispatcher.h"
#include "platform/ui/icons.h"

#include <QAction>
#include <QDebug>
#include <QFont>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

#include <algorithm>

namespace {

// Marks the objects a build made, so that the next build removes exactly those.
const char *const kBuiltProperty = "payrollMenuBuild";

QFont menuFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(9);
    return font;
}

void markBuilt(QObject *object)
{
    object->setProperty(kBuiltProperty, true);
}

void deleteBuiltChildren(QObject *owner)
{
    // A copy of the list, since each delete takes the child out of the owner's own list.
    const QList<QObject *> children = owner->children();
    for (QObject *child : children)
        if (child->property(kBuiltProperty).toBool())
            delete child;
}

// Dispatches `key` once the event that triggered `action` has been handled.
void connectDispatch(QAction *action, CommandDispatcher &dispatcher, const QString &key)
{
    // The lambda holds its own copy of the key, so it does not need the action when it runs. With
    // the dispatcher as context object, the connection ends when the dispatcher is destroyed.
    QObject::connect(
        action, &QAction::triggered, &dispatcher, [&dispatcher, key] { dispatcher.dispatch(key); },
        Qt::QueuedConnection);
}

void setPicture(QAction *action, const QString &key)
{
    const QPixmap picture = ui::GetImageListPicture(key);
    if (!picture.isNull())
        action->setIcon(QIcon(picture));
}

} // namespace

void materialiseMenu(QMenuBar *menuBar, const MenuModel &model, CommandDispatcher &dispatcher)
{
    ui::initResources();
    menuBar->clear();
    // clear() only takes the actions off the bar; the menus and unattached actions are its
    // children and would pile up with each build.
    deleteBuiltChildren(menuBar);

    const QFont font = menuFont();
    menuBar->setFont(font);

    // Submenus made so far, by key. A submenu must come before its children in the model, or they
    // find no parent and stay hidden.
    QHash<QString, QMenu *> menus;
    for (const MenuItem &item : model.items) {
        QMenu *parentMenu = item.attached ? menus.value(item.parentKey) : nullptr;
        const bool topLevel = item.parentKey.isEmpty();
        // An item with a parent key but no parent menu is still created, owned by the menu bar,
        // but kept invisible.
        const bool shown = topLevel || parentMenu != nullptr;

        switch (item.kind) {
        case MenuKind::Separator:
            if (parentMenu != nullptr)
                parentMenu->addSeparator()->setVisible(item.visible);
            break;
        case MenuKind::Submenu: {
            QMenu *menu = new QMenu(item.caption, parentMenu != nullptr ? static_cast<QWidget *>(parentMenu)
                                                                        : static_cast<QWidget *>(menuBar));
            // Nested menus are owned by their parent menu and go with it, so only those directly
            // under the bar are marked.
            if (parentMenu == nullptr)
                markBuilt(menu);
            menu->setObjectName(item.key);
            menu->setFont(font);
            QAction *action = menu->menuAction();
            // The menu's own action carries the key too, because menuAction searches for a QAction
            // and not a QMenu.
            action->setObjectName(item.key);
            action->setEnabled(item.enabled);
            action->setVisible(item.visible && shown);
            setPicture(action, item.key);
            if (topLevel)
                menuBar->addMenu(menu);
            else if (parentMenu != nullptr)
                parentMenu->addMenu(menu);
            // Entered even when the submenu hangs nowhere, so that its children get a parent and
            // stay with it.
            menus.insert(item.key, menu);
            break;
        }
        case MenuKind::Command: {
            QAction *action = new QAction(item.caption, parentMenu != nullptr ? static_cast<QObject *>(parentMenu)
                                                                              : static_cast<QObject *>(menuBar));
            if (parentMenu == nullptr)
                markBuilt(action);
            action->setObjectName(item.key);
            action->setEnabled(item.enabled);
            action->setVisible(item.visible && shown);
            action->setShortcut(item.shortcut);
            setPicture(action, item.key);
            connectDispatch(action, dispatcher, item.key);
            if (topLevel)
                menuBar->addAction(action);
            else if (parentMenu != nullptr)
                parentMenu->addAction(action);
            break;
        }
        }
    }
}

QAction *menuAction(QMenuBar *menuBar, const QString &key)
{
    if (menuBar == nullptr || key.isEmpty())
        return nullptr;
    // findChild searches all levels, so items deep in the submenus are found as well.
    return menuBar->findChild<QAction *>(key);
}

void fillToolbar(QToolBar *toolBar, QMenuBar *menuBar, CommandDispatcher &dispatcher)
{
    ui::initResources();
    const QList<QAction *> old = toolBar->actions();
    for (QAction *action : old) {
        // Actions without the mark were put there by others and stay.
        if (action->property(kBuiltProperty).toBool()) {
            toolBar->removeAction(action);
            delete action;
        }
    }

    // Becomes null if the menu bar is destroyed before a click is handled; menuAction then answers
    // nullptr.
    const QPointer<QMenuBar> menus(menuBar);
    for (const ToolbarButton &button : toolbarCatalogue()) {
        const QString key = QString::fromLatin1(button.key);
        if (key.isEmpty()) {
            markBuilt(toolBar->addSeparator());
            continue;
        }
        const QString tooltip = QString::fromLatin1(button.tooltip);
        QAction *action = new QAction(ui::toolbarIcon(key), tooltip, toolBar);
        markBuilt(action);
        action->setObjectName(key);
        action->setToolTip(tooltip);
        action->setVisible(button.visible);
        QObject::connect(
            action, &QAction::triggered, &dispatcher,
            [&dispatcher, menus, key] {
                // Looked up at the click and not at the fill, so that a menu rebuilt since then
                // decides.
                if (menuAction(menus.data(), key) == nullptr) {
                    qDebug() << "no menu item for the toolbar key" << key;
                    return;
                }
                dispatcher.dispatch(key);
            },
            Qt::QueuedConnection);
        toolBar->addAction(action);
    }
}

QAction *toolbarAction(QToolBar *toolBar, const QString &key)
{
    if (toolBar == nullptr || key.isEmpty())
        return nullptr;
    const QList<QAction *> actions = toolBar->actions();
    for (QAction *action : actions)
        if (action->objectName() == key)
            return action;
    return nullptr;
}

void EnableToolbarByRights(QToolBar *toolBar, const clsUserSettings &rights)
{
    for (const ToolbarButton &button : toolbarCatalogue()) {
        const std::optional<bool> enabled = toolbarButtonEnabled(button, rights);
        // No value means that the button is bound to no right, which differs from a right that is
        // refused.
        if (!enabled)
            continue;
        if (QAction *action = toolbarAction(toolBar, QString::fromLatin1(button.key)))
            action->setEnabled(*enabled);
    }
}

void BuildPayrollMenu(QMenuBar *menuBar, QToolBar *toolBar, CommandDispatcher &dispatcher)
{
    gPayrollSetup->PayrollSetup();
    gUserSettings->Refresh_UserSettings();
    const MenuInputs inputs = menuInputsFromSession();
    materialiseMenu(menuBar, buildMenuModel(inputs), dispatcher);
    if (toolBar != nullptr) {
        fillToolbar(toolBar, menuBar, dispatcher);
        // Must run before the loop below: run after it, it would enable again a button whose menu
        // item is not there.
        EnableToolbarByRights(toolBar, inputs.rights);
        // A button whose menu item this build did not add (its option is off) would do nothing. A
        // button the menu has no item for at all (the Journal) keeps what its right says.
        for (const ToolbarButton &button : toolbarCatalogue()) {
            const QString key = QString::fromLatin1(button.key);
            // Searches the whole catalogue, whatever the options say. With the time form option
            // off, "keyTimeForm" is in the catalogue but not in the menu, so its button is
            // disabled; "keyJournal" is in neither and is left alone.
            const bool inTheMenu = std::any_of(menuCatalogue().begin(), menuCatalogue().end(), [&](const MenuRow &row) {
                return key == QLatin1String(row.key);
            });
            if (QAction *action = toolbarAction(toolBar, key); action && inTheMenu && !menuAction(menuBar, key))
                action->setEnabled(false);
        }
    }
}
