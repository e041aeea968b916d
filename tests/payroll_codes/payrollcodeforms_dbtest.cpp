// The windows of the payroll codes on a real database, with scripted messages and look-ups: the
// build-file editor (stored values in the boxes, the save right after New, the refusals, search,
// the projected-tax buttons, the unsaved question, the window keys), the government-table editors
// (a new schedule beside the old one, the schedule shown, the ALERT rows, a text cell, Save as it
// was after a refused paste or a No), the
// salary-grade picker and the withholding-tax grid's cell editor.

#include "database/procedures/registerall.h"
#include "payroll_codes/clsbuildpayrollcollection.h"
#include "payroll_codes/frmbuildpayroll.h"
#include "payroll_codes/frmgovtable.h"
#include "payroll_codes/frmtaxtablenew.h"
#include "platform/db/db.h"
#include "platform/ui/formhost.h"
#include "platform/ui/gridmodel.h"
#include "session/clscompanysetup.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/testdatabase.h"

#include <QtTest>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

using db::Rowset;

namespace {

const QString kBuilds = QStringLiteral("Employee Builds");
const QString kNotSaved = QStringLiteral("Record is not yet saved. Do you wish to continue?");

} // namespace

class PayrollCodeFormsDbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeLookup> m_lookup;
    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;

    db::Db &d() { return m_db->db(); }

    // A stored field of a code: numbers by value ("1.2345"), texts as they are.
    QString stored(const QString &column, const QString &code)
    {
        static const QStringList numbers{"Rate", "EmployerRate", "Maximum", "Minimum"};
        const Rowset r = d().query(QStringLiteral("SELECT %1 FROM tbpBuildPayroll WHERE Code = ?").arg(column), {code},
                                   {{column, numbers.contains(column) ? db::ColumnType::Numeric : db::ColumnType::Text}});
        return r.isEmpty() ? QStringLiteral("<none>") : r.text(0, 0);
    }

    frmBuildPayroll *openBuild()
    {
        auto *form = qobject_cast<frmBuildPayroll *>(m_host->show(QStringLiteral("frmBuildPayroll")));
        if (!form)
            QTest::qFail("the build-file editor did not open", __FILE__, __LINE__);
        return form;
    }

    static int rowOf(QTableView *list, const QString &code)
    {
        const auto *model = qobject_cast<const ui::GridModel *>(list->model());
        for (int i = 0; model && i < model->rowCount(); ++i) {
            if (model->text(i, 0) == code)
                return i;
        }
        return -1;
    }

    static void clickRow(QTableView *list, int row)
    {
        list->scrollTo(list->model()->index(row, 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 1)).center());
    }

    static QLineEdit *box(frmBuildPayroll *form, int column) { return qobject_cast<QLineEdit *>(form->field(column)); }

    void expectSave(FakeMessages &messages)
    {
        messages.expect("Are you sure you want to save the changes?", ui::vbYesNo, kBuilds, ui::vbYes);
        messages.expect("Build File has been successfully saved.", ui::vbOKOnly + ui::vbInformation, kBuilds);
    }

    GovTableForm *openTable(const QString &name)
    {
        m_host->properties(name).set(QStringLiteral("Mode"), 2);
        return qobject_cast<GovTableForm *>(m_host->show(name));
    }

    QString sssRows(const QString &date)
    {
        const Rowset r = d().call(QStringLiteral("sp_GetSSSTable"), {date});
        QStringList out;
        for (int i = 0; i < r.size(); ++i) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c)
                cells << r.text(i, c);
            out << cells.join(u'|');
        }
        return out.join(u'\n');
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        resetSessionState();
        gUserCode = QStringLiteral("CLERK");
        gCompanySetup.release();
        gBuildPayrollCollection.release();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
        m_lookup = std::make_unique<FakeLookup>();
        gPayrollBuild = m_lookup->makeBuild();
        m_area = new QMdiArea;
        m_area->resize(1300, 800);
        m_area->show();
        m_host = new ui::FormHost(m_area);
        frmBuildPayroll::registerWith(*m_host);
        frmSSSTable::registerWith(*m_host);
        frmMedicareTable::registerWith(*m_host);
        frmTaxTableAnnual::registerWith(*m_host);
        frmSalaryTable::registerWith(*m_host);
        frmTaxTableNew::registerWith(*m_host);
    }

    void cleanup()
    {
        delete m_host;
        delete m_area;
        gPayrollBuild.reset();
        m_lookup.reset();
        gCompanySetup.release();
        gBuildPayrollCollection.release();
        m_db.reset();
    }

    // ---- the build-file editor ----

    void opensSortedByCodeOnTheFirstCode()
    {
        frmBuildPayroll *form = openBuild();
        QVERIFY(form);
        QCOMPARE(form->findChildren<QGroupBox *>().first()->title(), QString(" List of Builds (102)"));
        QCOMPARE(form->fieldText(0), QString("001"));
        QCOMPARE(form->findChild<QComboBox *>("cmbSort")->currentText(), QString("00 - Code"));
        QCOMPARE(form->fieldText(3), QString("W = Work Load"));
    }

    // A sort mode takes effect by Refresh only; New puts the box back on "00 - Code" without a refetch.
    void sortModeByRefresh()
    {
        d().execute(QStringLiteral("UPDATE tbpBuildPayroll SET Rate = 0.0001 WHERE Code = '991'"));
        d().execute(QStringLiteral("UPDATE tbpBuildPayroll SET Rate = 1.2345 WHERE Code = '008'"));
        frmBuildPayroll *form = openBuild();
        QVERIFY(form);
        auto *sort = form->findChild<QComboBox *>("cmbSort");
        QCOMPARE(sort->count(), 16);
        QCOMPARE(sort->itemText(15), QString("15 - Journal Group"));
        sort->setCurrentIndex(6);
        const auto model = [form] { return qobject_cast<const ui::GridModel *>(form->list()->model()); };
        QCOMPARE(model()->text(0, 0), QString("001"));
        QVERIFY(form->list()->isColumnHidden(6));
        form->cmdRefresh_Click();
        QVERIFY(!form->list()->isColumnHidden(6));
        QCOMPARE(model()->text(rowOf(form->list(), "008"), 6), QString("1.23"));
        QVERIFY(rowOf(form->list(), "991") < rowOf(form->list(), "001"));
        form->cmdNew_Click();
        QCOMPARE(sort->currentText(), QString("00 - Code"));
        QVERIFY(rowOf(form->list(), "991") < rowOf(form->list(), "001"));
    }

    // The boxes take the stored values: a rate of 1.2345 and a maximum of 1,500 go back as they are.
    void storedValuesSurviveAResave()
    {
        d().execute(QStringLiteral("UPDATE tbpBuildPayroll SET Rate = 1.2345, Maximum = 1500, EmployerRate = 0.0725 "
                                   "WHERE Code = '008'"));
        frmBuildPayroll *form = openBuild();
        QVERIFY(form);
        const int row = rowOf(form->list(), QStringLiteral("008"));
        QVERIFY(row >= 0);
        QCOMPARE(qobject_cast<const ui::GridModel *>(form->list()->model())->text(row, 8), QString("1,500.00"));
        form->list()->setCurrentIndex(form->list()->model()->index(row, 0));
        QCOMPARE(form->fieldText(6), QString("1.2345"));
        QCOMPARE(form->fieldText(7), QString("0.0725000"));
        QCOMPARE(form->fieldText(8), QString("1500.00"));
        FakeMessages messages;
        expectSave(messages);
        form->cmdSave_Click();
        QCOMPARE(stored("Rate", "008"), QString("1.2345"));
        QCOMPARE(stored("Maximum", "008"), QString("1500"));
        QCOMPARE(stored("EmployerRate", "008"), QString("0.0725"));
        QCOMPARE(form->fieldText(0), QString("008"));
        QVERIFY(!form->findChild<QPushButton *>("cmdSave")->isEnabled());
    }

    void saveRightAfterNew()
    {
        gBuildPayrollCollection->Reload(d());
        frmBuildPayroll *form = openBuild();
        QVERIFY(form);
        form->cmdNew_Click();
        QCOMPARE(form->fieldText(0), QString("992"));
        QCOMPARE(form->fieldText(9), QString("1"));
        FakeMessages messages;
        expectSave(messages);
        form->cmdSave_Click();
        const Rowset r = d().call(QStringLiteral("sp_GetPayrollBuild"), {"0"});
        int row = -1;
        for (int i = 0; i < r.size(); ++i) {
            if (r.text(i, 0) == u"992")
                row = i;
        }
        QVERIFY(row >= 0);
        QStringList values;
        for (int c = 0; c < 29; ++c)
            values << r.text(row, c);
        QCOMPARE(values, QStringList({"992", "", "", "X", "X", "X", "0", "0", "0", "1", "X", "B", "0", "0", "X", "992", "",
                                      "", "", "", "", "", "", "0", "0", "0", "0", "0", "0"}));
        // The catalogue holds it at once; the list shows it, on its own row.
        QVERIFY(gBuildPayrollCollection->Item(QStringLiteral("992")));
        QCOMPARE(qobject_cast<const ui::GridModel *>(form->list()->model())->text(form->list()->currentIndex().row(), 0),
                 QString("992"));
        QCOMPARE(form->fieldText(15), QString("992"));
    }

    void saveRefusals_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("rate not a number") << 6 << "1.2x" << "Employee Rate is not a number: 1.2x";
        QTest::newRow("five decimals") << 6 << "1.23456" << "Employee Rate has more than four decimals: 1.23456";
        QTest::newRow("employer rate") << 7 << "abc" << "Employer Rate is not a number: abc";
        QTest::newRow("add rate") << 27 << "1,2" << "Add Rate 4 is not a number: 1,2";
        QTest::newRow("maximum") << 8 << "x" << "Max Value is not a number: x";
        QTest::newRow("negative employee rate") << 6 << "-5" << "Employee Rate is negative: -5";
        QTest::newRow("negative maximum") << 8 << "-100" << "Max Value is negative: -100";
        // What no column holds: refused by its limit, never stored (nor a "not a number" with no limit).
        QTest::newRow("employee rate no column holds") << 6 << "900000000000000"
                                                      << "Employee Rate is too large: 900000000000000. The most it can "
                                                         "hold is 9,999,999,999.9999.";
        QTest::newRow("min value no column holds") << 13 << "999999999999999"
                                                  << "Min Value is too large: 999999999999999. The most it can hold is "
                                                     "9,999,999,999.99.";
    }

    void saveRefusals()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        frmBuildPayroll *form = openBuild();
        QVERIFY(form);
        box(form, column)->setText(text);
        FakeMessages messages;
        messages.expect(message, ui::vbOKOnly + ui::vbExclamation, kBuilds);
        form->cmdSave_Click();
        QCOMPARE(stored("Rate", "001"), QString("1"));
        QCOMPARE(form->focusWidget(), box(form, column));
    }

    // Another user stored the number New gave: the save is refused instead of overwriting it.
    void newCodeStoredMeanwhileIsRefused()
    {
        frmBuildPayroll *form = openBuild();
        QVERIFY(form);
        form->cmdNew_Click();
        qobject_cast<QPlainTextEdit *>(form->field(1))->setPlainText("MINE");
        d().execute(QStringLiteral("INSERT INTO tbpBuildPayroll (Code, Description) VALUES ('992', 'THEIRS')"));
        FakeMessages messages;
        messages.expect("Are you sure you want to save the changes?", ui::vbYesNo, kBuilds, ui::vbYes);
        messages.expect("Code 992 has been added by another user. Press New for the next free code.\n\nNothing was saved.",
                        ui::vbOKOnly + ui::vbExclamation, kBuilds);
        form->cmdSave_Click();
        QCOMPARE(stored("Description", "992"), QString("THEIRS"));
    }

    void deleteRefusedForACodeInUse()
    {
        frmBuildPayroll *form = openBuild();
        QVERIFY(form);
        FakeMessages messages;
        messages.expect("Are you sure you want to delete this record??", ui::vbYesNo, kBuilds, ui::vbYes);
        messages.expect("Code is in use.", ui::vbOKOnly + ui::vbExclamation, kBuilds);
        form->cmdDelete_Click();
        QCOMPARE(stored("Code", "001"), QString("001"));

        // An unused code goes, and the catalogue forgets it at once.
        d().execute(QStringLiteral("INSERT INTO tbpBuildPayroll (Code, Description, Rate) VALUES ('992', 'SPARE', 3)"));
        form->cmdRefresh_Click();
        gBuildPayrollCollection->Reload(d());
        QVERIFY(gBuildPayrollCollection->Item(QStringLiteral("992")));
        form->list()->setCurrentIndex(form->list()->model()->index(rowOf(form->list(), "992"), 0));
        QCOMPARE(form->fieldText(0), QString("992"));
        messages.expect("Are you sure you want to delete this record??", ui::vbYesNo, kBuilds, ui::vbYes);
        messages.expect("Payslip File Record has been successfully deleted.", ui::vbOKOnly, kBuilds);
        form->cmdDelete_Click();
        QCOMPARE(stored("Code", "992"), QString("<none>"));
        QVERIFY(!gBuildPayrollCollection->Item(QStringLiteral("992")));
        QCOMPARE(form->fieldText(0), QString("001"));
    }

    // A Classification pick renumbers the new record only; a listed row keeps its code.
    void classificationRenumbersOnlyTheNewRecord()
    {
        frmBuildPayroll *form = openBuild();
        QVERIFY(form);
        form->cmdNew_Click();
        d().execute(QStringLiteral("INSERT INTO tbpBuildPayroll (Code, Description) VALUES ('992', 'OTHER')"));
        auto *classType = qobject_cast<QComboBox *>(form->field(3));
        classType->setCurrentIndex(1);
        emit classType->activated(1);
        QCOMPARE(form->fieldText(0), QString("993"));
        FakeMessages messages;
        messages.expect(kNotSaved, ui::vbYesNo + ui::vbQuestion, kBuilds, ui::vbYes);
        form->list()->setCurrentIndex(form->list()->model()->index(rowOf(form->list(), "008"), 0));
        QCOMPARE(form->fieldText(0), QString("008"));
        classType->setCurrentIndex(2);
        emit classType->activated(2);
        QCOMPARE(form->fieldText(0), QString("008"));
    }

    void searchMovesToTheFirstMatch()
    {
        frmBuildPayroll *form = openBuild();
        QVERIFY(form);
        auto *search = form->findChild<QLineEdit *>("txtSearch");
        QTest::keyClicks(search, "overtime reg");
        QCOMPARE(search->text(), QString("OVERTIME REG"));
        QCOMPARE(form->fieldText(0), QString("008"));
        search->setText("OVERTIME REGX");
        QCOMPARE(form->fieldText(0), QString("008"));
        // Unsaved edits are asked about before the search replaces them; No stays.
        QTest::keyClicks(box(form, 6), "5");
        QVERIFY(form->isDirty());
        FakeMessages messages;
        messages.expect(kNotSaved, ui::vbYesNo + ui::vbQuestion, kBuilds, ui::vbNo);
        search->clear();
        QCOMPARE(form->fieldText(0), QString("008"));
        QCOMPARE(form->fieldText(6), QString("1.255"));
    }

    void projectedTaxButtons()
    {
        frmBuildPayroll *form = openBuild();
        QVERIFY(form);
        FakeMessages messages;
        messages.expect("Please select an item to add.", ui::vbOKOnly, "Vantorin Program");
        form->cmdAdd_Click();
        QVERIFY(d().call(QStringLiteral("PAYROLL_Codes_ProjectedTax_List")).isEmpty());
        clickRow(form->list(), rowOf(form->list(), "008"));
        QCOMPARE(form->fieldText(0), QString("008"));
        form->cmdAdd_Click();
        QCOMPARE(d().call(QStringLiteral("PAYROLL_Codes_ProjectedTax_List")).text(0, 1), QString("008"));
        messages.expect("Please select an item to add.", ui::vbOKOnly, "Vantorin Program");
        form->cmdAdd_Click();
        messages.expect("Please select an item to remove.", ui::vbOKOnly, "Vantorin Program");
        form->cmdRemove_Click();
        QTest::mouseClick(form->projectedList()->viewport(), Qt::LeftButton, {},
                          form->projectedList()->visualRect(form->projectedList()->model()->index(0, 0)).center());
        form->cmdRemove_Click();
        QVERIFY(d().call(QStringLiteral("PAYROLL_Codes_ProjectedTax_List")).isEmpty());
    }

    // Switching windows keeps the Save state of unsaved edits; leaving the record asks first.
    // A click on a row shows that row, also after New, when the row clicked was the current one.
    void clickShowsTheRow()
    {
        frmBuildPayroll *form = openBuild();
        QVERIFY(form);
        QTableView *list = form->list();
        const auto click = [list](int row) {
            const QRect cell = list->visualRect(list->model()->index(row, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        };
        const auto codeAt = [list](int row) {
            return qobject_cast<const ui::GridModel *>(list->model())->text(row, 0);
        };
        for (int row : {0, 2}) {
            click(row);
            form->cmdNew_Click();
            QCOMPARE(form->fieldText(0), QString("992"));
            click(row);
            QCOMPARE(form->fieldText(0), codeAt(row));
        }
        click(1);
        QCOMPARE(form->fieldText(0), codeAt(1));
    }

    void unsavedEditsAreAskedAbout()
    {
        frmBuildPayroll *form = openBuild();
        QVERIFY(form);
        QTest::keyClicks(box(form, 2), "x");
        QCOMPARE(form->fieldText(2), QString("RegularX"));
        auto *save = form->findChild<QPushButton *>("cmdSave");
        QVERIFY(save->isEnabled());
        auto *other = m_area->addSubWindow(new QWidget);
        other->show();
        m_area->setActiveSubWindow(other);
        m_area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(form->frame()));
        QVERIFY(save->isEnabled());
        FakeMessages messages;
        messages.expect(kNotSaved, ui::vbYesNo + ui::vbQuestion, kBuilds, ui::vbNo);
        form->cmdNew_Click();
        QCOMPARE(form->fieldText(0), QString("001"));
        messages.expect(kNotSaved, ui::vbYesNo + ui::vbQuestion, kBuilds, ui::vbNo);
        QVERIFY(!m_host->unload(QStringLiteral("frmBuildPayroll"), ui::UnloadMode::ControlBox));
        messages.expect(kNotSaved, ui::vbYesNo + ui::vbQuestion, kBuilds, ui::vbYes);
        QVERIFY(m_host->unload(QStringLiteral("frmBuildPayroll"), ui::UnloadMode::ControlBox));
    }

    // Ctrl+A, Ctrl+S reach the window from inside a text box; typing rules of the boxes.
    void windowKeysAndTyping()
    {
        frmBuildPayroll *form = openBuild();
        QVERIFY(form);
        QTest::keyClicks(box(form, 6), "1'..5");
        QCOMPARE(form->fieldText(6), QString("11.5"));
        FakeMessages messages;
        messages.expect(kNotSaved, ui::vbYesNo + ui::vbQuestion, kBuilds, ui::vbYes);
        QTest::keyClick(form->field(1), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(form->fieldText(0), QString("992"));
        expectSave(messages);
        QTest::keyClick(box(form, 2), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(stored("Code", "992"), QString("992"));
    }

    // Up goes back only from boxes after the Code box; Down and Enter go on only from boxes before Save.
    void upAndDownLimits()
    {
        frmBuildPayroll *form = openBuild();
        QVERIFY(form);
        QApplication::setActiveWindow(form->window());
        const auto press = [form](int column, Qt::Key key) {
            form->field(column)->setFocus();
            QTest::keyClick(form->field(column), key);
            return QApplication::focusWidget();
        };
        QCOMPARE(press(0, Qt::Key_Up), form->field(0));
        // Choices and the sort box take no typing.
        QTest::keyClicks(form->field(3), "L");
        QTest::keyClick(form->field(3), Qt::Key_Down);
        QCOMPARE(form->fieldText(3), QString("W = Work Load"));
        auto *sort = form->findChild<QComboBox *>("cmbSort");
        QTest::keyClicks(sort, "1");
        QCOMPARE(sort->currentIndex(), 0);
        QCOMPARE(press(8, Qt::Key_Down), form->field(3));
        QCOMPARE(press(6, Qt::Key_Return), form->field(7));
        QCOMPARE(press(6, Qt::Key_Up), form->field(6));
        QCOMPARE(press(24, Qt::Key_Return), form->field(24));
        QCOMPARE(press(24, Qt::Key_Up), static_cast<QWidget *>(form->findChild<QPushButton *>("cmdClose")));
        form->findChild<QTabWidget *>()->setCurrentIndex(1);
        QCOMPARE(press(16, Qt::Key_Up), form->field(15));
        QCOMPARE(press(16, Qt::Key_Down), form->field(17));
    }

    void lookUpFillsTheBoxAndItsDescription()
    {
        frmBuildPayroll *form = openBuild();
        QVERIFY(form);
        m_lookup->member("objdepartment").addItem("NUR", "Nursing Service");
        m_lookup->member("objdepartment").pick("NUR", "Nursing Service");
        form->lookUp(16);
        QCOMPARE(form->fieldText(16), QString("NUR"));
        QCOMPARE(form->findChild<QLineEdit *>("txtDescDepartment")->text(), QString("Nursing Service"));
        QVERIFY(form->isDirty());
        m_lookup->member("objdepartment").cancel();
        form->lookUp(16);
        QCOMPARE(form->fieldText(16), QString("NUR"));
    }

    // ---- the government tables ----

    void sssNewScheduleBesideTheOld()
    {
        const QString seeded = sssRows("01/01/2025");
        GovTableForm *form = openTable("frmSSSTable");
        QVERIFY(form);
        QCOMPARE(form->loadedDate(), QString("01/01/2025"));
        QCOMPARE(form->grid()->rowCount(), 61);
        form->grid()->item(1, 3)->setText("280.00");
        auto *date = form->findChild<QComboBox *>("cmbSchedDate");
        date->setEditText("01/01/2027");
        FakeMessages messages;
        messages.expect("Are you sure you want to update the SSS table?", ui::vbYesNo, "Malvery", ui::vbYes);
        form->cmdSave_Click();
        QCOMPARE(form->loadedDate(), QString("01/01/2027"));
        QVERIFY(!form->findChild<QPushButton *>("cmdSave")->isEnabled());
        QCOMPARE(sssRows("01/01/2025"), seeded);
        QCOMPARE(d().call(QStringLiteral("sp_GetSSSTable"), {"01/01/2027"}).text(1, 3), QString("280"));

        // Another listed date chosen without Refresh: refused; after Refresh the seeded rows show.
        date->setEditText("01/01/2025");
        form->grid()->item(2, 3)->setText("301");
        messages.expect("Are you sure you want to update the SSS table?", ui::vbYesNo, "Malvery", ui::vbYes);
        messages.expect("The table shown is the schedule of 01/01/2027. Press Refresh to load 01/01/2025 before saving.",
                        ui::vbOKOnly + ui::vbExclamation, "SSS Table");
        form->cmdSave_Click();
        messages.expect(kNotSaved, ui::vbYesNo + ui::vbQuestion, "SSS Table", ui::vbYes);
        form->cmdReload_Click();
        QCOMPARE(form->loadedDate(), QString("01/01/2025"));
        QCOMPARE(form->grid()->item(1, 3)->text(), QString("275.00"));

        // A new date typed over unchanged rows: they are saved as that schedule.
        auto *save = form->findChild<QPushButton *>("cmdSave");
        save->setEnabled(false);
        date->setEditText("01/01/2028");
        QVERIFY(save->isEnabled());
        messages.expect("Are you sure you want to update the SSS table?", ui::vbYesNo, "Malvery", ui::vbYes);
        save->click();
        QCOMPARE(sssRows("01/01/2028"), seeded);
    }

    // A figure typed into a cell wider than its column shows whole once entered: the column widens,
    // the cell is not cut to "900000...".
    void typedFigureShowsWhole()
    {
        GovTableForm *form = openTable("frmSSSTable");
        QVERIFY(form);
        QTableWidget *grid = form->grid();
        grid->setFocus(Qt::OtherFocusReason);
        grid->setCurrentCell(5, 4);
        QTest::keyClick(grid, Qt::Key_9);
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor && editor->isVisible());
        QTest::keyClicks(editor, "00000000000.50");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(grid->item(5, 4)->text(), QString("900000000000.50"));
        const int needed = grid->fontMetrics().horizontalAdvance(QStringLiteral("900000000000.50"));
        QVERIFY2(grid->columnWidth(4) > needed, qPrintable(QStringLiteral("%1 for %2").arg(grid->columnWidth(4)).arg(needed)));
    }

    // A paste the cell's editor refuses (a page of emoji, more digits than a figure holds) and a No
    // to the save's question leave the cell and Save as they were: Save off over a table not
    // edited, on over an edit still to save.
    void refusalsLeaveSaveAsItWas()
    {
        GovTableForm *form = openTable("frmSSSTable");
        QVERIFY(form);
        QTableWidget *grid = form->grid();
        auto *save = form->findChild<QPushButton *>("cmdSave");
        const QStringList pages{QString::fromUtf8("\U0001F600").repeated(3000), QString(10000, u'9')};
        const auto pasteInto = [grid](int row, int column, const QString &page) {
            grid->setFocus(Qt::OtherFocusReason);
            grid->setCurrentCell(row, column);
            QTest::keyClick(grid, Qt::Key_F2);
            QLineEdit *editor = nullptr;
            for (QLineEdit *open : grid->viewport()->findChildren<QLineEdit *>())
                editor = open->isVisible() ? open : editor;
            QVERIFY(editor);
            QCOMPARE(editor->text(), grid->item(row, column)->text());
            editor->selectAll();
            QGuiApplication::clipboard()->setText(page);
            QTest::keySequence(editor, QKeySequence::Paste);
            QTest::keyClick(editor, Qt::Key_Return);
        };
        QVERIFY(!save->isEnabled());
        const QString shown = grid->item(5, 4)->text();
        for (const QString &page : pages) {
            pasteInto(5, 4, page);
            QCOMPARE(grid->item(5, 4)->text(), shown);
            QVERIFY(!save->isEnabled());
        }
        grid->item(1, 3)->setText("280.00");
        QVERIFY(save->isEnabled());
        for (const QString &page : pages) {
            pasteInto(5, 4, page);
            QCOMPARE(grid->item(5, 4)->text(), shown);
            QVERIFY(save->isEnabled());
        }
        FakeMessages messages;
        messages.expect("Are you sure you want to update the SSS table?", ui::vbYesNo, "Malvery", ui::vbNo);
        form->cmdSave_Click();
        QVERIFY(save->isEnabled());
        QCOMPARE(grid->item(1, 3)->text(), QString("280.00"));
    }

    void alertRowsAndTextCellsBeforeAnyWrite()
    {
        const QString seeded = sssRows("01/01/2025");
        GovTableForm *form = openTable("frmSSSTable");
        QVERIFY(form);
        form->grid()->item(1, 0)->setText("");
        form->grid()->item(60, 0)->setText("");
        FakeMessages messages;
        messages.expect("Are you sure you want to update the SSS table?", ui::vbYesNo, "Malvery", ui::vbYes);
        messages.expect("ALERT! Row entry #2 will be removed.", ui::vbOKOnly, "Malvery");
        messages.expect("ALERT! Row entry #61 will be removed.", ui::vbOKOnly, "Malvery");
        messages.expect("Rows 1 and 3 leave a gap between 5,249.99 and 5,750.00.", ui::vbOKOnly + ui::vbExclamation,
                        "SSS Table");
        form->cmdSave_Click();
        QCOMPARE(sssRows("01/01/2025"), seeded);

        // Only the last row left out: the other 60 are written.
        form->grid()->item(1, 0)->setText("2");
        form->grid()->item(5, 4)->setText("55O");
        messages.expect("Are you sure you want to update the SSS table?", ui::vbYesNo, "Malvery", ui::vbYes);
        messages.expect("ALERT! Row entry #61 will be removed.", ui::vbOKOnly, "Malvery");
        messages.expect("Row 6, Employer is not a number: 55O", ui::vbOKOnly + ui::vbExclamation, "SSS Table");
        form->cmdSave_Click();
        // An employer share no column holds: refused by its cell, which comes forward.
        form->grid()->item(5, 4)->setText("900000000000000");
        messages.expect("Are you sure you want to update the SSS table?", ui::vbYesNo, "Malvery", ui::vbYes);
        messages.expect("ALERT! Row entry #61 will be removed.", ui::vbOKOnly, "Malvery");
        messages.expect("Row 6, Employer is too large: 900000000000000. The most it can hold is 9,999,999,999.99.",
                        ui::vbOKOnly + ui::vbExclamation, "SSS Table");
        form->cmdSave_Click();
        QCOMPARE(form->grid()->currentRow(), 5);
        QCOMPARE(form->grid()->currentColumn(), 4);
        QCOMPARE(sssRows("01/01/2025"), seeded);
        form->grid()->item(5, 4)->setText("750.00");
        messages.expect("Are you sure you want to update the SSS table?", ui::vbYesNo, "Malvery", ui::vbYes);
        messages.expect("ALERT! Row entry #61 will be removed.", ui::vbOKOnly, "Malvery");
        form->cmdSave_Click();
        QCOMPARE(d().call(QStringLiteral("sp_GetSSSTable"), {"01/01/2025"}).size(), 60);
    }

    void medicareAndAnnualQuestions()
    {
        GovTableForm *phic = openTable("frmMedicareTable");
        QVERIFY(phic);
        QCOMPARE(phic->grid()->item(1, 6)->text(), QString("0.05"));
        phic->grid()->item(0, 3)->setText("250");
        FakeMessages messages;
        messages.expect("Are you sure you want to update the MEDICARE table?", ui::vbYesNo, "Malvery", ui::vbNo);
        phic->cmdSave_Click();
        GovTableForm *annual = openTable("frmTaxTableAnnual");
        QVERIFY(annual);
        annual->grid()->item(1, 2)->setText("0.16");
        messages.expect("Are you sure you want to update the Annual Tax table?", ui::vbYesNo, "Malvery", ui::vbYes);
        annual->cmdSave_Click();
        QCOMPARE(d().call(QStringLiteral("sp_GetTaxTableAnnual"), {"01/01/2023"}).text(1, 2), QString("0.16"));
    }

    // The table windows open showing every column of their grid side by side.
    void tableWindowsShowTheirColumns()
    {
        d().execute(QStringLiteral("INSERT INTO tbcSalaryTable (SchedDate, Grade, Step, Amount) VALUES "
                                   "('2001-01-01', 1, 1, 15000), ('2001-01-01', 1, 8, 15500)"));
        for (const char *name : {"frmSSSTable", "frmMedicareTable", "frmTaxTableAnnual", "frmSalaryTable"}) {
            GovTableForm *form = openTable(QString::fromLatin1(name));
            QVERIFY(form);
            QApplication::processEvents();
            QTableWidget *grid = form->grid();
            QVERIFY2(grid->columnCount() > 3, name);
            QVERIFY2(grid->horizontalHeader()->length() <= grid->viewport()->width(),
                     qPrintable(QStringLiteral("%1: %2 of %3").arg(QString::fromLatin1(name)).arg(grid->viewport()->width())
                                    .arg(grid->horizontalHeader()->length())));
            QVERIFY2(grid->viewport()->height() >= 10 * grid->rowHeight(0), name);
        }
    }

    // ---- the salary-grade table kept from the menu ----

private:
    // A salary schedule as stored: "grade/step amount" in order.
    QString salaryRows(const QString &date)
    {
        const Rowset r = d().query(QStringLiteral("SELECT Grade, Step, Amount FROM tbcSalaryTable WHERE SchedDate = ? "
                                                  "ORDER BY Grade, Step"),
                                   {QDate::fromString(date, QStringLiteral("MM/dd/yyyy"))},
                                   {db::col("g", db::ColumnType::Integer), db::col("s", db::ColumnType::Integer),
                                    db::col("a", db::ColumnType::Numeric)});
        QStringList out;
        for (int i = 0; i < r.size(); ++i)
            out << QStringLiteral("%1/%2 %3").arg(r.text(i, 0), r.text(i, 1), r.amount(i, 2).toString(2, false));
        return out.join(QStringLiteral(", "));
    }
    void seedSalaries()
    {
        d().execute(QStringLiteral("INSERT INTO tbcSalaryTable (SchedDate, Grade, Step, Amount) VALUES "
                                   "('2026-01-01', 1, 1, 15000), ('2026-01-01', 1, 2, 15250), "
                                   "('2026-01-01', 2, 1, 17000), ('2026-01-01', 2, 2, 17300)"));
    }
    static void typeCell(QTableWidget *grid, int row, int column, const QString &text)
    {
        grid->item(row, column)->setText(text);
    }

private slots:
    // A new tranche: the rows of the schedule in force typed over, a grade added in the empty last
    // row, saved under the new date; the schedule before stays as it was, and the grid shows what
    // was stored.
    void salaryTableNewTrancheStored()
    {
        seedSalaries();
        GovTableForm *form = openTable("frmSalaryTable");
        QVERIFY(form);
        QTableWidget *grid = form->grid();
        auto *save = form->findChild<QPushButton *>("cmdSave");
        QVERIFY(form->findChild<QFrame *>("fmeButton")->isVisibleTo(form));
        QVERIFY(!save->isEnabled());
        QVERIFY(grid->editTriggers() != QAbstractItemView::NoEditTriggers);
        QCOMPARE(grid->rowCount(), 3); // the two grades and the empty row for a new one
        form->findChild<QComboBox *>("cmbSchedDate")->setEditText("01/01/2027");
        typeCell(grid, 0, 1, "16,000.50");
        typeCell(grid, 2, 0, "3");
        QCOMPARE(grid->rowCount(), 4); // the next empty row
        typeCell(grid, 2, 1, "20000");
        QVERIFY(save->isEnabled());
        FakeMessages messages;
        messages.expect("Are you sure you want to update the Salary Grade table?", ui::vbYesNo, "Malvery", ui::vbYes);
        save->click();
        QCOMPARE(salaryRows("01/01/2027"), QString("1/1 16000.50, 1/2 15250.00, 2/1 17000.00, 2/2 17300.00, 3/1 20000.00"));
        QCOMPARE(salaryRows("01/01/2026"), QString("1/1 15000.00, 1/2 15250.00, 2/1 17000.00, 2/2 17300.00"));
        QCOMPARE(form->loadedDate(), QString("01/01/2027"));
        QVERIFY(!save->isEnabled());
        QCOMPARE(grid->item(0, 1)->text(), QString("16,000.50"));
        QCOMPARE(grid->item(2, 0)->text(), QString("3"));
        // The new tranche is a date of the list, and the one picked once it is in force.
        QVERIFY(form->findChild<QComboBox *>("cmbSchedDate")->findText("01/01/2027") >= 0);
    }

    // Closing every window (the program's exit, a switch of company) asks before typed grades or
    // contributions are lost: No keeps the window and what was typed; Yes lets them go.
    void closingEveryWindowAsksOverEdits_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("title");
        QTest::newRow("salary grade table") << "frmSalaryTable" << "Salary Grade Table";
        QTest::newRow("SSS table") << "frmSSSTable" << "SSS Table";
    }
    void closingEveryWindowAsksOverEdits()
    {
        QFETCH(QString, form);
        QFETCH(QString, title);
        seedSalaries();
        GovTableForm *table = openTable(form);
        QVERIFY(table);
        typeCell(table->grid(), 0, 1, "12345");
        FakeMessages messages;
        messages.expect(kNotSaved, ui::vbYesNo + ui::vbQuestion, title, ui::vbNo);
        QVERIFY(!m_host->unloadAll());
        QVERIFY(m_host->isLoaded(form));
        QCOMPARE(table->grid()->item(0, 1)->text(), QString("12345"));
        messages.expect(kNotSaved, ui::vbYesNo + ui::vbQuestion, title, ui::vbYes);
        QVERIFY(m_host->unloadAll());
        QVERIFY(!m_host->isLoaded(form));
        QCOMPARE(messages.pending(), 0);
    }

    // What no grade or step can hold is refused naming the cell, which comes forward; nothing of the
    // schedule is written.
    void salaryTableRefusals_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("grade 0") << 0 << 0 << "0" << "Row 1, Grade must be a grade from 1: 0";
        QTest::newRow("half a grade") << 1 << 0 << "2.5" << "Row 2, Grade is not a whole number: 2.5";
        QTest::newRow("grade beyond its column")
            << 0 << 0 << "10000000000" << "Row 1, Grade is too large: 10000000000. The most it can hold is 2,147,483,647.";
        QTest::newRow("a grade twice") << 1 << 0 << "1" << "Rows 1 and 2 have the same grade 1.";
        QTest::newRow("negative salary") << 0 << 2 << "-100" << "Row 1, Step 2 is negative: -100";
        QTest::newRow("salary beyond its column")
            << 1 << 1 << "999999999999999"
            << "Row 2, Step 1 is too large: 999999999999999. The most it can hold is 9,999,999,999.99.";
        QTest::newRow("letters") << 0 << 1 << "15,0OO" << "Row 1, Step 1 is not a number: 15,0OO";
        QTest::newRow("beyond a ten-thousandth") << 0 << 1 << "15000.50505"
                                                 << "Row 1, Step 1 has more than four decimals: 15000.50505";
    }
    void salaryTableRefusals()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        seedSalaries();
        GovTableForm *form = openTable("frmSalaryTable");
        QVERIFY(form);
        form->findChild<QComboBox *>("cmbSchedDate")->setEditText("01/01/2027");
        typeCell(form->grid(), row, column, typed);
        FakeMessages messages;
        messages.expect("Are you sure you want to update the Salary Grade table?", ui::vbYesNo, "Malvery", ui::vbYes);
        messages.expect(refusal, ui::vbOKOnly + ui::vbExclamation, "Salary Grade Table");
        form->findChild<QPushButton *>("cmdSave")->click();
        QCOMPARE(messages.pending(), 0);
        QCOMPARE(salaryRows("01/01/2027"), QString());
        QCOMPARE(form->grid()->currentRow(), row);
        QCOMPARE(form->grid()->currentColumn(), column);
        QVERIFY(form->findChild<QPushButton *>("cmdSave")->isEnabled());
    }

    // A step emptied by the clerk's keys, a grade row left with no salary, and one with its grade
    // emptied: the emptied step and the empty grade are left out after the family's alert (real
    // boxes), the grade without salary is refused; the grid shows what is stored, no 0.00 where a
    // grade has no step.
    void salaryTableRowsLeftOut()
    {
        seedSalaries();
        GovTableForm *form = openTable("frmSalaryTable");
        QVERIFY(form);
        QTableWidget *grid = form->grid();
        {
            grid->setFocus(Qt::OtherFocusReason);
            grid->setCurrentCell(1, 1);
            QTest::keyClick(grid, Qt::Key_F2);
            auto *editor = grid->viewport()->findChild<QLineEdit *>();
            QVERIFY(editor && editor->isVisible());
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(editor, Qt::Key_Backspace);
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_COMPARE(grid->item(1, 1)->text(), QString());
            modal::MessageBoxAnswers answers(
                [](const QMessageBox &box) { return box.button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok; });
            form->findChild<QPushButton *>("cmdSave")->click();
            QCOMPARE(answers.shown(), (QStringList{"Are you sure you want to update the Salary Grade table?",
                                                   "ALERT! Row entry #2 will be removed."}));
        }
        QCOMPARE(salaryRows("01/01/2026"), QString("1/1 15000.00, 1/2 15250.00, 2/2 17300.00"));
        QCOMPARE(grid->item(1, 1)->text(), QString());
        QCOMPARE(grid->item(1, 2)->text(), QString("17,300.00"));
        QCOMPARE(grid->item(1, 3)->text(), QString());
        typeCell(grid, 1, 1, "");
        typeCell(grid, 1, 2, "0");
        FakeMessages messages;
        messages.expect("Are you sure you want to update the Salary Grade table?", ui::vbYesNo, "Malvery", ui::vbYes);
        messages.expect("Row 2: grade 2 has no salary in any step.", ui::vbOKOnly + ui::vbExclamation,
                        "Salary Grade Table");
        form->cmdSave_Click();
        typeCell(grid, 1, 0, "");
        messages.expect("Are you sure you want to update the Salary Grade table?", ui::vbYesNo, "Malvery", ui::vbYes);
        messages.expect("ALERT! Row entry #2 will be removed.", ui::vbOKOnly, "Malvery");
        form->cmdSave_Click();
        QCOMPARE(messages.pending(), 0);
        QCOMPARE(salaryRows("01/01/2026"), QString("1/1 15000.00, 1/2 15250.00"));
    }

    // The procedure keeps its own rule for callers other than the window.
    void salaryEntryProcedureRefuses_data()
    {
        QTest::addColumn<db::Values>("args");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("grade 0") << db::Values{0, 1, "100", "01/01/2027"}
                                 << "Grade 0 is no salary grade: a grade is a whole number from 1.";
        QTest::newRow("step 9") << db::Values{3, 9, "100", "01/01/2027"}
                                << "Step 9 of grade 3 is no step: the steps run from 1 to 8.";
        QTest::newRow("negative, by the amount's bound") << db::Values{3, 2, "-1", "01/01/2027"} << "Amount is negative: -1";
        QTest::newRow("no date") << db::Values{3, 2, "100", ""} << "The salary grade table needs the date of its schedule.";
    }
    void salaryEntryProcedureRefuses()
    {
        QFETCH(db::Values, args);
        QFETCH(QString, refusal);
        try {
            d().call(QStringLiteral("sp_SaveSalaryEntry"), args);
            QFAIL("the entry was written");
        } catch (const db::Refusal &r) {
            QCOMPARE(r.text(), refusal);
        }
        QCOMPARE(d().query(QStringLiteral("SELECT COUNT(*) FROM tbcSalaryTable"), {}, {db::col("n", db::ColumnType::Integer)})
                     .integer(0, 0),
                 0);
    }

    // ---- the salary-grade picker ----

    void salaryPicker()
    {
        d().execute(QStringLiteral("INSERT INTO tbcSalaryTable (SchedDate, Grade, Step, Amount) VALUES "
                                   "('2000-01-01', 1, 1, 14000), ('2000-01-01', 1, 3, 14300), "
                                   "('2001-01-01', 1, 1, 15000), ('2001-01-01', 1, 3, 15500)"));
        ui::FormProperties &p = m_host->properties("frmSalaryTable");
        modal::inNextModalForm(*m_host, [this] {
            auto *form = qobject_cast<GovTableForm *>(m_host->form("frmSalaryTable"));
            QVERIFY(form);
            QCOMPARE(form->loadedDate(), QString("01/01/2001"));
            QVERIFY(!form->findChild<QFrame *>("fmeButton")->isVisible());
            emit form->grid()->cellDoubleClicked(0, 0);
            QVERIFY(m_host->isLoaded("frmSalaryTable"));
            // Another date chosen without Refresh: the pick keeps the date the grid shows.
            form->findChild<QComboBox *>("cmbSchedDate")->setCurrentText("01/01/2000");
            emit form->grid()->cellDoubleClicked(0, 3);
        });
        QVERIFY(frmSalaryTable::PickSalary(*m_host));
        QCOMPARE(QStringList({p.text("Value"), p.text("Grade"), p.text("Step"), p.text("SalStepDate")}),
                 QStringList({"15,500.00", "1", "3", "01/01/2001"}));

        // Closed by its close box: no pick, not the previous one.
        modal::inNextModalForm(*m_host, [this] { modal::unloadModalForm(*m_host); });
        QVERIFY(!frmSalaryTable::PickSalary(*m_host));
        QCOMPARE(p.text("Value"), QString());
        QCOMPARE(p.text("SalStepDate"), QString());

        // The menu's window is closed first when a pick is asked for.
        m_host->properties("frmSalaryTable").set("Mode", 2);
        m_host->show("frmSalaryTable");
        modal::inNextModalForm(*m_host, [this] {
            auto *form = qobject_cast<GovTableForm *>(m_host->form("frmSalaryTable"));
            form->grid()->setCurrentCell(0, 1);
            form->cmdExit_Click();
        });
        QVERIFY(frmSalaryTable::PickSalary(*m_host));
        QCOMPARE(p.text("Value"), QString("15,000.00"));
    }

    // ---- the withholding-tax grid ----

    // A click on a cell the grid shows only in part opens the editor on it, and the editor stays with
    // the cell when the grid scrolls it into view.
    void taxGridClickOnAPartlyVisibleCell()
    {
        auto *form = qobject_cast<frmTaxTableNew *>(m_host->show("frmTaxTableNew"));
        QVERIFY(form);
        QTableWidget *grid = form->grid();
        for (int i = 0; i < grid->rowCount(); ++i)
            grid->setRowHeight(i, 60);
        QApplication::processEvents();
        const int bottom = grid->viewport()->height();
        int partly = -1;
        for (int i = 0; i < grid->rowCount() && partly < 0; ++i) {
            const QRect cell = grid->visualRect(grid->model()->index(i, 3));
            if (cell.top() < bottom - 5 && cell.bottom() > bottom)
                partly = i;
        }
        QVERIFY(partly > 0);
        const QRect cell = grid->visualRect(grid->model()->index(partly, 3));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.center().x(), (cell.top() + bottom) / 2));
        QCOMPARE(grid->currentRow(), partly);
        QLineEdit *editor = form->editor();
        QVERIFY(editor->isVisible());
        // The grid scrolls the cell into view a moment after the click (after the double-click time).
        const QModelIndex index = grid->model()->index(partly, 3);
        QTRY_VERIFY(grid->viewport()->rect().contains(grid->visualRect(index)));
        QCOMPARE(editor->geometry(), grid->visualRect(index));
        QVERIFY(grid->viewport()->rect().contains(editor->geometry()));
    }

    // A level no column holds stays in its cell as typed; the save refuses it by its cell, which comes
    // forward in the editor, and the stored table stays.
    void taxGridRefusesAFigureNoColumnHolds()
    {
        auto *form = qobject_cast<frmTaxTableNew *>(m_host->show("frmTaxTableNew"));
        QVERIFY(form);
        QTableWidget *grid = form->grid();
        QLineEdit *editor = form->editor();
        const QString stored = d().call(QStringLiteral("sp_GetTaxTableNew"), {"S", "01/01/2023"}).text(4, 5);
        grid->setCurrentCell(4, 5);
        form->Show_TextBox();
        editor->setText("900000000000000");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(grid->item(4, 5)->text(), QString("900000000000000"));
        FakeMessages messages;
        messages.expect("Are you sure you want to save?", ui::vbYesNo + ui::vbQuestion, "Message", ui::vbYes);
        messages.expect("Row 5, Group 4 is too large: 900000000000000. The most it can hold is 9,999,999,999.99.",
                        ui::vbOKOnly + ui::vbExclamation, "Message");
        form->cmdSave_Click();
        QCOMPARE(grid->currentRow(), 4);
        QCOMPARE(grid->currentColumn(), 5);
        QVERIFY(editor->isVisible());
        QCOMPARE(d().call(QStringLiteral("sp_GetTaxTableNew"), {"S", "01/01/2023"}).text(4, 5), stored);
    }

    // The tax table by keys alone: on a group cell Enter, F2 or a typed figure opens the editor (the
    // figure in place of the cell's text), Enter writes it and moves on; Tab leaves the grid for the
    // date, Refresh, Save and Exit, and Enter on Save saves what was typed. Before, only a click
    // opened a cell, and Tab walked the cells for good.
    void taxGridByKeysAlone()
    {
        auto *form = qobject_cast<frmTaxTableNew *>(m_host->show("frmTaxTableNew"));
        QVERIFY(form);
        QTableWidget *grid = form->grid();
        QLineEdit *editor = form->editor();
        form->window()->activateWindow();
        QTRY_VERIFY(form->window()->isActiveWindow());
        grid->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        grid->setCurrentCell(0, 3);
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(editor->isVisible());
        QCOMPARE(QApplication::focusWidget(), editor);
        editor->hide();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F2);
        QVERIFY(editor->isVisible());
        editor->hide();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_1);
        QVERIFY(editor->isVisible());
        QCOMPARE(QApplication::focusWidget(), editor);
        QTest::keyClicks(editor, "250");
        QCOMPARE(editor->text(), QString("1250"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(grid->item(0, 3)->text(), QString("1,250.00"));
        QCOMPARE(grid->currentColumn(), 4);

        editor->hide();
        grid->setFocus();
        QStringList reached;
        for (int i = 0; i < 6 && QApplication::focusWidget() != form->findChild<QPushButton *>("cmdSave"); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(reached, (QStringList{"cmbSchedDate", "cmdReload", "cmdSave"}));
        FakeMessages messages;
        messages.expect("Are you sure you want to save?", ui::vbYesNo + ui::vbQuestion, "Message", ui::vbYes);
        messages.expect("Data has been successfully saved.", ui::vbOKOnly + ui::vbInformation, "Message");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(d().call(QStringLiteral("sp_GetTaxTableNew"), {"S", ""}).text(0, 3), QString("1250"));
    }

    void taxGridCellEditor()
    {
        auto *form = qobject_cast<frmTaxTableNew *>(m_host->show("frmTaxTableNew"));
        QVERIFY(form);
        QTableWidget *grid = form->grid();
        QLineEdit *editor = form->editor();
        QCOMPARE(form->payCycle(), QString("S"));
        QCOMPARE(form->loadedDate(), QString("01/01/2023"));
        QCOMPARE(grid->rowCount(), 14);
        QCOMPARE(grid->item(0, 4)->text(), QString("937.50"));

        // Range rows: no editor on their code, exemption, description and groups 9, 10.
        for (int column : {1, 10, 11, 12, 13}) {
            grid->setCurrentCell(0, column);
            editor->hide();
            form->Show_TextBox();
            QVERIFY2(!editor->isVisible(), qPrintable(QString::number(column)));
        }
        grid->setCurrentCell(0, 3);
        form->Show_TextBox();
        QVERIFY(editor->isVisible());
        FakeMessages messages;
        messages.expect("Data must be numeric. Please enter numeric value.", ui::vbOKOnly + ui::vbExclamation, "Message");
        editor->setText("abc");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(grid->currentColumn(), 3);
        QCOMPARE(editor->text(), QString("abc"));
        editor->setText("1500");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(grid->item(0, 3)->text(), QString("1,500.00"));
        QCOMPARE(grid->currentColumn(), 4);
        QTest::keyClick(editor, Qt::Key_Up);
        QCOMPARE(grid->currentRow(), 13);
        QTest::keyClick(editor, Qt::Key_Down);
        QCOMPARE(grid->currentRow(), 0);

        // Typing in a description: capitals, a back-quote for an apostrophe; Enter after the last row
        // appends one, whose untouched cells the save refuses.
        grid->setCurrentCell(13, 13);
        form->Show_TextBox();
        editor->clear();
        QTest::keyClicks(editor, "o'neil");
        QCOMPARE(editor->text(), QString("O`NEIL"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(grid->rowCount(), 15);
        QCOMPARE(grid->currentRow(), 14);
        QCOMPARE(grid->currentColumn(), 1);
        // Left empty, the appended row goes; an empty one is no row of the save either.
        QTest::keyClick(editor, Qt::Key_Up);
        QCOMPARE(grid->rowCount(), 14);
        QCOMPARE(grid->currentRow(), 13);
        grid->setCurrentCell(13, 13);
        form->Show_TextBox();
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(grid->rowCount(), 15);
        messages.expect("Are you sure you want to save?", ui::vbYesNo + ui::vbQuestion, "Message", ui::vbYes);
        messages.expect("Data has been successfully saved.", ui::vbOKOnly + ui::vbInformation, "Message");
        form->cmdSave_Click();
        QCOMPARE(grid->rowCount(), 14);
        QVERIFY(!form->isDirty());
        // A row with entries is no empty row: its missing code is refused.
        grid->setCurrentCell(13, 13);
        form->Show_TextBox();
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(grid->currentRow(), 14);
        grid->setCurrentCell(14, 13);
        form->Show_TextBox();
        QTest::keyClicks(editor, "extra");
        QTest::keyClick(editor, Qt::Key_Return);
        messages.expect("Are you sure you want to save?", ui::vbYesNo + ui::vbQuestion, "Message", ui::vbYes);
        messages.expect("Row 15, Code is empty.", ui::vbOKOnly + ui::vbExclamation, "Message");
        form->cmdSave_Click();

        // Filled in, it saves under the cycle and schedule shown.
        const QStringList cells{"S", "X9", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "EXTRA", "", ""};
        for (int c = 1; c <= 13; ++c)
            grid->item(14, c) ? grid->item(14, c)->setText(cells.at(c)) : grid->setItem(14, c, new QTableWidgetItem(cells.at(c)));
        messages.expect("Are you sure you want to save?", ui::vbYesNo + ui::vbQuestion, "Message", ui::vbYes);
        messages.expect("Data has been successfully saved.", ui::vbOKOnly + ui::vbInformation, "Message");
        form->cmdSave_Click();
        const Rowset saved = d().query(QStringLiteral("SELECT PayCycle, SchedDate, Description FROM tbcTaxTable WHERE Code = 'X9'"),
                                       {}, {{"PayCycle", db::ColumnType::Text}, {"SchedDate", db::ColumnType::Date},
                                            {"Description", db::ColumnType::Text}});
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.text(0, 1), QString("01/01/2023"));
        QCOMPARE(saved.text(0, 2), QString("EXTRA"));
        QCOMPARE(d().query(QStringLiteral("SELECT Description FROM tbcTaxTable WHERE PayCycle = 'S' AND Code = 'Z'"), {},
                           {{"Description", db::ColumnType::Text}})
                     .text(0, 0),
                 QString("O`NEIL"));
        QCOMPARE(d().call(QStringLiteral("sp_GetTaxTableNew"), {"S", ""}).text(0, 3), QString("1500"));
        QCOMPARE(d().call(QStringLiteral("sp_GetTaxTableNew"), {"M", ""}).text(0, 3), QString("0"));
    }
};

QTEST_MAIN(PayrollCodeFormsDbTest)
#include "payrollcodeforms_dbtest.moc"
