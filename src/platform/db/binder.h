#pragma once

#include "platform/db/signature.h"

#include <QVariant>

namespace db {

// The typed value of argument `index` (0-based) of a call, converted by its declared type (see
// ArgType). `value` is what the caller passed, or the default for a left-out optional argument.
// Throws DbError naming the call, the argument's position (1-based) and name, and the value:
//   "sp_SaveStoreEntry: argument 3 (DateStart) is not a date: '13/45/2024'"
// Typed results: Text/Key QString; Date QDate (a null QDate variant for none); Numeric core::Decimal;
// Integer qint64; Flag/Switch int; Bytes QByteArray.
QVariant bindArgument(const Signature &signature, int index, const QVariant &value);

// Every argument of a call, with defaults filled in; checks the arity first.
QVariantList bindArguments(const Signature &signature, const QVariantList &values);

// The null date value every "no date" binds as.
QVariant nullDate();

} // namespace db
