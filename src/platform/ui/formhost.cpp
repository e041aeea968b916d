#include "platform/ui/formhost.h"

#include "platform/ui/busyguard.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/windowsinview.h"
#include "platform/ui/workarea.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>
#include <utility>

namespace ui {

namespace {
const char *const kFormWindow = "ui_formWindow";
} // namespace

struct FormHost::Entry {
    QString name;
    FormKind kind = FormKind::MdiChild;
    Factory factory;
    FormProperties properties;
    QPointer<Form> form;
    QPointer<QWidget> frame;
    bool loading = false;
    bool unloading = false;
    bool hiddenWhileLoading = false;
    bool shownSinceLoad = false;
    bool centrePending = false;
    bool asking = false; // its queryUnload runs (a question may be open)
    QEventLoop *modalLoop = nullptr;
    QPointer<QWidget> opener; // what had the keyboard when the form was last shown from elsewhere

    bool loaded() const { return form && !unloading; }
};

namespace {

QList<QPointer<Form>> &askingForms()
{
    static QList<QPointer<Form>> forms;
    return forms;
}

// The windows of the forms unloaded while something of theirs may still run, not yet destroyed.
QList<QPointer<QWidget>> &retiredFrames()
{
    static QList<QPointer<QWidget>> frames;
    return frames;
}

// Nothing of a form unloaded meanwhile can still run: no event loop runs inside the program's own
// (no box, no dialog waited on, no modal show is open), no long work holds the window, and no
// handler is inside its own run of the window's events (it goes on after them).
bool nothingWaits()
{
    return QThread::currentThread()->loopLevel() <= 1 && !BusyGuard::isBusy() && !pumpingWindowEvents();
}

// Destroys the retired windows once nothing waits: the handler of the form that opened a box or
// runs long work is then back in the program's loop. Destroyed while it still ran, its window would
// take the box or the progress window on its stack with it.
void destroyRetiredFrames()
{
    static bool polling = false;
    if (retiredFrames().isEmpty() || polling)
        return;
    if (!nothingWaits()) {
        polling = true;
        QTimer::singleShot(20, qApp, [] {
            polling = false;
            destroyRetiredFrames();
        });
        return;
    }
    const QList<QPointer<QWidget>> frames = std::exchange(retiredFrames(), {});
    for (const QPointer<QWidget> &frame : frames) {
        // Later, not now: the unload may come from a handler of the form itself.
        if (frame)
            frame->deleteLater();
    }
}

void retire(QWidget *frame)
{
    retiredFrames().append(frame);
    destroyRetiredFrames();
}

// A window opened from a form has closed, and had the keyboard: the keyboard goes back to what had
// it when the window was shown (its box in the form that opened it), the form's inner window active
// again. Otherwise no inner window is left active (a pale title bar) and the form's keys (Esc, the
// function keys) reach nothing until the clerk tabs into it.
void giveKeyboardBack(QWidget *opener)
{
    if (!opener || !opener->isVisible() || !opener->isEnabled())
        return;
    QWidget *top = opener->window();
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != top)
        return;
    for (QWidget *w = opener->parentWidget(); w; w = w->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
            if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub)
                sub->mdiArea()->setActiveSubWindow(sub);
            break;
        }
    }
    if (!top->isActiveWindow())
        top->activateWindow();
    opener->setFocus(Qt::OtherFocusReason);
}

// The window of a dialog form. Esc and the close box both come to the host as a close request.
class FormDialog final : public QDialog {
public:
    explicit FormDialog(QWidget *parent)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | Qt::WindowCloseButtonHint)
    {
    }

    void reject() override { close(); }
};

// The title bar a form's declared border asks for (Qt turns it into the window's Motif hints, which
// most window managers follow). openbox draws the minimise and maximise buttons of every decorated
// dialog whatever the hints say: a dialog of a fixed size is shown to it as a toolbar window, which
// it draws with its close button alone, and a window minimised where it asks for no minimise button
// comes back (windowsinview.h).
Qt::WindowFlags titleBarFlags(const WindowBorder &border, FormKind kind)
{
    Qt::WindowFlags flags = (kind == FormKind::Dialog ? Qt::Dialog : Qt::SubWindow) | Qt::CustomizeWindowHint
                            | Qt::WindowTitleHint;
    if (border.controlBox) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (border.minButton)
            flags |= Qt::WindowMinimizeButtonHint;
        if (border.maxButton)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

} // namespace

FormHost::FormHost(QMdiArea *area, QObject *parent) : QObject(parent), m_area(area)
{
    if (m_area) {
        // Inner windows of a fixed border follow the work area as the main window is sized.
        m_area->viewport()->installEventFilter(this);
        // A window opened over a maximised one opens at its own size (one of a fixed border is
        // never maximised), and the maximised one stays so: closed again, the clerk is back in the
        // window as he left it.
        m_area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    }
}

FormHost::~FormHost()
{
    for (auto &[name, e] : m_entries) {
        if (e->modalLoop)
            e->modalLoop->quit();
        if (e->frame) {
            e->frame->removeEventFilter(this);
            delete e->frame.data();
        }
    }
}

void FormHost::registerForm(const QString &name, FormKind kind, Factory factory)
{
    auto &slot = m_entries[name];
    if (!slot) {
        slot = std::make_unique<Entry>();
        slot->name = name;
    }
    slot->kind = kind;
    slot->factory = std::move(factory);
}

bool FormHost::isRegistered(const QString &name) const
{
    return m_entries.find(name) != m_entries.end();
}

QStringList FormHost::registeredForms() const
{
    QStringList names;
    for (const auto &[name, e] : m_entries)
        names << name;
    return names;
}

FormKind FormHost::kindOf(const QString &name) const
{
    return entry(name).kind;
}

FormHost::Entry &FormHost::entry(const QString &name) const
{
    const auto it = m_entries.find(name);
    if (it == m_entries.end())
        throw std::invalid_argument("no form is registered as '" + name.toStdString() + "'");
    return *it->second;
}

FormHost::Entry *FormHost::entryOfFrame(const QObject *frame) const
{
    for (const auto &[name, e] : m_entries) {
        if (e->frame == frame)
            return e.get();
    }
    return nullptr;
}

FormProperties &FormHost::properties(const QString &name)
{
    return entry(name).properties;
}

QWidget *FormHost::makeFrame(Entry &e, Form *form)
{
    if (e.kind == FormKind::MdiChild) {
        if (!m_area)
            throw std::logic_error("the form host has no MDI area for '" + e.name.toStdString() + "'");
        auto *sub = new QMdiSubWindow;
        sub->setWidget(form);
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        // Ctrl+F4 closes an inner window on every platform, besides the platform's own close key
        // (Ctrl+W here): one close action holds both, so that the two never compete.
        if (QMenu *menu = sub->systemMenu()) {
            for (QAction *action : menu->actions()) {
                QList<QKeySequence> keys = action->shortcuts();
                if (!keys.contains(QKeySequence(QKeySequence::Close)))
                    continue;
                const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
                if (!keys.contains(ctrlF4))
                    keys << ctrlF4;
                action->setShortcuts(keys);
            }
        }
        m_area->addSubWindow(sub);
        sub->setProperty(kFormWindow, true);
        // An inner window carries the program's icon (the main window's), not the toolkit's, unless
        // the form has one of its own.
        sub->setWindowIcon(form->testAttribute(Qt::WA_SetWindowIcon) ? form->windowIcon()
                                                                     : m_area->window()->windowIcon());
        if (form->windowBorder())
            sub->setWindowFlags(titleBarFlags(*form->windowBorder(), FormKind::MdiChild));
        sub->hide();
        return sub;
    }
    auto *dialog = new FormDialog(m_area ? m_area->window() : nullptr);
    dialog->setProperty(kFormWindow, true);
    if (form->windowBorder())
        dialog->setWindowFlags(titleBarFlags(*form->windowBorder(), FormKind::Dialog));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(form);
    dialog->setWindowTitle(form->windowTitle());
    if (!form->windowIcon().isNull())
        dialog->setWindowIcon(form->windowIcon());
    return dialog;
}

Form *FormHost::load(const QString &name)
{
    Entry &e = entry(name);
    if (e.loaded())
        return e.form;
    if (e.loading || e.unloading)
        return nullptr;

    Form *form = e.factory();
    form->m_host = this;
    form->m_name = name;
    if (form->objectName().isEmpty())
        form->setObjectName(name);
    e.form = form;
    e.frame = makeFrame(e, form);
    e.frame->installEventFilter(this);
    form->installEventFilter(this);
    e.unloading = false;
    e.hiddenWhileLoading = false;
    e.shownSinceLoad = false;
    e.centrePending = false;
    m_loadOrder.append(name);

    e.loading = true;
    try {
        form->formLoad();
    } catch (...) {
        // A form that failed to load is not loaded: its half-filled window goes, and the next
        // show loads it afresh.
        e.loading = false;
        if (e.form && !e.unloading)
            takeDown(e);
        throw;
    }
    e.loading = false;
    return e.loaded() ? e.form.data() : nullptr;
}

void FormHost::placeCentred(Entry &e)
{
    e.centrePending = false;
    QWidget *frame = e.frame;
    if (!frame)
        return;
    if (e.kind == FormKind::MdiChild) {
        if (!m_area)
            return;
        const QSize area = m_area->viewport()->size();
        frame->move(qMax(0, (area.width() - frame->width()) / 2),
                    qMax(0, (area.height() - frame->height()) / 2));
        return;
    }
    QScreen *screen = frame->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    frame->move(available.center() - QPoint(frame->width() / 2, frame->height() / 2));
}

// A window opens at the size its form was given (resize() in its constructor or load: the size of
// its design), or larger where what it holds needs more room; without one, at what it holds. An MDI
// child is then fitted into the work area (below), a dialog into the screen.
void FormHost::openAtDesignSize(Entry &e)
{
    QWidget *frame = e.frame;
    const QSize designed = e.form && e.form->testAttribute(Qt::WA_Resized) ? e.form->size() : QSize();
    if (designed.isValid() && e.kind == FormKind::Dialog) {
        // The dialog's layout holds the form at its size hint, at least its minimum size.
        const QScreen *screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
        const QSize available = screen ? screen->availableGeometry().size() : designed;
        e.form->setMinimumSize(e.form->minimumSize().expandedTo(designed.boundedTo(available)));
    }
    // What the load gave the form's widgets (a list sized to its columns, say) counts.
    refreshSizeHints(frame);
    frame->adjustSize();
    if (designed.isValid() && e.kind == FormKind::MdiChild) {
        const QSize margins = (frame->sizeHint() - e.form->sizeHint()).expandedTo(QSize(0, 0));
        frame->resize(frame->size().expandedTo(designed + margins));
    }
    widenForTitle(frame);
}

// An MDI child opens inside the work area: no larger than it (a form whose body scrolls can be made
// smaller than its body) and moved back into it when it would stand out to the right or below.
void FormHost::fitInto(QWidget *frame, const QSize &area)
{
    if (area.isEmpty())
        return;
    const QSize size = frame->size().boundedTo(area).expandedTo(frame->minimumSizeHint().boundedTo(area));
    if (size != frame->size())
        frame->resize(size);
    const QPoint at(qBound(0, frame->x(), qMax(0, area.width() - frame->width())),
                    qBound(0, frame->y(), qMax(0, area.height() - frame->height())));
    if (at != frame->pos())
        frame->move(at);
}

void FormHost::showFrame(Entry &e)
{
    QWidget *frame = e.frame;
    // Shown from elsewhere: what has the keyboard now gets it back when the window closes.
    if (QWidget *focus = QApplication::focusWidget(); focus && focus != frame && !frame->isAncestorOf(focus))
        e.opener = focus;
    // A dialog shown outside a modal show of its own is modeless, also when it was shown modally
    // before (a command run from it hid it, which ended that show, and shows it again): a window
    // left application-modal without its loop would block every other window of the program.
    if (e.kind == FormKind::Dialog && !e.modalLoop && frame->windowModality() != Qt::NonModal) {
        if (frame->isVisible())
            frame->hide();
        frame->setWindowModality(Qt::NonModal);
    }
    if (!e.shownSinceLoad) {
        openAtDesignSize(e);
        e.shownSinceLoad = true;
    }
    if (e.kind == FormKind::MdiChild && m_area)
        fitInto(frame, m_area->viewport()->size());
    if (e.centrePending)
        placeCentred(e);
    frame->show();
    frame->raise();
    if (e.kind == FormKind::MdiChild && m_area) {
        m_area->setActiveSubWindow(static_cast<QMdiSubWindow *>(frame));
        // An inner window whose controls all refuse the focus (an employee without entries: the
        // lists and details disabled) would leave it on its frame, where the window's keys never
        // arrive: its first control that takes the focus gets it, else the window itself.
        QWidget *focus = QApplication::focusWidget();
        if (m_area->activeSubWindow() == frame && !e.form->focusWidget() && (!focus || !e.form->isAncestorOf(focus))) {
            focusNextField(e.form, true);
            focus = QApplication::focusWidget();
            if (!focus || !e.form->isAncestorOf(focus))
                e.form->setFocus(Qt::OtherFocusReason);
        }
    } else {
        frame->activateWindow();
    }
}

Form *FormHost::show(const QString &name)
{
    Entry &e = entry(name);
    const bool wasLoaded = e.loaded();
    QPointer<Form> form = load(name);
    if (!form || (!wasLoaded && e.hiddenWhileLoading))
        return form;
    if (e.loading) {
        // A formLoad that shows its own form: the show that loads it does the showing.
        return form;
    }
    showFrame(e);
    // What the show set off (an activation) may have unloaded it.
    if (!form || e.form != form || !e.loaded())
        return nullptr;
    form->formShown();
    return form && e.form == form && e.loaded() ? form.data() : nullptr;
}

void FormHost::showModal(const QString &name)
{
    Entry &e = entry(name);
    if (e.kind != FormKind::Dialog)
        throw std::logic_error("'" + name.toStdString() + "' is an MDI child and cannot be shown modally");
    // Still in its modal show (a command run from the form itself): brought forward. A form that
    // was hidden or unloaded since has ended that show, and is shown modally anew below.
    if (e.modalLoop && e.loaded() && e.frame) {
        e.frame->raise();
        return;
    }
    const bool wasLoaded = e.loaded();
    if (!load(name) || (!wasLoaded && e.hiddenWhileLoading))
        return;

    QPointer<QWidget> frame = e.frame;
    if (frame->isVisible())
        frame->hide();
    frame->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    e.modalLoop = &loop;
    showFrame(e);
    if (frame->isVisible() && e.loaded())
        loop.exec(QEventLoop::DialogExec);
    if (e.modalLoop == &loop)
        e.modalLoop = nullptr;
    // Only the window this show made modal, and only when no later show runs on it.
    if (frame && frame == e.frame && !e.modalLoop && e.loaded())
        frame->setWindowModality(Qt::NonModal);
}

void FormHost::endModalShow(Entry &e)
{
    if (!e.modalLoop)
        return;
    e.modalLoop->quit();
    e.modalLoop = nullptr;
}

void FormHost::hide(const QString &name)
{
    Entry &e = entry(name);
    if (!load(name))
        return;
    if (e.loading)
        e.hiddenWhileLoading = true;
    e.frame->hide();
}

bool FormHost::unload(const QString &name, UnloadMode mode)
{
    Entry &e = entry(name);
    if (!e.form) {
        m_loadOrder.removeAll(name); // destroyed from outside
        return true;
    }
    if (e.unloading)
        return true;
    if (mode == UnloadMode::ControlBox && BusyGuard::isBusy())
        return false;
    // Asked while its question is still open (a close from outside, the exit): the open question
    // decides; a second one is never put over it.
    if (e.asking)
        return false;
    bool mayGo = false;
    {
        const QScopedValueRollback asking(e.asking, true);
        const QPointer<Form> form = e.form.data();
        askingForms().append(form);
        const auto asked = qScopeGuard([form] { askingForms().removeAll(form); });
        mayGo = e.form->queryUnload(mode);
    }
    if (!mayGo || !e.form)
        return !e.form;
    if (e.unloading)
        return true;

    e.unloading = true;
    struct Finish {
        FormHost *host;
        Entry &e;
        ~Finish() { host->takeDown(e); }
    } finish{this, e};
    e.form->formUnload();
    return true;
}

void FormHost::takeDown(Entry &e)
{
    m_loadOrder.removeAll(e.name);
    endModalShow(e);
    QWidget *frame = e.frame;
    const QPointer<QWidget> opener = std::exchange(e.opener, nullptr);
    const QWidget *focus = QApplication::focusWidget();
    const bool hadKeyboard =
        frame
        && ((focus && (focus == frame || frame->isAncestorOf(focus))) || QApplication::activeWindow() == frame
            || (m_area && m_area->activeSubWindow() == frame));
    if (e.form)
        e.form->removeEventFilter(this);
    e.form = nullptr;
    e.frame = nullptr;
    e.unloading = false;
    if (frame) {
        frame->removeEventFilter(this);
        frame->hide();
        if (auto *sub = qobject_cast<QMdiSubWindow *>(frame); sub && m_area)
            m_area->removeSubWindow(sub);
        retire(frame);
    }
    if (hadKeyboard)
        giveKeyboardBack(opener);
}

bool FormHost::unloadAll(const QString &keep)
{
    // The last loaded first, until none is left: an unload may show another form (the data
    // entry shows the computation reminder again), which is then unloaded in its turn.
    for (int steps = 0; steps < 10000; ++steps) {
        QString next;
        for (auto it = m_loadOrder.crbegin(); it != m_loadOrder.crend(); ++it) {
            if (!entry(*it).unloading && *it != keep) {
                next = *it;
                break;
            }
        }
        if (next.isEmpty())
            return true;
        if (!unload(next, UnloadMode::AllForms))
            return false;
    }
    qWarning("FormHost: forms keep loading one another while everything is unloaded");
    return false;
}

bool FormHost::isLoaded(const QString &name) const
{
    return entry(name).loaded();
}

Form *FormHost::form(const QString &name) const
{
    const Entry &e = entry(name);
    return e.loaded() ? e.form.data() : nullptr;
}

QStringList FormHost::loadedForms() const
{
    QStringList loaded;
    for (const QString &name : m_loadOrder) {
        if (entry(name).loaded())
            loaded << name;
    }
    return loaded;
}

QMdiArea *FormHost::mdiArea() const
{
    return m_area;
}

void FormHost::centre(const QString &name)
{
    Entry &e = entry(name);
    if (!e.frame)
        return;
    if (e.frame->isVisible())
        placeCentred(e);
    else
        e.centrePending = true;
}

void FormHost::followWorkArea()
{
    if (!m_area)
        return;
    const QSize area = m_area->viewport()->size();
    for (const auto &[name, e] : m_entries) {
        if (e->kind != FormKind::MdiChild || !e->loaded() || !e->frame || !e->frame->isVisible()
            || e->frame->isMaximized() || e->frame->isMinimized())
            continue;
        const auto &border = e->form->windowBorder();
        if (!border || border->sizable)
            continue;
        refitLists(e->form);
        growIntoWorkArea(e->form);
        fitInto(e->frame, area);
    }
}

bool FormHost::eventFilter(QObject *watched, QEvent *event)
{
    if (m_area && watched == m_area->viewport()) {
        if (event->type() == QEvent::Resize)
            followWorkArea();
        return false;
    }
    switch (event->type()) {
    case QEvent::Close:
        if (Entry *e = entryOfFrame(watched); e && e->loaded()) {
            // The user closes the window: the host unloads it, or the form refuses.
            event->ignore();
            unload(e->name, UnloadMode::ControlBox);
            return true;
        }
        break;
    case QEvent::Hide:
        if (Entry *e = entryOfFrame(watched);
            e && e->modalLoop && e->frame && e->frame->isHidden() && !windowIsReopening(e->frame))
            endModalShow(*e);
        break;
    case QEvent::WindowTitleChange:
    case QEvent::WindowIconChange:
        if (auto *form = qobject_cast<Form *>(watched); form && form->host() == this) {
            Entry &e = entry(form->formName());
            if (e.kind == FormKind::Dialog && e.frame && e.form == form) {
                // Only what the form set itself goes to its window, and only when it differs: a form
                // without an icon of its own shows its window's, and copying that back would send the
                // change to the form again without end.
                if (e.frame->windowTitle() != form->windowTitle())
                    e.frame->setWindowTitle(form->windowTitle());
                if (form->testAttribute(Qt::WA_SetWindowIcon)
                    && e.frame->windowIcon().cacheKey() != form->windowIcon().cacheKey())
                    e.frame->setWindowIcon(form->windowIcon());
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool isFormWindow(const QWidget *window)
{
    return window && window->property(kFormWindow).toBool();
}

QList<QPointer<Form>> formsAskingToLeave()
{
    QList<QPointer<Form>> forms;
    for (const QPointer<Form> &form : std::as_const(askingForms())) {
        if (form)
            forms << form;
    }
    return forms;
}

bool formStillLoaded(const Form *form)
{
    return form && form->host() && form->host()->isRegistered(form->formName())
           && form->host()->form(form->formName()) == form;
}

void whenUnloadedFormsAreGone(std::function<void()> then)
{
    // Outside the program's loop (its start, a test): at once.
    if (QThread::currentThread()->loopLevel() == 0 && !BusyGuard::isBusy() && !pumpingWindowEvents()) {
        destroyRetiredFrames();
        if (retiredFrames().isEmpty()) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            then();
            return;
        }
    }
    // From the program's loop, once the handler that asked has returned.
    QTimer::singleShot(20, qApp, [then = std::move(then)]() mutable {
        if (!nothingWaits() || !retiredFrames().isEmpty()) {
            whenUnloadedFormsAreGone(std::move(then));
            return;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        then();
    });
}

} // namespace ui
