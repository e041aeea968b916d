/*
 * Provides the common frame of several adjustment windows: entry boxes, employee details, function
 * keys and a navigator through a list of employees, with a Setup deciding which of these a window
 * gets. On loading, the keys are installed and the window's own data is read; then ViewMode
 * selects a single employee, a department or everybody. A list is walked through loadAt, which
 * passes the number at m_position to LoadEmployee. Moving, picking, starting another command and
 * closing all go through continueUnsaved first, so changes marked in m_changed are given up only
 * after a Yes.
 */
#include "adjustments/adjustmentframe.h"

#include "core/formats.h"
#include "employees/clsemployeeprofile.h"
#include "platform/lookup/clspayrollbuild.h"
#include "session/components.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "platform/ui/hoverbutton.h"
#include "platform/ui/menucommand.h"
#include "platform/ui/messages.h"
#include "platform/ui/workarea.h"
#include "session/employeelists.h"
#include "session/formerrors.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

namespace adjustments {

namespace {

QString entryColours()
{
    return QStringLiteral("QLineEdit { background-color: rgb(242, 240, 255); color: black; }"
                          "QLineEdit:focus { background-color: rgb(174, 220, 242); color: rgb(0, 0, 128); }");
}

} // namespace

EntryBox::EntryBox(const QString &objectName, bool upperCase, QWidget *parent)
    : QLineEdit(parent), m_upperCase(upperCase)
{
    setObjectName(objectName);
    setStyleSheet(entryColours());
    ui::selectAllOnFocus(this);
}

// Looks only at single typed characters without Ctrl or Alt; shortcuts, cursor keys and pasted
// text take the normal path of QLineEdit.
void EntryBox::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    if (typed.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QChar ch = typed.at(0);
        // A second decimal point is swallowed unless the selection that it would replace holds the
        // first: with 12.5 fully selected a point is accepted, with the cursor at its end it is
        // not.
        if (ch == u'.' && text().contains(u'.') && !selectedText().contains(u'.'))
            return;
        // An apostrophe never gets in by typing: an upper-case box takes a backquote in its place,
        // any other box ignores the key.
        if (ch == u'\'') {
            if (m_upperCase)
                insert(QStringLiteral("`"));
            return;
        }
        if (m_upperCase && ch.isLower()) {
            // insert() replaces the selection just as typing does, so the capital lands where the
            // small letter would have.
            insert(ch.toUpper());
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

// Fills the shared gEmployeeProfile, from which showEmployeeInfo then reads. A failure is shown to
// the user here, so a caller only has to stop on false.
bool readEmployee(const QString &empNum)
{
    try {
        gEmployeeProfile->GetEmployeeProfile(empNum);
    } catch (const std::exception &error) {
        ShowCallError(error);
        return false;
    }
    return true;
}

// The member pointer chooses the lookup, for example &clsPayrollBuild::objGender, so one function
// serves all coded fields. Without a gPayrollBuild the bare code is returned.
QString describeCode(lookup::LookupMember &(clsPayrollBuild::*member)(), const QString &code)
{
    return gPayrollBuild ? ((*gPayrollBuild).*member)().GetItem(code) : code;
}

// Needs a profile already read by readEmployee. The map must hold boxes 0 to 7 and 36, because
// value() returns a null pointer for a missing key and the result is used unchecked.
void showEmployeeInfo(const QMap<int, QLineEdit *> &boxes)
{
    const clsEmployeeProfile &e = *gEmployeeProfile;
    boxes.value(0)->setText(e.EmpNum());
    // With no employee number the name stays blank instead of being formatted from empty parts.
    boxes.value(3)->setText(e.EmpNum().isEmpty() ? QString()
                                                 : core::FormatPersonName(1, e.Firstname(), e.Middlename(), e.Lastname()));
    boxes.value(1)->setText(e.TaxStatus());
    boxes.value(4)->setText(describeCode(&clsPayrollBuild::objdepartment, e.DepartmentCode()));
    boxes.value(5)->setText(e.TIN());
    boxes.value(2)->setText(describeCode(&clsPayrollBuild::objPayCycle, e.SalarySchemeCode()));
    boxes.value(6)->setText(describeCode(&clsPayrollBuild::objGender, e.GenderCode()));
    boxes.value(7)->setText(describeCode(&clsPayrollBuild::objRepGroup, e.ReportGroupCode()));
    boxes.value(36)->setText(e.Children());
    for (QLineEdit *box : boxes)
        ui::showWhole(box);
}

void paintFrameButton(ui::HoverButton *button)
{
    button->setColours(QColor(198, 167, 136), Qt::black, QColor(226, 208, 160), QColor(192, 0, 0));
}

ui::HoverButton *AdjustmentFrame::makeButton(const QString &caption, const QString &objectName)
{
    auto *b = new ui::HoverButton(caption);
    b->setObjectName(objectName);
    // In a dialog an auto-default button is pressed by Enter, a key that the entry boxes need for
    // themselves.
    b->setAutoDefault(false);
    paintFrameButton(b);
    return b;
}

// Builds one row in m_bar: the three command buttons, the navigator and the exit button. m_bar
// gets no parent and no place in a layout here, so the window built on this frame has to put it
// into its own.
AdjustmentFrame::AdjustmentFrame(const Setup &setup, QWidget *parent)
    : ui::Form(parent), m_setup(setup), m_txtPointer(new QLineEdit), m_navigator(new QWidget), m_bar(new QWidget)
{
    // The three windows have a fixed border (a dialog's or a single line), none a minimise or
    // maximise button.
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_txtPointer->setObjectName(QStringLiteral("txtPointer"));
    m_txtPointer->setReadOnly(true);
    m_txtPointer->setFocusPolicy(Qt::NoFocus);
    m_txtPointer->setAlignment(Qt::AlignCenter);
    m_txtPointer->setMaximumWidth(110);
    m_txtPointer->setText(QStringLiteral("<EMPTY>"));

    auto *bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(0, 0, 0, 0);
    static const char *const kFunctionKeys[] = {"F9", "F10", "F11", "F12"};
    // Windows with a pick list show the function keys as captions; the others get words, and only
    // on the first two buttons.
    const bool labelled = setup.pickInList;
    for (int i = 0; i < 4; ++i) {
        auto *b = makeButton(labelled ? QString::fromLatin1(kFunctionKeys[i]) : QString(),
                             QStringLiteral("cmdDepartment_%1").arg(i));
        b->setFocusPolicy(Qt::NoFocus);
        m_cmdDepartment.at(static_cast<std::size_t>(i)) = b;
        connect(b, &QPushButton::clicked, this, [this, i] { cmdDepartment_Click(i); });
    }
    m_cmdDepartment[0]->setToolTip(QStringLiteral("Another employee"));
    m_cmdDepartment[1]->setToolTip(QStringLiteral("Another department"));
    m_cmdDepartment[2]->setToolTip(QStringLiteral("All employees A to Z"));
    m_cmdDepartment[3]->setToolTip(QStringLiteral("An employee of the list"));
    if (!labelled) {
        m_cmdDepartment[0]->setText(QStringLiteral("Employee"));
        m_cmdDepartment[1]->setText(QStringLiteral("Department"));
    }
    // An empty key means that the window lacks this command: its button is hidden, installKeys
    // leaves out its shortcut and cmdDepartment_Click ignores it.
    for (int i = 0; i < 3; ++i)
        m_cmdDepartment.at(static_cast<std::size_t>(i))->setVisible(!setup.keys.at(static_cast<std::size_t>(i)).isEmpty());
    m_cmdDepartment[3]->setVisible(false);

    auto *nav = new QHBoxLayout(m_navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    // Index 0 means next and 1 means previous, although previous stands first in the row.
    // cmdPosition_Click and the F3 and F4 keys rely on these numbers.
    m_cmdPosition[1] = makeButton(QStringLiteral("<"), QStringLiteral("cmdPosition_1"));
    m_cmdPosition[1]->setToolTip(QStringLiteral("Previous (Ctrl-PgUp)"));
    m_cmdPosition[0] = makeButton(QStringLiteral(">"), QStringLiteral("cmdPosition_0"));
    m_cmdPosition[0]->setToolTip(QStringLiteral("Next (Ctrl-PgDn)"));
    for (int i = 0; i < 2; ++i) {
        m_cmdPosition.at(static_cast<std::size_t>(i))->setFocusPolicy(Qt::NoFocus);
        connect(m_cmdPosition.at(static_cast<std::size_t>(i)), &QPushButton::clicked, this,
                [this, i] { cmdPosition_Click(i); });
    }
    // The pick button sits inside the navigator, so it disappears along with it.
    if (setup.pickInList)
        nav->addWidget(m_cmdDepartment[3]);
    nav->addWidget(m_cmdPosition[1]);
    nav->addWidget(m_txtPointer);
    nav->addWidget(m_cmdPosition[0]);

    for (int i = 0; i < 3; ++i)
        bar->addWidget(m_cmdDepartment.at(static_cast<std::size_t>(i)));
    bar->addStretch();
    bar->addWidget(m_navigator);
    bar->addStretch();
    m_cmdExit = makeButton(setup.exitCaption, QStringLiteral("cmdExit"));
    connect(m_cmdExit, &QPushButton::clicked, this, [this] { unloadForm(); });
    bar->addWidget(m_cmdExit);
}

QPushButton *AdjustmentFrame::cmdExit() const
{
    return m_cmdExit;
}

void AdjustmentFrame::installKeys()
{
    ui::EntryKeyHandlers keys;
    keys.escape = [this] { unloadForm(); };
    keys.keys << std::pair{QKeyCombination(Qt::Key_F2), std::function<void()>([this] { save(); })};
    if (m_setup.positionKeys) {
        keys.keys << std::pair{QKeyCombination(Qt::Key_F3), std::function<void()>([this] {
                                   // Tested when the key is pressed, not when it is installed,
                                   // because ShowPointer shows and hides the navigator later,
                                   // depending on the list.
                                   if (m_navigator->isVisibleTo(this))
                                       cmdPosition_Click(1);
                               })};
        keys.keys << std::pair{QKeyCombination(Qt::Key_F4), std::function<void()>([this] {
                                   if (m_navigator->isVisibleTo(this))
                                       cmdPosition_Click(0);
                               })};
    }
    const Qt::Key pickKeys[] = {Qt::Key_F9, Qt::Key_F10, Qt::Key_F11};
    for (int i = 0; i < 3; ++i) {
        if (!m_setup.keys.at(static_cast<std::size_t>(i)).isEmpty())
            keys.keys << std::pair{QKeyCombination(pickKeys[i]), std::function<void()>([this, i] { cmdDepartment_Click(i); })};
    }
    if (m_setup.pickInList)
        keys.keys << std::pair{QKeyCombination(Qt::Key_F12), std::function<void()>([this] { cmdDepartment_Click(3); })};
    keys.keys << formKeys();
    keys.beforeEnter = [this](QWidget *box) { enterPressedIn(box); };
    ui::installEntryKeys(this, keys);
}

// Moves the outer window, not the form itself, and does nothing as long as there is no main window
// or no separate frame around the form.
void AdjustmentFrame::placeForm()
{
    QWidget *main = host() && host()->mdiArea() ? host()->mdiArea()->window() : nullptr;
    QWidget *window = frame();
    if (!main || !window || window == this)
        return;
    if (!m_setup.quarterTop) {
        centreForm();
        return;
    }
    const QSize outer = window->frameGeometry().size();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window)) {
        const QSize area = host()->mdiArea()->viewport()->size();
        // Centred across, with a quarter of the spare height above: an area of 1000 x 800 and a
        // window of 600 x 400 give (200, 100). The lower limit of 0 keeps the top left corner in
        // view when the window is larger than the area.
        sub->move(std::max(0, (area.width() - outer.width()) / 2), std::max(0, (area.height() - outer.height()) / 4));
        return;
    }
    const QRect m = main->frameGeometry();
    // A window outside the MDI area is placed in screen coordinates, hence the main window's own
    // left and top are added.
    window->move(m.left() + (m.width() - outer.width()) / 2, m.top() + (m.height() - outer.height()) / 4);
}

// Mode 1 reads the department named by key; any other mode reads all employees and ignores key. On
// false the form has already been unloaded, so the caller must leave it alone.
bool AdjustmentFrame::loadList(const QString &mode, const QString &key)
{
    int count = 0;
    try {
        if (mode == u"1")
            count = m_setup.taxLists ? LoadTaxEmployeesByDepartment(key, m_employees, m_txtPointer)
                                     : LoadEmployeesByDepartment(key, m_employees, m_txtPointer);
        else
            count = LoadTaxEmployeesA2Z(m_employees, m_txtPointer);
    } catch (const std::exception &e) {
        ShowCallError(e);
        // A failed read continues as an empty list, so the window closes in the same way after the
        // error has been shown.
        count = 0;
    }
    // The list routines leave the position after the last employee empty.
    while (!m_employees.isEmpty() && m_employees.size() > count)
        m_employees.removeLast();
    // The list is cleared and the form hidden before the message, so the user does not see an
    // empty window behind it and nothing is left to page through.
    if (count < 1) {
        m_loaded = false;
        m_employees.clear();
        hideForm();
        ui::ShowMessage(QStringLiteral("There are no registered employees for this department."), ui::vbOKOnly,
                        m_setup.title);
        unloadForm();
        return false;
    }
    ShowPointer(true);
    // A single employee leaves nothing to move to, so the navigator is hidden again.
    if (count < 2)
        ShowPointer(false);
    loadAt(0);
    return true;
}

void AdjustmentFrame::formLoad()
{
    installKeys();
    dataLoad();
    if (host() && !host()->isLoaded(formName()))
        return; // the data side closed the form
    ShowPointer(false);
    m_loaded = true;
    m_employees.clear();
    m_position = 0;
    const QString mode = properties().text(QStringLiteral("ViewMode")).trimmed();
    const QString key = properties().text(QStringLiteral("ModeKey")).trimmed();
    // Without a mode the window shows the one employee in ModeKey, or stays blank if that is empty
    // too. Mode 1 without a key, or mode 2 where the setup does not allow all employees, loads
    // nobody and leaves the navigator hidden.
    if (mode == u"0" || mode.isEmpty()) {
        m_txtPointer->clear();
        if (!key.isEmpty())
            LoadEmployee(key);
    } else if ((mode == u"1" && !key.isEmpty()) || (mode == u"2" && m_setup.allEmployees)) {
        if (!loadList(mode, key))
            return;
    }
    // Cleared after the loading, so that filling the boxes cannot count as an edit by the user.
    m_changed = false;
    placeForm();
}

// Returning false keeps the form open, which is how a No to the question stops the closing.
bool AdjustmentFrame::queryUnload(ui::UnloadMode)
{
    return continueUnsaved();
}

bool AdjustmentFrame::continueUnsaved()
{
    if (!m_changed)
        return true;
    if (ui::ShowMessage(QStringLiteral("Record is not yet saved. Do you wish to continue?"), ui::vbYesNo + ui::vbQuestion,
                        windowTitle())
        != ui::vbYes)
        return false;
    // A Yes also clears the mark, so a command that goes on to unload this form does not bring up
    // the same question a second time.
    m_changed = false;
    return true;
}

void AdjustmentFrame::ShowPointer(bool show)
{
    m_navigator->setVisible(show);
    // The constructor hid this button by itself, so showing the navigator around it would not
    // bring it back.
    if (m_setup.pickInList)
        m_cmdDepartment[3]->setVisible(show);
}

QString AdjustmentFrame::counterText() const
{
    if (m_employees.isEmpty())
        return {};
    // Positions count from 0 but are shown from 1: position 0 in a list of 12 reads "1 of 12".
    return QStringLiteral("%1 of %2").arg(m_position + 1).arg(m_employees.size());
}

// The position must lie within the list, as at() does not allow any other.
void AdjustmentFrame::loadAt(int position)
{
    m_position = position;
    LoadEmployee(m_employees.at(position));
    m_txtPointer->setText(counterText());
    m_changed = false;
}

void AdjustmentFrame::cmdPosition_Click(int index)
{
    // The question comes before the position changes, so a No leaves both the employee and the
    // counter as they were.
    if (m_employees.size() < 2 || !continueUnsaved())
        return;
    const int count = static_cast<int>(m_employees.size());
    if (index == 0) {
        if (m_position < count - 1)
            ++m_position;
        else
            ui::ShowMessage(m_setup.lastMessage, ui::vbInformation, m_setup.title);
    } else {
        if (m_position > 0)
            --m_position;
        else
            ui::ShowMessage(m_setup.firstMessage, ui::vbInformation, m_setup.title);
    }
    // Also runs when the end of the list was reached: at position 11 of 12 employees, next shows
    // the message and loads the same employee again, dropping the edits the user agreed to give
    // up.
    loadAt(m_position);
}

void AdjustmentFrame::cmdDepartment_Click(int index)
{
    if (index >= 0 && index < 3) {
        // A copy of the key goes into the queued call, which runs on the application object and so
        // does not depend on this form still being there.
        const QString key = m_setup.keys.at(static_cast<std::size_t>(index));
        if (key.isEmpty() || !continueUnsaved())
            return;
        // Once the key that asked for it has been handled: the command may unload this form.
        QMetaObject::invokeMethod(qApp, [key] { ui::runMenuCommand(key); }, Qt::QueuedConnection);
        return;
    }
    // The F12 shortcut remains installed while the navigator is hidden, so its visibility has to
    // be checked here as well.
    if (index != 3 || !m_setup.pickInList || !m_navigator->isVisibleTo(this) || !gPayrollBuild)
        return;
    lookup::LookupMember &employee = gPayrollBuild->objEmployee();
    if (!employee.ShowList()) {
        ui::ShowMessage(QStringLiteral("You did not choose an employee."), ui::vbOKOnly, m_setup.title);
        return;
    }
    const QString picked = employee.Code().trimmed();
    for (int i = 0; i < m_employees.size(); ++i) {
        // Both sides are trimmed, so padding blanks do not prevent a match. An employee outside
        // the loaded list changes nothing, and the question about unsaved changes comes only once
        // a match is found.
        if (m_employees.at(i).trimmed() == picked) {
            if (!continueUnsaved())
                return;
            loadAt(i);
            return;
        }
    }
}

} // namespace adjustments
