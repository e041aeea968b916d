// Every dialog of a fixed size the program opens offers the window manager no maximise, minimise or
// full screen: its flags ask for none, and it shows as a toolbar window (which openbox draws with its
// close button alone; a dialog or utility window it draws with a maximise button that does nothing).
// The dialogs are every form the main window registers as a dialog and every asking dialog
// (ui::askingDialogs()), each as it stands on view on the demo hospital.

#include "database/procedures/registerall.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/askingdialog.h"
#include "platform/ui/fixeddialog.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "platform/ui/windowsinview.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/demosession.h"
#include "support/formwalk.h"
#include "support/modal.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QTimer>

namespace {


// Why `window`, a dialog of a fixed size on view, would be offered a maximise, a minimise or full
// screen; empty when it is offered none of them.
QString offeredTooMuch(const QWidget *window)
{
    QStringList why;
    const Qt::WindowFlags flags = window->windowFlags();
    if (!(flags & Qt::CustomizeWindowHint))
        why << QStringLiteral("the platform's default buttons");
    if (flags & Qt::WindowMaximizeButtonHint)
        why << QStringLiteral("a maximise button");
    if (flags & Qt::WindowMinimizeButtonHint)
        why << QStringLiteral("a minimise button");
    if (flags & Qt::WindowFullscreenButtonHint)
        why << QStringLiteral("a full screen button");
    if (!window->testAttribute(Qt::WA_X11NetWmWindowTypeToolBar))
        why << QStringLiteral("a dialog's decoration (not a toolbar window)");
    return why.join(QStringLiteral(", "));
}

} // namespace

class FixedDialogsTest : public formwalk::WalkTest {
    Q_OBJECT

private slots:
    void everyFixedDialogFormOffersNoMaximise()
    {
        formwalk::FormsWindow window;
        const QStringList forms = window.showWithForms();
        if (QTest::currentTestFailed())
            return;
        formwalk::KeepingAnswers answers;
        QStringList fixed;
        QStringList faults;
        for (const QString &name : forms) {
            if (window.host.kindOf(name) != ui::FormKind::Dialog)
                continue;
            window.openForm(name, m_employee, [&](ui::Form *form) {
                // A form that closes itself as it loads (nothing to show) has no window to judge.
                if (!form || !form->frame() || !form->frame()->isVisible())
                    return;
                QWidget *frame = form->frame();
                if (frame->minimumSize() != frame->maximumSize())
                    return;
                fixed << name;
                QVERIFY2(ui::isFixedDialog(frame), qPrintable(name));
                if (const QString why = offeredTooMuch(frame); !why.isEmpty())
                    faults << name + QStringLiteral(": ") + why;
            });
            window.closeForm(name);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The walk reached the dialogs known to be fixed.
        QVERIFY2(fixed.contains(QStringLiteral("frmProjectedTaxSettings")) && fixed.contains(QStringLiteral("frmProcessPayroll")),
                 qPrintable(fixed.join(u',')));
    }

    void everyAskingDialogOffersNoMaximise()
    {
        QVERIFY(!ui::askingDialogs().empty());
        QStringList faults;
        QStringList fixed;
        for (const ui::AskingDialogSample &sample : ui::askingDialogs()) {
            const QString name = QString::fromLatin1(sample.className);
            const std::unique_ptr<ui::AskingDialog> dialog = sample.make(m_db->db());
            QVERIFY2(dialog, qPrintable(name));
            bool seen = false;
            QTimer::singleShot(0, this, [&] {
                seen = dialog->isVisible();
                if (ui::isFixedDialog(dialog.get())) {
                    fixed << name;
                    if (const QString why = offeredTooMuch(dialog.get()); !why.isEmpty())
                        faults << name + QStringLiteral(": ") + why;
                }
                dialog->done(QDialog::Rejected);
            });
            dialog->exec();
            QVERIFY2(seen, qPrintable(name));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The code edit dialog is one of them.
        QVERIFY2(fixed.contains(QStringLiteral("CodeEditDialog")), qPrintable(fixed.join(u',')));
    }
};

QTEST_MAIN(FixedDialogsTest)
#include "fixeddialogs_dbtest.moc"
