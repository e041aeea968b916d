#include "platform/db/sqlitememory.h"
#include "support/sqliteintegrity.h"

#include <QtTest>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

using namespace db::sqlitememory;

namespace {

// Fills a block with a pattern that depends on its seed; checked before the block is let go.
void fill(void *block, int bytes, unsigned seed)
{
    auto *p = static_cast<unsigned char *>(block);
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<unsigned char>(seed * 31 + static_cast<unsigned>(i));
}

bool intact(const void *block, int bytes, unsigned seed)
{
    const auto *p = static_cast<const unsigned char *>(block);
    for (int i = 0; i < bytes; ++i) {
        if (p[i] != static_cast<unsigned char>(seed * 31 + static_cast<unsigned>(i)))
            return false;
    }
    return true;
}

} // namespace

// SQLite's small-allocation cache: the routines SQLite is given, and SQLite working through them.
class SqliteMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Nothing in this program has touched SQLite yet, so it takes the routines, with its memory
        // statistics off as the program has them (SQLite then calls them without a lock of its own).
        QCOMPARE(sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0), SQLITE_OK);
        QVERIFY(install());
    }

    void blocksHoldWhatWasAsked_data()
    {
        QTest::addColumn<int>("bytes");
        for (int bytes : {1, 15, 16, 17, 100, 1000, kLargestReused - 1, kLargestReused, kLargestReused + 1, 100000})
            QTest::addRow("%d", bytes) << bytes;
    }

    void blocksHoldWhatWasAsked()
    {
        QFETCH(int, bytes);
        void *block = allocate(bytes);
        QVERIFY(block);
        QCOMPARE(reinterpret_cast<std::uintptr_t>(block) % 16, std::uintptr_t{0});
        QCOMPARE(usableSize(block), roundUp(bytes));
        QVERIFY(usableSize(block) >= bytes);
        QVERIFY(usableSize(block) < bytes + 16);
        // The whole usable size is the caller's: writing all of it must not touch the next block.
        void *next = allocate(bytes);
        fill(block, usableSize(block), 1);
        fill(next, usableSize(next), 2);
        QVERIFY(intact(block, usableSize(block), 1));
        QVERIFY(intact(next, usableSize(next), 2));
        release(next);
        release(block);
    }

    void nothingAskedGivesNothing()
    {
        QCOMPARE(allocate(0), nullptr);
        QCOMPARE(usableSize(nullptr), 0);
        release(nullptr);
        // Beyond SQLite's largest allocation the request fails rather than getting a short block.
        QCOMPARE(roundUp(std::numeric_limits<int>::max()), 0);
        QCOMPARE(allocate(std::numeric_limits<int>::max()), nullptr);
        void *block = allocate(100);
        QCOMPARE(resize(block, std::numeric_limits<int>::max()), nullptr);
        release(block);
    }

    void releasedSmallBlocksServeTheNextRequestOfTheirSize()
    {
        void *block = allocate(100);
        const std::size_t before = heldBytes();
        release(block);
        QCOMPARE(heldBytes(), before + static_cast<std::size_t>(roundUp(100)));
        // Any request that rounds to the same size takes it back.
        QCOMPARE(allocate(97), block);
        QCOMPARE(heldBytes(), before);
        release(block);

        // A large block goes straight back to malloc.
        const std::size_t held = heldBytes();
        release(allocate(kLargestReused + 1));
        QCOMPARE(heldBytes(), held);
    }

    void aThreadKeepsNoMoreThanTheLimit()
    {
        std::vector<void *> blocks;
        const std::size_t count = kHeldLimit / kLargestReused * 2;
        for (std::size_t i = 0; i < count; ++i)
            blocks.push_back(allocate(kLargestReused));
        for (void *block : blocks)
            release(block);
        QVERIFY(heldBytes() <= kHeldLimit);
        QVERIFY(heldBytes() + kLargestReused > kHeldLimit);
        // The kept ones are handed out again, each once.
        std::vector<void *> again;
        for (std::size_t i = 0; i < count; ++i)
            again.push_back(allocate(kLargestReused));
        std::sort(again.begin(), again.end());
        QVERIFY(std::adjacent_find(again.begin(), again.end()) == again.end());
        for (void *block : again)
            release(block);
    }

    void resizeKeepsTheContents_data()
    {
        // Whether the block stays as it is: a block that still fits is kept, unless most of a large
        // one would lie idle.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("kept");
        QTest::newRow("grows within its rounding") << 17 << 30 << true;
        QTest::newRow("shrinks, small") << 1000 << 10 << true;
        QTest::newRow("grows, small to small") << 100 << 2000 << false;
        QTest::newRow("grows, small to large") << 100 << 50000 << false;
        QTest::newRow("grows, large to larger") << 50000 << 200000 << false;
        QTest::newRow("shrinks a little, large") << 50000 << 40000 << true;
        QTest::newRow("shrinks to a small one") << 50000 << 100 << false;
        QTest::newRow("shrinks by most, large") << 200000 << 50000 << false;
    }

    void resizeKeepsTheContents()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, kept);
        void *block = allocate(from);
        const int before = usableSize(block);
        fill(block, from, 7);
        void *resized = resize(block, to);
        QVERIFY(resized);
        QVERIFY(intact(resized, std::min(from, to), 7));
        if (kept) {
            QCOMPARE(resized, block);
            QCOMPARE(usableSize(resized), before);
        } else {
            QCOMPARE(usableSize(resized), roundUp(to));
        }
        fill(resized, usableSize(resized), 8);
        release(resized);

        // From nothing it allocates; to nothing it releases.
        void *made = resize(nullptr, from);
        QCOMPARE(usableSize(made), roundUp(from));
        QCOMPARE(resize(made, 0), nullptr);
    }

    void aThreadsBlocksGoBackToMallocWhenItEnds()
    {
        static std::atomic<long> heldWhileRunning{-1};
        static std::atomic<long> heldAtEnd{-1};
        static std::atomic<long> heldAfterEnd{-1};
        std::thread([] {
            // Made before the first kept block, so it ends after the cache has been emptied.
            struct Probe {
                ~Probe()
                {
                    heldAtEnd = static_cast<long>(heldBytes());
                    release(allocate(100));
                    heldAfterEnd = static_cast<long>(heldBytes());
                }
            };
            thread_local Probe probe;
            static_cast<void>(&probe);
            std::vector<void *> blocks;
            for (int i = 0; i < 20000; ++i)
                blocks.push_back(allocate(1 + i % kLargestReused));
            for (void *block : blocks)
                release(block);
            heldWhileRunning = static_cast<long>(heldBytes());
        }).join();
        QVERIFY(heldWhileRunning.load() > static_cast<long>(kHeldLimit / 2));
        QCOMPARE(heldAtEnd.load(), 0L);
        // Once the thread is ending, a block let go goes straight back.
        QCOMPARE(heldAfterEnd.load(), 0L);
    }

    void blocksCrossThreadsUnharmed()
    {
        // Several threads churn blocks of every size; a quarter of each thread's blocks are let go
        // by another thread, as when a connection moves between threads.
        constexpr int kThreads = 4;
        std::vector<std::vector<std::pair<void *, int>>> handed(kThreads);
        std::atomic<int> damaged{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t, &handed, &damaged] {
                std::mt19937 random(static_cast<unsigned>(t + 1));
                std::vector<std::pair<void *, int>> live;
                for (int i = 0; i < 200000; ++i) {
                    if (live.size() < 64 || random() % 2 == 0) {
                        const int bytes = 1 + static_cast<int>(random() % (kLargestReused + 2000));
                        void *block = allocate(bytes);
                        fill(block, bytes, static_cast<unsigned>(bytes));
                        live.emplace_back(block, bytes);
                    } else {
                        const std::size_t at = random() % live.size();
                        const auto [block, bytes] = live[at];
                        if (!intact(block, bytes, static_cast<unsigned>(bytes)))
                            ++damaged;
                        release(block);
                        live[at] = live.back();
                        live.pop_back();
                    }
                }
                for (std::size_t i = 0; i < live.size(); ++i) {
                    if (i % 4 == 0)
                        handed[static_cast<std::size_t>(t)].push_back(live[i]);
                    else
                        release(live[i].first);
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        threads.clear();
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t, &handed, &damaged] {
                for (const auto &[block, bytes] : handed[static_cast<std::size_t>((t + 1) % kThreads)]) {
                    if (!intact(block, bytes, static_cast<unsigned>(bytes)))
                        ++damaged;
                    release(block);
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(damaged.load(), 0);
    }

    void sqliteWorksThroughThem()
    {
        sqlite3 *handle = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &handle), SQLITE_OK);
        const auto run = [handle](const char *sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); };
        QCOMPARE(run("CREATE TABLE t (id INTEGER PRIMARY KEY, code TEXT NOT NULL CHECK (code = UPPER(TRIM(code))), "
                     "body TEXT NOT NULL); CREATE INDEX ix_t ON t (code, body)"),
                 SQLITE_OK);
        QCOMPARE(run("BEGIN"), SQLITE_OK);
        sqlite3_stmt *insert = nullptr;
        QCOMPARE(sqlite3_prepare_v2(handle, "INSERT INTO t (code, body) VALUES (?, ?)", -1, &insert, nullptr), SQLITE_OK);
        std::int64_t expected = 0;
        for (int i = 0; i < 20000; ++i) {
            const QByteArray code = "C" + QByteArray::number(i % 97);
            // Bodies from one byte to past the largest kept block, so both kinds of block are used.
            const QByteArray body(1 + (i * 37) % (kLargestReused + 1500), static_cast<char>('a' + i % 26));
            expected += body.size();
            sqlite3_bind_text(insert, 1, code.constData(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, body.constData(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
            QCOMPARE(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        QCOMPARE(run("COMMIT"), SQLITE_OK);
        QVERIFY(heldBytes() > 0);

        sqlite3_stmt *check = nullptr;
        QCOMPARE(sqlite3_prepare_v2(handle,
                                    "SELECT COUNT(*), SUM(LENGTH(body)), COUNT(DISTINCT code), "
                                    "SUM(LENGTH(UPPER(body) || LOWER(body))) FROM t",
                                    -1, &check, nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_step(check), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int64(check, 0), std::int64_t{20000});
        QCOMPARE(sqlite3_column_int64(check, 1), expected);
        QCOMPARE(sqlite3_column_int64(check, 2), std::int64_t{97});
        QCOMPARE(sqlite3_column_int64(check, 3), expected * 2);
        sqlite3_finalize(check);
        QCOMPARE(sqliteIntegrity(handle), QByteArray("ok"));
        QCOMPARE(sqlite3_close(handle), SQLITE_OK);
        QVERIFY(heldBytes() <= kHeldLimit);
    }
};

QTEST_GUILESS_MAIN(SqliteMemoryTest)
#include "sqlitememory_test.moc"
