// The tabular sheet of one code with scripted calls, look-ups and messages: what each editor opens
// with, the arrow keys, Enter and the defaults of a new entry, the employee number, the key filter,
// row completeness at Save, the one-transaction save and its error, the unsaved-changes questions,
// and the payslip-file rights and lock.

#include "employees/clsemployeeprofile.h"
#include "platform/db/signature.h"
#include "platform/ui/datebox.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "recurring_items/frmearndeducttabularentry.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/profilefixture.h"
#include "session/sessionstate.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"
#include "support/testvalues.h"

#include <QtTest>

#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>

using db::col;
using db::ColumnType;
using db::Rowset;

namespace {

// Runs `look` when a message is shown, then lets the message service in place answer it.
class AtQuestion final : public ui::MessageService {
public:
    explicit AtQuestion(std::function<void()> look) : m_look(std::move(look)), m_next(ui::setMessageService(this)) {}
    ~AtQuestion() override { ui::setMessageService(m_next); }
    AtQuestion(const AtQuestion &) = delete;
    AtQuestion &operator=(const AtQuestion &) = delete;

    int showMessage(const QString &prompt, int buttons, const QString &title) override
    {
        m_look();
        return m_next->showMessage(prompt, buttons, title);
    }

private:
    std::function<void()> m_look;
    ui::MessageService *m_next;
};

const QString kSheet = QStringLiteral("frmEarnDeductTabularEntry");
const QString kInfo = QStringLiteral("Information");

// sp_GetDeductionStore's answer: employee, name, amount, payments, amortization, granted, start,
// end, remarks, status, ref. no., active, key, paid, principal.
Rowset store(const QList<QVariantList> &rows)
{
    return Rowset({col("Emp. No."), col("Name"), col("Amount Granted", ColumnType::Numeric),
                   col("Payments", ColumnType::Numeric), col("Amortization", ColumnType::Numeric),
                   col("Date Granted", ColumnType::Date), col("Date Start", ColumnType::Date),
                   col("Date End", ColumnType::Date), col("Remarks"), col("Status"), col("Ref. No."), col("Active"),
                   col("SequenceNum"), col("Amount Paid", ColumnType::Numeric), col("Loan Granted", ColumnType::Numeric)},
                  rows);
}

QVariantList entry(const char *empnum, const char *name, const char *amount, const char *payments,
                   const char *amortization, const char *active = "1", const char *key = "11")
{
    return {empnum,
            name,
            decValue(amount),
            decValue(payments),
            decValue(amortization),
            QDate(2025, 5, 30),
            QDate(2025, 6, 15),
            QDate(2025, 7, 31),
            "canteen",
            "1",
            "R-1",
            active,
            key,
            decValue("100"),
            decValue("0")};
}

// A row of sp_GetEmployeeAllFields with every column of the record.
Rowset employeeRow(const QString &empnum, const QString &last, const QString &first)
{
    QList<db::Column> columns;
    QVariantList row;
    for (const QString &name : clsEmployeeProfile::propertyNames()) {
        if (name == u"Photo" || name == u"AdCom" || name == u"PERA" || name == u"Subsistence" || name == u"Laundry"
            || name == u"HazardPay" || name == u"Longevity")
            continue;
        columns << col(name == u"PERAANumber" ? QStringLiteral("PeraaNumber") : name, ColumnType::Raw);
        row << (name == u"EmpNum" ? empnum : name == u"Lastname" ? last : name == u"Firstname" ? first : QString());
    }
    columns << col(QStringLiteral("RowVersion"), ColumnType::Raw);
    row << 1;
    return Rowset(columns, {row});
}

// The recording calls with answers that stay as set until set again (the list and the lock state
// change between the sheet's calls).
class SheetCalls : public TrailCalls {
public:
    QHash<QString, Rowset> fixed;

    Rowset call(const QString &name, const db::Values &args = {}) override
    {
        const Rowset scripted = TrailCalls::call(name, args);
        return fixed.contains(name) ? fixed.value(name) : scripted;
    }
};

} // namespace

class FrmEarnDeductTabularEntryTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    SheetCalls *m_calls = nullptr;
    std::unique_ptr<FakeLookup> m_lookup;

    frmEarnDeductTabularEntry *open(const Rowset &rows, const QString &formType = QStringLiteral("D"))
    {
        m_calls->fixed.insert("sp_GetDeductionStore", rows);
        ui::FormProperties &p = m_host->properties(kSheet);
        p.set("FormType", formType);
        p.set("Code", "404");
        p.set("Description", "Canteen");
        auto *sheet = qobject_cast<frmEarnDeductTabularEntry *>(m_host->show(kSheet));
        m_calls->clearLog();
        m_calls->trail.clear();
        return sheet;
    }

    static void type(ui::GridCellEditor *editor, const QString &text)
    {
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }

    static void enter(ui::GridCellEditor *editor, const QString &text)
    {
        type(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

private slots:
    void init()
    {
        resetSessionState();
        gCompanySetup.release();
        gPayrollSetup.release();
        gEmployeeProfile.release();
        gUserCode = QStringLiteral("CLERK");
        m_calls = new SheetCalls;
        m_calls->script("sp_GetCompanyProfile", profileRow({{"PayrollDate", "06/15/2025"}, {"PayrollDate2", "06/30/2025"},
                                                            {"IsFirstHalf", "True"}}));
        gCompanySetup->RefreshCompany();
        m_calls->script("build.payScheme", Rowset({col("PaymentScheme")}, {{"B"}}));
        m_lookup = std::make_unique<FakeLookup>();
        gPayrollBuild = m_lookup->makeBuild();
        m_area = new QMdiArea;
        m_area->show();
        m_host = new ui::FormHost(m_area);
        frmEarnDeductTabularEntry::registerWith(*m_host);
    }

    void cleanup()
    {
        delete m_host;
        delete m_area;
        delete m_calls;
        gPayrollBuild.reset();
        m_lookup.reset();
        gCompanySetup.release();
        gPayrollSetup.release();
    }

    // The sheet as it opens: caption, heading, the dates of the active half, the rows with their
    // amounts in the sheet's form, both totals (an inactive employee's only in the grand total),
    // the text editor on the first employee; a loans sheet hides its dates but still sends them.
    void opening()
    {
        frmEarnDeductTabularEntry *f = open(store({entry("E1", "SANTOS, ANA", "1500", "3", "500"),
                                                   entry("E2", "REYES, BEN", "1234.5", "1", "1234.5", "0", "12")}));
        QCOMPARE(f->windowTitle(), QStringLiteral("Other Deductions Tabular Entry"));
        QCOMPARE(f->heading()->text(), QStringLiteral("CANTEEN"));
        QCOMPARE(f->dtpPayrollDate(1)->text(), QStringLiteral("06/15/2025"));
        QCOMPARE(f->model()->text(0, 2), QStringLiteral("1,500.00"));
        QCOMPARE(f->model()->text(1, 4), QStringLiteral("1,234.50"));
        QCOMPARE(f->model()->text(0, 6), QStringLiteral("06/15/2025"));
        QCOMPARE(f->txtTotal(0)->text(), QStringLiteral("1,734.50"));
        QCOMPARE(f->txtTotal(1)->text(), QStringLiteral("500.00"));
        QVERIFY(f->txtEntry()->isOpen());
        QCOMPARE(f->txtEntry()->column(), 0);
        QVERIFY(f->unchanged());
        QVERIFY(!f->lockFrame()->isVisibleTo(f));
        m_host->unload(kSheet);

        m_calls->fixed.insert("sp_GetDeductionStore", store({}));
        ui::FormProperties &p = m_host->properties(kSheet);
        p.set("FormType", "L");
        p.set("Code", "601");
        p.set("Description", "SSS Salary Loan");
        f = qobject_cast<frmEarnDeductTabularEntry *>(m_host->show(kSheet));
        QCOMPARE(f->windowTitle(), QStringLiteral("Loans Tabular Entry"));
        QVERIFY(!f->frmInputDate()->isVisibleTo(f));
        QCOMPARE(m_calls->callsOf("sp_GetDeductionStore").last().args,
                 (db::Values{"601", "06/15/2025", "06/15/2025", "CLERK"}));
        QCOMPARE(f->model()->rowCount(), 1);
        QCOMPARE(f->txtTotal(0)->text(), QStringLiteral(".00"));
    }

    // What each editor shows when it opens on a cell, and its tip; opening alone changes nothing.
    void editorOpening_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("dateEditor");
        QTest::addColumn<QString>("tip");
        QTest::newRow("empty amount") << 2 << "" << ".00" << false << "Type the AMOUNT.";
        QTest::newRow("amount") << 2 << "1500" << "1,500.00" << false << "Type the AMOUNT.";
        QTest::newRow("empty payment") << 3 << "" << "1" << false << "Type the NUMBER of PAYMENTS.";
        QTest::newRow("empty amortization") << 4 << "" << ".00" << false << "Type the AMORTIZATION.";
        QTest::newRow("empty granted") << 5 << "" << "--/--/----" << true << "Type DATE when GRANTED.";
        QTest::newRow("empty start") << 6 << "" << "06/15/2025" << true << "Type DATE of EFFECTIVITY.";
        QTest::newRow("end") << 7 << "7/1/2025" << "07/01/2025" << true << "Type DATE of last payment.";
        QTest::newRow("remarks") << 8 << "it" << "it" << false << "Type REMARKS here.";
        QTest::newRow("empty status") << 9 << "" << "1" << false << "Type STATUS here. Press 1 or 0.";
        QTest::newRow("ref") << 10 << "" << "" << false
                             << "Type PROMISSORY NOTE NUMBER or any REFERENCE NUMBER here.";
    }
    void editorOpening()
    {
        QFETCH(int, column);
        QFETCH(QString, cell);
        QFETCH(QString, shown);
        QFETCH(bool, dateEditor);
        QFETCH(QString, tip);
        frmEarnDeductTabularEntry *f = open(store({}));
        f->model()->setText(0, column, cell);
        f->clickCell(0, column);
        ui::GridCellEditor *editor = dateEditor ? f->dtpFileValue() : f->txtEntry();
        QVERIFY(editor->isOpen());
        QVERIFY(!(dateEditor ? f->txtEntry() : f->dtpFileValue())->isOpen());
        QCOMPARE(editor->displayText(), shown);
        QCOMPARE(f->tip()->text(), tip);
        QVERIFY(f->unchanged());
        // The name and the hidden columns open nothing.
        f->clickCell(0, 1);
        QCOMPARE(editor->column(), column);
    }

    // A long remark shows cut in its column: Remarks keeps its width, and Status and Ref. No. stay
    // where they were.
    void longRemarksKeepTheColumns()
    {
        frmEarnDeductTabularEntry *f = open(store({entry("E1", "SANTOS, ANA", "1500", "3", "500")}));
        QTableView *grid = f->grid();
        QTest::qWait(20);
        const int remarks = grid->columnWidth(8);
        const int refNoAt = grid->horizontalHeader()->sectionPosition(10);
        QVERIFY(remarks <= ui::twipsToPixels(3000, f));
        f->clickCell(0, 8);
        const QString remark(200, u'W');
        enter(f->txtEntry(), remark);
        QCOMPARE(f->model()->text(0, 8), remark);
        QTest::qWait(20);
        QCOMPARE(grid->columnWidth(8), remarks);
        QCOMPARE(grid->horizontalHeader()->sectionPosition(10), refNoAt);
    }

    // The arrow keys wrap around the sheet; the name column is skipped; the editor follows the
    // column (the date editor on the three dates).
    void arrowKeys_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<int>("toColumn");
        QTest::newRow("left from the first employee") << 0 << 0 << int(Qt::Key_Left) << 2 << 10;
        QTest::newRow("left from an employee") << 1 << 0 << int(Qt::Key_Left) << 0 << 10;
        QTest::newRow("left over the name") << 1 << 2 << int(Qt::Key_Left) << 1 << 0;
        QTest::newRow("right over the name") << 1 << 0 << int(Qt::Key_Right) << 1 << 2;
        QTest::newRow("right into a date") << 1 << 4 << int(Qt::Key_Right) << 1 << 5;
        QTest::newRow("left out of a date") << 1 << 5 << int(Qt::Key_Left) << 1 << 4;
        QTest::newRow("right from the last ref") << 2 << 10 << int(Qt::Key_Right) << 0 << 0;
        QTest::newRow("right from a ref") << 0 << 10 << int(Qt::Key_Right) << 1 << 0;
        QTest::newRow("down from the last") << 2 << 7 << int(Qt::Key_Down) << 0 << 7;
        QTest::newRow("up from the first") << 0 << 3 << int(Qt::Key_Up) << 2 << 3;
    }
    void arrowKeys()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, key);
        QFETCH(int, toRow);
        QFETCH(int, toColumn);
        frmEarnDeductTabularEntry *f = open(store({entry("E1", "A, A", "100", "1", "100", "1", "1"),
                                                   entry("E2", "B, B", "100", "1", "100", "1", "2"),
                                                   entry("E3", "C, C", "100", "1", "100", "1", "3")}));
        f->clickCell(row, column);
        ui::GridCellEditor *from = column >= 5 && column <= 7 ? f->dtpFileValue() : f->txtEntry();
        QTest::keyClick(from, Qt::Key(key));
        ui::GridCellEditor *to = toColumn >= 5 && toColumn <= 7 ? f->dtpFileValue() : f->txtEntry();
        QVERIFY(to->isOpen());
        QCOMPARE(to->row(), toRow);
        QCOMPARE(to->column(), toColumn);
        // An arrow key writes nothing back.
        QVERIFY(f->unchanged());
    }

    // A new employee: the number looked up and named, Amount 1200 with Yes to SET DEFAULTS fills
    // Payment 1, Amortization 1,200.00, the active half's Date Start and Date End, Status 1, and
    // goes on to a new row; an added row counts in the grand total only.
    void setDefaultsOnANewEmployee()
    {
        frmEarnDeductTabularEntry *f = open(store({}));
        FakeLookupMember &employees = m_lookup->member("objEmployee");
        employees.pick("E7");
        m_calls->script("sp_GetEmployeeAllFields", employeeRow("E7", "CRUZ", "DAN"));
        enter(f->txtEntry(), "cru");
        QCOMPARE(employees.callTexts().first(), QStringLiteral("ShowList(\"cru\", True, \"\", 0, \"CLERK\", True, \"\")"));
        QCOMPARE(f->model()->text(0, 0), QStringLiteral("E7"));
        QCOMPARE(f->model()->text(0, 1), QStringLiteral("CRUZ, DAN"));
        QCOMPARE(f->txtEntry()->column(), 2);
        QCOMPARE(f->txtEntry()->text(), QStringLiteral(".00"));

        FakeMessages messages;
        messages.expect("Do you wish to SET DEFAULTS and PROCEED to next employee?", ui::vbYesNo, kInfo, ui::vbYes);
        // While the question is asked, the editor over the cell shows the amount as the sheet keeps it.
        QString shownWhileAsked;
        const AtQuestion look([&] { shownWhileAsked = f->txtEntry()->text(); });
        enter(f->txtEntry(), "1200");
        QCOMPARE(shownWhileAsked, QStringLiteral("1,200.00"));
        QCOMPARE(f->model()->rows().at(0).mid(2, 8),
                 (QStringList{"1,200.00", "1", "1,200.00", "", "06/15/2025", "06/15/2025", "", "1"}));
        QCOMPARE(f->model()->rowCount(), 2);
        QCOMPARE(f->txtEntry()->row(), 1);
        QCOMPARE(f->txtEntry()->column(), 0);
        QCOMPARE(f->txtTotal(0)->text(), QStringLiteral("1,200.00"));
        QCOMPARE(f->txtTotal(1)->text(), QStringLiteral(".00"));
        QVERIFY(!f->unchanged());
        QVERIFY(f->cmdFileValue(1)->isEnabled());
    }

    // Payment: above 0 computes the amortization first and asks; No goes on to Amortization; 0
    // asks nothing; a payment that is no number is refused naming the column. Amortization
    // entered is rewritten and totalled. Date Start asks about Date End.
    void paymentAmortizationAndDates()
    {
        frmEarnDeductTabularEntry *f = open(store({entry("E1", "SANTOS, ANA", "1000", "1", "1000")}));
        FakeMessages messages;
        f->clickCell(0, 3);
        messages.expect("Do you wish to SET DEFAULTS and PROCEED to next employee?", ui::vbYesNo, kInfo, ui::vbNo);
        enter(f->txtEntry(), "4");
        QCOMPARE(f->model()->text(0, 4), QStringLiteral("250.00"));
        QCOMPARE(f->txtTotal(0)->text(), QStringLiteral("250.00"));
        QCOMPARE(f->txtEntry()->column(), 4);

        f->clickCell(0, 3);
        enter(f->txtEntry(), "0");
        QCOMPARE(f->model()->text(0, 4), QStringLiteral("250.00"));
        QCOMPARE(f->txtEntry()->column(), 4);

        f->clickCell(0, 3);
        messages.expect("Payment must be a number.", ui::vbOKOnly | ui::vbExclamation, "Message");
        enter(f->txtEntry(), "4x");
        QCOMPARE(f->model()->text(0, 3), QStringLiteral("0"));
        QCOMPARE(f->txtEntry()->column(), 3);

        f->clickCell(0, 4);
        enter(f->txtEntry(), "1234.5");
        QCOMPARE(f->model()->text(0, 4), QStringLiteral("1,234.50"));
        QCOMPARE(f->txtTotal(1)->text(), QStringLiteral("1,234.50"));
        QCOMPARE(f->dtpFileValue()->column(), 5);

        // Date Start with 2 payments on the 15th: the last one is on the month's end.
        f->model()->setText(0, 3, "2");
        f->clickCell(0, 6);
        messages.expect("Do you wish to update DATE END?", ui::vbYesNo, kInfo, ui::vbYes);
        enter(f->dtpFileValue(), "07152025");
        QCOMPARE(f->model()->text(0, 6), QStringLiteral("07/15/2025"));
        QCOMPARE(f->model()->text(0, 7), QStringLiteral("07/31/2025"));
        QCOMPARE(f->dtpFileValue()->column(), 7);
        messages.expect("Do you wish to update DATE END?", ui::vbYesNo, kInfo, ui::vbNo);
        f->clickCell(0, 6);
        enter(f->dtpFileValue(), "08152025");
        QCOMPARE(f->model()->text(0, 7), QStringLiteral("07/31/2025"));
        // A date typed in part is refused and stays in its editor.
        f->clickCell(0, 5);
        messages.expect("Date Granted is not a valid date. Please check.", ui::vbOKOnly | ui::vbExclamation, "Message");
        enter(f->dtpFileValue(), "0213");
        QCOMPARE(f->model()->text(0, 5), QStringLiteral("05/30/2025"));
        QCOMPARE(f->dtpFileValue()->column(), 5);
    }

    // The employee number: one already on the sheet is refused and emptied (no second entry of the
    // same employee); one not in the file is refused and emptied; Enter on Ref. No. of the last row
    // adds a row only when the row has an employee.
    void employeeNumber()
    {
        frmEarnDeductTabularEntry *f = open(store({entry("E1", "SANTOS, ANA", "100", "1", "100")}));
        FakeLookupMember &employees = m_lookup->member("objEmployee");
        f->clickCell(0, 10);
        enter(f->txtEntry(), "R-2");
        QCOMPARE(f->model()->rowCount(), 2);
        QCOMPARE(f->txtEntry()->row(), 1);

        FakeMessages messages;
        employees.pick("E1");
        messages.expect("Employee already exists. Please select another employee", ui::vbOKOnly | ui::vbExclamation,
                        "Message");
        enter(f->txtEntry(), "E1");
        QCOMPARE(f->model()->text(1, 0), QString());
        QCOMPARE(f->txtEntry()->column(), 0);
        QCOMPARE(f->txtEntry()->text(), QString());

        employees.cancel();
        m_calls->script("sp_GetEmployeeAllFields", Rowset({col("EmpNum")}));
        messages.expect("Invalid Employee Number!", ui::vbOKOnly, "Warning!");
        enter(f->txtEntry(), "ZZ9");
        QCOMPARE(f->model()->text(1, 0), QString());
        QCOMPARE(f->txtEntry()->row(), 1);
        QCOMPARE(f->txtEntry()->column(), 0);

        f->clickCell(1, 10);
        enter(f->txtEntry(), "X");
        QCOMPARE(f->model()->rowCount(), 2);
        QCOMPARE(f->txtEntry()->column(), 10);
    }

    // One "." and no apostrophe, typed or pasted; Status takes 1 or 0 only, and no Backspace.
    void keyFilter()
    {
        frmEarnDeductTabularEntry *f = open(store({entry("E1", "SANTOS, ANA", "100", "1", "100")}));
        f->clickCell(0, 8);
        type(f->txtEntry(), "it's 1.2.3");
        QCOMPARE(f->txtEntry()->text(), QStringLiteral("its 1.23"));
        f->txtEntry()->clear();
        QApplication::clipboard()->setText(QStringLiteral("O'Neil 2.5.1"));
        QTest::keyClick(f->txtEntry(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f->txtEntry()->text(), QStringLiteral("ONeil 2.51"));

        f->clickCell(0, 9);
        type(f->txtEntry(), "a0");
        QCOMPARE(f->txtEntry()->text(), QStringLiteral("0"));
        QTest::keyClick(f->txtEntry(), Qt::Key_Backspace);
        QCOMPARE(f->txtEntry()->text(), QStringLiteral("0"));
    }

    // Save: every complete row changed or added, in one transaction, with the sixteen fields (a
    // listed row first claimed at its version); a listed row sends the
    // paid-to-date the database holds now, an added row 0; the other kinds send the applicable
    // date as PDateStart, loans the Date Start. An incomplete row with an employee is named and
    // the user chooses; a success reloads and disables Save.
    void saveCompleteRowsInOneTransaction_data()
    {
        QTest::addColumn<QString>("formType");
        QTest::newRow("other deductions") << "D";
        QTest::newRow("loans") << "L";
    }
    void saveCompleteRowsInOneTransaction()
    {
        QFETCH(QString, formType);
        frmEarnDeductTabularEntry *f = open(store({entry("E1", "SANTOS, ANA", "1500", "3", "500", "1", "11"),
                                                   entry("E2", "REYES, BEN", "200", "1", "200", "1", "12")}),
                                            formType);
        f->model()->setText(0, 6, "06/01/2025");
        f->model()->setText(1, 7, QString());
        f->model()->appendRow({"E9", "LIM, LEA", "300.00", "1", "300.00", "", "07/15/2025", "07/15/2025", "it's", "1",
                               "", "", "", "", ""});
        m_calls->script("store.paidOfCode", Rowset({col("SequenceNum"), col("AmountPaid", ColumnType::Numeric)},
                                                   {{"11", decValue("700")}, {"12", decValue("0")}}));
        {
            FakeMessages messages;
            messages.expect("Are you sure you want to save the changes?", ui::vbYesNo, "Vantorin Program", ui::vbYes);
            messages.expect("Row 2, employee # E2: Date End is missing.\r\nDo you want to save the complete rows and "
                            "leave this row unsaved?",
                            ui::vbYesNo | ui::vbQuestion, "Vantorin Program", ui::vbNo);
            f->cmdFileValue_Click(1);
        }
        QVERIFY(m_calls->callsOf("sp_SaveEmployeeStore").isEmpty());
        QVERIFY(f->dtpFileValue()->isOpen());
        QCOMPARE(f->dtpFileValue()->row(), 1);
        QCOMPARE(f->dtpFileValue()->column(), 7);

        m_calls->trail.clear();
        FakeMessages messages;
        messages.expect("Are you sure you want to save the changes?", ui::vbYesNo, "Vantorin Program", ui::vbYes);
        messages.expectAny(ui::vbYes);
        messages.expect("Data files are successfully updated!", ui::vbOKOnly, kInfo);
        f->cmdFileValue_Click(1);
        QCOMPARE(m_calls->trail, (QStringList{"begin", "sp_ClaimSheetRow@1", "store.paidOfCode@1",
                                              "sp_SaveEmployeeStore@1", "sp_SaveEmployeeStore@1", "commit",
                                              "sp_GetDeductionStore@0"}));
        // The listed row is claimed at the version it was listed with (none in this answer).
        QCOMPARE(m_calls->callsOf("sp_ClaimSheetRow").at(0).args, (db::Values{"STORE", 11LL, 0LL}));
        const auto saves = m_calls->callsOf("sp_SaveEmployeeStore");
        const bool loans = formType == u"L";
        QCOMPARE(saves.at(0).args,
                 (db::Values{"E1", "404", "06/01/2025", "07/31/2025", "05/30/2025", "1500.00", "3.00", "500.00", "canteen",
                             "1", "R-1", loans ? "06/01/2025" : "06/15/2025", "11", "700.00", "CLERK", "0.00"}));
        QCOMPARE(saves.at(1).args,
                 (db::Values{"E9", "404", "07/15/2025", "07/15/2025", "", "300.00", "1.00", "300.00", "it`s", "1", "",
                             loans ? "07/15/2025" : "06/15/2025", "", "0.00", "CLERK", "0.00"}));
        QVERIFY(!f->cmdFileValue(1)->isEnabled());
        QVERIFY(f->unchanged());
    }

    // An error on any row sent (only the changed ones are): nothing stays (one transaction), "ERROR: "
    // names the employee, the
    // sheet keeps its rows unsaved and Save stays enabled. No complete row: "There is no data
    // entered to save!".
    void saveErrorKeepsTheSheet()
    {
        frmEarnDeductTabularEntry *f = open(store({entry("E1", "SANTOS, ANA", "1500", "3", "500", "1", "11"),
                                                   entry("E2", "REYES, BEN", "200", "1", "200", "1", "12")}));
        f->model()->setText(1, 2, "-200.00");
        m_calls->fail("sp_SaveEmployeeStore", "Date End must not be before Date Start.", "Standing Items");
        {
            FakeMessages messages;
            messages.expect("Are you sure you want to save the changes?", ui::vbYesNo, "Vantorin Program", ui::vbYes);
            messages.expect("ERROR: Employee # E2: Amount is negative: -200.00\r\nPlease try again.",
                            ui::vbOKOnly | ui::vbCritical, "ERROR!");
            f->cmdFileValue_Click(1);
        }
        QCOMPARE(m_calls->transactions().last(), QStringLiteral("rollback"));
        QVERIFY(m_calls->callsOf("sp_GetDeductionStore").isEmpty());
        QCOMPARE(f->model()->text(1, 2), QStringLiteral("-200.00"));
        QVERIFY(f->cmdFileValue(1)->isEnabled());

        // A cell that is no number is named before anything is sent.
        m_calls->clearFailure("sp_SaveEmployeeStore");
        m_calls->clearLog();
        f->model()->setText(0, 4, "5OO");
        {
            FakeMessages messages;
            messages.expect("Are you sure you want to save the changes?", ui::vbYesNo, "Vantorin Program", ui::vbYes);
            messages.expect("ERROR: Employee # E1: Amortization is not a number: 5OO\r\nPlease try again.",
                            ui::vbOKOnly | ui::vbCritical, "ERROR!");
            f->cmdFileValue_Click(1);
        }
        QVERIFY(m_calls->callsOf("sp_SaveEmployeeStore").isEmpty());

        m_host->unload(kSheet, ui::UnloadMode::AllForms);
        FakeMessages messages;
        f = open(store({}));
        messages.expect("Are you sure you want to save the changes?", ui::vbYesNo, "Vantorin Program", ui::vbYes);
        messages.expect("There is no data entered to save!", ui::vbOKOnly, kInfo);
        f->cmdFileValue_Click(1);
        QVERIFY(m_calls->callsOf("sp_SaveEmployeeStore").isEmpty());
        QCOMPARE(m_calls->callsOf("sp_GetDeductionStore").size(), 1);
    }

    // Unsaved edits are asked about on Close (whatever row 1 holds), the load buttons ask before
    // replacing them and count their rows as unsaved, Refresh asks its own question, and an empty
    // result empties the sheet.
    void unsavedChanges()
    {
        const QString disregard = QStringLiteral("Data has NOT been saved. Disregard changes?");
        frmEarnDeductTabularEntry *f = open(store({entry("E1", "SANTOS, ANA", "100", "1", "100")}));
        f->clickCell(0, 8);
        QTest::keyClicks(f->txtEntry(), "x");
        QVERIFY(!f->unchanged());
        {
            FakeMessages messages;
            messages.expect(disregard, ui::vbYesNo | ui::vbInformation, "Warning!", ui::vbNo);
            f->cmdFileValue_Click(0);
            QVERIFY(m_host->isLoaded(kSheet));

            messages.expect(disregard, ui::vbYesNo | ui::vbInformation, "Warning!", ui::vbNo);
            f->cmdShowList_Click();
            QVERIFY(m_calls->callsOf("sp_GetDeductionStore").isEmpty());

            messages.expect("All changes made will not be saved when you refresh data without saving.\r\nDo you want "
                            "to continue?",
                            ui::vbYesNo, QString::fromUtf16(ui::ProductTitle), ui::vbYes);
            m_calls->fixed.insert("sp_GetDeductionStore", store({}));
            f->cmdFileValue_Click(2);
        }
        QVERIFY(f->unchanged());
        QCOMPARE(f->model()->rowCount(), 1);
        QCOMPARE(f->model()->text(0, 0), QString());

        // The load buttons: the dates' rows count as not saved yet, and the buttons wait for a save.
        m_calls->fixed.insert("sp_GetDeductionStore", store({entry("E1", "SANTOS, ANA", "100", "1", "100")}));
        f->dtpPayrollDate(1)->setText("05/31/2025");
        f->cmdShowList_Click();
        QCOMPARE(m_calls->callsOf("sp_GetDeductionStore").last().args.at(1).toString(), QStringLiteral("05/31/2025"));
        QVERIFY(!f->unchanged());
        QVERIFY(!f->cmdShowList(1)->isEnabled());
        QVERIFY(!f->cmdShowList(2)->isEnabled());
        FakeMessages messages;
        messages.expect(disregard, ui::vbYesNo | ui::vbInformation, "Warning!", ui::vbYes);
        f->cmdFileValue_Click(0);
        QVERIFY(!m_host->isLoaded(kSheet));
        QCOMPARE(m_host->properties(kSheet).text("Code"), QString());
    }

    // Back to a loans sheet from another window: its rows are read again, unless edits are unsaved
    // (they are never dropped by a window switch).
    void loansSheetReloadsOnActivation()
    {
        frmEarnDeductTabularEntry *f = open(store({entry("E1", "SANTOS, ANA", "100", "1", "100")}), "L");
        auto *other = m_area->addSubWindow(new QLabel("other"));
        other->show();
        auto back = [&] {
            m_area->setActiveSubWindow(other);
            m_area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(f->frame()));
            QCoreApplication::processEvents();
        };
        m_calls->clearLog();
        back();
        QCOMPARE(m_calls->callsOf("sp_GetDeductionStore").size(), 1);
        QVERIFY(f->unchanged());

        f->clickCell(0, 8);
        QTest::keyClick(f->txtEntry(), Qt::Key_End);
        QTest::keyClicks(f->txtEntry(), "x");
        QTest::keyClick(f->txtEntry(), Qt::Key_Return);
        m_calls->clearLog();
        back();
        QVERIFY(m_calls->callsOf("sp_GetDeductionStore").isEmpty());
        QCOMPARE(f->model()->text(0, 8), QStringLiteral("canteenx"));
    }

    // With the payslip-file option: no rights rows or a row naming the code allow (two files
    // included); rows naming other files only deny, with the refusal, and load nothing.
    void rights_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("none") << QStringList{} << true;
        QTest::newRow("this one") << QStringList{"404"} << true;
        QTest::newRow("this and another") << QStringList{"405", "404"} << true;
        QTest::newRow("another only") << QStringList{"405"} << false;
    }
    void rights()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, allowed);
        gPayrollSetup->setDataEntryPerReportGroupAndPayslipFile("1");
        Rowset rows({col("Empnum"), col("DepartmentCode"), col("ReportGroupCode"), col("PayslipFile")});
        for (const QString &file : files)
            rows.appendRow({"CLERK", "*", "*", file});
        m_calls->fixed.insert("payslipRights.ofUser", rows);
        m_calls->fixed.insert("lock.state", Rowset({col("LockedBy")}));
        FakeMessages messages;
        if (!allowed)
            messages.expect("You are not allowed to enter data for Canteen.", ui::vbOKOnly | ui::vbExclamation, "Message");
        m_calls->fixed.insert("sp_GetDeductionStore", store({}));
        ui::FormProperties &p = m_host->properties(kSheet);
        p.set("FormType", "D");
        p.set("Code", "404");
        p.set("Description", "Canteen");
        m_host->hide(kSheet);
        QCOMPARE(p.value("blnCanAccessAll").toBool(), allowed);
        QCOMPARE(m_calls->callsOf("sp_GetDeductionStore").size(), allowed ? 1 : 0);
        QCOMPARE(m_calls->callsOf("payslipRights.ofUser").at(0).args, db::Values{"CLERK"});
    }

    // The lock: read on opening (the Locked button off when locked) and again at Save, so a file
    // locked after the sheet opened refuses the save; Lock asks and locks.
    void lock()
    {
        gPayrollSetup->setDataEntryPerReportGroupAndPayslipFile("1");
        m_calls->fixed.insert("payslipRights.ofUser", Rowset({col("PayslipFile")}));
        m_calls->fixed.insert("lock.state", Rowset({col("LockedBy")}));
        frmEarnDeductTabularEntry *f = open(store({entry("E1", "SANTOS, ANA", "100", "1", "100")}));
        QVERIFY(f->lockFrame()->isVisibleTo(f));
        QVERIFY(f->cmdFileValue(3)->isEnabled());
        m_calls->fixed.insert("lock.state", Rowset({col("LockedBy")}, {{"SUPER"}}));
        FakeMessages messages;
        messages.expect("Canteen is already locked. If you wish to update Canteen please contact payroll master.",
                        ui::vbOKOnly | ui::vbExclamation, "Message");
        f->cmdFileValue_Click(1);
        QCOMPARE(m_calls->callsOf("lock.state").last().args, (db::Values{"06/15/2025", "404"}));
        QVERIFY(m_calls->callsOf("sp_SaveEmployeeStore").isEmpty());
        QVERIFY(!f->cmdFileValue(3)->isEnabled());
        m_host->unload(kSheet);

        m_calls->fixed.insert("lock.state", Rowset({col("LockedBy")}));
        f = open(store({}));
        m_calls->script("lock.insert", oneRowChanged());
        messages.expect("Are you sure you want to lock Canteen?", ui::vbYesNo | ui::vbQuestion, "Message", ui::vbYes);
        messages.expect("Canteen has been successfully locked.", ui::vbInformation, "Message");
        f->cmdFileValue_Click(3);
        QCOMPARE(m_calls->callsOf("lock.insert").at(0).args, (db::Values{"06/15/2025", "404", "CLERK"}));
        QVERIFY(!f->cmdFileValue(3)->isEnabled());
    }
};

QTEST_MAIN(FrmEarnDeductTabularEntryTest)
#include "frmearndeducttabularentry_test.moc"
