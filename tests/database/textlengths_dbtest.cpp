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
            d().execute(d().isPostgres() ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(trigger.toLower(), table)
                                         : QStringLiteral("DROP TRIGGER %1").arg(trigger));
        }
    }

    void addEmployee(const QString &empnum)
    {
        d().execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname) VALUES (?, 'Cruz', 'Ana')"),
                    {empnum});
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        m_data = std::make_unique<TestDatabase>();
        m_data->migrate();
        d().setContext({QStringLiteral("CLERK1"), QString()});
    }

    void cleanup() { m_data.reset(); }

    // Every text column of the payroll database has a length, and every table holding one has its
    // checks: a table or column added later without its length (or without a new step making the
    // checks) fails here, named.
    void everyTextColumnHeld()
    {
        QStringList missing;
        if (d().isPostgres()) {
            const Rowset columns = d().query(
                QStringLiteral("SELECT c.table_name, c.column_name FROM information_schema.columns c JOIN "
                               "information_schema.tables t ON t.table_schema = c.table_schema AND t.table_name = "
                               "c.table_name AND t.table_type = 'BASE TABLE' WHERE c.table_schema = 'payroll' AND "
                               "c.data_type = 'text' AND c.table_name <> 'tbcschemaversion'"),
                {}, {db::col(QStringLiteral("t")), db::col(QStringLiteral("c"))});
            QVERIFY(columns.size() > 300);
            for (int i = 0; i < columns.size(); ++i) {
                if (!core::textLengthOf(columns.text(i, 0), columns.text(i, 1)))
                    missing << columns.text(i, 0) + u'.' + columns.text(i, 1);
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no length: ") + missing.join(QStringLiteral(", "))));

        const Rowset tables =
            d().isPostgres()
                ? d().query(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                           "'payroll' AND table_type = 'BASE TABLE' AND table_name <> 'tbcschemaversion'"),
                            {}, {db::col(QStringLiteral("t"))})
                : d().query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                           "'sqlite~_%' ESCAPE '~' AND name <> 'tbcSchemaVersion'"),
                            {}, {db::col(QStringLiteral("t"))});
        const Rowset triggers =
            d().isPostgres()
                ? d().query(QStringLiteral("SELECT tgname FROM pg_trigger WHERE NOT tgisinternal"), {},
                            {db::col(QStringLiteral("n"))})
                : d().query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"), {},
                            {db::col(QStringLiteral("n"))});
        QSet<QString> made;
        for (int i = 0; i < triggers.size(); ++i)
            made.insert(triggers.text(i, 0).toLower());
        QStringList unchecked;
        for (int i = 0; i < tables.size(); ++i) {
            const QString table = tables.text(i, 0);
            const Rowset sample = d().query(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(table));
            bool held = false;
            for (const db::Column &c : sample.columns())
                held = held || core::textLengthOf(table, c.label).has_value();
            if (held && !database::textsHeldByWriters(table) && !made.contains(table.toLower() + QStringLiteral("_text_insert")))
                unchecked << table;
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
        QCOMPARE(database::syncTextLengthChecks(d()), 0);
        dropChecks(QStringLiteral("tbcMaster"));
        d().execute(QStringLiteral("ALTER TABLE tbpEmployeeDependent ADD COLUMN Remarks TEXT NOT NULL DEFAULT ''"));
        addEmployee(QStringLiteral("0001"));
        d().execute(QStringLiteral("UPDATE tbcMaster SET DMark = ?"), {letters(61)});
        d().call(QStringLiteral("sp_SaveEmployeeDependent"),
                 {QStringLiteral("0001"), QStringLiteral("Maria"), QString(), QString(), QString(), 0, 0});

        QCOMPARE(database::syncTextLengthChecks(d()), 4);
        QCOMPARE(database::syncTextLengthChecks(d()), 0);
        QCOMPARE(refusalOf([&] { d().execute(QStringLiteral("UPDATE tbcMaster SET DMark = ?"), {letters(62)}); }),
                 QStringLiteral("Distinguishing Mark is longer than 60 characters. Nothing was saved."));
        QCOMPARE(refusalOf([&] {
                     d().execute(QStringLiteral("UPDATE tbpEmployeeDependent SET Remarks = ?"), {letters(501)});
                 }),
                 QStringLiteral("Remarks is longer than 500 characters. Nothing was saved."));
        d().execute(QStringLiteral("UPDATE tbpEmployeeDependent SET Remarks = ?"), {letters(500)});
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
        QCOMPARE(database::syncTextLengthChecks(d()), int(tables.size()));
        QCOMPARE(database::syncTextLengthChecks(d()), 0);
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
        const int version = static_cast<int>(p.columns().size()) - 1;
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
