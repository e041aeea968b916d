// The special-payroll window with scripted calls, look-ups and messages: the grid belongs to the
// date it was loaded for, posted rows never change, Save writes only the changed rows in one
// transaction, the grand total in decimal, and a repeated employee refused.

#include "core/decimal.h"
#include "platform/db/signature.h"
#include "platform/ui/datebox.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "receivables/frmspecialpayroll.h"
#include "session/clscompanysetup.h"
#include "session/components.h"
#include "session/profilefixture.h"
#include "session/sessionstate.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"
#include "support/testvalues.h"

#include <QtTest>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

using core::Decimal;
using db::col;
using db::ColumnType;

namespace {

const QString kSpecialPayrollTitle = QStringLiteral("Message");

db::Rowset specialList(const QList<QVariantList> &rows)
{
    return db::Rowset({col("Code"), col("Empnum"), col("Employee Name"), col("Amount", ColumnType::Numeric),
                       col("Source"), col("PostedPeriodDate", ColumnType::Date), col("RowVersion", ColumnType::Integer)},
                      rows);
}

} // namespace

class FrmSpecialPayrollTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    TrailCalls *m_calls = nullptr;
    std::unique_ptr<FakeLookup> m_lookup;

    // The window of code 505, opened on its latest date and loaded with `rows`.
    frmSpecialPayroll *open(const db::Rowset &rows)
    {
        m_calls->script("sp_GetSpecialPayroll_Dates", db::Rowset({col("PayrollDate", ColumnType::Date)},
                                                                 {{QDate(2025, 12, 15)}, {QDate(2024, 12, 15)}}));
        m_calls->script("sp_GetSpecialPayroll", rows);
        m_host->properties("frmSpecialPayroll").set("FormCode", "505");
        m_host->properties("frmSpecialPayroll").set("formTitle", "13th Month Pay");
        auto *form = qobject_cast<frmSpecialPayroll *>(m_host->show("frmSpecialPayroll"));
        form->cmdShow_Click();
        m_calls->clearLog();
        m_calls->trail.clear();
        return form;
    }

    static void enterAmount(frmSpecialPayroll *form, int row, const QString &text)
    {
        form->clickCell(row, 3);
        form->editor()->setText(text);
        QTest::keyClick(form->editor(), Qt::Key_Return);
    }

private slots:
    void init()
    {
        resetSessionState();
        gCompanySetup.release();
        gUserCode = QStringLiteral("CLERK");
        m_calls = new TrailCalls;
        m_calls->script("sp_GetCompanyProfile", profileRow({{"PayrollDate", "12/15/2025"}, {"PayrollDate2", "12/31/2025"},
                                                            {"IsFirstHalf", "True"}}));
        gCompanySetup->RefreshCompany();
        m_lookup = std::make_unique<FakeLookup>();
        gPayrollBuild = m_lookup->makeBuild();
        m_area = new QMdiArea;
        m_area->show();
        m_host = new ui::FormHost(m_area);
        frmSpecialPayroll::registerWith(*m_host);
    }

    void cleanup()
    {
        delete m_host;
        delete m_area;
        delete m_calls;
        gPayrollBuild.reset();
        m_lookup.reset();
        gCompanySetup.release();
    }

    // The amounts typed show in the grid's pattern and add up in decimal; Enter on the last row
    // adds a row and goes to its Empnum cell.
    void amountsAndGrandTotal()
    {
        frmSpecialPayroll *form = open(specialList({{"505", "E1", "SANTOS, ANA", decValue("100"), "M", QVariant(), 1}}));
        QCOMPARE(form->dateBox()->text(), QStringLiteral("12/15/2025"));
        QCOMPARE(form->grandTotal()->text(), QStringLiteral("100"));
        enterAmount(form, 0, "1234.5");
        QCOMPARE(form->model()->text(0, 3), QStringLiteral("1,234.50"));
        QCOMPARE(form->model()->rowCount(), 2);
        QCOMPARE(form->editor()->row(), 1);
        QCOMPARE(form->editor()->column(), 1);
        enterAmount(form, 1, "0.5");
        QCOMPARE(form->model()->text(1, 3), QStringLiteral(".50"));
        QCOMPARE(form->grandTotal()->text(), QStringLiteral("1235"));
        enterAmount(form, 1, "abc");
        QCOMPARE(form->model()->text(1, 3), QStringLiteral(".00"));
        // A second point and an apostrophe are refused; letters come out upper-cased.
        form->clickCell(1, 3);
        form->editor()->clear();
        QTest::keyClicks(form->editor(), "1.5.'x");
        QCOMPARE(form->editor()->text(), QStringLiteral("1.5X"));
    }

    // A picked employee already in another row is refused and the list opens again.
    void repeatedEmployee()
    {
        frmSpecialPayroll *form = open(specialList({{"505", "E1", "SANTOS, ANA", decValue("100"), "M", QVariant(), 1}}));
        enterAmount(form, 0, "100");
        FakeLookupMember &employees = m_lookup->member("objEmployee");
        employees.pick("E1", "SANTOS, ANA");
        employees.pick("E2", "REYES, BEN");
        form->editor()->setText("SAN");
        FakeMessages messages;
        messages.expect("Employee already exists.", ui::vbOKOnly | ui::vbExclamation, kSpecialPayrollTitle);
        QTest::keyClick(form->editor(), Qt::Key_Return);
        QCOMPARE(form->model()->text(1, 1), QStringLiteral("E2"));
        QCOMPARE(form->model()->text(1, 2), QStringLiteral("REYES, BEN"));
        QCOMPARE(form->editor()->column(), 3);
        QCOMPARE(employees.calls().at(0).args.at(0).toString(), QStringLiteral("SAN"));
        const auto lists = employees.callTexts().filter("ShowList");
        QCOMPARE(lists.size(), 2);
        QVERIFY2(lists.at(1).startsWith("ShowList(\"\", True"), qPrintable(lists.at(1)));
    }

    // Save: only the rows the clerk changed, each at the version it was loaded at, in one
    // transaction: a zeroed amount removes its row, a changed one is written, an untouched one is
    // not; a posted row is neither edited nor written.
    void saveWritesTheChangedRowsInOneTransaction()
    {
        frmSpecialPayroll *form =
            open(specialList({{"505", "E1", "SANTOS, ANA", decValue("5000"), "C", QDate(2025, 12, 31), 3},
                              {"505", "E2", "REYES, BEN", decValue("4000"), "C", QVariant(), 4},
                              {"505", "E3", "CRUZ, DAN", decValue("300"), "M", QVariant(), 5},
                              {"505", "E4", "LIM, EVA", decValue("700"), "M", QVariant(), 6}}));
        {
            FakeMessages messages;
            messages.expect("This amount has already been posted to the payroll and can no longer be changed.",
                            ui::vbOKOnly | ui::vbInformation, kSpecialPayrollTitle);
            form->clickCell(0, 3);
        }
        QVERIFY(!form->editor()->isOpen());
        enterAmount(form, 2, "0");
        enterAmount(form, 1, "4,500");
        enterAmount(form, 3, "700.00");
        FakeMessages messages;
        messages.expect("Are you sure you want to save changes?", ui::vbYesNo | ui::vbQuestion, kSpecialPayrollTitle, ui::vbYes);
        messages.expect("Data has been successfully saved.", ui::vbOKOnly | ui::vbInformation, kSpecialPayrollTitle);
        form->cmdSave_Click();
        QCOMPARE(m_calls->trail, (QStringList{"begin", "sp_Delete_SpecialPayroll@1", "sp_Save_SpecialPayroll@1",
                                              "commit", "sp_GetSpecialPayroll@0"}));
        const db::Values removed = m_calls->callsOf("sp_Delete_SpecialPayroll").first().args;
        QCOMPARE(removed.at(2).toString(), QStringLiteral("E3"));
        QCOMPARE(removed.at(3).toLongLong(), 5);
        const db::Values saved = m_calls->callsOf("sp_Save_SpecialPayroll").first().args;
        QCOMPARE(saved.at(2).toString(), QStringLiteral("E2"));
        QCOMPARE(saved.at(3).value<Decimal>(), *Decimal::parse(u"4500"));
        QCOMPARE(saved.at(4).toString(), QStringLiteral("CLERK"));
        QCOMPARE(saved.at(5).toLongLong(), 4);
    }

    // An amount no column holds stays in its cell as typed (not .00, which would remove the stored
    // row); the save refuses it, naming the employee's Amount cell, which comes forward with the
    // figure to type over. Nothing is sent.
    void amountsBeyondTheirBoundAreRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("sixteen digits") << "6000000000000000" << "6000000000000000"
                                        << "Amount of E2 is too large: 6000000000000000. The most it can hold is "
                                           "9,999,999,999.99.";
        QTest::newRow("fifteen nines") << "999999999999999" << "999999999999999"
                                       << "Amount of E2 is too large: 999999999999999. The most it can hold is "
                                          "9,999,999,999.99.";
    }
    void amountsBeyondTheirBoundAreRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, refusal);
        frmSpecialPayroll *form = open(specialList({{"505", "E1", "SANTOS, ANA", decValue("6000"), "M", QVariant(), 1},
                                                    {"505", "E2", "REYES, BEN", decValue("4000"), "M", QVariant(), 2}}));
        enterAmount(form, 1, typed);
        QCOMPARE(form->model()->text(1, 3), shown);
        QCOMPARE(form->grandTotal()->text(), QStringLiteral("6000"));
        {
            FakeMessages messages;
            messages.expect(refusal, ui::vbOKOnly | ui::vbExclamation, kSpecialPayrollTitle);
            form->cmdSave_Click();
        }
        QCOMPARE(m_calls->trail, QStringList());
        QVERIFY(form->editor()->isOpen());
        QCOMPARE(form->editor()->row(), 1);
        QCOMPARE(form->editor()->column(), 3);
        QCOMPARE(form->editor()->text(), shown);
        // Typed over, the row saves.
        form->editor()->setText("4,250");
        QTest::keyClick(form->editor(), Qt::Key_Return);
        FakeMessages messages;
        messages.expect("Are you sure you want to save changes?", ui::vbYesNo | ui::vbQuestion, kSpecialPayrollTitle, ui::vbYes);
        messages.expect("Data has been successfully saved.", ui::vbOKOnly | ui::vbInformation, kSpecialPayrollTitle);
        form->cmdSave_Click();
        QCOMPARE(m_calls->callsOf("sp_Save_SpecialPayroll").first().args.at(3).value<Decimal>(), *Decimal::parse(u"4250"));
        QVERIFY(m_calls->callsOf("sp_Delete_SpecialPayroll").isEmpty());
    }

    // A negative amount takes back what an earlier special payroll paid: it shows with its sign,
    // counts in the grand total and is saved as typed.
    void negativeAmountIsSaved()
    {
        frmSpecialPayroll *form = open(specialList({{"505", "E1", "SANTOS, ANA", decValue("6000"), "M", QVariant(), 1},
                                                    {"505", "E2", "REYES, BEN", decValue("4000"), "M", QVariant(), 2}}));
        enterAmount(form, 1, "-500");
        QCOMPARE(form->model()->text(1, 3), QStringLiteral("-500.00"));
        QCOMPARE(form->grandTotal()->text(), QStringLiteral("5500"));
        FakeMessages messages;
        messages.expect("Are you sure you want to save changes?", ui::vbYesNo | ui::vbQuestion, kSpecialPayrollTitle, ui::vbYes);
        messages.expect("Data has been successfully saved.", ui::vbOKOnly | ui::vbInformation, kSpecialPayrollTitle);
        form->cmdSave_Click();
        const db::Values saved = m_calls->callsOf("sp_Save_SpecialPayroll").first().args;
        QCOMPARE(saved.at(2).toString(), QStringLiteral("E2"));
        QCOMPARE(saved.at(3).value<Decimal>(), *Decimal::parse(u"-500"));
    }

    // The grid belongs to its date: a change of the date with unsaved amounts asks, and empties the
    // grid on Yes (Save then does nothing until a load); an invalid date is refused.
    void dateChangeEmptiesTheGrid()
    {
        frmSpecialPayroll *form = open(specialList({{"505", "E1", "SANTOS, ANA", decValue("100"), "M", QVariant(), 1}}));
        enterAmount(form, 0, "200");
        {
            FakeMessages messages;
            messages.expect("Data has NOT yet saved. Disregard changes?", ui::vbYesNo | ui::vbQuestion, kSpecialPayrollTitle, ui::vbNo);
            form->dateBox()->setText("12/20/2025");
        }
        QCOMPARE(form->dateBox()->text(), QStringLiteral("12/15/2025"));
        QCOMPARE(form->model()->text(0, 3), QStringLiteral("200.00"));
        {
            FakeMessages messages;
            messages.expect("Data has NOT yet saved. Disregard changes?", ui::vbYesNo | ui::vbQuestion, kSpecialPayrollTitle, ui::vbYes);
            form->dateBox()->setText("12/20/2025");
        }
        QCOMPARE(form->model()->rowCount(), 1);
        QCOMPARE(form->model()->text(0, 1), QString());
        QVERIFY(!form->saveButton()->isEnabled());

        form->dateBox()->clear();
        FakeMessages messages;
        messages.expect("Payroll Date is not a valid date. Please check.", ui::vbOKOnly | ui::vbExclamation, kSpecialPayrollTitle);
        form->cmdShow_Click();
        QVERIFY(m_calls->callsOf("sp_GetSpecialPayroll").isEmpty());
    }

    // Tab from Close comes round to the date box, its date selected: a Space, a letter or a "-" typed
    // there leaves the date and the list as they were (no question, nothing emptied); digits
    // replace the date, and the list of the other date goes.
    void keysTheDateBoxRefusesKeepTheDate()
    {
        frmSpecialPayroll *form = open(specialList({{"505", "E1", "SANTOS, ANA", decValue("100"), "M", QVariant(), 1}}));
        form->frame()->activateWindow();
        QWidget *close = form->findChild<QWidget *>(QStringLiteral("cmdFileValue_0"));
        close->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(close->hasFocus());
        QTest::keyClick(close, Qt::Key_Tab);
        QLineEdit *date = form->dateBox()->lineEdit();
        QTRY_VERIFY(date->hasFocus());
        QTRY_COMPARE(date->selectedText(), QStringLiteral("12/15/2025"));
        FakeMessages none; // any question would fail the test
        for (const QString &typed : {QStringLiteral(" "), QStringLiteral("a"), QStringLiteral("-")}) {
            QTest::keyClicks(date, typed);
            QCOMPARE(form->dateBox()->text(), QStringLiteral("12/15/2025"));
            QCOMPARE(form->model()->text(0, 1), QStringLiteral("E1"));
            QVERIFY(form->saveButton()->isEnabled());
        }
        QTest::keyClicks(date, "12202025");
        QCOMPARE(form->dateBox()->text(), QStringLiteral("12/20/2025"));
        QCOMPARE(form->model()->text(0, 1), QString());
    }

    // The Help Tip names what the control taking the focus is for, the date box too; the cell editor's
    // tip follows its column. The focus moves by the clerk's keys from the control named first: Tab
    // leaves the list for its buttons (the read-only total is passed over), and Enter, F2 or a typed
    // figure opens a cell.
    void helpTipOfTheFocusedControl_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("tip");
        QTest::newRow("date box") << "cmdShow" << "backtab" << "dtpFileValue_0"
                                  << " Enter applicable payroll date and click Search button.";
        QTest::newRow("search") << "dtpFileValue_0" << "tab" << "cmdShow"
                                << " Click to load data in the list with the specified parameters entered.";
        QTest::newRow("grid") << "cmdShow" << "tab" << "mshList"
                              << " Click under Empnum column and press ENTER key to show employee list.";
        QTest::newRow("refresh") << "mshList" << "tab" << "cmdFileValue_1"
                                 << " Click this button to refresh the list. Be sure to save first before doing this option.";
        QTest::newRow("save") << "mshList" << "tab tab" << "cmdFileValue_2"
                              << " Click this button to save any changes done in the list.";
        QTest::newRow("close") << "mshList" << "tab tab tab" << "cmdFileValue_0"
                               << " Click this button to close this window.";
        QTest::newRow("amount cell by Enter") << "mshList" << "right right enter" << "txtEntry" << " Type the amount.";
        QTest::newRow("amount cell by a figure") << "mshList" << "right right 7" << "txtEntry" << " Type the amount.";
        QTest::newRow("Empnum cell by F2")
            << "mshList" << "f2" << "txtEntry" << " Type lastname or press ENTER to show employee list.";
    }
    void helpTipOfTheFocusedControl()
    {
        QFETCH(QString, from);
        QFETCH(QString, keys);
        QFETCH(QString, control);
        QFETCH(QString, tip);
        frmSpecialPayroll *form = open(specialList({{"505", "E1", "SANTOS, ANA", decValue("100"), "M", QVariant(), 1}}));
        form->frame()->activateWindow();
        auto *help = form->findChild<QLabel *>(QStringLiteral("lblHelp"));
        QVERIFY(help);
        auto *grid = form->findChild<QTableView *>(QStringLiteral("mshList"));
        grid->setCurrentIndex(form->model()->index(0, 1));
        QWidget *start = form->findChild<QWidget *>(from);
        start->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(start->hasFocus());
        const QHash<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> named{
            {"tab", {Qt::Key_Tab, Qt::NoModifier}},     {"backtab", {Qt::Key_Backtab, Qt::ShiftModifier}},
            {"right", {Qt::Key_Right, Qt::NoModifier}}, {"enter", {Qt::Key_Return, Qt::NoModifier}},
            {"f2", {Qt::Key_F2, Qt::NoModifier}}};
        for (const QString &key : keys.split(u' ')) {
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            if (named.contains(key))
                QTest::keyClick(focused, named.value(key).first, named.value(key).second);
            else
                QTest::keyClicks(focused, key);
        }
        QWidget *widget = form->findChild<QWidget *>(control);
        QVERIFY(widget);
        // The date box's own text box takes the focus inside it.
        QTRY_VERIFY2(QApplication::focusWidget() == widget || widget->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString()));
        QCOMPARE(help->text(), tip);
        if (keys.endsWith(u'7'))
            QCOMPARE(form->editor()->text(), QStringLiteral("7"));
    }

    // A list typed from the keyboard alone: a figure typed on an Amount cell replaces it, Enter puts
    // it in and goes to the next row's Empnum cell, Enter there shows the employee list and goes on
    // to the picked employee's Amount; Tab then leaves the list with what was entered, and Enter on
    // an Empnum cell of the grid shows the list at once.
    void listTypedByKeys()
    {
        frmSpecialPayroll *form = open(specialList({{"505", "E1", "SANTOS, ANA", decValue("100"), "M", QVariant(), 1}}));
        form->frame()->activateWindow();
        auto *grid = form->findChild<QTableView *>(QStringLiteral("mshList"));
        grid->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(grid->hasFocus());
        grid->setCurrentIndex(form->model()->index(0, 1));
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClicks(grid, "2");
        QTRY_VERIFY(form->editor()->hasFocus());
        QTest::keyClicks(form->editor(), "50");
        QCOMPARE(form->editor()->text(), QStringLiteral("250"));
        QTest::keyClick(form->editor(), Qt::Key_Return);
        QCOMPARE(form->model()->text(0, 3), QStringLiteral("250.00"));
        QCOMPARE(form->editor()->row(), 1);
        QCOMPARE(form->editor()->column(), 1);
        FakeLookupMember &employees = m_lookup->member("objEmployee");
        employees.pick("E2", "REYES, BEN");
        QTest::keyClick(form->editor(), Qt::Key_Return);
        QCOMPARE(form->model()->text(1, 1), QStringLiteral("E2"));
        QCOMPARE(form->editor()->column(), 3);
        QTest::keyClicks(form->editor(), "75.5");
        QTest::keyClick(form->editor(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), form->findChild<QWidget *>(QStringLiteral("cmdFileValue_1")));
        QVERIFY(!form->editor()->isOpen());
        QCOMPARE(form->model()->text(1, 3), QStringLiteral("75.50"));
        QCOMPARE(form->grandTotal()->text(), QStringLiteral("325.5"));
        // Back on the grid: Enter on the empty row's Empnum cell shows the employee list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(grid->hasFocus());
        grid->setCurrentIndex(form->model()->index(0, 1));
        employees.cancel();
        employees.clearCalls();
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(employees.callTexts().filter("ShowList").size(), 1);
        QVERIFY(employees.callTexts().first().startsWith("ShowList(\"E1\", True"));
        QCOMPARE(form->model()->text(0, 1), QStringLiteral("E1"));
    }

    // The window opens showing every column, the Amount too, also when the search fills more rows
    // than fit (the vertical scroll bar took the Amount column's place).
    void opensShowingItsColumns()
    {
        m_area->resize(1366, 700);
        QList<QVariantList> rows;
        for (int i = 0; i < 40; ++i)
            rows.append({"505", QStringLiteral("E%1").arg(i), "SANTOS, ANA", decValue("1234567.89"), "M", QVariant(), 1});
        frmSpecialPayroll *form = open(specialList(rows));
        QApplication::processEvents();
        auto *grid = form->findChild<QTableView *>(QStringLiteral("mshList"));
        QVERIFY(grid);
        QVERIFY(grid->verticalScrollBar()->isVisible());
        QVERIFY2(grid->horizontalHeader()->length() <= grid->viewport()->width(),
                 qPrintable(QStringLiteral("%1 of %2").arg(grid->viewport()->width()).arg(grid->horizontalHeader()->length())));
    }
};

QTEST_MAIN(FrmSpecialPayrollTest)
#include "frmspecialpayroll_test.moc"
