// A second client process of a PLC: opens the project (the first argument)
// and its PLC (the second) exclusively, and holds it until it is ended.

#include <unistd.h>

#include <string>

#include "rlyapi.h"

int main(int argc, char** argv) {
    if (argc < 3 || RLYInitialize() != 0) return 1;
    std::string project = argv[1];
    project.resize(1025);
    uint16_t hProject = 0;
    if (RLYOpenProject(0, nullptr, project.data(), 1, &hProject) != 0x0500) return 2;
    uint16_t hPLC = 0;
    if (RLYOpenPLC(hProject, argv[2], 5, &hPLC) != 0x0800) return 3;
    for (;;) ::pause();
}
