// A client of the middleware server in a process of its own that asks for
// large replies and never takes them: it sends a virtual PLC of its own as
// many commands with a reply of 64 KiB as the first argument says, writes
// "sent" on its output, and never pumps its messages until it is ended.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frame/RlyapiApp.h"
#include "rlyapi.h"

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 1;
    if (RLYInitialize() != 0) return 1;
    CRLYInstance* instance = CRlyapiApp::Get().GetInstance();
    uint16_t h = 0;
    uint32_t scratch = 0;
    instance->m_spComms->OpenPLC(u"[DRVR]PORT:VIRTUAL8;", 5, &h, &scratch);
    // The virtual PLCs' test command that answers with a block of the bytes asked for.
    const std::vector<uint8_t> fill = {0xFF, 0xFF, 0x08, 0x00, 0x01, 0x00,
                                       0x04, 0x00, 0xF8, 0xFF, 0x00, 0x00};
    for (int i = 0; i < count; ++i) {
        RLYCALLBACKINFO* info =
            instance->NewRequest(RLYCALLBACKINFO{1, nullptr, 0, nullptr, h, 0xF001, nullptr, 0});
        if (RLY_CODE(CRlyapiApp::MapServerResult(instance->m_spComms->SendCommand(h, 0xF001, fill, info))) !=
            0)
            return 2;
    }
    std::printf("sent\n");
    std::fflush(stdout);
    for (;;) ::pause();
}
