#pragma once

#include "platform/ui/form.h"
#include "platform/ui/formproperties.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class QEventLoop;
class QMdiArea;

namespace ui {

// How a form is shown: as an MDI child of the main window's MDI area (entry forms), or as a window
// of its own over the main window (pickers, confirmations), which may also be shown modally.
enum class FormKind { MdiChild, Dialog };

// The life cycle of every form, in one place. Forms register by their own name with a factory; the
// host keeps one shared instance per name and that form's properties for the whole run.
//
//   host.properties("frmEmployeeFile").set("ViewMode", "0");
//   host.properties("frmEmployeeFile").set("ModeKey", empNum);
//   host.show("frmEmployeeFile");            // loads (formLoad reads the properties), then shows
//
// A show of a loaded form brings it forward unchanged: a caller that wants the form to read new
// properties unloads it first. Unloading destroys the window, never the properties.
class FormHost : public QObject {
    Q_OBJECT

public:
    using Factory = std::function<Form *()>;

    // The MDI area of the main window: MDI children go into it, dialogs are windows over it.
    explicit FormHost(QMdiArea *area, QObject *parent = nullptr);
    // Destroys the forms still loaded without asking them.
    ~FormHost() override;

    // Registers a form by name. Registering a name again replaces its factory; the properties stay.
    void registerForm(const QString &name, FormKind kind, Factory factory);
    template <class T>
    void registerForm(const QString &name, FormKind kind)
    {
        registerForm(name, kind, [] { return static_cast<Form *>(new T); });
    }
    bool isRegistered(const QString &name) const;
    // The registered names, in name order, and how each is shown.
    QStringList registeredForms() const;
    FormKind kindOf(const QString &name) const;

    // The form's properties; a name that was never registered throws std::invalid_argument, as do
    // all the calls below.
    FormProperties &properties(const QString &name);

    // Loads the form without showing it (creates it and runs its formLoad); a loaded form stays as
    // it is. Returns the form, or nullptr when it unloaded itself while loading.
    Form *load(const QString &name);
    // Loads the form when needed and shows it, bringing it to the front. A form that hid or unloaded
    // itself in the formLoad of this show is not shown.
    Form *show(const QString &name);
    // Loads a dialog form when needed and shows it modally; returns once it is hidden or unloaded.
    // Throws std::logic_error for an MDI child.
    void showModal(const QString &name);
    // Hides the form, loading it first when it is not loaded (so that it is ready but not on view).
    void hide(const QString &name);
    // Unloads the form: asks its queryUnload, runs its formUnload and destroys its window. Returns
    // false when the form refused, true when it is not loaded afterwards. A close of the window by
    // the user while long work runs (BusyGuard) is refused, and so is an unload asked while the
    // form's queryUnload still waits on its question: that question decides, none is put over it.
    // The window is destroyed once nothing of the form can still run: no box, dialog or modal show
    // is open inside the program's loop, and no long work runs (its handler is back in that loop).
    bool unload(const QString &name, UnloadMode mode = UnloadMode::Code);
    // Unloads every loaded form but `keep`, the last loaded first. Stops at a form that refuses and
    // returns false; true when no other form is loaded afterwards.
    bool unloadAll(const QString &keep = {});

    bool isLoaded(const QString &name) const;
    // The loaded form, or nullptr.
    Form *form(const QString &name) const;
    // The names of the loaded forms, the first loaded first.
    QStringList loadedForms() const;
    QMdiArea *mdiArea() const;

    // Centres the form (an MDI child in the MDI area, a dialog on the screen): now when it is on
    // view, else when it is next shown.
    void centre(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry;
    Entry &entry(const QString &name) const;
    Entry *entryOfFrame(const QObject *frame) const;
    QWidget *makeFrame(Entry &e, Form *form);
    void placeCentred(Entry &e);
    void showFrame(Entry &e);
    void openAtDesignSize(Entry &e);
    static void fitInto(QWidget *frame, const QSize &area);
    // The shown inner windows of a fixed border take the work area's new size: their lists show
    // their columns within it, and the windows grow to what they hold, inside it.
    void followWorkArea();
    // Takes a form's window down and forgets the form, without asking or telling the form.
    void takeDown(Entry &e);
    // Ends the form's modal show: its loop returns once the handler that ended it has returned.
    void endModalShow(Entry &e);

    QPointer<QMdiArea> m_area;
    std::map<QString, std::unique_ptr<Entry>> m_entries;
    QStringList m_loadOrder;
};

// Whether `window` is the window of a form of a host (its MDI sub-window or its dialog window).
bool isFormWindow(const QWidget *window);

// The forms whose question before they unload is open now (their queryUnload runs: "Record is not
// yet saved. Do you wish to continue?"), of every host.
QList<QPointer<Form>> formsAskingToLeave();
// Whether `form` is still loaded in its host: after its question, the clerk kept it.
bool formStillLoaded(const Form *form);

// Runs `then` once the windows of the forms unloaded so far are destroyed, which is once nothing of
// theirs can run any more (FormHost::unload): at once outside the program's event loop, else from
// that loop. What reads the database through a form goes before the connection: the connection's
// release waits here.
void whenUnloadedFormsAreGone(std::function<void()> then);

} // namespace ui
