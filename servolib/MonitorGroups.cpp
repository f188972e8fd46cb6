/*
 * Keeps the group definitions and the polled records in two file-level tables, and copies values
 * in or out under the lock of the table concerned. Since the tables are locked separately, a
 * reader may pair fresh definitions with records stored earlier. An index out of range makes a
 * setter do nothing and a getter return a zero or empty value.
 */
#include "servolib/MonitorGroups.h"

#include <array>
#include <mutex>

#include "platform/process/Forked.h"

namespace tvz {
namespace {

struct Definitions {
    platform::process::ForkSafeMutex mutex;  // guards items and counts
    std::array<std::array<TvMonitorItem, kGroupItems>, kGroupCount> items{};
    std::array<int, kGroupCount> counts{};
};

struct Data {
    platform::process::ForkSafeMutex mutex;  // guards records
    std::array<std::array<TvStatusRecord, kGroupItems>, kGroupCount> records{};
};

Definitions definitions;
Data data;

bool valid(int g, int i) {
    return g >= 0 && g < kGroupCount && i >= 0 && i < kGroupItems;
}

}  // namespace

void SetMonitorGroup(int g, int count, const TvMonitorItem* items) {
    // Passing item 0 checks the group alone. A count of 0 is accepted and empties the group.
    if (!valid(g, 0) || count < 0 || count > kGroupItems) return;
    std::lock_guard lock(definitions.mutex);
    // Entries from count upwards keep their old contents; only the stored count marks them as
    // unused.
    for (int i = 0; i < count; ++i) definitions.items[g][i] = items[i];
    definitions.counts[g] = count;
}

int GetMonitorGroupCount(int g) {
    if (!valid(g, 0)) return 0;
    std::lock_guard lock(definitions.mutex);
    return definitions.counts[g];
}

TvMonitorItem GetMonitorItem(int g, int i) {
    if (!valid(g, i)) return {};
    std::lock_guard lock(definitions.mutex);
    return definitions.items[g][i];
}

void SetMonitorItemAction(int g, int i, int16_t action) {
    if (!valid(g, i)) return;
    std::lock_guard lock(definitions.mutex);
    definitions.items[g][i].action = action;
}

void SetMonitorItemState(int g, int i, int32_t state) {
    if (!valid(g, i)) return;
    std::lock_guard lock(data.mutex);
    // The last value stays in place, so a change of state alone does not lose it.
    data.records[g][i].state = state;
}

void SetMonitorItemData(int g, int i, int32_t value, int32_t state) {
    if (!valid(g, i)) return;
    std::lock_guard lock(data.mutex);
    data.records[g][i] = {value, state};
}

std::vector<TvStatusRecord> GetMonitorGroupData(int g, int count) {
    if (!valid(g, 0) || count <= 0) return {};
    if (count > kGroupItems) count = kGroupItems;
    std::lock_guard lock(data.mutex);
    return {data.records[g].begin(), data.records[g].begin() + count};
}

void ResetMonitorGroups() {
    {
        // The inner scope releases this lock before the second is taken.
        std::lock_guard lock(definitions.mutex);
        definitions.items = {};
        definitions.counts = {};
    }
    std::lock_guard lock(data.mutex);
    data.records = {};
}

}  // namespace tvz
