#pragma once

// TL_QTEST_MAIN(TestClass): like QTEST_MAIN, inside private HOME/XDG folders.
#include "support/TempHome.h"

#include <QApplication>
#include <QTest>

#define TL_QTEST_MAIN(TestObject)                                                                  \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        TempHome home;                                                                             \
        QApplication app(argc, argv);                                                              \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
