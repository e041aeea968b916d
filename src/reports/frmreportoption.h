#pragma once

#include "platform/db/rowset.h"
#include "platform/ui/form.h"
#include "reports/reportcatalogue.h"
#include "reports/reportfiles.h"
#include "reports/reportparameters.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QMdiSubWindow;

namespace ui {
class DateBox;
class FormHost;
class HoverButton;
} // namespace ui

namespace reporting {
class ReportDocument;
}

// What the OK command calls outside the dialog; tests put recording routines in place.
struct ReportRoutines {
    // OpenReport(path, values) then ShowReportViewer(groupTree, caption, false); false when the report
    // could not be opened (a message has been shown).
    std::function<bool(const QString &path, const QStringList &values, bool groupTree, const QString &caption)> openAndShow;
    // The report just shown (its workbook preset and the disk export), or null.
    std::function<std::shared_ptr<reporting::ReportDocument>()> currentReport;
    // sp_Generate_PayrollData with the 30 values (and the source "S" for the 13th-month payslips).
    std::function<void(const QStringList &values)> generatePayrollData;
    // A report made again from the stored lines, not shown (a listing's workbook checked at its write).
    std::function<std::shared_ptr<reporting::ReportDocument>(const QString &path, const QStringList &values)> makeReport;
    // The templates' folder (REPORTS beside the program).
    QString reportFolder;
    // Where the workbook preset is written (a Reports folder in the user's data folder).
    QString workbookFolder;

    static ReportRoutines standard();
};

// The report options dialog: the caller sets ReportCode (and DateFrom, DateTo for 120 and 121) and
// shows it; the scopes of the report, then "Print/View" fills the report values, prepares the
// report and shows it in a viewer.
class frmReportOption : public ui::Form {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);
    explicit frmReportOption(QWidget *parent = nullptr);

    void formLoad() override;
    void formShown() override;
    void formUnload() override;

    // The routines of every dialog from now on (tests).
    static void setRoutines(const ReportRoutines &routines);

    const QString &ReportTitle() const { return m_reportTitle; }
    const QString &ReportFile() const { return m_reportFile; }
    const ReportParameters &parameters() const { return m_p; }

    // The OK command ("Print/View").
    void cmdOK_Click();
    // Empties DateFrom and DateTo, sets ReportCode to 0 and unloads the dialog.
    void ResetReportOption();
    // The activation steps (the dialog shown by a caller or brought forward).
    void activate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Esc that no control took closes the dialog as Close does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Scope {
        QGroupBox *frame = nullptr;
        QRadioButton *all = nullptr;
        QRadioButton *choose = nullptr;
        QLineEdit *code = nullptr;
        QPushButton *pick = nullptr;
        QLineEdit *description = nullptr;
        QString member;
    };

    void buildScope(int index, QWidget *tab, const QString &caption, const QString &allText, const QString &chooseText,
                    const QString &member);
    void chooseAll(int index);
    void chooseOne(int index, bool focus = true);
    void showList(int index);
    void describe(int index);
    void placeOverMainWindow();
    void syncRemittanceList();
    void remittanceChosen(int item);
    int reportCode() const;
    bool limitedGroup(QString *group) const;
    void runCommonStage(bool groupTree);
    // The second stage of a file-writing code, as its catalogue row says: its folder, the values its
    // maker is given, and what its file holds, made to be shown; false ends the command.
    bool prepareDiskFile(const ReportCatalogueRow &row);
    // The file of the code in hand made by its row's maker in one transaction (its checks refuse it by
    // throwing); false when there is no file to make. `shownOnly`: made to be shown, the figures it
    // pays are not computed again (its write does).
    bool makeFile(bool shownOnly, QStringList &lines);
    // After the clerk's answer: the file made again (in the caller's transaction) is the one shown,
    // else the refusal that names what changed and what to run. `shownOnly` as for makeFile.
    QString fileChangeRefusal(bool shownOnly);
    // What a file with nothing to write says, before the clerk is asked to save it; "" when it has
    // something.
    QString emptyFileRefusal(const ::ReportFile &file, const std::shared_ptr<reporting::ReportDocument> &report) const;
    // After Yes: the file of a file-writing code, made again and compared with the one shown in the
    // transaction that writes it.
    void writeDiskFile(const ReportCatalogueRow &row, const QString &folder,
                       const std::shared_ptr<reporting::ReportDocument> &report);
    // The name of the file of `row` as the clerk's choices and the profile give it now, or its refusal.
    FileName fileNameNow(const ReportCatalogueRow &row) const;
    DialogChoices choices() const;
    ReportProfile profile() const;

    QTabWidget *m_tabs;
    std::array<Scope, 7> m_scopes; // 0 employee, 1 status, 2 department, 3 group, 4 payroll file, 5 section, 6 remittance
    QRadioButton *m_optGroupExceptMedical;
    QRadioButton *m_optGroupExceptReliever;
    QGroupBox *m_dateFrame;
    QRadioButton *m_optDateAll;
    QRadioButton *m_optDateRange;
    std::array<ui::DateBox *, 2> m_dtpRange;
    QComboBox *m_cboRemittance;
    ui::HoverButton *m_cmdOK;
    ui::HoverButton *m_cmdExit;
    QMdiSubWindow *m_lastActive = nullptr;
    int m_showSerial = 0;
    bool m_syncing = false;

    QString m_reportFolder;
    QString m_reportTitle;
    QString m_reportFile;
    QString m_diskFolder;
    // How the file of the code in hand is made (its row, the values, the rows of a dBase file), and the
    // file shown.
    FileMaking m_making;
    QStringList m_fileShown;
    ReportParameters m_p;
};
