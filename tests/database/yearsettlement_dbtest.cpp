// The year's lines changed after the year's last payroll is accumulated, by any writer: the
// employee's annual tax figures follow the lines at once, and where the year's withholding no longer
// meets the tax due the save says that no payroll settles it any more, naming him and the figures.
// The writers are every statement the year tables take (a line added, removed, or any of its columns
// changed, the tables and their columns read from the database), and manual entry's own saves; the
// accumulation of the last half is the settlement itself and says nothing.

#include "core/dates.h"
#include "database/procedures/registerall.h"
#include "database/schema/schemaobjects.h"
#include "database/schema/yearlinetotals.h"
#include "platform/db/db.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/clerksession.h"
#include "support/decemberyear.h"
#include "support/noticelog.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Rowset;

namespace {

const QString kSettlementWarning = QStringLiteral("no longer follows this change of the year's pay lines");
const QString kTaxed = QStringLiteral("E001");

// The notices of the year's settlement told since the last look.
QStringList settlementNotices()
{
    QStringList out;
    for (const db::Notice &n : std::as_const(told()))
        if (n.text.contains(kSettlementWarning))
            out << n.text;
    told().clear();
    return out;
}

} // namespace

class YearSettlementTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    db::Db &d() { return m_db->db(); }
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }

    // The year's figures of the taxed employee: as stored for the forms (the New tax due and the
    // withholding), and as his lines give them now.
    struct Figures {
        Decimal storedTaxDue, storedWithheld, taxDue, withheld;
    };
    Figures figures()
    {
        Figures f;
        const Rowset stored = d().query(QStringLiteral("SELECT TaxDue, Withheld FROM vwAnnualTaxSettled WHERE Empnum = ? AND "
                                                       "TaxYear = 2025"),
                                        {kTaxed}, {col("TaxDue", ColumnType::Numeric), col("Withheld", ColumnType::Numeric)});
        if (!stored.isEmpty()) {
            f.storedTaxDue = stored.amount(0, 0);
            f.storedWithheld = stored.amount(0, 1);
        }
        // Read from the lines themselves (the profile's real-time figures), in a transaction that is
        // then rolled back.
        db::Transaction tx(d());
        exec(QStringLiteral("UPDATE tbcCompanySetup SET IsTaxDueActual = 1"));
        const Rowset now = d().call(QStringLiteral("sp_GetEmployeeAnnualTaxData"), {2, kTaxed, QStringLiteral("12/31/2025")});
        f.taxDue = now.amount(0, QStringLiteral("TaxDue"));
        f.withheld = now.amount(0, QStringLiteral("WithHeldAdjust"));
        tx.rollback();
        return f;
    }

    // The tables of year lines: those the year line triggers keep.
    QStringList yearTables()
    {
        QStringList tables;
        for (const QString &key : database::listedYearLineTotals(d())) {
            const database::SchemaObjectName object = database::schemaObjectOfKey(key);
            if (object.kind == database::SchemaObjectKind::Trigger && !tables.contains(object.table))
                tables << object.table;
        }
        std::sort(tables.begin(), tables.end());
        return tables;
    }

    // The tables of year lines the program's code names (tbpDataYear and its kin, whatever statement
    // or composed name writes them), as far as the database holds them as tables: each must be one
    // the year line triggers keep, or a writer of it would change the year in silence.
    QStringList yearTablesOfTheCode()
    {
        static const QRegularExpression name(QStringLiteral("\\btb[A-Za-z]*DataYear\\w*"));
        QStringList names;
        const QDir root(QStringLiteral(PAYROLL_SOURCE_DIR));
        QDirIterator sources(root.filePath(QStringLiteral("src")),
                             {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.sql")}, QDir::Files,
                             QDirIterator::Subdirectories);
        while (sources.hasNext()) {
            QFile file(sources.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto it = name.globalMatch(text); it.hasNext();) {
                const QString found = it.next().captured(0);
                if (!names.contains(found, Qt::CaseInsensitive))
                    names << found;
            }
        }
        QStringList tables;
        for (const QString &candidate : std::as_const(names)) {
            const Rowset r = d().isPostgres()
                                 ? d().query(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                                            "current_schema() AND table_type = 'BASE TABLE' AND table_name = ?"),
                                             {candidate.toLower()}, {col("Name")})
                                 : d().query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? "
                                                            "COLLATE NOCASE"),
                                             {candidate}, {col("Name")});
            if (!r.isEmpty())
                tables << candidate;
        }
        std::sort(tables.begin(), tables.end());
        return tables;
    }

    // The columns of a table and their declared types, as the database holds them.
    QList<std::pair<QString, QString>> columnsOf(const QString &table)
    {
        const Rowset r = d().isPostgres()
                             ? d().query(QStringLiteral("SELECT column_name, data_type FROM information_schema.columns WHERE "
                                                        "table_schema = current_schema() AND table_name = ? ORDER BY "
                                                        "ordinal_position"),
                                         {table.toLower()}, {col("Name"), col("Type")})
                             : d().query(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table},
                                         {col("Name"), col("Type")});
        QList<std::pair<QString, QString>> out;
        for (int i = 0; i < r.size(); ++i)
            out.append({r.text(i, 0), r.text(i, 1).toUpper()});
        return out;
    }

    // A value of the column other than `value`, of its type.
    static QVariant otherValue(const QString &type, const QVariant &value)
    {
        if (type.contains(QLatin1String("NUMERIC")))
            return QVariant::fromValue(*Decimal::parse(value.toString()) + Decimal::fromInt(1000));
        if (type.contains(QLatin1String("INT")))
            return value.toLongLong() == 0 ? 1 : 0;
        // A date (SQLite keeps it as its ISO text).
        const QDate date = value.typeId() == QMetaType::QDate ? value.toDate() : QDate::fromString(value.toString(), Qt::ISODate);
        if (type.contains(QLatin1String("DATE")) || date.isValid())
            return date.addDays(-1);
        if (type.contains(QLatin1String("TIME")))
            return QDateTime(QDate(2025, 12, 30), QTime(8, 0), Qt::UTC);
        return value.toString() + QStringLiteral("X");
    }

    // One writer's statement, committed: then what the program says and stores is checked against
    // what the lines give, and the statement taken back.
    void checkWriter(const QString &what, const std::function<void()> &write, const std::function<void()> &undo)
    {
        settlementNotices();
        const Figures before = figures();
        QCOMPARE(before.storedTaxDue, before.taxDue);
        {
            db::Transaction tx(d());
            try {
                write();
            } catch (const db::DbError &) {
                // The database takes no such line from any writer (a value outside a column's check).
                return;
            }
            tx.commit();
        }
        const Figures after = figures();
        const QStringList said = settlementNotices();
        // The figures the forms carry follow the lines.
        QVERIFY2(after.storedTaxDue == after.taxDue && after.storedWithheld == after.withheld,
                 qPrintable(QStringLiteral("%1: stored %2 / %3, the lines %4 / %5")
                                .arg(what, after.storedTaxDue.toString(2), after.storedWithheld.toString(2),
                                     after.taxDue.toString(2), after.withheld.toString(2))));
        // Said where the year's withholding no longer meets its tax due, naming the employee.
        const bool unsettled = after.taxDue.rounded(2) != after.withheld.rounded(2);
        QVERIFY2(said.size() == (unsettled ? 1 : 0),
                 qPrintable(QStringLiteral("%1: tax due %2, withheld %3, said: %4")
                                .arg(what, after.taxDue.toString(2), after.withheld.toString(2), said.join(u'|'))));
        if (unsettled)
            QVERIFY2(said.first().contains(QStringLiteral("Employee # %1's New tax due is %2 and %3 is withheld for the year")
                                               .arg(kTaxed, after.taxDue.toString(2, true), after.withheld.toString(2, true))),
                     qPrintable(said.first()));
        {
            db::Transaction tx(d());
            undo();
            tx.commit();
        }
        settlementNotices();
        const Figures restored = figures();
        QCOMPARE(restored.storedTaxDue, before.storedTaxDue);
        QCOMPARE(restored.storedWithheld, before.storedWithheld);
    }

    // The taxed employee's year, and a minimum wage earner's beside him, settled by December 31.
    void settleYear()
    {
        m_db = openClerkSession();
        exec(QStringLiteral("UPDATE tbcCompanySetup SET IsTaxDueActual = 0"));
        for (const auto &[empnum, rate, status] : {std::tuple{"E001", "50000", "S"}, std::tuple{"E002", "14000", "MWE"}})
            exec(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate, "
                                "SalarySchemeCode, DateEmployed, ReportGroupCode, DepartmentCode, TaxStatus, YearDays) VALUES "
                                "(?, 'REYES', 'ANA', 'REYES, ANA', '1', ?, 'M', ?, 'R', 'NUR', ?, 0)"),
                 {QString::fromLatin1(empnum), *Decimal::parse(QString::fromLatin1(rate)), QDate(2015, 1, 5),
                  QString::fromLatin1(status)});
        decemberyear::addAccumulatedHalves(
            d(), 2025,
            {{kTaxed, {{"001", "25000"}, {"301", "875"}, {"302", "625"}, {"303", "100"}, {"304", "2284.10"}}, QDate(2025, 6, 15),
              {{"505", "50000"}}},
             {QStringLiteral("E002"), {{"001", "7000"}, {"301", "350"}, {"302", "175"}, {"303", "100"}}, QDate(), {}}});
        // A cash line of the year beside them.
        exec(QStringLiteral("INSERT INTO tbpDataYear_Cash (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, "
                            "Half, Source, ORNum, IsCash) VALUES (?, ?, ?, '101', 'NUR', 20000, 'S', 'M', 'OR-1', 1)"),
             {kTaxed, QDate(2025, 11, 30), QDate(2025, 11, 30)});
        decemberyear::setDecemberHalf(d(), 2025, true);
        decemberyear::runActiveHalf();
        decemberyear::accumulateHalf(d(), QDate(2025, 12, 15));
        decemberyear::setDecemberHalf(d(), 2025, false);
        decemberyear::runActiveHalf();
        told().clear();
        decemberyear::accumulateHalf(d(), QDate(2025, 12, 31));
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        db::setNoticeObserver(&collectNotices);
    }

    void cleanupTestCase() { db::setNoticeObserver(nullptr); }

    void cleanup()
    {
        gCompanySetup.release();
        gPayrollSetup.release();
        m_db.reset();
    }

    // The year's last accumulation settles the year: it says nothing of it; its figures are settled.
    void lastAccumulationIsTheSettlement()
    {
        settleYear();
        QVERIFY(settlementNotices().isEmpty());
        const Figures f = figures();
        QCOMPARE(f.storedTaxDue, f.taxDue);
        QCOMPARE(f.taxDue.rounded(2), f.withheld.rounded(2));
    }

    // Every statement a writer can make of a year line, on every table of year lines (those the
    // program's code names, each kept by the triggers): a line added, removed, and each of its
    // columns changed.
    void everyWriteOfAYearLine()
    {
        settleYear();
        const QStringList kept = yearTables();
        const QStringList written = yearTablesOfTheCode();
        QVERIFY(!written.isEmpty());
        for (const QString &table : written)
            QVERIFY2(kept.contains(table, Qt::CaseInsensitive),
                     qPrintable(table + QStringLiteral(" is not kept by the year line triggers")));
        for (const QString &table : kept) {
            const Rowset line = d().query(QStringLiteral("SELECT * FROM %1 WHERE Empnum = ? AND PeriodDate = ? ORDER BY LineId "
                                                         "LIMIT 1")
                                              .arg(table),
                                          {kTaxed, QDate(2025, 11, 30)});
            QVERIFY2(!line.isEmpty(), qPrintable(table));
            const qint64 lineId = line.integer(0, QStringLiteral("LineId"));
            const QStringList labels = line.labels();
            // The line as it was, written back whole.
            const auto restore = [&] {
                exec(QStringLiteral("DELETE FROM %1 WHERE LineId = ?").arg(table), {lineId});
                QStringList marks(labels.size(), QStringLiteral("?"));
                exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table, labels.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     line.row(0));
            };
            checkWriter(table + QStringLiteral(": a line added"),
                        [&] {
                            exec(QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, "
                                                "Half, Source, ORNum, IsCash) VALUES (?, ?, ?, '001', 'GEN', 30000, 'S', 'M', "
                                                "'OR-2', 0)")
                                     .arg(table),
                                 {kTaxed, QDate(2025, 10, 31), QDate(2025, 10, 31)});
                        },
                        [&] {
                            exec(QStringLiteral("DELETE FROM %1 WHERE Empnum = ? AND PayrollDate = ? AND DepartmentCode = "
                                                "'GEN'")
                                     .arg(table),
                                 {kTaxed, QDate(2025, 10, 31)});
                        });
            checkWriter(table + QStringLiteral(": a line removed"),
                        [&] { exec(QStringLiteral("DELETE FROM %1 WHERE LineId = ?").arg(table), {lineId}); }, restore);
            if (QTest::currentTestFailed())
                return;
            for (const auto &columnAndType : columnsOf(table)) {
                const auto &column = columnAndType.first;
                const auto &type = columnAndType.second;
                if (column.compare(QLatin1String("LineId"), Qt::CaseInsensitive) == 0)
                    continue;
                const QVariant value = line.value(0, column);
                checkWriter(QStringLiteral("%1: %2 changed").arg(table, column),
                            [&] {
                                exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE LineId = ?").arg(table, column),
                                     {otherValue(type, value), lineId});
                            },
                            restore);
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }

    // Manual entry's saves to the year data after the year end's accumulation: a line of a date of
    // December's first half, and one that replaces the accumulated line of December 31 (both of the
    // issue's cases), each said with the figures; a deletion of the line said again.
    void manualEntryOfTheYearData()
    {
        settleYear();
        const Figures settled = figures();
        d().exec(QStringLiteral("sp_SavePayrollDataYear"),
                 {kTaxed, QStringLiteral("001"), QStringLiteral("20000.00"), QStringLiteral("12/10/2025"), QString(), QString(),
                  QStringLiteral("AUTO"), QStringLiteral("CLERK")});
        const Figures more = figures();
        QVERIFY(more.taxDue > settled.taxDue);
        QCOMPARE(more.storedTaxDue, more.taxDue);
        QStringList said = settlementNotices();
        QCOMPARE(said.size(), 1);
        QCOMPARE(said.first(),
                 QStringLiteral("WARNING! The year's last payroll, %1, is already accumulated: the year's settlement (the "
                                "withholding or refund of its last payroll) no longer follows this change of the year's pay "
                                "lines.\nEmployee # E001's New tax due is %2 and %3 is withheld for the year: the %4 still "
                                "due is settled by no payroll.")
                     .arg(core::formatLongDate(QDate(2025, 12, 31)), more.taxDue.toString(2, true),
                          more.withheld.toString(2, true), (more.taxDue - more.withheld).toString(2, true)));

        d().exec(QStringLiteral("manual.deleteLine"),
                 {QStringLiteral("TBPDATAYEAR"), kTaxed, QStringLiteral("12/10/2025"), QStringLiteral("001")});
        QCOMPARE(figures().storedTaxDue, settled.taxDue);
        QVERIFY(settlementNotices().isEmpty()); // settled again as the year end left it

        // December 31's regular line replaced by a smaller amount: less due than withheld.
        d().exec(QStringLiteral("sp_SavePayrollDataYear"),
                 {kTaxed, QStringLiteral("001"), QStringLiteral("20000.00"), QStringLiteral("12/31/2025"), QString(), QString(),
                  QStringLiteral("AUTO"), QStringLiteral("CLERK")});
        const Figures less = figures();
        QVERIFY(less.taxDue < settled.taxDue);
        said = settlementNotices();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(QStringLiteral("overwithheld is settled by no payroll")), qPrintable(said.first()));
    }
};

QTEST_GUILESS_MAIN(YearSettlementTest)
#include "yearsettlement_dbtest.moc"
