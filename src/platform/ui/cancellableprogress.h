#pragma once

#include "platform/ui/busyguard.h"

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace ui {

// The progress of long work that goes employee by employee on the user-interface thread and may be
// cancelled between two of them: a modal window with the text, a bar and a Cancel button. While it
// is on view the program is busy (no command starts) and its other windows take no input, but the
// window events run between employees, so the window paints and its Cancel button answers.
//
//   ui::CancellableProgress progress(window, "Processing longevity pay", employees.size());
//   for (const QString &empnum : employees) {
//       if (progress.next())
//           return; // cancelled: the caller's transaction rolls back
//       ...
//   }
class CancellableProgress {
public:
    CancellableProgress(QWidget *parent, const QString &text, int total);
    ~CancellableProgress();
    CancellableProgress(const CancellableProgress &) = delete;
    CancellableProgress &operator=(const CancellableProgress &) = delete;

    // Before the next employee: counts the one done, lets the window events run, and tells whether
    // the work was cancelled (the caller stops at once).
    bool next();
    // What the Cancel button does.
    void cancel();

    // The progress window on view, or nullptr (tests press its Cancel button through it).
    static CancellableProgress *current();

private:
    BusyGuard m_busy;
    std::unique_ptr<QProgressDialog> m_dialog;
    CancellableProgress *m_previous = nullptr;
    int m_done = -1;
    bool m_cancelled = false;
};

} // namespace ui
