#pragma once

#include "platform/ui/form.h"

#include <QSet>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace ui {
class FormHost;
}

// "Synchronization of Employee File": the employees whose data the personnel side changed. With the
// communication feature on, the user marks employees and merges or rejects their updates, one call
// per marked employee, each committed alone; with it off, the window only lists the updates already
// merged.
class frmSynchronize : public ui::Form {
    Q_OBJECT

public:
    // Registers the form as "frmSynchronize", an MDI child.
    static void registerWith(ui::FormHost &host);

    explicit frmSynchronize(QWidget *parent = nullptr);

    void formLoad() override;

    // A click on a row, or the space bar in the list: marks or unmarks the row (0-based).
    void markRow(int row);
    bool isMarked(int row) const { return m_marked.contains(row); }
    // "&Save" (merge) and "&Reject".
    void cmdSave_Click();
    void cmdReject_Click();

    QTableView *grid() const { return m_grid; }

private:
    void fillList();
    void decide(bool merge);
    void selectAllToggled(bool ticked);
    int dataRows() const;
    bool communicationOn() const;

    QTableView *m_grid;
    QLabel *m_info;
    QCheckBox *m_chkSelectAll;
    QPushButton *m_cmdReject;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdClose;
    QSet<int> m_marked;
    QSet<int> m_cleared; // rows whose first cell's text a click emptied
};
