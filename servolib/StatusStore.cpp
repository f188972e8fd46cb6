/*
 * Keeps the last error, the state flags and the status slots in static storage that threads share.
 * The error and the flags are atomics with eight flags to a byte, and a flag is changed by an
 * atomic OR or AND so that its neighbours survive. A slot's value and state are written and copied
 * out under that slot's mutex, so a reader gets a pair that belongs together. Negative indices are
 * treated like those that are too large.
 */
#include "servolib/StatusStore.h"

#include <array>
#include <atomic>
#include <mutex>

#include "platform/process/Forked.h"

namespace tvz {
namespace {

constexpr int kFlagCount = 256;

std::atomic<int32_t> lastError{0};
std::array<std::atomic<uint8_t>, kFlagCount / 8> flags{};

struct StatusSlot {
    platform::process::ForkSafeMutex mutex;  // guards record
    TvStatusRecord record{0, 0};
};
std::array<StatusSlot, kSlotCount> slots;

bool validSlot(int i) {
    return i >= 0 && i < kSlotCount;
}

}  // namespace

void StoreLastError(int32_t code) {
    lastError.store(code);
}

int32_t LoadLastError() {
    return lastError.load();
}

void SetStateFlag(int n, bool on) {
    if (n < 0 || n >= kFlagCount) return;
    // Flag 53 is bit 5 of byte 6: 53 / 8 = 6, 53 % 8 = 5, mask 0x20.
    const auto bit = static_cast<uint8_t>(1u << (n % 8));
    if (on)
        flags[n / 8].fetch_or(bit);
    else
        flags[n / 8].fetch_and(static_cast<uint8_t>(~bit));
}

bool TestStateFlag(int n) {
    if (n < 0 || n >= kFlagCount) return false;
    return (flags[n / 8].load() >> (n % 8)) & 1u;
}

void SetSlotState(int i, int32_t state) {
    if (!validSlot(i)) return;
    std::lock_guard lock(slots[i].mutex);
    slots[i].record.state = state;
}

void SetSlotStatus(int i, int32_t value, int32_t state) {
    if (!validSlot(i)) return;
    std::lock_guard lock(slots[i].mutex);
    slots[i].record = {value, state};
}

int32_t GetSlotState(int i) {
    return GetSlotStatus(i).state;
}

TvStatusRecord GetSlotStatus(int i) {
    if (!validSlot(i)) return {0, 0};
    std::lock_guard lock(slots[i].mutex);
    return slots[i].record;
}

int32_t WorkerStateOf(int32_t result) {
    switch (result) {
        case TV_OK:
            return TV_STATE_DONE;
        case TV_ERR_LINK:
        case TV_ERR_TIMEOUT:
        case TV_ERR_NOT_AVAILABLE:
            return TV_STATE_LINK_ERROR;
        case TV_ERR_REFUSED:
            return TV_STATE_REFUSED;
        default:
            return TV_STATE_OTHER_ERROR;
    }
}

void ResetStatusStore() {
    lastError.store(0);
    for (auto& byte : flags) byte.store(0);
    // Goes through SetSlotStatus so that each record is cleared under its own mutex.
    for (int i = 0; i < kSlotCount; ++i) SetSlotStatus(i, 0, 0);
}

}  // namespace tvz
