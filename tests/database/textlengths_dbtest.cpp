// Text held to its column on both databases: every text column has a declared length and the
// database's checks; a longer text is refused whoever saves it (a procedure, a window's own
// statement), with the box named and nothing stored; a text of the length is stored whole; an
// older database keeps its over-long texts until they are changed; the company profile stores its
// texts without blanks at their ends.

#include "core/textlengths.h"
#include "database/procedures/registerall.h"
#include "database/schema/migrationlist.h"
#include "database/schema/textlengthchecks.h"
#include "platform/db/db.h"
#include "platform/login/userstore.h"
#include "platform/lookup/codetable.h"
#include "platform/lookup/memberdefinition.h"
#include "platform/lookup/picklistmodel.h"
#include "support/testdatabase.h"

#include <QtTest>

using db::Refusal;
using db::Rowset;

namespace {

// The number the text checks are made at (migrationlist.cpp).
constexpr int kTextChecksStep = 237;

QString letters(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(u'a' + i % 26);
    return text;
}

// The profile's own columns come first, then its version (and the company's code after it).
int profileVersionColumn(const db::Rowset &profile)
{
    int version = 0;
    while (profile.columns().at(version).label != QLatin1String("RowVersion"))
        ++version;
    return version;
}

} // namespace

class TextLengthsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_data;

    db::Db &d() { return m_data->db(); }

    QString refusalOf(const std::function<void()> &save)
    {
        try {
            save();
        } catch (const Refusal &e) {
            return e.text();
        }
        return QStringLiteral("(saved)");
    }

    // A table's checks gone, as in a database made before its column or its length.
    void dropChecks(const QString &table)
    {
        for (const char *kind : {"_text_insert", "_text_update"}) {
            const QString trigger = table + QString::fromLatin1(kind);
            // The login database's table is in its own schema.
            const QString on = table == u"tbPasswordMain" ? QStringLiteral("password.") + table : table;
            d().execute(d().isPostgres() ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(trigger.toLower(), on)
                                         : QStringLiteral("DROP TRIGGER %1").arg(trigger));
        }
    }

    void addEmployee(const QString &empnum)
    {
        d().execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname) VALUES (?, 'Cruz', 'Ana')"),
                    {empnum});
    }

    // The text columns of both databases, "schema.table.column" ("main" or "payroll" for the payroll
    // database, "password" for the login database), from the engine's own catalogue.
    QStringList textColumns()
    {
        const QList<db::Column> shape{db::col(QStringLiteral("s")), db::col(QStringLiteral("t")),
                                      db::col(QStringLiteral("c"))};
        const Rowset columns =
            d().isPostgres()
                ? d().query(QStringLiteral("SELECT c.table_schema, c.table_name, c.column_name FROM information_schema.columns c "
                                           "JOIN information_schema.tables t ON t.table_schema = c.table_schema AND "
                                           "t.table_name = c.table_name AND t.table_type = 'BASE TABLE' WHERE "
                                           "c.table_schema IN ('payroll', 'password') AND c.data_type = 'text' AND "
                                           "c.table_name <> 'tbcschemaversion'"),
                            {}, shape)
                // SQLite keeps a date and a time as TEXT: a date column has its check of the form, a
                // time its default of now.
                : d().query(QStringLiteral("SELECT s, t, c FROM (SELECT 'main' AS s, m.name AS t, p.name AS c, p.type AS y, "
                                           "p.dflt_value AS f, m.sql AS q FROM main.sqlite_master m, "
                                           "pragma_table_info(m.name, 'main') p WHERE m.type = 'table' UNION ALL SELECT "
                                           "'password', m.name, p.name, p.type, p.dflt_value, m.sql FROM "
                                           "password.sqlite_master m, pragma_table_info(m.name, 'password') p WHERE "
                                           "m.type = 'table') WHERE UPPER(y) = 'TEXT' AND t NOT LIKE 'sqlite~_%' ESCAPE '~' "
                                           "AND t <> 'tbcSchemaVersion' AND COALESCE(f, '') <> 'CURRENT_TIMESTAMP' AND "
                                           "INSTR(q, 'CHECK (' || c || ' IS NULL OR (LENGTH(' || c || ') = 10') = 0"),
                            {}, shape);
        QStringList list;
        for (int i = 0; i < columns.size(); ++i)
            list << columns.text(i, 0) + u'.' + columns.text(i, 1) + u'.' + columns.text(i, 2);
        return list;
    }

    // The columns either database keeps as a date or a time (PostgreSQL's DATE and TIMESTAMPTZ,
    // which SQLite keeps as TEXT), lower case, as the migrations declare them.
    static QSet<QString> dateColumns()
    {
        static const QRegularExpression declared(QStringLiteral("(\\w+)\\s+\\{\\{(?:DATE|TS)\\}\\}"));
        QSet<QString> names;
        for (const db::Migration &m : database::payrollMigrations() + database::passwordMigrations()) {
            for (auto it = declared.globalMatch(m.sql); it.hasNext();)
                names.insert(it.next().captured(1).toLower());
        }
        return names;
    }

    // The checks the database holds, "schema.trigger" in lower case.
    QSet<QString> madeChecks()
    {
        const Rowset triggers =
            d().isPostgres()
                ? d().query(QStringLiteral("SELECT n.nspname, t.tgname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                           "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE NOT t.tgisinternal"),
                            {}, {db::col(QStringLiteral("s")), db::col(QStringLiteral("n"))})
                : d().query(QStringLiteral("SELECT 'main', name FROM main.sqlite_master WHERE type = 'trigger' UNION ALL "
                                           "SELECT 'password', name FROM password.sqlite_master WHERE type = 'trigger'"),
                            {}, {db::col(QStringLiteral("s")), db::col(QStringLiteral("n"))});
        QSet<QString> made;
        for (int i = 0; i < triggers.size(); ++i)
            made.insert((triggers.text(i, 0) + u'.' + triggers.text(i, 1)).toLower());
        return made;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        // A refused save leaves nothing for the server to refuse after it (PostgreSQL: the failed
        // statement is let go after the rollback, not inside the aborted transaction).
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Unable to free statement")));
        m_data = std::make_unique<TestDatabase>();
        m_data->migrate();
        d().setContext({QStringLiteral("CLERK1"), QString()});
    }

    void cleanup() { m_data.reset(); }

    // Every text column of both databases (the payroll database and the login database, on either
    // engine) has a length, and every table holding one has its checks: a table or column added
    // later without its length (or without a new step making the checks) fails here, named.
    void everyTextColumnHeld()
    {
        const QStringList columns = textColumns();
        const QSet<QString> dates = dateColumns();
        QVERIFY(dates.contains(QStringLiteral("payrolldate")));
        QStringList missing;
        QMap<QString, bool> heldTables; // "schema.table": whether it holds a text with a length
        int payroll = 0;
        int login = 0;
        for (const QString &name : columns) {
            const QString schema = name.section(u'.', 0, 0);
            const QString table = name.section(u'.', 1, 1);
            const QString column = name.section(u'.', 2);
            (schema == u"password" ? login : payroll) += 1;
            const bool held = core::textLengthOf(table, column).has_value();
            if (!held && !(!d().isPostgres() && dates.contains(column.toLower())))
                missing << name;
            heldTables[schema + u'.' + table] = heldTables.value(schema + u'.' + table) || held;
        }
        QVERIFY(payroll > 300);
        QVERIFY(login > 5);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no length: ") + missing.join(QStringLiteral(", "))));

        const QSet<QString> made = madeChecks();
        QStringList unchecked;
        for (auto it = heldTables.cbegin(); it != heldTables.cend(); ++it) {
            const QString table = it.key().section(u'.', 1);
            if (it.value() && !database::textsHeldByWriters(table)
                && !made.contains(it.key().toLower() + QStringLiteral("_text_insert")))
                unchecked << it.key();
        }
        QVERIFY2(unchecked.isEmpty(), qPrintable(QStringLiteral("no checks: ") + unchecked.join(QStringLiteral(", "))));
    }

    // A text one character over its column is refused, the box named, whatever saves it; one of the
    // length is stored whole.
    void overLongTextRefused_data()
    {
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("distinguishing mark, statement") << "master" << "tbcMaster" << "DMark";
        QTest::newRow("distinguishing mark, employee file save") << "section" << "tbcMaster" << "DMark";
        QTest::newRow("dependent's name, procedure") << "dependent" << "tbpEmployeeDependent" << "DependentName";
        QTest::newRow("company street, statement") << "company" << "tbcCompanySetup" << "Street";
        QTest::newRow("loan remarks, statement") << "store" << "tbpEmployeeStore" << "Remarks";
    }

    void overLongTextRefused()
    {
        QFETCH(QString, save);
        QFETCH(QString, table);
        QFETCH(QString, column);
        addEmployee(QStringLiteral("0001"));
        const int length = core::textLengthOf(table, column)->length;
        const auto write = [&](const QString &text) {
            if (save == u"master")
                d().execute(QStringLiteral("UPDATE tbcMaster SET DMark = ? WHERE Empnum = '0001'"), {text});
            else if (save == u"section")
                d().call(QStringLiteral("sp_SaveEmployeeIdentification"),
                         {QStringLiteral("0001"), QStringLiteral("Cruz"), QStringLiteral("Ana"), QString(), QString(),
                          QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(), text,
                          QString(), QString(), QString(), QString(), QStringLiteral("CLERK1"), QString(),
                          QStringLiteral("0"), QString(), QString()});
            else if (save == u"dependent")
                d().call(QStringLiteral("sp_SaveEmployeeDependent"),
                         {QStringLiteral("0001"), text, QString(), QString(), QString(), 0, 0});
            else if (save == u"company")
                d().execute(QStringLiteral("UPDATE tbcCompanySetup SET Street = ?"), {text});
            else
                d().execute(QStringLiteral("INSERT INTO tbpEmployeeStore (Empnum, Code, ClassType, Remarks) VALUES ('0001', '601', 'L', ?)"),
                            {text});
        };
        const QString refusal = refusalOf([&] { write(letters(length + 1)); });
        QCOMPARE(refusal, core::textLengthRefusalOf(table, column));
        QVERIFY(refusal.endsWith(QStringLiteral("is longer than %1 characters. Nothing was saved.").arg(length)));
        const QString stored = QStringLiteral("SELECT COALESCE(MAX(LENGTH(%1)), 0) FROM %2").arg(column, table);
        QVERIFY(d().query(stored, {}, {db::col(QStringLiteral("n"), db::ColumnType::Integer)}).integer(0, 0) <= length);
        write(letters(length));
        QCOMPARE(d().query(stored, {}, {db::col(QStringLiteral("n"), db::ColumnType::Integer)}).integer(0, 0), length);
    }

    // An older database: a text stored before the checks stays as it was, its row can be saved in its
    // other columns, and only a change of that text is held to the length.
    void olderDatabaseKeepsItsTexts()
    {
        m_data = std::make_unique<TestDatabase>();
        QList<db::Migration> before;
        for (const db::Migration &m : database::payrollMigrations()) {
            if (m.number < kTextChecksStep)
                before << m;
        }
        db::applyMigrations(d(), db::Target::Password, database::passwordMigrations());
        db::applyMigrations(d(), db::Target::Payroll, before);
        addEmployee(QStringLiteral("0001"));
        const QString old = letters(5017);
        d().execute(QStringLiteral("UPDATE tbcMaster SET DMark = ? WHERE Empnum = '0001'"), {old});

        m_data->migrate();
        QCOMPARE(db::appliedVersion(d(), db::Target::Payroll) >= kTextChecksStep, true);
        d().execute(QStringLiteral("UPDATE tbcMaster SET Lastname = 'Reyes', DMark = DMark WHERE Empnum = '0001'"));
        QCOMPARE(refusalOf([&] {
                     d().execute(QStringLiteral("UPDATE tbcMaster SET DMark = ? WHERE Empnum = '0001'"), {old + u'x'});
                 }),
                 QStringLiteral("Distinguishing Mark is longer than 60 characters. Nothing was saved."));
        const Rowset row = d().query(QStringLiteral("SELECT Lastname, DMark FROM tbcMaster WHERE Empnum = '0001'"), {},
                                     {db::col(QStringLiteral("Lastname")), db::col(QStringLiteral("DMark"))});
        QCOMPARE(row.text(0, 0), QStringLiteral("Reyes"));
        QCOMPARE(row.text(0, 1), old);
    }

    // A text stored longer than its column before the column's checks existed (a site upgraded from
    // a version without them) keeps no save of its row from going through: every save of the row
    // passes with the text as it was, and only a change of that text is held to the length.
    void anOldLongTextBlocksNoSave_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("other"); // the column the save changes beside it
        QTest::newRow("a name, identification save") << "tbcMaster" << "Lastname" << "DMark";
        QTest::newRow("a section column, contacts save") << "tbcMaster" << "Street" << "Barangay";
        QTest::newRow("a profile text, profile save") << "tbcCompanySetup" << "Street" << "Barangay";
        QTest::newRow("a code's description, code table save") << "tbcDepartment" << "Description" << "Status";
        // Saved by an insert that turns into the update of the stored row.
        QTest::newRow("a pay code's description, pay code save") << "tbpBuildPayroll" << "Description" << "ShortName";
        QTest::newRow("a dependent's name, dependent save") << "tbpEmployeeDependent" << "DependentName" << "Qualified";
        QTest::newRow("a user's last name, user save") << "tbPasswordMain" << "Lastname" << "Firstname";
    }

    void anOldLongTextBlocksNoSave()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, other);
        addEmployee(QStringLiteral("0001"));
        const QString payCode = d().query(QStringLiteral("SELECT MIN(Code) FROM tbpBuildPayroll"), {},
                                          {db::col(QStringLiteral("c"))})
                                    .text(0, 0);
        const QString key = table == u"tbcCompanySetup"   ? QStringLiteral("Code = '01'")
                            : table == u"tbcDepartment"   ? QStringLiteral("Code = 'HK'")
                            : table == u"tbpBuildPayroll" ? QStringLiteral("Code = '%1'").arg(payCode)
                            : table == u"tbPasswordMain"  ? QStringLiteral("EmployeeID = 'CLERK9'")
                                                          : QStringLiteral("Empnum = '0001'");
        const QString where = table == u"tbPasswordMain" ? QStringLiteral("password.") + table : table;
        const int length = core::textLengthOf(table, column)->length;
        // Ending in a blank, as the fixed-width columns of older databases hold their texts: a save
        // that leaves the text as it was writes it back as it was, blank and all.
        const QString old = letters(length + 1) + u' ';
        login::UserStore users(d());
        if (table == u"tbPasswordMain") {
            login::UserRecord clerk;
            clerk.code = QStringLiteral("CLERK9");
            clerk.lastname = QStringLiteral("Cruz");
            clerk.firstname = QStringLiteral("Ana");
            clerk.departmentCode = QStringLiteral("30");
            clerk.rightsCode = QStringLiteral("AS");
            clerk.active = true;
            users.addUser(clerk, QStringLiteral("a long enough password 1"), QStringLiteral("CLERK1"));
        }
        dropChecks(table);
        if (table == u"tbcDepartment")
            d().execute(QStringLiteral("INSERT INTO tbcDepartment (Code, Description, Status) VALUES ('HK', ?, 1)"), {old});
        else if (table == u"tbpEmployeeDependent")
            d().execute(QStringLiteral("INSERT INTO tbpEmployeeDependent (Empnum, DependentName, Qualified) "
                                       "VALUES ('0001', ?, 0)"),
                        {old});
        else
            d().execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(where, column, key), {old});
        QVERIFY(!database::syncTextLengthChecks(d()).isEmpty());

        // Each save as its window makes it: the held text and the other column.
        const auto save = [&](const QString &text, const QString &changed) {
            if (table == u"tbcMaster" && column == u"Lastname") {
                d().call(QStringLiteral("sp_SaveEmployeeIdentification"),
                         {QStringLiteral("0001"), text, QStringLiteral("Ana"), QString(), QString(), QString(), QString(),
                          QString(), QString(), QString(), QString(), QString(), QString(), changed, QString(), QString(),
                          QString(), QString(), QStringLiteral("CLERK1"), QString(), QStringLiteral("0"), QString(),
                          QString()});
            } else if (table == u"tbcMaster") {
                d().call(QStringLiteral("sp_SaveEmployeeContacts"),
                         {QStringLiteral("0001"), text, changed, QString(), QString(), QString(), QString(), QString(),
                          QString(), QString(), QString(), QString(), QString(), QStringLiteral("0")});
            } else if (table == u"tbpEmployeeDependent") {
                const qint64 id = d().query(QStringLiteral("SELECT DependentId FROM tbpEmployeeDependent"), {},
                                            {db::col(QStringLiteral("i"), db::ColumnType::Integer)})
                                      .integer(0, 0);
                d().call(QStringLiteral("sp_SaveEmployeeDependent"),
                         {QStringLiteral("0001"), text, QString(), QString(), QString(), 0, changed.toInt(), id});
            } else if (table == u"tbPasswordMain") {
                login::UserRecord clerk = *users.user(QStringLiteral("CLERK9"));
                clerk.lastname = text;
                clerk.firstname = changed;
                users.updateUser(clerk);
            } else if (table == u"tbpBuildPayroll") {
                const Rowset codes = d().call(QStringLiteral("sp_GetPayrollBuild"), {0});
                int row = 0;
                while (row < codes.size() - 1 && codes.text(row, QStringLiteral("Code")) != payCode)
                    ++row;
                // The code's columns, then IsNew and the version the list showed (its last column).
                db::Values v;
                const int version = static_cast<int>(codes.columns().size()) - 1;
                QCOMPARE(codes.columns().at(version).label, QStringLiteral("RowVersion"));
                for (int i = 0; i < version; ++i) {
                    const QString label = codes.columns().at(i).label;
                    v << (label == column ? QVariant(text) : label == other ? QVariant(changed) : QVariant(codes.text(row, i)));
                }
                v << 0 << codes.integer(row, version);
                d().call(QStringLiteral("sp_SaveBuildPayroll"), v);
            } else if (table == u"tbcCompanySetup") {
                const Rowset p = d().call(QStringLiteral("sp_GetCompanyProfile"), {QString()});
                const int version = profileVersionColumn(p);
                db::Values v;
                for (int i = 0; i < version; ++i) {
                    const QString label = p.columns().at(i).label;
                    v << (label == column ? QVariant(text) : label == other ? QVariant(changed) : QVariant(p.text(0, i)));
                }
                v << QString() << p.integer(0, version);
                d().call(QStringLiteral("sp_SaveCompanyProfile"), v);
            } else {
                lookup::CodeTable departments(*lookup::findMember(QStringLiteral("objdepartment")), d());
                lookup::PickRow row = *departments.row(QStringLiteral("HK"));
                row.description = text;
                row.active = changed == u"1";
                departments.update(row);
            }
        };
        const auto stored = [&] {
            const Rowset row = d().query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4").arg(column, other, where, key), {},
                                         {db::col(QStringLiteral("a")), db::col(QStringLiteral("b"))});
            return row.text(0, 0) + u'|' + row.text(0, 1);
        };
        const bool flag = other == u"Status" || other == u"Qualified";
        const QString first = flag ? QStringLiteral("0") : QStringLiteral("FIRST");
        const QString second = flag ? QStringLiteral("1") : QStringLiteral("SECOND");
        save(old, first);
        QCOMPARE(stored(), old + u'|' + first);
        QCOMPARE(refusalOf([&] { save(old + u'x', second); }), core::textLengthRefusalOf(table, column));
        QCOMPARE(stored(), old + u'|' + first);
        save(old.left(length), second);
        QCOMPARE(stored(), old.left(length) + u'|' + second);
    }

    // The login database holds its texts as the payroll database does.
    void loginDatabaseHeld_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("user code") << "EmployeeID" << "User is longer than 30 characters. Nothing was saved.";
        QTest::newRow("last name") << "Lastname" << "Lastname is longer than 30 characters. Nothing was saved.";
        QTest::newRow("rights") << "Right_Code1" << "Rights is longer than 2 characters. Nothing was saved.";
    }

    void loginDatabaseHeld()
    {
        QFETCH(QString, column);
        QFETCH(QString, refusal);
        const int length = core::textLengthOf(u"tbPasswordMain", column)->length;
        const auto add = [&](const QString &code, const QString &text) {
            if (column == u"EmployeeID")
                d().execute(QStringLiteral("INSERT INTO password.tbPasswordMain (EmployeeID) VALUES (?)"), {text.toUpper()});
            else
                d().execute(QStringLiteral("INSERT INTO password.tbPasswordMain (EmployeeID, %1) VALUES (?, ?)").arg(column),
                            {code, text});
        };
        QCOMPARE(refusalOf([&] { add(QStringLiteral("CLERK7"), letters(length + 1)); }), refusal);
        add(QStringLiteral("CLERK8"), letters(length));
        QCOMPARE(refusalOf([&] {
                     d().execute(QStringLiteral("UPDATE password.tbPasswordMain SET %1 = ?").arg(column),
                                 {column == u"EmployeeID" ? letters(length + 1).toUpper() : letters(length + 1)});
                 }),
                 refusal);
    }

    // The checks follow the list at every start: a table whose checks are missing or stale, or that
    // has a new text column, is checked again as the list makes it; a start that finds them as the
    // list makes them changes nothing.
    void checksFollowTheList()
    {
        QVERIFY(database::syncTextLengthChecks(d()).isEmpty());
        dropChecks(QStringLiteral("tbcMaster"));
        d().execute(QStringLiteral("ALTER TABLE tbpEmployeeDependent ADD COLUMN Remarks TEXT NOT NULL DEFAULT ''"));
        addEmployee(QStringLiteral("0001"));
        d().execute(QStringLiteral("UPDATE tbcMaster SET DMark = ?"), {letters(61)});
        d().call(QStringLiteral("sp_SaveEmployeeDependent"),
                 {QStringLiteral("0001"), QStringLiteral("Maria"), QString(), QString(), QString(), 0, 0});

        QCOMPARE(database::syncTextLengthChecks(d()).size(), 4);
        QVERIFY(database::syncTextLengthChecks(d()).isEmpty());
        QCOMPARE(refusalOf([&] { d().execute(QStringLiteral("UPDATE tbcMaster SET DMark = ?"), {letters(62)}); }),
                 QStringLiteral("Distinguishing Mark is longer than 60 characters. Nothing was saved."));
        QCOMPARE(refusalOf([&] {
                     d().execute(QStringLiteral("UPDATE tbpEmployeeDependent SET Remarks = ?"), {letters(501)});
                 }),
                 QStringLiteral("Remarks is longer than 500 characters. Nothing was saved."));
        d().execute(QStringLiteral("UPDATE tbpEmployeeDependent SET Remarks = ?"), {letters(500)});
    }

    // A check replaced by hand (made again to pass everything, or disabled on PostgreSQL) lets a text
    // too long through; the next start compares what the checks do now with what the list makes,
    // makes the check again, and the text is refused again.
    void aCheckReplacedByHandIsMadeAgain_data()
    {
        QTest::addColumn<QStringList>("sqlite");
        QTest::addColumn<QStringList>("postgres");
        QTest::newRow("update check made again to pass everything")
            << QStringList{QStringLiteral("DROP TRIGGER tbcMaster_text_update"),
                           QStringLiteral("CREATE TRIGGER tbcMaster_text_update BEFORE UPDATE OF DMark ON tbcMaster WHEN 0 "
                                          "BEGIN SELECT 1; END")}
            << QStringList{QStringLiteral("CREATE OR REPLACE TRIGGER tbcmaster_text_update BEFORE UPDATE ON payroll.tbcMaster "
                                          "FOR EACH ROW WHEN (false) EXECUTE FUNCTION payroll.text_length_refusal('tbcMaster')")};
        QTest::newRow("update check disabled")
            << QStringList() << QStringList{QStringLiteral("ALTER TABLE tbcMaster DISABLE TRIGGER tbcmaster_text_update")};
        QTest::newRow("refusal function replaced")
            << QStringList()
            << QStringList{QStringLiteral("CREATE OR REPLACE FUNCTION payroll.text_length_refusal() RETURNS trigger LANGUAGE "
                                          "plpgsql AS $body$ BEGIN RETURN NEW; END $body$")};
    }
    void aCheckReplacedByHandIsMadeAgain()
    {
        QFETCH(QStringList, sqlite);
        QFETCH(QStringList, postgres);
        const QStringList replace = d().isPostgres() ? postgres : sqlite;
        if (replace.isEmpty())
            QSKIP("not on this database");
        addEmployee(QStringLiteral("0001"));
        const QString refused = QStringLiteral("Distinguishing Mark is longer than 60 characters. Nothing was saved.");
        const auto tooLong = [&] {
            return refusalOf([&] { d().execute(QStringLiteral("UPDATE tbcMaster SET DMark = ?"), {letters(61)}); });
        };
        QCOMPARE(tooLong(), refused);
        for (const QString &statement : replace)
            d().execute(statement);
        {
            db::Transaction tx(d());
            QCOMPARE(tooLong(), QStringLiteral("(saved)"));
            tx.rollback();
        }
        QVERIFY(!database::syncTextLengthChecks(d()).isEmpty());
        QVERIFY(database::syncTextLengthChecks(d()).isEmpty());
        QCOMPARE(tooLong(), refused);
    }

    // The tables the run and the accumulation fill row by row keep no per-row checks: a database
    // made with them has them dropped at the next start, and the program's own lines (a code the pay
    // codes table held when the run read it) are written as they are.
    void runFilledTablesKeepNoChecks()
    {
        const QStringList tables{QStringLiteral("tbpDataMonth"), QStringLiteral("tbpDataMonth_Cash"),
                                 QStringLiteral("tbpDataYear"), QStringLiteral("tbpDataYear_Cash"),
                                 QStringLiteral("tbpYearLineTotals")};
        for (const QString &table : tables) {
            QVERIFY2(database::textsHeldByWriters(table), qPrintable(table));
            // As an earlier start made them.
            const QString trigger = table + QStringLiteral("_text_insert");
            if (d().isPostgres()) {
                d().execute(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(trigger.toLower(), table));
                d().execute(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW WHEN (length(NEW.Empnum) > 10) "
                                           "EXECUTE FUNCTION payroll.text_length_refusal('%2', 'Empnum', '10')")
                                .arg(trigger.toLower(), table));
            } else {
                d().execute(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger));
                d().execute(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 WHEN length(NEW.Empnum) > 10 BEGIN "
                                           "SELECT RAISE(ABORT, 'TEXTLENGTH %2.Empnum'); END")
                                .arg(trigger, table));
            }
        }
        QCOMPARE(database::syncTextLengthChecks(d()).size(), tables.size());
        QVERIFY(database::syncTextLengthChecks(d()).isEmpty());
        const Rowset left =
            d().isPostgres()
                ? d().query(QStringLiteral("SELECT c.relname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                           "WHERE NOT t.tgisinternal AND t.tgname LIKE '%\\_text\\_%'"),
                            {}, {db::col(QStringLiteral("t"))})
                : d().query(QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE type = 'trigger' AND name LIKE "
                                           "'%~_text~_%' ESCAPE '~'"),
                            {}, {db::col(QStringLiteral("t"))});
        QStringList checked;
        for (int i = 0; i < left.size(); ++i)
            checked << left.text(i, 0).toLower();
        for (const QString &table : tables)
            QVERIFY2(!checked.contains(table.toLower()), qPrintable(table));
        // The tables beside them keep theirs.
        QVERIFY(checked.contains(QStringLiteral("tbcmaster")));
        QVERIFY(checked.contains(QStringLiteral("tbhstorepayment")));
    }

    // An employee whose mark was stored longer than its box holds (before the checks): the Employee
    // File shows it whole and saves the employee with it as it was; a changed mark still too long is
    // refused by its box, and nothing of the save is stored.
    void employeeFileKeepsAnOldLongMark()
    {
        addEmployee(QStringLiteral("0001"));
        dropChecks(QStringLiteral("tbcMaster"));
        const QString old = letters(75);
        d().execute(QStringLiteral("UPDATE tbcMaster SET DMark = ? WHERE Empnum = '0001'"), {old});
        database::syncTextLengthChecks(d());
        const auto save = [&](const QString &lastname, const QString &mark) {
            d().call(QStringLiteral("sp_SaveEmployeeIdentification"),
                     {QStringLiteral("0001"), lastname, QStringLiteral("Ana"), QString(), QString(), QString(),
                      QString(), QString(), QString(), QString(), QString(), QString(), QString(), mark, QString(),
                      QString(), QString(), QString(), QStringLiteral("CLERK1"), QString(), QStringLiteral("0"),
                      QString(), QString()});
        };
        const auto stored = [&] {
            const Rowset row = d().query(QStringLiteral("SELECT Lastname, DMark FROM tbcMaster WHERE Empnum = '0001'"), {},
                                         {db::col(QStringLiteral("Lastname")), db::col(QStringLiteral("DMark"))});
            return row.text(0, 0) + u'|' + row.text(0, 1);
        };
        save(QStringLiteral("Reyes"), old);
        QCOMPARE(stored(), QStringLiteral("Reyes|") + old);
        QCOMPARE(refusalOf([&] { save(QStringLiteral("Santos"), old + u'x'); }),
                 QStringLiteral("Distinguishing Mark is longer than 60 characters. Nothing was saved."));
        QCOMPARE(stored(), QStringLiteral("Reyes|") + old);
        save(QStringLiteral("Santos"), old.left(60));
        QCOMPARE(stored(), QStringLiteral("Santos|") + old.left(60));
    }

    // The profile's texts and a dependent's name keep no blanks at their ends: the company name heads
    // the reports and names the agencies' files.
    void storedTextsTrimmed()
    {
        const Rowset p = d().call(QStringLiteral("sp_GetCompanyProfile"), {QString()});
        const int version = profileVersionColumn(p);
        db::Values v;
        for (int i = 0; i < version; ++i) {
            const QString label = p.columns().at(i).label;
            if (label == u"CompanyName")
                v << QStringLiteral("  Demo Provincial Hospital   ");
            else if (label == u"Street")
                v << QStringLiteral("Rizal Avenue ");
            else
                v << p.text(0, i);
        }
        v << QString() << p.integer(0, version);
        d().call(QStringLiteral("sp_SaveCompanyProfile"), v);
        const Rowset saved = d().query(QStringLiteral("SELECT CompanyName, Street FROM tbcCompanySetup"), {},
                                       {db::col(QStringLiteral("CompanyName")), db::col(QStringLiteral("Street"))});
        QCOMPARE(saved.text(0, 0), QStringLiteral("Demo Provincial Hospital"));
        QCOMPARE(saved.text(0, 1), QStringLiteral("Rizal Avenue"));

        // A dependent's name cut at its box's length may end in a blank: it is stored without.
        addEmployee(QStringLiteral("0002"));
        d().call(QStringLiteral("sp_SaveEmployeeDependent"),
                 {QStringLiteral("0002"), QStringLiteral("Maria Clara "), QString(), QString(), QString(), 0, 0});
        QCOMPARE(d().query(QStringLiteral("SELECT DependentName FROM tbpEmployeeDependent WHERE Empnum = '0002'"), {},
                           {db::col(QStringLiteral("n"))})
                     .text(0, 0),
                 QStringLiteral("Maria Clara"));
    }
};

QTEST_GUILESS_MAIN(TextLengthsTest)
#include "textlengths_dbtest.moc"
