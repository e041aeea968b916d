/*
 * Drives the payroll date and half switch windows as a user would and checks the company profile
 * and the period tables they leave behind. Each test gets a new migrated database and form host
 * from init(), stores a starting profile with startAt(), lists the expected messages and only then
 * opens a window, since the messages come up while it runs. Results are mostly read after
 * RefreshCompany(), so that they show the stored row and not just the object in memory.
 */
#include "database/procedures/registerall.h"
#include "platform/db/backup.h"
#include "platform/db/db.h"
#include "platform/ui/formhost.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/frmsetcurrenthalf.h"
#include "session/frmsetpayrolldate.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/testdatabase.h"

#include "platform/ui/datebox.h"

#include <QtTest>

#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>

// The period windows on the real databases: a new payroll date, the year end with it and its
// rollback, and the half switch.
class PeriodFormsDbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Both are plain pointers made in init() and deleted in cleanup() for each test.
    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;

    // Stores the profile of a company in the given half of a month, every flag set.
    void startAt(const QString &first, const QString &second, bool firstHalf, const QString &accumulated = "1")
    {
        // The reload has to come before the fields are set, or it would put the stored values back
        // over them. It matters in the half switch test, which calls this helper twice.
        clsCompanySetup &p = *gCompanySetup;
        p.RefreshCompany();
        p.CompanyName = "Ospital ng Bagong Pag-asa";
        p.PayrollDate = first;
        p.PayrollDate2 = second;
        p.PreviousDate = "11/15/2025";
        p.PreviousDate2 = "11/30/2025";
        p.AnnualYear = first;
        // The payroll year is fixed to 2025, so the new date 01/15/2026 of the year end tests lies
        // beyond its end.
        p.AnnualStart = "01/01/2025";
        p.AnnualEnd = "12/31/2025";
        p.IsFirstHalf = firstHalf ? "True" : "False";
        p.IsSameHalf = "False";
        // The loop goes over pointers so that it writes to the profile's own fields.
        // AccumulationStatus is not among them because the caller chooses its value.
        for (QString *flag : {&p.DataEntryStatus, &p.DataProcessStatus, &p.DataEntryStatus2, &p.DataProcessStatus2,
                              &p.AccumulationStatus2})
            *flag = "1";
        p.AccumulationStatus = accumulated;
        // Starting from "0" means that a "1" found later was set by the year end.
        p.YearEndStatus = "0";
        p.SaveCompanyProfile();
    }

    void accumulated(const QDate &period)
    {
        // ClosedAt is not filled in, so periodLog() shows the row as open until the month is
        // closed.
        m_db->db().execute("INSERT INTO tbhPayrollPeriod (CompanyCode, PeriodDate, Half, AccumulatedAt, AccumCount) "
                           "VALUES ('', ?, 'F', CURRENT_TIMESTAMP, 1)",
                           {period});
    }

    // tbhPayrollPeriod rows as "MM/dd/yyyy closed|open|accumulated".
    QStringList periodLog()
    {
        // The two times are reduced to set or not set, because their values change with every run.
        // The accumulated text brings its own leading blank, so a period without it reads
        // "07/31/2025 open" with nothing after it.
        const db::Rowset r = m_db->db().query(
            "SELECT PeriodDate, CASE WHEN ClosedAt IS NULL THEN 'open' ELSE 'closed' END, "
            "CASE WHEN AccumulatedAt IS NULL THEN '' ELSE ' accumulated' END FROM tbhPayrollPeriod ORDER BY PeriodDate",
            {}, {{"PeriodDate", db::ColumnType::Date}, {"State", db::ColumnType::Text}, {"A", db::ColumnType::Text}});
        QStringList rows;
        for (int i = 0; i < r.size(); ++i)
            rows << r.text(i, 0) + " " + r.text(i, 1) + r.text(i, 2);
        return rows;
    }

    int closedYears()
    {
        return static_cast<int>(
            m_db->db().query("SELECT COUNT(*) FROM tbhYearEnd", {}, {{"n", db::ColumnType::Integer}}).integer(0, 0));
    }

    void setDate(const QString &newFirst)
    {
        // The callback works on the open window, so any message the click brings up must already
        // be expected when this helper is called.
        modal::showModalWith(*m_host, "frmSetPayrollDate", [newFirst](ui::Form *form) {
            // Widgets are found by object name; after a rename in the form findChild would return
            // null and the call through it would crash.
            form->findChild<ui::DateBox *>("dpFileValue_0")->setText(newFirst);
            // The second half as proposed for the 15th: the month's last day.
            const QDate first = QDate::fromString(newFirst, "MM/dd/yyyy");
            // For 07/15/2025 this sets 07/31/2025, and for 01/15/2026 it sets 01/31/2026.
            form->findChild<ui::DateBox *>("dpFileValue_1")
                ->setDate(QDate(first.year(), first.month(), first.daysInMonth()));
            form->findChild<QPushButton *>("cmdFileValue_3")->click();
        });
    }

    // The year end offers a copy of the databases first; these tests decline it.
    void expectBackupOffer(FakeMessages &messages)
    {
        // Which message appears depends on the computer running the test, so the same check picks
        // the expected one. Neither answer stops the year end: the offer is declined, and the
        // other message only informs.
        if (db::canBackUp(m_db->db()))
            messages.expect("Do you want to make a backup copy of the database before the Year-End procedure?",
                            ui::vbYesNo + ui::vbQuestion, "Payroll Date", ui::vbNo);
        else
            messages.expect("No backup copy of the database can be made from this computer: pg_dump was not found.",
                            ui::vbOKOnly + ui::vbInformation, "Payroll Date");
    }

    void switchHalf(bool toFirst)
    {
        modal::showModalWith(*m_host, "frmSetCurrentHalf", [toFirst](ui::Form *form) {
            form->findChild<QRadioButton *>(toFirst ? "OptFileValue_0" : "OptFileValue_1")->click();
            form->findChild<QPushButton *>("cmdFileValue_3")->click();
        });
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        // Registered once for the whole run, while the database is made anew for each test.
        database::registerAll();
    }

    void init()
    {
        // The session globals outlive a single test, so they are cleared before the new database
        // is set up.
        resetSessionState();
        gUserCode = "ADMIN";
        gPayrollSetup.release();
        gCompanySetup.release();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        // The empty company code matches the one accumulated() writes into its period rows.
        m_db->db().setContext({"ADMIN", ""});
        m_area = new QMdiArea;
        m_area->show();
        m_host = new ui::FormHost(m_area);
        frmSetPayrollDate::registerWith(*m_host);
        frmSetCurrentHalf::registerWith(*m_host);
    }

    void cleanup()
    {
        // The host was built on the area, so it goes first. The profile is likewise released
        // before the database goes away.
        delete m_host;
        delete m_area;
        gCompanySetup.release();
        m_db.reset();
    }

    void aNewPayrollDateStartsTheNextMonth()
    {
        startAt("06/15/2025", "06/30/2025", false);
        FakeMessages messages;
        messages.expect("New payroll date has been successfully updated.", ui::vbInformation, "Payroll Date");
        setDate("07/15/2025");
        clsCompanySetup &p = *gCompanySetup;
        p.RefreshCompany();
        // The old current pair becomes the previous pair, the window's two dates become the
        // current pair, and the first half is active again although the second was at the start.
        // Attendance and annual year take the new first date.
        QCOMPARE(QStringList({p.PreviousDate, p.PreviousDate2, p.PayrollDate, p.PayrollDate2, p.AttendanceDate,
                              p.AnnualYear, p.IsFirstHalf}),
                 QStringList({"06/15/2025", "06/30/2025", "07/15/2025", "07/31/2025", "07/15/2025", "07/15/2025",
                              "True"}));
        // startAt() stored all six flags as "1", so each "0" here was written by the date change.
        QCOMPARE(QStringList({p.DataEntryStatus, p.DataProcessStatus, p.AccumulationStatus, p.DataEntryStatus2,
                              p.DataProcessStatus2, p.AccumulationStatus2}),
                 QStringList(6, "0"));
    }

    void aNewYearRunsTheYearEnd()
    {
        startAt("12/15/2025", "12/31/2025", false);
        // The year end needs both halves of December accumulated; the next test leaves one out and
        // is refused.
        accumulated(QDate(2025, 12, 15));
        accumulated(QDate(2025, 12, 31));
        FakeMessages messages;
        messages.expect("Please RUN the Year-End Procedures before entering a new PAYROLL YEAR. \n"
                        "Do you wish to run Year-End Procedures now?",
                        ui::vbYesNo, "Payroll Date", ui::vbYes);
        expectBackupOffer(messages);
        messages.expect("Year-End procedure is done.", ui::vbInformation, "Payroll Date");
        messages.expect("New payroll date has been successfully updated.", ui::vbInformation, "Payroll Date");
        setDate("01/15/2026");
        clsCompanySetup &p = *gCompanySetup;
        p.RefreshCompany();
        // With a year end, AnnualYear becomes the last date of the old year, 12/31/2025, not the
        // new payroll date as in a plain month change. The annual range moves on to 2026.
        QCOMPARE(QStringList({p.PayrollDate, p.PayrollDate2, p.PreviousDate, p.YearEndStatus, p.AnnualYear,
                              p.AnnualStart, p.AnnualEnd, p.IsFirstHalf}),
                 QStringList({"01/15/2026", "01/31/2026", "12/15/2025", "1", "12/31/2025", "01/01/2026", "12/31/2026",
                              "True"}));
        QCOMPARE(closedYears(), 1);
        QCOMPARE(periodLog(), QStringList({"12/15/2025 closed accumulated", "12/31/2025 closed accumulated"}));
    }

    void aRefusedYearEndChangesNothing()
    {
        startAt("12/15/2025", "12/31/2025", false);
        accumulated(QDate(2025, 12, 15)); // the second half is not
        gCompanySetup->RefreshCompany();
        // Taken after the reload, so that an equal version at the end shows the stored profile row
        // was left as it was.
        const qint64 version = gCompanySetup->rowVersion();
        FakeMessages messages;
        messages.expect("Please RUN the Year-End Procedures before entering a new PAYROLL YEAR. \n"
                        "Do you wish to run Year-End Procedures now?",
                        ui::vbYesNo, "Payroll Date", ui::vbYes);
        expectBackupOffer(messages);
        messages.expect("Please accumulate both halves of December 2025 before the Year-End procedure.",
                        ui::vbOKOnly + ui::vbExclamation, "Quorvel");
        setDate("01/15/2026");
        clsCompanySetup &p = *gCompanySetup;
        p.RefreshCompany();
        QCOMPARE(p.rowVersion(), version);
        // The new month would have cleared AccumulationStatus2, so its "1" also shows that the
        // date change did not stay.
        QCOMPARE(QStringList({p.PayrollDate, p.PayrollDate2, p.YearEndStatus, p.AccumulationStatus2}),
                 QStringList({"12/15/2025", "12/31/2025", "0", "1"}));
        QCOMPARE(closedYears(), 0);
        // The month's close by sp_SetPayrollDate went back with the rest.
        QCOMPARE(periodLog(), QStringList({"12/15/2025 open accumulated"}));
    }

    void theHalfSwitchesBothWays()
    {
        // With the first half not accumulated, the switch to the second half must be refused.
        startAt("07/15/2025", "07/31/2025", true, "0");
        {
            // Each switch has its own block, so its FakeMessages object is gone before the next
            // one is made.
            FakeMessages messages;
            messages.expect("Please accumulate data for the 1st half before proceeding to 2nd Half.", ui::vbOKOnly,
                            "Vantorin Program");
            switchHalf(false);
        }
        QCOMPARE(gCompanySetup->IsFirstHalf, QStringLiteral("True"));

        // The same dates again, now with the first half accumulated, which lets the switch
        // through.
        startAt("07/15/2025", "07/31/2025", true, "1");
        {
            FakeMessages messages;
            messages.expect("Current half has been SET to Second Half.", ui::vbOKOnly, "Vantorin Program");
            switchHalf(false);
        }
        gCompanySetup->RefreshCompany();
        QCOMPARE(gCompanySetup->IsFirstHalf, QStringLiteral("False"));
        // The attendance date follows the active half: 07/31 here, and 07/15 after switching back.
        QCOMPARE(gCompanySetup->AttendanceDate, QStringLiteral("07/31/2025"));
        QCOMPARE(periodLog(), QStringList({"07/31/2025 open"})); // the half is opened

        {
            FakeMessages messages;
            messages.expect("Current half has been SET to First Half.", ui::vbOKOnly, "Vantorin Program");
            switchHalf(true);
        }
        gCompanySetup->RefreshCompany();
        QCOMPARE(gCompanySetup->IsFirstHalf, QStringLiteral("True"));
        QCOMPARE(gCompanySetup->AttendanceDate, QStringLiteral("07/15/2025"));
        QCOMPARE(gCompanySetup->AccumulationStatus2, QStringLiteral("1")); // the flags stay
    }
};

// The windows are real widgets, so a full GUI application is needed.
QTEST_MAIN(PeriodFormsDbTest)
#include "periodforms_dbtest.moc"
