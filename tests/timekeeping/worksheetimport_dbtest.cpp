// The worksheet import: the reader's cells and refusals on small committed workbooks, and the upload
// of each kind on a real database, all rows or none.

#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/files/worksheetreader.h"
#include "platform/ui/formhost.h"
#include "session/clscompanysetup.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "timekeeping/frmimportabsences.h"
#include "timekeeping/periodsave.h"
#include "timekeeping/worksheetupload.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using db::col;
using db::ColumnType;
using db::Rowset;
using timekeeping::WorksheetUpload;

namespace {

// The day the company profile holds now, as the import window takes it.
core::PricingDay importProfileDay()
{
    // A fresh profile is loaded on every call, so a company setting that a test has just changed
    // by SQL is already in the pricing day it hands to the upload check.
    clsCompanySetup profile;
    profile.RefreshCompany();
    return timekeeping::pricingDayOf(profile);
}

QString fixture(const char *name)
{
    // PAYROLL_FIXTURES_DIR must expand to a quoted string literal, since the compiler joins it to
    // the literal beside it; the slash between the two comes from the second one.
    return QStringLiteral(PAYROLL_FIXTURES_DIR "/timekeeping/worksheets/") + QString::fromLatin1(name);
}

// Equal to the PayrollDate that init() writes, and used both as applicable and as input date
// except where a test needs another input date.
const QDate kImportApplicable(2025, 3, 15);

} // namespace

// Each test gets a newly migrated database from init(), so none depends on rows left by another.
// Most go through the same two steps as the window: prepare() checks a sheet into a plan, upload()
// stores the plan. The reader's own tests need no database and run without one.
class WorksheetImportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    // Valid only between init() and cleanup(), and only when a test database is available:
    // otherwise m_db is null. A test that comes here must therefore begin with
    // REQUIRE_TEST_DATABASE.
    db::Db &d() { return m_db->db(); }
    // The statement must give a single column, read as text, which is why callers cast numbers and
    // join several columns into one string. The list keeps the order of the result, so a
    // comparison of several rows needs an ORDER BY.
    QStringList rows(const QString &sql)
    {
        const Rowset r = d().query(sql, {}, {col("v")});
        QStringList list;
        for (int i = 0; i < r.size(); ++i)
            list << r.text(i, 0);
        return list;
    }

    // MonthRate takes the rate whatever the scheme: a month's for M, a day's for D, an hour's for
    // H. The employee's own YearDays is 0, and the amounts expected of a monthly-paid one rest on
    // the company's 261 days.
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
        // Goes from file to worksheet to plan to stored rows. Only the last step writes to the
        // buffer tables, so a test of a refused sheet can call this too and then look for an empty
        // table.
        const files::Worksheet sheet = files::WorksheetReader::read(fixture(name));
        const timekeeping::UploadPlan plan = WorksheetUpload::prepare(kind, sheet, kImportApplicable, kImportApplicable, d(), importProfileDay());
        // A refused plan is not sent, and *sent then keeps the value it had before; callers check
        // ok() first and the count after it.
        if (plan.ok()) {
            clsCompanySetup profile;
            const int n = WorksheetUpload::upload(plan, kind, kImportApplicable, kImportApplicable, profile);
            if (sent)
                *sent = n;
        }
        return plan;
    }

private slots:
    void initTestCase()
    {
        // The database check is left out here on purpose of order: a skip or failure in
        // initTestCase keeps Qt from running any test of the class, and the reader's tests can run
        // without a database.
        database::registerAll();
    }

    void init()
    {
        // Qt runs this before every test function and every data row, the reader's included.
        // Without a database m_db stays null and the test itself decides whether it can go on.
        if (!TestDatabase::available())
            return;
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
        // The starting point of the tests is the first half of March 2025 with all three status
        // flags at 0. A test that needs a processed half or other day hours changes this row
        // itself.
        d().execute(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1, "
                                   "IsSameHalf = 0, YearDays = 261, DataEntryStatus = 0, DataProcessStatus = 0, "
                                   "AccumulationStatus = 0"),
                    {kImportApplicable, QDate(2025, 3, 31)});
        // The two rates are chosen to meet: 26,100 a month is 26,100 x 12 / 261 = 1,200 a day, the
        // same as the daily-paid employee's 1,200. Changing either one changes the amounts
        // expected below.
        addEmployee(QStringLiteral("0001"), "26100", "M");
        addEmployee(QStringLiteral("0002"), "1200", "D");
    }

    void cleanup()
    {
        // The shared company profile is let go before its database is, so that what one test
        // loaded does not reach the next. Qt calls this after a failed test as well.
        gCompanySetup.release();
        m_db.reset();
    }

    // The sheet named like the file is read, whatever its place and letter case; each cell by its type.
    void cellsByType()
    {
        const files::Worksheet sheet = files::WorksheetReader::read(fixture("cells.xls"));
        QCOMPARE(sheet.sheetName, QStringLiteral("CELLS"));
        QCOMPARE(sheet.headings, (QStringList{"Text", "Whole", "Fraction", "Time", "Date", "Empty"}));
        // A failed QCOMPARE leaves the function, so the at(0) below is reached only when there is
        // a record.
        QCOMPARE(sheet.records.size(), 1);
        // A time loses its colon (17:30 is 1730), a date is month first, and an empty cell becomes
        // the word NULL, which the upload check later takes as an empty value.
        QCOMPARE(sheet.records.at(0), (QStringList{"0001", "830", "1.5", "1730", "03/14/2025", "NULL"}));
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("says");
        QTemporaryDir *dir = new QTemporaryDir; // lives for the test run
        // The name has the right extension and the content is 4096 equal bytes, so the refusal has
        // to come from reading the content and not from the name.
        const QString damaged = dir->filePath("damaged.xls");
        QFile f(damaged);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(4096, '\x5a'));
        // Closed here so that the bytes are on disk before the reader opens the file in the data
        // rows.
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
            // Reached only when read() returned instead of throwing; an unreadable file must not
            // come back as an empty worksheet.
            QFAIL("read");
        } catch (const files::WorksheetError &e) {
            const QString text = QString::fromUtf8(e.what());
            QVERIFY2(text.contains(says), qPrintable(text));
            // The advice to save the file in the older format is expected only where there is a
            // file to save: a folder and a missing path are excepted.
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
        // The numbers 1 and 2 count the rows sent, not the records of the sheet, which has three.
        // The blank at the end of the second string also shows that its ExtraText is stored empty
        // and not as NULL, since joining a NULL would make the whole string NULL.
        const QStringList expected{"0001 008 1 17:00-19:30 S first row", "0002 006 2 22:30-06:00 HA "};
        const QString sql = QStringLiteral(
            "SELECT Empnum || ' ' || Code || ' ' || CAST(RowNum AS TEXT) || ' ' || TimeStart || '-' || TimeEnd || ' ' || "
            "OTType || ' ' || ExtraText FROM tbpOvertime_Buffer WHERE Source = 'I' ORDER BY RowNum");
        QCOMPARE(rows(sql), expected);
        const Rowset amounts = d().query(QStringLiteral("SELECT Amount FROM tbpOvertime_Buffer ORDER BY RowNum"), {},
                                         {col("v", ColumnType::Numeric)});
        // Row 1 is employee 0002. The amount equals 7.5 hours (22:30 to 06:00 the next morning) at
        // 150 an hour, 1,125, times 1.3.
        QCOMPARE(amounts.amount(1, 0), *core::Decimal::parse(QStringLiteral("1462.5")));
        QVERIFY(upload("overtime.xls", "2", &sent).ok());
        // Rows added beside the earlier ones would make four here.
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
        // 2 days without pay in March at 26,100 over 261 days; the daily-paid employee's 2 hours cost
        // nothing, as the run deducts nothing for them (paid for the days entered).
        QCOMPARE(rows("SELECT Empnum || ' ' || MonthText || ' ' || DayText || ' ' || ExtraText FROM tbpAttendance_Buffer "
                      "ORDER BY SeqNo"),
                 (QStringList{"0001 3 3-4 B1", "0002 3 7-8 B2"}));
        const Rowset basic = d().query(QStringLiteral("SELECT BasicAmount FROM tbpAttendance_Buffer ORDER BY SeqNo"), {},
                                       {col("v", ColumnType::Numeric)});
        // 26,100 x 12 / 261 is 1,200 a day, and two days make 2,400.
        QCOMPARE(basic.amount(0, 0), *core::Decimal::parse(QStringLiteral("2400")));
        QCOMPARE(basic.amount(1, 0), core::Decimal());

        // The night differential goes to a table of its own, so the absences stored above do not
        // enter into this part.
        QVERIFY(upload("nightdiff.xls", "3", &sent).ok());
        QCOMPARE(sent, 2);
        QCOMPARE(rows("SELECT Empnum || ' ' || Code || ' ' || MonthText || '/' || DayText || ' ' || ExtraText FROM "
                      "tbpNightDiff_Buffer ORDER BY RowNum"),
                 (QStringList{"0001 005 3/14 ward 3", "0002 005 3/15 "}));
    }

    // An absence row keeps the worksheet's basic amount (its column 16) as the sheet holds it, and
    // takes the day's and hour's rates of its employee's own rate as his salary scheme keeps it, as
    // the absence sheet and form do: a daily-paid employee's 695 is the day's (695.00, 86.88 at 8
    // hours), an hourly-paid one's 100 the hour's (800.00, 100.00), a monthly-paid one's 26,100 a
    // month's over the year days (1,200.00, 150.00). A basic left empty is priced; a 0 typed is kept.
    void absencesKeepTheSheetsBasicAtTheEmployeesOwnRates()
    {
        REQUIRE_TEST_DATABASE();
        // Must come before importProfileDay() is called below, since the rates are worked out from
        // the profile as it stands then. Eight hours give 695 / 8 = 86.875, expected as 86.88, and
        // 100 x 8 = 800.
        d().execute(QStringLiteral("UPDATE tbcCompanySetup SET DayHours = 8, DayHours2 = 8, YearDays2 = 261"));
        addEmployee(QStringLiteral("0036"), "695", "D");
        addEmployee(QStringLiteral("0037"), "100", "H");
        // The worksheet is built in memory, as prepare() needs only headings and records and not
        // the file they came from.
        files::Worksheet sheet;
        for (int c = 1; c <= 20; ++c)
            sheet.headings << QStringLiteral("H%1").arg(c);
        // The four cases are a typed amount, an empty cell, a typed zero and an amount with one
        // decimal. Empty and zero must stay apart: the first is priced at 1,200.00 for one day,
        // the second is stored as 0.00.
        for (const auto &[empnum, basic] : {std::pair{"0036", "180.00"}, std::pair{"0001", ""}, std::pair{"0037", "0"},
                                            std::pair{"0002", "75.5"}}) {
            // The record counts from 0 and the worksheet's columns from 1, so record[15] is column
            // 16, the basic amount, and record[1] is column 2, the employee.
            QStringList record(20, QString());
            record[1] = QString::fromLatin1(empnum);
            record[3] = QStringLiteral("3");
            record[4] = QStringLiteral("3");
            record[9] = QStringLiteral("1"); // a day without pay
            record[15] = QString::fromLatin1(basic);
            sheet.records << record;
        }
        const timekeeping::UploadPlan plan = WorksheetUpload::prepare("1", sheet, kImportApplicable, kImportApplicable, d(), importProfileDay());
        QVERIFY2(plan.ok(), qPrintable(plan.report()));
        clsCompanySetup profile;
        QCOMPARE(WorksheetUpload::upload(plan, "1", kImportApplicable, kImportApplicable, profile), 4);
        // Sorted by employee because the records were put in the sheet in another order.
        const Rowset stored = d().query(QStringLiteral("SELECT Empnum, BasicAmount, DailyRate, HourlyRate FROM "
                                                       "tbpAttendance_Buffer ORDER BY Empnum"),
                                        {},
                                        {col("Empnum"), col("BasicAmount", ColumnType::Numeric),
                                         col("DailyRate", ColumnType::Numeric), col("HourlyRate", ColumnType::Numeric)});
        QStringList got;
        for (int r = 0; r < stored.size(); ++r)
            got << QStringLiteral("%1 %2 %3 %4")
                       .arg(stored.text(r, 0), stored.amount(r, 1).toString(2), stored.amount(r, 2).toString(2),
                            stored.amount(r, 3).toString(2));
        QCOMPARE(got, (QStringList{"0001 1200.00 1200.00 150.00", "0002 75.50 1200.00 150.00",
                                   "0036 180.00 695.00 86.88", "0037 0.00 800.00 100.00"}));
    }

    // An input date of an accumulated period is never paid: the upload is refused naming the date,
    // and what an earlier import stored under it stays as it was.
    void accumulatedInputDateRefused()
    {
        REQUIRE_TEST_DATABASE();
        const QDate closed(2025, 2, 28);
        const files::Worksheet sheet = files::WorksheetReader::read(fixture("overtime.xls"));
        // The applicable date stays in March while the input date is the closed one, so a refusal
        // can only be about the input date.
        const timekeeping::UploadPlan plan = WorksheetUpload::prepare("2", sheet, kImportApplicable, closed, d(), importProfileDay());
        QVERIFY(plan.ok());
        clsCompanySetup profile;
        // The period is not yet marked accumulated, so this upload goes through and gives the rows
        // that must survive the refused one.
        QCOMPARE(WorksheetUpload::upload(plan, "2", kImportApplicable, closed, profile), 2);
        // This row is what makes the date accumulated; nothing else changes between the upload
        // that passes and the one that is refused.
        d().execute(QStringLiteral("INSERT INTO tbhPayrollPeriod (CompanyCode, PeriodDate, Half, AccumulatedAt, "
                                   "AccumulatedBy) VALUES ('', ?, 'S', CURRENT_TIMESTAMP, 'CLERK')"),
                    {closed});
        // The ids are kept rather than the contents, so that rows removed and stored anew with the
        // same values under new ids would show as a difference.
        const QStringList before = rows("SELECT CAST(BufferId AS TEXT) FROM tbpOvertime_Buffer ORDER BY BufferId");
        FakeMessages messages;
        messages.expect(QStringLiteral("The input payroll date 02/28/2025 belongs to a payroll period that is already "
                                       "accumulated; no payroll run reads it again. Nothing was saved."),
                        ui::vbCritical, QStringLiteral("Quorvel"));
        // The plan is the one accepted before the period was closed, so the refusal comes from
        // upload() itself, at the moment of storing. It answers -1 and not a count of rows.
        QCOMPARE(WorksheetUpload::upload(plan, "2", kImportApplicable, closed, profile), -1);
        QCOMPARE(messages.pending(), 0);
        QCOMPARE(rows("SELECT CAST(BufferId AS TEXT) FROM tbpOvertime_Buffer ORDER BY BufferId"), before);
    }

    // On a processed half the window warns before its question, as the one-employee forms do, so
    // the clerk can answer No: nothing stored, the half still processed, the sheet still ready.
    void processedWarningBeforeTheQuestion()
    {
        REQUIRE_TEST_DATABASE();
        resetSessionState();
        gUserCode = QStringLiteral("CLERK");
        gCompanySetup.release();
        // The flag is written before the shared profile is loaded again below; in the other order
        // the session would still hold the half as not processed.
        d().execute(QStringLiteral("UPDATE tbcCompanySetup SET DataProcessStatus = 1"));
        gCompanySetup->RefreshCompany();
        QMdiArea area;
        ui::FormHost host(&area);
        frmImportAbsences::registerWith(host);
        // The form type uses the same number as the upload kind, 2 for overtime, and is set before
        // the form is shown.
        host.properties(QStringLiteral("frmImportAbsences")).set(QStringLiteral("FormType"), QStringLiteral("2"));
        auto *f = qobject_cast<frmImportAbsences *>(host.show(QStringLiteral("frmImportAbsences")));
        // The cast gives null if the host shows nothing or another form; the test stops here
        // rather than use it.
        QVERIFY(f);
        FakeMessages messages;
        f->txtFilename()->setText(fixture("overtime.xls"));
        // The import counts all three records, with the one that has no employee; the upload
        // further down counts the two it stores.
        messages.expect(QStringLiteral("3 records has been imported."), ui::vbOKOnly, QStringLiteral("Vantorin Program"));
        f->cmdImport_Click();

        const QString processed = QStringLiteral("WARNING! Your data has already been processed. If you make any changes "
                                                 "to your data, it is strongly recommended to process your payroll data "
                                                 "again.");
        const QString sure = QStringLiteral("The data you are uploading will be effective on 03/15/2025\r\nAre you sure?");
        const QString flags = QStringLiteral("SELECT CAST(DataEntryStatus AS TEXT) || CAST(DataProcessStatus AS TEXT) FROM "
                                             "tbcCompanySetup");
        // The warning is queued before the question because that is the order under test. The
        // question is answered No, and the checks after the click look for an unchanged database.
        messages.expect(processed, ui::vbCritical, QStringLiteral("Quorvel"));
        messages.expect(sure, ui::vbYesNo + ui::vbCritical, QStringLiteral("Warning!"), ui::vbNo);
        f->cmdUpdate_Click();
        QCOMPARE(messages.pending(), 0);
        QCOMPARE(rows("SELECT Empnum FROM tbpOvertime_Buffer"), QStringList());
        // The two flags joined, entry first: 01 is not entered and still processed.
        QCOMPARE(rows(flags), QStringList{"01"});
        QVERIFY(f->cmdUpdate()->isEnabled());

        // The second click uses the sheet already imported, without another import, and meets the
        // same warning and question again.
        messages.expect(processed, ui::vbCritical, QStringLiteral("Quorvel"));
        messages.expect(sure, ui::vbYesNo + ui::vbCritical, QStringLiteral("Warning!"), ui::vbYes);
        messages.expect(QStringLiteral("2 records has been successfully uploaded."), ui::vbOKOnly, QStringLiteral("Message"));
        f->cmdUpdate_Click();
        QCOMPARE(messages.pending(), 0);
        QCOMPARE(rows("SELECT Empnum FROM tbpOvertime_Buffer ORDER BY Empnum"), (QStringList{"0001", "0002"}));
        // A stored upload takes the processed flag back to 0, so the half has to be processed
        // again; the entry flag stays at 0.
        QCOMPARE(rows(flags), QStringList{"00"});
        host.unload(QStringLiteral("frmImportAbsences"));
    }

    // Days that no calendar has are refused, each kind naming the record as the preview numbers it
    // (the first record is 1) and its day column; nothing is stored. Ranges of real days pass.
    void impossibleDays_data()
    {
        // The sheet gives no year: it comes from the dates passed to prepare(), here 2025, when
        // February has 28 days. The month may be a number, a full name or a short one, and the
        // report spells it out in each case.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("report"); // empty: accepted
        QTest::newRow("absence, day 40") << "1" << "3" << "40" << "Row 2, column 5: Day: '40' is not a day of March 2025.";
        QTest::newRow("absence, February 30") << "1" << "2" << "30"
                                              << "Row 2, column 5: Day: '30' is not a day of February 2025.";
        // The range starts on a real day, April 30, and ends on one that does not exist; it is
        // refused whole and quoted as typed.
        QTest::newRow("absence, range past the month") << "1" << "4" << "30-31"
                                                       << "Row 2, column 5: Day: '30-31' is not a day of April 2025.";
        QTest::newRow("absence, range") << "1" << "2" << "27-28" << "";
        QTest::newRow("overtime, February 30") << "2" << "February" << "30"
                                               << "Row 2, column 6: Day: '30' is not a day of February 2025.";
        QTest::newRow("overtime, no day") << "2" << "3" << "NULL" << "Row 2, column 6: Day: '' is not a day of March 2025.";
        QTest::newRow("night differential, day 40") << "3" << "3" << "40"
                                                    << "Row 2, column 5: Day: '40' is not a day of March 2025.";
        QTest::newRow("night differential, March 31") << "3" << "Mar" << "31" << "";
    }

    void impossibleDays()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(QString, kind);
        QFETCH(QString, month);
        QFETCH(QString, day);
        QFETCH(QString, report);
        // Two records of employee 0001; the second carries the day. The month and day columns of
        // each kind: absences 4 and 5, overtime 5 and 6, night differential 4 and 5.
        const int columns = WorksheetUpload::columnsNeeded(kind);
        // Counted from 1 as in the report, with the day in the column after it. For overtime this
        // is 5, so the month goes to record[4] and the day to record[5].
        const int monthColumn = kind == u"2" ? 5 : 4;
        files::Worksheet sheet;
        // The report quotes the heading of the column it refuses, so the day column must be headed
        // Day for the expected texts to match.
        for (int c = 1; c <= columns; ++c)
            sheet.headings << (c == monthColumn + 1 ? QStringLiteral("Day") : QStringLiteral("H%1").arg(c));
        for (int r = 0; r < 2; ++r) {
            QStringList record(columns, QStringLiteral("0"));
            record[kind == u"3" ? 0 : 1] = QStringLiteral("0001");
            // The first record is a good one, March 14, so the report has to name row 2 and not
            // merely the first row it meets.
            record[monthColumn - 1] = r == 0 ? QStringLiteral("3") : month;
            record[monthColumn] = r == 0 ? QStringLiteral("14") : day;
            // Overtime needs more than a date: without usable times and codes the record could be
            // refused for another column than the day.
            if (kind == u"2") {
                record[6] = QStringLiteral("1700");
                record[7] = QStringLiteral("1900");
                record[12] = QStringLiteral("R");
                record[14] = QStringLiteral("S");
            }
            sheet.records << record;
        }
        const timekeeping::UploadPlan plan = WorksheetUpload::prepare(kind, sheet, kImportApplicable, kImportApplicable, d(), importProfileDay());
        if (report.isEmpty()) {
            QVERIFY2(plan.ok(), qPrintable(plan.report()));
            // One call for each record. The plan is only checked here and not uploaded.
            QCOMPARE(plan.calls.size(), 2);
            return;
        }
        QVERIFY(!plan.ok());
        // The good record must not be counted among the refused.
        QCOMPARE(plan.refused.size(), 1);
        QVERIFY2(plan.report().contains(report), qPrintable(plan.report()));
    }

    // One wrong row refuses the whole sheet: nothing stored, and the report names the row, the
    // column and why.
    void wrongSheetsStoreNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("report");
        QTest::newRow("unknown employee") << "overtime_unknown.xls" << "Row 1, column 2: Emp No: Employee 9999 does not exist.";
        QTest::newRow("bad time") << "overtime_badtime.xls"
                                  << "Row 2, column 7: Start: '2570' is not a time (HMM or HHMM, hour up to 23, minute "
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
        // The bytes made by toLatin1() live until the end of this statement, long enough for the
        // call that reads the pointer. Kind 2 is overtime, as all the files in the table are.
        const timekeeping::UploadPlan plan = upload(file.toLatin1().constData(), "2");
        QVERIFY(!plan.ok());
        QVERIFY2(plan.report().contains(report), qPrintable(plan.report()));
        QCOMPARE(rows("SELECT Empnum FROM tbpOvertime_Buffer"), QStringList());
    }
};

// The import window and its area are widgets, so the application object that this macro creates is
// needed even though most tests show nothing. The moc file is included after it because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(WorksheetImportTest)
#include "worksheetimport_dbtest.moc"
