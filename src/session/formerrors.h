#pragma once

#include <QString>

#include <exception>

// A form's handler that called the database and failed: a refusal shows its own text and title (OK
// with the exclamation icon), any other error its description (OK with the stop icon), as the
// command dispatcher shows the errors of a command.
void ShowCallError(const std::exception &error);

// A save that the database refused or that failed (rolled back whole): as ShowCallError, and the
// message tells the clerk that nothing was saved where its text does not say so already. `title`
// is that of an error that is no refusal (a refusal keeps its own).
void ShowSaveError(const std::exception &error, const QString &title = QString());

// `text`, followed by "Nothing was saved." unless it says so already.
QString WithNothingSaved(const QString &text);
