#pragma once

// The ten monitor groups: their item definitions (under one mutex) and the
// data their pollers report (under another). Group and item indices here
// are 0-based; no caller holds both mutexes.

#include <cstdint>
#include <vector>

#include "servolib/include/tvzelta.h"

namespace tvz {

inline constexpr int kGroupCount = TV_MONITOR_GROUPS;
inline constexpr int kGroupItems = TV_MONITOR_GROUP_ITEMS;

// Item data states besides the worker states.
inline constexpr int32_t kItemNotPolled = 0;
inline constexpr int32_t kItemValid = 1;
inline constexpr int32_t kItemStopped = 2;

void SetMonitorGroup(int g, int count, const TvMonitorItem* items);
int GetMonitorGroupCount(int g);
TvMonitorItem GetMonitorItem(int g, int i);
void SetMonitorItemAction(int g, int i, int16_t action);

void SetMonitorItemState(int g, int i, int32_t state);
void SetMonitorItemData(int g, int i, int32_t value, int32_t state);
// The data of the first `count` items, copied at once.
std::vector<TvStatusRecord> GetMonitorGroupData(int g, int count);

void ResetMonitorGroups();

}  // namespace tvz
