/*
 * Sounds the application's beep and counts the calls, whatever their type.
 */
#include "studio/support/MessageBeep.h"

#include <QApplication>

namespace {

int g_nBeeps = 0;

}  // namespace

void MessageBeep(UINT) {
    ++g_nBeeps;
    QApplication::beep();
}

int MessageBeepCount() {
    return g_nBeeps;
}
