#include "platform/ui/cancellableprogress.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>

namespace ui {

namespace {
CancellableProgress *g_current = nullptr;
}

CancellableProgress::CancellableProgress(QWidget *parent, const QString &text, int total)
    : m_dialog(std::make_unique<QProgressDialog>(text, QStringLiteral("Cancel"), 0, qMax(total, 0), parent)),
      m_previous(g_current)
{
    g_current = this;
    m_dialog->setObjectName(QStringLiteral("frmCancellableProgress"));
    m_dialog->setWindowTitle(QStringLiteral("Quorvel"));
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    // The dialog's own cancel would hide it at once; the work decides when it ends. (Qt makes that
    // connection by name, so only a disconnect of every slot of the dialog itself removes it.)
    QObject::disconnect(m_dialog.get(), &QProgressDialog::canceled, m_dialog.get(), nullptr);
    // The Cancel button and Esc both come here.
    QObject::connect(m_dialog.get(), &QProgressDialog::canceled, m_dialog.get(), [this] { cancel(); });
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_dialog->setValue(0);
    m_dialog->show();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

CancellableProgress::~CancellableProgress()
{
    QApplication::restoreOverrideCursor();
    m_dialog->hide();
    g_current = m_previous;
}

bool CancellableProgress::next()
{
    ++m_done;
    if (m_done > 0 && m_done <= m_dialog->maximum())
        m_dialog->setValue(m_done);
    // Input reaches only the modal progress window (its Cancel button); a second command cannot
    // start while the program is busy.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return m_cancelled;
}

void CancellableProgress::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    m_dialog->setLabelText(m_dialog->labelText() + QStringLiteral("\nCancelling..."));
}

CancellableProgress *CancellableProgress::current()
{
    return g_current;
}

} // namespace ui
