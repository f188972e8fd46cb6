#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/places/Places.h"
#include "platform/registry/Registry.h"
#include "platform/serial/PortMap.h"
#include "platform/serial/PseudoTerminal.h"
#include "platform/serial/SerialPort.h"

namespace fs = std::filesystem;
namespace reg = platform::registry;
using namespace platform::serial;
using namespace std::chrono_literals;

TEST(PortName, WindowsFormsAndWhatIsNoPort) {
    const std::pair<std::string_view, std::optional<int>> cases[] = {
        {"COM3", 3},  {"com3", 3}, {"Com12", 12},   {"\\\\.\\COM12", 12},   {"\\\\.\\com7", 7},
        {"COM0", {}}, {"COM", {}}, {"COMx", {}},    {"COM-1", {}},          {"COM3 ", {}},
        {"LPT1", {}}, {"", {}},    {"\\\\.\\", {}}, {"COM99999999999", {}}, {"/dev/ttyS0", {}},
    };
    for (const auto& [name, number] : cases) EXPECT_EQ(portNumber(name), number) << name;
    EXPECT_EQ(portName(12), "COM12");
}

namespace {

// A /dev and a /sys/class/tty of our own: plain files stand for device
// nodes, and ttyS ports say through their driver link whether a UART is there.
class PortMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from no devices and no numbers, also when several
        // run in one process.
        fs::remove_all(root);
        reg::deleteKey(reg::Hive::LocalMachine, kDeviceMapKey);
        reg::deleteKey(reg::Hive::LocalMachine, kPortNumbersKey);
        fs::create_directories(dev);
        for (const char* name : {"ttyS0", "ttyS1", "ttyUSB10", "ttyUSB2", "ttyACM0", "ttyAMA0", "ttyUSB",
                                 "ttyUSBx", "ttyS-1", "tty0", "console"})
            addDevice(name);
        setDriver("ttyS0", "serial8250");  // the legacy placeholder: no UART
        setDriver("ttyS1", "serial");
    }

    void addDevice(const std::string& name) { std::ofstream(dev / name) << ""; }
    // A file that stands for a pseudo-terminal, which no scan finds.
    fs::path pseudoTerminal(const std::string& name) {
        std::ofstream(root / name) << "";
        return root / name;
    }
    void removeDevice(const std::string& name) { fs::remove(dev / name); }
    void setDriver(const std::string& port, const std::string& driver) {
        const fs::path device = sys / port / "device";
        fs::create_directories(device);
        fs::create_symlink("../../../bus/drivers/" + driver, device / "driver");
    }
    std::string nameOf(const std::string& device) {
        return reg::getString(reg::Hive::LocalMachine, kDeviceMapKey, (dev / device).string()).value_or("");
    }

    const fs::path root = platform::places::tempDir() / "ports";
    const fs::path dev = root / "dev";
    const fs::path sys = root / "sys";
    PortMap map{dev, sys};
};

}  // namespace

TEST_F(PortMapTest, ScanNumbersSerialDevicesInOrder) {
    EXPECT_EQ(map.listPorts(), (std::vector<std::string>{"COM1", "COM2", "COM3", "COM4", "COM5"}));
    EXPECT_EQ(nameOf("ttyS1"), "COM1");
    EXPECT_EQ(nameOf("ttyAMA0"), "COM2");
    EXPECT_EQ(nameOf("ttyUSB2"), "COM3");
    EXPECT_EQ(nameOf("ttyUSB10"), "COM4");
    EXPECT_EQ(nameOf("ttyACM0"), "COM5");
    EXPECT_EQ(nameOf("ttyS0"), "");  // no UART behind it
    EXPECT_EQ(map.devicePath("com4"), dev / "ttyUSB10");
    EXPECT_EQ(map.devicePath("COM6"), std::nullopt);
}

TEST_F(PortMapTest, NumbersStayWithTheirDevicesAndNewOnesTakeTheLowestFree) {
    map.refresh();
    removeDevice("ttyUSB2");  // COM3 unplugged
    EXPECT_EQ(map.listPorts(), (std::vector<std::string>{"COM1", "COM2", "COM4", "COM5"}));
    EXPECT_EQ(map.devicePath("COM3"), std::nullopt);

    // COM3 stays reserved for the unplugged device.
    addDevice("ttyUSB0");
    map.refresh();
    EXPECT_EQ(nameOf("ttyUSB0"), "COM6");

    // Plugged in again, in a later run, it gets its number back.
    addDevice("ttyUSB2");
    const PortMap later(dev, sys);
    EXPECT_EQ(later.listPorts(), (std::vector<std::string>{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6"}));
    EXPECT_EQ(nameOf("ttyUSB2"), "COM3");
    EXPECT_EQ(nameOf("ttyUSB0"), "COM6");
}

TEST_F(PortMapTest, RegisteredDevicesKeepTheirNumbersForTheNextOnes) {
    map.refresh();
    const fs::path a = pseudoTerminal("ptyA");
    const fs::path b = pseudoTerminal("ptyB");
    EXPECT_EQ(map.registerDevice(a), 6);
    EXPECT_EQ(map.registerDevice(b), 7);
    EXPECT_EQ(map.registerDevice(a), 6);  // already there
    map.refresh();                        // a scan keeps devices it does not look for
    EXPECT_EQ(map.devicePath("COM6"), a);
    map.unregisterDevice(a);
    EXPECT_EQ(map.devicePath("COM6"), std::nullopt);

    // A device plugged in meanwhile does not take the number of the one gone.
    addDevice("ttyUSB0");
    map.refresh();
    EXPECT_EQ(nameOf("ttyUSB0"), "COM8");
    // The next registered device takes it, and a registrar that ended
    // without unregistering leaves its number to the one after.
    for (const char* name : {"ptyC", "ptyD", "ptyE"}) std::ofstream(root / name) << "";
    EXPECT_EQ(map.registerDevice(root / "ptyC"), 6);
    fs::remove(b);
    EXPECT_EQ(map.registerDevice(root / "ptyD"), 7);
    EXPECT_EQ(map.registerDevice(root / "ptyE"), 9);
    EXPECT_EQ(map.listPorts(), (std::vector<std::string>{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6",
                                                         "COM7", "COM8", "COM9"}));
}

TEST_F(PortMapTest, APathGivenOutAgainTakesTheLowestNumberOfThoseGone) {
    map.refresh();
    const fs::path a = pseudoTerminal("ptyA");
    const fs::path b = pseudoTerminal("ptyB");
    EXPECT_EQ(map.registerDevice(a), 6);
    EXPECT_EQ(map.registerDevice(b), 7);
    map.unregisterDevice(a);
    map.unregisterDevice(b);
    // The system gives the second one's path to the next pseudo-terminal.
    EXPECT_EQ(map.registerDevice(b), 6);
    EXPECT_EQ(map.devicePath("COM6"), b);
    EXPECT_EQ(map.registerDevice(a), 7);
}

// A registrar killed before it unregistered, whose path the system has
// given to another pseudo-terminal: its port leads there no longer, and the
// next registered device takes its number.
TEST_F(PortMapTest, APortOfARegistrarThatEndedWithoutUnregisteringGoesThoughItsPathLives) {
    map.refresh();
    const fs::path a = pseudoTerminal("ptyA");
    const fs::path b = pseudoTerminal("ptyB");
    const pid_t registrar = ::fork();
    if (registrar == 0) ::_exit(map.registerDevice(a) == 6 ? 0 : 1);
    int status = 1;
    ASSERT_EQ(::waitpid(registrar, &status, 0), registrar);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(map.listPorts().size(), 5u);
    EXPECT_EQ(map.devicePath("COM6"), std::nullopt) << "ptyA is another's now";
    EXPECT_EQ(map.registerDevice(b), 6);
    EXPECT_EQ(map.registerDevice(a), 7) << "registered again by a process that lives";
    EXPECT_EQ(map.listPorts().size(), 7u);
}

TEST_F(PortMapTest, DamagedNumbersAndStaleEntriesLeaveNoDeviceUnreachable) {
    const auto hklm = reg::Hive::LocalMachine;
    // A number two devices hold (the first keeps it), a number no port has,
    // and a listed device that was never numbered.
    reg::setValue(hklm, kPortNumbersKey, (dev / "ttyUSB2").string(), 3u);
    reg::setValue(hklm, kPortNumbersKey, (dev / "ttyUSB10").string(), 3u);
    reg::setValue(hklm, kPortNumbersKey, (dev / "ttyACM0").string(), 0u);
    reg::setValue(hklm, kDeviceMapKey, (dev / "tty0").string(), std::string("COM1"));
    map.refresh();
    EXPECT_EQ(nameOf("ttyUSB2"), "COM3");
    for (const char* device : {"ttyS1", "ttyAMA0", "ttyUSB2", "ttyUSB10", "ttyACM0"})
        EXPECT_EQ(map.devicePath(nameOf(device)), dev / device) << device << " as " << nameOf(device);
    EXPECT_EQ(map.listPorts().size(), 5u);
}

TEST(PseudoTerminalPort, OpensByItsNameInEveryForm) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isOpen()) << pty.error();
    ASSERT_FALSE(pty.portName().empty()) << pty.error();
    const std::string number = pty.portName().substr(3);
    EXPECT_EQ(PortMap().devicePath(pty.portName()), pty.devicePath());
    for (const std::string& name : {pty.portName(), "com" + number, "\\\\.\\COM" + number}) {
        SerialPort port;
        ASSERT_EQ(port.open(name, {19200, 7, Parity::Even, StopBits::One}), Status::Ok) << port.errorText();
        EXPECT_EQ(port.name(), pty.portName());
        EXPECT_EQ(port.devicePath(), pty.devicePath());
        ASSERT_TRUE(port.write("W1002C6000028\r", 5s).ok());
        char buffer[32];
        const Result r = pty.read(buffer, 5s);
        EXPECT_EQ(std::string(buffer, r.count), "W1002C6000028\r");
    }
}

TEST(PseudoTerminalPort, ANewPairTakesTheFirstFreeNumberAndGivesItBack) {
    std::string first;
    {
        PseudoTerminal a;
        PseudoTerminal b;
        ASSERT_FALSE(a.portName().empty()) << a.error();
        ASSERT_FALSE(b.portName().empty()) << b.error();
        EXPECT_EQ(portNumber(b.portName()), *portNumber(a.portName()) + 1);
        first = a.portName();
    }
    EXPECT_EQ(PortMap().devicePath(first), std::nullopt);
    PseudoTerminal again;
    EXPECT_EQ(again.portName(), first);
}

TEST(PseudoTerminalPort, MissingAndVanishedPortsAreNotFound) {
    SerialPort port;
    EXPECT_EQ(port.open("COM250"), Status::NotFound);
    EXPECT_NE(port.errorText().find("COM250"), std::string::npos) << port.errorText();
    EXPECT_EQ(port.cause(), Cause::NoSuchPort);
    EXPECT_EQ(port.open("LPT1"), Status::NotFound);
    EXPECT_NE(port.errorText().find("LPT1"), std::string::npos) << port.errorText();
    EXPECT_EQ(port.cause(), Cause::NoPortName);
    // Still listed, but its device went away before the next scan.
    reg::setValue(reg::Hive::LocalMachine, kDeviceMapKey, "/dev/ttyUSB-gone", std::string("COM249"));
    EXPECT_EQ(port.open("COM249"), Status::NotFound);
    EXPECT_FALSE(port.isOpen());
}
