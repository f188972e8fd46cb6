#include "platform/serial/PortMap.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <limits>
#include <map>
#include <set>

#include "platform/files/FileLock.h"
#include "platform/ipc/ProcessIdentity.h"
#include "platform/places/Places.h"
#include "platform/registry/Registry.h"

namespace platform::serial {
namespace fs = std::filesystem;
namespace reg = platform::registry;
namespace {

constexpr auto kHklm = reg::Hive::LocalMachine;

// The process that registered each registered device ("<id> <start time>"):
// one killed before it unregistered leaves its listing behind, under a path
// that the system may already have given to another pseudo-terminal.
constexpr std::string_view kRegistrarsKey = "SOFTWARE\\KivoStudio\\SerialPorts\\Registrars";

// Device name prefixes, in the order their devices are numbered.
constexpr std::string_view kPrefixes[] = {"ttyS", "ttyAMA", "ttyUSB", "ttyACM"};

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// The number after `prefix` when the rest of `text` is nothing but digits.
std::optional<int> numberAfter(std::string_view text, std::size_t prefix) {
    const std::string_view digits = text.substr(prefix);
    if (digits.empty() || !std::isdigit(static_cast<unsigned char>(digits[0]))) return std::nullopt;
    int n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return n;
}

// Fails only when the runtime folder is unusable; the registry still keeps
// each single change whole then.
std::optional<files::FileLock> lockMap() {
    const fs::path runtime = places::runtimeDir();
    if (runtime.empty()) return std::nullopt;
    return files::FileLock::acquire(runtime / "serial-ports.lock", files::FileLock::Mode::Exclusive,
                                    files::Links::Refuse);
}

// A number that names no port, or that an earlier device holds (a damaged
// or hand-edited registry), is no number: the device gets a new one, so
// that no device hides behind another's port name.
std::map<std::string, int> assignedNumbers() {
    std::map<std::string, int> numbers;
    std::set<int> held;
    for (const reg::NamedValue& v : reg::values(kHklm, kPortNumbersKey)) {
        const auto* n = std::get_if<uint32_t>(&v.value);
        if (!n || *n < 1 || *n > static_cast<uint32_t>(std::numeric_limits<int>::max())) continue;
        if (held.insert(static_cast<int>(*n)).second) numbers[v.name] = static_cast<int>(*n);
    }
    return numbers;
}

int lowestFree(const std::map<std::string, int>& numbers) {
    std::set<int> used;
    for (const auto& [device, n] : numbers) used.insert(n);
    int n = 1;
    while (used.count(n)) ++n;
    return n;
}

// The device's number, assigning the lowest free one to a new device.
std::optional<int> numberFor(const std::string& device, std::map<std::string, int>& numbers) {
    if (auto it = numbers.find(device); it != numbers.end()) return it->second;
    const int n = lowestFree(numbers);
    if (reg::setValue(kHklm, kPortNumbersKey, device, static_cast<uint32_t>(n)) != reg::Status::Ok)
        return std::nullopt;
    numbers[device] = n;
    return n;
}

bool listed(const std::string& device) {
    return reg::getString(kHklm, kDeviceMapKey, device).has_value();
}

bool setRegistrar(const std::string& device) {
    const ipc::ProcessIdentity self = ipc::ProcessIdentity::current();
    const std::string text = std::to_string(self.pid) + ' ' + std::to_string(self.startTime);
    return reg::setValue(kHklm, kRegistrarsKey, device, text) == reg::Status::Ok;
}

// Whether the process that registered `device` has ended; false when none
// is known (a device a scan finds).
bool registrarEnded(const std::string& device) {
    const std::optional<std::string> text = reg::getString(kHklm, kRegistrarsKey, device);
    if (!text) return false;
    ipc::ProcessIdentity registrar;
    const char* end = text->data() + text->size();
    const auto [afterPid, pidError] = std::from_chars(text->data(), end, registrar.pid);
    if (pidError != std::errc() || afterPid == end || *afterPid != ' ') return false;
    const auto [afterStart, startError] = std::from_chars(afterPid + 1, end, registrar.startTime);
    if (startError != std::errc() || afterStart != end) return false;
    return !registrar.isRunning();
}

void forget(const std::string& device) {
    reg::deleteValue(kHklm, kDeviceMapKey, device);
    reg::deleteValue(kHklm, kRegistrarsKey, device);
}

bool list(const std::string& device, int number) {
    const std::string name = portName(number);
    if (reg::getString(kHklm, kDeviceMapKey, device) == name) return true;
    return reg::setValue(kHklm, kDeviceMapKey, device, name) == reg::Status::Ok;
}

}  // namespace

std::optional<int> portNumber(std::string_view name) {
    constexpr std::string_view kDevicePrefix = "\\\\.\\";
    if (name.starts_with(kDevicePrefix)) name.remove_prefix(kDevicePrefix.size());
    if (!startsWithNoCase(name, "COM")) return std::nullopt;
    const std::optional<int> n = numberAfter(name, 3);
    if (!n || *n < 1) return std::nullopt;
    return n;
}

std::string portName(int number) {
    return "COM" + std::to_string(number);
}

PortMap::PortMap() : PortMap("/dev", "/sys/class/tty") {}

PortMap::PortMap(fs::path devDir, fs::path sysTtyDir)
    : devDir_(std::move(devDir)), sysTtyDir_(std::move(sysTtyDir)) {}

std::vector<fs::path> PortMap::scan() const {
    std::vector<fs::path> found;
    for (std::string_view prefix : kPrefixes) {
        std::vector<std::pair<int, fs::path>> group;
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(devDir_, ec)) {
            const std::string name = e.path().filename().string();
            if (!name.starts_with(prefix)) continue;
            if (const auto n = numberAfter(name, prefix.size())) group.emplace_back(*n, e.path());
        }
        std::sort(group.begin(), group.end());
        for (auto& [n, device] : group)
            if (prefix != "ttyS" || hasUart(device)) found.push_back(std::move(device));
    }
    return found;
}

// Every ttyS device node exists whether or not there is a UART behind it.
bool PortMap::hasUart(const fs::path& device) const {
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EBUSY) return true;  // held exclusively: a port in use
    if (fd >= 0) {
        serial_struct info{};
        const int rc = ::ioctl(fd, TIOCGSERIAL, &info);
        ::close(fd);
        if (rc == 0) return info.type != PORT_UNKNOWN;
    } else if (errno != EACCES && errno != EPERM) {
        return false;  // a ttyS without a UART refuses to open
    }
    // Not allowed to ask the driver: a port bound to a driver of its own is
    // real, one left to the legacy placeholder driver is not.
    std::error_code ec;
    const fs::path driver = fs::read_symlink(sysTtyDir_ / device.filename() / "device" / "driver", ec);
    return !ec && driver.filename() != "serial8250";
}

void PortMap::refresh() const {
    [[maybe_unused]] const auto lock = lockMap();
    std::map<std::string, int> numbers = assignedNumbers();
    // Unlisted: devices that are gone or whose registrar has ended, and
    // entries whose port name is not their device's number (they would
    // shadow the device that has it).
    std::error_code ec;
    for (const reg::NamedValue& v : reg::values(kHklm, kDeviceMapKey)) {
        const auto number = numbers.find(v.name);
        const auto* name = std::get_if<std::string>(&v.value);
        if (!fs::exists(v.name, ec) || registrarEnded(v.name) || number == numbers.end() || !name ||
            portNumber(*name) != number->second)
            reg::deleteValue(kHklm, kDeviceMapKey, v.name);
    }
    for (const fs::path& device : scan())
        if (const auto n = numberFor(device.string(), numbers)) list(device.string(), *n);
}

std::vector<std::string> PortMap::listPorts() const {
    refresh();
    std::vector<int> numbers;
    for (const reg::NamedValue& v : reg::values(kHklm, kDeviceMapKey))
        if (const auto* data = std::get_if<std::string>(&v.value))
            if (const auto n = portNumber(*data)) numbers.push_back(*n);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::vector<std::string> names;
    for (int n : numbers) names.push_back(portName(n));
    return names;
}

std::optional<fs::path> PortMap::devicePath(std::string_view name) const {
    const std::optional<int> wanted = portNumber(name);
    if (!wanted) return std::nullopt;
    for (const reg::NamedValue& v : reg::values(kHklm, kDeviceMapKey))
        if (const auto* data = std::get_if<std::string>(&v.value))
            if (portNumber(*data) == wanted) return fs::path(v.name);
    return std::nullopt;
}

bool PortMap::isScanned(const fs::path& device) const {
    if (device.parent_path() != devDir_) return false;
    const std::string name = device.filename().string();
    for (std::string_view prefix : kPrefixes)
        if (name.starts_with(prefix) && numberAfter(name, prefix.size())) return true;
    return false;
}

std::optional<std::string> PortMap::goneRegisteredDevice(const std::map<std::string, int>& numbers) const {
    std::optional<std::string> gone;
    int lowest = 0;
    std::error_code ec;
    for (const auto& [device, n] : numbers) {
        if (isScanned(device) || (listed(device) && fs::exists(device, ec) && !registrarEnded(device)))
            continue;
        if (!gone || n < lowest) {
            gone = device;
            lowest = n;
        }
    }
    return gone;
}

std::optional<int> PortMap::registerDevice(const fs::path& device) const {
    [[maybe_unused]] const auto lock = lockMap();
    std::map<std::string, int> numbers = assignedNumbers();
    const std::string name = device.string();
    // A device that is not listed now is new, or a pseudo-terminal whose
    // path the system gives out again: either way it takes the lowest number
    // of the registered devices that have gone (its own old one among them).
    if (!listed(name))
        if (const std::optional<std::string> gone = goneRegisteredDevice(numbers); gone && *gone != name) {
            // Its number passes on, so that a port made again (a simulator
            // started again) comes back under the number it had.
            const int n = numbers.at(*gone);
            if (reg::setValue(kHklm, kPortNumbersKey, name, static_cast<uint32_t>(n)) != reg::Status::Ok)
                return std::nullopt;
            reg::deleteValue(kHklm, kPortNumbersKey, *gone);
            forget(*gone);
            numbers.erase(*gone);
            numbers[name] = n;
        }
    const std::optional<int> n = numberFor(name, numbers);
    if (!n || !setRegistrar(name) || !list(name, *n)) return std::nullopt;
    return n;
}

void PortMap::unregisterDevice(const fs::path& device) const {
    [[maybe_unused]] const auto lock = lockMap();
    forget(device.string());
}

}  // namespace platform::serial
