#pragma once

#include "core/decimal.h"
#include "core/timekeepingformulas.h"
#include "platform/db/db.h"
#include "platform/db/loadedrows.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <exception>
#include <functional>
#include <optional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace ui {
class DateBox;
class EditGridModel;
} // namespace ui

namespace timekeeping_sheets {

inline const QString kProgramTitle = QStringLiteral("Vantorin Program");
inline const QString kDefaultTip =
    QStringLiteral("Use arrow keys to move between cells. Press [F2] or double click to edit a cell.");
inline const QString kChangedQuestion = QStringLiteral("Data has been changed, do you wish to exit without saving?");
// "GO" (or Enter in a date box) over unsaved rows: the sheet stays open, its rows are replaced.
inline const QString kReloadQuestion =
    QStringLiteral("Data has been changed, do you wish to discard the changes and load the sheet again?");
inline const QString kMissingDates =
    QStringLiteral("Please specify APPLICABLE PAYROLL DATE and INPUT PAYROLL DATE. Data not saved.");
// The entry report that both work-pay sheets print (the code is not passed: it groups by code).
inline const QString kWorkPayReport = QStringLiteral("BufferWorkPayByEntry.RPT");
inline const QString kWorkPayReportTitle = QStringLiteral("WorkPay Entry Report (Tentative)");
// A cell that is empty or a number (thousands separators allowed).
bool blankOrNumeric(const QString &text);

inline constexpr int kMaxRows = 32767;
inline constexpr int kEmptyRows = 49;

struct SheetColumn {
    int width = 800; // twips
    bool readOnly = false;
    bool amount = false; // shown "#,##0.00"
    QString tip;
    QString column = {}; // the stored text column the cell holds, for its length ("" for a figure)
    bool figure = false; // a count typed as a figure (days, hours, minutes); an amount is one too
    bool isFigure() const { return amount || figure; }
};

// What a sheet is made of: its texts, its columns and the procedures it loads and deletes through.
struct SheetSpec {
    QString caption;
    QString title;
    QString loadProcedure;
    // The name sp_ClaimSheetRow knows the sheet's table by: a stored row is written back only at the
    // version loaded ("" for rows without a version).
    QString claimSheet;
    QStringList loadArguments; // sent after the two dates
    QList<SheetColumn> columns;
    QRegularExpression pattern;
    QString savingText;
    QString savedText;
    QSet<int> timeColumns; // typing two characters adds the ":"
    bool showTotal = true; // the " Computed Amount " frame
    bool jobOrderOnOpen = false; // the job-order box ticked after the first load
    bool widthsOnF12 = false;    // F12 lists the column widths
    // Print/View: the entry report of the stored rows and its title (also the viewer's caption).
    QString reportTemplate;
    QString reportTitle;
};

// The grid of a sheet: every move, by key or mouse, asks the sheet first; a refused leave keeps the
// cursor where it is.
class SheetView : public QTableView {
    Q_OBJECT

public:
    using QTableView::QTableView;
    std::function<bool()> beforeMove;
    std::function<bool(QKeyEvent *)> keyHook;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// The engine of the time-keeping sheets: one model of texts for the grid (the record id and the
// employee it was stored under travel in two hidden trailing columns), the edit box, the moves and
// keys, the row commands, and the save, auto-save and close cycle. A save writes only the rows that
// differ from what was loaded, each stored one claimed at the version loaded: a record changed or
// removed elsewhere since refuses the whole save. A sheet supplies its columns and the hooks below.
class TabularSheet : public ui::Form {
    Q_OBJECT

public:
    explicit TabularSheet(SheetSpec spec, QWidget *parent = nullptr);

    void formLoad() override;
    void formShown() override;
    bool queryUnload(ui::UnloadMode mode) override;

    // Loads the rows stored under the two dates (an empty date takes every date).
    void RefreshSheet(const QDate &applicable, const QDate &input);
    // The save cycle; true when the sheet was saved.
    bool saveSheet();
    // Print/View: the entry report of the rows stored under the two dates.
    void printSheet();
    // The values the entry report opens with.
    QStringList reportValues() const;
    // Ctrl+D on the selected rows.
    void deleteRows();
    void insertRow();
    void addRows(int count);
    // Enter on the grid: the current column checked for each selected row, then the move.
    void enterOnGrid();
    // The edit box's Enter.
    void confirmEditBox();
    // Runs the leave check of the current cell; false when refused.
    bool leaveCell();
    // A validated figure of an amount column, shown "#,##0.00".
    void showAsAmount(int r, int c);

    // The auto-save's clock and its tick (the timer fires at each full and half hour).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    void autoSaveTick();

    int sheetRows() const;
    int sheetColumns() const { return static_cast<int>(m_spec.columns.size()); }
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    qint64 recordId(int row) const;
    bool dataChanged() const { return m_changed; }
    bool datesHeld() const { return m_datesHeld; }

    SheetView *grid() const { return m_grid; }
    ui::EditGridModel *model() const { return m_model; }
    QLineEdit *editBox() const { return m_edit; }
    QLineEdit *txtPosition() const { return m_position; }
    QLineEdit *txtTotal() const { return m_total; }
    QLineEdit *txtAddRows() const { return m_addRows; }
    QLabel *quickTip() const { return m_tip; }
    ui::DateBox *applicableDate() const { return m_applicable; }
    ui::DateBox *inputDate() const { return m_input; }
    QCheckBox *chkValidate() const { return m_validate; }
    QRadioButton *optRight() const { return m_right; }
    QRadioButton *optDown() const { return m_down; }
    QPushButton *cmdSave() const { return m_save; }
    QPushButton *cmdPrint() const { return m_print; }
    QCheckBox *chkJobOrder() const { return m_jobOrder; }
    QCheckBox *chkCellMovement() const { return m_cellMovement; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The cell (its text already written) is accepted, or refused after its message.
    virtual bool CellValidated(int row, int column) = 0;
    // The first failing check of a row: its column and message ("... on record #"); none when it passes.
    struct RecordFailure {
        int column = -1;
        QString message;
    };
    virtual RecordFailure checkRecord(int row) = 0;
    virtual void UpdateComputation(int row) = 0;
    // The save of one row and its procedure; the id column is sent by the engine.
    virtual QString saveProcedure() const = 0;
    virtual db::Values saveArguments(int row, const QDate &applicable, const QDate &input) const = 0;
    // The deletion of a stored record by its id, for `empnum`.
    virtual void deleteRecord(int row, const QString &empnum, qint64 id) = 0;
    virtual QString deleteQuestionTitle() const = 0;
    virtual QString deletedText() const = 0;
    // What the sheets read of an employee, looked up once per employee and load; throws when the
    // database does.
    struct EmployeeFacts {
        bool known = false;
        QString yearDays; // the employee's own, "" for none
        QString salaryScheme;
        QString reportGroup;
    };
    const EmployeeFacts &employeeFacts(const QString &empNum);
    // The year days that the row's amounts divide by: the employee's own, else the company's of his
    // report group.
    int yearDaysOf(int row);
    // The hours of the row's employee's working day: the company's of his report group.
    core::Decimal dayHoursOf(int row);
    // The day the sheet prices its rows with: the company profile's as it stood when the sheet was
    // loaded. Every row is priced and checked at it, and every save sends it with each row, so that a
    // profile saved since refuses the save instead of storing the other day's price.
    const core::PricingDay &day() const { return m_day; }
    // Prices row `row` at the sheet's day as a typed row is priced (its amounts, and the rates the
    // day gives where the sheet shows them).
    virtual void priceRow(int row) { UpdateComputation(row); }
    // After a load has filled the grid (a sheet that shows stored codes its own way).
    virtual void sheetLoaded() {}
    // After a save went through and its message was shown.
    virtual void sheetSaved() {}
    // The current row's total in the " Computed Amount " box, shown when the cursor enters a row.
    virtual QString rowTotal(int) const { return {}; }
    // Skipped by the record check.
    virtual bool rowIsBlank(int row) const { return cell(row, 0).trimmed().isEmpty(); }

    void ClearRow(int row);
    void refuseAt(int row, int column, const QString &message);
    void showTotal(const QString &text);
    const SheetSpec &spec() const { return m_spec; }

private:
    // The window, part by part: the title strip (with the edit box and the computed amount), the
    // grid, the filters, the tip, the options, the buttons, the grid's loading banner.
    void buildWindow();
    void buildModel();
    QFrame *buildTitleStrip();
    QWidget *buildEditPanel();
    QGroupBox *buildTotalFrame();
    void buildGrid();
    QGroupBox *buildFilters();
    QGroupBox *buildTipFrame();
    QGroupBox *buildOptions();
    QVBoxLayout *buildButtons();
    void buildGridStack();
    void wireEditBox();
    bool gridKey(QKeyEvent *event);
    void typeCharacter(const QString &text);
    void showEditBox(bool focus);
    void hideEditBox();
    void moveSmart();
    void moveRight();
    void moveDown();
    void setCurrent(int row, int column);
    void updatePosition();
    void updateTip();
    void enableControls(bool on);
    bool allRecordsValidated();
    // What a save wrote, kept until its transaction holds: the rows stored (with their ids and
    // versions), the rows whose records went, and whether a record was removed elsewhere.
    struct StoredRow {
        int row;
        qint64 id;
        qint64 version;
    };
    struct SheetWrites {
        QList<StoredRow> stored;
        QList<int> dropped;
        bool recordGone = false;
    };
    QList<int> claimRowsToWrite(SheetWrites &writes);
    void writeSheetRow(int row, const QDate &applicable, const QDate &input, SheetWrites &writes);
    void tellSaveRefused(const std::exception &e, bool recordGone);
    void takeWrittenRows(const SheetWrites &writes);
    bool askDiscard(const QString &question);
    void goClicked();
    void scheduleAutoSave();
    // After a record of the sheet was found removed elsewhere: the stored rows are loaded again;
    // the rows whose record is gone leave the sheet, records stored elsewhere since are added, and
    // every other row stays as the clerk has it (typed rows and unsaved edits included).
    // `newDay`: the company profile's day changed since the sheet priced its rows (the save was
    // refused for it); a stored row the clerk changed whose record changed only by the new day's
    // price (the profile save priced it again) is then taken at the version stored now.
    void refreshKeepingEdits(const std::optional<core::PricingDay> &newDay = std::nullopt);
    // After a save refused because the company profile's day changed since the sheet priced its rows:
    // the sheet keeps the rows the clerk typed or changed and prices each at the new day (a row whose
    // amount is not the old day's price, typed over, keeps it), the stored rows are loaded again as
    // the profile save priced them, and the sheet prices every row at the new day from now on.
    // Returns what the clerk is told in place of the refusal's last sentence.
    QString keepRowsAtTheNewDay();
    // Whether the company profile's day (read again) is no longer the one the sheet prices with.
    bool dayMoved();
    // Who saved the company profile with another day, and what of the day changed since the sheet
    // priced its rows with it.
    QString dayChangeText();
    // The cells of row `row` priced at `day`, the row left as it was.
    QStringList cellsPricedAt(int row, const core::PricingDay &day);
    // Whether a stored row loaded as `loaded` (its cells) priced at `day` is the row `stored` holds now.
    bool pricedAsStored(const QStringList &loaded, const QStringList &stored, const core::PricingDay &day);
    // Whether a save has to write row `r`: a typed row without a stored record, or a stored one that
    // differs from what was loaded (cleared rows included).
    bool rowToWrite(int r) const;
    // The progress window's text once row `r` is saved.
    void showSavingRecord(int r);
    int idColumn() const { return sheetColumns(); }
    // The cells of a row the clerk sees, as the loaded rows remember them.
    QStringList shownCells(int row) const;
    int ownerColumn() const { return sheetColumns() + 1; }
    int row() const;
    int column() const;

    SheetSpec m_spec;
    core::PricingDay m_day;
    ui::EditGridModel *m_model = nullptr;
    SheetView *m_grid = nullptr;
    QStackedWidget *m_gridStack = nullptr;
    QLabel *m_banner = nullptr;
    QLineEdit *m_edit = nullptr;
    QWidget *m_editPanel = nullptr;
    QLineEdit *m_total = nullptr;
    QLineEdit *m_position = nullptr;
    QLineEdit *m_addRows = nullptr;
    QLabel *m_tip = nullptr;
    ui::DateBox *m_applicable = nullptr;
    ui::DateBox *m_input = nullptr;
    QCheckBox *m_validate = nullptr;
    QCheckBox *m_jobOrder = nullptr;
    QCheckBox *m_cellMovement = nullptr;
    QRadioButton *m_right = nullptr;
    QRadioButton *m_down = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_close = nullptr;
    QList<QWidget *> m_controls;
    QTimer *m_timer = nullptr;
    std::function<QDateTime()> m_clock;
    QDateTime m_lastSlot;

    QHash<QString, EmployeeFacts> m_employees;
    db::LoadedRows m_stored; // the stored records on the sheet, as loaded or last saved
    QWidget *m_totalFrame = nullptr;
    bool m_loaded = false;
    bool m_overwrite = true;
    bool m_changed = false;     // the sheet since its load or save
    bool m_cellChanged = false; // the current cell since it was entered
    bool m_saving = false;
    bool m_datesHeld = false; // the applicable date changed without GO
    bool m_filling = false;
    bool m_typedEdit = false; // the edit box was opened by typing on the grid
    QDate m_loadedApplicable; // the dates of the rows on the sheet
    QDate m_loadedInput;
};

} // namespace timekeeping_sheets
