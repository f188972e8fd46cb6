// An automation client of QF-Net in a process of its own: opens the project
// (the first argument), creates a QF-Net object, hands it the project's
// handle, writes "shown" and QF-Net's answer, and waits to be ended.

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/NetworkAutomation.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IDispatch.h"
#include "platform/com/remote/Activation.h"
#include "platform/places/Places.h"
#include "rlyapi.h"

namespace com = platform::com;

int main(int argc, char** argv) {
    if (argc < 2 || RLYInitialize() != 0) return 1;
    std::string name = argv[1];
    name.resize(1025);
    uint16_t hProject = 0;
    if (RLYOpenProject(0, nullptr, name.data(), 1, &hProject) != 0x0500) return 2;
    com::ComPtr<com::IDispatch> tool;
    if (com::remote::createLocalInstance(CLSID_QfNet, platform::places::installDir() / "qfnet",
                                         com::Instancing::PerObject, com::IDispatch::iid,
                                         reinterpret_cast<void**>(tool.put())) != com::S_OK)
        return 3;
    std::vector<com::Variant> args{com::Variant(static_cast<int16_t>(hProject))};
    com::Variant result;
    bool shown = false;
    if (tool->Invoke(2, com::InvokeKind::Method, args, &result, nullptr) != com::S_OK ||
        result.toBool(shown) != com::S_OK)
        return 4;
    std::printf("shown %d\n", shown ? 1 : 0);
    std::fflush(stdout);
    for (;;) ::pause();
}
