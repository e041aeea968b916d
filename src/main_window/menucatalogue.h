#pragma once

#include "session/clspayrollsetup.h"
#include "session/clsusersettings.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <span>

// The catalogue of the main menu and of the toolbar: every item the menu build may add, in the order
// of adding, with its rules. The rules read the site options (clsPayrollSetup) and the user's
// rights (clsUserSettings) through their getters and nothing else; every option and right is
// compared as a whole text, and "1" is the only text that turns a right or an option flag on.

using OptionGetter = QString (clsPayrollSetup::*)() const;
using RightGetter = QString (clsUserSettings::*)() const;

enum class MenuKind {
    Submenu,   // a parent of other items; its key runs nothing
    Command,   // a leaf; its key is a command of the dispatcher
    Separator, // no key, no caption
};

// One whole-text test of a site option: equal to `value`, or (with `equal` false) anything else.
struct OptionTest {
    OptionGetter option = nullptr;
    bool equal = true;
    const char *value = "";

    bool holds(const clsPayrollSetup &options) const;
};

// A condition on the site options: always, never, or all / any of up to three option tests.
// Used for whether an item is added and whether it is visible.
class MenuCondition {
public:
    enum class Join { Always, Never, All, Any };

    constexpr MenuCondition() = default;
    static constexpr MenuCondition always() { return MenuCondition(Join::Always, {}); }
    static constexpr MenuCondition never() { return MenuCondition(Join::Never, {}); }
    static constexpr MenuCondition allOf(std::initializer_list<OptionTest> tests)
    {
        return MenuCondition(Join::All, tests);
    }
    static constexpr MenuCondition anyOf(std::initializer_list<OptionTest> tests)
    {
        return MenuCondition(Join::Any, tests);
    }

    bool holds(const clsPayrollSetup &options) const;

private:
    constexpr MenuCondition(Join join, std::initializer_list<OptionTest> tests) : m_join(join)
    {
        for (const OptionTest &test : tests)
            m_tests[m_count++] = test;
    }

    Join m_join = Join::Always;
    std::array<OptionTest, 3> m_tests{};
    int m_count = 0;
};

constexpr OptionTest optionIs(OptionGetter option, const char *value) { return {option, true, value}; }
constexpr OptionTest optionIsNot(OptionGetter option, const char *value) { return {option, false, value}; }

// Whether an item is enabled: always, never, or exactly when a rights property is the text "1".
struct MenuEnabled {
    enum class Kind { Always, Never, Right };
    Kind kind = Kind::Always;
    RightGetter right = nullptr;

    bool holds(const clsUserSettings &rights) const;
};

// One row of the menu catalogue.
struct MenuRow {
    const char *parent;  // the parent's key; "" for a top-level menu
    const char *key;     // "" for a separator
    const char *caption; // "&" marks the access letter; "" for a separator
    MenuKind kind;
    MenuEnabled enabled;
    MenuCondition visible;
    MenuCondition added;
    int shortcut = 0; // a key combination (QKeyCombination::toCombined()), 0 for none
};

// Every row, in the order of adding: &File, &Setup, &Activities, &Reports, &Maintenance, Special
// &Payroll, each followed by its items.
std::span<const MenuRow> menuCatalogue();

// One position of the toolbar: a button with its key, tooltip and the right that enables it, or a
// separator (empty key).
struct ToolbarButton {
    int position;        // 1..36, as the toolbar has always numbered them
    const char *key;     // "" for a separator
    const char *tooltip; // "" for a separator
    RightGetter right;   // nullptr: tied to no right (the hidden service-record button)
    bool visible = true;
};

// The toolbar's positions in order. No menu item bears the key of position 29 ("keyJournal",
// "Payroll Journal") and no command handles it: a click on it does nothing.
std::span<const ToolbarButton> toolbarCatalogue();

// Whether a toolbar button is enabled for these rights: exactly when its right is "1". Separators
// and the untied button are not governed by rights (nullopt: keep their state).
std::optional<bool> toolbarButtonEnabled(const ToolbarButton &button, const clsUserSettings &rights);
