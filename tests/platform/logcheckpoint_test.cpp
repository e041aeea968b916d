#include "platform/db/db.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The SQLite data file takes in what a commit left in the write-ahead log, on a thread of its own:
// the log does not grow from one large transaction to the next, and closing the connection while
// the copy is under way loses nothing.
class LogCheckpointTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    std::unique_ptr<db::Db> open() const
    {
        db::ConnectionSettings settings = db::ConnectionSettings::defaults();
        settings.backend = db::Backend::SQLite;
        settings.dataDir = m_dir.path();
        return std::make_unique<db::Db>(settings);
    }

    qint64 fileSize(const char *name) const { return QFileInfo(m_dir.filePath(QString::fromLatin1(name))).size(); }

    // About 8 MB (some 2,000 pages, twice what asks for a copy) in one transaction.
    static void writeLargeTransaction(db::Db &d)
    {
        d.execute(QStringLiteral("INSERT INTO bulk (body) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                 "WHERE i < 2000) SELECT randomblob(4000) FROM n"));
    }

    static qint64 rows(db::Db &d)
    {
        return d.query(QStringLiteral("SELECT COUNT(*) FROM bulk"), {}, {{QStringLiteral("n"), db::ColumnType::Integer}})
            .integer(0, 0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        auto d = open();
        d->execute(QStringLiteral("CREATE TABLE bulk (id INTEGER PRIMARY KEY, body BLOB NOT NULL)"));
    }

    void copiedAfterEachLargeCommit()
    {
        auto d = open();
        const qint64 before = fileSize("payroll.sqlite");
        qint64 largestLog = 0;
        for (int i = 0; i < 5; ++i) {
            writeLargeTransaction(*d);
            d->waitForLogCopy();
            // The data file holds the pages now: only a copy of the log writes them there.
            QVERIFY2(fileSize("payroll.sqlite") >= before + (i + 1) * 2000 * 4000,
                     qPrintable(QStringLiteral("after commit %1: %2 bytes").arg(i + 1).arg(fileSize("payroll.sqlite"))));
            largestLog = std::max(largestLog, fileSize("payroll.sqlite-wal"));
        }
        // Each commit starts the log again once the one before it is copied (five transactions
        // would leave some 40 MB in it otherwise).
        QVERIFY2(largestLog < 2 * 2000 * 4200, qPrintable(QString::number(largestLog)));
        QCOMPARE(rows(*d), 5 * 2000);
    }

    void closedWhileCopying()
    {
        qint64 expected = 0;
        {
            auto d = open();
            expected = rows(*d) + 2000;
            writeLargeTransaction(*d);
            // Closed at once: the copy under way ends first, the closing connection copies the rest.
        }
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("payroll.sqlite-wal"))));
        auto d = open();
        QCOMPARE(rows(*d), expected);
        QCOMPARE(d->query(QStringLiteral("PRAGMA integrity_check"), {}, {{QStringLiteral("r"), db::ColumnType::Text}})
                     .text(0, 0),
                 QStringLiteral("ok"));
    }
};

QTEST_GUILESS_MAIN(LogCheckpointTest)
#include "logcheckpoint_test.moc"
