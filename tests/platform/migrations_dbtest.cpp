/*
 * Drives the migration runner and the start-up preparation of the payroll and login databases
 * against a real test database. Some tests run the program's own migration lists through
 * prepareDatabases; others feed applyMigrations a short made-up list, so that one step can be
 * changed, broken or written as a function. A test that needs a database makes its own
 * TestDatabase, so no test builds on rows or tables left by another. The outcome is read from the
 * returned report, from the applied version of each target, and from the tables themselves. The
 * last test works on text alone and checks how one migration source expands for each backend.
 */
#include "database/schema/migrationlist.h"
#include "database/schema/payinputchanges.h"
#include "database/schema/runinputs.h"
#include "platform/db/migrations.h"
#include "support/testdatabase.h"

#include <QRegularExpression>
#include <QtTest>

using namespace db;

namespace {

// Whether the payroll database has a table: a plain read of it succeeds.
bool tableExists(Db &db, const QString &table)
{
    // The name goes in through arg() because SQL takes no bound parameter in place of a table
    // name. Any DbError counts as a missing table, so the answer means that the table can be read
    // on this connection.
    try {
        db.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
        return true;
    } catch (const DbError &) {
        return false;
    }
}

} // namespace

// QtTest runs the private slots in the order they are declared, and a slot whose name ends in
// _data fills the table that the slot of the same name is run over, once per row.
class MigrationsTest : public QObject {
    Q_OBJECT

    static QList<Migration> twoSteps(const QString &secondSql)
    {
        // Step 1 is the same in each call and only the SQL of step 2 varies, so two lists made
        // here differ in step 2 alone. The empty last two fields leave both steps as plain SQL;
        // cppStep shows the fourth one filled with a function.
        return {Migration{1, "first", "CREATE TABLE tbtFirst (Code TEXT NOT NULL PRIMARY KEY);\n", {}, {}},
                Migration{2, "second", secondSql, {}, {}}};
    }

private slots:
    // QtTest calls this slot before the first test, so what the macro decides about the test
    // database holds for the whole run.
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void freshDatabaseThenNothing()
    {
        // A database that no migration has touched yet, so the first call has to apply both lists
        // in full.
        TestDatabase t;
        const MigrationReport first = database::prepareDatabases(t.db());
        // The expected counts come from the program's lists, so a newly added migration needs no
        // change here.
        const int payroll = int(database::payrollMigrations().size());
        const int password = int(database::passwordMigrations().size());
        // Each applied entry reads as target, four-digit number and name, such as "payroll 0002
        // second". The filter counts only entries of that form, and their number must be the sum
        // of both lists.
        QCOMPARE(first.applied.filter(QRegularExpression(QStringLiteral("^(payroll|login) \\d{4} "))).size(), payroll + password);
        // The login list is applied before the payroll list, so its first step opens the report.
        QVERIFY(first.applied.first().startsWith("login 0001"));
        // The applied version is the number of the last migration, not the length of the list; the
        // two would part if the numbers had a gap.
        QCOMPARE(appliedVersion(t.db(), Target::Payroll), database::payrollMigrations().last().number);
        QCOMPARE(appliedVersion(t.db(), Target::Password), database::passwordMigrations().last().number);
        QVERIFY(tableExists(t.db(), "tbcActionLock"));
        // The login table lives in the login database, reached by its qualified name.
        t.db().execute("INSERT INTO password.tbPasswordMain (EmployeeID) VALUES ('ADMIN')");

        // A database made by the start: its triggers and checks are part of it, nothing else is said.
        QVERIFY(first.created);
        // On failure the joined lines are printed, which shows what the start believed it had to
        // make again.
        QVERIFY2(first.made.isEmpty(), qPrintable(first.made.join(u'\n')));
        QVERIFY(db::startReportText(first).isEmpty());

        // The second start finds both databases at their last version: it must report nothing at
        // all and must not claim to have created them.
        const MigrationReport second = database::prepareDatabases(t.db());
        QVERIFY(second.isEmpty());
        QVERIFY(!second.created);
    }

    // A start that remakes the triggers of the record of changes or the text checks (a database an
    // earlier program made, or one changed by hand) says so, as it says what migrations it applied.
    void startNamesWhatItMadeAgain_data()
    {
        // The text is either a whole message or only its beginning. A value that ends in a blank,
        // as in the first row, is a beginning, because the names of the triggers follow it; the
        // second row ends in a bracket and is compared as a whole.
        QTest::addColumn<QString>("made");
        QTest::newRow("triggers of the record of changes")
            << QStringLiteral("made again the triggers of the record of changes, as the run's list of inputs makes them "
                              "(those the database held differed: ");
        QTest::newRow("text checks") << QStringLiteral("made again the text length checks, as the list of lengths makes "
                                                       "them (those the database held differed: tbcmaster_text_insert, "
                                                       "tbcmaster_text_update)");
    }
    void startNamesWhatItMadeAgain()
    {
        QFETCH(QString, made);
        TestDatabase t;
        // The databases are brought up to date first, so whatever the later start reports comes
        // from the damage done below and not from migrations.
        database::prepareDatabases(t.db());
        Db &d = t.db();
        // Each row damages just the objects its message speaks of. Making the record's triggers
        // from an empty input list leaves none of them; the text checks are dropped one by one.
        // PostgreSQL wants the table in DROP TRIGGER and folds the unquoted name to lower case,
        // while SQLite takes the trigger's name alone.
        if (made.contains(QLatin1String("triggers of the record of changes")))
            database::makePayInputTriggers(d, {});
        else
            for (const char *kind : {"_text_insert", "_text_update"})
                d.execute(d.isPostgres() ? QStringLiteral("DROP TRIGGER tbcmaster%1 ON tbcMaster").arg(QLatin1String(kind))
                                         : QStringLiteral("DROP TRIGGER tbcMaster%1").arg(QLatin1String(kind)));
        // The start under test: the versions are current, so it has to notice the difference by
        // looking at the triggers themselves.
        const MigrationReport report = database::prepareDatabases(d);
        QVERIFY(report.applied.isEmpty());
        // Each object made again is named: every trigger of the record when all were dropped.
        QCOMPARE(report.made.size(), 1);
        // One line stands for the whole group of objects, however many of them were made again.
        QVERIFY2(report.made.first().startsWith(made), qPrintable(report.made.first()));
        // A whole message must match exactly. For a beginning, one trigger that must be among the
        // names is looked for instead, which keeps the full list of triggers out of the test.
        if (!made.endsWith(u' '))
            QCOMPARE(report.made.first(), made);
        else
            QVERIFY2(report.made.first().contains(QLatin1String("tbcmaster_pay_update")), qPrintable(report.made.first()));
        // The text for the user is a heading, an empty line and one dashed line per entry; with a
        // single entry that is the whole text.
        QCOMPARE(db::startReportText(report), QStringLiteral("This start changed the databases:\n\n- ") + report.made.first());
        // What was made again must now equal what the program would make, or each later start
        // would repeat the message.
        QVERIFY(database::prepareDatabases(d).isEmpty());
    }

    void loginRoleWithDataRightsOnlyOpensAnUpToDateDatabase()
    {
        TestDatabase t;
        if (!t.db().isPostgres())
            QSKIP("rights on schemas are a PostgreSQL matter");
        // Done as the owner and before the grants, since the clerk's role may not create tables
        // and the grants below reach only tables that exist already.
        database::prepareDatabases(t.db());
        // The clerks' login role: it may read and write rows, never create.
        const QString role = QStringLiteral("quorvel_clerk_%1").arg(QCoreApplication::applicationPid());
        Db &owner = t.db();
        // Roles belong to the whole PostgreSQL server and not to one database, so the process
        // number in the name keeps two test runs on one server apart.
        owner.execute(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
        // Removes the role however the test ends, also when a failed check returns early. The
        // guard is declared after the test database and so is destroyed before it, while the
        // owner's connection is still there to run the two statements.
        struct DropRole {
            Db &owner;
            QString role;
            ~DropRole()
            {
                // A destructor that lets an exception out ends the program, so a failed clean-up
                // is passed over.
                try {
                    // PostgreSQL refuses to drop a role that still holds rights; DROP OWNED takes
                    // back the grants made in this database, and only then can DROP ROLE succeed.
                    owner.execute(QStringLiteral("DROP OWNED BY %1").arg(role));
                    owner.execute(QStringLiteral("DROP ROLE %1").arg(role));
                } catch (...) {
                }
            }
        } dropRole{owner, role};
        owner.execute(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(t.settings().database, role));
        // Both schemas are needed, because a start reads the version of the login database as well
        // as that of the payroll database.
        for (const QString &schema : {QStringLiteral("payroll"), QStringLiteral("password")}) {
            owner.execute(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema, role));
            // ALL TABLES means the tables present at this moment, so these grants have to follow
            // prepareDatabases.
            owner.execute(
                QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2").arg(schema, role));
            // Without USAGE on a sequence a role cannot draw the next value from it when it
            // inserts a row.
            owner.execute(QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(schema, role));
        }

        // The same server and database as the owner's, with only the user changed.
        ConnectionSettings clerk = t.settings();
        clerk.user = role;
        {
            // The clerk's connection lives in a block of its own and is closed before the guard
            // drops the role.
            Db d(clerk);
            QCOMPARE(appliedVersion(d, Target::Payroll), database::payrollMigrations().last().number);
            QCOMPARE(appliedVersion(d, Target::Password), database::passwordMigrations().last().number);
            // With nothing left to apply, a start must get by without any right to create;
            // otherwise no clerk could open the program.
            QVERIFY(database::prepareDatabases(d).applied.isEmpty());
            // A database that still lacks a migration needs the owner: the clerk is told so.
            QList<Migration> more = database::payrollMigrations();
            more << Migration{more.last().number + 1, "later", "CREATE TABLE tbtLater (Code TEXT);\n", {}, {}};
            // The added step is one number past the last, so it is pending. The clerk has USAGE
            // but not CREATE on the schema, and the refusal has to come out as a DbError instead
            // of being passed over.
            QVERIFY_THROWS_EXCEPTION(DbError, applyMigrations(d, Target::Payroll, more));
        }
    }

    void newerDatabaseIsRefused()
    {
        TestDatabase t;
        database::prepareDatabases(t.db());
        // A version far above the last one in the list stands for a database that a later program
        // has brought further. The row is written by hand because no migration of that number
        // exists.
        t.db().execute("INSERT INTO tbcSchemaVersion (Version, Name, Checksum) VALUES (9999, 'future', '')");
        // A plain try block is used because the wording is checked too. QFAIL marks the test as
        // failed if the call returns without an exception.
        try {
            database::prepareDatabases(t.db());
            QFAIL("a newer database was opened");
        } catch (const DbError &e) {
            QVERIFY2(QString(e.what()).startsWith("This database was created by a newer version"), e.what());
        }
    }

    void changedMigrationIsRefused()
    {
        TestDatabase t;
        // The first run records step 2 with this SQL; the second offers the same number and name
        // with one more column. Without the refusal a changed step would be skipped as already
        // applied, and the database would silently lack the column.
        applyMigrations(t.db(), Target::Payroll, twoSteps("CREATE TABLE tbtSecond (Code TEXT);\n"));
        try {
            applyMigrations(t.db(), Target::Payroll, twoSteps("CREATE TABLE tbtSecond (Code TEXT, Extra TEXT);\n"));
            QFAIL("a changed migration was accepted");
        } catch (const DbError &e) {
            QVERIFY2(QString(e.what()).contains("was changed after it was applied"), e.what());
        }
    }

    void failedMigrationLeavesNoTrace()
    {
        TestDatabase t;
        // Two statements that work stand before the one that fails, so there is something to undo:
        // a table and a row in it.
        const QString broken = "CREATE TABLE tbtSecond (Code TEXT);\n"
                               "INSERT INTO tbtSecond (Code) VALUES ('A');\n"
                               "INSERT INTO tbtNoSuchTable (Code) VALUES ('B');\n";
        QVERIFY_THROWS_EXCEPTION(DbError, applyMigrations(t.db(), Target::Payroll, twoSteps(broken)));
        // Step 1 was finished before step 2 began and stays applied, so the failure takes back one
        // migration and not the whole run.
        QCOMPARE(appliedVersion(t.db(), Target::Payroll), 1);
        QVERIFY(tableExists(t.db(), "tbtFirst"));
        // The CREATE TABLE has to be rolled back with the rest, or the mended step would fail on a
        // table that already exists.
        QVERIFY(!tableExists(t.db(), "tbtSecond"));
        // Mended, it applies on the next start.
        const MigrationReport report = applyMigrations(t.db(), Target::Payroll,
                                                       twoSteps("CREATE TABLE tbtSecond (Code TEXT);\n"));
        // Only step 2 is listed, since step 1 still counts as applied. The changed SQL is accepted
        // here because the failed attempt was never recorded as applied.
        QCOMPARE(report.applied, QStringList{"payroll 0002 second"});
    }

    // A database of a site that gave its bank-file code and suffix to the two options nothing read:
    // brought up to date, the options the bank files are named by hold them (one the site had set
    // itself is kept), and the two unread rows are gone.
    void bankFileOptionsCarriedOver()
    {
        TestDatabase t;
        Db &d = t.db();
        // The number of the migration under test. The steps before it build the database as such a
        // site had it.
        const int step = 236;
        QList<Migration> older;
        for (const Migration &m : database::payrollMigrations()) {
            if (m.number < step)
                older << m;
        }
        // The login database comes first, in the same order as at a start.
        applyMigrations(d, Target::Password, database::passwordMigrations());
        applyMigrations(d, Target::Payroll, older);
        // The rows exist once the older steps have run, so they are updated, not inserted. The
        // blanks around the code must be gone after the move: " LBP123 " ends up as "LBP123".
        d.execute("UPDATE tbcPayrollSetup SET Value = ? WHERE Property = 'ATMBANKCODE6'", {" LBP123 "});
        d.execute("UPDATE tbcPayrollSetup SET Value = ? WHERE Property = 'ATMFILESUFFIX8'", {"OLDSUFX8"});
        // The site has set the option that is really read, so this value must win over OLDSUFX8,
        // which is dropped with its row.
        d.execute("UPDATE tbcPayrollSetup SET Value = ? WHERE Property = 'ATMFILESUFFIX'", {"SUF00001"});
        // The full list is given again; the steps below 236 are known as applied, so only 236 and
        // whatever follows it run.
        applyMigrations(d, Target::Payroll, database::payrollMigrations());
        // All options starting with ATM are read except the format, so an old row that was left
        // behind would show up as an extra entry. The fixed order makes the list comparable.
        const Rowset options = d.query("SELECT Property, Value FROM tbcPayrollSetup WHERE Property LIKE 'ATM%' "
                                       "AND Property <> 'ATMFORMAT' ORDER BY Property",
                                       {}, {col("p"), col("v")});
        QStringList kept;
        for (int i = 0; i < options.size(); ++i)
            kept << options.text(i, 0) + u'=' + options.text(i, 1);
        QCOMPARE(kept, (QStringList{"ATMFILECODE=LBP123", "ATMFILESUFFIX=SUF00001"}));
    }

    void cppStep()
    {
        TestDatabase t;
        QList<Migration> list = twoSteps("CREATE TABLE tbtSecond (Code TEXT);\n");
        // A step without SQL whose work is a function that gets the open database. It fills the
        // table made by step 2, so it also depends on the steps running in order.
        list << Migration{3, "fill", {}, [](Db &d) { d.execute("INSERT INTO tbtSecond (Code) VALUES (?)", {"X"}); }, {}};
        applyMigrations(t.db(), Target::Payroll, list);
        // The second run must not call the function again: tbtSecond has no key that would stop a
        // repeated row, so a second call would leave two rows instead of one.
        applyMigrations(t.db(), Target::Payroll, list);
        QCOMPARE(t.db().query("SELECT Code FROM tbtSecond").size(), 1);
    }

    void expansion_data()
    {
        // The backend travels through the table as an int and is turned back into the enum in
        // expansion().
        QTest::addColumn<int>("backend");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("statements");
        // The semicolon in the comment line is there on purpose: splitting at each semicolon
        // without first dropping comments would yield a stray statement. The placeholders cover
        // the key, date, date check, binary, schema, time stamp and current time.
        const QString source = "-- a comment line ending with a semicolon;\n"
                               "CREATE TABLE t (Id {{ID}},\n"
                               "  D {{DATE}} {{DATECHECK(D)}},\n"
                               "  P {{BLOB}});\n"
                               "\n"
                               "CREATE TABLE {{SCHEMA_PW}}u (At {{TS}} DEFAULT {{NOW}});\n";
        // SQLite has no date type, so the date becomes text with a check on its shape: ten
        // characters laid out as year, month and day. 2025-01-31 passes, 2025-1-31 has only nine
        // characters and fails, and NULL is let through.
        QTest::newRow("sqlite") << int(Backend::SQLite) << source
                                << QStringList{
                                       "CREATE TABLE t (Id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                       "  D TEXT CHECK (D IS NULL OR (LENGTH(D) = 10 AND D GLOB "
                                       "'[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]')),\n"
                                       "  P BLOB)",
                                       "CREATE TABLE password.u (At TEXT DEFAULT CURRENT_TIMESTAMP)"};
        // DATE is a real type here, so the date check expands to nothing; the blank before the
        // comma in the expected text is what remains around it.
        QTest::newRow("postgres") << int(Backend::PostgreSQL) << source
                                  << QStringList{"CREATE TABLE t (Id BIGINT GENERATED BY DEFAULT AS IDENTITY "
                                                 "PRIMARY KEY,\n  D DATE ,\n  P BYTEA)",
                                                 "CREATE TABLE password.u (At TIMESTAMPTZ DEFAULT CURRENT_TIMESTAMP)"};
    }

    void expansion()
    {
        QFETCH(int, backend);
        QFETCH(QString, sql);
        QFETCH(QStringList, statements);
        // The whole list is compared, so the number of statements, their order, the inner line
        // breaks and the missing final semicolons all count.
        QCOMPARE(expandMigration(sql, Backend(backend)), statements);
        // A placeholder nobody knows must stop the expansion, so that a misspelt one is found here
        // and not as an odd syntax error from the database.
        QVERIFY_THROWS_EXCEPTION(DbError, expandMigration("CREATE TABLE x (a {{NOPE}});", Backend(backend)));
    }
};

// No window is needed, so the main function makes only a core application. The moc file is
// included below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(MigrationsTest)
#include "migrations_dbtest.moc"
