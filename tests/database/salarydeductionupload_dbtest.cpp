// The salary-deduction upload table of a database made by an older program: the upgrade to one row
// per account row keeps its rows, and the table then takes two receivables of one AccountNum.

#include "core/decimal.h"
#include "database/schema/migrationlist.h"
#include "platform/db/migrations.h"
#include "support/testdatabase.h"
#include "support/testvalues.h"

#include <QtTest>

using core::Decimal;
using db::col;
using db::ColumnType;

namespace {

// The migration that keys the upload table by account row.
constexpr int kUploadKeyMigration = 22;

const QString kInsert = QStringLiteral("INSERT INTO tbhSalaryDeductionUpload (PayrollDate, Empnum, HospNum, IDNum, RefNum, "
                                       "AccountNum, Amount, UploadedBy, Acknowledged) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");

} // namespace

class SalaryDeductionUploadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void upgradeKeepsTheRowsUnderTheAccountRowKey()
    {
        TestDatabase t;
        db::Db &d = t.db();
        QList<db::Migration> older;
        for (const db::Migration &m : database::payrollMigrations()) {
            if (m.number < kUploadKeyMigration)
                older << m;
        }
        db::applyMigrations(d, db::Target::Password, database::passwordMigrations());
        db::applyMigrations(d, db::Target::Payroll, older);

        const QList<db::Values> rows{
            {QDate(2025, 3, 31), "E001", "H1", "I1", "R1", "A-100", dec("1500.35"), "CLERK", 1},
            {QDate(2025, 3, 31), "E002", "H2", "I2", "R7", "", dec("200.25"), "CLERK", 0},
            {QDate(2025, 3, 15), "E001", "H1", "I1", "R1", "A-100", dec("900"), "ADMIN", 1}};
        for (const db::Values &row : rows)
            d.execute(kInsert, row);

        database::prepareDatabases(d);
        QCOMPARE(db::appliedVersion(d, db::Target::Payroll), database::payrollMigrations().last().number);

        const QList<db::Column> columns{col("PayrollDate", ColumnType::Date), col("Empnum"), col("HospNum"), col("IDNum"),
                                        col("RefNum"), col("AccountNum"), col("Amount", ColumnType::Numeric),
                                        col("UploadedBy"), col("Acknowledged", ColumnType::Integer)};
        const db::Rowset kept = d.query("SELECT PayrollDate, Empnum, HospNum, IDNum, RefNum, AccountNum, Amount, UploadedBy, "
                                        "Acknowledged FROM tbhSalaryDeductionUpload ORDER BY UploadId",
                                        {}, columns);
        QCOMPARE(kept.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(kept.date(i, 0), rows[i][0].toDate());
            for (int c = 1; c <= 5; ++c)
                QCOMPARE(kept.text(i, c), rows[i][c].toString());
            QCOMPARE(kept.amount(i, 6), rows[i][6].value<Decimal>());
            QCOMPARE(kept.text(i, 7), rows[i][7].toString());
            QCOMPARE(kept.integer(i, 8), rows[i][8].toLongLong());
        }

        // A second receivable on the same account has a row of its own (its new UploadId clashes with
        // none of the copied rows); the same account row twice is refused.
        d.execute(kInsert, {QDate(2025, 3, 31), "E001", "H1", "I1", "R2", "A-100", dec("500"), "CLERK", 0});
        QCOMPARE(d.query("SELECT UploadId FROM tbhSalaryDeductionUpload").size(), 4);
        QVERIFY_THROWS_EXCEPTION(
            db::DbError, d.execute(kInsert, {QDate(2025, 3, 31), "E001", "H1", "I1", "R1", "A-300", dec("1"), "CLERK", 0}));
    }
};

QTEST_GUILESS_MAIN(SalaryDeductionUploadTest)
#include "salarydeductionupload_dbtest.moc"
