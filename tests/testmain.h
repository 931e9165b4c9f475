#pragma once

#include "tapplication.h"

#include <QTest>

// Runs a Qt Test class inside the program's own application object, so the
// widgets under test get the program's style, names and error handling.
#define KELVARO_TEST_MAIN(TestClass)                                             \
    int main(int argc, char *argv[])                                             \
    {                                                                            \
        const std::unique_ptr<TApplication> app = TApplication::open(argc, argv); \
        TestClass test;                                                          \
        return QTest::qExec(&test, argc, argv);                                  \
    }

// The same on offscreen screens of the test's own: a configuration file
// beside the test (KELVARO_TEST_SOURCE) and the scale of each screen by name.
#define KELVARO_TEST_MAIN_ON_SCREENS(TestClass, configFile, screenScales)                   \
    int main(int argc, char *argv[])                                                         \
    {                                                                                        \
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KELVARO_TEST_SOURCE "/" configFile); \
        qputenv("QT_SCREEN_SCALE_FACTORS", screenScales);                                    \
        const std::unique_ptr<TApplication> app = TApplication::open(argc, argv);            \
        TestClass test;                                                                      \
        return QTest::qExec(&test, argc, argv);                                              \
    }
