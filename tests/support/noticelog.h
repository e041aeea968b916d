#pragma once

#include "platform/db/calls.h"

#include <QList>

// The notices the database's checks told the clerk, in order, as a test collects them
// (db::setNoticeObserver(&collectNotices)) to read and clear.
inline QList<db::Notice> &told()
{
    static QList<db::Notice> notices;
    return notices;
}

inline void collectNotices(const QList<db::Notice> &notices)
{
    told() += notices;
}
