// The remittance files on a real database, from one fixture of accumulated months: the disk text
// (this program's lines only, in order, unchanged), the SSS quarter rows and the R-3 written through
// the disk text and the disk-text template, the Pag-IBIG monthly rows.

#include "core/dates.h"
#include "database/procedures/payinputs.h"
#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "platform/files/fixedline.h"
#include "platform/files/philhealthlines.h"
#include "platform/reporting/reportdocument.h"
#include "platform/reporting/reportoutput.h"
#include "remittance_files/clsdiskette.h"
#include "reports/reportparameters.h"
#include "support/fakemessages.h"
#include "remittance_files/fixturerows.h"
#include "support/testdatabase.h"
#include "support/testvalues.h"

#include <QtTest>

#include <map>


using core::Decimal;
using db::Rowset;

namespace {

DisketteCompany company()
{
    DisketteCompany c;
    c.companyName = QStringLiteral("SAN ROQUE GENERAL HOSPITAL");
    c.gsis = QStringLiteral("03-9876543-2");
    c.payrollDate = QStringLiteral("01/15/2025");
    return c;
}

// The fields of a comma-separated record (commas inside double quotes do not separate).
int fieldCount(const QString &record)
{
    int count = 1;
    bool quoted = false;
    for (const QChar ch : record) {
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        else if (ch == QLatin1Char(',') && !quoted)
            ++count;
    }
    return count;
}

} // namespace

class RemittanceDbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    db::CallContext m_context; // the fixture's

    db::Db &d() { return m_db->db(); }
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }

    // What the commit of a save does with the changes the save recorded (the test's own transaction
    // stays open, rolled back after the test); `act` false forgets them, as for the fixture's own
    // writes.
    void settle(bool act = true)
    {
        QList<db::Notice> notices;
        database::period::settlePayInputChanges(d(), act, notices);
    }

    QStringList diskLines()
    {
        const Rowset r = d().query(QStringLiteral("SELECT LineText FROM tbcDiskTemp WHERE WorkKey = ? ORDER BY LineNo"),
                                   {db::workKey()}, {db::col("LineText")});
        QStringList out;
        for (int i = 0; i < r.size(); ++i)
            out << r.text(i, 0);
        return out;
    }

    // The disk text as the report dialog writes it: the template's text export with the file's clean-up.
    QByteArray diskFile(BankFileName::Cleanup cleanup)
    {
        reporting::ReportContext context;
        context.workKey = db::workKey();
        const auto doc = reporting::ReportDocument::open(d(), QStringLiteral(PAYROLL_SOURCE_DIR "/reports/diskstringreport.rpt"),
                                                         QStringList(30), context);
        return DiskTextBytes(doc->layout(), cleanup);
    }

    // Each bank format's file, a folder per case: the procedure's lines in that format's layout, the
    // template's text export with the format's clean-up, under the name the file gets.
    void bankGoldens(const QString &pattern, const QString &procedure, const db::Values &args)
    {
        const QStringList cases = QDir(remittanceFixtures()).entryList({pattern}, QDir::Dirs);
        QVERIFY(!cases.isEmpty());
        const QString format = d().query(QStringLiteral("SELECT Value FROM tbcPayrollSetup WHERE Property = 'ATMFORMAT'"), {},
                                         {db::col("Value")})
                                   .text(0, 0);
        for (const QString &name : cases) {
            const QString folder = remittanceFixtures() + QLatin1Char('/') + name;
            const FixtureCase c = readFixtureCase(folder);
            const auto p = [&](const char *key) { return c.params.value(QString::fromLatin1(key)); };
            exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = ? WHERE Property = 'ATMFORMAT'"), {p("format")});
            d().exec(procedure, args);
            ReportProfile profile;
            profile.payrollDate = p("payrollDate");
            profile.others = p("others");
            profile.bankCode = p("bankCode");
            const BankFileName file = bankFileName(p("code").toInt(), p("format"), profile, p("group"),
                                                   *core::parseDateText(p("today")), p("fileCode"), p("suffix"));
            QVERIFY2(file.refusal.isEmpty(), qPrintable(name + QStringLiteral(": ") + file.refusal));
            const QByteArray bytes = diskFile(file.cleanup);
            QVERIFY2(bytes == goldenBytes(bytes, folder + QLatin1Char('/') + file.name),
                     qPrintable(name + QStringLiteral(": ") + file.name));
        }
        exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = ? WHERE Property = 'ATMFORMAT'"), {format});
    }

    void employee(const QString &empnum, const QString &last, const QString &first, const QString &middle,
                  const QString &sss, const QString &group, const QString &pagibig = QString(),
                  const QDate &birth = QDate(1990, 2, 28))
    {
        exec(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, Middlename, SortName, EmployeeStatusCode,"
                            " MonthRate, SalarySchemeCode, ReportGroupCode, DepartmentCode, GSNumber, PagNumber, TIN,"
                            " BirthDate, DateEmployed, EmploymentTypeCode) VALUES (?, ?, ?, ?, ?, '1', 0, 'M', ?, 'NUR', ?, ?,"
                            " '123-456-789', ?, ?, 'V')"),
             {empnum, last, first, middle, last.toUpper() + QStringLiteral(", ") + first.toUpper(), group, sss, pagibig,
              birth, QDate(2015, 1, 5)});
    }

    // The half's pay of the bank employees is the lines the tests write, entered as the clerk's own
    // (carried by the run): the run computes no contribution or tax on top of them, so that the
    // fresh computation before the net-pay file pays what they hold.
    void payByTheLinesAlone()
    {
        exec(QStringLiteral("UPDATE tbcMaster SET ComputeTax = 0, ComputeSSS = 0, ComputePHIC = 0, ComputePAGIBIG = 0"
                            " WHERE Empnum LIKE 'B%'"));
    }

    // The employees of the bank files, with the company's account: Bautista, Dizon and Fajardo paid
    // by bank, Cabrera in cash, Espino by bank with `espinoAccount` (none: the file is refused);
    // Dizon's salary of the half of 01/15/2025 is held.
    void bankEmployees(const QString &espinoAccount)
    {
        exec(QStringLiteral("UPDATE tbcCompanySetup SET BankAccount = '0011-2233-4455' WHERE Code = '01'"));
        for (const auto &[empnum, last, first, middle] :
             {std::tuple{"B001", "Bautista", "Liza", "Cruz"}, {"B002", "Cabrera", "Mario", ""}, {"B003", "Dizon", "Nora", ""},
              {"B004", "Espino", "Oscar", ""}, {"B005", "Fajardo", "Pia", ""}})
            employee(QString::fromLatin1(empnum), QString::fromLatin1(last), QString::fromLatin1(first),
                     QString::fromLatin1(middle), QString(), QStringLiteral("R"));
        exec(QStringLiteral("UPDATE tbcMaster SET BankAccount = '1234-5678-90', MI = 'C' WHERE Empnum = 'B001'"));
        exec(QStringLiteral("UPDATE tbcMaster SET BankAccount = '555', IsCash = 1 WHERE Empnum = 'B002'"));
        exec(QStringLiteral("UPDATE tbcMaster SET BankAccount = '777' WHERE Empnum = 'B003'"));
        exec(QStringLiteral("UPDATE tbcMaster SET BankAccount = ? WHERE Empnum = 'B004'"), {espinoAccount});
        exec(QStringLiteral("UPDATE tbcMaster SET BankAccount = '4321' WHERE Empnum = 'B005'"));
        exec(QStringLiteral("INSERT INTO tbcHoldSalary (Empnum, PayrollDate, Status) VALUES ('B003', ?, 'H')"),
             {QDate(2025, 1, 15)});
    }

    // One accumulated line of a half.
    void line(const QString &empnum, const QDate &period, const char *code, const char *amount)
    {
        exec(QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Half,"
                            " Source, ReportGroupCode) VALUES (?, ?, ?, ?, 'NUR', ?, ?, 'R', 'R')"),
             {empnum, period, period, QString::fromLatin1(code), dec(amount), period.day() == 15 ? "F" : "S"});
    }

    // The month's SSS shares split over its two halves, as the run deducts them.
    void sssMonth(const QString &empnum, int year, int month, const char *ee, const char *er, const char *ec)
    {
        const QDate first(year, month, 15);
        const QDate second(year, month, first.daysInMonth());
        line(empnum, first, "301", ee);
        line(empnum, second, "351", er);
        line(empnum, second, "354", ec);
    }

    // A template of reports/ over the fixture, with the 30 values and the selected company.
    std::shared_ptr<reporting::ReportDocument> report(const char *name, const QStringList &values,
                                                      const QString &companyCode = QString())
    {
        reporting::ReportContext context;
        context.workKey = db::workKey();
        context.currentPayrollDate = QDate(2025, 1, 15);
        context.companyCode = companyCode;
        return reporting::ReportDocument::open(d(), QStringLiteral(PAYROLL_SOURCE_DIR "/reports/") + QString::fromLatin1(name),
                                               values, context);
    }

    // A second company (02, Fajardo's) beside the first (01, the other bank employees), or back to one.
    void multiCompanySite(bool on)
    {
        if (on) {
            exec(QStringLiteral("INSERT INTO tbcCompanySetup (Code, CompanyName, BankAccount, PayrollDate, PayrollDate2,"
                                " IsFirstHalf, YearDays, DayHours) VALUES ('02', 'SAN ROQUE ANNEX', '9090', ?, ?, 1, 261, 8)"),
                 {QDate(2025, 1, 15), QDate(2025, 1, 31)});
            exec(QStringLiteral("UPDATE tbcMaster SET CompanyCode = CASE WHEN Empnum = 'B005' THEN '02' ELSE '01' END"
                                " WHERE Empnum LIKE 'B%'"));
            // The lines move with their employees to the companies, as the first start of such a site moves them.
            exec(QStringLiteral("UPDATE tbpDataMonth SET CompanyCode = CASE WHEN Empnum = 'B005' THEN '02' ELSE '01' END"
                                " WHERE Empnum LIKE 'B%'"));
        } else {
            exec(QStringLiteral("UPDATE tbcMaster SET CompanyCode = '' WHERE Empnum LIKE 'B%'"));
            exec(QStringLiteral("UPDATE tbpDataMonth SET CompanyCode = '' WHERE Empnum LIKE 'B%'"));
            exec(QStringLiteral("DELETE FROM tbcCompanySetup WHERE Code = '02'"));
        }
        exec(QStringLiteral("DELETE FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY'"));
        exec(QStringLiteral("INSERT INTO tbcPayrollSetup (Property, Value) VALUES ('ISMULTIPLECOMPANY', ?)"),
             {on ? QStringLiteral("1") : QStringLiteral("0")});
    }

    // The "D" lines of a bank file as "account amount".
    static QStringList bankFileRows(const QStringList &lines)
    {
        QStringList out;
        for (const QString &l : lines)
            if (l.startsWith(QLatin1Char('D')))
                out << l.mid(1, 16).trimmed() + QLatin1Char(' ') + Decimal::fromUnits(l.mid(17, 15).toLongLong() * 100).toString(2);
        return out;
    }

    // A report's rows as "account amount", the account's digits alone.
    static QStringList bankRows(const std::shared_ptr<reporting::ReportDocument> &doc, const char *account, const char *amount)
    {
        QStringList out;
        for (int r = 0; r < doc->rows().size(); ++r)
            out << files::digitsOf(doc->rows().text(r, QString::fromLatin1(account))) + QLatin1Char(' ')
                       + doc->rows().amount(r, QString::fromLatin1(amount)).toString(2);
        return out;
    }

    static QStringList values(const QString &from, const QString &to)
    {
        QStringList v(30);
        v[14] = from;
        v[15] = to;
        return v;
    }

    db::Values quarterArgs(int quarter, const QString &from, const QString &group = QString())
    {
        db::Values a(30, QString());
        a[3] = QString::number(quarter);
        a[13] = group;
        a[14] = from;
        return a;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        exec(QStringLiteral("UPDATE tbcCompanySetup SET CompanyName = 'SAN ROQUE GENERAL HOSPITAL', PayrollDate = ?,"
                            " PayrollDate2 = ?, IsFirstHalf = 1 WHERE Code = '01'"),
             {QDate(2025, 1, 15), QDate(2025, 1, 31)});
        employee(QStringLiteral("E001"), QStringLiteral("DELA CRUZ"), QStringLiteral("JUAN"), QStringLiteral("SANTOS"),
                 QStringLiteral("34-1234567-8"), QStringLiteral("R"), QStringLiteral("1212-3456-7890"));
        employee(QStringLiteral("E002"), QStringLiteral("Peña"), QStringLiteral("José"), QString(),
                 QStringLiteral("02-1234567-1"), QStringLiteral("R"), QStringLiteral("1299-0000-1111"));
        employee(QStringLiteral("E003"), QStringLiteral("O'Neil"), QStringLiteral("Patrick"), QStringLiteral("Smith"),
                 QStringLiteral("01-2345678-9"), QStringLiteral("C"));
        // E001: E13's contributions in every month of the first quarter of 2025 (the E23 line) and of
        // the last quarter of 2024.
        for (int m = 1; m <= 3; ++m)
            sssMonth(QStringLiteral("E001"), 2025, m, "1500.00", "3000.00", "30.00");
        for (int m = 10; m <= 12; ++m)
            sssMonth(QStringLiteral("E001"), 2024, m, "1000.00", "2000.00", "10.00");
        // E002: SSS in February only, and Pag-IBIG in January.
        sssMonth(QStringLiteral("E002"), 2025, 2, "700.00", "1400.00", "10.00");
        line(QStringLiteral("E002"), QDate(2025, 1, 15), "303", "200.00");
        line(QStringLiteral("E002"), QDate(2025, 1, 15), "353", "200.00");
        line(QStringLiteral("E001"), QDate(2025, 1, 15), "303", "100.00");
        line(QStringLiteral("E001"), QDate(2025, 1, 31), "353", "100.00");
        // E003, a casual: ECC only in the quarter, no SSS share.
        line(QStringLiteral("E003"), QDate(2025, 1, 31), "354", "10.00");
        m_context = d().context();
    }

    // Each test starts from the fixture above: what it adds or changes is rolled back after it.
    void init()
    {
        d().setContext(m_context);
        d().begin();
    }
    void cleanup() { d().rollback(); }

    void diskTextKeepsEachLineAndItsOrder()
    {
        exec(QStringLiteral("INSERT INTO tbcDiskTemp (WorkKey, LineNo, LineText) VALUES ('another', 1, 'theirs')"));
        clsDiskette diskette(d());
        const QStringList lines{QStringLiteral("00O'NEIL  "), QStringLiteral("20PE\u00D1A"), QStringLiteral("20PE\u00D1A"),
                                QString(), QStringLiteral("99 ")};
        diskette.putLines(lines);
        QCOMPARE(diskLines(), lines);
        diskette.putLines({QStringLiteral("only")});
        QCOMPARE(diskLines(), QStringList{QStringLiteral("only")});
        // Another workstation's lines stay as they were.
        QCOMPARE(d().query(QStringLiteral("SELECT LineText FROM tbcDiskTemp WHERE WorkKey = 'another'"), {},
                           {db::col("LineText")})
                     .text(0, 0),
                 QStringLiteral("theirs"));
    }

    void sssQuarterRows()
    {
        const Rowset q1 = d().call(QStringLiteral("sp_Report_SSSQuarterDisk"), quarterArgs(1, QStringLiteral("01/01/2025")));
        QCOMPARE(q1.size(), 3);
        // By sort name: DELA CRUZ, O'NEIL (ECC only), PEÑA.
        QCOMPARE(q1.text(0, QStringLiteral("Lastname")), QStringLiteral("DELA CRUZ"));
        QCOMPARE(q1.text(1, QStringLiteral("Lastname")), QStringLiteral("O'Neil"));
        QCOMPARE(q1.text(2, QStringLiteral("Lastname")), QStringLiteral("Peña"));
        QCOMPARE(q1.amount(0, QStringLiteral("SSSPersonal3")), dec("1500"));
        QCOMPARE(q1.amount(0, QStringLiteral("SSSEmployer2")), dec("3000"));
        QCOMPARE(q1.amount(0, QStringLiteral("ECC1")), dec("30"));
        QCOMPARE(q1.amount(0, QStringLiteral("MedPersonal1")), Decimal());
        QCOMPARE(q1.amount(2, QStringLiteral("SSSPersonal1")), Decimal());
        QCOMPARE(q1.amount(2, QStringLiteral("SSSEmployer2")), dec("1400"));
        QCOMPARE(q1.date(0, QStringLiteral("DateHired")), QDate(2015, 1, 5));
        // The report group narrows it; the client's "@" marker is not part of the group.
        const Rowset casuals = d().call(QStringLiteral("sp_Report_SSSQuarterDisk"),
                                        quarterArgs(1, QStringLiteral("01/01/2025"), QStringLiteral("C@")));
        QCOMPARE(casuals.size(), 1);
        // Without a date, the quarter of the payroll date's year (2025).
        QCOMPARE(d().call(QStringLiteral("sp_Report_SSSQuarterDisk"), quarterArgs(4, QString())).size(), 0);
        QCOMPARE(d().call(QStringLiteral("sp_Report_SSSQuarterDisk"), quarterArgs(4, QStringLiteral("10/01/2024"))).size(), 1);
    }

    void r3FileThroughTheDiskText()
    {
        clsDiskette diskette(d());
        DisketteCompany c = company();
        QVERIFY(diskette.GenerateR3Disk(1, QString(), QString(), QString(), QString(), QStringLiteral("01/01/2025"),
                                        QStringLiteral("03/31/2025"), c));
        const QStringList lines = diskLines();
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), QStringLiteral("00SAN ROQUE GENERAL HOSPITAL    0320250398765432"));
        QCOMPARE(lines.at(1), QStringLiteral("20DELA CRUZ      JUAN           S3412345678 4500.00 4500.00 4500.00  0.00  "
                                             "0.00  0.00 30.00 30.00 30.00 "));
        QVERIFY(lines.at(2).startsWith(QStringLiteral("20Pe\u00F1a           Jos\u00E9            0212345671    0.00 2100.00")));
        // The trailer sums the records written: O'Neil's ECC, with no SSS record, is not in it.
        QCOMPARE(lines.at(3), QStringLiteral("99     4500.00     6600.00     4500.00      0.00      0.00      0.00     30.00"
                                             "     40.00     30.00"));

        // The template lists the lines, and its text export is the file, trailing blanks kept.
        reporting::ReportContext context;
        context.workKey = db::workKey();
        const auto doc = reporting::ReportDocument::open(d(), QStringLiteral(PAYROLL_SOURCE_DIR "/reports/diskstringreport.rpt"),
                                                         QStringList(30), context);
        QByteArray expected;
        for (const QString &l : lines)
            expected += l.toLatin1() + "\r\n";
        QCOMPARE(reporting::textBytes(doc->layout()), expected);

        // The fourth quarter of 2024 made in January 2025 is headed with 2024.
        QVERIFY(diskette.GenerateR3Disk(4, QString(), QString(), QString(), QString(), QStringLiteral("10/01/2024"),
                                        QStringLiteral("12/31/2024"), c));
        QCOMPARE(diskLines().first(), QStringLiteral("00SAN ROQUE GENERAL HOSPITAL    1220240398765432"));
    }

    // The SSS quarterly report and the SSS transmittal list the R-3 file's records: the same members in
    // the same order, each month's SS and EC as the record holds them (O'Neil's EC alone makes no record).
    void sssReportsListTheR3Records()
    {
        QVERIFY(clsDiskette(d()).GenerateR3Disk(1, QString(), QString(), QString(), QString(), QStringLiteral("01/01/2025"),
                                                QStringLiteral("03/31/2025"), company()));
        QStringList fileRecords;
        for (const QString &l : diskLines()) {
            if (!l.startsWith(QLatin1String("20")))
                continue;
            QStringList f{l.mid(33, 10)};
            for (const auto &[at, width] : {std::pair{44, 7}, {52, 7}, {60, 7}, {86, 5}, {92, 5}, {98, 5}})
                f << Decimal::parse(l.mid(at, width).trimmed())->toString(2);
            fileRecords << f.join(QLatin1Char(' '));
        }
        QCOMPARE(fileRecords.size(), 2);
        QStringList quarterly = values(QStringLiteral("01/01/2025"), QStringLiteral("03/31/2025"));
        quarterly[3] = QStringLiteral("1");
        const QStringList transmittal = values(QStringLiteral("02/10/2025"), QStringLiteral("02/10/2025"));
        for (const auto &[name, v] : {std::pair{"SSSQUARTERLYREPORT.RPT", quarterly}, {"SSSTRANSMITTALREPORT.RPT", transmittal}}) {
            const auto doc = report(name, v);
            QStringList rows;
            for (int r = 0; r < doc->rows().size(); ++r) {
                QStringList f{files::digitsOf(doc->rows().text(r, QStringLiteral("GSNumber")))};
                for (const char *c : {"Ss1", "Ss2", "Ss3", "Ec1", "Ec2", "Ec3"})
                    f << doc->rows().amount(r, QString::fromLatin1(c)).toString(2);
                rows << f.join(QLatin1Char(' '));
            }
            QCOMPARE(rows, fileRecords);
        }
        // On a multi-company site the R-3 of company 01 and its quarterly report hold its employees only.
        exec(QStringLiteral("UPDATE tbcMaster SET CompanyCode = CASE WHEN Empnum = 'E001' THEN '01' ELSE '02' END"
                            " WHERE Empnum LIKE 'E%'"));
        exec(QStringLiteral("UPDATE tbpDataYear SET CompanyCode = CASE WHEN Empnum = 'E001' THEN '01' ELSE '02' END"));
        exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'"));
        DisketteCompany first = company();
        first.multipleCompany = true;
        first.companyCode = QStringLiteral("01");
        QVERIFY(clsDiskette(d()).GenerateR3Disk(1, QString(), QString(), QString(), QString(), QStringLiteral("01/01/2025"),
                                                QStringLiteral("03/31/2025"), first));
        QCOMPARE(diskLines().size(), 3);
        QCOMPARE(diskLines().at(1).mid(33, 10), QStringLiteral("3412345678"));
        const auto ofFirst = report("SSSQUARTERLYREPORT.RPT", quarterly, QStringLiteral("01"));
        QCOMPARE(ofFirst->rows().size(), 1);
        QCOMPARE(ofFirst->rows().text(0, QStringLiteral("Empnum")), QStringLiteral("E001"));
        exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '0' WHERE Property = 'ISMULTIPLECOMPANY'"));
        exec(QStringLiteral("UPDATE tbcMaster SET CompanyCode = '' WHERE Empnum LIKE 'E%'"));
        exec(QStringLiteral("UPDATE tbpDataYear SET CompanyCode = ''"));

        // The transmittal of the fourth quarter of 2024 reads 2024's months.
        const auto q4 = report("SSSTRANSMITTALREPORT.RPT", values(QStringLiteral("11/01/2024"), QStringLiteral("11/30/2024")));
        QCOMPARE(q4->rows().size(), 1);
        QCOMPARE(q4->rows().integer(0, QStringLiteral("QuarterNo")), 4);
        QCOMPARE(q4->rows().integer(0, QStringLiteral("QuarterYear")), 2024);
        QCOMPARE(q4->rows().amount(0, QStringLiteral("Total")), dec("9030.00"));
    }

    void noEmployeeAndRefusalsLeaveTheDiskTextAlone()
    {
        clsDiskette diskette(d());
        diskette.putLines({QStringLiteral("earlier")});
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("No employee(s) were processed."), ui::vbOKOnly, QStringLiteral("Malvery"));
            QVERIFY(!diskette.GenerateR3Disk(2, QString(), QString(), QString(), QString(), QStringLiteral("04/01/2025"),
                                             QStringLiteral("06/30/2025"), company()));
            messages.expect(QStringLiteral("No employee(s) were processed."), ui::vbOKOnly, QStringLiteral("Malvery"));
            QVERIFY(!diskette.GenerateSSSDisk(2, QString(), QString(), QString(), QString(), QStringLiteral("04/01/2025"),
                                              QStringLiteral("06/30/2025"), company()));
        }
        QCOMPARE(diskLines(), QStringList{QStringLiteral("earlier")});
        // A share that outgrows its field refuses the file naming the employee.
        sssMonth(QStringLiteral("E002"), 2025, 3, "4000.00", "8000.00", "10.00");
        try {
            diskette.GenerateR3Disk(1, QString(), QString(), QString(), QString(), QStringLiteral("01/01/2025"),
                                    QStringLiteral("03/31/2025"), company());
            QFAIL("not refused");
        } catch (const files::FileRefused &e) {
            QVERIFY2(e.message().contains(QStringLiteral("Peña, José: SSS month 3 12000.00 is longer than 7 characters")),
                     qPrintable(e.message()));
        }
        QCOMPARE(diskLines(), QStringList{QStringLiteral("earlier")});
        exec(QStringLiteral("DELETE FROM tbpDataYear WHERE Empnum = 'E002' AND PeriodDate >= ?"), {QDate(2025, 3, 1)});
        // A member without an SSS number is refused in both layouts, not written with ten blanks.
        exec(QStringLiteral("UPDATE tbcMaster SET GSNumber = '' WHERE Empnum = 'E002'"));
        for (const bool second : {false, true}) {
            try {
                if (second)
                    diskette.GenerateSSSDisk(1, QString(), QString(), QString(), QString(), QStringLiteral("01/01/2025"),
                                             QStringLiteral("03/31/2025"), company());
                else
                    diskette.GenerateR3Disk(1, QString(), QString(), QString(), QString(), QStringLiteral("01/01/2025"),
                                            QStringLiteral("03/31/2025"), company());
                QFAIL("not refused");
            } catch (const files::FileRefused &e) {
                QVERIFY2(e.message().contains(QStringLiteral("Peña, José: SSS number is missing")), qPrintable(e.message()));
            }
            QCOMPARE(diskLines(), QStringList{QStringLiteral("earlier")});
        }
        exec(QStringLiteral("UPDATE tbcMaster SET GSNumber = '02-1234567-1' WHERE Empnum = 'E002'"));
    }

    void pagibigMonthRows()
    {
        // The month alone (a single-company site): January of the payroll date's year.
        const Rowset month = d().call(QStringLiteral("sp_Report_PagIbigMonthDisk_New"), {QStringLiteral("1")});
        QCOMPARE(month.size(), 2);
        QCOMPARE(month.text(0, QStringLiteral("LNAME")), QStringLiteral("DELA CRUZ"));
        QCOMPARE(month.text(0, QStringLiteral("HDMFID")), QStringLiteral("121234567890"));
        QCOMPARE(month.text(0, QStringLiteral("PERCOV")), QStringLiteral("202501"));
        QCOMPARE(month.amount(0, QStringLiteral("EE")), dec("100"));
        QCOMPARE(month.amount(0, QStringLiteral("ER")), dec("100"));
        QCOMPARE(month.text(0, QStringLiteral("BDAY")), QStringLiteral("02281990"));
        QCOMPARE(month.amount(1, QStringLiteral("EE")), dec("200"));
        // A month after the payroll date's is last year's: December's file made in January.
        line(QStringLiteral("E001"), QDate(2024, 12, 15), "303", "100.00");
        const Rowset december = d().call(QStringLiteral("sp_Report_PagIbigMonthDisk_New"), {QStringLiteral("12")});
        QCOMPARE(december.size(), 1);
        QCOMPARE(december.text(0, QStringLiteral("PERCOV")), QStringLiteral("202412"));
        exec(QStringLiteral("DELETE FROM tbpDataYear WHERE Empnum = 'E001' AND Code = '303' AND PeriodDate = ?"),
             {QDate(2024, 12, 15)});
        // The thirty values: the month of P15 and the scope.
        db::Values a(30, QString());
        a[13] = QStringLiteral("R");
        a[14] = QStringLiteral("02/01/2025");
        QCOMPARE(d().call(QStringLiteral("sp_Report_PagIbigMonthDisk_New"), a).size(), 0);
        a[14] = QStringLiteral("01/16/2025");
        QCOMPARE(d().call(QStringLiteral("sp_Report_PagIbigMonthDisk_New"), a).size(), 2);

        // The fund file: the first call of the pair prepares and lists nothing, the second lists.
        a[7] = QStringLiteral("1");
        QCOMPARE(d().call(QStringLiteral("sp_Report_PagibigNewFormatFund"), a).size(), 0);
        a[7] = QStringLiteral("0");
        const Rowset fund = d().call(QStringLiteral("sp_Report_PagibigNewFormatFund"), a);
        QCOMPARE(fund.size(), 2);
        QCOMPARE(fund.text(0, QStringLiteral("EYEEID")), QStringLiteral("E001"));
        QCOMPARE(fund.amount(1, QStringLiteral("ER")), dec("200"));

        // The member list: a single-company site sends the 30th value "1" alone, then nothing.
        db::Values single(30, QString());
        single[29] = QStringLiteral("1");
        QCOMPARE(d().call(QStringLiteral("sp_Report_PagibigNewFormat"), single).size(), 0);
        const Rowset members = d().call(QStringLiteral("sp_Report_PagibigNewFormat"), db::Values(30, QString()));
        QCOMPARE(members.size(), 2); // O'Neil has no Pag-IBIG number
        QCOMPARE(members.date(0, QStringLiteral("Birthdate")), QDate(1990, 2, 28));
    }

    // The bank file: one line per employee paid by bank with a positive net pay, not held; its total is
    // the total of the transmittal and of the diskette control report.
    void bankFile()
    {
        bankEmployees(QString());
        const QDate pay(2025, 1, 15);
        const auto month = [&](const QString &empnum, const char *code, const char *amount) {
            exec(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount,"
                                " Half, Source, ReportGroupCode) VALUES (?, ?, ?, ?, 'NUR', ?, 'F', 'M', 'R')"),
                 {empnum, pay, pay, QString::fromLatin1(code), dec(amount)});
        };
        for (const QString &e : {QStringLiteral("B001"), QStringLiteral("B002"), QStringLiteral("B003"), QStringLiteral("B004")}) {
            month(e, "001", "20000.10");
            month(e, "301", "1500.00");
        }
        // Gomez's deductions exceed his pay: nothing is credited to his account.
        employee(QStringLiteral("B006"), QStringLiteral("Gomez"), QStringLiteral("Rey"), QString(), QString(),
                 QStringLiteral("R"));
        exec(QStringLiteral("UPDATE tbcMaster SET BankAccount = '6060' WHERE Empnum = 'B006'"));
        month(QStringLiteral("B006"), "001", "1000.00");
        month(QStringLiteral("B006"), "601", "1500.00");
        payByTheLinesAlone();
        db::Values args(30, QString());
        args[13] = QStringLiteral("R@");
        args[14] = QStringLiteral("01/15/2025");
        args[15] = QStringLiteral("01/15/2025");
        clsDiskette(d()).putLines({QStringLiteral("earlier")});
        // Espino is paid by bank without an account: the file is refused and names him.
        try {
            d().exec(QStringLiteral("sp_Report_BankRemittance_Disk"), args);
            QFAIL("not refused");
        } catch (const db::Refusal &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("B004 Espino, Oscar")), e.what());
        }
        QCOMPARE(diskLines(), QStringList{QStringLiteral("earlier")});
        exec(QStringLiteral("UPDATE tbcMaster SET BankAccount = '9988 7766 55' WHERE Empnum = 'B004'"));
        d().exec(QStringLiteral("sp_Report_BankRemittance_Disk"), args);
        const QStringList lines = diskLines();
        bankGoldens(QStringLiteral("bank_*"), QStringLiteral("sp_Report_BankRemittance_Disk"), args);
        d().exec(QStringLiteral("sp_Report_BankRemittance_Disk"), args);
        QCOMPARE(diskLines(), lines);
        // A pay changed after the run (the clerk's overtime typed into the month data, kept as changed
        // since the run by the save's commit until the run processes him again) is not sent: the file
        // is refused naming him, and nothing is written. An employee changed outside the file's scope
        // (paid in cash, of another report group) does not stop it.
        const auto stale = [&](const char *empnum) {
            exec(QStringLiteral("DELETE FROM tbhPayrollStale"));
            exec(QStringLiteral("DELETE FROM tbpDataMonth WHERE Code = '008'"));
            settle(false);
            d().call(QStringLiteral("sp_SavePayrollData"),
                     {QString::fromLatin1(empnum), "008", "500", "01/15/2025", "NUR", "", "AUTO", ""});
            settle();
        };
        stale("B001");
        clsDiskette(d()).putLines({QStringLiteral("earlier")});
        try {
            d().exec(QStringLiteral("sp_Report_BankRemittance_Disk"), args);
            QFAIL("not refused");
        } catch (const db::Refusal &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("process the payroll again")), e.what());
            QVERIFY2(e.text().endsWith(QStringLiteral("first:\nB001 Bautista, Liza C.")), qPrintable(e.text()));
        }
        QCOMPARE(diskLines(), QStringList{QStringLiteral("earlier")});
        args[13] = QStringLiteral("P@");
        d().exec(QStringLiteral("sp_Report_BankRemittance_Disk"), args);
        QCOMPARE(diskLines(), QStringList());
        args[13] = QStringLiteral("R@");
        stale("B002");
        d().exec(QStringLiteral("sp_Report_BankRemittance_Disk"), args);
        QCOMPARE(diskLines(), lines);
        exec(QStringLiteral("DELETE FROM tbhPayrollStale"));
        exec(QStringLiteral("DELETE FROM tbpDataMonth WHERE Code = '008'"));
        // The bank credits the pay on the active half's payroll date. Once January 31 is open the file
        // holds January 31's pay (none yet), not January 15's again, whatever the dates say.
        QCOMPARE(lines.first().mid(17, 8), QStringLiteral("01152025"));
        exec(QStringLiteral("UPDATE tbcCompanySetup SET IsFirstHalf = 0 WHERE Code = '01'"));
        d().exec(QStringLiteral("sp_Report_BankRemittance_Disk"), args);
        QCOMPARE(diskLines(), QStringList());
        exec(QStringLiteral("UPDATE tbcCompanySetup SET IsFirstHalf = 1 WHERE Code = '01'"));

        // The transmittal and the control report list what the file holds: its accounts and amounts, its
        // count and its total.
        QStringList v = values(QStringLiteral("01/15/2025"), QStringLiteral("01/15/2025"));
        v[13] = QStringLiteral("R");
        for (const char *name : {"BANKTRANSMITTAL.RPT", "BankRemittanceControlReport.Rpt"}) {
            QCOMPARE(bankRows(report(name, v), "BankAccount", "Amount"), bankFileRows(lines));
            QCOMPARE(bankRows(report(name, v), "BankAccount", "Amount").size(), lines.first().mid(25, 6).toInt());
        }
        // So do the bank remittance reports of the half.
        for (const char *name : {"BANKREMITTANCEREPORTSA2Z.RPT", "BANKREMITTANCEREPORTS.RPT"})
            QCOMPARE(bankRows(report(name, v), "BankAccount", "NetPay"), bankFileRows(lines));

        // A multi-company site: the file of company 01 leaves out the other company's employee, and so
        // do the reports of company 01.
        month(QStringLiteral("B005"), "001", "9000.00");
        multiCompanySite(true);
        args[29] = QStringLiteral("01");
        d().exec(QStringLiteral("sp_Report_BankRemittance_Disk"), args);
        QCOMPARE(diskLines(), lines);
        for (const char *name : {"BANKTRANSMITTAL.RPT", "BankRemittanceControlReport.Rpt"})
            QCOMPARE(bankRows(report(name, v, QStringLiteral("01")), "BankAccount", "Amount"), bankFileRows(lines));
        args[29] = QStringLiteral("02");
        d().exec(QStringLiteral("sp_Report_BankRemittance_Disk"), args);
        QCOMPARE(bankRows(report("BANKTRANSMITTAL.RPT", v, QStringLiteral("02")), "BankAccount", "Amount"),
                 bankFileRows(diskLines()));
        QCOMPARE(bankFileRows(diskLines()), QStringList{QStringLiteral("4321 9000.00")});
        multiCompanySite(false);
        exec(QStringLiteral("DELETE FROM tbpDataMonth WHERE Empnum LIKE 'B%'"));
    }

    // Which pay each bank file holds, with the dialog's From kept at December 1 and To at December 31:
    // the regular file (codes 75 and 125) the current period's alone, credited on the active half's
    // date; the others the pay dated in the range, each on its own date (the accumulated data's on the
    // active half's). Bautista is paid 7,115.00 on 12/15 (accumulated) and 5,000.00 on 12/31; Dizon, a
    // job-order employee, 3,000.00 in the 12/31 period under the casual date 11/30.
    // "posted": the 12/15 half is accumulated by the accumulation itself, which posts the 13th month of
    // 12/10 (1,000.00, 100.00 of tax withheld on it) among the half's year lines, its tax added to the
    // half's withholding (115.00): the regular payroll of that half is 7,000.00, and the accumulated
    // data's file holds that alone, whatever its range covers of the 13th month.
    void bankFileOfEachCode_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<bool>("secondHalf");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("credited");
        QTest::addColumn<bool>("posted");
        const QString regular = QStringLiteral("sp_Report_BankRemittance_Disk");
        const QString december = QStringLiteral("12/01/2026");
        const QString end = QStringLiteral("12/31/2026");
        const QStringList first{QStringLiteral("1234567890 7115.00")};
        const QStringList second{QStringLiteral("1234567890 5000.00"), QStringLiteral("777 3000.00")};
        QTest::newRow("75/125, 12/15 open") << regular << false << december << end << first << "12152026" << false;
        QTest::newRow("75/125, 12/31 open") << regular << true << december << end << second << "12312026" << false;
        QTest::newRow("75/125, 12/31 open, no dates") << regular << true << QString() << QString() << second << "12312026" << false;
        QTest::newRow("75/125, 12/31 open, the 15th's dates") << regular << true << QStringLiteral("12/15/2026")
                                                             << QStringLiteral("12/15/2026") << second << "12312026" << false;
        QTest::newRow("147, accumulated") << QStringLiteral("sp_Report_BankRemittance_Disk_Post") << true << december << end
                                          << first << "12312026" << false;
        QTest::newRow("100, 13th month") << QStringLiteral("sp_Report_BankRemittanceBonus_Disk") << true << december << end
                                         << QStringList{QStringLiteral("1234567890 1000.00")} << "12102026" << false;
        // The special payrolls' file leaves out the 13th month and the CBA retro pay: each has a file of its own.
        QTest::newRow("119, special payrolls") << QStringLiteral("sp_Report_BankRemittanceSpecial_Disk") << true << december
                                               << end << QStringList{QStringLiteral("1234567890 300.00")} << "12202026" << false;
        QTest::newRow("119, before the special") << QStringLiteral("sp_Report_BankRemittanceSpecial_Disk") << true << december
                                                 << QStringLiteral("12/15/2026") << QStringList() << QString() << false;
        QTest::newRow("161, longevity") << QStringLiteral("sp_Report_BankRemittance_Longevity_Disk_New") << false << december
                                        << end << QStringList{QStringLiteral("1234567890 200.00")} << "12312026" << false;
        QTest::newRow("165, CBA retro") << QStringLiteral("sp_Report_BankRemittanceCBARetro_Disk") << false << december << end
                                        << QStringList{QStringLiteral("777 450.00")} << "12222026" << false;
        const QString accumulated = QStringLiteral("sp_Report_BankRemittance_Disk_Post");
        const QStringList regularHalf{QStringLiteral("1234567890 7000.00")};
        QTest::newRow("147, over the posted 13th month") << accumulated << true << december << end << regularHalf
                                                         << "12312026" << true;
        QTest::newRow("147, the half's date alone") << accumulated << true << QStringLiteral("12/15/2026")
                                                    << QStringLiteral("12/15/2026") << regularHalf << "12312026" << true;
        QTest::newRow("147, the 13th month's date alone") << accumulated << true << QStringLiteral("12/10/2026")
                                                          << QStringLiteral("12/10/2026") << QStringList() << QString()
                                                          << true;
        QTest::newRow("100, 13th month posted") << QStringLiteral("sp_Report_BankRemittanceBonus_Disk") << true << december
                                                << end << QStringList{QStringLiteral("1234567890 900.00")} << "12102026"
                                                << true;
    }

    void bankFileOfEachCode()
    {
        QFETCH(QString, procedure);
        QFETCH(bool, secondHalf);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, rows);
        QFETCH(QString, credited);
        QFETCH(bool, posted);
        bankEmployees(QStringLiteral("9988 7766 55"));
        exec(QStringLiteral("DELETE FROM tbcHoldSalary"));
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = ? WHERE Code = '01'"),
             {QDate(2026, 12, 15), QDate(2026, 12, 31), secondHalf ? 0 : 1});
        const auto lines = [&](const char *table, const char *empnum, const QDate &pay, const QDate &period, const char *basic,
                               const char *sss) {
            for (const auto &[code, amount] : {std::pair{"001", basic}, {"301", sss}})
                exec(QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Half,"
                                    " Source, ReportGroupCode) VALUES (?, ?, ?, ?, 'NUR', ?, ?, 'M', 'R')")
                         .arg(QString::fromLatin1(table)),
                     {QString::fromLatin1(empnum), pay, period, QString::fromLatin1(code), dec(amount),
                      period.day() == 15 ? "F" : "S"});
        };
        payByTheLinesAlone();
        const QDate fifteenth(2026, 12, 15);
        const QDate last(2026, 12, 31);
        lines("tbpDataMonth", "B001", fifteenth, fifteenth, "7615.00", "500.00");
        if (!posted)
            lines("tbpDataYear", "B001", fifteenth, fifteenth, "7615.00", "500.00");
        lines("tbpDataMonth", "B001", last, last, "5500.00", "500.00");
        lines("tbpDataMonth", "B003", QDate(2026, 11, 30), last, "3000.00", "0");
        for (const auto &[code, date, empnum, amount] :
             {std::tuple{"505", QDate(2026, 12, 10), "B001", "1000.00"}, {"520", QDate(2026, 12, 20), "B001", "300.00"},
              {"934", QDate(2026, 12, 22), "B003", "450.00"}})
            exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, NetAmount) VALUES (?, ?, ?, ?, ?)"),
                 {QString::fromLatin1(code), date, QString::fromLatin1(empnum), dec(amount), dec(amount)});
        exec(QStringLiteral("INSERT INTO tbpLongevityPay (PayrollDate, Empnum, ActiveSteps, Percentage, BaseRate, Amount, IsCash)"
                            " VALUES (?, 'B001', 1, 1, 20000, 200, 0)"),
             {last});
        if (posted) {
            exec(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Half,"
                                " Source, ReportGroupCode) VALUES ('B001', ?, ?, '304', 'NUR', 115, 'F', 'R', 'R')"),
                 {fifteenth, fifteenth});
            exec(QStringLiteral("UPDATE tbpSpecialPayroll SET TaxWithheld = 100, NetAmount = 900 WHERE Code = '505'"));
            exec(QStringLiteral("UPDATE tbcCompanySetup SET IsFirstHalf = 1, DataEntryStatus = 1, DataProcessStatus = 1,"
                                " AccumulationStatus = 0 WHERE Code = '01'"));
            d().exec(QStringLiteral("sp_Accumulation"), {QStringLiteral("12/15/2026"), QStringLiteral("TRUE"),
                                                         QStringLiteral("0"), QString()});
            exec(QStringLiteral("UPDATE tbcCompanySetup SET IsFirstHalf = ? WHERE Code = '01'"), {secondHalf ? 0 : 1});
        }
        db::Values args(30, QString());
        args[14] = from;
        args[15] = to;
        d().exec(procedure, args);
        const QStringList file = diskLines();
        QCOMPARE(bankFileRows(file), rows);
        if (!rows.isEmpty())
            QCOMPARE(file.first().mid(17, 8), credited);
        // The regular file's transmittal and diskette control report list what the file holds.
        if (procedure == QLatin1String("sp_Report_BankRemittance_Disk")) {
            const QStringList v = values(from, to);
            for (const char *name : {"BANKTRANSMITTAL.RPT", "BankRemittanceControlReport.Rpt"})
                QCOMPARE(bankRows(report(name, v), "BankAccount", "Amount"), rows);
        }
    }

    // The 13th-month bank file and its transmittal, on a single-company site and for one company of a
    // multi-company site.
    void thirteenthMonthBankFileAndTransmittal()
    {
        bankEmployees(QStringLiteral("9988 7766 55"));
        const QDate december(2025, 12, 15);
        for (const auto &[empnum, amount] : {std::pair{"B001", "10000.50"}, {"B002", "9000.00"}, {"B004", "8000.00"},
                                             {"B005", "7000.00"}})
            exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, NetAmount)"
                                " VALUES ('505', ?, ?, ?, ?)"),
                 {december, QString::fromLatin1(empnum), dec(amount), dec(amount)});
        db::Values args(30, QString());
        args[14] = QStringLiteral("12/15/2025");
        args[15] = QStringLiteral("12/15/2025");
        const QStringList v = values(QStringLiteral("12/15/2025"), QStringLiteral("12/15/2025"));
        d().exec(QStringLiteral("sp_Report_BankRemittanceBonus_Disk"), args);
        QCOMPARE(bankFileRows(diskLines()), (QStringList{QStringLiteral("1234567890 10000.50"),
                                                         QStringLiteral("9988776655 8000.00"), QStringLiteral("4321 7000.00")}));
        QCOMPARE(bankRows(report("13THMONTHBANKTRANSMITTAL.RPT", v), "BankAccount", "Amount"), bankFileRows(diskLines()));
        // The bank credits the 13th month on its pay date, whatever half is open (January 15, 2025).
        QCOMPARE(diskLines().first().mid(17, 8), QStringLiteral("12152025"));
        multiCompanySite(true);
        args[29] = QStringLiteral("01");
        d().exec(QStringLiteral("sp_Report_BankRemittanceBonus_Disk"), args);
        QCOMPARE(bankFileRows(diskLines()).size(), 2);
        QCOMPARE(bankRows(report("13THMONTHBANKTRANSMITTAL.RPT", v, QStringLiteral("01")), "BankAccount", "Amount"),
                 bankFileRows(diskLines()));
        multiCompanySite(false);

        // The special-payroll bank file: one payroll file (P17), or with "All files" (empty) every payroll
        // file of the date but the 13th month, which is in its own file, each employee's payments added up;
        // the 13th month's code asked for gives nothing.
        exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, NetAmount)"
                            " VALUES ('520', ?, 'B001', 1500, 1499.50)"),
             {december});
        args[16] = QStringLiteral("520");
        d().exec(QStringLiteral("sp_Report_BankRemittanceSpecial_Disk"), args);
        QCOMPARE(bankFileRows(diskLines()), QStringList{QStringLiteral("1234567890 1499.50")});
        QCOMPARE(diskLines().first().mid(17, 8), QStringLiteral("12152025"));
        args[16].clear();
        exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, NetAmount)"
                            " VALUES ('520', ?, 'B004', 200, 200)"),
             {december});
        d().exec(QStringLiteral("sp_Report_BankRemittanceSpecial_Disk"), args);
        QCOMPARE(bankFileRows(diskLines()), (QStringList{QStringLiteral("1234567890 1499.50"),
                                                         QStringLiteral("9988776655 200.00")}));
        args[16] = QStringLiteral("505");
        d().exec(QStringLiteral("sp_Report_BankRemittanceSpecial_Disk"), args);
        QCOMPARE(diskLines(), QStringList());
        exec(QStringLiteral("DELETE FROM tbpSpecialPayroll"));
    }

    // The 13th-month file of a 13th month that a change of one employee's pay left out of date (the
    // basic typed over in the month data, or a cash earning of the period: the 13th month reads both)
    // is refused naming him, and nothing is written; the special payrolls' file, which never pays the
    // 13th month, is written without it, and so is the 13th month's file of another employee. The 13th
    // month processed again after his run is sent as it now stands.
    void thirteenthMonthFileOfAChangedPay_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<bool>("run");
        QTest::newRow("basic typed over in the month data") << QStringLiteral("sp_SavePayrollData") << true;
        QTest::newRow("cash earning of the period") << QStringLiteral("sp_SavePayrollData_Cash") << false;
    }
    void thirteenthMonthFileOfAChangedPay()
    {
        QFETCH(QString, procedure);
        QFETCH(bool, run);
        bankEmployees(QStringLiteral("9988 7766 55"));
        const QDate half(2025, 12, 15);
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1, DataEntryStatus = 1,"
                            " DataProcessStatus = 1, ProcessBonus = 1, BonusCycle = 'A', BonusMonths = 1, BonusFirstDate = ?,"
                            " BonusSecondDate = ? WHERE Code = '01'"),
             {half, QDate(2025, 12, 31), QDate(2025, 1, 1), half});
        for (const char *empnum : {"B001", "B005"}) {
            exec(QStringLiteral("UPDATE tbcMaster SET Compute13thMonth = 1, MonthRate = 20000 WHERE Empnum = ?"),
                 {QString::fromLatin1(empnum)});
            exec(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount,"
                                " Half, Source, ReportGroupCode) VALUES (?, ?, ?, '001', 'NUR', 10000, 'F', 'R', 'R')"),
                 {QString::fromLatin1(empnum), half, half});
        }
        d().call(QStringLiteral("sp_Process13thMonth"), {QStringLiteral("12/15/2025")});
        db::Values args(30, QString());
        args[14] = QStringLiteral("12/15/2025");
        args[15] = QStringLiteral("12/15/2025");
        const QString bonus = QStringLiteral("sp_Report_BankRemittanceBonus_Disk");
        const QString special = QStringLiteral("sp_Report_BankRemittanceSpecial_Disk");
        d().exec(bonus, args);
        const QStringList before = bankFileRows(diskLines());
        QCOMPARE(before, (QStringList{QStringLiteral("1234567890 1666.67"), QStringLiteral("4321 1666.67")}));

        settle(false);
        d().call(procedure, {"B001", "001", "9000", "12/15/2025", "NUR", "", run ? "AUTO" : "OR-7", ""});
        settle();
        clsDiskette(d()).putLines({QStringLiteral("earlier")});
        try {
            d().exec(bonus, args);
            QFAIL("the 13th month's file was not refused");
        } catch (const db::Refusal &e) {
            QVERIFY2(e.text().contains(QStringLiteral("The 13th month pay of these employees is out of date")),
                     qPrintable(e.text()));
            QVERIFY2(e.text().endsWith(QStringLiteral(":\nB001 Bautista, Liza C.")), qPrintable(e.text()));
        }
        QCOMPARE(diskLines(), QStringList{QStringLiteral("earlier")});
        for (const QString &code : {QString(), QStringLiteral("520")}) {
            db::Values special13 = args;
            special13[16] = code;
            d().exec(special, special13);
            QCOMPARE(diskLines(), QStringList());
        }
        db::Values otherEmployee = args;
        otherEmployee[10] = QStringLiteral("B005");
        d().exec(bonus, otherEmployee);
        QCOMPARE(bankFileRows(diskLines()), QStringList{QStringLiteral("4321 1666.67")});

        if (run) {
            // Processed again before his run, the 13th month still read his old pay.
            d().call(QStringLiteral("sp_Process13thMonth"), {QStringLiteral("12/15/2025")});
            QVERIFY_THROWS_EXCEPTION(db::Refusal, d().exec(bonus, args));
            d().call(QStringLiteral("sp_ProcessPayrollData_Initialize_Individual"), {QStringLiteral("12/15/2025"),
                                                                                     QStringLiteral("B001")});
        }
        d().call(QStringLiteral("sp_Process13thMonth"), {QStringLiteral("12/15/2025")});
        d().exec(bonus, args);
        const QString paid = d().query(QStringLiteral("SELECT NetAmount FROM tbpSpecialPayroll WHERE Empnum = 'B001'"), {},
                                       {db::col("NetAmount", db::ColumnType::Numeric)})
                                 .amount(0, 0)
                                 .toString(2);
        QCOMPARE(bankFileRows(diskLines()), (QStringList{QStringLiteral("1234567890 ") + paid, QStringLiteral("4321 1666.67")}));
        QVERIFY(!bankFileRows(diskLines()).contains(before.first()));
    }

private:
    // What the accumulation of the half processed says, tried and taken back ("" when it would run).
    QString accumulationRefusal(const QDate &half)
    {
        d().begin();
        const auto back = qScopeGuard([this] { d().rollback(); });
        exec(QStringLiteral("UPDATE tbcCompanySetup SET DataEntryStatus = 1, DataProcessStatus = 1, AccumulationStatus = 0"
                            " WHERE Code = '01'"));
        exec(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Half,"
                            " Source, ReportGroupCode) VALUES ('B003', ?, ?, '001', 'NUR', 5000, 'F', 'R', 'R')"),
             {half, half});
        try {
            d().call(QStringLiteral("sp_Accumulation"), {half.toString(QStringLiteral("MM/dd/yyyy")), QStringLiteral("TRUE"),
                                                         QStringLiteral("0"), QString()});
        } catch (const db::Refusal &r) {
            return r.text();
        }
        return QString();
    }

    // The longevity run as the command makes it (the run's employee list read back from the file) and
    // the retro run over every employee, each committed as the client commits it: what the run's own
    // writes recorded (the automatic steps) is settled with it.
    void processLongevity(const QString &company = QString())
    {
        d().call(QStringLiteral("sp_ProcessLongevity_Initialize"), {QStringLiteral("12/15/2025")});
        const Rowset list = d().query(QStringLiteral("SELECT Empnum, DateEmployed, EmployeeStatusCode, ReportGroupCode,"
                                                     " LongevityDate FROM tbcMaster WHERE ComputeLongevity = 1 AND (? = ''"
                                                     " OR CompanyCode = ?) ORDER BY Empnum"),
                                      {company, company},
                                      {db::col("Empnum"), db::col("DateEmployed", db::ColumnType::Date),
                                       db::col("EmployeeStatusCode"), db::col("ReportGroupCode"),
                                       db::col("LongevityDate", db::ColumnType::Date)});
        for (int i = 0; i < list.size(); ++i)
            d().call(QStringLiteral("sp_ProcessLongevity"),
                     {list.text(i, 0), QString(), core::formatDate(list.date(i, 1)), list.text(i, 2), list.text(i, 3),
                      core::formatDate(list.date(i, 4)), QStringLiteral("1"), QStringLiteral("12/15/2025")});
        d().call(QStringLiteral("sp_ProcessLongevity_Finalize"), {QStringLiteral("12/15/2025")});
        settle();
    }
    void processRetro()
    {
        d().call(QStringLiteral("sp_ProcessRetro_Initialize"), {QStringLiteral("12/15/2025")});
        for (const char *empnum : {"B001", "B002", "B003", "B004", "B005"})
            d().call(QStringLiteral("sp_ProcessRetro"), {QString::fromLatin1(empnum), QStringLiteral("12/15/2025")});
        d().call(QStringLiteral("sp_ProcessRetro_Finalize"), {QStringLiteral("12/15/2025")});
        settle();
    }

private slots:
    // The longevity (161) and CBA retro (165) files of a figure that a change of what it is computed
    // from left out of date are refused naming the employee, and nothing is written; a change it does
    // not read (another input, another employee), or one that leaves the figure as it was, refuses
    // nothing. Processed again, the file pays the
    // figure as it now stands. Bautista's longevity: two automatic steps of 5% on 20,000.00 (the run
    // makes them: no mark of its own); the CBA retro: 1,000.00 a month over November's two halves.
    void computedPayFileOfAChangedInput_data()
    {
        QTest::addColumn<bool>("longevity");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("after");
        const QString steps = QStringLiteral("UPDATE tbpLongevityStep SET Rate = 30000 WHERE Empnum = 'B001' AND"
                                             " EffectivityDate = '2025-01-05'");
        const QStringList longevity{QStringLiteral("1234567890 2000.00")};
        QTest::newRow("161, a step's rate") << true << steps << true << QStringList{QStringLiteral("1234567890 3000.00")};
        QTest::newRow("161, a step added") << true
                                           << QStringLiteral("INSERT INTO tbpLongevityStep (Empnum, EffectivityDate, Active,"
                                                             " Rate, IsDeleted) VALUES ('B001', '2025-06-01', 1, 25000, 0)")
                                           << true << QStringList{QStringLiteral("1234567890 3750.00")};
        // His steps carry rates of their own: his longevity pay, computed again, stays.
        QTest::newRow("161, his monthly rate") << true
                                               << QStringLiteral("UPDATE tbcMaster SET MonthRate = 24000 WHERE Empnum = 'B001'")
                                               << false << longevity;
        QTest::newRow("161, a first step of one without it")
            << true
            << QStringLiteral("INSERT INTO tbpLongevityStep (Empnum, EffectivityDate, Active, Rate, IsDeleted) VALUES"
                              " ('B005', '2025-06-01', 1, 0, 0)")
            << true << QStringList{QStringLiteral("1234567890 2000.00"), QStringLiteral("4321 1000.00")};
        // Her service counted from a year later: the step of ten years is no longer due.
        QTest::newRow("161, her longevity start corrected")
            << true << QStringLiteral("UPDATE tbcMaster SET LongevityDate = '2016-01-05' WHERE Empnum = 'B001'") << true
            << QStringList{QStringLiteral("1234567890 1000.00")};
        QTest::newRow("161, his tax status") << true
                                             << QStringLiteral("UPDATE tbcMaster SET TaxStatus = 'ME2' WHERE Empnum = 'B001'")
                                             << false << longevity;
        QTest::newRow("161, another employee's rate")
            << true << QStringLiteral("UPDATE tbcMaster SET MonthRate = 30000 WHERE Empnum = 'B003'") << false << longevity;
        const QStringList retro{QStringLiteral("1234567890 1000.00"), QStringLiteral("777 1000.00"),
                                QStringLiteral("4321 1000.00")};
        QTest::newRow("165, an absence in the span")
            << false
            << QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Half,"
                              " Source, ReportGroupCode) VALUES ('B001', '2025-11-15', '2025-11-15', '002', 'NUR', 2000, 'F',"
                              " 'R', 'R')")
            << true << QStringList{QStringLiteral("1234567890 900.00"), QStringLiteral("777 1000.00"), QStringLiteral("4321 1000.00")};
        QTest::newRow("165, his pay scheme") << false
                                             << QStringLiteral("UPDATE tbcMaster SET SalarySchemeCode = 'D' WHERE Empnum = 'B001'")
                                             << true << QStringList{QStringLiteral("777 1000.00"), QStringLiteral("4321 1000.00")};
        QTest::newRow("165, his monthly rate") << false
                                               << QStringLiteral("UPDATE tbcMaster SET MonthRate = 24000 WHERE Empnum = 'B001'")
                                               << false << retro;
        QTest::newRow("165, the pay scheme of one without it")
            << false << QStringLiteral("UPDATE tbcMaster SET SalarySchemeCode = 'D' WHERE Empnum = 'B004'") << false << retro;
    }
    void computedPayFileOfAChangedInput()
    {
        QFETCH(bool, longevity);
        QFETCH(QString, change);
        QFETCH(bool, refused);
        QFETCH(QStringList, after);
        bankEmployees(QStringLiteral("9988 7766 55"));
        const QDate half(2025, 12, 15);
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1, RetroStart = ?,"
                            " RetroEnd = ?, RetroApply = ?, RetroMonthly = 1000, RetroDaily = 0, RetroAsWhole = 0"
                            " WHERE Code = '01'"),
             {half, QDate(2025, 12, 31), QDate(2025, 11, 1), QDate(2025, 11, 30), half});
        exec(QStringLiteral("UPDATE tbcMaster SET ComputeLongevity = 1, MonthRate = 20000 WHERE Empnum IN ('B001', 'B005')"));
        exec(QStringLiteral("UPDATE tbcMaster SET DateEmployed = ? WHERE Empnum = 'B005'"), {QDate(2023, 1, 5)});
        for (const char *empnum : {"B001", "B003", "B005"})
            for (const QDate &period : {QDate(2025, 11, 15), QDate(2025, 11, 30)})
                line(QString::fromLatin1(empnum), period, "001", "10000.00");
        settle(false);
        const QString procedure = longevity ? QStringLiteral("sp_Report_BankRemittance_Longevity_Disk_New")
                                            : QStringLiteral("sp_Report_BankRemittanceCBARetro_Disk");
        const auto process = [&] { longevity ? processLongevity() : processRetro(); };
        process();
        db::Values args(30, QString());
        args[14] = QStringLiteral("12/15/2025");
        args[15] = QStringLiteral("12/15/2025");
        d().exec(procedure, args);
        const QStringList before = bankFileRows(diskLines());
        const QStringList computed = longevity ? QStringList{QStringLiteral("1234567890 2000.00")}
                                               : QStringList{QStringLiteral("1234567890 1000.00"),
                                                             QStringLiteral("777 1000.00"), QStringLiteral("4321 1000.00")};
        QCOMPARE(before, computed);

        exec(change);
        settle();
        clsDiskette(d()).putLines({QStringLiteral("earlier")});
        if (refused) {
            try {
                d().exec(procedure, args);
                QFAIL("not refused");
            } catch (const db::Refusal &e) {
                const QString what = longevity ? QStringLiteral("The longevity pay of these employees is out of date")
                                               : QStringLiteral("The CBA retro pay of these employees is out of date");
                QVERIFY2(e.text().contains(what), qPrintable(e.text()));
                const QString named = change.contains(QLatin1String("B005")) ? QStringLiteral(":\nB005 Fajardo, Pia")
                                                                             : QStringLiteral(":\nB001 Bautista, Liza C.");
                QVERIFY2(e.text().endsWith(named), qPrintable(e.text()));
            }
            QCOMPARE(diskLines(), QStringList{QStringLiteral("earlier")});
            // The special payrolls' file of all codes pays no CBA retro row (it has its own file): it
            // is written, without them.
            if (!longevity) {
                d().exec(QStringLiteral("sp_Report_BankRemittanceSpecial_Disk"), args);
                QCOMPARE(diskLines(), QStringList());
            }
            // Nor does the accumulation post it.
            const QString figure = longevity ? QStringLiteral("The longevity pay for 12/15/2025 is out of date")
                                             : QStringLiteral("The CBA retro pay for 12/15/2025 is out of date");
            QVERIFY2(accumulationRefusal(half).startsWith(figure), qPrintable(accumulationRefusal(half)));
            // The file of another date pays no figure of the period.
            db::Values earlier = args;
            earlier[14] = earlier[15] = QStringLiteral("11/30/2025");
            d().exec(procedure, earlier);
            QCOMPARE(diskLines(), QStringList());
            process();
        }
        d().exec(procedure, args);
        QCOMPARE(bankFileRows(diskLines()), after);
        QVERIFY2(!accumulationRefusal(half).contains(QLatin1String("is out of date")), qPrintable(accumulationRefusal(half)));
    }

    // On a site of two companies, a change of one company's employee marks his longevity in his
    // company's period: that company's file is refused, the other company's is written.
    void computedPayMarksKeepToTheCompany()
    {
        bankEmployees(QStringLiteral("9988 7766 55"));
        multiCompanySite(true);
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1"),
             {QDate(2025, 12, 15), QDate(2025, 12, 31)});
        exec(QStringLiteral("UPDATE tbcMaster SET ComputeLongevity = 1, MonthRate = 20000 WHERE Empnum IN ('B001', 'B005')"));
        settle(false);
        for (const QString &company : {QStringLiteral("01"), QStringLiteral("02")}) {
            d().setContext({QStringLiteral("CLERK"), company});
            processLongevity(company);
        }
        exec(QStringLiteral("UPDATE tbpLongevityStep SET Rate = 30000 WHERE Empnum = 'B005' AND EffectivityDate = '2025-01-05'"));
        settle();
        db::Values args(30, QString());
        args[14] = QStringLiteral("12/15/2025");
        args[15] = QStringLiteral("12/15/2025");
        const QString file = QStringLiteral("sp_Report_BankRemittance_Longevity_Disk_New");
        d().setContext({QStringLiteral("CLERK"), QStringLiteral("01")});
        args[29] = QStringLiteral("01");
        d().exec(file, args);
        QCOMPARE(bankFileRows(diskLines()), QStringList{QStringLiteral("1234567890 2000.00")});
        d().setContext({QStringLiteral("CLERK"), QStringLiteral("02")});
        args[29] = QStringLiteral("02");
        try {
            d().exec(file, args);
            QFAIL("not refused");
        } catch (const db::Refusal &e) {
            QVERIFY2(e.text().endsWith(QStringLiteral(":\nB005 Fajardo, Pia")), qPrintable(e.text()));
        }
        processLongevity(QStringLiteral("02"));
        d().exec(file, args);
        QCOMPARE(bankFileRows(diskLines()), QStringList{QStringLiteral("4321 3000.00")});
        d().setContext(m_context);
        multiCompanySite(false);
    }

    // On a site of two companies, the record of a CBA retro run is its company's: company 01's run
    // does not make company 02's retro computed (its file, of nobody yet, is written as it stands),
    // and company 02's own run that paid nobody is computed again for its file, so that Fajardo, owed
    // since, is named. Processed again, the file pays him.
    void retroRunOfOneCompanyIsItsOwn()
    {
        bankEmployees(QStringLiteral("9988 7766 55"));
        multiCompanySite(true);
        const QDate half(2025, 12, 15);
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1, RetroStart = ?,"
                            " RetroEnd = ?, RetroApply = ?, RetroMonthly = 1000, RetroDaily = 0, RetroAsWhole = 0"),
             {half, QDate(2025, 12, 31), QDate(2025, 11, 1), QDate(2025, 11, 30), half});
        for (const char *empnum : {"B001", "B003"})
            for (const QDate &period : {QDate(2025, 11, 15), QDate(2025, 11, 30)})
                line(QString::fromLatin1(empnum), period, "001", "10000.00");
        exec(QStringLiteral("UPDATE tbpDataYear SET CompanyCode = CASE WHEN Empnum = 'B005' THEN '02' ELSE '01' END"
                            " WHERE Empnum LIKE 'B%'"));
        settle(false);
        const auto processRetroOf = [&](const QString &company) {
            d().setContext({QStringLiteral("CLERK"), company});
            const Rowset list = d().call(QStringLiteral("sp_GetProcessEmployees"), {QString(), company});
            d().call(QStringLiteral("sp_ProcessRetro_Initialize"), {QStringLiteral("12/15/2025")});
            for (int i = 0; i < list.size(); ++i)
                d().call(QStringLiteral("sp_ProcessRetro"),
                         {list.text(i, list.columnIndex(QStringLiteral("EmpNum"))), QStringLiteral("12/15/2025")});
            d().call(QStringLiteral("sp_ProcessRetro_Finalize"), {QStringLiteral("12/15/2025")});
            settle();
        };
        const auto fajardoOwed = [&] {
            for (const QDate &period : {QDate(2025, 11, 15), QDate(2025, 11, 30)})
                line(QStringLiteral("B005"), period, "001", "10000.00");
            exec(QStringLiteral("UPDATE tbpDataYear SET CompanyCode = '02' WHERE Empnum = 'B005'"));
            exec(QStringLiteral("DELETE FROM tbhPayInputChange"));
            settle();
        };
        const QString file = QStringLiteral("sp_Report_BankRemittanceCBARetro_Disk");
        db::Values args(30, QString());
        args[14] = QStringLiteral("12/15/2025");
        args[15] = QStringLiteral("12/15/2025");
        const auto fileOf02 = [&] {
            d().setContext({QStringLiteral("CLERK"), QStringLiteral("02")});
            args[29] = QStringLiteral("02");
            clsDiskette(d()).putLines({QStringLiteral("earlier")});
            d().exec(file, args);
            return bankFileRows(diskLines());
        };

        // Company 01 alone has run its retro.
        processRetroOf(QStringLiteral("01"));
        fajardoOwed();
        QCOMPARE(fileOf02(), QStringList());

        // Company 02's run paid nobody; Fajardo is owed after it.
        exec(QStringLiteral("DELETE FROM tbpDataYear WHERE Empnum = 'B005'"));
        processRetroOf(QStringLiteral("02"));
        fajardoOwed();
        try {
            fileOf02();
            QFAIL("the file of company 02 was written without Fajardo");
        } catch (const db::Refusal &e) {
            QVERIFY2(e.text().endsWith(QStringLiteral(":\nB005 Fajardo, Pia")), qPrintable(e.text()));
        }
        QCOMPARE(diskLines(), QStringList{QStringLiteral("earlier")});
        processRetroOf(QStringLiteral("02"));
        QCOMPARE(fileOf02(), QStringList{QStringLiteral("4321 1000.00")});
        d().setContext(m_context);
        multiCompanySite(false);
    }

    // A change the record of changes never saw (a hole in the marks: the change is written, its record
    // dropped) leaves a computed figure wrong with no mark on it. Every file that pays the figure
    // computes it again first, in a savepoint rolled back: the file is refused naming whoever it
    // would pay another amount, nothing is written and nothing of the computation stays. Computed
    // again, the file pays the figure as it now stands.
    //
    // The figures are computed again for everyone their computation would pay, and both sides are
    // compared in full: one newly owed (a skip lifted, November's pay of one without it for the CBA
    // retro) is named as one no longer owed is, also where the computation paid nobody at all.
    void moneyFileOfAFigureAFreshComputationChanges_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("setup"); // before the figure is computed
        const QString bonus = QStringLiteral("sp_Report_BankRemittanceBonus_Disk");
        QTest::newRow("13th month, his basic typed over")
            << QStringLiteral("THIRTEENTH")
            << QStringLiteral("UPDATE tbpDataMonth SET Amount = 9000 WHERE Empnum = 'B001' AND Code = '001'")
            << QStringList{bonus} << QStringLiteral("B001 Bautista, Liza C.") << QString();
        QTest::newRow("13th month, no longer flagged")
            << QStringLiteral("THIRTEENTH") << QStringLiteral("UPDATE tbcMaster SET Compute13thMonth = 0 WHERE Empnum = 'B005'")
            << QStringList{bonus} << QStringLiteral("B005 Fajardo, Pia") << QString();
        QTest::newRow("longevity, a step's rate")
            << QStringLiteral("LONGEVITY")
            << QStringLiteral("UPDATE tbpLongevityStep SET Rate = 30000 WHERE Empnum = 'B001' AND EffectivityDate = "
                              "'2025-01-05'")
            << QStringList{QStringLiteral("sp_Report_BankRemittance_Longevity_Disk_New")}
            << QStringLiteral("B001 Bautista, Liza C.") << QString();
        QTest::newRow("longevity, no longer flagged")
            << QStringLiteral("LONGEVITY") << QStringLiteral("UPDATE tbcMaster SET ComputeLongevity = 0 WHERE Empnum = 'B001'")
            << QStringList{QStringLiteral("sp_Report_BankRemittance_Longevity_Disk_New")}
            << QStringLiteral("B001 Bautista, Liza C.") << QString();
        QTest::newRow("CBA retro, the retro settings")
            << QStringLiteral("RETRO_CBA") << QStringLiteral("UPDATE tbcCompanySetup SET RetroMonthly = 1200 WHERE Code = '01'")
            << QStringList{QStringLiteral("sp_Report_BankRemittanceCBARetro_Disk")}
            << QStringLiteral("B001 Bautista, Liza C.\nB003 Dizon, Nora\nB005 Fajardo, Pia") << QString();
        QTest::newRow("CBA retro, his pay scheme")
            << QStringLiteral("RETRO_CBA") << QStringLiteral("UPDATE tbcMaster SET SalarySchemeCode = 'D' WHERE Empnum = 'B001'")
            << QStringList{QStringLiteral("sp_Report_BankRemittanceCBARetro_Disk")}
            << QStringLiteral("B001 Bautista, Liza C.") << QString();
        QTest::newRow("13th month, newly owed")
            << QStringLiteral("THIRTEENTH")
            << QStringLiteral("UPDATE tbcMaster SET Compute13thMonth = 1, MonthRate = 20000 WHERE Empnum = 'B003'")
            << QStringList{bonus} << QStringLiteral("B003 Dizon, Nora") << QString();
        QTest::newRow("13th month paid to nobody, a skip lifted")
            << QStringLiteral("THIRTEENTH") << QStringLiteral("UPDATE tbcMaster SET Compute13thMonth = 1 WHERE Empnum = 'B005'")
            << QStringList{bonus} << QStringLiteral("B005 Fajardo, Pia")
            << QStringLiteral("UPDATE tbcMaster SET Compute13thMonth = 0 WHERE Empnum LIKE 'B%'");
        QTest::newRow("longevity, newly owed")
            << QStringLiteral("LONGEVITY")
            << QStringLiteral("UPDATE tbcMaster SET ComputeLongevity = 1, MonthRate = 20000 WHERE Empnum = 'B003'")
            << QStringList{QStringLiteral("sp_Report_BankRemittance_Longevity_Disk_New")}
            << QStringLiteral("B003 Dizon, Nora") << QString();
        QTest::newRow("longevity paid to nobody, a skip lifted")
            << QStringLiteral("LONGEVITY") << QStringLiteral("UPDATE tbcMaster SET ComputeLongevity = 1 WHERE Empnum = 'B001'")
            << QStringList{QStringLiteral("sp_Report_BankRemittance_Longevity_Disk_New")}
            << QStringLiteral("B001 Bautista, Liza C.")
            << QStringLiteral("UPDATE tbcMaster SET ComputeLongevity = 0 WHERE Empnum LIKE 'B%'");
        QTest::newRow("CBA retro, newly owed")
            << QStringLiteral("RETRO_CBA")
            << QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Half,"
                              " Source, ReportGroupCode) VALUES ('B004', '2025-11-15', '2025-11-15', '001', 'NUR', 10000, 'F',"
                              " 'R', 'R'), ('B004', '2025-11-30', '2025-11-30', '001', 'NUR', 10000, 'S', 'R', 'R')")
            << QStringList{QStringLiteral("sp_Report_BankRemittanceCBARetro_Disk")}
            << QStringLiteral("B004 Espino, Oscar") << QString();
    }
    void moneyFileOfAFigureAFreshComputationChanges()
    {
        QFETCH(QString, role);
        QFETCH(QString, change);
        QFETCH(QStringList, files);
        QFETCH(QString, named);
        QFETCH(QString, setup);
        bankEmployees(QStringLiteral("9988 7766 55"));
        const QDate half(2025, 12, 15);
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1, ProcessBonus = 1,"
                            " BonusCycle = 'A', BonusMonths = 1, BonusFirstDate = ?, BonusSecondDate = ?, RetroStart = ?,"
                            " RetroEnd = ?, RetroApply = ?, RetroMonthly = 1000, RetroDaily = 0, RetroAsWhole = 0"
                            " WHERE Code = '01'"),
             {half, QDate(2025, 12, 31), QDate(2025, 1, 1), half, QDate(2025, 11, 1), QDate(2025, 11, 30), half});
        exec(QStringLiteral("UPDATE tbcMaster SET Compute13thMonth = 1, ComputeLongevity = 1, MonthRate = 20000 WHERE Empnum IN"
                            " ('B001', 'B005')"));
        exec(QStringLiteral("UPDATE tbcMaster SET DateEmployed = ? WHERE Empnum = 'B005'"), {QDate(2023, 1, 5)});
        for (const char *empnum : {"B001", "B003", "B005"}) {
            for (const QDate &period : {QDate(2025, 11, 15), QDate(2025, 11, 30)})
                line(QString::fromLatin1(empnum), period, "001", "10000.00");
            exec(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount,"
                                " Half, Source, ReportGroupCode) VALUES (?, ?, ?, '001', 'NUR', 10000, 'F', 'R', 'R')"),
                 {QString::fromLatin1(empnum), half, half});
        }
        if (!setup.isEmpty())
            exec(setup);
        settle(false);
        const auto process = [&] {
            if (role == u"THIRTEENTH") {
                d().call(QStringLiteral("sp_Process13thMonth"), {QStringLiteral("12/15/2025")});
                settle();
            } else if (role == u"LONGEVITY") {
                processLongevity();
            } else {
                processRetro();
            }
        };
        process();
        db::Values args(30, QString());
        args[14] = QStringLiteral("12/15/2025");
        args[15] = QStringLiteral("12/15/2025");
        // What the figure's rows hold, to see that the refusals leave them as they were.
        const auto stored = [&] {
            const Rowset r = d().query(
                role == u"LONGEVITY"
                    ? QStringLiteral("SELECT Empnum || ' ' || CAST(Amount AS TEXT) FROM tbpLongevityPay ORDER BY Empnum")
                    : QStringLiteral("SELECT Empnum || ' ' || Code || ' ' || CAST(NetAmount AS TEXT) FROM tbpSpecialPayroll"
                                     " ORDER BY Empnum, Code"),
                {}, {db::col("Row")});
            QStringList rows;
            for (int i = 0; i < r.size(); ++i)
                rows << r.text(i, 0);
            return rows;
        };
        for (const QString &file : std::as_const(files)) {
            d().exec(file, args);
            QCOMPARE(bankFileRows(diskLines()).isEmpty(), !setup.isEmpty());
        }
        const QStringList before = stored();

        exec(change);
        exec(QStringLiteral("DELETE FROM tbhPayInputChange"));
        settle();
        QCOMPARE(d().query(QStringLiteral("SELECT COUNT(*) FROM tbhComputedPayStale"), {},
                           {db::col("n", db::ColumnType::Integer)})
                     .integer(0, 0),
                 0);
        const database::period::ComputedPayName name = database::period::computedPayName(role);
        for (const QString &file : std::as_const(files)) {
            clsDiskette(d()).putLines({QStringLiteral("earlier")});
            try {
                d().exec(file, args);
                QFAIL(qPrintable(file + QStringLiteral(": not refused")));
            } catch (const db::Refusal &e) {
                QVERIFY2(e.text().startsWith(QStringLiteral("The bank file was not written. The %1 of these employees, computed"
                                                            " again")
                                                 .arg(name.what)),
                         qPrintable(e.text()));
                QVERIFY2(e.text().endsWith(QStringLiteral(":\n") + named), qPrintable(e.text()));
            }
            QCOMPARE(diskLines(), QStringList{QStringLiteral("earlier")});
            QCOMPARE(stored(), before);
        }
        // The special payrolls' file (which leaves out the pay that has a file of its own) computes
        // nothing again: not even a 13th month whose processing is switched off since refuses it.
        if (role == u"THIRTEENTH") {
            exec(QStringLiteral("UPDATE tbcCompanySetup SET ProcessBonus = 0 WHERE Code = '01'"));
            exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, NetAmount) VALUES ('520', ?,"
                                " 'B005', 300, 300)"),
                 {half});
            db::Values otherCode = args;
            otherCode[16] = QStringLiteral("520");
            d().exec(QStringLiteral("sp_Report_BankRemittanceSpecial_Disk"), otherCode);
            QCOMPARE(bankFileRows(diskLines()), QStringList{QStringLiteral("4321 300.00")});
            exec(QStringLiteral("DELETE FROM tbpSpecialPayroll WHERE Code = '520'"));
            exec(QStringLiteral("UPDATE tbcCompanySetup SET ProcessBonus = 1 WHERE Code = '01'"));
            exec(QStringLiteral("DELETE FROM tbhPayInputChange"));
        }

        process();
        for (const QString &file : std::as_const(files)) {
            d().exec(file, args);
            QVERIFY(diskLines() != QStringList{QStringLiteral("earlier")});
        }
        QVERIFY(stored() != before);
    }

    // The longevity bank file and its transmittal: the longevity pay paid by bank of employees paid by
    // bank (a held salary does not hold it back), the same accounts, amounts, count and company account.
    // The rows are of a half already accumulated: the file computes no posted figure again.
    void longevityBankFileAndTransmittal()
    {
        bankEmployees(QStringLiteral("9988 7766 55"));
        const QDate pay(2025, 1, 15);
        for (const auto &[empnum, amount, cash] : {std::tuple{"B001", "2000.25", 0}, {"B002", "500.00", 0},
                                                   {"B003", "300.00", 0}, {"B004", "1200.00", 1}})
            exec(QStringLiteral("INSERT INTO tbpLongevityPay (PayrollDate, Empnum, ActiveSteps, Percentage, BaseRate, Amount,"
                                " IsCash, PostedPeriodDate) VALUES (?, ?, 1, 5, 20000, ?, ?, ?)"),
                 {pay, QString::fromLatin1(empnum), dec(amount), cash, pay});
        db::Values args(30, QString());
        args[14] = QStringLiteral("01/15/2025");
        args[15] = QStringLiteral("01/15/2025");
        d().exec(QStringLiteral("sp_Report_BankRemittance_Longevity_Disk_New"), args);
        const QStringList lines = diskLines();
        QCOMPARE(bankFileRows(lines), (QStringList{QStringLiteral("1234567890 2000.25"), QStringLiteral("777 300.00")}));
        bankGoldens(QStringLiteral("longevitybank_*"), QStringLiteral("sp_Report_BankRemittance_Longevity_Disk_New"), args);
        const auto doc = report("LongevityBankTransmittal.rpt", values(QStringLiteral("01/15/2025"), QStringLiteral("01/15/2025")));
        QCOMPARE(bankRows(doc, "BankAccount", "Amount"), bankFileRows(lines));
        QCOMPARE(doc->rows().size(), lines.first().mid(25, 6).toInt());
        QCOMPARE(files::digitsOf(doc->rows().text(0, QStringLiteral("CompanyAccount"))), lines.first().mid(1, 16).trimmed());
        exec(QStringLiteral("DELETE FROM tbpLongevityPay"));
    }

    void sssLoanFile()
    {
        exec(QStringLiteral("UPDATE tbcCompanySetup SET GSIS = '03-9876543-2' WHERE Code = '01'"));
        // The loan of 24,000.00 with its interest, 26,400.00, to pay: the file's principal is the loan.
        exec(QStringLiteral("INSERT INTO tbpEmployeeStore (Empnum, Code, ClassType, DateGranted, AmountGranted, LoanGranted)"
                            " VALUES ('E003', '601', 'L', ?, ?, ?)"),
             {QDate(2024, 11, 20), dec("26400"), dec("24000")});
        const qint64 loan = d().query(QStringLiteral("SELECT MAX(SequenceNum) FROM tbpEmployeeStore"), {},
                                      {db::col("v", db::ColumnType::Integer)})
                                .integer(0, 0);
        const auto collect = [&](const QDate &date, const char *amount, const char *status) {
            exec(QStringLiteral("INSERT INTO tbhStorePayment (SequenceNum, PayrollDate, Empnum, Code, PeriodDate, Amount,"
                                " Status) VALUES (?, ?, 'E003', '601', ?, ?, ?)"),
                 {loan, date, date, dec(amount), QString::fromLatin1(status)});
        };
        collect(QDate(2025, 1, 15), "1066.67", "A");
        collect(QDate(2025, 1, 31), "1066.66", "A");
        collect(QDate(2025, 2, 15), "1066.67", "P"); // not posted, another month
        collect(QDate(2025, 1, 20), "0", "A");        // a collection of nothing is no record
        // A calamity loan (it is an SSS loan too) is written with its own loan type.
        exec(QStringLiteral("INSERT INTO tbpEmployeeStore (Empnum, Code, ClassType, DateGranted, AmountGranted, LoanGranted)"
                            " VALUES ('E003', '605', 'L', ?, ?, ?)"),
             {QDate(2024, 12, 5), dec("21000"), dec("20000")});
        exec(QStringLiteral("INSERT INTO tbhStorePayment (SequenceNum, PayrollDate, Empnum, Code, PeriodDate, Amount, Status)"
                            " SELECT MAX(SequenceNum), ?, 'E003', '605', ?, 500, 'A' FROM tbpEmployeeStore"),
             {QDate(2025, 1, 31), QDate(2025, 1, 31)});
        db::Values args(30, QString());
        args[14] = QStringLiteral("01/01/2025");
        d().exec(QStringLiteral("sp_Report_SSSMonthLoan_Disk"), args);
        // The file as the report dialog writes it: the template's text export, no clean-up.
        const QString loanFile = remittanceFixtures() + QStringLiteral("/loan_sss_january/expected.TXT");
        const QByteArray loanBytes = diskFile(BankFileName::Cleanup::None);
        QCOMPARE(loanBytes, goldenBytes(loanBytes, loanFile));
        // The loan transmittal lists the file's records: the same SS numbers and amounts, count and total.
        const auto doc = report("SSSLoanTransmittal.rpt", values(QStringLiteral("01/01/2025"), QStringLiteral("01/31/2025")));
        QStringList fileRows, reportRows;
        for (const QString &l : diskLines())
            if (l.startsWith(QLatin1String("10")))
                fileRows << l.mid(2, 10) + QLatin1Char(' ') + Decimal::fromUnits(l.right(12).toLongLong() * 100).toString(2);
        for (int r = 0; r < doc->rows().size(); ++r)
            reportRows << files::digitsOf(doc->rows().text(r, QStringLiteral("GSNumber"))).rightJustified(10, QLatin1Char('0'))
                              + QLatin1Char(' ') + doc->rows().amount(r, QStringLiteral("AmountPaid")).toString(2);
        QCOMPARE(reportRows, fileRows);
        QCOMPARE(doc->rows().text(2, QStringLiteral("LoanType")), QStringLiteral("C"));
        QCOMPARE(doc->rows().date(0, QStringLiteral("LoanDate")), QDate(2024, 11, 20));
        QCOMPARE(doc->rows().amount(0, QStringLiteral("Principal")), dec("24000"));
        // February's collection is not posted: February's transmittal is empty, as its file.
        QCOMPARE(report("SSSLoanTransmittal.rpt", values(QStringLiteral("02/01/2025"), QStringLiteral("02/28/2025")))->rows().size(), 0);
        // Without the employer's SSS number (a number of zeros would credit nobody) the file is refused,
        // naming what is missing, and the disk text keeps the file before.
        const QStringList before = diskLines();
        for (const char *missing : {"", "  ", "--"}) {
            exec(QStringLiteral("UPDATE tbcCompanySetup SET GSIS = ? WHERE Code = '01'"), {QString::fromLatin1(missing)});
            try {
                d().exec(QStringLiteral("sp_Report_SSSMonthLoan_Disk"), args);
                QFAIL("a loan file without the employer's SSS number was written");
            } catch (const db::Refusal &e) {
                QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("Employer SSS number is missing")), e.what());
            }
            QCOMPARE(diskLines(), before);
        }
    }

    // A PERA docked for an absence (code 013, the allowance part of a time-keeping absence, a
    // non-taxable deduction): the year's non-taxable pay and the alphalist file's D1 and C1 records
    // carry what was paid, the earnings less the docked part.
    void alphalistCountsTheDockedAllowanceAsPaid()
    {
        employee(QStringLiteral("E004"), QStringLiteral("BAYANI"), QStringLiteral("ROSA"), QString(), QString(),
                 QStringLiteral("R"));
        exec(QStringLiteral("UPDATE tbcCompanySetup SET Region = 'NCR' WHERE Code = '01'"));
        for (const QDate &half : {QDate(2024, 1, 15), QDate(2024, 1, 31)}) {
            line(QStringLiteral("E004"), half, "001", "15000.00");
            line(QStringLiteral("E004"), half, "201", "1000.00");
        }
        line(QStringLiteral("E004"), QDate(2024, 1, 31), "013", "64.52");
        const Rowset year = d().call(QStringLiteral("sp_GetEmployeeAnnualTaxData"),
                                     {2, QStringLiteral("E004"), QStringLiteral("12/31/2024")});
        QCOMPARE(year.amount(0, QStringLiteral("NonTaxableIncome")).toString(2), QStringLiteral("1935.48"));
        QCOMPARE(year.amount(0, QStringLiteral("TaxableIncome")).toString(2), QStringLiteral("30000.00"));

        clsDiskette(d()).GenerateAlphalistDisk(QStringLiteral("123-456-789"), QStringLiteral("2024"));
        QStringList d1, c1;
        for (const QString &l : diskLines()) {
            if (l.startsWith(QLatin1String("D1")))
                d1 << l;
            else if (l.startsWith(QLatin1String("C1")))
                c1 << l;
        }
        QCOMPARE(d1.size(), 1);
        QCOMPARE(c1.size(), 1);
        // The employer's twelve lead fields and the previous employer's eleven, then the period with
        // this employer, then the gross and the non-taxable parts (basic, 13th month, de minimis,
        // contributions, other).
        const QStringList f = d1.first().split(QLatin1Char(','));
        QCOMPARE(f.at(25), QStringLiteral("31935.48"));
        QCOMPARE(f.at(30), QStringLiteral("1935.48"));
        QVERIFY2(c1.first().contains(QLatin1String(",31935.48,")) && c1.first().contains(QLatin1String(",1935.48,")),
                 qPrintable(c1.first()));
    }

    // The 1604-C alphalist with both schedules: E001 (previous employer's figures in kind 3), Peña a
    // minimum wage earner with overtime and a de minimis benefit.
    void alphalistFile()
    {
        const auto annual = [&](const QString &empnum, int kind, const QList<const char *> &items) {
            exec(QStringLiteral("INSERT INTO tbpAnnualTax (Empnum, TaxYear, Kind, NonTaxable13thMonth, Taxable13thMonth,"
                                " BasicDeds, TaxableIncome, NonTaxableIncome, TaxDue, TaxJanNov, PaidForDec, Refund,"
                                " WithHeldAdjust) VALUES (?, 2024, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {empnum, kind, dec(items[0]), dec(items[1]), dec(items[2]), dec(items[3]), dec(items[4]), dec(items[5]),
                  dec(items[6]), dec(items[7]), dec(items[8]), dec(items[9])});
        };
        annual(QStringLiteral("E001"), 1, {"90000", "5000", "20000", "380000", "12000", "21500", "19000", "2500", "0", "21500"});
        annual(QStringLiteral("E001"), 2, {"90000", "5000", "20000", "380000", "12000", "28000", "19000", "2500", "0", "28000"});
        annual(QStringLiteral("E001"), 3, {"10000", "0", "3000", "50000", "0", "0", "6500", "0", "0", "0"});
        annual(QStringLiteral("E002"), 1, {"20000", "0", "9000", "0", "181000", "0", "0", "0", "0", "0"});
        annual(QStringLiteral("E002"), 2, {"20000", "0", "9000", "0", "181000", "0", "0", "0", "0", "0"});
        exec(QStringLiteral("UPDATE tbcMaster SET TaxStatus = 'MWE', TIN = '987-654-321-001' WHERE Empnum = 'E002'"));
        const QDate june(2024, 6, 15);
        line(QStringLiteral("E002"), june, "001", "160000.00");
        line(QStringLiteral("E002"), QDate(2024, 6, 30), "008", "6000.00");
        exec(QStringLiteral("INSERT INTO tbpBuildPayroll (Code, Description, ShortName, ClassType, TaxType, PayType, Maximum)"
                            " VALUES ('209', 'Rice subsidy', 'Rice', 'E', 'N', 'E', 2000)"));
        line(QStringLiteral("E002"), june, "209", "2000.00");
        // The employment status is BIR's code of the site's employment type (V regular is BIR's R); the
        // region is the company profile's.
        exec(QStringLiteral("UPDATE tbcCompanySetup SET Region = 'ncr' WHERE Code = '01'"));
        clsDiskette(d()).GenerateAlphalistDisk(QStringLiteral("123-456-789"), QStringLiteral("2024"));
        QByteArray bytes;
        for (const QString &l : diskLines())
            bytes += l.toLatin1() + "\r\n";
        const QString expected = remittanceFixtures() + QStringLiteral("/alphalist_both_schedules/expected.DAT");
        QCOMPARE(bytes, readFileBytes(expected));
        // Every detail record has its 49 fields; the file is ASCII.
        for (const QString &l : diskLines()) {
            if (l.startsWith(QLatin1String("D1")))
                QCOMPARE(fieldCount(l), 49);
            for (const QChar ch : l)
                QVERIFY(ch.unicode() < 0x80);
        }
        // The BIR alphalists of the two schedules list the file's D1 and D2 rows with the same figures.
        const QStringList lead{"D", "Form", "EmployerTin", "EmployerBranch", "PeriodEnd", "Sequence", "EmployeeTin",
                               "EmployeeBranch", "Surname", "FirstName", "MiddleName", "Region"};
        const QStringList previous{"PrevGross", "PrevNtBasic", "PrevNt13th", "PrevNtDeMinimis", "PrevNtContributions",
                                   "PrevNtOther", "PrevNtTotal", "PrevTxBasic", "PrevTx13th", "PrevTxOther", "PrevTxTotal"};
        const QStringList figures{"TotalGross", "NetTaxable", "TaxDue", "PrevWithheld", "WithheldJanNov",
                                  "DecemberAdjustment", "Refund", "WithheldAdjusted"};
        const QStringList d1 = lead + previous + QStringList{"EmployedFrom", "EmployedTo", "Gross", "NtBasic", "Nt13th",
                                                             "NtDeMinimis", "NtContributions", "NtOther", "NtTotal",
                                                             "TxBasic", "Tx13th", "TxOther", "TxTotal"} + figures;
        const QStringList d2 = lead + QStringList{"EmployedFrom", "EmployedTo"} + previous
                               + QStringList{"Gross", "NtBasic", "NtHoliday", "NtOvertime", "NtNightDiff", "Nt13th",
                                             "NtDeMinimis", "NtContributions", "NtOther", "NtTotal", "TxTotal"} + figures;
        const QStringList tail{"Nationality", "EmploymentStatus", "SeparationReason", "SubstitutedFiling"};
        // A report column and the file fields that make it up.
        const QList<std::pair<const char *, QStringList>> same{
            {"GrossComp", {"Gross"}}, {"NonTax13th", {"Nt13th"}}, {"Contributions", {"NtContributions"}},
            {"NonTaxOther", {"NtDeMinimis", "NtOther", "NtBasic", "NtHoliday", "NtOvertime", "NtNightDiff"}},
            {"NonTaxTotal", {"NtTotal"}}, {"TaxableTotal", {"TxTotal"}}, {"PrevNonTax", {"PrevNtTotal"}},
            {"PrevTaxable", {"PrevTxTotal"}}, {"TaxDue", {"TaxDue"}}, {"WithheldJanNov", {"WithheldJanNov"}},
            {"WithheldDec", {"DecemberAdjustment"}}, {"Refund", {"Refund"}}, {"PrevWithheld", {"PrevWithheld"}},
            {"WithheldTotal", {"WithheldAdjusted"}}};
        for (const auto &[name, kind, layout] : {std::tuple{"ALPHALIST_BIR_PART1.RPT", "D1", d1},
                                                 {"ALPHALIST_BIR_PART2.RPT", "D2", d2}}) {
            QStringList fileRows, reportRows;
            for (const QString &l : diskLines()) {
                if (!l.startsWith(QLatin1String(kind)))
                    continue;
                const QStringList f = l.split(QLatin1Char(','));
                QStringList row{f.at(layout.indexOf(QStringLiteral("EmployeeTin"))) + f.at(layout.indexOf(QStringLiteral("EmployeeBranch")))};
                // The period worked here and the substituted filing, as the file gives them.
                row << f.at(layout.indexOf(QStringLiteral("EmployedFrom"))) << f.at(layout.indexOf(QStringLiteral("EmployedTo")))
                    << f.at(layout.size() + tail.indexOf(QStringLiteral("SubstitutedFiling")));
                for (const auto &[column, fields] : same) {
                    Decimal sum;
                    for (const QString &field : fields)
                        if (layout.contains(field))
                            sum += *Decimal::parse(f.at(layout.indexOf(field)));
                    row << QString::fromLatin1(column) + QLatin1Char('=') + sum.toString(2);
                }
                fileRows << row.join(QLatin1Char(' '));
            }
            const auto doc = report(name, values(QStringLiteral("01/01/2024"), QStringLiteral("12/31/2024")));
            for (int r = 0; r < doc->rows().size(); ++r) {
                // The TIN's nine digits and its branch code in four.
                const QString tin = files::digitsOf(doc->rows().text(r, QStringLiteral("TIN")));
                QStringList row{tin.left(9) + tin.mid(9).rightJustified(4, QLatin1Char('0'))};
                row << doc->rows().text(r, QStringLiteral("EmployedFrom")) << doc->rows().text(r, QStringLiteral("EmployedTo"))
                    << doc->rows().text(r, QStringLiteral("SubstitutedFiling"));
                for (const auto &[column, fields] : same)
                    row << QString::fromLatin1(column) + QLatin1Char('=')
                               + doc->rows().amount(r, QString::fromLatin1(column)).toString(2);
                reportRows << row.join(QLatin1Char(' '));
            }
            QCOMPARE(reportRows, fileRows);
            QCOMPARE(fileRows.size(), 1);
        }
        // The printed FROM and TO of the BIR copy are the file's period.
        const auto bir = report("ALPHALIST_BIR.RPT", values(QStringLiteral("01/01/2024"), QStringLiteral("12/31/2024")));
        QStringList printed;
        for (const reporting::LaidItem &it : bir->layout().pages.first().items)
            printed << it.text;
        QCOMPARE(printed.count(QStringLiteral("01/01/2024")), 2);
        QCOMPARE(printed.count(QStringLiteral("12/31/2024")), 2);
        // The joint certificate is for who qualifies for substituted filing (Y in the file): José, the
        // minimum wage earner withheld in full; not Juan, who had a previous employer.
        QStringList qualified;
        for (const QString &l : diskLines())
            if (l.startsWith(QLatin1String("D")) && l.split(QLatin1Char(',')).at(l.startsWith(QLatin1String("D1")) ? d1.size() + 3 : d2.size() + 3) == u"Y")
                qualified << l.split(QLatin1Char(',')).at(lead.indexOf(QStringLiteral("FirstName")));
        QCOMPARE(qualified, QStringList{QStringLiteral("\"JOSE\"")});
        const auto joint = report("JOINTCERTIFICATE.RPT", values(QStringLiteral("01/01/2024"), QStringLiteral("12/31/2024")));
        QCOMPARE(joint->rows().size(), 1);
        QCOMPARE(joint->rows().text(0, QStringLiteral("Empnum")), QStringLiteral("E002"));

        // Without a year there is no file.
        QVERIFY_THROWS_EXCEPTION(db::Refusal, clsDiskette(d()).GenerateAlphalistDisk(QStringLiteral("123-456-789"), QString()));
        // A year without employees writes nothing and says so: the disk text keeps what it held.
        const QStringList before = diskLines();
        try {
            clsDiskette(d()).GenerateAlphalistDisk(QStringLiteral("123-456-789"), QStringLiteral("2028"));
            QFAIL("an alphalist of a year without employees was made");
        } catch (const db::Refusal &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("2028")), e.what());
        }
        QCOMPARE(diskLines(), before);
        // What the file cannot carry is refused, each employee and field named: no TIN or a short one, a
        // character outside BIR's (a curly apostrophe), an employment type that BIR's status is not
        // mapped for.
        const struct {
            const char *update;
            const char *named;
        } refused[] = {
            {"UPDATE tbcMaster SET TIN = '' WHERE Empnum = 'E001'", "DELA CRUZ, JUAN: TIN is missing"},
            {"UPDATE tbcMaster SET TIN = '123-45' WHERE Empnum = 'E001'", "DELA CRUZ, JUAN: TIN 123-45 is not a TIN"},
            {"UPDATE tbcMaster SET Lastname = 'D\u2019ANGELO' WHERE Empnum = 'E001'", "D\u2019ANGELO, JUAN: Last name"},
            {"UPDATE tbcMaster SET EmploymentTypeCode = 'X' WHERE Empnum = 'E002'", "Employment status the employment type \"X\""},
            {"UPDATE tbcCompanySetup SET Region = '' WHERE Code = '01'", "Employer: Region is missing"},
        };
        for (const auto &r : refused) {
            exec(QStringLiteral("UPDATE tbcMaster SET TIN = '123-456-789', Lastname = 'DELA CRUZ', EmploymentTypeCode = 'V'"
                                " WHERE Empnum = 'E001'"));
            exec(QStringLiteral("UPDATE tbcMaster SET EmploymentTypeCode = 'V' WHERE Empnum = 'E002'"));
            exec(QStringLiteral("UPDATE tbcCompanySetup SET Region = 'NCR' WHERE Code = '01'"));
            exec(QString::fromUtf8(r.update));
            try {
                clsDiskette(d()).GenerateAlphalistDisk(QStringLiteral("123-456-789"), QStringLiteral("2024"));
                QFAIL(r.update);
            } catch (const db::Refusal &e) {
                QVERIFY2(QString::fromUtf8(e.what()).contains(QString::fromUtf8(r.named)), e.what());
            }
            QCOMPARE(diskLines(), before);
        }
        exec(QStringLiteral("UPDATE tbcMaster SET TIN = '123-456-789', Lastname = 'DELA CRUZ' WHERE Empnum = 'E001'"));
        exec(QStringLiteral("UPDATE tbcMaster SET EmploymentTypeCode = 'V' WHERE Empnum = 'E002'"));
        exec(QStringLiteral("UPDATE tbcCompanySetup SET Region = 'NCR' WHERE Code = '01'"));

        // The figures are kept to four places and a tax is centavos: José's tax due and withheld tax are
        // compared to the centavo, in the file as for the joint certificate.
        const struct {
            const char *update;
            const char *flag;
        } toTheCentavo[] = {
            {"UPDATE tbpAnnualTax SET TaxDue = 0.004 WHERE Empnum = 'E002' AND Kind = 2", "Y"},
            {"UPDATE tbpAnnualTax SET WithHeldAdjust = 0.0049 WHERE Empnum = 'E002' AND Kind = 1", "Y"},
            {"UPDATE tbpAnnualTax SET TaxDue = 0.005 WHERE Empnum = 'E002' AND Kind = 2", "N"},
            {"UPDATE tbpAnnualTax SET TaxDue = 0.01 WHERE Empnum = 'E002' AND Kind = 2", "N"},
        };
        for (const auto &r : toTheCentavo) {
            exec(QStringLiteral("UPDATE tbpAnnualTax SET TaxDue = 0, AdjustedTaxDue = NULL, WithHeldAdjust = 0 WHERE Empnum = 'E002'"));
            exec(QString::fromUtf8(r.update));
            clsDiskette(d()).GenerateAlphalistDisk(QStringLiteral("123-456-789"), QStringLiteral("2024"));
            QString flag;
            for (const QString &l : diskLines())
                if (l.startsWith(QLatin1String("D2")))
                    flag = l.split(QLatin1Char(',')).at(d2.size() + tail.indexOf(QStringLiteral("SubstitutedFiling")));
            QVERIFY2(flag == QLatin1String(r.flag), r.update);
            const auto certified = report("JOINTCERTIFICATE.RPT", values(QStringLiteral("01/01/2024"), QStringLiteral("12/31/2024")));
            QVERIFY2((certified->rows().size() == 1) == (flag == u"Y"), r.update);
        }
        exec(QStringLiteral("UPDATE tbpAnnualTax SET TaxDue = 0, AdjustedTaxDue = NULL, WithHeldAdjust = 0 WHERE Empnum = 'E002'"));
        exec(QStringLiteral("DELETE FROM tbpDataYear WHERE PeriodDate < ?"), {QDate(2024, 7, 1)});
    }

    // The monthly PhilHealth file written by the database through the monthly form's line builder, with
    // the month's "302" receipt (E23's member line).
    void philHealthMonthlyDiskette()
    {
        exec(QStringLiteral("UPDATE tbcMaster SET PHICNumber = '12-345678901-2' WHERE Empnum = 'E001'"));
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PHIC = '12-000000001-2', Street = '12 Rizal St., Poblacion'"
                            " WHERE Code = '01'"));
        exec(QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Rate,"
                            " Half, Source) VALUES ('E001', ?, ?, '302', 'NUR', 750, 30000, 'F', 'R'),"
                            " ('E001', ?, ?, '352', 'NUR', 750, 0, 'S', 'R')"),
             {QDate(2025, 3, 15), QDate(2025, 3, 15), QDate(2025, 3, 31), QDate(2025, 3, 31)});
        line(QStringLiteral("E001"), QDate(2025, 3, 15), "001", "15000.00");
        line(QStringLiteral("E001"), QDate(2025, 3, 31), "001", "15000.00");
        exec(QStringLiteral("INSERT INTO tbpRemittance (CompanyCode, Code, ReportDate, ORNum, RemittanceDate)"
                            " VALUES ('', '302', ?, 'OR-0301', ?)"),
             {QDate(2025, 3, 31), QDate(2025, 4, 10)});
        d().exec(QStringLiteral("sp_Report_MedicareMonth_Diskette"),
                 {QString(), QString(), QString(), QString(), QStringLiteral("03/01/2025"), QStringLiteral("03/31/2025")});
        // The file as the report dialog writes it: the template's text export with the plain clean-up.
        const QByteArray monthFile = diskFile(BankFileName::Cleanup::Plain);
        QCOMPARE(monthFile, goldenBytes(monthFile, remittanceFixtures() + QStringLiteral("/phic_month_142/expected.TXT")));
        // The monthly rows and their sum.
        db::Values args(30, QString());
        args[14] = QStringLiteral("03/01/2025");
        const Rowset members = d().call(QStringLiteral("sp_Report_MedicareMonthDisk_New"), args);
        // With the employees who earn nothing in March ("NE"), whom the file leaves out.
        QVERIFY(members.size() > 1);
        for (int r = 0; r < members.size(); ++r) {
            if (members.text(r, QStringLiteral("Lastname")) == QLatin1String("DELA CRUZ")) {
                QCOMPARE(members.amount(r, QStringLiteral("Basic")), dec("30000"));
                QCOMPARE(members.text(r, QStringLiteral("Remarks")), QString());
                continue;
            }
            QCOMPARE(members.text(r, QStringLiteral("Remarks")), QStringLiteral("NE 03/01/2025"));
            QCOMPARE(members.amount(r, QStringLiteral("MedPersonal")) + members.amount(r, QStringLiteral("MedEmployer")), Decimal());
        }
        const Rowset sum = d().call(QStringLiteral("sp_Report_MedicareMonthlySum_New"), args);
        QCOMPARE(sum.amount(0, QStringLiteral("MedEmployer")), dec("750"));
        QCOMPARE(sum.integer(0, QStringLiteral("TotalEmp")), 1);

        // The quarter: March is the third month; the ID type "2" leaves the PhilHealth number out.
        db::Values quarter(30, QString());
        quarter[3] = QStringLiteral("1");
        quarter[14] = QStringLiteral("01/01/2025");
        quarter[29] = QStringLiteral("1");
        const Rowset q = d().call(QStringLiteral("sp_Report_MedicareQuarterDisk"), quarter);
        QCOMPARE(q.size(), members.size());
        int e001 = 0;
        while (e001 < q.size() && q.text(e001, QStringLiteral("Lastname")) != QLatin1String("DELA CRUZ"))
            ++e001;
        QCOMPARE(q.text(e001, QStringLiteral("PHICNumber")), QStringLiteral("12-345678901-2"));
        QCOMPARE(q.amount(e001, QStringLiteral("Basic3")), dec("30000"));
        QCOMPARE(q.amount(e001, QStringLiteral("MedEmployer3")), dec("750"));
        QCOMPARE(q.amount(e001, QStringLiteral("MedPersonal1")), Decimal());
        quarter[29] = QStringLiteral("2");
        QCOMPARE(d().call(QStringLiteral("sp_Report_MedicareQuarterDisk"), quarter).text(e001, QStringLiteral("PHICNumber")),
                 QString());
        const Rowset sums = d().call(QStringLiteral("sp_Report_MedicareQuarterSumNew"),
                                     {QStringLiteral("1"), QStringLiteral("01/01/2025"), QStringLiteral("03/31/2025")});
        QCOMPARE(sums.amount(0, QStringLiteral("MedPersonal3")), dec("750"));
        QCOMPARE(sums.integer(0, QStringLiteral("TotalEmp3")), 1);
        QCOMPARE(sums.integer(0, QStringLiteral("TotalEmp1")), 0);
        // The fourth quarter of 2024 asked in 2025 finds 2024's months.
        quarter[3] = QStringLiteral("4");
        quarter[14] = QStringLiteral("10/01/2024");
        QCOMPARE(d().call(QStringLiteral("sp_Report_MedicareQuarterSum"), quarter).integer(0, QStringLiteral("TotalEmp3")), 0);

        // A member without PhilHealth and SSS numbers: his record begins with the blanks of the empty
        // number, and every field stays in its column.
        employee(QStringLiteral("E009"), QStringLiteral("BAUTISTA"), QStringLiteral("ANA"), QStringLiteral("REYES"), QString(),
                 QStringLiteral("R"));
        exec(QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Rate,"
                            " Half, Source) VALUES ('E009', ?, ?, '302', 'NUR', 250, 10000, 'F', 'R'),"
                            " ('E009', ?, ?, '352', 'NUR', 250, 0, 'S', 'R')"),
             {QDate(2025, 3, 15), QDate(2025, 3, 15), QDate(2025, 3, 31), QDate(2025, 3, 31)});
        line(QStringLiteral("E009"), QDate(2025, 3, 15), "001", "5000.00");
        line(QStringLiteral("E009"), QDate(2025, 3, 31), "001", "5000.00");
        d().exec(QStringLiteral("sp_Report_MedicareMonth_Diskette"),
                 {QString(), QString(), QString(), QString(), QStringLiteral("03/01/2025"), QStringLiteral("03/31/2025")});
        const QByteArray noNumbers = diskFile(BankFileName::Cleanup::Plain);
        QCOMPARE(noNumbers, goldenBytes(noNumbers, remittanceFixtures() + QStringLiteral("/phic_month_142_no_numbers/expected.TXT")));
        const QList<QByteArray> records = noNumbers.split('\n');
        QCOMPARE(records.at(5).size(), records.at(6).size());
        QVERIFY(records.at(5).startsWith(QByteArray(12, ' ') + "BAUTISTA"));
        exec(QStringLiteral("DELETE FROM tbpDataYear WHERE Empnum = 'E009'"));
        exec(QStringLiteral("DELETE FROM tbcMaster WHERE Empnum = 'E009'"));

        // The employer's address ends with the town and province of its ZIP code, as on the monthly form.
        exec(QStringLiteral("UPDATE tbcCompanySetup SET ZIPCode = '4000' WHERE Code = '01'"));
        d().exec(QStringLiteral("sp_Report_MedicareMonth_Diskette"),
                 {QString(), QString(), QString(), QString(), QStringLiteral("03/01/2025"), QStringLiteral("03/31/2025")});
        QCOMPARE(diskLines().at(2).trimmed(), QStringLiteral("12 Rizal St. Poblacion Calamba Laguna"));
        QCOMPARE(diskLines().at(2).size(), 100);
        exec(QStringLiteral("UPDATE tbcCompanySetup SET ZIPCode = '' WHERE Code = '01'"));
    }

    // The base printed and filed beside a month's shares is the one they were finally computed on, in
    // every SSS and PhilHealth output: the second half's true-up when the month has one (never the larger
    // of the two halves), and beside a PhilHealth premium the salary the premium was computed on, not the
    // basic pay after absences. The fourth quarter of 2024, all accumulated:
    // - O'Neil, daily-paid: each first half projects twice its pay and the second half corrects it on
    //   the month's pay (October 18,000 -> 17,000; November 16,000; December 20,000 -> 19,000);
    // - Peña, 20,000.00 a month, absent 500.00 in November: the premium stays on the month rate, the SSS
    //   credit falls to 19,500;
    // - Dela Cruz: October and November copied without a base (the PhilHealth salary is then the month's
    //   basic pay, 44,425.00; the SSS credit is unknown), December run (SSS 25,000, PhilHealth 44,425).
    void contributionBaseBesideTheShares_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("philHealth");
        for (const char *name : {"SSSMONTHLYREPORT.RPT", "SSSMONTHLYREPORTDEPARTMENTAL.RPT", "SSSMONTHLYSUMMARYREPORT.RPT"})
            QTest::newRow(name) << QString::fromLatin1(name) << false;
        for (const char *name : {"quarterly RF-1 read", "monthly RF-1 read", "142 file", "printed RF-1 rows",
                                 "MEDICAREMONTHLYREPORT.RPT", "MEDICAREMONTHLYREPORTDEPARTMENTAL.RPT",
                                 "MedicareMonthlyReport_Summary.rpt"})
            QTest::newRow(name) << QString::fromLatin1(name) << true;
    }

    void contributionBaseBesideTheShares()
    {
        QFETCH(QString, output);
        QFETCH(bool, philHealth);
        const auto year = [&](const QString &empnum, const QDate &date, const char *code, const char *amount,
                              const char *rate = "0") {
            exec(QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Rate,"
                                " Half, Source, ReportGroupCode) VALUES (?, ?, ?, ?, 'NUR', ?, ?, ?, 'R', 'R')"),
                 {empnum, date, date, QString::fromLatin1(code), dec(amount), dec(rate), date.day() == 15 ? "F" : "S"});
        };
        // Per month: the two halves' basic pay, then per agency the two halves' employee share and base.
        struct Half {
            const char *basic, *sss, *sssBase, *phic, *phicBase;
        };
        const QString oneil = QStringLiteral("E003");
        const QString pena = QStringLiteral("E002");
        const std::map<QString, QList<std::pair<Half, Half>>> pay{
            {oneil,
             {{{"9000.00", "450.00", "18000", "225.00", "18000"}, {"8000.00", "400.00", "17000", "200.00", "17000"}},
              {{"8000.00", "400.00", "16000", "200.00", "16000"}, {"8000.00", "400.00", "16000", "200.00", "16000"}},
              {{"10000.00", "500.00", "20000", "250.00", "20000"}, {"9000.00", "450.00", "19000", "225.00", "19000"}}}},
            {pena,
             {{{"10000.00", "500.00", "20000", "250.00", "20000"}, {"10000.00", "500.00", "20000", "250.00", "20000"}},
              {{"10000.00", "500.00", "20000", "250.00", "20000"}, {"10000.00", "475.00", "19500", "250.00", "20000"}},
              {{"10000.00", "500.00", "20000", "250.00", "20000"}, {"10000.00", "500.00", "20000", "250.00", "20000"}}}}};
        for (const auto &[empnum, months] : pay) {
            for (int m = 0; m < 3; ++m) {
                const QDate first(2024, 10 + m, 15);
                const QDate second(2024, 10 + m, first.daysInMonth());
                for (const auto &[date, h] : {std::pair{first, months[m].first}, {second, months[m].second}}) {
                    year(empnum, date, "001", h.basic);
                    year(empnum, date, "301", h.sss, h.sssBase);
                    const QString er = (dec(h.sss) + dec(h.sss)).toString(2);
                    year(empnum, date, "351", er.toLatin1().constData(), h.sssBase);
                    year(empnum, date, "302", h.phic, h.phicBase);
                    year(empnum, date, "352", h.phic, h.phicBase);
                }
            }
        }
        year(pena, QDate(2024, 11, 30), "002", "500.00");
        const QString delaCruz = QStringLiteral("E001");
        for (int m = 10; m <= 12; ++m) {
            const QDate first(2024, m, 15);
            const QDate second(2024, m, first.daysInMonth());
            year(delaCruz, first, "001", "22212.50");
            year(delaCruz, second, "001", "22212.50");
            year(delaCruz, second, "302", "1110.63", m == 12 ? "44425" : "0");
            year(delaCruz, second, "352", "1110.62", m == 12 ? "44425" : "0");
        }
        year(delaCruz, QDate(2024, 12, 31), "301", "250.00", "25000");

        // What each output prints: per member the base and the two shares of each month.
        const std::map<QString, QStringList> expected =
            philHealth ? std::map<QString, QStringList>{{QStringLiteral("DELA CRUZ"), {"44425.00", "44425.00", "44425.00"}},
                                                        {QStringLiteral("O'Neil"), {"17000.00", "16000.00", "19000.00"}},
                                                        {QStringLiteral("Peña"), {"20000.00", "20000.00", "20000.00"}}}
                       : std::map<QString, QStringList>{{QStringLiteral("DELA CRUZ"), {"0.00", "0.00", "25000.00"}},
                                                        {QStringLiteral("O'Neil"), {"17000.00", "16000.00", "19000.00"}},
                                                        {QStringLiteral("Peña"), {"20000.00", "19500.00", "20000.00"}}};
        struct Printed {
            Decimal base, shares; // shares: EE + ER (PhilHealth), EE (SSS)
        };
        std::map<QString, QList<Printed>> printed;
        const auto monthValues = [](int m) {
            QStringList v(30);
            v[14] = QDate(2024, m, 1).toString(QStringLiteral("MM/dd/yyyy"));
            v[15] = core::monthEnd(QDate(2024, m, 1)).toString(QStringLiteral("MM/dd/yyyy"));
            return v;
        };
        db::Values quarter = quarterArgs(4, QStringLiteral("10/01/2024"));
        quarter[29] = QStringLiteral("1");
        if (output == QLatin1String("quarterly RF-1 read")) {
            const Rowset q = d().call(QStringLiteral("sp_Report_MedicareQuarterDisk"), quarter);
            for (int r = 0; r < q.size(); ++r)
                for (int m = 1; m <= 3; ++m)
                    printed[q.text(r, QStringLiteral("Lastname"))]
                        << Printed{q.amount(r, QStringLiteral("Basic%1").arg(m)),
                                   q.amount(r, QStringLiteral("MedPersonal%1").arg(m)) + q.amount(r, QStringLiteral("MedEmployer%1").arg(m))};
        } else if (output == QLatin1String("monthly RF-1 read") || output == QLatin1String("142 file")) {
            for (int m = 10; m <= 12; ++m) {
                const QStringList v = monthValues(m);
                const Rowset rows = d().call(QStringLiteral("sp_Report_MedicareMonthDisk_New"), db::Values(v.begin(), v.end()));
                QStringList file;
                if (output == QLatin1String("142 file")) {
                    d().exec(QStringLiteral("sp_Report_MedicareMonth_Diskette"),
                             {QString(), QString(), QString(), QString(), v[14], v[15]});
                    file = diskLines();
                }
                for (int r = 0; r < rows.size(); ++r) {
                    files::PhicMember member{rows.text(r, 0), rows.text(r, 1), rows.text(r, 2), rows.text(r, 3),
                                             rows.text(r, 4), rows.text(r, 8), rows.amount(r, 5), rows.amount(r, 6),
                                             rows.amount(r, 7)};
                    // The file's member line carries what the read returned.
                    files::FileProblems problems;
                    if (output == QLatin1String("142 file") && !file.contains(files::phicMonthlyMemberLine(member, problems)))
                        continue;
                    printed[member.lastname] << Printed{member.basic, member.personal + member.employer};
                }
            }
        } else if (output == QLatin1String("printed RF-1 rows")) {
            d().call(QStringLiteral("remittance.phicReportRows"), quarter);
            const Rowset rows = d().query(QStringLiteral("SELECT m.Lastname, w.Rate, w.Amount, w.YearToDate FROM tbpReportWork w"
                                                         " JOIN tbcMaster m ON m.Empnum = w.Empnum WHERE w.WorkKey = ?"
                                                         " ORDER BY w.RowNo"),
                                          {db::workKey()},
                                          {db::col("Lastname"), db::col("Rate", db::ColumnType::Numeric),
                                           db::col("Amount", db::ColumnType::Numeric),
                                           db::col("YearToDate", db::ColumnType::Numeric)});
            for (int r = 0; r < rows.size(); ++r)
                printed[rows.text(r, 0)] << Printed{rows.amount(r, 1), rows.amount(r, 2) + rows.amount(r, 3)};
        } else {
            reporting::ReportContext context;
            context.workKey = db::workKey();
            context.currentPayrollDate = QDate(2024, 12, 31);
            for (int m = 10; m <= 12; ++m) {
                const auto doc = reporting::ReportDocument::open(d(), QStringLiteral(PAYROLL_SOURCE_DIR "/reports/") + output,
                                                                 monthValues(m), context);
                for (int r = 0; r < doc->rows().size(); ++r) {
                    const auto amount = [&](const char *column) { return doc->rows().amount(r, QString::fromLatin1(column)); };
                    printed[doc->rows().text(r, QStringLiteral("Lastname"))]
                        << (philHealth ? Printed{amount("BasicPay"), amount("MedEe") + amount("MedEr")}
                                       : Printed{amount("SSSBase"), amount("SssEe")});
                }
            }
        }
        std::map<QString, QStringList> bases;
        for (const auto &[name, months] : printed) {
            for (const Printed &p : months) {
                bases[name] << p.base.toString(2);
                // The shares are the agency's rate of the base beside them (5 % in both tables), so the
                // agency finds each line right; a copied month without an SSS credit has nothing to check.
                if (!p.base.isZero())
                    QVERIFY2(p.shares == Decimal::mul(p.base, dec("0.05"), 2),
                             qPrintable(name + QStringLiteral(": ") + p.base.toString(2) + QStringLiteral(" beside ")
                                        + p.shares.toString(2)));
            }
        }
        QCOMPARE(bases, expected);
    }

    void pagibigLoanRowsAndReports()
    {
        line(QStringLiteral("E001"), QDate(2025, 1, 15), "603", "1250.75");
        const Rowset two = d().call(QStringLiteral("sp_Report_PagibigMonthLoan_Disk"),
                                    {QStringLiteral("01/01/2025"), QStringLiteral("03/31/2025")});
        QCOMPARE(two.size(), 1);
        QCOMPARE(two.text(0, QStringLiteral("PERCOV")), QStringLiteral("202501"));
        QCOMPARE(two.amount(0, QStringLiteral("AMORTIZATION")), dec("1250.75"));
        QCOMPARE(d().call(QStringLiteral("sp_Report_PagibigMonthHousingLoan_Disk"),
                          {QStringLiteral("01/01/2025"), QStringLiteral("03/31/2025")})
                     .size(),
                 0);
        // The loan report lists what the file holds.
        reporting::ReportContext context;
        context.workKey = db::workKey();
        context.currentPayrollDate = QDate(2025, 1, 15);
        QStringList values(30);
        values[14] = QStringLiteral("01/01/2025");
        values[15] = QStringLiteral("01/31/2025");
        const auto doc = reporting::ReportDocument::open(
            d(), QStringLiteral(PAYROLL_SOURCE_DIR "/reports/PagibigMonthlyLoanReport.rpt"), values, context);
        QCOMPARE(doc->rows().size(), 1);
        QCOMPARE(doc->rows().amount(0, QStringLiteral("Amount")), dec("1250.75"));
        const auto housing = reporting::ReportDocument::open(
            d(), QStringLiteral(PAYROLL_SOURCE_DIR "/reports/PAGIBIGMONTHLYHOUSINGLOANREPORT.RPT"), values, context);
        QCOMPARE(housing->rows().size(), 0);
    }

    // A half processed and not yet accumulated (March 15, 2025): the SSS loan file and its transmittal,
    // the SSS and Pag-IBIG loan reports and the payroll breakdown read its collections and month lines
    // as the register does, an adjusted line's amount included; a collection of nothing is no line; a
    // member without an SSS number refuses the file, naming the member. Once the half is no longer
    // processed its month lines are read no more.
    void processedHalfInTheLoanFilesAndReports()
    {
        const QDate half(2025, 3, 15);
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1, DataEntryStatus = 1,"
                            " DataProcessStatus = 1, AccumulationStatus = 0, GSIS = '03-9876543-2' WHERE Code = '01'"),
             {half, QDate(2025, 3, 31)});
        const auto loan = [&](const char *empnum, const char *code, const char *principal) {
            exec(QStringLiteral("INSERT INTO tbpEmployeeStore (Empnum, Code, ClassType, DateGranted, AmountGranted, LoanGranted)"
                                " VALUES (?, ?, 'L', ?, ?, ?)"),
                 {QString::fromLatin1(empnum), QString::fromLatin1(code), QDate(2024, 12, 1), dec(principal), dec(principal)});
            return d().query(QStringLiteral("SELECT MAX(SequenceNum) FROM tbpEmployeeStore"), {},
                             {db::col("v", db::ColumnType::Integer)})
                .integer(0, 0);
        };
        const auto collect = [&](qint64 entry, const char *empnum, const char *code, const char *amount) {
            exec(QStringLiteral("INSERT INTO tbhStorePayment (SequenceNum, PayrollDate, Empnum, Code, PeriodDate, Amount,"
                                " Status, Source) VALUES (?, ?, ?, ?, ?, ?, 'P', 'R')"),
                 {entry, half, QString::fromLatin1(empnum), QString::fromLatin1(code), half, dec(amount)});
        };
        const auto monthLine = [&](const char *empnum, const char *code, const char *amount) {
            exec(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Half,"
                                " Source, ReportGroupCode, CompanyCode) VALUES (?, ?, ?, ?, 'NUR', ?, 'F', 'R', 'R', '')"),
                 {QString::fromLatin1(empnum), half, half, QString::fromLatin1(code), dec(amount)});
        };
        // E001 repays 1,000.00 of an SSS loan, adjusted to 900.00 on the processed line; E002's collection
        // was absorbed by a negative net pay (no line). E001's MPL line of 250.00.
        collect(loan("E001", "601", "20000"), "E001", "601", "1000");
        monthLine("E001", "601", "900");
        collect(loan("E002", "601", "10000"), "E002", "601", "500");
        monthLine("E001", "603", "250");

        db::Values args(30, QString());
        args[14] = QStringLiteral("03/01/2025");
        d().exec(QStringLiteral("sp_Report_SSSMonthLoan_Disk"), args);
        QStringList lines = diskLines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(1).left(12), QStringLiteral("103412345678"));
        QCOMPARE(lines.at(1).right(12), QStringLiteral("000000090000"));
        QCOMPARE(lines.at(2), QStringLiteral("990001000000000000090000"));
        // The transmittal lists the file's collection.
        const QStringList march = values(QStringLiteral("03/01/2025"), QStringLiteral("03/31/2025"));
        const auto transmittal = report("SSSLoanTransmittal.rpt", march);
        QCOMPARE(transmittal->rows().size(), 1);
        QCOMPARE(transmittal->rows().amount(0, QStringLiteral("AmountPaid")), dec("900"));
        QCOMPARE(transmittal->rows().date(0, QStringLiteral("LoanDate")), QDate(2024, 12, 1));
        QCOMPARE(transmittal->rows().amount(0, QStringLiteral("Principal")), dec("20000"));
        // The loan reports and the breakdown of the month: the half's month lines in place of the year
        // lines of its period (E001's SSS share of March 15 was a year line of the fixture), the other
        // half's year lines beside them.
        const auto sum = [](const std::shared_ptr<reporting::ReportDocument> &doc, const char *column) {
            Decimal total;
            for (int r = 0; r < doc->rows().size(); ++r)
                total += doc->rows().amount(r, QString::fromLatin1(column));
            return total;
        };
        QCOMPARE(sum(report("SSSMonthlyLoanReport.rpt", march), "SssLoan"), dec("900"));
        QCOMPARE(sum(report("SSSMONTHLYLOANREPORTDEPARTMENTAL.rpt", march), "SssLoan"), dec("900"));
        QCOMPARE(sum(report("PagibigMonthlyLoanReport.rpt", march), "Amount"), dec("250"));
        // The Pag-IBIG loan files list what their reports list: the half's month lines (E001's MPL of
        // 250.00 and housing loan of 1,875.40), not E002's MPL line of 0.00 (a collection the half
        // dropped), which neither the file nor the report counts.
        monthLine("E001", "604", "1875.40");
        monthLine("E002", "603", "0");
        for (const auto &[procedure, file, amount] :
             {std::tuple{"sp_Report_PagibigMonthLoan_Disk", "PagibigMonthlyLoanReport.rpt", "250"},
              std::tuple{"sp_Report_PagibigMonthHousingLoan_Disk", "PAGIBIGMONTHLYHOUSINGLOANREPORT.RPT", "1875.40"}}) {
            const Rowset rows = d().call(QString::fromLatin1(procedure), {QStringLiteral("03/01/2025"), QStringLiteral("03/31/2025")});
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.text(0, QStringLiteral("HDMFID")), QStringLiteral("121234567890"));
            QCOMPARE(rows.text(0, QStringLiteral("PERCOV")), QStringLiteral("202503"));
            QCOMPARE(rows.amount(0, 5), dec(amount)); // AMORTIZATION, HLAMORTIZATION
            const auto listed = report(file, march);
            QCOMPARE(listed->rows().size(), 1);
            QCOMPARE(listed->rows().text(0, QStringLiteral("Empnum")), QStringLiteral("E001"));
            QCOMPARE(sum(listed, "Amount"), dec(amount));
        }
        const auto breakdown = report("PAYROLLBREAKDOWN.RPT", march);
        QStringList codes;
        for (int r = 0; r < breakdown->rows().size(); ++r)
            codes << breakdown->rows().text(r, QStringLiteral("Code")) + QLatin1Char(' ')
                         + breakdown->rows().amount(r, QStringLiteral("Amount")).toString(2);
        QVERIFY2(codes.contains(QStringLiteral("601 900.00")) && codes.contains(QStringLiteral("603 250.00"))
                     && codes.contains(QStringLiteral("351 3000.00")) && codes.filter(QStringLiteral("301 ")).isEmpty(),
                 qPrintable(codes.join(QStringLiteral(", "))));

        // A member without an SSS number: the file is refused, naming him; nothing is written as zeros.
        employee(QStringLiteral("E010"), QStringLiteral("BAUTISTA"), QStringLiteral("RAMON"), QString(), QString(),
                 QStringLiteral("R"));
        collect(loan("E010", "601", "5000"), "E010", "601", "300");
        monthLine("E010", "601", "300");
        try {
            d().exec(QStringLiteral("sp_Report_SSSMonthLoan_Disk"), args);
            QFAIL("a member without an SSS number was written");
        } catch (const db::Refusal &refusal) {
            QVERIFY2(refusal.text().contains(QStringLiteral("BAUTISTA, RAMON: SSS number is missing")), qPrintable(refusal.text()));
        }

        // The half no longer processed (an entry made since): its month lines are not read.
        exec(QStringLiteral("UPDATE tbcCompanySetup SET DataProcessStatus = 0 WHERE Code = '01'"));
        QCOMPARE(sum(report("SSSMonthlyLoanReport.rpt", march), "SssLoan"), Decimal());
        d().exec(QStringLiteral("sp_Report_SSSMonthLoan_Disk"), args);
        QVERIFY(diskLines().isEmpty());
    }

    // A site of several companies: every file and list of the session's company holds its own
    // employees and dates only, whether or not the caller sends the company; a file made without a
    // start date takes that company's payroll date. A site of one company reads no company in P30,
    // where its reports carry a date or a switch.
    void filesKeepToTheSessionsCompany()
    {
        employee(QStringLiteral("K001"), QStringLiteral("KAPAMPANGAN"), QStringLiteral("ANA"), QString(),
                 QStringLiteral("33-1111111-1"), QStringLiteral("R"));
        employee(QStringLiteral("K002"), QStringLiteral("KALAW"), QStringLiteral("BEN"), QString(),
                 QStringLiteral("33-2222222-2"), QStringLiteral("R"));
        exec(QStringLiteral("UPDATE tbcMaster SET PHICNumber = '12-000000000-1' WHERE Empnum IN ('K001', 'K002')"));
        // May 2023 for K001 (company 01), June 2023 for K002 (company 02).
        for (const auto &[empnum, month] : {std::pair{"K001", 5}, std::pair{"K002", 6}}) {
            line(QString::fromLatin1(empnum), QDate(2023, month, 15), "302", "500.00");
            line(QString::fromLatin1(empnum), QDate(2023, month, 30), "352", "500.00");
        }
        exec(QStringLiteral("INSERT INTO tbpAnnualTax (Empnum, TaxYear, Kind, TaxableIncome, TaxDue) VALUES "
                            "('K001', 2023, 2, 300000, 7500), ('K002', 2023, 2, 400000, 22500)"));
        exec(QStringLiteral("INSERT INTO tbcCompanySetup (Code, CompanyName, PayrollDate, PayrollDate2, IsFirstHalf, Region) VALUES "
                            "('02', 'SAN ROQUE ANNEX', ?, ?, 1, 'NCR')"),
             {QDate(2023, 6, 15), QDate(2023, 6, 30)});
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, Region = 'NCR' WHERE Code = '01'"),
             {QDate(2023, 5, 15), QDate(2023, 5, 31)});
        exec(QStringLiteral("UPDATE tbcMaster SET CompanyCode = CASE WHEN Empnum = 'K002' THEN '02' ELSE '01' END"));
        exec(QStringLiteral("UPDATE tbpDataYear SET CompanyCode = CASE WHEN Empnum = 'K002' THEN '02' ELSE '01' END"));
        exec(QStringLiteral("DELETE FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY'"));
        exec(QStringLiteral("INSERT INTO tbcPayrollSetup (Property, Value) VALUES ('ISMULTIPLECOMPANY', '1')"));

        // The PhilHealth members of a month with a basic, by company.
        const auto phicMembers = [&](const QString &from) {
            db::Values args(30, QString());
            args[14] = from;
            const Rowset r = d().call(QStringLiteral("sp_Report_MedicareMonthDisk_New"), args);
            QStringList out;
            for (int i = 0; i < r.size(); ++i)
                if (!r.amount(i, QStringLiteral("MedPersonal")).isZero())
                    out << r.text(i, QStringLiteral("Lastname"));
            return out.join(QLatin1Char(' '));
        };
        // A refusal of the file is this test's failure, with its text.
        const auto alphalistEmployees = [&] {
            try {
                clsDiskette(d()).GenerateAlphalistDisk(QStringLiteral("123-456-789"), QStringLiteral("2023"));
            } catch (const db::Refusal &r) {
                return QStringLiteral("refused: ") + r.text();
            }
            QStringList out;
            for (const QString &l : diskLines())
                if (l.startsWith(QLatin1String("D1")))
                    out << l.section(QLatin1Char(','), 8, 8);
            return out.join(QLatin1Char(' '));
        };
        const auto remitDates = [&] {
            const Rowset r = d().call(QStringLiteral("sp_GetRemitDate"), {QStringLiteral("302")});
            QStringList out;
            for (int i = 0; i < r.size(); ++i)
                if (r.date(i, 0).year() == 2023)
                    out << core::formatDate(r.date(i, 0));
            return out.join(QLatin1Char(' '));
        };

        d().setContext({QStringLiteral("CLERK"), QStringLiteral("01")});
        QCOMPARE(phicMembers(QStringLiteral("05/01/2023")), QStringLiteral("KAPAMPANGAN"));
        QCOMPARE(phicMembers(QStringLiteral("06/01/2023")), QString());
        QCOMPARE(alphalistEmployees(), QStringLiteral("\"KAPAMPANGAN\""));
        QCOMPARE(remitDates(), QStringLiteral("05/31/2023"));
        d().setContext({QStringLiteral("CLERK"), QStringLiteral("02")});
        QCOMPARE(phicMembers(QStringLiteral("06/01/2023")), QStringLiteral("KALAW"));
        QCOMPARE(alphalistEmployees(), QStringLiteral("\"KALAW\""));
        QCOMPARE(remitDates(), QStringLiteral("06/30/2023"));
        // Without a start date: company 02's own payroll date (June), not the first company's (May).
        QCOMPARE(phicMembers(QString()), QStringLiteral("KALAW"));

        // Back to one company: P30 holds the bonus date of some reports, never a company.
        d().setContext({QStringLiteral("CLERK"), QString()});
        exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '0' WHERE Property = 'ISMULTIPLECOMPANY'"));
        db::Values args(30, QString());
        args[14] = QStringLiteral("05/01/2023");
        args[29] = QStringLiteral("12/15/2023");
        QCOMPARE(d().call(QStringLiteral("sp_Report_MedicareMonthDisk_New"), args).size() > 0, true);
        QCOMPARE(alphalistEmployees(), QStringLiteral("\"KALAW\" \"KAPAMPANGAN\""));

        exec(QStringLiteral("DELETE FROM tbpAnnualTax WHERE TaxYear = 2023"));
        exec(QStringLiteral("DELETE FROM tbpDataYear WHERE Empnum IN ('K001', 'K002')"));
        exec(QStringLiteral("UPDATE tbpDataYear SET CompanyCode = ''"));
        exec(QStringLiteral("DELETE FROM tbcMaster WHERE Empnum IN ('K001', 'K002')"));
        exec(QStringLiteral("UPDATE tbcMaster SET CompanyCode = ''"));
        exec(QStringLiteral("DELETE FROM tbcCompanySetup WHERE Code = '02'"));
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ? WHERE Code = '01'"),
             {QDate(2025, 1, 15), QDate(2025, 1, 31)});
    }
};

QTEST_GUILESS_MAIN(RemittanceDbTest)
#include "remittance_dbtest.moc"
