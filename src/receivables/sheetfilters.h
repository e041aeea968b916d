#pragma once

#include "core/decimal.h"

#include <QChar>

class QLineEdit;

namespace receivables {

// The typing rule of the special-payroll and special-project editors: upper case, no apostrophe,
// and no second decimal point (a point in the selected text, which the character replaces, does
// not count).
QChar upperOnePointNoApostrophe(const QLineEdit &editor, QChar c);

// The amount cells' rule on top of it: digits and one point only.
QChar digitsOnePoint(const QLineEdit &editor, QChar c);

// An amount box's text as a number, read as the "0.00" amount format reads it (a text that is not a
// number is 0).
core::Decimal amountOf(const QString &text);

} // namespace receivables
