// A second client process of the test's project (the first argument): exits
// 0 when it finds the project open by one other client and can add a PLC
// definition to it.

#include "frame/RlyapiApp.h"
#include "platform/text/Text.h"
#include "rlyapi.h"

int main(int argc, char** argv) {
    if (argc < 2 || RLYInitialize() != 0) return 1;
    std::string name = argv[1];
    name.resize(1025);
    uint16_t h = 0;
    if (RLYOpenProject(0, nullptr, name.data(), 1, &h) != 0x0500) return 2;
    uint32_t others = 0;
    if (RLYGetProjectConfig(h, 0, &others) != 0x0500 || others != 1) return 3;
    platform::com::ComPtr<middleware::IRLYProject> project;
    CRlyapiApp::Get().GetDbms()->GetProject(h, project.put());
    RLYITEM plc{};
    plc.dwType = 1;
    middleware::setField(plc.szName, u"PLC1");
    if (!project || CRlyapiApp::MapServerResult(project->AddItem(&plc)) != 0x0500) return 4;
    project.reset();
    RLYCloseProject(h);
    return RLYUninitialize();
}
