/*
 * Writes the machine-wide registry entries through which clients find the middleware, and takes
 * them out again. install() registers the classes and controls, makes the writable folders, then
 * writes the system values and one key per known device. It goes on after a failure and reports it
 * at the end, so that one refused entry does not keep the rest from being written. uninstall()
 * walks the same class tables and deletes the same root keys.
 */
#include "middleware/server/Installation.h"

#include "middleware/controls/ControlIds.h"
#include "middleware/devices/DeviceCatalog.h"
#include "platform/com/Registration.h"
#include "platform/places/Places.h"
#include "platform/registry/Registry.h"
#include "protocol/ServerIds.h"

namespace middleware {
namespace fs = std::filesystem;
namespace {

namespace com = platform::com;
namespace registry = platform::registry;
using registry::Hive;

constexpr const char* kSystemKey = "SOFTWARE\\Vantrel\\RLY20\\SYSTEM";
// The gateway service's folder, whose "BIN" holds its service manager.
constexpr const char* kGatewiseKey = "SOFTWARE\\Vantrel\\Gatewise";

struct ServedClass {
    com::Guid id;
    const char* name;
};

// Both install() and uninstall() go through this table and the next, so a class added here is
// registered and unregistered without further change.
constexpr ServedClass kClasses[] = {
    {CLSID_RLYDbms, "QF-Server project database"},
    {CLSID_RLYConfig, "QF-Server configuration"},
    {CLSID_RLYComms, "QF-Server communications"},
    {CLSID_RLYData, "QF-Server data types"},
    {CLSID_RLYItemFactory, "QF-Server device configurations"},
    {CLSID_RLYCategoryManager, "QF-Server category manager"},
    {CLSID_RLYStatistics, "QF-Server statistics"},
};

// The controls the network tool hosts, served in its process by the
// controls' library beside the programs.
constexpr ServedClass kControls[] = {
    {controls::CLSID_IOTable, "QF-Server I/O table control"},
    {controls::CLSID_PLCSetup, "QF-Server PLC setup control"},
    {controls::CLSID_PLCErrorStatus, "QF-Server PLC error status control"},
    {controls::CLSID_RoutingTable, "QF-Server routing table control"},
    {controls::CLSID_DataLink, "QF-Server data link control"},
    {controls::CLSID_PortScanner, "QF-Server serial port scanner control"},
};

// Gives the path back whether or not the folder could be made, so that it can stand inside an
// expression; `ec` keeps create_directories from throwing.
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
    // The user's projects and tables: no one else's to read. Made so, and
    // closed again when an older installation left it open.
    const fs::path home = folder(platform::places::homeDir() / "Middleware");
    std::error_code ec;
    // Without further options permissions() replaces the mode: it becomes exactly 0700, and what
    // group and others had is dropped.
    fs::permissions(home, fs::perms::owner_all, ec);
    return home;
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
        // The call stands before `&& ok` so that it runs even after an earlier failure. The other
        // way round, the first failure would skip every class that follows.
        ok = com::registerClass(r) == com::S_OK && ok;
    }
    for (const ServedClass& c : kControls) {
        com::ClassRegistration r;
        r.classId = c.id;
        r.name = c.name;
        // The library is looked for beside the program: for "/opt/suite/server" its folder is
        // "/opt/suite".
        r.server = program.parent_path() / controls::kControlsLibrary;
        r.kind = com::ServerKind::InProcess;
        ok = com::registerClass(r) == com::S_OK && ok;
    }
    const fs::path home = middlewareHome();
    ok = setString(kSystemKey, "PATH", program.parent_path().string()) && ok;
    ok = setString(kSystemKey, "HELPFILE", (platform::places::installDir() / "help").string()) && ok;
    ok = setString(kSystemKey, "QFNETRT", folder(home / "RoutingTables").string()) && ok;
    ok = setString(kSystemKey, "QFNETDLK", folder(home / "DataLinks").string()) && ok;
    ok = setString(kSystemKey, "PLCDATAFILE", (home / "PLCData.dat").string()) && ok;
    ok = setString(kSystemKey, "DATAPATH", home.string()) && ok;
    ok = setString(kGatewiseKey, "InstalledPath", (program.parent_path() / "Gatewise").string()) && ok;
    // The device configuration components are the item factory's (this
    // program's); legacy devices have no class of their own.
    const std::string factory = CLSID_RLYItemFactory.toString();
    // A component goes under COMPONENTS\DeviceConfigurations and also gets the factory's class id;
    // any other device goes under GROUPS\AllLegacyDevices without one.
    for (const devices::DeviceType& d : devices::deviceTypes()) {
        std::string key(kCategoryManagerKey);
        key += d.component ? "\\COMPONENTS\\DeviceConfigurations\\" : "\\GROUPS\\AllLegacyDevices\\";
        key += d.key;
        // Within one device the first value that fails skips the rest of this chain, but `ok`
        // comes last, so that the next device is still tried.
        ok = setString(key, "Name", d.displayName) && setString(key, "Type", d.type) &&
             setString(key, "Description", std::string(d.displayName) + " device configuration") &&
             setString(key, "VersionName", d.version) && setString(key, "MajorVersion", d.major) &&
             setString(key, "MinorVersion", d.minor) && ok;
        if (d.component) ok = setString(key, "CLSID", factory) && ok;
    }
    return ok;
}

// Only registry entries go: the folders made by install(), with the user's projects and tables,
// stay on disk.
bool uninstall() {
    bool ok = true;
    for (const ServedClass& c : kClasses) ok = com::unregisterClass(c.id, "") == com::S_OK && ok;
    for (const ServedClass& c : kControls) ok = com::unregisterClass(c.id, "") == com::S_OK && ok;
    // A key that is not there counts as removed, so a missing key, as after an installation that
    // stopped halfway, does not make this fail.
    const auto removed = [](registry::Status s) {
        return s == registry::Status::Ok || s == registry::Status::NotFound;
    };
    ok = removed(registry::deleteKey(Hive::LocalMachine, kSystemKey)) && ok;
    ok = removed(registry::deleteKey(Hive::LocalMachine, kGatewiseKey)) && ok;
    ok = removed(registry::deleteKey(Hive::LocalMachine, kCategoryManagerKey)) && ok;
    return ok;
}

}  // namespace middleware
