#pragma once

// Per-axis copies of the parameter and monitor records of the model
// database, by cache index (the axis for 0 ... 254, 255 for the dummy
// axis -1). Rebuilt when a servo or dummy is selected; a reload of an
// index waits for readers of any index and they for it, so a re-select on
// one thread never frees records another thread copies.

#include <cstdint>

#include "servodb/include/tvdbase.h"
#include "servolib/include/tvzelta.h"

namespace tvz {

// Builds the axis's working tables in the model database.
int32_t DbBuildAxisTables(int16_t language, const TvServoRecord& record);
// Reloads both caches of the axis from the working tables; any failure
// leaves them empty.
int32_t DbLoadAxisCaches(int16_t axis);

int16_t ParameterCount(int16_t axis);
// Copies at most `room` ids in cache order; gives how many.
int ParameterIds(int16_t axis, int32_t* ids, int room);
int32_t FindParameterRecord(int16_t axis, int32_t id, TvPrmInfo* out);
int16_t MonitorCountOf(int16_t axis, int16_t category);
int32_t MonitorIdAt(int16_t axis, int16_t category, int index, int32_t* id);
int32_t FindMonitorRecord(int16_t axis, int32_t id, TvMonitorInfo* out);

// Empties every cache (the state after load).
void ClearAxisCaches();

}  // namespace tvz
