// The standing items' writes on a real database: the store entry's insert and update by key, the
// refusals that name their field, the department kept or cleared, the paid-to-date against the
// posted collections, the delete refused once deductions exist, and the delays with their entry.

#include "core/decimal.h"
#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "standing_items/storeentry.h"
#include "support/testdatabase.h"
#include "support/testvalues.h"

#include <QtTest>

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Refusal;
using db::Rowset;

namespace {

} // namespace

class StandingItemsProceduresTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    db::Db &d() { return m_db->db(); }

    qint64 integer(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v", ColumnType::Integer)});
        return r.isEmpty() ? -1 : r.integer(0, 0);
    }
    Decimal amount(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v", ColumnType::Numeric)});
        return r.isEmpty() ? Decimal::fromInt(-1) : r.amount(0, 0);
    }
    QString text(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v")});
        return r.isEmpty() ? QStringLiteral("<none>") : r.text(0, 0);
    }

    void addEmployee(const QString &empnum, const QString &department = QStringLiteral("NURS"))
    {
        d().query(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, DepartmentCode) "
                                 "SELECT ?, 'CRUZ', 'ANA', ?, ? WHERE NOT EXISTS (SELECT 1 FROM tbcMaster WHERE "
                                 "Empnum = ?)"),
                  {empnum, QStringLiteral("CRUZ, ANA ") + empnum, department, empnum});
    }

    static StoreEntry loan(const QString &empnum, const QString &code = QStringLiteral("601"))
    {
        StoreEntry e;
        e.empNum = empnum;
        e.code = code;
        e.dateStart = QStringLiteral("01/15/2024");
        e.dateEnd = QStringLiteral("12/31/2024");
        e.dateGranted = QStringLiteral("01/05/2024");
        e.amountGranted = QStringLiteral("12,000.00");
        e.payments = QStringLiteral("24");
        e.amortization = QStringLiteral("500.00");
        e.remarks = QStringLiteral("salary loan");
        e.status = QStringLiteral("1");
        e.refNum = QStringLiteral("SSS-1");
        e.amountPaid = QStringLiteral("0");
        e.userId = QStringLiteral("CLERK");
        e.loanGranted = QStringLiteral("10,000.00");
        return e;
    }

    QString save(const StoreEntry &e)
    {
        return d().call(QStringLiteral("sp_SaveEmployeeStore"), storeEntryArguments(e)).text(0, 0);
    }

    void expectRefusal(const QString &name, const db::Values &args, const QString &naming)
    {
        try {
            d().call(name, args);
            QFAIL(qPrintable(name + " was not refused"));
        } catch (const Refusal &r) {
            QVERIFY2(r.text().contains(naming), qPrintable(r.text()));
        }
    }

    void post(const QString &sequence, const QString &empnum, const QString &code, const char *amount,
              const QString &status = QStringLiteral("A"))
    {
        d().query(QStringLiteral("INSERT INTO tbhStorePayment (SequenceNum, PayrollDate, Empnum, Code, PeriodDate, "
                                 "Amount, Status) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {sequence.toLongLong(), QDate(2024, 1, 15), empnum, code, QDate(2024, 1, 15), QVariant(dec(amount)),
                   status});
    }

    qint64 entries(const QString &empnum)
    {
        return integer(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum});
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
    }

    void cleanupTestCase() { m_db.reset(); }

    // An empty key inserts and returns the key the list carries in column 12; that key updates the
    // same entry; a key of no entry of that employee and code is refused and adds none.
    void insertReturnsTheListedKeyAndTheKeyUpdates()
    {
        addEmployee(QStringLiteral("S001"));
        StoreEntry e = loan(QStringLiteral("S001"));
        e.remarks = QStringLiteral("pasted 'quote'");
        e.refNum = QStringLiteral("O'NEIL");
        const QString key = save(e);
        QVERIFY(!key.isEmpty());
        const Rowset listed =
            d().call(QStringLiteral("sp_GetEmployeeStore"), {QStringLiteral("S001"), QStringLiteral("L"), "0"});
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.text(0, 12), key);
        QCOMPARE(listed.text(0, 8), QStringLiteral("pasted `quote`"));
        QCOMPARE(listed.text(0, 11), QStringLiteral("O`NEIL"));
        QCOMPARE(listed.amount(0, 1), dec("500"));
        QCOMPARE(listed.amount(0, 14), dec("10000"));

        e.sequenceNum = QStringLiteral(" ") + key + QStringLiteral(" ");
        e.amortization = QStringLiteral("600");
        e.pDateStart = QStringLiteral("01/15/2024");
        QCOMPARE(save(e), key);
        QCOMPARE(entries(QStringLiteral("S001")), 1);
        QCOMPARE(amount(QStringLiteral("SELECT Amortization FROM tbpEmployeeStore WHERE SequenceNum = ?"),
                        {key.toLongLong()}),
                 dec("600"));

        e.sequenceNum = QString::number(key.toLongLong() + 1000);
        expectRefusal(QStringLiteral("sp_SaveEmployeeStore"), storeEntryArguments(e), QStringLiteral("has the key"));
        // The key of this entry under another code is no entry of that code either.
        e.sequenceNum = key;
        e.code = QStringLiteral("603");
        expectRefusal(QStringLiteral("sp_SaveEmployeeStore"), storeEntryArguments(e), QStringLiteral("has the key"));
        QCOMPARE(entries(QStringLiteral("S001")), 1);
    }

    void savesRefusedNamingTheField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("naming");
        QTest::newRow("unknown employee") << "empNum" << "NOBODY" << "Employee # 'NOBODY'";
        QTest::newRow("unknown code") << "code" << "999" << "Code '999'";
        QTest::newRow("code of no standing item") << "code" << "101X" << "Code '101X'";
        QTest::newRow("negative amount") << "amountGranted" << "-1" << "Amount Granted is negative: -1";
        QTest::newRow("negative payments") << "payments" << "-2" << "Payments";
        QTest::newRow("negative amortization") << "amortization" << "-0.01" << "Amortization";
        QTest::newRow("end before start") << "dateEnd" << "01/14/2024" << "Date End must not be before Date Start.";
    }
    void savesRefusedNamingTheField()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, naming);
        addEmployee(QStringLiteral("S002"));
        d().query(QStringLiteral("INSERT INTO tbpBuildPayroll (Code, Description, ClassType) SELECT '101X', 'Basic', "
                                 "'A' WHERE NOT EXISTS (SELECT 1 FROM tbpBuildPayroll WHERE Code = '101X')"));
        StoreEntry e = loan(QStringLiteral("S002"));
        QString *target = field == u"empNum"          ? &e.empNum
                          : field == u"code"          ? &e.code
                          : field == u"amountGranted" ? &e.amountGranted
                          : field == u"payments"      ? &e.payments
                          : field == u"amortization"  ? &e.amortization
                                                      : &e.dateEnd;
        *target = value;
        expectRefusal(QStringLiteral("sp_SaveEmployeeStore"), storeEntryArguments(e), naming);
        QCOMPARE(entries(QStringLiteral("S002")), 0);
    }

    // Sixteen arguments keep the stored department; a seventeenth sets it, and an empty one clears it.
    void departmentKeptWithoutItsArgument()
    {
        addEmployee(QStringLiteral("S003"));
        StoreEntry e = loan(QStringLiteral("S003"), QStringLiteral("405"));
        e.loanGranted = QStringLiteral("0");
        e.departmentCode = QStringLiteral("lab");
        e.sequenceNum = save(e);
        const QString sql = QStringLiteral("SELECT DepartmentCode FROM tbpEmployeeStore WHERE SequenceNum = ?");
        QCOMPARE(text(sql, {e.sequenceNum.toLongLong()}), QStringLiteral("LAB"));
        e.departmentCode.reset();
        QCOMPARE(storeEntryArguments(e).size(), 16);
        save(e);
        QCOMPARE(text(sql, {e.sequenceNum.toLongLong()}), QStringLiteral("LAB"));
        e.departmentCode = QString();
        save(e);
        QCOMPARE(text(sql, {e.sequenceNum.toLongLong()}), QString());
    }

    // The paid-to-date typed for a loan taken over from paper is kept as its opening; one below the
    // posted collections is refused naming Amount Balance, and the collections stay what they are.
    void paidToDateNotBelowThePostedCollections()
    {
        addEmployee(QStringLiteral("S004"));
        StoreEntry e = loan(QStringLiteral("S004"));
        e.amountPaid = QStringLiteral("1000");
        e.sequenceNum = save(e);
        const qint64 key = e.sequenceNum.toLongLong();
        QCOMPARE(amount(QStringLiteral("SELECT OpeningPaid FROM tbpEmployeeStore WHERE SequenceNum = ?"), {key}),
                 dec("1000"));
        QCOMPARE(integer(QStringLiteral("SELECT OpeningPayments FROM tbpEmployeeStore WHERE SequenceNum = ?"), {key}), 2);

        post(e.sequenceNum, e.empNum, e.code, "500");
        e.amountPaid = QStringLiteral("499.99");
        expectRefusal(QStringLiteral("sp_SaveEmployeeStore"), storeEntryArguments(e), QStringLiteral("Amount Balance"));
        e.amountPaid = QStringLiteral("1500");
        save(e);
        QCOMPARE(amount(QStringLiteral("SELECT OpeningPaid FROM tbpEmployeeStore WHERE SequenceNum = ?"), {key}),
                 dec("1000"));
        QCOMPARE(amount(QStringLiteral("SELECT AmountPaid FROM tbpEmployeeStore WHERE SequenceNum = ?"), {key}),
                 dec("1500"));
    }

    // Deleting is refused once a collection or an opening amount exists (entry, delays and
    // collections stay); otherwise the entry goes with its delays.
    void deleteRefusedOnceDeductionsExist()
    {
        addEmployee(QStringLiteral("S005"));
        StoreEntry collected = loan(QStringLiteral("S005"));
        collected.sequenceNum = save(collected);
        StoreEntry opening = loan(QStringLiteral("S005"), QStringLiteral("603"));
        opening.amountPaid = QStringLiteral("250");
        opening.sequenceNum = save(opening);
        StoreEntry fresh = loan(QStringLiteral("S005"), QStringLiteral("604"));
        fresh.sequenceNum = save(fresh);
        for (const StoreEntry &e : {collected, opening, fresh}) {
            DelayEntry delay{e.empNum, e.code, QStringLiteral("02/15/2024"), QString(), QStringLiteral("S"), true,
                             e.sequenceNum, QStringLiteral("CLERK"), std::nullopt};
            d().call(QStringLiteral("sp_SaveEmployeeDelay"), delayArguments(delay));
        }
        post(collected.sequenceNum, collected.empNum, collected.code, "500", QStringLiteral("P"));

        for (const StoreEntry &e : {collected, opening}) {
            expectRefusal(QStringLiteral("sp_DeleteEmployeeStore"), {e.empNum, e.code, e.sequenceNum},
                          QStringLiteral("not allowed to delete"));
            QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeDelay WHERE SequenceNum = ?"),
                             {e.sequenceNum.toLongLong()}),
                     1);
        }
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbhStorePayment WHERE SequenceNum = ?"),
                         {collected.sequenceNum.toLongLong()}),
                 1);
        QVERIFY(HasAmortizationRow(collected));

        d().call(QStringLiteral("sp_DeleteEmployeeStore"), {fresh.empNum, fresh.code, fresh.sequenceNum});
        QCOMPARE(entries(QStringLiteral("S005")), 2);
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeDelay WHERE SequenceNum = ?"),
                         {fresh.sequenceNum.toLongLong()}),
                 0);
    }

    // Two loans of one code with a delay on the same skip date: the delete with the entry key takes
    // one; without a key the ambiguous delete is refused and both stay.
    void delayDeleteOfOneOfTwoEntriesOfOneCode()
    {
        addEmployee(QStringLiteral("S006"));
        StoreEntry first = loan(QStringLiteral("S006"), QStringLiteral("607"));
        first.sequenceNum = save(first);
        StoreEntry second = loan(QStringLiteral("S006"), QStringLiteral("607"));
        second.sequenceNum = save(second);
        for (const StoreEntry &e : {first, second}) {
            DelayEntry delay{e.empNum, e.code, QStringLiteral("03/15/2024"), QStringLiteral("04/15/2024"),
                             QStringLiteral("E"), true, e.sequenceNum, QStringLiteral("CLERK"),
                             QStringLiteral("member's leave")};
            d().call(QStringLiteral("sp_SaveEmployeeDelay"), delayArguments(delay));
        }
        QCOMPARE(text(QStringLiteral("SELECT DelayRemarks FROM tbpEmployeeDelay WHERE SequenceNum = ?"),
                      {first.sequenceNum.toLongLong()}),
                 QStringLiteral("member`s leave"));
        const QString count = QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeDelay WHERE Empnum = 'S006'");
        expectRefusal(QStringLiteral("sp_DeleteEmployeeDelay"), {first.empNum, first.code, QStringLiteral("03/15/2024")},
                      QStringLiteral("Several entries"));
        QCOMPARE(integer(count), 2);
        d().call(QStringLiteral("sp_DeleteEmployeeDelay"),
                 {first.empNum, first.code, QStringLiteral("03/15/2024"), first.sequenceNum});
        QCOMPARE(integer(count), 1);
        QCOMPARE(integer(QStringLiteral("SELECT SequenceNum FROM tbpEmployeeDelay WHERE Empnum = 'S006'")),
                 second.sequenceNum.toLongLong());

        // A delete that finds no row says so instead of returning as if it had deleted one: the delay
        // deleted already, with and without the key; the entry under another code than its own.
        expectRefusal(QStringLiteral("sp_DeleteEmployeeDelay"),
                      {first.empNum, first.code, QStringLiteral("03/15/2024"), first.sequenceNum},
                      QStringLiteral("nothing was deleted"));
        expectRefusal(QStringLiteral("sp_DeleteEmployeeDelay"), {first.empNum, first.code, QStringLiteral("05/15/2024")},
                      QStringLiteral("nothing was deleted"));
        expectRefusal(QStringLiteral("sp_DeleteEmployeeStore"), {first.empNum, QStringLiteral("603"), first.sequenceNum},
                      QStringLiteral("nothing was deleted"));
        QCOMPARE(entries(QStringLiteral("S006")), 2);
        QCOMPARE(integer(count), 1);
    }

    // A delay is saved with its entry or not at all; a listed delay whose skip date changed replaces
    // itself; a delay needs a saved entry, a skip date and a resume date not before it.
    void delaySavedTogetherWithItsEntry()
    {
        addEmployee(QStringLiteral("S007"));
        StoreEntry e = loan(QStringLiteral("S007"));
        e.sequenceNum = save(e);
        DelayEntry delay{e.empNum, e.code, QStringLiteral("05/15/2024"), QString(), QStringLiteral("S"), true,
                         e.sequenceNum, QStringLiteral("CLERK"), std::nullopt};
        const QString count = QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeDelay WHERE Empnum = 'S007'");

        StoreEntry failing = e;
        failing.amortization = QStringLiteral("-1");
        QVERIFY_THROWS_EXCEPTION(Refusal, saveDelayWithEntry(d(), delay, QString(), failing));
        QCOMPARE(integer(count), 0);

        e.remarks = QStringLiteral("edited with the delay");
        saveDelayWithEntry(d(), delay, QString(), e);
        QCOMPARE(integer(count), 1);
        QCOMPARE(text(QStringLiteral("SELECT Remarks FROM tbpEmployeeStore WHERE Empnum = 'S007'")),
                 QStringLiteral("edited with the delay"));

        delay.skipDate = QStringLiteral("05/31/2024");
        saveDelayWithEntry(d(), delay, QStringLiteral("05/15/2024"), e);
        QCOMPARE(integer(count), 1);
        QCOMPARE(d().query(QStringLiteral("SELECT SkipDate FROM tbpEmployeeDelay WHERE Empnum = 'S007'"), {},
                           {col("SkipDate", ColumnType::Date)})
                     .date(0, 0),
                 QDate(2024, 5, 31));

        delay.sequenceNum.clear();
        expectRefusal(QStringLiteral("sp_SaveEmployeeDelay"), delayArguments(delay), QStringLiteral("Save the item"));
        delay.sequenceNum = e.sequenceNum;
        delay.skipDate.clear();
        expectRefusal(QStringLiteral("sp_SaveEmployeeDelay"), delayArguments(delay), QStringLiteral("Skip Date"));
        delay.skipDate = QStringLiteral("06/15/2024");
        delay.resumeDate = QStringLiteral("06/14/2024");
        expectRefusal(QStringLiteral("sp_SaveEmployeeDelay"), delayArguments(delay), QStringLiteral("Resume Date"));
        QCOMPARE(integer(count), 1);
    }

private:
    bool HasAmortizationRow(const StoreEntry &e)
    {
        return !d().call(QStringLiteral("sp_Check_Amortization"), {e.empNum, e.code, e.sequenceNum}).isEmpty();
    }
};

QTEST_GUILESS_MAIN(StandingItemsProceduresTest)
#include "standingitems_dbtest.moc"
