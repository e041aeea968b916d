// Every report of the catalogue opened the way the report dialog opens it (defaults, the code's
// preparation, the prepared payroll data where the code asks for it, the template with the 30 values)
// on an empty database, for a single-company and a multi-company site and with and without a date
// range; and the templates that other windows open, with their short parameter lists.

#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "platform/reporting/reportdocument.h"
#include "platform/reporting/reporttemplate.h"
#include "reports/reportcatalogue.h"
#include "reports/reportparameters.h"
#include "support/testdatabase.h"

#include <QtTest>

using namespace reporting;

namespace {

QString source(const QString &name)
{
    return QStringLiteral(PAYROLL_SOURCE_DIR "/reports/") + name;
}

// The templates that the remittance-file writers own (their reports go with the files).
bool builtWithTheFiles(const ReportCatalogueRow &row)
{
    static const QStringList files{"DISKSTRINGREPORT.RPT", "MEDICAREQUARTERLYREPORT.RPT", "MEDICAREMONTHLYREPORT_NEW.RPT",
                                   "SSSTRANSMITTALREPORT.RPT", "PagibigMonthlyLoanReport.rpt",
                                   "PAGIBIGMONTHLYHOUSINGLOANREPORT.RPT", "SSSLoanTransmittal.rpt", "BANKTRANSMITTAL.RPT",
                                   "BankRemittanceControlReport.Rpt", "13THMONTHBANKTRANSMITTAL.RPT",
                                   "LongevityBankTransmittal.rpt"};
    return row.templateFile.isEmpty() || files.contains(row.templateFile.toString(), Qt::CaseInsensitive);
}

ReportProfile profile(bool multiCompany)
{
    ReportProfile p;
    p.companyName = QStringLiteral("ST. JUDE'S MEDICAL CENTER");
    p.companyAddress = QStringLiteral("12 Rizal St.");
    p.tin = QStringLiteral("123-456-789-000");
    p.gsis = QStringLiteral("03-1234567-8");
    p.payrollDate = QStringLiteral("03/15/2025");
    p.isFirstHalf = QStringLiteral("True");
    p.processBonus = QStringLiteral("0");
    p.bonusSecondDate = QStringLiteral("12/15/2025");
    p.annualYear = QStringLiteral("12/31/2025");
    p.companyCode = multiCompany ? QStringLiteral("01") : QString();
    p.isMultipleCompany = multiCompany ? QStringLiteral("1") : QStringLiteral("0");
    p.clientType = QStringLiteral("1");
    p.viewUcpbBankReport = QStringLiteral("1");
    p.signatories[0] = QStringLiteral("MARIA O'HARA");
    return p;
}

ReportContext context(const QString &companyCode)
{
    ReportContext c;
    c.companyName = QStringLiteral("ST. JUDE'S MEDICAL CENTER");
    c.companyAddress = QStringLiteral("12 Rizal St.");
    c.currentPayrollDate = QDate(2025, 3, 15);
    c.printDate = QDate(2025, 3, 16);
    c.workKey = db::workKey();
    c.companyCode = companyCode;
    return c;
}

} // namespace

class ReportCatalogueDbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    db::Db &d() { return m_db->db(); }

    // The code through the dialog's stages; the template that opened, or a failure.
    void openCode(int code, const DialogChoices &choices, bool multiCompany)
    {
        const ReportCatalogueRow *row = catalogueRow(code);
        QVERIFY(row);
        ReportParameters p;
        const ReportProfile prof = profile(multiCompany);
        fillDefaults(p, row->title.toString(), choices, prof);
        const Preparation prep = prepareReport(code, p, row->title.toString(), choices, prof);
        if (choices.dateFrom.isEmpty() && !prep.refusal.isEmpty()) {
            // The codes that need a date range stop in the dialog.
            QCOMPARE(prep.refusal, QStringLiteral("Please enter the date range."));
            return;
        }
        QVERIFY2(prep.refusal.isEmpty(), qPrintable(prep.refusal));
        if (prep.generatePayrollData) {
            QStringList args = p.values;
            if (code == 85)
                args << QStringLiteral("S");
            d().exec(QStringLiteral("sp_Generate_PayrollData"), db::Values(args.begin(), args.end()));
        }
        const QString file = prep.reportFile.isEmpty() ? row->templateFile.toString() : prep.reportFile;
        try {
            const auto doc = ReportDocument::open(d(), source(file), p.values, context(prof.companyCode));
            QVERIFY2(doc->pageCount() >= 1, qPrintable(file));
            QVERIFY2(doc->textDump().contains(QStringLiteral("Page 1 of")), qPrintable(file));
        } catch (const ReportError &e) {
            QFAIL(qPrintable(QStringLiteral("code %1: %2").arg(code).arg(e.text())));
        }
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
    }

    void everyCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("multiCompany");
        QTest::addColumn<QString>("dateFrom");
        QTest::addColumn<QString>("payrollFile");
        for (const ReportCatalogueRow &row : reportCatalogue()) {
            if (builtWithTheFiles(row) || reportUnavailable(row.code))
                continue;
            const QByteArray name = QByteArray::number(row.code);
            QTest::newRow((name + " single").constData()) << row.code << false << QStringLiteral("03/01/2025") << QString();
            QTest::newRow((name + " multi").constData()) << row.code << true << QStringLiteral("03/01/2025") << QStringLiteral("303");
            QTest::newRow((name + " no dates").constData()) << row.code << false << QString() << QString();
        }
        // The housing-loan statement that payroll file 602 opens.
        QTest::newRow("39 NHMFC") << 39 << false << QStringLiteral("01/01/2025") << QStringLiteral("602");
        QTest::newRow("48 NHMFC") << 48 << false << QStringLiteral("01/01/2025") << QStringLiteral("602");
    }

    void everyCode()
    {
        QFETCH(int, code);
        QFETCH(bool, multiCompany);
        QFETCH(QString, dateFrom);
        QFETCH(QString, payrollFile);
        DialogChoices choices;
        choices.dateFrom = dateFrom;
        choices.dateTo = dateFrom.isEmpty() ? QString() : QStringLiteral("03/31/2025");
        choices.payrollFile = payrollFile;
        choices.payrollFileDescription = payrollFile.isEmpty() ? QString() : QStringLiteral("NHMFC Housing Loan");
        choices.remittanceItem = QStringLiteral("0 - Bank Remittance");
        choices.remittance = QStringLiteral("0");
        openCode(code, choices, multiCompany);
    }

    // The templates other windows open, with their own short parameter lists.
    void otherWindows_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("manual 2316") << "W2Form_Manual.rpt" << QStringList{"123456789", "2025", ""};
        for (const char *schedule : {"7.1", "7.3", "7.5"})
            QTest::newRow(schedule) << "AlphaList_Report.rpt" << QStringList{"123456789", "2025", schedule};
        QTest::newRow("loan ledger") << "LoanLedger.RPT" << QStringList{"E1", "601", "Peña, Rosario", "12"};
        QTest::newRow("loan ledger, every entry") << "LoanLedger.RPT" << QStringList{"E1", "601", "Peña, Rosario", ""};
        QTest::newRow("salary deductions") << "SalaryDeduction.rpt" << QStringList{"03/15/2025"};
    }

    void otherWindows()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, values);
        try {
            const auto doc = ReportDocument::open(d(), source(file), values, context(QString()));
            QVERIFY(doc->pageCount() >= 1);
        } catch (const ReportError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }
};

QTEST_MAIN(ReportCatalogueDbTest)
#include "reportcatalogue_dbtest.moc"
