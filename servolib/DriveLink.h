#pragma once

// The drive link: one comm thread owns the serial port and serves one
// request at a time, the exports' synchronous queue before the pollers'
// asynchronous one. Each request is one exchange of register frames with
// the drive, tried up to three times (750 ms to a complete reply, 100 ms
// after each failed try); the requester blocks until its answer comes.
//
// The comm thread and its queues live from LinkOpenPort to LinkClosePort.
// A request while no comm thread runs, or one that its comm thread ended
// without serving, fails at once with TV_ERR_INTERNAL; an exchange while
// the port is closed fails with TV_ERR_LINK. Any thread may call.

#include <cstdint>

namespace tvz {

inline constexpr int kReplyTimeoutMs = 750;
inline constexpr int kTries = 3;
inline constexpr int kRetryPauseMs = 100;

// How long a try waits for its complete reply from now on: kReplyTimeoutMs
// unless set otherwise. The library never sets it; the tests, whose drive
// shares a loaded machine with them, give a drive that answers more room
// and one that keeps silent less.
void SetReplyTimeout(int ms);

int32_t LinkReadRegister(int16_t axis, uint16_t address, int32_t* value);
int32_t LinkReadRegisterAsync(int16_t axis, uint16_t address, int32_t* value);
int32_t LinkWriteRegister(int16_t axis, uint16_t address, int32_t value);
int32_t LinkReadRegisters(int16_t axis, uint16_t address, int32_t count, int32_t values[]);
int32_t LinkWriteRegisters(int16_t axis, uint16_t address, int32_t count, const int32_t values[]);

// Starts the comm thread when none runs and opens COM<comIndex + 1> with
// 7 data bits, even parity and 1 stop bit; a failed open ends the thread.
int32_t LinkOpenPort(int16_t comIndex, uint32_t baud);
// Closes the port, then ends the comm thread once it has served every
// waiting request. A failed close leaves both running.
int32_t LinkClosePort();
// True while a comm thread runs.
bool LinkRunning();
// Ends the comm thread without asking (the library is being unloaded).
void LinkShutdown();

}  // namespace tvz
