#pragma once

// Outcomes of serial-port calls. Callers translate them into their own codes
// (a Windows-style error, a driver code, a control's error event).

#include <cstddef>

namespace platform::serial {

enum class Status {
    Ok,
    NotFound,      // no such port name, or its device does not exist
    AccessDenied,  // the port is open elsewhere, or the user may not open it
    BadSetting,    // line settings the port does not take
    Timeout,       // the deadline passed before the call could finish
    Disconnected,  // the device went away or the far side hung up: close the port
    NotOpen,
    Failed,  // any other system failure; the object's error text says which
};

// What lay behind a failure, for a program that tells its user in the
// user's language; a port's error text says it in English, with the
// device's path and the system's words, for logs and traces.
enum class Cause {
    None,
    NoPortName,    // the name names no port
    NoSuchPort,    // no device has the name
    NotSerial,     // the device is no serial device
    NoPermission,  // the user may not open the device
    InUse,         // the port is open elsewhere
    Refused,       // the device does not take the line settings
    Timeout,       // the line did not take it all in time
    NotOpen,
    Gone,    // the device went away or the far side hung up
    System,  // any other failure of the system, by its error number
};

// A status with the number of bytes moved (or counted).
struct Result {
    Status status = Status::Ok;
    std::size_t count = 0;

    bool ok() const { return status == Status::Ok; }
};

}  // namespace platform::serial
