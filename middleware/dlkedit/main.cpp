/*
 * Defines the application object as a static, constructed before main passes its arguments to
 * AfxWinMain.
 */
#include "framework/app/WinApp.h"
#include "middleware/dlkedit/DlkEditApp.h"

namespace {

CDlkEditApp theApp;

}  // namespace

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
