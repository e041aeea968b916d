// The provincial address window with the fakes: what it opens with, the ZIP-code look-up, typed
// apostrophes, the save with its bound values, and the keys.

#include "employees/frmprovaddress.h"
#include "platform/db/signature.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/recordingcalls.h"

#include <QtTest>

#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>

using db::col;

namespace {
// Expected as the caption of both the save question and the confirmation that follows it.
const QString kProvAddressTitle = QStringLiteral("Employee Training File");
}

// Each test gets its own host, recorded calls and look-up from init(), opens the window through
// load() and drives its boxes by object name through child(). Results are read back from the
// boxes, from the arguments m_calls recorded and from whether the host still has the form loaded.
class FrmProvAddressTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordingCalls> m_calls;
    // Stands behind gPayrollBuild; a test decides in advance which item the next look-up returns
    // by calling pick() on the member.
    std::unique_ptr<FakeLookup> m_lookup;
    std::unique_ptr<QMdiArea> m_area;
    // Built on a raw pointer to m_area, so the host has to go first. Being declared after the area
    // gives that order on destruction, and cleanup() follows it too.
    std::unique_ptr<ui::FormHost> m_host;

    // The employee number has to be set before the form is loaded, because the stored address is
    // fetched for it during the load. Gives null when the loaded form is not a frmProvAddress.
    frmProvAddress *load(const QString &empnum)
    {
        m_host->properties(QStringLiteral("frmProvAddress")).set(QStringLiteral("EmpNum"), empnum);
        return qobject_cast<frmProvAddress *>(m_host->load(QStringLiteral("frmProvAddress")));
    }

    template <class T>
    T *child(QWidget *form, const char *name)
    {
        return form->findChild<T *>(QString::fromLatin1(name));
    }

private slots:
    void init()
    {
        resetSessionState();
        m_calls = std::make_unique<RecordingCalls>();
        m_lookup = std::make_unique<FakeLookup>();
        // The only ZIP code the fake knows, so "4000" gets a description while "9999" counts as
        // unknown.
        m_lookup->member(QStringLiteral("objzipcode")).addItem(QStringLiteral("4000"), QStringLiteral("CALAMBA, LAGUNA"));
        gPayrollBuild = m_lookup->makeBuild();
        m_area = std::make_unique<QMdiArea>();
        m_host = std::make_unique<ui::FormHost>(m_area.get());
        frmProvAddress::registerWith(*m_host);
    }

    // Takes things down against the order of init(): the host before the area it points to, and
    // the global build while the fake it was made from still exists.
    void cleanup()
    {
        m_host.reset();
        m_area.reset();
        gPayrollBuild.reset();
    }

    void opensWithTheStoredAddress_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("zip");
        QTest::addColumn<QString>("description");
        QTest::newRow("none stored") << false << "" << "";
        QTest::newRow("known ZIP code") << true << "4000" << "CALAMBA, LAGUNA";
        QTest::newRow("unknown ZIP code") << true << "9999" << "UNKNOWN";
    }

    void opensWithTheStoredAddress()
    {
        QFETCH(bool, stored);
        QFETCH(QString, zip);
        QFETCH(QString, description);
        FakeMessages none;
        // Scripted before load(), since the form reads the address while it opens. The "none
        // stored" row scripts nothing and expects empty boxes.
        if (stored)
            m_calls->script(QStringLiteral("sp_GetEmployeeProvAddress"),
                            db::Rowset({col("Street"), col("Barangay"), col("ZIPCode")}, {{"RIZAL ST", "POBLACION", zip}}));
        frmProvAddress *f = load(QStringLiteral("00123"));
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_GetEmployeeProvAddress")).at(0).args, db::Values{"00123"});
        QCOMPARE(child<QLineEdit>(f, "txtStreet")->text(), stored ? QStringLiteral("RIZAL ST") : QString());
        QCOMPARE(child<QLineEdit>(f, "txtZIPCode")->text(), zip);
        QCOMPARE(child<QPlainTextEdit>(f, "lblDescription")->toPlainText(), description);
        // Filling the boxes from the stored address does not count as a change, so there is
        // nothing to save yet.
        QVERIFY(!child<QPushButton>(f, "cmdSave")->isEnabled());
    }

    // O'BRIEN typed becomes O`BRIEN; the values go bound, in order; No leaves the window open.
    void savesWhatWasTyped()
    {
        frmProvAddress *f = load(QStringLiteral("00123"));
        auto *street = child<QLineEdit>(f, "txtStreet");
        street->setFocus();
        street->insert(QStringLiteral("O'BRIEN STREET"));
        QCOMPARE(street->text(), QStringLiteral("O`BRIEN STREET"));
        child<QLineEdit>(f, "txtBarangay")->insert(QStringLiteral("POBLACION"));
        // Only prepares the answer of the look-up; the ZIP code box stays empty until F3 is
        // pressed in it.
        m_lookup->member(QStringLiteral("objzipcode")).pick(QStringLiteral("4000"));
        QTest::keyClick(child<QLineEdit>(f, "txtBarangay"), Qt::Key_F3); // F3 only in the ZIP code
        QVERIFY(child<QLineEdit>(f, "txtZIPCode")->text().isEmpty());
        QTest::keyClick(child<QLineEdit>(f, "txtZIPCode"), Qt::Key_F3);
        QCOMPARE(child<QLineEdit>(f, "txtZIPCode")->text(), QStringLiteral("4000"));
        QCOMPARE(child<QPlainTextEdit>(f, "lblDescription")->toPlainText(), QStringLiteral("CALAMBA, LAGUNA"));
        QVERIFY(child<QPushButton>(f, "cmdSave")->isEnabled());
        FakeMessages m;
        // Expectations go in before the click, because the question is asked and answered inside
        // click().
        m.expect(QStringLiteral("Are you sure you want to save?"), ui::vbYesNo, kProvAddressTitle, ui::vbNo);
        child<QPushButton>(f, "cmdSave")->click();
        QVERIFY(m_calls->callsOf(QStringLiteral("sp_SaveEmployeeProvAddress")).isEmpty());
        QVERIFY(m_host->isLoaded(QStringLiteral("frmProvAddress")));
        m.expect(QStringLiteral("Are you sure you want to save?"), ui::vbYesNo, kProvAddressTitle, ui::vbYes);
        m.expect(QStringLiteral("Provincial address has been successfully saved."), ui::vbInformation, kProvAddressTitle);
        child<QPushButton>(f, "cmdSave")->click();
        // Index 0 is the save after Yes, as the No before it made no call. The street arrives with
        // the replaced apostrophe, exactly as the box showed it.
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_SaveEmployeeProvAddress")).at(0).args,
                 (db::Values{"00123", "O`BRIEN STREET", "POBLACION", "4000"}));
        QVERIFY(!m_host->isLoaded(QStringLiteral("frmProvAddress")));
    }

    // The typed "X" is an unsaved change, yet Esc closes the window without a question and without
    // a save.
    void escClosesWithoutSaving()
    {
        FakeMessages none;
        frmProvAddress *f = load(QStringLiteral("00123"));
        child<QLineEdit>(f, "txtStreet")->insert(QStringLiteral("X"));
        QTest::keyClick(child<QLineEdit>(f, "txtStreet"), Qt::Key_F2); // F2 is not bound here
        QTest::keyClick(child<QLineEdit>(f, "txtStreet"), Qt::Key_Escape);
        QVERIFY(!m_host->isLoaded(QStringLiteral("frmProvAddress")));
        QVERIFY(m_calls->callsOf(QStringLiteral("sp_SaveEmployeeProvAddress")).isEmpty());
    }
};

QTEST_MAIN(FrmProvAddressTest)
#include "frmprovaddress_test.moc"
