#pragma once

// A serial port opened by its Windows name ("COM3", "com3", "\\.\COM12"),
// which the port map turns into a device. The port is raw and exclusive:
// a second open, in this process or another, gets AccessDenied, as a COM
// port opened without sharing does on Windows.
//
// Reads and writes never block beyond their time limit. A device that goes
// away while open (a USB adapter pulled, the far side of a pseudo-terminal
// closed) makes the call that meets it, and every call after it, give
// Disconnected until close().
//
// Pseudo-terminals take every setting but ignore the baud rate, and have no
// modem lines, line-error counters or output queue: those calls succeed
// there with nothing to report.
//
// One thread at a time; the object is not copyable.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/serial/LineSettings.h"
#include "platform/serial/SerialStatus.h"

namespace platform::serial {

// Line errors counted by the device since the last clearErrors().
struct LineErrors {
    bool counted = false;  // false: the device keeps no counts (pseudo-terminals)
    uint32_t overrun = 0;  // hardware and buffer overruns
    uint32_t parity = 0;
    uint32_t framing = 0;
    uint32_t breaks = 0;
};

struct ModemLines {
    bool known = false;  // false: the device has no modem lines (pseudo-terminals)
    bool cts = false;
    bool dsr = false;
    bool ring = false;
    bool carrier = false;
};

enum class Queue { Input, Output, Both };

class SerialPort {
public:
    SerialPort() = default;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;
    ~SerialPort();  // closes

    // Opens the port, raw, with `settings`, DTR and RTS on. An open port is
    // closed first. NotFound for a name that is no port or a device that is
    // gone, AccessDenied when the port is in use, BadSetting when the
    // device refuses the settings (the port then stays closed).
    Status open(std::string_view portName, const LineSettings& settings = {});
    // The same for a device path that has no port name.
    Status openDevice(const std::filesystem::path& device, const LineSettings& settings = {});
    void close();

    bool isOpen() const { return fd_ >= 0; }
    // The name the port was opened by (the device path for openDevice).
    const std::string& name() const { return name_; }
    const std::filesystem::path& devicePath() const { return device_; }
    // What went wrong in the last call that failed, in English, for logs.
    const std::string& errorText() const { return error_; }
    // The same for a message in the user's language: what lay behind it,
    // and for Cause::System the system's error number.
    Cause cause() const { return cause_; }
    int systemError() const { return systemError_; }

    // Refused settings leave the port as it was.
    Status configure(const LineSettings& settings);
    const LineSettings& settings() const { return settings_; }

    // With RTS/CTS handshaking the driver moves RTS itself.
    Status setDtr(bool on);
    Status setRts(bool on);
    Status setBreak(bool on);
    Status modemLines(ModemLines& lines);

    // Waits up to `timeout` for input, then reads what is there up to the
    // buffer's size. Timeout with count 0 when nothing came. A negative
    // timeout waits without limit; zero only takes what is there.
    Result read(std::span<char> buffer, std::chrono::milliseconds timeout);
    // Writes all of `data` within `timeout`; on Timeout the count says how
    // much was queued (zero timeout: what fits in the output queue now).
    Result write(std::string_view data, std::chrono::milliseconds timeout);

    Result inputQueued();   // bytes received and not read yet
    Result outputQueued();  // bytes written and not sent yet
    Status purge(Queue which);
    // Waits until the output queue is empty: Timeout when it is not by then.
    Status drain(std::chrono::milliseconds timeout);
    // The line errors since the previous call; they start at zero on open.
    Status clearErrors(LineErrors& errors);

    // For an event loop: readable when input waits, and also once the device
    // is gone (the next call then gives Disconnected; stop watching it).
    // -1 while closed.
    int readableFd() const { return fd_; }

private:
    Status openPath(const std::filesystem::path& device, std::string name, const LineSettings& settings);
    Status usable();
    Status fail(Status status, const std::string& what);
    Status fail(Status status, Cause cause, const std::string& what, int systemError = 0);
    Status failErrno(const std::string& what);
    std::string deviceNote() const;  // the device path when the name is not already it
    Result ioResult(Result result, const char* what);
    Status modemControl(unsigned long request, int bits);
    Status readCounters(LineErrors& counts);

    int fd_ = -1;
    uint64_t generation_ = 0;  // the fork generation of the process that opened it
    bool gone_ = false;
    std::string name_;
    std::filesystem::path device_;
    LineSettings settings_;
    LineErrors errorBase_;  // counters at the last clearErrors()
    std::string error_;
    Cause cause_ = Cause::None;
    int systemError_ = 0;
};

}  // namespace platform::serial
