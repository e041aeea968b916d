// Time-keeping through to the run on a real database: a worksheet import, the absences sheet saved
// over it, the same worksheet imported again, and the run that deducts what the buffer holds; the
// run pays the amount each time-keeping row carries and prices data entry's units itself.

#include "database/procedures/payinputs.h"
#include "database/procedures/registerall.h"
#include "payroll_run/payrollrunengine.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "platform/reporting/reportdocument.h"
#include "platform/ui/datebox.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/formhost.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/clerksession.h"
#include "support/fakemessages.h"
#include "support/sheettyping.h"
#include "support/testdatabase.h"
#include "core/timekeepingformulas.h"
#include "timekeeping/periodsave.h"
#include "timekeeping/worksheetupload.h"
#include "timekeeping_sheets/frmattendancetabular.h"
#include "timekeeping_sheets/frmovertimetabular.h"
#include "timekeeping_sheets/frmundertimetabular.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMap>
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
core::PricingDay profileDay()
{
    clsCompanySetup profile;
    profile.RefreshCompany();
    return timekeeping::pricingDayOf(profile);
}

const QDate kHalf(2025, 3, 15);
const QString kProgram = QStringLiteral("Vantorin Program");

// An absences worksheet as the reader gives it: one record per employee, month and day, with the
// days without pay in column 10.
files::Worksheet absencesSheet(const QList<std::pair<QString, QString>> &employeeAndDay, const QString &days)
{
    files::Worksheet sheet;
    sheet.sheetName = QStringLiteral("absences");
    sheet.headings = QStringList{"Ref",     "Emp No", "Name",   "Month",  "Day",   "Note", "WP Days",
                                 "WP Hrs",  "WP Min", "WOP Days", "WOP Hrs", "VL WOP", "SL WOP", "VL WP",
                                 "SL WP",   "X1",     "X2",     "Note 2", "X3",    "X4"};
    for (const auto &[empnum, day] : employeeAndDay) {
        QStringList record(20, QStringLiteral("0"));
        record[0] = QStringLiteral("R");
        record[1] = empnum;
        record[2] = QStringLiteral("NULL");
        record[3] = QStringLiteral("3");
        record[4] = day;
        record[5] = QStringLiteral("NULL");
        record[9] = days;
        record[15] = QString(); // no basic amount of the sheet's own: the import prices the row
        record[17] = QStringLiteral("NULL");
        sheet.records << record;
    }
    return sheet;
}

} // namespace

class ImportThenRunTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;

    db::Db &d() { return m_db->db(); }

    // The multiplier of a pay code in the stored catalogue, as the time-keeping windows look it up.
    core::PayCodeRateLookup storedCatalogue()
    {
        return [this](const QString &code) -> std::optional<QString> {
            const Rowset r = d().query(QStringLiteral("SELECT Rate FROM tbpBuildPayroll WHERE Code = ?"), {code},
                                       {col("Rate", ColumnType::Numeric)});
            if (r.isEmpty())
                return std::nullopt;
            return r.amount(0, 0).toPlainText();
        };
    }

    // Overtime ("R", "L", ...) or night differential ("") as the one-employee form prices it for an
    // employee of the rate and salary scheme, over 261 days.
    QString formAmount(const QString &dayCode, const QString &rate, const QString &scheme, const QString &hours,
                       const QString &minutes)
    {
        const QString days = QStringLiteral("261");
        const core::ExactAmount amount =
            dayCode.isEmpty()
                ? core::ComputeNightDiffAmount(days, rate, hours, minutes, scheme, storedCatalogue(), false, core::Decimal::fromInt(8))
                : core::ComputeOvertimeAmount(days, dayCode, rate, hours, minutes, scheme, storedCatalogue(), false, core::Decimal::fromInt(8));
        return amount.rounded(2).toPlainText();
    }

    // Regular overtime of 0003 (27,531.00 a month) as the overtime form prices it.
    QString formOvertime(const QString &hours, const QString &minutes)
    {
        return formAmount(QStringLiteral("R"), QStringLiteral("27531"), QStringLiteral("M"), hours, minutes);
    }

    void addEmployee(const QString &empnum, const char *last, const char *monthRate = "26100",
                     const char *scheme = "M")
    {
        d().execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, MI, Middlename, SortName, "
                                   "EmployeeStatusCode, MonthRate, SalarySchemeCode, DateEmployed, ReportGroupCode, "
                                   "DepartmentCode, TaxStatus, YearDays) VALUES (?, ?, 'ANA', 'B', 'BAUTISTA', ?, '1', "
                                   "?, ?, ?, 'R', 'NUR', 'S', 0)"),
                    {empnum, QString::fromLatin1(last), QString::fromLatin1(last) + QStringLiteral(", ANA"),
                     *Decimal::parse(QString::fromLatin1(monthRate)), QString::fromLatin1(scheme), QDate(2015, 1, 5)});
    }

    void import(const files::Worksheet &sheet)
    {
        const timekeeping::UploadPlan plan = WorksheetUpload::prepare(QStringLiteral("1"), sheet, kHalf, kHalf, d(), profileDay());
        QVERIFY2(plan.ok(), qPrintable(plan.report()));
        QCOMPARE(WorksheetUpload::upload(plan, QStringLiteral("1"), kHalf, kHalf, *gCompanySetup),
                 static_cast<int>(sheet.records.size()));
    }

    // Opens the absences sheet on the half, saves it as loaded, and closes it.
    void saveSheetAsLoaded(int expectedRows)
    {
        FakeMessages messages;
        auto *f = qobject_cast<frmAttendanceTabular *>(m_host->show(QStringLiteral("frmAttendanceTabular")));
        QVERIFY(f);
        QVERIFY(f->recordId(expectedRows - 1) > 0);
        messages.expect(QStringLiteral("Attendance records has been succesfully saved."), ui::vbOKOnly, kProgram);
        QVERIFY(f->saveSheet());
        QVERIFY(m_host->unload(QStringLiteral("frmAttendanceTabular")));
    }

    // Opens a sheet on the half (applicable and input dates), the job-order box cleared.
    template<typename Sheet>
    Sheet *openOnTheHalf(const QString &name)
    {
        return sheettyping::openOnTheHalf<Sheet>(m_host, name, kHalf);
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

    // One buffer row of time-keeping ("F" form, "S" sheet, "I" import) or data entry ("E"): days,
    // hours and minutes and the amount the row carries.
    void addBufferRow(const QString &table, const QString &source, const QString &empnum, const QString &code,
                      const QString &days, const QString &hours, const QString &minutes, const QString &amount)
    {
        const Decimal dd = *Decimal::parse(days), h = *Decimal::parse(hours), m = *Decimal::parse(minutes);
        const Decimal a = *Decimal::parse(amount);
        if (table == u"attendance")
            d().execute(QStringLiteral("INSERT INTO tbpAttendance_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, "
                                       "Source, MonthText, DayText, WOPDays, WOPHours, WOPMinutes, BasicAmount) "
                                       "VALUES (?, ?, ?, ?, '3', '4', ?, ?, ?, ?)"),
                        {empnum, kHalf, kHalf, source, dd, h, m, a});
        else if (table == u"workpay")
            d().execute(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, "
                                       "Source, Code, AmountDay, AmountHour, AmountMinutes, Amount) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {empnum, kHalf, kHalf, source, code, dd, h, m, a});
        else
            d().execute(QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, ApplicablePayrollDate, Source, Code, "
                                       "WPHours, WPMinutes, Amount) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                            .arg(table),
                        {empnum, kHalf, kHalf, source, code, h, m, a});
    }

    Decimal line(const QString &empnum, const char *code)
    {
        const Rowset r = d().query(QStringLiteral("SELECT Amount FROM tbpDataMonth WHERE Empnum = ? AND PayrollDate = ? "
                                                  "AND Code = ? AND Active = 1"),
                                   {empnum, kHalf, QString::fromLatin1(code)}, {col("Amount", ColumnType::Numeric)});
        return r.isEmpty() ? Decimal() : r.amount(0, 0);
    }

    QStringList stored()
    {
        const Rowset r = d().query(QStringLiteral("SELECT Empnum || ' ' || DayText || ' ' || Source FROM "
                                                  "tbpAttendance_Buffer ORDER BY Empnum, DayText"),
                                   {}, {col("v")});
        QStringList out;
        for (int i = 0; i < r.size(); ++i)
            out << r.text(i, 0);
        return out;
    }

    // The half's overtime and night differential of 0003 (27,531.00 a month) and 0004 (daily-paid at
    // 695.00): a form's rows with their amounts and data entry's hours, of one code and of two.
    void addOvertimeAndNightDiff()
    {
        addEmployee(QStringLiteral("0003"), "EVANGELISTA", "27531");
        addEmployee(QStringLiteral("0004"), "FLORES", "695", "D");
        const QString ot = QStringLiteral("tbpOvertime_Buffer"), nd = QStringLiteral("tbpNightDiff_Buffer");
        addBufferRow(ot, QStringLiteral("F"), QStringLiteral("0003"), QStringLiteral("008"), QStringLiteral("0"),
                     QStringLiteral("2"), QStringLiteral("30"), QStringLiteral("494.45"));
        addBufferRow(ot, QStringLiteral("E"), QStringLiteral("0003"), QStringLiteral("008"), QStringLiteral("0"),
                     QStringLiteral("2"), QStringLiteral("30"), QStringLiteral("0"));
        addBufferRow(ot, QStringLiteral("E"), QStringLiteral("0003"), QStringLiteral("006"), QStringLiteral("0"),
                     QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("0"));
        addBufferRow(ot, QStringLiteral("F"), QStringLiteral("0004"), QStringLiteral("008"), QStringLiteral("0"),
                     QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("217.19"));
        addBufferRow(ot, QStringLiteral("E"), QStringLiteral("0004"), QStringLiteral("008"), QStringLiteral("0"),
                     QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("0"));
        addBufferRow(nd, QStringLiteral("E"), QStringLiteral("0003"), QStringLiteral("005"), QStringLiteral("0"),
                     QStringLiteral("8"), QStringLiteral("0"), QStringLiteral("0"));
        addBufferRow(nd, QStringLiteral("E"), QStringLiteral("0004"), QStringLiteral("005"), QStringLiteral("0"),
                     QStringLiteral("3"), QStringLiteral("20"), QStringLiteral("0"));
    }

    // The rows a time-keeping report lists for March 2025: "Empnum Code" (or "Empnum" for the
    // absences) and the amount (the days of absence) of each, by the row's employee and BufferId.
    QMap<QString, std::pair<QString, Decimal>> listedRows(const char *name, const char *figure = "Amount")
    {
        QStringList values(30);
        values[14] = QStringLiteral("03/01/2025");
        values[15] = QStringLiteral("03/31/2025");
        reporting::ReportContext context;
        context.workKey = db::workKey();
        context.currentPayrollDate = kHalf;
        const auto doc = reporting::ReportDocument::open(
            d(), QStringLiteral(PAYROLL_SOURCE_DIR "/reports/") + QString::fromLatin1(name), values, context);
        QMap<QString, std::pair<QString, Decimal>> out;
        for (int r = 0; doc && r < doc->rows().size(); ++r) {
            QString who = doc->rows().text(r, QStringLiteral("Empnum"));
            if (qstrcmp(figure, "Amount") == 0)
                who += QLatin1Char(' ') + doc->rows().text(r, QStringLiteral("Code"));
            out.insert(doc->rows().text(r, QStringLiteral("Empnum")) + QLatin1Char(' ')
                           + doc->rows().amount(r, QStringLiteral("BufferId")).toString(0),
                       {who, doc->rows().amount(r, QString::fromLatin1(figure))});
        }
        return out;
    }

    // What the listed rows add up to, by "Empnum Code".
    static QMap<QString, Decimal> totals(const QMap<QString, std::pair<QString, Decimal>> &rows)
    {
        QMap<QString, Decimal> out;
        for (const auto &[who, amount] : rows)
            out[who] += amount;
        return out;
    }

    // The month's lines of the run, as the period's or (once the year is closed) the year's lines hold
    // them, by "Empnum Code".
    QMap<QString, Decimal> paidLines(const QStringList &codes, const char *table = "tbpDataMonth")
    {
        const Rowset r = d().query(QStringLiteral("SELECT Empnum || ' ' || Code, Amount FROM %1 WHERE Active = 1 AND "
                                                  "Code IN ('%2') ORDER BY Empnum, Code")
                                       .arg(QLatin1String(table), codes.join(QStringLiteral("', '"))),
                                   {}, {col("Who"), col("Amount", ColumnType::Numeric)});
        QMap<QString, Decimal> out;
        for (int i = 0; i < r.size(); ++i)
            out[r.text(i, 0)] += r.amount(i, 1);
        return out;
    }

    // The year end: the period's lines live on in the year's lines only.
    void closeTheYearsLines()
    {
        const QString columns = QStringLiteral("Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, SectionCode, "
                                               "Amount, Adjustment, Active, Days, Hours, Minutes, Rate, Half, Source");
        d().execute(QStringLiteral("INSERT INTO tbpDataYear (%1) SELECT %1 FROM tbpDataMonth").arg(columns));
        d().execute(QStringLiteral("DELETE FROM tbpDataMonth"));
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        m_db = openClerkSession();
        d().execute(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, AttendanceDate = ?, "
                                   "IsFirstHalf = 1, IsSameHalf = 0, AnnualYear = ?, TaxCycle = 'S', GSISCycle = 'S', "
                                   "PagibigCycle = 'S', YearDays = 261, DayHours = 8, IsPagComputed = 1, "
                                   "DataEntryStatus = 0, DataProcessStatus = 0, AccumulationStatus = 0"),
                    {kHalf, QDate(2025, 3, 31), kHalf, kHalf});
        gCompanySetup->RefreshCompany();
        addEmployee(QStringLiteral("0001"), "CRUZ");
        addEmployee(QStringLiteral("0002"), "DIAZ");
        m_area = new QMdiArea;
        m_host = new ui::FormHost(m_area);
        frmAttendanceTabular::registerWith(*m_host);
        frmUndertimeTabular::registerWith(*m_host);
        frmWorkingDaysTabular::registerWith(*m_host);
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

    // Imported absences saved again by the sheet stay the import's: the same worksheet imported
    // again replaces them, and the run deducts each absence once (one day at 26,100 x 12 / 261).
    void reImportAfterSheetSaveDeductsOnce()
    {
        const files::Worksheet sheet =
            absencesSheet({{QStringLiteral("0001"), QStringLiteral("4")}, {QStringLiteral("0002"), QStringLiteral("5")}},
                          QStringLiteral("1"));
        import(sheet);
        saveSheetAsLoaded(2);
        import(sheet);
        runHalf();
        QCOMPARE(line(QStringLiteral("0001"), "001"), *Decimal::parse(QStringLiteral("13050")));
        QCOMPARE(line(QStringLiteral("0001"), "002"), *Decimal::parse(QStringLiteral("1200")));
        QCOMPARE(line(QStringLiteral("0002"), "002"), *Decimal::parse(QStringLiteral("1200")));
        QCOMPARE(stored(), (QStringList{"0001 4 I", "0002 5 I"}));
    }

    // The days the import stores, ranges and lists, are days the absences sheet saves as loaded.
    void sheetSavesTheImportsDays()
    {
        import(absencesSheet(
            {{QStringLiteral("0001"), QStringLiteral("3-4")}, {QStringLiteral("0002"), QStringLiteral("7, 9")}},
            QStringLiteral("2")));
        saveSheetAsLoaded(2);
        QCOMPARE(stored(), (QStringList{"0001 3-4 I", "0002 7, 9 I"}));
    }

    // A worksheet of one employee replaces that employee's imported absences of the dates, saved
    // by the sheet since or not, and leaves the other employee's imported absence to be deducted.
    void reImportReplacesItsOwnEmployeesOnly()
    {
        import(absencesSheet(
            {{QStringLiteral("0001"), QStringLiteral("4")}, {QStringLiteral("0002"), QStringLiteral("5")}},
            QStringLiteral("1")));
        saveSheetAsLoaded(2);
        import(absencesSheet({{QStringLiteral("0001"), QStringLiteral("6")}}, QStringLiteral("1")));
        QCOMPARE(stored(), (QStringList{"0001 6 I", "0002 5 I"}));
        runHalf();
        QCOMPARE(line(QStringLiteral("0001"), "002"), *Decimal::parse(QStringLiteral("1200")));
        QCOMPARE(line(QStringLiteral("0002"), "002"), *Decimal::parse(QStringLiteral("1200")));
    }

    // Employee 0003: 27,531.00 a month over 261 days, a day 1,265.7931...; 0004 daily-paid at 695.00.
    // The amounts stored are those the forms, the sheets and the import price (or a clerk typed), and
    // the run pays them as stored. The same overtime pays one figure whichever window entered it: the
    // forms and the run price hours and minutes alike, on the day's rate taken whole (the hour's and
    // the minute's rates to the centavo, 158.22 and 2.64, would pay 494.55 for 2 h 30 min).
    void theRunPaysTheStoredAmount_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("empnum");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("paid");
        const QString ot = QStringLiteral("tbpOvertime_Buffer"), nd = QStringLiteral("tbpNightDiff_Buffer");
        QTest::newRow("overtime typed over on the form")
            << ot << "F" << "0003" << "008" << "0" << "1" << "0" << "1000.00" << "1000.00";
        QTest::newRow("overtime of the form, 2 h 30 min")
            << ot << "F" << "0003" << "008" << "0" << "2" << "30" << "form" << "494.45";
        QTest::newRow("night differential of the sheet, 1 h 45 min")
            << nd << "S" << "0003" << "005" << "0" << "1" << "45" << "27.69" << "27.69";
        QTest::newRow("absence of the form, 2 d 3 h 45 min")
            << "attendance" << "F" << "0003" << "002" << "2" << "3" << "45" << "3124.93" << "3124.93";
        QTest::newRow("imported absence, 1 d 7 h")
            << "attendance" << "I" << "0003" << "002" << "1" << "7" << "0" << "2373.36" << "2373.36";
        // Month rate over March's 31 days: 888.10 a day.
        QTest::newRow("lates of the sheet, 1 h 15 min")
            << "workpay" << "S" << "0003" << "010" << "0" << "1" << "15" << "138.77" << "138.77";
        QTest::newRow("daily-paid absence of the form")
            << "attendance" << "F" << "0004" << "002" << "1" << "0" << "0" << "0.00" << "0.00";
        // Data entry stores units without an amount: the run prices them on the day's rate, 75 of
        // its 480 minutes for the lates (158.22 + 15 x 2.64 = 197.82 on the rounded rates).
        QTest::newRow("overtime of data entry")
            << ot << "E" << "0003" << "008" << "0" << "2" << "30" << "0.00" << "494.45";
        QTest::newRow("lates of data entry")
            << "workpay" << "E" << "0003" << "010" << "0" << "1" << "15" << "0.00" << "197.78";
    }

    void theRunPaysTheStoredAmount()
    {
        QFETCH(QString, table);
        QFETCH(QString, source);
        QFETCH(QString, empnum);
        QFETCH(QString, code);
        QFETCH(QString, days);
        QFETCH(QString, hours);
        QFETCH(QString, minutes);
        QFETCH(QString, stored);
        QFETCH(QString, paid);
        addEmployee(QStringLiteral("0003"), "EVANGELISTA", "27531");
        addEmployee(QStringLiteral("0004"), "FLORES", "695", "D");
        if (stored == u"form")
            stored = formOvertime(hours, minutes);
        addBufferRow(table, source, empnum, code, days, hours, minutes, stored);
        runHalf();
        QCOMPARE(line(empnum, code.toLatin1().constData()), *Decimal::parse(paid));
    }

    // Rows of the same code from the forms and from data entry add up: what the form priced plus
    // what the run prices.
    void keptAndPricedRowsAddUp()
    {
        addEmployee(QStringLiteral("0003"), "EVANGELISTA", "27531");
        addBufferRow(QStringLiteral("tbpOvertime_Buffer"), QStringLiteral("F"), QStringLiteral("0003"),
                     QStringLiteral("008"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("30"),
                     formOvertime(QStringLiteral("2"), QStringLiteral("30")));
        addBufferRow(QStringLiteral("tbpOvertime_Buffer"), QStringLiteral("E"), QStringLiteral("0003"),
                     QStringLiteral("008"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("30"),
                     QStringLiteral("0"));
        runHalf();
        QCOMPARE(line(QStringLiteral("0003"), "008"), *Decimal::parse(QStringLiteral("988.90")));
        const Rowset units = d().query(QStringLiteral("SELECT Hours, Minutes FROM tbpDataMonth WHERE Empnum = '0003' AND "
                                                      "Code = '008' AND Active = 1"),
                                       {}, {col("Hours", ColumnType::Numeric), col("Minutes", ColumnType::Numeric)});
        QCOMPARE(units.amount(0, 0), *Decimal::parse(QStringLiteral("4")));
        QCOMPARE(units.amount(0, 1), *Decimal::parse(QStringLiteral("60")));
    }

    // The same hours entered on a one-employee form (the amount it shows, stored) and in data entry
    // (units the run prices) pay one figure, the form's: multiplier x the day's rate x the minutes /
    // 480, rounded once. Beside each, what the hour's and the minute's rates to the centavo paid.
    void formAndDataEntryPayOneFigure_data()
    {
        QTest::addColumn<QString>("dayCode"); // "" night differential
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("paid");
        // 740 x 1.25 x 150 / 480 = 289.0625 (289.00).
        QTest::newRow("daily 740, R 2 h 30 min") << "R" << "740" << "D" << "2" << "30" << "289.06";
        // 695 x 1.25 x 15 / 8 = 1,628.90625 (1,629.00).
        QTest::newRow("daily 695, R 15 h") << "R" << "695" << "D" << "15" << "0" << "1628.91";
        // 61,511 x 12 / 261 = 2,828.09... a day; x 2.60 x 80 / 480 = 1,225.5065... (1,225.41 on
        // 353.51 an hour and 5.89 a minute).
        QTest::newRow("monthly, L 1 h 20 min") << "L" << "61511" << "M" << "1" << "20" << "1225.51";
        // 27,531 x 12 / 261 x 0.10 x 465 / 480 = 122.6237... (0.10 x (7 x 158.22 + 45 x 2.64) = 122.63).
        QTest::newRow("monthly, night differential 7 h 45 min") << "" << "27531" << "M" << "7" << "45" << "122.62";
    }

    void formAndDataEntryPayOneFigure()
    {
        QFETCH(QString, dayCode);
        QFETCH(QString, rate);
        QFETCH(QString, scheme);
        QFETCH(QString, hours);
        QFETCH(QString, minutes);
        QFETCH(QString, paid);
        const QString shown = formAmount(dayCode, rate, scheme, hours, minutes);
        QCOMPARE(*Decimal::parse(shown), *Decimal::parse(paid));
        const QString table = dayCode.isEmpty() ? QStringLiteral("tbpNightDiff_Buffer") : QStringLiteral("tbpOvertime_Buffer");
        const QString code = dayCode.isEmpty() ? core::kNightDiffPayCode : core::OTDayCode2PayCode(dayCode);
        addEmployee(QStringLiteral("0003"), "EVANGELISTA", rate.toLatin1().constData(), scheme.toLatin1().constData());
        addEmployee(QStringLiteral("0004"), "FLORES", rate.toLatin1().constData(), scheme.toLatin1().constData());
        addBufferRow(table, QStringLiteral("F"), QStringLiteral("0003"), code, QStringLiteral("0"), hours, minutes, shown);
        addBufferRow(table, QStringLiteral("E"), QStringLiteral("0004"), code, QStringLiteral("0"), hours, minutes,
                     QStringLiteral("0"));
        runHalf();
        QCOMPARE(line(QStringLiteral("0003"), code.toLatin1().constData()), *Decimal::parse(paid));
        QCOMPARE(line(QStringLiteral("0004"), code.toLatin1().constData()), *Decimal::parse(paid));
    }

    // At a site whose working day is 10 hours (Company Profile, Hrs per Day), an hour is a tenth of
    // the day on the overtime sheet, on the lates sheet and in the run alike: the sheets show and
    // store it so, data entry's same hour is priced so, and one line pays both. 0011 is daily-paid at
    // 920.00, 0012 monthly-paid at 44,425.00 (2,042.53 a day over 261 days).
    void anHourIsOnePriceAtAnyDayLength_data()
    {
        QTest::addColumn<QString>("dayHours");
        QTest::addColumn<QString>("empnum");
        QTest::addColumn<QString>("overtime"); // R 1 h at 1.25
        QTest::addColumn<QString>("late");     // 1 h late ("" not tried: a monthly rate's lates sheet
                                               // takes the day over the month's days)
        QTest::newRow("daily, 10-hour day") << "10" << "0011" << "115.00" << "92.00";
        QTest::newRow("monthly, 10-hour day") << "10" << "0012" << "255.32" << "";
        QTest::newRow("daily, 8-hour day") << "8" << "0011" << "143.75" << "115.00";
        // A day of a half hour is that day everywhere: 920 x 1.25 / 8.5 and 920 / 8.5 (not at 8 on
        // the sheets and at 9 in the run).
        QTest::newRow("daily, 8.5-hour day") << "8.5" << "0011" << "135.29" << "108.24";
        QTest::newRow("monthly, 8.5-hour day") << "8.5" << "0012" << "300.37" << "";
        QTest::newRow("daily, 7.5-hour day") << "7.5" << "0011" << "153.33" << "122.67";
    }

    void anHourIsOnePriceAtAnyDayLength()
    {
        QFETCH(QString, dayHours);
        QFETCH(QString, empnum);
        QFETCH(QString, overtime);
        QFETCH(QString, late);
        d().execute(QStringLiteral("UPDATE tbcCompanySetup SET DayHours = ?"), {*Decimal::parse(dayHours)});
        gCompanySetup->RefreshCompany();
        addEmployee(QStringLiteral("0011"), "JACINTO", "920", "D");
        addEmployee(QStringLiteral("0012"), "KATIGBAK", "44425", "M");
        // The daily-paid employee's days of the half, which his hour late takes from.
        addBufferRow(QStringLiteral("workpay"), QStringLiteral("E"), QStringLiteral("0011"), QStringLiteral("001"),
                     QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
        frmOvertimeTabular::registerWith(*m_host);
        FakeMessages messages;
        {
            auto *f = openOnTheHalf<frmOvertimeTabular>(QStringLiteral("frmOvertimeTabular"));
            QVERIFY(f);
            enter(f, 0, 0, empnum);
            enter(f, 0, 3, QStringLiteral("3"));
            enter(f, 0, 4, QStringLiteral("4"));
            enter(f, 0, 5, QStringLiteral("1700"));
            enter(f, 0, 6, QStringLiteral("1800"));
            enter(f, 0, 7, QStringLiteral("1"));
            enter(f, 0, 8, QStringLiteral("0"));
            enter(f, 0, 11, QStringLiteral("R"));
            enter(f, 0, 13, QStringLiteral("S"));
            QCOMPARE(f->cell(0, 12), overtime);
            messages.expect(QStringLiteral("Overtime records has been succesfully saved."), ui::vbOKOnly, kProgram);
            QVERIFY(f->saveSheet());
            QVERIFY(m_host->unload(QStringLiteral("frmOvertimeTabular")));
        }
        if (!late.isEmpty()) {
            auto *f = openOnTheHalf<frmUndertimeTabular>(QStringLiteral("frmUndertimeTabular"));
            QVERIFY(f);
            enter(f, 0, 0, empnum);
            enter(f, 0, 3, QStringLiteral("0"));
            enter(f, 0, 4, QStringLiteral("1"));
            enter(f, 0, 5, QStringLiteral("0"));
            messages.expect(QStringLiteral("WorkPay records has been succesfully saved."), ui::vbOKOnly, kProgram);
            QVERIFY(f->saveSheet());
            QVERIFY(m_host->unload(QStringLiteral("frmUndertimeTabular")));
        }
        QCOMPARE(d().query(QStringLiteral("SELECT Amount FROM tbpOvertime_Buffer WHERE Empnum = ? AND Source = 'S'"),
                           {empnum}, {col("Amount", ColumnType::Numeric)})
                     .amount(0, 0),
                 *Decimal::parse(overtime));
        // Data entry's same hour of overtime and of lateness: units the run prices.
        addBufferRow(QStringLiteral("tbpOvertime_Buffer"), QStringLiteral("E"), empnum, QStringLiteral("008"),
                     QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"));
        if (!late.isEmpty())
            addBufferRow(QStringLiteral("workpay"), QStringLiteral("E"), empnum, QStringLiteral("010"),
                         QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"));
        runHalf();
        QCOMPARE(line(empnum, "008"), *Decimal::parse(overtime) * 2);
        if (!late.isEmpty())
            QCOMPARE(line(empnum, "010"), *Decimal::parse(late) * 2);
    }

    // The other-department workload rows: one line per department, the days, hours and minutes priced
    // on the day's rate (the employee's, or the row's own) at the code's multiplier, rounded once.
    void workloadRowsPricedOnTheDaysRate()
    {
        addEmployee(QStringLiteral("0003"), "EVANGELISTA", "740", "D");
        const auto workload = [this](const QString &department, const QString &code, const char *rate, const char *days,
                                     const char *hours, const char *minutes) {
            d().execute(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, "
                                       "Source, Code, DepartmentCode, Rate, AmountDay, AmountHour, AmountMinutes) "
                                       "VALUES ('0003', ?, ?, 'W', ?, ?, ?, ?, ?, ?)"),
                        {kHalf, kHalf, code, department, *Decimal::parse(QString::fromLatin1(rate)),
                         *Decimal::parse(QString::fromLatin1(days)), *Decimal::parse(QString::fromLatin1(hours)),
                         *Decimal::parse(QString::fromLatin1(minutes))});
        };
        // 740 x (2 x 480 + 15) / 480 = 1,503.125 (2 x 740 + 15 x 1.54 paid 1,503.10).
        workload(QStringLiteral("HK"), QStringLiteral("001"), "0", "2", "0", "15");
        // Legal holiday work at 2.00: 2 x 740 x 270 / 480 = 832.50 (2 x (4 x 92.50 + 30 x 1.54) paid 832.40).
        workload(QStringLiteral("LAB"), QStringLiteral("022"), "0", "0", "4", "30");
        // A row that carries its own day's rate, 697.
        workload(QStringLiteral("OPD"), QStringLiteral("001"), "697", "0", "1", "7");
        runHalf();
        const auto departmentLine = [this](const char *code, const char *department) {
            const Rowset r = d().query(QStringLiteral("SELECT Amount FROM tbpDataMonth WHERE Empnum = '0003' AND "
                                                      "PayrollDate = ? AND Code = ? AND DepartmentCode = ? AND Active = 1"),
                                       {kHalf, QString::fromLatin1(code), QString::fromLatin1(department)},
                                       {col("Amount", ColumnType::Numeric)});
            return r.isEmpty() ? QString() : r.amount(0, 0).toString(2);
        };
        QCOMPARE(departmentLine("001", "HK"), QStringLiteral("1503.13"));
        QCOMPARE(departmentLine("022", "LAB"), QStringLiteral("832.50"));
        // 697 x 67 / 480 = 97.2895... (87.12 + 7 x 1.45 = 97.27 on the rounded rates).
        QCOMPARE(departmentLine("001", "OPD"), QStringLiteral("97.29"));
    }

    // The monthly and by-entry overtime and night-differential reports list each row at what the run
    // pays for it: a form's row at its amount, data entry's hours priced as the run prices them (two
    // hours of 0004, daily-paid at 695.00: 217.19 from the form and from data entry, where the
    // hour's rate 86.88 gave 217.20); the rows of an employee and code add up to the line the run
    // stored.
    void timekeepingReportsListWhatTheRunPays()
    {
        addOvertimeAndNightDiff();
        runHalf();

        QStringList values(30);
        values[14] = QStringLiteral("03/01/2025");
        values[15] = QStringLiteral("03/31/2025");
        reporting::ReportContext context;
        context.workKey = db::workKey();
        context.currentPayrollDate = kHalf;
        for (const char *name : {"OvertimeMonthly.rpt", "OvertimeByEntry.rpt", "NightDiffMonthly.rpt", "NightDiffByEntry.rpt"}) {
            const auto doc = reporting::ReportDocument::open(
                d(), QStringLiteral(PAYROLL_SOURCE_DIR "/reports/") + QString::fromLatin1(name), values, context);
            QMap<QString, Decimal> listed;
            for (int r = 0; r < doc->rows().size(); ++r) {
                const Decimal amount = doc->rows().amount(r, QStringLiteral("Amount"));
                QVERIFY2(amount > Decimal(), name);
                listed[doc->rows().text(r, QStringLiteral("Empnum")) + QLatin1Char(' ')
                       + doc->rows().text(r, QStringLiteral("Code"))] += amount;
            }
            QMap<QString, Decimal> paid;
            for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
                const QStringList key = it.key().split(QLatin1Char(' '));
                paid[it.key()] = line(key.at(0), key.at(1).toLatin1().constData());
            }
            QCOMPARE(listed, paid);
            QCOMPARE(listed.size(), QByteArray(name).startsWith("Overtime") ? 3 : 2);
        }
    }

    // The overtime of an employee the run left out of a paid half (resigned before it, the half's
    // rows kept) is printed at what was paid for it: nothing. Before the run it is priced as the run
    // would price it.
    void aRowTheRunLeftOutPrintsNothingPaid()
    {
        addOvertimeAndNightDiff();
        addEmployee(QStringLiteral("0005"), "GONZAGA", "26100");
        addBufferRow(QStringLiteral("tbpOvertime_Buffer"), QStringLiteral("E"), QStringLiteral("0005"),
                     QStringLiteral("008"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("0"),
                     QStringLiteral("0"));
        d().execute(QStringLiteral("UPDATE tbcMaster SET EmployeeStatusCode = '2', DateResigned = ? WHERE Empnum = '0005'"),
                    {QDate(2025, 2, 10)});
        const auto amountOf = [this](const char *name) {
            Decimal total;
            const auto listed = listedRows(name);
            for (auto it = listed.cbegin(); it != listed.cend(); ++it)
                if (it.key().startsWith(u"0005"))
                    total += it.value().second;
            return total;
        };
        for (const char *name : {"OvertimeMonthly.rpt", "OvertimeByEntry.rpt"})
            QVERIFY2(amountOf(name) > Decimal(), name);
        runHalf();
        QCOMPARE(line(QStringLiteral("0005"), "008"), Decimal());
        for (const char *name : {"OvertimeMonthly.rpt", "OvertimeByEntry.rpt"})
            QCOMPARE(amountOf(name), Decimal());
        // The others' rows still add up to their lines.
        QCOMPARE(totals(listedRows("OvertimeMonthly.rpt")).value(QStringLiteral("0003 008")), line(QStringLiteral("0003"), "008"));
    }

    // A paid half reprinted after a raise lists each row at what the run paid for it, and the rows
    // of an employee's code add up to the line the run stored, while the period is open and once the
    // year's lines alone hold it: data entry's hours are never priced again at the new rates.
    void aReprintListsWhatWasPaid_data()
    {
        QTest::addColumn<bool>("yearClosed");
        QTest::newRow("the period open") << false;
        QTest::newRow("the year's lines") << true;
    }

    void aReprintListsWhatWasPaid()
    {
        QFETCH(bool, yearClosed);
        addOvertimeAndNightDiff();
        runHalf();
        const auto printedOt = listedRows("OvertimeMonthly.rpt");
        const auto printedNd = listedRows("NightDiffMonthly.rpt");
        QCOMPARE(printedOt.size(), 5);
        QCOMPARE(totals(printedOt), paidLines({QStringLiteral("006"), QStringLiteral("008")}));
        QCOMPARE(totals(printedNd), paidLines({QStringLiteral("005")}));

        d().execute(QStringLiteral("UPDATE tbcMaster SET MonthRate = MonthRate * 2"));
        if (yearClosed)
            closeTheYearsLines();
        for (const char *name : {"OvertimeMonthly.rpt", "OvertimeByEntry.rpt"})
            QCOMPARE(listedRows(name), printedOt);
        for (const char *name : {"NightDiffMonthly.rpt", "NightDiffByEntry.rpt"})
            QCOMPARE(listedRows(name), printedNd);
    }

    // The overtime reports print beside each row the rate of its amount: a form's row the rate it was
    // priced at, data entry's hours the rate the run priced them at. After a raise the paid half
    // reprints the rate it was paid at; run again, the new rate beside the new amount.
    void theRatePrintedIsTheRateOfTheAmount()
    {
        addOvertimeAndNightDiff();
        d().execute(QStringLiteral("UPDATE tbpOvertime_Buffer SET Rate = 27531 WHERE Source = 'F' AND Empnum = '0003'"));
        runHalf();
        const auto rates = [this] {
            QMap<QString, QString> out;
            const auto listed = listedRows("OvertimeByEntry.rpt", "Rate");
            for (auto it = listed.cbegin(); it != listed.cend(); ++it)
                out[it.key()] = it.value().second.toString(2);
            return out;
        };
        const auto sourceOf = [this](const QString &key) {
            return d().query(QStringLiteral("SELECT Source FROM tbpOvertime_Buffer WHERE BufferId = ?"),
                             {key.section(u' ', 1).toLongLong()}, {col("Source")})
                .text(0, 0);
        };
        const auto expect = [&](const QMap<QString, QString> &printed, const char *monthly, const char *daily) {
            QCOMPARE(printed.size(), 5);
            for (auto it = printed.cbegin(); it != printed.cend(); ++it) {
                const bool form = sourceOf(it.key()) == u"F";
                const QString want = it.key().startsWith(u"0003")
                                         ? (form ? QStringLiteral("27531.00") : QString::fromLatin1(monthly))
                                         : (form ? QStringLiteral("0.00") : QString::fromLatin1(daily));
                QVERIFY2(it.value() == want, qPrintable(it.key() + ": " + it.value() + " for " + want));
            }
        };
        expect(rates(), "27531.00", "695.00");
        d().execute(QStringLiteral("UPDATE tbcMaster SET MonthRate = 30000 WHERE Empnum = '0003'"));
        expect(rates(), "27531.00", "695.00");
        runHalf();
        expect(rates(), "30000.00", "695.00");
    }

    // A monthly period's run prices the month's data-entry hours of a code together (daily-paid at
    // 500.00: 30 minutes on the 15th and 30 on the 31st, one hour at 1.25, 78.125): its line pays
    // 78.13, and the reports' two rows add up to it, before the run as after it.
    void aMonthlyPeriodsRowsAddUpToItsLine()
    {
        d().execute(QStringLiteral("UPDATE tbcCompanySetup SET IsSameHalf = 1"));
        gCompanySetup->RefreshCompany();
        addEmployee(QStringLiteral("0007"), "GARCIA", "500", "D");
        for (const QDate &date : {kHalf, QDate(2025, 3, 31)})
            d().execute(QStringLiteral("INSERT INTO tbpOvertime_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, "
                                       "Source, Code, WPHours, WPMinutes, Amount) VALUES ('0007', ?, ?, 'E', '008', 0, 30, 0)"),
                        {date, date});
        const QMap<QString, Decimal> month{{QStringLiteral("0007 008"), *Decimal::parse(QStringLiteral("78.13"))}};
        QCOMPARE(totals(listedRows("OvertimeMonthly.rpt")), month);
        runHalf();
        QCOMPARE(paidLines({QStringLiteral("008")}), month);
        const auto printed = listedRows("OvertimeMonthly.rpt");
        QCOMPARE(printed.size(), 2);
        QCOMPARE(totals(printed), month);
        d().execute(QStringLiteral("UPDATE tbcMaster SET MonthRate = 600"));
        QCOMPARE(listedRows("OvertimeByEntry.rpt"), printed);
    }

    // The absences reports list the days data entry deducts under the absence code beside the
    // time-keeping's absence rows: the days they list are the days the half's absence lines carry.
    void absenceReportsListDataEntrysDays()
    {
        addBufferRow(QStringLiteral("workpay"), QStringLiteral("E"), QStringLiteral("0001"), QStringLiteral("002"),
                     QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
        addBufferRow(QStringLiteral("attendance"), QStringLiteral("S"), QStringLiteral("0002"), QString(),
                     QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1200"));
        runHalf();
        const Rowset days = d().query(QStringLiteral("SELECT Empnum, Days FROM tbpDataMonth WHERE Code = '002' AND "
                                                     "Active = 1 ORDER BY Empnum"),
                                      {}, {col("Empnum"), col("Days", ColumnType::Numeric)});
        QMap<QString, Decimal> deducted;
        for (int i = 0; i < days.size(); ++i)
            deducted[days.text(i, 0)] += days.amount(i, 1);
        QCOMPARE(deducted.value(QStringLiteral("0001")), *Decimal::parse(QStringLiteral("2")));
        for (const char *name : {"AbsencesMonthly.rpt", "AbsencesByEntry.rpt"})
            QCOMPARE(totals(listedRows(name, "WOPDays")), deducted);
    }

    // Rows stored before every writer was held to the half's day rule: 0001 (monthly-paid) with 10
    // days absent in data entry and 10 more on the absences sheet, 20 days in the 15-day half. The
    // run does not pay them as they stand: it refuses, naming him and his days, and processes nothing.
    void theRunHoldsTheHalfsDays()
    {
        {
            db::setCommitCheck(nullptr);
            const auto restore = qScopeGuard([] { db::setCommitCheck(&database::period::settlePayInputChanges); });
            db::Transaction tx(d());
            addBufferRow(QStringLiteral("workpay"), QStringLiteral("E"), QStringLiteral("0001"), QStringLiteral("002"),
                         QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
            addBufferRow(QStringLiteral("attendance"), QStringLiteral("S"), QStringLiteral("0001"), QString(),
                         QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
            d().execute(QStringLiteral("DELETE FROM tbhPayInputChange"));
            tx.commit();
        }
        try {
            runHalf();
            QFAIL("the run paid 20 days of a 15-day half");
        } catch (const db::Refusal &e) {
            QCOMPARE(e.text(), QStringLiteral("Employee # 0001, 03/01/2025 to 03/15/2025: Absences days are 20.00 days "
                                              "together, more than the 15 days of the period; no two of them fall on the "
                                              "same day. Nothing was processed: correct his days first."));
        }
        QCOMPARE(line(QStringLiteral("0001"), "001"), Decimal());
        QCOMPARE(line(QStringLiteral("0002"), "001"), Decimal());
    }

    // A row of the working-days or the lates sheet, typed, saved and loaded again, then the run.
    // 0005 is monthly-paid at 26,100.00 (March's 31 days: 841.94 a day on the sheets); 0006
    // daily-paid at 695.00, whose stored minute rate 1.45 would have priced 45 minutes at 65.25
    // where the sheet shows 65.16. The list shows what the run pays for the row, a typed-over
    // amount as typed. A monthly-paid employee's working days are the units of the half's basic
    // pay, which stays half the month rate whatever the sheet shows for them: the row's amount is
    // not paid on top of it.
    void sheetRowsThroughTheRun_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("empnum");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("typedAmount");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("paid");
        const QString days = QStringLiteral("frmWorkingDaysTabular"), lates = QStringLiteral("frmUndertimeTabular");
        QTest::newRow("daily-paid working days, 2 d 4 h")
            << days << "0006" << "2" << "4" << "0" << "" << "1,737.50" << "001" << "1737.50";
        QTest::newRow("daily-paid working days, 1 d 45 min")
            << days << "0006" << "1" << "0" << "45" << "" << "760.16" << "001" << "760.16";
        QTest::newRow("daily-paid working days typed over")
            << days << "0006" << "2" << "0" << "0" << "1500" << "1,500.00" << "001" << "1500.00";
        QTest::newRow("monthly-paid lates, 1 h 15 min")
            << lates << "0005" << "0" << "1" << "15" << "" << "131.55" << "010" << "131.55";
        // 0007 is hourly-paid at 100.00 an hour: a day on the sheets is eight hours, 800.00.
        QTest::newRow("hourly-paid working days, 2 d 4 h")
            << days << "0007" << "2" << "4" << "0" << "" << "2,000.00" << "001" << "2000.00";
        QTest::newRow("hourly-paid lates, 1 h 15 min")
            << lates << "0007" << "0" << "1" << "15" << "" << "125.00" << "010" << "125.00";
        QTest::newRow("monthly-paid working days are the half's units")
            << days << "0005" << "12" << "0" << "0" << "" << "10,103.28" << "001" << "13050.00";
    }

    void sheetRowsThroughTheRun()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, empnum);
        QFETCH(QString, days);
        QFETCH(QString, hours);
        QFETCH(QString, minutes);
        QFETCH(QString, typedAmount);
        QFETCH(QString, listed);
        QFETCH(QString, code);
        QFETCH(QString, paid);
        addEmployee(QStringLiteral("0005"), "GARCIA");
        addEmployee(QStringLiteral("0006"), "HERRERA", "695", "D");
        addEmployee(QStringLiteral("0007"), "IGNACIO", "100", "H");
        // Lates take from the days worked: an employee paid by the day has some.
        if (code == u"010")
            addBufferRow(QStringLiteral("workpay"), QStringLiteral("E"), empnum, QStringLiteral("001"), QStringLiteral("5"),
                         QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
        FakeMessages messages;
        auto *f = openOnTheHalf<frmUndertimeTabular>(sheet);
        QVERIFY(f);
        enter(f, 0, 0, empnum);
        enter(f, 0, 3, days);
        enter(f, 0, 4, hours);
        enter(f, 0, 5, minutes);
        if (!typedAmount.isEmpty()) {
            f->chkValidate()->setChecked(false);
            enter(f, 0, 6, typedAmount);
        }
        messages.expect(QStringLiteral("WorkPay records has been succesfully saved."), ui::vbOKOnly, kProgram);
        QVERIFY(f->saveSheet());
        f->RefreshSheet(kHalf, kHalf);
        QCOMPARE(f->cell(0, 0), empnum);
        QCOMPARE(f->cell(0, 6), listed);
        QVERIFY(m_host->unload(sheet));
        runHalf();
        QCOMPARE(line(empnum, code.toLatin1().constData()), *Decimal::parse(paid));
        const Rowset units = d().query(QStringLiteral("SELECT Days, Hours, Minutes FROM tbpDataMonth WHERE Empnum = ? AND "
                                                      "PayrollDate = ? AND Code = ? AND Active = 1"),
                                       {empnum, kHalf, code},
                                       {col("Days", ColumnType::Numeric), col("Hours", ColumnType::Numeric),
                                        col("Minutes", ColumnType::Numeric)});
        QCOMPARE(units.size(), 1);
        QCOMPARE(units.amount(0, 0), *Decimal::parse(days));
        QCOMPARE(units.amount(0, 1), *Decimal::parse(hours));
        QCOMPARE(units.amount(0, 2), *Decimal::parse(minutes));
    }
};

QTEST_MAIN(ImportThenRunTest)
#include "importthenrun_dbtest.moc"
