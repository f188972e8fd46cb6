// Any bytes as the registry's machine hive, which holds the serial port map
// ("$DEV" stands for the folder of the machine's devices): the ports listed
// then each lead to a device, and every device of the machine is reachable
// under the port name it was listed with.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "platform/serial/PortMap.h"
#include "testing/Fuzz.h"
#include "testing/TestRoot.h"

namespace fs = std::filesystem;
using kivo::testing::fuzzCheck;
using platform::serial::PortMap;

namespace {

// A /dev of plain files standing for USB serial devices.
const fs::path& devices() {
    static const fs::path dev = [] {
        const fs::path folder = kivo::testing::testRoot() / "dev";
        fs::create_directories(folder);
        for (const char* name : {"ttyUSB0", "ttyACM3"}) std::ofstream(folder / name) << "";
        return folder;
    }();
    return dev;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string hive(bytes);
    for (std::size_t at = hive.find("$DEV"); at != std::string::npos; at = hive.find("$DEV", at))
        hive.replace(at, 4, devices().string());
    std::error_code ec;
    fs::create_directories(platform::places::registryDir(), ec);
    platform::files::writeFileAtomic(platform::places::registryDir() / "HKEY_LOCAL_MACHINE.hive", hive, ec);
    platform::serial::portNumber(bytes.substr(0, bytes.find('\n')));

    const PortMap map(devices(), kivo::testing::testRoot() / "sys");
    const std::vector<std::string> ports = map.listPorts();
    std::set<fs::path> reached;
    for (const std::string& port : ports) {
        const auto device = map.devicePath(port);
        fuzzCheck(device.has_value(), "a listed port leads to no device");
        if (device) reached.insert(*device);
    }
    for (const char* name : {"ttyUSB0", "ttyACM3"})
        fuzzCheck(reached.count(devices() / name) == 1, "a device of the machine is under no port name");
    return 0;
}
