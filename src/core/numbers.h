#pragma once

#include "core/decimal.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace core {

// The parts of a number text, as read by scanNumber.
struct NumberText {
    bool negative = false;
    QString integerDigits;  // without grouping commas, at least "0"
    QString fractionDigits; // may be empty
};

// The one reading of "is this text a number" used everywhere (amount boxes, flags read as numbers,
// FormatAmount). Accepted:
//   - blanks (spaces, tabs) before and after: " 12 "
//   - one sign in front: "-5", "+5"
//   - thousands commas, only in whole groups of three: "1,234", "12,345,678.5"
//   - a decimal point with digits on either side or both: "1.5", ".5", "5."
// Refused, on purpose:
//   - exponents ("1e5", "1E-2"): a typed "e" in an amount box is a slip, not a power of ten;
//   - parentheses for negatives ("(5)") and trailing signs ("5-"): accounting styles that a clerk
//     never types into this program, and that would turn an amount negative by accident;
//   - misplaced commas ("1,2", "12,34", ",123", "1,234,"): they hide a typing error;
//   - currency signs, blanks inside the number ("1 234", "- 5"), a lone sign or point, "".
//   - numbers too large for an amount (beyond Decimal's range).
std::optional<NumberText> scanNumber(QStringView text);
bool isNumeric(QStringView text);

// The value of the longest beginning of the text that is numeric by the rule above, 0 when none:
// "12abc" -> 12, "1,234.5 pesos" -> 1234.5, "1,23" -> 1, "abc" -> 0, "  -3.25x" -> -3.25.
// Rounded half away from zero to four decimals.
Decimal leadingNumber(QStringView text);

// A text read as a whole number (trimmed, then numeric by the rule above, no fraction digits other
// than zeros): "12" -> 12, " 7 " -> 7, "3.0" -> 3; anything else gives no value.
std::optional<qint64> readInteger(QStringView text);

} // namespace core
