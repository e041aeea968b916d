#include "platform/ui/busyguard.h"
#include "platform/ui/formhost.h"
#include "platform/ui/scrollingbody.h"
#include "platform/ui/workarea.h"

#include <QtTest>

#include <QIcon>
#include <QPixmap>

#include <QDialog>
#include <QHeaderView>
#include <QTableWidget>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>
#include <utility>

namespace {

// What the probe forms did, in order, across all of them.
QStringList g_log;

// A form that records its life cycle. `refuse` keeps it loaded; `onLoad` lets a test act from
// inside the load routine (as forms that find nothing to show do).
class ProbeForm : public ui::Form {
public:
    QString keyAtLoad;
    bool refuse = false;
    QList<ui::UnloadMode> asked;
    std::function<void(ProbeForm &)> onLoad;

    ProbeForm() { new QLineEdit(this); }

    void formLoad() override
    {
        keyAtLoad = properties().text(QStringLiteral("ModeKey"));
        g_log << QStringLiteral("load %1 %2").arg(formName(), keyAtLoad);
        if (onLoad)
            onLoad(*this);
    }
    bool queryUnload(ui::UnloadMode mode) override
    {
        asked << mode;
        return !refuse;
    }
    void formUnload() override
    {
        g_log << QStringLiteral("unload %1").arg(formName());
        // As the employee forms' close routine: the key is emptied on the way out.
        if (properties().text(QStringLiteral("EmptyKeyOnUnload")) == u"1")
            properties().set(QStringLiteral("ModeKey"), QString());
        // As the data entry's `FormToCall`: another form is shown on the way out.
        if (const QString next = properties().text(QStringLiteral("FormToCall")); !next.isEmpty())
            host()->show(next);
        // A form cannot show itself again while it unloads.
        QVERIFY(!host()->show(formName()));
    }
};

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class FormHostTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    std::function<void(ProbeForm &)> m_onLoad;

    ProbeForm *probe(const QString &name) { return static_cast<ProbeForm *>(m_host->form(name)); }

private slots:
    void init()
    {
        g_log.clear();
        m_onLoad = nullptr;
        m_area = new QMdiArea;
        m_area->resize(800, 600);
        m_area->show();
        m_host = new ui::FormHost(m_area);
        const auto factory = [this] {
            auto *form = new ProbeForm;
            form->onLoad = m_onLoad;
            return static_cast<ui::Form *>(form);
        };
        for (const char *name : {"frmEmployeeFile", "frmLoans", "frmPayrollDataEntry"})
            m_host->registerForm(QString::fromLatin1(name), ui::FormKind::MdiChild, factory);
        m_host->registerForm(QStringLiteral("frmPicker"), ui::FormKind::Dialog, factory);
    }

    void cleanup()
    {
        delete m_host;
        delete m_area;
        // A window retired while a box or a dialog still waited is destroyed by a timer that polls
        // for the end of the wait: the next case starts once it is gone, with none pending.
        bool gone = false;
        ui::whenUnloadedFormsAreGone([&gone] { gone = true; });
        QVERIFY(QTest::qWaitFor([&gone] { return gone; }, 5000));
        flushDeletes();
    }

    // A window opened from a form (the data entry's Ctrl+E opens the other earnings) and closed by
    // the clerk gives the keyboard back to the form: its inner window active again, the box that had
    // the focus has it, so that the form's keys (Esc, the function keys) work at once.
    void aClosedWindowGivesTheKeyboardBackToTheFormThatOpenedIt()
    {
        const QString opened = QStringLiteral("frmLoans");
        m_area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_area));
        ui::Form *entry = m_host->show(QStringLiteral("frmPayrollDataEntry"));
        QVERIFY(entry);
        auto *box = entry->findChild<QLineEdit *>();
        box->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), box);
        ui::Form *other = m_host->show(opened);
        QVERIFY(other);
        // The clerk works in it.
        auto *otherBox = other->findChild<QLineEdit *>();
        QTRY_VERIFY((other->window()->activateWindow(), otherBox->setFocus(), QApplication::focusWidget() == otherBox));
        // Esc, or the close box.
        QVERIFY(m_host->unload(opened, ui::UnloadMode::ControlBox));
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QCOMPARE(m_area->activeSubWindow(), entry->frame());
        QVERIFY(m_area->isActiveWindow());
    }

    // The caller's pattern: set the properties, show; a second show of the loaded form changes
    // nothing; unload, set the properties for the next employee, show again.
    void propertiesSurviveUnloadAndLoadReadsThemAsTheyStand()
    {
        ui::FormProperties &props = m_host->properties(QStringLiteral("frmEmployeeFile"));
        props.set(QStringLiteral("ViewMode"), QStringLiteral("0"));
        props.set(QStringLiteral("ModeKey"), QStringLiteral("E-0001"));
        ui::Form *first = m_host->show(QStringLiteral("frmEmployeeFile"));
        QVERIFY(first);
        QCOMPARE(probe(QStringLiteral("frmEmployeeFile"))->keyAtLoad, QStringLiteral("E-0001"));
        QVERIFY(first->frame()->isVisible());
        QCOMPARE(m_area->subWindowList().size(), 1);
        QCOMPARE(m_area->activeSubWindow(), first->frame());

        // Shown again while loaded: brought forward, not loaded again, new properties not read.
        m_host->show(QStringLiteral("frmLoans"));
        props.set(QStringLiteral("ModeKey"), QStringLiteral("E-0002"));
        QCOMPARE(m_host->show(QStringLiteral("frmEmployeeFile")), first);
        QCOMPARE(m_area->activeSubWindow(), first->frame());
        QCOMPARE(probe(QStringLiteral("frmEmployeeFile"))->keyAtLoad, QStringLiteral("E-0001"));
        QCOMPARE(g_log.count(QStringLiteral("load frmEmployeeFile E-0001")), 1);

        // Unloaded: the window goes, the properties stay, the next show loads a fresh form.
        QPointer<ui::Form> old = first;
        QPointer<QWidget> oldFrame = first->frame();
        QVERIFY(m_host->unload(QStringLiteral("frmEmployeeFile")));
        QVERIFY(!m_host->isLoaded(QStringLiteral("frmEmployeeFile")));
        QVERIFY(!m_host->form(QStringLiteral("frmEmployeeFile")));
        flushDeletes();
        QVERIFY(!old);
        QVERIFY(!oldFrame);
        QCOMPARE(m_area->subWindowList().size(), 1); // frmLoans
        QCOMPARE(props.text(QStringLiteral("ModeKey")), QStringLiteral("E-0002"));
        QCOMPARE(props.text(QStringLiteral("viewmode")), QStringLiteral("0")); // names ignore case

        ui::Form *second = m_host->show(QStringLiteral("frmEmployeeFile"));
        QVERIFY(second);
        QCOMPARE(probe(QStringLiteral("frmEmployeeFile"))->keyAtLoad, QStringLiteral("E-0002"));
        QCOMPARE(m_host->loadedForms(), (QStringList{QStringLiteral("frmLoans"), QStringLiteral("frmEmployeeFile")}));
    }

    void aFormWritesItsPropertiesOnTheWayOut()
    {
        ui::FormProperties &props = m_host->properties(QStringLiteral("frmLoans"));
        props.set(QStringLiteral("ModeKey"), QStringLiteral("D-01"));
        props.set(QStringLiteral("EmptyKeyOnUnload"), QStringLiteral("1"));
        m_host->show(QStringLiteral("frmLoans"));
        m_host->form(QStringLiteral("frmLoans"))->unloadForm();
        QVERIFY(!m_host->isLoaded(QStringLiteral("frmLoans")));
        QCOMPARE(props.text(QStringLiteral("ModeKey")), QString());
        QVERIFY(props.contains(QStringLiteral("ModeKey")));
    }

    void aFormMayRefuseItsUnload()
    {
        m_host->show(QStringLiteral("frmEmployeeFile"));
        m_host->show(QStringLiteral("frmLoans"));
        ProbeForm *form = probe(QStringLiteral("frmEmployeeFile"));
        form->refuse = true;

        QVERIFY(!m_host->unload(QStringLiteral("frmEmployeeFile")));
        QVERIFY(m_host->isLoaded(QStringLiteral("frmEmployeeFile")));
        QVERIFY(form->frame()->isVisible());

        // The close box asks the form too, and says so.
        form->frame()->close();
        QVERIFY(m_host->isLoaded(QStringLiteral("frmEmployeeFile")));
        QCOMPARE(form->asked, (QList<ui::UnloadMode>{ui::UnloadMode::Code, ui::UnloadMode::ControlBox}));
        QVERIFY(!g_log.contains(QStringLiteral("unload frmEmployeeFile")));

        // Everything: from the last loaded to the first, stopping at the form that refuses.
        QVERIFY(!m_host->unloadAll());
        QVERIFY(!m_host->isLoaded(QStringLiteral("frmLoans")));
        QVERIFY(m_host->isLoaded(QStringLiteral("frmEmployeeFile")));
        QCOMPARE(form->asked.last(), ui::UnloadMode::AllForms);

        form->refuse = false;
        form->frame()->close();
        QVERIFY(!m_host->isLoaded(QStringLiteral("frmEmployeeFile")));
        QCOMPARE(m_host->loadedForms(), QStringList());
    }

    void unloadAllGoesFromTheLastLoadedToTheFirst()
    {
        m_host->show(QStringLiteral("frmLoans"));
        m_host->load(QStringLiteral("frmPayrollDataEntry")); // loaded, never shown
        m_host->show(QStringLiteral("frmEmployeeFile"));
        m_host->show(QStringLiteral("frmLoans")); // brought forward: still loaded first
        g_log.clear();
        QVERIFY(m_host->unloadAll());
        QCOMPARE(g_log, (QStringList{QStringLiteral("unload frmEmployeeFile"), QStringLiteral("unload frmPayrollDataEntry"),
                                     QStringLiteral("unload frmLoans")}));
        flushDeletes();
        QCOMPARE(m_area->subWindowList().size(), 0);
    }

    void formsShownByAnUnloadAreUnloadedToo()
    {
        m_host->properties(QStringLiteral("frmPayrollDataEntry")).set(QStringLiteral("FormToCall"), QStringLiteral("frmLoans"));
        m_host->show(QStringLiteral("frmEmployeeFile"));
        m_host->show(QStringLiteral("frmPayrollDataEntry"));
        g_log.clear();
        QVERIFY(m_host->unloadAll());
        QCOMPARE(g_log, (QStringList{QStringLiteral("unload frmPayrollDataEntry"), QStringLiteral("load frmLoans "),
                                     QStringLiteral("unload frmLoans"), QStringLiteral("unload frmEmployeeFile")}));
        QCOMPARE(m_host->loadedForms(), QStringList());
    }

    void theUserCannotCloseAFormWhileLongWorkRuns()
    {
        m_host->show(QStringLiteral("frmEmployeeFile"));
        {
            ui::BusyGuard busy;
            QVERIFY(ui::BusyGuard::isBusy());
            m_host->form(QStringLiteral("frmEmployeeFile"))->frame()->close();
            QVERIFY(m_host->isLoaded(QStringLiteral("frmEmployeeFile")));
        }
        QVERIFY(!ui::BusyGuard::isBusy());
        m_host->form(QStringLiteral("frmEmployeeFile"))->frame()->close();
        QVERIFY(!m_host->isLoaded(QStringLiteral("frmEmployeeFile")));
    }

    // "There are no registered employees for this department.": the form hides or unloads itself
    // in its load routine, and the show that loaded it shows nothing.
    void aFormThatHidesOrUnloadsItselfInItsLoadIsNotShown()
    {
        m_onLoad = [](ProbeForm &form) { form.hideForm(); };
        ui::Form *hidden = m_host->show(QStringLiteral("frmEmployeeFile"));
        QVERIFY(hidden);
        QVERIFY(m_host->isLoaded(QStringLiteral("frmEmployeeFile")));
        QVERIFY(!hidden->frame()->isVisible());
        // A later show does show it, without loading it again.
        m_host->show(QStringLiteral("frmEmployeeFile"));
        QVERIFY(hidden->frame()->isVisible());
        QCOMPARE(g_log.count(QStringLiteral("load frmEmployeeFile ")), 1);

        m_onLoad = [](ProbeForm &form) { form.unloadForm(); };
        QVERIFY(!m_host->show(QStringLiteral("frmLoans")));
        QVERIFY(!m_host->isLoaded(QStringLiteral("frmLoans")));
        flushDeletes();
        QCOMPARE(m_area->subWindowList().size(), 1);
        QCOMPARE(m_host->loadedForms(), QStringList{QStringLiteral("frmEmployeeFile")});
    }

    // A load routine that fails (the database went away) leaves nothing loaded: the next show
    // loads the form afresh instead of bringing its half-filled window forward.
    void aFormWhoseLoadFailsIsNotLoaded()
    {
        bool failNext = true;
        m_onLoad = [&failNext](ProbeForm &) {
            if (std::exchange(failNext, false))
                throw std::runtime_error("no connection");
        };
        for (const QString &name : {QStringLiteral("frmLoans"), QStringLiteral("frmPicker")}) {
            failNext = true;
            g_log.clear();
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_host->show(name));
            QVERIFY(!m_host->isLoaded(name));
            QVERIFY(!m_host->form(name));
            QCOMPARE(m_host->loadedForms(), QStringList());
            flushDeletes();
            QCOMPARE(m_area->subWindowList().size(), 0);

            ui::Form *form = m_host->show(name);
            QVERIFY(form);
            QVERIFY(form->frame()->isVisible());
            QCOMPARE(g_log.count(QStringLiteral("load %1 ").arg(name)), 2);
            QCOMPARE(m_host->loadedForms(), QStringList{name});
            QVERIFY(m_host->unload(name));
            flushDeletes();
        }
    }

    void hideKeepsTheFormLoadedAndLoadsItWhenNeeded()
    {
        m_host->hide(QStringLiteral("frmPayrollDataEntry"));
        QVERIFY(m_host->isLoaded(QStringLiteral("frmPayrollDataEntry")));
        ui::Form *form = m_host->form(QStringLiteral("frmPayrollDataEntry"));
        QVERIFY(!form->frame()->isVisible());
        m_host->show(QStringLiteral("frmPayrollDataEntry"));
        QVERIFY(form->frame()->isVisible());
        m_host->hide(QStringLiteral("frmPayrollDataEntry"));
        QVERIFY(!form->frame()->isVisible());
        QCOMPARE(m_host->form(QStringLiteral("frmPayrollDataEntry")), form);
        QCOMPARE(g_log.size(), 1);
    }

    void aDialogIsAWindowOverTheMainWindowAndItsModalShowWaits()
    {
        m_host->properties(QStringLiteral("frmPicker")).set(QStringLiteral("ModeKey"), QStringLiteral("A"));
        bool wasModal = false;
        QTimer::singleShot(0, this, [&] {
            ui::Form *form = m_host->form(QStringLiteral("frmPicker"));
            QWidget *frame = form->frame();
            wasModal = frame->isVisible() && frame->isModal() && frame->isWindow()
                && qobject_cast<QDialog *>(frame) && frame->parentWidget() == m_area->window();
            form->properties().set(QStringLiteral("ModeKey"), QStringLiteral("picked"));
            form->unloadForm();
        });
        m_host->showModal(QStringLiteral("frmPicker"));
        QVERIFY(wasModal);
        QVERIFY(!m_host->isLoaded(QStringLiteral("frmPicker")));
        QCOMPARE(m_host->properties(QStringLiteral("frmPicker")).text(QStringLiteral("ModeKey")), QStringLiteral("picked"));
        QCOMPARE(m_area->subWindowList().size(), 0);

        // Hiding a modal form ends its modal show too; it stays loaded.
        QTimer::singleShot(0, this, [&] { m_host->hide(QStringLiteral("frmPicker")); });
        m_host->showModal(QStringLiteral("frmPicker"));
        QVERIFY(m_host->isLoaded(QStringLiteral("frmPicker")));
        QVERIFY(!m_host->form(QStringLiteral("frmPicker"))->frame()->isModal());

        // The close box of a dialog unloads it like any other form.
        QTimer::singleShot(0, this, [&] { m_host->form(QStringLiteral("frmPicker"))->frame()->close(); });
        m_host->showModal(QStringLiteral("frmPicker"));
        QVERIFY(!m_host->isLoaded(QStringLiteral("frmPicker")));
    }

    // A command run from inside a modal show may unload the form and show it modally for another key,
    // or hide it and show it modally again (the same key picked): each time the form comes back on
    // view and modal, and the first show returns once the form is gone.
    void aModalFormShownAgainFromItsOwnModalShow()
    {
        const QString name = QStringLiteral("frmPicker");
        m_host->properties(name).set(QStringLiteral("ModeKey"), QStringLiteral("A"));
        QStringList seen;
        const auto onView = [&] {
            ProbeForm *f = probe(name);
            seen << f->keyAtLoad + (f->frame()->isVisible() && f->frame()->isModal() ? QStringLiteral(" modal") : QString());
        };
        QTimer::singleShot(0, this, [&] {
            onView();
            m_host->hide(name);
            QVERIFY(m_host->unload(name));
            m_host->properties(name).set(QStringLiteral("ModeKey"), QStringLiteral("B"));
            QTimer::singleShot(0, this, [&] {
                onView();
                m_host->hide(name);
                QTimer::singleShot(0, this, [&] {
                    onView();
                    QVERIFY(m_host->unload(name));
                });
                m_host->showModal(name);
            });
            m_host->showModal(name);
        });
        m_host->showModal(name);
        QCOMPARE(seen, (QStringList{"A modal", "B modal", "B modal"}));
        QVERIFY(!m_host->isLoaded(name));
        flushDeletes();
    }

    // A command run from a modal show hides the form (a pick list), the list is cancelled and the form
    // is shown again, outside a modal show: it comes back modeless, not marked modal without a loop of
    // its own (which blocked the other windows for good once it closed).
    void aDialogShownAfterItsModalShowEndedIsModeless()
    {
        const QString name = QStringLiteral("frmPicker");
        bool modalAgain = true;
        QTimer::singleShot(0, this, [&] {
            m_host->hide(name); // the pick list opens
            m_host->show(name); // cancelled: the form comes back
            modalAgain = probe(name)->frame()->isModal();
        });
        m_host->showModal(name);
        QVERIFY(m_host->isLoaded(name));
        QVERIFY(!modalAgain);
        QVERIFY(!probe(name)->frame()->isModal());
        QVERIFY(m_host->unload(name)); // Esc
        flushDeletes();
        QCOMPARE(QGuiApplication::modalWindow(), nullptr);
    }

    // A dialog's window follows the title and icon the form gives itself after it was loaded; a form
    // without an icon of its own leaves its window's icon alone (copying it back never ends).
    void aDialogFollowsItsFormsTitleAndIcon()
    {
        QVERIFY(m_host->show(QStringLiteral("frmPicker")));
        ui::Form *form = m_host->form(QStringLiteral("frmPicker"));
        QWidget *frame = form->frame();
        frame->setWindowIcon(QIcon(QPixmap(16, 16)));
        form->setWindowTitle(QStringLiteral("Pick an employee"));
        QCOMPARE(frame->windowTitle(), QStringLiteral("Pick an employee"));
        QPixmap red(16, 16);
        red.fill(Qt::red);
        const QIcon own(red);
        form->setWindowIcon(own);
        QCOMPARE(frame->windowIcon().cacheKey(), own.cacheKey());
        m_host->unload(QStringLiteral("frmPicker"));
    }

    // A form larger than the work area opens inside it: its body scrolls, its buttons are on view.
    void aLargeFormOpensInsideTheWorkArea()
    {
        m_area->resize(1366, 640);
        m_host->registerForm(QStringLiteral("frmLarge"), ui::FormKind::MdiChild, [] {
            auto *form = new ui::Form;
            auto *layout = new QVBoxLayout(form);
            auto *fields = new QVBoxLayout(ui::addScrollingBody(layout));
            auto *tall = new QLineEdit;
            tall->setMinimumSize(1500, 1200);
            fields->addWidget(tall);
            auto *save = new QPushButton(QStringLiteral("Save"));
            save->setObjectName(QStringLiteral("save"));
            layout->addWidget(save);
            return form;
        });
        ui::Form *form = m_host->show(QStringLiteral("frmLarge"));
        QVERIFY(form);
        QWidget *frame = form->frame();
        const QRect area(QPoint(0, 0), m_area->viewport()->size());
        QVERIFY2(area.contains(frame->geometry()), qPrintable(QStringLiteral("%1x%2 at %3,%4")
                                                                  .arg(frame->width())
                                                                  .arg(frame->height())
                                                                  .arg(frame->x())
                                                                  .arg(frame->y())));
        auto *save = form->findChild<QPushButton *>(QStringLiteral("save"));
        const QRect button(save->mapTo(m_area->viewport(), QPoint(0, 0)), save->size());
        QVERIFY(area.contains(button));
        QVERIFY(save->isVisible());
    }

    // The border a form declares gives its window the title bar's buttons: none without the control
    // box, minimise and maximise only where declared; a fixed dialog cannot be sized, and a window
    // minimised where it has no minimise button (openbox offers one on every window) comes back.
    void aDeclaredBorderGivesItsTitleBar_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("controlBox");
        QTest::addColumn<bool>("minButton");
        QTest::addColumn<bool>("maxButton");
        QTest::newRow("dialog without a control box") << true << false << false << false;
        QTest::newRow("dialog with a close box only") << true << true << false << false;
        QTest::newRow("dialog with minimise") << true << true << true << false;
        QTest::newRow("inner window with a close box only") << false << true << false << false;
        QTest::newRow("inner window with minimise and maximise") << false << true << true << true;
    }
    void aDeclaredBorderGivesItsTitleBar()
    {
        QFETCH(bool, dialog);
        QFETCH(bool, controlBox);
        QFETCH(bool, minButton);
        QFETCH(bool, maxButton);
        m_host->registerForm(QStringLiteral("frmBordered"), dialog ? ui::FormKind::Dialog : ui::FormKind::MdiChild,
                             [=] {
                                 auto *form = new ProbeForm;
                                 form->setWindowBorder({.sizable = false, .controlBox = controlBox,
                                                        .minButton = minButton, .maxButton = maxButton});
                                 return static_cast<ui::Form *>(form);
                             });
        ui::Form *form = m_host->show(QStringLiteral("frmBordered"));
        QVERIFY(form);
        QWidget *frame = form->frame();
        const Qt::WindowFlags flags = frame->windowFlags();
        QCOMPARE(flags.testFlag(Qt::WindowCloseButtonHint), controlBox);
        QCOMPARE(flags.testFlag(Qt::WindowSystemMenuHint), controlBox);
        QCOMPARE(flags.testFlag(Qt::WindowMinimizeButtonHint), minButton);
        QCOMPARE(flags.testFlag(Qt::WindowMaximizeButtonHint), maxButton);
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QCOMPARE(frame->windowType(), dialog ? Qt::Dialog : Qt::SubWindow);
        if (dialog)
            QCOMPARE(frame->minimumSize(), frame->maximumSize());
        frame->showMinimized();
        if (minButton) {
            // The host restores a refused minimise from a zero timer: once the events are handled,
            // a window that may be minimised stays so.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QVERIFY(frame->isMinimized());
        } else {
            QTRY_VERIFY(!frame->isMinimized());
            QVERIFY(frame->isVisible());
        }
        m_host->unload(QStringLiteral("frmBordered"));
    }

    // An inner window of a fixed border follows the work area: opened in a narrow main window its
    // list scrolls sideways; the main window widened, the window grows until every column shows;
    // narrowed again, it stays inside the work area.
    void aFixedInnerWindowFollowsTheWorkArea()
    {
        m_area->resize(900, 600);
        m_host->registerForm(QStringLiteral("frmSheet"), ui::FormKind::MdiChild, [] {
            auto *form = new ui::Form;
            form->setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
            auto *layout = new QVBoxLayout(form);
            auto *list = new QTableWidget(3, 12);
            list->setObjectName(QStringLiteral("list"));
            for (int c = 0; c < 12; ++c)
                list->setColumnWidth(c, 100);
            layout->addWidget(list);
            layout->addWidget(new QPushButton(QStringLiteral("Close")));
            ui::showListColumns(list, 3, QSize(40, 100));
            return form;
        });
        ui::Form *form = m_host->show(QStringLiteral("frmSheet"));
        QVERIFY(form);
        QWidget *frame = form->frame();
        auto *list = form->findChild<QTableWidget *>(QStringLiteral("list"));
        const auto inView = [&] { return list->horizontalHeader()->length() <= list->viewport()->width(); };
        const auto inArea = [&] { return QRect(QPoint(0, 0), m_area->viewport()->size()).contains(frame->geometry()); };
        QApplication::processEvents();
        QVERIFY(!inView());
        QVERIFY(inArea());
        const int opened = frame->width();

        m_area->resize(1366, 700);
        QTRY_VERIFY2(inView(), qPrintable(QStringLiteral("columns %1 wide in a list %2 wide")
                                              .arg(list->horizontalHeader()->length())
                                              .arg(list->viewport()->width())));
        QVERIFY(frame->width() > opened);
        QVERIFY(inArea());

        m_area->resize(900, 600);
        QTRY_VERIFY(inArea());
        m_host->unload(QStringLiteral("frmSheet"));
    }

    void wrongUsesAreRefusedLoudly()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, m_host->show(QStringLiteral("frmNoSuchForm")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, m_host->properties(QStringLiteral("frmNoSuchForm")));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, m_host->showModal(QStringLiteral("frmLoans")));
        QVERIFY(m_host->unload(QStringLiteral("frmLoans"))); // not loaded: nothing to do
    }

    void aNameRegisteredAgainKeepsItsPropertiesAndUsesTheNewFactory()
    {
        m_host->properties(QStringLiteral("frmLoans")).set(QStringLiteral("ModeKey"), QStringLiteral("K"));
        bool placeholder = false;
        m_host->registerForm(QStringLiteral("frmLoans"), ui::FormKind::MdiChild, [&] {
            placeholder = true;
            return new ui::Form;
        });
        m_host->show(QStringLiteral("frmLoans"));
        QVERIFY(placeholder);
        QCOMPARE(m_host->form(QStringLiteral("frmLoans"))->properties().text(QStringLiteral("ModeKey")), QStringLiteral("K"));
    }
};

QTEST_MAIN(FormHostTest)
#include "formhost_test.moc"
