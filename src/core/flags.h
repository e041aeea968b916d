#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace core {

// The flag and Boolean readings of the program. Every comparison of a flag text goes through one
// of these; which one a caller uses is part of what it means.

// Exactly "1": rights and most option flags. " 1", "1 ", "01", "Y", "True" are not.
bool flagIsOne(QStringView text);

// "True" or "1", as the profile's Boolean properties are tested. Letter case counts: the program
// writes "True" itself, so "true" or "TRUE" is not a value it ever meant.
bool flagIsTrue(QStringView text);

// Trimmed and read as a number, equal to `value`: " 1 ", "01" and "1.0" are 1. A text that is not a
// number equals nothing. Switch rows of the option table are read this way.
bool flagNumberEquals(QStringView text, qint64 value);

// The value a flag text binds as in the database: "1", "True", "TRUE", "1.00" give 1; "0",
// "False", "FALSE", "0.00" and "" give 0; with `allowGrey`, "2" gives 2 (the grey state of the
// compute switches). Anything else gives no value: the caller refuses it.
std::optional<int> flagToBit(QStringView text, bool allowGrey = false);

// "1" for true, "0" for false.
QString BoolToFlag(bool value);
// "True" / "False", how the profile's Boolean properties travel.
QString boolText(bool value);

} // namespace core
