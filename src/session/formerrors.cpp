/*
 * Turns a caught exception into a message box, telling a database refusal, which has its own text
 * and title, from other errors by its dynamic type.
 */
#include "session/formerrors.h"

#include "platform/db/calls.h"
#include "platform/ui/messages.h"

void ShowCallError(const std::exception &error)
{
    if (const auto *refusal = dynamic_cast<const db::Refusal *>(&error)) {
        ui::ShowMessage(refusal->text(), ui::vbOKOnly + ui::vbExclamation, refusal->title());
        return;
    }
    ui::ShowMessage(QString::fromStdString(error.what()), ui::vbOKOnly + ui::vbCritical, QString());
}

QString WithNothingSaved(const QString &text)
{
    // Both wordings are looked for in any letter case, so "Nothing was saved" inside a refusal is
    // recognised and the sentence does not appear twice.
    if (text.contains(QStringLiteral("nothing was saved"), Qt::CaseInsensitive)
        || text.contains(QStringLiteral("nothing saved"), Qt::CaseInsensitive))
        return text;
    return text + QStringLiteral("\n\nNothing was saved.");
}

void ShowSaveError(const std::exception &error, const QString &title)
{
    if (const auto *refusal = dynamic_cast<const db::Refusal *>(&error)) {
        ui::ShowMessage(WithNothingSaved(refusal->text()), ui::vbOKOnly + ui::vbExclamation, refusal->title());
        return;
    }
    ui::ShowMessage(WithNothingSaved(QString::fromStdString(error.what())), ui::vbOKOnly + ui::vbCritical, title);
}
