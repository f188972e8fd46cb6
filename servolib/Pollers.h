#pragma once

// The library's polling threads: the keep-alive of the selected servo, the
// alarm monitor and the ten monitor-group pollers. Each is started and
// stopped by its exports; closing the port and unloading the library stop
// them all before the link goes.

#include <cstdint>

namespace tvz {

// Reads the servo-id register at once and then about every 120 s.
bool StartKeepAlive(int16_t axis);
void StopKeepAlive();

// Reads the alarm register about every 1.1 s into status slot 1.
bool StartAlarmMonitor(int16_t axis);
void StopAlarmMonitor();

// Group g (0-based): one item read per 10 ms into the monitor data table.
bool StartGroupPoller(int g);
void StopGroupPoller(int g);

// The body of a poller: reads `address` through the asynchronous queue at
// once and then about every 1.1 s into `slot` ({value, 1}, or the state of
// a failure, reading on) until `stopFlag` is set, then state 2.
void PollIntoSlot(int16_t axis, uint16_t address, int slot, int stopFlag);

// Stops every poller and clears the flags that said they run.
void StopAllPollers();

}  // namespace tvz
