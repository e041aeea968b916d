#pragma once

#include <QString>
#include <QStringList>

// The next free payroll code: the highest code made only of digits, plus one, written with at least
// three digits ("001" for none, "042" after 041, "1000" after 999). Codes with other characters
// do not count.
QString NextBuildCode(const QStringList &storedCodes);
// The same over the build file as stored now (read, not reserved).
QString NextBuildCode();
