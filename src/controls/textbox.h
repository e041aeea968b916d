#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace controls {

// Makes the text box of a stored text column: it takes no more characters than the column may
// hold (core::textLengthOf), whether typed or pasted. A column without a limit takes any length.
QLineEdit *makeTextBox(const QString &column, QWidget *parent = nullptr);

} // namespace controls
