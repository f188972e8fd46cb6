#pragma once

// The serial port driver under the drive link: a port object per opened
// COM port, whose operations sit in a table of slots, so that an object
// that could not be set up still answers every operation with a defined
// code. Built on the platform's serial ports (COM names through the port
// map). Only the comm thread calls it; the link closes its port when the
// comm thread ends, also when the library is unloaded.
//
// Driver codes are 0 or negative (kDriver* below).

#include <cstdint>
#include <memory>

namespace tvz {

inline constexpr int kDriverFailed = -1;
inline constexpr int kDriverInvalidPort = -2;
inline constexpr int kDriverInUse = -3;
inline constexpr int kDriverNoMemory = -5;
inline constexpr int kDriverNoData = -8;
inline constexpr int kDriverOutputFull = -9;
inline constexpr int kDriverNoSuchPort = -14;
inline constexpr int kDriverNotSupported = -24;
inline constexpr int kDriverBaudTooHigh = -25;
inline constexpr int kDriverBadParity = -26;
inline constexpr int kDriverBadWordLength = -27;
inline constexpr int kDriverBadStopBits = -28;

inline constexpr int kDriverKindComPort = 15;
inline constexpr int kDriverKindNone = -1;
inline constexpr int kQueueSize = 1050;

// Accumulated line-error bits (as the line status slot gives them).
inline constexpr int kLineOverrun = 0x02;
inline constexpr int kLineParity = 0x04;
inline constexpr int kLineFraming = 0x08;
inline constexpr int kLineBreak = 0x10;

struct PortObject;
struct DriverData;

using LineWriter = void (*)(const char* line, void* context);

// The operations in slot order; slots 2 and 23 are never supported.
struct PortOperations {
    int (*readChar)(PortObject&);
    int (*slot2)(PortObject&);
    int (*writeChar)(PortObject&, char c);
    int (*close)(PortObject*);
    int (*setParams)(PortObject&, uint32_t baud, char parity, int dataBits, int stopBits);
    int (*xonXoff)(PortObject&, bool on);
    int (*ctsRts)(PortObject&, bool on);
    int (*dsrDtr)(PortObject&, bool on);
    int (*dtr)(PortObject&, bool on);
    int (*rts)(PortObject&, bool on);
    int (*outputFree)(PortObject&);
    int (*outputQueued)(PortObject&);
    int (*inputFree)(PortObject&);
    int (*inputQueued)(PortObject&);
    int (*discardOutput)(PortObject&);
    int (*writeBlock)(PortObject&, const char* bytes, int n);
    // Waits up to `limitMs` (negative: no limit) for the first byte.
    int (*readBlock)(PortObject&, char* buffer, int n, int limitMs);
    int (*dump)(PortObject&, LineWriter writer, void* context);
    int (*sendBreak)(PortObject&, int milliseconds);
    int (*modemStatus)(PortObject&);
    int (*lineStatus)(PortObject&);
    int (*clearLineErrors)(PortObject&);
    int (*slot23)(PortObject&);
    int (*clearStatus)(PortObject&);
};

struct PortObject {
    DriverData* driver = nullptr;  // owned; none for the no-port object
    int comIndex = -1;             // 0-based
    int status = 0;                // 0 or the last failure's driver code
    int kind = kDriverKindNone;
    int reserved = 0;
    int count = 0;  // bytes moved by the last read or write
    PortOperations ops{};
};

// Never null: a port that cannot be set up gives an object whose status
// says why and whose operations give kDriverNotSupported (close and
// clear-status still work). The object lives until its close slot.
PortObject* SerialPortCreate(int comIndex, uint32_t baud, char parity, int dataBits, int stopBits);
int SerialPortOpenDevice(PortObject& port, int comIndex);
int SerialPortSetParams(PortObject& port, uint32_t baud, char parity, int dataBits, int stopBits);
// Reads exactly n bytes within `limitMs` (negative: no limit); kDriverNoData
// when they do not come in time. count := bytes read.
int SerialPortReadExact(PortObject& port, char* buffer, int n, int limitMs);
// Throws away whatever input waits.
int SerialPortDrain(PortObject& port);
// In a forked child, for a port of its parent's: the child's copy of its
// descriptor goes, and nothing of the port changes (its lines, its lock);
// the object is left as it is.
void SerialPortForget(PortObject& port);

}  // namespace tvz
