#pragma once

// Shorthands for the result columns that the procedures declare.

#include "platform/db/signature.h"

namespace database {

// A figure's result column: num("Amount") for db::col("Amount", db::ColumnType::Numeric).
inline db::Column num(const char *label)
{
    return db::col(QString::fromLatin1(label), db::ColumnType::Numeric);
}

} // namespace database
