/*
 * Constructs the application object before main runs, then hands control to AfxWinMain.
 */
#include "framework/app/WinApp.h"
#include "middleware/stats/StatisticsApp.h"
#include "platform/loader/FileVersion.h"

KIVO_EMBED_FILE_VERSION(KIVO_FILE_VERSION_TEXT);

namespace {

CStatisticsApp theApp;

}  // namespace

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
