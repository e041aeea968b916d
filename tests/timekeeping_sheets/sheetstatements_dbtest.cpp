// What each sheet sends and computes, one table per question: a row typed as the third of the sheet
// as a clerk types it, the statement its save sends (recorded on its way to the database), the
// amounts and rates the row shows, and the record check's message when one cell is then spoilt.

#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/ui/datebox.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/formhost.h"
#include "session/clscompanysetup.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "timekeeping/periodsave.h"
#include "timekeeping_sheets/frmattendancetabular.h"
#include "timekeeping_sheets/frmovertimetabular.h"
#include "timekeeping_sheets/frmundertimetabular.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QtTest>

namespace {

// The title the record check's message box must carry; amountsAndRecordCheck() passes it on with
// each expected message.
const QString kStatementsProgram = QStringLiteral("Vantorin Program");

// Passes every call on to the database and keeps the arguments of the sheets' row saves, as text.
class SaveRecorder : public db::Calls {
public:
    // Puts this object in place of the current database calls and keeps the ones it displaced, so
    // that the destructor can put them back. Calls are forwarded to the given inner object, not to
    // the displaced one, so inner has to outlive the recorder.
    explicit SaveRecorder(db::Calls &inner) : m_inner(inner) { m_previous = db::installCalls(this); }
    ~SaveRecorder() override { db::installCalls(m_previous); }
    // A copy would restore the displaced calls a second time from its own destructor, so copying
    // is ruled out.
    SaveRecorder(const SaveRecorder &) = delete;
    SaveRecorder &operator=(const SaveRecorder &) = delete;

    // One entry per row save, in the order the saves were sent; each entry holds that call's
    // arguments in order.
    QList<QStringList> saves;

    // Notes the arguments before passing the call on, so a save that the database then rejects is
    // still on record. The caller gets the inner result unchanged.
    db::Rowset call(const QString &name, const db::Values &args) override
    {
        // Matched on the prefix because each sheet saves through a procedure of its own. Any other
        // procedure called during the save goes through unrecorded.
        if (name.startsWith(QStringLiteral("sp_SaveEmployee"))) {
            QStringList texts;
            for (const QVariant &value : args)
                texts << value.toString();
            saves << texts;
        }
        return m_inner.call(name, args);
    }
    // Forwarded without recording: a row save sent through exec() instead of call() would leave
    // the saves list empty and fail the count in savedStatement().
    int exec(const QString &name, const db::Values &args) override { return m_inner.exec(name, args); }
    db::Rowset query(const QString &sql, const db::Values &params, const QList<db::Column> &columns) override
    {
        return m_inner.query(sql, params, columns);
    }
    // Transactions go to the inner calls as well, so the depth reported below is that of the
    // connection doing the work.
    void begin() override { m_inner.begin(); }
    void commit() override { m_inner.commit(); }
    void rollback() override { m_inner.rollback(); }
    int transactionDepth() const override { return m_inner.transactionDepth(); }
    db::CallContext context() const override { return m_inner.context(); }
    void setContext(const db::CallContext &context) override { m_inner.setContext(context); }

private:
    db::Calls &m_inner;
    db::Calls *m_previous = nullptr;
};

// "column=text" pairs.
QList<std::pair<int, QString>> cellsOf(const QStringList &pairs)
{
    // Splits each pair at its first equals sign, so "5=1700" becomes column 5 with the text
    // "1700", and "6=1,170.00" keeps its comma. Nothing after the sign gives an empty text, which
    // type() takes as a request to clear the cell. Each pair must contain the sign.
    QList<std::pair<int, QString>> cells;
    for (const QString &pair : pairs) {
        const qsizetype equals = pair.indexOf(u'=');
        cells << std::pair{pair.left(equals).toInt(), pair.mid(equals + 1)};
    }
    return cells;
}

} // namespace

class SheetStatementsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Owned by the test and made anew in init(); cleanup() deletes the host before the area it was
    // built on.
    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;

    // Valid only between init() and cleanup(), while the test's database exists.
    db::Db &d() { return m_db->db(); }

    // The company's active half is the applicable date's; one employee; the sheet opened on the
    // applicable date and the end of its month, the job-order prefix off.
    timekeeping_sheets::TabularSheet *open(const QString &sheet, const QDate &applicable, const QString &empnum,
                                           const QString &monthRate, const QString &scheme)
    {
        // The last day of the applicable month: 10/15/2008 gives 10/31/2008, the second date in
        // the expected statements.
        const QDate input(applicable.year(), applicable.month(), applicable.daysInMonth());
        d().execute("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1, IsSameHalf = 0, "
                    "YearDays = 261, MonthDays = 22, DataEntryStatus = 0, DataProcessStatus = 0, "
                    "AccumulationStatus = 0",
                    {applicable, input});
        // The employee's own YearDays is 0; the monthly overtime, night differential and absence
        // amounts expected below come out with the company's 261. The rate and scheme are the
        // table row's, and the name parts are what the sheet shows as "SANTOS, LEA M.".
        d().execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, MI, SortName, EmployeeStatusCode, MonthRate, "
                    "SalarySchemeCode, ReportGroupCode, DepartmentCode, YearDays) VALUES (?, 'SANTOS', 'LEA', 'M', "
                    "'SANTOS, LEA', '1', ?, ?, 'R', 'NUR', 0)",
                    {empnum, monthRate, scheme});
        // The dates were written straight to the table, so the company object has to read them
        // again before the sheet is opened.
        gCompanySetup->RefreshCompany();
        // Null when the host shows nothing or a form of another type; the tests check for it
        // before they type.
        auto *f = qobject_cast<timekeeping_sheets::TabularSheet *>(m_host->show(sheet));
        if (!f)
            return nullptr;
        // Set both date boxes as well as passing the dates to the load, so that the boxes and the
        // loaded rows agree when the sheet is saved.
        f->applicableDate()->setDate(applicable);
        f->inputDate()->setDate(input);
        f->RefreshSheet(applicable, input);
        f->chkJobOrder()->setChecked(false);
        return f;
    }

    // Typed on the grid, finished in the edit box and confirmed with Enter.
    static void type(timekeeping_sheets::TabularSheet *f, int row, const QStringList &pairs)
    {
        // Cells are typed in the order of the list, not by column number. The lists here start
        // with column 0, the employee, so the employee is in the row before any figure is entered.
        for (const auto &[column, text] : cellsOf(pairs)) {
            // Goes to each cell explicitly, so the result doesn't depend on where Enter moved the
            // cursor after the cell before.
            f->grid()->setCurrentIndex(f->model()->index(row, column));
            // With no first character to type, the edit box would not be opened, so an empty text
            // is done with Delete on the grid itself.
            if (text.isEmpty()) {
                QTest::keyClick(f->grid(), Qt::Key_Delete);
                continue;
            }
            // The first key goes to the grid, which opens the edit box with it; the rest go to the
            // box. For "1700" the grid gets "1" and the box "700"; for a single character the box
            // gets only Enter.
            QTest::keyClicks(f->grid(), text.left(1));
            QTest::keyClicks(f->editBox(), text.mid(1));
            QTest::keyClick(f->editBox(), Qt::Key_Return);
        }
    }

    static QStringList statement(std::initializer_list<const char *> texts)
    {
        QStringList list;
        for (const char *text : texts)
            list << QString::fromLatin1(text);
        return list;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        // Done once for the run, whereas the forms are registered again in init() because each
        // test row has a new host.
        database::registerAll();
    }

    void init()
    {
        resetSessionState();
        gUserCode = "CLERK";
        gCompanySetup.release();
        // Qt Test runs init() before every data row, so each row starts on a fresh database and
        // open() can insert the same employee number again.
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        d().setContext({"CLERK", ""});
        m_area = new QMdiArea;
        m_host = new ui::FormHost(m_area);
        frmAttendanceTabular::registerWith(*m_host);
        frmOvertimeTabular::registerWith(*m_host);
        frmNightDiffTabular::registerWith(*m_host);
        frmUndertimeTabular::registerWith(*m_host);
        frmWorkingDaysTabular::registerWith(*m_host);
    }

    void cleanup()
    {
        // The order matters: the host goes before its area, and the database goes last, so that a
        // sheet still open is destroyed while its database is there.
        delete m_host;
        delete m_area;
        m_host = nullptr;
        m_area = nullptr;
        m_db.reset();
    }

    // The row save of each sheet, argument by argument (the record id, the source and the day the row
    // was priced at last).
    void savedStatement_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("empnum");
        QTest::addColumn<QString>("monthRate");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QDate>("applicable");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("sent");
        // The times typed as 1700 and 1930 are sent as 17:00 and 19:30. The amount: 500 / 8 =
        // 62.50 an hour, times 2.5 hours, times 1.25 = 195.3125, sent as 195.31.
        QTest::newRow("overtime") << "frmOvertimeTabular" << "00123" << "500" << "D" << QDate(2008, 10, 15)
                                  << QStringList{"0=00123", "3=10", "4=15", "5=1700", "6=1930", "7=2", "8=30", "11=R",
                                                 "13=S"}
                                  << statement({"00123", "008", "3", "10", "15", "2.00", "30.00", "0.00", "0.00",
                                                "17:00", "19:30", "S", "10/15/2008", "500.00", "195.31", "1",
                                                "10/31/2008", "", "0", "S"});
        // A monthly rate is first brought to an hour: 24000 x 12 / 261 / 8 = 137.93. Two hours at
        // a tenth of that make 27.59. No times are typed, so their arguments are empty texts.
        QTest::newRow("night differential")
            << "frmNightDiffTabular" << "00123" << "24000" << "M" << QDate(2008, 10, 15)
            << QStringList{"0=00123", "3=10", "4=15", "7=2"}
            << statement({"00123", "005", "3", "10", "15", "2.00", "0.00", "0.00", "0.00", "", "", "", "10/15/2008",
                          "24000.00", "27.59", "1", "10/31/2008", "", "0", "S"});
        // Here the monthly rate is divided by the calendar days of the month, not by the company's
        // MonthDays of 22: 31000 / 31 = 1000.00 a day. Two days and 30 minutes make 2000.00 +
        // 62.50 = 2062.50.
        QTest::newRow("working days") << "frmWorkingDaysTabular" << "0123" << "31000" << "M" << QDate(2009, 1, 15)
                                      << QStringList{"0=0123", "3=2", "5=30"}
                                      << statement({"0123", "001", "3", "1000.00", "2.00", "0.00", "30.00", "2062.50",
                                                    "01/15/2009", "1", "01/31/2009", "0", "S"});
        // 480 a day is 60 an hour, or 1.00 a minute, so 45 minutes cost 45.00.
        QTest::newRow("lates") << "frmUndertimeTabular" << "0123" << "480" << "D" << QDate(2009, 1, 15)
                               << QStringList{"0=0123", "5=45"}
                               << statement({"0123", "010", "3", "480.00", "0.00", "0.00", "45.00", "45.00",
                                             "01/15/2009", "1", "01/31/2009", "0", "S"});
    }

    void savedStatement()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, empnum);
        QFETCH(QString, monthRate);
        QFETCH(QString, scheme);
        QFETCH(QDate, applicable);
        QFETCH(QStringList, cells);
        QFETCH(QStringList, sent);
        FakeMessages messages;
        timekeeping_sheets::TabularSheet *f = open(sheet, applicable, empnum, monthRate, scheme);
        QVERIFY(f);
        // Row index 2 is the third row; the two rows above it stay empty.
        type(f, 2, cells);
        // Installed only after the typing, so only what the save sends is recorded. As a local it
        // is gone again before cleanup() destroys the database it forwards to.
        SaveRecorder recorder(d());
        // The wording of the save's messages is not the question here, so any is accepted.
        messages.expectAny();
        QVERIFY(f->saveSheet());
        // Exactly one save: the empty rows must send nothing. A failed comparison leaves the test,
        // so first() below is not reached on an empty list.
        QCOMPARE(recorder.saves.size(), 1);
        // The pricing day is worked out from the company setup in force rather than written in the
        // table, and is expected as the last argument.
        QCOMPARE(recorder.saves.first(), sent + QStringList{timekeeping::pricingDayOf(*gCompanySetup).text()});
    }

    // The rates and amounts a typed row shows; then one cell spoilt, and the record check's message.
    void amountsAndRecordCheck_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("monthRate");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QDate>("applicable");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("spoilt");
        QTest::addColumn<QString>("message");
        // Hours and minutes are left out; each overtime row appends its own, so they are typed
        // after the times and the codes.
        const QStringList overtime{"0=00123", "3=10", "4=15", "5=1700", "6=1930", "11=R", "13=S"};
        const QDate october(2008, 10, 15);
        const QDate november(2008, 11, 15);
        // The same 195.31 as in the saved statement, here as column 12 shows it.
        QTest::newRow("overtime, daily 500, 2:30") << "frmOvertimeTabular" << "500" << "D" << october
                                                   << overtime + QStringList{"7=2", "8=30"} << QStringList{"12=195.31"}
                                                   << "11=X" << "Invalid Day Code on record #3.";
        // 870 x 12 / 261 = 40 a day, 5 an hour, and 5 x 1.25 = 6.25 for the one hour.
        QTest::newRow("overtime, monthly 870, one hour") << "frmOvertimeTabular" << "870" << "M" << october
                                                         << overtime + QStringList{"7=1"} << QStringList{"12=6.25"}
                                                         << "13=Q" << "Invalid OT Type on record #3.";
        QTest::newRow("night differential, monthly 24,000, 2 hours")
            << "frmNightDiffTabular" << "24000" << "M" << october << QStringList{"0=00123", "3=10", "4=15", "7=2"}
            << QStringList{"2=24,000.00", "12=27.59"} << "7=2X" << "Invalid Hours entry on record #3.";
        // 500 / 8 = 62.50 an hour; three hours at a tenth make 18.75.
        QTest::newRow("night differential, daily 500, 3 hours")
            << "frmNightDiffTabular" << "500" << "D" << october << QStringList{"0=00123", "3=10", "4=15", "7=3"}
            << QStringList{"12=18.75"} << "4=32" << "Invalid calendar day on record #3.";
        // Two days, three hours and 30 minutes: 960 + 180 + 30 = 1,170.00. The spoilt amount is a
        // well-formed number, refused although it is only 1.00 off.
        QTest::newRow("working days, daily 480") << "frmWorkingDaysTabular" << "480" << "D" << november
                                                 << QStringList{"0=00123", "3=2", "4=3", "5=30"}
                                                 << QStringList{"2=480.00", "6=1,170.00"} << "6=1,171.00"
                                                 << "Invalid Working Day Amount on record #3.";
        // November has 30 days: 15000 / 30 = 500.00, plus 31.25 for the half hour. The spoilt rate
        // has two letters O in place of zeros.
        QTest::newRow("working days, monthly, 30-day month")
            << "frmWorkingDaysTabular" << "15000" << "M" << november << QStringList{"0=00123", "3=1", "5=30"}
            << QStringList{"1=SANTOS, LEA M.", "2=500.00", "6=531.25"} << "2=5OO"
            << "Invalid employee rate on record #3.";
        // The same monthly rate in a month of 31 days: 15000 / 31 = 483.87.
        QTest::newRow("working days, monthly, 31-day month")
            << "frmWorkingDaysTabular" << "15000" << "M" << october << QStringList{"0=00123", "3=1"}
            << QStringList{"2=483.87", "6=483.87"} << "3=1,5X" << "Invalid Day entry on record #3.";
        // The spoilt employee number is not the one open() inserted.
        QTest::newRow("lates, minutes") << "frmUndertimeTabular" << "480" << "D" << november
                                        << QStringList{"0=00123", "5=45"} << QStringList{"6=45.00"} << "0=999"
                                        << "Invalid employee on record #3.";
        // 26100 x 12 / 261 = 1,200.00 a day and 150.00 an hour; one day's absence therefore costs
        // 1,200.00.
        QTest::newRow("absences, monthly 26,100") << "frmAttendanceTabular" << "26100" << "M" << QDate(2025, 3, 15)
                                                  << QStringList{"0=00123", "3=3", "4=4", "5=1"}
                                                  << QStringList{"19=1,200.00", "20=150.00", "15=1,200.00"} << "3=13"
                                                  << "Invalid calendar month on record #3.";
    }

    void amountsAndRecordCheck()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, monthRate);
        QFETCH(QString, scheme);
        QFETCH(QDate, applicable);
        QFETCH(QStringList, cells);
        QFETCH(QStringList, shown);
        QFETCH(QString, spoilt);
        QFETCH(QString, message);
        FakeMessages messages;
        timekeeping_sheets::TabularSheet *f = open(sheet, applicable, QStringLiteral("00123"), monthRate, scheme);
        QVERIFY(f);
        type(f, 2, cells);
        // Compared as displayed text, so the thousands comma counts: the grid shows 1,200.00 where
        // a statement would carry 1200.00.
        for (const auto &[column, text] : cellsOf(shown))
            QCOMPARE(f->cell(2, column), text);
        // The pair is copied on purpose: the list made here lives only to the end of this
        // statement, and a reference into it would dangle.
        const auto [column, text] = cellsOf({spoilt}).first();
        f->setCell(2, column, text); // typed on the grid: no cell check
        // Announced before the save because the message comes up inside saveSheet(). Records are
        // counted from 1 in the text, so row index 2 is "record #3".
        messages.expect(message, ui::vbOKOnly, kStatementsProgram);
        QVERIFY(!f->saveSheet());
        // A refused save must also leave the cursor on the offending cell, where the clerk can
        // correct it.
        QCOMPARE(f->grid()->currentIndex(), f->model()->index(2, column));
    }
};

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SheetStatementsTest)
#include "sheetstatements_dbtest.moc"
