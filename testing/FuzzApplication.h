#pragma once

// The application object of a fuzz program whose reader needs one (windows,
// the serial control, the translation layer): made at the first call, on the
// offscreen platform unless the environment names another (the driver's
// default, and what kivo_add_fuzz's QT option sets for the test), and kept
// for the whole run (the process's end takes it).

#include <QApplication>

namespace kivo::testing {

inline QApplication& fuzzApplication() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace kivo::testing
