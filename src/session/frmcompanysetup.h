#pragma once

#include "platform/ui/form.h"

#include <QHash>
#include <QList>
#include <QMap>

#include <initializer_list>

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;

namespace lookup {
class LookupMember;
}

namespace ui {
class DateBox;
class FormHost;
}

// "Company Profile": every property of the company profile on six tabs, written back by one save
// of the whole profile. It edits the period state directly (dates, the six flags, the year end
// and the active half), with none of the checks of the period windows; it is for the users with
// full rights. Unsaved changes are never dropped without the question. An MDI child; a second
// opening brings it forward unchanged.
//
// Controls keep the original's names and indexes as object names ("txtFileValue_40",
// "dtpFileValue_3", "chkFileValue_0", "optFileValue_6", "cmdShowList_42", "lblDescription_42").
class frmCompanySetup : public ui::Form {
    Q_OBJECT

public:
    // Registers the form as "frmCompanySetup", an MDI child.
    static void registerWith(ui::FormHost &host);

    explicit frmCompanySetup(QWidget *parent = nullptr);

    void formLoad() override;
    // Closing with unsaved changes asks "File has not been saved. Do you wish to exit?".
    bool queryUnload(ui::UnloadMode mode) override;

    // "Save", F2, Enter on "Save".
    void cmdSave_Click();
    // "Close", Esc.
    void cmdExit_Click();
    // "Restore Current Year Tax Data".
    void cmdRestoreTaxLocation_Click();
    // The pick-list buttons (0 bank, 10-13 pay cycles, 42 ZIP code), and F3 in their boxes.
    void cmdShowList_Click(int index);

    // The unsaved-changes state: the enabled state of "Save".
    bool isDirty() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab and Shift+Tab walk the keyboard order, showing the page of the field they reach.
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;

private:
    enum class Kind {
        Text,    // the box's text as it is
        Trimmed, // trimmed on save
        Code,    // a code with its pick list
        Path,    // a folder: letter case kept, must exist
        Factor,  // a probationary factor: empty saves as 0 where 0 is allowed (Day per Month)
        Amount,  // a number property, saved with two decimals
    };
    struct TextField {
        int index;
        const char *property;
        Kind kind;
        QString caption;
        QLineEdit *box;
    };
    struct DateField {
        int index;
        const char *property;
        QString caption;
        ui::DateBox *box;
    };
    struct CheckField {
        int index;
        const char *property;
        QCheckBox *box;
    };
    struct OptionPair {
        const char *property;
        QRadioButton *first; // selected when the setting reads as true
        QRadioButton *second;
    };

    // One row of a grid: a box's index, the profile property it shows, its kind and its caption; a
    // wide box spans the columns of a code's pick-list button and description, a code names its list.
    struct BoxRow {
        int index;
        const char *property;
        Kind kind;
        const char *caption;
        bool wide = false;
        int list = -1;
    };
    struct DateRow {
        int index = -1;
        const char *property = nullptr;
        const char *caption = nullptr;
    };
    struct CheckRow {
        int index;
        const char *property;
        const char *caption;
    };

    QLineEdit *addText(int index, const char *property, Kind kind, const QString &caption);
    ui::DateBox *addDate(int index, const char *property, const QString &caption);
    QCheckBox *addCheck(int index, const char *property, const QString &caption);
    QWidget *addOptionPair(const char *property, int firstIndex, const QString &firstCaption, int secondIndex,
                           const QString &secondCaption, const QString &frameCaption);
    QPushButton *addListButton(int index);
    QLabel *addDescription(int index);
    void addBoxRows(QGridLayout *grid, std::initializer_list<BoxRow> rows);
    void addDateRows(QGridLayout *grid, std::initializer_list<DateRow> rows);

    // The window, part by part: the name above the tabs, each tab's page, Save and Close below.
    void buildNameLine(QVBoxLayout *layout);
    QWidget *buildRowsPage(int widestColumn, std::initializer_list<BoxRow> rows);
    QWidget *buildGeneralPage();
    QWidget *buildPayrollProfilePage();
    QWidget *buildPayrollSetupPage();
    QTabWidget *buildHalfStatusTabs(QWidget *page);
    QWidget *buildPaymentTransitionsPage();
    QWidget *buildCalendarTab();
    QWidget *buildRetroTab();
    QWidget *buildMiscsPage();
    QGroupBox *buildBonusDatesFrame(QWidget *page);
    QWidget *buildReportsPage();
    void buildButtonLine(QVBoxLayout *layout);
    void installKeys();
    void buildKeyboardOrder();

    void fillFromProfile();
    // Remembers which stored profile the boxes show (its company and row version).
    void rememberShownProfile();
    // True when the stored profile is still the one the boxes show; otherwise offers to reload
    // the window and returns false.
    bool shownProfileIsCurrent();
    void writeToProfile();
    // Refuses (with its message, the box brought forward) a folder that does not exist, a number box
    // that is not a number, a working-time factor that would divide by 0 or less, a date typed in
    // part, an empty payroll date of the active half, a code its list does not have.
    bool entriesAcceptable();
    // The checks of entriesAcceptable, in their order; each refuses the first box at fault.
    bool foldersExist();
    bool companyNamed();
    bool figuresAcceptable();
    bool datesValid();
    bool activeHalfDated();
    bool datePairsInOrder();
    bool periodEssentialsGiven();
    bool codesInTheirLists();
    bool refuseEntry(QWidget *box, const QString &message);
    const DateField *dateField(int index) const;
    void setDirty(bool dirty);
    void showCycleDescription(int index);
    void showBonusCaptions();

    QWidget *fieldOf(QWidget *focus) const;
    // A control of the keyboard order that can take the focus now or once its page is shown.
    bool reachable(QWidget *control) const;
    // Moves the focus to the next (or previous) reachable control of the keyboard order, showing its
    // page first, so that what is typed next lands where the clerk sees the focus. False when the
    // focus stands outside the keyboard order.
    bool moveInKeyboardOrder(bool forward);
    void keyEnter();
    void keyUp();
    void keyDown();
    void keyF3();
    void moveInOptionPair(QRadioButton *option, int step);

    lookup::LookupMember *listOf(int index) const;
    QLineEdit *listBox(int index) const;

    QTabWidget *m_sstFileValue;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdExit;
    QPushButton *m_cmdRestoreTaxLocation;
    QLabel *m_lblBonusFirstDate;
    QLabel *m_lblBonusSecondDate;

    QString m_shownCompany;
    qint64 m_shownVersion = 0;

    QList<TextField> m_texts;
    QList<DateField> m_dates;
    QList<CheckField> m_checks;
    QList<OptionPair> m_options;
    QMap<int, QLineEdit *> m_txtFileValue;
    QMap<int, ui::DateBox *> m_dtpFileValue;
    QMap<int, QLabel *> m_lblDescription;
    QMap<int, QPushButton *> m_cmdShowList;
    // Every control that takes the focus, in the order it stands on the window, tab by tab.
    QList<QWidget *> m_controls;

    // The keyboard order: Name first, "Save" after the period and cycle fields, then the rest.
    QList<QWidget *> m_keyboardOrder;
    QHash<QWidget *, int> m_place;
    int m_savePlace = 0;
    bool m_loading = false;
};
