/*
 * Installs the program-wide input rules and style while the application object is built, then
 * wraps the delivery of each event so that an escaping exception becomes a message box.
 */
#include "platform/ui/application.h"

#include "platform/ui/busyguard.h"
#include "platform/ui/entrystyle.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"
#include "platform/ui/textboxes.h"
#include "platform/ui/typeahead.h"
#include "platform/ui/windowsinview.h"

#include <exception>

namespace ui {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    dropInputAfterDatabaseWaits();
    installAccessKeys();
    installTextRules();
    installWindowsInView();
    installTypeAhead();
    applyProgramStyle();
}

QString eventErrorText(const char *what)
{
    // Read as UTF-8, which is what QString::toStdString writes, so accented letters in a
    // ReportError survive.
    return QStringLiteral("ERROR: %1").arg(QString::fromUtf8(what));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowMessage(eventErrorText(e.what()), vbCritical);
    } catch (...) {
        ShowMessage(eventErrorText("an unknown failure"), vbCritical);
    }
    return true;
}

} // namespace ui
