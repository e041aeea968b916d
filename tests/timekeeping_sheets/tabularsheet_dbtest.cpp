// The sheet engine driven through a small sheet of the test's own: 24 columns, the name (1) and
// columns 17 to 20 read-only, a cell holding "X" refused. The keys and moves a clerk makes, the
// row commands, the close question, the window's own keys and the auto-save on a clock of the
// test's own; its rows are stored through a procedure of the test.

#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"
#include "platform/db/registry.h"
#include "platform/ui/datebox.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/formhost.h"
#include "platform/ui/frmprogresswait.h"
#include "platform/ui/progress.h"
#include "session/clscompanysetup.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "timekeeping_sheets/tabularsheet.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <functional>

using timekeeping_sheets::SheetColumn;

namespace {

const QString kTabularProgram = QStringLiteral("Vantorin Program");
const QString kTabularSaved = QStringLiteral("Fake records saved.");
const QString kRefused = QStringLiteral("Refused.");
const QString kQuestion = QStringLiteral("Are you sure you want to delete this record??");
const QString kTabularChanged = QStringLiteral("Data has been changed, do you wish to exit without saving?");
constexpr int kColumns = 24;

// What the load returns (column 0 and the record id), what the saves stored, and a hook run inside
// each row's save.
QList<std::pair<QString, qint64>> g_loaded;
QStringList g_saved;
qint64 g_nextId = 100;
std::function<void()> g_duringSave;
std::function<void()> g_duringLoad;

void registerSheetCalls()
{
    db::Registry &r = db::Registry::instance();
    if (r.find(QStringLiteral("test_GetFakeSheet")))
        return;
    QList<db::Column> columns;
    for (int c = 0; c < kColumns; ++c)
        columns << db::col(QStringLiteral("C%1").arg(c));
    columns << db::col("BufferId", db::ColumnType::Integer);
    r.addProcedure({QStringLiteral("test_GetFakeSheet"), {db::D("ApplicablePayrollDate"), db::D("PayrollDate")},
                    columns, QStringLiteral("tests")},
                   [columns](db::ProcedureContext &) {
                       if (g_duringLoad)
                           g_duringLoad();
                       db::Rowset rows(columns);
                       for (const auto &[text, id] : std::as_const(g_loaded)) {
                           QVariantList line(kColumns + 1);
                           line[0] = text;
                           line[kColumns] = id;
                           rows.appendRow(line);
                       }
                       return rows;
                   });
    r.addProcedure({QStringLiteral("test_SaveFakeRow"),
                    {db::T("Text"), db::opt(db::I("BufferId"), 0), db::opt(db::T("Source"), QStringLiteral("S")),
                     db::opt(db::T("PricedDay"), QString())},
                    {db::col("BufferId", db::ColumnType::Integer)},
                    QStringLiteral("tests")},
                   [](db::ProcedureContext &c) {
                       if (g_duringSave)
                           g_duringSave();
                       const qint64 id = c.integer(1) > 0 ? c.integer(1) : ++g_nextId;
                       g_saved << c.text(0) + QStringLiteral(" ") + QString::number(id);
                       return db::Rowset({db::col("BufferId", db::ColumnType::Integer)}, {{id}});
                   });
}

class FakeSheet : public timekeeping_sheets::TabularSheet {
public:
    FakeSheet() : TabularSheet(spec()) {}

    QList<std::pair<int, int>> checked; // the cells the leave check saw
    QStringList deleted;

protected:
    static timekeeping_sheets::SheetSpec spec()
    {
        timekeeping_sheets::SheetSpec s;
        s.caption = QStringLiteral("Fake Sheet");
        s.title = QStringLiteral("Fake Entry");
        s.loadProcedure = QStringLiteral("test_GetFakeSheet");
        s.pattern = QRegularExpression(QStringLiteral("^[A-Za-z0-9./]$"));
        s.savingText = QStringLiteral("Please wait while updating fake records...");
        s.savedText = kTabularSaved;
        for (int c = 0; c < kColumns; ++c)
            s.columns << SheetColumn{800, c == 1 || (c >= 17 && c <= 20), false, QString()};
        return s;
    }

    bool CellValidated(int row, int column) override
    {
        checked << std::pair{row, column};
        if (cell(row, column) == u"X") {
            refuseAt(row, column, kRefused);
            return false;
        }
        return true;
    }
    RecordFailure checkRecord(int) override { return {}; }
    void UpdateComputation(int) override {}
    QString saveProcedure() const override { return QStringLiteral("test_SaveFakeRow"); }
    db::Values saveArguments(int row, const QDate &, const QDate &) const override { return {cell(row, 0)}; }
    void deleteRecord(int, const QString &empnum, qint64 id) override
    {
        deleted << empnum + QStringLiteral(" ") + QString::number(id);
    }
    QString deleteQuestionTitle() const override { return QStringLiteral("FAKE ENTRY"); }
    QString deletedText() const override { return QStringLiteral("Fake record deleted."); }
};

QModelIndex at(FakeSheet *f, int row, int column)
{
    return f->model()->index(row, column);
}

void go(FakeSheet *f, int row, int column)
{
    f->grid()->setCurrentIndex(at(f, row, column));
}

void clickOn(FakeSheet *f, int row, int column)
{
    f->resize(1400, 700);
    f->grid()->resize(1300, 500);
    f->grid()->scrollTo(at(f, row, column));
    QTest::mouseClick(f->grid()->viewport(), Qt::LeftButton, {}, f->grid()->visualRect(at(f, row, column)).center());
}

// The key scenarios: each starts on a freshly opened, empty sheet.
using Scenario = void (*)(FakeSheet *, FakeMessages &, ui::FormHost &);

void emptyLoad(FakeSheet *f, FakeMessages &, ui::FormHost &)
{
    QCOMPARE(f->sheetRows(), 49);
    QCOMPARE(f->txtPosition()->text(), QStringLiteral("1 of 49"));
    QCOMPARE(f->grid()->currentIndex(), at(f, 0, 0));
    QVERIFY(!f->dataChanged());
    QVERIFY(f->grid()->isVisibleTo(f)); // not the banner of a load
    QVERIFY(f->optDown()->isChecked());
}

void typingReplacesThenAppends(FakeSheet *f, FakeMessages &, ui::FormHost &)
{
    f->setCell(2, 3, QStringLiteral("12"));
    go(f, 2, 3);
    QTest::keyClicks(f->grid(), "a");
    QCOMPARE(f->cell(2, 3), QStringLiteral("A"));
    QTest::keyClicks(f->editBox(), "b");
    QCOMPARE(f->cell(2, 3), QStringLiteral("AB"));
    QTest::keyClick(f->editBox(), Qt::Key_Escape); // hidden; the cell keeps what was typed
    QVERIFY(!f->editBox()->isVisibleTo(f));
    QCOMPARE(f->cell(2, 3), QStringLiteral("AB"));
    QTest::keyClick(f->grid(), Qt::Key_Backspace);
    QTest::keyClicks(f->grid(), ",: -");
    QCOMPARE(f->cell(2, 3), QStringLiteral("AB"));
    QTest::keyClick(f->grid(), Qt::Key_Delete);
    QCOMPARE(f->cell(2, 3), QString());
    QVERIFY(f->dataChanged());
}

void readOnlyColumn(FakeSheet *f, FakeMessages &, ui::FormHost &)
{
    f->setCell(0, 1, QStringLiteral("NAME"));
    go(f, 0, 1);
    QTest::keyClicks(f->grid(), "z");
    QTest::keyClick(f->grid(), Qt::Key_F2);
    QCOMPARE(f->cell(0, 1), QStringLiteral("NAME"));
    QVERIFY(!f->editBox()->isVisibleTo(f));
    QVERIFY(f->checked.isEmpty());
}

void rightSkipsAndWraps(FakeSheet *f, FakeMessages &, ui::FormHost &)
{
    f->optRight()->setChecked(true);
    go(f, 0, 16);
    QTest::keyClicks(f->grid(), "1");
    QTest::keyClick(f->editBox(), Qt::Key_Return);
    QCOMPARE(f->grid()->currentIndex(), at(f, 0, 21));
    QVERIFY(!f->editBox()->isVisibleTo(f));
    // Past the last column of the last row: a new row, its column 0.
    go(f, 48, kColumns - 1);
    QTest::keyClicks(f->grid(), "2");
    QTest::keyClick(f->editBox(), Qt::Key_Return);
    QCOMPARE(f->sheetRows(), 50);
    QCOMPARE(f->grid()->currentIndex(), at(f, 49, 0));
    QCOMPARE(f->txtPosition()->text(), QStringLiteral("50 of 50"));
    // Down on the last row stays there and adds nothing.
    f->optDown()->setChecked(true);
    QTest::keyClicks(f->grid(), "3");
    QTest::keyClick(f->editBox(), Qt::Key_Return);
    QCOMPARE(f->sheetRows(), 50);
    QCOMPARE(f->grid()->currentIndex(), at(f, 49, 0));
}

// A value typed on the grid goes on in the edit box, and the arrow keys still move as on the grid,
// the cell checked on the way out (a refused one keeps the cursor and the edit); in a box opened with
// F2 they move within the text. Choosing a direction goes back to the edit.
void arrowsAfterTyping(FakeSheet *f, FakeMessages &messages, ui::FormHost &)
{
    go(f, 0, 0);
    QTest::keyClicks(f->grid(), "5");
    QTest::keyClicks(f->editBox(), "6");
    QTest::keyClick(f->editBox(), Qt::Key_Down);
    QCOMPARE(f->grid()->currentIndex(), at(f, 1, 0));
    QCOMPARE(f->cell(0, 0), QStringLiteral("56"));
    QVERIFY(f->checked.contains(std::pair{0, 0}));
    QVERIFY(!f->editBox()->isVisibleTo(f));
    QTest::keyClicks(f->grid(), "7");
    QTest::keyClick(f->editBox(), Qt::Key_Right);
    QCOMPARE(f->grid()->currentIndex(), at(f, 1, 1)); // the grid's own move
    go(f, 1, 2);
    QTest::keyClicks(f->grid(), "x");
    messages.expect(kRefused, ui::vbInformation, kTabularProgram);
    QTest::keyClick(f->editBox(), Qt::Key_Up);
    QCOMPARE(f->grid()->currentIndex(), at(f, 1, 2));
    QVERIFY(f->editBox()->isVisibleTo(f));
    QCOMPARE(f->focusWidget(), f->editBox());
    f->editBox()->clear();

    go(f, 3, 3);
    f->setCell(3, 3, QStringLiteral("12"));
    QTest::keyClick(f->grid(), Qt::Key_F2);
    QTest::keyClick(f->editBox(), Qt::Key_Left);
    QCOMPARE(f->grid()->currentIndex(), at(f, 3, 3));
    QVERIFY(f->editBox()->isVisibleTo(f));
    f->optRight()->click();
    QVERIFY(f->optRight()->isChecked());
    QCOMPARE(f->focusWidget(), f->editBox());
}

// The edit box takes any character (the grid only the sheet's own), upper-cased.
void editBoxTakesAnyCharacter(FakeSheet *f, FakeMessages &, ui::FormHost &)
{
    go(f, 0, 2);
    QTest::keyClick(f->grid(), Qt::Key_F2);
    QTest::keyClicks(f->editBox(), "24,000.00 (a)");
    QCOMPARE(f->cell(0, 2), QStringLiteral("24,000.00 (A)"));
}

// "Add Rows" empties its box and gives the grid the keys: the next number typed is an employee's.
void addRowsEmptiesItsBox(FakeSheet *f, FakeMessages &, ui::FormHost &)
{
    f->txtAddRows()->setFocus();
    QTest::keyClicks(f->txtAddRows(), "3");
    QTest::keyClick(f->txtAddRows(), Qt::Key_Return);
    QCOMPARE(f->sheetRows(), 52);
    QCOMPARE(f->txtAddRows()->text(), QString());
    QCOMPARE(f->focusWidget(), f->grid());
}

// A count beyond the sheet's room of 32,767 rows is refused with a word and adds nothing; the room
// left is still taken whole.
void addRowsBeyondTheRoomIsRefused(FakeSheet *f, FakeMessages &messages, ui::FormHost &)
{
    const int before = f->sheetRows();
    QVERIFY(before > 0 && 32767 - before >= 1000); // a room written with its thousands grouped
    const int left = 32767 - before;
    const QString room = QString::number(left);
    f->txtAddRows()->setFocus();
    QTest::keyClicks(f->txtAddRows(), "99999");
    QCOMPARE(f->txtAddRows()->text(), QStringLiteral("99999"));
    messages.expect(QStringLiteral("A sheet holds at most 32,767 rows; %1,%2 more can be added.")
                        .arg(left / 1000)
                        .arg(left % 1000, 3, 10, QLatin1Char('0')),
                    ui::vbOKOnly + ui::vbExclamation, kTabularProgram);
    QTest::keyClick(f->txtAddRows(), Qt::Key_Return);
    QCOMPARE(messages.pending(), 0);
    QCOMPARE(f->sheetRows(), before);
    QCOMPARE(f->txtAddRows()->text(), QString());
    QTest::keyClicks(f->txtAddRows(), room);
    QTest::keyClick(f->txtAddRows(), Qt::Key_Return);
    QCOMPARE(f->sheetRows(), 32767);
}

void refusedCellHoldsAgainstClick(FakeSheet *f, FakeMessages &messages, ui::FormHost &)
{
    go(f, 0, 2);
    QTest::keyClicks(f->grid(), "x");
    messages.expect(kRefused, ui::vbInformation, kTabularProgram);
    QTest::keyClick(f->editBox(), Qt::Key_Return);
    QCOMPARE(f->grid()->currentIndex(), at(f, 0, 2));
    QCOMPARE(f->cell(0, 2), QStringLiteral("X"));
    messages.expect(kRefused, ui::vbInformation, kTabularProgram);
    clickOn(f, 3, 0);
    QCOMPARE(f->grid()->currentIndex(), at(f, 0, 2));
    messages.expect(kRefused, ui::vbInformation, kTabularProgram);
    QTest::keyClick(f->grid(), Qt::Key_Down);
    QCOMPARE(f->grid()->currentIndex(), at(f, 0, 2));
    // Put right, the cursor may go.
    QTest::keyClicks(f->grid(), "7");
    clickOn(f, 3, 0);
    QCOMPARE(f->grid()->currentIndex(), at(f, 3, 0));
}

void enterOverSelectionStopsAtRefusal(FakeSheet *f, FakeMessages &messages, ui::FormHost &)
{
    f->setCell(4, 3, QStringLiteral("X"));
    go(f, 1, 3);
    f->grid()->selectionModel()->select(QItemSelection(at(f, 1, 3), at(f, 5, 3)), QItemSelectionModel::Select);
    messages.expect(kRefused, ui::vbInformation, kTabularProgram);
    QTest::keyClick(f->grid(), Qt::Key_Return);
    const QList<std::pair<int, int>> seen{{1, 3}, {2, 3}, {3, 3}, {4, 3}};
    QCOMPARE(f->checked, seen);
    QCOMPARE(f->grid()->currentIndex(), at(f, 4, 3));
}

void ctrlDOnTheLastRowClearsIt(FakeSheet *f, FakeMessages &messages, ui::FormHost &)
{
    g_loaded = {{QStringLiteral("A"), 7}, {QStringLiteral("B"), 8}};
    f->RefreshSheet(f->applicableDate()->date(), f->inputDate()->date());
    QCOMPARE(f->sheetRows(), 2);
    go(f, 1, 0);
    QTest::keyClick(f->grid(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier); // not Ctrl alone: nothing
    QCOMPARE(f->cell(1, 0), QStringLiteral("B"));
    messages.expect(kQuestion, ui::vbYesNo, QStringLiteral("FAKE ENTRY"), ui::vbNo);
    QTest::keyClick(f->grid(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(f->cell(1, 0), QStringLiteral("B"));
    messages.expect(kQuestion, ui::vbYesNo, QStringLiteral("FAKE ENTRY"), ui::vbYes);
    messages.expect(QStringLiteral("Fake record deleted."), ui::vbOKOnly, QStringLiteral("FAKE ENTRY"));
    QTest::keyClick(f->grid(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(f->deleted, QStringList{"B 8"});
    QCOMPARE(f->sheetRows(), 2);
    QCOMPARE(f->cell(1, 0), QString());
    QCOMPARE(f->recordId(1), 0);
    QCOMPARE(f->cell(0, 0), QStringLiteral("A"));

    // Two rows at once: asked once, reported once; the last row stays, emptied.
    go(f, 0, 0);
    f->grid()->selectionModel()->select(QItemSelection(at(f, 0, 0), at(f, 1, 0)), QItemSelectionModel::Select);
    messages.expect(kQuestion, ui::vbYesNo, QStringLiteral("FAKE ENTRY"), ui::vbYes);
    messages.expect(QStringLiteral("Fake record deleted."), ui::vbOKOnly, QStringLiteral("FAKE ENTRY"));
    QTest::keyClick(f->grid(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(f->deleted, (QStringList{"B 8", "A 7"}));
    QCOMPARE(f->sheetRows(), 1);
    QCOMPARE(f->cell(0, 0), QString());
}

void closeAsksAfterMovingOffATypedCell(FakeSheet *f, FakeMessages &messages, ui::FormHost &host)
{
    // Moving about without typing: no question.
    QTest::keyClick(f->grid(), Qt::Key_Down);
    QTest::keyClick(f->grid(), Qt::Key_Right);
    QVERIFY(!f->dataChanged());
    go(f, 0, 0);
    QTest::keyClicks(f->grid(), "5");
    QTest::keyClick(f->grid(), Qt::Key_Down);
    QCOMPARE(f->grid()->currentIndex(), at(f, 1, 0));
    messages.expect(kTabularChanged, ui::vbYesNo, kTabularProgram, ui::vbNo);
    QVERIFY(!host.unload(QStringLiteral("frmFakeSheet")));
    QCOMPARE(f->cell(0, 0), QStringLiteral("5"));
    messages.expect(kTabularChanged, ui::vbYesNo, kTabularProgram, ui::vbYes);
    QVERIFY(host.unload(QStringLiteral("frmFakeSheet")));
}

} // namespace

Q_DECLARE_METATYPE(Scenario)

class TabularSheetTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;

    FakeSheet *open()
    {
        auto *f = dynamic_cast<FakeSheet *>(m_host->show(QStringLiteral("frmFakeSheet")));
        if (f)
            f->grid()->setFocus();
        return f;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        registerSheetCalls();
    }

    void init()
    {
        resetSessionState();
        gUserCode = "CLERK";
        gCompanySetup.release();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        m_db->db().setContext({"CLERK", ""});
        m_db->db().execute("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1, "
                           "IsSameHalf = 0, DataEntryStatus = 0, DataProcessStatus = 0, AccumulationStatus = 0",
                           {QDate(2025, 3, 15), QDate(2025, 3, 31)});
        gCompanySetup->RefreshCompany();
        g_loaded.clear();
        g_saved.clear();
        g_nextId = 100;
        g_duringSave = nullptr;
        g_duringLoad = nullptr;
        m_area = new QMdiArea;
        m_host = new ui::FormHost(m_area);
        m_host->registerForm<FakeSheet>(QStringLiteral("frmFakeSheet"), ui::FormKind::MdiChild);
    }

    void cleanup()
    {
        delete m_host;
        delete m_area;
        m_host = nullptr;
        m_area = nullptr;
        m_db.reset();
        g_duringSave = nullptr;
        g_duringLoad = nullptr;
    }

    // Both dates start on the company's time-keeping date, not on the current half.
    void datesStartOnTheTimeKeepingDate()
    {
        m_db->db().execute("UPDATE tbcCompanySetup SET AttendanceDate = ?", {QDate(2025, 3, 31)});
        gCompanySetup->RefreshCompany();
        FakeSheet *f = open();
        QVERIFY(f);
        QCOMPARE(f->applicableDate()->date(), QDate(2025, 3, 31));
        QCOMPARE(f->inputDate()->date(), QDate(2025, 3, 31));
    }

    // GO over unsaved rows asks about discarding them (the sheet stays open): No keeps them, Yes
    // loads the sheet again.
    void goAsksAboutDiscarding()
    {
        FakeMessages messages;
        FakeSheet *f = open();
        go(f, 0, 0);
        QTest::keyClicks(f->grid(), "a");
        QTest::keyClick(f->editBox(), Qt::Key_Return);
        const QString question =
            QStringLiteral("Data has been changed, do you wish to discard the changes and load the sheet again?");
        messages.expect(question, ui::vbYesNo, kTabularProgram, ui::vbNo);
        QTest::keyClick(f->inputDate()->lineEdit(), Qt::Key_Return);
        QCOMPARE(f->cell(0, 0), QStringLiteral("A"));
        messages.expect(question, ui::vbYesNo, kTabularProgram, ui::vbYes);
        QTest::keyClick(f->inputDate()->lineEdit(), Qt::Key_Return);
        QCOMPARE(f->cell(0, 0), QString());
        QCOMPARE(messages.pending(), 0);
    }

    void keyScenarios_data()
    {
        QTest::addColumn<Scenario>("scenario");
        QTest::newRow("empty load: 49 rows, 1 of 49") << Scenario(emptyLoad);
        QTest::newRow("typing replaces, then appends") << Scenario(typingReplacesThenAppends);
        QTest::newRow("a read-only column") << Scenario(readOnlyColumn);
        QTest::newRow("Right from 16 to 21, the wrap that adds a row") << Scenario(rightSkipsAndWraps);
        QTest::newRow("a refused cell holds the cursor") << Scenario(refusedCellHoldsAgainstClick);
        QTest::newRow("arrows after typing a value") << Scenario(arrowsAfterTyping);
        QTest::newRow("the edit box takes any character") << Scenario(editBoxTakesAnyCharacter);
        QTest::newRow("Add Rows empties its box") << Scenario(addRowsEmptiesItsBox);
        QTest::newRow("Add Rows beyond the room") << Scenario(addRowsBeyondTheRoomIsRefused);
        QTest::newRow("Enter on rows 2-6 stops at a refusal") << Scenario(enterOverSelectionStopsAtRefusal);
        QTest::newRow("Ctrl+D on the last row clears it") << Scenario(ctrlDOnTheLastRowClearsIt);
        QTest::newRow("closing after moving off a typed cell asks") << Scenario(closeAsksAfterMovingOffATypedCell);
    }

    void keyScenarios()
    {
        QFETCH(Scenario, scenario);
        FakeMessages messages;
        FakeSheet *f = open();
        QVERIFY(f);
        scenario(f, messages, *m_host);
        QCOMPARE(messages.pending(), 0);
    }

    // Ctrl+S and Esc are the window's keys when a control other than the grid has the focus; in
    // the edit box they are the box's own.
    void windowKeys()
    {
        FakeMessages messages;
        FakeSheet *f = open();
        go(f, 0, 0);
        QTest::keyClicks(f->grid(), "a");
        QTest::keyClick(f->editBox(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(g_saved.isEmpty());
        QTest::keyClick(f->editBox(), Qt::Key_Return);

        f->chkValidate()->setFocus();
        messages.expect(kTabularSaved, ui::vbOKOnly, kTabularProgram);
        QTest::keyClick(f->chkValidate(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(g_saved, QStringList{"A 101"});

        // A held key repeats: the repeats save nothing.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QStringLiteral("s"), true);
        QApplication::sendEvent(f->chkValidate(), &repeat);
        QCOMPARE(g_saved.size(), 1);
        messages.expect(kTabularSaved, ui::vbOKOnly, kTabularProgram);
        QTest::keyClick(f->grid(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(g_saved, QStringList{"A 101"}); // saved and unchanged since: nothing written again

        f->txtAddRows()->setFocus();
        QTest::keyClick(f->txtAddRows(), Qt::Key_Escape);
        QVERIFY(!m_host->isLoaded(QStringLiteral("frmFakeSheet")));
    }

    // During a save the grid and buttons are off and the progress window names the last row saved;
    // afterwards all comes back. While a load runs the banner stands in for the grid.
    void duringASaveAndALoad()
    {
        FakeMessages messages;
        FakeSheet *f = open();
        f->setCell(0, 0, QStringLiteral("A"));
        f->setCell(2, 0, QStringLiteral("B"));
        QStringList seen;
        g_duringSave = [&] {
            const ui::frmProgressWait *window = ui::progressWindow();
            seen << QString::number(f->grid()->isEnabled()) + QString::number(f->cmdSave()->isEnabled()) +
                        QString::number(f->applicableDate()->isEnabled()) + QStringLiteral(" ") +
                        (window ? window->label()->text() : QString());
        };
        // The success message comes after the progress window is gone.
        struct ProgressAtMessage : ui::MessageService {
            ui::MessageService *next = nullptr;
            bool progressShown = false;
            int showMessage(const QString &prompt, int buttons, const QString &title) override
            {
                progressShown = ui::progressWindow() != nullptr;
                return next->showMessage(prompt, buttons, title);
            }
        } watch;
        watch.next = ui::setMessageService(&watch);
        messages.expect(kTabularSaved, ui::vbOKOnly, kTabularProgram);
        QVERIFY(f->saveSheet());
        ui::setMessageService(watch.next);
        QVERIFY(!watch.progressShown);
        QCOMPARE(seen, (QStringList{"000 Please wait while updating fake records...", "000 Saving record #1..."}));
        QVERIFY(!ui::progressWindow());
        QVERIFY(f->grid()->isEnabled());
        QVERIFY(f->cmdSave()->isEnabled());

        bool gridShown = true;
        g_duringLoad = [&] { gridShown = f->grid()->isVisibleTo(f); };
        f->RefreshSheet(QDate(2025, 3, 15), QDate(2025, 3, 15));
        QVERIFY(!gridShown);
        QVERIFY(f->grid()->isVisibleTo(f));
    }

    // With another window open beside the sheet, a save's message finds the focus still in the
    // sheet, and the grid has it back afterwards: the window activated again after the message
    // does not bring the other window over the sheet.
    void theSheetKeepsTheFocusThroughASave()
    {
        FakeMessages messages;
        m_area->addSubWindow(new QLineEdit)->show();
        m_area->show();
        m_area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_area));
        FakeSheet *f = open();
        QVERIFY(f->grid()->hasFocus());
        f->setCell(0, 0, QStringLiteral("A"));
        struct FocusAtMessage : ui::MessageService {
            ui::MessageService *next = nullptr;
            QWidget *window = nullptr;
            QPointer<QWidget> focus;
            int showMessage(const QString &prompt, int buttons, const QString &title) override
            {
                focus = window->focusWidget(); // where the window's focus goes back to
                return next->showMessage(prompt, buttons, title);
            }
        } watch;
        watch.window = m_area;
        watch.next = ui::setMessageService(&watch);
        messages.expect(kTabularSaved, ui::vbOKOnly, kTabularProgram);
        const bool saved = f->saveSheet();
        ui::setMessageService(watch.next);
        QVERIFY(saved);
        QVERIFY(watch.focus == f || f->isAncestorOf(watch.focus));
        QCOMPARE(m_area->focusWidget(), f->grid());
        // The window active again (the progress window took the activation here).
        m_area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_area));
        QCOMPARE(m_area->activeSubWindow(), f->frame());
        QVERIFY(f->grid()->hasFocus());
    }

    // The auto-save: at 10:00:00 and at 10:30:00 once each when there is something to save; never at
    // 10:15, never unchanged, never from inside a save, never after a date change without GO.
    void autoSave()
    {
        FakeMessages messages;
        FakeSheet *f = open();
        QDateTime now(QDate(2025, 3, 10), QTime(10, 0, 0));
        f->setClock([&now] { return now; });
        f->setCell(0, 0, QStringLiteral("A"));
        go(f, 0, 0);
        QTest::keyClicks(f->grid(), "b");
        QTest::keyClick(f->editBox(), Qt::Key_Return);
        messages.expect(kTabularSaved, ui::vbOKOnly, kTabularProgram);
        f->autoSaveTick();
        QCOMPARE(g_saved, QStringList{"B 101"});
        now = QDateTime(QDate(2025, 3, 10), QTime(10, 0, 30));
        f->autoSaveTick(); // the same slot, and nothing changed since
        now = QDateTime(QDate(2025, 3, 10), QTime(10, 15, 0));
        go(f, 1, 0);
        QTest::keyClicks(f->grid(), "c");
        QTest::keyClick(f->editBox(), Qt::Key_Return);
        f->autoSaveTick();
        QCOMPARE(g_saved.size(), 1);

        // 10:30; the clock reaches 11:00 in the middle of that save: that tick starts nothing.
        now = QDateTime(QDate(2025, 3, 10), QTime(10, 30, 0));
        g_duringSave = [f, &now] {
            now = QDateTime(QDate(2025, 3, 10), QTime(11, 0, 0));
            f->autoSaveTick();
        };
        messages.expect(kTabularSaved, ui::vbOKOnly, kTabularProgram);
        f->autoSaveTick();
        g_duringSave = nullptr;
        QCOMPARE(g_saved, (QStringList{"B 101", "C 102"})); // the row saved at 10:00 is not written again

        f->autoSaveTick(); // 11:00, unchanged since
        QCOMPARE(g_saved.size(), 2);

        go(f, 2, 0);
        QTest::keyClicks(f->grid(), "d");
        QTest::keyClick(f->editBox(), Qt::Key_Return);
        f->applicableDate()->setDate(QDate(2025, 3, 31));
        now = QDateTime(QDate(2025, 3, 10), QTime(11, 30, 0));
        f->autoSaveTick();
        QCOMPARE(g_saved.size(), 2);
    }
};

QTEST_MAIN(TabularSheetTest)
#include "tabularsheet_dbtest.moc"
