#pragma once

#include <exception>

// A form's handler that called the database and failed: a refusal shows its own text and title (OK
// with the exclamation icon), any other error its description (OK with the stop icon), as the
// command dispatcher shows the errors of a command.
void ShowCallError(const std::exception &error);
