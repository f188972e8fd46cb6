#pragma once

// The two IO monitor tables (0 inputs, 1 outputs): the IO signals of the
// drive's current allocation, read from its allocation registers and named
// by the model database. They belong to whichever axis built them last.

#include <cstdint>

#include "servolib/include/tvzelta.h"

namespace tvz {

int32_t BuildIOMonitorTable(int16_t axis, int table);
void ClearIOMonitorTable(int table);
// The signals whose physical name is the monitor's name.
int32_t MonitorSignalCount(int16_t axis, int table, int32_t monitorId, int16_t* count);
// An index beyond the signals leaves `out` as it is and succeeds.
int32_t MonitorSignal(int16_t axis, int table, int32_t monitorId, int index, TvIOEntry* out);

}  // namespace tvz
