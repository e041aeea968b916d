#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/frmcompanysetup.h"
#include "session/sessionstate.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>

// The company profile editor on the real databases: a change saved is there when it opens again,
// folders keep their letter case, an emptied probationary factor is stored as 0, and a profile
// stored meanwhile by another workstation is not overwritten.
class FrmCompanySetupDbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeLookup> m_lookup;
    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    QTemporaryDir m_dir;
    const QString m_name = QStringLiteral("frmCompanySetup");

    QLineEdit *txt(int index) const
    {
        return m_host->form(m_name)->findChild<QLineEdit *>(QStringLiteral("txtFileValue_%1").arg(index));
    }
    QPushButton *button(const char *name) const { return m_host->form(m_name)->findChild<QPushButton *>(name); }

    void save()
    {
        FakeMessages messages;
        messages.expect("Are you sure you want to save?", ui::vbYesNo, "Company Setup", ui::vbYes);
        messages.expect("Company Profile File(s) has been successfully saved.", ui::vbInformation, "Company Setup");
        button("cmdSave")->click();
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        resetSessionState();
        gPayrollSetup.release();
        gCompanySetup.release();
        m_db = std::make_unique<TestDatabase>(true);
        m_db->migrate();
        m_db->db().setContext({"ADMIN", ""});
        // The profile as a first start leaves it, named.
        gCompanySetup->RefreshCompany();
        gCompanySetup->CompanyName = "Ospital ng Bagong Pag-asa";
        gCompanySetup->Street = "12 Mabini St.";
        gCompanySetup->PayrollDate = "06/15/2025";
        gCompanySetup->PayrollDate2 = "06/30/2025";
        gCompanySetup->IsFirstHalf = "True";
        gCompanySetup->YearDays = "261";
        gCompanySetup->DayHours = "8";
        gCompanySetup->YearDays2 = "261";
        gCompanySetup->SaveCompanyProfile();

        m_lookup = std::make_unique<FakeLookup>();
        gPayrollBuild = m_lookup->makeBuild();
        m_area = new QMdiArea;
        m_area->show();
        m_host = new ui::FormHost(m_area);
        frmCompanySetup::registerWith(*m_host);
    }

    void cleanup()
    {
        delete m_host;
        delete m_area;
        gPayrollBuild.reset();
        m_lookup.reset();
        gCompanySetup.release();
        m_db.reset();
    }

    void aSavedChangeIsThereWhenTheEditorOpensAgain()
    {
        const QString folder = m_dir.filePath("Bank Files");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(m_host->show(m_name));
        QCOMPARE(txt(40)->text(), QStringLiteral("12 Mabini St."));
        txt(40)->setText("34 RIZAL AVE.");
        txt(16)->setText(folder);
        txt(47)->setText("0");
        save();
        QVERIFY(!button("cmdSave")->isEnabled());
        QVERIFY(m_host->unload(m_name)); // saved: no question

        QVERIFY(m_host->show(m_name));
        QCOMPARE(txt(40)->text(), QStringLiteral("34 RIZAL AVE."));
        QCOMPARE(txt(16)->text(), folder);
        QCOMPARE(gCompanySetup->GetCompanyAddress().left(13), QStringLiteral("34 RIZAL AVE."));
        QCOMPARE(gCompanySetup->MonthDays2, QStringLiteral("0"));
        QCOMPARE(gCompanySetup->PayrollDate, QStringLiteral("06/15/2025")); // the rest as it was
    }

    // An impossible profile is refused naming its box, and the stored row stays as it was: an empty
    // company name, an amount no column holds (not stored as 0.00), a second half before the first.
    void anImpossibleProfileIsNotStored_data()
    {
        QTest::addColumn<QString>("box"); // "txt 1", "dtp 2"
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << "txt 1" << "" << "Name is empty: every report and file names the employer by it.";
        // Refused by the database, after the question: nothing of the save is stored.
        QTest::newRow("a name longer than a report's line") << "txt 1" << QString(61, u'N')
                                                            << "Name is longer than 60 characters. Nothing was saved.";
        QTest::newRow("retro amount") << "txt 39" << "999999999999999"
                                      << "Amount for Daily is too large: 999999999999999. The most it can hold is "
                                         "9,999,999,999.99.";
        QTest::newRow("second half first")
            << "dtp 2" << "06/10/2025" << "Second Half is before the First Half: 06/10/2025 is before 06/15/2025.";
    }
    void anImpossibleProfileIsNotStored()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QVERIFY(m_host->show(m_name));
        txt(40)->setText("34 RIZAL AVE."); // stored only with the rest
        const int index = box.mid(4).toInt();
        if (box.startsWith(u"dtp"))
            m_host->form(m_name)->findChild<ui::DateBox *>(QStringLiteral("dtpFileValue_%1").arg(index))->setText(typed);
        else {
            txt(index)->setMaxLength(32767); // as though the text reached the save another way
            txt(index)->setText(typed);
        }
        {
            FakeMessages messages;
            if (message.endsWith(u"Nothing was saved.")) {
                messages.expect("Are you sure you want to save?", ui::vbYesNo, "Company Setup", ui::vbYes);
                messages.expect(message, ui::vbOKOnly + ui::vbExclamation, "Message");
            } else {
                messages.expect(message, ui::vbOKOnly + ui::vbExclamation, "Company Setup");
            }
            button("cmdSave")->click();
        }
        const db::Rowset stored = m_db->db().query(
            QStringLiteral("SELECT CompanyName, Street, RetroDaily, PayrollDate2 FROM tbcCompanySetup"), {},
            {db::col("CompanyName"), db::col("Street"), db::col("RetroDaily", db::ColumnType::Numeric),
             db::col("PayrollDate2", db::ColumnType::Date)});
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.text(0, 0), QStringLiteral("Ospital ng Bagong Pag-asa"));
        QCOMPARE(stored.text(0, 1), QStringLiteral("12 Mabini St."));
        QVERIFY(stored.amount(0, 2).isZero());
        QCOMPARE(stored.date(0, 3), QDate(2025, 6, 30));
        QVERIFY(button("cmdSave")->isEnabled());
        FakeMessages closing;
        closing.expect("File has not been saved. Do you wish to exit?", ui::vbYesNo, "Company Setup",
                       ui::vbYes);
        QVERIFY(m_host->unload(m_name));
    }

    // The name box takes no control character of a paste and no more than a report's line holds;
    // the name is stored without the blanks at its ends (it heads the reports and names the files).
    void theNameKeepsToWhatAReportHeads()
    {
        QVERIFY(m_host->show(m_name));
        QLineEdit *name = txt(1);
        const auto paste = [name](const QString &text) {
            QGuiApplication::clipboard()->setText(text);
            name->setFocus();
            name->selectAll();
            QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
        };
        paste(QString(100, u'N'));
        QCOMPARE(name->text(), QString(60, u'N'));
        paste(QStringLiteral("\tST. LUKE'S MEDICAL CENTER \r\n"));
        QCOMPARE(name->text(), QStringLiteral("ST. LUKE'S MEDICAL CENTER "));
        save();
        const db::Rowset stored =
            m_db->db().query(QStringLiteral("SELECT CompanyName FROM tbcCompanySetup"), {}, {db::col("CompanyName")});
        QCOMPARE(stored.text(0, 0), QStringLiteral("ST. LUKE'S MEDICAL CENTER"));
    }

    // The window stays open beside the menu: a profile stored meanwhile, by another workstation or
    // by a period command of this one, is never put back by a save of the window's older boxes.
    void aProfileStoredMeanwhileIsNotOverwritten_data()
    {
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("another workstation") << true;
        QTest::newRow("a period command here") << false;
    }

    void aProfileStoredMeanwhileIsNotOverwritten()
    {
        QFETCH(bool, elsewhere);
        QVERIFY(m_host->show(m_name));
        if (elsewhere) {
            auto other = m_db->connect();
            other->setContext({"CLERK2", ""});
            db::Calls *mine = db::installCalls(other.get());
            clsCompanySetup theirs;
            theirs.RefreshCompany();
            theirs.DataEntryStatus = "1";
            theirs.SaveCompanyProfile();
            db::installCalls(mine);
        } else {
            gCompanySetup->SetPayrollStatus(true, false, false);
        }
        // The question names who stored the profile meanwhile, and when.
        const QString writer = m_db->db().call(QStringLiteral("sp_GetLastWriter"), {QStringLiteral("tbcCompanySetup"), QString()})
                                   .text(0, 0);
        QVERIFY2(writer.contains(QStringLiteral(" on ")) && (!elsewhere || writer.startsWith(QStringLiteral("CLERK2 on "))),
                 qPrintable(writer));
        const QString changed = QStringLiteral("The company profile has been changed by %1 since this window was opened. "
                                               "Nothing was saved. Do you wish to reload it? Your changes will be lost.")
                                    .arg(writer);
        txt(41)->setText("POBLACION");
        for (int attempt = 0; attempt < 2; ++attempt) { // kept: asked again on the next save
            FakeMessages messages;
            messages.expect("Are you sure you want to save?", ui::vbYesNo, "Company Setup", ui::vbYes);
            messages.expect(changed, ui::vbYesNo + ui::vbExclamation, "Company Setup", ui::vbNo);
            button("cmdSave")->click();
            QCOMPARE(gCompanySetup->DataEntryStatus, QStringLiteral("1")); // the change meanwhile stands
            QCOMPARE(gCompanySetup->Barangay, QString());
            QCOMPARE(txt(41)->text(), QStringLiteral("POBLACION"));
            QVERIFY(button("cmdSave")->isEnabled());
        }
        {
            FakeMessages messages;
            messages.expect("Are you sure you want to save?", ui::vbYesNo, "Company Setup", ui::vbYes);
            messages.expect(changed, ui::vbYesNo + ui::vbExclamation, "Company Setup", ui::vbYes);
            button("cmdSave")->click();
        }
        QCOMPARE(txt(41)->text(), QString()); // reloaded: what is stored
        QVERIFY(!button("cmdSave")->isEnabled());

        // From the reloaded window a change saves, and the change meanwhile stays.
        txt(41)->setText("POBLACION");
        save();
        m_db->db().setContext({"ADMIN", ""});
        gCompanySetup->RefreshCompany();
        QCOMPARE(gCompanySetup->DataEntryStatus, QStringLiteral("1"));
        QCOMPARE(gCompanySetup->Barangay, QStringLiteral("POBLACION"));
        QVERIFY(m_host->unload(m_name));
    }
};

QTEST_MAIN(FrmCompanySetupDbTest)
#include "frmcompanysetup_dbtest.moc"
