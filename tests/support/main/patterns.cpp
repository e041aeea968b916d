// The set-up and clean-up of a test run's migrated pattern (TestDatabase::makeRunPattern), run by
// ctest before and after the database tests of a backend (tests/CMakeLists.txt):
//   payroll_test_patterns make    migrates once and keeps the result as the run's pattern
//   payroll_test_patterns drop    drops the server's pattern
// The backend is the test run's (PAYROLL_TEST_BACKEND); without a PostgreSQL server it says so, as a
// database test does, and ctest counts it as skipped.

#include "database/procedures/registerall.h"
#include "support/testdatabase.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool make = argc == 2 && std::strcmp(argv[1], "make") == 0;
    const bool drop = argc == 2 && std::strcmp(argv[1], "drop") == 0;
    if (!make && !drop) {
        std::fprintf(stderr, "Usage: %s make|drop\n", argv[0]);
        return 2;
    }
    if (!TestDatabase::available()) {
        std::printf("PAYROLL_TEST_PG is not set: no PostgreSQL server for this run\n");
        return 0;
    }
    try {
        // As the database tests are when they migrate: the procedures registered, and with them the
        // check that clears what the migrations' own writes recorded as changes of the run's inputs.
        database::registerAll();
        if (make)
            TestDatabase::makeRunPattern();
        else
            TestDatabase::dropRunPattern();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
