/*
 * Keeps the parameter and monitor records of each axis in memory, so that lookups need not go back
 * to the model database. Selecting a servo first builds the axis's working tables and then loads
 * them into its cache; the lookups scan that cache in order. One shared mutex guards all axes:
 * lookups share it and copy their result out while holding it, whereas a load or a clear takes it
 * exclusively.
 */
#include "servolib/AxisCaches.h"

#include <array>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "platform/text/Text.h"
#include "servolib/ModelDatabase.h"
#include "servolib/Resident.h"

namespace tvz {
namespace {

constexpr int kCacheCount = 256;
constexpr int kDummyIndex = 255;

struct AxisCache {
    std::vector<TvdbParameterRecord> parameters;
    std::vector<TvdbMonitorRecord> monitors;
};

struct Caches {
    std::shared_mutex mutex;  // guards axes
    std::array<AxisCache, kCacheCount> axes;
};

Caches& store() {
    return Resident<Caches>();
}

int indexOf(int16_t axis) {
    // The mask keeps the index inside the array whatever the axis: 3 gives 3, and 256 gives 0.
    return axis == TV_DUMMY_AXIS ? kDummyIndex : static_cast<uint16_t>(axis) & 0xFF;
}

// Copies a text field into one of another size, cut at a character boundary.
template <std::size_t N, std::size_t M>
void copyText(char (&to)[N], const char (&from)[M]) {
    // strnlen stops at the end of the source field, so a text that fills it without a terminator
    // is not read past.
    platform::text::copyToField(to, N, std::string_view(from, strnlen(from, M)));
}

// The record is taken over whole, then both addresses are cut to their low 16 bits: 0x12345
// becomes 0x2345.
void fill(TvPrmInfo& out, const TvdbParameterRecord& record) {
    out = record;
    out.volatile_address &= 0xFFFF;
    out.nonvolatile_address &= 0xFFFF;
}

void fill(TvMonitorInfo& out, const TvdbMonitorRecord& record) {
    // Clears the whole record first, so that nothing of the caller's old content remains in fields
    // or padding not set below.
    std::memset(&out, 0, sizeof out);
    out.monitor_id = record.monitor_id;
    copyText(out.user_constant, record.monitor_name);
    copyText(out.category_name, record.category_name);
    copyText(out.monitor_name, record.monitor_name);
    out.display_type = record.display_type;
    copyText(out.on_content, record.on_content);
    copyText(out.off_content, record.off_content);
    out.size = record.size;
    copyText(out.unit, record.unit);
    out.unit_multiplier = record.unit_multiplier;
    copyText(out.unit_name, record.unit_name);
    out.bit_position = record.bit_position;
    out.address = record.address & 0xFFFF;
    out.user_level = record.user_level;
    out.control_mode = record.control_mode;
    copyText(out.help_path, record.parameter_help);
}

// Fills a cache the caller owns and takes no lock. After a failure the cache may be partly filled,
// so the caller must drop it.
int32_t load(int16_t axis, AxisCache& cache) {
    const DbFunctions& db = DbFns();
    if (const int32_t code = DbRequire(db.TvdbGetUParaNum, db.TvdbGetAllUParaInfo, db.TvdbGetMonitorNumber,
                                       db.TvdbGetAllMonitorInfo))
        return code;
    int16_t count = 0;
    if (const int32_t code = db.TvdbGetUParaNum(axis, &count)) return code;
    // Sized before the call, because the database writes the records straight into the vector. A
    // negative count is treated as none.
    cache.parameters.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (count > 0)
        if (const int32_t code = db.TvdbGetAllUParaInfo(axis, count, cache.parameters.data())) return code;
    // Summed as int because four category counts of up to 32767 each can exceed an int16_t. The
    // sum is checked below, before it is narrowed for the call that fetches all categories at
    // once.
    int total = 0;
    for (int16_t category = 1; category <= 4; ++category) {
        int16_t n = 0;
        if (const int32_t code = db.TvdbGetMonitorNumber(axis, category, &n)) return code;
        total += n > 0 ? n : 0;
    }
    if (total > INT16_MAX) return TV_ERR_INTERNAL;
    cache.monitors.resize(static_cast<std::size_t>(total));
    if (total > 0)
        if (const int32_t code =
                db.TvdbGetAllMonitorInfo(axis, static_cast<int16_t>(total), cache.monitors.data()))
            return code;
    return TV_OK;
}

}  // namespace

// All five functions are required up front, so a missing one is reported before any table is
// created. After that the first failing create ends the build, and tables already made stay.
int32_t DbBuildAxisTables(int16_t language, const TvServoRecord& r) {
    const DbFunctions& db = DbFns();
    if (const int32_t code = DbRequire(db.TvdbUparaCreate, db.TvdbMonCreate, db.TvdbAlarmCreate,
                                       db.TvdbModelInfoCreate, db.TvdbSFuncCreate))
        return code;
    for (auto create : {db.TvdbUparaCreate, db.TvdbMonCreate, db.TvdbAlarmCreate})
        if (const int32_t code = create(language, r.servo_id, r.servo_firm, r.servo_qmod, r.capacity_code,
                                        r.option_id, r.option_firm, r.option_qmod, r.axis))
            return code;
    // Made apart from the loop because it takes the motor and encoder identity and no language.
    if (const int32_t code = db.TvdbModelInfoCreate(r.servo_id, r.servo_firm, r.servo_qmod, r.capacity_code,
                                                    r.option_id, r.option_firm, r.option_qmod, r.motor_id,
                                                    r.encoder_code, r.encoder_firm, r.axis))
        return code;
    return db.TvdbSFuncCreate(language, r.servo_id, r.servo_firm, r.servo_qmod, r.capacity_code, r.option_id,
                              r.option_firm, r.option_qmod, r.axis);
}

int32_t DbLoadAxisCaches(int16_t axis) {
    AxisCache fresh;
    // Loaded before the lock is taken, so readers are not held up during the database calls.
    const int32_t code = load(axis, fresh);
    std::unique_lock lock(store().mutex);
    // A failed load replaces the old records with an empty cache, so those of a previously
    // selected servo cannot be taken for the new one's.
    store().axes[static_cast<std::size_t>(indexOf(axis))] = code == TV_OK ? std::move(fresh) : AxisCache{};
    return code;
}

int16_t ParameterCount(int16_t axis) {
    std::shared_lock lock(store().mutex);
    // The cast loses nothing, as load sizes the vector from an int16_t count.
    return static_cast<int16_t>(store().axes[static_cast<std::size_t>(indexOf(axis))].parameters.size());
}

int ParameterIds(int16_t axis, int32_t* ids, int room) {
    std::shared_lock lock(store().mutex);
    const auto& parameters = store().axes[static_cast<std::size_t>(indexOf(axis))].parameters;
    int n = 0;
    // Stops at the smaller of the room and the cache size; a room of 0 or less copies nothing.
    for (; n < room && static_cast<std::size_t>(n) < parameters.size(); ++n)
        ids[n] = parameters[static_cast<std::size_t>(n)].parameter_id;
    return n;
}

int32_t FindParameterRecord(int16_t axis, int32_t id, TvPrmInfo* out) {
    std::shared_lock lock(store().mutex);
    // The first record with the id wins. When there is none, the output is left untouched.
    for (const auto& record : store().axes[static_cast<std::size_t>(indexOf(axis))].parameters)
        if (record.parameter_id == id) {
            fill(*out, record);
            return TV_OK;
        }
    return TV_ERR_NOT_FOUND;
}

int16_t MonitorCountOf(int16_t axis, int16_t category) {
    std::shared_lock lock(store().mutex);
    int16_t n = 0;
    for (const auto& record : store().axes[static_cast<std::size_t>(indexOf(axis))].monitors)
        if (record.category_name_id == category) ++n;
    return n;
}

int32_t MonitorIdAt(int16_t axis, int16_t category, int index, int32_t* id) {
    std::shared_lock lock(store().mutex);
    int seen = 0;
    // The order of the two tests matters: only monitors of the category are counted. Index 0 is
    // the first of them in cache order, and an index past the last gives TV_ERR_NOT_FOUND.
    for (const auto& record : store().axes[static_cast<std::size_t>(indexOf(axis))].monitors)
        if (record.category_name_id == category && seen++ == index) {
            *id = record.monitor_id;
            return TV_OK;
        }
    return TV_ERR_NOT_FOUND;
}

int32_t FindMonitorRecord(int16_t axis, int32_t id, TvMonitorInfo* out) {
    std::shared_lock lock(store().mutex);
    for (const auto& record : store().axes[static_cast<std::size_t>(indexOf(axis))].monitors)
        if (record.monitor_id == id) {
            fill(*out, record);
            return TV_OK;
        }
    return TV_ERR_NOT_FOUND;
}

void ClearAxisCaches() {
    std::unique_lock lock(store().mutex);
    // Assigning a fresh array frees the records of every axis, which is why the exclusive lock is
    // needed.
    store().axes = {};
}

}  // namespace tvz
