// The bank files of the report dialog as the clerk saves them, on a demo hospital whose half and
// 13th month are processed: the file is shown, the clerk is asked "Do you wish to save this to the
// DISK now?", and while the question is open another workstation changes what the file pays. The
// file is made again after the clerk's last answer, its checks with it, in the transaction that
// reads its lines: a figure changed meanwhile refuses it (by its mark, by the fresh computation, or
// because the lines are no longer those shown), and nothing is written. Nothing changed, it is
// written as shown.

#include "core/dates.h"
#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "platform/reporting/reportdocument.h"
#include "platform/ui/formhost.h"
#include "reports/frmreportoption.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/demosession.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QMdiArea>

using db::Rowset;

class BankFileSaveTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeLookup> m_lookup;
    std::unique_ptr<QMdiArea> m_area;
    ui::FormHost *m_host = nullptr;
    std::shared_ptr<reporting::ReportDocument> m_shown;
    QTemporaryDir m_folder;

    db::Db &d() { return m_db->db(); }
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }
    QString half() const { return gCompanySetup->GetCurrentPayrollDateByPass(); }

    // The employee of the files: the first in number order paid by bank in the dialog's scope
    // (status 1, group R) with a 13th month.
    QString employee()
    {
        return d().query(QStringLiteral("SELECT MIN(s.Empnum) FROM tbpSpecialPayroll s JOIN tbcMaster m ON m.Empnum = s.Empnum "
                                        "JOIN tbcPayCodeRole r ON r.Code = s.Code AND r.Role = 'THIRTEENTH' WHERE m.IsCash = 0 "
                                        "AND m.EmployeeStatusCode = '1' AND m.ReportGroupCode = 'R' AND m.BankAccount <> '' "
                                        "AND s.NetAmount > 0"),
                         {}, {db::col("Empnum")})
            .text(0, 0);
    }

    // Another workstation's save of his monthly rate, with the record of what it changed (`marked`)
    // or with that record dropped (a hole in the marks).
    void saveMonthlyRate(const QString &empnum, bool marked)
    {
        db::Transaction tx(d());
        exec(QStringLiteral("UPDATE tbcMaster SET MonthRate = MonthRate + 872 WHERE Empnum = ?"), {empnum});
        if (!marked)
            exec(QStringLiteral("DELETE FROM tbhPayInputChange"));
        tx.commit();
    }

    void process13thMonth()
    {
        db::Transaction tx(d());
        d().call(QStringLiteral("sp_Process13thMonth"), {half()});
        tx.commit();
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        m_db = openDemoSession(30, QDate(2026, 12, 10));
        QVERIFY(processOpenHalf() > 0);
        process13thMonth();
        exec(QStringLiteral("UPDATE tbcCompanySetup SET ATMDiskPath = ?"), {m_folder.path()});
        exec(QStringLiteral("DELETE FROM tbcPayrollSetup WHERE Property = 'ATMFORMAT'"));
        exec(QStringLiteral("INSERT INTO tbcPayrollSetup (Property, Value) VALUES ('ATMFORMAT', '1')"));
        gPayrollSetup->PayrollSetup();
        gCompanySetup->RefreshCompany();
        m_lookup = std::make_unique<FakeLookup>();
        gPayrollBuild = m_lookup->makeBuild();
        m_lookup->member("objEmployeeStatus").addItem("1", "REGULAR");
        m_lookup->member("objRepGroup").addItem("R", "REGULAR EMPLOYEES");
        m_lookup->member("objdepartment").addItem("NUR", "NURSING SERVICE");
        m_area = std::make_unique<QMdiArea>();
        m_host = new ui::FormHost(m_area.get());
        frmReportOption::registerWith(*m_host);
        ReportRoutines r;
        r.openAndShow = [this](const QString &path, const QStringList &values, bool, const QString &) {
            reporting::ReportContext context;
            context.workKey = db::workKey();
            m_shown = reporting::ReportDocument::open(d(), path, values, context);
            return true;
        };
        r.currentReport = [this] { return m_shown; };
        r.generatePayrollData = [](const QStringList &) {};
        r.reportFolder = QStringLiteral(PAYROLL_SOURCE_DIR "/reports");
        r.workbookFolder = m_folder.filePath(QStringLiteral("workbooks"));
        frmReportOption::setRoutines(r);
    }

    void cleanup()
    {
        delete m_host;
        m_host = nullptr;
        m_area.reset();
        m_shown.reset();
        frmReportOption::setRoutines(ReportRoutines::standard());
        gPayrollBuild.reset();
        m_lookup.reset();
        QFile::remove(m_folder.filePath(QStringLiteral("TRANS.TXT")));
        m_db.reset();
        resetSessionState();
    }

    // What changes while the question is open, and how the file is refused: the net-pay file (75)
    // and the 13th month's (100), by the mark of the save, by the fresh computation where the mark
    // is missing, and by the lines where the 13th month was processed again meanwhile.
    void bankFileWhoseFigureChangesWhileTheQuestionIsOpen_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        const QString changed = QStringLiteral("The file was not written: what it holds changed after it was shown. "
                                               "Press Print/View to see it as it stands now.");
        QTest::newRow("75, nothing changed") << 75 << QString() << QString();
        QTest::newRow("75, his monthly rate saved")
            << 75 << QStringLiteral("marked")
            << QStringLiteral("The bank file was not written. The pay of these employees changed after the payroll was "
                              "processed");
        QTest::newRow("75, his monthly rate saved, its mark missing")
            << 75 << QStringLiteral("unmarked")
            << QStringLiteral("The bank file was not written. The net pay of these employees, computed again");
        QTest::newRow("100, nothing changed") << 100 << QString() << QString();
        QTest::newRow("100, his monthly rate saved")
            << 100 << QStringLiteral("marked")
            << QStringLiteral("The bank file was not written. The 13th month pay of these employees is out of date");
        QTest::newRow("100, his monthly rate saved, its mark missing")
            << 100 << QStringLiteral("unmarked")
            << QStringLiteral("The bank file was not written. The 13th month pay of these employees, computed again");
        QTest::newRow("100, processed again after his monthly rate") << 100 << QStringLiteral("processed again") << changed;
    }
    void bankFileWhoseFigureChangesWhileTheQuestionIsOpen()
    {
        QFETCH(int, code);
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        const QString empnum = employee();
        QVERIFY(!empnum.isEmpty());
        const QString file = m_folder.filePath(QStringLiteral("TRANS.TXT"));
        const auto whileOpen = [&] {
            if (change == u"marked") {
                saveMonthlyRate(empnum, true);
            } else if (change == u"unmarked") {
                saveMonthlyRate(empnum, false);
            } else if (change == u"processed again") {
                saveMonthlyRate(empnum, false);
                process13thMonth();
            }
        };
        FakeMessages messages;
        m_host->properties(QStringLiteral("frmReportOption")).set(QStringLiteral("ReportCode"), code);
        m_host->show(QStringLiteral("frmReportOption"));
        auto *form = static_cast<frmReportOption *>(m_host->form(QStringLiteral("frmReportOption")));
        messages.expect(QStringLiteral("Do you wish to save this to the DISK now?"), ui::vbYesNo,
                        QStringLiteral("Report Options"), ui::vbYes, whileOpen);
        // What the file's lines, its marks or the fresh computation of what it pays show is refused
        // before the clerk is sent for a diskette.
        if (refusal.isEmpty())
            messages.expect(QStringLiteral("Please insert a diskette for the DISKETTE remittance!"), ui::vbOKOnly,
                            QStringLiteral("Malvery"));
        messages.expectAny();
        form->cmdOK_Click();
        QVERIFY(m_shown);
        QVERIFY(!m_shown->rows().isEmpty());
        const FakeMessages::Message last = messages.shown().last();
        if (refusal.isEmpty()) {
            QVERIFY2(last.prompt.startsWith(QStringLiteral("Finish Exporting ")), qPrintable(last.prompt));
            QVERIFY(QFile::exists(file));
            return;
        }
        QVERIFY2(last.prompt.startsWith(refusal), qPrintable(last.prompt));
        if (refusal.startsWith(QStringLiteral("The bank file was not written. ")))
            QVERIFY2(last.prompt.contains(u'\n' + empnum + u' '), qPrintable(last.prompt));
        QVERIFY(!QFile::exists(file));
        QVERIFY(QDir(m_folder.path()).entryList(QDir::Files).isEmpty());
    }
};

QTEST_MAIN(BankFileSaveTest)
#include "bankfilesave_dbtest.moc"
