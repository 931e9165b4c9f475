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
