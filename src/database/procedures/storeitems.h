#pragma once

// The standing items as the run reads them, shared by the run and the employee file's list of the
// entries a date collects.

#include "database/payroll/storecollection.h"

#include <QDate>
#include <QHash>
#include <QString>

namespace db {
class Db;
}

namespace database {

// The active store entries (Status 1) of one employee, or of every employee of the company when
// `empnum` is '' ('' company = all), each with its active delays and its collections dated before
// `before` (either status); by employee, in SequenceNum order. One query per table.
QHash<QString, QList<payroll::StoreItem>> loadStoreItems(db::Db &db, const QString &empnum, const QString &company,
                                                         const QDate &before);

// The minimum net pay: the Minimum of code "401" (0 when there is no such code).
core::Decimal minimumNetPay(db::Db &db);

} // namespace database
