// KivoStudio: commissioning of servo drives.

#include "framework/app/WinApp.h"
#include "studio/app/PVLApp.h"

CPVLApp theApp;

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
