#pragma once

#include "main_window/commanddispatcher.h"
#include "platform/ui/formhost.h"

#include <QMainWindow>

class QLabel;
class QMdiArea;
class QTimer;
class QToolBar;

// The program's one main window: an MDI frame with the command menu, the toolbar, and the status bar
// of the period (panel 1: period and user; panels 2-4: entered, processed, accumulated of the active
// half). Every entry form is a child of its MDI area, through its form host.
class frmMainMDIPersonnel : public QMainWindow {
    Q_OBJECT

public:
    frmMainMDIPersonnel();
    ~frmMainMDIPersonnel() override;

    // The load of the main window: builds the menu and the toolbar, fills the status bar and shows
    // the splash window for a second. Start-up calls it once, before the first profile load.
    void Load();
    // Rebuilds the menu and the toolbar from the options and rights (after the rights editor saves).
    void BuildPayrollMenu();

    // Repaints the status bar from the shared company profile (its own wording).
    void repaintStatusBar();
    // The period flags read again from the database, as the period commands read them before their
    // checks (another workstation may have entered, processed, accumulated or switched the half):
    // the status bar follows. Called when the window comes back to the front and on a timer; nothing
    // is read before the first profile load, during a command (its checks hold the profile they read
    // until its save compares the row version) or while a modal window is up (a run, a question), and
    // a failed read leaves the bar as it was (the next action reports the connection).
    void refreshPeriodStatus();
    // Panel 1's text whole; the panel shows it shortened where the window is too narrow for it.
    QString statusPanelText() const;
    // The pictures' keys now shown in panels 2, 3 and 4 ("ico_RedCheck", ...).
    QStringList statusPictureKeys() const { return m_pictureKeys; }

    // Unloads every open form, the last opened first; false when a form refused (unsaved changes).
    bool UnloadAll();
    // Closes the window as the program does (the exit command): no question. Also when its native
    // window is destroyed from outside (ui::installWindowsInView).
    Q_INVOKABLE void closeByProgram();

    ui::FormHost &host() { return *m_host; }
    CommandDispatcher &dispatcher() { return m_dispatcher; }

    // The splash window's time on screen (tests set 0).
    static void setSplashMilliseconds(int milliseconds);

signals:
    // The window has unloaded: no form is left, and the components are released (once no window
    // of the program waits any more).
    void unloaded();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSplash();
    void setPanelPicture(int panel, bool done, const QString &checkKey, const QString &crossKey);
    void paintStatusPictures();
    void releaseSession();
    void setPanelText(const QString &text);
    void fitPanelText();

    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    CommandDispatcher m_dispatcher;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_panel1 = nullptr;
    QString m_panelText;
    QLabel *m_pictures[3] = {nullptr, nullptr, nullptr};
    QStringList m_pictureKeys;
    QTimer *m_statusTimer = nullptr;
    bool m_profileLoaded = false; // a profile has been loaded since the window was made
    bool m_closingByProgram = false;
    bool m_unloaded = false;
};

// The main window of the run, while it exists (forms reach the host and the dispatcher through it).
frmMainMDIPersonnel *mainWindow();
