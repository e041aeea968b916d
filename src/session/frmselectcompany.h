#pragma once

#include "platform/ui/form.h"

class QPushButton;
class QTableView;

namespace ui {
class FormHost;
}

// The company list of a multi-company site. A pick makes the chosen company the session's
// (gCompanyCode, gCompanyName) and reloads the company profile; Cancel changes nothing. Start-up
// shows it modally and ends when no company was chosen; "Switch Company" shows it modeless.
class frmSelectCompany : public ui::Form {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);

    explicit frmSelectCompany(QWidget *parent = nullptr);
    void formLoad() override;

    // The pick of the current row (double-click, Enter, "Select").
    void pick();
    QTableView *list() const { return m_mshList; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // False when a window kept its unsaved changes: the company is not switched.
    bool closeOtherCompanyWindows();

    QTableView *m_mshList;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdExit;
};
