/*
 * Reads a drive's IO allocation registers, has the model database turn their values into named
 * signals, and keeps the result in one of two process-wide lists. BuildIOMonitorTable fills a
 * list; MonitorSignalCount and MonitorSignal then search it by the name in a monitor record. In
 * those lookups the axis only picks the monitor record, so the list has to be built for the same
 * axis first. `table` indexes the lists unchecked and must be 0 or 1.
 */
#include "servolib/IoMonitorTables.h"

#include <array>
#include <cstring>
#include <mutex>
#include <vector>

#include "servolib/AxisCaches.h"
#include "servolib/DriveLink.h"
#include "servolib/ModelDatabase.h"
#include "servolib/Resident.h"

namespace tvz {
namespace {

constexpr uint16_t kParameter000 = 0x0000;
constexpr int kFixedEntries = 7;

struct Tables {
    std::mutex mutex;  // guards entries
    std::array<std::vector<TvdbIOEntry>, 2> entries;
};

Tables& tables() {
    return Resident<Tables>();
}

bool named(const TvdbIOEntry& e) {
    return e.logical_name[0] != '\0' || e.physical_name[0] != '\0';
}

int32_t build(int16_t axis, int table, std::vector<TvdbIOEntry>& entries) {
    const DbFunctions& db = DbFns();
    if (const int32_t code = DbRequire(db.TvdbGetIONum, db.TvdbGetIOAddress, db.TvdbGetIOInfo,
                                       db.TvdbGetZR10IOInfo, db.TvdbGetIOSelectAddress))
        return code;
    // The database counts kinds from 1: table 0 asks for kind 1, table 1 for kind 2.
    const auto kind = static_cast<int16_t>(table + 1);
    int16_t n = 0;
    if (const int32_t code = db.TvdbGetIONum(axis, kind, &n)) return code;
    // -1 means there is no select register; the info call then gets a select value of 0.
    int32_t selectAddress = -1;
    if (const int32_t code = db.TvdbGetIOSelectAddress(axis, kind, &selectAddress)) return code;
    int32_t selectValue = 0;
    if (selectAddress != -1)
        if (const int32_t code = LinkReadRegister(axis, static_cast<uint16_t>(selectAddress), &selectValue))
            return code;
    for (int16_t i = 0; i < n; ++i) {
        int32_t address = 0, value = 0;
        if (const int32_t code = db.TvdbGetIOAddress(axis, kind, i, &address)) return code;
        if (const int32_t code = LinkReadRegister(axis, static_cast<uint16_t>(address), &value)) return code;
        // Zeroed for each register, so slots the database leaves untouched have empty names and
        // are dropped by named().
        TvdbIOEntry found[4] = {};
        int16_t fixed = 0;
        if (const int32_t code = db.TvdbGetIOInfo(axis, kind, address, value, selectValue, &fixed, found))
            return code;
        if (fixed) {
            // A fixed allocation: digit 1 of Pn000 chooses one of the fixed sets.
            int32_t control = 0;
            // Digit 1 is bits 4 to 7: a value of 0x0123 chooses set 2.
            if (const int32_t code = LinkReadRegister(axis, kParameter000, &control)) return code;
            TvdbIOEntry fixedSet[kFixedEntries] = {};
            if (const int32_t code =
                    db.TvdbGetZR10IOInfo(static_cast<int16_t>((control >> 4) & 0xF), fixedSet))
                return code;
            // The fixed set ends the whole scan, not just this register; signals of earlier
            // registers stay in front of it.
            entries.insert(entries.end(), fixedSet, fixedSet + kFixedEntries);
            return TV_OK;
        }
        for (const TvdbIOEntry& e : found)
            if (named(e)) entries.push_back(e);
    }
    return TV_OK;
}

// The signals of the monitor in table order.
int32_t signalsOf(int16_t axis, int table, int32_t monitorId, std::vector<TvdbIOEntry>& out) {
    TvMonitorInfo monitor{};
    if (const int32_t code = FindMonitorRecord(axis, monitorId, &monitor)) return code;
    std::lock_guard lock(tables().mutex);
    // The bound is the size of the field, so a name that fills it without a terminator still
    // compares correctly.
    for (const TvdbIOEntry& e : tables().entries[static_cast<std::size_t>(table)])
        if (strncmp(e.physical_name, monitor.monitor_name, sizeof e.physical_name) == 0) out.push_back(e);
    return TV_OK;
}

}  // namespace

int32_t BuildIOMonitorTable(int16_t axis, int table) {
    std::vector<TvdbIOEntry> entries;
    const int32_t code = build(axis, table, entries);
    // Locked only after the drive has been read, so lookups never wait for the link.
    std::lock_guard lock(tables().mutex);
    // Entries found before a failure stay in the table.
    tables().entries[static_cast<std::size_t>(table)] = std::move(entries);
    return code;
}

void ClearIOMonitorTable(int table) {
    std::lock_guard lock(tables().mutex);
    tables().entries[static_cast<std::size_t>(table)].clear();
}

int32_t MonitorSignalCount(int16_t axis, int table, int32_t monitorId, int16_t* count) {
    std::vector<TvdbIOEntry> signals;
    if (const int32_t code = signalsOf(axis, table, monitorId, signals)) return code;
    *count = static_cast<int16_t>(signals.size());
    return TV_OK;
}

// Each call searches afresh, so a rebuild after MonitorSignalCount can change which signal an
// index means.
int32_t MonitorSignal(int16_t axis, int table, int32_t monitorId, int index, TvIOEntry* out) {
    std::vector<TvdbIOEntry> signals;
    if (const int32_t code = signalsOf(axis, table, monitorId, signals)) return code;
    if (index >= 0 && static_cast<std::size_t>(index) < signals.size())
        *out = signals[static_cast<std::size_t>(index)];
    return TV_OK;
}

}  // namespace tvz
