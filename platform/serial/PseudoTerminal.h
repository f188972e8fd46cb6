#pragma once

// A pseudo-terminal pair that stands in for a serial line: its slave side is
// opened through SerialPort like any COM port, its master side is the far
// end (the drive simulator, a test). Both sides are raw. The slave is
// registered as a COM port while the object lives: under the number a
// pseudo-terminal that has gone had, else the lowest free one (PortMap.h).
//
// Pseudo-terminals ignore the baud rate, so both sides may be set to any.

#include <chrono>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/serial/SerialStatus.h"

namespace platform::serial {

class PseudoTerminal {
public:
    // Opens the pair; on failure isOpen() is false and error() tells why.
    PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    ~PseudoTerminal();  // unregisters the port and closes both sides

    bool isOpen() const { return master_ >= 0; }
    const std::string& error() const { return error_; }
    // The slave's port name ("COM5"; empty when it could not be registered,
    // error() then says why) and device path ("/dev/pts/3").
    const std::string& portName() const { return portName_; }
    const std::filesystem::path& devicePath() const { return device_; }

    // The far end. Same time-limit rules as SerialPort::read and write.
    Result read(std::span<char> buffer, std::chrono::milliseconds timeout);
    Result write(std::string_view data, std::chrono::milliseconds timeout);
    // Readable when the port side has written; -1 after hangUp().
    int masterFd() const { return master_; }

    // Closes the far end, as a device that is pulled out: the port side's
    // next call gives Disconnected.
    void hangUp();

private:
    bool openPair();

    int master_ = -1;
    // Keeps the slave open so that the port side can close and reopen
    // without the master seeing the line drop.
    int slaveHolder_ = -1;
    std::filesystem::path device_;
    std::string portName_;
    std::string error_;
};

}  // namespace platform::serial
