#pragma once

#include <QString>

// Compares a laid-out report's text dump (or any text) with its golden file, naming the first line that
// differs; PAYROLL_UPDATE_GOLDEN=1 writes the file (and its folder) instead. Call it from a test function.
void compareGolden(const QString &actual, const QString &expectedPath);
