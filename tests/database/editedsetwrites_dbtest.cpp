// A set of rows a window shows and writes back whole is held to what the window read against every
// other write of its rows, not only another window's claimed save: clerk A's window reads a set,
// clerk B (another session) writes a row of it by any statement (a period action, the run, a writer
// added later), and A's save is refused naming B, instead of writing the set back over B's row. The
// window's own save, and its next save after it, go through; a write that leaves the rows as they
// were refuses nothing. Every set on the list of edited sets has its case here.

#include "database/procedures/registerall.h"
#include "database/schema/editedsets.h"
#include "platform/db/db.h"
#include "platform/db/setversion.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/testdatabase.h"
#include "support/twoclerks.h"

#include "core/dates.h"

#include <QtTest>

#include <functional>

namespace editedsetwritestest {


const QString kEmployee = QStringLiteral("S0001");
const QString kClerkB = QStringLiteral("CLERKB (SANTOS, BEA)");

// One row of a set of each table: the statement that writes it, the condition that finds it, and
// the key of its set as the set's window loads it (this site has one company: a company's set is '').
struct SetRow {
    QString insert;
    QString where;
    QString key;
};

QHash<QString, SetRow> setRows()
{
    QHash<QString, SetRow> rows;
    const auto add = [&rows](const char *table, const char *insert, const char *where, const QString &key) {
        rows.insert(QString::fromLatin1(table), {QString::fromLatin1(insert), QString::fromLatin1(where), key});
    };
    add("tbcSSSTable", "INSERT INTO tbcSSSTable (SchedDate, Bracket) VALUES ('2031-01-01', 1)", "SchedDate = '2031-01-01'",
        QStringLiteral("2031-01-01"));
    add("tbcMedicareTable", "INSERT INTO tbcMedicareTable (SchedDate, Bracket) VALUES ('2031-01-01', 1)",
        "SchedDate = '2031-01-01'", QStringLiteral("2031-01-01"));
    add("tbcTaxTableAnnual", "INSERT INTO tbcTaxTableAnnual (SchedDate, RangeFrom) VALUES ('2031-01-01', 0)",
        "SchedDate = '2031-01-01'", QStringLiteral("2031-01-01"));
    add("tbcSalaryTable", "INSERT INTO tbcSalaryTable (SchedDate, Grade, Step, Amount) VALUES ('2031-01-01', 1, 1, 9000)",
        "SchedDate = '2031-01-01'", QStringLiteral("2031-01-01"));
    add("tbcTaxTable", "INSERT INTO tbcTaxTable (PayCycle, Code, SchedDate) VALUES ('S', 'Z1', '2031-01-01')",
        "SchedDate = '2031-01-01'", QStringLiteral("S 2031-01-01"));
    add("tbpPayrollUserSettings",
        "INSERT INTO tbpPayrollUserSettings (UserID, Code, Status) SELECT 'CLERKA', MIN(Code), '1' FROM tbcPayrollMenu",
        "UserID = 'CLERKA'", QStringLiteral("CLERKA"));
    add("tbcTimekeepingSettings", "INSERT INTO tbcTimekeepingSettings (CompanyCode) SELECT MIN(Code) FROM tbcCompanySetup",
        "CompanyCode = (SELECT MIN(Code) FROM tbcCompanySetup)", QString());
    add("tbpNegativeNetpayHierarchy", "INSERT INTO tbpNegativeNetpayHierarchy (Code, Position) VALUES ('Z1', 999)",
        "Code = 'Z1'", QString());
    add("tbpProjectedTaxSettings",
        "INSERT INTO tbpProjectedTaxSettings (CompanyCode, PeriodsLeft_Semi) SELECT MIN(Code), 5 FROM tbcCompanySetup",
        "CompanyCode = (SELECT MIN(Code) FROM tbcCompanySetup)", QString());
    add("tbpEmployeeProvAddress", "INSERT INTO tbpEmployeeProvAddress (Empnum, Street) VALUES ('S0001', 'RIZAL')",
        "Empnum = 'S0001'", kEmployee);
    add("tbpLongevityStep",
        "INSERT INTO tbpLongevityStep (Empnum, EffectivityDate, Active, Remarks, Rate) VALUES ('S0001', '2031-01-01', 1, '', "
        "100)",
        "Empnum = 'S0001'", kEmployee);
    add("tbpServiceRecord", "INSERT INTO tbpServiceRecord (Empnum, DateStart) VALUES ('S0001', '2031-01-01')",
        "Empnum = 'S0001'", kEmployee);
    add("tbpRemittance",
        "INSERT INTO tbpRemittance (CompanyCode, Code, ReportDate, ORNum) SELECT MIN(Code), 'SSS', '2031-01-01', 'OR-1' FROM "
        "tbcCompanySetup",
        "ReportDate = '2031-01-01'", QString());
    add("tbpSalaryDeductionPost",
        "INSERT INTO tbpSalaryDeductionPost (Empnum, PayrollDate, Amount) VALUES ('S0001', '2031-01-15', 250)",
        "Empnum = 'S0001'", kEmployee);
    add("tbpSpecialProjectMaintenance",
        "INSERT INTO tbpSpecialProjectMaintenance (Code, Description, Status) VALUES (50, 'WARD DRIVE', 1)", "Code = 50",
        QString());
    add("tbpAnnualTax", "INSERT INTO tbpAnnualTax (Empnum, TaxYear, Kind, TaxDue) VALUES ('S0001', 2031, 3, 120)",
        "Empnum = 'S0001' AND TaxYear = 2031", QStringLiteral("S0001 2031"));
    return rows;
}

// For a set of some of its table's rows: a row of the table beside the set, the statement that
// writes it, one that changes a figure of it, and the condition that finds it.
struct RowBeside {
    QString insert;
    QString update;
    QString where;
};

QHash<QString, RowBeside> rowsBeside()
{
    return {{QStringLiteral("tbpAnnualTax"),
             {QStringLiteral("INSERT INTO tbpAnnualTax (Empnum, TaxYear, Kind, TaxDue) VALUES ('S0001', 2031, 1, 120)"),
              QStringLiteral("UPDATE tbpAnnualTax SET TaxDue = TaxDue + 1 WHERE Empnum = 'S0001' AND TaxYear = 2031 AND "
                             "Kind = 1"),
              QStringLiteral("Empnum = 'S0001' AND TaxYear = 2031 AND Kind = 1")}}};
}

void committed(db::Db &d, const std::function<void()> &write)
{
    db::Transaction tx(d);
    write();
    tx.commit();
}

// What the window's save of the set read at `version` is told: "" where it went through.
QString claimRefusal(db::Db &d, const QString &table, const QString &key, qint64 version)
{
    try {
        committed(d, [&] { d.call(QStringLiteral("sp_ClaimSet"), {table, key, version}); });
    } catch (const db::Refusal &r) {
        return r.text();
    }
    return QString();
}

qint64 setVersion(db::Db &d, const QString &table, const QString &key)
{
    return d.call(QStringLiteral("sp_GetSetVersion"), {table, key}).integer(0, 0);
}

} // namespace editedsetwritestest

class EditedSetWritesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::Db> m_other;

    db::Db &a() { return m_db->db(); }
    db::Db &b() { return *m_other; }

    // The set's row written where the fixture holds another in its place.
    void seed(const QString &table, const editedsetwritestest::SetRow &row)
    {
        a().execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, row.where));
        a().execute(row.insert);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        m_db = openTwoClerksAtWork(m_other, editedsetwritestest::kEmployee);
    }

    void cleanup()
    {
        db::installCalls(&a());
        m_other.reset();
        m_db.reset();
    }

    void everySetHasARowHere()
    {
        const auto rows = editedsetwritestest::setRows();
        for (const database::EditedSet &s : database::editedSets())
            QVERIFY2(rows.contains(QString::fromLatin1(s.table)), s.table);
    }

    // Each set, each kind of write B makes of one of its rows outside any claim of the set.
    void aWriteBesideTheWindowsSaveRefusesIt_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("write");
        for (const database::EditedSet &s : database::editedSets())
            for (const char *write : {"written", "deleted"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(s.table), QLatin1String(write))))
                    << QString::fromLatin1(s.table) << QString::fromLatin1(write);
    }

    void aWriteBesideTheWindowsSaveRefusesIt()
    {
        QFETCH(QString, table);
        QFETCH(QString, write);
        const editedsetwritestest::SetRow row = editedsetwritestest::setRows().value(table);
        seed(table, row);
        const QString deleteRow = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, row.where);
        if (write == u"written")
            a().execute(deleteRow);
        // A's window reads the set; B writes its row; A saves what he read.
        const qint64 read = editedsetwritestest::setVersion(a(), table, row.key);
        editedsetwritestest::committed(b(), [&] { b().execute(write == u"written" ? row.insert : deleteRow); });
        const QString told = editedsetwritestest::claimRefusal(a(), table, row.key, read);
        QVERIFY2(told.contains(QStringLiteral("was changed by %1").arg(editedsetwritestest::kClerkB)), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("Nothing was saved")), qPrintable(told));
        // Read again, the set saves.
        QCOMPARE(editedsetwritestest::claimRefusal(a(), table, row.key, editedsetwritestest::setVersion(a(), table, row.key)),
                 QString());
    }

    // Where a set is some of its table's rows, a write of the others (the annual tax figures every
    // accumulation keeps beside the clerk's adjustments, which the window's save computes again)
    // takes nothing from the window: its save goes through.
    void aWriteOfRowsBesideTheSetRefusesNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("write");
        for (const database::EditedSet &s : database::editedSets())
            if (s.rows)
                for (const char *write : {"written", "changed", "deleted"})
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(s.table), QLatin1String(write))))
                        << QString::fromLatin1(s.table) << QString::fromLatin1(write);
    }

    void aWriteOfRowsBesideTheSetRefusesNothing()
    {
        QFETCH(QString, table);
        QFETCH(QString, write);
        QVERIFY2(editedsetwritestest::rowsBeside().contains(table), qPrintable(table));
        const editedsetwritestest::SetRow row = editedsetwritestest::setRows().value(table);
        const editedsetwritestest::RowBeside beside = editedsetwritestest::rowsBeside().value(table);
        seed(table, row);
        const QString deleteBeside = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, beside.where);
        if (write != u"written")
            a().execute(beside.insert);
        const qint64 read = editedsetwritestest::setVersion(a(), table, row.key);
        editedsetwritestest::committed(b(), [&] {
            b().execute(write == u"written" ? beside.insert : write == u"changed" ? beside.update : deleteBeside);
        });
        QCOMPARE(editedsetwritestest::claimRefusal(a(), table, row.key, read), QString());
    }

    // On a site of several companies a company's sets are known by its code (the session's company
    // key): a write of one company's rows refuses that company's window, not another's.
    void aCompanysSetIsItsOwnOnASiteOfSeveral()
    {
        a().execute(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'"));
        const QString company =
            a().query(QStringLiteral("SELECT MIN(Code) FROM tbcCompanySetup"), {}, {db::col("Code")}).text(0, 0);
        for (const database::EditedSet &s : database::editedSets()) {
            if (!QByteArray(s.key).contains(":company"))
                continue;
            const QString table = QString::fromLatin1(s.table);
            const editedsetwritestest::SetRow row = editedsetwritestest::setRows().value(table);
            seed(table, row);
            const qint64 mine = editedsetwritestest::setVersion(a(), table, company);
            const qint64 other = editedsetwritestest::setVersion(a(), table, QStringLiteral("ZZ"));
            editedsetwritestest::committed(
                b(), [&] { b().execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, row.where)); });
            const QString told = editedsetwritestest::claimRefusal(a(), table, company, mine);
            QVERIFY2(told.contains(QStringLiteral("%1 %2 was changed by %3").arg(QLatin1String(s.what), company,
                                                                                editedsetwritestest::kClerkB)),
                     qPrintable(table + QStringLiteral(": ") + told));
            QCOMPARE(editedsetwritestest::claimRefusal(a(), table, QStringLiteral("ZZ"), other), QString());
        }
    }

    // The window's save writes its set under its claim: its own rows raise nothing more, so its next
    // save (without reading the set again) goes through; a write that leaves a row as it was refuses
    // no window; another clerk's save after it refuses the window's next one.
    void theWindowsOwnSavesAndWritesOfNothingAreNotRefused_data()
    {
        QTest::addColumn<QString>("table");
        for (const database::EditedSet &s : database::editedSets())
            QTest::newRow(s.table) << QString::fromLatin1(s.table);
    }

    void theWindowsOwnSavesAndWritesOfNothingAreNotRefused()
    {
        QFETCH(QString, table);
        const editedsetwritestest::SetRow row = editedsetwritestest::setRows().value(table);
        seed(table, row);
        db::SetVersion window(table);
        window.load(a(), row.key);
        const auto saveWhole = [&](db::Db &d, db::SetVersion &set) {
            set.save(d, [&] {
                d.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, row.where));
                d.execute(row.insert);
            });
        };
        saveWhole(a(), window);
        saveWhole(a(), window);
        QCOMPARE(window.version(), editedsetwritestest::setVersion(a(), table, row.key));

        // The column the row is found by, written again as it was.
        const QString column = row.where.section(u' ', 0, 0);
        editedsetwritestest::committed(
            b(), [&] { b().execute(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE %3").arg(table, column, row.where)); });
        saveWhole(a(), window);

        db::SetVersion other(table);
        other.load(b(), row.key);
        saveWhole(b(), other);
        QString told;
        try {
            saveWhole(a(), window);
        } catch (const db::Refusal &r) {
            told = r.text();
        }
        QVERIFY2(told.contains(QStringLiteral("was changed by %1").arg(editedsetwritestest::kClerkB)), qPrintable(told));
    }

    // The longevity run adds the steps that fell due; a clerk's longevity steps window opened before
    // it, saving a step at one of those dates, would have written the step over the run's (its years
    // and rate gone, the step no longer the run's own). The save is refused, naming the clerk who ran
    // it, and the run's step stays.
    void theLongevityRunRefusesAStepsWindowOpenedBeforeIt()
    {
        a().execute(QStringLiteral("UPDATE tbcMaster SET DateEmployed = '1993-06-01', LongevityDate = '1993-10-01', "
                                   "ComputeLongevity = 1 WHERE Empnum = ?"),
                    {editedsetwritestest::kEmployee});
        db::SetVersion window(QStringLiteral("tbpLongevityStep"));
        window.load(a(), editedsetwritestest::kEmployee);

        const QString payrollDate = core::formatDate(QDate(2008, 10, 15));
        editedsetwritestest::committed(b(), [&] {
            b().call(QStringLiteral("sp_ProcessLongevity_Initialize"), {payrollDate});
            b().call(QStringLiteral("sp_ProcessLongevity"),
                     {editedsetwritestest::kEmployee, QString(), core::formatDate(QDate(1993, 6, 1)), QStringLiteral("1"),
                      QStringLiteral("R"), core::formatDate(QDate(1993, 10, 1)), QStringLiteral("1"), payrollDate});
            b().call(QStringLiteral("sp_ProcessLongevity_Finalize"), {payrollDate});
        });
        const db::Rowset made = a().query(
            QStringLiteral("SELECT EffectivityDate, AutoYears, Rate FROM tbpLongevityStep WHERE Empnum = ? AND AutoYears > 0 "
                           "ORDER BY EffectivityDate DESC"),
            {editedsetwritestest::kEmployee},
            {db::col("EffectivityDate", db::ColumnType::Date), db::col("AutoYears", db::ColumnType::Integer), db::col("Rate")});
        QVERIFY2(!made.isEmpty(), "the run made no step to hold the window to");
        const QDate due = made.date(0, 0);

        QString told;
        try {
            window.save(a(), [&] {
                a().exec(QStringLiteral("sp_SaveEmployeeLongevityStep"),
                         {editedsetwritestest::kEmployee, core::formatDate(due), QStringLiteral("1"), QStringLiteral("TYPED"),
                          QStringLiteral("1.00")});
            });
        } catch (const db::Refusal &r) {
            told = r.text();
        }
        QVERIFY2(told.contains(QStringLiteral("The longevity steps of employee # S0001 was changed by %1")
                                   .arg(editedsetwritestest::kClerkB)),
                 qPrintable(told));
        const db::Rowset kept = a().query(
            QStringLiteral("SELECT AutoYears, Rate, Remarks FROM tbpLongevityStep WHERE Empnum = ? AND EffectivityDate = ?"),
            {editedsetwritestest::kEmployee, due},
            {db::col("AutoYears", db::ColumnType::Integer), db::col("Rate"), db::col("Remarks")});
        QCOMPARE(kept.integer(0, 0), made.integer(0, 1));
        QCOMPARE(kept.text(0, 1), made.text(0, 2));
    }
};

QTEST_MAIN(EditedSetWritesTest)
#include "editedsetwrites_dbtest.moc"
