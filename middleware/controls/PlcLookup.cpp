/*
 * Answers what the controls ask about PLCs: names of open ones come from the client library,
 * properties of models from the device table. The model questions all go through plcOf, so an
 * unknown device or one that is no PLC gets false.
 */
#include "middleware/controls/PlcLookup.h"

#include <algorithm>
#include <string_view>

#include "common/config/ConfigString.h"
#include "platform/text/Text.h"
#include "rlyapi.h"

namespace middleware::controls {
namespace {

// The library gets these buffers without their sizes, so they must hold the longest text it
// writes, NUL included.
constexpr std::size_t kKeyChars = 8;
constexpr std::size_t kNameChars = 1024;
constexpr std::size_t kConfigChars = 4097;
constexpr std::size_t kCommentChars = 255;
constexpr std::string_view kDataLinkNetworks[] = {"VEXLINK", "TESSELLINK", "VEXNET"};

// A device counts as a PLC only when it has at least one mode.
const devices::DeviceType* plcOf(const std::string& model) {
    const devices::DeviceType* device = deviceOfModel(model);
    return device && !devices::modesOf(*device).empty() ? device : nullptr;
}

}  // namespace

uint16_t projectOf(const std::string& config) {
    return static_cast<uint16_t>(rly::GetConfigEntryInt(config.c_str(), "PROJECT", "HANDLE"));
}

std::optional<std::string> openPlcName(uint16_t hPLC, uint16_t hProject) {
    uint16_t hOpenProject = 0;
    char key[kKeyChars] = {};
    if (!hPLC || RLY_CODE(RLYGetOpenPLCInfo(hPLC, &hOpenProject, key)) != 0) return std::nullopt;
    // The project the library reports wins over the caller's: given 3 and reported 5, the lookup
    // uses 5.
    if (hOpenProject) hProject = hOpenProject;
    std::string name(kNameChars, '\0'), config(kConfigChars, '\0'), comment(kCommentChars, '\0');
    // An open PLC whose details cannot be read is named by its key, so nullopt is left to mean
    // that the PLC is not open.
    if (RLY_CODE(RLYGetPLCInfo(hProject, key, name.data(), config.data(), comment.data())) != 0) return key;
    name.resize(name.find('\0'));
    return name;
}

const devices::DeviceType* deviceOfModel(const std::string& text) {
    // Accepts a configuration or a bare model name: "[DEV]DEV:MX7G-H;" is looked up by its DEV
    // entry, "MX7G-H(FB)" is cut to "MX7G-H", and a name without "(FB)" stays whole because find()
    // then returns npos.
    const std::string name = text.find("[DEV]") != std::string::npos
                                 ? rly::GetConfigEntryString(text.c_str(), "DEV", "DEV")
                                 : text.substr(0, text.find("(FB)"));
    return devices::findDeviceType(platform::text::trim(name));
}

bool isPlc(const std::string& model) {
    return plcOf(model) != nullptr;
}

bool routesNetworks(const std::string& model) {
    const devices::DeviceType* device = plcOf(model);
    if (!device) return false;
    const auto networks = devices::networksOf(*device);
    return std::any_of(networks.begin(), networks.end(),
                       [](const devices::NetworkType* n) { return n->code; });
}

bool linksData(const std::string& model) {
    const devices::DeviceType* device = plcOf(model);
    if (!device) return false;
    const auto networks = devices::networksOf(*device);
    return std::any_of(networks.begin(), networks.end(), [](const devices::NetworkType* n) {
        // The id must equal one of the listed names exactly, case included.
        return std::find(std::begin(kDataLinkNetworks), std::end(kDataLinkNetworks), n->id) !=
               std::end(kDataLinkNetworks);
    });
}

}  // namespace middleware::controls
