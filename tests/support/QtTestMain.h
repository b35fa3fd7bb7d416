#pragma once

// TL_QTEST_MAIN(TestClass): like QTEST_MAIN, inside private HOME/XDG folders, with the
// application's dark look, as the program starts.
// TL_QTEST_XMAIN(TestClass): the same for tests that need a real X server; without a display
// it reports the test skipped (CTest's SKIP_RETURN_CODE) instead of aborting.
#include "support/TempHome.h"
#include "widgets/HUDAppearance.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

inline constexpr int kTestSkippedExitCode = 77;

// Whether an X server is named; says why the test is skipped when not.
inline bool tlHasXDisplay(const char *program)
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return true;
    std::fprintf(stderr, "SKIP: %s needs an X server; ./dev test runs one under xvfb-run "
                         "(or: xvfb-run -a ctest)\n", program);
    return false;
}

#define TL_QTEST_MAIN_BODY(TestObject)                                                             \
    TempHome home;                                                                                 \
    QApplication app(argc, argv);                                                                  \
    HUDAppearance::apply();                                                                        \
    TestObject tc;                                                                                 \
    QTEST_SET_MAIN_SOURCE_PATH                                                                     \
    return QTest::qExec(&tc, argc, argv);

#define TL_QTEST_MAIN(TestObject)                                                                  \
    int main(int argc, char **argv) { TL_QTEST_MAIN_BODY(TestObject) }

#define TL_QTEST_XMAIN(TestObject)                                                                 \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        if (!tlHasXDisplay(argv[0]))                                                               \
            return kTestSkippedExitCode;                                                           \
        TL_QTEST_MAIN_BODY(TestObject)                                                             \
    }
