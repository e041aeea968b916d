// The three adjustment windows with the fakes: the walk of a department (the messages at either
// end, an empty department, F12), the question before unsaved entries are left on every key and the
// close box, the derivations between the typed boxes, the net pay shown for an earning and a
// deduction line, the negative-net-pay save that closes the window, the period refusals on every
// opening, the annual tax save's arguments, and manual entry's period rules, date rule and amount
// refusal.

#include "adjustments/frmmanualentry.h"
#include "adjustments/frmprevioustaxentry.h"
#include "adjustments/frmviewprocesseddata.h"
#include "employees/clsemployeeprofile.h"
#include "platform/db/signature.h"
#include "platform/ui/formhost.h"
#include "platform/ui/menucommand.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/profilefixture.h"
#include "session/sessionstate.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"
#include "support/recordingcalls.h"

#include <QtTest>

#include <functional>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using db::col;
using db::Rowset;

namespace {

// The form names are also the keys under which FormHost keeps its properties and loads, unloads
// and finds a form, so the data rows can carry a form as a plain string and the tests can compare
// it with these constants.
const QString kProcessed = QStringLiteral("frmViewProcessedData");
const QString kTax = QStringLiteral("frmPreviousTaxEntry");

// What the annual tax form says when item 10, 11 or 12 is adjusted.
QString recordOnlyText(int item)
{
    // The table starts at item 10, hence the index item - 10: item 11 reads entry 1, the
    // overwithheld caption. Only 10, 11 and 12 may be passed; any other item would read outside
    // the array.
    static const char *const kCaptions[] = {"Amount Withheld in December", "Overwithheld ( Tax Refunded )",
                                            "Amount Withheld as Adjusted"};
    return QStringLiteral("An adjustment of \"%1\" moves nothing: it changes only what this window shows. No payroll "
                          "withholds or refunds it, and the annual forms carry what the payroll withheld and refunded. To "
                          "have the year end withhold or refund more, adjust \"Tax Due ( Jan - Dec )\" or \"Tax "
                          "Withheld ( Jan - Nov )\".")
        .arg(QLatin1String(kCaptions[item - 10]));
}
const QString kManual = QStringLiteral("frmManualEntry");
const QString kUnsaved = QStringLiteral("Record is not yet saved. Do you wish to continue?");
const QString kSaveQuestion = QStringLiteral("Are you sure you want to save the changes?");

// A row of sp_GetEmployeeAllFields.
Rowset employeeRow(const QString &empnum, const QString &department = QStringLiteral("NUR"))
{
    QList<db::Column> columns;
    QVariantList row;
    // Only the fields the tests look at get a value here. The last arguments expected from the
    // saves, "NUR" and "S1", come from DepartmentCode and SectionCode in this table.
    const QHash<QString, QString> values{{"EmpNum", empnum},        {"Lastname", "CRUZ"},   {"Firstname", "ANA"},
                                         {"Middlename", "BAUTISTA"}, {"DepartmentCode", department},
                                         {"SectionCode", "S1"},      {"TaxStatus", "S"}};
    // The columns follow the profile's own property list, so a property added there turns up here
    // as an empty column without a change to this helper.
    for (const QString &name : clsEmployeeProfile::propertyNames()) {
        if (name == u"Photo" || name == u"AdCom" || name == u"PERA" || name == u"Subsistence" || name == u"Laundry"
            || name == u"HazardPay" || name == u"Longevity")
            continue;
        // One column is spelt differently from its property. The value below is still looked up
        // under the property's name, not the column's.
        const QString column = name == u"PERAANumber" ? QStringLiteral("PeraaNumber") : name;
        columns << col(column, db::ColumnType::Raw);
        // A property without an entry in the table gets an empty string rather than being skipped,
        // which keeps the row as long as the column list.
        row << values.value(name, QString());
    }
    // RowVersion is no property of the profile, so its column and its value are added by hand,
    // both after the loop to stay in step.
    columns << col(QStringLiteral("RowVersion"), db::ColumnType::Raw);
    row << 1;
    return Rowset(columns, {row});
}

// The rows keep the order of the numbers given, and that is the order the walk follows: E1, E2, E3
// are shown as 1 of 3 to 3 of 3.
Rowset employees(const QStringList &numbers)
{
    Rowset r({col("Empnum")});
    for (const QString &n : numbers)
        r.appendRow({n});
    return r;
}

// The processed-data list: code, description, amount, adjustment, active, department.
Rowset payslip(const QList<QStringList> &lines)
{
    Rowset r({col("Code"), col("Description"), col("Amount", db::ColumnType::Numeric),
              col("Adjustment", db::ColumnType::Numeric), col("Active", db::ColumnType::Integer), col("Department"),
              col("LineId", db::ColumnType::Integer), col("RowVersion", db::ColumnType::Integer)});
    // Each entry must hold four strings: code, description, amount and adjustment. The line id is
    // worked out before the row is added, so the first line gets 1 and the second 2; the other
    // columns are the same for every line.
    for (const QStringList &l : lines)
        r.appendRow({l[0], l[1], l[2], l[3], 1, QStringLiteral("Nursing"), r.size() + 1, 1});
    return r;
}

// A result of one cell, for the calls that read a single figure or letter: the stored net pay and
// a line's pay type.
Rowset single(const QString &label, const QString &value)
{
    Rowset r({col(label)});
    r.appendRow({value});
    return r;
}

// Values are matched to columns by position alone, and the position is the item number on the tax
// form: the fourth, TaxableIncome, is item 4 and the ninth, TaxJanNov, is item 9. The list passed
// must therefore hold twelve values in this order.
Rowset annualRow(const QStringList &values)
{
    QList<db::Column> columns;
    for (const char *name : {"NonTaxable13thMonth", "Taxable13thMonth", "BasicDeds", "TaxableIncome", "NonTaxableIncome",
                             "HealthInsurance", "Exemption", "TaxDue", "TaxJanNov", "PaidForDec", "Refund",
                             "WithHeldAdjust"})
        columns << col(QLatin1String(name), db::ColumnType::Numeric);
    Rowset r(columns);
    QVariantList row;
    for (const QString &v : values)
        row << v;
    r.appendRow(row);
    return r;
}

// Arguments are compared as text, so a test pins the format that is sent as well as the figure:
// "-150.00" would not match "-150".
QStringList texts(const db::Values &values)
{
    QStringList out;
    for (const QVariant &v : values)
        out << v.toString();
    return out;
}

// The recording fake that knows every employee: the record read gives the number asked for.
class EmployeeCalls : public RecordingCalls {
public:
    Rowset call(const QString &name, const db::Values &args = {}) override
    {
        // The base class is called first even when its answer is then replaced, because that call
        // is what records the read. The walk test counts these records to see that an employee is
        // loaded again. A read with an empty employee number falls through to whatever was
        // scripted.
        const Rowset scripted = RecordingCalls::call(name, args);
        if (name == u"sp_GetEmployeeAllFields" && !args.isEmpty() && !args.at(0).toString().isEmpty())
            return employeeRow(args.at(0).toString());
        return scripted;
    }
};

} // namespace

// Each test runs between init() and cleanup() with its own fakes. It scripts the answers the form
// will read, opens the form through the host, drives it with keys or its public methods, and then
// checks the boxes, the scripted messages and the calls recorded in m_calls. Scripting has to come
// before opening, since the forms read their data while they load.
class AdjustmentFormsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EmployeeCalls> m_calls;
    std::unique_ptr<FakeLookup> m_lookup;
    std::unique_ptr<QMdiArea> m_area;
    // The host works on a plain pointer to m_area and does not own it, so it has to be destroyed
    // before the area.
    std::unique_ptr<ui::FormHost> m_host;
    // The menu keys run so far, filled by the runner that init() installs. An empty list is the
    // proof that a form did not go on to another window.
    QStringList m_commands;

    // The open half of 03/15/2025, entered and processed.
    void setProfile() { setFlags(QStringLiteral("1"), QStringLiteral("0")); }

    // The half's flags as stored (the windows' checks read them again before they act).
    void setFlags(const QString &processed, const QString &accumulated)
    {
        // init() has already stored the open, processed half, so a test that calls this again
        // needs its own flags to replace that answer. With IsFirstHalf at True the run's date is
        // PayrollDate, 03/15/2025, and that is the date the saves are expected to send.
        m_calls->rescript(QStringLiteral("sp_GetCompanyProfile"),
                          profileRow({{"PayrollDate", "03/15/2025"}, {"PayrollDate2", "03/31/2025"}, {"IsFirstHalf", "True"},
                                      {"DataEntryStatus", "1"}, {"DataProcessStatus", processed},
                                      {"AccumulationStatus", accumulated}, {"AnnualYear", "03/15/2025"}}));
        // The stored row alone changes nothing for code that asks gCompanySetup; the refresh makes
        // it read the new flags.
        gCompanySetup->RefreshCompany();
    }

    // The properties are set before the load because the form reads them while opening. Mode "0"
    // goes with an employee number as the key, mode "1" with a department. The result is null when
    // the form refuses to open, which several tests rely on.
    ui::Form *open(const QString &name, const QString &mode, const QString &key, const QString &formType = {})
    {
        ui::FormProperties &p = m_host->properties(name);
        p.set(QStringLiteral("ViewMode"), mode);
        p.set(QStringLiteral("ModeKey"), key);
        // FormType is written on every opening of this form, also when it is empty, so that a
        // value from an earlier opening cannot carry over.
        if (name == kProcessed)
            p.set(QStringLiteral("FormType"), formType);
        return m_host->load(name);
    }

    // The walk of a department of three, each employee known to the record.
    void scriptDepartment(const QString &procedure)
    {
        m_calls->script(procedure, employees({"E1", "E2", "E3"}));
    }

    // All three forms use the same object name for the box with the employee number, so one helper
    // serves them. The form must be open, as the box is used without a check.
    QString shownEmployee(ui::Form *form)
    {
        return form->findChild<QLineEdit *>(QStringLiteral("txtFileValue_0"))->text();
    }

    // The key goes to the employee box, as it would with the focus there, and the form has to act
    // on it from that place.
    static void key(ui::Form *form, int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = form->findChild<QLineEdit *>(QStringLiteral("txtFileValue_0"));
        QTest::keyClick(target, static_cast<Qt::Key>(k), modifiers);
    }

    // E1's processed lines: basic pay 15,000.00 (earning) and a loan of 1,000.00 (deduction).
    frmViewProcessedData *openProcessed(const QString &formType = {}, const QString &payType = QStringLiteral("E"))
    {
        // The list has two lines, counted from 0 by showLine(): 0 is the basic pay and 1 the loan.
        m_calls->script(QStringLiteral("sp_GetPaySlipList"),
                        payslip({{"001", "Regular", "15000", "0"}, {"601", "SSS Salary Loan", "1000", "0"}}));
        m_calls->script(QStringLiteral("netpay.get"), single(QStringLiteral("NetPay"), QStringLiteral("10000")));
        // The pay type is scripted as an answer of its own, separate from the list, so a test can
        // have the same loan line treated as an earning, a deduction or a report item. Without an
        // argument it is "E", for the loan as well.
        m_calls->script(QStringLiteral("payslip.payType"), single(QStringLiteral("PayType"), payType));
        // A refused opening gives null here, since qobject_cast passes null through; callers check
        // it with QVERIFY.
        return qobject_cast<frmViewProcessedData *>(open(kProcessed, QStringLiteral("0"), QStringLiteral("E1"), formType));
    }

    frmPreviousTaxEntry *openTax()
    {
        // Every computed figure is 1,000.00, so an expected result can be worked out the same way
        // for any item: a new figure of 900 means an adjustment of -100.00.
        QStringList computed;
        for (int i = 1; i <= 12; ++i)
            computed << QStringLiteral("1000");
        m_calls->script(QStringLiteral("sp_GetEmployeeAnnualTaxData"), annualRow(computed));
        return qobject_cast<frmPreviousTaxEntry *>(open(kTax, QStringLiteral("0"), QStringLiteral("E1")));
    }

    frmManualEntry *openManual()
    {
        // Code 101 is the one the save tests type in the code box, and the description is what the
        // pick test expects beside it, so the item must be in the list before either happens.
        m_lookup->member("objBuildPayroll").addItem("101", "Salary Adjustment");
        return qobject_cast<frmManualEntry *>(open(kManual, QStringLiteral("0"), QStringLiteral("E1")));
    }

    // The text goes in as key presses over a full selection, so it replaces what was there and
    // passes the box's own key handling, which setText() would bypass. An empty text presses
    // nothing and leaves the old contents in place.
    void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

private slots:
    // The order matters: the session's shared objects are dropped first so that nothing read in an
    // earlier test survives, the calls must exist before setProfile() scripts them, the lookup
    // before the build is made from it, and the area before the host that points to it.
    void init()
    {
        resetSessionState();
        gEmployeeProfile.release();
        gCompanySetup.release();
        gPayrollSetup.release();
        // This user code is the last argument expected in the manual entry saves.
        gUserCode = QStringLiteral("CLERK");
        m_calls = std::make_unique<EmployeeCalls>();
        setProfile();
        m_lookup = std::make_unique<FakeLookup>();
        gPayrollBuild = m_lookup->makeBuild();
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(1200, 900);
        // The area is shown because the tests send keys and clicks and ask which box has the
        // focus.
        m_area->show();
        m_host = std::make_unique<ui::FormHost>(m_area.get());
        frmViewProcessedData::registerWith(*m_host);
        frmPreviousTaxEntry::registerWith(*m_host);
        frmManualEntry::registerWith(*m_host);
        m_commands.clear();
        ui::setMenuCommandRunner([this](const QString &k) { m_commands << k; });
    }

    // Teardown takes dependents before what they depend on: the menu runner, which captures this
    // object, then the host before its area, and the build before the lookup it was made from. The
    // shared session objects are released once more so that they do not outlive the test.
    void cleanup()
    {
        ui::setMenuCommandRunner({});
        m_host.reset();
        m_area.reset();
        gPayrollBuild.reset();
        m_lookup.reset();
        m_calls.reset();
        gCompanySetup.release();
        gEmployeeProfile.release();
        gPayrollSetup.release();
    }

    // The walk: next at the last employee and previous at the first show the form's message and
    // load the same employee again; the counter follows.
    void walkOfADepartment_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("title");
        // This form reads its department through a procedure of its own and words its messages
        // more briefly. The two rows below share the other procedure and the longer wording but
        // differ in title.
        QTest::newRow("processed data") << kProcessed << "sp_GetEmployeeByDepartment"
                                        << "FIRST Employee of this Department." << "LAST Employee of this Department."
                                        << "Payroll Adjustments";
        QTest::newRow("annual tax") << kTax << "sp_GetEmployeeTaxByDepartment"
                                    << "You are at the FIRST Employee of this Department."
                                    << "You are at the LAST Employee of this Department." << "Employee PayrollDataEntry";
        QTest::newRow("manual entry") << kManual << "sp_GetEmployeeTaxByDepartment"
                                      << "You are at the FIRST Employee of this Department."
                                      << "You are at the LAST Employee of this Department."
                                      << "Manual Employee Payroll Entry";
    }
    void walkOfADepartment()
    {
        QFETCH(QString, form);
        QFETCH(QString, procedure);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, title);
        scriptDepartment(procedure);
        auto *f = qobject_cast<adjustments::AdjustmentFrame *>(open(form, QStringLiteral("1"), QStringLiteral("NUR")));
        QVERIFY(f);
        // isVisibleTo() asks whether the navigator would show if its form did, so the answer does
        // not depend on the windows really being on screen.
        QVERIFY(f->navigator()->isVisibleTo(f));
        QCOMPARE(f->txtPointer()->text(), QStringLiteral("1 of 3"));
        FakeMessages messages;
        messages.expect(first, ui::vbInformation, title);
        // Index 1 is previous and index 0 is next. At the first of three, previous must bring the
        // message and leave E1 shown.
        f->cmdPosition_Click(1);
        QCOMPARE(shownEmployee(f), QStringLiteral("E1"));
        // Two steps forward go from 1 of 3 to 3 of 3 without a message, as the one scripted so far
        // has been used up by the step before.
        f->cmdPosition_Click(0);
        f->cmdPosition_Click(0);
        QCOMPARE(f->txtPointer()->text(), QStringLiteral("3 of 3"));
        QCOMPARE(shownEmployee(f), QStringLiteral("E3"));
        messages.expect(last, ui::vbInformation, title);
        // The count is taken just before the refused move, so the check after it sees that move
        // alone: exactly one more read, which shows that E3 is loaded again and not merely left on
        // screen.
        const int loads = static_cast<int>(m_calls->callsOf(QStringLiteral("sp_GetEmployeeAllFields")).size());
        f->cmdPosition_Click(0);
        QCOMPARE(shownEmployee(f), QStringLiteral("E3"));
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_GetEmployeeAllFields")).size(), loads + 1);
        // Nothing pending means that both scripted messages did come, one at either end.
        QCOMPARE(messages.pending(), 0);
    }

    void emptyDepartmentCloses_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("title");
        QTest::newRow("processed data") << kProcessed << "1" << "Payroll Adjustments";
        QTest::newRow("annual tax, A to Z") << kTax << "2" << "Employee PayrollDataEntry";
        QTest::newRow("manual entry") << kManual << "1" << "Manual Employee Payroll Entry";
    }
    void emptyDepartmentCloses()
    {
        // The test scripts no list for the department, and this is what makes it empty; the key
        // passed below is only a label.
        QFETCH(QString, form);
        QFETCH(QString, mode);
        QFETCH(QString, title);
        FakeMessages messages;
        messages.expect(QStringLiteral("There are no registered employees for this department."), ui::vbOKOnly, title);
        // Both checks are needed: the load has to return null, and the host must not keep a
        // half-opened form under that name.
        QCOMPARE(open(form, mode, QStringLiteral("EMPTY")), nullptr);
        QVERIFY(!m_host->isLoaded(form));
    }

    // F12 picks an employee of the list; a cancelled pick says so; someone outside the list changes
    // nothing.
    void pickInTheList()
    {
        scriptDepartment(QStringLiteral("sp_GetEmployeeTaxByDepartment"));
        ui::Form *f = open(kTax, QStringLiteral("1"), QStringLiteral("NUR"));
        // The picked number comes with spaces around it, so the form has to trim it before it
        // looks for E3 in its list.
        m_lookup->member("objEmployee").pick(QStringLiteral(" E3 "));
        key(f, Qt::Key_F12);
        QCOMPARE(shownEmployee(f), QStringLiteral("E3"));
        // X9 is not among E1, E2 and E3, so the pick must leave the form on E3.
        m_lookup->member("objEmployee").pick(QStringLiteral("X9"));
        key(f, Qt::Key_F12);
        QCOMPARE(shownEmployee(f), QStringLiteral("E3"));
        FakeMessages messages;
        messages.expect(QStringLiteral("You did not choose an employee."), ui::vbOKOnly,
                        QStringLiteral("Employee PayrollDataEntry"));
        m_lookup->member("objEmployee").cancel();
        key(f, Qt::Key_F12);
        QCOMPARE(shownEmployee(f), QStringLiteral("E3"));
    }

    // With a typed entry, every key that leaves it asks first; No keeps the form and the entry, Yes
    // goes on.
    void unsavedQuestion_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("command"); // the menu key run on Yes; "" for a move or a close
        QTest::newRow("annual tax F9") << kTax << int(Qt::Key_F9) << "keyTaxReportsAnnualAdjustmentIndividual";
        QTest::newRow("annual tax F10") << kTax << int(Qt::Key_F10) << "keyTaxReportsAnnualAdjustmentDepartment";
        QTest::newRow("annual tax F11") << kTax << int(Qt::Key_F11) << "keyTaxReportsAnnualAdjustmentA2Z";
        QTest::newRow("annual tax F4") << kTax << int(Qt::Key_F4) << "";
        // F3 moves to the previous employee and F4 to the next. Their command is empty, and the
        // checks at the end tell them from a closing key by the key itself.
        QTest::newRow("annual tax F3") << kTax << int(Qt::Key_F3) << "";
        QTest::newRow("annual tax Esc") << kTax << int(Qt::Key_Escape) << "";
        QTest::newRow("manual entry F11") << kManual << int(Qt::Key_F11) << "keyManualEntryA2Z";
        QTest::newRow("manual entry F4") << kManual << int(Qt::Key_F4) << "";
        QTest::newRow("manual entry Esc") << kManual << int(Qt::Key_Escape) << "";
        QTest::newRow("processed data F9") << kProcessed << int(Qt::Key_F9) << "keyViewProcessedIndividual";
        QTest::newRow("processed data Esc") << kProcessed << int(Qt::Key_Escape) << "";
        // The close box has no key, so 0 stands for it and the press below turns it into an unload
        // with the control-box mode.
        QTest::newRow("close box") << kManual << 0 << "";
    }
    void unsavedQuestion()
    {
        QFETCH(QString, form);
        QFETCH(int, key);
        QFETCH(QString, command);
        scriptDepartment(form == kProcessed ? QStringLiteral("sp_GetEmployeeByDepartment")
                                            : QStringLiteral("sp_GetEmployeeTaxByDepartment"));
        // One processed line is enough here, since the test only needs an entry typed in the box,
        // not a saved one.
        m_calls->script(QStringLiteral("sp_GetPaySlipList"), payslip({{"001", "Regular", "15000", "0"}}));
        auto *f = qobject_cast<adjustments::AdjustmentFrame *>(open(form, QStringLiteral("1"), QStringLiteral("NUR")));
        QVERIFY(f);
        f->cmdPosition_Click(0); // to the middle of the list: both moves go somewhere
        // The annual tax form has its entry in the adjustment column, here item 4; in the other
        // two forms box 8 takes the typed amount.
        QLineEdit *box = form == kTax ? f->findChild<QLineEdit *>(QStringLiteral("txtAdjustment_4"))
                                      : f->findChild<QLineEdit *>(QStringLiteral("txtFileValue_8"));
        type(box, QStringLiteral("123"));
        // This checks the set-up: the question belongs to a changed form, so without a registered
        // change the presses below would prove nothing.
        QVERIFY(f->changed());
        // The title is read now because the question carries the window's caption, and after a Yes
        // the window may be gone.
        const QString caption = f->windowTitle();
        // Both ways of leaving go through one call, so the No round and the Yes round do exactly
        // the same. After a key, the event loop gets one turn to finish work that the key has
        // posted.
        const auto press = [&] {
            if (key == 0)
                return m_host->unload(form, ui::UnloadMode::ControlBox);
            QTest::keyClick(box, static_cast<Qt::Key>(key));
            QTest::qWait(0);
            return true;
        };
        {
            // The fake lives in a block of its own so that the answer No belongs to the first
            // press only, and the Yes below starts with a fresh set of expectations.
            FakeMessages messages;
            messages.expect(kUnsaved, ui::vbYesNo + ui::vbQuestion, caption, ui::vbNo);
            press();
            QVERIFY(m_host->isLoaded(form));
            QCOMPARE(box->text(), QStringLiteral("123"));
            // The form was moved to E2 before the typing, so E1 or E3 here would mean that the
            // move went ahead in spite of the No.
            QCOMPARE(shownEmployee(f), QStringLiteral("E2"));
            QVERIFY(m_commands.isEmpty());
        }
        FakeMessages messages;
        messages.expect(kUnsaved, ui::vbYesNo + ui::vbQuestion, caption, ui::vbYes);
        press();
        QTest::qWait(0);
        // A Yes ends in one of three ways: the menu command is recorded, the walk moves on from E2
        // (F3 to E1, F4 to E3), or the form is closed. The form pointer is used only for the
        // moves, because after a close it may no longer be valid.
        if (!command.isEmpty())
            QCOMPARE(m_commands, QStringList{command});
        else if (key == Qt::Key_F3 || key == Qt::Key_F4)
            QCOMPARE(shownEmployee(f), key == Qt::Key_F3 ? QStringLiteral("E1") : QStringLiteral("E3"));
        else
            QVERIFY(!m_host->isLoaded(form));
    }

    // Leaving a typed box derives the other one (the current amount 1,000.00).
    void processedDerivations_data()
    {
        QTest::addColumn<int>("typedBox");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("newAmount");
        QTest::addColumn<QString>("adjustment");
        // 850 against the current 1,000.00 gives 850 - 1,000 = -150.00, and the typed box itself
        // is put into the two-decimal format.
        QTest::newRow("new amount 850") << 8 << "850" << "850.00" << "-150.00";
        // Here 1,000 - 150 gives the new amount 850.00, while the typed adjustment stays as it was
        // entered, "-150" without decimals.
        QTest::newRow("adjustment -150") << 9 << "-150" << "850.00" << "-150";
        // Letters count as 0, so the adjustment takes away the whole amount: 0 - 1,000 =
        // -1,000.00.
        QTest::newRow("letters in the new amount") << 8 << "abc" << "0.00" << "-1,000.00";
        QTest::newRow("the same amount") << 8 << "1000" << "1,000.00" << "0.00";
    }
    void processedDerivations()
    {
        QFETCH(int, typedBox);
        QFETCH(QString, typed);
        QFETCH(QString, newAmount);
        QFETCH(QString, adjustment);
        frmViewProcessedData *f = openProcessed();
        QVERIFY(f);
        f->showLine(1);
        QCOMPARE(f->txtFileValue(7)->text(), QStringLiteral("1,000.00"));
        type(f->txtFileValue(typedBox), typed);
        // The other box is derived on leaving, not while typing, so the test calls the leave step
        // itself and does not depend on the focus moving.
        f->leaveBox(typedBox);
        QCOMPARE(f->txtFileValue(8)->text(), newAmount);
        QCOMPARE(f->txtFileValue(9)->text(), adjustment);
    }

    // The net pay box: the stored net pay (10,000.00) with the pending adjustment by the line's pay
    // type, worked out afresh at each edit.
    void netPayPreview_data()
    {
        QTest::addColumn<QString>("payType");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // An adjustment of 500 adds to the net pay: 10,500.00. The second edit, -200, must start
        // again from the stored 10,000.00 and give 9,800.00; built on the first preview it would
        // show 10,300.00.
        QTest::newRow("earning") << "E" << "10,500.00" << "9,800.00";
        // A deduction works the other way round: 500 more taken off gives 9,500.00, and 200 less
        // gives 10,200.00.
        QTest::newRow("deduction") << "D" << "9,500.00" << "10,200.00";
        // A report item is neither added nor taken off, so the preview stays at the stored figure.
        QTest::newRow("report item") << "R" << "10,000.00" << "10,000.00";
    }
    void netPayPreview()
    {
        QFETCH(QString, payType);
        QFETCH(QString, first);
        QFETCH(QString, second);
        frmViewProcessedData *f = openProcessed(QString(), payType);
        f->showLine(1);
        QCOMPARE(f->txtFileValue(13)->text(), QStringLiteral("10,000.00"));
        type(f->txtFileValue(9), QStringLiteral("500"));
        f->leaveBox(9);
        QCOMPARE(f->txtFileValue(13)->text(), first);
        type(f->txtFileValue(9), QStringLiteral("-200"));
        f->leaveBox(9);
        QCOMPARE(f->txtFileValue(13)->text(), second);
    }

    // The save sends the adjustment and the new amount in one transaction under the run's date; in
    // "NEGATIVEPAY" mode the form closes afterwards, from the menu it stays with the entry blank.
    void processedSave_data()
    {
        QTest::addColumn<QString>("formType");
        QTest::addColumn<bool>("stays");
        QTest::newRow("from the menu") << "" << true;
        QTest::newRow("from the negative net pays") << "NEGATIVEPAY" << false;
    }
    void processedSave()
    {
        QFETCH(QString, formType);
        QFETCH(bool, stays);
        // The property is set in both rows and before the form opens, so whether box 14 shows
        // depends on the form type alone.
        m_host->properties(kProcessed).set(QStringLiteral("ForAdjustment"), QStringLiteral("1,500.00"));
        frmViewProcessedData *f = openProcessed(formType);
        QVERIFY(f);
        QCOMPARE(f->txtFileValue(14)->isVisibleTo(f), !stays);
        f->showLine(1);
        type(f->txtFileValue(8), QStringLiteral("850"));
        f->leaveBox(8);
        FakeMessages messages;
        messages.expect(kSaveQuestion, ui::vbYesNo + ui::vbQuestion, QStringLiteral("Payroll Adjustments"), ui::vbYes);
        messages.expect(QStringLiteral("Data has been successfully saved."), ui::vbInformation,
                        QStringLiteral("Payroll Adjustments"));
        // Clearing the log leaves only the save's own calls, so the first record of each procedure
        // is the one the save made.
        m_calls->clearLog();
        // Ctrl+S is the window's key from outside its text boxes.
        QTest::keyClick(f, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_calls->transactions(), (QStringList{"begin", "commit"}));
        // The two procedures get different figures from the same entry: this one the difference,
        // 850 - 1,000 = -150.00, the next one the whole new amount, 850.00. If no call was made,
        // value(0) gives an empty record and the comparison fails instead of reading past the
        // list.
        QCOMPARE(texts(m_calls->callsOf(QStringLiteral("sp_SaveAdjustment")).value(0).args),
                 (QStringList{"E1", "601", "-150.00", "03/15/2025", "1"}));
        QCOMPARE(texts(m_calls->callsOf(QStringLiteral("sp_SavePayrollData")).value(0).args),
                 (QStringList{"E1", "601", "850.00", "03/15/2025", "NUR", "S1"}));
        QCOMPARE(m_host->isLoaded(kProcessed), stays);
        // Only in this branch is the form still open, so only here may its boxes be read.
        if (stays)
            QCOMPARE(f->txtFileValue(11)->text(), QString());
    }

    // New blanks the entry and enables Save; Save then says why it cannot add a line, and sends nothing.
    void processedNewThenSave()
    {
        frmViewProcessedData *f = openProcessed();
        QVERIFY(f);
        f->showLine(1);
        // Index 0 of this button group is New; the tests below use index 3 for Save.
        f->cmdFileValue_Click(0);
        QCOMPARE(f->txtFileValue(11)->text(), QString());
        QVERIFY(f->chkActive()->isChecked());
        m_calls->clearLog();
        // The save question is not scripted, so the refusal has to come before the user is asked
        // anything.
        FakeMessages messages;
        messages.expect(QStringLiteral("Please choose a line of the payslip list first: this form adjusts the processed "
                                       "lines only. A new line is added through Manual Entry."),
                        ui::vbInformation, QStringLiteral("Payroll Adjustments"));
        // click() does nothing on a disabled button, so this check keeps a disabled Save from
        // looking like one that sends nothing.
        QVERIFY(f->cmdSave()->isEnabled());
        f->cmdSave()->click();
        QVERIFY(m_calls->callsOf(QStringLiteral("sp_SaveAdjustment")).isEmpty());
        QVERIFY(m_calls->callsOf(QStringLiteral("sp_SavePayrollData")).isEmpty());
    }

    // A failing second call rolls the first back and says why; nothing is reported saved.
    void processedSaveFailure()
    {
        frmViewProcessedData *f = openProcessed();
        f->showLine(1);
        type(f->txtFileValue(8), QStringLiteral("850"));
        f->leaveBox(8);
        // The adjustment is sent before the payroll data, so failing the second procedure leaves a
        // first call that has to be undone.
        m_calls->fail(QStringLiteral("sp_SavePayrollData"), QStringLiteral("disk full"));
        FakeMessages messages;
        messages.expect(kSaveQuestion, ui::vbYesNo + ui::vbQuestion, QStringLiteral("Payroll Adjustments"), ui::vbYes);
        // The failure must bring a message, but its wording is not pinned here.
        messages.expectAny();
        f->cmdFileValue_Click(3);
        QCOMPARE(m_calls->transactions(), (QStringList{"begin", "rollback"}));
        // The form still counts as changed and keeps the new amount, so the user can try again,
        // and leaving the form would still ask first.
        QVERIFY(f->changed());
        QCOMPARE(f->txtFileValue(8)->text(), QStringLiteral("850.00"));
    }

    // Opening on any path is refused for an accumulated half or one not processed.
    void processedPeriodRefusals_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("formType");
        QTest::addColumn<QString>("processed");
        QTest::addColumn<QString>("accumulated");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        const QString acc = QStringLiteral("WARNING! Data has already been accumulated.");
        const QString notDone = QStringLiteral("WARNING! Payroll Processing is not yet done. Please process your data first.");
        // The two accumulated rows have the processed flag set too, as a half is processed before
        // it is accumulated; the refusal must name the accumulation.
        QTest::newRow("department, accumulated") << "1" << "" << "1" << "1" << acc << "Payroll Adjustments";
        QTest::newRow("negative net pay, accumulated") << "0" << "NEGATIVEPAY" << "1" << "1" << acc << "Payroll Adjustments";
        // This refusal comes under another title than the one for an accumulated half, so the
        // title is part of each row.
        QTest::newRow("department, not processed") << "1" << "" << "0" << "0" << notDone << "Malvery";
        QTest::newRow("negative net pay, not processed") << "0" << "NEGATIVEPAY" << "0" << "0" << notDone << "Malvery";
    }
    void processedPeriodRefusals()
    {
        QFETCH(QString, mode);
        QFETCH(QString, formType);
        QFETCH(QString, processed);
        QFETCH(QString, accumulated);
        QFETCH(QString, message);
        QFETCH(QString, title);
        setFlags(processed, accumulated);
        // The department has employees, so a null from the opening can only come from the period
        // and not from an empty list.
        scriptDepartment(QStringLiteral("sp_GetEmployeeByDepartment"));
        FakeMessages messages;
        messages.expect(message, ui::vbCritical, title);
        QCOMPARE(open(kProcessed, mode, mode == u"1" ? QStringLiteral("NUR") : QStringLiteral("E1"), formType), nullptr);
        // The refusal comes before the payslip list is read at all.
        QVERIFY(m_calls->callsOf(QStringLiteral("sp_GetPaySlipList")).isEmpty());
    }

    // Computed 1,000.00 everywhere: an adjustment gives the new figure, a new figure the adjustment.
    void annualDerivations_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("adjustment");
        QTest::addColumn<QString>("newFigure");
        // 1,000 + 150 gives 1,150.00. Unlike the processed data form, this one also puts the typed
        // adjustment into the two-decimal format.
        QTest::newRow("adjustment 150") << int(frmPreviousTaxEntry::Adjustment) << "150" << "150.00" << "1,150.00";
        // The other way round, 900 - 1,000 gives -100.00.
        QTest::newRow("new 900") << int(frmPreviousTaxEntry::New) << "900" << "-100.00" << "900.00";
        // An emptied box counts as 0 for the adjustment, -1,000.00, but it stays empty and is not
        // filled with 0.00.
        QTest::newRow("new emptied") << int(frmPreviousTaxEntry::New) << "" << "-1,000.00" << "";
    }
    void annualDerivations()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, adjustment);
        QFETCH(QString, newFigure);
        frmPreviousTaxEntry *f = openTax();
        QVERIFY(f);
        QCOMPARE(f->box(frmPreviousTaxEntry::Computed, 4)->text(), QStringLiteral("1,000.00"));
        QLineEdit *b = f->box(column, 4);
        // type() presses nothing for an empty text, so the box is emptied the way a user would do
        // it: a letter over the selection, then Backspace.
        type(b, typed.isEmpty() ? QStringLiteral("x") : typed);
        if (typed.isEmpty())
            QTest::keyClick(b, Qt::Key_Backspace);
        f->leaveItem(column, 4);
        QCOMPARE(f->box(frmPreviousTaxEntry::Adjustment, 4)->text(), adjustment);
        QCOMPARE(f->box(frmPreviousTaxEntry::New, 4)->text(), newFigure);
    }

    // Items 10-12 (December's withholding, the refund, the withholding as adjusted) move no withholding,
    // refund or form: typed in either column so that they differ from the computed figure, the form
    // says so when the box is left; an item that moves the year (the Jan-Nov withholding) and an
    // adjustment of 0 say nothing.
    void annualRecordItemsSayTheyMoveNothing_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("said");
        QTest::newRow("December's withholding adjusted") << int(frmPreviousTaxEntry::Adjustment) << 10 << "500" << true;
        QTest::newRow("a new refund") << int(frmPreviousTaxEntry::New) << 11 << "1500" << true;
        // A new figure of 0 is still a change, because it differs from the computed 1,000.00; the
        // next row enters that very figure and must stay silent.
        QTest::newRow("a new withholding as adjusted") << int(frmPreviousTaxEntry::New) << 12 << "0" << true;
        QTest::newRow("the new figure as computed") << int(frmPreviousTaxEntry::New) << 12 << "1000" << false;
        QTest::newRow("an adjustment of 0") << int(frmPreviousTaxEntry::Adjustment) << 11 << "0" << false;
        // Item 9 does count for the year, so the same 500 that brings the message for item 10
        // brings none here.
        QTest::newRow("the Jan-Nov withholding") << int(frmPreviousTaxEntry::Adjustment) << 9 << "500" << false;
    }
    void annualRecordItemsSayTheyMoveNothing()
    {
        QFETCH(int, column);
        QFETCH(int, item);
        QFETCH(QString, typed);
        QFETCH(bool, said);
        frmPreviousTaxEntry *f = openTax();
        QVERIFY(f);
        FakeMessages messages; // none may come unless scripted
        if (said)
            messages.expect(recordOnlyText(item), ui::vbInformation, QStringLiteral("Employee PayrollDataEntry"));
        type(f->box(column, item), typed);
        f->leaveItem(column, item);
    }

    // The save: employee, tax year and the eleven adjustments in the order 2, 1, 3-6, 8-12; then the
    // columns read again. Without an employee F2 does nothing.
    void annualSave()
    {
        frmPreviousTaxEntry *f = openTax();
        // Item 7 is left out because the save sends no adjustment for it, which makes eleven of
        // the twelve items.
        const int items[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12};
        {
            // Leaving items 10, 11 and 12 brings a message each, in the order of the loop. They
            // are used up in this block, apart from those of the save.
            FakeMessages typed;
            for (int item : {10, 11, 12})
                typed.expect(recordOnlyText(item), ui::vbInformation, QStringLiteral("Employee PayrollDataEntry"));
            for (int item : items) {
                // Each amount carries its item's number, so a swapped argument shows at once: item
                // 2 sends 20.00 and item 1 sends 10.00, in that order.
                type(f->box(frmPreviousTaxEntry::Adjustment, item), QString::number(item * 10));
                f->leaveItem(frmPreviousTaxEntry::Adjustment, item);
            }
        }
        // Item 4 is typed over and not left, so the save itself has to take in the pending text.
        // It must send 1,234.5 as 1234.50, without the comma and with two decimals.
        type(f->box(frmPreviousTaxEntry::Adjustment, 4), QStringLiteral("1,234.5"));
        FakeMessages messages;
        messages.expect(kSaveQuestion, ui::vbYesNo + ui::vbQuestion, QStringLiteral("Employee PayrollDataEntry"), ui::vbYes);
        messages.expect(QStringLiteral("Annual Tax data has been successfully saved."), ui::vbInformation,
                        QStringLiteral("Employee PayrollDataEntry"));
        m_calls->clearLog();
        QTest::keyClick(f->box(frmPreviousTaxEntry::Adjustment, 4), Qt::Key_F2);
        QCOMPARE(texts(m_calls->callsOf(QStringLiteral("sp_SaveEmployeeAnnualTaxAdjustment")).value(0).args),
                 (QStringList{"E1", "03/15/2025", "20.00", "10.00", "30.00", "1234.50", "50.00", "60.00", "80.00",
                              "90.00", "100.00", "110.00", "120.00"}));
        // The reads made while opening were cleared from the log before F2, so the three counted
        // here belong to the save.
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_GetEmployeeAnnualTaxData")).size(), 3);
        QVERIFY(!f->changed());

        // The form is unloaded and the profile released before the next opening; otherwise E1
        // could still be the employee in hand and F2 would have something to save.
        m_host->unload(kTax);
        gEmployeeProfile.release();
        ui::Form *empty = open(kTax, QStringLiteral("0"), QString());
        // The log is cleared after the opening, so an empty log means that F2 itself called
        // nothing.
        m_calls->clearLog();
        key(empty, Qt::Key_F2); // no message is scripted: none may come
        QVERIFY(m_calls->log().isEmpty());
    }

    // An amount no box holds, typed and left, stays as typed (not 0.00); the save refuses it by its box
    // and the box's limit, before anything is asked or sent.
    void amountNoBoxHoldsRefused_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("column"); // the processed data's box, or the annual tax's column (item 4)
        QTest::addColumn<QString>("caption");
        QTest::newRow("processed data, new amount") << kProcessed << 8 << "New Amount";
        QTest::newRow("processed data, adjustment") << kProcessed << 9 << "Adjustment";
        QTest::newRow("annual tax, adjustment") << kTax << int(frmPreviousTaxEntry::Adjustment)
                                                << "Adjustment Amount, Taxable Salaries & Other Income";
        QTest::newRow("annual tax, new") << kTax << int(frmPreviousTaxEntry::New)
                                         << "New Adjustment, Taxable Salaries & Other Income";
    }
    void amountNoBoxHoldsRefused()
    {
        QFETCH(QString, form);
        QFETCH(int, column);
        QFETCH(QString, caption);
        const QString typed = QStringLiteral("999999999999999");
        QLineEdit *b = nullptr;
        // The two forms save in different ways, the Save button here and F2 there, so each branch
        // stores its own action and the checks below are shared.
        std::function<void()> save;
        QString title;
        if (form == kProcessed) {
            frmViewProcessedData *f = openProcessed();
            QVERIFY(f);
            f->showLine(1);
            b = f->txtFileValue(column);
            type(b, typed);
            f->leaveBox(column);
            save = [f] { f->cmdFileValue_Click(3); };
            title = QStringLiteral("Payroll Adjustments");
        } else {
            frmPreviousTaxEntry *f = openTax();
            QVERIFY(f);
            b = f->box(column, 4);
            type(b, typed);
            f->leaveItem(column, 4);
            // F2 is sent from item 1's box and not from the refused one, so that the focus check
            // further down shows the form going back to item 4.
            save = [f] { QTest::keyClick(f->box(frmPreviousTaxEntry::Adjustment, 1), Qt::Key_F2); };
            title = QStringLiteral("Employee PayrollDataEntry");
        }
        // Fifteen digits are past the limit of 9,999,999,999.99. The text must stay exactly as
        // typed, so that the user sees which entry the message means.
        QCOMPARE(b->text(), typed);
        m_calls->clearLog();
        FakeMessages messages;
        // Only the refusal is scripted, without the save question, so the form has to check the
        // amounts before it asks.
        messages.expect(QStringLiteral("%1 is too large: %2. The most it can hold is 9,999,999,999.99.")
                            .arg(caption, typed),
                        ui::vbInformation, title);
        save();
        // The window is asked for its own focus child, which gives an answer even when that window
        // is not the active one.
        QCOMPARE(b->window()->focusWidget(), b);
        QVERIFY(m_calls->callsOf(QStringLiteral("sp_SaveAdjustment")).isEmpty());
        QVERIFY(m_calls->callsOf(QStringLiteral("sp_SavePayrollData")).isEmpty());
        QVERIFY(m_calls->callsOf(QStringLiteral("sp_SaveEmployeeAnnualTaxAdjustment")).isEmpty());
    }

    // Manual entry's period rules at save, each with its message; nothing is sent.
    void manualPeriodRules_data()
    {
        QTest::addColumn<bool>("year");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("processed");
        QTest::addColumn<QString>("accumulated");
        QTest::addColumn<QString>("message");
        // The open half ends on 03/15/2025, so its own date is too late for year data; the current
        // period has to be accumulated first.
        QTest::newRow("year data of the open half")
            << true << "03/15/2025" << "1" << "0"
            << "You are only allowed to enter manual data for the PAYROLL YEAR after accumulation. Data has NOT been saved.";
        // 03/02 lies before the payroll date but still within the half, so being earlier than
        // 03/15 is not enough for year data.
        QTest::newRow("year data inside the open half")
            << true << "03/02/2025" << "1" << "0"
            << "You are only allowed to enter manual data for the PAYROLL YEAR after accumulation. Data has NOT been saved.";
        QTest::newRow("year data of a later half")
            << true << "04/15/2025" << "1" << "0"
            << "You are only allowed to enter manual data for the PAYROLL YEAR after accumulation. Data has NOT been saved.";
        QTest::newRow("month data once accumulated")
            << false << "03/15/2025" << "1" << "1"
            << "You no longer allowed to enter manual data for PAYROLL MONTH because data is already accumulated. Data "
               "has NOT been saved.";
        QTest::newRow("month data before processing")
            << false << "03/15/2025" << "0" << "0"
            << "You are only allowed to enter manual data for PAYROLL MONTH after data has been processed. Data has NOT "
               "been saved.";
        // An empty message marks a row that must be saved. 02/28 lies before the open half, so
        // year data is accepted although nothing has been accumulated.
        QTest::newRow("year data of an earlier date") << true << "02/28/2025" << "1" << "0" << "";
        // Month data depends on the flags and not on the date: once the half is processed and not
        // yet accumulated, 01/31 is accepted too.
        QTest::newRow("month data of any date") << false << "01/31/2025" << "1" << "0" << "";
    }
    void manualPeriodRules()
    {
        QFETCH(bool, year);
        QFETCH(QString, date);
        QFETCH(QString, processed);
        QFETCH(QString, accumulated);
        QFETCH(QString, message);
        setFlags(processed, accumulated);
        frmManualEntry *f = openManual();
        QVERIFY(f);
        (year ? f->optYear() : f->optMonth())->setChecked(true);
        // The date is set without calling dateLeft(), because leaving the box could change the
        // choice between year and month that was just made.
        f->dtpFileValue()->setText(date);
        type(f->txtFileValue(11), QStringLiteral("101"));
        type(f->txtFileValue(8), QStringLiteral("1,250.5"));
        FakeMessages messages;
        // The question comes first and the period is checked after the Yes, so every row answers
        // it, also the refused ones.
        messages.expect(kSaveQuestion, ui::vbYesNo + ui::vbQuestion, QStringLiteral("Manual Employee Payroll Entry"),
                        ui::vbYes);
        if (!message.isEmpty())
            messages.expect(message, ui::vbOKOnly, QStringLiteral("Vantorin Program"));
        else
            messages.expect(QStringLiteral("Manual data has been successfully saved."), ui::vbInformation,
                            QStringLiteral("Manual Employee Payroll Entry"));
        m_calls->clearLog();
        f->save();
        // Year data and month data go to different procedures; looking for the wrong one would
        // make a refusal pass for no reason.
        const QString procedure = year ? QStringLiteral("sp_SavePayrollDataYear") : QStringLiteral("sp_SavePayrollData");
        if (!message.isEmpty()) {
            QVERIFY(m_calls->callsOf(procedure).isEmpty());
            // A refused entry keeps its amount as typed, so that it can be saved again after a
            // change of date or choice.
            QCOMPARE(f->txtFileValue(8)->text(), QStringLiteral("1,250.5"));
            return;
        }
        // 1,250.5 is sent as 1250.50. "AUTO" stands where a cash entry sends its O.R. number, as
        // manualCashEntry() shows.
        QCOMPARE(texts(m_calls->callsOf(procedure).value(0).args),
                 (QStringList{"E1", "101", "1250.50", date, "NUR", "S1", "AUTO", "CLERK"}));
        // After a save the amount is blank, ready for the next entry.
        QCOMPARE(f->txtFileValue(8)->text(), QString());
    }

    // Leaving the date box chooses the data: the current date by the accumulation, an earlier date
    // the year data, a later one leaves the choice; the list is read for the date left.
    void manualDateRule_data()
    {
        QTest::addColumn<QString>("accumulated");
        QTest::addColumn<bool>("startYear");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("year");
        // In the first three rows the starting choice is the opposite of the expected one, so the
        // rule must really change it. The two later-date rows start from either choice and must
        // keep it.
        QTest::newRow("current, open") << "0" << true << "03/15/2025" << false;
        QTest::newRow("current, accumulated") << "1" << false << "03/15/2025" << true;
        QTest::newRow("earlier") << "0" << false << "12/31/2024" << true;
        QTest::newRow("later keeps month") << "0" << false << "04/15/2025" << false;
        QTest::newRow("later keeps year") << "0" << true << "04/15/2025" << true;
    }
    void manualDateRule()
    {
        QFETCH(QString, accumulated);
        QFETCH(bool, startYear);
        QFETCH(QString, date);
        QFETCH(bool, year);
        setFlags(QStringLiteral("1"), accumulated);
        frmManualEntry *f = openManual();
        (startYear ? f->optYear() : f->optMonth())->setChecked(true);
        f->dtpFileValue()->setText(date);
        m_calls->clearLog();
        f->dateLeft();
        // The year and month options exclude each other, so checking one of them is enough.
        QCOMPARE(f->optYear()->isChecked(), year);
        // The list follows the date, read once.
        const auto lists = m_calls->callsOf(QStringLiteral("sp_GetPaySlipList"));
        QCOMPARE(lists.size(), 1);
        // The last argument follows the choice just made, "1" for year data and "0" for month
        // data, so the choice has to be settled before the list is read.
        QCOMPARE(texts(lists.first().args),
                 (QStringList{"E1", date, year ? QStringLiteral("1") : QStringLiteral("0")}));
        // Left again unchanged, the box reads nothing.
        f->dateLeft();
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_GetPaySlipList")).size(), 1);
    }

    // An amount or a date that is not one is refused naming it; an unknown code too.
    void manualRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("empty amount") << "101" << "" << "03/15/2025"
                                      << "The Amount box does not hold a valid amount. An amount is a number from "
                                         "-9,999,999,999.99 to 9,999,999,999.99. Data has NOT been saved."
                                      << "Manual Employee Payroll Entry";
        QTest::newRow("letters") << "101" << "12X" << "03/15/2025"
                                 << "The Amount box does not hold a valid amount: 12X. An amount is a number from "
                                    "-9,999,999,999.99 to 9,999,999,999.99. Data has NOT been saved."
                                 << "Manual Employee Payroll Entry";
        // The smallest whole number past the limit, taken on the negative side to show that the
        // range is checked at both ends.
        QTest::newRow("past the largest amount")
            << "101" << "-10,000,000,000" << "03/15/2025"
            << "The Amount box does not hold a valid amount: -10,000,000,000. An amount is a number from "
               "-9,999,999,999.99 to 9,999,999,999.99. Data has NOT been saved."
            << "Manual Employee Payroll Entry";
        // 0.001 is a number within the range, so it gets its own message about the decimals and is
        // neither rounded nor called invalid.
        QTest::newRow("a tenth of a centavo") << "101" << "0.001" << "03/15/2025"
                                              << "Amount has more decimals than it keeps: 0.001. It is kept to 2 "
                                                 "decimals. Data has NOT been saved."
                                              << "Manual Employee Payroll Entry";
        // The code and the amount are good in this row, so only the date, a 30th of February, can
        // be refused.
        QTest::newRow("no such day") << "101" << "5" << "02/30/2025" << "Please enter a valid payroll date (MM/DD/YYYY)."
                                     << "Manual Employee Payroll Entry";
        QTest::newRow("unknown code") << "999" << "5" << "03/15/2025" << "Invalid Code." << "Vantorin Program";
    }
    void manualRefusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, amount);
        QFETCH(QString, date);
        QFETCH(QString, message);
        QFETCH(QString, title);
        frmManualEntry *f = openManual();
        // The lookup does answer for 999, with the description UNKNOWN, and the save has to treat
        // that as an invalid code.
        m_lookup->member("objBuildPayroll").addItem("999", "UNKNOWN");
        f->dtpFileValue()->setText(date);
        type(f->txtFileValue(11), code);
        if (!amount.isEmpty())
            type(f->txtFileValue(8), amount);
        FakeMessages messages;
        // The invalid code is the one refusal here that comes without the exclamation icon.
        messages.expect(message, message == u"Invalid Code." ? ui::vbOKOnly : ui::vbOKOnly + ui::vbExclamation, title);
        m_calls->clearLog();
        f->save();
        // The whole log must be empty, not just the save procedures, and the question is not
        // scripted either: these entries are refused before anything is asked or read.
        QVERIFY(m_calls->log().isEmpty());
    }

    // Enter in the code box runs the code's pick before the focus moves on to the amount: a picked
    // code comes with its description; a cancelled pick keeps the typed code, without one.
    void manualEnterInTheCodeBoxPicks_data()
    {
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("description");
        QTest::newRow("picked") << true << "101" << "Salary Adjustment";
        QTest::newRow("cancelled") << false << "10" << "";
    }

    void manualEnterInTheCodeBoxPicks()
    {
        QFETCH(bool, picked);
        QFETCH(QString, code);
        QFETCH(QString, description);
        frmManualEntry *f = openManual();
        // The last check asks the application which widget has the focus, and that is only
        // reliable once the window is active.
        m_area->activateWindow();
        QApplication::setActiveWindow(m_area.get());
        QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
        FakeLookupMember &codes = m_lookup->member("objBuildPayroll");
        if (picked)
            codes.pick(QStringLiteral("101"));
        else
            codes.cancel();
        QLineEdit *box = f->txtFileValue(11);
        // The typed code is incomplete on purpose: a pick has to replace "10" with "101", and a
        // cancelled pick has to leave "10".
        type(box, QStringLiteral("10"));
        // Opening the form and typing may already have used the lookup. With those calls cleared,
        // the first one recorded must be the list opened by Enter.
        codes.clearCalls();
        QTest::keyClick(box, Qt::Key_Return);
        // The focus may move through a posted event, so the queue is emptied before the boxes are
        // read.
        QCoreApplication::processEvents();
        // The size is checked first because first() may not be called on an empty list; with no
        // call the comparison fails against an empty string.
        QCOMPARE(codes.calls().size() > 0 ? codes.calls().first().operation : QString(), QStringLiteral("ShowList"));
        QCOMPARE(box->text(), code);
        QCOMPARE(f->lblDescription(11)->text(), description);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->txtFileValue(8)));
    }

    // The amount box follows the entry boxes' shared rule: clicked while it has the focus (given back
    // after a message box, the caret at the end), the figure is selected and "1250" typed replaces
    // "1000" (it went in at the click: 12501000).
    void manualAmountTypedOverOnAClick()
    {
        frmManualEntry *f = openManual();
        m_area->activateWindow();
        QApplication::setActiveWindow(m_area.get());
        QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
        QLineEdit *amount = f->txtFileValue(8);
        amount->setText(QStringLiteral("1000"));
        amount->setFocus();
        QCoreApplication::processEvents();
        // Taking the focus may have selected the figure. The selection is removed and the caret
        // put at the end to get the state the box is in after a message box.
        amount->deselect();
        amount->end(false);
        // The click lands at the left edge, where it would by itself put the caret before the
        // first digit. The typed figure would then go in front of the old one, so only the
        // selection made by the box gives 1250.
        QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(4, amount->height() / 2));
        QCoreApplication::processEvents();
        QTest::keyClicks(amount, QStringLiteral("1250"));
        QCOMPARE(amount->text(), QStringLiteral("1250"));
    }

    // Under the O.R. option a ticked entry deletes its plain twin and goes to the cash procedure
    // with the O.R. number, in one transaction; typing turns an apostrophe into a back-quote.
    void manualCashEntry()
    {
        // The option is set before the form opens, so that the O.R. box is already there when the
        // form is built.
        gPayrollSetup->setWithCashEntryAndORNumInManualEntry(QStringLiteral("1"));
        frmManualEntry *f = openManual();
        QVERIFY(f->txtFileValue(9)->isVisibleTo(f));
        // The O.R. box shows under the option but cannot be used until the entry is ticked as
        // cash.
        QVERIFY(!f->txtFileValue(9)->isEnabled());
        f->chkCash()->setChecked(true);
        QVERIFY(f->txtFileValue(9)->isEnabled());
        // Lower-case letters are turned into capitals as well, so or'12 becomes OR`12, and the
        // same text must reach the procedure below.
        type(f->txtFileValue(9), QStringLiteral("or'12"));
        QCOMPARE(f->txtFileValue(9)->text(), QStringLiteral("OR`12"));
        type(f->txtFileValue(11), QStringLiteral("101"));
        // The box takes only one decimal point: the second is dropped while the digits after it
        // still go in, which gives 1.23.
        type(f->txtFileValue(8), QStringLiteral("1.2.3"));
        QCOMPARE(f->txtFileValue(8)->text(), QStringLiteral("1.23"));
        FakeMessages messages;
        messages.expect(kSaveQuestion, ui::vbYesNo + ui::vbQuestion, QStringLiteral("Manual Employee Payroll Entry"),
                        ui::vbYes);
        messages.expect(QStringLiteral("Manual data has been successfully saved."), ui::vbInformation,
                        QStringLiteral("Manual Employee Payroll Entry"));
        m_calls->clearLog();
        f->save();
        QCOMPARE(m_calls->transactions(), (QStringList{"begin", "commit"}));
        // The order is part of the check, the deletion before the cash save. Only the first two
        // calls are compared, so later reads by the form are allowed.
        QCOMPARE(m_calls->names().mid(0, 2), (QStringList{"manual.deleteLine", "sp_SavePayrollData_Cash"}));
        // The entry is month data, so the twin is removed from the month's table, found by
        // employee, date and code.
        QCOMPARE(texts(m_calls->callsOf(QStringLiteral("manual.deleteLine")).value(0).args),
                 (QStringList{"tbpDataMonth", "E1", "03/15/2025", "101"}));
        QCOMPARE(texts(m_calls->callsOf(QStringLiteral("sp_SavePayrollData_Cash")).value(0).args),
                 (QStringList{"E1", "101", "1.23", "03/15/2025", "NUR", "S1", "OR`12", "CLERK"}));
    }
};

// The macro supplies main() with a QApplication, which the widgets need, and runs each test slot
// once per row of its _data function. The .moc include after it is required because the class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(AdjustmentFormsTest)
#include "adjustmentforms_test.moc"
