/*
 * Runs the reminder list in a real form host and MDI area, with scripted rowsets in place of the
 * stored procedure and a stub in place of the data entry. Each test scripts its rowset first, then
 * opens the list modally and acts on it or takes readings inside the callback; most checks follow
 * once the modal show has returned. The stub notes each load in a static list, which is how a test
 * sees whether the data entry was opened and for whom. Host, area and recorder are built anew for
 * each test.
 */
#include "session/frmremindcomputationstatus.h"
#include "support/modal.h"
#include "support/recordingcalls.h"

#include "platform/ui/formhost.h"
#include "platform/ui/gridmodel.h"

#include <QtTest>

#include <QHeaderView>
#include <QMdiArea>
#include <QTableView>

namespace {

// The data entry as far as the list needs it: it notes the properties it was opened with.
class StubDataEntry : public ui::Form {
public:
    // Static because the host builds the stub through a factory; the notes outlive the form, so
    // init() has to clear them.
    static inline QStringList opened;
    void formLoad() override
    {
        opened << properties().text("ViewMode") + "|" + properties().text("ModeKey") + "|"
                      + properties().text("FormToCall");
    }
};

db::Rowset inactive(const QList<QStringList> &rows)
{
    QList<QVariantList> values;
    // value() gives an empty string for a missing cell, so a short row is accepted. With no rows
    // at all the three columns are still there.
    for (const QStringList &r : rows)
        values << QVariantList({r.value(0), r.value(1), r.value(2)});
    return db::Rowset({{"Empnum", db::ColumnType::Text},
                       {"Employee Name", db::ColumnType::Text},
                       {"Computation Status", db::ColumnType::Text}},
                      values);
}

} // namespace

// The computation-status reminder: its list, and the way to an employee's data entry and back.
class FrmRemindComputationStatusTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    RecordingCalls *m_calls = nullptr;
    const QString m_name = QStringLiteral("frmRemindComputationStatus");
    const QString m_entry = QStringLiteral("frmPayrollDataEntry");

    // Looked up afresh on each call by object name, so it may be used only while the list is
    // loaded.
    QTableView *grid() const { return m_host->form(m_name)->findChild<QTableView *>("mshList"); }
    ui::GridModel *model() const { return qobject_cast<ui::GridModel *>(grid()->model()); }

    // The menu command's modal show, with `act` run inside it; a list still on view after `act` is
    // closed.
    void open(const std::function<void()> &act)
    {
        modal::showModalWith(*m_host, m_name, [act](ui::Form *) { act(); });
    }

    // Lets the unloaded data entry go, and what follows its going.
    static void settle()
    {
        // processEvents() alone does not run deferred deletions posted at the same event loop
        // level, so they are sent explicitly first; the second call then handles what the deletion
        // queued.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        StubDataEntry::opened.clear();
        m_calls = new RecordingCalls;
        m_area = new QMdiArea;
        m_area->show();
        m_host = new ui::FormHost(m_area);
        frmRemindComputationStatus::registerWith(*m_host);
        // Registered under the name the list opens, so a double-click loads the stub.
        m_host->registerForm(m_entry, ui::FormKind::MdiChild, [] { return new StubDataEntry; });
    }

    void cleanup()
    {
        // The host goes before the area it was given, and the recorder last, so that it is still
        // there while the forms are torn down.
        delete m_host;
        delete m_area;
        delete m_calls;
    }

    void theListShowsTheEmployeesWhoseComputationIsOff()
    {
        m_calls->script("sp_CheckComputationStatus",
                        inactive({{"00012", "Abad, Rosa M.", "TAX OFF"}, {"00034", "Cruz, Jose P.", "SSS OFF, SKIPPED"}}));
        QStringList headers;
        QString title;
        // Starts at the opposite of the expected value, as currentRow does at -1, so the checks
        // fail if the callback never ran.
        bool enabled = false;
        int currentRow = -1;
        QList<int> widths;
        QList<int> expectedWidths;
        open([&] {
            title = m_host->form(m_name)->frame()->windowTitle();
            for (int c = 0; c < model()->columnCount(); ++c)
                headers << model()->headerText(c);
            enabled = grid()->isEnabled();
            currentRow = grid()->currentIndex().row();
            // There are 1440 twips to an inch: at 96 dpi, 1200, 3000 and 2000 twips become 80, 200
            // and 133 pixels.
            const double perTwip = grid()->logicalDpiX() / 1440.0;
            for (int twips : {1200, 3000, 2000})
                expectedWidths << qRound(twips * perTwip);
            for (int c = 0; c < 3; ++c)
                widths << grid()->columnWidth(c);
            // A failure here returns from the lambda only and skips the unload; open() then closes
            // the list.
            QCOMPARE(model()->text(1, 0), QStringLiteral("00034"));
            m_host->unload(m_name);
        });
        QCOMPARE(title, QStringLiteral("Inactive Computation Status"));
        QCOMPARE(headers, QStringList({"Empnum", "Employee Name", "Computation Status"}));
        QVERIFY(enabled);
        QCOMPARE(currentRow, 0);
        QCOMPARE(m_calls->names(), QStringList({"sp_CheckComputationStatus"}));
        // The design widths at least; wider where a text needs it.
        for (int c = 0; c < 3; ++c)
            QVERIFY2(widths[c] >= expectedWidths[c], qPrintable(QStringLiteral("column %1: %2 of %3")
                                                                     .arg(c)
                                                                     .arg(widths[c])
                                                                     .arg(expectedWidths[c])));
    }

    void anEmptyListOpensNobody()
    {
        m_calls->script("sp_CheckComputationStatus", inactive({}));
        QStringList headers;
        bool enabled = true;
        open([&] {
            for (int c = 0; c < model()->columnCount(); ++c)
                headers << model()->headerText(c);
            enabled = grid()->isEnabled();
            auto *list = qobject_cast<frmRemindComputationStatus *>(m_host->form(m_name));
            // Called directly, as an empty list has no valid index to emit doubleClicked with.
            list->mshList_DblClick();
            m_host->unload(m_name);
        });
        QCOMPARE(headers, QStringList({"Empnum", "Employee Name", "Computation Status"}));
        QVERIFY(!enabled);
        QVERIFY(StubDataEntry::opened.isEmpty());
    }

    void aDoubleClickOpensTheDataEntryAndItsCloseBringsTheListBack()
    {
        m_calls->script("sp_CheckComputationStatus",
                        inactive({{"00012", "Abad, Rosa M.", "TAX OFF"}, {"00034", "Cruz, Jose P.", "SSS OFF"}}));
        open([&] {
            // Emitting the signal does not move the current index, so both are set to the second
            // row, as a real double-click would.
            grid()->setCurrentIndex(model()->index(1, 1));
            emit grid()->doubleClicked(model()->index(1, 1));
        });
        // The modal show is over: the list waits hidden, the data entry is on view.
        QVERIFY(m_host->isLoaded(m_name));
        QVERIFY(m_host->form(m_name)->frame()->isHidden());
        QCOMPARE(StubDataEntry::opened, QStringList({"0|00034|frmRemindComputationStatus"}));
        QVERIFY(m_host->form(m_entry)->frame()->isVisible());

        m_host->unload(m_entry);
        settle();
        QVERIFY(m_host->form(m_name)->frame()->isVisible());
        // The same list, not read again.
        QCOMPARE(model()->text(1, 0), QStringLiteral("00034"));
        // A second read on the way back would add a second name here.
        QCOMPARE(m_calls->names(), QStringList({"sp_CheckComputationStatus"}));

        // A double-click on the header row opens the current row's employee.
        grid()->setCurrentIndex(model()->index(0, 0));
        // The 2 is a column; the employee comes from the current row, 0, hence 00012. The earlier
        // opening is still noted, so only the last entry is compared.
        emit grid()->horizontalHeader()->sectionDoubleClicked(2);
        QCOMPARE(StubDataEntry::opened.last(), QStringLiteral("0|00012|frmRemindComputationStatus"));
    }

    void everythingUnloadingLeavesNoListBehind()
    {
        m_calls->script("sp_CheckComputationStatus", inactive({{"00012", "Abad, Rosa M.", "TAX OFF"}}));
        // Leaves the list hidden behind a loaded data entry, whose close would normally show the
        // list again; settling before the check gives a late return the chance to show up.
        open([&] { emit grid()->doubleClicked(model()->index(0, 0)); });
        QVERIFY(m_host->unloadAll());
        settle();
        QVERIFY(m_host->loadedForms().isEmpty());
    }
};

QTEST_MAIN(FrmRemindComputationStatusTest)
#include "frmremindcomputationstatus_test.moc"
