#pragma once

#include "platform/db/setversion.h"
#include "platform/ui/form.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace ui {
class FormHost;
}

// The provincial address of one employee: street, barangay and ZIP code, with the ZIP code's
// description. The caller sets the property EmpNum and shows the window modally.
class frmProvAddress : public ui::Form {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);
    explicit frmProvAddress(QWidget *parent = nullptr);

    void formLoad() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearBoxes();
    void zipLookup();
    void cmdSave_Click();

    QLineEdit *m_street;
    QLineEdit *m_barangay;
    QLineEdit *m_zip;
    QPlainTextEdit *m_description;
    QPushButton *m_cmdLookup;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdClear;
    QPushButton *m_cmdBack;
    // The address as the window read it, as its save claims it.
    db::SetVersion m_set{QStringLiteral("tbpEmployeeProvAddress")};
};
