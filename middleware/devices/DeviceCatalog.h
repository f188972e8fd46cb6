#pragma once

// What the middleware knows of the devices it reaches: their types (the key
// a configuration string names in [DEV]DEV, the display name and type the
// category manager keeps, the device code a PLC's identification carries),
// the networks they are reached on ([NET]NET), and what each family of
// devices offers: operating modes, memory areas, data types, address
// modifiers and the PLC commands it accepts.
//
// Constant tables; any thread.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace middleware::devices {

enum class Family : uint8_t {
    PcSide,    // a PC-side or gateway device on the network
    CompoWay,  // a CompoWay/F device on a serial line (a drive)
    RvSeries,  // network PLCs of the RV series
    MxSeries,  // network PLCs of the MX and MJ series
    KNetwork,  // K-series PLCs with network units
    Compact,   // compact PLCs, serial only
    K50,       // the K50 series
    K2,        // the K2
};

struct DeviceType {
    const char* key;          // [DEV]DEV of a configuration string
    const char* displayName;  // the category manager's "Name"
    const char* type;         // its "Type"
    const char* version;      // its "VersionName", "MajorVersion" and "MinorVersion"
    const char* major;
    const char* minor;
    uint16_t code;  // the device code that identifications carry
    Family family;
    const char* cpu;  // [DEV]CPU of a new definition (empty: none)
    // Registered as a device configuration component, else as a legacy device.
    bool component;
};

struct NetworkType {
    const char* id;  // [NET]NET
    const char* description;
    // The struct type of a network identification's reply; 0 on serial links,
    // which are not identified.
    uint16_t code;
    int maxNode;  // the highest node number; 0 on serial links
    // Flags of its information record: 0x100 asks the PLC which network it is on.
    uint32_t flags;
};

struct OperatingMode {
    uint16_t value;  // the mode word (middleware::plc::kMode...)
    const char* description;
};

struct MemoryArea {
    const char* name;  // as addresses name it ("D", "CIO", "DM" ...)
    const char* description;
    uint32_t words;
};

struct DataType {
    const char* name;
    uint16_t type;  // the data type number of point values
    const char* description;
};

struct Modifier {
    const char* name;  // one letter, written before ":" in addresses
    const char* description;
};

std::span<const DeviceType> deviceTypes();
// By key, without regard to case; null when unknown.
const DeviceType* findDeviceType(std::string_view key);

std::span<const NetworkType> networkTypes();
// By id, without regard to case; null when unknown.
const NetworkType* findNetworkType(std::string_view id);

std::vector<const NetworkType*> networksOf(const DeviceType& device);
std::span<const OperatingMode> modesOf(const DeviceType& device);
std::span<const MemoryArea> areasOf(const DeviceType& device);
// By name, without regard to case; null when the device has no such area.
const MemoryArea* findArea(const DeviceType& device, std::string_view name);
bool acceptsCommand(const DeviceType& device, uint16_t command);

// Data types of the words of memory areas, and the address modifiers.
std::span<const DataType> dataTypes();
const DataType* findDataType(std::string_view name);
const DataType* findDataType(uint16_t type);
std::span<const Modifier> modifiers();
const Modifier* findModifier(std::string_view name);

}  // namespace middleware::devices
