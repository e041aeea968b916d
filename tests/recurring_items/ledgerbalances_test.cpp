// The running balance of a ledger, as the ledger window shows it.

#include "recurring_items/ledgerbalances.h"

#include <QtTest>

// Checks the running balance of a ledger as text: each data row supplies a granted amount, the
// amortization cells as typed and the expected results. The test slot runs once per row, passes
// the first two to computeLedgerBalances and compares the loan amount, the balance after each line
// and the final balance, so grouping commas and the bare ".00" count as well as the figures.
class LedgerBalancesTest : public QObject {
    Q_OBJECT

private slots:
    void balances_data()
    {
        QTest::addColumn<QString>("granted");
        QTest::addColumn<QStringList>("amortizations");
        QTest::addColumn<QString>("loan");
        QTest::addColumn<QStringList>("balances");
        QTest::addColumn<QString>("last");
        QTest::newRow("an empty cell counts 0")
            << "5000" << QStringList{"500", "500", ""} << "5,000.00" << QStringList{"4,500.00", "4,000.00", "4,000.00"}
            << "4,000.00";
        QTest::newRow("no rows") << "" << QStringList{} << ".00" << QStringList{} << ".00";
        QTest::newRow("one empty line") << "" << QStringList{""} << ".00" << QStringList{".00"} << ".00";
        // The balance is not held at zero: 500 - 500 gives .00, then 250 more gives -250.00.
        QTest::newRow("collections beyond the amount") << "500" << QStringList{"500", "250"} << "500.00"
                                                       << QStringList{".00", "-250.00"} << "-250.00";
        // 1000.10 - 333.37 = 666.73, - 333.37 = 333.36, - 333.36 = .00.
        QTest::newRow("centavos exact") << "1000.10" << QStringList{"333.37", "333.37", "333.36"} << "1,000.10"
                                        << QStringList{"666.73", "333.36", ".00"} << ".00";
    }

    void balances()
    {
        QFETCH(QString, granted);
        QFETCH(QStringList, amortizations);
        QFETCH(QString, loan);
        QFETCH(QStringList, balances);
        QFETCH(QString, last);
        const LedgerBalances b = computeLedgerBalances(granted, amortizations);
        QCOMPARE(b.loanAmount, loan);
        QCOMPARE(b.balances, balances);
        QCOMPARE(b.finalBalance, last);
    }
};

QTEST_MAIN(LedgerBalancesTest)
#include "ledgerbalances_test.moc"
