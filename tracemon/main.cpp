/*
 * Constructs the application object before main, which passes its arguments to AfxWinMain.
 */
#include "TraceMonApp.h"

namespace {

CTraceMonApp theApp;

}  // namespace

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
