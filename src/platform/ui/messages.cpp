#include "platform/ui/messages.h"
#include "platform/ui/workarea.h"

#include "platform/ui/messagelist.h"
#include "platform/ui/windowsinview.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QWindow>

namespace ui {

namespace {

MessageService *g_service = nullptr;

QPointer<QWidget> &frontWindow()
{
    static QPointer<QWidget> window;
    return window;
}

// Whether `window` is the front window or stands over it (a box asked over it, a box over that).
bool overFront(QWindow *window)
{
    const QWidget *front = frontWindow();
    for (QWindow *w = window; w && front; w = w->transientParent()) {
        if (w == front->windowHandle())
            return true;
    }
    return false;
}

QMessageBox::StandardButton standardButton(int answer)
{
    switch (answer) {
    case vbOK:
        return QMessageBox::Ok;
    case vbCancel:
        return QMessageBox::Cancel;
    case vbAbort:
        return QMessageBox::Abort;
    case vbRetry:
        return QMessageBox::Retry;
    case vbIgnore:
        return QMessageBox::Ignore;
    case vbYes:
        return QMessageBox::Yes;
    case vbNo:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

QMessageBox::Icon boxIcon(int icon)
{
    switch (icon) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The answer a box gives when it is closed without a button: its Cancel, else its No, else the
// OK of a box that has only that.
int closeAnswer(const QList<int> &answers)
{
    if (answers.contains(vbCancel))
        return vbCancel;
    if (answers.contains(vbNo))
        return vbNo;
    if (answers.size() == 1)
        return answers.first();
    return 0;
}

// Makes the window that was active before a message box active again once the box is closed (a
// desktop without a window manager leaves no window active). Otherwise the window is activated
// only by the next click into it, after that click's command has run, and the activation brings
// the clicked form back over the window the command opened: the report viewer of a Print/View
// pressed after a save's message ended up behind the sheet.
void returnActivation(QWidget *owner)
{
    if (owner && owner->isVisible() && QApplication::activeWindow() != owner)
        owner->activateWindow();
}

// A message box at least as wide as its title needs ("Employee Profile" whole, not "Employ...
// Profile"). QMessageBox fixes its own size whenever it lays itself out again, from its layout's
// minimum width: a blank row as wide as the title keeps that minimum.
void holdTitleWidth(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const QMargins margins = grid->contentsMargins();
    const int wanted = titleBarWidth(&box) - margins.left() - margins.right();
    if (wanted > 0)
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      qMax(1, grid->columnCount()));
}

class MessageBoxService final : public MessageService {
public:
    int showMessage(const QString &prompt, int buttons, const QString &title) override
    {
        installWindowsInView();
        QWidget *owner = messageOwner();
        const auto giveBack = qScopeGuard([owner = QPointer<QWidget>(owner)] { returnActivation(owner); });
        if (isMessageList(prompt, buttons)) {
            MessageListWindow window(prompt, title, owner);
            window.exec();
            return vbOK;
        }
        const MessageStyle style = messageStyle(buttons);
        const QList<int> answers = style.answers();

        QMessageBox box(owner);
        box.setWindowTitle(title);
        box.setTextFormat(Qt::PlainText);
        box.setText(prompt);
        box.setIcon(boxIcon(style.icon));
        QList<QAbstractButton *> pushButtons;
        for (int answer : answers)
            pushButtons << box.addButton(standardButton(answer));
        if (style.defaultButton < pushButtons.size())
            box.setDefaultButton(qobject_cast<QPushButton *>(pushButtons[style.defaultButton]));
        const int escape = closeAnswer(answers);
        if (escape != 0)
            box.setEscapeButton(pushButtons[answers.indexOf(escape)]);
        holdTitleWidth(box);
        box.exec();
        const qsizetype pressed = pushButtons.indexOf(box.clickedButton());
        return pressed >= 0 ? answers[pressed] : (escape != 0 ? escape : answers.first());
    }
};

} // namespace

void askOver(QWidget *window)
{
    frontWindow() = window ? window->window() : nullptr;
    static bool watching = false;
    if (watching || !window)
        return;
    watching = true;
    // Another window of the program activated by the clerk ends the hold.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow *focused) {
        if (focused && !overFront(focused))
            frontWindow() = nullptr;
    });
}

QWidget *messageOwner()
{
    QWidget *front = frontWindow();
    if (front && front->isVisible())
        return front;
    // A window hidden as its form was unloaded can stay the active one (no window manager moves
    // the activation on), and it is destroyed once its form's work is over: a box it owned would be
    // destroyed with it while still asking. The box stands over the window it was opened from.
    QWidget *active = QApplication::activeWindow();
    while (active && !active->isVisible())
        active = active->parentWidget() ? active->parentWidget()->window() : nullptr;
    return active;
}

QList<int> MessageStyle::answers() const
{
    switch (buttonSet) {
    case vbOKCancel:
        return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
        return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
        return {vbYes, vbNo, vbCancel};
    case vbYesNo:
        return {vbYes, vbNo};
    case vbRetryCancel:
        return {vbRetry, vbCancel};
    default:
        return {vbOK};
    }
}

MessageStyle messageStyle(int buttons)
{
    MessageStyle style;
    style.buttonSet = buttons & 0x7;
    if (style.buttonSet > vbRetryCancel)
        style.buttonSet = vbOKOnly;
    style.icon = buttons & 0x70;
    if (style.icon > vbInformation)
        style.icon = 0;
    style.defaultButton = (buttons & 0x300) >> 8;
    return style;
}

MessageService *setMessageService(MessageService *service)
{
    MessageService *previous = g_service;
    g_service = service;
    return previous;
}

int ShowMessage(const QString &prompt, int buttons, const QString &title)
{
    const QString shownTitle = title.isEmpty() ? QString::fromUtf16(ProductTitle) : title;
    if (g_service)
        return g_service->showMessage(prompt, buttons, shownTitle);
    MessageBoxService box;
    return box.showMessage(prompt, buttons, shownTitle);
}

bool MayReplaceFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    return ShowMessage(QStringLiteral("The file %1 already exists. Do you want to replace it?").arg(QDir::toNativeSeparators(path)),
                       vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Message"))
           == vbYes;
}

} // namespace ui
