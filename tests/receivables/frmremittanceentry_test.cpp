// The remittance-receipt window with scripted calls, look-ups and messages: the checks before a
// save in their order, the report date sent as a date, a code typed by hand reloading its dates,
// Delete only on a clicked row, and the question before typing is dropped.

#include "platform/db/signature.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "receivables/frmremittanceentry.h"
#include "session/clscompanysetup.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"
#include "support/recordingcalls.h"

#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QStatusBar>

using db::col;
using db::ColumnType;

namespace {

const QString kProgram = QStringLiteral("Vantorin Program");
const QString kEntry = QStringLiteral("Remittance Date and Official Receipt Entry");

db::Rowset receipts(const QList<QVariantList> &rows)
{
    return db::Rowset({col("Code"), col("Description"), col("Report Date", ColumnType::Date), col("O.R. Number"),
                       col("Remittance Date", ColumnType::Date), col("Encoded By"), col("Encoded At")},
                      rows);
}

db::Rowset remitDates(const QList<QDate> &dates)
{
    QList<QVariantList> rows;
    for (const QDate &d : dates)
        rows << QVariantList{d};
    return db::Rowset({col("ReportDate", ColumnType::Date)}, rows);
}

// The payroll-date calendar closed at once without a pick.
class ClosedCalendar : public ui::Form {
public:
    void formLoad() override { unloadForm(); }
};

} // namespace

class FrmRemittanceEntryTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    RecordingCalls *m_calls = nullptr;
    std::unique_ptr<FakeLookup> m_lookup;

    frmRemittanceEntry *open(const db::Rowset &list)
    {
        m_calls->script("sp_GetRemittanceEntry", list);
        auto *form = qobject_cast<frmRemittanceEntry *>(m_host->show("frmRemittanceEntry"));
        m_calls->clearLog();
        return form;
    }

private slots:
    void init()
    {
        resetSessionState();
        m_calls = new RecordingCalls;
        m_lookup = std::make_unique<FakeLookup>();
        m_lookup->member("objRemitCode").addItem("302", "PhilHealth Premium");
        gPayrollBuild = m_lookup->makeBuild();
        m_area = new QMdiArea;
        // The work area of a main window at 1366 x 768: windows are fitted into it.
        m_area->resize(1366, 700);
        m_area->show();
        m_host = new ui::FormHost(m_area);
        frmRemittanceEntry::registerWith(*m_host);
    }

    void cleanup()
    {
        delete m_host;
        delete m_area;
        delete m_calls;
        gPayrollBuild.reset();
        m_lookup.reset();
    }

    // The status bar names the window's keys, each of which acts from a box.
    void statusBarNamesTheKeys()
    {
        frmRemittanceEntry *form = open(receipts({}));
        auto *status = form->findChild<QStatusBar *>(QStringLiteral("stbMain"));
        QVERIFY(status && status->isVisibleTo(form));
        QStringList panels;
        for (const QLabel *panel : status->findChildren<QLabel *>())
            panels << panel->text();
        QCOMPARE(panels, (QStringList{"ADD - Ctrl+A", "DEL - Ctrl+R", "SAVE - Ctrl+S", "CLOSE - Esc"}));
    }

    // A picked code brings its report dates; the save sends the chosen one as a date, the O.R. as
    // typed and the remittance date.
    void pickAndSave()
    {
        frmRemittanceEntry *form = open(receipts({}));
        // Opened large enough for its fields and the receipts' columns.
        QVERIFY(form->width() >= 720 && form->height() >= 520);
        m_lookup->member("objRemitCode").pick("302", "PhilHealth Premium");
        m_calls->script("sp_GetRemitDate", remitDates({QDate(2025, 3, 31), QDate(2025, 2, 28)}));
        form->cmdShowList_Click();
        QCOMPARE(form->description()->text(), QStringLiteral("PhilHealth Premium"));
        QCOMPARE(form->reportDate()->count(), 2);
        QCOMPARE(form->reportDate()->currentText(), QStringLiteral("03/31/2025"));
        form->orNumber()->setText(" OR-77 ");
        form->remittanceDate()->setText("04/10/2025");
        FakeMessages messages;
        messages.expect("Are you sure you want to save the changes?", ui::vbYesNo, kProgram, ui::vbYes);
        messages.expect("Remittance File has been successfully saved.", ui::vbOKOnly | ui::vbInformation, kEntry);
        form->cmdSave_Click();
        const db::Values saved = m_calls->callsOf("sp_SaveRemittance").first().args;
        QCOMPARE(saved.at(0).toString(), QStringLiteral("302"));
        QCOMPARE(saved.at(1).toDate(), QDate(2025, 3, 31));
        QCOMPARE(saved.at(2).toString(), QStringLiteral(" OR-77 "));
        QCOMPARE(saved.at(3).toDate(), QDate(2025, 4, 10));
        QVERIFY(form->code()->text().isEmpty());
        QVERIFY(!form->deleteButton()->isEnabled());
    }

    // The text boxes ignore the apostrophe and a second point; the calendar closed without a pick
    // puts the open half's date into the remittance date.
    void typingRulesAndCalendar()
    {
        frmRemittanceEntry *form = open(receipts({}));
        form->orNumber()->setFocus();
        QTest::keyClicks(form->orNumber(), "OR'1.2.3");
        QCOMPARE(form->orNumber()->text(), QStringLiteral("OR1.23"));
        m_host->registerForm<ClosedCalendar>(QStringLiteral("frmDateList"), ui::FormKind::Dialog);
        gCompanySetup->IsFirstHalf = QStringLiteral("False");
        gCompanySetup->PayrollDate2 = QStringLiteral("03/31/2025");
        form->pickRemittanceDate();
        QCOMPARE(form->remittanceDate()->text(), QStringLiteral("03/31/2025"));
        gCompanySetup.release();
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("orNumber");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("partly typed date first") << "302" << "   " << "04/1-/----" << "Invalid Date. Please check.";
        QTest::newRow("blank receipt") << "302" << "   " << "" << "Invalid Official Receipt Number.";
        QTest::newRow("no code") << "" << "OR-1" << "" << "Please enter the Code.";
    }

    // The checks in their order; nothing is sent.
    void refusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, orNumber);
        QFETCH(QString, date);
        QFETCH(QString, message);
        frmRemittanceEntry *form = open(receipts({}));
        m_calls->script("sp_GetRemitDate", remitDates({QDate(2025, 3, 31)}));
        form->code()->setText(code);
        form->codeLeft();
        form->orNumber()->setText(orNumber);
        form->remittanceDate()->setText(date);
        FakeMessages messages;
        messages.expect(message, ui::vbOKOnly | ui::vbInformation, kEntry);
        form->cmdSave_Click();
        QVERIFY(m_calls->callsOf("sp_SaveRemittance").isEmpty());
    }

    // A code typed by hand loads its description and dates when the box is left; Delete acts only
    // on a clicked row; Close with unsaved typing asks.
    void typedCodeClickedRowAndClose()
    {
        frmRemittanceEntry *form = open(receipts({{"302", "PhilHealth Premium", QDate(2025, 2, 28), "OR-5",
                                                   QDate(2025, 3, 5), "ADMIN", "03/05/2025 10:00:00"}}));
        form->cmdDelete_Click(); // nothing clicked: no question, nothing sent
        QVERIFY(m_calls->callsOf("sp_DeleteRemittance").isEmpty());

        m_calls->script("sp_GetRemitDate", remitDates({QDate(2025, 1, 31)}));
        form->code()->setText("302");
        form->codeLeft();
        QCOMPARE(form->description()->text(), QStringLiteral("PhilHealth Premium"));
        QCOMPARE(form->reportDate()->currentText(), QStringLiteral("01/31/2025"));

        form->clickRow(0);
        QVERIFY(form->deleteButton()->isEnabled());
        QCOMPARE(form->reportDate()->count(), 1);
        {
            FakeMessages messages;
            messages.expect("Are you sure you want to delete this record?", ui::vbYesNo, kProgram, ui::vbYes);
            messages.expect("Remittance File has been successfully deleted.", ui::vbOKOnly | ui::vbInformation, kEntry);
            form->cmdDelete_Click();
        }
        const db::Values deleted = m_calls->callsOf("sp_DeleteRemittance").first().args;
        QCOMPARE(deleted.at(1).toDate(), QDate(2025, 2, 28));

        QTest::keyClicks(form->orNumber(), "OR-9");
        FakeMessages messages;
        messages.expect("File has not been saved. Do you wish to exit?", ui::vbYesNo | ui::vbQuestion, kProgram, ui::vbNo);
        QVERIFY(!m_host->unload("frmRemittanceEntry"));
    }

    // A new entry of a code and report date already on file asks before replacing it, naming the
    // receipt on file (No sends nothing); the row clicked and saved asks the usual question.
    void replacingAReceiptOnFileAsks()
    {
        frmRemittanceEntry *form = open(receipts({{"302", "PhilHealth Premium", QDate(2025, 2, 28), "OR-5",
                                                   QDate(2025, 3, 5), "ADMIN", "03/05/2025 10:00:00"}}));
        m_calls->script("sp_GetRemitDate", remitDates({QDate(2025, 3, 31), QDate(2025, 2, 28)}));
        form->code()->setText("302");
        form->codeLeft();
        form->reportDate()->setCurrentIndex(1);
        form->orNumber()->setText("OR-6");
        const QString replace =
            QStringLiteral("The remittance of 302 for 02/28/2025 is already on file with Official Receipt OR-5. Do you "
                           "want to replace it?");
        FakeMessages messages;
        messages.expect(replace, ui::vbYesNo | ui::vbQuestion, kProgram, ui::vbNo);
        form->cmdSave_Click();
        QVERIFY(m_calls->callsOf("sp_SaveRemittance").isEmpty());
        QCOMPARE(form->orNumber()->text(), QStringLiteral("OR-6"));
        messages.expect(replace, ui::vbYesNo | ui::vbQuestion, kProgram, ui::vbYes);
        messages.expect("Remittance File has been successfully saved.", ui::vbOKOnly | ui::vbInformation, kEntry);
        m_calls->script("sp_GetRemittanceEntry", receipts({{"302", "PhilHealth Premium", QDate(2025, 2, 28), "OR-6",
                                                            QDate(2025, 3, 5), "ADMIN", "03/05/2025 10:00:00"}}));
        form->cmdSave_Click();
        QCOMPARE(m_calls->callsOf("sp_SaveRemittance").size(), 1);

        form->clickRow(0);
        form->orNumber()->setText("OR-7");
        messages.expect("Are you sure you want to save the changes?", ui::vbYesNo, kProgram, ui::vbYes);
        messages.expect("Remittance File has been successfully saved.", ui::vbOKOnly | ui::vbInformation, kEntry);
        form->cmdSave_Click();
        QCOMPARE(m_calls->callsOf("sp_SaveRemittance").size(), 2);
    }
};

QTEST_MAIN(FrmRemittanceEntryTest)
#include "frmremittanceentry_test.moc"
