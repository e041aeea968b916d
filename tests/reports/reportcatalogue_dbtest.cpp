// Every report of the catalogue opened the way the report dialog opens it (defaults, the code's
// preparation, the prepared payroll data where the code asks for it, the template with the report values)
// on an empty database, for a single-company and a multi-company site and with and without a date
// range; and the templates that other windows open, with their short parameter lists.
// Then one small hospital (two departments, bank and cash, a held salary, a processed half, two
// accumulated months, a 13th month, a longevity pay, annual tax figures, a name with Ñ): the reports'
// laid-out pages against golden dumps, their PDFs' page counts, and the sums that reports must agree on.

#include "core/decimal.h"
#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "platform/reporting/reportdocument.h"
#include "platform/reporting/reportoutput.h"
#include "platform/reporting/reporttemplate.h"
#include "reports/figuresoutofdate.h"
#include "reports/reportcatalogue.h"
#include "reports/reportparameters.h"
#include "support/golden.h"
#include "support/testdatabase.h"
#include "support/testvalues.h"
#include "support/xlsxreader.h"

#include <QtTest>


using core::Decimal;
using namespace reporting;

namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(PAYROLL_FIXTURES_DIR "/reports/") + name;
}

Decimal columnSum(const db::Rowset &rows, const QString &column)
{
    Decimal sum;
    for (int r = 0; r < rows.size(); ++r)
        sum += rows.amount(r, column);
    return sum;
}

int pdfPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return static_cast<int>(QString::fromLatin1(f.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

QString source(const QString &name)
{
    return QStringLiteral(PAYROLL_SOURCE_DIR "/reports/") + name;
}

// The amounts each row of a report prints, read off its pages: the texts at the places of the detail
// band's amount fields, by field, as a clerk reads them under their captions. A field the row does
// not print is not in its map.
QList<QMap<QString, Decimal>> printedRows(const ReportDocument &doc)
{
    const ReportTemplate &t = doc.reportTemplate();
    const double left = t.page.printable().left();
    QList<QMap<QString, Decimal>> out;
    for (const LaidPage &page : doc.layout().pages) {
        QMap<double, QMap<QString, Decimal>> byRow; // by the top of the row's band
        for (const Item &it : t.detail.items) {
            const int column = t.columnIndex(it.field);
            if (it.kind != Item::Kind::Field || t.source.columns.at(column).type != ColumnSpec::Type::Amount)
                continue;
            for (const LaidItem &laid : page.items)
                if (laid.kind == LaidItem::Kind::Text && std::abs(laid.rect.left() - (left + it.rect.left())) < 0.01
                    && std::abs(laid.rect.width() - it.rect.width()) < 0.01 && laid.align == it.align)
                    if (const auto amount = Decimal::parse(QString(laid.text).remove(QLatin1Char(','))))
                        byRow[std::round(laid.rect.top() - it.rect.top())][it.field] = *amount;
        }
        for (auto it = byRow.cbegin(); it != byRow.cend(); ++it)
            out << it.value();
    }
    return out;
}

// The templates that the remittance-file writers own (their reports go with the files).
bool builtWithTheFiles(const ReportCatalogueRow &row)
{
    static const QStringList files{"DISKSTRINGREPORT.RPT", "PagibigMonthlyLoanReport.rpt",
                                   "PAGIBIGMONTHLYHOUSINGLOANREPORT.RPT", "BANKTRANSMITTAL.RPT",
                                   "BankRemittanceControlReport.Rpt", "13THMONTHBANKTRANSMITTAL.RPT"};
    return row.templateFile.isEmpty() || files.contains(row.templateFile.toString(), Qt::CaseInsensitive);
}

ReportProfile profile(bool multiCompany)
{
    ReportProfile p;
    p.companyName = QStringLiteral("ST. JUDE'S MEDICAL CENTER");
    p.companyAddress = QStringLiteral("12 Rizal St.");
    p.tin = QStringLiteral("123-456-789-000");
    p.gsis = QStringLiteral("03-1234567-8");
    // Every real hospital has its PhilHealth number in the profile.
    p.phic = QStringLiteral("12-000000001-2");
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

    // The code through the dialog's stages; the report that opened (null when the dialog stopped).
    std::shared_ptr<ReportDocument> openCode(int code, const DialogChoices &choices, bool multiCompany)
    {
        std::shared_ptr<ReportDocument> doc;
        openCode(code, choices, multiCompany, doc);
        return doc;
    }

    void openCode(int code, const DialogChoices &choices, bool multiCompany, std::shared_ptr<ReportDocument> &doc)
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
            doc = ReportDocument::open(d(), source(file), p.reportValues(), context(prof.companyCode));
            QVERIFY2(doc->pageCount() >= 1, qPrintable(file));
            QVERIFY2(doc->textDump().contains(QStringLiteral("Page 1 of")), qPrintable(file));
        } catch (const ReportError &e) {
            QFAIL(qPrintable(QStringLiteral("code %1: %2").arg(code).arg(e.text())));
        }
    }


    // The report's workbook export, read back as a spreadsheet reads it, shows what its pages print.
    static void checkWorkbook(const ReportDocument &doc)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.xlsx"));
        writeWorkbook(doc.layout(), path);
        checkWorkbookShowsThePage(doc.layout(), path);
    }

    // The small hospital of the golden reports, loaded by each test that reads it (and rolled back
    // after it, with whatever the test changed).
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }

    void employee(const char *empnum, const QString &last, const QString &first, const char *dept, int cash,
                  const char *account, const char *tax)
    {
        exec(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate,"
                            " DayRate, SalarySchemeCode, ReportGroupCode, DepartmentCode, IsCash, BankAccount, GSNumber,"
                            " PHICNumber, PagNumber, TIN, TaxStatus, DateEmployed, BirthDate, MobileNum)"
                            " VALUES (?, ?, ?, ?, '1', 20000, 766.28, 'M', 'R', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '0917-555-0101')"),
             {QString::fromLatin1(empnum), last, first, last.toUpper() + QStringLiteral(", ") + first.toUpper(),
              QString::fromLatin1(dept), cash, QString::fromLatin1(account),
              QStringLiteral("34-") + QString::fromLatin1(empnum) + QStringLiteral("-001"),
              QStringLiteral("12-") + QString::fromLatin1(empnum) + QStringLiteral("-77"),
              QStringLiteral("1210-") + QString::fromLatin1(empnum), QStringLiteral("901-") + QString::fromLatin1(empnum) + QStringLiteral("-000"),
              QString::fromLatin1(tax), QDate(2015, 6, 1), QDate(1988, 2, 14)});
    }

    void line(const char *table, const char *empnum, const QDate &date, const char *code, const char *amount,
              const char *rate = "0", const char *days = "0")
    {
        exec(QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Days, Rate,"
                            " Half, Source, ReportGroupCode, CompanyCode) VALUES (?, ?, ?, ?, '', ?, ?, ?, ?, 'R', 'R', '')")
                 .arg(QString::fromLatin1(table)),
             {QString::fromLatin1(empnum), date, date, QString::fromLatin1(code), dec(amount), dec(days), dec(rate),
              date.day() <= 15 ? QStringLiteral("F") : QStringLiteral("S")});
    }

    void loadFixture()
    {
        exec(QStringLiteral("INSERT INTO tbcDepartment (Code, Description) VALUES ('NUR', 'NURSING SERVICE'),"
                            " ('ADM', 'ADMINISTRATION')"));
        employee("E1", QStringLiteral("Peña"), QStringLiteral("Rosario"), "NUR", 0, "0012-3456-01", "S");
        employee("E2", QStringLiteral("Santos"), QStringLiteral("Ana"), "NUR", 1, "", "S");
        employee("E3", QStringLiteral("Cruz"), QStringLiteral("Pedro"), "ADM", 0, "0012-3456-03", "S");
        employee("E4", QStringLiteral("Ñiguez"), QStringLiteral("Jose"), "ADM", 1, "", "MWE");
        // The processed first half of March: E3's salary is held.
        const QDate half(2025, 3, 15);
        for (const auto &[emp, basic, tax] : {std::tuple{"E1", "10000.00", "850.58"}, {"E2", "9000.10", "612.35"},
                                              {"E3", "8500.00", "500.00"}, {"E4", "6000.00", "0"}}) {
            line("tbpDataMonth", emp, half, "001", basic, "0", "11");
            line("tbpDataMonth", emp, half, "301", "500.00");
            line("tbpDataMonth", emp, half, "302", "250.00");
            line("tbpDataMonth", emp, half, "303", "100.00");
            line("tbpDataMonth", emp, half, "304", tax);
        }
        line("tbpDataMonth", "E1", half, "008", "812.63");
        line("tbpDataMonth", "E2", half, "601", "1000.20");
        line("tbpDataMonth", "E4", half, "002", "272.73", "0", "1");
        exec(QStringLiteral("INSERT INTO tbcHoldSalary (Empnum, PayrollDate, Status) VALUES ('E3', ?, 'H')"), {half});
        // January and February accumulated: both halves, the contributions in the second.
        for (int month : {1, 2}) {
            const QDate first(2025, month, 15);
            const QDate second(2025, month, QDate(2025, month, 1).daysInMonth());
            for (const auto &[emp, table, msc, sss, tax] :
                 {std::tuple{"E1", "tbpDataYear", "20000", "1000.00", "1701.16"},
                  {"E2", "tbpDataYear_Cash", "18000", "900.00", "1224.70"},
                  {"E3", "tbpDataYear", "17000", "850.00", "1000.00"}, {"E4", "tbpDataYear_Cash", "12000", "600.00", "0"}}) {
                line(table, emp, first, "001", "10000.00");
                line(table, emp, second, "001", "10000.00");
                line(table, emp, second, "301", sss, msc);
                line(table, emp, second, "351", month == 1 ? "1900.00" : "1900.05", msc);
                line(table, emp, second, "354", "30.00");
                line(table, emp, second, "302", "500.00", "20000");
                line(table, emp, second, "352", "500.00", "20000");
                line(table, emp, second, "303", "200.00", "10000");
                line(table, emp, second, "353", "200.00", "10000");
                if (QByteArray(tax) != "0")
                    line(table, emp, second, "304", tax);
            }
            line("tbpDataYear", "E1", second, "602", "1250.50");
            line("tbpDataYear", "E1", second, "305", "150.00", "20000");
            line("tbpDataYear", "E1", second, "355", "300.00", "20000");
        }
        exec(QStringLiteral("INSERT INTO tbpEmployeeStore (Empnum, Code, ClassType, AmountGranted, Amortization, RefNum,"
                            " Status) VALUES ('E1', '602', 'L', 150000, 1250.50, 'NH-7788', 1)"));
        // The 13th month of December and a longevity pay.
        exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, BasisAmount, Amount, TaxableAmount,"
                            " TaxWithheld, NetAmount) VALUES ('505', ?, 'E1', 120000, 10000, 0, 0, 10000),"
                            " ('505', ?, 'E2', 108000.60, 9000.05, 0, 0, 9000.05), ('505', ?, 'E3', 102000, 8500, 0, 0, 8500)"),
             {QDate(2025, 12, 15), QDate(2025, 12, 15), QDate(2025, 12, 15)});
        exec(QStringLiteral("INSERT INTO tbpLongevityPay (PayrollDate, Empnum, ActiveSteps, Percentage, BaseRate, Amount,"
                            " IsCash) VALUES (?, 'E1', 2, 10, 20000, 2000, 0)"), {half});
        // Ana is paid in cash, and Pedro's longevity pay is paid in cash: neither is in the bank's list.
        exec(QStringLiteral("INSERT INTO tbpLongevityPay (PayrollDate, Empnum, ActiveSteps, Percentage, BaseRate, Amount,"
                            " IsCash) VALUES (?, 'E2', 1, 5, 18000, 900, 0), (?, 'E3', 1, 5, 17000, 850, 1)"),
             {half, half});
        // Pedro's SSS salary loan of 24,000.00 without interest, collected in both halves of February (the
        // March collection is not posted).
        exec(QStringLiteral("INSERT INTO tbpEmployeeStore (Empnum, Code, ClassType, DateGranted, AmountGranted, LoanGranted,"
                            " Amortization, RefNum, Status) VALUES ('E3', '601', 'L', ?, 24000, 24000, 1000.20, 'SL-31', 1)"),
             {QDate(2024, 11, 20)});
        const qint64 loan = d().query(QStringLiteral("SELECT MAX(SequenceNum) FROM tbpEmployeeStore"), {},
                                      {db::col("n", db::ColumnType::Integer)})
                                .integer(0, 0);
        for (const auto &[date, status] : {std::pair{QDate(2025, 2, 15), "A"}, {QDate(2025, 2, 28), "A"},
                                           {QDate(2025, 3, 15), "P"}})
            exec(QStringLiteral("INSERT INTO tbhStorePayment (SequenceNum, PayrollDate, Empnum, Code, PeriodDate, Amount,"
                                " Status) VALUES (?, ?, 'E3', '601', ?, 1000.20, ?)"),
                 {loan, date, date, QString::fromLatin1(status)});
        // The annual tax figures of 2025: E1 with a previous employer, E4 a minimum wage earner. E1's
        // computed year counts the previous employer's 1,321.38 as withheld: the tax due is met and
        // December withholds nothing more.
        exec(QStringLiteral(
            "INSERT INTO tbpAnnualTax (Empnum, TaxYear, Kind, NonTaxable13thMonth, Taxable13thMonth, BasicDeds, TaxableIncome,"
            " NonTaxableIncome, TaxDue, TaxJanNov, PaidForDec, Refund, WithHeldAdjust) VALUES"
            " ('E1', 2025, 1, 20000, 0, 27600, 212400, 6000, 0, 18712.76, 1701.16, 0, 20413.92),"
            " ('E1', 2025, 2, 20000, 0, 27600, 212400, 6000, 21735.30, 18712.76, 1701.16, 0, 21735.30),"
            " ('E1', 2025, 3, 5000, 0, 1200, 60000, 0, 0, 1321.38, 0, 0, 0),"
            " ('E4', 2025, 1, 12000, 0, 14400, 0, 150000, 0, 0, 0, 0, 0),"
            " ('E4', 2025, 2, 12000, 0, 14400, 0, 150000, 0, 0, 0, 0, 0)"));
    }

    static DialogChoices choices(const QString &from, const QString &to, const QString &payrollFile = {})
    {
        DialogChoices c;
        c.dateFrom = from;
        c.dateTo = to;
        c.payrollFile = payrollFile;
        c.payrollFileDescription = payrollFile.isEmpty() ? QString() : QStringLiteral("NHMFC Housing Loan");
        return c;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
    }

    // Each test on the database as migrated: what it loads or changes is rolled back after it.
    void init() { d().begin(); }
    void cleanup() { d().rollback(); }

    void everyCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("multiCompany");
        QTest::addColumn<QString>("dateFrom");
        QTest::addColumn<QString>("payrollFile");
        for (const ReportCatalogueRow &row : reportCatalogue()) {
            if (builtWithTheFiles(row))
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
        if (const auto doc = openCode(code, choices, multiCompany))
            checkWorkbook(*doc);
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

    // The reports of the fixture against their golden dumps (and their PDFs' page counts).
    void golden_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("payrollFile");
        const QString half = QStringLiteral("03/15/2025");
        QTest::newRow("18") << "registersummary" << 18 << half << half << QString();
        QTest::newRow("32") << "bankremittance" << 32 << half << half << QString();
        QTest::newRow("58") << "bankremittancedepartmental" << 58 << half << half << QString();
        QTest::newRow("123") << "bankremittanceucpb" << 123 << half << half << QString();
        QTest::newRow("33") << "cashreport" << 33 << half << half << QString();
        QTest::newRow("136") << "cashdenomination" << 136 << half << half << QString();
        QTest::newRow("84") << "thirteenthmonthjournal" << 84 << "12/15/2025" << "12/15/2025" << QString();
        QTest::newRow("20") << "sssmonthly" << 20 << "02/01/2025" << "02/28/2025" << QString();
        QTest::newRow("25") << "philhealthmonthly" << 25 << "02/01/2025" << "02/28/2025" << QString();
        QTest::newRow("30") << "pagibigm11" << 30 << "02/01/2025" << "02/28/2025" << QString();
        QTest::newRow("31") << "taxmonthlycompany" << 31 << "02/01/2025" << "02/28/2025" << QString();
        QTest::newRow("109") << "taxmonthlybir" << 109 << "02/01/2025" << "02/28/2025" << QString();
        QTest::newRow("39 602") << "monthlynhmfc" << 39 << "01/01/2025" << "02/28/2025" << QStringLiteral("602");
        QTest::newRow("15") << "personneldirectory" << 15 << half << half << QString();
        QTest::newRow("51") << "alphalistcompany" << 51 << "01/01/2025" << "12/31/2025" << QString();
        QTest::newRow("145") << "alphalistpart1" << 145 << "01/01/2025" << "12/31/2025" << QString();
        QTest::newRow("53") << "w2form" << 53 << "01/01/2025" << "12/31/2025" << QString();
        QTest::newRow("21") << "sssquarterly" << 21 << "01/01/2025" << "03/31/2025" << QString();
        QTest::newRow("77") << "ssstransmittal" << 77 << "02/01/2025" << "02/28/2025" << QString();
        QTest::newRow("92") << "sssloantransmittal" << 92 << "02/01/2025" << "02/28/2025" << QString();
        QTest::newRow("162") << "longevitybanktransmittal" << 162 << half << half << QString();
        QTest::newRow("74") << "certificate" << 74 << "01/01/2025" << "02/28/2025" << QStringLiteral("602");
    }

    void golden()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, payrollFile);
        loadFixture();
        const auto doc = openCode(code, choices(from, to, payrollFile), false);
        QVERIFY(doc);
        compareGolden(doc->textDump(), fixture(name + QStringLiteral("/expected.txt")));
        checkWorkbook(*doc);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        writePdf(doc->layout(), pdf);
        QCOMPARE(pdfPages(pdf), doc->pageCount());
    }

    // The register exported to a workbook shows, read back as a spreadsheet reads it, the headings and
    // figures of its pages: the grand total's figures are not taken over by the signatories' labels
    // printed under them, and the summary (no detail lines) keeps its columns and department names.
    // (Every report's workbook is checked against its export rows in everyCode and golden.)
    void registerWorkbookShowsThePage_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("columns");
        QTest::newRow("register") << 17 << 14;
        QTest::newRow("summary") << 18 << 14;
    }
    void registerWorkbookShowsThePage()
    {
        QFETCH(int, code);
        QFETCH(int, columns);
        loadFixture();
        const QString half = QStringLiteral("03/15/2025");
        const auto doc = openCode(code, choices(half, half), false);
        QVERIFY(doc);
        QCOMPARE(doc->layout().headerLabels.size(), columns);
        QCOMPARE(doc->layout().headerLabels.last(), QStringLiteral("NET PAY"));
        checkWorkbook(*doc);
        // Every figure the pages print is in the workbook, and no other; so are the departments.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("register.xlsx"));
        writeWorkbook(doc->layout(), path);
        const Sheet sheet = readSheet(path);
        static const QRegularExpression amount(QStringLiteral("^-?\\d{1,3}(,\\d{3})*\\.\\d\\d$"));
        QStringList printed, shown;
        for (const LaidPage &page : doc->layout().pages)
            for (const LaidItem &item : page.items)
                if (item.kind == LaidItem::Kind::Text && amount.match(item.text).hasMatch())
                    printed << item.text;
        for (const SheetCell &cell : sheet.cells)
            if (amount.match(cell.shown()).hasMatch())
                shown << cell.shown();
        printed.sort();
        shown.sort();
        QCOMPARE(shown, printed);
        QVERIFY(printed.contains(QStringLiteral("27,676.87")));
        for (const char *department : {"ADMINISTRATION", "NURSING SERVICE"})
            QVERIFY(std::any_of(sheet.cells.cbegin(), sheet.cells.cend(),
                                [&](const SheetCell &c) { return c.text == QLatin1String(department); }));
        // The grand total is a row of its own, its net pay in the last column.
        const QList<ExportRow> &rows = doc->layout().exportRows;
        const auto total = std::find_if(rows.cbegin(), rows.cend(), [](const ExportRow &r) {
            return !r.cells.isEmpty() && r.cells.first().text == u"GRAND TOTAL";
        });
        QVERIFY(total != rows.cend());
        QCOMPARE(total->cells.last().column, columns - 1);
        QCOMPARE(total->cells.last().value.value<Decimal>(), columnSum(doc->rows(), QStringLiteral("NetPay")));
        // The grand total's and the departments' labels are cells of their own, and their counts numbers.
        QStringList labels;
        for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it) {
            if (!it->text.contains(QLatin1String("TOTAL")) || it.key().first == 0)
                continue;
            labels << it->text;
            const SheetCell count = sheet.cell(it.key().first, it.key().second + 1);
            QVERIFY2(count.isNumber && count.number >= 1, qPrintable(it->text));
            if (it->text == u"GRAND TOTAL")
                QCOMPARE(count.number, double(doc->rows().size()));
        }
        if (code == 17)
            QCOMPARE(labels, (QStringList{"DEPARTMENT TOTAL", "DEPARTMENT TOTAL", "GRAND TOTAL"}));
    }

    // The register's net pay is what the bank and cash reports pay plus the held salaries; a held
    // salary is in no bank or cash report; the denominations make up each cash pay.
    void halfReportsAgree()
    {
        loadFixture();
        const QString half = QStringLiteral("03/15/2025");
        const auto reg = openCode(17, choices(half, half), false);
        const auto bank = openCode(32, choices(half, half), false);
        const auto bankDept = openCode(58, choices(half, half), false);
        const auto cash = openCode(33, choices(half, half), false);
        const auto denominations = openCode(136, choices(half, half), false);
        QVERIFY(reg && bank && bankDept && cash && denominations);
        const Decimal held = d().query(QStringLiteral("SELECT SUM(n.NetPay) FROM vwNetPay n JOIN tbcHoldSalary h ON"
                                                      " h.Empnum = n.Empnum AND h.PayrollDate = n.PayrollDate AND h.Status = 'H'"),
                                       {}, {db::col("NetPay", db::ColumnType::Numeric)})
                                 .amount(0, 0);
        QCOMPARE(held, dec("7150.00"));
        QCOMPARE(columnSum(reg->rows(), QStringLiteral("NetPay")),
                 columnSum(bank->rows(), QStringLiteral("NetPay")) + columnSum(cash->rows(), QStringLiteral("NetPay")) + held);
        QCOMPARE(columnSum(bankDept->rows(), QStringLiteral("NetPay")), columnSum(bank->rows(), QStringLiteral("NetPay")));
        QCOMPARE(columnSum(denominations->rows(), QStringLiteral("NetPay")), columnSum(cash->rows(), QStringLiteral("NetPay")));
        for (const auto &doc : {bank, cash, denominations})
            for (int r = 0; r < doc->rows().size(); ++r)
                QVERIFY(doc->rows().text(r, QStringLiteral("Empnum")) != QLatin1String("E3"));
        const QList<Decimal> pieces{dec("1000"), dec("500"), dec("200"), dec("100"), dec("50"), dec("20"),
                                    dec("10"), dec("5"), dec("1"), dec("0.25"), dec("0.05"), dec("0.01")};
        const db::Rowset &rows = denominations->rows();
        QCOMPARE(rows.size(), 2);
        for (int r = 0; r < rows.size(); ++r) {
            Decimal total;
            for (int i = 0; i < pieces.size(); ++i)
                total += pieces.at(i) * rows.text(r, QStringLiteral("N%1").arg(i)).toLongLong();
            QCOMPARE(total, rows.amount(r, QStringLiteral("NetPay")));
        }
    }

    // A cash employee whose deductions pass his pay has nothing to hand over: no notes and coins for
    // him, none below zero in the counts.
    void cashDenominationCountsWhatIsPaid()
    {
        loadFixture();
        const QDate march(2025, 3, 15);
        employee("E5", QStringLiteral("Lim"), QStringLiteral("Carlo"), "ADM", 1, "", "S");
        line("tbpDataMonth", "E5", march, "001", "1000.00");
        line("tbpDataMonth", "E5", march, "601", "1100.25");
        const QString half = QStringLiteral("03/15/2025");
        const auto denominations = openCode(136, choices(half, half), false);
        QVERIFY(denominations);
        const db::Rowset &rows = denominations->rows();
        QCOMPARE(rows.size(), 2);
        for (int r = 0; r < rows.size(); ++r) {
            QVERIFY(rows.text(r, QStringLiteral("Empnum")) != QLatin1String("E5"));
            for (int i = 0; i < 12; ++i)
                QVERIFY(rows.integer(r, QStringLiteral("N%1").arg(i)) >= 0);
        }
    }

    // The government reports of a month equal the contribution view of that month, whatever book
    // (payroll or cash) the lines were accumulated in.
    void monthReportsEqualTheContributionView()
    {
        loadFixture();
        const db::Rowset view = d().query(
            QStringLiteral("SELECT SUM(SSSPersonal + SSSPersonalMPF), SUM(SSSEmployer + SSSEmployerMPF), SUM(ECC),"
                           " SUM(MedPersonal), SUM(MedEmployer), SUM(PagPersonal), SUM(PagEmployer), SUM(TaxWithheld),"
                           " SUM(GrossComp) FROM vwContributionMonth WHERE PayYear = 2025 AND PayMonth = 2"),
            {}, {db::col("a", db::ColumnType::Numeric), db::col("b", db::ColumnType::Numeric), db::col("c", db::ColumnType::Numeric),
                 db::col("d", db::ColumnType::Numeric), db::col("e", db::ColumnType::Numeric), db::col("f", db::ColumnType::Numeric),
                 db::col("g", db::ColumnType::Numeric), db::col("h", db::ColumnType::Numeric), db::col("i", db::ColumnType::Numeric)});
        const QString from = QStringLiteral("02/01/2025");
        const QString to = QStringLiteral("02/28/2025");
        const auto sss = openCode(20, choices(from, to), false);
        const auto sssDept = openCode(128, choices(from, to), false);
        const auto med = openCode(25, choices(from, to), false);
        const auto pag = openCode(30, choices(from, to), false);
        const auto pagNew = openCode(36, choices(from, to), false);
        const auto tax = openCode(31, choices(from, to), false);
        const auto taxDept = openCode(131, choices(from, to), false);
        QVERIFY(sss && sssDept && med && pag && pagNew && tax && taxDept);
        QCOMPARE(columnSum(sss->rows(), QStringLiteral("SssEe")), view.amount(0, 0));
        QCOMPARE(columnSum(sss->rows(), QStringLiteral("SssEr")), view.amount(0, 1));
        QCOMPARE(columnSum(sss->rows(), QStringLiteral("Ecc")), view.amount(0, 2));
        QCOMPARE(columnSum(sssDept->rows(), QStringLiteral("SssTotal")), view.amount(0, 0) + view.amount(0, 1) + view.amount(0, 2));
        QCOMPARE(columnSum(med->rows(), QStringLiteral("MedEe")), view.amount(0, 3));
        QCOMPARE(columnSum(med->rows(), QStringLiteral("MedEr")), view.amount(0, 4));
        QCOMPARE(columnSum(pag->rows(), QStringLiteral("PagEe")), view.amount(0, 5));
        QCOMPARE(columnSum(pagNew->rows(), QStringLiteral("PagEr")), view.amount(0, 6));
        QCOMPARE(columnSum(tax->rows(), QStringLiteral("TaxWithheld")), view.amount(0, 7));
        QCOMPARE(columnSum(taxDept->rows(), QStringLiteral("GrossComp")), view.amount(0, 8));
        // The cash book's members are there: four members in February.
        QCOMPARE(sss->rows().size(), 4);
    }

    // The 2316 of an employee carries the figures of the employee's alphalist row.
    void form2316EqualsTheAlphalistRow()
    {
        loadFixture();
        // Rosario's registered address, a street of 60 characters: item 6 prints it whole, as the employer's
        // prints (street, barangay, the town and province of the ZIP code).
        exec(QStringLiteral("UPDATE tbcMaster SET Street = 'Unit 1203 Tower 2, Provincial Capitol Road Extension Phase 3',"
                            " Barangay = 'Poblacion Norte', ZIPCode = '4000' WHERE Empnum = 'E1'"));
        const QString from = QStringLiteral("01/01/2025");
        const QString to = QStringLiteral("12/31/2025");
        const auto w2 = openCode(53, choices(from, to), false);
        const auto alpha = openCode(51, choices(from, to), false);
        const auto bir = openCode(101, choices(from, to), false);
        QVERIFY(w2 && alpha && bir);
        QCOMPARE(w2->rows().size(), alpha->rows().size());
        const QStringList figures{"GrossComp", "NonTaxTotal", "TaxableTotal", "PrevTaxable", "TaxDue", "WithheldPresent",
                                  "PrevWithheld", "WithheldTotal"};
        for (int r = 0; r < w2->rows().size(); ++r) {
            const QString emp = w2->rows().text(r, QStringLiteral("Empnum"));
            for (const auto &list : {alpha, bir}) {
                int match = -1;
                for (int a = 0; a < list->rows().size(); ++a)
                    if (list->rows().text(a, QStringLiteral("Empnum")) == emp)
                        match = a;
                QVERIFY(match >= 0);
                for (const QString &f : figures)
                    QCOMPARE(w2->rows().amount(r, f), list->rows().amount(match, f));
            }
        }
        // E1: this employer's 258,400.00 and the previous employer's 60,000.00 taxable.
        int e1 = 0;
        while (w2->rows().text(e1, QStringLiteral("Empnum")) != QLatin1String("E1"))
            ++e1;
        QCOMPARE(w2->rows().amount(e1, QStringLiteral("GrossComp")), dec("266000.00"));
        QCOMPARE(w2->rows().amount(e1, QStringLiteral("GrossTaxable")), dec("272400.00"));
        QCOMPARE(w2->rows().amount(e1, QStringLiteral("WithheldTotal")), dec("21735.30"));
        QVERIFY(w2->textDump().contains(QStringLiteral(
            " T Unit 1203 Tower 2, Provincial Capitol Road Extension Phase 3, Poblacion Norte, Calamba, Laguna\n")));
        // Items 9 and 10 (the statutory minimum wage rates) are printed for the minimum wage earner only.
        for (const LaidPage &page : w2->layout().pages) {
            QStringList texts;
            for (const LaidItem &it : page.items)
                texts << it.text;
            const bool mwe = texts.contains(QStringLiteral("YES"));
            QCOMPARE(texts.contains(QStringLiteral("766.28")), mwe);
        }
        // The minimum wage earner is on schedule 2 only.
        const auto part2 = openCode(146, choices(from, to), false);
        QVERIFY(part2);
        QCOMPARE(part2->rows().size(), 1);
        QCOMPARE(part2->rows().text(0, QStringLiteral("Empnum")), QStringLiteral("E4"));
    }

    // Each alphalist's row adds up across its own columns, as printed: the withheld as adjusted is this
    // employer's Jan-Nov and December withholding less the refunds plus the previous employer's (Rosario's
    // 1,321.38), the gross the non-taxable and the taxable; and it is the withheld as adjusted of the
    // settled year that the 2316 and the 1604-C file carry.
    void alphalistRowsAddUp_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("manual"); // the three values of the main window's schedules
        QTest::newRow("51 company copy") << 51 << QStringList();
        QTest::newRow("101 BIR copy") << 101 << QStringList();
        QTest::newRow("145 BIR part 1") << 145 << QStringList();
        QTest::newRow("schedule 7.3") << 0 << QStringList{"123456789", "2025", "7.3"};
    }
    void alphalistRowsAddUp()
    {
        QFETCH(int, code);
        QFETCH(QStringList, manual);
        loadFixture();
        const auto doc = code ? openCode(code, choices(QStringLiteral("01/01/2025"), QStringLiteral("12/31/2025")), false)
                              : ReportDocument::open(d(), source(QStringLiteral("AlphaList_Report.rpt")), manual,
                                                     context(QString()));
        QVERIFY(doc);
        const QList<QMap<QString, Decimal>> rows = printedRows(*doc);
        QVERIFY(!rows.isEmpty());
        bool rosario = false;
        for (const QMap<QString, Decimal> &row : rows) {
            QVERIFY(row.contains(QStringLiteral("WithheldTotal")) && row.contains(QStringLiteral("GrossComp")));
            QCOMPARE(row.value(QStringLiteral("WithheldJanNov")) + row.value(QStringLiteral("WithheldDec"))
                         - row.value(QStringLiteral("Refund")) + row.value(QStringLiteral("PrevWithheld")),
                     row.value(QStringLiteral("WithheldTotal")));
            QCOMPARE(row.value(QStringLiteral("NonTaxTotal")) + row.value(QStringLiteral("TaxableTotal")),
                     row.value(QStringLiteral("GrossComp")));
            rosario = rosario || row.value(QStringLiteral("PrevWithheld")) == dec("1321.38");
        }
        QVERIFY(rosario);
        const Decimal settled = d().query(QStringLiteral("SELECT Withheld FROM vwAnnualTaxSettled WHERE Empnum = 'E1'"
                                                         " AND TaxYear = 2025"),
                                          {}, {db::col("w", db::ColumnType::Numeric)})
                                    .amount(0, 0);
        QCOMPARE(settled, dec("21735.30"));
        QVERIFY(std::any_of(rows.cbegin(), rows.cend(), [&](const QMap<QString, Decimal> &row) {
            return row.value(QStringLiteral("WithheldTotal")) == settled;
        }));
    }

    // QKT00014, the month's remittance to Pag-IBIG per member: the fund shares and the loan
    // amortisations with their total, the processed half's month lines included before it is accumulated.
    void pagibigRemittanceOfTheMonth()
    {
        loadFixture();
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1, DataEntryStatus = 1,"
                            " DataProcessStatus = 1, AccumulationStatus = 0 WHERE Code = '01'"),
             {QDate(2025, 3, 15), QDate(2025, 3, 31)});
        line("tbpDataMonth", "E1", QDate(2025, 3, 15), "603", "812.40");
        line("tbpDataMonth", "E2", QDate(2025, 3, 15), "604", "1500.25");
        const auto doc = openCode(139, choices(QStringLiteral("03/01/2025"), QStringLiteral("03/31/2025")), false);
        QVERIFY(doc);
        QStringList got;
        for (int r = 0; r < doc->rows().size(); ++r) {
            QStringList fields{doc->rows().text(r, QStringLiteral("Empnum"))};
            for (const char *column : {"PagEe", "PagEr", "PagMpl", "PagHousing", "PagRemittance"})
                fields << doc->rows().amount(r, QString::fromLatin1(column)).toString(2);
            got << fields.join(QLatin1Char('|'));
        }
        got.sort();
        QCOMPARE(got, (QStringList{"E1|100.00|0.00|812.40|0.00|912.40", "E2|100.00|0.00|0.00|1500.25|1600.25",
                                   "E3|100.00|0.00|0.00|0.00|100.00", "E4|100.00|0.00|0.00|0.00|100.00"}));
        QVERIFY(doc->textDump().contains(QStringLiteral(" T 2,712.65\n")));
    }

    // The quarterly and annual government forms, with the employer's PhilHealth number in the profile and
    // a section chosen: each section's employees are there and no others, and the employer's numbers
    // print as without a section.
    void governmentFormsOfASection_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("printed");
        const QStringList all{"TIN:", "123-456-789-000", "PhilHealth No.:", "12-000000001-2"};
        QTest::newRow("21 SSS quarterly") << 21 << "01/01/2025" << "03/31/2025" << all;
        QTest::newRow("51 alphalist") << 51 << "01/01/2025" << "12/31/2025" << all;
        QTest::newRow("145 alphalist part 1") << 145 << "01/01/2025" << "12/31/2025" << all;
        QTest::newRow("53 2316") << 53 << "01/01/2025" << "12/31/2025" << QStringList{"123-456-789-000"};
    }

    void governmentFormsOfASection()
    {
        QFETCH(int, code);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, printed);
        loadFixture();
        auto employees = [](const std::shared_ptr<ReportDocument> &doc) {
            QStringList out;
            for (int r = 0; doc && r < doc->rows().size(); ++r)
                out << doc->rows().text(r, QStringLiteral("Empnum"));
            return out;
        };
        const auto everyone = openCode(code, choices(from, to), false);
        QVERIFY(everyone);
        const QStringList all = employees(everyone);
        QVERIFY(all.contains(QStringLiteral("E1")));
        exec(QStringLiteral("UPDATE tbcMaster SET SectionCode = CASE WHEN Empnum IN ('E1', 'E2') THEN 'OPD' ELSE 'ICU' END"));
        const QMap<QString, QStringList> members{{QStringLiteral("OPD"), {"E1", "E2"}}, {QStringLiteral("ICU"), {"E3", "E4"}}};
        for (auto it = members.begin(); it != members.end(); ++it) {
            DialogChoices chosen = choices(from, to);
            chosen.section = it.key();
            const auto section = openCode(code, chosen, false);
            QVERIFY(section);
            QStringList expected;
            for (const QString &e : all)
                if (it.value().contains(e))
                    expected << e;
            QCOMPARE(employees(section), expected);
            const QString dump = section->textDump();
            for (const QString &text : printed)
                QVERIFY2(dump.contains(text), qPrintable(it.key() + QStringLiteral(": ") + text));
        }
    }

    // The loan ledger: the procedure's rows (opening, posted by date, the open period last) and the
    // template's running balance over the same rows.
    void loanLedger()
    {
        loadFixture();
        exec(QStringLiteral("INSERT INTO tbpEmployeeStore (Empnum, Code, ClassType, AmountGranted, Amortization, RefNum,"
                            " Status, OpeningPaid, DateGranted) VALUES ('E2', '601', 'L', 12000, 1000.20, 'SL-55', 1, 2000, ?)"),
             {QDate(2024, 12, 2)});
        const QString seq = d().query(QStringLiteral("SELECT MAX(SequenceNum) FROM tbpEmployeeStore WHERE Empnum = 'E2'"),
                                      {}, {db::col("n", db::ColumnType::Integer)})
                                .text(0, 0);
        for (const auto &[date, status] : {std::pair{QDate(2025, 2, 28), "A"}, {QDate(2025, 3, 15), "P"},
                                           {QDate(2025, 1, 31), "A"}})
            exec(QStringLiteral("INSERT INTO tbhStorePayment (SequenceNum, PayrollDate, Empnum, Code, PeriodDate, Amount,"
                                " Status) VALUES (?, ?, 'E2', '601', ?, 1000.20, ?)"),
                 {seq.toLongLong(), date, date, QString::fromLatin1(status)});
        const db::Rowset rows = d().call(QStringLiteral("sp_GetEmployeeLoanLedger"), {QStringLiteral("e2"), QStringLiteral("601"), seq});
        QStringList got;
        for (int r = 0; r < rows.size(); ++r)
            got << QStringList{rows.text(r, QStringLiteral("Payroll Date")), rows.text(r, QStringLiteral("Posted")),
                               rows.amount(r, QStringLiteral("Amortization")).toString(2),
                               rows.text(r, QStringLiteral("Amount Granted")), rows.text(r, QStringLiteral("Remarks"))}
                       .join(QLatin1Char('|'));
        // The opening row is dated when the loan was granted, on the window as on the printed ledger.
        QCOMPARE(got, (QStringList{"12/02/2024|A|2000.00|12000|PAID BEFORE THE FIRST POSTING", "01/31/2025|A|1000.20||",
                                   "02/28/2025|A|1000.20||", "03/15/2025|P|1000.20||UNPOSTED"}));
        const auto doc = ReportDocument::open(d(), source(QStringLiteral("LoanLedger.RPT")),
                                              {QStringLiteral("E2"), QStringLiteral("601"), QStringLiteral("Santos, Ana"), seq},
                                              context(QString()));
        QCOMPARE(doc->rows().size(), rows.size());
        QStringList balances;
        for (int r = 0; r < doc->rows().size(); ++r) {
            QCOMPARE(doc->rows().amount(r, QStringLiteral("Amount")), rows.amount(r, QStringLiteral("Amortization")));
            balances << doc->rows().amount(r, QStringLiteral("Balance")).toString(2);
        }
        QCOMPARE(balances, (QStringList{"10000.00", "8999.80", "7999.60", "6999.40"}));
        // The opening row prints the date the loan was granted and its remark whole.
        QCOMPARE(doc->rows().date(0, QStringLiteral("PayrollDate")), QDate(2024, 12, 2));
        const QString dump = doc->textDump();
        QVERIFY(dump.contains(QStringLiteral(" T 12/02/2024\n")));
        QVERIFY(dump.contains(QStringLiteral(" T PAID BEFORE THE FIRST POSTING\n")));
    }

    // The 13th-month payslip carries the 13th month of the date (and its tax), no other special pay of
    // the same date; the journal of the 13th month lists the same employees and amounts.
    void thirteenthMonthPayslip()
    {
        loadFixture();
        const QDate december(2025, 12, 15);
        exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, TaxableAmount, TaxWithheld,"
                            " NetAmount) VALUES ('925', ?, 'E1', 6000, 6000, 150, 5850)"),
             {december});
        const QString day = QStringLiteral("12/15/2025");
        const auto slip = openCode(85, choices(day, day), false);
        const auto journal = openCode(84, choices(day, day), false);
        QVERIFY(slip && journal);
        QStringList lines;
        for (int r = 0; r < slip->rows().size(); ++r)
            lines << QStringList{slip->rows().text(r, QStringLiteral("Empnum")), slip->rows().text(r, QStringLiteral("Part")),
                                 slip->rows().text(r, QStringLiteral("Code")),
                                 slip->rows().amount(r, QStringLiteral("Amount")).toString(2)}
                         .join(QLatin1Char('|'));
        QCOMPARE(lines, (QStringList{"E3|E|505|8500.00", "E3|T||8500.00", "E3|T||0.00", "E3|T||8500.00",
                                     "E1|E|505|10000.00", "E1|T||10000.00", "E1|T||0.00", "E1|T||10000.00",
                                     "E2|E|505|9000.05", "E2|T||9000.05", "E2|T||0.00", "E2|T||9000.05"}));
        QStringList journalLines;
        for (int r = 0; r < journal->rows().size(); ++r)
            journalLines << journal->rows().text(r, QStringLiteral("Empnum")) + QLatin1Char('|')
                                + journal->rows().amount(r, QStringLiteral("Amount")).toString(2);
        journalLines.sort();
        QCOMPARE(journalLines, (QStringList{"E1|10000.00", "E2|9000.05", "E3|8500.00"}));
    }

    // A 13th month payslip of a date nobody was paid on is one page that still names the hospital,
    // the report and the period asked for: the clerk sees what was asked and that nobody is on it.
    void anEmptyThirteenthMonthPayslipIsHeaded()
    {
        loadFixture();
        const QString day = QStringLiteral("06/15/2025");
        const auto slip = openCode(85, choices(day, day), false);
        QVERIFY(slip);
        QCOMPARE(slip->rows().size(), 0);
        QCOMPARE(slip->pageCount(), 1);
        const QString period = slip->values().value(3);
        QVERIFY(!period.trimmed().isEmpty());
        const QString dump = slip->textDump();
        for (const QString &text : {QStringLiteral("ST. JUDE'S MEDICAL CENTER"), QStringLiteral("13TH MONTH PAY SLIP"), period})
            QVERIFY2(dump.contains(QStringLiteral(" T ") + text + u'\n'), qPrintable(text + QStringLiteral(" in\n") + dump));
    }

    // With "All files" the certificate and the monthly reports add what they add for one file of
    // earnings: the earnings, never the deductions and employer shares beside them.
    void allFilesAddTheEarnings_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("column");
        QTest::newRow("74 certificate") << 74 << "Amount";
        QTest::newRow("39 monthly") << 39 << "Total";
        QTest::newRow("48 monthly a-z") << 48 << "Total";
        QTest::newRow("49 semi-monthly") << 49 << "Total";
    }

    void allFilesAddTheEarnings()
    {
        QFETCH(int, code);
        QFETCH(QString, column);
        loadFixture();
        const QString from = QStringLiteral("01/01/2025");
        const QString to = QStringLiteral("02/28/2025");
        const auto doc = openCode(code, choices(from, to), false);
        QVERIFY(doc);
        const db::Rowset earned = d().query(
            QStringLiteral("SELECT Empnum, SUM(Amount) FROM vwPayrollLinesYear WHERE PayType = 'E' AND PeriodDate BETWEEN ? AND ?"
                           " GROUP BY Empnum ORDER BY Empnum"),
            {QDate(2025, 1, 1), QDate(2025, 2, 28)}, {db::col("Empnum"), db::col("Amount", db::ColumnType::Numeric)});
        QMap<QString, Decimal> expected, got;
        for (int r = 0; r < earned.size(); ++r)
            expected.insert(earned.text(r, 0), earned.amount(r, 1));
        for (int r = 0; r < doc->rows().size(); ++r)
            got[doc->rows().text(r, QStringLiteral("Empnum"))] += doc->rows().amount(r, column);
        QCOMPARE(got, expected);
        // Rosario's basic pay of both months, without her loan, contributions and tax.
        QCOMPARE(got.value(QStringLiteral("E1")), dec("40000.00"));
    }

    // A bank or loan collection file of a date with nothing to pay has no line at all: not a header (and
    // trailer) alone, and not the lines an earlier file left.
    void filesWithoutPaymentsHaveNoLine_data()
    {
        QTest::addColumn<QString>("procedure");
        for (const char *p : {"sp_Report_BankRemittance_Disk", "sp_Report_BankRemittanceBonus_Disk",
                              "sp_Report_BankRemittanceSpecial_Disk", "sp_Report_BankRemittance_Longevity_Disk_New",
                              "sp_Report_BankRemittanceCBARetro_Disk", "sp_Report_SSSMonthLoan_Disk"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }

    void filesWithoutPaymentsHaveNoLine()
    {
        QFETCH(QString, procedure);
        loadFixture();
        exec(QStringLiteral("DELETE FROM tbcDiskTemp WHERE WorkKey = ?"), {db::workKey()});
        exec(QStringLiteral("INSERT INTO tbcDiskTemp (WorkKey, LineNo, LineText, UserID, Workstation) VALUES (?, 1, 'EARLIER', '', '')"),
             {db::workKey()});
        db::Values args(30, QString());
        args[14] = QStringLiteral("06/15/2025");
        args[15] = QStringLiteral("06/15/2025");
        args[16] = QStringLiteral("925");
        d().exec(procedure, args);
        QCOMPARE(d().query(QStringLiteral("SELECT COUNT(*) FROM tbcDiskTemp WHERE WorkKey = ?"), {db::workKey()},
                           {db::col("n", db::ColumnType::Integer)})
                     .integer(0, 0),
                 0);
    }

    // The reports of a period follow the salary remittance mode; the special payroll reports follow the
    // payroll file (its code or its journal group).

    // A report never prints a figure computed apart from the run that the program holds out of date.
    // Which figures a code prints is found from what it prints: each figure of E1 (paid by bank) and
    // E2 (in cash) is moved in turn and the code opened again; a code whose pages move with a figure
    // prints it. Then each of their marks is set in turn: the code is refused, naming them, exactly
    // where it prints a figure the mark is about.
    void aFigureOutOfDateIsNotPrinted_data()
    {
        QTest::addColumn<int>("code");
        for (const ReportCatalogueRow &row : reportCatalogue())
            if (!builtWithTheFiles(row) || row.templateFile.compare(u"13THMONTHBANKTRANSMITTAL.RPT", Qt::CaseInsensitive) == 0)
                QTest::newRow(QByteArray::number(row.code).constData()) << row.code;
    }

    void aFigureOutOfDateIsNotPrinted()
    {
        QFETCH(int, code);
        loadFixture();
        // December 15, 2025 is the current period; E1's figures of it are computed and not yet paid.
        const QDate december(2025, 12, 15);
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1, IsSameHalf = 0"),
             {december, QDate(2025, 12, 31)});
        // E1 is paid by bank and E2 in cash.
        for (const char *employee : {"E1", "E2"}) {
            const QString empnum = QString::fromLatin1(employee);
            const int cash = empnum == QLatin1String("E2") ? 1 : 0;
            exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, BasisAmount, Amount, TaxableAmount,"
                                " TaxWithheld, NetAmount, Source) VALUES ('934', ?, ?, 0, 2000, 2000, 0, 2000, 'C')"),
                 {december, empnum});
            exec(QStringLiteral("INSERT INTO tbpLongevityPay (PayrollDate, Empnum, ActiveSteps, Percentage, BaseRate, Amount,"
                                " IsCash) VALUES (?, ?, 2, 10, 20000, 2000, ?)"),
                 {december, empnum, cash});
            exec(QStringLiteral("INSERT INTO tbpProjected13thMonth (Empnum, PayYear, Half, BasicToDate, RemainingMonths,"
                                " ProjectedBasic, ProjectedAmount) VALUES (?, 2025, '', 110000, 0.5, 120000, 10000),"
                                " (?, 2025, 'F', 110000, 0.5, 60000, 5000), (?, 2025, 'S', 110000, 0.5, 60000, 5000)"),
                 {empnum, empnum, empnum});
            exec(QStringLiteral("INSERT INTO tbpProjectedTax (Payrolldate, Empnum, Half, TaxableToDate, ProjectedTaxable,"
                                " AnnualTaxDue, WithheldToDate, PeriodsLeft, TaxPerPeriod) VALUES (?, ?, 'F', 210000,"
                                " 240000, 22000, 20000, 2, 1000)"),
                 {december, empnum});
        }
        struct Figure {
            const char *name;
            const char *move; // moves E1's and E2's figure by the amount bound
        };
        const Figure figures[] = {
            {"13th month", "UPDATE tbpSpecialPayroll SET Amount = Amount + ?, NetAmount = NetAmount + ? WHERE Empnum IN ('E1', 'E2')"
                           " AND Code = '505'"},
            {"CBA retro", "UPDATE tbpSpecialPayroll SET Amount = Amount + ?, NetAmount = NetAmount + ? WHERE Empnum IN ('E1', 'E2')"
                          " AND Code = '934'"},
            {"longevity", "UPDATE tbpLongevityPay SET Amount = Amount + ?, BaseRate = BaseRate + ? WHERE Empnum IN ('E1', 'E2')"},
            {"projected 13th month", "UPDATE tbpProjected13thMonth SET ProjectedAmount = ProjectedAmount + ?,"
                                     " ProjectedBasic = ProjectedBasic + ? WHERE Empnum IN ('E1', 'E2')"},
            {"projected tax", "UPDATE tbpProjectedTax SET TaxPerPeriod = TaxPerPeriod + ?, AnnualTaxDue = AnnualTaxDue + ?"
                              " WHERE Empnum IN ('E1', 'E2')"},
        };
        const DialogChoices year = choices(QStringLiteral("01/01/2025"), QStringLiteral("12/31/2025"));
        const std::shared_ptr<ReportDocument> shown = openCode(code, year, false);
        if (!shown)
            QSKIP("the code asks for more than a date range");
        const QString pages = shown->textDump();
        QSet<QString> printed;
        for (const Figure &f : figures) {
            exec(QString::fromLatin1(f.move), {dec("1111.11"), dec("1111.11")});
            const std::shared_ptr<ReportDocument> moved = openCode(code, year, false);
            exec(QString::fromLatin1(f.move), {dec("-1111.11"), dec("-1111.11")});
            QVERIFY(moved);
            if (moved->textDump() != pages)
                printed << QString::fromLatin1(f.name);
        }
        // The marks the program sets, and the figures each is about.
        struct Mark {
            const char *set;
            QStringList about;
        };
        const Mark marks[] = {
            {"INSERT INTO tbhComputedPayStale (CompanyCode, PeriodDate, Role, Empnum) VALUES ('', ?, 'THIRTEENTH', 'E1'),"
             " ('', ?, 'THIRTEENTH', 'E2')",
             {"13th month", "projected 13th month"}},
            {"INSERT INTO tbhComputedPayStale (CompanyCode, PeriodDate, Role, Empnum) VALUES ('', ?, 'RETRO_CBA', 'E1'),"
             " ('', ?, 'RETRO_CBA', 'E2')",
             {"CBA retro"}},
            {"INSERT INTO tbhComputedPayStale (CompanyCode, PeriodDate, Role, Empnum) VALUES ('', ?, 'LONGEVITY', 'E1'),"
             " ('', ?, 'LONGEVITY', 'E2')",
             {"longevity"}},
            {"INSERT INTO tbhPayrollStale (CompanyCode, PeriodDate, Empnum) VALUES ('', ?, 'E1'), ('', ?, 'E2')",
             {"projected tax"}},
        };
        for (const Mark &mark : marks) {
            exec(QString::fromLatin1(mark.set), {december, december});
            const QString refusal = figuresOutOfDateRefusal(d(), *shown, QString());
            exec(QStringLiteral("DELETE FROM tbhComputedPayStale"));
            exec(QStringLiteral("DELETE FROM tbhPayrollStale"));
            const bool prints = std::any_of(mark.about.cbegin(), mark.about.cend(),
                                            [&](const QString &f) { return printed.contains(f); });
            QVERIFY2(prints == !refusal.isEmpty(),
                     qPrintable(QStringLiteral("%1, marked: %2; prints: %3; refusal: %4")
                                    .arg(code)
                                    .arg(QString::fromLatin1(mark.set).section(QLatin1Char('\''), 3, 3),
                                         QStringList(printed.values()).join(QStringLiteral(", ")), refusal)));
            if (prints)
                QVERIFY2(refusal.contains(QStringLiteral("\nE1 ")) || refusal.contains(QStringLiteral("\nE2 ")), qPrintable(refusal));
        }
    }

    void periodScopes()
    {
        loadFixture();
        const QString half = QStringLiteral("03/15/2025");
        auto employees = [](const std::shared_ptr<ReportDocument> &doc) {
            QStringList out;
            for (int r = 0; doc && r < doc->rows().size(); ++r)
                out << doc->rows().text(r, QStringLiteral("Empnum"));
            return out;
        };
        DialogChoices cash = choices(half, half);
        cash.remittance = QStringLiteral("1");
        cash.remittanceItem = QStringLiteral("1 - Cash Remittance");
        QCOMPARE(employees(openCode(105, cash, false)), (QStringList{"E4", "E2"}));
        QCOMPARE(employees(openCode(114, cash, false)), (QStringList{"E4", "E2"}));
        cash.remittance = QStringLiteral("0");
        QCOMPARE(employees(openCode(105, cash, false)), (QStringList{"E3", "E1"}));
        const QString december = QStringLiteral("12/15/2025");
        QCOMPARE(employees(openCode(143, choices(december, december, QStringLiteral("505")), false)),
                 (QStringList{"E3", "E1", "E2"}));
        QCOMPARE(employees(openCode(143, choices(december, december, QStringLiteral("934")), false)), QStringList());
    }
};

QTEST_MAIN(ReportCatalogueDbTest)
#include "reportcatalogue_dbtest.moc"
