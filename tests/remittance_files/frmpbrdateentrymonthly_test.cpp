// The monthly PhilHealth form with fakes: its buttons by Mode, the remittance date from the start date,
// the report buttons' O.R. number and date in Parameter25 and Parameter28 (each click a viewer), and
// the diskette command: the lines in the disk text, the viewer, No writes nothing, Yes names the file.

#include "platform/db/signature.h"
#include "platform/reporting/reportquery.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "remittance_files/frmpbrdateentrymonthly.h"
#include "session/clscompanysetup.h"
#include "session/components.h"
#include "session/profilefixture.h"
#include "session/sessionstate.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"

#include <QtTest>

#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>

namespace {

// One call of the faked viewer. The test's `QList` keeps its own copy of the values, so a later
// click cannot alter what an earlier one was given.
struct Opened {
    QString path;
    QStringList values;
    QString caption;
};

db::Rowset memberRows()
{
    using db::col;
    using db::ColumnType;
    db::Rowset rows({col("SSSNumber"), col("PHICNumber"), col("Lastname"), col("Firstname"), col("Middlename"),
                     col("Basic", ColumnType::Numeric), col("MedPersonal", ColumnType::Numeric),
                     col("MedEmployer", ColumnType::Numeric), col("Remarks")});
    rows.appendRow({QStringLiteral("34-1234567-8"), QStringLiteral("12-345678901-2"), QStringLiteral("DELA CRUZ"),
                    QStringLiteral("JUAN"), QStringLiteral("SANTOS"), QVariant::fromValue(*core::Decimal::parse(u"30000")),
                    QVariant::fromValue(*core::Decimal::parse(u"750")), QVariant::fromValue(*core::Decimal::parse(u"750")),
                    QString()});
    return rows;
}

} // namespace

// Each test slot gets a new host, new recorded calls and empty lists from init(), so no click of
// one test is counted in another. Only the temporary folder and the form's name last for the whole
// class.
class FrmPBRDateEntryMonthlyTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    RecordingCalls *m_calls = nullptr;
    std::unique_ptr<FakeLookup> m_lookup;
    QList<Opened> m_opened;
    QStringList m_exported;
    // Shared by all the tests, so a file left in it would still be there for the next one and
    // bring up the replace question.
    QTemporaryDir m_folder;
    const QString m_name = QStringLiteral("frmPBRDateEntry_Monthly");

    // Finds a button of the loaded form by its exact caption. It gives null where none matches,
    // and the callers use the result unchecked, so a caption changed on the form must be changed
    // here too.
    QPushButton *button(const QString &text)
    {
        for (QPushButton *b : m_host->form(m_name)->findChildren<QPushButton *>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }

    // Shows the form anew in the given Mode. Any form still loaded is unloaded first, since the
    // report buttons leave theirs open, and the properties are set before show() so that the form
    // starts from them.
    void open(int mode)
    {
        m_host->unload(m_name);
        ui::FormProperties &p = m_host->properties(m_name);
        // Every parameter gets its own text ("v1", "v2" and so on), so a value that lands in the
        // wrong slot shows. The two dates are set after this loop because it would overwrite them.
        for (int n = 1; n <= reporting::kReportValues; ++n)
            p.set(QStringLiteral("Parameter%1").arg(n), QStringLiteral("v%1").arg(n));
        p.set(QStringLiteral("Parameter15"), QStringLiteral("03/01/2025"));
        p.set(QStringLiteral("Parameter16"), QStringLiteral("03/31/2025"));
        p.set(QStringLiteral("Mode"), mode);
        m_host->show(m_name);
    }

private slots:
    void init()
    {
        resetSessionState();
        gCompanySetup.release();
        m_calls = new RecordingCalls;
        m_lookup = std::make_unique<FakeLookup>();
        gPayrollBuild = m_lookup->makeBuild();
        // The profile is scripted before RefreshCompany() asks for it. The slash in the name and
        // the payroll year 2026 are there to be told apart later: the file name must drop the
        // slash, and the disk lines must carry the reported 2025.
        m_calls->script(QStringLiteral("sp_GetCompanyProfile"),
                        profileRow({{"CompanyName", "SAN ROQUE/GENERAL"},
                                    {"PayrollDate", "01/15/2026"},
                                    {"PHIC", "12-000000001-2"},
                                    {"R3DiskPath", m_folder.path() + QLatin1Char('\\')}}));
        gCompanySetup->RefreshCompany();
        m_calls->script(QStringLiteral("sp_Report_MedicareMonthDisk_New"), memberRows());
        m_area = new QMdiArea;
        m_host = new ui::FormHost(m_area);
        frmPBRDateEntry_Monthly::registerWith(*m_host);
        m_opened.clear();
        m_exported.clear();
        PhilHealthRoutines r;
        // The fakes capture `this` and only record. The viewer answers true, as if the report had
        // opened, and the export keeps the path without creating a file.
        r.openAndShow = [this](const QString &path, const QStringList &values, const QString &caption) {
            m_opened << Opened{path, values, caption};
            return true;
        };
        r.exportText = [this](const QString &path) { m_exported << path; };
        r.reportFolder = QStringLiteral("/opt/quorvel/REPORTS");
        frmPBRDateEntry_Monthly::setRoutines(r);
    }

    void cleanup()
    {
        // The host goes before the area it was built on. QtTest calls cleanup() after a failed
        // check too, so these are freed either way.
        delete m_host;
        delete m_area;
        gPayrollBuild.reset();
        delete m_calls;
        gCompanySetup.release();
    }

    void buttonsByMode()
    {
        open(1);
        QVERIFY(button(QStringLiteral("Diskette"))->isEnabled());
        QVERIFY(!button(QStringLiteral("M-5 Summary"))->isEnabled());
        QVERIFY(!button(QStringLiteral("RF-1 Report"))->isEnabled());
        QVERIFY(!button(QStringLiteral("Transmittal"))->isEnabled());
        // Parameter15 is read month first: "03/01/2025" becomes 1 March 2025.
        QCOMPARE(m_host->form(m_name)->findChild<ui::DateBox *>()->date(), QDate(2025, 3, 1));
        open(2);
        QVERIFY(!button(QStringLiteral("Diskette"))->isEnabled());
        QVERIFY(button(QStringLiteral("RF-1 Report"))->isEnabled());
    }

    // The receipt number and date are read at each click, not once when the form opens: changing
    // the date between two clicks changes only the second report.
    void reportButtonsOverwriteTheReceipt()
    {
        open(2);
        m_host->form(m_name)->findChild<QLineEdit *>()->setText(QStringLiteral(" OR-0301 "));
        m_host->form(m_name)->findChild<ui::DateBox *>()->setDate(QDate(2025, 4, 10));
        button(QStringLiteral("RF-1 Report"))->click();
        m_host->form(m_name)->findChild<ui::DateBox *>()->setDate(QDate(2025, 4, 11));
        button(QStringLiteral("RF-1 Report"))->click();
        button(QStringLiteral("M-5 Summary"))->click();
        QCOMPARE(m_opened.size(), 3);
        QCOMPARE(m_opened.at(0).path, QStringLiteral("/opt/quorvel/REPORTS/MedicareMonthlyReport_New.RPT"));
        QCOMPARE(m_opened.at(0).caption, QStringLiteral("Medicare RF-1 Report"));
        // The values count from 0, so Parameter25 is at 24 and Parameter28 at 27. The spaces
        // around the number are passed on untrimmed.
        QCOMPARE(m_opened.at(0).values.at(24), QStringLiteral(" OR-0301 "));
        QCOMPARE(m_opened.at(0).values.at(27), QStringLiteral("04/10/2025"));
        QCOMPARE(m_opened.at(1).values.at(27), QStringLiteral("04/11/2025"));
        QCOMPARE(m_opened.at(0).values.at(0), QStringLiteral("v1"));
        QCOMPARE(m_opened.at(0).values.at(30), QStringLiteral("v31")); // the employer's PhilHealth number
        QCOMPARE(m_opened.at(2).caption, QStringLiteral("Medicare M5-Summary Report"));
        // Unlike the diskette command, a report button leaves the form open for further clicks.
        QVERIFY(m_host->isLoaded(m_name));
    }

    // Both answers on one set of fakes: No still opens the viewer and unloads the form but exports
    // nothing, so the single path found after Yes comes from the second click.
    void disketteNoAndYes()
    {
        FakeMessages messages;
        open(1);
        m_host->form(m_name)->findChild<QLineEdit *>()->setText(QStringLiteral("OR-0301"));
        // Answers are scripted before the click, because the whole command runs inside click() and
        // asks its questions there.
        messages.expect(QStringLiteral("Do you wish to save this to the DISK now?"), ui::vbYesNo,
                        QStringLiteral("Employee Loans"), ui::vbNo);
        button(QStringLiteral("Diskette"))->click();
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.at(0).caption, QStringLiteral("PHIC Diskette Remittance"));
        QVERIFY(m_exported.isEmpty());
        QVERIFY(!m_host->isLoaded(m_name));
        // The lines went into the disk text in one transaction: the E23 member line among them.
        const QList<RecordingCalls::Call> inserts = m_calls->callsOf(QStringLiteral("sp_InsertDiskText"));
        // Checks the sixth inserted line. The PhilHealth number loses its hyphens (12-345678901-2
        // becomes 123456789012), SANTOS is cut to S, and the amounts are in hundredths without a
        // point. The blanks count, as the columns have fixed widths.
        QCOMPARE(inserts.at(5).args.at(0).toString(),
                 QStringLiteral("123456789012DELA CRUZ                     JUAN                          S  3000000  75000  75000"
                                "               "));
        // The year of the month reported (2025), not of the payroll date (2026).
        QCOMPARE(inserts.at(3).args.at(0).toString(), QStringLiteral("1200000000122025R"));

        open(1);
        messages.expect(QStringLiteral("Do you wish to save this to the DISK now?"), ui::vbYesNo,
                        QStringLiteral("Employee Loans"), ui::vbYes);
        messages.expect(QStringLiteral("Please insert a diskette for the DISKETTE remittance!"), ui::vbOKOnly,
                        QStringLiteral("Malvery"));
        // SAN ROQUE/GENERAL without its slash, then the month and year of the start date,
        // 03/01/2025.
        const QString file = QDir(m_folder.path()).filePath(QStringLiteral("SAN ROQUEGENERAL_MARCH_2025_R.TXT"));
        messages.expect(QStringLiteral("Finish Exporting PHIC Diskette Remittance. to ") + QDir::toNativeSeparators(file),
                        ui::vbInformation, QStringLiteral("Payroll Message"));
        button(QStringLiteral("Diskette"))->click();
        QCOMPARE(m_exported, QStringList{file});
        QVERIFY(!m_host->isLoaded(m_name));
    }

    // The RF-1 file of a month already written is replaced only when the clerk says so, as every disk
    // file of the report dialog: No keeps the file there and exports nothing.
    void disketteAsksBeforeReplacingAFile()
    {
        const QString file = QDir(m_folder.path()).filePath(QStringLiteral("SAN ROQUEGENERAL_MARCH_2025_R.TXT"));
        QFile earlier(file);
        // Set before the first check, so the file is removed even when a QVERIFY leaves the test
        // early.
        const auto removeIt = qScopeGuard([&] { QFile::remove(file); });
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("EARLIER\r\n");
        earlier.close();
        const QString replace =
            QStringLiteral("The file ") + QDir::toNativeSeparators(file) + QStringLiteral(" already exists. Do you want to replace it?");
        // No must come first: m_exported is not emptied between the passes, so a path from Yes
        // would still be there when No expects none. The file outlasts both passes because the
        // faked export never touches it.
        for (const int answer : {ui::vbNo, ui::vbYes}) {
            FakeMessages messages;
            open(1);
            m_host->form(m_name)->findChild<QLineEdit *>()->setText(QStringLiteral("OR-0301"));
            messages.expect(QStringLiteral("Do you wish to save this to the DISK now?"), ui::vbYesNo,
                            QStringLiteral("Employee Loans"), ui::vbYes);
            messages.expect(QStringLiteral("Please insert a diskette for the DISKETTE remittance!"), ui::vbOKOnly,
                            QStringLiteral("Malvery"));
            // The second button, No, is the default, so pressing Enter keeps the earlier file.
            messages.expect(replace, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, QStringLiteral("Message"), answer);
            // The closing message comes only once something was exported, so the No pass expects
            // none.
            if (answer == ui::vbYes)
                messages.expectAny(); // where the file went
            button(QStringLiteral("Diskette"))->click();
            QCOMPARE(m_exported, answer == ui::vbYes ? QStringList{file} : QStringList());
        }
    }
};

// Supplies main(), with the widget application these forms need. The .moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(FrmPBRDateEntryMonthlyTest)
#include "frmpbrdateentrymonthly_test.moc"
