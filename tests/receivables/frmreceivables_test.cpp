// The deduction window and its picker with scripted calls and messages: the Amount editor's
// formats and refusals, saves of the changed rows only in one transaction, the questions before
// unsaved changes are dropped, and the picker's ticks, override question, search and Select.

#include "core/decimal.h"
#include "platform/db/signature.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/formhost.h"
#include "receivables/frmreceivables.h"
#include "receivables/frmreceivableslist.h"
#include "session/clscompanysetup.h"
#include "session/profilefixture.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/testvalues.h"

#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>

using core::Decimal;
using db::col;
using db::ColumnType;

namespace {

const QString kTitle = QStringLiteral(" Message");

db::Rowset deductions(const QList<QVariantList> &rows)
{
    return db::Rowset({col("Empnum"), col("Employee Name"), col("Receivable", ColumnType::Numeric),
                       col("Amount to Deduct", ColumnType::Numeric)},
                      rows);
}

db::Rowset receivablesList(const QList<QVariantList> &rows)
{
    return db::Rowset({col("Empnum"), col("Lastname"), col("Firstname"), col("Middlename"),
                       col("Receivables", ColumnType::Numeric)},
                      rows);
}

} // namespace

class FrmReceivablesTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    TrailCalls *m_calls = nullptr;

    void setProfile(const QString &firstHalf)
    {
        m_calls->script("sp_GetCompanyProfile", profileRow({{"PayrollDate", "03/15/2025"},
                                                            {"PayrollDate2", "03/31/2025"},
                                                            {"IsFirstHalf", firstHalf},
                                                            {"IsSameHalf", "False"}}));
        // A script queued behind an earlier one answers the second read.
        gCompanySetup->RefreshCompany();
        gCompanySetup->RefreshCompany();
    }

    // The window loaded with `rows`; `reloads` answer its later loads in order.
    frmReceivables *open(const db::Rowset &rows, const QList<db::Rowset> &reloads = {})
    {
        m_calls->script("sp_LoadEmployeeReceivables_New", rows);
        for (const db::Rowset &reload : reloads)
            m_calls->script("sp_LoadEmployeeReceivables_New", reload);
        auto *form = qobject_cast<frmReceivables *>(m_host->show("frmReceivables"));
        m_calls->clearLog();
        m_calls->trail.clear();
        return form;
    }

    static void type(frmReceivables *form, int row, const QString &text)
    {
        form->clickCell(row, 3);
        form->editor()->setText(text);
    }

    static void enter(frmReceivables *form) { QTest::keyClick(form->editor(), Qt::Key_Return); }

private slots:
    void init()
    {
        resetSessionState();
        gCompanySetup.release();
        m_calls = new TrailCalls;
        m_area = new QMdiArea;
        m_area->show();
        m_host = new ui::FormHost(m_area);
        frmReceivables::registerWith(*m_host);
        frmReceivablesList::registerWith(*m_host);
        setProfile("True");
    }

    void cleanup()
    {
        delete m_host;
        delete m_area;
        delete m_calls;
        gCompanySetup.release();
    }

    void amountEditor_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cell");    // "" when refused
        QTest::addColumn<QString>("message"); // the refusal
        QTest::newRow("half") << "0.5" << ".50" << "";
        QTest::newRow("grouped") << "1234.5" << "1,234.50" << "";
        QTest::newRow("all of it") << "1500" << "1,500.00" << "";
        QTest::newRow("above") << "1500.01" << "" << "Amount is greater than the receivable. Please check.";
        QTest::newRow("letters") << "ABC" << ""
                                 << "The amount for E1 SANTOS, ANA is not a valid amount: ABC. An amount is a number "
                                    "from 0.00 to 9,999,999,999.99. Please check.";
        QTest::newRow("negative") << "-5" << ""
                                  << "The amount for E1 SANTOS, ANA is not a valid amount: -5. An amount is a number "
                                     "from 0.00 to 9,999,999,999.99. Please check.";
        QTest::newRow("past the largest amount")
            << "10000000000" << ""
            << "The amount for E1 SANTOS, ANA is not a valid amount: 10000000000. An amount is a number from 0.00 to "
               "9,999,999,999.99. Please check.";
        // Stored as typed or refused: an amount keeps the centavo.
        QTest::newRow("half a centavo") << "1.005" << ""
                                        << "The amount for E1 SANTOS, ANA has more decimals than it keeps: 1.005. It is "
                                           "kept to 2 decimals. Please check.";
    }

    // Enter writes the pattern's text and moves on; a refused amount stays in the editor.
    void amountEditor()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cell);
        QFETCH(QString, message);
        frmReceivables *form = open(deductions({{"E1", "SANTOS, ANA", decValue("1500"), decValue("0")},
                                                {"E2", "REYES, BEN", decValue("300"), decValue("0")}}));
        FakeMessages messages;
        if (!message.isEmpty())
            messages.expect(message, ui::vbOKOnly | ui::vbExclamation, kTitle);
        type(form, 0, typed);
        enter(form);
        if (message.isEmpty()) {
            QCOMPARE(form->model()->text(0, 3), cell);
            QCOMPARE(form->editor()->row(), 1);
            QVERIFY(form->changed());
        } else {
            QCOMPARE(form->model()->text(0, 3), QStringLiteral("0"));
            QCOMPARE(form->editor()->row(), 0);
            QCOMPARE(form->editor()->text(), typed);
            QVERIFY(!form->changed());
        }
    }

    // Moves of the editor: Enter on the last row closes it; Up on the first row stays; a typed
    // character comes out upper-cased, an apostrophe as a back-quote.
    void editorMoves()
    {
        frmReceivables *form = open(deductions({{"E1", "SANTOS, ANA", decValue("1500"), decValue("0")},
                                                {"E2", "REYES, BEN", decValue("300"), decValue("0")}}));
        form->clickCell(0, 3);
        QTest::keyClick(form->editor(), Qt::Key_Up);
        QCOMPARE(form->editor()->row(), 0);
        QTest::keyClick(form->editor(), Qt::Key_Down);
        QCOMPARE(form->editor()->row(), 1);
        QTest::keyClick(form->editor(), Qt::Key_Down);
        QCOMPARE(form->editor()->row(), 1);
        form->editor()->clear();
        QTest::keyClicks(form->editor(), "a'");
        QCOMPARE(form->editor()->text(), QStringLiteral("A`"));
        form->editor()->setText("10");
        enter(form);
        QVERIFY(!form->editor()->isOpen());
        // A click on another column closes the editor; a click that changes nothing is no change.
        form->clickCell(0, 3);
        form->clickCell(0, 1);
        QVERIFY(!form->editor()->isOpen());
    }

    // By keys alone: Tab from the search box reaches the list; on an Amount cell Enter, F2 or a typed
    // figure opens the editor (a typed figure goes in place of the cell's text); Enter writes it and
    // moves down, and past the last row the focus goes to Save. Tab from the list goes on to the
    // buttons instead of walking the cells. Before, only a click opened the editor.
    void amountsByKeysAlone()
    {
        frmReceivables *form = open(deductions({{"E1", "SANTOS, ANA", decValue("1500"), decValue("0")},
                                                {"E2", "REYES, BEN", decValue("300"), decValue("0")}}));
        auto *grid = form->findChild<QTableView *>("mshList");
        QVERIFY(grid);
        m_area->activateWindow();
        QTRY_VERIFY(QApplication::focusWidget() && form->isAncestorOf(QApplication::focusWidget()));
        for (int i = 0; i < 5 && QApplication::focusWidget() != grid; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), grid);
        grid->setCurrentIndex(grid->model()->index(0, 0));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(grid->currentIndex().column(), 3);
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(form->editor()->isOpen());
        QCOMPARE(QApplication::focusWidget(), form->editor());
        QTest::keyClicks(form->editor(), "250");
        QTest::keyClick(form->editor(), Qt::Key_Return);
        QCOMPARE(form->model()->text(0, 3), QStringLiteral("250.00"));
        QCOMPARE(form->editor()->row(), 1);
        QTest::keyClick(form->editor(), Qt::Key_Return);
        QVERIFY(!form->editor()->isOpen());
        QVERIFY(form->changed());

        // A typed figure on the cell opens it with that figure in place of the cell's text.
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(1, 3));
        QTest::keyClick(grid, Qt::Key_7);
        QVERIFY(form->editor()->isOpen());
        QCOMPARE(form->editor()->text(), QStringLiteral("7"));
        QTest::keyClick(form->editor(), Qt::Key_Return);
        QCOMPARE(form->model()->text(1, 3), QStringLiteral("7.00"));

        // Off the Amount column Enter opens nothing; Tab leaves the list for New.
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(!form->editor()->isOpen());
        QTest::keyClick(grid, Qt::Key_Tab);
        auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
        QVERIFY(focused);
        QCOMPARE(focused->text(), QStringLiteral("&New"));
    }

    // Save sends the changed rows only, with the amount as a decimal, in one transaction, and takes
    // the text still open in the editor first.
    void saveSendsTheChangedRowsInOneTransaction()
    {
        frmReceivables *form = open(deductions({{"E1", "SANTOS, ANA", decValue("1500"), decValue("100")},
                                                {"E2", "REYES, BEN", decValue("300"), decValue("50")},
                                                {"E3", "CRUZ, DAN", decValue("80"), decValue("0")}}));
        type(form, 0, "100");
        enter(form);
        QVERIFY(!form->changed()); // the same amount
        type(form, 2, "80");
        FakeMessages messages;
        messages.expect("Are you sure you want to save?", ui::vbYesNo | ui::vbQuestion, kTitle, ui::vbYes);
        messages.expect("Data has been succefully saved.", ui::vbOKOnly | ui::vbInformation, kTitle);
        form->cmdSave_Click();
        QCOMPARE(m_calls->trail, (QStringList{"begin", "sp_SaveReceivables@1", "commit"}));
        const RecordingCalls::Call saved = m_calls->callsOf("sp_SaveReceivables").first();
        QCOMPARE(saved.args.at(0).toString(), QStringLiteral("E3"));
        QCOMPARE(saved.args.at(1).toDate(), QDate(2025, 3, 15));
        QCOMPARE(saved.args.at(2).value<Decimal>(), *Decimal::parse(u"80"));
        QVERIFY(!form->changed());
    }

    // A refused save (above the balance now) shows the refusal and stores nothing; the window keeps
    // its changes. An empty list saves nothing.
    void refusedSaveAndEmptyList()
    {
        frmReceivables *form = open(deductions({{"E1", "SANTOS, ANA", decValue("1500"), decValue("0")}}));
        type(form, 0, "900");
        enter(form);
        m_calls->fail("sp_SaveReceivables", "Amount is greater than the receivable of E1 SANTOS, ANA (500.00). Please check.",
                      kTitle);
        {
            FakeMessages messages;
            messages.expect("Are you sure you want to save?", ui::vbYesNo | ui::vbQuestion, kTitle, ui::vbYes);
            messages.expect("Amount is greater than the receivable of E1 SANTOS, ANA (500.00). Please check.\n\n"
                            "Nothing was saved.",
                            ui::vbOKOnly | ui::vbExclamation, kTitle);
            form->cmdSave_Click();
        }
        QCOMPARE(m_calls->trail.last(), QStringLiteral("rollback"));
        QVERIFY(form->changed());

        {
            FakeMessages messages;
            messages.expect("Data has NOT yet saved. Disregard changes?", ui::vbYesNo | ui::vbQuestion, kTitle, ui::vbYes);
            QVERIFY(m_host->unload("frmReceivables"));
        }
        frmReceivables *empty = open(deductions({}));
        QCOMPARE(empty->model()->rowCount(), 1);
        FakeMessages messages;
        messages.expect("Are you sure you want to save?", ui::vbYesNo | ui::vbQuestion, kTitle, ui::vbYes);
        // Nothing to write is not reported as a save.
        messages.expect("There are no changes to save.", ui::vbOKOnly | ui::vbInformation, kTitle);
        empty->cmdSave_Click();
        QVERIFY(m_calls->callsOf("sp_SaveReceivables").isEmpty());
    }

    // Close and New with unsaved amounts ask first; Delete acts only on a row the user picked; a
    // half switched meanwhile reloads the list for the new date.
    void questionsBeforeChangesAreDropped()
    {
        frmReceivables *form = open(deductions({{"E1", "SANTOS, ANA", decValue("1500"), decValue("0")}}));
        {
            FakeMessages messages;
            messages.expect("Please select the record to delete.", ui::vbOKOnly | ui::vbExclamation, kTitle);
            form->cmdDelete_Click();
        }
        QVERIFY(m_calls->callsOf("sp_DeleteReceivables").isEmpty());
        type(form, 0, "10");
        enter(form);
        {
            FakeMessages messages;
            messages.expect("Data has NOT yet saved. Disregard changes?", ui::vbYesNo | ui::vbQuestion, kTitle, ui::vbNo);
            form->cmdClose_Click();
        }
        QVERIFY(m_host->isLoaded("frmReceivables"));

        m_calls->script("sp_LoadEmployeeReceivables_New", deductions({}));
        setProfile("False"); // the second half is now active
        {
            FakeMessages messages;
            messages.expect("Data has NOT yet saved. Disregard changes?", ui::vbYesNo | ui::vbQuestion, kTitle, ui::vbYes);
            form->cmdSave_Click();
        }
        QCOMPARE(form->payrollDate(), QDate(2025, 3, 31));
        QVERIFY(m_calls->callsOf("sp_SaveReceivables").isEmpty());
        QVERIFY(!form->changed());
        form->cmdClose_Click();
        QVERIFY(!m_host->isLoaded("frmReceivables"));
    }

    // The picker: ticking an employee who holds deductions asks; Select All asks once; the search
    // includes the key just typed; Select replaces in one transaction and reloads the window.
    // The picker by keys alone: Tab from the search box reaches the list, Space ticks the current
    // row as a click does, and Tab goes on from the list to Select All, Select and Cancel (it used to
    // walk the cells for good); Enter on Select selects.
    void pickerByKeysAlone()
    {
        frmReceivables *form = open(deductions({}), {deductions({{"E3", "CRUZ, DAN", decValue("80"), decValue("0")}})});
        m_calls->script("receivables.list", receivablesList({{"E2", "REYES", "BEN", "", decValue("300.75")},
                                                             {"E3", "CRUZ", "DAN", "", decValue("80")}}));
        m_calls->script("salded.employeesOfDate", db::Rowset({col("EmpNum")}, {}));
        form->cmdNew_Click();
        auto *picker = qobject_cast<frmReceivablesList *>(m_host->form("frmReceivablesList"));
        QVERIFY(picker);
        m_area->activateWindow();
        QTRY_VERIFY(QApplication::focusWidget() && picker->isAncestorOf(QApplication::focusWidget()));
        for (int i = 0; i < 5 && QApplication::focusWidget() != picker->grid(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), picker->grid());
        picker->grid()->setCurrentIndex(picker->model()->index(0, 1));
        QTest::keyClick(picker->grid(), Qt::Key_Space);
        QCOMPARE(picker->model()->text(0, 0), QStringLiteral("1"));
        QCOMPARE(picker->model()->text(1, 0), QString());
        QTest::keyClick(picker->grid(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), picker->selectAll());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto *select = qobject_cast<QPushButton *>(QApplication::focusWidget());
        QVERIFY(select);
        QCOMPARE(select->text(), QStringLiteral("Select"));
        m_calls->clearLog();
        m_calls->trail.clear();
        QTest::keyClick(select, Qt::Key_Return);
        QCOMPARE(m_calls->trail, (QStringList{"begin", "salded.deleteEmpDate@1", "salded.copyFromReceivables@1", "commit",
                                              "sp_LoadEmployeeReceivables_New@0"}));
        QCOMPARE(m_calls->callsOf("salded.copyFromReceivables").first().args.at(1).toString(), QStringLiteral("E3"));
        QVERIFY(!m_host->isLoaded("frmReceivablesList"));
    }

    void pickerTicksAndSelect()
    {
        frmReceivables *form = open(deductions({}), {deductions({{"E2", "REYES, BEN", decValue("300.75"), decValue("0")}})});
        m_calls->script("receivables.list", receivablesList({{"E2", "REYES", "BEN", "", decValue("300.75")},
                                                             {"E1", "SANTOS", "ANA", "LIM", decValue("1500")},
                                                             {"E3", "CRUZ", "DAN", "", decValue("80")}}));
        m_calls->script("salded.employeesOfDate", db::Rowset({col("EmpNum")}, {{"E1"}}));
        form->cmdNew_Click();
        auto *picker = qobject_cast<frmReceivablesList *>(m_host->form("frmReceivablesList"));
        QVERIFY(picker);
        QCOMPARE(picker->model()->text(0, 2), QStringLiteral("CRUZ, DAN"));
        QCOMPARE(picker->model()->text(2, 2), QStringLiteral("SANTOS, ANA L."));
        QCOMPARE(picker->model()->text(1, 3), QStringLiteral("300.75"));

        {
            FakeMessages messages;
            messages.expect("Employee has already salary deduction. Do you want to override the existing salary "
                            "deduction?",
                            ui::vbYesNo | ui::vbQuestion, kTitle, ui::vbNo);
            picker->clickRow(2);
        }
        QCOMPARE(picker->model()->text(2, 0), QString());
        picker->clickRow(1);
        QCOMPARE(picker->model()->text(1, 0), QStringLiteral("1"));

        QTest::keyClicks(picker->search(), "sa");
        QCOMPARE(picker->grid()->currentIndex().row(), 2);
        QCOMPARE(picker->search()->text(), QStringLiteral("SA"));

        m_calls->clearLog();
        m_calls->trail.clear();
        picker->cmdSelect_Click();
        QCOMPARE(m_calls->trail, (QStringList{"begin", "salded.deleteEmpDate@1", "salded.copyFromReceivables@1", "commit",
                                              "sp_LoadEmployeeReceivables_New@0"}));
        QCOMPARE(m_calls->callsOf("salded.copyFromReceivables").first().args.at(1).toString(), QStringLiteral("E2"));
        QVERIFY(!m_host->isLoaded("frmReceivablesList"));
        QCOMPARE(form->model()->text(0, 0), QStringLiteral("E2"));

        // Select All: one question for the employees that hold deductions, then the whole date.
        form->cmdNew_Click();
        picker = qobject_cast<frmReceivablesList *>(m_host->form("frmReceivablesList"));
        {
            FakeMessages messages;
            messages.expect("Employee has already salary deduction. Do you want to override the existing salary "
                            "deduction?",
                            ui::vbYesNo | ui::vbQuestion, kTitle, ui::vbYes);
            picker->selectAll()->click();
        }
        for (int row = 0; row < 3; ++row)
            QCOMPARE(picker->model()->text(row, 0), QStringLiteral("1"));
        m_calls->clearLog();
        m_calls->fail("salded.copyFromReceivables", "disk full");
        {
            FakeMessages messages;
            messages.expectAny();
            picker->cmdSelect_Click();
        }
        QCOMPARE(m_calls->transactions().last(), QStringLiteral("rollback"));
        QVERIFY(m_host->isLoaded("frmReceivablesList"));
    }
};

QTEST_MAIN(FrmReceivablesTest)
#include "frmreceivables_test.moc"
