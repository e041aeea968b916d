// The time-keeping buffers on a real database: saves that insert, update and return the record's
// id, removals by id or by the record's values, the import's clearing, and the period guard that
// writes records and flags together or not at all.

#include "core/decimal.h"
#include "core/timekeepingformulas.h"
#include "database/procedures/registerall.h"
#include "database/procedures/timekeeping_dayhours.h"
#include "platform/db/db.h"
#include "platform/db/registry.h"
#include "session/clscompanysetup.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "support/testvalues.h"
#include "timekeeping/periodsave.h"

#include <QRegularExpression>
#include <QtTest>

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Refusal;
using db::Rowset;

namespace {

const QString kInput = QStringLiteral("03/15/2025");
const QString kNotFound = QStringLiteral("The record was not found; the list has been refreshed.");

// The 28 arguments of an absence save, and the id and source when given: 1 day without pay in
// March, priced at a monthly rate of 26,100.
db::Values absence(const QString &empnum, const QString &day, const QVariant &id = QVariant())
{
    db::Values v{empnum, kInput, QStringLiteral("0"), QStringLiteral("3"), day, "0", "0", "0", "1", "0", "0",
                 "26100.00", "1200.00", "0.00", "1200.00", "150.00", "0", "1500", "2000", "0", "0", "0", "1", kInput,
                 "0", "0", "0", "0"};
    if (id.isValid())
        v << id << QStringLiteral("F");
    return v;
}

// The 17 arguments of an overtime or night-differential save, then extra text, id and source.
db::Values overtime(const QString &empnum, const QString &code, const QString &type, const QString &start,
                    const QString &end, qint64 id, const QString &source = QStringLiteral("F"))
{
    return {empnum, code, QVariant(), "3", "14", "2", "30", "0", "0", start, end, type, kInput, "26100.00", "468.75", "1",
            kInput, QString(), id, source};
}

} // namespace

class TimekeepingBuffersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    db::Db &d() { return m_db->db(); }
    Rowset call(const QString &name, const db::Values &args = {}) { return d().call(name, args); }
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }
    qint64 integer(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v", ColumnType::Integer)});
        return r.isEmpty() ? -1 : r.integer(0, 0);
    }
    QString text(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v")});
        return r.isEmpty() ? QStringLiteral("<none>") : r.text(0, 0);
    }
    Decimal amount(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v", ColumnType::Numeric)});
        return r.isEmpty() ? Decimal::fromInt(-1) : r.amount(0, 0);
    }
    qint64 count(const QString &table) { return integer(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)); }

    void addEmployee(const QString &empnum, int yearDays = 0)
    {
        exec(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate, "
                            "SalarySchemeCode, ReportGroupCode, DepartmentCode, YearDays) VALUES (?, 'CRUZ', 'ANA', "
                            "'CRUZ, ANA', '1', 26100, 'M', 'R', 'NUR', ?)"),
             {empnum, yearDays});
    }

    // The active half: the first of March 2025, with the flags given.
    void setFlags(int entered, int processed, int accumulated)
    {
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1, IsSameHalf = 0, "
                            "YearDays = 261, DataEntryStatus = ?, DataProcessStatus = ?, AccumulationStatus = ? "
                            "WHERE Code = '01'"),
             {QDate(2025, 3, 15), QDate(2025, 3, 31), entered, processed, accumulated});
    }
    QString flags()
    {
        return text(QStringLiteral("SELECT CAST(DataEntryStatus AS TEXT) || CAST(DataProcessStatus AS TEXT) || "
                                   "CAST(AccumulationStatus AS TEXT) FROM tbcCompanySetup WHERE Code = '01'"));
    }

    void expectRefusal(const QString &name, const db::Values &args, const QString &message)
    {
        try {
            call(name, args);
            QFAIL(qPrintable(name + " was not refused"));
        } catch (const Refusal &r) {
            QCOMPARE(r.text(), message);
        }
    }

    // A row of each time-keeping writer that prices its row at the day, by procedure, for employee
    // 0001 of the half of March 15, before the day it was priced with.
    static QHash<QString, db::Values> writerRows()
    {
        const QString day = QStringLiteral("3");
        db::Values import{QStringLiteral("0001"), kInput, 1, QStringLiteral("3"), day, "0", "0", "0", "1", "0", "0",
                          "0", "0", "0", "0", QString(), "0", "0", "26100.00", "0", "0", "1200.00", "150.00", "0",
                          "1500", "2000", "0", "0", "0", QStringLiteral("1"), kInput, QStringLiteral("B1")};
        return {{QStringLiteral("sp_SaveEmployeeAttendance_Buffer"), absence("0001", day, 0)},
                {QStringLiteral("sp_SaveEmployeeAttendanceImport_Buffer"), import},
                {QStringLiteral("sp_SaveEmployeeOvertime_Buffer"), overtime("0001", "008", "S", "17:00", "19:30", 0)},
                {QStringLiteral("sp_SaveEmployeeNightDiff_Buffer"), overtime("0001", "005", "S", "22:00", "00:30", 0)},
                {QStringLiteral("sp_SaveEmployeeWorkPay_Buffer"),
                 {QStringLiteral("0001"), QStringLiteral("010"), 1, "1200.00", "0", "1", "0", "150.00", kInput, "1",
                  kInput, 0, QStringLiteral("S")}}};
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
        addEmployee(QStringLiteral("0001"));
    }

    void cleanup() { m_db.reset(); }

    // Every writer of a time-keeping row that carries its amount, as the list of the rows a change of
    // the day prices again names them, takes the day its window priced the row with: a row priced at
    // 8 hours a day, saved after another clerk made the day 10 hours, is refused naming the employee
    // and what changed, and nothing is stored; the same row at the day the profile holds is stored. A
    // time-keeping save procedure the list does not name fails here, and so does a listed writer
    // this test has no row for.
    void everyWriterRefusesARowPricedAtAnotherDay()
    {
        setFlags(0, 0, 0);
        // Changed here without the save's note of the day: the refusal names the profile's last writer.
        exec(QStringLiteral("DELETE FROM tbhAuditLog WHERE Action = 'DayChanged'"));
        exec(QStringLiteral("UPDATE tbcCompanySetup SET YearDays = 261, YearDays2 = 261, DayHours = 10, DayHours2 = 10, "
                            "MonthDays = 22, UpdatedBy = 'PROFILECLERK', UpdatedAt = CURRENT_TIMESTAMP WHERE Code = '01'"));
        const QString now = core::PricingDay{"261", "261", "10", "10", "22"}.text();
        const QString before = core::PricingDay{"261", "261", "8", "8", "22"}.text();
        QStringList listed;
        for (const database::timekeeping::DayPricedWriter &writer : database::timekeeping::dayPricedWriters())
            listed << writer.procedure;
        const db::Registry &registry = db::Registry::instance();
        for (const QString &name : registry.names()) {
            const QString owner = registry.find(name)->signature.owner;
            if (name.startsWith(u"sp_SaveEmployee") && (owner == u"timekeeping" || owner == u"timekeeping_sheets"))
                QVERIFY2(listed.contains(name), qPrintable(name + " saves a time-keeping row at no day"));
        }
        const QHash<QString, db::Values> rows = writerRows();
        for (const database::timekeeping::DayPricedWriter &writer : database::timekeeping::dayPricedWriters()) {
            QVERIFY2(rows.contains(writer.procedure), qPrintable("no row for " + writer.procedure));
            QCOMPARE(registry.find(writer.procedure)->signature.args.constLast().name, QStringLiteral("PricedDay"));
            exec(QStringLiteral("DELETE FROM %1").arg(writer.table));
            try {
                call(writer.procedure, db::Values(rows.value(writer.procedure)) << before);
                QFAIL(qPrintable(writer.procedure + " stored a row priced at another day"));
            } catch (const Refusal &r) {
                const QRegularExpression expected(
                    QStringLiteral("^%1 on \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d [AP]M %2$")
                        .arg(QRegularExpression::escape(QStringLiteral("Employee 0001: the company profile was saved "
                                                                       "by PROFILECLERK")),
                             QRegularExpression::escape(
                                 QStringLiteral("after this window priced his %1 at its day: the hours per day are "
                                                "now 10 (were 8). Nothing was saved. Close the window and open it "
                                                "again, and its rows are priced at the new day.")
                                     .arg(writer.rows))));
                QVERIFY2(expected.match(r.text()).hasMatch(), qPrintable(r.text()));
            }
            QCOMPARE(count(writer.table), 0);
            call(writer.procedure, db::Values(rows.value(writer.procedure)) << now);
            QCOMPARE(count(writer.table), 1);
        }
    }

    // Only what prices the employee's day counts: the probationary group's hours for a regular
    // employee, or the days of a year for a row that only the hours price, refuse nothing; the days of
    // a year of an absence, or a profile of no days in a month for overtime, are named.
    void aDayChangedOnlyWhereItPricesTheRow_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("priced");
        QTest::addColumn<QString>("says");
        const QString now = core::PricingDay{"261", "261", "8", "10", "22"}.text();
        QTest::newRow("probationary hours") << "sp_SaveEmployeeOvertime_Buffer" << "tbpOvertime_Buffer"
                                            << core::PricingDay{"261", "261", "8", "8", "22"}.text() << QString();
        QTest::newRow("year days of lates") << "sp_SaveEmployeeWorkPay_Buffer" << "tbpWorkpay_Buffer"
                                            << core::PricingDay{"313", "261", "8", "10", "22"}.text() << QString();
        QTest::newRow("year days of an absence")
            << "sp_SaveEmployeeAttendance_Buffer" << "tbpAttendance_Buffer"
            << core::PricingDay{"313", "261", "8", "10", "22"}.text() << "the days per year are now 261 (were 313)";
        QTest::newRow("no days per month") << "sp_SaveEmployeeNightDiff_Buffer" << "tbpNightDiff_Buffer"
                                           << core::PricingDay{"261", "261", "8", "10", "0"}.text()
                                           << "the days per month are now 22 (were 0)";
        QTest::newRow("not a day") << "sp_SaveEmployeeOvertime_Buffer" << "tbpOvertime_Buffer" << "8 hours"
                                   << "'8 hours' is not the day of a company profile; nothing was saved.";
    }

    void aDayChangedOnlyWhereItPricesTheRow()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, table);
        QFETCH(QString, priced);
        QFETCH(QString, says);
        setFlags(0, 0, 0);
        exec(QStringLiteral("UPDATE tbcCompanySetup SET YearDays = 261, YearDays2 = 261, DayHours = 8, DayHours2 = 10, "
                            "MonthDays = 22 WHERE Code = '01'"));
        try {
            call(procedure, db::Values(writerRows().value(procedure)) << priced);
            QVERIFY2(says.isEmpty(), "stored");
            QCOMPARE(count(table), 1);
        } catch (const Refusal &r) {
            QVERIFY2(!says.isEmpty() && r.text().contains(says), qPrintable(r.text()));
            QCOMPARE(count(table), 0);
        }
    }

    // Without an id a save inserts and returns the new id; with it the same record is updated, as
    // often as it is sent; a removal by id takes that record only.
    void absenceSavesByIdAndRemovesOne()
    {
        const qint64 first = call(QStringLiteral("sp_SaveEmployeeAttendance_Buffer"), absence("0001", "3", 0)).integer(0, 0);
        const qint64 second = call(QStringLiteral("sp_SaveEmployeeAttendance_Buffer"), absence("0001", "4", 0)).integer(0, 0);
        QVERIFY(first > 0);
        QVERIFY(second != first);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(call(QStringLiteral("sp_SaveEmployeeAttendance_Buffer"), absence("0001", "5", first)).integer(0, 0), first);
        QCOMPARE(count(QStringLiteral("tbpAttendance_Buffer")), 2);
        QCOMPARE(text(QStringLiteral("SELECT DayText FROM tbpAttendance_Buffer WHERE BufferId = ?"), {first}),
                 QStringLiteral("5"));
        QCOMPARE(text(QStringLiteral("SELECT Source || EncodedBy FROM tbpAttendance_Buffer WHERE BufferId = ?"), {first}),
                 QStringLiteral("FCLERK"));

        // The list shows the id in its row-number column.
        const Rowset list = call(QStringLiteral("sp_GetEmployeeAttendance_Buffer"), {QStringLiteral("0001"), kInput});
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.integer(0, 19), first);

        call(QStringLiteral("sp_DeleteEmployeeAttendance_Buffer"),
             {QStringLiteral("0001"), first, QStringLiteral("3"), QStringLiteral("5"), kInput, QStringLiteral("1")});
        QCOMPARE(count(QStringLiteral("tbpAttendance_Buffer")), 1);
        expectRefusal(QStringLiteral("sp_DeleteEmployeeAttendance_Buffer"),
                      {QStringLiteral("0001"), first, QStringLiteral("3"), QStringLiteral("5"), kInput, QStringLiteral("1")},
                      kNotFound);
        // A saved id that is gone is not quietly inserted again.
        expectRefusal(QStringLiteral("sp_SaveEmployeeAttendance_Buffer"), absence("0001", "5", first), kNotFound);
        QCOMPARE(count(QStringLiteral("tbpAttendance_Buffer")), 1);
    }

    void unknownEmployeeIsRefused()
    {
        expectRefusal(QStringLiteral("sp_SaveEmployeeAttendance_Buffer"), absence("0099", "3", 0),
                      QStringLiteral("Employee 0099 does not exist."));
        expectRefusal(QStringLiteral("sp_SaveEmployeeOvertime_Buffer"), overtime("0099", "008", "S", "17:00", "19:30", 0),
                      QStringLiteral("Employee 0099 does not exist."));
        QCOMPARE(count(QStringLiteral("tbpAttendance_Buffer")) + count(QStringLiteral("tbpOvertime_Buffer")), 0);
    }

    // The overtime type "H" is stored "HA"; times arrive as typed, as the import's 1900 texts or as
    // digits, and are stored "HH:mm"; a time that is none is refused.
    void overtimeStoresCanonicalTypeAndTimes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("stored"); // type start-end, or the refusal
        QTest::newRow("H") << "h" << "17:00" << "19:30" << "HA 17:00-19:30";
        QTest::newRow("HA") << "HA" << "7:05" << "9:00" << "HA 07:05-09:00";
        QTest::newRow("import text") << "S" << "01/01/1900  22: 30:00" << "01/01/1900  6: 0:00" << "S 22:30-06:00";
        QTest::newRow("digits") << "E" << "830" << "1045" << "E 08:30-10:45";
        QTest::newRow("none") << "S" << "" << "" << "S -";
        QTest::newRow("25:70") << "S" << "25:70" << "" << "'25:70' is not a time of day.";
    }

    void overtimeStoresCanonicalTypeAndTimes()
    {
        QFETCH(QString, type);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, stored);
        try {
            const qint64 id = call(QStringLiteral("sp_SaveEmployeeOvertime_Buffer"),
                                   overtime("0001", "008", type, start, end, 0))
                                  .integer(0, 0);
            QCOMPARE(text(QStringLiteral("SELECT OTType || ' ' || TimeStart || '-' || TimeEnd FROM tbpOvertime_Buffer "
                                         "WHERE BufferId = ?"),
                          {id}),
                     stored);
        } catch (const Refusal &r) {
            QCOMPARE(r.text(), stored);
            QCOMPARE(count(QStringLiteral("tbpOvertime_Buffer")), 0);
        }
    }

    // Removal by id, and by the values a sheet sends (its day letter in place of the pay code,
    // whole numbers in place of formatted ones): the first match only.
    void timeRemovals()
    {
        for (const QString &procedure : {QStringLiteral("Overtime"), QStringLiteral("NightDiff")}) {
            const QString table = QStringLiteral("tbp%1_Buffer").arg(procedure);
            const QString save = QStringLiteral("sp_SaveEmployee%1_Buffer").arg(procedure);
            const QString remove = QStringLiteral("sp_DeleteEmployee%1_Buffer").arg(procedure);
            // Two records alike (without a time of the clock: two alike at one time would overlap).
            const qint64 a = call(save, overtime("0001", "008", "S", "", "", 0)).integer(0, 0);
            call(save, overtime("0001", "008", "S", "", "", 0));
            const qint64 c = call(save, overtime("0001", "006", "E", "1700", "1930", 0)).integer(0, 0);
            QCOMPARE(count(table), 3);

            db::Values byId{QStringLiteral("0001"), QStringLiteral("006"), c, "3", "14", "2.00", "30.00", "0.00", "0.00",
                            "17:00", "19:30", "E", kInput, "26,100.00", "468.75", "1"};
            call(remove, byId);
            QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BufferId = ?").arg(table), {c}), 0);

            db::Values byValues{QStringLiteral("0001"), QStringLiteral("R"), 0, "3", "14", "2", "30", "0", "0", "", "", "S",
                                kInput, "26100", "468.75", "1"};
            call(remove, byValues);
            QCOMPARE(count(table), 1);
            QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BufferId = ?").arg(table), {a}), 0);
            byValues[5] = "3";
            expectRefusal(remove, byValues, kNotFound);
            QCOMPARE(count(table), 1);
        }
    }

    // Only the import rows of its own buffer and its two dates go.
    void initializeRemovesItsImportRowsOnly()
    {
        call(QStringLiteral("sp_SaveEmployeeOvertime_Buffer"), overtime("0001", "008", "S", "", "", 0, "I"));
        call(QStringLiteral("sp_SaveEmployeeOvertime_Buffer"), overtime("0001", "008", "S", "", "", 0, "F"));
        db::Values otherDate = overtime("0001", "008", "S", "", "", 0, "I");
        otherDate[12] = QStringLiteral("02/28/2025");
        call(QStringLiteral("sp_SaveEmployeeOvertime_Buffer"), otherDate);
        call(QStringLiteral("sp_SaveEmployeeNightDiff_Buffer"), overtime("0001", "005", "S", "", "", 0, "I"));

        call(QStringLiteral("sp_Initialize_Buffer"), {kInput, kInput, QStringLiteral("2")});
        QCOMPARE(text(QStringLiteral("SELECT Source FROM tbpOvertime_Buffer WHERE ApplicablePayrollDate = ? ORDER BY Source"),
                      {QDate(2025, 3, 15)}),
                 QStringLiteral("F"));
        QCOMPARE(count(QStringLiteral("tbpOvertime_Buffer")), 2);
        QCOMPARE(count(QStringLiteral("tbpNightDiff_Buffer")), 1);
        call(QStringLiteral("sp_Initialize_Buffer"), {kInput, kInput, QStringLiteral("9")});
        QCOMPARE(count(QStringLiteral("tbpNightDiff_Buffer")), 1);
    }

    // A record saved again by a sheet ('S') or a form ('F') keeps the source it was stored with, so
    // the next import of its dates replaces an imported one and leaves the others.
    void resavedRecordsKeepTheirSource_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("kind");
        QTest::newRow("absences") << "tbpAttendance_Buffer" << "1";
        QTest::newRow("overtime") << "tbpOvertime_Buffer" << "2";
        QTest::newRow("night differential") << "tbpNightDiff_Buffer" << "3";
    }

    void resavedRecordsKeepTheirSource()
    {
        QFETCH(QString, table);
        QFETCH(QString, kind);
        const auto save = [&](const QString &day, qint64 id, const QString &source) {
            if (kind == u"1") {
                db::Values v = absence(QStringLiteral("0001"), day);
                v << id << source;
                return call(QStringLiteral("sp_SaveEmployeeAttendance_Buffer"), v).integer(0, 0);
            }
            db::Values v = overtime(QStringLiteral("0001"), kind == u"2" ? QStringLiteral("008") : QStringLiteral("005"),
                                    QStringLiteral("S"), QString(), QString(), id, source);
            v[4] = day;
            return call(kind == u"2" ? QStringLiteral("sp_SaveEmployeeOvertime_Buffer")
                                     : QStringLiteral("sp_SaveEmployeeNightDiff_Buffer"),
                        v)
                .integer(0, 0);
        };
        const qint64 imported = save(QStringLiteral("3"), 0, QStringLiteral("I"));
        const qint64 typed = save(QStringLiteral("4"), 0, QStringLiteral("S"));
        QCOMPARE(save(QStringLiteral("5"), imported, QStringLiteral("S")), imported);
        QCOMPARE(save(QStringLiteral("6"), imported, QStringLiteral("F")), imported);
        QCOMPARE(save(QStringLiteral("7"), typed, QStringLiteral("F")), typed);
        QCOMPARE(text(QStringLiteral("SELECT DayText || Source FROM %1 WHERE BufferId = ?").arg(table), {imported}),
                 QStringLiteral("6I"));
        QCOMPARE(text(QStringLiteral("SELECT DayText || Source FROM %1 WHERE BufferId = ?").arg(table), {typed}),
                 QStringLiteral("7S"));
        call(QStringLiteral("sp_Initialize_Buffer"), {kInput, kInput, kind});
        QCOMPARE(text(QStringLiteral("SELECT DayText || Source FROM %1").arg(table)), QStringLiteral("7S"));
        QCOMPARE(count(table), 1);
    }

    // The import's absence rows that bring no basic amount of their own are priced by the shared
    // formulas, with the company's year days of the employee's report group when he has none of his
    // own, as the run pays: 2 days without pay in March at 26,100 over 261 days; a probationary (group
    // P) employee over the company's 313. A worksheet's own basic amount is kept as it is.
    void importPricesAbsences_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("basic");
        QTest::newRow("regular") << "R" << "" << "2400";
        QTest::newRow("probationary") << "P" << "" << "2001.28";
        QTest::newRow("the worksheet's own") << "R" << "999" << "999";
    }

    void importPricesAbsences()
    {
        QFETCH(QString, group);
        QFETCH(QString, sent);
        QFETCH(QString, basic);
        setFlags(0, 0, 0);
        exec(QStringLiteral("UPDATE tbcCompanySetup SET YearDays2 = 313 WHERE Code = '01'"));
        exec(QStringLiteral("UPDATE tbcMaster SET ReportGroupCode = ? WHERE Empnum = '0001'"), {group});
        db::Values v{QStringLiteral("0001"), kInput, 1, QStringLiteral("March"), QStringLiteral("3-4")};
        for (const char *n : {"0", "0", "0", "2", "0", "0", "0", "0", "0", "0"})
            v << QString::fromLatin1(n);
        v << sent;
        for (const char *n : {"0", "0", "26100", "0", "0", "1200", "150", "0", "1500", "2000", "0", "0", "0"})
            v << QString::fromLatin1(n);
        v << QStringLiteral("1") << kInput << QString();
        call(QStringLiteral("sp_SaveEmployeeAttendanceImport_Buffer"), v);
        QCOMPARE(amount(QStringLiteral("SELECT BasicAmount FROM tbpAttendance_Buffer")), dec(qPrintable(basic)));
        // 2 x 1,500 / 30 + 2 x 2,000 / 31.
        QCOMPARE(amount(QStringLiteral("SELECT AllowanceAmount FROM tbpAttendance_Buffer")), dec("229.03"));
        QCOMPARE(text(QStringLiteral("SELECT Source FROM tbpAttendance_Buffer")), QStringLiteral("I"));
    }

    // The period guard: refused when accumulated, or when the input date's period is (February's
    // second half here), nothing stored; the processed flag cleared; a form save marks the half
    // entered, the import does not; a failure after the buffer write leaves the records and the
    // flags as they were.
    void periodGuard_data()
    {
        QTest::addColumn<QString>("before"); // entered, processed, accumulated
        QTest::addColumn<bool>("form");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QDate>("input");
        QTest::newRow("open half, form") << "000" << true << false << "" << "100" << 1 << QDate();
        QTest::newRow("open half, import") << "000" << false << false << "" << "000" << 1 << QDate();
        QTest::newRow("processed, form") << "110" << true << false << timekeeping::kProcessedWarning << "100" << 1 << QDate();
        QTest::newRow("processed, import") << "010" << false << false << timekeeping::kProcessedWarning << "000" << 1 << QDate();
        QTest::newRow("accumulated") << "111" << true << false << timekeeping::kAccumulatedRefusal << "111" << 0 << QDate();
        QTest::newRow("failure after the write") << "010" << true << true << timekeeping::kProcessedWarning << "010" << 0 << QDate();
        QTest::newRow("input date accumulated, import")
            << "010" << false << false
            << "The input payroll date 02/28/2025 belongs to a payroll period that is already accumulated; no payroll "
               "run reads it again. Nothing was saved."
            << "010" << 0 << QDate(2025, 2, 28);
        QTest::newRow("input date of the open half after an accumulated one")
            << "000" << false << false << "" << "000" << 1 << QDate(2025, 3, 15);
    }

    void periodGuard()
    {
        QFETCH(QString, before);
        QFETCH(bool, form);
        QFETCH(bool, fail);
        QFETCH(QString, message);
        QFETCH(QString, after);
        QFETCH(int, stored);
        QFETCH(QDate, input);
        setFlags(before.at(0).digitValue(), before.at(1).digitValue(), before.at(2).digitValue());
        exec(QStringLiteral("INSERT INTO tbhPayrollPeriod (CompanyCode, PeriodDate, Half, AccumulatedAt, AccumulatedBy) "
                            "VALUES ('', ?, 'S', CURRENT_TIMESTAMP, 'CLERK')"),
             {QDate(2025, 2, 28)});
        FakeMessages messages;
        if (!message.isEmpty())
            messages.expect(message, ui::vbCritical, QStringLiteral("Quorvel"));
        clsCompanySetup profile;
        bool saved = false;
        try {
            saved = timekeeping::SaveWithPeriodGuard(
                profile, form ? timekeeping::EnteredFlag::Mark : timekeeping::EnteredFlag::Keep, input, [&] {
                    call(QStringLiteral("sp_SaveEmployeeAttendance_Buffer"), absence("0001", "3", 0));
                    if (fail)
                        throw db::DbError("injected failure");
                });
            QVERIFY(!fail);
        } catch (const db::DbError &) {
            QVERIFY(fail);
        }
        QCOMPARE(saved, stored == 1);
        QCOMPARE(count(QStringLiteral("tbpAttendance_Buffer")), stored);
        QCOMPARE(flags(), after);
    }
};

QTEST_MAIN(TimekeepingBuffersTest)
#include "timekeepingbuffers_dbtest.moc"
