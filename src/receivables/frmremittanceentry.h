#pragma once

#include "platform/db/setversion.h"
#include "platform/ui/form.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ui {
class DateBox;
}

// "Remittance Date and Official Receipt Entry": the official receipt number and the remittance date
// of a remittance code for a report date (one receipt per company, code and report date). A code
// typed by hand reloads its description and report dates when its box is left; Delete and Ctrl+R act
// only on a row of the list that was clicked.
class frmRemittanceEntry : public ui::Form {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);

    explicit frmRemittanceEntry(QWidget *parent = nullptr);

    void formLoad() override;
    // Opens large enough to show its fields and its list's columns.
    QSize sizeHint() const override;
    bool queryUnload(ui::UnloadMode mode) override;

    void LoadReportDate();
    void ClearDataEntry();

    void cmdShowList_Click();
    void codeLeft();
    void clickRow(int row);
    bool typedEditsMayGo();
    void cmdNew_Click();
    void cmdDelete_Click();
    void cmdSave_Click();
    void pickRemittanceDate();

    QLineEdit *code() const { return m_code; }
    QLineEdit *description() const { return m_description; }
    QComboBox *reportDate() const { return m_reportDate; }
    QLineEdit *orNumber() const { return m_orNumber; }
    ui::DateBox *remittanceDate() const { return m_remittanceDate; }
    QPushButton *saveButton() const { return m_cmdSave; }
    QPushButton *deleteButton() const { return m_cmdDelete; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillList();
    void refresh();
    bool ValidateEntry();
    QString companyArgument() const;

    QLineEdit *m_code;
    QPushButton *m_cmdCodeList;
    QLineEdit *m_description;
    QComboBox *m_reportDate;
    QLineEdit *m_orNumber;
    ui::DateBox *m_remittanceDate;
    QPushButton *m_cmdCalendar;
    QTableView *m_list;
    QPushButton *m_cmdNew;
    QPushButton *m_cmdDelete;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdExit;
    QString m_loadedCode;  // the code whose description and dates are shown
    int m_clickedRow = -1; // the row of the list whose receipt the fields hold
    bool m_typed = false;  // typing not saved yet
    bool m_filling = false;
    // The company's remittances as the list read them, as each save claims them.
    db::SetVersion m_set{QStringLiteral("tbpRemittance")};
};
