#pragma once

// The toolkit's headers nearly every test program includes, precompiled once for all of them (see
// tests/CMakeLists.txt). Only the toolkit's and the standard library's headers belong here: a header
// of the project in it would rebuild every test on each change of that header.

#include <QtSql>
#include <QtTest>
#include <QtWidgets>
