// The rules of the data-entry window without a window: what the site options show, the F6 cycle,
// the default Regular days, the writers' arguments, the boxes a save refuses, the codes a save
// changes, and the lock actions of the payslip-file status as a table.

#include "data_entry/dataentryrows.h"
#include "data_entry/dataentrysave.h"
#include "data_entry/dataentrystatus.h"

#include <QtTest>

using dataentry::FileState;
using dataentry::StatusAction;

// Lets a whole Options value travel as a column of the visibility table, since QFETCH hands it
// back through Qt's meta-type system. The macro has to stand at global scope, outside the
// namespaces, and before the type is first used as a column.
Q_DECLARE_METATYPE(dataentry::Options)

namespace {

// Sets the ten options to "1" and leaves ClientType as constructed, so a test can put a client
// type on top and see its effect alone.
dataentry::Options allOn()
{
    dataentry::Options o;
    o.ViewUnionDues = o.ViewOtherWorkload = o.ViewExcess = o.ViewOthersTabInPayrollDataEntry = QStringLiteral("1");
    o.ViewOtherDepartmentWorkloadEntry = o.ViewHoldSalary = o.WithRemarksInPayrollDataEntry = QStringLiteral("1");
    o.ViewUploadPassSliptoPayroll = o.ViewLecRate = o.ViewLabRate = QStringLiteral("1");
    return o;
}

// An explicit "0" is not the same as an option left empty: rows 019 and 036 and the union switch
// are hidden by "0" but shown when the options are empty, which the "all empty" case relies on.
dataentry::Options allOff()
{
    dataentry::Options o;
    o.ViewUnionDues = o.ViewOtherWorkload = o.ViewExcess = o.ViewOthersTabInPayrollDataEntry = QStringLiteral("0");
    o.ViewOtherDepartmentWorkloadEntry = o.ViewHoldSalary = o.WithRemarksInPayrollDataEntry = QStringLiteral("0");
    o.ViewUploadPassSliptoPayroll = o.ViewLecRate = o.ViewLabRate = QStringLiteral("0");
    return o;
}

// The row's index is its distance from the first element of rows(), so rowShown has to run
// parallel to that table. The code must be one the table holds, as the pointer from rowOf is used
// unchecked.
bool shown(const dataentry::Layout &l, const char *code)
{
    const dataentry::Row *row = dataentry::rowOf(QString::fromLatin1(code));
    return l.rowShown[static_cast<size_t>(row - dataentry::rows().data())];
}

// Folds both buttons into one string, so a single comparison covers enabled state and caption
// together and a failure prints the whole state.
QString stateName(const dataentry::StatusButtons &b)
{
    return QStringLiteral("%1 %2 / %3 %4")
        .arg(b.lockEnabled ? QStringLiteral("on") : QStringLiteral("off"), b.lockCaption,
             b.confirmEnabled ? QStringLiteral("on") : QStringLiteral("off"), b.confirmCaption);
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not a test itself:
// it runs before its namesake and fills the table, and the namesake is then called once per row.
// The column names given to addColumn must match the QFETCH variables.
class DataEntryRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Sets drop repeats, so with kRowCount rows in the table a code or save order used twice would
    // leave its set short of kRowCount.
    void tableHoldsEachCodeOnceInBothOrders()
    {
        QSet<QString> codes;
        QSet<int> saveOrders;
        QList<int> entryOrders;
        for (const dataentry::Row &r : dataentry::rows()) {
            codes << r.codeText();
            saveOrders << r.saveOrder;
            // A row whose entryOrder is 0 or less has no place in the entry order, though it still
            // needs a save order of its own.
            if (r.entryOrder > 0)
                entryOrders << r.entryOrder;
        }
        QCOMPARE(codes.size(), dataentry::kRowCount);
        QCOMPARE(saveOrders.size(), dataentry::kRowCount);
        QCOMPARE(entryOrders.size(), 47);
        // The list is filled in table order, so this demands more than distinct numbers: the rows
        // must stand in the table by entryOrder, from 1 to 47 without a gap. Moving a row without
        // renumbering fails here.
        for (int i = 0; i < entryOrders.size(); ++i)
            QCOMPARE(entryOrders[i], i + 1); // the window's order is the entry order
        QStringList firstFourteen;
        const QList<const dataentry::Row *> saved = dataentry::rowsInSaveOrder();
        for (int i = 0; i < 14; ++i)
            firstFourteen << saved[i]->codeText();
        // The save order does not follow the code numbers: 002, 010 and 012 come before 001, and
        // 803 before 801. Pinning the sequence literally catches a renumbering that the uniqueness
        // check above would let through.
        QCOMPARE(firstFourteen.join(u' '),
                 QStringLiteral("002 010 012 001 021 022 023 034 030 031 800 803 801 802"));
        QCOMPARE(saved.last()->codeText(), QStringLiteral("080"));
        QCOMPARE(saved[47]->codeText(), QStringLiteral("060"));
    }

    // The expected flags are strings of 1 and 0, one digit per item in a fixed position, so the
    // order of codes and switches here must match the order in which visibility() builds its
    // strings.
    void visibility_data()
    {
        QTest::addColumn<dataentry::Options>("options");
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<QString>("rows"); // 019 036 060 080 021
        QTest::addColumn<QString>("switches"); // union hold remarks otherDept
        QTest::addColumn<QString>("pera");

        // Even with the ten options on, 080 and 021 stay hidden, because ClientType is still as
        // constructed.
        QTest::newRow("all on") << allOn() << "11111" << "11100" << "1111" << "PERAA";
        // The first two tabs remain with the options off; the other three are the ones that can
        // go.
        QTest::newRow("all off") << allOff() << "11000" << "00000" << "0000" << "PERAA";
        dataentry::Options empty;
        QTest::newRow("all empty: only 0 hides union and lecture") << empty << "11000" << "11000" << "1000" << "PERAA";
        // Against "all on" just one digit changes: 036 goes while 019 stays, so the two lecture
        // rows do not share one rule.
        dataentry::Options lmc = allOn();
        lmc.ClientType = QStringLiteral("8");
        QTest::newRow("client 8 hides overtime lecture rows") << lmc << "11111" << "10100" << "1111" << "PERAA";
        // Here 060 and 080 both appear with the other options off. In the "all on" case the pass
        // slip option is "1" as well, yet 080 is hidden, so that option alone does not bring it
        // up.
        dataentry::Options two = allOff();
        two.ClientType = QStringLiteral("2");
        two.ViewUploadPassSliptoPayroll = QStringLiteral("1");
        QTest::newRow("client 2 with pass slip") << two << "11000" << "00110" << "0000" << "PERAA";
        // The same text " 1 " gives two results: the third tab trims it and shows, while the hold
        // switch compares it as it stands and remains off.
        dataentry::Options blanks = allOff();
        blanks.ViewOtherWorkload = QStringLiteral(" 1 ");
        blanks.ViewHoldSalary = QStringLiteral(" 1 ");
        QTest::newRow("tabs trimmed, hold exact") << blanks << "11100" << "00000" << "0000" << "PERAA";
        // ViewLecRate is still "1", yet both 019 and 036 are gone, so one "0" among the two
        // lecture options is enough. The caption follows the client type: "all off" has
        // ViewLabRate at "0" too and keeps PERAA.
        dataentry::Options six = allOn();
        six.ClientType = QStringLiteral("6");
        six.ViewLabRate = QStringLiteral("0");
        QTest::newRow("client 6, one lecture option off") << six << "11111" << "00100" << "1111" << "Bereavement";
    }

    void visibility()
    {
        QFETCH(dataentry::Options, options);
        QFETCH(QString, tabs);
        QFETCH(QString, rows);
        QFETCH(QString, switches);
        QFETCH(QString, pera);
        const dataentry::Layout l = dataentry::layoutFor(options);
        QString gotTabs;
        for (bool t : l.tabShown)
            gotTabs += t ? u'1' : u'0';
        QCOMPARE(gotTabs, tabs);
        QString gotRows;
        for (const char *code : {"019", "036", "060", "080", "021"})
            gotRows += shown(l, code) ? u'1' : u'0';
        QCOMPARE(gotRows, rows);
        const QString gotSwitches = QStringLiteral("%1%2%3%4")
                                        .arg(int(l.unionShown))
                                        .arg(int(l.holdShown))
                                        .arg(int(l.remarksShown))
                                        .arg(int(l.otherDepartmentShown));
        QCOMPARE(gotSwitches, switches);
        QCOMPARE(l.peraCaption, pera);
        // Positions 2 and 3 of the rows string are 060 and 080, and the overtime line is shown
        // when at least one of them is. "00110" gives true, "11000" gives false.
        QCOMPARE(l.overtimeLineShown, rows.at(2) == u'1' || rows.at(3) == u'1');
    }

    // Tabs 0 and 1 are in each cycle, and the options decide what follows 1. With both on, 2 is
    // followed by 0 and tab 3 is not visited; with ViewExcess alone, 1 leads to 3. The leading
    // space in " 1" shows that the value is trimmed here too.
    void f6Cycle()
    {
        dataentry::Options both = allOff();
        both.ViewOtherWorkload = both.ViewExcess = QStringLiteral("1");
        dataentry::Options excess = allOff();
        excess.ViewExcess = QStringLiteral(" 1");
        // Feeds the last tab back into nextTab three times, so four entries come out: enough to
        // see a cycle of three tabs return to its start, or one of two tabs go round twice.
        auto cycle = [](const dataentry::Options &o) {
            QList<int> tabs{0};
            for (int i = 0; i < 3; ++i)
                tabs << dataentry::nextTab(tabs.last(), o);
            return tabs;
        };
        QCOMPARE(cycle(both), (QList<int>{0, 1, 2, 0}));
        QCOMPARE(cycle(excess), (QList<int>{0, 1, 3, 0}));
        QCOMPARE(cycle(allOff()), (QList<int>{0, 1, 0, 1}));
        // Tab 4 is in none of the cycles above; from there the key leads back to the first tab.
        QCOMPARE(dataentry::nextTab(4, both), 0);
    }

    void defaultRegularDays_data()
    {
        QTest::addColumn<QString>("cycle");
        QTest::addColumn<bool>("monthly");
        QTest::addColumn<QString>("clientType");
        QTest::addColumn<int>("yearDays");
        QTest::addColumn<QString>("expected"); // "-" = none
        // For a half-month the expected values are yearDays / 24 rounded to a whole day: 261 / 24
        // = 10.875 gives 11, and 313 / 24 = 13.04 gives 13.
        QTest::newRow("261 semi-monthly") << "Semi-Monthly" << false << "" << 261 << "11";
        // Exact halves go to the even neighbour: 252 / 24 = 10.5 gives 10, 276 / 24 = 11.5 gives
        // 12 and 300 / 24 = 12.5 gives 12. Plain rounding up would give 11 and 13 for the first
        // and last. The mixed spellings also show that letter case does not matter.
        QTest::newRow("252 half to even down") << "SEMI" << false << "" << 252 << "10";
        QTest::newRow("276 half to even up") << "Monthly" << false << "" << 276 << "12";
        QTest::newRow("300 half to even down") << "monthly" << false << "" << 300 << "12";
        QTest::newRow("313") << "Semi" << false << "" << 313 << "13";
        QTest::newRow("0 days") << "Semi" << false << "" << 0 << "0";
        QTest::newRow("weekly") << "Weekly" << false << "" << 261 << "-";
        QTest::newRow("unknown cycle") << "UNKNOWN" << false << "" << 261 << "-";
        // A monthly period gets a flat 30, not a share of the 261 days. A semi-monthly cycle gets
        // it for client 7, but has no default for client 2.
        QTest::newRow("monthly period, monthly cycle") << "Monthly" << true << "" << 261 << "30";
        QTest::newRow("monthly period, semi, client 7") << "Semi" << true << "7" << 261 << "30";
        QTest::newRow("monthly period, semi elsewhere") << "Semi" << true << "2" << 261 << "-";
        QTest::newRow("empty description") << "" << false << "" << 261 << "-";
    }

    void defaultRegularDays()
    {
        QFETCH(QString, cycle);
        QFETCH(bool, monthly);
        QFETCH(QString, clientType);
        QFETCH(int, yearDays);
        QFETCH(QString, expected);
        // The function returns an optional, and "-" stands for an empty one. That keeps "no
        // default" apart from the real value "0" that 0 year days produce.
        QCOMPARE(dataentry::defaultRegularDays(cycle, monthly, clientType, yearDays).value_or(QStringLiteral("-")), expected);
    }

    void writerArguments()
    {
        // Amounts are normalised to two decimals without thousands commas: "1,234.5" becomes
        // "1234.50". Both empty text and "abc" become "0.00", so the writer does not report bad
        // text; invalidBox does that.
        QCOMPARE(dataentry::workPayArgs("0007", "001", "", "1,234.5", "abc", "05/15/2025"),
                 (db::Values{"0007", "001", "0.00", "1234.50", "0.00", "05/15/2025", "1"}));
        QCOMPARE(dataentry::overtimeArgs("0007", "008", "2", "", "", "01/01/2025"),
                 (db::Values{"0007", "008", 0, "1", "1", "2.00", "0.00", 0, 0, "", "", "S", "01/01/2025", "0.00", 0, "1"}));
        // The 2 is the one number in the list that is neither 0 nor 1, so it can be traced: it is
        // the eleventh of the twelve and must land at index 11. An empty string follows at 12, and
        // "1" closes the list.
        const db::Values status = dataentry::computeStatusArgs("0007", {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 2, 1});
        QCOMPARE(status.size(), 14);
        QCOMPARE(status.at(11), QVariant(QStringLiteral("2")));
        QCOMPARE(status.at(12), QVariant(QString()));
        QCOMPARE(status.at(13), QVariant(QStringLiteral("1")));
    }

    // One hash goes through all the cases, and insert replaces the amounts stored under a code. A
    // refused box therefore has to be blanked before the next case, or its message would hide the
    // one being tested. The three texts of a row are DAY, HOUR and MIN, in that order.
    void invalidBoxes()
    {
        QHash<QString, dataentry::RowAmounts> amounts;
        amounts.insert("001", {"11", "", ""});
        amounts.insert("008", {"", "", "1,234.50"});
        QCOMPARE(dataentry::invalidBox(amounts), QString());
        amounts.insert("008", {"", "2x", ""});
        QCOMPARE(dataentry::invalidBox(amounts), QStringLiteral("Overtime, Regular Day, HOUR is not a number: 2x"));
        amounts.insert("008", {"", "", ""});
        amounts.insert("010", {"", "", "-5"});
        QCOMPARE(dataentry::invalidBox(amounts), QStringLiteral("Work Load, Tardiness, MIN is negative: -5"));
        amounts.insert("010", {"", "", ""});
        // Without a period a fixed ceiling still applies: 744 hours, which is 31 days of 24 hours.
        // This message quotes the text as typed, while the period messages show the number with
        // two decimals.
        amounts.insert("008", {"", "100,000,000,000,000", ""});
        QCOMPARE(dataentry::invalidBox(amounts),
                 QStringLiteral("Overtime, Regular Day, HOUR is too large: 100,000,000,000,000. The most it can hold is 744 hours."));
        amounts.insert("008", {"", "", ""});
        QCOMPARE(dataentry::invalidBox(amounts, 15), QString());
        amounts.insert("001", {"16", "", ""});
        // The limit itself is allowed: 16 days pass in a period of 16 and are refused in one of
        // 15.
        QCOMPARE(dataentry::invalidBox(amounts, 16), QString());
        QVERIFY(dataentry::invalidBox(amounts, 15).endsWith(u", DAY is more than the 15 days of the period: 16.00"));
        QCOMPARE(dataentry::invalidBox(amounts), QString()); // the days unchecked
        // Hours and minutes lie within the half as the days do: 24 hours, 1,440 minutes a day.
        amounts.insert("001", {"15", "", ""});
        // Both amounts sit exactly on their limits, 15 x 24 = 360 hours and 15 x 1,440 = 21,600
        // minutes, and pass. The next cases go just past each one.
        amounts.insert("008", {"", "360", "21,600"});
        QCOMPARE(dataentry::invalidBox(amounts, 15), QString());
        amounts.insert("008", {"", "360.5", ""});
        QCOMPARE(dataentry::invalidBox(amounts, 15),
                 QStringLiteral("Overtime, Regular Day, HOUR is more than the 360 hours of the period: 360.50"));
        amounts.insert("008", {"", "", "21,601"});
        QCOMPARE(dataentry::invalidBox(amounts, 15),
                 QStringLiteral("Overtime, Regular Day, MIN is more than the 21,600 minutes of the period: 21,601.00"));
    }

    // Rest days and holidays worked are each a day of their own: together they are held within the
    // half; the regular days of a monthly salary cover the whole half and are not counted with them,
    // those of an employee paid by the day are the other days he worked, and are.
    void daysThatCannotShareADay_data()
    {
        QTest::addColumn<bool>("byTheDay");
        QTest::addColumn<QString>("regular");
        QTest::addColumn<QString>("restDay");
        QTest::addColumn<QString>("legal");
        QTest::addColumn<QString>("special");
        QTest::addColumn<QString>("legalOnRestDay");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("box"); // the code the refusal brings forward
        // No single box exceeds 15 here, so the refusal comes from the sum 15 + 15 + 15 = 45. The
        // 10 regular days are left out because byTheDay is false. The box brought forward is the
        // last one that counts towards the sum, 030.
        QTest::newRow("regular 10, then 15 of each holiday")
            << false << "10" << "" << "15" << "15" << "15"
            << "Work Load: Legal Hol, Special Hol and Legal + RD days are 45.00 days together, more than the 15 days "
               "of the period; no two of them fall on the same day."
            << "030";
        // Half days count: 4 + 11.5 = 15.5. The message names just the boxes that hold an amount.
        QTest::newRow("one past the half")
            << false << "" << "4" << "" << "11.5" << ""
            << "Work Load: Rest Day and Special Hol days are 15.50 days together, more than the 15 days of the period; "
               "no two of them fall on the same day."
            << "023";
        // 4 + 5 + 5 + 1 = 15 fills the half exactly and is accepted.
        QTest::newRow("a whole half of them") << false << "" << "4" << "5" << "5" << "1" << "" << "";
        // With the regular days counted this would be 16 and refused; for a monthly salary they
        // are not, so it passes.
        QTest::newRow("a monthly salary's half and a holiday worked") << false << "15" << "" << "1" << "" << "" << ""
                                                                      << "";
        QTest::newRow("paid by the day: 10 regular and 15 legal holiday days")
            << true << "10" << "" << "15" << "" << ""
            << "Work Load: Regular and Legal Hol days are 25.00 days together, more than the 15 days of the period; no "
               "two of them fall on the same day."
            << "022";
        // The limit on a single box is reported ahead of the sum, hence the wording that names one
        // DAY box rather than the days together.
        QTest::newRow("paid by the day: regular days alone past the half")
            << true << "16" << "" << "" << "" << ""
            << "Work Load, Regular, DAY is more than the 15 days of the period: 16.00" << "001";
        QTest::newRow("paid by the day: a whole half") << true << "10" << "4" << "1" << "" << "" << "" << "";
    }
    void daysThatCannotShareADay()
    {
        QFETCH(bool, byTheDay);
        QFETCH(QString, regular);
        QFETCH(QString, restDay);
        QFETCH(QString, legal);
        QFETCH(QString, special);
        QFETCH(QString, legalOnRestDay);
        QFETCH(QString, refusal);
        QFETCH(QString, box);
        QHash<QString, dataentry::RowAmounts> amounts;
        amounts.insert("001", {regular, "", ""});
        amounts.insert("034", {restDay, "", ""});
        amounts.insert("022", {legal, "", ""});
        amounts.insert("023", {special, "", ""});
        amounts.insert("030", {legalOnRestDay, "", ""});
        QString code;
        // Starts at -1 so the check below can tell "not touched" from unit 0, the DAY box. When
        // nothing is refused, code and unit must both keep their starting values.
        int unit = -1;
        QCOMPARE(dataentry::invalidBox(amounts, 15, &code, &unit, byTheDay), refusal);
        QCOMPARE(code, box);
        QCOMPARE(unit, box.isEmpty() ? -1 : 0);
        // A period of 0 switches off the limits that depend on it, so even the 45 days of the
        // first case pass. The out parameters may be null when the caller wants the message alone.
        QCOMPARE(dataentry::invalidBox(amounts, 0, nullptr, nullptr, byTheDay), QString()); // no half given
    }

    // Boxes are compared as numbers, not as text: "11" equals "11.00" and an empty box equals "0",
    // so retyping an amount in another form does not mark its code as changed. A code absent from
    // the earlier amounts counts as changed once it has one.
    void changedCodesCompareNumbers()
    {
        QHash<QString, dataentry::RowAmounts> before;
        before.insert("001", {"11", "", ""});
        before.insert("008", {"", "2", "30"});
        QHash<QString, dataentry::RowAmounts> after = before;
        after.insert("001", {"11.00", "0", ""});     // the same numbers
        after.insert("008", {"", "2.00", "45"});     // a changed minute
        after.insert("005", {"", "1", ""});          // a new amount
        // 008 went into the hash before 005, and a QHash keeps no dependable order, so
        // changedCodes has to order its result itself.
        QCOMPARE(dataentry::changedCodes(before, after), (QStringList{"005", "008"}));
    }

    void lockActions_data()
    {
        // The action travels as an int, which needs no meta-type declaration for the enum;
        // lockActions() casts it back.
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("states"); // O, L, C per row; lower case = tagged
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("question");

        const int lock = int(StatusAction::Lock), unlock = int(StatusAction::Unlock);
        const int confirm = int(StatusAction::Confirm), unconfirm = int(StatusAction::Unconfirm);
        // The untagged open row 1 is passed over. The numbers expected in "rows" are positions in
        // the grid, not file names.
        QTest::newRow("lock open rows") << lock << "oOo" << "" << "0 2"
                                        << "Are you sure you want to lock the selected payroll data entry?";
        // One tagged row in the wrong state refuses the whole action: row 0 could be locked, but
        // no rows and no question come back.
        QTest::newRow("lock refused by a locked row") << lock << "olo" << "F1 was already locked." << "" << "";
        QTest::newRow("nothing tagged") << lock << "OLC" << "Please tag at least one payslip file." << "" << "";
        QTest::newRow("unlock one") << unlock << "lL" << "" << "0" << "Are you sure you want to unlock F0?";
        QTest::newRow("unlock several names the number")
            << unlock << "lLl" << "" << "0 2" << "Are you sure you want to unlock the 2 selected payslip files?";
        QTest::newRow("unlock open") << unlock << "lo" << "F1 was already unlocked." << "" << "";
        QTest::newRow("unlock confirmed")
            << unlock << "c" << "F0 must be unconfirmed first before you can unlocked." << "" << "";
        // Unlike Lock, which refuses a row already locked, Confirm skips a row already confirmed
        // and goes on with the locked ones, here 0 and 2.
        QTest::newRow("confirm passes confirmed rows")
            << confirm << "lcl" << "" << "0 2" << "Are you sure you want to confirm the selected payroll data entry?";
        QTest::newRow("confirm open") << confirm << "lo" << "F1 must be locked first before you confirm." << "" << "";
        QTest::newRow("unconfirm") << unconfirm << "cC" << "" << "0"
                                   << "Are you sure you want to Unconfirm the selected payroll data entry?";
        QTest::newRow("unconfirm locked") << unconfirm << "cl" << "F1 was not yet confirmed." << "" << "";
    }

    void lockActions()
    {
        QFETCH(int, action);
        QFETCH(QString, states);
        QFETCH(QString, refusal);
        QFETCH(QString, rows);
        QFETCH(QString, question);
        QList<dataentry::StatusRow> grid;
        for (int i = 0; i < states.size(); ++i) {
            // One letter carries two facts, so the state is read from its upper-case form and the
            // tag from its original case: "l" is a tagged locked row, "L" an untagged one.
            const QChar s = states.at(i).toUpper();
            grid.append({QStringLiteral("00%1").arg(i), QStringLiteral("F%1").arg(i),
                         s == u'O' ? FileState::Open : (s == u'L' ? FileState::Locked : FileState::Confirmed),
                         states.at(i).isLower()});
        }
        const dataentry::ActionPlan plan = dataentry::planAction(static_cast<StatusAction>(action), grid);
        QCOMPARE(plan.refusal, refusal);
        QStringList got;
        for (int r : plan.rows)
            got << QString::number(r);
        QCOMPARE(got.join(u' '), rows);
        QCOMPARE(plan.question, question);
    }

    // The same struct takes one click after another, so each click must overwrite what the
    // previous one left. The last click on an open row shows it: after a confirmed row, the lock
    // button comes back on as "Locked" and the confirm button goes off as "Confirmed".
    void buttonsFollowTheClickedRow()
    {
        dataentry::StatusButtons b;
        QCOMPARE(stateName(b), QStringLiteral("off Locked / off Confirmed"));
        dataentry::applyRowClick(FileState::Locked, b);
        QCOMPARE(stateName(b), QStringLiteral("on Unlocked / on Confirmed"));
        dataentry::applyRowClick(FileState::Confirmed, b);
        QCOMPARE(stateName(b), QStringLiteral("off Unlocked / on Unconfirmed"));
        dataentry::applyRowClick(FileState::Open, b);
        QCOMPARE(stateName(b), QStringLiteral("on Locked / off Confirmed"));
        // Text made up of blanks counts as empty: two blank values mean Open, and a filled first
        // one with a blank second means Locked.
        QCOMPARE(dataentry::stateOf("  ", ""), FileState::Open);
        QCOMPARE(dataentry::stateOf("[ A ]", " "), FileState::Locked);
    }
};

// Generates a main() with a QCoreApplication, so the rules run without a display. The .moc include
// after it is needed because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(DataEntryRulesTest)
#include "dataentryrules_test.moc"
