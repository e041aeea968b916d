// The quarterly PhilHealth form with fakes: the quarter text and month rows, the month-end report dates
// (February 29 in a leap year), the receipt look-up, the buttons by Mode, the report commands'
// Parameter24..30, and the diskette command's lines (site variant "7" closing with the signatory).

#include "platform/db/signature.h"
#include "platform/reporting/reportquery.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "remittance_files/fixturerows.h"
#include "remittance_files/frmpbrdateentry.h"
#include "remittance_files/philhealthdiskette.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/profilefixture.h"
#include "session/sessionstate.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"

#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>

using db::col;
using db::ColumnType;

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid decimal literal.
QVariant amount(const char *text)
{
    return QVariant::fromValue(*core::Decimal::parse(QString::fromLatin1(text)));
}

// One row as the receipt look-up returns it. A default QDate makes a receipt that has a number but
// no remittance date.
db::Rowset receipt(const QString &orNumber, const QDate &remitted)
{
    db::Rowset r({col("ORNum"), col("RemittanceDate", ColumnType::Date)});
    r.appendRow({orNumber, remitted});
    return r;
}

} // namespace

// Each test queues the answers of the database calls on m_calls, opens the form through open(),
// then works its real widgets and reads back the calls made and the reports opened. Answers must
// be queued before the step that uses them, since opening the form already looks up receipts.
class FrmPBRDateEntryTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    RecordingCalls *m_calls = nullptr;
    std::unique_ptr<FakeLookup> m_lookup;
    // One entry per opened report: the path, the caption, then the report values. The two leading
    // items shift the values, so ParameterN stands at index N + 1.
    QList<QStringList> m_opened;
    const QString m_name = QStringLiteral("frmPBRDateEntry");

    // Looked up afresh on each use, because open() replaces the form and the diskette command
    // unloads it. The cast is unchecked, and a pointer kept across either step would dangle.
    frmPBRDateEntry *form() { return static_cast<frmPBRDateEntry *>(m_host->form(m_name)); }
    // The month index runs 0 to 2 within the quarter, here and in reportDate().
    QLineEdit *orNumber(int m) { return form()->findChild<QLineEdit *>(QStringLiteral("txtFileValue_%1").arg(m)); }
    ui::DateBox *reportDate(int m) { return form()->findChild<ui::DateBox *>(QStringLiteral("dtpFileValue_%1").arg(m)); }
    QPushButton *button(const QString &text)
    {
        for (QPushButton *b : form()->findChildren<QPushButton *>()) {
            if (b->text() == text)
                return b;
        }
        // Callers use the result directly, so a button whose caption changed shows up as a null
        // pointer and not as a failed comparison.
        return nullptr;
    }

    // Opens a fresh form for a quarter. Every report parameter first gets a filler naming its own
    // position ("v1", "v2" and so on), so a value that lands in the wrong place can be recognised.
    // Parameter4, Parameter15 and Mode are set after the loop, which would otherwise overwrite the
    // first two, and before show(), so the form finds them when it loads.
    void open(const QString &quarter, const QString &from, int mode)
    {
        m_host->unload(m_name);
        ui::FormProperties &p = m_host->properties(m_name);
        for (int n = 1; n <= reporting::kReportValues; ++n)
            p.set(QStringLiteral("Parameter%1").arg(n), QStringLiteral("v%1").arg(n));
        p.set(QStringLiteral("Parameter4"), quarter);
        p.set(QStringLiteral("Parameter15"), from);
        p.set(QStringLiteral("Mode"), mode);
        m_host->show(m_name);
    }

private slots:
    void init()
    {
        resetSessionState();
        gCompanySetup.release();
        gPayrollSetup.release();
        m_calls = new RecordingCalls;
        m_lookup = std::make_unique<FakeLookup>();
        gPayrollBuild = m_lookup->makeBuild();
        // Queued before RefreshCompany(), which needs the profile row to fill the company setup.
        m_calls->script(QStringLiteral("sp_GetCompanyProfile"),
                        profileRow({{"CompanyName", "SAN ROQUE"}, {"PayrollDate", "01/15/2025"}, {"PHIC", "12-000000001-2"},
                                    {"ReportSignatory4", "MARIA O'HARA"}}));
        gCompanySetup->RefreshCompany();
        m_area = new QMdiArea;
        m_host = new ui::FormHost(m_area);
        frmPBRDateEntry::registerWith(*m_host);
        m_opened.clear();
        PhilHealthRoutines r;
        // Records the report and reports success, so no viewer opens and a test can check the path
        // and values.
        r.openAndShow = [this](const QString &path, const QStringList &values, const QString &caption) {
            m_opened << (QStringList{path, caption} + values);
            return true;
        };
        r.reportFolder = QStringLiteral("/R");
        philHealthRoutines() = r;
    }

    void cleanup()
    {
        // The host was built on the area, so it goes first.
        delete m_host;
        delete m_area;
        // The build was made by m_lookup, which lives on until the next init() replaces it, so the
        // build is dropped while its maker still exists.
        gPayrollBuild.reset();
        delete m_calls;
        gCompanySetup.release();
        gPayrollSetup.release();
    }

    void quarterAndMonthEnds_data()
    {
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("firstMonth");
        QTest::addColumn<QDate>("second");
        // From 01/01/2024 the second month is February, whose end is the 29th; the next row has
        // the same quarter in 2025 and ends on the 28th.
        QTest::newRow("quarter 1, leap year") << "1" << "01/01/2024" << "1st  Quarter" << "For January" << QDate(2024, 2, 29);
        QTest::newRow("quarter 1") << "1" << "01/01/2025" << "1st  Quarter" << "For January" << QDate(2025, 2, 28);
        QTest::newRow("quarter 4") << "4" << "10/01/2024" << "4th  Quarter" << "For October" << QDate(2024, 11, 30);
    }

    void quarterAndMonthEnds()
    {
        QFETCH(QString, quarter);
        QFETCH(QString, from);
        QFETCH(QString, text);
        QFETCH(QString, firstMonth);
        QFETCH(QDate, second);
        open(quarter, from, 2);
        QCOMPARE(form()->quarterText(), text);
        QVERIFY(!form()->findChildren<QLabel *>().isEmpty());
        // The month captions are found by text among all labels, so the test does not depend on
        // widget names or order.
        bool labelled = false;
        for (QLabel *l : form()->findChildren<QLabel *>())
            labelled = labelled || l->text() == firstMonth;
        QVERIFY(labelled);
        QCOMPARE(reportDate(1)->date(), second);
        // Opening the form looks up one receipt for each of the three months.
        QCOMPARE(m_calls->callsOf(QStringLiteral("remittance.orOfMonth")).size(), 3);
    }

    void receiptsAndReportParameters()
    {
        // The three answers are used in month order: a full receipt, one without a remittance
        // date, and no row at all. They lead to OR-1, OR-2 and an empty number.
        m_calls->script(QStringLiteral("remittance.orOfMonth"), receipt(QStringLiteral("OR-1"), QDate(2025, 2, 10)));
        m_calls->script(QStringLiteral("remittance.orOfMonth"), receipt(QStringLiteral("OR-2"), QDate()));
        m_calls->script(QStringLiteral("remittance.orOfMonth"), db::Rowset({col("ORNum"), col("RemittanceDate", ColumnType::Date)}));
        open(QStringLiteral("1"), QStringLiteral("01/01/2025"), 2);
        // Mode 2 offers the reports and disables the diskette; the diskette test opens with Mode 1
        // and finds the opposite.
        QVERIFY(!button(QStringLiteral("Diskette"))->isEnabled());
        QVERIFY(button(QStringLiteral("RF-1 Report"))->isEnabled());
        QCOMPARE(orNumber(0)->text(), QStringLiteral("OR-1"));
        QCOMPARE(orNumber(1)->text(), QStringLiteral("OR-2"));
        QCOMPARE(orNumber(2)->text(), QString());
        for (QRadioButton *o : form()->findChildren<QRadioButton *>()) {
            if (o->text() == QLatin1String("SSS Number"))
                o->setChecked(true);
        }
        // Pressed twice to show that a report leaves the form open and usable, unlike the diskette
        // command, which unloads it.
        button(QStringLiteral("RF-1 Report"))->click();
        button(QStringLiteral("RF-1 Report"))->click();
        QCOMPARE(m_opened.size(), 2);
        // Index 2 + 23 is Parameter24: two for the path and caption, 23 for the values before it.
        // Parameter25 to 27 follow as the receipt numbers and Parameter28 to 30 as the dates.
        // Parameter31 still holds its filler "v31", so the form passes it on untouched.
        const QStringList &v = m_opened.at(0);
        QCOMPARE(v.at(0), QStringLiteral("/R/MedicareQuarterlyReport.RPT"));
        QCOMPARE(v.at(2 + 23), QStringLiteral("2"));          // the ID type
        QCOMPARE(v.at(2 + 24), QStringLiteral("OR-1"));
        QCOMPARE(v.at(2 + 27), QStringLiteral("02/10/2025")); // the receipt's remittance date
        QCOMPARE(v.at(2 + 28), QStringLiteral("02/28/2025")); // no remittance date: the report date
        QCOMPARE(v.at(2 + 29), QStringLiteral("03/31/2025"));
        QCOMPARE(v.at(2 + 30), QStringLiteral("v31"));        // the employer's PhilHealth number
        // A report date changed to one without a receipt empties its number.
        m_calls->script(QStringLiteral("remittance.orOfMonth"), db::Rowset({col("ORNum"), col("RemittanceDate", ColumnType::Date)}));
        // January 30 differs from the month end the form put there, so the change triggers a new
        // look-up. Its empty answer must clear OR-1, or the old number would stay beside a date it
        // does not belong to.
        reportDate(0)->setDate(QDate(2025, 1, 30));
        QCOMPARE(orNumber(0)->text(), QString());
    }

    void disketteLinesAndSignatoryClosing()
    {
        db::Rowset rows({col("PHICNumber"), col("SSSNumber"), col("Lastname"), col("Firstname"), col("Middlename"),
                         col("Basic1", ColumnType::Numeric), col("Basic2", ColumnType::Numeric),
                         col("Basic3", ColumnType::Numeric), col("MedPersonal1", ColumnType::Numeric),
                         col("MedPersonal2", ColumnType::Numeric), col("MedPersonal3", ColumnType::Numeric),
                         col("MedEmployer1", ColumnType::Numeric), col("MedEmployer2", ColumnType::Numeric),
                         col("MedEmployer3", ColumnType::Numeric), col("Remarks1"), col("Remarks2"), col("Remarks3")});
        // One employee over three months. The third basic differs by one peso and only the second
        // month has a remark, so months taken in the wrong order would change the lines.
        rows.appendRow({QStringLiteral("12-345678901-2"), QString(), QStringLiteral("DELA CRUZ"), QStringLiteral("JUAN"),
                        QStringLiteral("S"), amount("30000"), amount("30000"), amount("30001"), amount("750"), amount("750"),
                        amount("750"), amount("750"), amount("750"), amount("750"), QString(), QStringLiteral("NH 02/03/2025"),
                        QString()});
        m_calls->script(QStringLiteral("sp_Report_MedicareQuarterDisk"), rows);
        db::Rowset sum({col("MedEmployer1", ColumnType::Numeric), col("MedEmployer2", ColumnType::Numeric),
                        col("MedEmployer3", ColumnType::Numeric), col("MedPersonal1", ColumnType::Numeric),
                        col("MedPersonal2", ColumnType::Numeric), col("MedPersonal3", ColumnType::Numeric),
                        col("TotalEmp1", ColumnType::Integer), col("TotalEmp2", ColumnType::Integer),
                        col("TotalEmp3", ColumnType::Integer)});
        // The totals agree with the single detail row: 750 for each share and one employee in each
        // month.
        sum.appendRow({amount("750"), amount("750"), amount("750"), amount("750"), amount("750"), amount("750"), 1, 1, 1});
        m_calls->script(QStringLiteral("sp_Report_MedicareQuarterSumNew"), sum);
        // Set before the form opens and writes its lines, as the closing with the signatory
        // depends on it.
        gPayrollSetup->setClientType(QStringLiteral("7"));
        FakeMessages messages;
        open(QStringLiteral("1"), QStringLiteral("01/01/2025"), 1);
        QVERIFY(button(QStringLiteral("Diskette"))->isEnabled());
        QVERIFY(!button(QStringLiteral("M-5 Summary"))->isEnabled());
        // Typed over whatever the look-up left, with blanks on both sides; the golden file fixes
        // how the number is written.
        orNumber(0)->setText(QStringLiteral("  OR-0131  "));
        // The expectation must stand before the click, because the question is asked while the
        // click is handled. Answering No declines the save, yet the lines are still stored and the
        // report still opens, as the checks below show.
        messages.expect(QStringLiteral("Do you wish to save this to the DISK now?"), ui::vbYesNo,
                        QStringLiteral("Employee Loans"), ui::vbNo);
        button(QStringLiteral("Diskette"))->click();
        // Both reads get the period: the detail read P15 and P16 with the quarter.
        const db::Values detail = m_calls->callsOf(QStringLiteral("sp_Report_MedicareQuarterDisk")).first().args;
        // Arguments count from 0, so index 3 is Parameter4 and index 14 is Parameter15, the values
        // open() was given.
        QCOMPARE(detail.at(3).toString(), QStringLiteral("1"));
        QCOMPARE(detail.at(14).toString(), QStringLiteral("01/01/2025"));
        QCOMPARE(detail.at(29).toString(), QStringLiteral("1"));
        // The sums of a single company: the quarter, the dates and the same four filters.
        const db::Values sums = m_calls->callsOf(QStringLiteral("sp_Report_MedicareQuarterSumNew")).first().args;
        QCOMPARE(sums.size(), 7);
        QCOMPARE(sums.at(0).toString(), QStringLiteral("1"));
        QCOMPARE(sums.at(1).toString(), QStringLiteral("01/01/2025"));
        // Compared with the detail read and not with literals: if the two reads filtered
        // differently, the totals would cover other employees than the lines.
        QCOMPARE(sums.at(5).toString(), detail.at(12).toString());
        QCOMPARE(sums.at(6).toString(), detail.at(13).toString());
        // The file is the disk text's export without clean-up: the lines in Latin-1, each ending CR LF.
        QByteArray file;
        // Each call stores one line, and the order of the calls is the order of the file.
        for (const RecordingCalls::Call &c : m_calls->callsOf(QStringLiteral("sp_InsertDiskText")))
            file += c.args.at(0).toString().toLatin1() + "\r\n";
        // With PAYROLL_UPDATE_GOLDEN set, goldenBytes() first writes these same bytes, so the
        // comparison then passes whatever they are.
        QCOMPARE(file, goldenBytes(file, remittanceFixtures() + QStringLiteral("/phic_quarter_signatory/expected.TXT")));
        QCOMPARE(m_opened.size(), 1);
        // The form is gone after the command, so form() and the widget helpers must not be used
        // past this point.
        QVERIFY(!m_host->isLoaded(m_name));
    }

    // A refused file leaves the form on view with what the clerk typed, to mend and try again.
    void refusedFileKeepsTheForm()
    {
        QList<db::Column> columns{col("PHICNumber"), col("SSSNumber"), col("Lastname"), col("Firstname"), col("Middlename")};
        // Adds Basic1 to 3, MedPersonal1 to 3 and MedEmployer1 to 3; with five names before and
        // three remarks after, the row below needs 17 cells in exactly this order.
        for (const char *name : {"Basic", "MedPersonal", "MedEmployer"})
            for (int m = 1; m <= 3; ++m)
                columns << col(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(m), ColumnType::Numeric);
        for (int m = 1; m <= 3; ++m)
            columns << col(QStringLiteral("Remarks%1").arg(m));
        db::Rowset rows(columns);
        // The PhilHealth number carries an extra "-345" after the form accepted in the diskette
        // test, and that gets the file refused.
        rows.appendRow({QStringLiteral("12-345678901-2-345"), QString(), QStringLiteral("DELA CRUZ"), QStringLiteral("JUAN"),
                        QString(), amount("30000"), amount("30000"), amount("30000"), amount("750"), amount("750"),
                        amount("750"), amount("750"), amount("750"), amount("750"), QString(), QString(), QString()});
        m_calls->script(QStringLiteral("sp_Report_MedicareQuarterDisk"), rows);
        FakeMessages messages;
        open(QStringLiteral("1"), QStringLiteral("01/01/2025"), 1);
        orNumber(0)->setText(QStringLiteral("OR-0131"));
        orNumber(1)->setText(QStringLiteral("OR-0228"));
        messages.expectAny();
        button(QStringLiteral("Diskette"))->click();
        // The first message must name the employee, so the clerk knows which record to mend.
        QVERIFY2(messages.shown().first().prompt.contains(QStringLiteral("DELA CRUZ")), qPrintable(messages.shown().first().prompt));
        QVERIFY(m_host->isLoaded(m_name));
        QVERIFY(form()->isVisible());
        QCOMPARE(orNumber(0)->text(), QStringLiteral("OR-0131"));
        QCOMPARE(orNumber(1)->text(), QStringLiteral("OR-0228"));
        // The refusal comes before the first line is stored, so no partial disk text is left
        // behind.
        QVERIFY(m_calls->callsOf(QStringLiteral("sp_InsertDiskText")).isEmpty());
    }
};

QTEST_MAIN(FrmPBRDateEntryTest)
#include "frmpbrdateentry_test.moc"
