/*
 * Classifies device codes and network identifiers by fixed lists, and turns a configuration's
 * device entry into a model name, version and suffix with the catalogue's help. The wider tests
 * are built on narrower ones, so a code added to IsHCpuFamily also changes IsNetworkPLC,
 * IsMXSeries, IsRoutingPLC and the tests that rest on them. Names are compared exactly, case
 * included. Nothing is kept between calls.
 */
#include "plc/DeviceTypes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "common/config/ConfigString.h"
#include "plc/DeviceCatalog.h"

namespace {

struct DeviceTypeEntry {
    int code;
    const char* name;
};

// Searched in this order both ways: several codes share a name, and the first
// code of a name is the one a name gives (25 before 24 for "K50").
constexpr DeviceTypeEntry kDeviceTypes[] = {
    {0, "PKC"},      {1, "RVM7"},       {2, "RV50"},     {3, "RV100"},      {4, "RV200"},
    {5, "K200H"},    {6, "K100H"},      {7, "K20H"},     {8, "K20HS"},      {9, "K20HX"},
    {10, "K20HG"},   {11, "K20HE"},     {13, "K20HX-Z"}, {14, "K20HG-Z"},   {15, "K20HE-Z"},
    {16, "KQ7"},     {17, "KP7(KP7A)"}, {19, "LRM7"},    {20, "K**H"},      {21, "K**H"},
    {22, "K**H"},    {23, "K**H"},      {25, "K50"},     {24, "K50"},       {26, "K50"},
    {27, "K50"},     {28, "K50"},       {29, "K**K"},    {30, "K**K"},      {31, "K**K"},
    {32, "K**K"},    {33, "K**P"},      {34, "K**P"},    {35, "K**P"},      {36, "K**P"},
    {37, "K2"},      {38, "MX7H"},      {39, "MX7G"},    {40, "Gatewise"},  {41, "RVM7-V2"},
    {42, "TDSK"},    {43, "KP8*"},      {44, "KQ7H"},    {45, "LRM7-V2"},   {47, "MX7G-H"},
    {46, "MX7H-H"},  {49, "MJ7H-H"},    {50, "MJ7G-H"},  {48, "KP8*-S*"},   {51, "MJ7M"},
    {66, "FZ7-CM"},  {67, "FZ7-MMP"},   {68, "FZ7-MMA"}, {10001, "MX7D-S"}, {10002, "MX7D-H"},
    {kNoDevice, ""},
};
// Guards against an entry lost or added by accident; a deliberate change to the table must change
// this count too.
static_assert(std::size(kDeviceTypes) == 56);

template <std::size_t N>
bool In(int code, const std::array<int, N>& codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool InRange(int code, int first, int last) {
    return code >= first && code <= last;
}

bool OneOf(const std::string& network, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), network) != names.end();
}

std::string Format(const char* format, int value) {
    // The formats used here add at most four characters to an int of up to eleven, so the text
    // fits. Each format must hold exactly one int conversion.
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

bool IsMxOrMjKey(const std::string& key) {
    return key.starts_with("MX") || key.starts_with("MJ");
}

std::string TrimLeft(const std::string& text) {
    // Only blanks are trimmed, not tabs; a text of nothing but blanks becomes empty.
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string Trim(const std::string& text) {
    const std::string left = TrimLeft(text);
    const std::size_t last = left.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : left.substr(0, last + 1);
}

// Network identification replies and the networks they name.
struct NetworkReply {
    uint16_t type;
    const char* network;
};
constexpr NetworkReply kNetworkReplies[] = {
    {222, "VEXLINK"}, {223, "ETHERNET"}, {224, "VEXNET"}, {234, "TESSELLINK"}, {900, "DEVICENET"},
};
// Unit types of a unit list and their networks.
constexpr NetworkReply kNetworkUnits[] = {
    {1, "VEXLINK"},
    {2, "VEXNET"},
    {4, "ETHERNET"},
    {8, "TESSELLINK"},
};

template <std::size_t N>
const char* NetworkOf(int type, const NetworkReply (&table)[N]) {
    // The result points at a string literal, so callers may keep it without owning it.
    for (const NetworkReply& entry : table)
        if (entry.type == type) return entry.network;
    return nullptr;
}

// The KQ7H variants of these second identification values.
bool IsKQ7HOf(int code, int second, std::initializer_list<int> seconds) {
    return IsKQ7H(code) && std::find(seconds.begin(), seconds.end(), second) != seconds.end();
}

}  // namespace

const char* NetworkOfReply(uint16_t type) {
    return NetworkOf(type, kNetworkReplies);
}

const char* NetworkOfUnitType(int type) {
    return NetworkOf(type, kNetworkUnits);
}

const char* NetworkOfPCDevice(int second) {
    switch (second) {
        case 0:
            return "VEXLINK";
        case 1:
            return "TESSELLINK";
        default:
            return nullptr;
    }
}

int DeviceTypeCode(const std::string& name) {
    // The name AdjustModelName can give an MX7G is not in the table, so it is mapped back first.
    // Going from code to name and back can change the code: 26 gives "K50", which gives 25. A name
    // that still carries a suffix matches no entry and gives kNoDevice, as does an empty one.
    const std::string wanted = name == "MX7G/MJ7G" ? "MX7G" : name;
    for (const DeviceTypeEntry& entry : kDeviceTypes)
        if (wanted == entry.name) return entry.code;
    return kNoDevice;
}

std::string DeviceTypeName(int code) {
    for (const DeviceTypeEntry& entry : kDeviceTypes)
        if (entry.code == code) return entry.name;
    return {};
}

std::string CpuName(int code, int cpu) {
    // The width matters for matching texts: CPU 3 is "C03" for code 19, while code 48 pads with
    // blanks, so 5 becomes "S  5". CPU 67 is "CPU67" for code 38 but "CPU67H" for code 46. Code 43
    // ignores the number.
    switch (code) {
        case 19:
        case 45:
            return Format("C%02d", cpu);
        case 20:
            return Format("C%dD", cpu);
        case 43:
            return "CPUxx";
        case 48:
            return Format("S%3d", cpu);
        case 51:
            return Format("CPU%02d", cpu);
        default:
            return Format(IsHCpuFamily(code) ? "CPU%02dH" : "CPU%02d", cpu);
    }
}

std::string NetworkDescription(const std::map<std::string, std::string>& networkTypes,
                               const std::string& name) {
    const auto it = networkTypes.find(name);
    return it == networkTypes.end() ? std::string() : it->second;
}

int MaxNodeNumber(const std::string& network) {
    // The highest node number of each network; 0 stands for a network without a limit here, the
    // serial ones among them.
    if (network == "VEXLINK" || network == "TESSELLINK") return 62;
    if (network == "VEXNET") return 126;
    if (network == "ETHERNET" || network == "ETNTCPFINS") return 254;
    if (network == "DEVICENET") return 63;
    return 0;
}

int TrailingNumber(const std::string& text) {
    // Digits are expected from the first one to the end of the text. They are added from the right
    // with growing weight, so "CPU42" gives 2 + 40 = 42. Only the last five count, which keeps the
    // value below 100000: "123456" gives 23456.
    const std::size_t digit = text.find_first_of("0123456789");
    if (digit == std::string::npos) return 0;
    const std::string rest = text.substr(digit);
    int value = 0;
    int weight = 1;
    for (std::size_t i = 0; i < 5 && i < rest.size(); ++i, weight *= 10)
        value += (static_cast<unsigned char>(rest[rest.size() - 1 - i]) - 48) * weight;
    return value;
}

bool IsHCpuFamily(int code) {
    return In(code, std::array{46, 47, 49, 50, 66, 67, 68, 10001, 10002});
}

bool IsNetworkPLC(int code) {
    // Includes codes 0 and 40, which IsPCDevice also holds for; callers that mean a PLC proper
    // must exclude them, as CommandFlagsOf does.
    return InRange(code, 0, 4) || In(code, std::array{38, 39, 40, 41, 51}) || IsHCpuFamily(code);
}

bool IsRVSeries(int code) {
    return InRange(code, 1, 4) || code == 41;
}

bool IsMXSeries(int code) {
    return In(code, std::array{38, 39, 51}) || IsHCpuFamily(code);
}

bool IsKNetworkPLC(int code) {
    // Shares no code with IsNetworkPLC. Code 48 belongs here but not to IsRoutingPLC, which is why
    // CommandFlagsOf asks for both.
    return InRange(code, 5, 11) || InRange(code, 13, 15) || code == 44 || code == 48;
}

bool IsCompactPLC(int code) {
    return In(code, std::array{16, 17, 19, 42, 43, 45});
}

bool IsK50(int code) {
    // Codes 26 to 28 bear the same name in the table but fail this test. A code looked up from the
    // name is 25 and passes.
    return code == 24 || code == 25;
}

bool IsPCDevice(int code) {
    return code == 0 || code == 40;
}

bool IsGatewayDevice(int code) {
    return code == 40;
}

bool IsK20HAlpha(int code) {
    // Each of these codes also passes IsKNetworkPLC.
    return InRange(code, 9, 11) || InRange(code, 13, 15);
}

bool IsRoutingPLC(int code) {
    // The codes of IsNetworkPLC and IsKNetworkPLC together, except 48. A code added to either of
    // those lists by number has to be added here separately.
    return InRange(code, 0, 11) || InRange(code, 13, 15) || In(code, std::array{38, 39, 40, 41, 44, 51}) ||
           IsHCpuFamily(code);
}

bool IsUnitSetupPLC(int code) {
    return IsRoutingPLC(code) || IsK50(code);
}

bool IsIOTablePLC(int code) {
    // Of the RV series only codes 2 and 3 belong here, while the whole MX series does.
    return In(code, std::array{2, 3}) || IsMXSeries(code);
}

bool HasDebugMode(int code) {
    return IsRVSeries(code);
}

bool IsNetworkBoard(int code) {
    return code == 0;
}

bool IsKQ7H(int code) {
    return code == 44;
}

bool IsMX7G(int code) {
    return code == 39;
}

bool IsRefusedDevice(int code) {
    return InRange(code, 66, 68);
}

bool IsKnownDevice(int code) {
    // The refused codes 66 to 68 pass as well, through IsHCpuFamily, so this test alone does not
    // decide whether a connection is taken. Codes such as 20, 26 and kNoDevice fail it.
    return IsNetworkPLC(code) || IsRVSeries(code) || IsMXSeries(code) || IsKNetworkPLC(code) || IsK50(code) ||
           IsPCDevice(code) || IsK20HAlpha(code) || IsCompactPLC(code);
}

bool IsAnyModelDevice(int code) {
    // ReadConnectedPlc clears its mismatch flag for these. Their names get no suffix from
    // ModelSuffix, so the shown model can still be looked up in the table.
    return In(code, std::array{7, 8, 16, 42});
}

bool HasFixedIoTable(int code) {
    return In(code, std::array{16, 19, 42, 44, 45});
}

bool HasNoDmSize(int code) {
    return InRange(code, 5, 11) || InRange(code, 13, 15) || IsKQ7H(code);
}

bool HasUnitStatus(int code) {
    // True for each code but 48, kNoDevice included, so it does not show that a PLC has been
    // identified.
    return code != 48;
}

bool IsKQ7HWithoutTables(int code, int second) {
    return IsKQ7HOf(code, second, {11, 21});
}

bool HasOpticalTesselUnit(int code, int second) {
    // The second value matters for code 44 alone; the listed codes pass whatever it is.
    return In(code, std::array{0, 38, 39, 46, 47, 49, 50, 51}) || IsKQ7HOf(code, second, {51, 61});
}

bool HasVexNetOptions(int code, int second) {
    return IsRVSeries(code) || IsMXSeries(code) || IsPCDevice(code) || IsKQ7HOf(code, second, {51, 61});
}

bool IsSerialConnection(const std::string& network) {
    return OneOf(network, {"VEXWAY", "RVTAP", "KTAPBUS", "SPMA"});
}

bool IsPLCNetwork(const std::string& network) {
    // The network tests nest: IsLinkNetwork lies within IsDataLinkNetwork, and that within this
    // one. IsSerialConnection shares no name with them.
    return OneOf(network, {"VEXLINK", "TESSELLINK", "ETHERNET", "VEXNET", "DEVICENET", "ETNTCPFINS"});
}

bool IsLinkNetwork(const std::string& network) {
    return OneOf(network, {"VEXLINK", "TESSELLINK"});
}

bool IsDataLinkNetwork(const std::string& network) {
    return OneOf(network, {"VEXLINK", "TESSELLINK", "VEXNET"});
}

bool IsTesselLink(const std::string& network) {
    return network == "TESSELLINK";
}

bool IsVexWay(const std::string& network) {
    return network == "VEXWAY";
}

bool IsVexLink(const std::string& network) {
    return network == "VEXLINK";
}

bool IsVexNet(const std::string& network) {
    return network == "VEXNET";
}

bool IsGatewiseNetwork(const std::string& network) {
    return network == "GATEWISE";
}

bool IsEthernet(const std::string& network) {
    return OneOf(network, {"ETHERNET", "ETNTCPFINS"});
}

bool IsEthernetTcp(const std::string& network) {
    return network == "ETNTCPFINS";
}

bool IsPlainEthernet(const std::string& network) {
    return network == "ETHERNET";
}

bool IsDeviceNet(const std::string& network) {
    return network == "DEVICENET";
}

bool IsNodeTargetNetwork(const std::string& network) {
    // The same names as IsPLCNetwork without "DEVICENET", so NodeConfig leaves the device and CPU
    // of a DeviceNet configuration as they are.
    return OneOf(network, {"VEXLINK", "TESSELLINK", "VEXNET", "ETHERNET", "ETNTCPFINS"});
}

std::string DeviceOfModel(const std::string& model) {
    // Without "(FB)" find gives npos and substr takes the whole text. "K50 (FB)" is cut to "K50 "
    // and trimmed to "K50".
    return Trim(model.substr(0, model.find("(FB)")));
}

bool NormaliseMXGModel(std::string& model) {
    if (model != "MX7G/MJ7G") return false;
    model = "MX7G";
    return true;
}

bool AdjustModelName(std::string& model, const std::string& cpu, const std::string& suffix) {
    bool result = false;
    if (model == "MX7G" || model == "MX7G/MJ7G") {
        // CPU42 and CPU43 keep the plain name; any other CPU gives the double one. This runs
        // before the suffix is added, since the comparison above needs the bare name.
        model = cpu == "CPU42" || cpu == "CPU43" ? "MX7G" : "MX7G/MJ7G";
        result = true;
    }
    // A model that already ends in a bracket gets no second one, so a repeated call does not
    // append the suffix twice.
    if (suffix.empty() || model.empty() || (suffix.starts_with('(') && model.ends_with(')'))) return result;
    if (suffix.starts_with('(')) model += suffix;
    return true;
}

std::string ShownConnectedModel(const std::string& projectModel, const std::string& connectedModel) {
    return projectModel == "MX7D-H" && connectedModel == "MX7H-H" ? projectModel : connectedModel;
}

int DeviceTypeFromConfig(const CDeviceCatalog& catalog, const std::string& config, std::string& model,
                         std::string& cpu, std::string& version) {
    // Cleared first because GetVersion leaves the text alone for an unknown key, and other devices
    // skip the catalogue altogether.
    version.clear();
    model = rly::GetConfigEntryString(config.c_str(), "DEV", "DEV");
    cpu = rly::GetConfigEntryString(config.c_str(), "DEV", "CPU");
    if (IsMxOrMjKey(model)) {
        std::string key = model;
        std::string displayName, type;
        int major = 0, minor = 0;
        catalog.GetDisplayName(key, displayName);
        catalog.GetVersion(key, version, major, minor);
        catalog.GetType(key, type);
        // The catalogue's type replaces the key; without one the configuration's own device text
        // is used. A type "MX7H(V2)" splits at the bracket into model "MX7H" and version "(V2)",
        // which then replaces the version name read before.
        if (!type.empty()) key = type;
        const std::size_t bracket = key.find('(');
        if (bracket == std::string::npos) {
            model = TrimLeft(key);
        } else {
            model = TrimLeft(key.substr(0, bracket));
            version = TrimLeft(key.substr(bracket));
        }
    }
    return DeviceTypeCode(model);
}

std::string ModelSuffix(const CDeviceCatalog& catalog, const std::string& config) {
    std::string name = rly::GetConfigEntryString(config.c_str(), "DEV", "DEV");
    if (!IsMxOrMjKey(name)) return {};
    std::string displayName;
    // If the catalogue has no usable display name, the suffix is sought in the device key itself.
    if (catalog.GetDisplayName(name, displayName) && !displayName.empty()) name = displayName;
    // The first blank is preferred to the first bracket, so all that follows the model counts:
    // "MX7G (A) B" gives "(A) B". "MX7G(A)" has no blank and gives "(A)", and a bare "MX7G" gives
    // an empty suffix. AdjustModelName appends only a suffix that starts with a bracket.
    std::size_t from = name.find(' ');
    if (from == std::string::npos) from = name.find('(');
    return from == std::string::npos ? std::string() : Trim(name.substr(from));
}
