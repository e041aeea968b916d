#pragma once

// What the service-record, allowance and longevity windows share: the way back into the main
// window's commands, the reading of their list grids, their popup menu and their profile header.

#include <QString>
#include <QStringList>

#include <functional>

class QLineEdit;
class QMenu;
class QLineEdit;
class QTableView;
namespace ui {
class Form;
}
class QWidget;

namespace records {

// Opens the walk of a department: its employees into `employees` and `count` (the pointer box shows
// "n of m"); gives the first employee's number. "" when the read failed (shown) or the department has
// nobody, when the form goes with "There are no registered employees for this department." (`title`).
QString startDepartmentWalk(ui::Form &form, const QString &department, QStringList &employees, QLineEdit *pointer,
                            int &count, const QString &title);

// The pointer box of the windows that walk a department: "n of m" at `position` (from 0) of `count`
// employees; one employee opened on his own (no walk, count 0) reads "1 of 1".
void showPosition(QLineEdit *pointer, int position, int count);

// The main window's menu command of `key` (another employee or department), run once the click that
// asked for it has been handled.
void RunMenuCommand(const QString &key);

// A list grid as the forms use it: whole rows selected, one at a time, read-only.
QTableView *makeListGrid(const QString &objectName);
// The current data row of a filled grid; -1 when the grid shows no row (the disabled
// "There are no items in this view." grid included).
int currentRow(const QTableView *grid);
// The text of a cell as the grid shows it; "" outside the grid.
QString cell(const QTableView *grid, int row, int column);

// The popup menu of the list windows: "&Add New", "&View/Edit", "&Delete", a separator and "&Help".
struct PopupHandlers {
    std::function<void()> add, edit, remove, help;
};
QMenu *buildPopup(QWidget *parent, const PopupHandlers &handlers);

// A list window shown (opened, or shown again after its dialog): its list, when it takes the focus,
// selects its current row, and the focus then rests on the window's Close button ("cmdExit").
void focusCloseOnShow(ui::Form &form);

// A read-only box of a header.
QLineEdit *readOnlyBox(const QString &objectName);

// "MM/dd/yyyy" of a date text; "" when the text is no date.
QString shortDate(const QString &text);

} // namespace records

#include <QLineEdit>

namespace records {

// A text box of the entry windows: an apostrophe becomes a back-quote, a second decimal point is
// refused, the box takes the entry colours while it has the focus and selects its whole text by the
// entry boxes' shared rule (ui::selectAllOnFocus).
class EntryBox : public QLineEdit {
public:
    explicit EntryBox(const QString &objectName = {}, bool amount = false);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_amount;
};

// The entry colours of a focused field: RGB(174, 220, 242) and dark blue text; RGB(242, 240, 255)
// and black text otherwise.
QString entryStyle();

} // namespace records
