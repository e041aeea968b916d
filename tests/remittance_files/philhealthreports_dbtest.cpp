// The PhilHealth members of a quarter and a month on a real database: the remarks of the reads (a
// new hire, a separation, an employee without earnings), the files that leave the members without a
// share out, and the printed RF-1 reports, M-5 summaries and transmittal letters against their golden
// dumps (one folder per case: input.txt the template and its values, expected.txt the pages), listing
// what the file reads hold.

#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "platform/reporting/reportdocument.h"
#include "platform/reporting/reportquery.h"
#include "remittance_files/fixturerows.h"
#include "support/golden.h"
#include "support/testdatabase.h"
#include "support/testvalues.h"

#include <QtTest>

using core::Decimal;
using db::Rowset;

namespace {

reporting::ReportContext context()
{
    reporting::ReportContext c;
    c.companyName = QStringLiteral("SAN ROQUE GENERAL HOSPITAL");
    c.companyAddress = QStringLiteral("12 Rizal St., Poblacion");
    c.currentPayrollDate = QDate(2025, 3, 15);
    c.printDate = QDate(2025, 4, 8);
    c.workKey = db::workKey();
    return c;
}

QString caseFolder(const QString &name)
{
    return remittanceFixtures() + QLatin1Char('/') + name;
}

} // namespace

class PhilHealthReportsDbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    db::Db &d() { return m_db->db(); }
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }

    void employee(const char *empnum, const QString &last, const QString &first, const QString &middle, const char *phic,
                  const QDate &hired, const QDate &resigned = QDate())
    {
        exec(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, Middlename, SortName, EmployeeStatusCode,"
                            " MonthRate, SalarySchemeCode, ReportGroupCode, DepartmentCode, GSNumber, PHICNumber,"
                            " DateEmployed, DateResigned) VALUES (?, ?, ?, ?, ?, '1', 0, 'M', 'R', 'NUR', ?, ?, ?, ?)"),
             {QString::fromLatin1(empnum), last, first, middle, last.toUpper() + QStringLiteral(", ") + first.toUpper(),
              QStringLiteral("34-000000") + QString::fromLatin1(empnum).right(1) + QStringLiteral("-1"),
              QString::fromLatin1(phic), hired, resigned.isValid() ? QVariant(resigned) : QVariant()});
    }

    void line(const char *empnum, const QDate &period, const char *code, const char *amount, const char *rate = "0")
    {
        exec(QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Rate,"
                            " Half, Source, ReportGroupCode) VALUES (?, ?, ?, ?, 'NUR', ?, ?, ?, 'R', 'R')"),
             {QString::fromLatin1(empnum), period, period, QString::fromLatin1(code), dec(amount), dec(rate),
              period.day() == 15 ? "F" : "S"});
    }

    // A month of pay: the basic pay in both halves, the PhilHealth shares in the second, computed on the
    // month's basic pay.
    void month(const char *empnum, int m, const char *basic, const char *share)
    {
        const QDate first(2025, m, 15);
        const QDate second(2025, m, first.daysInMonth());
        line(empnum, first, "001", basic);
        line(empnum, second, "001", basic);
        if (QByteArray(share) != "0") {
            const QByteArray salary = (dec(basic) + dec(basic)).toString(2).toLatin1();
            line(empnum, second, "302", share, salary.constData());
            line(empnum, second, "352", share);
        }
    }

    static db::Values quarterArgs(const char *idType)
    {
        db::Values a(30, QString());
        a[3] = QStringLiteral("1");
        a[14] = QStringLiteral("01/01/2025");
        a[15] = QStringLiteral("03/31/2025");
        a[29] = QString::fromLatin1(idType);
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
             {QDate(2025, 3, 15), QDate(2025, 3, 31)});
        const QDate longAgo(2015, 1, 5);
        // E1 paid every month; E2 without a PhilHealth number, no earnings in March; E3 hired in
        // February; E4 separated in February; E5 on leave the whole quarter; E6 hired in April; E7
        // earns only in March, without a premium.
        employee("E1", QStringLiteral("DELA CRUZ"), QStringLiteral("JUAN"), QStringLiteral("SANTOS"), "12-345678901-2", longAgo);
        employee("E2", QStringLiteral("Peña"), QStringLiteral("José"), QString(), "", longAgo);
        employee("E3", QStringLiteral("O'Neil"), QStringLiteral("Patrick"), QStringLiteral("Smith"), "12-000000003-3",
                 QDate(2025, 2, 10));
        employee("E4", QStringLiteral("Reyes"), QStringLiteral("Ana"), QStringLiteral("Lim"), "12-000000004-4", longAgo,
                 QDate(2025, 2, 20));
        employee("E5", QStringLiteral("Santos"), QStringLiteral("Maria"), QStringLiteral("Cruz"), "12-000000005-5", longAgo);
        employee("E6", QStringLiteral("Tan"), QStringLiteral("Luis"), QString(), "12-000000006-6", QDate(2025, 4, 1));
        employee("E7", QStringLiteral("Uy"), QStringLiteral("Carla"), QString(), "12-000000007-7", longAgo);
        for (int m = 1; m <= 3; ++m)
            month("E1", m, "15000.00", "750.00");
        month("E2", 1, "10000.00", "500.00");
        month("E2", 2, "10000.00", "500.00");
        month("E3", 2, "8000.00", "400.00");
        month("E3", 3, "12500.00", "625.00");
        month("E4", 1, "9000.00", "450.00");
        month("E4", 2, "6000.00", "300.00");
        month("E7", 3, "2000.00", "0");
        exec(QStringLiteral("INSERT INTO tbpRemittance (CompanyCode, Code, ReportDate, ORNum, RemittanceDate) VALUES"
                            " ('', '302', ?, 'OR-0101', ?), ('', '302', ?, 'OR-0201', NULL)"),
             {QDate(2025, 1, 31), QDate(2025, 2, 10), QDate(2025, 2, 28)});
    }

    // The remarks of each month: "NH" and "SP" with their dates, "NE" with the month's first day for an
    // employee in service without earnings or premium; nothing for months not yet accumulated.
    void quarterRemarks()
    {
        const Rowset rows = d().call(QStringLiteral("sp_Report_MedicareQuarterDisk"), quarterArgs("1"));
        QStringList got;
        for (int r = 0; r < rows.size(); ++r)
            got << QStringList{rows.text(r, QStringLiteral("Lastname")), rows.text(r, QStringLiteral("PHICNumber")),
                               rows.amount(r, QStringLiteral("MedPersonal1")).toString(2),
                               rows.amount(r, QStringLiteral("MedPersonal2")).toString(2),
                               rows.amount(r, QStringLiteral("MedPersonal3")).toString(2),
                               rows.text(r, QStringLiteral("Remarks1")), rows.text(r, QStringLiteral("Remarks2")),
                               rows.text(r, QStringLiteral("Remarks3"))}
                       .join(QLatin1Char('|'));
        QCOMPARE(got, (QStringList{
                          "DELA CRUZ|12-345678901-2|750.00|750.00|750.00|||",
                          "O'Neil|12-000000003-3|0.00|400.00|625.00||NH 02/10/2025|",
                          "Peña||500.00|500.00|0.00|||NE 03/01/2025",
                          "Reyes|12-000000004-4|450.00|300.00|0.00||SP 02/20/2025|",
                          "Santos|12-000000005-5|0.00|0.00|0.00|NE 01/01/2025|NE 02/01/2025|NE 03/01/2025",
                          "Uy|12-000000007-7|0.00|0.00|0.00|NE 01/01/2025|NE 02/01/2025|",
                      }));
        // The month's members count only those with a share; April is not accumulated: no one is "NE".
        const Rowset sums = d().call(QStringLiteral("sp_Report_MedicareQuarterSumNew"),
                                     {QStringLiteral("1"), QStringLiteral("01/01/2025"), QStringLiteral("03/31/2025")});
        QCOMPARE(sums.integer(0, QStringLiteral("TotalEmp1")), 3);
        QCOMPARE(sums.integer(0, QStringLiteral("TotalEmp3")), 2);
        // A file of one employee totals that employee alone.
        const Rowset one = d().call(QStringLiteral("sp_Report_MedicareQuarterSumNew"),
                                    {QStringLiteral("1"), QStringLiteral("01/01/2025"), QStringLiteral("03/31/2025"),
                                     QStringLiteral("E3"), QString(), QString(), QString()});
        QCOMPARE(one.integer(0, QStringLiteral("TotalEmp1")), 0);
        QCOMPARE(one.integer(0, QStringLiteral("TotalEmp3")), 1);
        QCOMPARE(one.amount(0, QStringLiteral("MedPersonal3")), dec("625.00"));
        db::Values april(30, QString());
        april[14] = QStringLiteral("04/01/2025");
        QCOMPARE(d().call(QStringLiteral("sp_Report_MedicareMonthDisk_New"), april).size(), 0);
        db::Values march(30, QString());
        march[14] = QStringLiteral("03/01/2025");
        const Rowset monthly = d().call(QStringLiteral("sp_Report_MedicareMonthDisk_New"), march);
        QStringList monthRemarks;
        for (int r = 0; r < monthly.size(); ++r)
            monthRemarks << monthly.text(r, QStringLiteral("Lastname")) + QLatin1Char(':') + monthly.text(r, QStringLiteral("Remarks"));
        QCOMPARE(monthRemarks, (QStringList{"DELA CRUZ:", "O'Neil:", "Peña:NE 03/01/2025", "Santos:NE 03/01/2025"}));
        QCOMPARE(d().call(QStringLiteral("sp_Report_MedicareMonthlySum_New"), march).integer(0, QStringLiteral("TotalEmp")), 2);
        // On a site of several companies a month counts as accumulated for the company reported only: a
        // company whose premiums of March are not in yet has no one "NE".
        const QString ownCompany = d().query(QStringLiteral("SELECT CompanyCode FROM tbcMaster WHERE Empnum = 'E5'"),
                                             {}, {db::col("CompanyCode")})
                                       .text(0, 0);
        exec(QStringLiteral("UPDATE tbcMaster SET CompanyCode = '02' WHERE Empnum = 'E5'"));
        exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'"));
        march[29] = QStringLiteral("02");
        const int otherCompany = d().call(QStringLiteral("sp_Report_MedicareMonthDisk_New"), march).size();
        exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '0' WHERE Property = 'ISMULTIPLECOMPANY'"));
        exec(QStringLiteral("UPDATE tbcMaster SET CompanyCode = ? WHERE Empnum = 'E5'"), {ownCompany});
        QCOMPARE(otherCompany, 0);
    }

    // The file of the month leaves the members without a share out and counts only the others.
    void monthlyFileLeavesNoShareOut()
    {
        d().exec(QStringLiteral("sp_Report_MedicareMonth_Diskette"),
                 {QString(), QString(), QString(), QString(), QStringLiteral("03/01/2025"), QStringLiteral("03/31/2025")});
        const Rowset lines = d().query(QStringLiteral("SELECT LineText FROM tbcDiskTemp WHERE WorkKey = ? ORDER BY LineNo"),
                                       {db::workKey()}, {db::col("LineText")});
        QStringList text;
        for (int r = 0; r < lines.size(); ++r)
            text << lines.text(r, 0);
        QCOMPARE(text.filter(QStringLiteral("DELA CRUZ")).size(), 1);
        QCOMPARE(text.filter(QStringLiteral("O'Neil")).size(), 1);
        QVERIFY(text.filter(QStringLiteral("Peña")).isEmpty());
        QVERIFY(text.filter(QStringLiteral("Santos")).isEmpty());
        // The month line: the two members' 2,750.00 and their count.
        QCOMPARE(text.value(text.indexOf(QStringLiteral("M5-SUMMARY")) + 1).left(13), QStringLiteral("1      275000"));
        QCOMPARE(text.value(text.indexOf(QStringLiteral("M5-SUMMARY")) + 1).mid(36), QStringLiteral("2     "));
    }

    // The printed reports against their golden pages.
    void golden_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"phic_rf1_quarter", "phic_m5_quarter", "phic_transmittal_quarter", "phic_rf1_month_form",
                                 "phic_rf1_month_dialog", "phic_m5_month", "phic_transmittal_month"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void golden()
    {
        QFETCH(QString, name);
        const FixtureCase input = readFixtureCase(caseFolder(name));
        QStringList values(reporting::kReportValues);
        for (int n = 1; n <= reporting::kReportValues; ++n)
            values[n - 1] = input.params.value(QStringLiteral("P%1").arg(n));
        const auto doc = reporting::ReportDocument::open(
            d(), QStringLiteral(PAYROLL_SOURCE_DIR "/reports/") + input.params.value(QStringLiteral("template")), values,
            context());
        compareGolden(doc->textDump(), caseFolder(name) + QStringLiteral("/expected.txt"));
    }

    // The quarterly RF-1 report lists what the file reads hold, member by member and month by month,
    // identified by the number the ID type chooses; its M-5 summary has the file's month sums.
    void reportsListWhatTheFileReads()
    {
        for (const char *idType : {"1", "2"}) {
            const Rowset file = d().call(QStringLiteral("sp_Report_MedicareQuarterDisk"), quarterArgs(idType));
            QStringList values(30);
            values[3] = QStringLiteral("1");
            values[14] = QStringLiteral("01/01/2025");
            values[15] = QStringLiteral("03/31/2025");
            values[23] = QString::fromLatin1(idType);
            const auto doc = reporting::ReportDocument::open(
                d(), QStringLiteral(PAYROLL_SOURCE_DIR "/reports/MedicareQuarterlyReport.RPT"), values, context());
            const Rowset &printed = doc->rows();
            QCOMPARE(printed.size(), file.size());
            for (int r = 0; r < file.size(); ++r) {
                const QString id = file.text(r, QStringLiteral("PHICNumber")).isEmpty() ? file.text(r, QStringLiteral("SSSNumber"))
                                                                                          : file.text(r, QStringLiteral("PHICNumber"));
                QCOMPARE(printed.text(r, QStringLiteral("MemberId")), id);
                QCOMPARE(printed.text(r, QStringLiteral("Lastname")), file.text(r, QStringLiteral("Lastname")));
                for (int m = 1; m <= 3; ++m) {
                    const QString n = QString::number(m);
                    QCOMPARE(printed.amount(r, QStringLiteral("Ee") + n), file.amount(r, QStringLiteral("MedPersonal") + n));
                    QCOMPARE(printed.amount(r, QStringLiteral("Er") + n), file.amount(r, QStringLiteral("MedEmployer") + n));
                    QVERIFY(printed.text(r, QStringLiteral("Remarks")).contains(file.text(r, QStringLiteral("Remarks") + n)));
                }
            }
            const Rowset sums = d().call(QStringLiteral("sp_Report_MedicareQuarterSumNew"),
                                         {QStringLiteral("1"), QStringLiteral("01/01/2025"), QStringLiteral("03/31/2025")});
            const auto m5 = reporting::ReportDocument::open(
                d(), QStringLiteral(PAYROLL_SOURCE_DIR "/reports/MedicareM5Summary.RPT"), values, context());
            QCOMPARE(m5->rows().size(), 3);
            for (int m = 1; m <= 3; ++m) {
                const QString n = QString::number(m);
                QCOMPARE(m5->rows().amount(m - 1, QStringLiteral("Personal")), sums.amount(0, QStringLiteral("MedPersonal") + n));
                QCOMPARE(m5->rows().amount(m - 1, QStringLiteral("Employer")), sums.amount(0, QStringLiteral("MedEmployer") + n));
                QCOMPARE(m5->rows().integer(m - 1, QStringLiteral("Members")), sums.integer(0, QStringLiteral("TotalEmp") + n));
            }
        }
    }
};

QTEST_MAIN(PhilHealthReportsDbTest)
#include "philhealthreports_dbtest.moc"
