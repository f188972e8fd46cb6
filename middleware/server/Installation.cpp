#include "middleware/server/Installation.h"

#include "middleware/protocol/ServerIds.h"
#include "platform/com/Registration.h"
#include "platform/places/Places.h"
#include "platform/registry/Registry.h"

namespace middleware {
namespace fs = std::filesystem;
namespace {

namespace com = platform::com;
namespace registry = platform::registry;
using registry::Hive;

constexpr const char* kSystemKey = "SOFTWARE\\Vantrel\\RLY20\\SYSTEM";
constexpr const char* kCategories = "SOFTWARE\\Vantrel\\Category Manager";

struct ServedClass {
    com::Guid id;
    const char* name;
};

constexpr ServedClass kClasses[] = {
    {CLSID_RLYDbms, "QF-Server project database"},
    {CLSID_RLYConfig, "QF-Server configuration"},
    {CLSID_RLYComms, "QF-Server communications"},
    {CLSID_RLYData, "QF-Server data types"},
};

struct Device {
    const char* group;
    const char* key;
    const char* name;
    const char* type;
    const char* version;
    const char* major;
    const char* minor;
};

constexpr Device kDevices[] = {
    {"COMPONENTS\\DeviceConfigurations", "MX7G-H", "MX7G-H", "MX7G-H", "Ver 2.0", "2", "0"},
    {"COMPONENTS\\DeviceConfigurations", "MX7H-H", "MX7H-H", "MX7H-H", "Ver 2.0", "2", "0"},
    {"COMPONENTS\\DeviceConfigurations", "MJ7G-H", "MJ7G-H", "MJ7G-H", "Ver 2.0", "2", "0"},
    {"COMPONENTS\\DeviceConfigurations", "MJ7H-H", "MJ7H-H", "MJ7H-H", "Ver 2.0", "2", "0"},
    {"COMPONENTS\\DeviceConfigurations", "MJ7M", "MJ7M", "MJ7M", "Ver 1.1", "1", "1"},
    {"COMPONENTS\\DeviceConfigurations", "MX7D-S", "MX7D-S", "MX7D-S", "Ver 1.0", "1", "0"},
    {"COMPONENTS\\DeviceConfigurations", "MX7D-H", "MX7D-H", "MX7D-H", "Ver 1.0", "1", "0"},
    {"COMPONENTS\\DeviceConfigurations", "COMPOWAYFDEVICE", "CompoWay/F device", "COMPOWAYFDEVICE", "Ver 1.0",
     "1", "0"},
    {"GROUPS\\AllLegacyDevices", "MX7G", "MX7G/MJ7G", "MX7G", "Ver 1.3", "1", "3"},
    {"GROUPS\\AllLegacyDevices", "MX7H", "MX7H", "MX7H", "Ver 1.3", "1", "3"},
};

fs::path folder(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return path;
}

bool setString(const std::string& key, const char* name, const std::string& value) {
    return registry::setValue(Hive::LocalMachine, key, name, value) == registry::Status::Ok;
}

}  // namespace

fs::path middlewareHome() {
    return folder(platform::places::homeDir() / "Middleware");
}

bool install(const fs::path& program) {
    bool ok = true;
    for (const ServedClass& c : kClasses) {
        com::ClassRegistration r;
        r.classId = c.id;
        r.name = c.name;
        r.server = program;
        r.kind = com::ServerKind::LocalServer;
        r.instancing = com::Instancing::Shared;
        ok = com::registerClass(r) == com::S_OK && ok;
    }
    const fs::path home = middlewareHome();
    ok = setString(kSystemKey, "PATH", program.parent_path().string()) && ok;
    ok = setString(kSystemKey, "HELPFILE", (platform::places::installDir() / "help").string()) && ok;
    ok = setString(kSystemKey, "QFNETRT", folder(home / "RoutingTables").string()) && ok;
    ok = setString(kSystemKey, "QFNETDLK", folder(home / "DataLinks").string()) && ok;
    ok = setString(kSystemKey, "PLCDATAFILE", (home / "PLCData.dat").string()) && ok;
    ok = setString(kSystemKey, "DATAPATH", home.string()) && ok;
    for (const Device& d : kDevices) {
        const std::string key = std::string(kCategories) + "\\" + d.group + "\\" + d.key;
        ok = setString(key, "Name", d.name) && setString(key, "Type", d.type) &&
             setString(key, "VersionName", d.version) && setString(key, "MajorVersion", d.major) &&
             setString(key, "MinorVersion", d.minor) && ok;
    }
    return ok;
}

bool uninstall() {
    bool ok = true;
    for (const ServedClass& c : kClasses) ok = com::unregisterClass(c.id, "") == com::S_OK && ok;
    const auto removed = [](registry::Status s) {
        return s == registry::Status::Ok || s == registry::Status::NotFound;
    };
    ok = removed(registry::deleteKey(Hive::LocalMachine, kSystemKey)) && ok;
    ok = removed(registry::deleteKey(Hive::LocalMachine, kCategories)) && ok;
    return ok;
}

}  // namespace middleware
