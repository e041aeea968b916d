// The worksheet import: the reader's cells and refusals on small committed workbooks, and the upload
// of each kind on a real database, all rows or none.

#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/files/worksheetreader.h"
#include "session/clscompanysetup.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "timekeeping/worksheetupload.h"

#include <QTemporaryDir>
#include <QtTest>

using db::col;
using db::ColumnType;
using db::Rowset;
using timekeeping::WorksheetUpload;

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(PAYROLL_FIXTURES_DIR "/timekeeping/worksheets/") + QString::fromLatin1(name);
}

const QDate kApplicable(2025, 3, 15);

} // namespace

class WorksheetImportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    db::Db &d() { return m_db->db(); }
    QStringList rows(const QString &sql)
    {
        const Rowset r = d().query(sql, {}, {col("v")});
        QStringList list;
        for (int i = 0; i < r.size(); ++i)
            list << r.text(i, 0);
        return list;
    }

    void addEmployee(const QString &empnum, const char *rate, const char *scheme)
    {
        d().execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, "
                                   "MonthRate, SalarySchemeCode, ReportGroupCode, DepartmentCode, YearDays) VALUES "
                                   "(?, 'CRUZ', 'ANA', 'CRUZ, ANA', '1', ?, ?, 'R', 'NUR', 0)"),
                    {empnum, QString::fromLatin1(rate), QString::fromLatin1(scheme)});
    }

    // Checks and uploads a fixture of the kind; the plan as checked.
    timekeeping::UploadPlan upload(const char *name, const QString &kind, int *sent = nullptr)
    {
        const files::Worksheet sheet = files::WorksheetReader::read(fixture(name));
        const timekeeping::UploadPlan plan = WorksheetUpload::prepare(kind, sheet, kApplicable, kApplicable, d(), "261");
        if (plan.ok()) {
            clsCompanySetup profile;
            const int n = WorksheetUpload::upload(plan, kind, kApplicable, kApplicable, profile);
            if (sent)
                *sent = n;
        }
        return plan;
    }

private slots:
    void initTestCase()
    {
        database::registerAll();
    }

    void init()
    {
        if (!TestDatabase::available())
            return;
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
        d().execute(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1, "
                                   "IsSameHalf = 0, YearDays = 261, DataEntryStatus = 0, DataProcessStatus = 0, "
                                   "AccumulationStatus = 0"),
                    {kApplicable, QDate(2025, 3, 31)});
        addEmployee(QStringLiteral("0001"), "26100", "M");
        addEmployee(QStringLiteral("0002"), "1200", "D");
    }

    void cleanup() { m_db.reset(); }

    // The sheet named like the file is read, whatever its place and letter case; each cell by its type.
    void cellsByType()
    {
        const files::Worksheet sheet = files::WorksheetReader::read(fixture("cells.xls"));
        QCOMPARE(sheet.sheetName, QStringLiteral("CELLS"));
        QCOMPARE(sheet.headings, (QStringList{"Text", "Whole", "Fraction", "Time", "Date", "Empty"}));
        QCOMPARE(sheet.records.size(), 1);
        QCOMPARE(sheet.records.at(0), (QStringList{"0001", "830", "1.5", "1730", "03/14/2025", "NULL"}));
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("says");
        QTemporaryDir *dir = new QTemporaryDir; // lives for the test run
        const QString damaged = dir->filePath("damaged.xls");
        QFile f(damaged);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(4096, '\x5a'));
        f.close();
        const QString text = dir->filePath("notes.txt");
        QFile t(text);
        t.open(QIODevice::WriteOnly);
        t.write("Emp No,Hours\n");
        t.close();
        QTest::newRow("xlsx under an xls name") << fixture("renamed.xls")
                                                << "is an Excel 2007 or later workbook (.xlsx)";
        QTest::newRow("damaged") << damaged << "cannot be read as an Excel 97-2003 worksheet";
        QTest::newRow("folder") << dir->path() << "is a folder";
        QTest::newRow("missing") << dir->filePath("none.xls") << "does not exist";
        QTest::newRow("other kind") << text << "is not an Excel 97-2003 worksheet";
    }

    void refusedFiles()
    {
        QFETCH(QString, path);
        QFETCH(QString, says);
        try {
            files::WorksheetReader::read(path);
            QFAIL("read");
        } catch (const files::WorksheetError &e) {
            const QString text = QString::fromUtf8(e.what());
            QVERIFY2(text.contains(says), qPrintable(text));
            if (!says.contains(u"folder") && !says.contains(u"exist"))
                QVERIFY2(text.contains(u"save it as an Excel 97-2003 Workbook"), qPrintable(text));
        }
    }

    // Every record is sent, the first included; the employee 2 of the sheet is 0002, a row without
    // an employee is passed over; a second upload replaces the first.
    void overtimeUploadsEveryRecord()
    {
        REQUIRE_TEST_DATABASE();
        int sent = 0;
        QVERIFY(upload("overtime.xls", "2", &sent).ok());
        QCOMPARE(sent, 2);
        const QStringList expected{"0001 008 1 17:00-19:30 S first row", "0002 006 2 22:30-06:00 HA "};
        const QString sql = QStringLiteral(
            "SELECT Empnum || ' ' || Code || ' ' || CAST(RowNum AS TEXT) || ' ' || TimeStart || '-' || TimeEnd || ' ' || "
            "OTType || ' ' || ExtraText FROM tbpOvertime_Buffer WHERE Source = 'I' ORDER BY RowNum");
        QCOMPARE(rows(sql), expected);
        const Rowset amounts = d().query(QStringLiteral("SELECT Amount FROM tbpOvertime_Buffer ORDER BY RowNum"), {},
                                         {col("v", ColumnType::Numeric)});
        QCOMPARE(amounts.amount(1, 0), *core::Decimal::parse(QStringLiteral("1462.5")));
        QVERIFY(upload("overtime.xls", "2", &sent).ok());
        QCOMPARE(rows(sql).size(), 2);
        // The import does not mark the half entered.
        QCOMPARE(rows("SELECT CAST(DataEntryStatus AS TEXT) FROM tbcCompanySetup"), QStringList{"0"});
    }

    void absencesAndNightDifferential()
    {
        REQUIRE_TEST_DATABASE();
        int sent = 0;
        QVERIFY(upload("absences.xls", "1", &sent).ok());
        QCOMPARE(sent, 2);
        // 2 days without pay in March at 26,100 over 261 days; the daily-paid employee's 2 hours at
        // 1,200 x 12 / 261 a day.
        QCOMPARE(rows("SELECT Empnum || ' ' || MonthText || ' ' || DayText || ' ' || ExtraText FROM tbpAttendance_Buffer "
                      "ORDER BY SeqNo"),
                 (QStringList{"0001 3 3-4 B1", "0002 3 7 B2"}));
        const Rowset basic = d().query(QStringLiteral("SELECT BasicAmount FROM tbpAttendance_Buffer ORDER BY SeqNo"), {},
                                       {col("v", ColumnType::Numeric)});
        QCOMPARE(basic.amount(0, 0), *core::Decimal::parse(QStringLiteral("2400")));
        QCOMPARE(basic.amount(1, 0), *core::Decimal::parse(QStringLiteral("13.79")));

        QVERIFY(upload("nightdiff.xls", "3", &sent).ok());
        QCOMPARE(sent, 2);
        QCOMPARE(rows("SELECT Empnum || ' ' || Code || ' ' || MonthText || '/' || DayText || ' ' || ExtraText FROM "
                      "tbpNightDiff_Buffer ORDER BY RowNum"),
                 (QStringList{"0001 005 3/14 ward 3", "0002 005 3/15 "}));
    }

    // One wrong row refuses the whole sheet: nothing stored, and the report names the row, the
    // column and why.
    void wrongSheetsStoreNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("report");
        QTest::newRow("unknown employee") << "overtime_unknown.xls" << "Row 2, column 2: Emp No: Employee 9999 does not exist.";
        QTest::newRow("bad time") << "overtime_badtime.xls"
                                  << "Row 3, column 7: Start: '2570' is not a time (HMM or HHMM, hour up to 23, minute "
                                     "up to 59).";
        QTest::newRow("too few columns") << "overtime_fewcolumns.xls"
                                         << "The worksheet has 10 columns; this kind of worksheet needs 16. Nothing was "
                                            "uploaded.";
    }

    void wrongSheetsStoreNothing()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(QString, file);
        QFETCH(QString, report);
        const timekeeping::UploadPlan plan = upload(file.toLatin1().constData(), "2");
        QVERIFY(!plan.ok());
        QVERIFY2(plan.report().contains(report), qPrintable(plan.report()));
        QCOMPARE(rows("SELECT Empnum FROM tbpOvertime_Buffer"), QStringList());
    }
};

QTEST_MAIN(WorksheetImportTest)
#include "worksheetimport_dbtest.moc"
