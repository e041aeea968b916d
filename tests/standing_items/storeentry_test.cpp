// The store entry as every writer sends it, and the money and dates the standing-items windows
// compute: amortization, amount paid, balance and the proposed end of the collection.

#include "core/decimal.h"
#include "platform/db/signature.h"
#include "standing_items/storeentry.h"
#include "support/recordingcalls.h"

#include <QtTest>

using core::Decimal;

// Checks the argument lists that store an entry and a delay, then the arithmetic behind
// amortization, amount paid, balance and the proposed end date. Each slot ending in _data fills a
// table that Qt Test feeds row by row to the slot of the same name without the suffix, so the
// column names and types must match the QFETCH lines there. The date tests script the pay scheme's
// answer in a RecordingCalls before they ask for a date. Amounts are compared as text, so the
// grouping commas and the number of decimals are part of what is checked.
class StoreEntryTest : public QObject {
    Q_OBJECT

private slots:
    // Sixteen arguments in the procedure's order, a seventeenth only with a department; amounts in
    // FormatAmount mode 1, apostrophes of remarks and reference numbers as back-quotes, the key trimmed.
    void entryArgumentsInOrder()
    {
        // Fourteen fields are set here; the fourth and twelfth arguments belong to text fields
        // left unset and must still go out, as empty strings, or the later arguments would shift.
        StoreEntry e;
        e.empNum = QStringLiteral("00123");
        e.code = QStringLiteral("601");
        e.dateStart = QStringLiteral("01/15/2024");
        e.dateGranted = QStringLiteral("01/02/2024");
        e.amountGranted = QStringLiteral("1,200.00");
        e.payments = QStringLiteral("12");
        // An amount without text goes out as "0.00", not as an empty string.
        e.amortization = QString();
        e.remarks = QStringLiteral("Mrs. O'Hara's loan");
        e.status = QStringLiteral("0");
        e.refNum = QStringLiteral("R'1");
        e.sequenceNum = QStringLiteral(" 42 ");
        e.amountPaid = QStringLiteral("734.50");
        e.userId = QStringLiteral("CLERK");
        e.loanGranted = QStringLiteral("1,000");
        // The number of payments takes the amount format too, so "12" becomes "12.00", and
        // grouping commas are dropped: "1,200.00" becomes "1200.00".
        const db::Values expected{"00123", "601", "01/15/2024", "", "01/02/2024", "1200.00", "12.00", "0.00",
                                  "Mrs. O`Hara`s loan", "0", "R`1", "", "42", "734.50", "CLERK", "1000.00"};
        QCOMPARE(storeEntryArguments(e), expected);

        // Assigning an empty string still counts as having a department: its presence, not its
        // content, adds the seventeenth argument.
        e.departmentCode = QString();
        db::Values withDepartment = expected;
        withDepartment << QString();
        QCOMPARE(storeEntryArguments(e), withDepartment);
    }

    void delayArgumentsInOrder()
    {
        // The last member has no value, so eight arguments are expected; the false before the
        // sequence number goes out as "0".
        DelayEntry d{QStringLiteral("00123"), QStringLiteral("601"), QStringLiteral("02/15/2024"), QString(),
                     QStringLiteral("E"),     false,                 QStringLiteral("42"),         QStringLiteral("CLERK"),
                     std::nullopt};
        QCOMPARE(delayArguments(d), (db::Values{"00123", "601", "02/15/2024", "", "E", "0", "42", "CLERK"}));
        // Remarks with a value add a ninth argument; the apostrophe turns into a back-quote while
        // the comma stays inside the text.
        d.delayRemarks = QStringLiteral("on leave, member's request");
        QCOMPARE(delayArguments(d), (db::Values{"00123", "601", "02/15/2024", "", "E", "0", "42", "CLERK",
                                                "on leave, member`s request"}));
    }

    // The result is amount divided by payments, rounded to two decimals: 200 / 3 = 66.666... gives
    // 66.67. Empty, zero or negative payments leave the whole amount as one payment.
    void amortization_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("payments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("even split") << "1,200.00" << "12" << "100.00";
        QTest::newRow("a third, half away from zero") << "1000" << "3" << "333.33";
        QTest::newRow("two thirds round up") << "200" << "3" << "66.67";
        QTest::newRow("large, one payment") << "1,234,567" << "1" << "1,234,567.00";
        QTest::newRow("no payments") << "500" << "" << "500.00";
        QTest::newRow("zero payments") << "500" << "0" << "500.00";
        QTest::newRow("negative payments") << "500" << "-4" << "500.00";
        // Payments are read only up to the comma, so "1,200" counts as 1 and 1200 / 1 stays
        // 1,200.00, whereas the comma in an amount is a grouping sign.
        QTest::newRow("payments stop at a comma") << "1200" << "1,200" << "1,200.00";
        QTest::newRow("letters read as 0") << "abc" << "3" << "0.00";
        QTest::newRow("no binary fraction drift") << "0.30" << "3" << "0.10";
        // More than an amount box holds: no figure (the windows refuse it, naming the box).
        QTest::newRow("the largest amount") << "9999999999.99" << "1" << "9,999,999,999.99";
        // Half a payment doubles the amount: 90,000,000,000,000 / .5 = 180,000,000,000,000, far
        // above the largest amount accepted in the row before.
        QTest::newRow("beyond a box") << "90000000000000" << ".5" << "none";
        QTest::newRow("beyond any amount") << "900000000000000" << ".5" << "none";
    }
    void amortization()
    {
        QFETCH(QString, amount);
        QFETCH(QString, payments);
        QFETCH(QString, expected);
        const std::optional<core::Decimal> value = standing_items::amortization(amount, payments);
        // A missing value is turned into "none", so one text column can expect either a figure or
        // a refusal.
        QCOMPARE(value ? standing_items::formatted(*value) : QStringLiteral("none"), expected);
    }

    // The column "other" is the balance when the paid amount is asked for and the paid amount when
    // the balance is. Empty text counts as 0, and an overpayment stays negative: 100 - 120 =
    // -20.0000.
    void paidAndBalance_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("paid");
        QTest::newRow("part paid") << "1,500.00" << "765.50" << "734.5000";
        QTest::newRow("nothing paid") << "1,500.00" << "1,500.00" << "0.0000";
        QTest::newRow("empty other") << "12,000.00" << "" << "12000.0000";
        QTest::newRow("overpaid") << "100" << "120" << "-20.0000";
    }
    // Paid = amount - balance, and balance = amount - paid: the same arithmetic both ways, exact.
    void paidAndBalance()
    {
        QFETCH(QString, amount);
        QFETCH(QString, other);
        QFETCH(QString, paid);
        QCOMPARE(standing_items::amountPaid(amount, other).toString(4), paid);
        QCOMPARE(standing_items::balance(amount, other).toString(4), paid);
    }

    // The start date is itself the first payment, so four payments under B from January 15 fall on
    // January 15, January 31, February 15 and February 29. F and S step a whole month, and S keeps
    // to month ends of differing length: January 31, February 29, March 31.
    void dateEnd_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("payments");
        QTest::addColumn<QDate>("end");
        QTest::newRow("B from the 15th") << "B" << QDate(2024, 1, 15) << "4" << QDate(2024, 2, 29);
        QTest::newRow("B from a month end") << "B" << QDate(2024, 1, 31) << "4" << QDate(2024, 3, 15);
        QTest::newRow("B across the year") << "B" << QDate(2023, 12, 15) << "3" << QDate(2024, 1, 15);
        QTest::newRow("F monthly on the 15th") << "F" << QDate(2024, 1, 15) << "3" << QDate(2024, 3, 15);
        QTest::newRow("S monthly on month ends") << "S" << QDate(2024, 1, 31) << "3" << QDate(2024, 3, 31);
        // A half is rounded to the even neighbour: 2.5 becomes 2 payments and ends on January 31,
        // while 3.5 in the next row becomes 4 and ends on February 29.
        QTest::newRow("half payments to even, down") << "B" << QDate(2024, 1, 15) << "2.5" << QDate(2024, 1, 31);
        QTest::newRow("half payments to even, up") << "B" << QDate(2024, 1, 15) << "3.5" << QDate(2024, 2, 29);
    }
    void dateEnd()
    {
        QFETCH(QString, scheme);
        QFETCH(QDate, start);
        QFETCH(QString, payments);
        QFETCH(QDate, end);
        RecordingCalls calls;
        // The scheme is no argument of proposedDateEnd, so the row's value is supplied as the
        // one-row answer to build.payScheme.
        calls.script(QStringLiteral("build.payScheme"),
                     db::Rowset({db::col("PaymentScheme")}, {QVariantList{scheme}}));
        QString error;
        QCOMPARE(standing_items::proposedDateEnd(QStringLiteral("601"), start, payments, &error), std::optional(end));
        QVERIFY(error.isEmpty());
    }

    // No number, out of range or a span too long: no date, and a message naming "# of Payments".
    void dateEndRefused_data()
    {
        QTest::addColumn<QString>("payments");
        QTest::newRow("not a number") << "twelve";
        QTest::newRow("above 32767") << "40000";
        // 30000 is below the 32767 limit, but at two payments a month it spans 15000 months, or
        // 1250 years, so the length of the span is what refuses it.
        QTest::newRow("span too long") << "30000";
        // Unlike in the amortization, a negative count is refused here and not taken as a single
        // payment.
        QTest::newRow("negative") << "-3";
    }
    void dateEndRefused()
    {
        QFETCH(QString, payments);
        RecordingCalls calls;
        // The scheme and the start date are usable in every row, which leaves the payments text as
        // the reason for the refusal.
        calls.script(QStringLiteral("build.payScheme"), db::Rowset({db::col("PaymentScheme")}, {QVariantList{"B"}}));
        QString error;
        QCOMPARE(standing_items::proposedDateEnd(QStringLiteral("601"), QDate(2024, 1, 15), payments, &error),
                 std::optional<QDate>());
        QVERIFY2(error.contains(QStringLiteral("# of Payments")), qPrintable(error));
    }
};

// Runs the tests with a QCoreApplication and no GUI. The moc file is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(StoreEntryTest)
#include "storeentry_test.moc"
