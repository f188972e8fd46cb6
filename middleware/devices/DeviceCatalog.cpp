/*
 * Answers lookups on device types, networks, data types and address modifiers from constant
 * tables. What a device offers is not in its own row: the row names a Family, traitsOf finds that
 * family's FamilyTraits, and modesOf, areasOf, networksOf and acceptsCommand read from there. The
 * traits are built on the first call of families() and not changed afterwards. Lookups by name go
 * through byName, which ignores case, scans in table order and gives null when nothing matches.
 * The pointers and spans handed out refer to the constant tables, so callers neither free them nor
 * need to copy the rows.
 */
#include "middleware/devices/DeviceCatalog.h"

#include <algorithm>
#include <iterator>

#include "middleware/devices/PlcCommands.h"
#include "middleware/devices/RawCommand.h"
#include "platform/text/Text.h"

namespace middleware::devices {
namespace {

using platform::text::equalsNoCase;

// Rows are found by key and the first match wins, so keys must differ by more than case. The
// display name is not searched: "MX7G" finds the row shown as "MX7G/MJ7G", while that longer text
// finds nothing. The version is held as text, major and minor ("Ver 1.3", "1", "3"), which have to
// be changed together.
constexpr DeviceType kDevices[] = {
    // The current generation, each a device configuration component of its own.
    {"MX7G-H", "MX7G-H", "MX7G-H", "Ver 2.0", "2", "0", 47, Family::MxSeries, "CPU67", true},
    {"MX7H-H", "MX7H-H", "MX7H-H", "Ver 2.0", "2", "0", 46, Family::MxSeries, "CPU67", true},
    {"MJ7G-H", "MJ7G-H", "MJ7G-H", "Ver 2.0", "2", "0", 50, Family::MxSeries, "CPU44", true},
    {"MJ7H-H", "MJ7H-H", "MJ7H-H", "Ver 2.0", "2", "0", 49, Family::MxSeries, "CPU44", true},
    {"MJ7M", "MJ7M", "MJ7M", "Ver 1.1", "1", "1", 51, Family::MxSeries, "CPU01", true},
    {"MX7D-S", "MX7D-S", "MX7D-S", "Ver 1.0", "1", "0", 10001, Family::MxSeries, "CPU64", true},
    {"MX7D-H", "MX7D-H", "MX7D-H", "Ver 1.0", "1", "0", 10002, Family::MxSeries, "CPU64", true},
    {"FZ7-CM", "FZ7-CM", "FZ7-CM", "Ver 1.0", "1", "0", 66, Family::MxSeries, "CPU01", true},
    {"FZ7-MMP", "FZ7-MMP", "FZ7-MMP", "Ver 1.0", "1", "0", 67, Family::MxSeries, "CPU01", true},
    {"FZ7-MMA", "FZ7-MMA", "FZ7-MMA", "Ver 1.0", "1", "0", 68, Family::MxSeries, "CPU01", true},
    {"COMPOWAYFDEVICE", "CompoWay/F device", "COMPOWAYFDEVICE", "Ver 1.0", "1", "0", 255, Family::CompoWay,
     "CPU1", true},
    // Legacy devices.
    {"MX7G", "MX7G/MJ7G", "MX7G", "Ver 1.3", "1", "3", 39, Family::MxSeries, "CPU42", false},
    {"MX7H", "MX7H", "MX7H", "Ver 1.3", "1", "3", 38, Family::MxSeries, "CPU67", false},
    {"PKC", "PKC", "PKC", "Ver 1.0", "1", "0", 0, Family::PcSide, "", false},
    {"Gatewise", "Gatewise", "Gatewise", "Ver 1.0", "1", "0", 40, Family::PcSide, "", false},
    {"RVM7", "RVM7", "RVM7", "Ver 1.0", "1", "0", 1, Family::RvSeries, "CPU21", false},
    {"RVM7-V2", "RVM7-V2", "RVM7-V2", "Ver 2.0", "2", "0", 41, Family::RvSeries, "CPU21", false},
    {"RV50", "RV50", "RV50", "Ver 1.0", "1", "0", 2, Family::RvSeries, "CPU11", false},
    {"RV100", "RV100", "RV100", "Ver 1.0", "1", "0", 3, Family::RvSeries, "CPU21", false},
    {"RV200", "RV200", "RV200", "Ver 1.0", "1", "0", 4, Family::RvSeries, "CPU31", false},
    {"K200H", "K200H", "K200H", "Ver 1.0", "1", "0", 5, Family::KNetwork, "CPU11", false},
    {"K100H", "K100H", "K100H", "Ver 1.0", "1", "0", 6, Family::KNetwork, "CPU11", false},
    {"K20H", "K20H", "K20H", "Ver 1.0", "1", "0", 7, Family::KNetwork, "CPU11", false},
    {"K20HS", "K20HS", "K20HS", "Ver 1.0", "1", "0", 8, Family::KNetwork, "CPU21", false},
    {"K20HX", "K20HX", "K20HX", "Ver 1.0", "1", "0", 9, Family::KNetwork, "CPU42", false},
    {"K20HG", "K20HG", "K20HG", "Ver 1.0", "1", "0", 10, Family::KNetwork, "CPU43", false},
    {"K20HE", "K20HE", "K20HE", "Ver 1.0", "1", "0", 11, Family::KNetwork, "CPU42", false},
    {"K20HX-Z", "K20HX-Z", "K20HX-Z", "Ver 1.0", "1", "0", 13, Family::KNetwork, "CPU42", false},
    {"K20HG-Z", "K20HG-Z", "K20HG-Z", "Ver 1.0", "1", "0", 14, Family::KNetwork, "CPU43", false},
    {"K20HE-Z", "K20HE-Z", "K20HE-Z", "Ver 1.0", "1", "0", 15, Family::KNetwork, "CPU42", false},
    {"KQ7H", "KQ7H", "KQ7H", "Ver 1.0", "1", "0", 44, Family::KNetwork, "CPU21", false},
    {"KQ7", "KQ7", "KQ7", "Ver 1.0", "1", "0", 16, Family::Compact, "CPU01", false},
    {"KP7(KP7A)", "KP7(KP7A)", "KP7(KP7A)", "Ver 1.0", "1", "0", 17, Family::Compact, "CPU01", false},
    {"LRM7", "LRM7", "LRM7", "Ver 1.0", "1", "0", 19, Family::Compact, "C20", false},
    {"LRM7-V2", "LRM7-V2", "LRM7-V2", "Ver 2.0", "2", "0", 45, Family::Compact, "C20", false},
    {"TDSK", "TDSK", "TDSK", "Ver 1.0", "1", "0", 42, Family::Compact, "CPU01", false},
    {"K50", "K50", "K50", "Ver 1.0", "1", "0", 25, Family::K50, "CPU11", false},
    {"K2", "K2", "K2", "Ver 1.0", "1", "0", 37, Family::K2, "CPU01", false},
};

// ETHERNET and ETNTCPFINS share code 223, so the code can't tell these two apart, but the id can.
// The ids are repeated in families(): one renamed here but not there would drop out of networksOf.
constexpr NetworkType kNetworks[] = {
    {"VEXLINK", "VEXTOR LINK", 222, 62, 0},
    {"TESSELLINK", "Tessel Link", 234, 62, 0},
    {"VEXNET", "VEXTOR NET", 224, 126, 0},
    {"ETHERNET", "Ethernet", 223, 254, 0},
    {"ETNTCPFINS", "Ethernet (FINS/TCP)", 223, 254, 0},
    {"DEVICENET", "Device Net", 900, 63, 0},
    {"GATEWISE", "Gatewise gateway", 0, 0, 0x100},
    {"VEXWAY", "VEXTOR WAY serial link", 0, 0, 0},
    {"RVTAP", "RV peripheral port", 0, 0, 0},
    {"KTAPBUS", "K peripheral bus", 0, 0, 0},
    {"SPMA", "Serial multi-access", 0, 0, 0},
    {"CompowayF", "CompoWay/F serial line", 0, 0, 0},
};

// What the devices of one family have in common. The modes and areas are views of the constant
// arrays below, which several families share; each family holds its own copy of its command list.
struct FamilyTraits {
    Family family;
    std::vector<std::string_view> networks;
    std::span<const OperatingMode> modes;
    std::span<const MemoryArea> areas;
    std::vector<uint16_t> commands;
};

// The order is not that of the mode words, which run 0, 2, 1, 3 here, so a position in this list
// can't stand for a mode.
constexpr OperatingMode kFullModes[] = {{plc::kModeProgram, "Program"},
                                        {plc::kModeMonitor, "Monitor"},
                                        {plc::kModeRun, "Run"},
                                        {plc::kModeDebug, "Debug"}};
constexpr OperatingMode kModes[] = {
    {plc::kModeProgram, "Program"}, {plc::kModeMonitor, "Monitor"}, {plc::kModeRun, "Run"}};

// These are the areas of kRvAreas, with the same sizes, plus A and EM.
constexpr MemoryArea kMxAreas[] = {
    {"CIO", "Core I/O area", 6144}, {"W", "Work area", 512},
    {"H", "Holding area", 1536},    {"A", "Auxiliary area", 960},
    {"D", "Data memory", 32768},    {"T", "Timers", 4096},
    {"C", "Counters", 4096},        {"EM", "Extended data memory", 32768},
};
constexpr MemoryArea kRvAreas[] = {
    {"CIO", "Core I/O area", 6144}, {"W", "Work area", 512}, {"H", "Holding area", 1536},
    {"D", "Data memory", 32768},    {"T", "Timers", 4096},   {"C", "Counters", 4096},
};
// Timers and counters share the area TC here, and data memory is DM, so findArea finds no "D" on
// these PLCs. DM's 6656 words are DM0 to DM6655; the expansion memory from kExpansionFirstWord
// (7000) on is not counted.
constexpr MemoryArea kKAreas[] = {
    {"IR", "I/O and internal relays", 512}, {"LR", "Link relays", 64},   {"HR", "Holding relays", 100},
    {"AR", "Auxiliary relays", 28},         {"DM", "Data memory", 6656}, {"TC", "Timers and counters", 512},
};

// The type numbers skip 7, so they are not positions: BCD is the seventh row but type 8. Looking
// up a type therefore compares numbers instead of indexing, and 7 gives null.
constexpr DataType kDataTypes[] = {
    {"BYTE", 1, "8-bit unsigned"}, {"WORD", 2, "16-bit unsigned"}, {"DWORD", 3, "32-bit unsigned"},
    {"INT", 4, "16-bit signed"},   {"DINT", 5, "32-bit signed"},   {"LWORD", 6, "64-bit unsigned"},
    {"BCD", 8, "4-digit BCD"},     {"LINT", 9, "64-bit signed"},   {"LREAL", 10, "64-bit floating point"},
};

// "W" also names a memory area. The two tables are searched apart, so findModifier and findArea
// each find their own.
constexpr Modifier kModifiers[] = {{"B", "Bit of a word"}, {"W", "Whole word"}};

// The commands every PLC takes (status, identification, memory, modes,
// transfers and the tools of the network tool) and those of a family only.
const std::vector<uint16_t> kPlcCommands = {3,
                                            4,
                                            5,
                                            6,
                                            plc::kCmdStatus,
                                            plc::kCmdIdentify,
                                            60,
                                            61,
                                            62,
                                            64,
                                            87,
                                            93,
                                            95,
                                            96,
                                            104,
                                            156,
                                            plc::kCmdMemoryInfo,
                                            plc::kCmdReadMemory,
                                            plc::kCmdWriteMemory,
                                            plc::kCmdReadProgram,
                                            plc::kCmdWriteProgram,
                                            plc::kCmdSetMode};

// The static is built once, and other threads calling meanwhile wait for it. Building it copies
// kPlcCommands, which is itself filled at program start, so the initialiser of another file's
// global must not call this.
const std::vector<FamilyTraits>& families() {
    static const std::vector<FamilyTraits> traits = [] {
        std::vector<uint16_t> mx = kPlcCommands;
        // Their serial units pass the raw command on to serial devices.
        mx.insert(mx.end(), {84, 85, 102, 103, 105, 106, 107, 109, 110, 423, 455, 456, plc::kCmdRaw});
        // The same additions as for mx, less 423, which no other family accepts.
        std::vector<uint16_t> rv = kPlcCommands;
        rv.insert(rv.end(), {84, 85, 102, 103, 105, 106, 107, 109, 110, 455, 456, plc::kCmdRaw});
        // The K-series network PLCs keep a VEXTOR NET data-link table and
        // start and stop its data link; the KQ7H sets its Tessel Link unit's
        // routing table permission apart.
        std::vector<uint16_t> k = kPlcCommands;
        // 434 is accepted by the two families given this list, KNetwork and K50. Unlike mx and rv,
        // it does not get kCmdRaw added.
        k.insert(k.end(), {102, 103, 106, 107, 434});
        // PcSide and CompoWay have no modes or areas, and their commands are written out in full,
        // so a command added to kPlcCommands does not reach them. PcSide has to stay first,
        // because traitsOf falls back on the first row.
        return std::vector<FamilyTraits>{
            {Family::PcSide,
             {"VEXLINK", "TESSELLINK", "ETHERNET", "GATEWISE"},
             {},
             {},
             // The network service board's unit runs the link network's data link and parameters.
             {plc::kCmdIdentify, 84, 93, 104, 105, 106, 107, 109, 110, 156}},
            {Family::CompoWay, {"CompowayF"}, {}, {}, {plc::kCmdRaw}},
            {Family::RvSeries,
             {"VEXLINK", "TESSELLINK", "VEXNET", "ETHERNET", "ETNTCPFINS", "DEVICENET", "SPMA", "VEXWAY",
              "RVTAP"},
             kFullModes,
             kRvAreas,
             rv},
            {Family::MxSeries,
             {"VEXLINK", "TESSELLINK", "VEXNET", "ETHERNET", "ETNTCPFINS", "DEVICENET", "SPMA", "VEXWAY"},
             kFullModes,
             kMxAreas,
             mx},
            {Family::KNetwork, {"VEXLINK", "VEXNET", "SPMA", "KTAPBUS", "VEXWAY"}, kModes, kKAreas, k},
            {Family::Compact, {"SPMA", "KTAPBUS", "VEXWAY"}, kModes, kKAreas, kPlcCommands},
            {Family::K50, {"VEXNET", "SPMA", "VEXWAY"}, kModes, kKAreas, k},
            {Family::K2, {"SPMA", "VEXWAY"}, kModes, kKAreas, kPlcCommands},
        };
    }();
    return traits;
}

const FamilyTraits& traitsOf(const DeviceType& device) {
    for (const FamilyTraits& t : families())
        if (t.family == device.family) return t;
    // Reached for a family that has no row. Each Family value has one now; a new value added
    // without its row would be treated as a PC-side device, with no modes or areas.
    return families().front();
}

// Callers name T themselves, because an array is not converted to a span while T is being deduced.
// `field` picks the text column to compare, so one scan serves every row type. The result points
// into the table, not into the span passed, and so outlives the call.
template <typename T>
const T* byName(std::span<const T> table, std::string_view name, const char* T::*field) {
    const auto it =
        std::find_if(table.begin(), table.end(), [&](const T& e) { return equalsNoCase(e.*field, name); });
    return it == table.end() ? nullptr : &*it;
}

}  // namespace

std::span<const DeviceType> deviceTypes() {
    return kDevices;
}

const DeviceType* findDeviceType(std::string_view key) {
    return byName<DeviceType>(kDevices, key, &DeviceType::key);
}

std::span<const NetworkType> networkTypes() {
    return kNetworks;
}

const NetworkType* findNetworkType(std::string_view id) {
    return byName<NetworkType>(kNetworks, id, &NetworkType::id);
}

// The order is that of the family's list, not of kNetworks: a K2 gives SPMA, then VEXWAY. An id
// without a row in kNetworks is left out silently.
std::vector<const NetworkType*> networksOf(const DeviceType& device) {
    std::vector<const NetworkType*> out;
    for (std::string_view id : traitsOf(device).networks)
        if (const NetworkType* n = findNetworkType(id)) out.push_back(n);
    return out;
}

// Empty for PC-side and CompoWay/F devices, so callers can't count on a first mode.
std::span<const OperatingMode> modesOf(const DeviceType& device) {
    return traitsOf(device).modes;
}

std::span<const MemoryArea> areasOf(const DeviceType& device) {
    return traitsOf(device).areas;
}

const MemoryArea* findArea(const DeviceType& device, std::string_view name) {
    return byName<MemoryArea>(areasOf(device), name, &MemoryArea::name);
}

// The answer is the family's, not the single model's: 434 is accepted for a K50 and refused for a
// K2.
bool acceptsCommand(const DeviceType& device, uint16_t command) {
    const std::vector<uint16_t>& commands = traitsOf(device).commands;
    return std::find(commands.begin(), commands.end(), command) != commands.end();
}

std::span<const DataType> dataTypes() {
    return kDataTypes;
}

const DataType* findDataType(std::string_view name) {
    return byName<DataType>(kDataTypes, name, &DataType::name);
}

const DataType* findDataType(uint16_t type) {
    const auto it = std::find_if(std::begin(kDataTypes), std::end(kDataTypes),
                                 [&](const DataType& d) { return d.type == type; });
    return it == std::end(kDataTypes) ? nullptr : &*it;
}

std::span<const Modifier> modifiers() {
    return kModifiers;
}

const Modifier* findModifier(std::string_view name) {
    return byName<Modifier>(kModifiers, name, &Modifier::name);
}

}  // namespace middleware::devices
