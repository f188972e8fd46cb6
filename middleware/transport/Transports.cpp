#include "common/config/ConfigString.h"
#include "middleware/server/Results.h"
#include "middleware/transport/CompoWayFTransport.h"
#include "middleware/transport/PlcTransport.h"
#include "middleware/transport/VirtualPlcTransport.h"
#include "platform/text/Text.h"

namespace middleware {

std::unique_ptr<PlcTransport> openTransport(const std::string& config, Timers& timers, RLYRESULT& error) {
    const std::string port = rly::GetConfigEntryString(config.c_str(), "DRVR", "PORT");
    if (port.rfind("VIRTUAL", 0) == 0) {
        if (auto plc = VirtualPlcTransport::open(config, timers)) return plc;
        error = kCommsBadConfig;
        return nullptr;
    }
    if (platform::text::equalsNoCase(rly::GetConfigEntryString(config.c_str(), "NET", "NET"), "CompowayF"))
        return CompoWayFTransport::open(config, timers, error);
    // The PLC networks come with their transports.
    error = port.empty() ? kCommsBadConfig : kCommsNoService;
    return nullptr;
}

}  // namespace middleware
