// The lates/undertime and working-days sheets on a real database: the half-centavo rounding, the
// rate without an applicable date, the job-order prefix and the two entry modes, what a save stores
// and how it loads again, saving twice, a cleared row, the deletion by id, the reload after a
// working-days save, the record check's messages and a failing row that rolls the whole save back.

#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/ui/datebox.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/formhost.h"
#include "session/clscompanysetup.h"
#include "session/sessionstate.h"
#include "support/failingcalls.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "timekeeping_sheets/frmundertimetabular.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>

using db::col;

namespace {
const QString kUndertimeProgram = QStringLiteral("Vantorin Program");
const QString kUndertimeSaved = QStringLiteral("WorkPay records has been succesfully saved.");
const QString kUndertimeTitle = QStringLiteral("WORKING DAYS ENTRY");
const QString kUndertimeProcessed = QStringLiteral("WARNING! Your data has already been processed. If you make any changes to "
                                          "your data, it is strongly recommended to process your payroll data again.");
} // namespace

class FrmUndertimeTabularTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;

    db::Db &d() { return m_db->db(); }
    QStringList rows(const QString &sql)
    {
        const db::Rowset r = d().query(sql, {}, {col("v")});
        QStringList list;
        for (int i = 0; i < r.size(); ++i)
            list << r.text(i, 0);
        return list;
    }
    // The stored work-pay rows: employee, code, row number, centavos of rate, days, minutes and amount.
    QStringList stored()
    {
        return rows("SELECT Empnum || ' ' || Code || ' ' || CAST(RowNum AS TEXT) || ' ' || "
                    "CAST(CAST(Rate * 100 AS INTEGER) AS TEXT) || ' ' || CAST(CAST(AmountDay * 100 AS INTEGER) AS TEXT) "
                    "|| ' ' || CAST(CAST(AmountMinutes * 100 AS INTEGER) AS TEXT) || ' ' || "
                    "CAST(CAST(Amount * 100 AS INTEGER) AS TEXT) || ' ' || Source FROM tbpWorkpay_Buffer "
                    "WHERE Source = 'S' ORDER BY Code, RowNum");
    }

    // Opened on the applicable date of the test (the input date the end of that month), with the
    // job-order prefix off.
    template <class Sheet>
    Sheet *open(const char *name, const QDate &applicable = QDate(2008, 11, 15))
    {
        auto *f = qobject_cast<Sheet *>(m_host->show(name));
        if (!f)
            return nullptr;
        const QDate input(applicable.year(), applicable.month(), applicable.daysInMonth());
        f->applicableDate()->setDate(applicable);
        f->inputDate()->setDate(input);
        f->RefreshSheet(applicable, input);
        f->chkJobOrder()->setChecked(false);
        return f;
    }

    static void enter(timekeeping_sheets::TabularSheet *f, int row, int column, const QString &text)
    {
        f->grid()->setCurrentIndex(f->model()->index(row, column));
        if (text.isEmpty()) {
            QTest::keyClick(f->grid(), Qt::Key_Delete);
            return;
        }
        QTest::keyClicks(f->grid(), text.left(1));
        QTest::keyClicks(f->editBox(), text.mid(1));
        QTest::keyClick(f->editBox(), Qt::Key_Return);
    }

    static void fillRow(timekeeping_sheets::TabularSheet *f, int row, const QString &empnum, const QString &days,
                        const QString &hours, const QString &minutes)
    {
        enter(f, row, 0, empnum);
        enter(f, row, 3, days);
        enter(f, row, 4, hours);
        enter(f, row, 5, minutes);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        resetSessionState();
        gUserCode = "CLERK";
        gCompanySetup.release();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        d().setContext({"CLERK", ""});
        d().execute("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1, IsSameHalf = 0, "
                    "YearDays = 261, MonthDays = 22, DataEntryStatus = 0, DataProcessStatus = 0, "
                    "AccumulationStatus = 0",
                    {QDate(2008, 11, 15), QDate(2008, 11, 30)});
        for (const char *sql :
             {"INSERT INTO tbcMaster (Empnum, Lastname, Firstname, MI, SortName, EmployeeStatusCode, MonthRate, "
              "SalarySchemeCode, ReportGroupCode, DepartmentCode, YearDays) VALUES ('0123', 'SANTOS', 'LEA', 'M', "
              "'SANTOS, LEA', '1', 15000, 'M', 'R', 'NUR', 0)",
              "INSERT INTO tbcMaster (Empnum, Lastname, Firstname, MI, SortName, EmployeeStatusCode, MonthRate, "
              "SalarySchemeCode, ReportGroupCode, DepartmentCode, YearDays) VALUES ('0456', 'TAN', 'RON', '', "
              "'TAN, RON', '1', 480, 'D', 'R', 'NUR', 0)",
              "INSERT INTO tbcMaster (Empnum, Lastname, Firstname, MI, SortName, EmployeeStatusCode, MonthRate, "
              "SalarySchemeCode, ReportGroupCode, DepartmentCode, YearDays) VALUES ('C77', 'UY', 'JOY', 'A', "
              "'UY, JOY', '1', 500, 'D', 'R', 'NUR', 0)"})
            d().execute(sql);
        gCompanySetup->RefreshCompany();
        m_area = new QMdiArea;
        m_host = new ui::FormHost(m_area);
        frmUndertimeTabular::registerWith(*m_host);
        frmWorkingDaysTabular::registerWith(*m_host);
    }

    void cleanup()
    {
        delete m_host;
        delete m_area;
        m_host = nullptr;
        m_area = nullptr;
        m_db.reset();
    }

    // A half centavo goes to the even digit: one hour of a 5.00 day is 0.625, of a 15.00 day 1.875.
    void halfCentavoToEven()
    {
        FakeMessages messages;
        auto *f = open<frmUndertimeTabular>("frmUndertimeTabular");
        enter(f, 0, 0, "0456");
        enter(f, 0, 2, "5");
        enter(f, 0, 5, "60");
        QCOMPARE(f->cell(0, 6), QStringLiteral("0.62"));
        enter(f, 0, 2, "15");
        QCOMPARE(f->cell(0, 6), QStringLiteral("1.88"));
    }

    // Without an applicable date a monthly-paid employee has no month to divide by: refused.
    void monthlyRateNeedsTheApplicableDate()
    {
        FakeMessages messages;
        auto *f = open<frmWorkingDaysTabular>("frmWorkingDaysTabular");
        f->applicableDate()->setText(QString());
        messages.expect(timekeeping_sheets::kMissingDates, ui::vbOKOnly, QStringLiteral("Malvery"));
        enter(f, 0, 0, "0123");
        QCOMPARE(f->cell(0, 2), QString());
        QCOMPARE(f->grid()->currentIndex(), f->model()->index(0, 0));
        enter(f, 1, 0, "0456"); // paid by the day: no month needed
        QCOMPARE(f->cell(1, 2), QStringLiteral("480.00"));
    }

    // The job-order prefix (ticked when the sheet opens) and the two entry modes.
    void prefixAndEntryModes()
    {
        FakeMessages messages;
        auto *f = qobject_cast<frmUndertimeTabular *>(m_host->show("frmUndertimeTabular"));
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Lates / Undertime Tabular Entry"));
        QVERIFY(f->chkJobOrder()->isChecked());
        QCOMPARE(f->sheetRows(), 49);
        enter(f, 0, 0, "77");
        QCOMPARE(f->cell(0, 0), QStringLiteral("C77"));
        QCOMPARE(f->cell(0, 1), QStringLiteral("UY, JOY A."));
        QCOMPARE(f->grid()->currentIndex(), f->model()->index(1, 0)); // Down at open
        f->chkJobOrder()->setChecked(false);

        // Quick entry: an unknown number is accepted with no name and a rate of 0.
        enter(f, 1, 0, "999");
        QCOMPARE(f->cell(1, 1), QString());
        QCOMPARE(f->cell(1, 2), QStringLiteral("0"));
        QCOMPARE(f->cell(1, 6), QStringLiteral("0.00"));
        QCOMPARE(f->grid()->currentIndex(), f->model()->index(2, 0));

        // Checked entry: an unknown number empties the row and holds the cursor; a bad rate is refused.
        f->chkCellMovement()->setChecked(true);
        messages.expect(QStringLiteral("Employee does not exist. Please check your input."), ui::vbInformation, kUndertimeProgram);
        enter(f, 2, 0, "999");
        QCOMPARE(f->cell(2, 0), QString());
        QCOMPARE(f->cell(2, 6), QStringLiteral("0.00"));
        QCOMPARE(f->grid()->currentIndex(), f->model()->index(2, 0));
        messages.expect(QStringLiteral("Invalid entry. Please check."), ui::vbInformation, kUndertimeProgram);
        enter(f, 0, 2, "1X");
        QCOMPARE(f->cell(0, 2), QStringLiteral("1X"));
        QCOMPARE(f->grid()->currentIndex(), f->model()->index(0, 2));
    }

    // The record check stops at the first failing row with its message and column.
    void recordCheck_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("employee") << 0 << "999" << "Invalid employee on record #2.";
        QTest::newRow("rate") << 2 << "5O0" << "Invalid employee rate on record #2.";
        QTest::newRow("days") << 3 << "1,5X" << "Invalid Day entry on record #2.";
        QTest::newRow("hours") << 4 << "2H" << "Invalid Hours entry on record #2.";
        QTest::newRow("minutes") << 5 << "3O" << "Invalid Minutes entry on record #2.";
        QTest::newRow("amount typed over") << 6 << "999.00" << "Invalid Working Day Amount on record #2.";
    }

    void recordCheck()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        FakeMessages messages;
        auto *f = open<frmWorkingDaysTabular>("frmWorkingDaysTabular");
        fillRow(f, 0, "0456", "1", "", "");
        fillRow(f, 1, "0123", "2", "", "30");
        f->setCell(1, column, text); // as typed on the grid, unchecked
        messages.expect(message, ui::vbOKOnly, kUndertimeProgram);
        QVERIFY(!f->saveSheet());
        QCOMPARE(f->grid()->currentIndex(), f->model()->index(1, column));
        QCOMPARE(stored(), QStringList());
        QVERIFY(f->dataChanged());
        QVERIFY(f->cmdSave()->isEnabled());

        // Unticked, the typed amount is kept as typed.
        if (column == 6) {
            f->chkValidate()->setChecked(false);
            messages.expect(kUndertimeSaved, ui::vbOKOnly, kUndertimeProgram);
            QVERIFY(f->saveSheet());
            QCOMPARE(stored().last(), QStringLiteral("0123 001 2 50000 200 3000 99900 S"));
        }
    }

    // Lates under "010": saved (twice, once), loaded again with the hidden id and its dates, a
    // cleared row's record going at the next save, Ctrl+D by the id; the working-days rows and data
    // entry's own rows are never shown.
    void latesSavedReloadedDeleted()
    {
        FakeMessages messages;
        d().execute("INSERT INTO tbpWorkpay_Buffer (Empnum, Code, AmountDay, PayrollDate, Source) "
                    "VALUES ('0123', '010', 1, ?, 'E')",
                    {QDate(2008, 11, 30)});
        auto *f = open<frmUndertimeTabular>("frmUndertimeTabular");
        QCOMPARE(f->sheetRows(), 49);
        fillRow(f, 0, "0123", "1", "", "30");
        fillRow(f, 1, "0456", "", "2", "");
        fillRow(f, 2, "0456", "", "", "45");
        messages.expect(kUndertimeSaved, ui::vbOKOnly, kUndertimeProgram);
        QVERIFY(f->saveSheet());
        messages.expect(kUndertimeSaved, ui::vbOKOnly, kUndertimeProgram);
        QVERIFY(f->saveSheet());
        const QStringList three{"0123 010 1 50000 100 3000 53125 S", "0456 010 2 48000 0 0 12000 S",
                                "0456 010 3 48000 0 4500 4500 S"};
        QCOMPARE(stored(), three);
        QCOMPARE(rows("SELECT CAST(DataEntryStatus AS TEXT) FROM tbcCompanySetup"), QStringList{"1"});
        QCOMPARE(f->sheetRows(), 49); // the lates sheet keeps its grid

        f->RefreshSheet(QDate(2008, 11, 15), QDate(2008, 11, 30));
        QCOMPARE(f->sheetRows(), 3);
        QCOMPARE(f->cell(0, 0), QStringLiteral("0123"));
        // Loaded again, the names read as typed: the middle initial kept, none for an employee without.
        QCOMPARE(f->cell(0, 1), QStringLiteral("SANTOS, LEA M."));
        QCOMPARE(f->cell(1, 1), QStringLiteral("TAN, RON"));
        QCOMPARE(f->cell(0, 2), QStringLiteral("500.00"));
        QCOMPARE(f->cell(0, 6), QStringLiteral("531.25"));
        QCOMPARE(f->cell(0, 7), QStringLiteral("11/15/2008"));
        QCOMPARE(f->cell(0, 8), QStringLiteral("11/30/2008"));
        QVERIFY(f->recordId(0) > 0);
        QVERIFY(!f->dataChanged());

        // The row given to another employee replaces its record; the blanked one loses it.
        const qint64 third = f->recordId(2);
        f->chkCellMovement()->setChecked(true);
        enter(f, 1, 0, "");
        f->chkCellMovement()->setChecked(false);
        enter(f, 2, 0, "0123");
        QCOMPARE(f->cell(2, 6), QStringLiteral("46.88")); // 46.875
        messages.expect(kUndertimeSaved, ui::vbOKOnly, kUndertimeProgram);
        QVERIFY(f->saveSheet());
        const QString moved = QStringLiteral("0123 010 3 50000 0 4500 4688 S");
        QCOMPARE(stored(), (QStringList{three.at(0), moved}));
        QVERIFY(f->recordId(2) > third);
        QCOMPARE(rows("SELECT Empnum FROM tbpWorkpay_Buffer WHERE BufferId = " + QString::number(third)), QStringList());

        f->grid()->setCurrentIndex(f->model()->index(0, 0));
        messages.expect(QStringLiteral("Are you sure you want to delete this record??"), ui::vbYesNo, kUndertimeTitle, ui::vbYes);
        messages.expect(QStringLiteral("WorkPay record has been successfully deleted."), ui::vbOKOnly, kUndertimeTitle);
        QTest::keyClick(f->grid(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(stored(), QStringList{moved});
        QCOMPARE(rows("SELECT Empnum FROM tbpWorkpay_Buffer WHERE Source = 'E'"), QStringList{"0123"});
    }

    // The working-days save loads the sheet again: typed rows come back with their names and ids,
    // rows without an employee are gone; a lates row of the same dates is not among them.
    void workingDaysReloadAfterSave()
    {
        FakeMessages messages;
        auto *lates = open<frmUndertimeTabular>("frmUndertimeTabular");
        fillRow(lates, 0, "0456", "", "1", "");
        messages.expect(kUndertimeSaved, ui::vbOKOnly, kUndertimeProgram);
        QVERIFY(lates->saveSheet());

        auto *f = open<frmWorkingDaysTabular>("frmWorkingDaysTabular");
        QCOMPARE(f->windowTitle(), QStringLiteral("Working Days Tabular Entry"));
        QCOMPARE(f->sheetRows(), 49);
        fillRow(f, 0, "0123", "10", "", "");
        fillRow(f, 3, "0456", "12", "", "");
        messages.expect(kUndertimeSaved, ui::vbOKOnly, kUndertimeProgram);
        QVERIFY(f->saveSheet());
        QCOMPARE(f->sheetRows(), 2);
        QCOMPARE(f->cell(1, 0), QStringLiteral("0456"));
        QCOMPARE(f->cell(1, 6), QStringLiteral("5,760.00"));
        QVERIFY(f->recordId(1) > 0);
        // Saved again unchanged: nothing is rewritten (the row keeps the number it was saved under).
        messages.expect(kUndertimeSaved, ui::vbOKOnly, kUndertimeProgram);
        QVERIFY(f->saveSheet());
        QCOMPARE(stored(), (QStringList{"0123 001 1 50000 1000 0 500000 S", "0456 001 4 48000 1200 0 576000 S",
                                        "0456 010 1 48000 0 0 6000 S"}));
    }

    // A row the database refuses at the k-th statement rolls the whole save back, flags included.
    // The sheet prices its rows at the day it was loaded with. A lates row typed at 8 hours a day and
    // saved after another clerk made the day 10 hours is refused naming its record, its employee and
    // the hours, and nothing is stored (the row stored earlier is not named); loaded again, the sheet
    // prices the row at 10 hours and stores it.
    void aDayChangedMeanwhileRefusesTheSave()
    {
        FakeMessages messages;
        d().execute("UPDATE tbcCompanySetup SET DayHours = 8, DayHours2 = 8");
        gCompanySetup->RefreshCompany();
        auto *f = open<frmUndertimeTabular>("frmUndertimeTabular");
        fillRow(f, 0, "0123", "", "1", "");
        messages.expect(kUndertimeSaved, ui::vbOKOnly, kUndertimeProgram);
        QVERIFY(f->saveSheet());
        fillRow(f, 1, "0456", "", "2", "");
        QCOMPARE(f->cell(1, 6), QStringLiteral("120.00"));
        // Another clerk's profile save: the stored row follows the new day.
        clsCompanySetup other;
        other.RefreshCompany();
        other.DayHours = QStringLiteral("10");
        other.DayHours2 = QStringLiteral("10");
        QVERIFY(!other.SaveCompanyProfile().isEmpty());
        messages.expectAny();
        QVERIFY(!f->saveSheet());
        const QString said = messages.shown().last().prompt;
        QVERIFY2(said.contains(u"Record #2") && said.contains(u"Employee 0456")
                     && said.contains(u"the hours per day are now 10 (were 8)"),
                 qPrintable(said));
        QCOMPARE(rows("SELECT Empnum FROM tbpWorkpay_Buffer WHERE Source = 'S'"), QStringList{"0123"});

        f->RefreshSheet(QDate(2008, 11, 15), QDate(2008, 11, 30));
        if (f->sheetRows() < 2)
            f->addRows(2 - f->sheetRows());
        fillRow(f, 1, "0456", "", "2", "");
        QCOMPARE(f->cell(1, 6), QStringLiteral("96.00"));
        messages.expect(kUndertimeSaved, ui::vbOKOnly, kUndertimeProgram);
        QVERIFY(f->saveSheet());
        QCOMPARE(rows("SELECT CAST(CAST(Amount * 100 AS INTEGER) AS TEXT) FROM tbpWorkpay_Buffer WHERE Empnum = '0456'"),
                 QStringList{"9600"});
    }

    // After that refusal the sheet keeps what the clerk typed and prices it at the new day: a typed
    // row, a stored row the clerk changed (its record, which the profile save priced again, is taken
    // as it now stands), and a stored row left alone (shown as the profile save priced it). Saved
    // again, every row is stored at the new day.
    void aDayChangedMeanwhileKeepsTheRowsAtTheNewDay()
    {
        FakeMessages messages;
        d().execute("UPDATE tbcCompanySetup SET DayHours = 8, DayHours2 = 8");
        gCompanySetup->RefreshCompany();
        auto *f = open<frmUndertimeTabular>("frmUndertimeTabular");
        fillRow(f, 0, "0123", "", "1", "");
        fillRow(f, 1, "0456", "", "1", "");
        messages.expect(kUndertimeSaved, ui::vbOKOnly, kUndertimeProgram);
        QVERIFY(f->saveSheet());
        enter(f, 0, 4, "3");
        fillRow(f, 2, "C77", "", "2", "");
        QCOMPARE(f->cell(2, 6), QStringLiteral("125.00"));
        clsCompanySetup other;
        other.RefreshCompany();
        other.DayHours = QStringLiteral("10");
        other.DayHours2 = QStringLiteral("10");
        QVERIFY(!other.SaveCompanyProfile().isEmpty());
        messages.expectAny();
        QVERIFY(!f->saveSheet());
        const QString said = messages.shown().last().prompt;
        QVERIFY2(said.contains(u"the hours per day are now 10 (were 8)")
                     && said.contains(u"The sheet keeps the rows you typed and prices them at the new day now"),
                 qPrintable(said));
        QCOMPARE((QStringList{f->cell(0, 0), f->cell(0, 6), f->cell(1, 0), f->cell(1, 6), f->cell(2, 0), f->cell(2, 6)}),
                 (QStringList{"0123", "150.00", "0456", "48.00", "C77", "100.00"}));
        messages.expect(kUndertimeSaved, ui::vbOKOnly, kUndertimeProgram);
        QVERIFY(f->saveSheet());
        QCOMPARE(rows("SELECT Empnum || ' ' || CAST(CAST(ROUND(Amount * 100) AS INTEGER) AS TEXT) FROM tbpWorkpay_Buffer "
                      "WHERE Source = 'S' ORDER BY Empnum"),
                 (QStringList{"0123 15000", "0456 4800", "C77 10000"}));
    }

    void failingRowRollsBack()
    {
        FakeMessages messages;
        d().execute("UPDATE tbcCompanySetup SET DataProcessStatus = 1");
        gCompanySetup->RefreshCompany();
        auto *f = open<frmWorkingDaysTabular>("frmWorkingDaysTabular");
        fillRow(f, 0, "0123", "1", "", "");
        fillRow(f, 1, "0456", "1", "", "");
        fillRow(f, 2, "0456", "2", "", "");
        {
            FailingCalls failing(d(), QStringLiteral("sp_SaveEmployeeWorkPay_Buffer"), 2);
            messages.expect(kUndertimeProcessed, ui::vbCritical, QStringLiteral("Quorvel"));
            messages.expectAny();
            QVERIFY(!f->saveSheet());
        }
        QVERIFY(messages.shown().last().prompt.contains(QStringLiteral("Record #2")));
        QCOMPARE(stored(), QStringList());
        QCOMPARE(rows("SELECT CAST(DataEntryStatus AS TEXT) || CAST(DataProcessStatus AS TEXT) FROM tbcCompanySetup"),
                 QStringList{"01"});
        QVERIFY(f->dataChanged());
        QCOMPARE(f->recordId(0), 0);
        QCOMPARE(f->sheetRows(), 49);
        QVERIFY(f->cmdSave()->isEnabled());
    }
};

QTEST_MAIN(FrmUndertimeTabularTest)
#include "frmundertimetabular_dbtest.moc"
