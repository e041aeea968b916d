#pragma once

#include "platform/ui/form.h"

#include <QLineEdit>
#include <QMap>
#include <QStringList>

#include <array>

class QGroupBox;
class QPushButton;
class QWidget;
class clsPayrollBuild;

namespace lookup {
class LookupMember;
}

namespace ui {
class HoverButton;
}

namespace adjustments {

// A text box of the adjustment windows: takes the entry colours while it has the focus, selects its
// whole text by the entry boxes' shared rule (ui::selectAllOnFocus: on entering, by Tab or a click,
// and on a click while it has the focus), drops a second decimal point, and either drops an
// apostrophe or (with `upperCase`) turns it into a back-quote and every letter into upper case.
class EntryBox : public QLineEdit {
    Q_OBJECT

public:
    explicit EntryBox(const QString &objectName, bool upperCase = false, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_upperCase;
};

// What the three adjustment windows share: opening for one employee (ViewMode 0), a department
// (1) or all employees A to Z (2); the walk through the list with its counter and next and previous
// buttons; the pick buttons that hand a menu key back to the main window; the question before an
// unsaved entry is left; the exit button and the colours.
class AdjustmentFrame : public ui::Form {
    Q_OBJECT

public:
    struct Setup {
        QString title;          // of the messages
        QString firstMessage;   // at the first employee
        QString lastMessage;    // at the last employee
        std::array<QString, 3> keys; // the menu keys of the pick buttons 0-2 ("" = no button)
        bool taxLists = false;  // the tax lists for the department and A-to-Z modes
        bool allEmployees = false; // mode 2 is known
        bool pickInList = false;   // pick button 3 (F12): an employee of the list
        bool positionKeys = false; // F3 previous, F4 next
        bool quarterTop = false;   // placed a quarter from the top of the main window
        QString exitCaption;
    };

    explicit AdjustmentFrame(const Setup &setup, QWidget *parent = nullptr);

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;

    // The data side: loads one employee into the form.
    virtual void LoadEmployee(const QString &empNum) = 0;
    // The data side's save (F2).
    virtual void save() = 0;

    void ShowPointer(bool show);
    // The next (0) or previous (1) employee of the list.
    void cmdPosition_Click(int index);
    // The pick buttons: 0-2 hand their menu key to the main window, 3 picks an employee of the list.
    void cmdDepartment_Click(int index);
    // Asks "Record is not yet saved. Do you wish to continue?" while the entry is changed; true to
    // go on (the entry then counts as unchanged), false to stay.
    bool continueUnsaved();

    bool changed() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }
    const QStringList &employees() const { return m_employees; }
    int position() const { return m_position; }
    QLineEdit *txtPointer() const { return m_txtPointer; }
    QPushButton *cmdExit() const;
    QWidget *navigator() const { return m_navigator; }
    const Setup &setup() const { return m_setup; }

protected:
    // The steps of the data side's own load, before the frame opens the employee or the list.
    virtual void dataLoad() {}
    // The form's keys besides the frame's (F2, F3, F4, F9-F12, Esc).
    virtual QList<std::pair<QKeyCombination, std::function<void()>>> formKeys() { return {}; }
    // Enter in one of the form's boxes, before the focus moves on to the next control.
    virtual void enterPressedIn(QWidget *) {}
    // The counter text of the position: "3 of 12"; "" in one-employee mode.
    QString counterText() const;
    // The frame's bottom row (navigator, pick buttons, exit) for the data side's layout.
    QWidget *frameBar() const { return m_bar; }
    // A command button with the frame's hover colours.
    static ui::HoverButton *makeButton(const QString &caption, const QString &objectName);
    // Places the form over the main window (centred, or a quarter from the top).
    void placeForm();
    void installKeys();

private:
    void loadAt(int position);
    bool loadList(const QString &mode, const QString &key);

    Setup m_setup;
    QStringList m_employees;
    int m_position = 0;
    bool m_changed = false;
    bool m_loaded = false;
    QLineEdit *m_txtPointer;
    QWidget *m_navigator;
    QWidget *m_bar;
    std::array<QPushButton *, 2> m_cmdPosition{};
    std::array<QPushButton *, 4> m_cmdDepartment{};
    QPushButton *m_cmdExit;
};

// The frame's colours: RGB(198, 167, 136) and black text, RGB(226, 208, 160) and dark red text
// under the mouse.
void paintFrameButton(ui::HoverButton *button);

// Reads an employee into the shared employee record; false, with the error shown, when the read
// failed.
bool readEmployee(const QString &empNum);
// A code's description by a member of the look-up component ("UNKNOWN" for a code it lacks).
QString describeCode(lookup::LookupMember &(clsPayrollBuild::*member)(), const QString &code);
// The " Employee Info " boxes of the annual tax and manual entry windows from the shared record:
// 0 number, 3 name, 1 tax status, 4 department, 5 T.I.N., 2 pay cycle, 6 gender, 7 report group,
// 36 children.
void showEmployeeInfo(const QMap<int, QLineEdit *> &boxes);

} // namespace adjustments
