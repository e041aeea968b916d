#pragma once

#include <QStatusBar>
#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

namespace ui {

// What a window tells the clerk about its keys and its controls.

// The status bar of a window's keys ("ADD - Ctrl+A", "SAVE - Ctrl+S", "CLOSE - Esc"): one panel per
// text, side by side in equal shares, no size grip. Named "stbMain"; the caller lays it out at the
// window's bottom.
QStatusBar *keyStatusBar(const QStringList &panels, QWidget *parent = nullptr);

// The help tip of a control: `tip` shows `text` whenever `control` (or the box it passes its focus
// to, as a date box's text box) takes the focus, by Tab, by a click or set by the window. A box
// laid over a grid's cell is a control of its own: the grid's tip is not written for it.
void showTipOnFocus(QLabel *tip, QWidget *control, const QString &text);

} // namespace ui
