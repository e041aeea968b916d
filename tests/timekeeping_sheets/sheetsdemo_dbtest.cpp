// The sheets on the demo hospital: the night-differential sheet opens on the demo's rows of the open
// half, they pass the sheet's record check, and a save keeps them as they are (nothing added, no
// amount changed).

#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "platform/db/db.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "session/clscompanysetup.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "timekeeping_sheets/frmovertimetabular.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QtTest>

namespace {
const QDate kToday(2026, 3, 10); // the open half: March 1-15, 2026
const QDate kHalf(2026, 3, 15);
} // namespace

class SheetsDemoDbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    db::Db &d() { return m_db->db(); }
    // Employee, day, hours and amount of each night-differential row of the half's sheets.
    QStringList nightRows()
    {
        const db::Rowset r = d().query(
            QStringLiteral("SELECT Empnum || ' ' || DayText || ' ' || CAST(CAST(WPHours AS INTEGER) AS TEXT) || ' ' || "
                           "CAST(CAST(ROUND(Amount * 100, 0) AS INTEGER) AS TEXT) FROM tbpNightDiff_Buffer WHERE "
                           "Source IN ('F', 'S', 'I') AND PayrollDate = ? ORDER BY Empnum, BufferId"),
            {kHalf}, {db::col("v")});
        QStringList list;
        for (int i = 0; i < r.size(); ++i)
            list << r.text(i, 0);
        return list;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        resetSessionState();
        gUserCode = QStringLiteral("CLERK");
        gCompanySetup.release();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        if (d().query(QStringLiteral("SELECT Code FROM tbcCompanySetup WHERE Code = '01'")).isEmpty())
            d().execute(QStringLiteral("INSERT INTO tbcCompanySetup (Code, YearDays, DayHours, MonthDays, YearDays2, "
                                       "DayHours2, MonthDays2) VALUES ('01', 261, 8, 22, 313, 8, 26)"));
        database::createDemoHospital(d(), 40, kToday);
        d().setContext({gUserCode, QString()});
        gCompanySetup->RefreshCompany();
    }

    void cleanupTestCase() { m_db.reset(); }

    void nightDifferentialSheetOnTheDemo()
    {
        const QStringList stored = nightRows();
        QVERIFY(stored.size() > 1);
        QMdiArea area;
        ui::FormHost host(&area);
        frmNightDiffTabular::registerWith(host);
        auto *sheet = qobject_cast<frmNightDiffTabular *>(host.show(QStringLiteral("frmNightDiffTabular")));
        sheet->applicableDate()->setDate(kHalf);
        sheet->inputDate()->setDate(kHalf);
        sheet->RefreshSheet(kHalf, kHalf);
        QCOMPARE(sheet->sheetRows(), stored.size());

        FakeMessages messages;
        messages.expect(QStringLiteral("NightDiff records has been succesfully saved."), ui::vbOKOnly,
                        QStringLiteral("Vantorin Program"));
        sheet->chkValidate()->setChecked(true);
        QVERIFY(sheet->saveSheet());
        QCOMPARE(nightRows(), stored);
        host.unloadAll();
    }
};

QTEST_MAIN(SheetsDemoDbTest)
#include "sheetsdemo_dbtest.moc"
