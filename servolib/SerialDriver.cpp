/*
 * Drives a serial port through a table of function pointers held in each port object.
 * SerialPortCreate starts an object on the table of unsupported operations and switches it to the
 * working table only after the device has been opened and configured. The operations call the
 * platform port, translate its status into a driver code and record failures in the object's
 * status. Reads and writes also leave their byte count there, which callers must pick up before
 * the next transfer. Line errors are gathered along the way and kept until they are cleared or the
 * device is opened again.
 */
#include "servolib/SerialDriver.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <new>
#include <span>
#include <string>
#include <thread>

#include "platform/serial/PortMap.h"
#include "platform/serial/SerialPort.h"

namespace tvz {

namespace serial = platform::serial;

// Belongs to one port object and is deleted by closeObject.
struct DriverData {
    serial::SerialPort port;
    int lineErrors = 0;  // accumulated bits
};

namespace {

using namespace std::chrono;

// Returns the code it stores, so that one return statement both records and reports it.
int setStatus(PortObject& port, int code) {
    port.status = code;
    return code;
}

int statusCode(serial::Status status) {
    switch (status) {
        case serial::Status::Ok:
            return 0;
        case serial::Status::NotFound:
            return kDriverNoSuchPort;
        case serial::Status::AccessDenied:
            return kDriverInUse;
        case serial::Status::Timeout:
            return kDriverNoData;
        // Any status without a code of its own becomes the general failure, -1.
        default:
            return kDriverFailed;
    }
}

// Records success too, so an operation that ends here wipes out an earlier failure. Plain reads
// and writes that succeed leave the status as it was.
int apply(PortObject& port, serial::Status status) {
    return setStatus(port, statusCode(status));
}

serial::SerialPort& device(PortObject& port) {
    return port.driver->port;
}

// ---- operations of an object that could not be set up ----

int unsupported(PortObject& port) {
    return setStatus(port, kDriverNotSupported);
}
// This and the wrappers below differ only in signature: each slot type needs a function of its own
// that ignores the arguments.
int unsupportedChar(PortObject& port, char) {
    return unsupported(port);
}
int unsupportedFlag(PortObject& port, bool) {
    return unsupported(port);
}
int unsupportedParams(PortObject& port, uint32_t, char, int, int) {
    return unsupported(port);
}
int unsupportedWrite(PortObject& port, const char*, int) {
    return unsupported(port);
}
int unsupportedRead(PortObject& port, char*, int, int) {
    return unsupported(port);
}
int unsupportedBreak(PortObject& port, int) {
    return unsupported(port);
}
int dumpUnsupported(PortObject& port, LineWriter writer, void* context) {
    writer("Port dump not supported for this driver", context);
    return unsupported(port);
}
// Handed out when memory runs out, so that callers still get an object. Its table is filled in by
// SerialPortCreate, because kUnsupported is defined further down and refers to closeObject, which
// itself refers to this object.
PortObject noPort{nullptr, -1, kDriverNoMemory, kDriverKindNone, 0, 0, {}};

int closeObject(PortObject* port) {
    // The shared object is static and must not be deleted.
    if (port == &noPort) return 0;
    int code = 0;
    if (port->driver) {
        // The results are ignored, so an object whose device was never opened or is already closed
        // is released the same way.
        device(*port).setDtr(false);
        device(*port).setRts(false);
        device(*port).close();
        delete port->driver;
    }
    delete port;
    return code;
}
int clearStatus(PortObject& port) {
    port.status = 0;
    return 0;
}

// The entries follow the member order of PortOperations. The compiler catches a misplaced entry
// only where signatures differ: two of the bool slots could be swapped unnoticed.
constexpr PortOperations kUnsupported{
    unsupported,      unsupported,     unsupportedChar, closeObject,      unsupportedParams, unsupportedFlag,
    unsupportedFlag,  unsupportedFlag, unsupportedFlag, unsupportedFlag,  unsupported,       unsupported,
    unsupported,      unsupported,     unsupported,     unsupportedWrite, unsupportedRead,   dumpUnsupported,
    unsupportedBreak, unsupported,     unsupported,     unsupported,      unsupported,       clearStatus};

// ---- operations of a COM port ----

void addLineErrors(PortObject& port) {
    serial::LineErrors errors;
    if (device(port).clearErrors(errors) != serial::Status::Ok || !errors.counted) return;
    // Bits are only added, so an error seen once stays visible through later error-free transfers.
    if (errors.overrun) port.driver->lineErrors |= kLineOverrun;
    if (errors.parity) port.driver->lineErrors |= kLineParity;
    if (errors.framing) port.driver->lineErrors |= kLineFraming;
    if (errors.breaks) port.driver->lineErrors |= kLineBreak;
}

// Sets the count before looking at the status, so bytes that came before a timeout or failure are
// still reported. SerialPortReadExact relies on this when it adds up its total.
int readBlock(PortObject& port, char* buffer, int n, int limitMs) {
    port.count = 0;
    addLineErrors(port);
    const auto result =
        device(port).read(std::span<char>(buffer, static_cast<std::size_t>(n)), milliseconds(limitMs));
    port.count = static_cast<int>(result.count);
    if (result.status == serial::Status::Timeout) return setStatus(port, kDriverNoData);
    if (!result.ok()) {
        addLineErrors(port);
        return apply(port, result.status);
    }
    return 0;
}

int readChar(PortObject& port) {
    char c;
    const int code = readBlock(port, &c, 1, 0);
    // The cast keeps bytes apart from error codes: 0xFF comes back as 255, where a signed char
    // would give -1, the code of a general failure.
    return code < 0 ? code : static_cast<unsigned char>(c);
}

int writeBlock(PortObject& port, const char* bytes, int n) {
    port.count = 0;
    // What the output queue takes now; a pseudo-terminal reports no queue.
    const auto result =
        device(port).write(std::string_view(bytes, static_cast<std::size_t>(n)), milliseconds(0));
    port.count = static_cast<int>(result.count);
    if (result.ok() && port.count == n) return 0;
    addLineErrors(port);
    // A short write counts as a full queue even when the device reports success: 5 of 8 bytes
    // taken gives count 5 and kDriverOutputFull, and the caller can tell where to go on.
    if (result.status == serial::Status::Timeout || result.ok()) return setStatus(port, kDriverOutputFull);
    return apply(port, result.status);
}

int writeChar(PortObject& port, char c) {
    return writeBlock(port, &c, 1);
}

// Changes one bit in a copy of the current settings, so the two kinds of flow control are
// independent: switching XON/XOFF off leaves RTS/CTS as it was.
int setHandshake(PortObject& port, serial::Handshake handshake, bool on) {
    serial::LineSettings settings = device(port).settings();
    const int bits = static_cast<int>(settings.handshake);
    const int bit = static_cast<int>(handshake);
    settings.handshake = static_cast<serial::Handshake>(on ? bits | bit : bits & ~bit);
    return apply(port, device(port).configure(settings));
}

int xonXoff(PortObject& port, bool on) {
    return setHandshake(port, serial::Handshake::XonXoff, on);
}
int ctsRts(PortObject& port, bool on) {
    return setHandshake(port, serial::Handshake::RtsCts, on);
}
int dtr(PortObject& port, bool on) {
    return apply(port, device(port).setDtr(on));
}
int rts(PortObject& port, bool on) {
    return apply(port, device(port).setRts(on));
}
// Gives a byte count, or a negative driver code if the device cannot tell.
int outputQueued(PortObject& port) {
    const auto result = device(port).outputQueued();
    return result.ok() ? static_cast<int>(result.count) : apply(port, result.status);
}
int outputFree(PortObject& port) {
    const int queued = outputQueued(port);
    // Reckoned from the nominal queue size, not asked of the device: 50 bytes queued gives 1000
    // free. An error code is passed on unchanged.
    return queued < 0 ? queued : kQueueSize - queued;
}
int inputQueued(PortObject& port) {
    const auto result = device(port).inputQueued();
    return result.ok() ? static_cast<int>(result.count) : apply(port, result.status);
}
int inputFree(PortObject& port) {
    const int queued = inputQueued(port);
    return queued < 0 ? queued : kQueueSize - queued;
}
int discardOutput(PortObject& port) {
    return apply(port, device(port).purge(serial::Queue::Output));
}
int sendBreak(PortObject& port, int milliseconds) {
    // A break that cannot be switched on returns at once, without the sleep.
    if (const int code = apply(port, device(port).setBreak(true))) return code;
    // The type is written out in full because the parameter hides the name milliseconds. The
    // calling thread is held up for the whole break.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return apply(port, device(port).setBreak(false));
}
int modemStatus(PortObject& port) {
    serial::ModemLines lines;
    if (const int code = apply(port, device(port).modemLines(lines))) return code;
    // Combines the lines into one number, so CTS and DSR together give 0x30. Failures are negative
    // and cannot be mistaken for it.
    return (lines.cts ? 0x10 : 0) | (lines.dsr ? 0x20 : 0) | (lines.ring ? 0x40 : 0) |
           (lines.carrier ? 0x80 : 0);
}
int lineStatus(PortObject& port) {
    addLineErrors(port);
    return port.driver->lineErrors;
}
int clearLineErrors(PortObject& port) {
    // Collects what the device still holds before zeroing, or errors from before this call would
    // turn up in the next line status.
    addLineErrors(port);
    port.driver->lineErrors = 0;
    return 0;
}
int dump(PortObject& port, LineWriter writer, void* context) {
    const serial::LineSettings& s = device(port).settings();
    static constexpr int kParityNumbers[] = {0, 1, 2, 3, 4};  // none, odd, even, mark, space
    const int queuedIn = inputQueued(port);
    const int queuedOut = outputQueued(port);
    // Picks up errors still waiting in the device, but does not reset the gathered bits.
    const int errors = lineStatus(port);
    char line[160];
    writer("", context);
    // Bounded by the size of the line, so a long port name is cut off, not written past the end.
    std::snprintf(line, sizeof line, "Port type:  termios  %s  BaudRate: %-6u  ByteSize: %1d  Parity: %1d",
                  device(port).name().c_str(), s.baudRate, s.dataBits,
                  kParityNumbers[static_cast<int>(s.parity)]);
    writer(line, context);
    std::snprintf(line, sizeof line, "StopBits: %1d  Handshake: %1d",
                  s.stopBits == serial::StopBits::Two ? 2 : 1, static_cast<int>(s.handshake));
    writer(line, context);
    std::snprintf(line, sizeof line,
                  "RX count/free: %5d/%-5d  TX count/free: %5d/%-5d  BREAK/FE/OE/PE: %d%d%d%d", queuedIn,
                  kQueueSize - queuedIn, queuedOut, kQueueSize - queuedOut, (errors & kLineBreak) != 0,
                  (errors & kLineFraming) != 0, (errors & kLineOverrun) != 0, (errors & kLineParity) != 0);
    writer(line, context);
    return 0;
}
int setParams(PortObject& port, uint32_t baud, char parity, int dataBits, int stopBits) {
    return SerialPortSetParams(port, baud, parity, dataBits, stopBits);
}
// termios knows no DSR/DTR output flow control.
int dsrDtr(PortObject& port, bool) {
    return unsupported(port);
}

constexpr PortOperations kComPort{readChar,   unsupported,     writeChar,   closeObject, setParams,
                                  xonXoff,    ctsRts,          dsrDtr,      dtr,         rts,
                                  outputFree, outputQueued,    inputFree,   inputQueued, discardOutput,
                                  writeBlock, readBlock,       dump,        sendBreak,   modemStatus,
                                  lineStatus, clearLineErrors, unsupported, clearStatus};

}  // namespace

// Each early return leaves the unsupported table in place, with the status saying which step
// failed. The caller must release the object through its close slot in every case.
PortObject* SerialPortCreate(int comIndex, uint32_t baud, char parity, int dataBits, int stopBits) {
    auto* port = new (std::nothrow) PortObject{};
    if (!port) {
        noPort.ops = kUnsupported;
        return &noPort;
    }
    port->comIndex = comIndex;
    port->ops = kUnsupported;
    port->driver = new (std::nothrow) DriverData;
    if (!port->driver) {
        delete port;
        noPort.ops = kUnsupported;
        return &noPort;
    }
    port->kind = kDriverKindComPort;
    if (SerialPortOpenDevice(*port, comIndex) < 0) return port;
    if (SerialPortSetParams(*port, baud, parity, dataBits, stopBits) < 0) {
        // Closes the device directly, which leaves the status set by the rejected settings for the
        // caller to read.
        device(*port).close();
        return port;
    }
    port->ops = kComPort;
    return port;
}

int SerialPortOpenDevice(PortObject& port, int comIndex) {
    port.driver->lineErrors = 0;
    if (comIndex < 0) return setStatus(port, kDriverInvalidPort);
    // Opened raw with no flow control, so that any byte passes; the line
    // settings follow in SerialPortSetParams.
    return apply(port, device(port).open(serial::portName(comIndex + 1)));
}

// Checks all values on a copy of the settings and configures the device last, so a rejected value
// leaves the line as it was. The first bad value decides the code, in the order baud, parity, stop
// bits, word length. A rate of 115200 is still accepted.
int SerialPortSetParams(PortObject& port, uint32_t baud, char parity, int dataBits, int stopBits) {
    if (baud > 115200) return setStatus(port, kDriverBaudTooHigh);
    serial::LineSettings settings = device(port).settings();
    settings.baudRate = baud;
    settings.dataBits = dataBits;
    const auto letter =
        serial::parityFromLetter(static_cast<char>(std::toupper(static_cast<unsigned char>(parity))));
    if (!letter) return setStatus(port, kDriverBadParity);
    settings.parity = *letter;
    if (stopBits != 1 && stopBits != 2) return setStatus(port, kDriverBadStopBits);
    settings.stopBits = stopBits == 1 ? serial::StopBits::One : serial::StopBits::Two;
    if (dataBits < 5 || dataBits > 8) return setStatus(port, kDriverBadWordLength);
    return apply(port, device(port).configure(settings));
}

// Repeats block reads until n bytes are in, with one time limit for the whole. With n 8 and a
// limit of 500, 3 bytes arriving after 120 ms lead to a second read of 5 bytes, at buffer + 3,
// with 380 ms left. A limit of 0 gives kDriverNoData without reading, unless n is 0.
int SerialPortReadExact(PortObject& port, char* buffer, int n, int limitMs) {
    const auto start = steady_clock::now();
    int total = 0;
    while (total < n) {
        // Stays -1 when there is no limit, which readBlock takes as waiting without end.
        int left = -1;
        if (limitMs >= 0) {
            left = limitMs -
                   static_cast<int>(std::chrono::floor<milliseconds>(steady_clock::now() - start).count());
            if (left <= 0) {
                port.count = total;
                return setStatus(port, kDriverNoData);
            }
        }
        const int code = port.ops.readBlock(port, buffer + total, n - total, left);
        // Added before the code is tested, so that bytes delivered along with a timeout are kept
        // and not overwritten by the next read.
        total += port.count;
        // A timeout of one read does not end the loop; the time check at the top decides whether
        // any time remains.
        if (code < 0 && code != kDriverNoData) {
            port.count = total;
            return code;
        }
    }
    port.count = total;
    return 0;
}

// Reads without waiting, in pieces of up to 64 bytes, until a read finds nothing, so 150 waiting
// bytes take at least three reads. Finding no data is the normal end and gives 0.
int SerialPortDrain(PortObject& port) {
    char scrap[64];
    for (;;) {
        const int code = port.ops.readBlock(port, scrap, sizeof scrap, 0);
        if (code == kDriverNoData || (code == 0 && port.count == 0)) return 0;
        if (code < 0) return code;
    }
}

void SerialPortForget(PortObject& port) {
    // Bypasses the close slot, which would first drop DTR and RTS on a line the parent still uses.
    if (port.driver) device(port).close();
}

}  // namespace tvz
