// A client of the middleware server in a process of its own: opens a PLC
// that answers late, sends it a command and waits to be killed.

#include <unistd.h>

#include "frame/RlyapiApp.h"
#include "rlyapi.h"

int main() {
    if (RLYInitialize() != 0) return 1;
    CRLYInstance* instance = CRlyapiApp::Get().GetInstance();
    uint16_t h = 0;
    uint32_t scratch = 0;
    instance->m_spComms->OpenPLC(u"[DRVR]PORT:VIRTUAL9;[VPLC]DELAY:30000;[NET]TMO:60000;", 5, &h, &scratch);
    RLYCALLBACKINFO* info = instance->NewRequest(RLYCALLBACKINFO{1, nullptr, 0, nullptr, h, 1, nullptr, 0});
    instance->m_spComms->SendCommand(h, 1, {}, info);
    for (;;) ::pause();
}
