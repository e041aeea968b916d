#pragma once

#include "payroll_run/runengine.h"
#include "platform/ui/busyguard.h"
#include "platform/ui/form.h"

#include <QElapsedTimer>

#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace ui {
class FormHost;
}

// The run dialog: picks the report group, checks the rights, runs the payroll of the current half
// one employee per step between window events, shows the progress, and can be cancelled between
// employees. Mode 0 is the regular run; modes 2 and 3 are the projected-tax and retro runs.
class frmProcessPayroll : public ui::Form {
    Q_OBJECT

public:
    enum class State { Ready, Running, Completed };

    // Registers the form as "frmProcessPayroll", a dialog.
    static void registerWith(ui::FormHost &host);

    explicit frmProcessPayroll(QWidget *parent = nullptr);
    ~frmProcessPayroll() override;

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;
    void formUnload() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Start, Cancel and Close, by the button's caption.
    void cmdDone_Click();
    // "Show Details...", "Hide Details..." and "Negative Netpays...".
    void cmdDetails_Click();
    // The pick button of the report-group box.
    void cmdShowList_Click();

    State state() const { return m_state; }
    bool cancelRequested() const { return m_cancel; }

    // The layout operations the payroll command calls by name: without and with the report-group
    // box.
    Q_INVOKABLE void OriginalLocation();
    Q_INVOKABLE void AdjustLocation();

private:
    // Where a started run is: reading its employees, beginning (the lock, the transaction and the
    // initialising call), then one employee per step.
    enum class Phase { Load, Begin, Employees };

    void setReady();
    void runStep();
    // The first two phases, each one step between window events; false when the run ended there.
    bool startStep();
    void completeRun();
    void fail(const std::exception &error);
    void paintProgress(bool force);
    void stopTimer();
    int mode() const;
    static QString runCaption();
    // The run of the dialog's mode and the group whose rights it needs.
    std::unique_ptr<RunEngine> makeEngine(const QString &group, QString &rightsGroup) const;

    QLineEdit *m_txtGroup;
    QLineEdit *m_lblDescription;
    QPushButton *m_cmdShowList;
    QLabel *m_lblGroupCaption;
    QCheckBox *m_chkReapply;
    QProgressBar *m_prbProcess;
    QLabel *m_lblStatusText;
    QLabel *m_lblPercent;
    QPushButton *m_cmdDetails;
    QPushButton *m_cmdDone;
    QGroupBox *m_frameDetails;
    QLabel *m_lblEmpnum;
    QLabel *m_lblEmployeeName;
    QLabel *m_lblCount;
    QTimer *m_timer;

    State m_state = State::Ready;
    Phase m_phase = Phase::Load;
    bool m_cancel = true;
    // When the click that started the run was let go (the event's time): the second click of a
    // double-click on Start belongs to Start, not to the Cancel the button has become.
    std::optional<quint64> m_startClickedAt;
    quint64 m_lastReleaseAt = 0;
    bool m_unloading = false;
    std::unique_ptr<RunEngine> m_engine;
    // Held while a run goes on: a close of the main window from outside waits for its end.
    std::optional<ui::WorkUnderWay> m_underWay;
    QElapsedTimer m_lastPaint;
};
