// The sheets on the demo hospital: the absences, night-differential, working-days and lates sheets
// open on the demo's rows of the open half, they pass the sheet's record check, and a save keeps them
// as they are (nothing added, no amount changed).

#include "core/timekeepingformulas.h"
#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "platform/db/db.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "session/clscompanysetup.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "timekeeping_sheets/frmattendancetabular.h"
#include "timekeeping_sheets/frmovertimetabular.h"
#include "timekeeping_sheets/frmundertimetabular.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QtTest>

namespace {
const QDate kToday(2026, 3, 10); // the open half: March 1-15, 2026
// Serves as applicable date and input date alike, and as the PayrollDate by which the stored rows
// are looked up.
const QDate kHalf(2026, 3, 15);
} // namespace

// Each test reads the stored rows, opens a sheet on them, saves it and reads them again. The demo
// is created once for all tests, so a save that changed its rows could also upset the tests that
// follow.
class SheetsDemoDbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    db::Db &d() { return m_db->db(); }
    // Employee, a row detail and the amount in centavos of each time-keeping row of the half in `table`.
    QStringList storedRows(const QString &table, const QString &detail, const QString &code)
    {
        // The table and detail arguments become part of the SQL text, so they must be valid SQL,
        // while date and code are bound. Amounts are rounded to whole centavos and turned into
        // text, so 185.37 reads as 18537 and both databases give the same form. The ordering makes
        // two lists comparable entry by entry, and a duplicate row stays visible as an extra
        // entry.
        const db::Rowset r = d().query(
            QStringLiteral("SELECT Empnum || ' ' || ") + detail +
                QStringLiteral(" || ' ' || CAST(CAST(ROUND(Amount * 100, 0) AS INTEGER) AS TEXT) FROM ") + table +
                QStringLiteral(" WHERE Source IN ('F', 'S', 'I') AND PayrollDate = ? AND Code = ? ORDER BY Empnum, "
                               "BufferId"),
            {kHalf, code}, {db::col("v")});
        QStringList list;
        for (int i = 0; i < r.size(); ++i)
            list << r.text(i, 0);
        return list;
    }

private slots:
    // The user code is set after the session reset so that the reset cannot undo it, and it is
    // then passed to the database context. The company set-up is refreshed last, once its row and
    // the demo's data are in place.
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        resetSessionState();
        gUserCode = QStringLiteral("CLERK");
        gCompanySetup.release();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        // Adds the company row when the migration has left none with code 01, so there is no
        // second row with that code.
        if (d().query(QStringLiteral("SELECT Code FROM tbcCompanySetup WHERE Code = '01'")).isEmpty())
            d().execute(QStringLiteral("INSERT INTO tbcCompanySetup (Code, YearDays, DayHours, MonthDays, YearDays2, "
                                       "DayHours2, MonthDays2) VALUES ('01', 261, 8, 22, 313, 8, 26)"));
        // The demo is built around the fixed day kToday instead of the current date, which keeps
        // its open half at the one that kHalf ends.
        database::createDemoHospital(d(), 40, kToday);
        d().setContext({gUserCode, QString()});
        gCompanySetup->RefreshCompany();
    }

    void cleanupTestCase() { m_db.reset(); }

    // The detail column is an SQL expression placed between employee number and amount, chosen to
    // show what a save might alter: day and hours for night differential, the rate in centavos for
    // work pay. Working days and lates share tbpWorkpay_Buffer and are told apart by code, 001
    // against 010.
    void sheetsOpenOnTheDemo_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("saved");
        QTest::newRow("night differential")
            << "frmNightDiffTabular" << "tbpNightDiff_Buffer"
            << "DayText || ' ' || CAST(CAST(WPHours AS INTEGER) AS TEXT)" << "005"
            << "NightDiff records has been succesfully saved.";
        QTest::newRow("working days") << "frmWorkingDaysTabular" << "tbpWorkpay_Buffer"
                                      << "CAST(CAST(ROUND(Rate * 100, 0) AS INTEGER) AS TEXT)" << "001"
                                      << "WorkPay records has been succesfully saved.";
        QTest::newRow("lates") << "frmUndertimeTabular" << "tbpWorkpay_Buffer"
                               << "CAST(CAST(ROUND(Rate * 100, 0) AS INTEGER) AS TEXT)" << "010"
                               << "WorkPay records has been succesfully saved.";
    }

    void sheetsOpenOnTheDemo()
    {
        QFETCH(QString, form);
        QFETCH(QString, table);
        QFETCH(QString, detail);
        QFETCH(QString, code);
        QFETCH(QString, saved);
        const QStringList stored = storedRows(table, detail, code);
        // Without this check an empty demo would pass, since an empty sheet matches an empty list
        // before and after the save.
        QVERIFY(stored.size() > 1);
        // The area is declared before the host, so the host, which was built on it, is destroyed
        // first.
        QMdiArea area;
        ui::FormHost host(&area);
        frmNightDiffTabular::registerWith(host);
        frmUndertimeTabular::registerWith(host);
        frmWorkingDaysTabular::registerWith(host);
        auto *sheet = qobject_cast<timekeeping_sheets::TabularSheet *>(host.show(form));
        QVERIFY(sheet);
        // The date boxes and RefreshSheet are given the same date, so what the sheet shows and
        // what it loads refer to one period.
        sheet->applicableDate()->setDate(kHalf);
        sheet->inputDate()->setDate(kHalf);
        sheet->RefreshSheet(kHalf, kHalf);
        QCOMPARE(sheet->sheetRows(), stored.size());

        // The expected message has to be set before saveSheet() runs, because the sheet reports
        // its success during that call.
        FakeMessages messages;
        messages.expect(saved, ui::vbOKOnly, QStringLiteral("Vantorin Program"));
        sheet->chkValidate()->setChecked(true);
        QVERIFY(sheet->saveSheet());
        // The rows are read anew from the database. An added, lost or reordered row, another rate
        // or an amount off by one centavo makes the lists differ.
        QCOMPARE(storedRows(table, detail, code), stored);
        host.unloadAll();
    }

    // The demo's absence: its allowance part is the formula's (PERA over the month's days plus
    // subsistence over 30, laundry too for those in uniform), the employee's allowances are read once
    // each (PERA 2,000), and the sheet saves it with the record check on, unchanged.
    void absenceOnTheDemo()
    {
        // Gives employee, allowance and basic amount, the amounts in centavos, but an empty list
        // unless the period has exactly one absence. The size check below therefore also proves
        // that there is one, and a save that added a second would fail the last comparison. Rows
        // are not filtered by source here.
        const auto absence = [this] {
            const db::Rowset r = d().query(
                QStringLiteral("SELECT Empnum, CAST(CAST(ROUND(AllowanceAmount * 100, 0) AS INTEGER) AS TEXT), "
                               "CAST(CAST(ROUND(BasicAmount * 100, 0) AS INTEGER) AS TEXT) FROM tbpAttendance_Buffer "
                               "WHERE PayrollDate = ?"),
                {kHalf}, {db::col("e"), db::col("a"), db::col("b")});
            return r.size() == 1 ? QStringList{r.text(0, 0), r.text(0, 1), r.text(0, 2)} : QStringList();
        };
        const QStringList stored = absence();
        QCOMPARE(stored.size(), 3);
        // Looks up the allowances of the employee found in the stored row, so the test does not
        // depend on which employee the demo picked. An allowance counted twice would show as PERA
        // 4,000.
        const db::Rowset read = d().call(QStringLiteral("sp_GetAttendanceData"), {stored.at(0)});
        QCOMPARE(read.amount(0, "PERA"), core::Decimal::fromInt(2000));
        // The expected amount is computed from the allowances just read, with 31 for the days of
        // March. The PERA part alone is 2000 / 31 = 64.516..., or 64.52 after rounding.
        const core::Decimal expected =
            core::ComputeAllowanceAmount(31, core::Decimal::fromInt(1), core::Decimal::fromInt(1),
                                         read.amount(0, "Subsistence"), read.amount(0, "PERA"), core::Decimal(),
                                         read.amount(0, "Laundry"))
                .rounded(2);
        // units() counts in steps of 1/Unit, so this turns the amount into centavos, the form in
        // which it was read: 64.52 becomes 6452. Rounding to two places beforehand means the
        // integer division does not cut off a fraction of a centavo.
        QCOMPARE(stored.at(1), QString::number(expected.units() * 100 / core::Decimal::Unit));

        QMdiArea area;
        ui::FormHost host(&area);
        frmAttendanceTabular::registerWith(host);
        auto *sheet = qobject_cast<timekeeping_sheets::TabularSheet *>(host.show(QStringLiteral("frmAttendanceTabular")));
        QVERIFY(sheet);
        sheet->RefreshSheet(kHalf, kHalf);
        // The first cell of the first row holds the employee number, which shows that the sheet
        // loaded the stored absence before anything is saved.
        QCOMPARE(sheet->cell(0, 0), stored.at(0));
        FakeMessages messages;
        messages.expect(QStringLiteral("Attendance records has been succesfully saved."), ui::vbOKOnly,
                        QStringLiteral("Vantorin Program"));
        // Switched on before saving so that the demo's row has to pass the record check and is not
        // merely written back.
        sheet->chkValidate()->setChecked(true);
        QVERIFY(sheet->saveSheet());
        QCOMPARE(absence(), stored);
        host.unloadAll();
    }
};

// Supplies main(); the moc output for the class above has to be included in this source file as
// well.
QTEST_MAIN(SheetsDemoDbTest)
#include "sheetsdemo_dbtest.moc"
