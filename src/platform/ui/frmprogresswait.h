#pragma once

#include "platform/ui/busyguard.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace ui {

// The "please wait" window of long work: one line of text and the busy cursor. While it is on view
// the program counts as busy (BusyGuard), so no second command starts. Shown and closed through
// ShowProgressWindow and HideProgressWindow (progress.h).
class frmProgressWait : public QWidget {
    Q_OBJECT

public:
    explicit frmProgressWait(QWidget *parent = nullptr);

    // The text to show; the window shows it followed by "...", at once.
    void setDisplayText(const QString &text);
    QLabel *label() const { return m_lblDisplay; }

private:
    void fitToText();

    QLabel *m_lblDisplay;
    BusyGuard m_busy;
};

} // namespace ui
