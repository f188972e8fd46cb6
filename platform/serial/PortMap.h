#pragma once

// Windows names of serial ports ("COM1" ...) for the devices of this machine.
//
// HKLM "HARDWARE\DEVICEMAP\SERIALCOMM" lists the ports that exist now, as
// Windows keeps it: value name = device path, data = "COMn". The numbers
// live in HKLM "SOFTWARE\KivoStudio\SerialPorts" (value name = device path,
// DWORD = number), so that a device keeps its number across runs and while
// it is unplugged, and a new device takes the lowest number no device has.
// A registered device (a pseudo-terminal) comes back under another path:
// its number stays reserved when it goes, and the next registered device
// takes it over. It goes when its process unregisters it, or ends without
// doing so (killed), even while the system has given its path to another
// pseudo-terminal.
//
// Changes are serialised between processes by a lock file in the runtime
// folder. Thread-safe.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::serial {

inline constexpr std::string_view kDeviceMapKey = "HARDWARE\\DEVICEMAP\\SERIALCOMM";
inline constexpr std::string_view kPortNumbersKey = "SOFTWARE\\KivoStudio\\SerialPorts";

// The number in "COM3", "com3" or "\\.\COM12"; nullopt for any other text.
std::optional<int> portNumber(std::string_view name);
// "COM3" for 3.
std::string portName(int number);

class PortMap {
public:
    // Devices are looked for in /dev, and what they are in /sys/class/tty.
    PortMap();
    // The same with other folders, for tests.
    PortMap(std::filesystem::path devDir, std::filesystem::path sysTtyDir);

    // Lists the serial devices there are now (ttyS* with a UART behind it,
    // ttyAMA*, ttyUSB*, ttyACM*), numbering new ones, and unlists listed
    // devices that are gone (registered ones also when the process that
    // registered them has ended); those keep their numbers.
    void refresh() const;
    // refresh(), then the listed port names ("COM1" ...) in number order.
    std::vector<std::string> listPorts() const;
    // The device listed under a port name; nothing is scanned.
    std::optional<std::filesystem::path> devicePath(std::string_view portName) const;

    // Lists a device no scan finds (a pseudo-terminal) and gives its number:
    // its own while it is listed, else the lowest one of the registered
    // devices that have gone (a pseudo-terminal's path says nothing once it
    // has gone: the system gives it out again), else the lowest free one;
    // nullopt when the registry cannot take it.
    std::optional<int> registerDevice(const std::filesystem::path& device) const;
    // Unlists such a device; its number stays reserved for the next one.
    void unregisterDevice(const std::filesystem::path& device) const;

private:
    std::vector<std::filesystem::path> scan() const;
    bool hasUart(const std::filesystem::path& device) const;
    // Whether a scan looks for the device.
    bool isScanned(const std::filesystem::path& device) const;
    // The registered device with the lowest number among those that are no
    // longer listed or no longer there.
    std::optional<std::string> goneRegisteredDevice(const std::map<std::string, int>& numbers) const;

    std::filesystem::path devDir_;
    std::filesystem::path sysTtyDir_;
};

}  // namespace platform::serial
