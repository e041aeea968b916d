/*
 * Sizes windows, lists, title bars and text boxes to the space they open in. The limits come from
 * workAreaOf, which picks the MDI viewport or the screen. growIntoWorkArea is the shared last
 * step: showListColumns and showWhole first raise a minimum size, then call it so that a visible
 * window follows. showListColumns also leaves its request on the list as a property, from which
 * refitLists repeats the fit when the area has changed.
 */
#include "platform/ui/workarea.h"

#include "platform/ui/gridfill.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTableView>
#include <QVariant>
#include <QWidget>

namespace ui {

QSize workAreaOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const auto *sub = qobject_cast<const QMdiSubWindow *>(w)) {
            if (const QMdiArea *area = sub->mdiArea())
                return area->viewport()->size();
        }
    }
    const QScreen *screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen the size is empty, which growIntoWorkArea and widenForTitle take to mean no
    // limit.
    return screen ? screen->availableGeometry().size() : QSize();
}

void refreshSizeHints(QWidget *widget)
{
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->updateGeometry();
    for (QLayout *layout : widget->findChildren<QLayout *>())
        layout->invalidate();
}

void growIntoWorkArea(QWidget *widget)
{
    QWidget *frame = widget ? widget->window() : nullptr;
    // window() passes over an MDI sub-window and would give the main window, so the nearest
    // sub-window up the chain is taken instead.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<QMdiSubWindow *>(w)) {
            frame = w;
            break;
        }
    }
    if (!frame)
        return;
    // Must come before sizeHint() below, which could otherwise answer from the layouts' old
    // figures.
    refreshSizeHints(frame);
    const QSize area = workAreaOf(widget);
    QSize wanted = frame->size().expandedTo(frame->sizeHint());
    // The limit is never below the present size. With an area 1000 wide and a hint of 1200, a
    // frame of 800 grows to 1000, while one of 1100 stays at 1100.
    if (!area.isEmpty())
        wanted = wanted.boundedTo(area.expandedTo(frame->size()));
    if (wanted != frame->size())
        frame->resize(wanted);
    if (area.isEmpty())
        return;
    const bool child = qobject_cast<QMdiSubWindow *>(frame) != nullptr;
    // A sub-window's position counts from the viewport's corner, a top-level window's from the
    // screen's.
    const QPoint origin = child ? QPoint(0, 0) : frame->screen()->availableGeometry().topLeft();
    // Uses the size after the resize. In an area 1000 wide from 0, a frame 400 wide at x 700 moves
    // to 600; qMax keeps the upper bound from falling below the origin when the frame is larger
    // than the area.
    const QPoint at(qBound(origin.x(), frame->x(), qMax(origin.x(), origin.x() + area.width() - frame->width())),
                    qBound(origin.y(), frame->y(), qMax(origin.y(), origin.y() + area.height() - frame->height())));
    if (at != frame->pos())
        frame->move(at);
}

namespace {

// What showListColumns was asked for a list, kept on the list for refitLists.
struct ListFit {
    int rows = 0;
    QSize around;
    QSize design;
};
const char *const ListFitProperty = "ui_listFit";

void applyListFit(QTableView *list, const ListFit &fit)
{
    showGridColumns(list, fit.rows, workAreaOf(list) - fit.around, true);
    // Applied last, so the design size holds even in a smaller work area.
    if (fit.design.isValid())
        list->setMinimumSize(list->minimumSize().expandedTo(fit.design));
}

} // namespace

void showListColumns(QTableView *list, int rows, const QSize &around, const QSize &design)
{
    const ListFit fit{rows, around, design};
    // refitLists reads these five numbers back in this order. A design not given is kept as -1, -1
    // and comes back invalid, so applyListFit skips it again.
    list->setProperty(ListFitProperty, QVariant::fromValue(QList<int>{rows, around.width(), around.height(),
                                                                      design.width(), design.height()}));
    applyListFit(list, fit);
    if (list->isVisible())
        growIntoWorkArea(list);
}

void refitLists(QWidget *window)
{
    if (!window)
        return;
    for (QTableView *list : window->findChildren<QTableView *>()) {
        const QList<int> kept = list->property(ListFitProperty).value<QList<int>>();
        // A list that never went through showListColumns has no such property and gives an empty
        // list here.
        if (kept.size() == 5)
            applyListFit(list, {kept[0], QSize(kept[1], kept[2]), QSize(kept[3], kept[4])});
    }
}

int titleBarWidth(const QWidget *window)
{
    if (!window || window->windowTitle().trimmed().isEmpty())
        return 0;
    QFont font = qobject_cast<const QMdiSubWindow *>(window) ? QApplication::font("QMdiSubWindowTitleBar")
                                                             : QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // With a bold font 20 high, a button counts as 30, so the title gets 4 * 30 + 24 = 144 on top
    // of its text.
    const int button = metrics.height() + 10;
    return metrics.horizontalAdvance(window->windowTitle()) + 4 * button + 24;
}

void widenForTitle(QWidget *window)
{
    if (!window)
        return;
    int wanted = titleBarWidth(window);
    const QSize area = workAreaOf(window);
    if (!area.isEmpty())
        wanted = qMin(wanted, area.width());
    if (window->width() >= wanted)
        return;
    // A dialog held at its contents' size (a fixed dialog border): its contents widen.
    if (QLayout *layout = window->layout(); layout && layout->sizeConstraint() == QLayout::SetFixedSize) {
        QWidget *contents = layout->count() > 0 ? layout->itemAt(0)->widget() : nullptr;
        if (contents) {
            // The layout would undo a resize of the window. For a window of 300, contents of 280
            // and 400 wanted, the margins are 20 and the contents' minimum becomes 380.
            const int margins = window->width() - contents->width();
            contents->setMinimumWidth(qMax(contents->minimumWidth(), wanted - qMax(0, margins)));
            layout->activate();
        }
        return;
    }
    if (window->minimumWidth() == window->maximumWidth())
        window->setFixedWidth(wanted); // a window the clerk cannot resize: fixed at the new width
    else
        window->resize(wanted, window->height());
}

void showWhole(QLineEdit *box)
{
    if (!box)
        return;
    // The text, the box's frame and its inner margins.
    const int needed = box->fontMetrics().horizontalAdvance(box->text()) + box->sizeHint().width()
                       - box->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 17;
    // One box may take at most half the work area's width.
    const int room = workAreaOf(box).width() / 2;
    // A box not laid out yet is as wide as its size hint will make it.
    const int width = box->isVisible() ? box->width() : qMax(box->minimumWidth(), box->sizeHint().width());
    if (needed > width && box->minimumWidth() < qMin(needed, room)) {
        box->setMinimumWidth(qMin(needed, room));
        if (box->window()->isVisible())
            growIntoWorkArea(box);
    }
    box->setCursorPosition(0);
}

} // namespace ui
