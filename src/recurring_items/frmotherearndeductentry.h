#pragma once

#include "platform/ui/form.h"

#include <QHash>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Other Earnings / Deduction Batch Entry": one amount of one loan, insurance, other earning or
// other deduction code given to every active employee of a scope (a department, a report group and
// an employment type, each optional) as a store entry of the current payroll date, all of them in
// one transaction. The dialog stays open with its values after a save.
class frmOtherEarnDeductEntry : public ui::Form {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);

    explicit frmOtherEarnDeductEntry(QWidget *parent = nullptr);

    void formLoad() override;

    // Code boxes by their index: 2 department, 3 report group, 4 payroll code, 5 employment type.
    QLineEdit *txtFileValue(int index) const { return m_code.value(index); }
    QLabel *lblDescription(int index) const { return m_description.value(index); }
    QPushButton *cmdShowList(int index) const { return m_pick.value(index); }
    QLineEdit *txtAmount() const { return m_amount; }
    QPushButton *cmdSave() const { return m_cmdSave; }
    QPushButton *cmdExit() const { return m_cmdExit; }
    // Option 1 (all, any) or 2 (a chosen one) of the department (2), report group (3) and
    // employment type (5) frames.
    QRadioButton *option(int index, int which) const;

    void cmdShowList_Click(int index);
    void cmdFileValue_Click(); // Save

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool ValidateEntry();
    bool refuse(const QString &message, QWidget *focus);
    void describe(int index);
    QString sent(int index) const;

    QHash<int, QLineEdit *> m_code;
    QHash<int, QLabel *> m_description;
    QHash<int, QPushButton *> m_pick;
    QHash<int, QRadioButton *> m_all;
    QHash<int, QRadioButton *> m_chosen;
    QLineEdit *m_amount;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdExit;
};
