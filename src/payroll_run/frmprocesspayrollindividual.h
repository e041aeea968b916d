#pragma once

#include "payroll_run/individualrun.h"
#include "platform/ui/busyguard.h"
#include "platform/ui/form.h"

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace ui {
class FormHost;
}

// " Process Payroll (Individual)": the current half for the employees ticked in a list, one after
// the other between window events, the whole run one transaction. A cancel waits for the employee
// under way and rolls everything back.
class frmProcessPayrollIndividual : public ui::Form {
    Q_OBJECT

public:
    enum class State { Idle, Running, Cancelling };

    // Registers the form as "frmProcessPayrollIndividual", a dialog.
    static void registerWith(ui::FormHost &host);

    explicit frmProcessPayrollIndividual(QWidget *parent = nullptr);
    ~frmProcessPayrollIndividual() override;

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;
    void formUnload() override;

    // Start, and Cancel while a run is under way.
    void cmdDone_Click();
    // A click in the list's tick column.
    void tickClicked(int row);

    State state() const { return m_state; }
    const IndividualSelection &selection() const { return m_selection; }

private:
    void refreshRows();
    void syncBoxes();
    void search(const QString &text);
    void runStep();
    void endRun();
    void colourStep();

    QLineEdit *m_txtSearch;
    QTableWidget *m_mshList;
    QCheckBox *m_chkReapply;      // chkFileValue(2)
    QCheckBox *m_chkNegative;     // chkFileValue(0)
    QCheckBox *m_chkCasual;       // chkFileValue(4)
    QCheckBox *m_chkSelectedOnly; // chkFileValue(1)
    QPushButton *m_cmdDone;
    QLabel *m_lblInfo;
    QTimer *m_timer1; // the wait text's colour
    QTimer *m_steps;  // one employee per tick

    IndividualSelection m_selection;
    std::unique_ptr<IndividualRunEngine> m_engine;
    State m_state = State::Idle;
    // Held while the run goes on: a close of the main window from outside waits for its end.
    std::optional<ui::WorkUnderWay> m_underWay;
    int m_colourStep = 0;
    bool m_unloading = false;
};
