#pragma once

#include "core/decimal.h"

#include <QString>

namespace adjustments {

// The value of an amount box: its number (grouping allowed), 0 for a blank or non-numeric text.
core::Decimal boxValue(const QString &text);
// An amount as the boxes show it: "#,##0.00".
QString boxText(const core::Decimal &value);

// The two typed boxes of a processed line derive each other: the adjustment is the new amount less
// the current amount, the new amount the current amount plus the adjustment.
QString adjustmentFromNewAmount(const QString &current, const QString &newAmount);
QString newAmountFromAdjustment(const QString &current, const QString &adjustment);

// The net pay once a pending adjustment of a line is saved: the stored net pay plus the adjustment
// for an earning ('E'), less it for a deduction ('D'); report items and employer shares leave it.
core::Decimal netPayWithAdjustment(const core::Decimal &storedNetPay, const core::Decimal &adjustment,
                                   const QString &payType);

// The period rule of the adjustment windows: an accumulated half is refused with "WARNING! Data has
// already been accumulated.", a half not entered or not processed with the period guard's warning.
// The flags are read from the database first (another workstation may have accumulated since).
// Shows the message and returns true when the caller must stop.
bool periodRefusesAdjustment(const QString &title);

} // namespace adjustments
