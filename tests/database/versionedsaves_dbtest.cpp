// Two clerks save the same versioned record, each from what his window loaded: the first clerk's
// save goes through; the second clerk's, from the record as it stood before, is refused, and the
// refusal names the first clerk (his code and name) and when he saved. Every table on the list of
// versioned tables has its case here: a table added to the list without one fails.

#include "database/procedures/registerall.h"
#include "database/procedures/rowversions.h"
#include "database/schema/editedsets.h"
#include "platform/db/db.h"
#include "platform/db/loadedrows.h"
#include "platform/lookup/codetable.h"
#include "platform/lookup/memberdefinition.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/periodguard.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "support/twoclerks.h"

#include "core/dates.h"
#include "core/timekeepingformulas.h"

#include <QtTest>

#include <functional>

using db::col;

namespace {

const QString kEmp = QStringLiteral("S0001");
const QString kWriter = QStringLiteral("CLERKA (REYES, MARIA)");

// One table's case: seeds the record, saves it as clerk A through `a`, then as clerk B through `b`
// from the version both loaded; returns what B is told.
using SaveCase = std::function<QString(db::Db &a, db::Db &b)>;

QString refusalOfSave(const std::function<void()> &save)
{
    try {
        save();
    } catch (const db::Refusal &r) {
        return r.text();
    }
    return QStringLiteral("<saved>");
}

qint64 newId(db::Db &d, const QString &table, const QString &key)
{
    return d.query(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table), {}, {col("Id", db::ColumnType::Integer)})
        .integer(0, 0);
}

// A row claimed by its id through the sheets' claim, as every sheet and single-record window does
// before it writes or removes the row.
SaveCase sheetClaim(const QString &sheet, const QString &table, const QString &key, const QString &insert)
{
    return [=](db::Db &a, db::Db &b) {
        a.execute(insert, {kEmp});
        const qint64 id = newId(a, table, key);
        a.call(QStringLiteral("sp_ClaimSheetRow"), {sheet, id, 1});
        return refusalOfSave([&] { b.call(QStringLiteral("sp_ClaimSheetRow"), {sheet, id, 1}); });
    };
}

// A code of a code table, as its look-up list's maintenance edits it: both clerks read it, each
// changes its description.
SaveCase codeTableEdit(const lookup::MemberDefinition &definition)
{
    return [definition](db::Db &a, db::Db &b) {
        a.execute(QStringLiteral("INSERT INTO %1 (Code, Description, UpdatedBy) VALUES ('ZZ9', 'SEEDED', 'SEED')")
                      .arg(definition.table));
        lookup::CodeTable mine(definition, a);
        lookup::CodeTable theirs(definition, b);
        lookup::PickRow first = *mine.row(QStringLiteral("ZZ9"));
        lookup::PickRow second = *theirs.row(QStringLiteral("ZZ9"));
        first.description = QStringLiteral("FIRST");
        mine.update(first);
        second.description = QStringLiteral("SECOND");
        try {
            theirs.update(second);
        } catch (const lookup::CodeTableError &e) {
            return e.text();
        }
        return QStringLiteral("<saved>");
    };
}

// The save of payroll code `code` with the description `description`, from the build file's list as
// `d` reads it now.
db::Values buildSave(db::Db &d, const QString &code, const QString &description)
{
    const db::Rowset list = d.call(QStringLiteral("sp_GetPayrollBuild"), {QStringLiteral("0")});
    for (int i = 0; i < list.size(); ++i) {
        if (list.text(i, 0) != code)
            continue;
        db::Values args;
        for (int c = 0; c < 29; ++c)
            args << (c == 1 ? description : list.text(i, c));
        return args << 0 << list.integer(i, QStringLiteral("RowVersion"));
    }
    return {};
}

void call(db::Db &d, const char *name, const db::Values &args)
{
    db::Transaction tx(d);
    d.call(QString::fromLatin1(name), args);
    tx.commit();
}

qint64 versionOf(db::Db &d, const QString &table, const QString &keyColumn, const QString &key)
{
    return d.query(QStringLiteral("SELECT RowVersion FROM %1 WHERE %2 = ?").arg(table, keyColumn), {key},
                   {col("RowVersion", db::ColumnType::Integer)})
        .integer(0, 0);
}

QHash<QString, SaveCase> cases()
{
    QHash<QString, SaveCase> c;
    for (const lookup::MemberDefinition &d : lookup::memberDefinitions())
        if (d.maintainable())
            c.insert(d.table, codeTableEdit(d));
    // Every set of rows a window saves whole: both clerks' windows read it, A saves it first.
    c.insert(QStringLiteral("tbcEditedSet"), [](db::Db &a, db::Db &b) {
        QStringList told;
        for (const database::EditedSet &s : database::editedSets()) {
            const QString table = QString::fromLatin1(s.table);
            const auto version = [&](db::Db &d) {
                return d.call(QStringLiteral("sp_GetSetVersion"), {table, QStringLiteral("K1")}).integer(0, 0);
            };
            const qint64 mine = version(a);
            const qint64 theirs = version(b);
            a.call(QStringLiteral("sp_ClaimSet"), {table, QStringLiteral("K1"), mine});
            told << refusalOfSave([&] { b.call(QStringLiteral("sp_ClaimSet"), {table, QStringLiteral("K1"), theirs}); });
        }
        // Every set's refusal names the same clerk: the first one without it shows which set.
        for (const QString &t : std::as_const(told))
            if (!t.contains(QLatin1String("changed by CLERKA")))
                return t;
        return told.first();
    });
    c.insert(QStringLiteral("tbpBuildPayroll"), [](db::Db &a, db::Db &b) {
        const QString code =
            a.query(QStringLiteral("SELECT MIN(Code) FROM tbpBuildPayroll"), {}, {col("Code")}).text(0, 0);
        const db::Values mine = buildSave(a, code, QStringLiteral("FIRST"));
        const db::Values theirs = buildSave(b, code, QStringLiteral("SECOND"));
        a.call(QStringLiteral("sp_SaveBuildPayroll"), mine);
        return refusalOfSave([&] { b.call(QStringLiteral("sp_SaveBuildPayroll"), theirs); });
    });
    const QString buffer = QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, ApplicablePayrollDate, Source, Flag, "
                                          "EncodedBy, Code, MonthText, DayText, TimeStart, TimeEnd, WPHours, OTType, "
                                          "Rate) VALUES (?, '2008-10-15', '2008-10-15', 'S', '1', 'SEED', '%2', '10', "
                                          "'15', '17:00', '19:00', 2, 'S', 22000)");
    c.insert(QStringLiteral("tbpOvertime_Buffer"),
             sheetClaim("OVERTIME", "tbpOvertime_Buffer", "BufferId", buffer.arg("tbpOvertime_Buffer", "008")));
    c.insert(QStringLiteral("tbpNightDiff_Buffer"),
             sheetClaim("NIGHTDIFF", "tbpNightDiff_Buffer", "BufferId", buffer.arg("tbpNightDiff_Buffer", "005")));
    c.insert(QStringLiteral("tbpAttendance_Buffer"),
             sheetClaim("ATTENDANCE", "tbpAttendance_Buffer", "BufferId",
                        "INSERT INTO tbpAttendance_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, Source, Flag, "
                        "EncodedBy, MonthText, DayText, WOPDays, MonthlyRate) VALUES (?, '2008-10-15', '2008-10-15', "
                        "'S', '1', 'SEED', '10', '15', 1, 22000)"));
    c.insert(QStringLiteral("tbpWorkpay_Buffer"),
             sheetClaim("WORKPAY", "tbpWorkpay_Buffer", "BufferId",
                        "INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, Source, Flag, "
                        "EncodedBy, Code, Rate, AmountDay) VALUES (?, '2008-10-15', '2008-10-15', 'S', '1', 'SEED', "
                        "'010', 22000, 1)"));
    c.insert(QStringLiteral("tbpEmployeeAllowance"),
             sheetClaim("ALLOWANCE", "tbpEmployeeAllowance", "AllowanceId",
                        "INSERT INTO tbpEmployeeAllowance (Empnum, AllowCode, DateGranted, Amount, EncodedBy) VALUES "
                        "(?, 'A1', '2008-01-01', 500, 'SEED')"));
    c.insert(QStringLiteral("tbpDataMonth"),
             sheetClaim("PROCESSED", "tbpDataMonth", "LineId",
                        "INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, Amount, Half, EncodedBy) "
                        "VALUES (?, '2008-10-15', '2008-10-15', '001', 11000, 'F', 'SEED')"));
    c.insert(QStringLiteral("tbpEmployeeStore"), [](db::Db &a, db::Db &b) {
        const QString code = a.query(QStringLiteral("SELECT MIN(Code) FROM tbpBuildPayroll WHERE ClassType = 'L'"), {},
                                     {col("Code")})
                                 .text(0, 0);
        a.call(QStringLiteral("sp_SaveEmployeeStore"), {kEmp, code, "10/15/2008", "12/31/2008", "10/01/2008", "600", "3",
                                                        "200", "SEEDED", "1", "R-1", "10/15/2008", "", "0", "SEED", "0"});
        const qint64 id = newId(a, QStringLiteral("tbpEmployeeStore"), QStringLiteral("SequenceNum"));
        a.call(QStringLiteral("sp_ClaimSheetRow"), {"STORE", id, 1});
        return refusalOfSave([&] { b.call(QStringLiteral("sp_ClaimSheetRow"), {"STORE", id, 1}); });
    });
    c.insert(QStringLiteral("tbpSpecialPayroll"), [](db::Db &a, db::Db &b) {
        a.call(QStringLiteral("sp_Save_SpecialPayroll"), {"505", "10/15/2008", kEmp, "1000", "", 0});
        a.call(QStringLiteral("sp_Save_SpecialPayroll"), {"505", "10/15/2008", kEmp, "1100", "", 1});
        return refusalOfSave(
            [&] { b.call(QStringLiteral("sp_Save_SpecialPayroll"), {"505", "10/15/2008", kEmp, "1200", "", 1}); });
    });
    c.insert(QStringLiteral("tbpSpecialProjects"), [](db::Db &a, db::Db &b) {
        a.execute(QStringLiteral("INSERT INTO tbpSpecialProjects (PayrollDate, Empnum, DailyRate, Days1, NoOfDays, "
                                 "GrossPay, NetPay, EncodedBy) VALUES ('2008-10-15', ?, 350, 1, 1, 350, 350, 'SEED')"),
                  {kEmp});
        const auto save = [](db::Db &d, const char *days) {
            db::Values v{kEmp, "10/15/2008", "350"};
            for (int i = 1; i <= 50; ++i)
                v << QString::fromLatin1(i == 1 ? days : "0");
            v << QString::fromLatin1(days) << "0" << "0" << "0" << "0" << "0" << 1;
            d.call(QStringLiteral("sp_Save_SpecialProjects"), v);
        };
        save(a, "2");
        return refusalOfSave([&] { save(b, "3"); });
    });
    c.insert(QStringLiteral("tbhSalaryDeduction"), [](db::Db &a, db::Db &b) {
        a.execute(QStringLiteral("INSERT INTO tbpHospitalReceivable (Empnum, HospNum, IDNum, RefNum, PatientName, "
                                 "AccountNum, DcrDate, Balance, RevenueId) VALUES (?, 'H1', 'A1', 'R1', 'PATIENT', 'ACC', "
                                 "'2008-09-01', 1000, 'PY')"),
                  {kEmp});
        a.execute(QStringLiteral("INSERT INTO tbhSalaryDeduction (EmpNum, HospNum, IDNum, RefNum, PayrollDate, "
                                 "AmountToDeduct, EncodedBy) VALUES (?, 'H1', 'A1', 'R1', '2008-10-15', 50, 'SEED')"),
                  {kEmp});
        a.call(QStringLiteral("sp_SaveReceivables"), {kEmp, "10/15/2008", "100", 1});
        return refusalOfSave([&] { b.call(QStringLiteral("sp_SaveReceivables"), {kEmp, "10/15/2008", "200", 1}); });
    });
    // The employee file claims the record itself and asks who changed it when the claim fails.
    c.insert(QStringLiteral("tbcMaster"), [](db::Db &a, db::Db &b) {
        a.call(QStringLiteral("sp_SetEmployeeState"), {kEmp, "RESIGN"});
        if (b.exec(QStringLiteral("employee.claim"), {kEmp, 1}) != 0)
            return QStringLiteral("<saved>");
        return QStringLiteral("This employee has been changed by %1 since it was shown.")
            .arg(db::lastWriter(b, QStringLiteral("tbcMaster"), kEmp));
    });
    c.insert(QStringLiteral("tbcCompanySetup"), [](db::Db &a, db::Db &b) {
        db::Calls *before = db::installCalls(&b);
        clsCompanySetup theirs;
        theirs.RefreshCompany();
        db::installCalls(&a);
        clsCompanySetup mine;
        mine.RefreshCompany();
        mine.CompanyName = QStringLiteral("FIRST");
        mine.SaveCompanyProfile();
        db::installCalls(&b);
        theirs.CompanyName = QStringLiteral("SECOND");
        const QString told = refusalOfSave([&] { theirs.SaveCompanyProfile(); });
        db::installCalls(before);
        return told;
    });
    return c;
}

} // namespace

class VersionedSavesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::Db> m_other;

    db::Db &d() { return m_db->db(); }

    // The versions of the rows of every versioned table, by table, in order.
    QMap<QString, QStringList> versions()
    {
        QMap<QString, QStringList> out;
        for (const database::VersionedTable &t : database::versionedTables()) {
            const db::Rowset r = d().query(QStringLiteral("SELECT CAST(RowVersion AS TEXT) FROM %1 ORDER BY 1").arg(
                                               QLatin1String(t.table)),
                                           {}, {col("v")});
            QStringList list;
            for (int i = 0; i < r.size(); ++i)
                list << r.text(i, 0);
            out.insert(QLatin1String(t.table), list);
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        m_db = openTwoClerksAtWork(m_other, kEmp);
    }

    void cleanup()
    {
        db::installCalls(&d());
        m_other.reset();
        m_db.reset();
    }

    // One row for each versioned table; the code tables, which the look-up lists maintain alike,
    // share one row (one database for all of them).
    void staleSaveNamesWhoSavedAndWhen_data()
    {
        QTest::addColumn<QStringList>("tables");
        QStringList codeTables;
        for (const lookup::MemberDefinition &d : lookup::memberDefinitions())
            if (d.maintainable())
                codeTables << d.table;
        for (const database::rowversions::VersionedTable &t : database::rowversions::versionedTables())
            if (!codeTables.contains(QLatin1String(t.table)))
                QTest::newRow(t.table) << QStringList{QString::fromLatin1(t.table)};
        QTest::newRow("the code tables") << codeTables;
    }

    void staleSaveNamesWhoSavedAndWhen()
    {
        QFETCH(QStringList, tables);
        const QHash<QString, SaveCase> all = cases();
        for (const QString &table : tables) {
            if (!all.contains(table))
                QFAIL(qPrintable(QStringLiteral("No case saves %1 twice").arg(table)));
            // When A saved, by the program's one clock (either side of a minute's turn).
            const QString from = core::formatInstant(QDateTime::currentDateTimeUtc());
            const QString told = all.value(table)(d(), *m_other);
            const QString to = core::formatInstant(QDateTime::currentDateTimeUtc());
            QVERIFY2(told.contains(QStringLiteral("changed by %1 on %2").arg(kWriter, from))
                         || told.contains(QStringLiteral("changed by %1 on %2").arg(kWriter, to)),
                     qPrintable(table + QStringLiteral(": ") + told));
        }
    }

    // A write that leaves what a window shows as it stands raises no version of any versioned table:
    // a time-keeping save marks its half entered as it is, a status written as it stands, the
    // company profile and an employee's switches saved as they are. Clerk B's company profile and
    // employee file, loaded before, then save.
    void writesThatChangeNothingRaiseNoVersion()
    {
        call(d(), "sp_SavePeriodFlags", {QString(), "F", "1", QString(), QString()}); // a change: entered
        db::Calls *before = db::installCalls(m_other.get());
        clsCompanySetup theirs;
        theirs.RefreshCompany();
        const qint64 employee = versionOf(*m_other, QStringLiteral("tbcMaster"), QStringLiteral("Empnum"), kEmp);
        db::installCalls(&d());
        const QMap<QString, QStringList> stored = versions();
        call(d(), "sp_SavePeriodFlags", {QString(), "F", "1", QString(), QString()});
        call(d(), "sp_SavePeriodFlags", {QString(), "F", "1", "0", "0"});
        clsCompanySetup mine;
        mine.RefreshCompany();
        mine.SaveCompanyProfile();
        const db::Rowset switches = d().query(
            QStringLiteral("SELECT ComputeTax, ComputeSSS, ComputePHIC, ComputePAGIBIG, Compute13thMonth, ComputeUnion, "
                           "ComputePERA, ComputeSkip, IsCash, ComputeLongevity, ComputeRetirement, ComputeUnionAgency "
                           "FROM tbcMaster WHERE Empnum = ?"),
            {kEmp}, QList<db::Column>(12, col("s", db::ColumnType::Integer)));
        db::Values args{kEmp};
        for (int i = 0; i < 11; ++i)
            args << QString::number(switches.integer(0, i));
        args << QString() << QString::number(switches.integer(0, 11));
        call(d(), "sp_SaveComputeStatus", args);
        const QMap<QString, QStringList> after = versions();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
        db::installCalls(m_other.get());
        theirs.CompanyName = QStringLiteral("SECOND");
        QCOMPARE(refusalOfSave([&] { theirs.SaveCompanyProfile(); }), QStringLiteral("<saved>"));
        QCOMPARE(m_other->exec(QStringLiteral("employee.claim"), {kEmp, employee}), 1);
        db::installCalls(before);
    }

    // A refusal of a save made after another clerk's change names that clerk and when: the row of a
    // sheet priced at the day the company profile held before clerk A saved a new day; and, after
    // clerk A's change of a pay opened a processed half again, the accumulation and the period guard
    // of every command that needs the half processed.
    void refusalsOfAChangeMeanwhileNameItsClerk()
    {
        const QString date = QStringLiteral("10/15/2008");
        d().execute("UPDATE tbcCompanySetup SET DayHours = 8, DayHours2 = 8");
        const QString oldDay = core::PricingDay{"261", "261", "8", "8", "22"}.text();
        const QString newDay = core::PricingDay{"261", "261", "10", "10", "22"}.text();
        const auto workPay = [&](const QString &day) {
            return db::Values{kEmp, "010", 1, "22000", "0", "1", "0", "100.00", date, "1", date, 0, "S", day};
        };
        db::Calls *before = db::installCalls(&d());
        QString from = core::formatInstant(QDateTime::currentDateTimeUtc());
        clsCompanySetup mine;
        mine.RefreshCompany();
        mine.DayHours = QStringLiteral("10");
        mine.DayHours2 = QStringLiteral("10");
        mine.SaveCompanyProfile();
        QString to = core::formatInstant(QDateTime::currentDateTimeUtc());
        const QString day = refusalOfSave([&] { m_other->call(QStringLiteral("sp_SaveEmployeeWorkPay_Buffer"), workPay(oldDay)); });
        QVERIFY2(day.contains(QStringLiteral("saved by %1 on %2").arg(kWriter, from))
                     || day.contains(QStringLiteral("saved by %1 on %2").arg(kWriter, to)),
                 qPrintable(day));

        d().execute("UPDATE tbcCompanySetup SET DataEntryStatus = 1, DataProcessStatus = 1");
        from = core::formatInstant(QDateTime::currentDateTimeUtc());
        call(d(), "sp_SaveEmployeeWorkPay_Buffer", workPay(newDay));
        to = core::formatInstant(QDateTime::currentDateTimeUtc());
        const auto namesA = [&](const QString &told) {
            const QString because = QStringLiteral("opened again by %1 on %3 by a change of the pay of employee # %2")
                                        .arg(kWriter, kEmp);
            return told.contains(because.arg(from)) || told.contains(because.arg(to));
        };
        const QString accumulation = refusalOfSave([&] {
            m_other->call(QStringLiteral("sp_Accumulation"), {date, QStringLiteral("TRUE"), QStringLiteral("0"), QString()});
        });
        QVERIFY2(accumulation.contains(u"not yet processed") && namesA(accumulation), qPrintable(accumulation));
        db::installCalls(m_other.get());
        gCompanySetup.release();
        FakeMessages messages;
        messages.expectAny();
        QVERIFY(CheckStoredPayrollStatus(true, true, false));
        const QString guard = messages.shown().last().prompt;
        QVERIFY2(guard.startsWith(u"WARNING! Payroll Processing is not yet done.") && namesA(guard), qPrintable(guard));

        // The sheets' own way: processed again, clerk B's save takes the processed mark off in its
        // transaction; clerk A's accumulation names B, and whose pay changed.
        d().execute("UPDATE tbcCompanySetup SET DataProcessStatus = 1");
        d().execute("DELETE FROM tbhPayrollStale");
        d().execute("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, Amount, Half, Source, EncodedBy) "
                    "VALUES (?, '2008-10-15', '2008-10-15', '001', 11000, 'F', 'R', 'SEED')",
                    {kEmp});
        from = core::formatInstant(QDateTime::currentDateTimeUtc());
        {
            db::Transaction tx(*m_other);
            m_other->call(QStringLiteral("sp_SaveEmployeeWorkPay_Buffer"),
                          {kEmp, "010", 2, "22000", "0", "2", "0", "200.00", date, "1", date, 0, "S", newDay});
            m_other->call(QStringLiteral("sp_SavePeriodFlags"), {QString(), "F", "1", "0", "0"});
            tx.commit();
        }
        to = core::formatInstant(QDateTime::currentDateTimeUtc());
        const QString byB = refusalOfSave([&] {
            d().call(QStringLiteral("sp_Accumulation"), {date, QStringLiteral("TRUE"), QStringLiteral("0"), QString()});
        });
        const QString because = QStringLiteral("opened again by CLERKB (SANTOS, BEA) on %1 by a change of the pay of "
                                               "employee # %2");
        QVERIFY2(byB.contains(because.arg(from, kEmp)) || byB.contains(because.arg(to, kEmp)), qPrintable(byB));
        db::installCalls(before);
    }

    // A write that raises a row's version and names no writer (as the run, the accumulation and the
    // period actions write) still leaves the row naming the clerk who made it, and when: what the
    // refusal of a save from the row as it was shown names.
    void everyWriteThatRaisesAVersionNamesItsClerk_data() { staleSaveNamesWhoSavedAndWhen_data(); }

    void everyWriteThatRaisesAVersionNamesItsClerk()
    {
        QFETCH(QStringList, tables);
        for (const QString &table : tables)
            writesOfOtherClerkNameHim(table);
    }

private:
    // The rows of `table`, last written by clerk A, have their versions raised by clerk B's update
    // that names no writer: each names clerk B and when.
    void writesOfOtherClerkNameHim(const QString &table)
    {
        const database::rowversions::VersionedTable &t = database::rowversions::versionedTable(table);
        const QHash<QString, SaveCase> all = cases();
        if (!all.contains(table))
            QFAIL(qPrintable(QStringLiteral("No case saves %1 twice").arg(table)));
        all.value(table)(d(), *m_other); // rows of the table, last written by clerk A
        const QString from = core::formatInstant(QDateTime::currentDateTimeUtc());
        {
            db::Transaction tx(*m_other);
            QVERIFY(m_other->execute(QStringLiteral("UPDATE %1 SET RowVersion = RowVersion + 1").arg(table)) > 0);
            tx.commit();
        }
        const QString to = core::formatInstant(QDateTime::currentDateTimeUtc());
        const db::Rowset rows = d().query(QStringLiteral("SELECT %1, %2 FROM %3").arg(QLatin1String(t.writerColumn),
                                                                                  QLatin1String(t.atColumn), table),
                                          {}, {col("Writer"), col("At", db::ColumnType::Timestamp)});
        for (int i = 0; i < rows.size(); ++i) {
            const QString at = core::formatInstant(rows.value(i, 1).toDateTime());
            QVERIFY2(rows.text(i, 0) == u"CLERKB" && (at == from || at == to),
                     qPrintable(table + QStringLiteral(": ") + rows.text(i, 0) + QStringLiteral(" on ") + at));
        }
        // The refusal's own words, where a row is known by one column.
        if (!t.keyColumn)
            return;
        const QString key = d().query(QStringLiteral("SELECT CAST(MIN(%1) AS TEXT) FROM %2").arg(QLatin1String(t.keyColumn), table),
                                      {}, {col("Key")})
                                .text(0, 0);
        const QString named = db::lastWriter(d(), table, key);
        QVERIFY2(named == QStringLiteral("CLERKB (SANTOS, BEA) on %1").arg(from)
                     || named == QStringLiteral("CLERKB (SANTOS, BEA) on %1").arg(to),
                 qPrintable(table + QStringLiteral(": ") + named));
    }
};

QTEST_MAIN(VersionedSavesTest)
#include "versionedsaves_dbtest.moc"
