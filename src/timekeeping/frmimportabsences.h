#pragma once

#include "platform/files/worksheetreader.h"
#include "platform/ui/form.h"

#include <optional>

class QLabel;
class QProgressBar;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ui {
class DateBox;
class FormHost;
} // namespace ui

// "Import External Data": brings the absences ("1"), overtime ("2") or night differential ("3") of
// many employees from an Excel 97-2003 worksheet into the time-keeping buffer. Import reads the
// sheet into the preview; Upload checks every row first and stores all of them or none.
class frmImportAbsences : public ui::Form {
    Q_OBJECT

public:
    // Registers the form as "frmImportAbsences", an MDI child with the property FormType.
    static void registerWith(ui::FormHost &host);

    explicit frmImportAbsences(QWidget *parent = nullptr);

    void formLoad() override;

    void cmdBrowse_Click();
    void cmdImport_Click();
    void cmdUpdate_Click();
    void cmdExit_Click();

    // For the tests and the file dialog's answer.
    QLineEdit *txtFilename() const { return m_txtFilename; }
    ui::DateBox *dtpPayrolldate() const { return m_dtpPayrolldate; }
    ui::DateBox *dtpInputDate() const { return m_dtpInputDate; }
    QTableWidget *mshPreview() const { return m_mshPreview; }
    QProgressBar *prbImport() const { return m_prbImport; }
    QPushButton *cmdImport() const { return m_cmdImport; }
    QPushButton *cmdUpdate() const { return m_cmdUpdate; }
    QString header() const;

private:
    QString formType() const;
    void showEmptyPreview();
    void showSheet(const files::Worksheet &sheet);
    // The status text and the progress bar of a long step (an empty text ends it).
    void showProgress(const QString &status, int maximum);

    QLabel *m_xxxListHeader;
    ui::DateBox *m_dtpPayrolldate;
    ui::DateBox *m_dtpInputDate;
    QLineEdit *m_txtFilename;
    QPushButton *m_cmdBrowse;
    QPushButton *m_cmdImport;
    QPushButton *m_cmdUpdate;
    QPushButton *m_cmdExit;
    QTableWidget *m_mshPreview;
    QLabel *m_lblStatus;
    QProgressBar *m_prbImport;
    std::optional<files::Worksheet> m_sheet;
};
