/*
 * Builds and reads the shared controls of the employee record windows and walks them through a
 * department. A walk starts by loading the department's employees; the caller then keeps the list,
 * the count and its position, and showPosition only draws them. Grids made by makeListGrid are
 * read back through currentRow and cell, so row numbers and texts come from the grid's model. Menu
 * commands are queued on the application, while popup actions call the handlers given to
 * buildPopup directly.
 */
#include "employee_records/recordsupport.h"

#include "platform/ui/entrystyle.h"

#include "core/dates.h"
#include "platform/ui/form.h"
#include "platform/ui/menucommand.h"
#include "platform/ui/messages.h"
#include "session/employeelists.h"
#include "session/formerrors.h"

#include <QCoreApplication>
#include "platform/ui/gridmodel.h"
#include "platform/ui/icons.h"
#include "platform/ui/entryboxes.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

#include <algorithm>

namespace records {

QString startDepartmentWalk(ui::Form &form, const QString &department, QStringList &employees, QLineEdit *pointer,
                            int &count, const QString &title)
{
    try {
        count = LoadEmployeesByDepartment(department, employees, pointer);
    } catch (const std::exception &e) {
        // A failed read leaves `count` as it was, since the throw comes before the assignment, and
        // the form stays; only an empty department unloads it.
        ShowCallError(e);
        return {};
    }
    if (count <= 0) {
        form.hideForm();
        ui::ShowMessage(QStringLiteral("There are no registered employees for this department."), ui::vbOKOnly, title);
        form.unloadForm();
        return {};
    }
    // Needs at least one entry in `employees` whenever the count is above 0.
    return employees.at(0);
}

void showPosition(QLineEdit *pointer, int position, int count)
{
    pointer->setText(QStringLiteral("%1 of %2").arg(count > 0 ? position + 1 : 1).arg(std::max(count, 1)));
}

// The key is captured by value because the caller's string may be gone when the queued call runs;
// the application object is the receiver, so the call does not depend on the window.
void RunMenuCommand(const QString &key)
{
    // Once the click that asked for it has been handled: the command may unload the window.
    QMetaObject::invokeMethod(qApp, [key] { ui::runMenuCommand(key); }, Qt::QueuedConnection);
}

QTableView *makeListGrid(const QString &objectName)
{
    auto *grid = new QTableView;
    grid->setObjectName(objectName);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    return grid;
}

int currentRow(const QTableView *grid)
{
    if (!grid->isEnabled() || !grid->model() || grid->model()->rowCount() == 0)
        return -1;
    const QModelIndex index = grid->currentIndex();
    // A filled grid with no current cell counts as being on its first row, 0.
    return index.isValid() ? index.row() : 0;
}

QString cell(const QTableView *grid, int row, int column)
{
    // A missing model, or one that is not a ui::GridModel, fails the cast and gives "".
    if (const auto *model = qobject_cast<const ui::GridModel *>(grid->model()))
        return model->text(row, column);
    return {};
}

QMenu *buildPopup(QWidget *parent, const PopupHandlers &handlers)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("keyPopUp"));
    const auto item = [menu](const char *key, const QString &caption, const QKeySequence &shortcut,
                             const std::function<void()> &action, const char *picture) {
        QAction *a = menu->addAction(QIcon(ui::GetImageListPicture(QLatin1StringView(picture))), caption);
        a->setObjectName(QLatin1StringView(key));
        a->setShortcut(shortcut);
        a->setShortcutVisibleInContextMenu(true);
        // The handler is copied into the connection, so `handlers` need not outlive this call; an
        // empty handler makes its item do nothing.
        QObject::connect(a, &QAction::triggered, menu, [action] {
            if (action)
                action();
        });
    };
    item("keyAdd", QStringLiteral("&Add New"), QKeySequence(Qt::CTRL | Qt::Key_A), handlers.add, "keyAddNew");
    item("keyEdit", QStringLiteral("&View/Edit"), QKeySequence(Qt::CTRL | Qt::Key_E), handlers.edit, "keyEdit");
    item("keyDelete", QStringLiteral("&Delete"), QKeySequence(Qt::CTRL | Qt::Key_D), handlers.remove, "keyDelete");
    menu->addSeparator();
    item("keyHelp", QStringLiteral("&Help"), QKeySequence(Qt::CTRL | Qt::Key_H), handlers.help, "keyHelp");
    // The marks are shown only: the window's own keys act.
    for (QAction *a : menu->actions())
        a->setShortcutContext(Qt::WidgetShortcut);
    return menu;
}

void focusCloseOnShow(ui::Form &form)
{
    if (auto *list = form.findChild<QTableView *>(QStringLiteral("mshList")); list && list->isEnabled())
        list->setFocus(Qt::OtherFocusReason);
    // Comes second so that the focus ends here; a disabled or absent button leaves it on the list.
    if (auto *close = form.findChild<QAbstractButton *>(QStringLiteral("cmdExit")); close && close->isEnabled())
        close->setFocus(Qt::OtherFocusReason);
}

QLineEdit *readOnlyBox(const QString &objectName)
{
    auto *box = new QLineEdit;
    box->setObjectName(objectName);
    box->setReadOnly(true);
    return box;
}

QString shortDate(const QString &text)
{
    const auto date = core::parseDateText(text.trimmed());
    return date ? core::formatDate(*date) : QString();
}

} // namespace records

#include <QKeyEvent>

namespace records {

EntryBox::EntryBox(const QString &objectName, bool amount) : m_amount(amount)
{
    setObjectName(objectName);
    setStyleSheet(entryStyle());
    if (amount) {
        setAlignment(Qt::AlignRight);
        ui::holdFigureLength(this);
    }
    ui::selectAllOnFocus(this);
}

void EntryBox::keyPressEvent(QKeyEvent *event)
{
    // An amount takes no apostrophe; a text keeps it as the back-quote stored texts have always had.
    if (event->text() == u"'") {
        // insert() puts the back-quote over any selected text; the return below keeps the key from
        // the base class.
        if (!m_amount)
            insert(QStringLiteral("`"));
        return;
    }
    // A point may replace a selected one: with "12.50" wholly selected it is accepted, with only
    // "50" selected it is refused. The test covers text boxes as well as amounts.
    if (event->text() == u"." && text().contains(u'.') && !selectedText().contains(u'.'))
        return;
    QLineEdit::keyPressEvent(event);
}

QString entryStyle()
{
    return ui::entryFieldStyle();
}

} // namespace records
