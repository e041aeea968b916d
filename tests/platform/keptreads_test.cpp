#include "platform/db/db.h"
#include "platform/db/worktables.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

db::ConnectionSettings keptReadsFolder(const QString &dir)
{
    db::ConnectionSettings settings = db::ConnectionSettings::defaults();
    settings.backend = db::Backend::SQLite;
    settings.dataDir = dir;
    return settings;
}

// A read of two tables (one through an index, one without row ids), and its values.
const QString kRead = QStringLiteral("SELECT a.k, a.v, b.w FROM a JOIN b ON b.k = a.k WHERE a.v >= ? ORDER BY a.k");
const db::Values kReadValues{10};

QList<QVariantList> rowsOf(const db::Rowset &r)
{
    return r.rows();
}

// One statement in a transaction of its own.
void writeCommitted(db::Db &database, const QString &sql)
{
    database.begin();
    database.execute(sql);
    database.commit();
}

// Reads of some of the columns of table p, each with the values it is read with. A column a read's
// text does not name is one it does not read.
struct ColumnsRead {
    const char *sql;
    db::Values values;
};

const QList<ColumnsRead> &columnReads()
{
    static const QList<ColumnsRead> reads{
        {"SELECT k, px FROM p ORDER BY k", {}},
        {"SELECT k FROM p WHERE py >= ? ORDER BY k", {2}},
        {"SELECT MAX(py) FROM p", {}},
        {"SELECT COUNT(*) FROM p WHERE k > ?", {0}},
        {"SELECT pz, SUM(pu) FROM p GROUP BY pz ORDER BY pz", {}},
        {"SELECT k FROM p WHERE px IN (SELECT px FROM p WHERE pz = ?) ORDER BY k", {QStringLiteral("b")}},
        {"SELECT k, pu FROM vp ORDER BY k", {}},
        {"SELECT k FROM p INDEXED BY ix_p_pw WHERE pw > ? AND pz <> 'z' ORDER BY k", {1}},
    };
    return reads;
}

// The columns of p, and an update of row 2 that changes each to another value.
const QList<std::pair<QString, QString>> &columnUpdates()
{
    static const QList<std::pair<QString, QString>> updates{
        {QStringLiteral("px"), QStringLiteral("UPDATE p SET px = 7 WHERE k = 2")},
        {QStringLiteral("py"), QStringLiteral("UPDATE p SET py = 9 WHERE k = 2")},
        {QStringLiteral("pz"), QStringLiteral("UPDATE p SET pz = 'c' WHERE k = 2")},
        {QStringLiteral("pu"), QStringLiteral("UPDATE p SET pu = 2.75 WHERE k = 2")},
        {QStringLiteral("pw"), QStringLiteral("UPDATE p SET pw = 0 WHERE k = 2")},
    };
    return updates;
}

// What a step does to the data, and whether the read kept before it still holds after it.
struct KeptStep {
    const char *name;
    std::function<void(db::Db &own, db::Db &other)> step;
    bool stillKept;
};

} // namespace

// A read kept by the connection (Db::queryKept) is given back only while nothing it read can have
// changed: after any step, the kept read gives what a read made now gives.
class KeptReadsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<db::Db> m_own;
    std::unique_ptr<db::Db> m_other; // another program's connection to the same file

    void makeTables()
    {
        for (const char *sql :
             {"CREATE TABLE a (k INTEGER PRIMARY KEY, v INTEGER NOT NULL)", "CREATE INDEX ix_a_v ON a (v)",
              "CREATE TABLE b (k INTEGER PRIMARY KEY, w TEXT NOT NULL) WITHOUT ROWID", "CREATE TABLE c (k INTEGER PRIMARY KEY)",
              "CREATE TABLE d (k INTEGER PRIMARY KEY)",
              // A write of c writes b too: the trigger's own writes count as writes of b.
              "CREATE TRIGGER c_writes_b AFTER INSERT ON c BEGIN UPDATE b SET w = w || '+' WHERE k = NEW.k; END",
              "CREATE TABLE tbcActionLock (CompanyCode TEXT NOT NULL DEFAULT '', LockName TEXT NOT NULL, HeldBy TEXT NOT NULL "
              "DEFAULT '', Workstation TEXT NOT NULL DEFAULT '', HeldSince TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP, HostName "
              "TEXT NOT NULL DEFAULT '', ProcessId INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (CompanyCode, LockName))",
              // Read by some of its columns: through a table scan, an index, a view, and an index of a
              // part of its rows (which stands for every column).
              "CREATE TABLE p (k INTEGER PRIMARY KEY, px INTEGER, py INTEGER, pz TEXT, pu REAL, pw INTEGER)",
              "CREATE INDEX ix_p_py ON p (py)", "CREATE INDEX ix_p_pw ON p (pw) WHERE pz <> 'z'",
              "CREATE VIEW vp AS SELECT k, pu FROM p",
              "INSERT INTO p (k, px, py, pz, pu, pw) VALUES (1, 1, 1, 'a', 1.5, 1), (2, 2, 2, 'b', 2.5, 2), (3, 3, 3, 'b', "
              "3.5, 3)",
              "INSERT INTO a (k, v) VALUES (1, 5), (2, 10), (3, 20), (4, 30)",
              "INSERT INTO b (k, w) VALUES (1, 'one'), (2, 'two'), (3, 'three'), (4, 'four')"})
            m_own->execute(QString::fromLatin1(sql));
    }

    db::Rowset kept() { return m_own->queryKept(kRead, kReadValues, {}); }
    db::Rowset readNow() { return m_own->query(kRead, kReadValues, {}); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QFile::remove(m_dir.filePath(QStringLiteral("payroll.sqlite")));
        m_own = std::make_unique<db::Db>(keptReadsFolder(m_dir.path()));
        makeTables();
        m_other = std::make_unique<db::Db>(keptReadsFolder(m_dir.path()));
    }

    void cleanup()
    {
        m_other.reset();
        m_own.reset();
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::remove(m_dir.filePath(name));
    }

    void aKeptReadHoldsOnlyWhileWhatItReadStands_data()
    {
        QTest::addColumn<int>("step");
        // Each step once, by its place in the table below.
        for (int i = 0; i < steps().size(); ++i)
            QTest::newRow(steps().at(i).name) << i;
    }

    void aKeptReadHoldsOnlyWhileWhatItReadStands()
    {
        QFETCH(int, step);
        const KeptStep &s = steps().at(step);
        // Kept, then given back as it is.
        QCOMPARE(rowsOf(kept()), rowsOf(readNow()));
        const quint64 before = m_own->keptReadsGivenBack();
        QCOMPARE(rowsOf(kept()), rowsOf(readNow()));
        QCOMPARE(m_own->keptReadsGivenBack(), before + 1);

        s.step(*m_own, *m_other);
        const quint64 beforeStep = m_own->keptReadsGivenBack();
        QCOMPARE(rowsOf(kept()), rowsOf(readNow()));
        QCOMPARE(m_own->keptReadsGivenBack() > beforeStep, s.stillKept);
    }

    // A read of some columns of a table holds through an update of the others; an update of a column
    // it reads, a row added, taken away or numbered anew, read again. Every read with every update.
    void aKeptReadHoldsThroughUpdatesOfColumnsItDoesNotRead_data()
    {
        QTest::addColumn<int>("read");
        QTest::addColumn<QString>("update");
        QTest::addColumn<bool>("stillKept");
        for (int r = 0; r < columnReads().size(); ++r) {
            const QString sql = QString::fromLatin1(columnReads().at(r).sql);
            // The index of a part of the rows stands for every column.
            const bool everyColumn = sql.contains(QLatin1String("INDEXED BY ix_p_pw"));
            for (const auto &[column, update] : columnUpdates()) {
                const bool named = sql.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(column)))
                                   || (column == u"pu" && sql.contains(QLatin1String("vp")));
                QTest::addRow("%d, %s changed", r, qPrintable(column)) << r << update << !(named || everyColumn);
            }
            QTest::addRow("%d, a column set to what it holds", r)
                << r << QStringLiteral("UPDATE p SET px = px, pz = pz, pu = pu, pw = pw WHERE k = 2") << !everyColumn;
            QTest::addRow("%d, a row numbered anew", r) << r << QStringLiteral("UPDATE p SET k = 9 WHERE k = 2") << false;
            QTest::addRow("%d, a row added", r)
                << r << QStringLiteral("INSERT INTO p (k, px, py, pz, pu, pw) VALUES (4, 2, 4, 'b', 4.5, 4)") << false;
            QTest::addRow("%d, a row taken away", r) << r << QStringLiteral("DELETE FROM p WHERE k = 3") << false;
            QTest::addRow("%d, a column of a table not read", r) << r << QStringLiteral("UPDATE a SET v = 11 WHERE k = 2")
                                                                 << true;
        }
    }
    void aKeptReadHoldsThroughUpdatesOfColumnsItDoesNotRead()
    {
        QFETCH(int, read);
        QFETCH(QString, update);
        QFETCH(bool, stillKept);
        const QString sql = QString::fromLatin1(columnReads().at(read).sql);
        const db::Values &values = columnReads().at(read).values;
        // A read of the whole table first: its own watch must not widen what this read follows.
        m_own->queryKept(QStringLiteral("SELECT * FROM p"), {}, {});
        const QList<QVariantList> before = rowsOf(m_own->queryKept(sql, values, {}));
        QCOMPARE(before, rowsOf(m_own->query(sql, values, {})));
        m_own->execute(update);
        const quint64 beforeRead = m_own->keptReadsGivenBack();
        QCOMPARE(rowsOf(m_own->queryKept(sql, values, {})), rowsOf(m_own->query(sql, values, {})));
        QCOMPARE(m_own->keptReadsGivenBack() > beforeRead, stillKept);
    }

    // The same statement with other values is read anew, and reads with values of their own.
    void otherValuesAreReadAnew()
    {
        const QList<QVariantList> from10 = rowsOf(kept());
        const db::Values from25{25};
        const QList<QVariantList> fresh25 = rowsOf(m_own->query(kRead, from25, {}));
        QVERIFY(fresh25 != from10);
        QCOMPARE(rowsOf(m_own->queryKept(kRead, from25, {})), fresh25);
        QCOMPARE(rowsOf(m_own->queryKept(kRead, from25, {})), fresh25);
        QCOMPARE(rowsOf(kept()), from10);

        // Texts that hold what separates values are values of their own.
        m_own->execute(QStringLiteral("INSERT INTO b (k, w) VALUES (10, 'x'), (11, 'z')"));
        const QString twoTexts = QStringLiteral("SELECT k FROM b WHERE w IN (?, ?) ORDER BY k");
        const db::Values first{QStringLiteral("x\x1f" "10:y"), QStringLiteral("z")};
        const db::Values second{QStringLiteral("x"), QStringLiteral("y\x1f" "10:z")};
        for (const db::Values &values : {first, second, first})
            QCOMPARE(rowsOf(m_own->queryKept(twoTexts, values, {})), rowsOf(m_own->query(twoTexts, values, {})));
    }

    // A read kept inside a transaction that is taken back saw rows that go with it: the next read
    // reads again. A savepoint's rollback alike.
    void aRollbackTakesBackWhatWasReadInIt_data()
    {
        QTest::addColumn<bool>("savepoint");
        QTest::newRow("transaction") << false;
        QTest::newRow("savepoint") << true;
    }
    void aRollbackTakesBackWhatWasReadInIt()
    {
        QFETCH(bool, savepoint);
        const QList<QVariantList> committed = rowsOf(readNow());
        if (savepoint)
            m_own->begin();
        m_own->begin();
        m_own->execute(QStringLiteral("UPDATE a SET v = v + 100"));
        const QList<QVariantList> inside = rowsOf(kept());
        QVERIFY(inside != committed);
        m_own->rollback();
        QCOMPARE(rowsOf(kept()), rowsOf(readNow()));
        if (savepoint) {
            QCOMPARE(rowsOf(kept()), committed);
            m_own->commit();
        }
        QCOMPARE(rowsOf(kept()), committed);
    }

private:
    static const QList<KeptStep> &steps()
    {
        static const QList<KeptStep> list{
            {"a row of the table read, updated", [](db::Db &own, db::Db &) { own.execute(QStringLiteral("UPDATE a SET v = 11 WHERE k = 2")); },
             false},
            {"a row of the table read, inserted",
             [](db::Db &own, db::Db &) { own.execute(QStringLiteral("INSERT INTO a (k, v) VALUES (5, 50)")); }, false},
            {"a row of the table read, deleted", [](db::Db &own, db::Db &) { own.execute(QStringLiteral("DELETE FROM a WHERE k = 3")); },
             false},
            {"a row of the table read, replaced",
             [](db::Db &own, db::Db &) { own.execute(QStringLiteral("INSERT OR REPLACE INTO a (k, v) VALUES (2, 12)")); }, false},
            {"every row of the joined table deleted", [](db::Db &own, db::Db &) { own.execute(QStringLiteral("DELETE FROM b")); }, false},
            {"the joined table written by a trigger",
             [](db::Db &own, db::Db &) { own.execute(QStringLiteral("INSERT INTO c (k) VALUES (3)")); }, false},
            {"written in a transaction committed",
             [](db::Db &own, db::Db &) { writeCommitted(own, QStringLiteral("UPDATE b SET w = 'THREE' WHERE k = 3")); }, false},
            {"written by another connection",
             [](db::Db &, db::Db &other) { other.execute(QStringLiteral("UPDATE a SET v = 40 WHERE k = 4")); }, false},
            {"another connection writes a table not read",
             [](db::Db &, db::Db &other) { other.execute(QStringLiteral("INSERT INTO d (k) VALUES (1)")); }, false},
            {"the table read made again under its name",
             [](db::Db &own, db::Db &) {
                 own.execute(QStringLiteral("CREATE TABLE a_new (k INTEGER PRIMARY KEY, v INTEGER NOT NULL)"));
                 own.execute(QStringLiteral("INSERT INTO a_new (k, v) SELECT k, v + 1 FROM a"));
                 own.execute(QStringLiteral("DROP TABLE a"));
                 own.execute(QStringLiteral("ALTER TABLE a_new RENAME TO a"));
             },
             false},
            {"a table not read, written", [](db::Db &own, db::Db &) { own.execute(QStringLiteral("INSERT INTO d (k) VALUES (1)")); },
             true},
            {"a table not read, written in a transaction",
             [](db::Db &own, db::Db &) { writeCommitted(own, QStringLiteral("INSERT INTO d (k) VALUES (2)")); }, true},
            {"another connection reads", [](db::Db &, db::Db &other) { other.query(QStringLiteral("SELECT COUNT(*) FROM a")); }, true},
            // An action's lock between two transactions is written by the connection itself.
            {"an action lock taken and let go of",
             [](db::Db &own, db::Db &) { const db::ActionLock lock(own, QStringLiteral("RUN"), QStringLiteral("The run")); }, true},
        };
        return list;
    }
};

QTEST_GUILESS_MAIN(KeptReadsTest)
#include "keptreads_test.moc"
