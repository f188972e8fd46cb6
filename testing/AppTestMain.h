#pragma once

// The main of a Qt test that starts one of our programs inside the test
// process. The program reads the application's command line for a file to
// open, while the test process's own arguments are QTest's (test function
// names, -o, -v2): the application is given the program name alone, and
// QTest the whole command line.

#include <QApplication>
#include <QtTest>

#define KIVO_QTEST_APP_MAIN(TestObject)              \
    int main(int argc, char* argv[]) {               \
        int programArgc = 1;                         \
        QApplication app(programArgc, argv);         \
        QApplication::setAttribute(Qt::AA_Use96Dpi); \
        TestObject test;                             \
        QTEST_SET_MAIN_SOURCE_PATH                   \
        return QTest::qExec(&test, argc, argv);      \
    }
