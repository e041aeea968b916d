// The data-entry window with the fakes: what opening an employee shows and writes (nothing), the
// save's calls in order with their arguments and dates, its refusals, the unsaved-edit question,
// the ends of a department list, F6, a second load on the open window, the list totals, the
// double-click by class, and the payslip-file status window.

#include "data_entry/frmpayrolldataentry.h"
#include "data_entry/frmpayrolldataentrystatus.h"
#include "employees/clsemployeeprofile.h"
#include "payroll_codes/clsbuildpayrollcollection.h"
#include "platform/ui/menucommand.h"
#include "platform/db/signature.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/profilefixture.h"
#include "session/sessionstate.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"
#include "support/recordingcalls.h"
#include "support/standins.h"

#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using db::col;
using db::ColumnType;
using db::Rowset;

namespace {

const QString kForm = QStringLiteral("frmPayrollDataEntry");
const QString kDataEntryTitle = QStringLiteral("Employee PayrollDataEntry");
const QString kNotSaved = QStringLiteral("Record is not yet saved. Do you wish to continue?");
const QString kSure = QStringLiteral("Are you sure you want to save the changes?");
const QString kSaved = QStringLiteral("Payroll Data File has been successfully saved.");

Rowset recordRow(const QHash<QString, QVariant> &values)
{
    QList<db::Column> columns;
    QVariantList row;
    for (const QString &name : clsEmployeeProfile::propertyNames()) {
        if (name == u"Photo" || name == u"AdCom" || name == u"PERA" || name == u"Subsistence" || name == u"Laundry"
            || name == u"HazardPay" || name == u"Longevity")
            continue;
        const QString column = name == u"PERAANumber" ? QStringLiteral("PeraaNumber") : name;
        columns << col(column, ColumnType::Raw);
        row << values.value(name, QString());
    }
    columns << col(QStringLiteral("RowVersion"), ColumnType::Raw);
    row << 1;
    return Rowset(columns, {row});
}

Rowset employee(const QString &empnum, const QString &lastname)
{
    return recordRow({{"EmpNum", empnum},         {"Lastname", lastname},     {"Firstname", "ANA"},
                      {"Middlename", "LIM"},      {"SalarySchemeCode", "S"},  {"DepartmentCode", "NUR"},
                      {"MonthRate", "30000"},     {"DayRate", "1363.6364"},   {"YearDays", 261},
                      {"ComputeTax", "1"},        {"ComputeSSS", "2"},        {"ComputePHIC", "1"},
                      {"DayRate2", "1234.5"},     {"ComputeUnionAgency", "1"}});
}

Rowset entries(const QList<QStringList> &rows)
{
    // Each stored row at a version of its own: the save sends them back as loaded.
    QList<QVariantList> values;
    for (const QStringList &r : rows)
        values << QVariantList{"0007", r[0], r[1], r[2], r[3], "05/15/2025", values.size() + 1};
    return Rowset({col("Empnum"), col("Code"), col("AmountDay"), col("AmountHour"), col("AmountMinutes"),
                   col("PayrollDate"), col("RowVersion", db::ColumnType::Integer)},
                  values);
}

Rowset build()
{
    const QList<db::Column> columns{col("Code"),    col("Description"),  col("ShortName"), col("ClassType"),
                                    col("TaxType"), col("PayType"),      col("Rate"),      col("EmployerRate"),
                                    col("Maximum"), col("Status"),       col("WorkType"),  col("PayScheme")};
    return Rowset(columns, {{"001", "Regular", "", "W", "T", "E", "1", "0", "0", "1", "W", "B"},
                            {"006", "OT Rest Day", "", "X", "T", "E", "1.3", "0", "0", "1", "O", "B"},
                            {"008", "OT Regular", "", "X", "T", "E", "1.25", "0", "0", "1", "O", "B"},
                            {"LN1", "SSS Loan", "", "L", "N", "D", "0", "0", "0", "1", "X", "B"},
                            {"WK1", "Work item", "", "W", "N", "D", "0", "0", "0", "1", "X", "B"}});
}

Rowset store(const QList<QStringList> &rows)
{
    QList<QVariantList> values;
    for (const QStringList &r : rows)
        values << QVariantList{r[0], r[1], r[2]};
    return Rowset({col("Code"), col("Amount"), col("Description")}, values);
}

} // namespace

class FrmPayrollDataEntryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordingCalls> m_calls;
    std::unique_ptr<FakeLookup> m_lookup;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<ui::FormHost> m_host;

    frmPayrollDataEntry *form() { return qobject_cast<frmPayrollDataEntry *>(m_host->form(kForm)); }

    void setPeriod(bool firstHalf, bool monthly)
    {
        clsCompanySetup &p = *gCompanySetup;
        p.PayrollDate = QStringLiteral("05/15/2025");
        p.PayrollDate2 = QStringLiteral("05/31/2025");
        p.IsFirstHalf = firstHalf ? QStringLiteral("True") : QStringLiteral("False");
        p.IsSameHalf = monthly ? QStringLiteral("True") : QStringLiteral("False");
    }

    void open(const QString &viewMode, const QString &modeKey)
    {
        ui::FormProperties &p = m_host->properties(kForm);
        p.set(QStringLiteral("ViewMode"), viewMode);
        p.set(QStringLiteral("ModeKey"), modeKey);
        m_host->show(kForm);
        QVERIFY(form());
    }

    QStringList writes() const
    {
        QStringList names;
        for (const RecordingCalls::Call &c : m_calls->log()) {
            if (c.name.startsWith(u"sp_Save") || c.name.startsWith(u"sp_Check") || c.name.contains(u".delete")
                || c.name.contains(u".insert"))
                names << c.name;
        }
        return names;
    }

    void typeInto(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    void press(int key)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : form();
        QTest::keyPress(target, static_cast<Qt::Key>(key));
        if (m_host->form(kForm))
            QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : form(), static_cast<Qt::Key>(key));
    }

private slots:
    void init()
    {
        resetSessionState();
        gPayrollSetup.release();
        gCompanySetup.release();
        gEmployeeProfile.release();
        gBuildPayrollCollection.release();
        clsPayrollSetup &o = *gPayrollSetup;
        o.setViewUnionDues(QStringLiteral("1"));
        o.setViewHoldSalary(QStringLiteral("1"));
        o.setWithRemarksInPayrollDataEntry(QStringLiteral("1"));
        o.setViewOtherWorkload(QStringLiteral("1"));
        o.setViewExcess(QStringLiteral("1"));
        setPeriod(true, false);

        m_calls = std::make_unique<RecordingCalls>();
        m_calls->script(QStringLiteral("sp_GetEmployeeAllFields"), employee(QStringLiteral("0007"), QStringLiteral("REYES")));
        m_calls->script(QStringLiteral("sp_GetPayrollBuild"), build());
        m_lookup = std::make_unique<FakeLookup>();
        m_lookup->member(QStringLiteral("objPayCycle")).addItem(QStringLiteral("S"), QStringLiteral("Semi-Monthly"));
        m_lookup->member(QStringLiteral("objdepartment")).addItem(QStringLiteral("NUR"), QStringLiteral("Nursing"));
        gPayrollBuild = m_lookup->makeBuild();

        m_area = std::make_unique<QMdiArea>();
        m_area->resize(1200, 900);
        m_area->show();
        m_area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
        m_host = std::make_unique<ui::FormHost>(m_area.get());
        frmPayrollDataEntry::registerWith(*m_host);
        frmPayrollDataEntryStatus::registerWith(*m_host);
        registerStandIns(*m_host);
    }

    void cleanup()
    {
        m_host.reset();
        m_area.reset();
        gPayrollBuild.reset();
        m_lookup.reset();
        m_calls.reset();
        ui::setMenuCommandRunner({});
    }

    // Opening shows the record, the switches, the amounts and the remark, offers the default
    // Regular days as an unsaved change, and writes nothing.
    void openingShowsEverythingAndWritesNothing()
    {
        m_calls->script(QStringLiteral("sp_GetDataEntry"),
                        entries({{"008", "0", "2", "30"}, {"002", "0.0000", "0", "0"}, {"999", "1", "1", "1"}}));
        m_calls->script(QStringLiteral("sp_GetDataEntry"), entries({{"001", "0", "0", "0"}}));
        m_calls->script(QStringLiteral("remarks.get"), Rowset({col("Remarks")}, {{"Night shift"}}));
        m_calls->script(QStringLiteral("remarks.get"), Rowset({col("Remarks")}));
        m_calls->script(QStringLiteral("hold.get"), Rowset({col("x")}, {{1}}));
        open(QStringLiteral("0"), QStringLiteral("0007"));
        frmPayrollDataEntry &f = *form();
        QCOMPARE(f.infoBox(1)->text(), QStringLiteral("REYES, ANA L."));
        QCOMPARE(f.infoBox(3)->text(), QStringLiteral("Nursing"));
        QCOMPARE(f.infoBox(5)->text(), QStringLiteral("Semi-Monthly"));
        // The rates in the amount form from the start, as every box shows its figure once left.
        QCOMPARE(f.infoBox(7)->text(), QStringLiteral("30,000.00"));
        QCOMPARE(f.infoBox(8)->text(), QStringLiteral("1,363.64"));
        QCOMPARE(f.otherRateBox(0)->text(), QStringLiteral("1,234.50"));
        QCOMPARE(f.otherRateBox(1)->text(), QStringLiteral(".00"));
        QCOMPARE(f.switchBox(0)->checkState(), Qt::Checked);
        QCOMPARE(f.switchBox(1)->checkState(), Qt::PartiallyChecked);
        QCOMPARE(f.switchBox(11)->checkState(), Qt::Checked);
        QVERIFY(f.holdBox()->isChecked());
        QCOMPARE(f.box("008", 1)->text(), QStringLiteral("2"));
        QCOMPARE(f.box("008", 2)->text(), QStringLiteral("30"));
        QCOMPARE(f.box("002", 0)->text(), QString()); // zero shows empty
        QCOMPARE(f.remarksBox()->text(), QStringLiteral("Night shift"));
        QCOMPARE(f.box("001", 0)->text(), QStringLiteral("11")); // 261 days: the half-month share
        QVERIFY(f.isDirty());
        QVERIFY(f.saveButton()->isEnabled());
        QCOMPARE(writes(), QStringList());
        // The amounts under the active half's date, remarks and hold under the monthly-aware one.
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_GetDataEntry")).last().args, (db::Values{"0007", "05/15/2025"}));
        QCOMPARE(f.rowCaption("008"), QStringLiteral("Regular Day 125%"));
        QCOMPARE(f.rowCaption("006"), QStringLiteral("Rest Day 130%"));
        QCOMPARE(f.rowCaption("034"), QStringLiteral("Rest Day "));

        // A stored zero Regular row shows its zero: no default, nothing to save.
        f.LoadEmployee(QStringLiteral("0007"));
        QCOMPARE(f.box("001", 0)->text(), QStringLiteral("0"));
        QVERIFY(!f.isDirty());
        QCOMPARE(writes(), QStringList());
    }

    // A code whose rate is the most its column holds still lets the window open: its row's caption
    // shows the rate as a percent without leaving the amount's range.
    void largestCodeRateStillOpens()
    {
        Rowset codes = build();
        Rowset wide(codes.columns(), {{"008", "OT Regular", "", "X", "T", "E", "99999999999999.9999", "0", "0", "1",
                                       "O", "B"}});
        m_calls->rescript(QStringLiteral("sp_GetPayrollBuild"), wide);
        m_calls->script(QStringLiteral("sp_GetDataEntry"), entries({{"001", "0", "0", "0"}}));
        open(QStringLiteral("0"), QStringLiteral("0007"));
        QCOMPARE(form()->rowCaption("008"), QStringLiteral("Regular Day 9999999999999999.99%"));
        QCOMPARE(writes(), QStringList());
    }

    // The default Regular days count the days of the year the run pays the employee by: the
    // employee's own, or the site's (of the employee's report group) when none are stored, as for an
    // employee just added in the employee file.
    void defaultDaysCountTheYearDaysPaidBy_data()
    {
        QTest::addColumn<int>("own");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("company2");
        QTest::addColumn<QString>("days");
        QTest::newRow("own 261") << 261 << "R" << "313" << "252" << "11";
        QTest::newRow("none stored: the site's") << 0 << "R" << "313" << "252" << "13";
        QTest::newRow("none stored, report group P") << 0 << "P" << "313" << "252" << "10";
        QTest::newRow("report group P, no second figure") << 0 << "P" << "313" << "" << "13";
        QTest::newRow("only P exactly") << 0 << "p" << "313" << "252" << "13";
    }

    void defaultDaysCountTheYearDaysPaidBy()
    {
        QFETCH(int, own);
        QFETCH(QString, group);
        QFETCH(QString, company);
        QFETCH(QString, company2);
        QFETCH(QString, days);
        gCompanySetup->YearDays = company;
        gCompanySetup->YearDays2 = company2;
        m_calls->rescript(QStringLiteral("sp_GetEmployeeAllFields"),
                          recordRow({{"EmpNum", "0009"}, {"Lastname", "NUEVO"}, {"Firstname", "ANA"},
                                     {"SalarySchemeCode", "S"}, {"MonthRate", "30000"}, {"YearDays", own},
                                     {"ReportGroupCode", group}}));
        open(QStringLiteral("0"), QStringLiteral("0009"));
        QCOMPARE(form()->box("001", 0)->text(), days);
        QVERIFY(form()->isDirty());
        QCOMPARE(writes(), QStringList());
    }

    void saveSendsEverythingInOneTransaction_data()
    {
        QTest::addColumn<bool>("firstHalf");
        QTest::addColumn<bool>("monthly");
        QTest::addColumn<QString>("amountDate");
        QTest::addColumn<QString>("remarksDate");
        QTest::addColumn<QString>("half");
        QTest::newRow("first half") << true << false << "05/15/2025" << "05/15/2025" << "F";
        QTest::newRow("second half") << false << false << "05/31/2025" << "05/31/2025" << "S";
        QTest::newRow("monthly, second half active") << false << true << "05/31/2025" << "05/15/2025" << "B";
    }

    void saveSendsEverythingInOneTransaction()
    {
        QFETCH(bool, firstHalf);
        QFETCH(bool, monthly);
        QFETCH(QString, amountDate);
        QFETCH(QString, remarksDate);
        QFETCH(QString, half);
        setPeriod(firstHalf, monthly);
        m_calls->script(QStringLiteral("sp_GetDataEntry"), entries({{"001", "11", "0", "0"}, {"008", "0", "2", "0"}}));
        m_calls->script(QStringLiteral("dataentry.entryVersion"),
                        Rowset({col("EntryVersion", db::ColumnType::Integer)}, {{qint64(7)}}));
        open(QStringLiteral("0"), QStringLiteral("0007"));
        frmPayrollDataEntry &f = *form();
        QVERIFY(!f.isDirty());
        typeInto(f.box("008", 2), QStringLiteral("30"));
        typeInto(f.remarksBox(), QStringLiteral("O'Neil's shift. Ok."));
        f.switchBox(1)->click(); // grey -> on
        QVERIFY(f.isDirty());
        m_calls->clearLog();

        FakeMessages messages;
        messages.expect(kSure, ui::vbYesNo, kDataEntryTitle, ui::vbYes);
        messages.expect(kSaved, ui::vbInformation, kDataEntryTitle);
        f.cmdSave_Click();

        const QStringList w = writes();
        QCOMPARE(w.size(), 55);
        QCOMPARE(w.first(), QStringLiteral("sp_CheckDataEntrySave"));
        QCOMPARE(w.mid(50), (QStringList{"sp_SaveComputeStatus", "remarks.delete", "remarks.insert", "hold.delete",
                                         "sp_SavePeriodFlags"}));
        QCOMPARE(m_calls->transactions(), (QStringList{"begin", "commit"}));
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_CheckDataEntrySave")).first().args,
                 (db::Values{"0007", amountDate, "008", "", "001:1,008:2", qint64(7)}));
        const QList<RecordingCalls::Call> workPay = m_calls->callsOf(QStringLiteral("sp_SaveWorkPay"));
        QCOMPARE(workPay.first().args, (db::Values{"0007", "002", "0.00", "0.00", "0.00", amountDate, "1"}));
        QCOMPARE(workPay.at(3).args, (db::Values{"0007", "001", "11.00", "0.00", "0.00", amountDate, "1"}));
        QCOMPARE(workPay.last().args, (db::Values{"0007", "080", "0.00", "0.00", "0.00", amountDate, "1"}));
        const db::Values overtime = m_calls->callsOf(QStringLiteral("sp_SaveDataEntryOvertime")).first().args;
        QCOMPARE(overtime.at(1), QVariant("008"));
        QCOMPARE(overtime.at(5), QVariant("2.00"));
        QCOMPARE(overtime.at(6), QVariant("30.00"));
        QCOMPARE(overtime.at(12), QVariant(amountDate));
        QCOMPARE(overtime.at(13), QVariant("30000.00"));
        const db::Values status = m_calls->callsOf(QStringLiteral("sp_SaveComputeStatus")).first().args;
        QCOMPARE(status.at(1), QVariant("1"));
        QCOMPARE(status.at(2), QVariant("1")); // clicked: grey became on
        QCOMPARE(status.at(13), QVariant("1"));
        // The boxes, the remarks too, refuse a typed apostrophe and a second full stop.
        QCOMPARE(m_calls->callsOf(QStringLiteral("remarks.insert")).first().args,
                 (db::Values{"0007", remarksDate, "ONeils shift. Ok"}));
        QCOMPARE(m_calls->callsOf(QStringLiteral("hold.delete")).first().args, (db::Values{"0007", remarksDate}));
        QVERIFY(m_calls->callsOf(QStringLiteral("hold.insert")).isEmpty());
        // Entered; the processed flag is left to the commit's check, which reopens a processed half the
        // save changed and says so.
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_SavePeriodFlags")).first().args, (db::Values{"", half, "1", "", ""}));
        QVERIFY(!f.saveButton()->isEnabled());
        QVERIFY(!f.isDirty());
    }

    // Refused before any write, the edits kept: No, a box that is not a number, the database's refusal.
    void saveRefusals()
    {
        m_calls->script(QStringLiteral("sp_GetDataEntry"), entries({{"001", "11", "0", "0"}}));
        open(QStringLiteral("0"), QStringLiteral("0007"));
        frmPayrollDataEntry &f = *form();
        typeInto(f.box("008", 1), QStringLiteral("2x"));
        // Saved from another tab with the caret elsewhere: the refused box comes forward with its
        // figure selected, and the next keys replace it.
        f.box("001", 0)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.box("001", 0));
        m_calls->clearLog();
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Overtime, Regular Day, HOUR is not a number: 2x"), ui::vbExclamation, kDataEntryTitle);
            f.cmdSave_Click();
        }
        QCOMPARE(QApplication::focusWidget(), f.box("008", 1));
        QTest::keyClicks(f.box("008", 1), QStringLiteral("3"));
        QCOMPARE(f.box("008", 1)->text(), QStringLiteral("3"));
        typeInto(f.box("008", 1), QStringLiteral("2"));
        {
            FakeMessages messages;
            messages.expect(kSure, ui::vbYesNo, kDataEntryTitle, ui::vbNo);
            f.cmdSave_Click();
        }
        QCOMPARE(writes(), QStringList());
        m_calls->fail(QStringLiteral("sp_CheckDataEntrySave"),
                      QStringLiteral("Payslip file 008 Overtime Regular Day is locked for 05/15/2025. Nothing was saved."),
                      kDataEntryTitle);
        {
            FakeMessages messages;
            messages.expect(kSure, ui::vbYesNo, kDataEntryTitle, ui::vbYes);
            messages.expect(QStringLiteral("Payslip file 008 Overtime Regular Day is locked for 05/15/2025. Nothing was saved."),
                            ui::vbExclamation, kDataEntryTitle);
            f.cmdSave_Click();
        }
        QCOMPARE(m_calls->transactions(), (QStringList{"begin", "rollback"}));
        QCOMPARE(f.box("008", 1)->text(), QStringLiteral("2"));
        QVERIFY(f.isDirty());
        QVERIFY(f.saveButton()->isEnabled());
    }

    // A click into a filled box and a figure typed: the figure replaces what was there. A message of
    // the window itself (its activation after it) leaves the tab and the box with the focus alone, so
    // the next keys go where the clerk was typing. Days above the half's and figures too large for
    // the column are refused, naming the box.
    void clickTypeOverAndKeysAfterAMessage()
    {
        m_calls->script(QStringLiteral("sp_GetDataEntry"), entries({{"001", "10", "0", "0"}}));
        open(QStringLiteral("0"), QStringLiteral("0007"));
        frmPayrollDataEntry &f = *form();
        QLineEdit *regular = f.box("001", 0);
        QCOMPARE(regular->text(), QStringLiteral("10"));
        QTest::mouseClick(regular, Qt::LeftButton, {}, QPoint(regular->width() - 3, regular->height() / 2));
        QCoreApplication::processEvents();
        QTest::keyClicks(regular, QStringLiteral("11"));
        QCOMPARE(regular->text(), QStringLiteral("11"));

        QLineEdit *overtime = f.box("008", 1);
        f.tabs()->setCurrentWidget(overtime->parentWidget());
        QTest::mouseClick(overtime, Qt::LeftButton, {}, QPoint(3, overtime->height() / 2));
        QCoreApplication::processEvents();
        QTest::keyClicks(overtime, QStringLiteral("1"));
        const int tab = f.tabs()->currentIndex();
        QVERIFY(tab != 0);
        // The window is active again after its own message box.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(f.frame(), &activate);
        QCOMPARE(f.tabs()->currentIndex(), tab);
        QCOMPARE(QApplication::focusWidget(), overtime);
        QTest::keyClicks(overtime, QStringLiteral("3"));
        QCOMPARE(overtime->text(), QStringLiteral("13"));
        QCOMPARE(regular->text(), QStringLiteral("11.00")); // formatted when it was left

        typeInto(regular, QStringLiteral("999999"));
        {
            FakeMessages messages;
            messages.expectAny();
            f.cmdSave_Click();
            QVERIFY2(messages.shown().last().prompt.endsWith(
                         QStringLiteral(", DAY is more than the 15 days of the period: 999,999.00")),
                     qPrintable(messages.shown().last().prompt));
        }
        typeInto(regular, QStringLiteral("11"));
        typeInto(overtime, QStringLiteral("900000000000000"));
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Overtime, Regular Day, HOUR is too large: 900000000000000. The most it can hold is 744 hours."),
                            ui::vbExclamation, kDataEntryTitle);
            f.cmdSave_Click();
        }
        // Hours within the column but not within the longest half, nor within this one.
        const auto refusedEndingWith = [&f](const QString &end) {
            FakeMessages messages;
            messages.expectAny();
            f.cmdSave_Click();
            QVERIFY2(messages.shown().last().prompt.endsWith(end), qPrintable(messages.shown().last().prompt));
        };
        typeInto(overtime, QStringLiteral("99999999999999"));
        refusedEndingWith(QStringLiteral("Overtime, Regular Day, HOUR is too large: 99999999999999. The most it can hold is 744 hours."));
        typeInto(overtime, QStringLiteral("400"));
        refusedEndingWith(QStringLiteral("Overtime, Regular Day, HOUR is more than the 360 hours of the period: 400.00"));
        QVERIFY(overtime->hasFocus());
        QCOMPARE(writes(), QStringList());
    }

    // The window opens with the focus in its first box, Regular DAY: a figure typed at once goes
    // there. Tab follows the entry order (DAY, HOUR, MIN, then the next row, on across the tabs);
    // the Employee Info boxes come after Save.
    void opensInTheFirstBoxAndTabsInEntryOrder()
    {
        m_calls->script(QStringLiteral("sp_GetDataEntry"), entries({{"001", "10", "0", "0"}}));
        open(QStringLiteral("0"), QStringLiteral("0007"));
        frmPayrollDataEntry &f = *form();
        QTRY_COMPARE(QApplication::focusWidget(), f.box("001", 0));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
        QCOMPARE(f.box("001", 0)->text(), QStringLiteral("7"));
        const QList<QLineEdit *> order{f.box("001", 1), f.box("001", 2), f.box("034", 0)};
        for (QLineEdit *next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), f.box("001", 2));
        f.box("802", 2)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(f.box("802", 2), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.box("005", 1));
        QVERIFY(f.tabs()->currentWidget()->isAncestorOf(f.box("005", 1)));
        QVERIFY(f.saveButton()->isEnabled());
        f.saveButton()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(f.saveButton(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.infoBox(0));
    }

    // Down and Up follow the entry order across the tabs: Down on the last box of "Work Load" goes to the
    // first box of "Overtime" and brings that tab to the front; Up goes back; Up on the first box stays.
    void downAndUpGoOnAcrossTheTabs()
    {
        m_calls->script(QStringLiteral("sp_GetDataEntry"), entries({{"001", "10", "0", "0"}}));
        open(QStringLiteral("0"), QStringLiteral("0007"));
        frmPayrollDataEntry &f = *form();
        QLineEdit *lastOfWorkLoad = f.box("802", 2);
        QLineEdit *firstOfOvertime = f.box("005", 1);
        lastOfWorkLoad->setFocus();
        QTest::keyClick(lastOfWorkLoad, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), firstOfOvertime);
        QCOMPARE(f.tabs()->currentWidget()->isAncestorOf(firstOfOvertime), true);
        QTest::keyClick(firstOfOvertime, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), lastOfWorkLoad);
        QVERIFY(f.tabs()->currentWidget()->isAncestorOf(lastOfWorkLoad));
        QLineEdit *first = f.box("001", 0);
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), first);
    }

    // The boxes outside the entry order ("Regular Day (100%)" of a site of client type 2) come after
    // Save: Down and Enter leave the focus in the box, Up goes back.
    void downAndEnterStayInABoxOutsideTheOrder()
    {
        gPayrollSetup->setClientType(QStringLiteral("2"));
        open(QStringLiteral("0"), QStringLiteral("0007"));
        frmPayrollDataEntry &f = *form();
        QLineEdit *outside = f.box("080", 1);
        f.tabs()->setCurrentWidget(f.tabs()->widget(1));
        QVERIFY(outside->isVisible());
        outside->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), outside);
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(outside, key);
            QCOMPARE(QApplication::focusWidget(), outside);
        }
        QTest::keyClick(outside, Qt::Key_Up);
        QVERIFY(QApplication::focusWidget() != outside);
    }

    // An edit, Tab away, then Esc: asked; No keeps the window and the next Esc asks again.
    void unsavedEditIsAskedAfterTheFocusMoved()
    {
        m_calls->script(QStringLiteral("sp_GetDataEntry"), entries({{"001", "11", "0", "0"}}));
        open(QStringLiteral("0"), QStringLiteral("0007"));
        frmPayrollDataEntry &f = *form();
        QVERIFY(!f.isDirty());
        typeInto(f.box("008", 1), QStringLiteral("1234.5"));
        QTest::keyClick(f.box("008", 1), Qt::Key_Tab);
        QCOMPARE(f.box("008", 1)->text(), QStringLiteral("1,234.50"));
        QVERIFY(f.isDirty());
        {
            FakeMessages messages;
            messages.expect(kNotSaved, ui::vbYesNo, kDataEntryTitle, ui::vbNo);
            messages.expect(kNotSaved, ui::vbYesNo, kDataEntryTitle, ui::vbNo);
            f.handleKey(Qt::Key_Escape, Qt::NoModifier);
            QVERIFY(m_host->isLoaded(kForm));
            f.handleKey(Qt::Key_Escape, Qt::NoModifier);
            QVERIFY(m_host->isLoaded(kForm));
        }
        {
            FakeMessages messages;
            messages.expect(kNotSaved, ui::vbYesNo, kDataEntryTitle, ui::vbYes);
            QVERIFY(m_host->unloadAll());
        }
        QCOMPARE(m_host->properties(kForm).text(QStringLiteral("ModeKey")), QStringLiteral("0007"));
        QCOMPARE(writes(), QStringList());
    }

    // A department of two: F3 at the first employee says so and keeps the edits; F4 moves on.
    void endsOfTheListAndF6()
    {
        m_calls->script(QStringLiteral("sp_GetEmployeeByDepartment"), Rowset({col("Empnum")}, {{"0007"}, {"0008"}}));
        m_calls->script(QStringLiteral("sp_GetDataEntry"), entries({{"001", "11", "0", "0"}}));
        m_calls->script(QStringLiteral("sp_GetEmployeeAllFields"), employee(QStringLiteral("0008"), QStringLiteral("CRUZ")));
        open(QStringLiteral("1"), QStringLiteral("NUR"));
        frmPayrollDataEntry &f = *form();
        QVERIFY(f.pointerShown());
        QCOMPARE(f.counterText(), QStringLiteral("1 of 2"));
        typeInto(f.box("005", 1), QStringLiteral("3"));
        {
            FakeMessages messages;
            messages.expect(kNotSaved, ui::vbYesNo, kDataEntryTitle, ui::vbYes);
            messages.expect(QStringLiteral("You are at the FIRST Employee of this Department."), ui::vbInformation, kDataEntryTitle);
            f.handleKey(Qt::Key_F3, Qt::NoModifier);
            f.handleKey(Qt::Key_F3, Qt::NoModifier, true);
        }
        QCOMPARE(f.box("005", 1)->text(), QStringLiteral("3"));
        {
            // The release of F4 arrives while the question is up: Yes alone moves on.
            FakeMessages messages;
            messages.expect(kNotSaved, ui::vbYesNo, kDataEntryTitle, ui::vbYes);
            f.handleKey(Qt::Key_F4, Qt::NoModifier);
        }
        QCOMPARE(f.infoBox(0)->text(), QStringLiteral("0008"));
        QCOMPARE(f.counterText(), QStringLiteral("2 of 2"));
        QCOMPARE(f.box("005", 1)->text(), QString());
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("You are at the LAST Employee of this Department."), ui::vbInformation, kDataEntryTitle);
            f.cmdNext_Click();
        }
        // Ctrl alone is the pop-up menu's: the window leaves it.
        QVERIFY(!f.handleKey(Qt::Key_F4, Qt::ControlModifier));

        QList<int> tabs{f.tabs()->currentIndex()};
        for (int i = 0; i < 3; ++i) {
            f.handleKey(Qt::Key_F6, Qt::NoModifier);
            tabs << f.tabs()->currentIndex();
        }
        QCOMPARE(tabs, (QList<int>{0, 1, 2, 0}));
    }

    // The load run again on the open window (the A-to-Z command, F11) leaves it as one run would.
    void secondLoadOnTheOpenWindow()
    {
        m_calls->script(QStringLiteral("sp_GetDataEntry"), entries({{"001", "11", "0", "0"}}));
        open(QStringLiteral("0"), QStringLiteral("0007"));
        frmPayrollDataEntry &f = *form();
        const QStringList items = f.popupItems();
        QCOMPARE(items, (QStringList{"&Add &Loan...", "&Add &Insurnace...", "Add &Earning", "Add &Deduction", "-",
                                     "Add &Allowance...", "-", "&Edit Profile..."}));
        f.formLoad();
        QCOMPARE(f.rowCaption("008"), QStringLiteral("Regular Day 125%"));
        QCOMPARE(f.popupItems(), items);
        QCOMPARE(writes(), QStringList());
    }

    // Totals in the amount form as soon as the lists are filled, again after the formatting, and both
    // still there after a save; a double-click opens the window of the code's class for the employee
    // on screen, and a code of no such class (or missing) opens nothing.
    void listsTotalsAndDoubleClick()
    {
        m_calls->script(QStringLiteral("sp_GetDataEntry"), entries({{"001", "11", "0", "0"}}));
        m_calls->script(QStringLiteral("sp_GetEmployeeStore_Active"),
                        store({{"LN1", "1500", "Salary loan"}, {"WK1", "250.50", "Other"}, {"ZZZ", "0", "Gone"}}));
        open(QStringLiteral("0"), QStringLiteral("0007"));
        frmPayrollDataEntry &f = *form();
        QCOMPARE(f.totalBox(0)->text(), QStringLiteral("1,750.50"));
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_GetEmployeeStore_Active")).first().args,
                 (db::Values{"0007", "E", "05/15/2025"}));
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_GetEmployeeStore_Active")).at(1).args,
                 (db::Values{"0007", "*", "05/15/2025"}));
        f.FormatNumerics();
        QCOMPARE(f.totalBox(0)->text(), QStringLiteral("1,750.50"));
        // Another employee loaded (the jump, the navigator): the same form at once.
        m_calls->rescript(QStringLiteral("sp_GetEmployeeStore_Active"), store({{"LN1", "150", "Salary loan"}}));
        f.LoadEmployee(QStringLiteral("0007"));
        QCOMPARE(f.totalBox(0)->text(), QStringLiteral("150.00"));
        QCOMPARE(f.totalBox(1)->text(), QStringLiteral("150.00"));
        m_calls->rescript(QStringLiteral("sp_GetEmployeeStore_Active"),
                          store({{"LN1", "1500", "Salary loan"}, {"WK1", "250.50", "Other"}, {"ZZZ", "0", "Gone"}}));
        f.LoadEmployee(QStringLiteral("0007"));

        f.list(0)->setCurrentCell(1, 1);
        f.mshList_DblClick(0);
        QVERIFY(!m_host->isLoaded(QStringLiteral("frmLoans")));
        f.list(0)->setCurrentCell(2, 1);
        f.mshList_DblClick(0);
        f.list(0)->setCurrentCell(0, 1);
        QTest::keyClick(f.list(0), Qt::Key_Return); // Enter opens the item as a double-click
        QVERIFY(m_host->isLoaded(QStringLiteral("frmLoans")));
        QCOMPARE(m_host->properties(QStringLiteral("frmLoans")).text(QStringLiteral("ModeKey")), QStringLiteral("0007"));
        QCOMPARE(m_host->properties(QStringLiteral("frmLoans")).text(QStringLiteral("ViewMode")), QStringLiteral("0"));
        QCOMPARE(writes(), QStringList());

        // A save shows the boxes again as stored, the lists and their totals with them.
        typeInto(f.box("001", 0), QStringLiteral("10"));
        {
            FakeMessages messages;
            messages.expect(kSure, ui::vbYesNo, kDataEntryTitle, ui::vbYes);
            messages.expect(kSaved, ui::vbInformation, kDataEntryTitle);
            f.cmdSave_Click();
        }
        QCOMPARE(f.totalBox(0)->text(), QStringLiteral("1,750.50"));
        QCOMPARE(f.totalBox(1)->text(), QStringLiteral("1,750.50"));
    }

    // The status window: a click tags and sets the buttons, a lock writes the tagged open rows in
    // one transaction, and a row changed by another workstation refuses the whole action.
    void statusWindowLocksTaggedRows()
    {
        const Rowset list({col("Pic"), col("Tag"), col("Payslip File"), col("Description"), col("Type"), col("Locked By"),
                           col("Locked Date"), col("Confirmed By"), col("Confirmed Date")},
                          {{"", "0", "008", "Overtime Regular Day", "Work", "", "", "", ""},
                           {"", "0", "LN1", "SSS Loan", "Loan", "[ SUP ]", "05/15/2025", "", ""},
                           {"", "0", "800", "Sick Leave", "Leave", "", "", "", ""}});
        m_calls->script(QStringLiteral("sp_Load_PayrollDataEntryStatus"), list);
        // The period as stored: the action reads it again before it locks.
        m_calls->rescript(QStringLiteral("sp_GetCompanyProfile"),
                          profileRow({{"PayrollDate", "05/15/2025"}, {"PayrollDate2", "05/31/2025"}, {"IsFirstHalf", "True"}}));
        gUserCode = QStringLiteral("SUP");
        m_host->show(QStringLiteral("frmPayrollDataEntryStatus"));
        auto *s = qobject_cast<frmPayrollDataEntryStatus *>(m_host->form(QStringLiteral("frmPayrollDataEntryStatus")));
        QVERIFY(s);
        QVERIFY(!s->lockButton()->isEnabled());
        s->mshList_Click(1);
        QCOMPARE(s->lockButton()->text(), QStringLiteral("Unlocked"));
        s->mshList_Click(1); // untagged again
        s->selectAll(0)->click();
        QVERIFY(s->tagged(0) && !s->tagged(1) && s->tagged(2));
        QCOMPARE(s->lockButton()->text(), QStringLiteral("Locked"));

        // Two inserts succeed; the third (the next action) finds the row there already.
        m_calls->script(QStringLiteral("lock.insert"), Rowset({col("n")}, {{1}}));
        m_calls->script(QStringLiteral("lock.insert"), Rowset({col("n")}, {{1}}));
        m_calls->script(QStringLiteral("lock.insert"), Rowset({col("n")}));
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Are you sure you want to lock the selected payroll data entry?"),
                            ui::vbQuestion | ui::vbYesNo, QStringLiteral("Message"), ui::vbYes);
            messages.expect(QStringLiteral("Selected payroll data entry has been successfully locked."), ui::vbInformation,
                            QStringLiteral("Message"));
            s->cmdLocked_Click();
        }
        QCOMPARE(m_calls->callsOf(QStringLiteral("lock.insert")).size(), 2);
        QCOMPARE(m_calls->callsOf(QStringLiteral("lock.insert")).at(1).args, (db::Values{"05/15/2025", "800", "SUP"}));
        QVERIFY(!s->tagged(0));

        // Another workstation locked 800 meanwhile: its insert changes nothing, the action rolls back.
        m_calls->clearLog();
        s->selectAll(0)->setChecked(false);
        s->selectAll(0)->click();
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Are you sure you want to lock the selected payroll data entry?"),
                            ui::vbQuestion | ui::vbYesNo, QStringLiteral("Message"), ui::vbYes);
            messages.expect(QStringLiteral("Overtime Regular Day was changed on another workstation. Nothing was saved; "
                                           "the list is shown again."),
                            ui::vbExclamation, QStringLiteral("Message"));
            s->cmdLocked_Click();
        }
        QCOMPARE(m_calls->transactions().last(), QStringLiteral("rollback"));
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Please tag at least one payslip file."), ui::vbExclamation,
                            QStringLiteral("Message"));
            s->cmdLocked_Click();
        }
    }
};

QTEST_MAIN(FrmPayrollDataEntryTest)
#include "frmpayrolldataentry_test.moc"
