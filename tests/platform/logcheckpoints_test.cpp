#include "platform/db/db.h"
#include "platform/db/logcheckpoints.h"
#include "support/sqliteintegrity.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

// Pages of the data file written by one transaction of the test: past the log's limit.
constexpr int kPagesPerWrite = db::LogCheckpoints::kLogPages * 3 / 2;
constexpr qint64 kPageBytes = 4096;

db::ConnectionSettings dataFolderSettings(const QString &dir)
{
    db::ConnectionSettings settings = db::ConnectionSettings::defaults();
    settings.backend = db::Backend::SQLite;
    settings.dataDir = dir;
    return settings;
}

// One transaction that writes about kPagesPerWrite pages of rows.
void writeManyPages(db::Db &database)
{
    database.begin();
    database.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                    "INSERT INTO pages (body) SELECT randomblob(3900) FROM n")
                         .arg(kPagesPerWrite));
    database.commit();
}

} // namespace

// The data file's log is copied into the file by a thread of its own, and every row stays.
class LogCheckpointsTest : public QObject {
    Q_OBJECT

private slots:
    // Each commit that leaves the log past its limit has the log copied into the data file, not by
    // the commit itself: the file holds the rows, the log is used again from its start instead of
    // growing, and the close leaves the file whole and no log beside it.
    void theLogIsCopiedIntoTheFileAndUsedAgain()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("payroll.sqlite"));
        const QString log = file + QStringLiteral("-wal");
        {
            db::Db database(dataFolderSettings(dir.path()));
            QVERIFY(database.logCheckpoints());
            database.execute(QStringLiteral("CREATE TABLE pages (id INTEGER PRIMARY KEY, body BLOB)"));
            for (int round = 1; round <= 3; ++round) {
                writeManyPages(database);
                QVERIFY2(database.logCheckpoints()->waitForCopies(round, 20000), qPrintable(QString::number(round)));
                // The rows are in the data file itself, not only in its log.
                QVERIFY(QFileInfo(file).size() >= round * kPagesPerWrite * kPageBytes);
                // A log copied whole is written again from its start: it holds about one write, not three.
                QVERIFY2(QFileInfo(log).size() < 2 * kPagesPerWrite * (kPageBytes + 24) + 4096,
                         qPrintable(QString::number(QFileInfo(log).size())));
            }
            QCOMPARE(database.logCheckpoints()->made(), 3);
        }
        QVERIFY(!QFileInfo::exists(log));
        sqlite3 *handle = nullptr;
        QCOMPARE(sqlite3_open_v2(file.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt *count = nullptr;
        QCOMPARE(sqlite3_prepare_v2(handle, "SELECT COUNT(*), SUM(length(body)) FROM pages", -1, &count, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(count), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int64(count, 0), sqlite3_int64{3} * kPagesPerWrite);
        QCOMPARE(sqlite3_column_int64(count, 1), sqlite3_int64{3} * kPagesPerWrite * 3900);
        sqlite3_finalize(count);
        QCOMPARE(sqliteIntegrity(handle), QByteArray("ok"));
        QCOMPARE(sqlite3_close(handle), SQLITE_OK);
    }

    // A reader of another connection keeps the part of the log it reads: the copy leaves that part,
    // the reader sees the rows of its start, and the next copy, after the reader ends, takes the rest.
    void aReaderKeepsWhatItReads()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("payroll.sqlite"));
        db::Db database(dataFolderSettings(dir.path()));
        database.execute(QStringLiteral("CREATE TABLE pages (id INTEGER PRIMARY KEY, body BLOB)"));
        sqlite3 *reader = nullptr;
        QCOMPARE(sqlite3_open_v2(file.toUtf8().constData(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt *count = nullptr;
        QCOMPARE(sqlite3_prepare_v2(reader, "SELECT COUNT(*) FROM pages", -1, &count, nullptr), SQLITE_OK);
        const auto rowsSeen = [count] {
            sqlite3_reset(count);
            return sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : sqlite3_int64{-1};
        };
        QCOMPARE(sqlite3_exec(reader, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(rowsSeen(), sqlite3_int64{0});
        writeManyPages(database);
        QVERIFY(database.logCheckpoints()->waitForCopies(1, 20000));
        QCOMPARE(rowsSeen(), sqlite3_int64{0});
        sqlite3_reset(count);
        QCOMPARE(sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        writeManyPages(database);
        QVERIFY(database.logCheckpoints()->waitForCopies(2, 20000));
        QVERIFY(QFileInfo(file).size() >= 2 * kPagesPerWrite * kPageBytes);
        QCOMPARE(rowsSeen(), sqlite3_int64{2} * kPagesPerWrite);
        sqlite3_finalize(count);
        QCOMPARE(sqlite3_close(reader), SQLITE_OK);
    }
};

QTEST_GUILESS_MAIN(LogCheckpointsTest)
#include "logcheckpoints_test.moc"
