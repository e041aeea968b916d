#pragma once

// Included first by each generated batch of test sources (see tests/CMakeLists.txt): QTEST_MAIN,
// QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN define PAYROLL_TEST_ENTRY, which the batch names after
// each test in turn, in place of main(); the test's executable calls it (testmain.cpp). A test that
// writes its own main function names it PAYROLL_TEST_ENTRY too. The body is QtTest's own.

#include <QtTest>

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                            \
    int PAYROLL_TEST_ENTRY(int argc, char *argv[])                                                     \
    {                                                                                                  \
        TESTLIB_SELFCOVERAGE_START(#TestObject)                                                        \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                             \
        __VA_ARGS__                                                                                    \
        TestObject tc;                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                          \
    }
