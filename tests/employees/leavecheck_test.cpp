// The checks of a leave on the employee file's Leaves page: overlaps with the listed leaves, the date
// range and the vacation and sick balances.

#include "employees/leavecheck.h"

#include <QtTest>

using core::Decimal;
using namespace leavecheck;

// Lets a Leave travel through the QVariant that QTest's data columns and QFETCH use.
Q_DECLARE_METATYPE(leavecheck::Leave)

namespace {

QDate d(int month, int day)
{
    return QDate(2024, month, day);
}

// Dereferences the parse result unchecked, so the text has to be a valid number.
Decimal n(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

const QString kOverlap = QStringLiteral("There is existing leave in the specified date range. Leave has NOT been saved.");
const QString kRange = QStringLiteral("Invalid Date Range entered.");

} // namespace

class LeaveCheckTest : public QObject {
    Q_OBJECT

private slots:
    // A Leave holds its number, code, first and last day and the half-day mark; number 0 is a
    // leave not yet listed. The rows show codes "2" and "801" drawing on vacation, "1" and "800"
    // on sick leave.
    void refusals_data()
    {
        QTest::addColumn<Leave>("leave");
        QTest::addColumn<QString>("vacationUsed");
        QTest::addColumn<QString>("sickUsed");
        QTest::addColumn<QString>("expected");
        // Listed: leave 1 of code "3" from 05/03 to 05/05; allotted 15 vacation and 5 sick days.
        QTest::newRow("vacation of three days, 13 used: two left")
            << Leave{0, "801", d(6, 3), d(6, 5), false} << "13" << "0" << "Employee has  2 vacation leave available.";
        // 15 - 12 leaves exactly 3, and a leave that uses up the balance is still accepted.
        QTest::newRow("vacation of three days, 12 used: saved") << Leave{0, "2", d(6, 3), d(6, 5), false} << "12" << "0"
                                                               << "";
        QTest::newRow("sick leave beyond the balance") << Leave{0, "1", d(6, 3), d(6, 3), false} << "0" << "7"
                                                       << "Employee has -2 sick leave available.";
        // 5 - 2.5 leaves 2.5, too little for three days.
        QTest::newRow("half a day left") << Leave{0, "800", d(6, 3), d(6, 5), false} << "0" << "2.5"
                                         << "Employee has  2.5 sick leave available.";
        // 5 - 4.5 leaves 0.5, which is what a half-day leave costs.
        QTest::newRow("a half day fits half a day") << Leave{0, "800", d(6, 3), d(6, 3), true} << "0" << "4.5" << "";
        QTest::newRow("other codes have no balance") << Leave{0, "3", d(6, 1), d(6, 30), false} << "15" << "5" << "";
        QTest::newRow("end before start") << Leave{0, "3", d(6, 5), d(6, 4), false} << "0" << "0" << kRange;
        // Both ends count: 06/05 to 06/05 is one day, and 15 - 14 leaves just that.
        QTest::newRow("end equal to start is one day") << Leave{0, "2", d(6, 5), d(6, 5), false} << "14" << "0" << "";
        QTest::newRow("overlapping a listed leave") << Leave{0, "2", d(5, 1), d(5, 10), false} << "0" << "0" << kOverlap;
        QTest::newRow("same start as a listed leave") << Leave{0, "3", d(5, 3), d(5, 3), false} << "0" << "0" << kOverlap;
        // The listed leave ends on 05/05, so 05/06 is the first free day.
        QTest::newRow("the day after a listed leave") << Leave{0, "2", d(5, 6), d(5, 6), false} << "0" << "0" << "";
        // Number 1 matches the listed leave, which is therefore left out of the overlap check.
        QTest::newRow("re-saving the listed leave itself") << Leave{1, "3", d(5, 3), d(5, 6), false} << "0" << "0" << "";
    }

    void refusals()
    {
        QFETCH(Leave, leave);
        QFETCH(QString, vacationUsed);
        QFETCH(QString, sickUsed);
        QFETCH(QString, expected);
        const QList<ListedLeave> listed{{1, QStringLiteral("3"), d(5, 3), d(5, 5), false}};
        QCOMPARE(refusal(leave, listed, n("15"), *Decimal::parse(vacationUsed), n("5"), *Decimal::parse(sickUsed)),
                 expected);
    }

    // A listed vacation leave saved again with one more day: its own three days are among the used
    // ones and are not counted twice.
    void resavedLeaveCountsOnce()
    {
        const QList<ListedLeave> listed{{7, QStringLiteral("2"), d(7, 1), d(7, 3), false}};
        const Leave longer{7, QStringLiteral("2"), d(7, 1), d(7, 4), false};
        // The 14 used include this leave's own 3, so 11 count against it; 15 - 11 leaves 4, enough
        // for 07/01 to 07/04.
        QCOMPARE(refusal(longer, listed, n("15"), n("14"), n("5"), n("0")), QString());
        // With 15 used, 12 count and 3 are left, one short of the four days.
        QCOMPARE(refusal(longer, listed, n("15"), n("15"), n("5"), n("0")),
                 QStringLiteral("Employee has  3 vacation leave available."));
    }
};

// The checks need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(LeaveCheckTest)
#include "leavecheck_test.moc"
