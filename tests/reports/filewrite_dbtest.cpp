// Every file that a code of the report catalogue writes, saved as the clerk saves it on a demo
// hospital whose half and 13th month are processed: Print/View shows the file, the clerk is asked
// "Do you wish to save this to the DISK now?", and while the question is open another workstation
// changes the stored lines the file reads (the employees' names and rates, the accumulated lines, the
// loan collections). The file is made again after the answer: it is refused, naming what changed,
// before the clerk is sent for a diskette, and nothing is written. Nothing changed, it is written.
// The codes are the catalogue's own: a file-writing code added later is tested here without a line.

#include "core/dates.h"
#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "platform/reporting/reportdocument.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "remittance_files/frmpbrdateentry.h"
#include "remittance_files/frmpbrdateentrymonthly.h"
#include "remittance_files/philhealthdiskette.h"
#include "reports/frmreportoption.h"
#include "reports/reportcatalogue.h"
#include "reports/reportparameters.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/demosession.h"
#include "support/fakelookup.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>

#include <functional>

namespace {

const QString kSaveQuestion = QStringLiteral("Do you wish to save this to the DISK now?");
const QString kDiskette = QStringLiteral("Please insert a diskette for the DISKETTE remittance!");

// Every message recorded and answered as the clerk answers: Yes to the save question (after
// `whileAsked` has run) and to replacing a file, OK to the rest.
class ClerkMessages final : public ui::MessageService {
public:
    ClerkMessages() : m_previous(ui::setMessageService(this)) {}
    ~ClerkMessages() override { ui::setMessageService(m_previous); }
    ClerkMessages(const ClerkMessages &) = delete;
    ClerkMessages &operator=(const ClerkMessages &) = delete;

    std::function<void()> whileAsked;
    QStringList shown;

    int showMessage(const QString &prompt, int buttons, const QString &) override
    {
        shown << prompt;
        if (prompt == kSaveQuestion && whileAsked)
            whileAsked();
        return (buttons & 0xF) == ui::vbYesNo ? ui::vbYes : ui::vbOK;
    }

private:
    ui::MessageService *m_previous = nullptr;
};

} // namespace

class FileWriteTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeLookup> m_lookup;
    std::unique_ptr<QMdiArea> m_area;
    ui::FormHost *m_host = nullptr;
    std::shared_ptr<reporting::ReportDocument> m_shown;
    QTemporaryDir m_folder;

    db::Db &d() { return m_db->db(); }
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }

    std::shared_ptr<reporting::ReportDocument> openReport(const QString &path, const QStringList &values)
    {
        reporting::ReportContext context;
        context.workKey = db::workKey();
        return reporting::ReportDocument::open(d(), path, values, context);
    }

    // Another workstation's saves while the question is open: every stored line a file reads changes
    // (the names every file but a bank file carries, the rates the pay files are marked out of date
    // by, the accumulated amounts, the loan collections).
    void changeWhatTheFilesRead()
    {
        db::Transaction tx(d());
        exec(QStringLiteral("UPDATE tbcMaster SET Lastname = 'Q' || SUBSTR(Lastname, 2), Firstname = 'Q' || SUBSTR(Firstname, 2),"
                            " MonthRate = MonthRate + 872"));
        exec(QStringLiteral("UPDATE tbpDataYear SET Amount = Amount + 10 WHERE Amount > 0"));
        exec(QStringLiteral("UPDATE tbpDataMonth SET Amount = Amount + 10 WHERE Amount > 0"));
        exec(QStringLiteral("UPDATE tbhStorePayment SET Amount = Amount + 10 WHERE Amount > 0"));
        tx.commit();
    }

    // The employees of the dialog's scope (status 1, group R), in number order.
    QStringList inScope(const QString &where = QString())
    {
        const db::Rowset rows = d().query(QStringLiteral("SELECT Empnum FROM tbcMaster WHERE EmployeeStatusCode = '1' AND"
                                                         " ReportGroupCode = 'R'")
                                              + where + QStringLiteral(" ORDER BY Empnum"),
                                          {}, {db::col("Empnum")});
        QStringList out;
        for (int r = 0; r < rows.size(); ++r)
            out << rows.text(r, 0);
        return out;
    }

    // What the demo hospital has not paid yet, for the files of it: the longevity and a CBA retro of
    // November processed on the open half, November's Pag-IBIG loan amortizations and SSS loan
    // collections.
    void payWhatTheDemoLacks(int code)
    {
        const QString half = gCompanySetup->GetCurrentPayrollDateByPass();
        db::Transaction tx(d());
        if (code == 161) {
            exec(QStringLiteral("UPDATE tbcMaster SET ComputeLongevity = 1, DateEmployed = ? WHERE EmployeeStatusCode = '1'"
                                " AND ReportGroupCode = 'R'"),
                 {QDate(2010, 1, 5)});
            d().call(QStringLiteral("sp_ProcessLongevity_Initialize"), {half});
            for (const QString &empnum : inScope())
                d().call(QStringLiteral("sp_ProcessLongevity"), {empnum, QString(), QStringLiteral("01/05/2010"),
                                                                 QStringLiteral("1"), QStringLiteral("R"), QString(),
                                                                 QStringLiteral("1"), half});
            d().call(QStringLiteral("sp_ProcessLongevity_Finalize"), {half});
        }
        if (code == 165) {
            exec(QStringLiteral("UPDATE tbcCompanySetup SET RetroStart = ?, RetroEnd = ?, RetroApply = ?, RetroMonthly = 1000,"
                                " RetroDaily = 0, RetroAsWhole = 0"),
                 {QDate(2026, 11, 1), QDate(2026, 11, 30), *core::parseDateText(half)});
            d().call(QStringLiteral("sp_ProcessRetro_Initialize"), {half});
            for (const QString &empnum : inScope())
                d().call(QStringLiteral("sp_ProcessRetro"), {empnum, half});
            d().call(QStringLiteral("sp_ProcessRetro_Finalize"), {half});
        }
        const QString first = inScope(QStringLiteral(" AND PagNumber <> '' AND GSNumber <> ''")).value(0);
        if (code == 63 || code == 135) {
            for (const QDate &period : {QDate(2026, 11, 15), QDate(2026, 11, 30)})
                exec(QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount,"
                                    " Half, Source, ReportGroupCode) SELECT Empnum, ?, ?, ?, DepartmentCode, 450, ?, 'R', 'R'"
                                    " FROM tbcMaster WHERE Empnum = ?"),
                     {period, period, code == 63 ? QStringLiteral("603") : QStringLiteral("604"),
                      period.day() == 15 ? QStringLiteral("F") : QStringLiteral("S"), first});
        }
        if (code == 91) {
            const db::Rowset loan = d().query(QStringLiteral("SELECT SequenceNum, Empnum FROM tbpEmployeeStore WHERE Code = '601'"
                                                             " ORDER BY SequenceNum"),
                                              {}, {db::col("SequenceNum", db::ColumnType::Integer), db::col("Empnum")});
            QVERIFY(!loan.isEmpty());
            exec(QStringLiteral("UPDATE tbcMaster SET EmployeeStatusCode = '1', ReportGroupCode = 'R' WHERE Empnum = ?"),
                 {loan.text(0, 1)});
            for (const QDate &period : {QDate(2026, 11, 15), QDate(2026, 11, 30)})
                exec(QStringLiteral("INSERT INTO tbhStorePayment (SequenceNum, PayrollDate, Empnum, Code, PeriodDate, Amount,"
                                    " Status, Source) VALUES (?, ?, ?, '601', ?, 1000, 'A', 'R')"),
                     {loan.integer(0, 0), period, loan.text(0, 1), period});
        }
        exec(QStringLiteral("DELETE FROM tbhPayInputChange"));
        tx.commit();
    }

    QStringList filesWritten() const { return QDir(m_folder.path()).entryList(QDir::Files); }

    // The code's file saved from the report dialog (and, for the PhilHealth diskettes, the form the
    // dialog hands them over to); the messages shown, and the rows the viewer showed at the question.
    QStringList save(int code, const QDate &month, const std::function<void()> &whileAsked, int *shownRows = nullptr)
    {
        ClerkMessages messages;
        messages.whileAsked = [&] {
            if (shownRows)
                *shownRows = m_shown ? m_shown->rows().size() : 0;
            if (whileAsked)
                whileAsked();
        };
        m_host->unload(QStringLiteral("frmReportOption"));
        m_host->properties(QStringLiteral("frmReportOption")).set(QStringLiteral("ReportCode"), code);
        m_host->show(QStringLiteral("frmReportOption"));
        auto *dialog = static_cast<frmReportOption *>(m_host->form(QStringLiteral("frmReportOption")));
        // The month's range (the bank files of the half's pay ignore it).
        if (auto *from = dialog->findChild<ui::DateBox *>(QStringLiteral("dtpRange_0")); from && from->isEnabled())
            from->setDate(QDate(month.year(), month.month(), 1));
        if (auto *to = dialog->findChild<ui::DateBox *>(QStringLiteral("dtpRange_1")); to && to->isEnabled())
            to->setDate(QDate(month.year(), month.month(), month.daysInMonth()));
        dialog->cmdOK_Click();
        for (const QString &form : {QStringLiteral("frmPBRDateEntry"), QStringLiteral("frmPBRDateEntry_Monthly")}) {
            if (!m_host->isLoaded(form))
                continue;
            // The PhilHealth form: its receipt numbers, then Diskette.
            QWidget *entry = m_host->form(form);
            for (QLineEdit *box : entry->findChildren<QLineEdit *>())
                if (box->isEnabled() && !box->isReadOnly() && box->text().isEmpty() && !box->objectName().contains(u"dtp"))
                    box->setText(QStringLiteral("1234567"));
            for (QPushButton *button : entry->findChildren<QPushButton *>())
                if (button->text() == u"Diskette")
                    button->click();
            m_host->unload(form);
        }
        return messages.shown;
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
        {
            db::Transaction tx(d());
            d().call(QStringLiteral("sp_Process13thMonth"), {gCompanySetup->GetCurrentPayrollDateByPass()});
            tx.commit();
        }
        exec(QStringLiteral("UPDATE tbcCompanySetup SET ATMDiskPath = ?, R3DiskPath = ?, PagibigDiskPath = ?,"
                            " AlphalistDiskPath = ?, SSSLoanDiskPath = ?"),
             {m_folder.path(), m_folder.path(), m_folder.path(), m_folder.path(), m_folder.path()});
        exec(QStringLiteral("DELETE FROM tbcPayrollSetup WHERE Property = 'ATMFORMAT'"));
        exec(QStringLiteral("INSERT INTO tbcPayrollSetup (Property, Value) VALUES ('ATMFORMAT', '1')"));
        gPayrollSetup->PayrollSetup();
        gCompanySetup->RefreshCompany();
        m_lookup = std::make_unique<FakeLookup>();
        gPayrollBuild = m_lookup->makeBuild();
        m_lookup->member("objEmployeeStatus").addItem("1", "REGULAR");
        m_lookup->member("objRepGroup").addItem("R", "REGULAR EMPLOYEES");
        m_area = std::make_unique<QMdiArea>();
        m_host = new ui::FormHost(m_area.get());
        frmReportOption::registerWith(*m_host);
        frmPBRDateEntry::registerWith(*m_host);
        frmPBRDateEntry_Monthly::registerWith(*m_host);
        ReportRoutines r;
        r.openAndShow = [this](const QString &path, const QStringList &values, bool, const QString &) {
            m_shown = openReport(path, values);
            return true;
        };
        r.currentReport = [this] { return m_shown; };
        r.makeReport = [this](const QString &path, const QStringList &values) { return openReport(path, values); };
        r.generatePayrollData = [](const QStringList &) {};
        r.reportFolder = QStringLiteral(PAYROLL_SOURCE_DIR "/reports");
        r.workbookFolder = m_folder.filePath(QStringLiteral("workbooks"));
        frmReportOption::setRoutines(r);
        PhilHealthRoutines philHealth;
        philHealth.openAndShow = [this](const QString &path, const QStringList &values, const QString &) {
            m_shown = openReport(path, values);
            return true;
        };
        philHealth.exportText = [this](const QString &path) {
            QString error;
            if (!WriteDiskText(m_shown->layout(), path, BankFileName::Cleanup::Plain, &error))
                throw std::runtime_error(error.toStdString());
        };
        philHealth.reportFolder = QStringLiteral(PAYROLL_SOURCE_DIR "/reports");
        frmPBRDateEntry_Monthly::setRoutines(philHealth);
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
        for (const QString &file : filesWritten())
            QFile::remove(m_folder.filePath(file));
        m_db.reset();
        resetSessionState();
    }

    void everyFileIsMadeAgainAtItsWrite_data()
    {
        QTest::addColumn<int>("code");
        for (const ReportCatalogueRow &row : reportCatalogue())
            if (row.writesFile())
                QTest::addRow("%d %s", row.code, qPrintable(row.title.toString())) << row.code;
    }
    void everyFileIsMadeAgainAtItsWrite()
    {
        QFETCH(int, code);
        payWhatTheDemoLacks(code);
        // Nothing changed: the file is written as shown; the viewer showed it (a file written from its
        // rows shows them, not a blank page). The file of the last month accumulated, else of the open
        // half's (the 13th month, the special payroll).
        int shownRows = 0;
        QDate month(2026, 11, 30);
        QStringList written = save(code, month, nullptr, &shownRows);
        if (!written.contains(kSaveQuestion)) {
            month = QDate(2026, 12, 31);
            written = save(code, month, nullptr, &shownRows);
        }
        QVERIFY2(written.contains(kSaveQuestion), qPrintable(written.join(QStringLiteral(" | "))));
        if (catalogueRow(code)->templateFile.compare(u"DISKSTRINGREPORT.RPT", Qt::CaseInsensitive) == 0)
            QVERIFY(shownRows > 0);
        QVERIFY2(written.last().startsWith(QStringLiteral("Finish Exporting ")), qPrintable(written.join(QStringLiteral(" | "))));
        QCOMPARE(filesWritten().size(), 1);
        QFile::remove(m_folder.filePath(filesWritten().constFirst()));
        // A stored line changed while the question is open: refused before the diskette, naming what
        // changed, and nothing written.
        const QStringList refused = save(code, month, [this] { changeWhatTheFilesRead(); });
        QVERIFY2(refused.contains(kSaveQuestion), qPrintable(refused.join(QStringLiteral(" | "))));
        QVERIFY2(!refused.contains(kDiskette), qPrintable(refused.join(QStringLiteral(" | "))));
        const QString refusal = refused.last();
        QVERIFY2(refusal.contains(QStringLiteral("As it stands now:"))
                     || refusal.startsWith(QStringLiteral("The bank file was not written. ")),
                 qPrintable(refusal));
        QVERIFY2(filesWritten().isEmpty(), qPrintable(filesWritten().join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(FileWriteTest)
#include "filewrite_dbtest.moc"
