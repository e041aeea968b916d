#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QKeyEvent;

namespace ui {

class FormHost;
class FormProperties;

// Why a form is being unloaded, as its queryUnload sees it.
enum class UnloadMode {
    ControlBox, // the user closed the window (close box, Esc, the window menu)
    Code,       // the program unloads it (a close button, a caller before a new show)
    AllForms,   // everything is being unloaded (the main window is closing)
};

// The program's Alt keys: a form's buttons answer their access keys before the menu bar, and an Alt
// letter nothing answers types nothing into a text box. Installed once for the whole program, by
// the application and by the first form.
void installAccessKeys();

// The command button (not a check box or an option button) that a key press was given to and left
// unanswered, while the press goes on to the button's parents: Enter there belongs to that button
// (the form presses it), not to a form's own "Enter moves on". nullptr for any other press.
QAbstractButton *buttonPassingOn(const QKeyEvent *key);

// A window's border and the buttons of its title bar, as the form's design has them. Without a
// control box the title bar has no button at all (the form's own button or Esc is the way out); the
// minimise and maximise buttons need the control box. A fixed border: a dialog keeps the size it
// opens at (every dialog of the host does); an inner window follows the work area (it grows to show
// what it holds when the main window grows, and stays inside it when it shrinks).
struct WindowBorder {
    bool sizable = true;
    bool controlBox = true;
    bool minButton = true;
    bool maxButton = true;
};

// Enter on a focused command button of `window` (a form, or a window of the program's own that is no
// form: the report viewer) presses it, as Space does, where nothing before the window took the key.
// True when a button was pressed; call it from the window's keyPressEvent.
bool pressButtonOnEnter(QWidget *window, QKeyEvent *event);

// Base of every form of the program. The form builds its controls in its constructor; the form host
// (formhost.h) creates it on its load, puts it in an MDI sub-window or a dialog window, calls
// formLoad, and destroys it on its unload. Its properties live in the host and outlive it.
class Form : public QWidget {
    Q_OBJECT

public:
    explicit Form(QWidget *parent = nullptr);

    // The load routine: runs on every load (the first show, or the first show after an unload) and
    // reads the properties as they stand. A form that finds nothing to show may call hideForm() or
    // unloadForm() here; the show that loaded it then shows nothing.
    virtual void formLoad();
    // Every show by a caller, after the form is on view (after formLoad on the first): a form whose
    // activation depends on what the caller set reads it here.
    virtual void formShown();
    // Asked before the form unloads. Return false to stay loaded (a form with unsaved changes asks
    // its question and refuses on Cancel).
    virtual bool queryUnload(UnloadMode mode);
    // The unload goes ahead: the last moment to write properties or show another form.
    virtual void formUnload();

    // Set by the host before formLoad; null for a form outside a host.
    FormHost *host() const { return m_host; }
    // The name the form is registered under ("frmDateList").
    const QString &formName() const { return m_name; }
    // The form's properties, kept by the host.
    FormProperties &properties() const;
    // The window that holds the form: its MDI sub-window or its dialog window.
    QWidget *frame() const;

    // The border the form's window has, declared in the form's constructor; the form host gives its
    // window the matching title bar. A form that declares none keeps the host's default window.
    void setWindowBorder(const WindowBorder &border) { m_border = border; }
    const std::optional<WindowBorder> &windowBorder() const { return m_border; }

    void unloadForm();
    void hideForm();
    // Centres the form: an MDI child in the MDI area, a dialog on the screen.
    void centreForm();

protected:
    // Enter on a focused command button of the form presses it, as Space does, where nothing before
    // the form took the key: not the button itself (an auto-default button of a dialog), not a
    // control's own handler, not the window (a dialog's default button keeps Enter). A form that
    // handles keys of its own passes the rest on here.
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class FormHost;
    FormHost *m_host = nullptr;
    QString m_name;
    std::optional<WindowBorder> m_border;
};

} // namespace ui
