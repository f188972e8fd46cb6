/*
 * Answers questions about the platform and the product: two answers are fixed, the ports come from
 * the port map, the version from constants.
 */
#include "common/util/PlatformInfo.h"

#include "platform/serial/PortMap.h"

namespace rly {

bool IsWindowsNTPlatform() {
    return true;
}

int IsJapaneseKeyboard() {
    return 0;
}

int EnumSerialPorts(std::vector<std::string>& ports) {
    ports = platform::serial::PortMap().listPorts();
    return static_cast<int>(ports.size());
}

bool GetModuleVersionText(std::string& text, uint32_t* high) {
    text = std::to_string(KIVO_VERSION_MAJOR) + "." + std::to_string(KIVO_VERSION_MINOR) + "." +
           std::to_string(KIVO_VERSION_PATCH) + "." + std::to_string(KIVO_VERSION_TWEAK);
    // Version 3.7 gives 0x00030007; a minor number above 65535 would spill into the major half.
    if (high) *high = (static_cast<uint32_t>(KIVO_VERSION_MAJOR) << 16) | KIVO_VERSION_MINOR;
    return true;
}

}  // namespace rly
