#pragma once

// What SQLite's own check of a database file says of it ("ok" when it finds nothing wrong).

#include <QByteArray>

#include <sqlite3.h>

inline QByteArray sqliteIntegrity(sqlite3 *handle)
{
    sqlite3_stmt *check = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &check, nullptr) != SQLITE_OK)
        return QByteArray(sqlite3_errmsg(handle));
    QByteArray said;
    if (sqlite3_step(check) == SQLITE_ROW)
        said = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)));
    else
        said = QByteArray(sqlite3_errmsg(handle));
    sqlite3_finalize(check);
    return said;
}
