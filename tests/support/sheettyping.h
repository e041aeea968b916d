#pragma once

// A time-keeping sheet driven as the clerk drives it: opened on a half, and a cell typed through
// the sheet's edit box.

#include "platform/ui/datebox.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/formhost.h"
#include "timekeeping_sheets/tabularsheet.h"

#include <QCheckBox>
#include <QDate>
#include <QString>
#include <QtTest>

namespace sheettyping {

// Commits `text` into the cell at `row` and `column` through the edit box, as the clerk types it:
// the first key on the grid opens the box, the rest go into it, Return commits.
inline void enter(timekeeping_sheets::TabularSheet *f, int row, int column, const QString &text)
{
    f->grid()->setCurrentIndex(f->model()->index(row, column));
    QTest::keyClicks(f->grid(), text.left(1));
    QTest::keyClicks(f->editBox(), text.mid(1));
    QTest::keyClick(f->editBox(), Qt::Key_Return);
}

// The sheet `name` of `host` opened on the half `half` (its applicable and input date), the
// job-order box cleared; null when the form is not that sheet.
template <typename Sheet>
Sheet *openOnTheHalf(ui::FormHost *host, const QString &name, const QDate &half)
{
    auto *f = qobject_cast<Sheet *>(host->show(name));
    if (!f)
        return nullptr;
    f->applicableDate()->setDate(half);
    f->inputDate()->setDate(half);
    f->RefreshSheet(half, half);
    f->chkJobOrder()->setChecked(false);
    return f;
}

} // namespace sheettyping
