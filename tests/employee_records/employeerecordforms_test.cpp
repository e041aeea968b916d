// The service-record, allowance, longevity and salary-history windows with the fakes: the walk of a
// department, the validation order and the 22 arguments of a service-record save, the edit that
// keeps its amounts and moves its row, the flags of the allowance dialogs, the longevity figures and
// the Active box, the picker's mapping, and each unsaved-changes question and refusal.

#include "employee_records/frmallowance.h"
#include "employee_records/frmallowancefile.h"
#include "employee_records/frmdeleteallowance.h"
#include "employee_records/frmlongevitysteps.h"
#include "employee_records/frmsalarylist.h"
#include "employee_records/frmservicerecord.h"
#include "employee_records/frmservicerecordfile.h"
#include "employee_records/longevityfigures.h"
#include "employees/clsemployeeprofile.h"
#include "platform/db/signature.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "platform/ui/gridmodel.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"
#include "support/recordingcalls.h"

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using db::col;
using db::Rowset;

namespace {

// Captions handed to the expected messages as their third argument. The list and entry windows of
// the service record have different ones, so an expected message also states which of the two
// windows raised it, and a wording shared by both is still told apart.
const QString kRecord = QStringLiteral("Employee Service Record");
const QString kRecordFile = QStringLiteral("Employee Service Record File");
const QString kAllowance = QStringLiteral("Employee Allowance");
const QString kRemoval = QStringLiteral("Delete Allowance");
const QString kLongevity = QStringLiteral("Longevity Steps");

// A service-record list of 22 columns; each row: start, end, annual rate, monthly rate.
Rowset serviceRecord(const QList<QStringList> &rows)
{
    // The columns are named C0 to C21 and carry no meaning of their own, so a window fed from this
    // list can find its values by position alone. A cell added or moved in the row below shifts
    // every later one.
    QList<db::Column> columns;
    for (int c = 0; c < 22; ++c)
        columns << col(QStringLiteral("C%1").arg(c));
    Rowset r(columns);
    for (const QStringList &row : rows) {
        // The cells hold descriptions where the entry window holds codes: "Nurse I" here stands
        // for P01, "Annual" for A. Of the four values passed in, the start and end go to positions
        // 1 and 2, the annual rate to 4 and the monthly rate to 11. The amounts 100 to 300 at
        // positions 13 to 19 are all different, so that two swapped amounts show up in a
        // comparison.
        QVariantList v{"00123", row[0], row[1], "Nurse I", row[2], "Annual", "0", "Monthly", "Regular",
                       "Demo Hospital", "New", row[3], "Nursing", "100", "200", "2000", "1500", "150", "1200", "300",
                       "005", "ENC01"};
        r.appendRow(v);
    }
    return r;
}

// A row of sp_GetEmployeeAllFields with every column of the record.
Rowset profileRow(const QHash<QString, QVariant> &values)
{
    QList<db::Column> columns;
    QVariantList row;
    for (const QString &name : clsEmployeeProfile::propertyNames()) {
        // These property names get no column of their own in the faked row. The rest of the list
        // comes from the class itself, so a property added there turns up here as a column without
        // a change to this helper.
        if (name == u"Photo" || name == u"AdCom" || name == u"PERA" || name == u"Subsistence" || name == u"Laundry"
            || name == u"HazardPay" || name == u"Longevity")
            continue;
        // The column is spelled differently from the property in this one case; the value is still
        // looked up under the property's name in the line that fills the row.
        const QString column = name == u"PERAANumber" ? QStringLiteral("PeraaNumber") : name;
        columns << col(column, db::ColumnType::Raw);
        // A property the caller did not name becomes an empty string, not a missing column, so a
        // test gives just the fields it cares about.
        row << values.value(name, QString());
    }
    // The version is no property of the record, so it is added after the loop. Columns and row
    // have to grow in step: one cell for each column, in the same order.
    columns << col(QStringLiteral("RowVersion"), db::ColumnType::Raw);
    row << 1;
    return Rowset(columns, {row});
}

// Builds the department list that the walk follows. The order of the numbers given is the order of
// the walk, and an empty list still has its Empnum column.
Rowset employees(const QStringList &numbers)
{
    Rowset r({col("Empnum")});
    for (const QString &n : numbers)
        r.appendRow({n});
    return r;
}

} // namespace

// Each test gets its own fakes, area and form host from init() and loses them in cleanup(), so
// windows, scripts and logged calls do not carry over. A test scripts the answers of the stored
// procedures, opens a window by name through the host, drives it through its own click methods,
// and then reads the logged calls and the boxes.
class EmployeeRecordFormsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordingCalls> m_calls;
    // Answers the code look-ups. The build in gPayrollBuild is made from it, so it has to be there
    // before that build and is released after it.
    std::unique_ptr<FakeLookup> m_lookup;
    // The area the windows open in. The host gets it as a plain pointer and does not own it, so it
    // must outlive the host.
    std::unique_ptr<QMdiArea> m_area;
    // Declared last, and so destroyed first should the members go without cleanup(): the host
    // works on the area and its windows use the fakes above.
    std::unique_ptr<ui::FormHost> m_host;

    // A new recording fake: the scripts of the last one (which repeat) are gone.
    void freshCalls()
    {
        // The old fake is destroyed before the new one is built. With the assignment alone the new
        // one would be constructed while the old one still lived, and the old destructor would run
        // after it. The log starts empty too, so counts taken after this call leave out earlier
        // ones.
        m_calls.reset();
        m_calls = std::make_unique<RecordingCalls>();
    }

    // Opens a list window. The two properties are set before the show because the window picks
    // what it loads from them: in these tests mode "0" goes with an employee number as key and
    // mode "1" with a department code. The result is null when the host shows nothing, as with a
    // department without employees, or when the form is of another type.
    template <class T>
    T *open(const QString &name, const QString &viewMode, const QString &key)
    {
        m_host->properties(name).set(QStringLiteral("ViewMode"), viewMode);
        m_host->properties(name).set(QStringLiteral("ModeKey"), key);
        return qobject_cast<T *>(m_host->show(name));
    }

    // The code look-ups of the entry window, each knowing one code.
    void knowCodes()
    {
        // Any other code, such as the "X" of the validation rows, is unknown to these look-ups.
        // They serve both directions: a typed code is checked against them, and a row that carries
        // "Nurse I" is turned back into P01 through them. The pay-cycle look-up has two entries
        // because salary and allowance cycles share it.
        m_lookup->member("objPosition").addItem("P01", "Nurse I");
        m_lookup->member("objPayCycle").addItem("A", "Annual");
        m_lookup->member("objPayCycle").addItem("M", "Monthly");
        m_lookup->member("objEmployType").addItem("R", "Regular");
        m_lookup->member("objCompany").addItem("01", "Demo Hospital");
        m_lookup->member("objSerRemarks").addItem("NEW", "New");
        m_lookup->member("objdepartment").addItem("005", "Nursing");
    }

    frmServiceRecordFile *openEntry(const QMap<QString, QString> &properties)
    {
        // The properties belong to the host under the form's name, so they can be filled before
        // the form exists. They have to be set before the show, which is when the window takes its
        // starting values from them.
        ui::FormProperties &p = m_host->properties(QStringLiteral("frmServiceRecordFile"));
        for (auto it = properties.begin(); it != properties.end(); ++it)
            p.set(it.key(), it.value());
        return qobject_cast<frmServiceRecordFile *>(m_host->show(QStringLiteral("frmServiceRecordFile")));
    }

private slots:
    // The steps build on each other: the look-up comes before the build made from it, the area
    // before the host that is given it, and the registrations last, since the tests open windows
    // by name.
    void init()
    {
        resetSessionState();
        gEmployeeProfile.release();
        // Set after the reset so that this is the value the test runs with. It comes back as
        // argument 20 of a service-record save.
        gUserCode = QStringLiteral("ENC01");
        m_calls = std::make_unique<RecordingCalls>();
        m_lookup = std::make_unique<FakeLookup>();
        gPayrollBuild = m_lookup->makeBuild();
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(1100, 800);
        m_area->show();
        m_host = std::make_unique<ui::FormHost>(m_area.get());
        frmServiceRecord::registerWith(*m_host);
        frmServiceRecordFile::registerWith(*m_host);
        frmAllowance::registerWith(*m_host);
        frmAllowanceFile::registerWith(*m_host);
        frmDeleteAllowance::registerWith(*m_host);
        frmLongevitySteps::registerWith(*m_host);
        frmSalaryList::registerWith(*m_host);
    }

    void cleanup()
    {
        // Takes things down in the reverse order of init(): the host goes while the area and the
        // fakes still exist, then the area, then the build before the look-up it was made from.
        // Another order would leave an object working on something already destroyed.
        m_host.reset();
        m_area.reset();
        gPayrollBuild.reset();
        m_lookup.reset();
        m_calls.reset();
    }

    // A department of three: the counter follows the walk; at either end the FIRST or LAST message
    // and the same employee again. One employee: no navigator.
    void serviceRecordWalksDepartment()
    {
        FakeMessages messages;
        // One script serves the whole walk. The argument of cmdPosition_Click gives the direction:
        // 1 goes back and 0 goes forward, so from "1 of 3" two clicks with 0 reach "3 of 3", while
        // a click with 1 meets the FIRST message and leaves the counter alone.
        m_calls->script("sp_GetEmployeeByDepartment", employees({"E1", "E2", "E3"}));
        auto *form = open<frmServiceRecord>(QStringLiteral("frmServiceRecord"), "1", "005");
        QVERIFY(form->pointerShown());
        QCOMPARE(form->pointer()->text(), QStringLiteral("1 of 3"));
        messages.expect("You are at the FIRST Employee of this Department.", ui::vbInformation, kRecord);
        form->cmdPosition_Click(1);
        QCOMPARE(form->pointer()->text(), QStringLiteral("1 of 3"));
        form->cmdPosition_Click(0);
        form->cmdPosition_Click(0);
        QCOMPARE(form->pointer()->text(), QStringLiteral("3 of 3"));
        // Cleared so that the first logged read below is the one made by the click past the end.
        // It shows that the window loads E3 again after the message and does not just keep its
        // counter.
        m_calls->clearLog();
        messages.expect("You are at the LAST Employee of this Department.", ui::vbInformation, kRecord);
        form->cmdPosition_Click(0);
        QCOMPARE(form->pointer()->text(), QStringLiteral("3 of 3"));
        QCOMPARE(m_calls->callsOf("sp_GetEmployeeServiceRecord").at(0).args.at(0).toString(), QStringLiteral("E3"));

        // The window is closed before its fake is replaced, and the next one is opened on the new
        // script. Without the replacement the department of three would be answered again.
        m_host->unload(QStringLiteral("frmServiceRecord"));
        freshCalls();
        m_calls->script("sp_GetEmployeeByDepartment", employees({"E9"}));
        form = open<frmServiceRecord>(QStringLiteral("frmServiceRecord"), "1", "006");
        QVERIFY(!form->pointerShown());

        m_host->unload(QStringLiteral("frmServiceRecord"));
        freshCalls();
        // A list with its column but no rows. The window reports this and the show yields null, so
        // the caller gets no half-filled window to work with.
        m_calls->script("sp_GetEmployeeByDepartment", Rowset({col("Empnum")}));
        messages.expect("There are no registered employees for this department.", ui::vbOKOnly, kRecord);
        QVERIFY(!open<frmServiceRecord>(QStringLiteral("frmServiceRecord"), "1", "007"));
    }

    // Delete asks, sends the key and the rate as "0.00", refills; nothing acts on an empty list.
    void serviceRecordDeleteAndEmptyList()
    {
        FakeMessages messages;
        m_calls->script("sp_GetEmployeeServiceRecord", serviceRecord({{"01/15/2020", "", "120000.0000", "10000"}}));
        auto *form = open<frmServiceRecord>(QStringLiteral("frmServiceRecord"), "0", "00123");
        // The one-row list is loaded by now and stays in the window. Its script has to go, because
        // it would repeat and the refill after the delete would bring the row back. The answer No
        // comes before the empty list is scripted, and the log shows that it sent nothing.
        freshCalls();
        messages.expect("Are you sure you want to ERASE this file?", ui::vbYesNo + ui::vbQuestion, kRecord, ui::vbNo);
        form->DeleteRecord();
        QVERIFY(m_calls->callsOf("sp_DeleteEmployeeServiceRecord").isEmpty());
        messages.expect("Are you sure you want to ERASE this file?", ui::vbYesNo + ui::vbQuestion, kRecord, ui::vbYes);
        messages.expect("File has been successfully deleted.", ui::vbInformation, kRecord);
        m_calls->script("sp_GetEmployeeServiceRecord", serviceRecord({}));
        form->DeleteRecord();
        const auto deletes = m_calls->callsOf("sp_DeleteEmployeeServiceRecord");
        QCOMPARE(deletes.size(), 1);
        // The three arguments are the row's key: employee, start date and annual rate. The list
        // holds the rate as "120000.0000" and it is sent as "120000.00".
        QCOMPARE(deletes.at(0).args, (db::Values{"00123", "01/15/2020", "120000.00"}));
        // The list is empty now: no question, no window, no call.
        m_calls->clearLog();
        // No message is expected for these two calls, and the log was cleared just before, so a
        // question, an entry window or a procedure call on the empty list would show here.
        form->DeleteRecord();
        form->EditRecord();
        QVERIFY(!m_host->isLoaded(QStringLiteral("frmServiceRecordFile")));
        QVERIFY(m_calls->log().isEmpty());
    }

    // The 22 arguments, in the order and form of the example row.
    void serviceRecordSaveSendsTheRow()
    {
        FakeMessages messages;
        knowCodes();
        auto *form = openEntry({{"ServiceRecordEmpnum", "00123"}, {"ServiceRecordSalary", "0"}, {"ServiceRecordAllowance", "0"}});
        QVERIFY(!form->saveButton()->isEnabled());
        QCOMPARE(form->field(4)->text(), QStringLiteral("0.00"));
        form->dateBox(0)->setText("01/15/2020");
        // The numbers are box numbers, not argument positions, and the pairs mostly follow the
        // order of the arguments. Box 3 with R becomes argument 8, box 2 with 01 argument 9, box 9
        // argument 11 and box 17 argument 21. Box 6 is emptied on purpose and is sent as "0.00".
        // Box 15 starts with an amount that has to be refused.
        const QList<QPair<int, QString>> typed{{1, "P01"}, {4, "120,000.00"}, {5, "A"},  {6, ""},    {7, "M"},
                                               {3, "R"},   {2, "01"},         {8, "NEW"}, {9, "10000"}, {17, "005"},
                                               {15, "0.001"}};
        for (const auto &[index, text] : typed)
            form->field(index)->setText(text);
        QVERIFY(form->saveButton()->isEnabled());
        // A tenth of a centavo of Laundry is no amount it keeps: refused, nothing sent.
        messages.expect("Laundry has more decimals than it keeps: 0.001. It is kept to 2 decimals.", ui::vbInformation,
                        kRecordFile);
        form->cmdSave_Click();
        QVERIFY(m_calls->callsOf("sp_SaveEmployeeServiceRecord").isEmpty());
        form->field(15)->setText("0.00");
        messages.expect("Are you sure you want to save?", ui::vbYesNo + ui::vbQuestion, kRecordFile, ui::vbYes);
        messages.expect("ServiceRecord File has been successfully saved.", ui::vbInformation, kRecordFile);
        form->cmdSave_Click();
        const auto saves = m_calls->callsOf("sp_SaveEmployeeServiceRecord");
        QCOMPARE(saves.size(), 1);
        // Typed text is brought to one form before it is sent: "120,000.00" loses its comma,
        // "10000" gains two decimals, and amounts left alone go as "0.00". The open end date is
        // sent as an empty string. Argument 20 is the user code set in init().
        const db::Values expected{"00123", "01/15/2020", "", "P01", "120000.00", "A", "0.00", "M", "R", "01", "NEW",
                                  "10000.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "S", "ENC01", "005"};
        QCOMPARE(saves.at(0).args, expected);
        // A new row replaces none, so no delete goes with the save. The delete belongs to an edit
        // that changes the row's key.
        QVERIFY(m_calls->callsOf("sp_DeleteEmployeeServiceRecord").isEmpty());
        // The boxes show what was stored.
        QCOMPARE(form->field(15)->text(), QStringLiteral("0.00"));
        // After a successful save the boxes are written again in display form, so the typed
        // "10000" now reads "10,000.00". That rewriting must not count as an edit: the save button
        // is off again, and the window stays open for the next row.
        QCOMPARE(form->field(9)->text(), QStringLiteral("10,000.00"));
        QVERIFY(!form->saveButton()->isEnabled());
        QVERIFY(m_host->isLoaded(QStringLiteral("frmServiceRecordFile")));
    }

    // The service record's amount box follows the entry boxes' shared rule: clicked while it has the
    // focus (given back after a message box, the caret at the end), the figure is selected and "500"
    // typed replaces "0.00" (it went in at the click: 5000.00).
    void serviceRecordAmountTypedOverOnAClick()
    {
        knowCodes();
        auto *form = openEntry({{"ServiceRecordEmpnum", "00123"}, {"ServiceRecordSalary", "0"}, {"ServiceRecordAllowance", "0"}});
        // A box takes the keyboard focus only in an active window, so the area is activated and
        // waited for before the focus is set. Without this the click and the keys would not test
        // the state described above.
        m_area->activateWindow();
        QApplication::setActiveWindow(m_area.get());
        QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
        QLineEdit *hazard = form->field(11);
        hazard->setText(QStringLiteral("0.00"));
        hazard->setFocus();
        QCoreApplication::processEvents();
        // Taking the focus may select the text by itself. The selection is removed and the caret
        // put at the end, so that only the click that follows can have selected the figure. Events
        // are processed after the click because the selection may be made by a queued step.
        hazard->deselect();
        hazard->end(false);
        QTest::mouseClick(hazard, Qt::LeftButton, {}, QPoint(4, hazard->height() / 2));
        QCoreApplication::processEvents();
        QTest::keyClicks(hazard, QStringLiteral("500"));
        QCOMPARE(hazard->text(), QStringLiteral("500"));
    }

    // The checks in their order, each with its message and nothing sent.
    void serviceRecordValidation_data()
    {
        // Each row has one fault in an entry that is otherwise valid, so the message can come from
        // that fault alone. Box -1 means that no box is changed and the dates are what is wrong.
        // The messages on numbers repeat the text as it was typed, "-2,000.00" with its comma
        // included.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("no start date") << "" << "" << -1 << "" << "Invalid Date. Please check.";
        QTest::newRow("half-typed end") << "01/15/2020" << "02/3" << -1 << "" << "Invalid Date. Please check.";
        QTest::newRow("end before start") << "01/15/2020" << "01/14/2020" << -1 << ""
                                          << "Invalid End Date. It is before the Start Date. Please check.";
        QTest::newRow("position") << "01/15/2020" << "" << 1 << "X" << "Invalid Position Code. Please check.";
        QTest::newRow("salary cycle") << "01/15/2020" << "" << 5 << "X" << "Invalid Salary Pay Cycle Code. Please check.";
        QTest::newRow("allowance cycle") << "01/15/2020" << "" << 7 << "X"
                                         << "Invalid Allowance Pay Cycle Code. Please check.";
        QTest::newRow("employment type") << "01/15/2020" << "" << 3 << "X"
                                         << "Invalid Employment Type  Code. Please check.";
        QTest::newRow("company") << "01/15/2020" << "" << 2 << "X" << "Invalid Company Code. Please check.";
        QTest::newRow("remarks") << "01/15/2020" << "" << 8 << "X" << "Invalid Service Remarks Code. Please check.";
        QTest::newRow("monthly rate") << "01/15/2020" << "" << 9 << "12a" << "Monthly Rate is not a number: 12a";
        QTest::newRow("annual rate") << "01/15/2020" << "" << 4 << "1.2.3" << "Annual Rate is not a number: 1.2.3";
        // A figure the column cannot hold is refused naming its box and limit, never stored.
        QTest::newRow("annual rate too large") << "01/15/2020" << "" << 4 << "900000000000000"
                                               << "Annual Rate is too large: 900000000000000. The most it can hold "
                                                  "is 9,999,999,999.99.";
        // Nothing of a service row is paid below 0 (the run takes the PERA of the open row).
        QTest::newRow("annual rate negative") << "01/15/2020" << "" << 4 << "-444000" << "Annual Rate is negative: -444000";
        QTest::newRow("hazard pay negative") << "01/15/2020" << "" << 11 << "-500" << "Hazard Pay is negative: -500";
        QTest::newRow("PERA negative") << "01/15/2020" << "" << 12 << "-2,000.00" << "PERA is negative: -2,000.00";
    }

    void serviceRecordValidation()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        FakeMessages messages;
        knowCodes();
        // The codes are given as descriptions, as a list row carries them, and the look-ups turn
        // them into valid codes. The one box overwritten below is then the sole wrong one.
        auto *form = openEntry({{"ServiceRecordEmpnum", "00123"}, {"ServiceRecordPositionCode", "Nurse I"},
                                {"ServiceRecordSalCycleCode", "Annual"}, {"ServiceRecordAllowCycleCode", "Monthly"},
                                {"ServiceRecordEmpTypeCode", "Regular"}, {"ServiceRecordCompanyCode", "Demo Hospital"},
                                {"ServiceRecordRemarksCode", "New"}, {"ServiceRecordSalary", "1000"}});
        form->dateBox(0)->setText(start);
        // The end date goes straight into the inner line edit, so that half-typed text such as
        // "02/3" stands in the box as a user would leave it. An empty end is left untouched: it
        // means an open row and is valid.
        if (!end.isEmpty())
            form->dateBox(1)->lineEdit()->setText(end);
        if (box >= 0)
            form->field(box)->setText(value);
        messages.expect(message, ui::vbInformation, kRecordFile);
        form->cmdSave_Click();
        // Opening the entry sends nothing either, so the whole log must be empty. The save button
        // stays on, since the refused entry is still unsaved and can be corrected.
        QVERIFY(m_calls->log().isEmpty());
        QVERIFY(form->saveButton()->isEnabled());
    }

    // An edit carries the row's eight amounts and key: a save keeps the amounts, and a new start
    // date deletes the old row and saves the new one in one transaction. Cancel with changes asks.
    void serviceRecordEditKeepsAmountsAndMovesRow()
    {
        FakeMessages messages;
        knowCodes();
        // Two answers are needed: the list supplies the row to edit, and the profile supplies the
        // employee it belongs to.
        m_calls->script("sp_GetEmployeeServiceRecord", serviceRecord({{"01/15/2020", "", "120000.0000", "10000.0000"}}));
        m_calls->script("sp_GetEmployeeAllFields", profileRow({{"EmpNum", "00123"}}));
        auto *list = open<frmServiceRecord>(QStringLiteral("frmServiceRecord"), "0", "00123");
        list->EditRecord();
        // The list gives way while the entry is up and is not unloaded, so the same pointer can be
        // checked again at the end, when closing the entry brings it back. Either the form or its
        // frame may be the part that is hidden.
        QVERIFY(list->isHidden() || !list->frame()->isVisible());
        auto *form = qobject_cast<frmServiceRecordFile *>(m_host->form(QStringLiteral("frmServiceRecordFile")));
        QVERIFY(form);
        // The row held "Nurse I". The box shows the code found for it and the label beside it the
        // description, so a save sends a code although the list carried none. Filling the boxes is
        // not an edit, which is why the save button starts off.
        QCOMPARE(form->field(1)->text(), QStringLiteral("P01"));
        QCOMPARE(form->description(1)->text(), QStringLiteral("Nurse I"));
        QCOMPARE(form->field(9)->text(), QStringLiteral("10,000.00"));
        QCOMPARE(form->field(15)->text(), QStringLiteral("150.00"));
        QCOMPARE(form->field(17)->text(), QStringLiteral("005"));
        QVERIFY(!form->saveButton()->isEnabled());

        // The start date is part of the row's key. The save alone would leave the row of
        // 01/15/2020 standing beside the new one, so the old row is deleted under its old date and
        // rate, and both steps share one transaction so that a failure cannot lose the row.
        form->dateBox(0)->setText("02/01/2020");
        m_calls->clearLog();
        messages.expect("Are you sure you want to save?", ui::vbYesNo + ui::vbQuestion, kRecordFile, ui::vbYes);
        messages.expect("ServiceRecord File has been successfully saved.", ui::vbInformation, kRecordFile);
        form->cmdSave_Click();
        QCOMPARE(m_calls->transactions(), (QStringList{"begin", "commit"}));
        QCOMPARE(m_calls->callsOf("sp_DeleteEmployeeServiceRecord").at(0).args,
                 (db::Values{"00123", "01/15/2020", "120000.00"}));
        const db::Values save = m_calls->callsOf("sp_SaveEmployeeServiceRecord").at(0).args;
        QCOMPARE(save.at(1).toString(), QStringLiteral("02/01/2020"));
        // Arguments 11 to 18 are the monthly rate and the seven amounts after it. The list has the
        // department's name between them at position 12, so each of the seven stands one place
        // earlier here: 100 is cell 13 of the row and argument 12 of the save.
        const QStringList amounts{save.at(11).toString(), save.at(12).toString(), save.at(13).toString(),
                                  save.at(14).toString(), save.at(15).toString(), save.at(16).toString(),
                                  save.at(17).toString(), save.at(18).toString()};
        QCOMPARE(amounts, (QStringList{"10000.00", "100.00", "200.00", "2000.00", "1500.00", "150.00", "1200.00", "300.00"}));

        // A failed save: shown, the window keeps its fields and stays dirty, no success message.
        form->field(9)->setText("11000");
        // From here the procedure fails. The text of the error message is left open, as what
        // counts is the state afterwards: box 9 still reads "11000" and not "11,000.00", because
        // the boxes are rewritten only after a save that went through.
        m_calls->fail("sp_SaveEmployeeServiceRecord", "disk full");
        messages.expect("Are you sure you want to save?", ui::vbYesNo + ui::vbQuestion, kRecordFile, ui::vbYes);
        messages.expectAny();
        form->cmdSave_Click();
        QVERIFY(form->saveButton()->isEnabled());
        QCOMPARE(form->field(9)->text(), QStringLiteral("11000"));

        // Cancel with unsaved changes asks; No stays, Yes closes and shows the list again.
        messages.expect("File has not been saved. Do you wish to exit?", ui::vbYesNo + ui::vbQuestion, kRecordFile, ui::vbNo);
        form->cmdCancel_Click();
        QVERIFY(m_host->isLoaded(QStringLiteral("frmServiceRecordFile")));
        messages.expect("File has not been saved. Do you wish to exit?", ui::vbYesNo + ui::vbQuestion, kRecordFile, ui::vbYes);
        form->cmdCancel_Click();
        QVERIFY(!m_host->isLoaded(QStringLiteral("frmServiceRecordFile")));
        QVERIFY(list->frame()->isVisible());
    }

    // Grant dialog flags: scope, calculation, active.
    void allowanceGrantFlags_data()
    {
        // The flags are three digits. The second is 1 for a percentage and the third is 1 for an
        // active grant. The first joins scope and date: in these rows 1 is this employee with the
        // grant's own date, 3 is all employees with that date and 0 is all employees with the
        // other date. The last column is the date that must be sent with them.
        QTest::addColumn<bool>("allEmployees");
        QTest::addColumn<bool>("other");
        QTest::addColumn<bool>("percentage");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("date");
        QTest::newRow("this employee, fixed, active") << false << false << false << true << "101" << "01/05/2015";
        QTest::newRow("all, ETD, percentage, inactive") << true << false << true << false << "310" << "01/05/2015";
        QTest::newRow("all, other, percentage, inactive") << true << true << true << false << "010" << "03/01/2025";
    }

    void allowanceGrantFlags()
    {
        QFETCH(bool, allEmployees);
        QFETCH(bool, other);
        QFETCH(bool, percentage);
        QFETCH(bool, active);
        QFETCH(QString, flags);
        QFETCH(QString, date);
        FakeMessages messages;
        // The dialog takes its grant from these properties when it loads. The code is the part of
        // the title before the dash, so "204 - RATA" is later sent as "204". Showing "1500" as
        // "1,500.00" and ticking the Active box from the status are no edits, so OK starts off.
        ui::FormProperties &p = m_host->properties(QStringLiteral("frmAllowanceFile"));
        p.set("AllowanceTitle", "204 - RATA");
        p.set("EmpNum", "00123");
        p.set("EmpName", "Santos, Ana R.");
        p.set("Amount", "1500");
        p.set("Status", "1 - ACTIVE");
        p.set("DateGranted", "01/05/2015");
        auto *form = qobject_cast<frmAllowanceFile *>(m_host->load(QStringLiteral("frmAllowanceFile")));
        QCOMPARE(form->amount()->text(), QStringLiteral("1,500.00"));
        QVERIFY(form->activeBox()->isChecked());
        QVERIFY(!form->okButton()->isEnabled());
        form->calculation()->setCurrentIndex(percentage ? 1 : 0);
        form->scope(allEmployees ? 1 : 0)->click();
        if (other) {
            form->dateOption(1)->setChecked(true);
            form->dateBox(1)->setText("03/01/2025");
        }
        // Clicked only when the state has to change, as a click toggles the box and would
        // otherwise turn the wanted state around.
        if (form->activeBox()->isChecked() != active)
            form->activeBox()->click();
        QCOMPARE(form->flags(), flags);
        if (allEmployees) {
            // For all employees the dialog asks the database how many are in scope before it asks
            // the user. The faked count of 42 has to come back in the question, which shows that
            // the number is read and not assumed.
            Rowset count({col("Count", db::ColumnType::Integer)});
            count.appendRow({qint64(42)});
            m_calls->script("sp_GetAllowanceScopeCount", count);
            // The question names the amount each employee is given.
            QString question = QStringLiteral("Apply these changes to all 42 active employees? Allowance 204: 1,500.00%1 each.")
                                   .arg(percentage ? QStringLiteral("% of the salary rate") : QString());
            if (active)
                question += QStringLiteral(" Their other active grants of allowance 204 are made inactive.");
            messages.expect(question, ui::vbYesNo + ui::vbQuestion, kAllowance, ui::vbYes);
        }
        // The name is given as "Santos, Ana R." and shown in capitals. The two dots at the end are
        // the one of the initial and the one that closes the sentence.
        messages.expect(allEmployees ? QStringLiteral("Changes has been succesfully applied to ALL EMPLOYEES.")
                                     : QStringLiteral("Changes has been succesfully applied to SANTOS, ANA R.."),
                        ui::vbOKOnly, kAllowance);
        form->cmdOK_Click();
        const auto saves = m_calls->callsOf("sp_SaveEmployeeAllowance");
        QCOMPARE(saves.size(), 1);
        // The amount is sent without the comma of the display. The employee number goes along even
        // when the first flag says all employees, so the flags decide the scope and not the
        // number.
        QCOMPARE(saves.at(0).args, (db::Values{flags, "00123", "204", "1500.00", date}));
        QVERIFY(!m_host->isLoaded(QStringLiteral("frmAllowanceFile")));
    }

    // The grant's caption, and its Title box showing the whole code and description from their start
    // (a long description included): nothing of the code is cut at the box's left edge.
    void allowanceGrantShowsItsTitleWhole_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("subsistence") << "205 - Subsistence Allowance";
        QTest::newRow("long") << "217 - Hazard Pay for Public Health Workers, Medical Personnel";
    }
    void allowanceGrantShowsItsTitleWhole()
    {
        QFETCH(QString, title);
        ui::FormProperties &p = m_host->properties(QStringLiteral("frmAllowanceFile"));
        p.set("AllowanceTitle", title);
        p.set("EmpNum", "00123");
        p.set("Amount", "0");
        p.set("Status", "1 - ACTIVE");
        QString caption;
        int needed = 0;
        int shown = 0;
        int cursor = -1;
        // showModal() does not return until the dialog closes, so the look at the dialog is queued
        // first and runs inside its event loop. The figures are copied to locals because the form
        // is gone when the checks run. The unload stands outside the test for the form, so that
        // the modal show gets its end in either case.
        QTimer::singleShot(0, this, [&] {
            auto *form = qobject_cast<frmAllowanceFile *>(m_host->form(QStringLiteral("frmAllowanceFile")));
            if (form) {
                caption = form->frame()->windowTitle();
                QLineEdit *box = form->title();
                needed = box->fontMetrics().horizontalAdvance(box->text());
                // The room for text is the inner width less the text margins. A line edit scrolls
                // to keep its caret in view, so a caret at 0 together with a text narrower than
                // this room means that the title is seen from its first character.
                shown = box->contentsRect().width() - box->textMargins().left() - box->textMargins().right();
                cursor = box->cursorPosition();
            }
            m_host->unload(QStringLiteral("frmAllowanceFile"));
        });
        m_host->showModal(QStringLiteral("frmAllowanceFile"));
        QCOMPARE(caption, QStringLiteral(" Allowance File"));
        QVERIFY2(needed < shown, qPrintable(QStringLiteral("%1 of %2").arg(needed).arg(shown)));
        QCOMPARE(cursor, 0);
    }

    // The dialog opens on the grant's calculation; a change of the calculation alone enables OK; an
    // amount that is not a number and a half-typed date are refused; Close asks only after a change.
    void allowanceGrantEditsAndRefusals()
    {
        FakeMessages messages;
        ui::FormProperties &p = m_host->properties(QStringLiteral("frmAllowanceFile"));
        // The four-digit code shows that the code is split off at the dash and not cut at three
        // characters; it is checked whole in the save at the end. Calculation "1" opens the dialog
        // on percentage, and with status "0" the flags read 110.
        p.set("AllowanceTitle", "1001 - HAZARD");
        p.set("EmpNum", "00123");
        p.set("EmpName", "Santos, Ana R.");
        p.set("Amount", "10");
        p.set("Status", "0");
        p.set("DateGranted", "01/05/2015");
        p.set("Calculation", "1");
        auto *form = qobject_cast<frmAllowanceFile *>(m_host->load(QStringLiteral("frmAllowanceFile")));
        QCOMPARE(form->calculation()->currentIndex(), 1);
        QVERIFY(form->percentageLabel()->isVisibleTo(form));
        QCOMPARE(form->flags(), QStringLiteral("110"));
        QVERIFY(!form->okButton()->isEnabled());
        // Nothing was changed, so the dialog closes without a question. The properties stay as
        // set, and the load that follows opens on the same grant, again on percentage.
        QVERIFY(m_host->unload(QStringLiteral("frmAllowanceFile")));

        form = qobject_cast<frmAllowanceFile *>(m_host->load(QStringLiteral("frmAllowanceFile")));
        // Going from percentage to a fixed amount leaves the figure 10 as it is but changes what
        // it pays, so this change has to count as an edit by itself.
        form->calculation()->setCurrentIndex(0);
        QVERIFY(form->okButton()->isEnabled());
        form->amount()->setText("12a");
        messages.expect("Amount is not a number: 12a", ui::vbInformation, kAllowance);
        form->cmdOK_Click();
        // No apostrophe in an amount; one no column holds is refused by its limit, not sent as 0.00.
        form->amount()->clear();
        // The keys are typed one by one because setText() passes by the input filter of a line
        // edit. The apostrophe is dropped as it is typed, which leaves "12". The figures set with
        // setText() around this reach the check made by OK instead.
        QTest::keyClicks(form->amount(), "1'2");
        QCOMPARE(form->amount()->text(), QStringLiteral("12"));
        form->amount()->setText("999999999999999");
        messages.expect("Amount is too large: 999999999999999. The most it can hold is 9,999,999,999.99.",
                        ui::vbInformation, kAllowance);
        form->cmdOK_Click();
        // A grant pays: a negative one (a line of -75.00 in the run) is refused.
        form->amount()->setText("-750");
        messages.expect("Amount is negative: -750", ui::vbInformation, kAllowance);
        form->cmdOK_Click();
        // The refusal puts the focus back in the box at fault, so the user can type the right
        // figure at once.
        QCOMPARE(form->focusWidget(), form->amount());
        form->amount()->setText("12");
        form->dateBox(0)->lineEdit()->setText("02/3");
        messages.expect("Invalid Date. Please check.", ui::vbInformation, kAllowance);
        form->cmdOK_Click();
        // Four refusals have gone before: not a number, too large, negative and a bad date. None
        // of them may have reached the database.
        QVERIFY(m_calls->log().isEmpty());
        // A failure is shown and the dialog stays with its fields.
        form->dateBox(0)->setText("01/05/2015");
        // The error raised by the procedure is shown with a line added that nothing was saved. As
        // the dialog stays dirty after it, closing asks about unsaved changes, which the last two
        // lines of the test rely on.
        m_calls->fail("sp_SaveEmployeeAllowance", "Invalid Allowance Code: '1001'.", "Employee Allowance");
        messages.expect("Invalid Allowance Code: '1001'.\n\nNothing was saved.", ui::vbOKOnly + ui::vbExclamation,
                        kAllowance);
        form->cmdOK_Click();
        QVERIFY(m_host->isLoaded(QStringLiteral("frmAllowanceFile")));
        QCOMPARE(m_calls->callsOf("sp_SaveEmployeeAllowance").at(0).args.at(2).toString(), QStringLiteral("1001"));
        messages.expect("File has not been saved. Do you wish to exit?", ui::vbYesNo + ui::vbQuestion, kAllowance, ui::vbYes);
        QVERIFY(m_host->unload(QStringLiteral("frmAllowanceFile")));
    }

    // Removal flags and arguments; all employees asks once; Back without a change asks nothing.
    void allowanceRemoval_data()
    {
        // The removal flags are three digits as well, each with one meaning: the first is 1 for
        // this employee and 0 for all, the second asks for a matching date, the third for a
        // matching status. All employees with the date but any status gives 010.
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("allEmployees");
        QTest::addColumn<bool>("dateMatch");
        QTest::addColumn<bool>("statusMatch");
        QTest::addColumn<QString>("flags");
        QTest::newRow("active, at once") << "1" << false << false << true << "101";
        QTest::newRow("inactive, at once") << "0" << false << false << false << "100";
        QTest::newRow("all, date, no status") << "1" << true << true << false << "010";
    }

    void allowanceRemoval()
    {
        QFETCH(QString, status);
        QFETCH(bool, allEmployees);
        QFETCH(bool, dateMatch);
        QFETCH(bool, statusMatch);
        QFETCH(QString, flags);
        FakeMessages messages;
        ui::FormProperties &p = m_host->properties(QStringLiteral("frmDeleteAllowance"));
        p.set("AllowanceTitle", "204 - RATA");
        p.set("EmpNum", "00123");
        p.set("EmpName", "Santos, Ana R.");
        p.set("DateGranted", "01/05/2015");
        p.set("Status", status);
        auto *form = qobject_cast<frmDeleteAllowance *>(m_host->load(QStringLiteral("frmDeleteAllowance")));
        if (allEmployees)
            form->scope(1)->click();
        // The options start in a state of the dialog's own choosing, so each is clicked only when
        // it differs from the wanted one.
        if (form->option(0)->isChecked() != dateMatch)
            form->option(0)->click();
        if (form->option(1)->isChecked() != statusMatch)
            form->option(1)->click();
        if (allEmployees) {
            messages.expect("Are you sure you want to delete 204 - RATA from ALL EMPLOYEES?", ui::vbYesNo + ui::vbQuestion,
                            kRemoval, ui::vbYes);
            messages.expect("Changes has been succesfully applied to ALL EMPLOYEES.", ui::vbOKOnly, kRemoval);
        } else {
            messages.expect("Changes has been succesfully applied to SANTOS, ANA R..", ui::vbOKOnly, kRemoval);
        }
        form->cmdOK_Click();
        // Date and status are sent whether or not their flags ask for a match. With flags 101 the
        // date 01/05/2015 still goes along, and the flags tell the procedure which of the values
        // to compare.
        QCOMPARE(m_calls->callsOf("sp_DeleteEmployeeAllowance").at(0).args,
                 (db::Values{flags, "00123", "204", "01/05/2015", status}));
        QVERIFY(!m_host->isLoaded(QStringLiteral("frmDeleteAllowance")));

        // Opened again and left at once: Back asks, No keeps the dialog, Yes closes it; nothing removed.
        m_calls->clearLog();
        // Loaded again from the same properties. Unlike the grant dialog, this one asks on closing
        // although nothing was touched. unload() gives false when the answer No keeps it open, so
        // a caller must look at the result before it counts on the dialog being gone.
        m_host->load(QStringLiteral("frmDeleteAllowance"));
        messages.expect("File has not been saved. Do you wish to exit?", ui::vbYesNo + ui::vbQuestion, kRemoval, ui::vbNo);
        QVERIFY(!m_host->unload(QStringLiteral("frmDeleteAllowance")));
        messages.expect("File has not been saved. Do you wish to exit?", ui::vbYesNo + ui::vbQuestion, kRemoval, ui::vbYes);
        QVERIFY(m_host->unload(QStringLiteral("frmDeleteAllowance")));
        QVERIFY(m_calls->log().isEmpty());
    }

    // A title longer than the box's design shows whole, from its code on.
    void allowanceRemovalShowsTheWholeTitle()
    {
        FakeMessages messages;
        const QString title = QStringLiteral("205 - Subsistence Allowance of the Hospital Staff");
        m_host->properties(QStringLiteral("frmDeleteAllowance")).set("AllowanceTitle", title);
        m_host->show(QStringLiteral("frmDeleteAllowance"));
        auto *box = m_host->form(QStringLiteral("frmDeleteAllowance"))->findChild<QLineEdit *>("txtFileValue_0");
        QVERIFY(box);
        // Waits for the box to be visible, because its width is known only once the dialog has
        // been laid out. Measured earlier, the width could be a default that says nothing about
        // the title.
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(box->text(), title);
        QCOMPARE(box->cursorPosition(), 0);
        // Four pixels are held back for the box's frame and inner edge, so a title that just
        // touches the border fails. On failure the width is printed.
        QVERIFY2(box->fontMetrics().horizontalAdvance(title) < box->width() - 4, qPrintable(QString::number(box->width())));
        messages.expect("File has not been saved. Do you wish to exit?", ui::vbYesNo + ui::vbQuestion, kRemoval, ui::vbYes);
        QVERIFY(m_host->unload(QStringLiteral("frmDeleteAllowance")));
    }

    // The allowance window hands the row's own code and calculation to the dialog, and a new grant
    // the employee's date of employment; a bad date of employment is named.
    void allowanceWindowPreparesTheDialogs()
    {
        FakeMessages messages;
        Rowset grants({col("Code"), col("Allowance"), col("Amount"), col("Date Granted"), col("Status"), col("Type")});
        // The allowance is described by its row and not looked up again: "%" in the Type column
        // has to arrive as calculation "1", and the amount is handed on as "10.0000", unformatted,
        // since the dialog formats it itself.
        grants.appendRow({"1001", "RATA", "10.0000", "01/05/2015", "1", "%"});
        m_calls->script("sp_GetEmployeeAllowance", grants);
        m_calls->script("sp_GetEmployeeAllFields", profileRow({{"EmpNum", "00123"}, {"Lastname", "Santos"}, {"Firstname", "Ana"},
                                                               {"Middlename", "Reyes"}, {"DateEmployed", "01/05/2015"}}));
        auto *form = open<frmAllowance>(QStringLiteral("frmAllowance"), "0", "00123");
        QCOMPARE(form->pointer()->text(), QStringLiteral("1 of 1")); // one employee, not "1 of 0"
        QCOMPARE(form->dateOfEmployment(), QStringLiteral("01/05/2015"));
        ui::FormProperties &p = m_host->properties(QStringLiteral("frmAllowanceFile"));
        // The dialog is modal: close it as soon as it is up.
        QTimer::singleShot(0, this, [this] { m_host->unload(QStringLiteral("frmAllowanceFile")); });
        form->ShowFileWindow();
        QCOMPARE(p.text("AllowanceTitle"), QStringLiteral("1001 - RATA"));
        QCOMPARE(p.text("Calculation"), QStringLiteral("1"));
        QCOMPARE(p.text("Amount"), QStringLiteral("10.0000"));
        QVERIFY(form->frame()->isVisible());

        // Sets the choice that the allowance look-up gives to AddNew(). The new grant then starts
        // from fixed values, amount 0 and active, with the date of employment as its date, and
        // takes over nothing of the RATA row selected in the list.
        m_lookup->member("objAllowCode").pick("204", "RATA");
        QTimer::singleShot(0, this, [this] { m_host->unload(QStringLiteral("frmAllowanceFile")); });
        form->AddNew();
        QCOMPARE(p.text("AllowanceTitle"), QStringLiteral("204 - RATA"));
        QCOMPARE(p.text("DateGranted"), QStringLiteral("01/05/2015"));
        QCOMPARE(p.text("Status"), QStringLiteral("1 - ACTIVE"));
        QCOMPARE(p.text("Amount"), QStringLiteral("0"));

        m_host->unload(QStringLiteral("frmAllowance"));
        freshCalls();
        // Month 13 and day 45 make a date that cannot be read. It is reported as the window opens,
        // under the product's title and not the window's own caption.
        m_calls->script("sp_GetEmployeeAllFields", profileRow({{"EmpNum", "00124"}, {"DateEmployed", "13/45/2015"}}));
        messages.expect("Invalid Employee Date of Employment.", ui::vbCritical, QString::fromUtf16(ui::ProductTitle));
        open<frmAllowance>(QStringLiteral("frmAllowance"), "0", "00124");
    }

    void longevityFigures_data()
    {
        // The fraction times 100 is rounded to a whole percentage, an exact half going to the even
        // neighbour: 0.125 gives 12.5 and so 12, 0.135 gives 13.5 and so 14. The amount is worked
        // out from the rounded percentage: 12 percent of 10,000.00 is 1,200.00, not 1,250.00. An
        // empty percentage or an unreadable rate gives 0.00.
        QTest::addColumn<QString>("fraction");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("percentage");
        QTest::addColumn<QString>("amount");
        QTest::newRow("0.1") << "0.1" << "12,345.50" << "10" << "1,234.55";
        QTest::newRow("0.15") << "0.15" << "40,000.00" << "15" << "6,000.00";
        QTest::newRow("0.125 half to even") << "0.125" << "10,000.00" << "12" << "1,200.00";
        QTest::newRow("0.135 half to even") << "0.135" << "1000" << "14" << "140.00";
        QTest::newRow("no percentage") << "" << "10,000.00" << "" << "0.00";
        QTest::newRow("rate not a number") << "0.05" << "abc" << "5" << "0.00";
        // The product, 9999999999999999, is above 2 to the power 53 and odd, so a double cannot
        // hold it and would show 10000000000000000. The row holds the conversion to exact decimal
        // arithmetic.
        QTest::newRow("most a fraction's column holds") << "99999999999999.99" << "0" << "9999999999999999" << "0.00";
    }

    void longevityFigures()
    {
        QFETCH(QString, fraction);
        QFETCH(QString, rate);
        QFETCH(QString, percentage);
        QFETCH(QString, amount);
        QCOMPARE(records::LongevityPercentageText(fraction), percentage);
        // Takes the expected percentage from the table and not the result of the line above, so
        // the two functions are checked apart from each other.
        QCOMPARE(records::LongevityAmountText(rate, percentage), amount);
    }

    // The list marks the active dates from the flags; the last active row is shown; the Active box
    // decides the flag of Add / Save; a rate missing, zero, not a number or negative is refused;
    // both deletes ask, naming the date; unsaved details ask before closing.
    void longevityWindow()
    {
        FakeMessages messages;
        // Two rows are active, the first and the last, with an inactive one between them. This
        // tells the last active row from the first one. The current row's own rate is 0, which
        // sends the window to the monthly rate of the next answer.
        Rowset steps({col("Active"), col("Effectivity Date"), col("Rate"), col("Remarks")});
        steps.appendRow({"1", "03/01/2015", "30000.0000", ""});
        steps.appendRow({"0", "03/01/2020", "0", ""});
        steps.appendRow({"1", "03/01/2025", "0", ""});
        m_calls->script("sp_GetEmployeeLongevitySteps", steps);
        Rowset percentage({col("Percentage"), col("MonthlyRate"), col("BaseRate")});
        percentage.appendRow({"0.1", "17400.0000", "17400.0000"});
        m_calls->script("sp_GetEmployeeLongevityPercentage", percentage);
        // The day rate of 800 is there as a wrong source: if the window took the profile's rate in
        // place of the 17400 scripted above, the rate box would show it.
        m_calls->script("sp_GetEmployeeAllFields", profileRow({{"EmpNum", "00012"}, {"MonthRate", "800"}}));
        auto *form = open<frmLongevitySteps>(QStringLiteral("frmLongevitySteps"), "0", "00012");
        QVERIFY(form->rowActive(0) && !form->rowActive(1) && form->rowActive(2));
        // The Active column draws the check picture alone: a cell painted from the flag "1" (or
        // "0") looks as the same cell painted without any text.
        {
            QTableView *list = form->list();
            // Paints one cell through the view's own delegate into an image, away from the screen.
            // The style option is built by hand with fixed values, so two images of a row can
            // differ only by what the model supplies. A row that reports no height is painted 20
            // pixels high, as an image without height would compare equal to any other such image.
            const auto paintCell = [list](int row) {
                const QModelIndex index = list->model()->index(row, 0);
                QStyleOptionViewItem option;
                option.initFrom(list);
                option.widget = list;
                option.font = list->font();
                option.decorationSize = QSize(16, 16);
                option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
                option.rect = QRect(0, 0, 60, list->rowHeight(row) > 0 ? list->rowHeight(row) : 20);
                QImage image(option.rect.size(), QImage::Format_ARGB32);
                image.fill(Qt::white);
                QPainter painter(&image);
                list->itemDelegateForIndex(index)->paint(&painter, option, index);
                return image;
            };
            const QImage shown[] = {paintCell(0), paintCell(1)};
            QAbstractItemModel *model = list->model();
            // Setting another model drops the current row, so it is remembered here and put back
            // below; the checks on the current row and the later clicks depend on it.
            const int current = list->currentIndex().row();
            QList<QStringList> rows;
            for (int row = 0; row < model->rowCount(); ++row) {
                QStringList cells{QString()};
                for (int c = 1; c < model->columnCount(); ++c)
                    cells << model->index(row, c).data().toString();
                rows << cells;
            }
            QStringList headers;
            for (int c = 0; c < model->columnCount(); ++c)
                headers << model->headerData(c, Qt::Horizontal).toString();
            // A copy of the list whose first column has empty text while the other cells are the
            // same. It lives on the stack, so the view has to get its own model back before this
            // block ends.
            ui::GridModel blank(headers, rows);
            list->setModel(&blank);
            QCOMPARE(paintCell(0), shown[0]);
            QCOMPARE(paintCell(1), shown[1]);
            // Guards the two comparisons above: they would also hold if nothing were painted at
            // all. The active and the inactive row have to look different.
            QVERIFY(shown[0] != shown[1]);
            list->setModel(model);
            list->setCurrentIndex(model->index(current, 0));
        }
        QCOMPARE(form->list()->currentIndex().row(), 2);
        QCOMPARE(form->effectivity()->text(), QStringLiteral("03/01/2025"));
        // A date without its own rate: the run's monthly rate, not the day rate.
        QCOMPARE(form->salaryRate()->text(), QStringLiteral("17,400.00"));
        QCOMPARE(form->percentage()->text(), QStringLiteral("10"));
        QCOMPARE(form->amount()->text(), QStringLiteral("1,740.00"));
        QCOMPARE(form->remarks()->toPlainText(), QStringLiteral("(None)"));
        QVERIFY(form->activeBox()->isChecked());
        QVERIFY(!form->isDirty());

        // A new date, Active left unchecked: saved inactive.
        form->effectivity()->setText("03/15/2004");
        form->activeBox()->setChecked(false);
        form->remarks()->setPlainText("second step");
        form->salaryRate()->setText("12,345.50");
        m_calls->clearLog();
        form->cmdAddDate_Click();
        // The third argument is the Active box as a flag, and the rate goes without its comma.
        QCOMPARE(m_calls->callsOf("sp_SaveEmployeeLongevityStep").at(0).args,
                 (db::Values{"00012", "03/15/2004", "0", "second step", "12345.50"}));

        // An empty rate, zero, text and a negative rate share one message. The log is cleared on
        // each pass, so a save let through by one value cannot hide behind another.
        for (const char *bad : {"", "0", "abc", "-5"}) {
            form->salaryRate()->setText(QString::fromLatin1(bad));
            messages.expect("Please enter salary rate.", ui::vbOKOnly + ui::vbCritical, "Warning!");
            m_calls->clearLog();
            form->cmdAddDate_Click();
            QVERIFY(m_calls->callsOf("sp_SaveEmployeeLongevityStep").isEmpty());
        }
        // A rate no column holds is named by its limit.
        form->salaryRate()->setText("999999999999999");
        messages.expect("Salary Rate is too large: 999999999999999. The most it can hold is 9,999,999,999.99.",
                        ui::vbInformation, kLongevity);
        form->cmdAddDate_Click();
        QVERIFY(m_calls->callsOf("sp_SaveEmployeeLongevityStep").isEmpty());

        // Switch: the new flag of the current (active) row is 0, mode 0.
        m_calls->script("sp_GetEmployeeLongevitySteps", steps);
        // Loads the steps again to leave the refused entry behind. The current row is once more
        // the last active one, 03/01/2025, on which the switch and the deletes below act.
        form->LoadLongevitySteps("00012");
        m_calls->clearLog();
        form->cmdOK_Click();
        // The flag sent is the new one: the row is active, so it is switched to 0. The last
        // argument is the mode, 0 for a switch. The delete further down uses the same procedure
        // with the same first three values and mode 1, so the mode alone tells them apart.
        QCOMPARE(m_calls->callsOf("sp_SetActiveLongevityDate").at(0).args, (db::Values{"00012", "0", "03/01/2025", "0"}));
        messages.expect("Are you sure you want to delete the longevity date 03/01/2025?", ui::vbYesNo + ui::vbQuestion,
                        kLongevity, ui::vbYes);
        form->cmdDelete_Click();
        QCOMPARE(m_calls->callsOf("sp_SetActiveLongevityDate").at(1).args, (db::Values{"00012", "0", "03/01/2025", "1"}));
        messages.expect("Are you sure you want to delete the longevity date 03/01/2025?", ui::vbYesNo + ui::vbQuestion,
                        kLongevity, ui::vbNo);
        // The scripted list repeats, so 03/01/2025 is still there after the delete above and the
        // question names it again. This is the other delete, which has a procedure of its own; the
        // answer No must keep it from being called.
        form->DeleteListRow();
        QVERIFY(m_calls->callsOf("sp_DeleteEmployeeLongevityStep").isEmpty());

        // The walk of a single employee: the messages only.
        messages.expect("You are at the LAST Employee of this Department.", ui::vbInformation, kLongevity);
        form->cmdPosition_Click(0);

        form->remarks()->setPlainText("changed");
        messages.expect("File has not been saved. Do you wish to exit?", ui::vbYesNo + ui::vbQuestion, kLongevity, ui::vbNo);
        QVERIFY(!m_host->unload(QStringLiteral("frmLongevitySteps")));
        messages.expect("File has not been saved. Do you wish to exit?", ui::vbYesNo + ui::vbQuestion, kLongevity, ui::vbYes);
        QVERIFY(m_host->unload(QStringLiteral("frmLongevitySteps")));
    }

    // The windows open showing their fields: the salary-history picker and the service-record
    // list at their working sizes, and in the entry a long description filled in later takes the
    // room left instead of cutting the captions.
    void windowsOpenShowingTheirFields()
    {
        Rowset history({col("Period"), col("Monthly Rate")});
        history.appendRow({"01/01/2024 - PRESENT", "30000.0000"});
        m_calls->script("sp_GetEmployeeRateHistory", history);
        m_host->properties(QStringLiteral("frmSalaryList")).set("EmpNum", "00123");
        ui::Form *picker = m_host->show(QStringLiteral("frmSalaryList"));
        QVERIFY(picker);
        // Lower bounds and not exact sizes, as the frame around the window differs with the style
        // and platform.
        QVERIFY(picker->frame()->width() >= 760 && picker->frame()->height() >= 360);
        m_host->unload(QStringLiteral("frmSalaryList"));

        m_calls->script("sp_GetEmployeeServiceRecord", serviceRecord({{"01/01/2020", "", "300000", "25000"}}));
        auto *list = open<frmServiceRecord>(QStringLiteral("frmServiceRecord"), "0", "00123");
        QVERIFY(list);
        QVERIFY(list->width() >= 820 && list->height() >= 460);

        knowCodes();
        auto *form = openEntry({{"ServiceRecordEmpnum", "00123"}, {"ServiceRecordSalary", "0"}, {"ServiceRecordAllowance", "0"}});
        QVERIFY(form);
        // Filled in after the window was laid out, as happens when a code is looked up later. This
        // is the description beside box 8, the remarks.
        form->findChild<QLabel *>(QStringLiteral("lblDescription_8"))
            ->setText(QStringLiteral("Step increment after three years of service in the same position"));
        // A changed label marks the layout for a later pass. Activating it here applies the new
        // sizes at once, so the loop measures the widths that result from the long text.
        form->layout()->activate();
        for (QLabel *caption : form->findChildren<QLabel *>()) {
            // The descriptions are what may give way when room is short, so they are left out, and
            // so are labels without text. A caption narrower than its minimum size hint would be
            // cut.
            if (caption->objectName().startsWith(u"lblDescription") || caption->text().isEmpty())
                continue;
            QVERIFY2(caption->width() >= caption->minimumSizeHint().width(), qPrintable(caption->text()));
        }
    }

    // OK returns columns 1-7 of the current row as shown, 6 to Laundry and 7 to Subsistence; Back
    // and OK on an empty list return nothing; the results outlive the window.
    void salaryPickerMapping()
    {
        Rowset history({col("Period"), col("Monthly Rate"), col("Longevity"), col("Hazard"), col("PERA"), col("AddCom"),
                        col("Laundry"), col("Subsistence"), col("Position")});
        // The values differ in each column and between the two rows, and the second row is picked.
        // A wrong row or two swapped columns would show in the results: Laundry has to be 15 and
        // Subsistence 16.
        history.appendRow({"01/01/2024 - PRESENT", "30000.0000", "1", "2", "3", "4", "5", "6", "Nurse II"});
        history.appendRow({"01/01/2020 - 12/31/2023", "25000.0000", "11", "12", "13", "14", "15", "16", "Nurse I"});
        m_calls->script("sp_GetEmployeeRateHistory", history);
        ui::FormProperties &p = m_host->properties(QStringLiteral("frmSalaryList"));
        p.set("EmpNum", "00123");
        auto *form = qobject_cast<frmSalaryList *>(m_host->load(QStringLiteral("frmSalaryList")));
        form->list()->setCurrentIndex(form->list()->model()->index(1, 0));
        QCOMPARE(form->dateCovered()->text(), QStringLiteral("01/01/2020 - 12/31/2023"));
        form->cmdOK_Click();
        QVERIFY(!m_host->isLoaded(QStringLiteral("frmSalaryList")));
        // The names are in column order from 1 to 7, and the results are read from the host's
        // properties after the window has closed. That is where a caller has to fetch them.
        const QStringList names{"MonthRate", "Longevity", "HazardPay", "PERA", "AddCom", "Laundry", "Subsistence"};
        QStringList values;
        for (const QString &n : names)
            values << p.text(n);
        QCOMPARE(values, (QStringList{"25000.0000", "11", "12", "13", "14", "15", "16"}));
        QCOMPARE(p.text("EmpNum"), QStringLiteral("00123"));

        m_host->load(QStringLiteral("frmSalaryList"));
        // Leaving with Back clears the employee number along with the results, while OK kept it.
        // Whoever opens the picker again has to set EmpNum first, as the next lines do.
        qobject_cast<frmSalaryList *>(m_host->form(QStringLiteral("frmSalaryList")))->cmdExit_Click();
        QCOMPARE(p.text("MonthRate"), QString());
        QCOMPARE(p.text("EmpNum"), QString());

        p.set("EmpNum", "00999");
        freshCalls();
        // The same columns without a row, so the list is empty but well formed.
        m_calls->script("sp_GetEmployeeRateHistory", Rowset(history.columns()));
        // A leftover result is planted so that the last check can tell cleared from not set: with
        // no row to take, OK has to empty the property and not leave the old rate for the caller
        // to pick up.
        p.set("MonthRate", "stale");
        form = qobject_cast<frmSalaryList *>(m_host->load(QStringLiteral("frmSalaryList")));
        form->cmdOK_Click();
        QCOMPARE(p.text("MonthRate"), QString());
    }
};

// Supplies main() with an application object and runs the private slots, with init() and cleanup()
// around each test row; a slot ending in _data feeds the test of the same name. The generated file
// is included after it because the class with Q_OBJECT is defined in this source and not in a
// header.
QTEST_MAIN(EmployeeRecordFormsTest)
#include "employeerecordforms_test.moc"
