/*
 * Checks the date picker form through the host's modal show, the way a calling form uses it: the
 * PayrollDate property carries a preset in and the picked date out, as MM/dd/yyyy text. Each case
 * gets a fresh work area and host. Its steps run from inside the modal show, because that call
 * blocks while the picker is open.
 */
#include "core/dates.h"
#include "platform/ui/formhost.h"
#include "platform/ui/frmdatelist.h"

#include <QtTest>

#include <QCalendarWidget>
#include <QMdiArea>
#include <QPushButton>

class FrmDateListTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;

    // Null once the picker is unloaded, so this and calendar() can be used only inside the act
    // given to pick().
    ui::Form *picker() const { return m_host->form(QStringLiteral("frmDateList")); }
    QCalendarWidget *calendar() const { return picker()->findChild<QCalendarWidget *>(QStringLiteral("mvwFileValue")); }
    QString payrollDate() const
    {
        return m_host->properties(QStringLiteral("frmDateList")).text(QStringLiteral("PayrollDate"));
    }

    // Shows the picker modally as a caller does, with `act` run inside the modal show.
    void pick(const QString &preset, const std::function<void()> &act)
    {
        m_host->properties(QStringLiteral("frmDateList")).set(QStringLiteral("PayrollDate"), preset);
        // Queued before the show because showModal blocks: the zero timer fires in the modal
        // show's own event loop. The act has to close the picker, or the show never returns.
        QTimer::singleShot(0, this, act);
        m_host->showModal(QStringLiteral("frmDateList"));
        QVERIFY(!m_host->isLoaded(QStringLiteral("frmDateList")));
    }

private slots:
    void init()
    {
        m_area = new QMdiArea;
        m_area->show();
        m_host = new ui::FormHost(m_area);
        ui::frmDateList::registerWith(*m_host);
    }

    void cleanup()
    {
        // The host works on the area, so it goes first.
        delete m_host;
        delete m_area;
    }

    void pickingGivesTheDateAsMonthDayYear()
    {
        QString title;
        pick(QStringLiteral("02/15/2024"), [&] {
            title = picker()->frame()->windowTitle();
            QVERIFY(calendar());
            calendar()->setSelectedDate(QDate(2024, 3, 5));
            picker()->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        });
        QCOMPARE(title, QStringLiteral("Payroll Dates"));
        QCOMPARE(payrollDate(), QStringLiteral("03/05/2024"));
    }

    void closingWithoutPickingKeepsThePreset()
    {
        pick(QStringLiteral("02/15/2024"), [&] {
            calendar()->setSelectedDate(QDate(2024, 3, 5)); // looked at, not picked
            picker()->frame()->close();
        });
        QCOMPARE(payrollDate(), QStringLiteral("02/15/2024"));
    }

    void theCalendarOpensOnTodayWhateverThePreset()
    {
        // Filled inside the act and compared after it, since the calendar goes away with the
        // picker.
        QDate shown;
        int shownMonth = 0;
        pick(QStringLiteral("01/15/1999"), [&] {
            shown = calendar()->selectedDate();
            shownMonth = calendar()->monthShown();
            picker()->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        });
        QCOMPARE(shown, core::today());
        QCOMPARE(shownMonth, core::today().month());
        QCOMPARE(payrollDate(), core::today().toString(QStringLiteral("MM/dd/yyyy")));
    }
};

QTEST_MAIN(FrmDateListTest)
#include "frmdatelist_test.moc"
