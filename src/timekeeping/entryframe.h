#pragma once

#include "core/timekeepingformulas.h"
#include "platform/db/rowset.h"
#include "platform/ui/form.h"

#include <QMap>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTabWidget;

namespace ui {
class DateBox;
class FormHost;
} // namespace ui

namespace timekeeping {

// What the absence, overtime and night-differential forms set on their shared frame.
struct EntryFrameSpec {
    QString caption;          // the window's caption
    QString title;            // the title of its messages
    QString listCaption;      // the caption of the list tab
    QString keyIndividual;    // the command keys handed to the main window by F9 and F10
    QString keyDepartment;
    QString listProcedure;    // the read of the employee's entries
    QString visibleColumns;   // of the entries list
    QString formattedColumns; // shown "#,##0.00" (numbers) and "MM/dd/yyyy" (dates)
    int idColumn = 0;         // the list column that carries the record's BufferId
    bool employeeEditable = false;
};

// What a key does in an entry box.
struct BoxKeys {
    enum Kind { Any, Chars, OneKey };
    Kind kind = Any;
    // The characters a Chars box takes (Backspace always passes).
    QString chars;
    // The highest value the box may hold (Digits and Decimal); 0 for none. The text that a key
    // would make is tested, so Backspace is never dropped.
    int bound = 0;
};

// The catalogue's multiplier of a pay code, from the payroll-code catalogue of the session (read
// once when it is still empty).
core::PayCodeRateLookup CataloguePayCodeRate();

// The frame of the one-employee time-keeping forms: the opening modes (one employee, a department,
// all employees from A to Z), the profile header with the navigator, the three tabs (the entries
// list with New, Delete, Refresh and its date box; the Details of the form; the Computation Data with
// the employee's rates and Get Previous Rate), the F9-F12 buttons and Close, the form-wide keys
// (acted on when released), the Enter/Up/Down walk, keep boxes and focus colours. The entry side
// (the Details fields, the computation, showing, saving and removing a record) is the form's.
//
// The form keeps the employee it loaded: the list, the save and the removal use that number; an
// Employee # typed over without Enter goes back to it when the box is left.
class EntryFrame : public ui::Form {
    Q_OBJECT

public:
    // Boxes of the frame by their index: the header and the rates.
    static constexpr int EmployeeNumber = 0, EmployeeName = 3, HourlyRate = 7, DailyRate = 8, Pera = 9,
                         Subsistence = 10, Hazard = 11, Laundry = 12, MonthlyRate = 13, Longevity = 14, AdCom = 15,
                         TotalAmount = 19, Month = 20, Day = 21;

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;

    void ShowPointer(bool visible);
    void LoadEmployee(const QString &empNum);
    // The entries of the loaded employee for a payroll date ("" all, else "MM/dd/yyyy").
    void RefreshList(const QString &payrollDate);
    void FormatNumerics();
    // Next (0, F4) or previous (1, F3) employee of the walked list.
    void cmdPosition_Click(int index);
    // F9 one employee, F10 department (handed to the main window), F12 pick in the list; F11 (all
    // employees) does nothing: no command opens these forms for all employees.
    void cmdDepartment_Click(int index);
    void cmdAdd_Click();
    void cmdLoadNewDate_Click();
    void cmdLoadHistory_Click();

    virtual void ClearDataEntry() = 0;
    // Loads the employee's current rates (the frame fills the rate boxes; the form adds its own).
    virtual void AllowanceData(const QString &empNum);
    virtual void UpdateComputation() = 0;
    // Shows the list's row in the fields.
    virtual void DisplayRecord(int row) = 0;
    virtual void cmdSave_Click() = 0;
    virtual void cmdRemove_Click() = 0;

    QLineEdit *txtFileValue(int index) const { return m_fields.value(index); }
    ui::DateBox *dtpFileValue(int index) const { return m_dateFields.value(index); }
    QCheckBox *chkLock(int index) const { return m_locks.value(index); }
    QCheckBox *chkLockDate(int index) const { return m_dateLocks.value(index); }
    ui::DateBox *dtpPayrollDate() const { return m_listDate; }
    QTableView *entries() const { return m_list; }
    QTabWidget *tabs() const { return m_tabs; }
    ui::DateBox *listDate() const { return m_listDate; }
    QLineEdit *txtPointer() const { return m_txtPointer; }
    QPushButton *cmdSave() const { return m_cmdSave; }
    QPushButton *cmdRemove() const { return m_cmdRemove; }
    QString loadedEmployee() const { return m_empNum; }
    // The record shown from the list (its BufferId); 0 for a new entry.
    qint64 shownRecord() const { return m_shownRecord; }
    // A cell of the entries list as the list shows it.
    QString listText(int row, int column) const;
    int currentListRow() const;
    bool entryChanged() const { return m_dirty; }

protected:
    explicit EntryFrame(EntryFrameSpec spec, QWidget *parent = nullptr);

    // Builds the Details tab: the form's widget above the Save button. Call once from the form's
    // constructor, after creating its boxes with addField and addDateField.
    void setDetails(QWidget *details);
    // The keyboard order of the form's fields, first to last (Save ends it); boxes not listed as
    // tab stops keep their place but Tab passes them over.
    void setKeyboardOrder(const QList<QWidget *> &order, const QList<QWidget *> &tabStops);

    QLineEdit *addField(int index, BoxKeys keys = {}, bool readOnly = false);
    static BoxKeys digits(int bound) { return {BoxKeys::Chars, QStringLiteral("0123456789"), bound}; }
    static BoxKeys decimals(int bound) { return {BoxKeys::Chars, QStringLiteral("0123456789."), bound}; }
    static BoxKeys letterKey() { return {BoxKeys::OneKey, QString(), 0}; }
    // Enter in these boxes moves on to Save.
    void setEnterToSave(QList<int> indexes) { m_enterToSave = std::move(indexes); }
    ui::DateBox *addDateField(int index);
    // A box for a time of day ("hh:mm").
    QLineEdit *addTimeField(int index);
    QCheckBox *addLock(int index);
    QCheckBox *addDateLock(int index);
    // Empties a box unless its keep box is ticked.
    void clearUnlessKept(int index);
    void clearDateUnlessKept(int index);

    // A change of a box outside the showing of a record: enables Save; the monthly rate sets the
    // daily and hourly rates; the amounts follow.
    virtual void fieldChanged(int index);
    // Another employee is loaded: by default the entry is emptied.
    virtual void anotherEmployee();
    // A key of a one-key box: its whole handling (the key never lands).
    virtual void oneKey(int index, const QString &typed);
    // Whether a box takes letters, so that N is typed there and does not start a new entry.
    virtual bool takesLetters(int index) const;

    // Sets the daily and hourly rates from the monthly rate.
    void monthlyRateEdited();
    int yearDays() const;
    // The hours of the employee's working day (his report group's of the company).
    core::Decimal dayHours() const;
    // The day the frame prices with: the company profile's as it stood when the window was loaded.
    // Every amount and rate of the entry is priced at it, and the save sends it with the record, so
    // that a profile saved since refuses the save instead of storing the other day's price.
    const core::PricingDay &day() const { return m_day; }
    // Writes a box without running the change handling.
    void setQuietly(QLineEdit *box, const QString &text);
    void setQuietly(int index, const QString &text) { setQuietly(m_fields.value(index), text); }
    // Asks "Record is not yet saved. Do you wish to continue?" when the entry was typed in.
    bool leaveUnsaved();
    void markSaved() { m_dirty = false; }
    void markChanged();
    const QString &title() const { return m_spec.title; }
    const db::Rowset &listRows() const { return m_rows; }
    void setShownRecord(qint64 id) { m_shownRecord = id; }
    // After a save or a removal: the list read again for the date shown.
    void refreshAfterChange(const QDate &listDate);
    void focusMonth();
    // Moves the focus along the keyboard order from a field to the next (or previous) tab stop.
    void walk(QWidget *from, bool forward);

    bool m_filling = false;
    QString m_salaryScheme;
    QWidget *m_saveBox = nullptr;

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    // The form-wide keys, acted on when released; `source` is the widget that had the key. A key
    // pressed in another window (Esc that closed a picker or a message) is not acted on here.
    bool releasedKey(QKeyEvent *event, QWidget *source);
    int m_pressedKey = 0;

private:
    core::PricingDay m_day;
    void formatAll(QLineEdit *box);
    void boxKey(int index, QKeyEvent *event, bool &consumed);
    void employeeEntered();
    void paint(QWidget *box, bool focused);

    EntryFrameSpec m_spec;
    QMap<int, QLineEdit *> m_fields;
    QMap<int, BoxKeys> m_keys;
    QMap<int, ui::DateBox *> m_dateFields;
    QMap<int, QCheckBox *> m_locks;
    QMap<int, QCheckBox *> m_dateLocks;
    QList<QWidget *> m_order;
    QList<int> m_enterToSave{TotalAmount};
    QTabWidget *m_tabs;
    QTableView *m_list;
    ui::DateBox *m_listDate;
    QLineEdit *m_txtPointer;
    QWidget *m_pointer;
    QWidget *m_pickFrame;
    QPushButton *m_cmdAdd;
    QPushButton *m_cmdRemove;
    QPushButton *m_cmdSave;
    QLabel *m_lblError = nullptr;
    QString m_empNum;
    QStringList m_employees;
    int m_position = 0;
    QString m_employeeYearDays;
    QString m_employeeReportGroup; // with his own year days, which of the company's his rates read
    qint64 m_shownRecord = 0;
    bool m_dirty = false;
    bool m_loaded = false;
    db::Rowset m_rows{QList<db::Column>{}};

protected:
    QLabel *errorLabel() const { return m_lblError; }
};

} // namespace timekeeping
