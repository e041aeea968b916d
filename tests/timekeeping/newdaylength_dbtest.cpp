// A change of the hours of a working day (Company Profile, Hrs per Day), or of the days of a year or
// of a month, on a real database: the time-keeping rows the run has not paid yet, written by every
// window that prices them at an 8-hour day of 261 a year, carry the new day's price once the profile
// is saved; the lates sheet saves its rows as they load, and the run pays every row of the half at
// the new day. Rows already paid, and another company's, keep what they hold.

#include "database/procedures/registerall.h"
#include "payroll_run/payrollrunengine.h"
#include "platform/db/db.h"
#include "platform/ui/datebox.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/formhost.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/clerksession.h"
#include "support/fakemessages.h"
#include "support/noticelog.h"
#include "support/sheettyping.h"
#include "support/testdatabase.h"
#include "timekeeping/periodsave.h"
#include "timekeeping/worksheetupload.h"
#include "timekeeping_sheets/frmattendancetabular.h"
#include "timekeeping_sheets/frmovertimetabular.h"
#include "timekeeping_sheets/frmundertimetabular.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QtTest>

using core::Decimal;
using sheettyping::enter;
using db::col;
using db::ColumnType;
using db::Rowset;
using timekeeping::WorksheetUpload;

namespace {

// The day the company profile holds now, as the import window takes it.
core::PricingDay dayLengthProfileDay()
{
    clsCompanySetup profile;
    profile.RefreshCompany();
    return timekeeping::pricingDayOf(profile);
}

const QDate kDayLengthHalf(2025, 3, 15);
const QDate kSecondHalf(2025, 3, 31);
const QString kDayLengthProgram = QStringLiteral("Vantorin Program");
const QString kWorkPaySaved = QStringLiteral("WorkPay records has been succesfully saved.");

} // namespace

class NewDayLengthTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;

    db::Db &d() { return m_db->db(); }

    void addEmployee(const QString &empnum, const char *monthRate, const char *scheme, const QString &company = QString())
    {
        d().execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, MI, Middlename, SortName, "
                                   "EmployeeStatusCode, MonthRate, SalarySchemeCode, DateEmployed, ReportGroupCode, "
                                   "DepartmentCode, TaxStatus, YearDays, CompanyCode) VALUES (?, 'REYES', 'ANA', 'B', "
                                   "'BAUTISTA', ?, '1', ?, ?, ?, 'R', 'NUR', 'S', 0, ?)"),
                    {empnum, QStringLiteral("REYES, ANA ") + empnum, *Decimal::parse(QString::fromLatin1(monthRate)),
                     QString::fromLatin1(scheme), QDate(2015, 1, 5), company});
    }

    // Opens a sheet on the half (applicable and input dates), the job-order box cleared.
    template<typename Sheet>
    Sheet *openOnTheHalf(const QString &name)
    {
        return sheettyping::openOnTheHalf<Sheet>(m_host, name, kDayLengthHalf);
    }

    // The lates sheet opened on the half, its row `row` showing the amount `shown`, saved as loaded.
    void saveLatesSheetAsLoaded(int row, const QString &shown)
    {
        FakeMessages messages;
        auto *f = openOnTheHalf<frmUndertimeTabular>(QStringLiteral("frmUndertimeTabular"));
        QVERIFY(f);
        QCOMPARE(f->cell(row, 6), shown);
        messages.expect(kWorkPaySaved, ui::vbOKOnly, kDayLengthProgram);
        QVERIFY(f->saveSheet());
        QVERIFY(m_host->unload(QStringLiteral("frmUndertimeTabular")));
    }

    // Rows typed on a sheet (each a list of column and text), saved with the sheet's own message.
    template<typename Sheet>
    void typeOnSheet(const QString &name, const QList<QList<std::pair<int, QString>>> &rows, const QString &saved)
    {
        FakeMessages messages;
        auto *f = openOnTheHalf<Sheet>(name);
        QVERIFY(f);
        for (int r = 0; r < rows.size(); ++r)
            for (const auto &[column, text] : rows.at(r))
                enter(f, r, column, text);
        messages.expect(saved, ui::vbOKOnly, kDayLengthProgram);
        QVERIFY(f->saveSheet());
        QVERIFY(m_host->unload(name));
    }

    // An overtime (or, with `nightDiff`, night-differential) row as a one-employee form, the
    // import or data entry stores it.
    void storeTimeRow(bool nightDiff, const QString &source, const QString &empnum, const QString &code,
                      const char *rate, const char *hours, const char *amount, const QDate &input = kDayLengthHalf)
    {
        if (source == u"E") {
            d().execute(QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, ApplicablePayrollDate, Source, Code, WPHours, "
                                       "WPMinutes, Amount) VALUES (?, ?, ?, 'E', ?, ?, 0, 0)")
                            .arg(nightDiff ? "tbpNightDiff_Buffer" : "tbpOvertime_Buffer"),
                        {empnum, input, input, code, *Decimal::parse(QString::fromLatin1(hours))});
            return;
        }
        // Each row on a day of its own: no date holds more than a day.
        static int day = 0;
        day = day % 28 + 1;
        d().call(nightDiff ? QStringLiteral("sp_SaveEmployeeNightDiff_Buffer") : QStringLiteral("sp_SaveEmployeeOvertime_Buffer"),
                 {empnum, code, 1, "3", QString::number(day), QString::fromLatin1(hours), "0", "0", "0", "17:00", "19:00", "S",
                  input.toString(QStringLiteral("MM/dd/yyyy")), QString::fromLatin1(rate), QString::fromLatin1(amount), "1",
                  input.toString(QStringLiteral("MM/dd/yyyy")), QString(), 0, source});
    }

    // Stored figures of the half's kept rows, by "table source empnum code": the amount (the
    // absences' basic amount), and after a "/" the rate where it is the day's.
    QMap<QString, QString> storedRows(const QDate &input = kDayLengthHalf)
    {
        QMap<QString, QString> out;
        const auto read = [&](const char *table, const char *figures) {
            const Rowset r = d().query(QStringLiteral("SELECT Source, Empnum, %2 FROM %1 WHERE PayrollDate = ? AND Source "
                                                      "<> 'E' ORDER BY BufferId")
                                           .arg(QLatin1String(table), QLatin1String(figures)),
                                       {input},
                                       {col("Source"), col("Empnum"), col("Code"), col("Amount", ColumnType::Numeric),
                                        col("Rate", ColumnType::Numeric)});
            for (int i = 0; i < r.size(); ++i) {
                QString key = QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(table).mid(3, 4), r.text(i, 0), r.text(i, 1),
                                                              r.text(i, 2));
                while (out.contains(key))
                    key += QLatin1Char('+');
                out.insert(key, r.amount(i, 3).toString(2) + QLatin1Char('/') + r.amount(i, 4).toString(2));
            }
        };
        read("tbpWorkpay_Buffer", "Code, Amount, Rate");
        read("tbpOvertime_Buffer", "Code, Amount, Rate");
        read("tbpNightDiff_Buffer", "Code, Amount, Rate");
        read("tbpAttendance_Buffer", "'' AS Code, BasicAmount, HourlyRate");
        return out;
    }

    void runHalf()
    {
        PayrollRunEngine engine(RunSettings::fromSession(QString(), false));
        QVERIFY(engine.load() > 0);
        engine.begin();
        while (engine.step()) {
        }
        engine.finish();
    }

    QMap<QString, QString> paidLines()
    {
        const Rowset r = d().query(QStringLiteral("SELECT Empnum, Code, SUM(Amount) FROM tbpDataMonth WHERE PayrollDate = ? "
                                                  "AND Active = 1 AND Code IN ('001', '002', '005', '008', '010') GROUP BY "
                                                  "Empnum, Code ORDER BY Empnum, Code"),
                                   {kDayLengthHalf}, {col("Empnum"), col("Code"), col("Amount", ColumnType::Numeric)});
        QMap<QString, QString> out;
        for (int i = 0; i < r.size(); ++i)
            out.insert(r.text(i, 0) + QLatin1Char(' ') + r.text(i, 1), r.amount(i, 2).toString(2));
        return out;
    }

    // Hrs per Day changed in the company profile and saved, as the profile window saves it; what the
    // save tells the clerk besides its own message.
    QString saveDayHours(const char *hours)
    {
        return saveProfile({{&clsCompanySetup::DayHours, hours}});
    }

    // Figures of the company profile changed and saved, as the profile window saves them; what the
    // save tells the clerk besides its own message.
    QString saveProfile(const QList<std::pair<QString clsCompanySetup::*, const char *>> &figures)
    {
        gCompanySetup->RefreshCompany();
        for (const auto &[figure, text] : figures)
            (*gCompanySetup).*figure = QString::fromLatin1(text);
        return gCompanySetup->SaveCompanyProfile();
    }

    // The half's rows of 0011 (daily-paid at 920.00), 0012 (monthly-paid at 44,425.00: 2,042.53 a
    // day over 261 days) and 0013 (hourly-paid at 100.00), each writer's at an 8-hour day.
    void writeTheHalfAtEightHours()
    {
        // The lates sheet: 3 hours of 0011 and of 0013, 1 hour of 0012 (a month's rate over March's 31 days).
        typeOnSheet<frmUndertimeTabular>(
            QStringLiteral("frmUndertimeTabular"),
            {{{0, "0011"}, {3, "0"}, {4, "3"}, {5, "0"}}, {{0, "0012"}, {3, "0"}, {4, "1"}, {5, "0"}},
             {{0, "0013"}, {3, "0"}, {4, "3"}, {5, "0"}}},
            kWorkPaySaved);
        // Data entry: the days of the hourly-paid 0013 that his hours late take from.
        d().execute(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, Source, Code, "
                                   "AmountDay) VALUES ('0013', ?, ?, 'E', '001', 5)"),
                    {kDayLengthHalf, kDayLengthHalf});
        // The working-days sheet: 1 day 2 hours of 0011.
        typeOnSheet<frmWorkingDaysTabular>(QStringLiteral("frmWorkingDaysTabular"),
                                           {{{0, "0011"}, {3, "1"}, {4, "2"}, {5, "0"}}}, kWorkPaySaved);
        // The overtime sheet: 2 regular hours of 0012.
        typeOnSheet<frmOvertimeTabular>(QStringLiteral("frmOvertimeTabular"),
                                        {{{0, "0012"}, {3, "3"}, {4, "4"}, {5, "1700"}, {6, "1900"}, {7, "2"}, {8, "0"},
                                          {11, "R"}, {13, "S"}}},
                                        QStringLiteral("Overtime records has been succesfully saved."));
        // The night-differential sheet: 8 hours of 0011.
        typeOnSheet<frmNightDiffTabular>(QStringLiteral("frmNightDiffTabular"), {{{0, "0011"}, {3, "3"}, {4, "4"}, {7, "8"}}},
                                         QStringLiteral("NightDiff records has been succesfully saved."));
        // The absences sheet: 3 hours without pay of 0012.
        typeOnSheet<frmAttendanceTabular>(QStringLiteral("frmAttendanceTabular"), {{{0, "0012"}, {3, "3"}, {4, "5"}, {6, "3"}}},
                                          QStringLiteral("Attendance records has been succesfully saved."));
        // The one-employee forms: 2 regular hours of overtime of 0011, 30 minutes without pay of 0012.
        storeTimeRow(false, QStringLiteral("F"), QStringLiteral("0011"), QStringLiteral("008"), "920", "2", "287.50");
        d().call(QStringLiteral("sp_SaveEmployeeAttendance_Buffer"),
                 {"0012", "03/15/2025", 0, "3", "6", "0", "0", "0", "0", "0", "30", "44425", "127.66", "0", "2042.53",
                  "255.32", "0", "0", "0", "0", "0", "0", "1", "03/15/2025", "0", "0", "0", "0", 0, "F"});
        // The worksheet import: 2 hours without pay of 0012 (priced as it is stored); 0011's regular
        // hour at the program's price, 0012's at the worksheet's own figure of 500.00.
        files::Worksheet absences;
        absences.headings = QStringList(20, QStringLiteral("H"));
        QStringList record(20, QStringLiteral("0"));
        record[1] = QStringLiteral("0012");
        record[3] = QStringLiteral("3");
        record[4] = QStringLiteral("7");
        record[10] = QStringLiteral("2");
        record[15] = QString(); // no basic amount of the sheet's own: the import prices the row
        absences.records << record;
        const timekeeping::UploadPlan plan =
            WorksheetUpload::prepare(QStringLiteral("1"), absences, kDayLengthHalf, kDayLengthHalf, d(), dayLengthProfileDay());
        QVERIFY2(plan.ok(), qPrintable(plan.report()));
        QCOMPARE(WorksheetUpload::upload(plan, QStringLiteral("1"), kDayLengthHalf, kDayLengthHalf, *gCompanySetup), 1);
        storeTimeRow(false, QStringLiteral("I"), QStringLiteral("0011"), QStringLiteral("008"), "920", "1", "143.75");
        storeTimeRow(false, QStringLiteral("I"), QStringLiteral("0012"), QStringLiteral("008"), "44425", "1", "500.00");
        // Data entry: an hour of regular overtime of 0011, units the run prices.
        storeTimeRow(false, QStringLiteral("E"), QStringLiteral("0011"), QStringLiteral("008"), "0", "1", "0");
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        db::setNoticeObserver(&collectNotices);
    }

    void cleanupTestCase() { db::setNoticeObserver(nullptr); }

    void init()
    {
        m_db = openClerkSession();
        d().execute(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, AttendanceDate = ?, "
                                   "IsFirstHalf = 1, IsSameHalf = 0, AnnualYear = ?, TaxCycle = 'S', GSISCycle = 'S', "
                                   "PagibigCycle = 'S', YearDays = 261, DayHours = 8, DayHours2 = 8, MonthDays = 22, "
                                   "IsPagComputed = 1, DataEntryStatus = 0, DataProcessStatus = 0, AccumulationStatus = 0"),
                    {kDayLengthHalf, kSecondHalf, kDayLengthHalf, kDayLengthHalf});
        gCompanySetup->RefreshCompany();
        addEmployee(QStringLiteral("0011"), "920", "D");
        addEmployee(QStringLiteral("0012"), "44425", "M");
        addEmployee(QStringLiteral("0013"), "100", "H");
        m_area = new QMdiArea;
        m_host = new ui::FormHost(m_area);
        frmAttendanceTabular::registerWith(*m_host);
        frmUndertimeTabular::registerWith(*m_host);
        frmWorkingDaysTabular::registerWith(*m_host);
        frmOvertimeTabular::registerWith(*m_host);
        frmNightDiffTabular::registerWith(*m_host);
        told().clear();
    }

    void cleanup()
    {
        delete m_host;
        delete m_area;
        m_host = nullptr;
        m_area = nullptr;
        gCompanySetup.release();
        gPayrollSetup.release();
        m_db.reset();
    }

    // Every writer's row of the open half at 8 hours, then the day made 10 hours: each priced row
    // holds the 10-hour day's price (an hourly-paid employee's day's rate follows the day, so his
    // hour stays 100.00), the worksheet's own figure stays; the lates sheet saves its rows as loaded,
    // and the run pays them and prices data entry's hour at the same day.
    void rowsNotYetPaidFollowTheNewDay()
    {
        writeTheHalfAtEightHours();
        const QMap<QString, QString> atEight{
            {"Work S 0011 010", "345.00/920.00"},     {"Work S 0012 010", "179.13/1433.06"},
            {"Work S 0013 010", "300.00/800.00"},     {"Work S 0011 001", "1150.00/920.00"},
            {"Over S 0012 008", "638.29/44425.00"},   {"Over F 0011 008", "287.50/920.00"},
            {"Over I 0011 008", "143.75/920.00"},     {"Over I 0012 008", "500.00/44425.00"},
            {"Nigh S 0011 005", "92.00/920.00"},      {"Atte S 0012 ", "765.95/255.32"},
            {"Atte F 0012 ", "127.66/255.32"},        {"Atte I 0012 ", "510.63/255.32"},
        };
        QCOMPARE(storedRows(), atEight);

        QCOMPARE(saveDayHours("10"),
                 QStringLiteral("The hours per day changed: 11 time-keeping rows not yet paid (from the payroll of March "
                                "15, 2025 on) were priced again at the new day. 1 row whose amount was typed over or "
                                "imported keeps that amount."));
        // 920 x 3 / 10; 1,433.06 / 10; 100 x 10 x 3 / 10; 920 + 920 x 2 / 10; 44,425 x 12 / 261 x 1.25 x
        // 2 / 10; 920 x 1.25 x 2 / 10; 920 x 1.25 / 10; 920 x 0.10 x 8 / 10; 44,425 x 12 / 261 x 3 / 10
        // (its hour 204.25), x 0.5 / 10 and x 2 / 10.
        const QMap<QString, QString> atTen{
            {"Work S 0011 010", "276.00/920.00"},     {"Work S 0012 010", "143.31/1433.06"},
            {"Work S 0013 010", "300.00/1000.00"},    {"Work S 0011 001", "1104.00/920.00"},
            {"Over S 0012 008", "510.63/44425.00"},   {"Over F 0011 008", "230.00/920.00"},
            {"Over I 0011 008", "115.00/920.00"},     {"Over I 0012 008", "500.00/44425.00"},
            {"Nigh S 0011 005", "73.60/920.00"},      {"Atte S 0012 ", "612.76/204.25"},
            {"Atte F 0012 ", "102.13/204.25"},        {"Atte I 0012 ", "408.51/204.25"},
        };
        QCOMPARE(storedRows(), atTen);

        // The lates sheet as it loads: each row's amount is its own price at the day.
        saveLatesSheetAsLoaded(0, QStringLiteral("276.00"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(storedRows(), atTen);

        runHalf();
        const QMap<QString, QString> paid = paidLines();
        QCOMPARE(paid.value("0011 010"), QStringLiteral("276.00"));
        QCOMPARE(paid.value("0012 010"), QStringLiteral("143.31"));
        QCOMPARE(paid.value("0013 010"), QStringLiteral("300.00"));
        QCOMPARE(paid.value("0011 001"), QStringLiteral("1104.00"));
        // The form's 230.00, the import's 115.00 and data entry's hour at 920 x 1.25 / 10.
        QCOMPARE(paid.value("0011 008"), QStringLiteral("460.00"));
        QCOMPARE(paid.value("0012 008"), QStringLiteral("1010.63"));
        QCOMPARE(paid.value("0011 005"), QStringLiteral("73.60"));
    }

    // An absence row that brings the worksheet's own basic amount keeps it at a new day, counted as
    // typed over or imported; the day's and hour's rates beside it are the program's and follow the
    // day (a monthly-paid 44,425.00: 2,042.53 a day, its hour 255.32, then 204.25).
    void aWorksheetsBasicKeepsItsAmountAtANewDay()
    {
        files::Worksheet absences;
        absences.headings = QStringList(20, QStringLiteral("H"));
        QStringList record(20, QStringLiteral("0"));
        record[1] = QStringLiteral("0012");
        record[3] = QStringLiteral("3");
        record[4] = QStringLiteral("7");
        record[10] = QStringLiteral("2");
        record[15] = QStringLiteral("180.00");
        absences.records << record;
        const timekeeping::UploadPlan plan =
            WorksheetUpload::prepare(QStringLiteral("1"), absences, kDayLengthHalf, kDayLengthHalf, d(), dayLengthProfileDay());
        QVERIFY2(plan.ok(), qPrintable(plan.report()));
        QCOMPARE(WorksheetUpload::upload(plan, QStringLiteral("1"), kDayLengthHalf, kDayLengthHalf, *gCompanySetup), 1);
        QCOMPARE(storedRows(), (QMap<QString, QString>{{"Atte I 0012 ", "180.00/255.32"}}));
        QCOMPARE(saveDayHours("10"),
                 QStringLiteral("The hours per day changed: 1 time-keeping row not yet paid (from the payroll of March "
                                "15, 2025 on) was priced again at the new day. 1 row whose amount was typed over or "
                                "imported keeps that amount."));
        QCOMPARE(storedRows(), (QMap<QString, QString>{{"Atte I 0012 ", "180.00/204.25"}}));
    }

    // The days of a year made 313 from 261: every writer's row of the monthly-paid 0012 holds the
    // price of a day of 44,425 x 12 / 313 = 1,703.19 (its hour 212.90); the rows of a daily- or
    // hourly-paid employee, and the lates sheet's month's rate over March's days, do not take the year's
    // days and keep their price; the worksheet's own figure stays. The lates sheet saves its rows as
    // loaded, and the run pays every row at the new day.
    void rowsNotYetPaidFollowTheNewYearDays()
    {
        writeTheHalfAtEightHours();
        // A sheet's night differential of 0012: 8 hours at 44,425 x 12 / 261 x 0.10 x 8 / 8.
        storeTimeRow(true, QStringLiteral("S"), QStringLiteral("0012"), QStringLiteral("005"), "44425", "8", "204.25");
        QMap<QString, QString> rows = storedRows();
        QCOMPARE(rows.value("Nigh S 0012 005"), QStringLiteral("204.25/44425.00"));

        QCOMPARE(saveProfile({{&clsCompanySetup::YearDays, "313"}}),
                 QStringLiteral("The days per year changed: 5 time-keeping rows not yet paid (from the payroll of March "
                                "15, 2025 on) were priced again at the new day. 1 row whose amount was typed over or "
                                "imported keeps that amount."));
        // 1,703.19 x 1.25 x 2 / 8; x 0.10 x 8 / 8; x 3 / 8, x 0.5 / 8 and x 2 / 8.
        rows["Over S 0012 008"] = QStringLiteral("532.25/44425.00");
        rows["Nigh S 0012 005"] = QStringLiteral("170.32/44425.00");
        rows["Atte S 0012 "] = QStringLiteral("638.70/212.90");
        rows["Atte F 0012 "] = QStringLiteral("106.45/212.90");
        rows["Atte I 0012 "] = QStringLiteral("425.80/212.90");
        QCOMPARE(storedRows(), rows);
        const Rowset dayRates = d().query(QStringLiteral("SELECT DISTINCT DailyRate FROM tbpAttendance_Buffer"), {},
                                          {col("DailyRate", ColumnType::Numeric)});
        QCOMPARE(dayRates.size(), 1);
        QCOMPARE(dayRates.amount(0, 0).toString(2), QStringLiteral("1703.19"));

        saveLatesSheetAsLoaded(1, QStringLiteral("179.13"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(storedRows(), rows);

        runHalf();
        const QMap<QString, QString> paid = paidLines();
        QCOMPARE(paid.value("0012 010"), QStringLiteral("179.13"));
        QCOMPARE(paid.value("0011 010"), QStringLiteral("345.00"));
        QCOMPARE(paid.value("0011 001"), QStringLiteral("1150.00"));
        // The absences' 638.70, 106.45 and 425.80.
        QCOMPARE(paid.value("0012 002"), QStringLiteral("1170.95"));
        // The sheet's 532.25 and the worksheet's own 500.00.
        QCOMPARE(paid.value("0012 008"), QStringLiteral("1032.25"));
        QCOMPARE(paid.value("0012 005"), QStringLiteral("170.32"));
        QCOMPARE(paid.value("0011 008"), QStringLiteral("575.00"));
        QCOMPARE(paid.value("0011 005"), QStringLiteral("92.00"));
    }

    // Whose rows follow which figure of the profile: the monthly-paid 0012 takes the company's days
    // of a year, 0014 his own 300, and 0015 of report group P the second figures (365 days, 8 hours).
    // Each has 2 hours of regular overtime entered on the form.
    void eachEmployeesOwnDay_data()
    {
        using Figures = QList<std::pair<QString clsCompanySetup::*, const char *>>;
        QTest::addColumn<Figures>("figures");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<int>("priced");
        QTest::addColumn<QStringList>("amounts");
        // At 261, 300 and 365 days: 44,425 x 12 / days x 1.25 x 2 / 8.
        QTest::newRow("days per year") << Figures{{&clsCompanySetup::YearDays, "313"}} << "The days per year" << 1
                                       << QStringList{"532.25", "555.31", "456.42"};
        QTest::newRow("probationers' days per year")
            << Figures{{&clsCompanySetup::YearDays2, "313"}} << "The days per year" << 1
            << QStringList{"638.29", "555.31", "532.25"};
        // 44,425 x 12 / 313 x 1.25 x 2 / 10; 44,425 x 12 / 300 x 1.25 x 2 / 10.
        QTest::newRow("hours and days")
            << Figures{{&clsCompanySetup::YearDays, "313"}, {&clsCompanySetup::DayHours, "10"}}
            << "The hours per day and the days per year" << 2 << QStringList{"425.80", "444.25", "456.42"};
        // A profile of no days in a month prices no overtime.
        QTest::newRow("no days per month") << Figures{{&clsCompanySetup::MonthDays, "0"}} << "The days per month" << 3
                                           << QStringList{"0.00", "0.00", "0.00"};
        QTest::newRow("days per month") << Figures{{&clsCompanySetup::MonthDays, "26"}} << QString() << 0
                                        << QStringList{"638.29", "555.31", "456.42"};
    }

    void eachEmployeesOwnDay()
    {
        using Figures = QList<std::pair<QString clsCompanySetup::*, const char *>>;
        QFETCH(Figures, figures);
        QFETCH(QString, changed);
        QFETCH(int, priced);
        QFETCH(QStringList, amounts);
        d().execute(QStringLiteral("UPDATE tbcCompanySetup SET YearDays2 = 365"));
        addEmployee(QStringLiteral("0014"), "44425", "M");
        addEmployee(QStringLiteral("0015"), "44425", "M");
        d().execute(QStringLiteral("UPDATE tbcMaster SET YearDays = 300 WHERE Empnum = '0014'"));
        d().execute(QStringLiteral("UPDATE tbcMaster SET ReportGroupCode = 'P' WHERE Empnum = '0015'"));
        const QStringList atFirst{"638.29", "555.31", "456.42"};
        const QStringList empnums{"0012", "0014", "0015"};
        for (int i = 0; i < empnums.size(); ++i)
            storeTimeRow(false, QStringLiteral("F"), empnums.at(i), QStringLiteral("008"), "44425", "2",
                         atFirst.at(i).toLatin1().constData());

        const QString said = saveProfile(figures);
        if (priced == 0)
            QCOMPARE(said, QString());
        else
            QCOMPARE(said, QStringLiteral("%1 changed: %2 not yet paid (from the payroll of March 15, 2025 on) %3 priced "
                                          "again at the new day.")
                               .arg(changed,
                                    priced == 1 ? QStringLiteral("1 time-keeping row")
                                                : QStringLiteral("%1 time-keeping rows").arg(priced),
                                    priced == 1 ? QStringLiteral("was") : QStringLiteral("were")));
        const QMap<QString, QString> rows = storedRows();
        for (int i = 0; i < empnums.size(); ++i)
            QCOMPARE(rows.value(QStringLiteral("Over F %1 008").arg(empnums.at(i))),
                     amounts.at(i) + QStringLiteral("/44425.00"));
    }

    // A half already run, or already accumulated: what was paid keeps what it holds. A processed
    // half's rows follow the day and the half is opened again with the clerk told to process it; an
    // accumulated half's rows stay, while those of the next payroll date follow the day.
    void aHalfAlreadyPaid_data()
    {
        QTest::addColumn<bool>("accumulated");
        QTest::addColumn<QString>("halfsLate");
        QTest::newRow("processed") << false << "276.00";
        QTest::newRow("accumulated") << true << "345.00";
    }

    void aHalfAlreadyPaid()
    {
        QFETCH(bool, accumulated);
        QFETCH(QString, halfsLate);
        typeOnSheet<frmUndertimeTabular>(QStringLiteral("frmUndertimeTabular"),
                                         {{{0, "0011"}, {3, "0"}, {4, "3"}, {5, "0"}}}, kWorkPaySaved);
        // The days of the daily-paid 0011 that his hours late take from, as data entry keeps them.
        d().execute(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, Source, Code, "
                                   "AmountDay) VALUES ('0011', ?, ?, 'E', '001', 5)"),
                    {kDayLengthHalf, kDayLengthHalf});
        runHalf();
        d().execute(QStringLiteral("UPDATE tbcCompanySetup SET DataEntryStatus = 1, DataProcessStatus = 1, "
                                   "AccumulationStatus = ?"),
                    {accumulated ? 1 : 0});
        // The next half's hour of overtime of 0011, entered on a form.
        storeTimeRow(false, QStringLiteral("F"), QStringLiteral("0011"), QStringLiteral("008"), "920", "1", "143.75",
                     kSecondHalf);
        const QMap<QString, QString> lines = paidLines();
        QCOMPARE(lines.value("0011 010"), QStringLiteral("345.00"));
        told().clear();

        const QString said = saveDayHours("10");
        QCOMPARE(said, QStringLiteral("The hours per day changed: %1 not yet paid (from the payroll of %2 on) %3 priced "
                                      "again at the new day.")
                           .arg(accumulated ? "1 time-keeping row" : "2 time-keeping rows",
                                accumulated ? "March 31, 2025" : "March 15, 2025", accumulated ? "was" : "were"));
        QCOMPARE(storedRows().value("Work S 0011 010"), halfsLate + QStringLiteral("/920.00"));
        QCOMPARE(storedRows(kSecondHalf).value("Over F 0011 008"), QStringLiteral("115.00/920.00"));
        QCOMPARE(paidLines(), lines);
        if (accumulated)
            return;
        QCOMPARE(d().query(QStringLiteral("SELECT DataProcessStatus FROM tbcCompanySetup"), {},
                           {col("v", ColumnType::Integer)})
                     .integer(0, 0),
                 0);
        QStringList notices;
        for (const db::Notice &n : told())
            notices << n.text;
        QVERIFY2(notices.join(u'\n').contains(QStringLiteral("WARNING! The payroll of March 15, 2025 had already been "
                                                              "processed.")),
                 qPrintable(notices.join(u'\n')));
    }

    // On a site of two companies, the day of company 01 changes: the rows of company 02's employee,
    // priced at his own company's 8 hours, keep their price.
    void anotherCompanysRowsKeepTheirDay()
    {
        d().execute(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'"));
        d().execute(QStringLiteral("INSERT INTO tbcCompanySetup (Code, CompanyName, PayrollDate, PayrollDate2, IsFirstHalf, "
                                   "IsSameHalf, YearDays, DayHours, DayHours2, MonthDays) SELECT '02', 'Second Hospital', "
                                   "PayrollDate, PayrollDate2, IsFirstHalf, IsSameHalf, YearDays, DayHours, DayHours2, "
                                   "MonthDays FROM tbcCompanySetup WHERE Code = '01'"));
        d().execute(QStringLiteral("UPDATE tbcMaster SET CompanyCode = '01'"));
        addEmployee(QStringLiteral("0021"), "920", "D", QStringLiteral("02"));
        gCompanyCode = QStringLiteral("01");
        storeTimeRow(false, QStringLiteral("F"), QStringLiteral("0011"), QStringLiteral("008"), "920", "2", "287.50");
        storeTimeRow(false, QStringLiteral("F"), QStringLiteral("0021"), QStringLiteral("008"), "920", "2", "287.50");
        storeTimeRow(true, QStringLiteral("S"), QStringLiteral("0021"), QStringLiteral("005"), "920", "8", "92.00");

        QCOMPARE(saveDayHours("10"), QStringLiteral("The hours per day changed: 1 time-keeping row not yet paid (from the "
                                                    "payroll of March 15, 2025 on) was priced again at the new day."));
        const QMap<QString, QString> rows = storedRows();
        QCOMPARE(rows.value("Over F 0011 008"), QStringLiteral("230.00/920.00"));
        QCOMPARE(rows.value("Over F 0021 008"), QStringLiteral("287.50/920.00"));
        QCOMPARE(rows.value("Nigh S 0021 005"), QStringLiteral("92.00/920.00"));
    }
};

QTEST_MAIN(NewDayLengthTest)
#include "newdaylength_dbtest.moc"
